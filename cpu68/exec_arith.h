// Integer arithmetic handlers of core 0: ADD, ADDC, SUB, SUBC, CMP and NEG
// (TST is a table entry), MULS, MULU, DIVS and DIVU, each operation written
// once with its width as a template parameter; V and C come from one
// definition per operation (cpu68_AddFlags, cpu68_SubFlags). Included by
// handlers.cpp.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

template <int Size>
constexpr int cpu68_Bits = 8 * cpu68_SizeBytes(Size);
template <int Size>
constexpr bool cpu68_Top(uint64_t x) { return (x >> (cpu68_Bits<Size> - 1)) & 1; }
template <int Size>
constexpr int64_t cpu68_Signed(uint64_t x) { return cpu68_SignExtend<cpu68_Bits<Size>>(x); }

struct cpu68_Result {
  uint64_t Value;  // reduced to the width
  bool V;
  bool C;
};

// d + s + carry in w bits.
template <int Size>
constexpr cpu68_Result cpu68_AddFlags(uint64_t d, uint64_t s, bool carry) {
  constexpr uint64_t m = cpu68_Mask<Size>;
  d &= m, s &= m;
  const unsigned __int128 sum = static_cast<unsigned __int128>(d) + s + (carry ? 1 : 0);
  const uint64_t r = static_cast<uint64_t>(sum) & m;
  const bool v = cpu68_Top<Size>(s) == cpu68_Top<Size>(d) && cpu68_Top<Size>(r) != cpu68_Top<Size>(d);
  return {r, v, sum > m};
}

// d - s - borrow in w bits.
template <int Size>
constexpr cpu68_Result cpu68_SubFlags(uint64_t d, uint64_t s, bool borrow) {
  constexpr uint64_t m = cpu68_Mask<Size>;
  d &= m, s &= m;
  const uint64_t r = (d - s - (borrow ? 1 : 0)) & m;
  const bool v = cpu68_Top<Size>(s) != cpu68_Top<Size>(d) && cpu68_Top<Size>(r) != cpu68_Top<Size>(d);
  const bool c = static_cast<unsigned __int128>(d) < static_cast<unsigned __int128>(s) + (borrow ? 1 : 0);
  return {r, v, c};
}

enum class cpu68_ArithOp { Add, AddC, Sub, SubC };

// ADD, ADDC, SUB, SUBC: source, destination.
template <int Size, cpu68_ArithOp Op>
void cpu68_Arith() {
  const int64_t access = cpu68_AccessMode();
  const bool carry = cpu68_Reg(cpu68_RegSR) & cpu68_SR_C;
  const cpu68_Operands o = cpu68_DecodeSourceDestination<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const uint64_t s = static_cast<uint64_t>(o.Value[0]), d = static_cast<uint64_t>(o.Value[1]);
  cpu68_Result r;
  if constexpr (Op == cpu68_ArithOp::Add) r = cpu68_AddFlags<Size>(d, s, false);
  else if constexpr (Op == cpu68_ArithOp::AddC) r = cpu68_AddFlags<Size>(d, s, carry);
  else if constexpr (Op == cpu68_ArithOp::Sub) r = cpu68_SubFlags<Size>(d, s, false);
  else r = cpu68_SubFlags<Size>(d, s, carry);
  cpu68_Raise(cpu68_SetResultNZVC<Size>(static_cast<int64_t>(r.Value), o.Location[1], r.V, r.C, access));
}

// CMP: the flags of the second source minus the first, into word 39.
template <int Size>
void cpu68_CMD00_09() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeSourceSource<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const cpu68_Result r =
      cpu68_SubFlags<Size>(static_cast<uint64_t>(o.Value[1]), static_cast<uint64_t>(o.Value[0]), false);
  cpu68_Raise(cpu68_SetResultNZVC<Size>(static_cast<int64_t>(r.Value), cpu68_LocScratch, r.V, r.C, access));
}

// NEG: 0 - destination; only N and Z change.
template <int Size>
void cpu68_CMD00_18() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = cpu68_Decode<Size>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, cpu68_KindDestination, access);
  if (d.Error) return cpu68_Exception(d.Error);
  const uint64_t r = (0 - static_cast<uint64_t>(d.Value)) & cpu68_Mask<Size>;
  cpu68_Raise(cpu68_WriteNZ<Size>(static_cast<int64_t>(r), d.Location, access));
}

// --- multiplication and division ------------------------------------------------------------

struct cpu68_Product {
  uint64_t Low, High;  // each reduced to the width
  __int128 Signed;     // the whole product (for the log lines)
};

template <int Size, bool Signed>
constexpr cpu68_Product cpu68_Multiply(uint64_t d, uint64_t s) {
  constexpr int w = cpu68_Bits<Size>;
  constexpr uint64_t m = cpu68_Mask<Size>;
  unsigned __int128 p;
  __int128 signedProduct;
  if constexpr (Signed) {
    signedProduct = static_cast<__int128>(cpu68_Signed<Size>(d)) * cpu68_Signed<Size>(s);
    p = static_cast<unsigned __int128>(signedProduct);
  } else {
    p = static_cast<unsigned __int128>(d & m) * (s & m);
    signedProduct = static_cast<__int128>(p);
  }
  return {static_cast<uint64_t>(p) & m, static_cast<uint64_t>(p >> w) & m, signedProduct};
}

inline std::string cpu68_Int128Text(__int128 v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  unsigned __int128 u = negative ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string digits;
  while (u != 0) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10))), u /= 10;
  return negative ? "-" + digits : digits;
}

// The log line pieces of MULS (MULU prints nothing).
template <int Size>
void cpu68_LogMultiply(uint64_t s, uint64_t d, const cpu68_Product& p) {
  const int64_t ss = cpu68_Signed<Size>(s), sd = cpu68_Signed<Size>(d);
  if constexpr (Size == cpu68_SizeB || Size == cpu68_SizeW) {
    printraw(std::string(Size == cpu68_SizeB ? "MULS.B: Source = " : "MULS.W: Source = ") + std::to_string(ss) +
             ", Destination = " + std::to_string(sd) + ", Result = " + cpu68_Int128Text(p.Signed) + " = $" +
             hex4(static_cast<int64_t>(p.Signed)) + ": ");
  } else if constexpr (Size == cpu68_SizeL) {
    printparts("MULS.L: Source = ", ss, ", Destination = ", sd, ", Result = ", cpu68_Int128Text(p.Signed), " = $",
               hex8(static_cast<int64_t>(p.Low)), ": Overflow = ", cpu68_Signed<Size>(p.High), " = $",
               hex8(static_cast<int64_t>(p.High)), ": ");
  } else {
    const int sign = p.Signed < 0 ? -1 : p.Signed > 0 ? 1 : 0;
    printparts("MULS.X: Source = ", ss, ", Destination = ", sd, "Sign = ", sign, ", Result = $",
               hex16(static_cast<int64_t>(p.High)), hex16(static_cast<int64_t>(p.Low)));
  }
}

// MULS, MULU: the high half to destination 2, then the low half to
// destination 1; V when the high half is not zero.
template <int Size, bool Signed>
void cpu68_Multiplication() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeSourceDestinationDestination<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const uint64_t s = static_cast<uint64_t>(o.Value[0]), d = static_cast<uint64_t>(o.Value[1]);
  const cpu68_Product p = cpu68_Multiply<Size, Signed>(d, s);
  if constexpr (Signed) cpu68_LogMultiply<Size>(s, d, p);
  int64_t r = cpu68_WriteNZ<Size>(static_cast<int64_t>(p.High), o.Location[2], access);
  if (r == 0) r = cpu68_WriteNZ<Size>(static_cast<int64_t>(p.Low), o.Location[1], access);
  if (r != 0) return cpu68_Exception(r);
  cpu68_SetReg(cpu68_RegSR, (cpu68_Reg(cpu68_RegSR) & ~cpu68_SR_V) | (p.High != 0 ? cpu68_SR_V : 0));
}

struct cpu68_Quotient {
  uint64_t Quotient, Remainder;  // reduced to the width
  bool Overflow;                 // the quotient does not fit (the most negative value by -1)
};

template <int Size, bool Signed>
constexpr cpu68_Quotient cpu68_Divide(uint64_t d, uint64_t s) {
  constexpr uint64_t m = cpu68_Mask<Size>;
  if constexpr (Signed) {
    const int64_t a = cpu68_Signed<Size>(d), b = cpu68_Signed<Size>(s);
    if (b == -1) {  // no host trap for INT64_MIN / -1; the narrow widths wrap
      const uint64_t q = (0 - static_cast<uint64_t>(a)) & m;
      return {q, 0, Size == cpu68_SizeX && a == INT64_MIN};
    }
    return {static_cast<uint64_t>(a / b) & m, static_cast<uint64_t>(a % b) & m, false};
  } else {
    return {(d & m) / (s & m), (d & m) % (s & m), false};
  }
}

template <int Size>
void cpu68_LogDivide(uint64_t s, uint64_t d, uint64_t q) {
  if constexpr (Size == cpu68_SizeW || Size == cpu68_SizeL) {
    const HexFormatter f = Size == cpu68_SizeW ? &hex4text : &hex8text;
    printparts(Size == cpu68_SizeW ? "DIVS.W: Source = " : "DIVS.L: Source = ", cpu68_Signed<Size>(s), " = $",
               hexstring(f, static_cast<int64_t>(s)), ", Destination = ", cpu68_Signed<Size>(d),
               ", Result = ", cpu68_Signed<Size>(q), " = $", hexstring(f, static_cast<int64_t>(q)), ": ");
  }
}

// DIVS, DIVU: the remainder to destination 2, then (unless it is the same
// location) the quotient to destination 1; V when the remainder is not zero.
template <int Size, bool Signed>
void cpu68_Division() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeSourceDestinationDestination<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const uint64_t s = static_cast<uint64_t>(o.Value[0]) & cpu68_Mask<Size>;
  const uint64_t d = static_cast<uint64_t>(o.Value[1]);
  if (s == 0) return cpu68_Exception(-4);
  const cpu68_Quotient q = cpu68_Divide<Size, Signed>(d, s);
  if constexpr (Signed) cpu68_LogDivide<Size>(s, d, q.Quotient);
  int64_t r = cpu68_WriteNZ<Size>(static_cast<int64_t>(q.Remainder), o.Location[2], access);
  if (r == 0 && o.Location[1] != o.Location[2])
    r = cpu68_WriteNZ<Size>(static_cast<int64_t>(q.Quotient), o.Location[1], access);
  if (r != 0) return cpu68_Exception(r);
  const bool v = q.Remainder != 0 || q.Overflow;
  cpu68_SetReg(cpu68_RegSR, (cpu68_Reg(cpu68_RegSR) & ~cpu68_SR_V) | (v ? cpu68_SR_V : 0));
}

}  // namespace tav
