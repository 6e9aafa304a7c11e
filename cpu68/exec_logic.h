// Logic, bit and shift handlers of core 0: AND, OR, EOR, BITCHG, BITCLR,
// BITSET, BITTST, TAS, and the shifts and rotations ASL, ASR, LSR, ROLC and
// RORC, each written once with its width as a template parameter. Included
// by handlers.cpp.
#pragma once

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/exec_arith.h"

namespace tav {

enum class cpu68_LogicOp { And, Or, Eor };

// AND, OR, EOR: N and Z from the result, V and C kept.
template <int Size, cpu68_LogicOp Op>
void cpu68_Logic() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeSourceDestination<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const int64_t s = o.Value[0], d = o.Value[1];
  const int64_t r = Op == cpu68_LogicOp::And ? (d & s) : Op == cpu68_LogicOp::Or ? (d | s) : (d ^ s);
  cpu68_Raise(cpu68_WriteNZ<Size>(r, o.Location[1], access));
}

enum class cpu68_BitOp { Change, Clear, Set };

// BITCHG, BITCLR, BITSET: bit, source, destination at .X; Z tells whether
// the bit was 0 in the source.
template <cpu68_BitOp Op>
void cpu68_BitChange() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeSourceSourceDestination<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const uint64_t bit = uint64_t{1} << (o.Value[0] & 63);
  const uint64_t s = static_cast<uint64_t>(o.Value[1]);
  const uint64_t r = Op == cpu68_BitOp::Change ? (s ^ bit) : Op == cpu68_BitOp::Clear ? (s & ~bit) : (s | bit);
  cpu68_Raise(cpu68_SetResultBit(static_cast<int64_t>(r), o.Location[2], (s & bit) == 0, access));
}

// BITTST: N cleared, Z when the bit of the second operand is 0.
inline void cpu68_CMD00_C7() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeSourceSource<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const bool zero = ((static_cast<uint64_t>(o.Value[1]) >> (o.Value[0] & 63)) & 1) == 0;
  cpu68_SetReg(cpu68_RegSR, (cpu68_Reg(cpu68_RegSR) & ~(cpu68_SR_N | cpu68_SR_Z | cpu68_SR_Bit63)) |
                                (zero ? cpu68_SR_Z : 0));
}

// TAS.B: N and Z from the byte, then bit 7 of the byte set in memory.
inline void cpu68_CMD00_11() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d =
      cpu68_Decode<cpu68_SizeB>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, cpu68_KindSource, access);
  if (d.Error) return cpu68_Exception(d.Error);
  cpu68_Raise(cpu68_WriteNZ<cpu68_SizeB>(d.Value, cpu68_LocScratch, access));
  // A register or an immediate has no address: the read fails there.
  const int64_t b = d.Location >= 0 ? mmu_GetByte(d.Location, access) : -1;
  if (b < 0) return cpu68_Exception(b);
  cpu68_Raise(mmu_SetByte(d.Location, b | 0x80, access));
}

enum class cpu68_ShiftOp { ASL, ASR, LSR, ROLC, RORC };

// n single-bit steps of a w-bit value (n = count AND 63), with C and V as
// the shift instructions define them.
template <int Size, cpu68_ShiftOp Op>
constexpr cpu68_Result cpu68_Shift(uint64_t v, int n, bool carryIn) {
  constexpr int w = cpu68_Bits<Size>;
  constexpr uint64_t m = cpu68_Mask<Size>;
  v &= m;
  const bool top = cpu68_Top<Size>(v);
  bool c = false, overflow = false;
  if constexpr (Op == cpu68_ShiftOp::ROLC || Op == cpu68_ShiftOp::RORC) c = carryIn;
  for (int i = 0; i < n; ++i) {
    bool out;
    if constexpr (Op == cpu68_ShiftOp::ASL || Op == cpu68_ShiftOp::ROLC) {
      out = cpu68_Top<Size>(v);
      v = ((v << 1) | (Op == cpu68_ShiftOp::ROLC && c ? 1 : 0)) & m;
    } else {
      out = v & 1;
      const uint64_t in = Op == cpu68_ShiftOp::ASR ? (top ? 1 : 0) : Op == cpu68_ShiftOp::RORC ? (c ? 1 : 0) : 0;
      v = (v >> 1) | (in << (w - 1));
    }
    c = out;
    if (cpu68_Top<Size>(v) != top) overflow = true;
  }
  if constexpr (Op == cpu68_ShiftOp::ASL) {
    if (n > w) c = false;
  } else if constexpr (Op == cpu68_ShiftOp::LSR) {
    if (n > w) c = false;
  }
  if constexpr (Op == cpu68_ShiftOp::ASR || Op == cpu68_ShiftOp::LSR) overflow = false;
  return {v, overflow, c};
}

template <int Size, cpu68_ShiftOp Op>
void cpu68_ShiftHandler() {
  const int64_t access = cpu68_AccessMode();
  const bool carry = cpu68_Reg(cpu68_RegSR) & cpu68_SR_C;
  const cpu68_Operands o = cpu68_DecodeSourceDestination<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const cpu68_Result r = cpu68_Shift<Size, Op>(static_cast<uint64_t>(o.Value[1]), static_cast<int>(o.Value[0] & 63),
                                              carry);
  cpu68_Raise(cpu68_SetResultNZVC<Size>(static_cast<int64_t>(r.Value), o.Location[1], r.V, r.C, access));
}

}  // namespace tav
