// 68QZ64 speed on core 0: instructions per second of a register loop (MOVE
// between registers and DBcc) and of a memory loop (MOVE (Rn)+ and DBcc).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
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

void runLoop(benchmark::State& state, const std::vector<uint8_t>& code) {
  quietly([] {
    cpu68_Init(false);
    cpu68_JoinCoreThreads();  // core 0 alone
  });
  place(0x1000, code);
  cpu68_SetCoreRegister(0, 3, 0x10000);
  cpu68_SetCoreRegister(0, cpu68_RegPC, 0x1000);
  int64_t instructions = 0;
  OutputSink previous = setoutputsink([](std::string_view) {});
  for (auto _ : state) instructions += cpu68_RunFor(1'000'000);
  setoutputsink(previous);
  state.SetItemsProcessed(instructions);
  state.counters["MIPS"] =
      benchmark::Counter(static_cast<double>(instructions) / 1e6, benchmark::Counter::kIsRate);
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

}  // namespace
}  // namespace tav
