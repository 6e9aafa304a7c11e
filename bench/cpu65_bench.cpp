// 65-family processor speed: instructions per second on a fixed page-0 mix
// (loads, stores, ADC, compares, branches, JSR/RTS), on the same kind of loop
// with the 65VU24's 32-bit instructions, with one breakpoint set elsewhere,
// and the cost of cpu65_Init.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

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

void loadMix() {
  // $0400 loop:  LDX #16
  // $0402 inner: LDA $10,X / ADC #3 / STA $10,X / CMP #$80 / JSR sub / DEX / BNE inner
  // $0410        JMP $0400
  // $0414 sub:   LDY $20 / STY $21 / RTS
  const std::vector<uint8_t> code = {0xA2, 0x10, 0xB5, 0x10, 0x69, 0x03, 0x95, 0x10, 0xC9, 0x80,
                                     0x20, 0x10, 0x04, 0xCA, 0xD0, 0xF2, 0x4C, 0x00, 0x04,
                                     0xEA, 0xA4, 0x20, 0x84, 0x21, 0x60};
  for (std::size_t i = 0; i < code.size(); ++i) mmu_SetByte(0x0400 + i, code[i], 1);
  mmu_SetByte(0x040B, 0x14, 1);  // JSR target $0414
}

void BM_Cpu65PageZeroMix(benchmark::State& state) {
  quietInit(2);
  loadMix();
  cpu65_PC = 0x0400;
  cpu65_SP = 0x1FF;
  runMillions(state);
}
BENCHMARK(BM_Cpu65PageZeroMix)->Unit(benchmark::kMillisecond);

// The page-0 mix with a breakpoint set at an address the loop never reaches.
void BM_Cpu65PageZeroMixWithBreakpoint(benchmark::State& state) {
  quietInit(2);
  loadMix();
  cpu65_SetBreakpoint(0x8000, true);
  cpu65_PC = 0x0400;
  cpu65_SP = 0x1FF;
  runMillions(state);
}
BENCHMARK(BM_Cpu65PageZeroMixWithBreakpoint)->Unit(benchmark::kMillisecond);

// A 32-bit loop on the 65VU24:
// $0400 loop:  LDX #16
// $0402 inner: LDA.L $10 / ADC.L #$01020304 / STA.L $10 / CMP.L $20 / INC.W $30 / DEX / BNE inner
// $0417        JMP $0400
void BM_Cpu65WideLoop(benchmark::State& state) {
  quietInit(5);
  const std::vector<uint8_t> code = {0xA2, 0x10,                                // LDX #16
                                     0x42, 0xB5, 0x10,                          // LDA.L $10
                                     0x42, 0x61, 0x04, 0x03, 0x02, 0x01,        // ADC.L #
                                     0x42, 0x95, 0x10,                          // STA.L $10
                                     0x42, 0xD5, 0x20,                          // CMP.L $20
                                     0xCB, 0xE8, 0x30,                          // INC.W $30
                                     0xCA, 0xD0, 0xEB,                          // DEX, BNE
                                     0x4C, 0x00, 0x04};                         // JMP $0400
  for (std::size_t i = 0; i < code.size(); ++i) mmu_SetByte(0x0400 + i, code[i], 1);
  cpu65_PC = 0x0400;
  cpu65_SP = 0x1FF;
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
