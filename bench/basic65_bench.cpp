// The 65 ROM's BASIC interpreter: a prime sieve below 10,000 (1229 primes),
// typed at the prompt and run; the wall time of RUN and the counter
// "instructions", the 65VU24 instructions the run takes. Beside it the rate
// of a simple loop however much memory is free, and what one collection of
// the string space costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cpu65/run.h"
#include "cpu65/state.h"
#include "machine/cop65.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tests/text_window.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

// The sieve keeps one byte per number in free memory (PEEK/POKE): an array
// of 10,000 four-byte numbers would not fit beside the variable tables.
const std::vector<std::string> kSieve = {
    "10 B=40000:FOR I=0 TO 9999:POKE B+I,0:NEXT",
    "20 N=0",
    "30 FOR I=2 TO 9999",
    "40 IF PEEK(B+I) THEN 80",
    "50 N=N+1",
    "55 IF I*I>9999 THEN 80",
    "60 FOR J=I*I TO 9999 STEP I",
    "70 POKE B+J,1:NEXT J",
    "80 NEXT I",
    "90 PRINT N",
};

void setUpWindow() {
  static bool done = [] {
    useHeadlessDesktop(false);
    CaptureOutput quiet;
    t_AutoUpdateRunning = true;  // no redisplay task competes for the lock
    openTextWindow();
    return true;
  }();
  (void)done;
}

void typeKeys(const std::string& text) {
  for (char c : text) {
    t_Event ev;
    ev.Kind = 1;
    ev.Value = static_cast<uint8_t>(c);
    t_AppendKeyEvent(ev);
  }
}

// Runs until the ROM waits for a key and none is left; the instructions run
// (counted in stretches of `stretch`, so up to one stretch of waiting too).
int64_t runUntilIdle(int64_t stretch = 100000) {
  int64_t total = 0;
  while (total < 2000000000) {
    total += cpu65_RunFor(stretch);
    // A stretch that ends on the 65VU24's page-3 prefix ($DB) goes on with a
    // single step: the run loop would step over it as a page-0 STP.
    while (mmu_GetByte(cpu65_PC, 1) == 0xDB) {
      cpu65_Step();
      ++total;
    }
    if (!t_KeyEventPending.load() && cpu65_PC >= 0xFD1B && cpu65_PC < 0xFD22) break;
  }
  return total;
}

void BM_Basic65PrimeSieve(benchmark::State& state) {
  setUpWindow();
  cpu65_ROMFolder = std::string(TAVOLIA_BUILT_ROMS) + "/";
  int64_t instructions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      CaptureOutput quiet;
      cpu65_Init(5, true);
      cpu65_COPInstall();
      cpu65_Reset();
      runUntilIdle();
      typeKeys("\x02\r");  // the monitor's Ctrl-B: BASIC
      for (const std::string& l : kSieve) typeKeys(l + "\r");
      runUntilIdle();
      typeKeys("RUN\r");
    }
    state.ResumeTiming();
    CaptureOutput quiet;
    instructions += runUntilIdle();
  }
  state.counters["instructions"] =
      benchmark::Counter(static_cast<double>(instructions) / static_cast<double>(state.iterations()));
  const std::string shown = [] {
    std::string s;
    for (int64_t c = 1; c <= 4; ++c) s += static_cast<char>(t_ScrnAsc(0, c, t_Vpos(0) - 1));
    return s;
  }();
  if (shown != "1229") state.SkipWithError(("the sieve printed " + shown).c_str());
}
BENCHMARK(BM_Basic65PrimeSieve)->Unit(benchmark::kMillisecond);

// A fresh machine in BASIC with the lines typed; nothing run yet.
void startBasic(const std::vector<std::string>& lines) {
  setUpWindow();
  cpu65_ROMFolder = std::string(TAVOLIA_BUILT_ROMS) + "/";
  CaptureOutput quiet;
  cpu65_Init(5, true);
  cpu65_COPInstall();
  cpu65_Reset();
  runUntilIdle();
  typeKeys("\x02\r");
  for (const std::string& l : lines) typeKeys(l + "\r");
  runUntilIdle();
}

// The number the last line on the screen starts with.
int64_t shownNumber() {
  std::string s;
  for (int64_t c = 1; c <= 12; ++c) s += static_cast<char>(t_ScrnAsc(0, c, t_Vpos(0) - 1));
  return std::atoll(s.c_str());
}

// `FOR I=1 TO 1000:A=A+1:NEXT` (2,001 statements) run again and again with
// plenty of memory free (0), with about 100 bytes free beside an array (1),
// and beside 150 strings of 248 bytes, 518 bytes free (2): "statements" per
// second and the instructions of one run.
void BM_Basic65LoopRate(benchmark::State& state) {
  startBasic({"10 FOR I=1 TO 1000:A=A+1:NEXT:END", "100 DIM X(FRE(0)/4-30):END",
              "200 T$=\"\":FOR I=1 TO 20:T$=T$+\"0123456789\":NEXT",
              "210 T$=T$+\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHI\"",
              "220 DIM S$(149):FOR I=0 TO 149:S$(I)=T$+STR$(I):NEXT:END"});
  const char* setup[] = {"RUN\r", "RUN 100\r", "RUN 200\r"};
  {
    CaptureOutput quiet;
    typeKeys(setup[state.range(0)]);
    runUntilIdle();
    typeKeys("PRINT FRE(0)\r");
    runUntilIdle();
  }
  const int64_t free = shownNumber();
  int64_t instructions = 0;
  for (auto _ : state) {
    CaptureOutput quiet;
    typeKeys("GOTO 10\r");
    instructions += runUntilIdle(1000);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["instructions"] = benchmark::Counter(static_cast<double>(instructions) / runs);
  state.counters["statements"] = benchmark::Counter(2001 * runs, benchmark::Counter::kIsRate);
  state.counters["free"] = benchmark::Counter(static_cast<double>(free));
}
BENCHMARK(BM_Basic65LoopRate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One collection of the string space (FRE(0) collects) with n live strings
// of 43-46 bytes, each followed by a dead one, so that every live string
// but the first moves: the time of the line `X=FRE(0)`, and "instructions",
// those of that line less those of `X=ABS(0)` (the line without the
// collection), counted in stretches of 100.
void BM_Basic65Collection(benchmark::State& state) {
  const int64_t n = state.range(0);
  startBasic({"10 T$=\"0123456789012345678901234567890123456789\"",
              "20 DIM S$(" + std::to_string(n - 1) + "):FOR I=0 TO " + std::to_string(n - 1) +
                  ":S$(I)=T$+STR$(I):G$=T$+STR$(I):NEXT:END"});
  int64_t instructions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      CaptureOutput quiet;
      typeKeys("RUN\r");
      runUntilIdle();
      typeKeys("X=ABS(0)\r");
      instructions -= runUntilIdle(100);
      typeKeys("X=FRE(0)\r");
    }
    state.ResumeTiming();
    CaptureOutput quiet;
    instructions += runUntilIdle(100);
  }
  state.counters["instructions"] =
      benchmark::Counter(static_cast<double>(instructions) / static_cast<double>(state.iterations()));
  {
    CaptureOutput quiet;
    typeKeys("PRINT LEN(S$(" + std::to_string(n - 1) + "))\r");
    runUntilIdle();
  }
  if (shownNumber() != 40 + static_cast<int64_t>(std::to_string(n - 1).size()))
    state.SkipWithError("the strings did not survive the collection");
}
BENCHMARK(BM_Basic65Collection)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tav
