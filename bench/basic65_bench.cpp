// The 65 ROM's BASIC interpreter: a prime sieve below 10,000 (1229 primes),
// typed at the prompt and run; the wall time of RUN and the counter
// "instructions", the 65VU24 instructions the run takes.
#include <benchmark/benchmark.h>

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

// Runs until the ROM waits for a key and none is left; the instructions run.
int64_t runUntilIdle() {
  int64_t total = 0;
  while (total < 2000000000) {
    total += cpu65_RunFor(100000);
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

}  // namespace
}  // namespace tav
