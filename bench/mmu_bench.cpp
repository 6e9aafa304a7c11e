// Memory accessors on mapped memory: nanoseconds per read of each width and
// byte order, the floor under both processors' instruction speed. The
// addresses walk through 64 KiB of cpu_memory under the 68QZ64's map, so the
// page table and the memory stay in cache as they do in a running program.
#include <benchmark/benchmark.h>

#include "tools/diag.h"
#include "vm/mmu.h"

namespace {

using namespace tav;

void mapCpuMemory() {
  static const bool mapped = [] {
    CaptureOutput quiet;
    return mmu_Init(6, 16);
  }();
  benchmark::DoNotOptimize(mapped);
}

constexpr int64_t kBase = 0x100000;
constexpr int64_t kWindow = 0xFFF8;  // room for the widest value

// Steps of 8 keep every value on its alignment; steps of 7 put it at every
// distance from an 8-byte boundary in turn.
template <typename Read>
void readLoop(benchmark::State& state, Read read) {
  mapCpuMemory();
  const int64_t step = state.range(0);
  int64_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(kBase + offset));
    offset += step;
    if (offset >= kWindow) offset -= kWindow;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_GetByte(benchmark::State& s) { readLoop(s, [](int64_t a) { return mmu_GetByte(a, 1); }); }
void BM_GetWord(benchmark::State& s) { readLoop(s, [](int64_t a) { return mmu_GetWord(a, 1); }); }
void BM_GetLong(benchmark::State& s) { readLoop(s, [](int64_t a) { return mmu_GetLong(a, 1); }); }
void BM_GetExtended(benchmark::State& s) {
  readLoop(s, [](int64_t a) { return mmu_GetExtended(a, 1).Value; });
}
void BM_GetWordLittleEndin(benchmark::State& s) {
  readLoop(s, [](int64_t a) { return mmu_GetWordLittleEndin(a, 1); });
}
void BM_GetLongLittleEndian(benchmark::State& s) {
  readLoop(s, [](int64_t a) { return mmu_GetLongLittleEndian(a, 1); });
}
void BM_SetByte(benchmark::State& s) {
  readLoop(s, [](int64_t a) { return mmu_SetByte(a, a, 1); });
}
void BM_SetLong(benchmark::State& s) {
  readLoop(s, [](int64_t a) { return mmu_SetLong(a, a, 1); });
}

BENCHMARK(BM_GetByte)->Arg(8)->Arg(7);
BENCHMARK(BM_GetWord)->Arg(8)->Arg(7);
BENCHMARK(BM_GetLong)->Arg(8)->Arg(7);
BENCHMARK(BM_GetExtended)->Arg(8)->Arg(7);
BENCHMARK(BM_GetWordLittleEndin)->Arg(8)->Arg(7);
BENCHMARK(BM_GetLongLittleEndian)->Arg(8)->Arg(7);
BENCHMARK(BM_SetByte)->Arg(8)->Arg(7);
BENCHMARK(BM_SetLong)->Arg(8)->Arg(7);

}  // namespace
