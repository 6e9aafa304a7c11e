// The out-of-line parts of the operand decoder, the condition test, the
// branches and the writers that print (decode.h).
#include "cpu68/decode.h"

#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

// Decodes operands whose size is known only at run time, tests conditions, runs branches and
// stores results. The steps meet in the registers: a branch fetches its displacement at PC, which
// moves PC past it, then tests SR and adds the displacement. Writers choose by location: zero or
// above is memory, negative codes name registers, and SR goes through one shared routine because a
// change of its S bit can also swap stack pointers. Failures come back as negative codes for the
// caller to raise.
cpu68_Decoded cpu68_DecodeOperand(int64_t mode, int64_t sizeCode, int64_t kind, int64_t access) {
  if (kind < cpu68_KindSource || kind > cpu68_KindAddress) return cpu68_DecodeFailure(-3);
  const int k = static_cast<int>(kind);
  switch (sizeCode & 0xC0) {
    case cpu68_SizeB: return cpu68_Decode<cpu68_SizeB>(mode, k, access);
    case cpu68_SizeW: return cpu68_Decode<cpu68_SizeW>(mode, k, access);
    case cpu68_SizeL: return cpu68_Decode<cpu68_SizeL>(mode, k, access);
    default: return cpu68_Decode<cpu68_SizeX>(mode, k, access);
  }
}

void cpu68_StepAddressRegister(int64_t mode, int64_t sizeCode) {
  const cpu68_ModeDesc& desc = cpu68_ModeTable[static_cast<uint8_t>(mode)];
  // The cast above keeps the table index within 0 to 255; a mode outside that range, such as a
  // negative read failure, is ignored here instead of being taken for the byte it truncates to.
  if ((mode & ~int64_t{0xFF}) != 0) return;
  const int64_t bytes = cpu68_SizeBytes(static_cast<int>(sizeCode));
  if (desc.Mode == cpu68_Mode::PostInc)
    cpu68_SetReg(desc.Register, cpu68_Add(cpu68_Reg(desc.Register), bytes));
  else if (desc.Mode == cpu68_Mode::PreDec)
    cpu68_SetReg(desc.Register, cpu68_Add(cpu68_Reg(desc.Register), -bytes));
}

// Each even number and the odd one after it are opposites. Numbers 12 to 15 compare signed values
// after a subtraction: byte $80 minus $01 gives $7F with N clear and V set, so n != v and 13
// holds, as -128 is less than 1.
int64_t cpu68_TestCondition(int64_t number) {
  const int64_t sr = cpu68_Reg(cpu68_RegSR);
  const bool n = sr & cpu68_SR_N, z = sr & cpu68_SR_Z, v = sr & cpu68_SR_V, c = sr & cpu68_SR_C;
  switch (number) {
    case 0: return 1;
    case 1: return 0;
    case 2: return !c;
    case 3: return c;
    case 4: return z;
    case 5: return !z;
    case 6: return c || z;
    case 7: return !c && !z;
    case 8: return !n;
    case 9: return n;
    case 10: return !v;
    case 11: return v;
    case 12: return n == v;
    case 13: return n != v;
    case 14: return !z && n == v;
    case 15: return z || n != v;
    default: return -3;
  }
}

namespace {

// Reads the displacement of a branch at PC and advances PC past it: the
// sign-extended displacement, or the failure code in Status.
cpu68_Read branchDisplacement(int64_t sizeCode, int64_t access) {
  switch (sizeCode & 0xC0) {
    case cpu68_SizeB: {
      const cpu68_Read d = cpu68_FetchPC<1>(access);
      return d.Status ? d : cpu68_Read{cpu68_SignExtend<8>(d.Value), 0};
    }
    case cpu68_SizeW: {
      const cpu68_Read d = cpu68_FetchPC<2>(access);
      return d.Status ? d : cpu68_Read{cpu68_SignExtend<16>(d.Value), 0};
    }
    case cpu68_SizeL: {
      const cpu68_Read d = cpu68_FetchPC<4>(access);
      return d.Status ? d : cpu68_Read{cpu68_SignExtend<32>(d.Value), 0};
    }
    default:
      // There is no 64-bit displacement; this size fails before PC moves.
      return {-3, -3};
  }
}

// PC must already be past the displacement, so a displacement of 0 simply goes on with the next
// instruction.
void branch(int64_t displacement) {
  cpu68_SetReg(cpu68_RegPC, cpu68_Add(cpu68_Reg(cpu68_RegPC), displacement));
}

}  // namespace

int64_t cpu68_Bcc(int64_t condition, int64_t sizeCode, int64_t access) {
  const cpu68_Read d = branchDisplacement(sizeCode, access);
  if (d.Status) return d.Status;
  const int64_t test = cpu68_TestCondition(condition);
  // Condition 1 never tests true, so its number is free to mean BSR. A number outside 0 to 15
  // returns -3 here without branching.
  if (condition != 1) {
    if (test == 1) branch(d.Value);
    return test;
  }
  // BSR: push the return address, then branch one level deeper.
  const int64_t sp = cpu68_Add(cpu68_Reg(cpu68_RegSP), -8);
  cpu68_SetReg(cpu68_RegSP, sp);
  const int64_t r = mmu_SetExtended(sp, cpu68_Reg(cpu68_RegPC), access);
  if (r != 0) return r;
  branch(d.Value);
  // Counted only after the push has succeeded, so a failed BSR leaves the level alone.
  cpu68_SetReg(cpu68_RegLevel, cpu68_Add(cpu68_Reg(cpu68_RegLevel), 1));
  return 1;
}

int64_t cpu68_DBcc(int64_t counterCondition, int64_t sizeCode, int64_t access) {
  const cpu68_Read d = branchDisplacement(sizeCode, access);
  if (d.Status) return d.Status;
  // The low nibble is the condition, the high nibble the counter register. When the condition
  // holds, the loop ends with the counter untouched.
  if (cpu68_TestCondition(counterCondition & 15) == 1) return 1;
  if ((counterCondition & 0xFF) > 0xDF) return -3;
  const int n = static_cast<int>((counterCondition >> 4) & 15);
  const uint64_t old = static_cast<uint64_t>(cpu68_Reg(n));
  uint64_t k, kept, counterMask;
  switch (sizeCode & 0xC0) {
    case cpu68_SizeB: counterMask = 0xFF, kept = old & 0xFFFFFF00u; break;
    case cpu68_SizeW: counterMask = 0xFFFF, kept = old & 0xFFFF0000u; break;
    default: counterMask = 0xFFFFFFFFu, kept = 0; break;
  }
  k = old & counterMask;
  cpu68_SetReg(n, static_cast<int64_t>(kept | ((k - 1) & counterMask)));
  // The test uses the count from before the decrement: a counter of 2 branches at 2 and at 1, then
  // falls through at 0 and wraps to all ones in its width.
  if (k != 0) branch(d.Value);
  return 0;
}

int64_t cpu68_WriteStatus(int64_t value, bool low32, const char* privilegeLine, const char* userLine) {
  const int64_t sr = cpu68_Reg(cpu68_RegSR);
  const bool supervisor = sr & cpu68_SR_S;
  const bool newSupervisor = value & cpu68_SR_S;
  const std::string where = hex(cpu68_Reg(cpu68_RegInstruction));
  if (supervisor == newSupervisor) {
    cpu68_SetReg(cpu68_RegSR, low32 ? (value & 0xFFFFFFFF) : value);
    return 0;
  }
  if (!supervisor) {
    printparts(privilegeLine, where);
    return -2;
  }
  printparts(userLine, where);
  // SP must be saved in SSP before USP replaces it, since an exception from user mode reloads SP
  // from SSP.
  cpu68_SetReg(cpu68_RegSSP, cpu68_Reg(cpu68_RegSP));
  cpu68_SetReg(cpu68_RegSP, cpu68_Reg(cpu68_RegUSP));
  cpu68_SetReg(cpu68_RegSR, low32 ? static_cast<int64_t>((static_cast<uint64_t>(sr) & ~uint64_t{0xFFFFFFFF}) |
                                                         (static_cast<uint64_t>(value) & 0xFFFFFFFF))
                                  : value);
  return 0;
}

int64_t cpu68_SetResultExtended(int64_t v, int64_t location, int64_t access) {
  if (location >= 0) return mmu_SetExtended(location, v, access);
  if (location == cpu68_LocPC) return 0;
  if (location == cpu68_LocSR)
    return cpu68_WriteStatus(v, false, "cpu68_SetResultExtended: Privilege violation, PC = $",
                             "cpu68_SetResultExtended: Switching to User-Mode, PC = $");
  const int word = cpu68_LocationWord(location);
  if (word < 0) return -3;
  cpu68_SetReg(word, v);
  return 0;
}

int64_t cpu68_SetResultBit(int64_t v, int64_t location, bool z, int64_t access) {
  if (location == cpu68_LocPC) return -3;
  // SR is itself the result here, so z is not applied on top.
  if (location == cpu68_LocSR)
    return cpu68_WriteStatus(v, false, "cpu68_SetResultBit: _Core00 Privilege Violation, PC = $",
                             "cpu68_SetResultBit: _Core00 switching to User-Mode, PC = $");
  if (location >= 0) {
    const int64_t r = mmu_SetExtended(location, v, access);
    if (r != 0) return r;
  } else {
    const int word = cpu68_LocationWord(location);
    if (word < 0) return -3;
    // Words above SR, such as scratch word 39, are not stored, yet Z is still updated below.
    if (word < cpu68_RegSR) cpu68_SetReg(word, v);
  }
  cpu68_SetReg(cpu68_RegSR, (cpu68_Reg(cpu68_RegSR) & ~int64_t{0xFF}) | (z ? cpu68_SR_Z : 0));
  return 0;
}

}  // namespace tav
