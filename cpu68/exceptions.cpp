// The exception entry of the four cores (exceptions.h).
#include "cpu68/exceptions.h"

#include <string>

#include "cpu68/decode.h"
#include "cpu68/state.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

namespace {

// Takes traps, interrupts and faults for one of four cores. Masked numbers are logged and dropped;
// for the others the old SR, SP, PC and instruction address are pushed on the supervisor stack and
// PC is loaded from the exception's vector. Each entry records the new PC and the core's fetch
// count, so that the next call can tell a handler that fails at once and stop the core.
struct Vector {
  std::string Name;
  int64_t Address;
};

// The mask only goes into the log name. Number 18 is interrupt 2 at $FE10; TRAP 15 at $FF78 is the
// last cell before the faults at $FF80.
Vector vectorOf(int64_t n, int64_t mask) {
  if (n >= 0 && n <= 15) return {"TRAP #" + std::to_string(n), 0xFF00 + 8 * n};
  if (n >= 16 && n <= 47)
    return {"Interrupt #" + std::to_string(n - 16) + ", Mask #" + std::to_string(mask), 0xFE00 + 8 * (n - 16)};
  switch (n) {
    case -1: return {"Address Error", 0xFF80};
    case -2: return {"Privilege Violation", 0xFF88};
    case -3: return {"Illegal Instruction", 0xFF90};
    case -4: return {"Division By Zero", 0xFF98};
    case -5: return {"MMU Exception", 0xFFA0};
    case -6: return {"GPU Exception", 0xFFA8};
    default: return {"Hardware Exception", 0xFFF0};
  }
}

}  // namespace

void cpu68_ExceptionOn(int core, int64_t n) {
  if (core < 0 || core > 3) return;
  const auto word = [core](int i) { return cpu68_Word(core, i); };
  const auto set = [core](int i, int64_t v) { cpu68_SetWord(core, i, v); };
  const int64_t sr = word(cpu68_RegSR);
  const int64_t mask = (sr >> 26) & 31;
  const int64_t instruction = word(cpu68_RegInstruction);
  // An interrupt equal to the mask still gets through, so mask 0 blocks none and interrupt 31
  // cannot be masked by the 5-bit field.
  if (n >= 16 && n <= 47 && n - 16 < mask) {
    printparts("cpu68_Exception: Interrupt #", n - 16, " (masked) at $", hex16(instruction));
    return;
  }
  if (n < 0 && (sr & cpu68_SR_E)) {
    printparts("cpu68_Exception: Exception #", static_cast<int64_t>(0 - static_cast<uint64_t>(n)),
               " (masked) at $", hex16(instruction));
    return;
  }
  // An exception that cannot be taken would only lead into the next one, on
  // and on: its core stops instead, where it was, with one line.
  const Vector vector = vectorOf(n, mask);
  const auto stop = [&](const char* why) {
    printparts("cpu68_Exception: _Core0", core, " stopped: ", vector.Name, " at $", hex16(instruction),
               " could not be taken, ", why, ".");
    cpu68_ClearSRBits(core, cpu68_SR_R);
  };
  const auto load = [](const int64_t& cell) { return __atomic_load_n(&cell, __ATOMIC_RELAXED); };
  const int64_t fetched = load(cpu68_Fetched[core]);
  // A TRAP is its instruction's work done and an interrupt comes from
  // outside, between instructions; only a fault shows that the handler
  // could not run.
  const bool fault = n < 0 || n > 47;
  // True when the count has moved by exactly one since the last entry, say from 500 to 501, and
  // the instruction is at the PC that entry loaded. A handler that returns to its first address
  // later has a higher count and is not stopped.
  const bool handlersFirst = fetched == load(cpu68_EntryFetched[core]) + 1 && instruction == load(cpu68_EntryPC[core]);
  if (fault && handlersFirst)
    return stop("its handler raised it before one instruction completed");

  const int64_t savedSP = word(cpu68_RegSP);
  const int64_t savedUSP = word(cpu68_RegUSP);
  const int64_t pc = word(cpu68_RegPC);
  const bool fromUser = !(sr & cpu68_SR_S);
  if (fromUser) {
    set(cpu68_RegUSP, savedSP);
    set(cpu68_RegSP, word(cpu68_RegSSP));
  }
  // SR is pushed first and lies highest: with SP at $1000, SR goes to $FF8, the SP from before the
  // switch to $FF0, PC to $FE8 and the instruction address to $FE0.
  const int64_t frame[4] = {sr, savedSP, pc, instruction};
  for (const int64_t item : frame) {
    const int64_t sp = cpu68_Add(word(cpu68_RegSP), -8);
    set(cpu68_RegSP, sp);
    // Access 1 is given outright because S may not be set yet. S and the exception number change
    // only after the full frame is stored, so only SP and USP need restoring.
    if (mmu_SetExtended(sp, item, 1) != 0) {
      set(cpu68_RegSP, savedSP);
      set(cpu68_RegUSP, savedUSP);
      return stop("its frame could not be saved on the stack");
    }
  }
  set(cpu68_RegLastException, n);
  if (fromUser) {
    // Only S changes: a stop that came meanwhile stays.
    cpu68_SetSRBits(core, cpu68_SR_S);
    printstring("cpu68_Exception: Switching to supervisor mode.");
  }
  const int64_t newPC = mmu_GetExtended(vector.Address, 1).Value;
  printparts("cpu68_Exception: ", vector.Name, " at $", hex16(instruction), ",", " vector = $",
             hex16(vector.Address), ", PC = $", hexstring(hex10text, pc), ", ", "new PC = $",
             hexstring(hex10text, newPC));
  set(cpu68_RegPC, newPC);
  __atomic_store_n(&cpu68_EntryFetched[core], fetched, __ATOMIC_RELAXED);
  __atomic_store_n(&cpu68_EntryPC[core], newPC, __ATOMIC_RELAXED);
}

void cpu68_Exception(int64_t n) { cpu68_ExceptionOn(0, n); }
void cpu68_Exception_Core01(int64_t n) { cpu68_ExceptionOn(1, n); }
void cpu68_Exception_Core02(int64_t n) { cpu68_ExceptionOn(2, n); }
void cpu68_Exception_Core03(int64_t n) { cpu68_ExceptionOn(3, n); }

}  // namespace tav
