// Pelzar on the generated 65816 program of pelzar_source.h (loads, stores,
// forward zero-page constants, forward and backward branches, an ORG per
// bank), at 200,000 and 2,000,000 lines, with and without a reader of the
// report: range(1) 1 builds listing, symbols and report text as the desktop
// does, 0 only the object, as the build-time assembler does, 2 runs with the
// defaults as "A" in the word processor does (printer on, listing on: the
// report goes to the printer; goal: at most twice 64tass writing its
// listing, `64tass -L`, from bench/pelzar_vs_64tass.sh). The growth
// between the sizes shows whether a run stays linear. The whole-process
// comparison with a peer assembler is bench/pelzar_vs_64tass.sh.
#include <benchmark/benchmark.h>

#include <string>

#include "assembler/driver.h"
#include "assembler/state.h"
#include "pelzar_source.h"
#include "screen/printer.h"
#include "tools/diag.h"

namespace {

using namespace tav;

void BM_Assemble65816Program(benchmark::State& state) {
  const Text source(benchSource65816(state.range(0), false));
  for (auto _ : state) {
    // Each run's report starts on an empty printer: the reports of earlier
    // runs would otherwise grow the text every run copies.
    state.PauseTiming();
    if (state.range(1) == 2) p_SetPrinter(std::string());
    state.ResumeTiming();
    CaptureOutput quiet;
    asm_ResetDefaults();
    if (state.range(1) != 2) asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    asm_ReportWanted = state.range(1) != 0;
    asm_AssembleResult r = asm_Assemble(source, "/tmp/bench65816.asm", 139);
    benchmark::DoNotOptimize(r.ObjectText.Elements.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("lines");
}
BENCHMARK(BM_Assemble65816Program)
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Args({200000, 2})
    ->Args({2000000, 0})
    ->Args({2000000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
