// Escapes (characters above U+00FF, six bytes each) in long paragraphs: the
// keys that take a character whole, and replacing a year whose digits stand
// inside every dash of the document. Finding where a character begins looks
// only at the bytes around a position, so a key costs what it costs without
// escapes, and replace-all stays linear in the document's size however many
// candidates inside escapes it passes over.
#include <benchmark/benchmark.h>

#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/search.h"
#include "wordprocessor/state.h"
#include "wordprocessor/typing.h"
#include "wordprocessor_window.h"

namespace {

using namespace tav;

const std::string kDash = "\x1B" "2013\x1D";

// One paragraph of about `bytes` bytes: "abc – " (eleven bytes) over and
// over, so that the dashes stand at every place of the rows, many over two.
void dashes(int64_t bytes) {
  std::string text;
  text.reserve(static_cast<size_t>(bytes) + 16);
  while (static_cast<int64_t>(text.size()) < bytes) text += "abc " + kDash + " ";
  TavoliaLines.assign(1, Text());
  TavoliaLineCount = 0;
  TavoliaCursorLine = 0;
  TavoliaLoadText(Text(std::move(text)), false);
  TavoliaCursorLine = TavoliaCursorColumn = TavoliaTopLine = 1;
}

// Backspace over the dash at the paragraph's start of a megabyte, typed in
// again: both rewrap every following row.
void BM_BackspaceOverADashInAOneMegabyteParagraph(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  dashes(1 << 20);
  for (auto _ : state) {
    TavoliaCursorLine = 1;
    TavoliaCursorColumn = 11;  // behind the first dash
    TavoliaBackspace();
    TavoliaTypeCharacter(Text(kDash));
    TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  }
}
BENCHMARK(BM_BackspaceOverADashInAOneMegabyteParagraph)->Unit(benchmark::kMicrosecond);

// The cursor right over every character of a row full of dashes.
void BM_CursorRightOverDashes(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  dashes(1 << 16);
  int64_t steps = 0;
  for (auto _ : state) {
    TavoliaCursorLine = TavoliaCursorColumn = 1;
    for (int i = 0; i < 1000; ++i) TavoliaCursorRight();
    steps += 1000;
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_CursorRightOverDashes)->Unit(benchmark::kMicrosecond);

// "2013" by "2014" in 1 to 8 MB where every dash holds the digits and no
// year stands: every candidate lies inside an escape and is passed over.
void BM_ReplaceAllOfAYearInsideEveryDash(benchmark::State& state) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  TavoliaSearchText = Text("2013");
  TavoliaReplaceText = Text("2014");
  for (auto _ : state) {
    state.PauseTiming();
    dashes(state.range(0));
    state.ResumeTiming();
    TavoliaReplaceAll();
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceAllOfAYearInsideEveryDash)
    ->RangeMultiplier(2)
    ->Range(1 << 20, 8 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
