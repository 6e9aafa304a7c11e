// Speed of the character-counting string functions: an 80-character ASCII
// line (the fast path) and a line of the same length in characters that
// mixes accented letters, combining marks and CR LF (the ICU path).
#include <benchmark/benchmark.h>

#include <string>

#include "tools/strings.h"

namespace {

std::string asciiline() {
  std::string s;
  while (s.size() < 80) s += "Der schnelle Fuchs springt ueber den faulen Hund. ";
  return s.substr(0, 80);
}

// Eighty characters: plain letters, precomposed umlauts, letters with a
// combining accent, and a CR LF pair.
std::string mixedline() {
  std::string s;
  const std::string pieces[] = {"Gr\u00fc\u00dfe ", "Cafe\u0301 ", "na\u0308\u0302he ", "\r\n",
                                "Stra\u00dfe "};
  std::size_t k = 0;
  while (tav::charcount(s) < 79) s += pieces[k++ % 5];
  return tav::left(s, 79) + "\u00e9";
}

void BM_PositionAscii(benchmark::State& state) {
  const std::string line = asciiline();
  for (auto _ : state) benchmark::DoNotOptimize(tav::position(line, "Hund", 1));
}
BENCHMARK(BM_PositionAscii);

void BM_PositionMixed(benchmark::State& state) {
  const std::string line = mixedline();
  // Precomposed é sought in text that spells it with a combining accent.
  for (auto _ : state) benchmark::DoNotOptimize(tav::position(line, "\u00e9", 10));
}
BENCHMARK(BM_PositionMixed);

void BM_MidAscii(benchmark::State& state) {
  const std::string line = asciiline();
  for (auto _ : state) benchmark::DoNotOptimize(tav::mid(line, 30, 20));
}
BENCHMARK(BM_MidAscii);

void BM_MidMixed(benchmark::State& state) {
  const std::string line = mixedline();
  for (auto _ : state) benchmark::DoNotOptimize(tav::mid(line, 30, 20));
}
BENCHMARK(BM_MidMixed);

}  // namespace
