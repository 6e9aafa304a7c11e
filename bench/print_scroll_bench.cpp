// A printing program that scrolls: FOR I=1 TO 3000 / PRINT I / NEXT in
// Corvanic on the 68QZ64, run through the runner into window 0 as the word
// processor opens it (120 x 80 cells, 24 bit), so that nearly every line
// scrolls the whole window. Each iteration is one whole run. The counter
// "ms_per_line" is the whole process's CPU time per printed line, in
// milliseconds: the thread that runs core 0, the headless main thread and
// every background task (screen updates, cores 1-3 idling) together;
// "ms_per_line_core0" is the part of the thread that runs core 0 alone.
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

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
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
  double process = 0, core0 = 0;
  for (auto _ : state) {
    t_Event key;
    key.Value = 13;
    t_AppendKeyEvent(key);  // the key that the program's end waits for
    CaptureOutput out;
    const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    run(object, [] {});
    core0 += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    process += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
  }
  const double lines = static_cast<double>(state.iterations()) * kLines;
  state.counters["ms_per_line"] = process * 1000.0 / lines;
  state.counters["ms_per_line_core0"] = core0 * 1000.0 / lines;
  cpu68_JoinCoreThreads();
}
BENCHMARK(BM_PrintScroll68)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
