// Speed of the character-counting string functions: an 80-character ASCII
// line (the fast path) and a line of the same length in characters that
// mixes accented letters, combining marks and CR LF (the ICU path).
#include <benchmark/benchmark.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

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

// ---- German text against a plain ICU character walk --------------------------------------

namespace {

// A sentence repeated to a paragraph of about 4,000 bytes.
std::string paragraph(const char* sentence) {
  std::string s;
  while (s.size() < 4000) s += sentence;
  return s;
}

// A German paragraph of about 4,000 characters with umlauts and ß, both
// precomposed and with combining marks.
const std::string& germantext() {
  static const std::string text = paragraph(
      "Die Gr\u00fc\u00dfe aus M\u00fcnchen erreichten Tavolia sp\u00e4t, "
      "doch die Stra\u00dfenbahn fuhr p\u00fcnktlich \u00fcber die Br\u00fccke; "
      "Ma\u0308dchen und Ju\u0308nglinge a\u00dfen K\u00e4se. ");
  return text;
}

// The anchor: every character boundary of the text found by ICU alone.
void icuwalk(benchmark::State& state, const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* iter = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  for (auto _ : state) {
    ubrk_setUText(iter, utext, &status);
    int64_t n = 0;
    while (ubrk_next(iter) != UBRK_DONE) ++n;
    benchmark::DoNotOptimize(n);
  }
  utext_close(utext);
  ubrk_close(iter);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void charcount(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(tav::charcount(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_GermanIcuWalk(benchmark::State& state) { icuwalk(state, germantext()); }
BENCHMARK(BM_GermanIcuWalk);

void BM_GermanCharcount(benchmark::State& state) { charcount(state, germantext()); }
BENCHMARK(BM_GermanCharcount);

// The last 100 characters: the walk covers the whole text.
void BM_GermanMidAtTheEnd(benchmark::State& state) {
  const std::string& text = germantext();
  const int64_t total = tav::charcount(text);
  for (auto _ : state) benchmark::DoNotOptimize(tav::mid(text, total - 99, 100));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GermanMidAtTheEnd);

}  // namespace

// ---- position: the cost follows the part of the text the search touches ------------------

namespace {

// The German paragraph or a plain ASCII one, repeated to about `bytes`.
std::string longtext(bool german, std::size_t bytes) {
  const std::string sentence =
      german ? germantext().substr(0, germantext().find(". ") + 2)
             : "Die Gruesse aus Muenchen erreichten Tavolia spaet, doch die Strassenbahn fuhr puenktlich. ";
  std::string s;
  while (s.size() < bytes) s += sentence;
  return s;
}

// A match in the first sentence of texts from 4 KB to 4 MB: the time
// should not grow with the text.
void BM_PositionEarlyMatch(benchmark::State& state) {
  const std::string text = longtext(state.range(0) != 0, static_cast<std::size_t>(state.range(1)));
  const char* needle = state.range(0) != 0 ? "M\u00fcnchen" : "Muenchen";
  for (auto _ : state) benchmark::DoNotOptimize(tav::position(text, needle, 1));
}
BENCHMARK(BM_PositionEarlyMatch)->ArgsProduct({{0, 1}, {4000, 400000, 4000000}});

// No match: the search covers the whole German paragraph, against the ICU
// walk over the same text above.
void BM_GermanPositionNoMatch(benchmark::State& state) {
  const std::string& text = germantext();
  for (auto _ : state) benchmark::DoNotOptimize(tav::position(text, "Z\u00fcrich", 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GermanPositionNoMatch);

// No match in German texts of 1 MB and 10 MB: the time grows with the text,
// what the search holds at once does not.
void BM_PositionNoMatchLongText(benchmark::State& state) {
  const std::string text = longtext(true, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tav::position(text, "Z\u00fcrich", 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PositionNoMatchLongText)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- other spellings and scripts, each against the ICU walk over the same text -------------

namespace {

// The German paragraph decomposed (NFD), as some systems store file names
// and text: every umlaut a letter and a combining mark.
const std::string& decomposedgerman() {
  static const std::string text = tav::canonicalform(germantext());
  return text;
}

// A Russian paragraph of about 4,000 bytes: no Latin letters, but ASCII
// spaces and punctuation between the words.
const std::string& russiantext() {
  static const std::string text =
      paragraph("Съешь же ещё этих мягких французских булок, да выпей чаю. ");
  return text;
}

void BM_DecomposedIcuWalk(benchmark::State& state) { icuwalk(state, decomposedgerman()); }
BENCHMARK(BM_DecomposedIcuWalk);

void BM_DecomposedCharcount(benchmark::State& state) { charcount(state, decomposedgerman()); }
BENCHMARK(BM_DecomposedCharcount);

void BM_RussianIcuWalk(benchmark::State& state) { icuwalk(state, russiantext()); }
BENCHMARK(BM_RussianIcuWalk);

void BM_RussianCharcount(benchmark::State& state) { charcount(state, russiantext()); }
BENCHMARK(BM_RussianCharcount);

}  // namespace
