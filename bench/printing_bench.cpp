// Printing a document into the virtual printer window: the cost per line
// must not grow with the document (compare the per-item times of the sizes;
// the 10,000-line document is the case that matters).
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "wordprocessor/printing.h"
#include "wordprocessor/state.h"

namespace {

using namespace tav;

// A document of `lines` lines of 70 characters with a control byte, on continuous paper.
void document(int64_t lines) {
  static bool backend = (platform_setbackend(std::make_unique<HeadlessBackend>()), true);
  (void)backend;
  TavoliaResetState();
  TavoliaLines.assign(1, Text());
  for (int64_t i = 0; i < lines; ++i)
    TavoliaLines.emplace_back(std::string(34, static_cast<char>('a' + i % 26)) + "\x09" + std::string(35, 'x'));
  TavoliaLineCount = lines;
  TavoliaPrintControlChars = 0;
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = lines;
}

void BM_PrintDocument(benchmark::State& state) {
  document(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    p_SetPrinter("");
    state.ResumeTiming();
    TavoliaPrint();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrintDocument)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
