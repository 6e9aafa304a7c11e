// 65-family processor speed: instructions per second on a fixed page-0 mix
// (loads, stores, ADC, compares, branches, JSR/RTS), on the same kind of loop
// with the 65VU24's 32-bit instructions, with one breakpoint set elsewhere,
// and the cost of cpu65_Init.
//
// Host instructions per emulated instruction of the page-0 mix, counted with
// callgrind over a free run of N and of 2N instructions (the difference / N
// leaves out start-up):
//   for n in 1000000 2000000; do valgrind --tool=callgrind \
//     --callgrind-out-file=/tmp/cpu65.$n.out build/release/cpu65_count $n; done
//   then (Ir of the 2N run - Ir of the N run) / 1000000, Ir from the
//   "summary:" line of each output file. "cpu65_count N wide" counts the
//   65VU24's 32-bit loop instead.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "bench/cpu65_mix.h"
#include "cpu65/run.h"
#include "cpu65/state.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

void quietInit(int type) {
  OutputSink previous = setoutputsink([](std::string_view) {});
  cpu65_Init(type, false);
  setoutputsink(previous);
}

// Runs a million instructions per iteration and reports MIPS.
void runMillions(benchmark::State& state) {
  int64_t instructions = 0;
  for (auto _ : state) instructions += cpu65_RunFor(1'000'000);
  state.SetItemsProcessed(instructions);
  state.counters["MIPS"] =
      benchmark::Counter(static_cast<double>(instructions) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Cpu65PageZeroMix(benchmark::State& state) {
  quietInit(2);
  cpu65_LoadPageZeroMix();
  runMillions(state);
}
BENCHMARK(BM_Cpu65PageZeroMix)->Unit(benchmark::kMillisecond);

// The page-0 mix with a breakpoint set at an address the loop never reaches.
void BM_Cpu65PageZeroMixWithBreakpoint(benchmark::State& state) {
  quietInit(2);
  cpu65_LoadPageZeroMix();
  cpu65_SetBreakpoint(0x8000, true);
  runMillions(state);
}
BENCHMARK(BM_Cpu65PageZeroMixWithBreakpoint)->Unit(benchmark::kMillisecond);

// The 32-bit loop on the 65VU24 (cpu65_mix.h).
void BM_Cpu65WideLoop(benchmark::State& state) {
  quietInit(5);
  cpu65_LoadWideLoop();
  runMillions(state);
}
BENCHMARK(BM_Cpu65WideLoop)->Unit(benchmark::kMillisecond);

void BM_Cpu65Init(benchmark::State& state) {
  quietInit(5);
  for (auto _ : state) quietInit(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Cpu65Init)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tav

namespace tav {
namespace {

// The loop's own cost: NOPs and one jump back.
void BM_Cpu65NopLoop(benchmark::State& state) {
  quietInit(2);
  for (int i = 0; i < 64; ++i) mmu_SetByte(0x0400 + i, 0xEA, 1);
  mmu_SetByte(0x0440, 0x4C, 1);
  mmu_SetByte(0x0441, 0x00, 1);
  mmu_SetByte(0x0442, 0x04, 1);
  cpu65_PC = 0x0400;
  int64_t instructions = 0;
  for (auto _ : state) instructions += cpu65_RunFor(1'000'000);
  state.SetItemsProcessed(instructions);
}
BENCHMARK(BM_Cpu65NopLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
