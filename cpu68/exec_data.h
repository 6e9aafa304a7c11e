// Data-movement handlers of core 0: MOVE (with PUSH, POP, PUSHD, POPD),
// CLR, EXG, SWAP, BSWAP, EXTB/EXTW/EXTL and LEA (with PEA), each written
// once with its width as a template parameter. Included by handlers.cpp,
// which makes the table entries from them.
//
// Contract (every handler): the access mode is SR.S read once at the start;
// a negative code from decoding or writing ends the instruction and raises
// it; writes already made stay made.
#pragma once

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "tools/diag.h"

namespace tav {

// The first operand, from the mode byte in word 37.
template <int Size>
cpu68_Decoded cpu68_DecodeFirst(int kind, int64_t access) {
  return cpu68_Decode<Size>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, kind, access);
}

// MOVE: destination := source.
template <int Size>
void cpu68_CMD00_13() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeSourceDestination<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  cpu68_Raise(cpu68_WriteNZ<Size>(o.Value[0], o.Location[1], access));
}

// CLR.B, .W, .L: the old value is read (its failure raises), then 0 written.
template <int Size>
void cpu68_CMD00_08() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = cpu68_DecodeFirst<Size>(cpu68_KindDestination, access);
  if (d.Error) return cpu68_Exception(d.Error);
  cpu68_Raise(cpu68_WriteNZ<Size>(0, d.Location, access));
}

// CLR.X, which reports its failures before raising them.
inline void cpu68_CMD00_C8() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = cpu68_DecodeFirst<cpu68_SizeX>(cpu68_KindDestination, access);
  if (d.Error) {
    printparts("cpu68_CMD00_C8: destination = Error = ", d.Error, ", address = ", d.Location);
    return cpu68_Exception(d.Error);
  }
  const int64_t err = cpu68_WriteNZ<cpu68_SizeX>(0, d.Location, access);
  if (err) {
    printparts("cpu68_CMD00_C8: err = ", err);
    cpu68_Exception(err);
  }
}

// EXG: both writes are made; when both succeed the flags are as before.
template <int Size>
void cpu68_CMD00_0E() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeDestinationDestination<Size>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const int64_t sr = cpu68_Reg(cpu68_RegSR);
  const int64_t first = cpu68_WriteNZ<Size>(o.Value[0], o.Location[1], access);
  const int64_t second = cpu68_WriteNZ<Size>(o.Value[1], o.Location[0], access);
  if (first == 0 && second == 0) return cpu68_SetReg(cpu68_RegSR, sr);
  cpu68_Exception(first != 0 ? first : second);
}

template <int Size>
constexpr uint64_t cpu68_Swapped(uint64_t v) {
  if constexpr (Size == cpu68_SizeB) return ((v << 4) | (v >> 4)) & 0xFF;
  else if constexpr (Size == cpu68_SizeW) return ((v << 8) | (v >> 8)) & 0xFFFF;
  else if constexpr (Size == cpu68_SizeL) return ((v << 16) | (v >> 16)) & 0xFFFFFFFF;
  else return (v << 32) | (v >> 32);
}

template <int Size>
constexpr uint64_t cpu68_ByteSwapped(uint64_t v) {
  if constexpr (Size == cpu68_SizeL) return __builtin_bswap32(static_cast<uint32_t>(v));
  else return __builtin_bswap64(v);
}

// One destination operand rewritten in place: SWAP, BSWAP.
template <int Size, uint64_t (*Rearrange)(uint64_t)>
void cpu68_RewriteDestination() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = cpu68_DecodeFirst<Size>(cpu68_KindDestination, access);
  if (d.Error) return cpu68_Exception(d.Error);
  cpu68_Raise(cpu68_WriteNZ<Size>(static_cast<int64_t>(Rearrange(static_cast<uint64_t>(d.Value))),
                                  d.Location, access));
}

// SWAP: the two halves of the width exchanged (nibbles of a byte).
template <int Size>
void cpu68_CMD00_1E() {
  cpu68_RewriteDestination<Size, &cpu68_Swapped<Size>>();
}

// BSWAP.L, BSWAP.X: the byte order reversed.
template <int Size>
void cpu68_CMD00_81() {
  cpu68_RewriteDestination<Size, &cpu68_ByteSwapped<Size>>();
}

// EXTB, EXTW, EXTL: read at the narrow width, written sign-extended at the
// wide width to the same location.
template <int Wide, int Narrow>
void cpu68_Extend() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Decoded d = cpu68_DecodeFirst<Narrow>(cpu68_KindDestination, access);
  if (d.Error) return cpu68_Exception(d.Error);
  const int64_t v = cpu68_SignExtend<8 * cpu68_SizeBytes(Narrow)>(static_cast<uint64_t>(d.Value));
  cpu68_Raise(cpu68_WriteNZ<Wide>(static_cast<int64_t>(static_cast<uint64_t>(v) & cpu68_Mask<Wide>),
                                  d.Location, access));
}

// LEA.X (PEA.X with -(SP)): the effective address to the destination,
// without flags; SR as destination is illegal.
inline void cpu68_CMD00_40() {
  const int64_t access = cpu68_AccessMode();
  const cpu68_Operands o = cpu68_DecodeAddressDestination<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const int64_t address = o.Location[0];
  const int64_t target = o.Location[1];
  if (target == cpu68_LocSR) return cpu68_Exception(-3);
  if (target >= 0) return cpu68_Raise(mmu_SetExtended(target, address, access));
  const int word = cpu68_LocationWord(target);
  if (word < 0) return cpu68_Exception(-3);
  cpu68_SetReg(word, address);
}

}  // namespace tav
