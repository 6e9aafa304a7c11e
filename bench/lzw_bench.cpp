// LZW speed: MB/s packing and unpacking 10 MB of German prose-like text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "tools/lzw.h"

namespace {

// Words drawn at random from a small vocabulary: repetitive like real text,
// without being one repeated sentence.
const tav::Text& tenmegabytes() {
  static const tav::Text text = [] {
    const char* words[] = {"der", "die", "das", "und", "Tavolia", "schreibt", "einen", "Brief",
                           "über", "Maschinen", "mit", "vierundsechzig", "Bit,", "Zeilen", "im",
                           "Fenster.", "Größe", "nach", "Hause\r", "Programm"};
    std::mt19937 random(7);
    std::string s;
    s.reserve(10'000'000 + 32);
    while (s.size() < 10'000'000) {
      s += words[random() % (sizeof words / sizeof words[0])];
      s += ' ';
    }
    s.resize(10'000'000);
    return tav::Text(s);
  }();
  return text;
}

void BM_LzwPack(benchmark::State& state) {
  const tav::Text& text = tenmegabytes();
  for (auto _ : state) benchmark::DoNotOptimize(tav::lzwpackstream(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_LzwPack)->Unit(benchmark::kMillisecond);

void BM_LzwUnpack(benchmark::State& state) {
  const tav::Text& text = tenmegabytes();
  const std::vector<uint8_t> stream = tav::lzwpackstream(text);
  for (auto _ : state) benchmark::DoNotOptimize(tav::lzwunpackstream(stream));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_LzwUnpack)->Unit(benchmark::kMillisecond);

}  // namespace
