// 68QZ64 state (state.h): the register accessors and the module reset.
#include "cpu68/state.h"

namespace tav {

// Gives other subsystems checked access to the register files and resets the module; both
// accessors take unsigned numbers, so a negative argument wraps high and fails the same
// upper-bound test.
int64_t cpu68_GetCoreRegister(uint64_t core, uint64_t index) {
  if (core > 3 || index >= cpu68_RegisterWords) return -1;
  return cpu68_Word(static_cast<int>(core), static_cast<int>(index));
}

void cpu68_SetCoreRegister(uint64_t core, uint64_t index, int64_t value) {
  if (core > 3 || index >= cpu68_RegisterWords) return;
  // Storing an SR value with R set for cores 1-3 also wakes their threads.
  cpu68_SetWord(static_cast<int>(core), static_cast<int>(index), value);
}

void cpu68_ResetState() {
  for (int core = 0; core < 4; ++core)
    for (int i = 0; i < cpu68_RegisterWords; ++i) cpu68_SetWord(core, i, 0);
  cpu68_CoresRunning.store(false);
  cpu68_CoreThreadGuardMs.store(10000);
  cpu68_OpcodeCounters.fill(0);
  cpu68_OperandKindNames.fill("");
  cpu68_COPHook = [](int64_t) {};
  cpu68_MenuEventHook = [] {};
  cpu68_ROMFolder.clear();
  for (int core = 0; core < 4; ++core) {
    __atomic_store_n(&cpu68_Fetched[core], 0, __ATOMIC_RELAXED);
    // Zero would not do here: the first fetch, number 1, at PC 0 would then pass for the first
    // instruction of an exception handler.
    __atomic_store_n(&cpu68_EntryFetched[core], cpu68_NoEntry, __ATOMIC_RELAXED);
    __atomic_store_n(&cpu68_EntryPC[core], 0, __ATOMIC_RELAXED);
  }
  // Only core 0's table is refilled; those of cores 1-3 are constexpr.
  cpu68_Handlers_Core00 = cpu68_TableOf(&cpu68_IllegalEntry);
}

}  // namespace tav
