// I/O slots: the handler tables, the key port of slot 0 and the logging
// slots 1-3. See ioslots.h for the contract.
#include "vm/ioslots.h"

#include <mutex>

#include "screen/events.h"
#include "screen/keywait.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/qztools.h"
#include "tools/text.h"

namespace tav {

std::array<mmu_SlotHandler, 8> mmu_SlotGetHandlers = {
    mmu_SlotDefault, mmu_SlotDefault, mmu_SlotDefault, mmu_SlotDefault,
    mmu_SlotDefault, mmu_SlotDefault, mmu_SlotDefault, mmu_SlotDefault};
std::array<mmu_SlotHandler, 8> mmu_SlotSetHandlers = mmu_SlotGetHandlers;

namespace {

// Register, value and handlers form one step per access, whichever core reads.
std::recursive_mutex slotLock;

// What the key port's last check (register 0 or 1) found: 1 a key, 0 none,
// -1 no check. Written under slotLock, read by the access that made it.
int keyPortAnswer = -1;

}  // namespace

void mmu_SlotDefault() { mmu_SlotValue = randomnumber(255); }

void mmu_Slot0Get() {
  const int64_t reg = mmu_SlotRegister;
  int64_t value = 0;
  if (reg == 0) {
    value = t_ProgramKeyPending() ? 255 : 0;
    keyPortAnswer = value != 0;
  } else if (reg == 1) {
    t_Event taken;
    const bool found = t_TakeProgramKeyEvent(&taken);
    value = found ? (taken.Value & 0xFF) : 255;
    keyPortAnswer = found;
  } else if (reg == 2) {
    value = t_KeyEventCurrentCopy().Value & 0xFF;
  } else if (reg == 3) {
    value = t_KeyEventCurrentCopy().Mods & 0xFF;
  } else if (reg >= 0x100) {
    value = randomnumber(255);
  }
  mmu_SlotValue = value;
  if (reg >= 2)
    printparts("Slot #0: Get $", textstring(hextext(reg)), " = ", value);
}

void mmu_SlotGet(const char* text) {
  const int64_t reg = mmu_SlotRegister;
  mmu_SlotValue = reg < 0x100 ? 0 : randomnumber(255);
  printparts(text, " Get $", textstring(hextext(reg)), " = ", mmu_SlotValue);
}

void mmu_SlotSet(const char* text) {
  printparts(text, " Set $", textstring(hextext(mmu_SlotRegister)), " to ", mmu_SlotValue);
}

void mmu_InstallSlotHandlers() {
  std::lock_guard guard(slotLock);
  mmu_SlotGetHandlers[0] = mmu_Slot0Get;
  mmu_SlotGetHandlers[1] = [] { mmu_SlotGet("Slot #1:"); };
  mmu_SlotGetHandlers[2] = [] { mmu_SlotGet("Slot #2:"); };
  mmu_SlotGetHandlers[3] = [] { mmu_SlotGet("Slot #3:"); };
  mmu_SlotSetHandlers[0] = [] { mmu_SlotSet("Slot #0:"); };
  mmu_SlotSetHandlers[1] = [] { mmu_SlotSet("Slot #1:"); };
  mmu_SlotSetHandlers[2] = [] { mmu_SlotSet("Slot #2:"); };
}

int64_t mmu_SlotRead(int64_t slot, int64_t reg) {
  int64_t value = 0;
  int answer = -1;
  {
    std::lock_guard guard(slotLock);
    keyPortAnswer = -1;
    mmu_SlotRegister = reg;
    mmu_SlotGetHandlers[static_cast<std::size_t>(slot & 7)]();
    value = mmu_SlotValue;
    answer = keyPortAnswer;
  }
  // A wait loop's check sleeps outside the lock, so other cores reach
  // their slots meanwhile.
  if (answer == 0) t_KeyPollEmpty();
  else if (answer == 1) t_KeyPollAnswered();
  return value;
}

void mmu_ResetSlots() {
  std::lock_guard guard(slotLock);
  mmu_SlotGetHandlers.fill(mmu_SlotDefault);
  mmu_SlotSetHandlers.fill(mmu_SlotDefault);
  mmu_SlotRegister = 0;
  mmu_SlotValue = 0;
}

}  // namespace tav
