// What a program's run costs beside the emulator on the headless desktop:
// FIB(29) in Corvanic, run on the 68QZ64 through the runner into window 0,
// while the window auto-update task and the desktop's main thread do their
// part. Each iteration is one whole run. The counters are CPU seconds per
// run from the threads' own CPU clocks: "emulator" (this thread, which runs
// core 0), "update_task" (the auto-update task's thread), "main" (the
// desktop's main thread) and "process" (all threads), and "update_share",
// the update task's time as a part of the emulator's.
//
// Argument 1: window 0 as the word processor opens it (120 x 80 cells, 24
// bit, redisplayed by the task); 0: the same window without auto-update, as
// the tests' windows.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

const std::vector<std::string> kFibonacci = {
    "@OPTIMIZEREDUNDANT", "PROGRAM FIBONACCI", "FUNCTION FIB(N:LONGINT):LONGINT", "BEGIN",
    "IF N<2", "RESULT N", "ELSE", "RESULT FIB(N-1)+FIB(N-2)", "ENDIF", "END", "BEGIN", "PRINT FIB(29)", "END"};

// CPU seconds of a thread of this process by its kernel id: its CPU clock
// is named the way pthread_getcpuclockid names it (the id inverted, shifted
// by three, a per-thread scheduler clock); 0 for a thread that is gone.
double threadCpuSeconds(pid_t tid) {
  const auto clock = static_cast<clockid_t>((~static_cast<uint32_t>(tid) << 3) | 6u);
  timespec t{};
  if (tid <= 0 || clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ownCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The kernel id of the thread that carries this name (as the kernel keeps
// it, 15 bytes), 0 when none does.
pid_t threadNamed(const std::string& name) {
  const std::string kept = name.substr(0, 15);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(entry.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == kept) return static_cast<pid_t>(std::stol(entry.path().filename()));
  }
  return 0;
}

// The auto-update task's thread, started when none runs (another benchmark
// of this binary may have claimed the task without starting it); 0 when it
// does not show within a minute.
pid_t updateTask() {
  if (pid_t tid = threadNamed("t_WindowAutoUpdate")) return tid;
  {
    CaptureOutput quiet;
    t_AutoUpdateRunning = false;
    t_StartWindowAutoUpdate();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pid_t tid = threadNamed("t_WindowAutoUpdate")) return tid;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

void BM_HeadlessFibonacci68(benchmark::State& state) {
  const bool autoUpdate = state.range(0) != 0;
  static HeadlessBackend* hb = useHeadlessDesktop(true);
  {
    CaptureOutput quiet;
    openTextWindow({.columns = 120, .rows = 80, .depth = 24, .border = 8, .glyphBits = 0x80, .autoUpdate = autoUpdate});
  }
  const std::string object = corvanicObject("bench_fib68", kFibonacci, 3);
  const pid_t task = updateTask();
  if (object.empty() || task == 0) {
    state.SkipWithError(object.empty() ? "the program does not compile or assemble" : "no auto-update task");
    return;
  }
  pid_t mainThread = 0;
  hb->runOnMain([&] { mainThread = gettid(); });
  cpu68_ROMFolder = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
  double emulator = 0, update = 0, main = 0, process = 0, count = 0;
  for (auto _ : state) {
    t_Event key;
    key.Value = 13;
    t_AppendKeyEvent(key);  // the key that the program's end waits for
    CaptureOutput out;
    const double e0 = ownCpuSeconds(), u0 = threadCpuSeconds(task), m0 = threadCpuSeconds(mainThread),
                 p0 = processCpuSeconds();
    run(object, [] {});
    emulator += ownCpuSeconds() - e0;
    update += threadCpuSeconds(task) - u0;
    main += threadCpuSeconds(mainThread) - m0;
    process += processCpuSeconds() - p0;
    count = runInstructions(out.text());
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["emulator"] = emulator / runs;
  state.counters["update_task"] = update / runs;
  state.counters["main"] = main / runs;
  state.counters["process"] = process / runs;
  state.counters["update_share"] = emulator > 0 ? update / emulator : 0;
  state.counters["instructions"] = count;
  cpu68_JoinCoreThreads();
}
BENCHMARK(BM_HeadlessFibonacci68)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
