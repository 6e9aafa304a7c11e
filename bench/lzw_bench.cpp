// LZW speed on real text at 1, 10 and 100 MB, so that growth with the size
// shows: the C headers installed on the machine, concatenated in path order
// (the same bytes as `find /usr/include -type f | LC_ALL=C sort | xargs cat`,
// cut to the size), which is what the command-line `compress` is measured on
// for comparison. Time per MB should stay flat from one size to the next.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/lzw.h"

namespace {

namespace fs = std::filesystem;

// The first `size` bytes of the installed headers; shorter when there are
// fewer.
const tav::Text& corpus(int64_t size) {
  static std::map<int64_t, tav::Text> made;
  auto it = made.find(size);
  if (it != made.end()) return it->second;
  std::vector<std::string> paths;
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator("/usr/include", error);
       !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
    if (entry->symlink_status().type() == fs::file_type::regular) paths.push_back(entry->path().string());
  std::sort(paths.begin(), paths.end());
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  for (const std::string& path : paths) {
    if (static_cast<int64_t>(text.size()) >= size) break;
    std::ifstream in(path, std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), {});
  }
  if (static_cast<int64_t>(text.size()) > size) text.resize(static_cast<std::size_t>(size));
  return made.emplace(size, tav::Text(std::move(text))).first->second;
}

void reportSize(benchmark::State& state, const tav::Text& text) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_LzwPack(benchmark::State& state) {
  const tav::Text& text = corpus(state.range(0) * 1'000'000);
  for (auto _ : state) benchmark::DoNotOptimize(tav::lzwpackstream(text));
  reportSize(state, text);
}
BENCHMARK(BM_LzwPack)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LzwUnpack(benchmark::State& state) {
  const tav::Text& text = corpus(state.range(0) * 1'000'000);
  const std::vector<uint8_t> stream = tav::lzwpackstream(text);
  for (auto _ : state) benchmark::DoNotOptimize(tav::lzwunpackstream(stream));
  reportSize(state, text);
}
BENCHMARK(BM_LzwUnpack)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
