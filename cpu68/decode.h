// Core 0's operand decoder, condition test and result writers: how every
// handler gets its operands, tests conditions and stores results.
//
// Contract
// - Memory goes through the MMU accessors with the access mode (1 while SR.S
//   is set). Extension bytes are read at PC, which advances past each, also
//   past one whose read fails.
// - The decoder reports, never raises: Error is 0 or the exception number
//   (-1 Address Error, -2 Privilege Violation, -3 Illegal Instruction), and
//   then Value and Location hold it too. A location is a memory address, a
//   register word n written -(10 + n), or -3 for none (immediates).
// - A mode byte that cannot be read (a further operand's, or a displacement
//   of Bcc and DBcc) fails with the read's code instead of being used.
// - Writers return 0 or the exception number; on failure nothing is written
//   and no flag changes (SetResultNZVC has cleared V and C already).
//
//   cpu68_Operands o = cpu68_DecodeSourceDestination<cpu68_SizeW>(access);
//   if (o.Error) return cpu68_Exception(o.Error);
//   cpu68_Raise(cpu68_WriteNZ<cpu68_SizeW>(o.Value[0], o.Location[1], access));
#pragma once

#include <cstdint>

#include "cpu68/exceptions.h"
#include "cpu68/state.h"
#include "cpu68/table.h"
#include "vm/mmu.h"

namespace tav {

// --- locations -------------------------------------------------------------------------------
inline constexpr int64_t cpu68_LocNone = -3;
inline constexpr int64_t cpu68_LocPC = -(10 + cpu68_RegPC);     // -25
inline constexpr int64_t cpu68_LocSR = -(10 + cpu68_RegSR);     // -42
inline constexpr int64_t cpu68_LocUSP = -(10 + cpu68_RegUSP);   // -43
inline constexpr int64_t cpu68_LocScratch = -(10 + cpu68_RegScratch);  // -49
constexpr int64_t cpu68_RegisterLocation(int word) { return -(10 + word); }
// The register word of a location -10 .. -49; -1 for any other location.
constexpr int cpu68_LocationWord(int64_t location) {
  return location <= -10 && location >= cpu68_LocScratch ? static_cast<int>(-location - 10) : -1;
}

// Address arithmetic is modulo 2^64.
constexpr int64_t cpu68_Add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
template <int Size>
constexpr uint64_t cpu68_Mask = Size == cpu68_SizeX ? ~uint64_t{0}
                                                    : (uint64_t{1} << (8 * cpu68_SizeBytes(Size))) - 1;
template <int Bits>
constexpr int64_t cpu68_SignExtend(uint64_t v) {
  if constexpr (Bits >= 64) {
    return static_cast<int64_t>(v);
  } else {
    const uint64_t m = uint64_t{1} << (Bits - 1);
    v &= (uint64_t{1} << Bits) - 1;
    return static_cast<int64_t>((v ^ m) - m);
  }
}

// --- memory -----------------------------------------------------------------------------------
struct cpu68_Read {
  int64_t Value;   // the value, or the status again
  int64_t Status;  // 0, -1 or -2
};

template <int Bytes>
[[gnu::always_inline]] inline cpu68_Read cpu68_ReadMemory(int64_t address, int64_t access) {
  if constexpr (Bytes == 8) {
    const mmu_ExtendedValue r = mmu_GetExtended(address, access);
    return {r.Value, r.Status};
  } else {
    int64_t v;
    if constexpr (Bytes == 1) v = mmu_GetByte(address, access);
    else if constexpr (Bytes == 2) v = mmu_GetWord(address, access);
    else v = mmu_GetLong(address, access);
    return {v, v < 0 ? v : 0};
  }
}

template <int Bytes>
[[gnu::always_inline]] inline int64_t cpu68_WriteMemory(int64_t address, int64_t value, int64_t access) {
  if constexpr (Bytes == 1) return mmu_SetByte(address, value, access);
  else if constexpr (Bytes == 2) return mmu_SetWord(address, value, access);
  else if constexpr (Bytes == 4) return mmu_SetLong(address, value, access);
  else return mmu_SetExtended(address, value, access);
}

// Reads Bytes at PC and advances PC past them (also when the read fails).
template <int Bytes>
[[gnu::always_inline]] inline cpu68_Read cpu68_FetchPC(int64_t access) {
  const int64_t pc = cpu68_Reg(cpu68_RegPC);
  cpu68_SetReg(cpu68_RegPC, cpu68_Add(pc, Bytes));
  return cpu68_ReadMemory<Bytes>(pc, access);
}

// --- the decoder ---------------------------------------------------------------------------------
struct cpu68_Decoded {
  int64_t Value;
  int64_t Location;
  int64_t Error;
};
constexpr cpu68_Decoded cpu68_DecodeFailure(int64_t code) { return {code, code, code}; }

// Decodes one operand of mode byte `mode` at the size, for the kind.
template <int Size>
cpu68_Decoded cpu68_Decode(int64_t mode, int kind, int64_t access) {
  constexpr int bytes = cpu68_SizeBytes(Size);
  constexpr uint64_t mask = cpu68_Mask<Size>;
  const cpu68_ModeDesc& desc = cpu68_ModeTable[static_cast<uint8_t>(mode)];
  if ((desc.Kinds & (1 << kind)) == 0) return cpu68_DecodeFailure(-3);
  const int r = desc.Register;
  const auto reg = [](int n) { return cpu68_Reg(n); };
  int64_t ea = 0;
  using M = cpu68_Mode;
  switch (desc.Mode) {
    case M::None:
      return cpu68_DecodeFailure(-3);
    case M::Quick: {
      const uint64_t q = r < 8 ? static_cast<uint64_t>(r) : static_cast<uint64_t>(r - 16);
      return {static_cast<int64_t>(q & mask), cpu68_LocNone, 0};
    }
    case M::Register:
      return {static_cast<int64_t>(static_cast<uint64_t>(reg(r)) & mask), cpu68_RegisterLocation(r), 0};
    case M::FPRegister:
      return {static_cast<int64_t>(static_cast<uint64_t>(reg(cpu68_RegFP0 + r)) & mask),
              cpu68_RegisterLocation(cpu68_RegFP0 + r), 0};
    case M::StatusReg:
      return {static_cast<int64_t>(static_cast<uint64_t>(reg(cpu68_RegSR)) & mask), cpu68_LocSR, 0};
    case M::UserSP:
      if ((access & 1) == 0) return cpu68_DecodeFailure(-2);
      return {static_cast<int64_t>(static_cast<uint64_t>(reg(cpu68_RegUSP)) & mask), cpu68_LocUSP, 0};
    case M::ByteOrPC: {
      if (kind == cpu68_KindDestination) return {0, cpu68_LocPC, 0};
      const cpu68_Read b = cpu68_FetchPC<1>(access);
      if (b.Status) return cpu68_DecodeFailure(b.Status);
      return {b.Value, cpu68_LocNone, 0};
    }
    case M::ImmWord:
    case M::ImmLong:
    case M::ImmExtended: {
      cpu68_Read v = desc.Mode == M::ImmWord   ? cpu68_FetchPC<2>(access)
                     : desc.Mode == M::ImmLong ? cpu68_FetchPC<4>(access)
                                               : cpu68_FetchPC<8>(access);
      if (v.Status) return cpu68_DecodeFailure(v.Status);
      return {v.Value, cpu68_LocNone, 0};
    }
    case M::Indirect:
      ea = reg(r);
      break;
    case M::PostInc:
      ea = reg(r);
      cpu68_SetReg(r, cpu68_Add(ea, bytes));
      break;
    case M::PreDec:
      ea = cpu68_Add(reg(r), -bytes);
      cpu68_SetReg(r, ea);
      break;
    case M::Scaled: {
      const cpu68_Read b = cpu68_FetchPC<1>(access);
      if (b.Status) return cpu68_DecodeFailure(b.Status);
      const int scaleNibble = static_cast<int>(b.Value & 15);
      int64_t scale;
      if (scaleNibble < 14) {
        scale = reg(scaleNibble);
      } else {
        const cpu68_Read extra = cpu68_FetchPC<1>(access);
        if (extra.Status) return cpu68_DecodeFailure(extra.Status);
        scale = extra.Value;
        if (scaleNibble == 15) {
          const cpu68_Read word = cpu68_FetchPC<2>(access);
          if (word.Status) return cpu68_DecodeFailure(word.Status);
          scale = scale * 65536 + word.Value;
        }
      }
      ea = cpu68_Add(reg(static_cast<int>(b.Value >> 4)),
                     static_cast<int64_t>(static_cast<uint64_t>(reg(r)) * static_cast<uint64_t>(scale)));
      break;
    }
    case M::Disp8:
    case M::Disp16:
    case M::Disp32:
    case M::Disp64: {
      cpu68_Read d{0, 0};
      int64_t disp = 0;
      if (desc.Mode == M::Disp8) d = cpu68_FetchPC<1>(access), disp = cpu68_SignExtend<8>(d.Value);
      else if (desc.Mode == M::Disp16) d = cpu68_FetchPC<2>(access), disp = cpu68_SignExtend<16>(d.Value);
      else if (desc.Mode == M::Disp32) d = cpu68_FetchPC<4>(access), disp = cpu68_SignExtend<32>(d.Value);
      else d = cpu68_FetchPC<8>(access), disp = d.Value;
      if (d.Status) return cpu68_DecodeFailure(d.Status);
      ea = cpu68_Add(reg(r), disp);
      break;
    }
    case M::Index4:
    case M::Index12:
    case M::Index28:
    case M::Index60: {
      cpu68_Read x{0, 0};
      int index = 0;
      int64_t disp = 0;
      if (desc.Mode == M::Index4) {
        x = cpu68_FetchPC<1>(access);
        index = static_cast<int>((x.Value >> 4) & 15), disp = cpu68_SignExtend<4>(x.Value);
      } else if (desc.Mode == M::Index12) {
        x = cpu68_FetchPC<2>(access);
        index = static_cast<int>((x.Value >> 12) & 15), disp = cpu68_SignExtend<12>(x.Value);
      } else if (desc.Mode == M::Index28) {
        x = cpu68_FetchPC<4>(access);
        index = static_cast<int>((x.Value >> 28) & 15), disp = cpu68_SignExtend<28>(x.Value);
      } else {
        x = cpu68_FetchPC<8>(access);
        index = static_cast<int>(static_cast<uint64_t>(x.Value) >> 60);
        disp = cpu68_SignExtend<60>(static_cast<uint64_t>(x.Value));
      }
      if (x.Status) return cpu68_DecodeFailure(x.Status);
      ea = cpu68_Add(cpu68_Add(reg(r), reg(index)), disp);
      break;
    }
    case M::Abs8:
    case M::Abs16:
    case M::Abs32:
    case M::Abs64:
    case M::Abs8Ind:
    case M::Abs16Ind:
    case M::Abs32Ind: {
      cpu68_Read a{0, 0};
      if (desc.Mode == M::Abs8 || desc.Mode == M::Abs8Ind) a = cpu68_FetchPC<1>(access);
      else if (desc.Mode == M::Abs16 || desc.Mode == M::Abs16Ind) a = cpu68_FetchPC<2>(access);
      else if (desc.Mode == M::Abs32 || desc.Mode == M::Abs32Ind) a = cpu68_FetchPC<4>(access);
      else a = cpu68_FetchPC<8>(access);
      if (a.Status) return cpu68_DecodeFailure(a.Status);
      ea = a.Value;
      if (desc.Mode == M::Abs8Ind || desc.Mode == M::Abs16Ind || desc.Mode == M::Abs32Ind) {
        const cpu68_Read p = cpu68_ReadMemory<8>(ea, access);
        if (p.Status) return cpu68_DecodeFailure(p.Status);
        ea = p.Value;
      }
      break;
    }
  }
  if (kind == cpu68_KindAddress) return {0, ea, 0};
  const cpu68_Read v = cpu68_ReadMemory<bytes>(ea, access);
  if (v.Status) return cpu68_DecodeFailure(v.Status);
  return {v.Value, ea, 0};
}

// The decoder at a size code given at run time.
cpu68_Decoded cpu68_DecodeOperand(int64_t mode, int64_t sizeCode, int64_t kind, int64_t access);

// Reads the first mode byte of a secondary instruction at PC into word 37.
// The byte, or the read's failure code.
inline int64_t cpu68_FetchModeByte(int64_t access) {
  const cpu68_Read b = cpu68_FetchPC<1>(access);
  if (b.Status == 0) cpu68_SetReg(cpu68_RegOperandByte, b.Value);
  return b.Value;
}

// The operand of the mode byte read at PC (PC += 1); a failed read of the
// mode byte fails with its code.
template <int Size>
cpu68_Decoded cpu68_DecodeNext(int kind, int64_t access) {
  const cpu68_Read mode = cpu68_FetchPC<1>(access);
  if (mode.Status) return cpu68_DecodeFailure(mode.Status);
  return cpu68_Decode<Size>(mode.Value, kind, access);
}

// The start of a secondary instruction with operands: its first mode byte
// into word 37. False, with the exception raised, when it cannot be read;
// the privileged form raises Privilege Violation in user mode first.
inline bool cpu68_BeginOperands(int64_t access) {
  const int64_t mode = cpu68_FetchModeByte(access);
  if (mode < 0) cpu68_Exception(mode);
  return mode >= 0;
}
inline bool cpu68_BeginPrivileged(int64_t access) {
  if (!access) {
    cpu68_Exception(-2);
    return false;
  }
  return cpu68_BeginOperands(access);
}

// --- multi-operand forms -------------------------------------------------------------------------
struct cpu68_Operands {
  int64_t Value[3] = {};
  int64_t Location[3] = {};  // the address for address operands
  int64_t Error = 0;
};

// Decodes the operands of the kinds in order: the first from word 37, each
// further one from a mode byte read at PC. All are decoded even after a
// failure; the Error is the first one's, and then all results are 0.
template <int Size, int... Kinds>
cpu68_Operands cpu68_DecodeForm(int64_t access) {
  cpu68_Operands out;
  constexpr int kinds[] = {Kinds...};
  for (std::size_t i = 0; i < sizeof...(Kinds); ++i) {
    const cpu68_Decoded d = i == 0 ? cpu68_Decode<Size>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, kinds[i], access)
                                   : cpu68_DecodeNext<Size>(kinds[i], access);
    out.Value[i] = d.Value;
    out.Location[i] = d.Location;
    if (d.Error != 0 && out.Error == 0) out.Error = d.Error;
  }
  if (out.Error != 0) out = cpu68_Operands{{}, {}, out.Error};
  return out;
}

constexpr int kS = cpu68_KindSource;
constexpr int kD = cpu68_KindDestination;
constexpr int kA = cpu68_KindAddress;
// The named forms. Address operands deliver their address in Location.
template <int Size> cpu68_Operands cpu68_DecodeSourceDestination(int64_t a) { return cpu68_DecodeForm<Size, kS, kD>(a); }
template <int Size> cpu68_Operands cpu68_DecodeSourceSource(int64_t a) { return cpu68_DecodeForm<Size, kS, kS>(a); }
template <int Size> cpu68_Operands cpu68_DecodeSourceAddress(int64_t a) { return cpu68_DecodeForm<Size, kS, kA>(a); }
template <int Size> cpu68_Operands cpu68_DecodeAddressAddress(int64_t a) { return cpu68_DecodeForm<Size, kA, kA>(a); }
template <int Size> cpu68_Operands cpu68_DecodeAddressDestination(int64_t a) { return cpu68_DecodeForm<Size, kA, kD>(a); }
template <int Size> cpu68_Operands cpu68_DecodeDestinationDestination(int64_t a) { return cpu68_DecodeForm<Size, kD, kD>(a); }
template <int Size> cpu68_Operands cpu68_DecodeSourceAddressAddress(int64_t a) { return cpu68_DecodeForm<Size, kS, kA, kA>(a); }
template <int Size> cpu68_Operands cpu68_DecodeSourceDestinationDestination(int64_t a) { return cpu68_DecodeForm<Size, kS, kD, kD>(a); }
template <int Size> cpu68_Operands cpu68_DecodeSourceSourceDestination(int64_t a) { return cpu68_DecodeForm<Size, kS, kS, kD>(a); }
template <int Size> cpu68_Operands cpu68_DecodeSourceSourceSource(int64_t a) { return cpu68_DecodeForm<Size, kS, kS, kS>(a); }

// For a mode byte (Rn)+ adds the width to register r, for -(Rn) subtracts it.
void cpu68_StepAddressRegister(int64_t mode, int64_t sizeCode);

// --- conditions ----------------------------------------------------------------------------------
// 1 true, 0 false, -3 for a number above 15.
int64_t cpu68_TestCondition(int64_t number);
// 1 (taken), 0 or a negative error; see the branch instructions.
int64_t cpu68_Bcc(int64_t condition, int64_t sizeCode, int64_t access);
int64_t cpu68_DBcc(int64_t counterCondition, int64_t sizeCode, int64_t access);

// --- result writers --------------------------------------------------------------------------------
// SR, N and Z after a result v of w bits: N from bit w-1, else Z when v is 0.
inline void cpu68_SetFlagsNZ(int64_t v, int bits) {
  int64_t sr = cpu68_Reg(cpu68_RegSR) & ~(cpu68_SR_N | cpu68_SR_Z | cpu68_SR_Bit63);
  if ((static_cast<uint64_t>(v) >> (bits - 1)) & 1) sr |= cpu68_SR_N;
  else if (v == 0) sr |= cpu68_SR_Z;
  cpu68_SetReg(cpu68_RegSR, sr);
}

// The SR rule of the 32- and 64-bit writers; the writer's two line texts.
int64_t cpu68_WriteStatus(int64_t value, bool low32, const char* privilegeLine, const char* userLine);

// The NZ writer of a size; the Size also picks the SR rule's texts.
template <int Size>
int64_t cpu68_WriteNZ(int64_t v, int64_t location, int64_t access) {
  constexpr int bits = 8 * cpu68_SizeBytes(Size);
  constexpr uint64_t mask = cpu68_Mask<Size>;
  if (location >= 0) {
    const int64_t r = cpu68_WriteMemory<cpu68_SizeBytes(Size)>(location, v, access);
    if (r != 0) return r;
  } else if (location == cpu68_LocPC) {
    return 0;
  } else if (location == cpu68_LocSR) {
    if constexpr (Size == cpu68_SizeB || Size == cpu68_SizeW) {
      const int64_t sr = cpu68_Reg(cpu68_RegSR);
      cpu68_SetReg(cpu68_RegSR, static_cast<int64_t>((static_cast<uint64_t>(sr) & ~mask) |
                                                     (static_cast<uint64_t>(v) & mask)));
      return 0;
    } else if constexpr (Size == cpu68_SizeL) {
      return cpu68_WriteStatus(v, true, "cpu68_SetResultLongNZ: Privilege violation, PC = $",
                               "cpu68_SetResultLongNZ: Switching to User-Mode, PC = $");
    } else {
      return cpu68_WriteStatus(v, false, "cpu68_SetResultExtendedNZ: Privilege violation, PC = $",
                               "cpu68_SetResultExtendedNZ: Switching to User-Mode, PC = $");
    }
  } else {
    const int word = cpu68_LocationWord(location);
    if (word < 0) return -3;
    const uint64_t old = static_cast<uint64_t>(cpu68_Reg(word));
    cpu68_SetReg(word, static_cast<int64_t>((old & ~mask) | (static_cast<uint64_t>(v) & mask)));
  }
  cpu68_SetFlagsNZ(v, bits);
  return 0;
}

inline int64_t cpu68_SetResultByteNZ(int64_t v, int64_t l, int64_t a) { return cpu68_WriteNZ<cpu68_SizeB>(v, l, a); }
inline int64_t cpu68_SetResultWordNZ(int64_t v, int64_t l, int64_t a) { return cpu68_WriteNZ<cpu68_SizeW>(v, l, a); }
inline int64_t cpu68_SetResultLongNZ(int64_t v, int64_t l, int64_t a) { return cpu68_WriteNZ<cpu68_SizeL>(v, l, a); }
inline int64_t cpu68_SetResultExtendedNZ(int64_t v, int64_t l, int64_t a) { return cpu68_WriteNZ<cpu68_SizeX>(v, l, a); }
// The 64-bit writer without flags.
int64_t cpu68_SetResultExtended(int64_t v, int64_t location, int64_t access);
// The writer of the bit instructions.
int64_t cpu68_SetResultBit(int64_t v, int64_t location, bool z, int64_t access);

// Clears V and C, writes through the size's NZ writer, then sets V and C.
template <int Size>
int64_t cpu68_SetResultNZVC(int64_t v, int64_t location, bool overflow, bool carry, int64_t access) {
  cpu68_SetReg(cpu68_RegSR, cpu68_Reg(cpu68_RegSR) & ~(cpu68_SR_V | cpu68_SR_C | cpu68_SR_Bit63));
  const int64_t r = cpu68_WriteNZ<Size>(v, location, access);
  if (r != 0) return r;
  cpu68_SetReg(cpu68_RegSR, cpu68_Reg(cpu68_RegSR) | (overflow ? cpu68_SR_V : 0) | (carry ? cpu68_SR_C : 0));
  return 0;
}

}  // namespace tav
