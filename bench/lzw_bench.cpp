// LZW speed on real text at 1, 10 and 100 MB, so that growth with the size
// shows: the C headers installed on the machine, concatenated in path order
// (the same bytes as `find /usr/include -type f | LC_ALL=C sort | xargs cat`,
// cut to the size), which is what the command-line `compress` is measured on
// for comparison. Time per MB should stay flat from one size to the next.
// Random bytes at 10 and 100 MB are the other end: nothing repeats, so the
// dictionary gets an entry every two to three bytes and has to grow; compare
// with `compress` on the same bytes (the benchmark can write them out).
// Generated German text at 1, 10 and 100 MB is what documents hold; the
// whole-process comparison with `compress` (bench/lzw_vs_compress.sh) packs
// the same text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lzw_random.h"
#include "lzw_text.h"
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

// `size` seeded random bytes, the same on every run. With LZW_BENCH_WRITE
// set in the environment they are also written to
// /tmp/lzw_random_<MB>, so that `compress` can be timed on the very same
// bytes (bench/lzw_vs_compress.sh makes them with lzw_pack instead).
const tav::Text& randombytes(int64_t size) {
  static std::map<int64_t, tav::Text> made;
  auto it = made.find(size);
  if (it != made.end()) return it->second;
  std::string bytes = tav::lzwBenchRandomBytes(size);
  if (std::getenv("LZW_BENCH_WRITE") != nullptr) {
    std::ofstream out("/tmp/lzw_random_" + std::to_string(size / 1'000'000), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return made.emplace(size, tav::Text(std::move(bytes))).first->second;
}

// `size` bytes of the generated German text, the same on every run.
const tav::Text& germantext(int64_t size) {
  static std::map<int64_t, tav::Text> made;
  auto it = made.find(size);
  if (it != made.end()) return it->second;
  return made.emplace(size, tav::Text(tav::lzwBenchGermanText(size))).first->second;
}

// Resident memory of this process in KiB: the peak since the last reset
// ("VmHWM") or now ("VmRSS").
int64_t residentkib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0) return std::atoll(line.c_str() + key.size());
  return 0;
}

// Starts a new peak of resident memory (Linux: "5" to clear_refs).
void resetpeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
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

void BM_LzwPackGerman(benchmark::State& state) {
  const tav::Text& text = germantext(state.range(0) * 1'000'000);
  for (auto _ : state) benchmark::DoNotOptimize(tav::lzwpackstream(text));
  reportSize(state, text);
}
BENCHMARK(BM_LzwPackGerman)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// "extra_x_input": the most resident memory one packing adds to the
// process, beside its input, as a multiple of the input's size.
void BM_LzwPackRandom(benchmark::State& state) {
  const tav::Text& bytes = randombytes(state.range(0) * 1'000'000);
  double extra = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetpeak();
    const int64_t before = residentkib("VmRSS");
    state.ResumeTiming();
    benchmark::DoNotOptimize(tav::lzwpackstream(bytes));
    state.PauseTiming();
    extra = std::max(extra, static_cast<double>(residentkib("VmHWM") - before) * 1024.0);
    state.ResumeTiming();
  }
  reportSize(state, bytes);
  state.counters["extra_x_input"] = extra / static_cast<double>(bytes.size());
}
BENCHMARK(BM_LzwPackRandom)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LzwUnpack(benchmark::State& state) {
  const tav::Text& text = corpus(state.range(0) * 1'000'000);
  const std::vector<uint8_t> stream = tav::lzwpackstream(text);
  for (auto _ : state) benchmark::DoNotOptimize(tav::lzwunpackstream(stream));
  reportSize(state, text);
}
BENCHMARK(BM_LzwUnpack)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
