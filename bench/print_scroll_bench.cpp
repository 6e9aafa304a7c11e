// A printing program that scrolls: FOR I=1 TO 3000 / PRINT I / NEXT in
// Corvanic on the 68QZ64, run through the runner into window 0 as the word
// processor opens it (120 x 80 cells, 24 bit), so that nearly every line
// scrolls the whole window. Each iteration is one whole run. The counter
// "ms_per_line" is this thread's CPU time (the thread that runs core 0) per
// printed line, in milliseconds; the aim is about 0.2 ms or less.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "corvanic_program.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "screen/events.h"
#include "screen/window.h"
#include "tests/text_window.h"
#include "tools/diag.h"

namespace tav {
namespace {

constexpr int kLines = 3000;

const std::vector<std::string> kPrintLoop = {"PROGRAM PRINTLOOP", "INTEGER I", "BEGIN",
                                             "FOR I=1 TO " + std::to_string(kLines), "PRINT I", "NEXT", "END"};

double ownCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_PrintScroll68(benchmark::State& state) {
  static HeadlessBackend* hb = useHeadlessDesktop(true);
  (void)hb;
  {
    CaptureOutput quiet;
    openTextWindow({.columns = 120, .rows = 80, .depth = 24, .border = 8, .glyphBits = 0x80});
  }
  const std::string object = corvanicObject("bench_printloop68", kPrintLoop, 3);
  if (object.empty()) {
    state.SkipWithError("the program does not compile or assemble");
    return;
  }
  cpu68_ROMFolder = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
  double cpu = 0;
  for (auto _ : state) {
    t_Event key;
    key.Value = 13;
    t_AppendKeyEvent(key);  // the key that the program's end waits for
    CaptureOutput out;
    const double start = ownCpuSeconds();
    run(object, [] {});
    cpu += ownCpuSeconds() - start;
  }
  state.counters["ms_per_line"] = cpu * 1000.0 / (static_cast<double>(state.iterations()) * kLines);
  cpu68_JoinCoreThreads();
}
BENCHMARK(BM_PrintScroll68)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
