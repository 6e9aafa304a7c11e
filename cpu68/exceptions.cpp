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

struct Vector {
  std::string Name;
  int64_t Address;
};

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
  if (n >= 16 && n <= 47 && n - 16 < mask) {
    printparts("cpu68_Exception: Interrupt #", n - 16, " (masked) at $", hex16(instruction));
    return;
  }
  if (n < 0 && (sr & cpu68_SR_E)) {
    printparts("cpu68_Exception: Exception #", static_cast<int64_t>(0 - static_cast<uint64_t>(n)),
               " (masked) at $", hex16(instruction));
    return;
  }
  set(cpu68_RegLastException, n);
  const int64_t savedSP = word(cpu68_RegSP);
  const int64_t pc = word(cpu68_RegPC);
  if (!(sr & cpu68_SR_S)) {
    set(cpu68_RegUSP, savedSP);
    set(cpu68_RegSP, word(cpu68_RegSSP));
    set(cpu68_RegSR, sr | cpu68_SR_S);
    printstring("cpu68_Exception: Switching to supervisor mode.");
  }
  const struct {
    int64_t Value;
    const char* What;
  } frame[4] = {{sr, "SR"}, {savedSP, "SP"}, {pc, "PC"}, {instruction, "Instruction address"}};
  bool failed = false;
  for (const auto& item : frame) {
    const int64_t sp = cpu68_Add(word(cpu68_RegSP), -8);
    set(cpu68_RegSP, sp);
    if (mmu_SetExtended(sp, item.Value, 1) != 0) {
      printparts("cpu68_Exception: ", item.What, " could not be saved on the stack.");
      failed = true;
    }
  }
  Vector vector = vectorOf(n, mask);
  if (failed) vector.Address = 0xFFF0;
  const int64_t newPC = mmu_GetExtended(vector.Address, 1).Value;
  printparts("cpu68_Exception: ", vector.Name, " at $", hex16(instruction), ",", " vector = $",
             hex16(vector.Address), ", PC = $", hexstring(hex10text, pc), ", ", "new PC = $",
             hexstring(hex10text, newPC));
  set(cpu68_RegPC, newPC);
}

void cpu68_Exception(int64_t n) { cpu68_ExceptionOn(0, n); }
void cpu68_Exception_Core01(int64_t n) { cpu68_ExceptionOn(1, n); }
void cpu68_Exception_Core02(int64_t n) { cpu68_ExceptionOn(2, n); }
void cpu68_Exception_Core03(int64_t n) { cpu68_ExceptionOn(3, n); }

}  // namespace tav
