// Pelzar on the generated 65816 program of pelzar_source.h (loads, stores,
// forward zero-page constants, forward and backward branches, an ORG per
// bank), at 200,000 and 2,000,000 lines, with and without a reader of the
// report: range(1) 1 builds listing, symbols and report text as the desktop
// does, 0 only the object, as the build-time assembler does, 2 runs with the
// defaults as "A" in the word processor does (printer on, listing on: the
// report goes to the printer's view; goal: at most twice 64tass writing its
// listing, `64tass -L`, in time and memory, from bench/pelzar_vs_64tass.sh).
// The growth between the sizes shows whether a run stays linear; the counter
// bytes_per_line is the peak resident memory one run adds, per source line.
// The whole-process comparison with a peer assembler is
// bench/pelzar_vs_64tass.sh.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <fstream>
#include <string>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "pelzar_source.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/printer.h"
#include "tools/diag.h"

namespace {

using namespace tav;

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when absent.
int64_t statusKiB(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.compare(0, std::strlen(field), field) == 0) return std::stoll(line.substr(std::strlen(field)));
  return -1;
}

// "A" reports into the printer's view: a headless desktop has one, with a
// main thread of its own as the word processor's is, unless one is there.
void printerView() {
  static const bool made = [] {
    if (p_PrinterViewExists()) return false;
    auto* desktop = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(desktop));
    desktop->startMainThread();
    return true;
  }();
  (void)made;
}

asm_AssembleResult assembleOnce(const Text& source, int64_t mode) {
  CaptureOutput quiet;
  asm_ResetDefaults();
  if (mode != 2) asm_OptPrinter = 0;
  asm_OptBinarySave = 0;
  asm_ReportWanted = mode != 0;
  return asm_Assemble(source, "/tmp/bench65816.asm", 139);
}

// Each run's report starts on an empty printer, and nothing of the run
// before is held: the reports of earlier runs would otherwise grow the
// text every run copies, and their memory would count for the next.
void forgetLastRun() {
  if (p_PrinterViewExists()) p_SetPrinter(std::string());
  CaptureOutput quiet;
  asm_ResetRun(Text(), "", 139);
}

void BM_Assemble65816Program(benchmark::State& state) {
  const Text source(benchSource65816(state.range(0), false));
  if (state.range(1) == 2) printerView();
  // One run measured for its memory: the peak it adds to what stays resident.
  forgetLastRun();
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = statusKiB("VmRSS:");
  assembleOnce(source, state.range(1));
  const int64_t peak = statusKiB("VmHWM:");
  for (auto _ : state) {
    state.PauseTiming();
    forgetLastRun();
    state.ResumeTiming();
    asm_AssembleResult r = assembleOnce(source, state.range(1));
    benchmark::DoNotOptimize(r.ObjectText.Elements.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (before >= 0 && peak >= 0)
    state.counters["bytes_per_line"] = static_cast<double>(peak - before) * 1024.0 / static_cast<double>(state.range(0));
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
