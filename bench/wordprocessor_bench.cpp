// Speed of the word processor's hot paths: one keystroke at the start of a
// long paragraph (rewrap of every following line, then the redraw), a full
// redraw of window 0 on a tall screen (120 x 80 cells at 24 bit), the
// character count that runs before every key wait, and replacing every
// match of a word in documents of up to 10 MB (linear in their size), and
// of "Straße" in 10 and 50 MB at a flat cost per match, inside one
// paragraph of 1 to 20 MB at a flat cost per MB and in a document whose
// last row is full as in one a byte longer; pasting many paragraphs into
// long documents and paragraphs; one search and one "Ändern & Suchen"
// through 10 MB of a letter and of one paragraph, for a word whose first
// letter is frequent and for one whose first letter is rare.
#include <benchmark/benchmark.h>

#include "screen/dialogs.h"
#include "screen/font.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/textcase.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/search.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"
#include "wordprocessor/typing.h"
#include "wordprocessor_window.h"

namespace {

using namespace tav;

// A document of `lines` full lines and a short last one (one paragraph).
void paragraph(int64_t lines) {
  TavoliaLines.assign(1, Text());
  for (int64_t i = 0; i < lines; ++i) TavoliaLines.emplace_back(std::string(120, static_cast<char>('a' + i % 26)));
  TavoliaLines.emplace_back("Ende");
  TavoliaLineCount = lines + 1;
  TavoliaCursorLine = TavoliaCursorColumn = TavoliaTopLine = 1;
}

void BM_KeystrokeAtTheStartOfAOneMegabyteParagraph(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  paragraph(1000000 / 120);
  for (auto _ : state) {
    TavoliaCursorLine = TavoliaCursorColumn = 1;
    TavoliaTypeChar('x');
    TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  }
  state.counters["lines"] = static_cast<double>(TavoliaLineCount);
}
BENCHMARK(BM_KeystrokeAtTheStartOfAOneMegabyteParagraph)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw120x80(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  paragraph(200);
  for (auto _ : state) TavoliaRedraw();
  state.SetItemsProcessed(state.iterations() * 120 * 80);
}
BENCHMARK(BM_FullRedraw120x80)->Unit(benchmark::kMicrosecond);

void BM_CharacterCountOfAMillionLines(benchmark::State& state) {
  TavoliaResetState();
  TavoliaLines.assign(1000001, Text("Eine Zeile"));
  TavoliaLineCount = 1000000;
  for (auto _ : state) benchmark::DoNotOptimize(TavoliaCountChars(0, 0));
}
BENCHMARK(BM_CharacterCountOfAMillionLines)->Unit(benchmark::kMillisecond);

// A document of about `bytes` bytes of prose: paragraphs of 100 words
// (about 6 lines each), every tenth word "Tisch". With `noun`, every tenth
// word is that one and the paragraphs run from 20 to 119 words, so that
// their last lines have every length.
std::string proseText(int64_t bytes, const char* noun = nullptr) {
  const char* const words[] = {noun ? noun : "Tisch", "und", "ein",    "alter", "Stuhl",
                               "stehen",              "seit", "Jahren", "im",    "Haus"};
  std::string text;
  text.reserve(static_cast<size_t>(bytes) + 1000);
  int64_t paragraph = 0, inParagraph = 0;
  for (int64_t word = 0; static_cast<int64_t>(text.size()) < bytes; ++word) {
    text += words[word % 10];
    const int64_t length = noun ? 20 + paragraph * 37 % 100 : 100;
    const bool end = ++inParagraph == length;
    text += end ? '\r' : ' ';
    if (end) ++paragraph, inParagraph = 0;
  }
  return text;
}

void prose(int64_t bytes, const char* noun = nullptr) {
  std::string text = proseText(bytes, noun);
  TavoliaLines.assign(1, Text());
  TavoliaLineCount = 0;
  TavoliaCursorLine = 0;
  TavoliaLoadText(Text(std::move(text)), false);
  TavoliaCursorLine = TavoliaCursorColumn = TavoliaTopLine = 1;
}

void BM_ReplaceAllOfAFiveLetterWord(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  TavoliaSearchText = Text("tisch");
  TavoliaReplaceText = Text("Sessel");  // longer: every paragraph rewraps behind each match
  for (auto _ : state) {
    state.PauseTiming();
    prose(state.range(0));
    state.ResumeTiming();
    TavoliaReplaceAll();
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceAllOfAFiveLetterWord)
    ->RangeMultiplier(2)
    ->Range(1 << 20, 10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

namespace {

// "Straße" (its ß one byte, as the document keeps it) by "Weg" in 10 and
// 50 MB of prose: the time per match stays flat as the document grows.
void BM_ReplaceAllStrasseByWeg(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  const std::string kStreet = "Stra\xDF" "e";
  TavoliaSearchText = Text("stra\xDF" "e");
  TavoliaReplaceText = Text("Weg");
  int64_t matches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prose(state.range(0), kStreet.c_str());
    matches = 0;
    for (int64_t l = 1; l <= TavoliaLineCount; ++l)
      for (size_t at = 0; (at = TavoliaLines[static_cast<size_t>(l)].Elements.find(kStreet, at)) != std::string::npos;
           ++at)
        ++matches;
    state.ResumeTiming();
    TavoliaReplaceAll();
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["per_match"] = benchmark::Counter(
      static_cast<double>(matches), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaceAllStrasseByWeg)
    ->Arg(10 << 20)
    ->Arg(50 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// 1 MB of ordinary paragraphs pasted into the middle of a paragraph in the
// middle of 1 and 20 MB of prose, as Ctrl-V, the Auswahl menu's paste and
// "Textdatei einfügen" insert them: the pasted paragraphs go into the line
// list in one step, so the 20 MB document costs at most about three times
// the 1 MB one (what moves is the line list behind the cursor, once).
// Times the insertion of `pasted` with redraw into the document that
// `setup` lays out before each run.
template <typename Setup>
void timePaste(benchmark::State& state, const Text& pasted, const Setup& setup) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    setup();
    state.ResumeTiming();
    TavoliaInsertText(pasted, true);
  }
  state.counters["lines"] = static_cast<double>(TavoliaLineCount);
}

void BM_PasteParagraphsIntoTheMiddle(benchmark::State& state) {
  timePaste(state, Text(proseText(1 << 20)), [&state] {
    prose(state.range(0));
    TavoliaPlaceCursor(5, TavoliaLineCount / 2, false);
  });
}
BENCHMARK(BM_PasteParagraphsIntoTheMiddle)
    ->Arg(1 << 20)
    ->Arg(20 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 200 and 400 KB of paragraphs pasted at the start of a 2 MB paragraph: the
// rest of that paragraph is rewrapped a fixed number of times, not once per
// pasted paragraph, so twice the text costs at most twice the time.
void BM_PasteParagraphsAtTheStartOfALongParagraph(benchmark::State& state) {
  timePaste(state, Text(proseText(state.range(0))), [] { paragraph((2 << 20) / 120); });
}
BENCHMARK(BM_PasteParagraphsAtTheStartOfALongParagraph)
    ->Arg(200 << 10)
    ->Arg(400 << 10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One paragraph (a file without line ends) of `bytes` bytes of prose with
// a "Straße" in every 320 bytes.
std::string streetParagraph(int64_t bytes) {
  const std::string kStreet = "Stra\xDF" "e";
  std::string block = kStreet;
  for (int64_t word = 0; block.size() < 320; ++word) block += " und ein alter Stuhl im Haus"[word % 28];
  std::string text;
  text.reserve(static_cast<size_t>(bytes) + block.size());
  while (static_cast<int64_t>(text.size()) < bytes) text += block;
  text.resize(static_cast<size_t>(bytes));
  return text;
}

// Replaces every "Straße" by "Weg" in `text`, loaded as a document, timing
// only the replace-all. `replaced` counts the matches that went (every one,
// also those the earlier replacements pushed across a row end); `last_row`
// is the length of the document's last row.
void timeStreetReplaceAll(benchmark::State& state, const std::string& text) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  const std::string kStreet = "Stra\xDF" "e";
  TavoliaSearchText = Text("stra\xDF" "e");
  TavoliaReplaceText = Text("Weg");
  const auto count = [&] {
    int64_t n = 0;
    for (int64_t l = 1; l <= TavoliaLineCount; ++l)
      for (size_t at = 0; (at = TavoliaLines[static_cast<size_t>(l)].Elements.find(kStreet, at)) != std::string::npos;
           ++at)
        ++n;
    return n;
  };
  int64_t replaced = 0, lastRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TavoliaLines.assign(1, Text());
    TavoliaLineCount = TavoliaCursorLine = 0;
    TavoliaLoadText(Text(text), false);
    TavoliaCursorLine = TavoliaCursorColumn = TavoliaTopLine = 1;
    lastRow = TavoliaLineLength(TavoliaLineCount);
    const int64_t before = count();
    state.ResumeTiming();
    TavoliaReplaceAll();
    state.PauseTiming();
    replaced = before - count();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["replaced"] = static_cast<double>(replaced);
  state.counters["last_row"] = static_cast<double>(lastRow);
  state.counters["per_MB"] = benchmark::Counter(static_cast<double>(text.size()) / (1 << 20),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

// Replace-all inside one paragraph of 1 to 20 MB with a match in every 320
// bytes: the replaced paragraph is built once, so the time per MB
// (`per_MB`) stays flat as the paragraph grows.
void BM_ReplaceAllInOneLongParagraph(benchmark::State& state) {
  timeStreetReplaceAll(state, streetParagraph(state.range(0)));
}
BENCHMARK(BM_ReplaceAllInOneLongParagraph)
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->Arg(10 << 20)
    ->Arg(20 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A document whose one paragraph fills its last row (a file without line
// ends whose size is a multiple of the width: no shorter row ends it),
// against the same text plus one byte (range 1): both take the same time.
void BM_ReplaceAllWithAFullLastRow(benchmark::State& state) {
  const int64_t width = 120;
  timeStreetReplaceAll(state, streetParagraph(state.range(0) / width * width + state.range(1)));
}
BENCHMARK(BM_ReplaceAllWithAFullLastRow)
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Args({2 << 20, 0})
    ->Args({2 << 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// One search through 10 MB to a match at the document's end, from its
// start: through a letter (paragraphs of 20 to 119 words, range 0 = 0) and
// through one paragraph (a file without line ends, range 0 = 1), with the
// case ignored (range 1 = 1) and not. With range 2 = 1 "Ä" stands on the
// same word at the start, replaces it by itself and searches on; else ^N's
// TavoliaFind alone. The word is "Schluss" (range 3 = 0), whose first
// letter the text has in every few words, or "Zuletzt" (range 3 = 1),
// whose first letter it never has: then nearly all the time goes into
// looking for that letter, and what the search costs per row shows.
void BM_FindThroughTenMegabytes(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  const bool letter = state.range(0) == 0;
  const std::string word = state.range(3) == 1 ? "Zuletzt" : "Schluss";
  TavoliaLines.assign(1, Text());
  TavoliaLineCount = TavoliaCursorLine = 0;
  TavoliaLoadText(Text(word + " " + (letter ? proseText(10 << 20, "Stuhl") : streetParagraph(10 << 20)) + " " + word),
                  false);
  TavoliaIgnoreCase = state.range(1) == 1;
  TavoliaMenuState = 3;
  TavoliaSearchText = TavoliaIgnoreCase ? lowertext(Text(word)) : Text(word);
  TavoliaReplaceText = Text(word);
  const bool change = state.range(2) == 1;
  int64_t line = 0;
  for (auto _ : state) {
    TavoliaCursorLine = TavoliaCursorColumn = TavoliaTopLine = 1;
    if (change) {
      TavoliaFoundLine = TavoliaFoundColumn = 1;
      TavoliaSearchMenu(196);  // Ä
    } else {
      benchmark::DoNotOptimize(TavoliaFind());
    }
    line = TavoliaCursorLine;
  }
  state.counters["line"] = static_cast<double>(line);
  state.counters["lines"] = static_cast<double>(TavoliaLineCount);
  state.SetBytesProcessed(state.iterations() * (10 << 20));
}
BENCHMARK(BM_FindThroughTenMegabytes)
    ->ArgNames({"paragraph", "nocase", "change", "rare"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
