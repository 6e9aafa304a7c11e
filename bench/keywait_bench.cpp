// Waiting for a key on the emulated machines: what a program that waits
// for a person costs while nobody types, how soon it sees a key, and what
// the watching for such waits costs a computation that checks the keys as
// it goes. Window 0 is the word processor's 120 x 80 window on a headless
// desktop whose redisplays draw the picture, as the desktop's do.
//
// BM_KeyWait65/BM_KeyWait68 (argument 1: waits sleep, 0: they spin as they
// used to): a program in the wait loop of "*** Programmende: bitte eine
// Taste" (the 65's KeyAvail loop, the 68QZ64 ROM's input vector) that
// echoes each key and waits again. Counters:
//   cpu_percent    the whole process's CPU time in 2 s of waiting, in % of one core
//   key_ms_mean, key_ms_max  from a key's arrival until the program has taken it (20 keys)
// BM_KeyChecksInComputation: a 65 computation that checks the keys on every
// pass of its loop (eight million checks), run alternately with the watching
// switched off and on. Counter speed_ratio: its speed with the watching
// over its speed without (1.0 = no cost).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "platform/headless/headless.h"
#include "screen/events.h"
#include "screen/font.h"
#include "screen/keywait.h"
#include "screen/output.h"
#include "screen/views.h"
#include "screen/window.h"
#include "tests/text_window.h"
#include "tests/assembled_object.h"
#include "tools/diag.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kRoms = std::string(TAVOLIA_BUILT_ROMS) + "/";

// The desktop once: a headless one whose main thread draws what it is asked
// to redisplay, and window 0 with its auto-update task.
HeadlessBackend* desktop() {
  static HeadlessBackend* backend = [] {
    CaptureOutput quiet;
    HeadlessBackend* b = useHeadlessDesktop(true);
    platform_handlers().viewImage = t_ViewImage;
    openTextWindow({.columns = 120, .rows = 80, .depth = 24, .border = 8, .glyphBits = 0x80});
    b->windowShow(0);
    return b;
  }();
  return backend;
}

std::string assembled(const std::string& name, const std::vector<std::string>& lines) {
  const std::string dir = std::filesystem::temp_directory_path().string() + "/";
  const asm_AssembleResult r = assembleObject(dir, name, lines);
  return asm_ErrorCount == 0 ? r.ObjectPath : std::string();
}

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void stopRun() {
  t_MenuEvent e;
  e.Kind = 3;
  e.MenuTitle = "Ausführung";
  e.ItemTitle = "Stop";
  t_AppendMenuEvent(e);
}

// Waits until the program is back in its wait: asleep again, or (when the
// waits spin) a moment after it took the key.
void backInTheWait(bool sleeps, int64_t sleptBefore) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  if (!sleeps) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return;
  }
  while (t_KeyWaitSleepCount.load() <= sleptBefore && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void keyWait(benchmark::State& state, const std::string& object, bool is65) {
  desktop();
  if (object.empty()) {
    state.SkipWithError("the program does not assemble");
    return;
  }
  const bool sleeps = state.range(0) != 0;
  t_KeyWaitSleeps = sleeps;
  cpu65_ROMFolder = kRoms;
  cpu68_ROMFolder = kRoms;
  double cpu = 0, keyMs = 0, keyMsMax = 0;
  int64_t keys = 0;
  for (auto _ : state) {
    CaptureOutput quiet;
    t_ResetEvents();
    auto running = std::async(std::launch::async, [&] {
      if (is65) run65x(object, runExecutionMenuHandler);
      else run68QZ64(object, runExecutionMenuHandler);
    });
    // Into the wait: a few sleeps, or half a second of spinning.
    backInTheWait(sleeps, t_KeyWaitSleepCount.load() + 2);
    if (!sleeps) std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    cpu += (processCpuSeconds() - cpuBefore) / wall * 100.0;

    for (int k = 0; k < 20; ++k) {
      const int64_t slept = t_KeyWaitSleepCount.load();
      backInTheWait(sleeps, slept);
      t_Event key;
      key.Kind = 1;
      key.Value = 'a' + k;
      key.Description = std::string(1, static_cast<char>('a' + k));
      const auto sent = Clock::now();
      t_AppendKeyEvent(key);
      while (t_KeyEventPending.load()) std::this_thread::yield();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      keyMs += ms;
      keyMsMax = std::max(keyMsMax, ms);
      ++keys;
    }
    stopRun();
    running.get();
  }
  if (!is65) cpu68_JoinCoreThreads();
  t_KeyWaitSleeps = true;
  const auto n = static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = cpu / n;
  state.counters["key_ms_mean"] = keys ? keyMs / static_cast<double>(keys) : 0;
  state.counters["key_ms_max"] = keyMsMax;
}

// The end of a 65 program as the compiler's runtime has it: wait for a key
// (KeyAvail until one waits, then KeyPress); here the key is echoed and
// the wait begins again.
void BM_KeyWait65(benchmark::State& state) {
  keyWait(state,
          assembled("bench_wait65", {"CPU 65VU24", "ORG $0300", "LBL WAIT", "COP #$03", "BNE WAIT", "COP #$06",
                                     "COP #$23", "BRA WAIT"}),
          true);
}
BENCHMARK(BM_KeyWait65)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The 68QZ64 runtime's end: the ROM's input vector, which polls the key port.
void BM_KeyWait68(benchmark::State& state) {
  keyWait(state,
          assembled("bench_wait68",
                    {"CPU 68QZ64", "ORG $1000", "LBL WAIT", "JSR ($48)", "COP PutSlot#3", "BRA WAIT"}),
          false);
}
BENCHMARK(BM_KeyWait68)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 8,388,608 passes of a running sum with a key check on each: the check
// comes every six instructions, the closest a computation brings them.
const std::vector<std::string> kComputation = {
    "CPU 65VU24", "ORG $0300", "LDA #128",   "STA $82",  "LBL OUTER", "LDY #0",   "LBL MID",  "LDX #0",
    "LBL INNER",  "TXA",       "ADC $80",   "STA $80",  "COP #$06",  "DEX",      "BNE INNER", "DEY",
    "BNE MID",    "DEC $82",   "BNE OUTER", "RTS"};

// The milliseconds of the speed line ("CPU 65VU24: 1,2 MIPS, 3.456 instructions, 78 ms. ").
double loopMilliseconds(const std::string& output) {
  const std::size_t end = output.find(" ms. ", output.find("CPU 65VU24: "));
  if (end == std::string::npos) return 0;
  std::size_t start = output.rfind(", ", end);
  if (start == std::string::npos) return 0;
  std::string digits;
  for (std::size_t i = start + 2; i < end; ++i)
    if (output[i] != '.') digits += output[i];
  return std::atof(digits.c_str());
}

void BM_KeyChecksInComputation(benchmark::State& state) {
  desktop();
  const std::string object = assembled("bench_checks", kComputation);
  if (object.empty()) {
    state.SkipWithError("the program does not assemble");
    return;
  }
  cpu65_ROMFolder = kRoms + "test/";
  double without = 0, with = 0;
  for (auto _ : state) {
    for (bool watching : {false, true}) {
      t_KeyWaitSleeps = watching;
      CaptureOutput out;
      run65x(object, [] {});
      // The run loop's own time, from the speed line: "... MIPS, n instructions, ms ms."
      (watching ? with : without) += loopMilliseconds(out.text());
    }
  }
  t_KeyWaitSleeps = true;
  state.counters["speed_ratio"] = with > 0 ? without / with : 0;
}
BENCHMARK(BM_KeyChecksInComputation)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
