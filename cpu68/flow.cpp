// Program-flow handlers of core 0 (secondary.h): calls, jumps, returns,
// frames, traps, COP and SETcc. The call depth (word 36) rises with JSR
// and falls with RTS, RTD and RTR; the trace and call loops watch it.
#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/secondary.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

int64_t sp() { return cpu68_Reg(cpu68_RegSP); }
void setSP(int64_t v) { cpu68_SetReg(cpu68_RegSP, v); }
// The handlers below call this last, after their stack access has succeeded, so a call or return
// that raises on its stack leaves the depth as it was.
void addLevel(int64_t d) { cpu68_SetReg(cpu68_RegLevel, cpu68_Add(cpu68_Reg(cpu68_RegLevel), d)); }

// Pops a 64-bit word: SP rises by 8 whether or not the read succeeds.
cpu68_Read pop64(int64_t access) {
  const int64_t at = sp();
  setSP(cpu68_Add(at, 8));
  return cpu68_ReadMemory<8>(at, access);
}

// The address operand of JSR and JMP (.L, mode byte in word 37).
cpu68_Decoded target(int64_t access) {
  return cpu68_Decode<cpu68_SizeL>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, cpu68_KindAddress, access);
}

// The register byte of LINK and UNLINK: stack register × 16 + frame
// register; -3 when it is above $EF, the frame register above 13, or both equal.
int64_t registerPair(int64_t access) {
  const cpu68_Read b = cpu68_FetchPC<1>(access);
  if (b.Status) return b.Status;
  const int s = static_cast<int>(b.Value >> 4), f = static_cast<int>(b.Value & 15);
  // Byte $E6 gives stack register 14 (SP) and frame register 6. The $EF limit keeps PC, register
  // 15, from being the stack register. An accepted pair is positive, so callers can take any
  // negative result as a failure code.
  if (b.Value > 0xEF || f > 13 || s == f) return -3;
  return b.Value;
}

}  // namespace

void cpu68_CMD00_80() {
  const int64_t access = cpu68_AccessMode();
  // The operand is decoded before SP moves, so an address based on SP uses its value from before
  // the push, and the PC pushed is the one decoding left behind.
  const cpu68_Decoded a = target(access);
  if (a.Error) return cpu68_Exception(a.Error);
  setSP(cpu68_Add(sp(), -8));
  const int64_t r = mmu_SetExtended(sp(), cpu68_Reg(cpu68_RegPC), access);
  // A failed push leaves SP lowered by 8, with PC and the depth untouched.
  if (r != 0) return cpu68_Exception(r);
  cpu68_SetReg(cpu68_RegPC, a.Location);
  addLevel(1);
}

void cpu68_CMD00_C0() {
  const cpu68_Decoded a = target(cpu68_AccessMode());
  if (a.Error) return cpu68_Exception(a.Error);
  cpu68_SetReg(cpu68_RegPC, a.Location);
}

void cpu68_CMD00_0F() {
  const int64_t access = cpu68_AccessMode();
  // The condition must be taken from word 37 here, because the mode byte fetched next overwrites
  // it.
  const int64_t condition = cpu68_Reg(cpu68_RegOperandByte) & 0xFF;
  const cpu68_Read mode = cpu68_FetchPC<1>(access);
  if (mode.Status) return cpu68_Exception(mode.Status);
  cpu68_SetReg(cpu68_RegOperandByte, mode.Value);
  const cpu68_Decoded d = cpu68_Decode<cpu68_SizeB>(mode.Value, cpu68_KindDestination, access);
  if (d.Error) return cpu68_Exception(d.Error);
  const int64_t test = cpu68_TestCondition(condition);
  if (test < 0) return cpu68_Exception(test);
  const int64_t value = test ? 0xFF : 0x00;
  // A location of 0 or above is a memory address; negative ones stand for registers and other
  // special places.
  if (d.Location >= 0) return cpu68_Raise(mmu_SetByte(d.Location, value, access));
  const int word = cpu68_LocationWord(d.Location);
  if (word < 0 || word > 13) return cpu68_Exception(-3);
  // Just the low byte changes: a register holding $1234 becomes $12FF when the condition is true
  // and $1200 when it is false. The flags are not touched.
  cpu68_SetReg(word, (cpu68_Reg(word) & ~int64_t{0xFF}) | value);
}

void cpu68_CMD00_100() {
  const cpu68_Read n = cpu68_FetchPC<1>(cpu68_AccessMode());
  if (n.Status) return cpu68_Exception(n.Status);
  // Trap numbers 0 to 15 are raised as they are, so they stay distinct from the negative error
  // codes. PC is already past the number byte by then.
  if (n.Value > 15) return cpu68_Exception(-3);
  printparts("cpu68_CMD00_100: TRAP #", n.Value);
  cpu68_Exception(n.Value);
}

void cpu68_CMD00_101() {
  if (!cpu68_AccessMode()) return cpu68_Exception(-2);
  // The core number from the digits of the core's name, "_Core00".
  if (cpu68_COPHook) cpu68_COPHook(0);
}

// Reserves the frame, then saves both old registers below it. With S = $1000 and a size of $20, F
// becomes $FE0, old S goes to $FD8, old F to $FD0, and S ends at $FD0.
void cpu68_CMD00_105() {
  const int64_t access = cpu68_AccessMode();
  const int64_t mode = cpu68_FetchModeByte(access);
  if (mode < 0) return cpu68_Exception(mode);
  const cpu68_Decoded size = cpu68_Decode<cpu68_SizeL>(mode, cpu68_KindSource, access);
  if (size.Error) return cpu68_Exception(size.Error);
  const int64_t pair = registerPair(access);
  if (pair < 0) return cpu68_Exception(pair);
  const int s = static_cast<int>(pair >> 4), f = static_cast<int>(pair & 15);
  const int64_t oldS = cpu68_Reg(s), oldF = cpu68_Reg(f);
  int64_t stack = cpu68_Add(oldS, -size.Value);
  cpu68_SetReg(s, stack);
  cpu68_SetReg(f, stack);
  stack = cpu68_Add(stack, -8);
  // The stack register is lowered before each store, so a failing store leaves it at the failing
  // address and the frame register already changed.
  cpu68_SetReg(s, stack);
  int64_t r = mmu_SetExtended(stack, oldS, access);
  if (r != 0) return cpu68_Exception(r);
  stack = cpu68_Add(stack, -8);
  cpu68_SetReg(s, stack);
  r = mmu_SetExtended(stack, oldF, access);
  if (r != 0) cpu68_Exception(r);
}

// Undoes LINK, working from the stack register and not the frame register, so S must again hold
// what LINK left. With S = $FD0, F is reloaded from $FD0 and S from $FD8.
void cpu68_CMD00_106() {
  const int64_t access = cpu68_AccessMode();
  const int64_t pair = registerPair(access);
  if (pair < 0) return cpu68_Exception(pair);
  const int s = static_cast<int>(pair >> 4), f = static_cast<int>(pair & 15);
  const int64_t at = cpu68_Reg(s);
  const cpu68_Read a = cpu68_ReadMemory<8>(at, access);
  cpu68_SetReg(s, cpu68_Add(at, 8));
  const cpu68_Read b = cpu68_ReadMemory<8>(cpu68_Add(at, 8), access);
  cpu68_SetReg(s, cpu68_Add(at, 16));
  // Both words are read before either status is looked at, so on a failure S has risen by 16 while
  // F keeps its value.
  if (a.Status) return cpu68_Exception(a.Status);
  if (b.Status) return cpu68_Exception(b.Status);
  cpu68_SetReg(f, a.Value);
  // This replaces the stepped value of S. The pair check guarantees that S and F differ, so
  // neither restore overwrites the other.
  cpu68_SetReg(s, b.Value);
}

void cpu68_CMD00_107() {
  const cpu68_Read ret = pop64(cpu68_AccessMode());
  if (ret.Status) return cpu68_Exception(ret.Status);
  cpu68_SetReg(cpu68_RegPC, ret.Value);
  addLevel(-1);
}

void cpu68_CMD00_108() {
  if (!cpu68_AccessMode()) return cpu68_Exception(-2);
  setSP(cpu68_Add(sp(), 8));  // over the instruction address
  // With SP = $8000 on entry, PC comes from $8008, the saved SP from $8010 and SR from $8018. All
  // three pops run before the checks, so SP rises by 32 even when one fails.
  const cpu68_Read pc = pop64(1);
  const cpu68_Read savedSP = pop64(1);
  const cpu68_Read sr = pop64(1);
  for (const cpu68_Read& r : {pc, savedSP, sr})
    if (r.Status) return cpu68_Exception(r.Status);
  // The stack pointer just above the frame must be kept here, before the saved SP replaces it.
  cpu68_SetReg(cpu68_RegSSP, sp());
  setSP(savedSP.Value);
  cpu68_SetReg(cpu68_RegPC, pc.Value);
  cpu68_SetReg(cpu68_RegSR, sr.Value);
  printparts("RTE: PC = ", hex16(pc.Value), ", SP = ", hex16(savedSP.Value), ", SR = ", hex16(sr.Value));
}

void cpu68_CMD00_109() {
  const int64_t access = cpu68_AccessMode();
  // The byte count follows the opcode, so it has to be fetched while PC still points into this
  // routine.
  const cpu68_Read n = cpu68_FetchPC<2>(access);
  if (n.Status) return cpu68_Exception(n.Status);
  const cpu68_Read ret = pop64(access);
  if (ret.Status) return cpu68_Exception(ret.Status);
  cpu68_SetReg(cpu68_RegPC, ret.Value);
  // The count is added on top of the popped address: SP = $1000 with a count of $10 ends at $1018.
  setSP(cpu68_Add(sp(), n.Value));
  addLevel(-1);
}

void cpu68_CMD00_10A() {
  const int64_t access = cpu68_AccessMode();
  const int64_t at = sp();
  const cpu68_Read ccr = cpu68_ReadMemory<2>(at, access);
  setSP(cpu68_Add(at, 2));
  const cpu68_Read ret = pop64(access);
  // SP has risen by 10 whichever read failed; SR, PC and the depth change only when both
  // succeeded.
  if (ccr.Status) return cpu68_Exception(ccr.Status);
  if (ret.Status) return cpu68_Exception(ret.Status);
  // Only the low 16 bits of SR come from the stack; the higher ones stay as they are.
  const int64_t sr = (cpu68_Reg(cpu68_RegSR) & ~int64_t{0xFFFF}) | ccr.Value;
  cpu68_SetReg(cpu68_RegSR, sr);
  cpu68_SetReg(cpu68_RegPC, ret.Value);
  addLevel(-1);
  printparts("RTR: PC = $", hex16(ret.Value), ", CCR = $", hex4(ccr.Value), ", SR = $", hex16(sr));
}

}  // namespace tav
