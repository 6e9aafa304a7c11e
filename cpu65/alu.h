// 65-family arithmetic, logic and shifts: add and subtract with carry
// (binary, and at 8 bits also decimal), compares, the bit tests, shifts and
// rotates, and the 65VU24's multiply and divide. The arithmetic cores are
// pure functions of their inputs; the cpu65_Alu_* routines apply them to the
// register views and flags. None adds cycles.
//
// Contract
// - Width w: the result is reduced modulo 2^w; N is bit w-1, Z is "result
//   is 0", unless a routine says otherwise. Register views: A8 = A,
//   AW = A | B << 8, AL = AW | C << 16; XW, XL likewise with X, Y, Z.
// - Decimal mode affects only the 8-bit ADC and SBC; invalid BCD digits
//   follow the same arithmetic without a validity check.
//
//   cpu65_AluResult r = cpu65_AddDecimal8(0x19, 0x28, false);  // r.Value == 0x47
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"
#include "cpu65/state.h"

namespace tav {

struct cpu65_AluResult {
  uint64_t Value;  // reduced to the width
  bool C;
  bool V;
};

// --- pure cores ------------------------------------------------------------------
constexpr cpu65_AluResult cpu65_AddBinary8(uint8_t a, uint8_t m, bool c) {
  const unsigned s = a + m + (c ? 1u : 0u);
  const uint8_t r = static_cast<uint8_t>(s);
  return {r, s > 0xFF, ((~(a ^ m) & (a ^ r)) & 0x80) != 0};
}

constexpr cpu65_AluResult cpu65_AddDecimal8(uint8_t a, uint8_t m, bool c) {
  const int lo = (a & 0x0F) + (m & 0x0F) + (c ? 1 : 0);
  const int hi = (a >> 4) + (m >> 4) + (lo > 9 ? 1 : 0);
  const int lowDigit = lo < 10 ? lo : (lo + 6) & 0x0F;
  const int highPart = hi < 10 ? hi * 16 : hi * 16 + 0x60;
  const uint8_t r = static_cast<uint8_t>((highPart | lowDigit) & 0xFF);
  return {r, hi > 9, ((~(a ^ m) & (a ^ r)) & 0x80) != 0};
}

constexpr cpu65_AluResult cpu65_SubBinary8(uint8_t a, uint8_t m, bool c) {
  const unsigned s = a + (m ^ 0xFFu) + (c ? 1u : 0u);
  const uint8_t r = static_cast<uint8_t>(s);
  return {r, s > 0xFF, (((r ^ a) & (m ^ a)) & 0x80) != 0};
}

constexpr cpu65_AluResult cpu65_SubDecimal8(uint8_t a, uint8_t m, bool c) {
  const int lo = (a & 0x0F) - (m & 0x0F) + (c ? 1 : 0);
  const bool borrow = lo <= 0;
  const int hi = (a >> 4) - (m >> 4) - (borrow ? 1 : 0);
  const int lowDigit = (borrow ? lo + 9 : lo + 15) & 0x0F;
  const int highPart = hi >= 0 ? hi * 16 : hi * 16 + 0xA0;
  const uint8_t r = static_cast<uint8_t>((highPart | lowDigit) & 0xFF);
  return {r, hi >= 0, (((r ^ a) & (m ^ a)) & 0x80) != 0};
}

// Binary add and subtract at 16 or 32 bits.
template <int Width>
constexpr cpu65_AluResult cpu65_AddWide(uint64_t a, uint64_t m, bool c) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  constexpr uint64_t top = uint64_t{1} << (Width - 1);
  const uint64_t s = (a & mask) + (m & mask) + (c ? 1 : 0);
  const uint64_t r = s & mask;
  return {r, s > mask, ((~(a ^ m) & (a ^ r)) & top) != 0};
}
template <int Width>
constexpr cpu65_AluResult cpu65_SubWide(uint64_t a, uint64_t m, bool c) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  constexpr uint64_t top = uint64_t{1} << (Width - 1);
  a &= mask;
  m &= mask;
  const uint64_t borrow = c ? 0 : 1;
  const uint64_t r = (a - m - borrow) & mask;
  return {r, a >= m + borrow, (((r ^ a) & (m ^ a)) & top) != 0};
}

// --- register views ---------------------------------------------------------------
inline uint64_t cpu65_AW() { return cpu65_A | (uint64_t{cpu65_B} << 8); }
inline uint64_t cpu65_AL() { return cpu65_AW() | (static_cast<uint64_t>(cpu65_C & 0xFFFF) << 16); }
inline uint64_t cpu65_XW() { return cpu65_X | (uint64_t{cpu65_Y} << 8); }
inline uint64_t cpu65_XL() { return cpu65_XW() | (static_cast<uint64_t>(cpu65_Z & 0xFFFF) << 16); }
inline void cpu65_SetAW(uint64_t v) {
  cpu65_A = static_cast<uint8_t>(v);
  cpu65_B = static_cast<uint8_t>(v >> 8);
}
inline void cpu65_SetAL(uint64_t v) {
  cpu65_SetAW(v);
  cpu65_C = static_cast<int64_t>((v >> 16) & 0xFFFF);
}
inline void cpu65_SetXW(uint64_t v) {
  cpu65_X = static_cast<uint8_t>(v);
  cpu65_Y = static_cast<uint8_t>(v >> 8);
}
inline void cpu65_SetXL(uint64_t v) {
  cpu65_SetXW(v);
  cpu65_Z = static_cast<int64_t>((v >> 16) & 0xFFFF);
}

// The accumulator (A, B:A, C:B:A) and the index (X, Y:X, Z:Y:X) at a width.
template <int Width>
inline uint64_t cpu65_Acc() {
  if constexpr (Width == 8) return cpu65_A;
  else if constexpr (Width == 16) return cpu65_AW();
  else return cpu65_AL();
}
template <int Width>
inline void cpu65_SetAcc(uint64_t v) {
  if constexpr (Width == 8) cpu65_A = static_cast<uint8_t>(v);
  else if constexpr (Width == 16) cpu65_SetAW(v);
  else cpu65_SetAL(v);
}
template <int Width>
inline uint64_t cpu65_Index() {
  if constexpr (Width == 8) return cpu65_X;
  else if constexpr (Width == 16) return cpu65_XW();
  else return cpu65_XL();
}
template <int Width>
inline void cpu65_SetIndex(uint64_t v) {
  if constexpr (Width == 8) cpu65_X = static_cast<uint8_t>(v);
  else if constexpr (Width == 16) cpu65_SetXW(v);
  else cpu65_SetXL(v);
}

// Z and N of a result of the width.
template <int Width>
inline void cpu65_SetZN(uint64_t r) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  cpu65_FlagZ = (r & mask) == 0;
  cpu65_FlagN = ((r >> (Width - 1)) & 1) != 0;
}

// --- accumulator arithmetic -----------------------------------------------------------
inline void cpu65_Alu_ADC8(uint8_t m) {
  const cpu65_AluResult r = cpu65_FlagD ? cpu65_AddDecimal8(cpu65_A, m, cpu65_FlagC)
                                        : cpu65_AddBinary8(cpu65_A, m, cpu65_FlagC);
  cpu65_A = static_cast<uint8_t>(r.Value);
  cpu65_FlagC = r.C;
  cpu65_FlagV = r.V;
  cpu65_SetZN<8>(r.Value);
}
inline void cpu65_Alu_SBC8(uint8_t m) {
  const cpu65_AluResult r = cpu65_FlagD ? cpu65_SubDecimal8(cpu65_A, m, cpu65_FlagC)
                                        : cpu65_SubBinary8(cpu65_A, m, cpu65_FlagC);
  cpu65_A = static_cast<uint8_t>(r.Value);
  cpu65_FlagC = r.C;
  cpu65_FlagV = r.V;
  cpu65_SetZN<8>(r.Value);
}
// ADC and SBC on the wide accumulator: 16 bits in AW, 32 bits in AL.
template <int W, bool Subtract>
inline void cpu65_Alu_CarryWide(uint64_t m) {
  const uint64_t a = W == 16 ? cpu65_AW() : cpu65_AL();
  const cpu65_AluResult r = Subtract ? cpu65_SubWide<W>(a, m, cpu65_FlagC)
                                     : cpu65_AddWide<W>(a, m, cpu65_FlagC);
  if constexpr (W == 16) {
    cpu65_SetAW(r.Value);
  } else {
    cpu65_SetAL(r.Value);
  }
  cpu65_FlagC = r.C;
  cpu65_FlagV = r.V;
  cpu65_SetZN<W>(r.Value);
}
inline void cpu65_Alu_ADC16(uint64_t m) { cpu65_Alu_CarryWide<16, false>(m); }
inline void cpu65_Alu_ADC32(uint64_t m) { cpu65_Alu_CarryWide<32, false>(m); }
inline void cpu65_Alu_SBC16(uint64_t m) { cpu65_Alu_CarryWide<16, true>(m); }
inline void cpu65_Alu_SBC32(uint64_t m) { cpu65_Alu_CarryWide<32, true>(m); }
inline void cpu65_Alu_ORA32(uint64_t m) {
  const uint64_t r = (cpu65_AL() | m) & 0xFFFFFFFF;
  cpu65_SetAL(r);
  cpu65_SetZN<32>(r);
}
inline void cpu65_Alu_AND32(uint64_t m) {
  const uint64_t r = cpu65_AL() & m & 0xFFFFFFFF;
  cpu65_SetAL(r);
  cpu65_SetZN<32>(r);
}
inline void cpu65_Alu_EOR32(uint64_t m) {
  const uint64_t r = (cpu65_AL() ^ m) & 0xFFFFFFFF;
  cpu65_SetAL(r);
  cpu65_SetZN<32>(r);
}

// Compare register value r with m at the width: C = r >= m, Z = r == m,
// N = top bit of the difference (at 32 bits, bit 31).
template <int Width>
inline void cpu65_Compare(uint64_t r, uint64_t m) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  r &= mask;
  m &= mask;
  cpu65_FlagC = r >= m;
  cpu65_FlagZ = r == m;
  cpu65_FlagN = (((r - m) >> (Width - 1)) & 1) != 0;
}

// --- shifts and rotates (value in, result out, C, Z and N set) -----------------------
template <int Width>
inline uint64_t cpu65_ShiftASL(uint64_t v) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  cpu65_FlagC = ((v >> (Width - 1)) & 1) != 0;
  const uint64_t r = (v << 1) & mask;
  cpu65_SetZN<Width>(r);
  return r;
}
template <int Width>
inline uint64_t cpu65_ShiftLSR(uint64_t v) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  cpu65_FlagC = (v & 1) != 0;
  const uint64_t r = (v & mask) >> 1;
  cpu65_SetZN<Width>(r);
  return r;
}
template <int Width>
inline uint64_t cpu65_ShiftROL(uint64_t v) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  const uint64_t r = ((v << 1) | (cpu65_FlagC ? 1 : 0)) & mask;
  cpu65_FlagC = ((v >> (Width - 1)) & 1) != 0;
  cpu65_SetZN<Width>(r);
  return r;
}
template <int Width>
inline uint64_t cpu65_ShiftROR(uint64_t v) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  const uint64_t r = ((v & mask) >> 1) | (cpu65_FlagC ? uint64_t{1} << (Width - 1) : 0);
  cpu65_FlagC = (v & 1) != 0;
  cpu65_SetZN<Width>(r);
  return r;
}

// Memory rotates: read at the EA, rotate through C, write back.
inline void cpu65_Alu_ROL8(int64_t ea) { cpu65_WriteByte(ea, static_cast<uint8_t>(cpu65_ShiftROL<8>(cpu65_ReadByte(ea)))); }
inline void cpu65_Alu_ROR8(int64_t ea) { cpu65_WriteByte(ea, static_cast<uint8_t>(cpu65_ShiftROR<8>(cpu65_ReadByte(ea)))); }
inline void cpu65_Alu_ROR16(int64_t ea) { cpu65_WriteWord(ea, static_cast<int64_t>(cpu65_ShiftROR<16>(cpu65_ReadWord(ea)))); }
inline void cpu65_Alu_ROR32(int64_t ea) { cpu65_WriteLong(ea, static_cast<int64_t>(cpu65_ShiftROR<32>(cpu65_ReadLong(ea)))); }

// --- bit tests ----------------------------------------------------------------------
// BIT from memory: Z from A AND m, N and V from bits 7 and 6 of m.
inline void cpu65_BitTest(uint8_t m) {
  cpu65_FlagZ = (cpu65_A & m) == 0;
  cpu65_FlagN = (m & 0x80) != 0;
  cpu65_FlagV = (m & 0x40) != 0;
}
inline void cpu65_TSB(int64_t ea) {
  const uint8_t m = cpu65_ReadByte(ea);
  cpu65_FlagZ = (cpu65_A & m) == 0;
  cpu65_WriteByte(ea, static_cast<uint8_t>(m | cpu65_A));
}
inline void cpu65_TRB(int64_t ea) {
  const uint8_t m = cpu65_ReadByte(ea);
  cpu65_FlagZ = (cpu65_A & m) == 0;
  cpu65_WriteByte(ea, static_cast<uint8_t>(m & ~cpu65_A));
}

// --- multiply and divide (65VU24) ------------------------------------------------------
// The remainder's register at each width: B, the C register, XL.
template <int Width>
inline void cpu65_SetRemainder(uint64_t r) {
  if constexpr (Width == 8) cpu65_B = static_cast<uint8_t>(r);
  else if constexpr (Width == 16) cpu65_C = static_cast<int64_t>(r & 0xFFFF);
  else cpu65_SetXL(r);
}

// Unsigned multiply of the accumulator view by m: the low half of the
// product stays in the view, the high half fills the next parts (B; the C
// register; X, Y and the Z register). C says the high half is not 0; Z and N
// look at the low half only.
template <int Width>
inline void cpu65_Alu_MUL(uint64_t m) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  const uint64_t p = cpu65_Acc<Width>() * (m & mask);  // at most 64 bits
  if constexpr (Width == 8) {
    cpu65_SetAW(p);
  } else if constexpr (Width == 16) {
    cpu65_SetAL(p);
  } else {
    cpu65_SetAL(p);
    cpu65_SetXL(p >> 32);
  }
  cpu65_FlagC = (p >> Width) != 0;
  cpu65_SetZN<Width>(p);
}

// Unsigned divide of the accumulator view by m: quotient in the view,
// remainder in the next register. Division by zero is no fault: quotient and
// remainder become all ones and C, Z and N are set.
template <int Width>
inline void cpu65_Alu_DIV(uint64_t m) {
  constexpr uint64_t mask = (uint64_t{1} << Width) - 1;
  m &= mask;
  if (m == 0) {
    cpu65_SetAcc<Width>(mask);
    cpu65_SetRemainder<Width>(mask);
    cpu65_FlagC = cpu65_FlagZ = cpu65_FlagN = true;
    return;
  }
  const uint64_t a = cpu65_Acc<Width>();
  const uint64_t q = a / m;
  const uint64_t r = a % m;
  cpu65_SetAcc<Width>(q);
  cpu65_SetRemainder<Width>(r);
  cpu65_FlagC = r != 0;
  cpu65_SetZN<Width>(q);
}

inline void cpu65_Alu_MUL16(uint64_t m) { cpu65_Alu_MUL<16>(m); }
inline void cpu65_Alu_MUL32(uint64_t m) { cpu65_Alu_MUL<32>(m); }
inline void cpu65_Alu_DIV8(uint64_t m) { cpu65_Alu_DIV<8>(m); }
inline void cpu65_Alu_DIV16(uint64_t m) { cpu65_Alu_DIV<16>(m); }
inline void cpu65_Alu_DIV32(uint64_t m) { cpu65_Alu_DIV<32>(m); }

}  // namespace tav
