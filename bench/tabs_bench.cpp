// "Tabs umwandeln" over a table of 16,000 and 64,000 lines with one tab
// each, beside replace-all of the tab by four blanks on the same text: the
// conversion costs about what one replace-all does, not a search and a
// redraw per tab.
#include <benchmark/benchmark.h>

#include <string>

#include "wordprocessor/document.h"
#include "wordprocessor/search.h"
#include "wordprocessor/state.h"
#include "wordprocessor_window.h"

namespace tav {
namespace {

// Lines of a name, a tab and a value, as a table pasted from a spreadsheet.
void table(int64_t lines) {
  std::string text;
  for (int64_t i = 0; i < lines; ++i) text += "Artikel " + std::to_string(i) + "\t" + std::to_string(i * 37 % 1000) + ",95\r";
  TavoliaLines.assign(1, Text());
  TavoliaLineCount = 0;
  TavoliaCursorLine = 0;
  TavoliaLoadText(Text(std::move(text)), false);
  TavoliaCursorLine = TavoliaCursorColumn = TavoliaTopLine = 1;
}

// Times act over a fresh table of state.range(0) lines in each iteration.
template <typename Act>
void overTable(benchmark::State& state, Act act) {
  if (!wordProcessorWindow()) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    table(state.range(0));
    state.ResumeTiming();
    act();
  }
  state.counters["tabs"] = static_cast<double>(state.range(0));
}

void BM_ConvertTabs(benchmark::State& state) { overTable(state, [] { TavoliaConvertTabs(); }); }
BENCHMARK(BM_ConvertTabs)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllTabsByBlanks(benchmark::State& state) {
  // Opening the window resets the word processor, the search fields too.
  overTable(state, [] {
    TavoliaSearchText = Text("\t");
    TavoliaReplaceText = Text("    ");
    TavoliaReplaceAll();
  });
}
BENCHMARK(BM_ReplaceAllTabsByBlanks)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
