// 68QZ64 speed on core 0: instructions per second of a register loop (MOVE
// between registers and DBcc), of a memory loop (MOVE (Rn)+ and DBcc), of
// register-list stores and of 64-bit divisions, and the bytes per second of
// MOVEBLK copying 64 KiB and 1 MiB. The loops use forms that print no line per
// instruction, and the "lines" counter shows that they stay so.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

void quietly(void (*step)()) {
  OutputSink previous = setoutputsink([](std::string_view) {});
  step();
  setoutputsink(previous);
}

void place(int64_t at, const std::vector<uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(at + static_cast<int64_t>(i), bytes[i], 1);
}

// Runs `code` at $1000 on core 0, `steps` instructions an iteration, with
// the registers given set first; returns the instructions executed.
int64_t runLoop(benchmark::State& state, const std::vector<uint8_t>& code,
                const std::vector<std::pair<int, int64_t>>& registers = {{3, 0x10000}},
                int64_t steps = 1'000'000) {
  quietly([] {
    cpu68_Init(false);
    cpu68_JoinCoreThreads();  // core 0 alone
  });
  place(0x1000, code);
  for (const auto& [r, v] : registers) cpu68_SetCoreRegister(0, r, v);
  cpu68_SetCoreRegister(0, cpu68_RegPC, 0x1000);
  int64_t instructions = 0;
  static int64_t lines;
  lines = 0;
  OutputSink previous = setoutputsink([](std::string_view) { ++lines; });
  for (auto _ : state) instructions += cpu68_RunFor(steps);
  setoutputsink(previous);
  state.SetItemsProcessed(instructions);
  state.counters["MIPS"] =
      benchmark::Counter(static_cast<double>(instructions) / 1e6, benchmark::Counter::kIsRate);
  // Lines a run of `steps`: the run loop's own, however many instructions ran.
  state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
  return instructions;
}

void BM_Cpu68RegisterLoop(benchmark::State& state) {
  runLoop(state, {
                     0xD3, 0x11, 0x12,                    // $1000 MOVE.X R1,R2
                     0x8A, 0x01, 0xFF, 0xFF, 0xFF, 0xF7,  // $1003 DBF.L R0,$1000
                     0x06, 0x00, 0xF4,                    // $1009 BRA.B $1000
                 });
}
BENCHMARK(BM_Cpu68RegisterLoop)->Unit(benchmark::kMillisecond);

void BM_Cpu68MemoryLoop(benchmark::State& state) {
  runLoop(state, {
                     0xD3, 0x33, 0x12,                          // $1000 MOVE.X (R3)+,R2
                     0x4A, 0x01, 0xFF, 0xF9,                    // $1003 DBF.W R0,$1000
                     0xD3, 0x3F, 0x00, 0x01, 0x00, 0x00, 0x13,  // $1007 MOVE.X #$10000,R3
                     0x06, 0x00, 0xEF,                          // $100E BRA.B $1000
                 });
}
BENCHMARK(BM_Cpu68MemoryLoop)->Unit(benchmark::kMillisecond);

void BM_Cpu68MovemStoreLoop(benchmark::State& state) {
  runLoop(state,
          {
              0xD4, 0x0F, 0x00, 0x25,              // $1000 MOVEM.X <R8-R11>,(R5)
              0x8A, 0x01, 0xFF, 0xFF, 0xFF, 0xF6,  // $1004 DBF.L R0,$1000
              0x06, 0x00, 0xF3,                    // $100A BRA.B $1000
          },
          {{5, 0x20000}});
}
BENCHMARK(BM_Cpu68MovemStoreLoop)->Unit(benchmark::kMillisecond);

void BM_Cpu68DivsLoop(benchmark::State& state) {
  runLoop(state,
          {
              0xD3, 0x14, 0x11,                    // $1000 MOVE.X R4,R1
              0xCB, 0x12, 0x11, 0x13,              // $1003 DIVS.X R2,R1,R3
              0x8A, 0x01, 0xFF, 0xFF, 0xFF, 0xF3,  // $1007 DBF.L R0,$1000
              0x06, 0x00, 0xF0,                    // $100D BRA.B $1000
          },
          {{2, -7}, {4, 0x7123456789ABCDEF}});
}
BENCHMARK(BM_Cpu68DivsLoop)->Unit(benchmark::kMillisecond);

// Every other instruction is a MOVEBLK of 64 KiB.
void BM_Cpu68MoveBlock64K(benchmark::State& state) {
  constexpr int64_t kBlock = 0x10000;
  const int64_t instructions =
      runLoop(state,
              {
                  0x01, 0x0F, 0x3F, 0x00, 0x01, 0x00, 0x00, 0x25, 0x26,  // $1000 MOVEBLK #$10000,(R5),(R6)
                  0x06, 0x00, 0xF4,                                      // $1009 BRA.B $1000
              },
              {{5, 0x100000}, {6, 0x200000}}, 2'000);
  state.SetBytesProcessed(instructions / 2 * kBlock);
}
BENCHMARK(BM_Cpu68MoveBlock64K)->Unit(benchmark::kMillisecond);

// A 1 MiB copy within RAM, the size the block instructions are measured at.
void BM_Cpu68MoveBlock1M(benchmark::State& state) {
  constexpr int64_t kBlock = 0x100000;
  const int64_t instructions =
      runLoop(state,
              {
                  0x01, 0x0F, 0x3F, 0x00, 0x10, 0x00, 0x00, 0x25, 0x26,  // $1000 MOVEBLK #$100000,(R5),(R6)
                  0x06, 0x00, 0xF4,                                      // $1009 BRA.B $1000
              },
              {{5, 0x100000}, {6, 0x300000}}, 200);
  state.SetBytesProcessed(instructions / 2 * kBlock);
}
BENCHMARK(BM_Cpu68MoveBlock1M)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
