// 65-family memory access and addressing modes: operand fetches at PC, data
// reads and writes through the inlined MMU accessors (access mode 1), and
// one routine per addressing mode that reads its operand bytes, advances PC
// and returns the effective address.
//
// Contract
// - A failed read counts as 0 (a failed 16/32-bit read as 0 as a whole);
//   results of writes are not looked at.
// - PC = (PC + 1) & $FFFFFF after the opcode (run.cpp) and after every
//   operand byte (cpu65_InstructionByte).
// - Direct-page pointers wrap inside the 256 bytes after D; bank-0 pointers
//   inside 16 bits; long indexed forms and 24-bit pointers plus index are
//   not masked (beyond $FFFFFF they read 0 and write nothing).
// - While E is set, X16 = X | Y << 8 and X24 = X | Y << 8 | Z << 16 serve the
//   modes that the table below says; the direct-page modes never widen.
//
//   int64_t ea = cpu65_AddrMode_AbsX();  uint8_t m = cpu65_ReadByte(ea);
#pragma once

#include <cstdint>

#include "cpu65/state.h"
#include "cpu65/table.h"
#include "vm/mmu.h"

namespace tav {

// --- memory -----------------------------------------------------------------
// The 65 family's own map is t_memory one to one in 256-byte pages. A byte in
// a page that still has that standard entry is reached directly; any other
// page (remapped, refused, beyond 24 bits) goes through the accessor, so the
// result is always the accessor's. Which pages are standard is remembered in
// cpu65_DirectPages (state.h) until the map may have changed.
inline void cpu65_ForgetDirectPages() {
  cpu65_DirectPageSet& set = cpu65_DirectPages;
  for (int64_t i = 0; i < set.Count; ++i) set.Direct[set.Entered[i]] = false;
  set.Count = 0;
}
inline void cpu65_UpdateDirectMemory() {
  cpu65_DirectMemory = mmu_PageBits == 8 ? mmu_KindMemory[mmu_KindTerminal] : nullptr;
  cpu65_ForgetDirectPages();
}
// The byte's place in memory when its page is known to be direct, else null.
[[gnu::always_inline]] inline uint8_t* cpu65_DirectByte(int64_t address) {
  if (static_cast<uint64_t>(address) > 0xFFFFFF) return nullptr;
  if (!cpu65_DirectPages.Direct[address >> 8]) return nullptr;
  uint8_t* p = cpu65_DirectMemory + address;
  // A page is entered only while the memory is there, so the place is never
  // null: the callers' test of it is the page test alone.
  if (p == nullptr) __builtin_unreachable();
  return p;
}
// The accessors' paths for every other page. They first enter the pages
// they touch that turn out to be standard (so that the next access is
// direct); after an access that may have remapped memory (I/O, the page
// table) they forget the direct pages.
[[gnu::noinline]] uint8_t cpu65_ReadByteSlow(int64_t address);
[[gnu::noinline]] void cpu65_WriteByteSlow(int64_t address, uint8_t value);
[[gnu::noinline]] int64_t cpu65_ReadWordSlow(int64_t address);
[[gnu::noinline]] int64_t cpu65_ReadLongSlow(int64_t address);
[[gnu::noinline]] void cpu65_WriteLongSlow(int64_t address, int64_t value);

[[gnu::always_inline]] inline uint8_t cpu65_ReadByte(int64_t address) {
  if (const uint8_t* p = cpu65_DirectByte(address)) [[likely]]
    return mmu_detail::LoadByte(p);
  return cpu65_ReadByteSlow(address);
}
[[gnu::always_inline]] inline void cpu65_WriteByte(int64_t address, uint8_t value) {
  if (uint8_t* p = cpu65_DirectByte(address)) [[likely]] {
    mmu_detail::StoreByte(p, value);
    return;
  }
  cpu65_WriteByteSlow(address, value);
}
// A 16- or 32-bit little-endian value: read in one piece when it lies in one
// directly reached page, else through the accessor, whose failure (for any
// of its bytes) makes the whole value 0.
template <int Bytes>
[[gnu::always_inline]] inline uint64_t cpu65_ReadValue(int64_t address) {
  static_assert(Bytes == 2 || Bytes == 4);
  if (const uint8_t* p = cpu65_DirectByte(address); p != nullptr && (address & 0xFF) <= 0x100 - Bytes)
      [[likely]] {
    uint64_t v = 0;
    for (int i = 0; i < Bytes; ++i) v |= uint64_t{mmu_detail::LoadByte(p + i)} << (8 * i);
    return v;
  }
  const int64_t v = Bytes == 2 ? cpu65_ReadWordSlow(address) : cpu65_ReadLongSlow(address);
  return v < 0 ? 0 : static_cast<uint64_t>(v);
}
inline int64_t cpu65_ReadWord(int64_t address) {
  return static_cast<int64_t>(cpu65_ReadValue<2>(address));
}
inline int64_t cpu65_ReadLong(int64_t address) {
  return static_cast<int64_t>(cpu65_ReadValue<4>(address));
}
// High byte at address + 1 first, then the low byte; nothing when
// address + 1 lies beyond 24 bits.
inline void cpu65_WriteWord(int64_t address, int64_t value) {
  if (address + 1 > 0xFFFFFF) return;
  cpu65_WriteByte(address + 1, static_cast<uint8_t>(value >> 8));
  cpu65_WriteByte(address, static_cast<uint8_t>(value));
}
// One little-endian 32-bit write (the accessor's, unless the four bytes lie
// in one directly reached page).
inline void cpu65_WriteLong(int64_t address, int64_t value) {
  if (uint8_t* p = cpu65_DirectByte(address); p != nullptr && (address & 0xFF) <= 0xFC) [[likely]] {
    for (int i = 0; i < 4; ++i) mmu_detail::StoreByte(p + i, static_cast<uint8_t>(value >> (8 * i)));
    return;
  }
  cpu65_WriteLongSlow(address, value & 0xFFFFFFFF);
}

// The value of a width (8, 16 or 32 bits) at an address, and its write by
// the rules above.
template <int Width>
[[gnu::always_inline]] inline uint64_t cpu65_ReadAt(int64_t address) {
  if constexpr (Width == 8) return cpu65_ReadByte(address);
  else return cpu65_ReadValue<Width / 8>(address);
}
template <int Width>
[[gnu::always_inline]] inline void cpu65_WriteAt(int64_t address, uint64_t value) {
  if constexpr (Width == 8) cpu65_WriteByte(address, static_cast<uint8_t>(value));
  else if constexpr (Width == 16) cpu65_WriteWord(address, static_cast<int64_t>(value & 0xFFFF));
  else cpu65_WriteLong(address, static_cast<int64_t>(value & 0xFFFFFFFF));
}

// --- operand fetch ----------------------------------------------------------
// The next Bytes operand bytes at PC, little-endian, one after the other as
// separate byte reads would take them. PC is loaded and stored once, and
// bytes that lie in one directly reached page take one page check.
template <int Bytes>
[[gnu::always_inline]] inline int64_t cpu65_Fetch() {
  static_assert(Bytes >= 1 && Bytes <= 3);
  const int64_t pc = cpu65_PC;
  const uint8_t* p = cpu65_DirectByte(pc);
  if (p != nullptr && (pc & 0xFF) <= 0x100 - Bytes) [[likely]] {
    int64_t v = mmu_detail::LoadByte(p);
    if constexpr (Bytes >= 2) v |= int64_t{mmu_detail::LoadByte(p + 1)} << 8;
    if constexpr (Bytes >= 3) v |= int64_t{mmu_detail::LoadByte(p + 2)} << 16;
    cpu65_PC = cpu65_InstructionByte(pc, Bytes);
    return v;
  }
  int64_t v = 0;
  int64_t at = pc;
  for (int i = 0; i < Bytes; ++i) {
    v |= int64_t{cpu65_ReadByte(at)} << (8 * i);
    at = cpu65_InstructionByte(at, 1);
  }
  cpu65_PC = at;
  return v;
}
[[gnu::always_inline]] inline uint8_t cpu65_FetchByte() {
  return static_cast<uint8_t>(cpu65_Fetch<1>());
}
[[gnu::always_inline]] inline int64_t cpu65_FetchWord() { return cpu65_Fetch<2>(); }
[[gnu::always_inline]] inline int64_t cpu65_FetchLong24() { return cpu65_Fetch<3>(); }

// --- operand sources ---------------------------------------------------------
// Where an instruction body takes its operand bytes from and which PC it
// moves past them. The handlers read them at PC (cpu65_OperandsAtPC); the
// run loop's inline path, which has checked that the whole instruction lies
// in one directly reached page, reads them where they lie and moves its own
// local PC (cpu65_OperandsInPage). Both read each byte when the body asks for
// it, so a write between two fetches (JSR's push) is seen alike. Revalidate()
// follows an access that may have remapped memory (a push or a read on an
// I/O page): from then on the bytes go through the accessor, as at PC.
struct cpu65_OperandsAtPC {
  int64_t& PC = cpu65_PC;
  [[gnu::always_inline]] uint8_t Byte() { return cpu65_FetchByte(); }
  [[gnu::always_inline]] int64_t Word() { return cpu65_FetchWord(); }
  [[gnu::always_inline]] int64_t Long24() { return cpu65_FetchLong24(); }
  void Revalidate() {}
};
struct cpu65_OperandsInPage {
  int64_t& PC;              // the next operand byte's address
  const uint8_t* Next;      // and its place in memory
  bool Remapped = false;    // the page may no longer be the standard one
  [[gnu::always_inline]] uint8_t Byte() {
    const uint8_t v = Remapped ? cpu65_ReadByte(PC) : mmu_detail::LoadByte(Next);
    PC += 1;
    Next += 1;
    return v;
  }
  [[gnu::always_inline]] int64_t Word() {
    const int64_t low = Byte();
    return low | int64_t{Byte()} << 8;
  }
  [[gnu::always_inline]] int64_t Long24() {
    const int64_t low = Word();
    return low | int64_t{Byte()} << 16;
  }
  [[gnu::always_inline]] void Revalidate() {
    if (!cpu65_DirectPages.Direct[PC >> 8]) Remapped = true;
  }
};

// Bits 16-23 of PC as an address: the program bank.
inline int64_t cpu65_ProgramBank() { return cpu65_PC & 0xFF0000; }

// --- index values -------------------------------------------------------------
[[gnu::always_inline]] inline int64_t cpu65_X16() {
  return cpu65_FlagE ? cpu65_X | (cpu65_Y << 8) : cpu65_X;
}
[[gnu::always_inline]] inline int64_t cpu65_X24() {
  return cpu65_FlagE ? cpu65_X | (cpu65_Y << 8) | (cpu65_Z << 16) : cpu65_X;
}

// --- pointer reads --------------------------------------------------------------
// 16-bit pointer at D + b, high byte at D + ((b + 1) & $FF); high byte read first.
[[gnu::always_inline]] inline int64_t cpu65_DPPointer16(int64_t b) {
  const int64_t hi = cpu65_ReadByte(cpu65_D + ((b + 1) & 0xFF));
  return cpu65_ReadByte(cpu65_D + (b & 0xFF)) | (hi << 8);
}
[[gnu::always_inline]] inline int64_t cpu65_DPPointer24(int64_t b) {
  const int64_t hi = cpu65_ReadByte(cpu65_D + ((b + 2) & 0xFF));
  const int64_t mid = cpu65_ReadByte(cpu65_D + ((b + 1) & 0xFF));
  return cpu65_ReadByte(cpu65_D + (b & 0xFF)) | (mid << 8) | (hi << 16);
}
// 16-bit pointer in bank 0 at w and (w + 1) & $FFFF.
[[gnu::always_inline]] inline int64_t cpu65_Bank0Pointer16(int64_t w) {
  const int64_t hi = cpu65_ReadByte((w + 1) & 0xFFFF);
  return cpu65_ReadByte(w & 0xFFFF) | (hi << 8);
}

// --- addressing modes -------------------------------------------------------------
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DP(In&& in = In{}) { return cpu65_D + in.Byte(); }
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPX(In&& in = In{}) {
  return cpu65_D + ((in.Byte() + cpu65_X) & 0xFF);
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPY(In&& in = In{}) {
  return cpu65_D + ((in.Byte() + cpu65_Y) & 0xFF);
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_SR(In&& in = In{}) { return cpu65_SP + in.Byte(); }
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPInd(In&& in = In{}) {
  return cpu65_DBR + cpu65_DPPointer16(in.Byte());
}
// (b,X)
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPIndX(In&& in = In{}) {
  return cpu65_DBR + cpu65_DPPointer16((in.Byte() + cpu65_X) & 0xFF);
}
// (b),Y
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPIndIdxY(In&& in = In{}) {
  return cpu65_DBR + ((cpu65_DPPointer16(in.Byte()) + cpu65_Y) & 0xFFFF);
}
// (b),X (65VU24)
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPIndIdxX(In&& in = In{}) {
  return cpu65_DBR + ((cpu65_DPPointer16(in.Byte()) + cpu65_X16()) & 0xFFFF);
}
// (b,S),Y: the pointer at SP + b and SP + b + 1, no wrap.
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_SRIndIdxY(In&& in = In{}) {
  const int64_t at = cpu65_SP + in.Byte();
  const int64_t hi = cpu65_ReadByte(at + 1);
  const int64_t p = cpu65_ReadByte(at) | (hi << 8);
  return cpu65_DBR + ((p + cpu65_Y) & 0xFFFF);
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPIndLong(In&& in = In{}) {
  return cpu65_DPPointer24(in.Byte());
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPIndLongY(In&& in = In{}) {
  return cpu65_DPPointer24(in.Byte()) + cpu65_Y;
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_DPIndLongX(In&& in = In{}) {
  return cpu65_DPPointer24(in.Byte()) + cpu65_X24();
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_Abs(In&& in = In{}) { return cpu65_DBR + in.Word(); }
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_AbsX(In&& in = In{}) {
  return cpu65_DBR + ((in.Word() + cpu65_X16()) & 0xFFFF);
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_AbsY(In&& in = In{}) {
  return cpu65_DBR + ((in.Word() + cpu65_Y) & 0xFFFF);
}
// (w): pointer in bank 0, plus the data bank.
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_AbsInd(In&& in = In{}) {
  return cpu65_DBR + cpu65_Bank0Pointer16(in.Word());
}
// (w),X (65VU24)
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_AbsIndIdxX(In&& in = In{}) {
  return cpu65_DBR + ((cpu65_Bank0Pointer16(in.Word()) + cpu65_X16()) & 0xFFFF);
}
// (w,X): p = (w + X16) & $FFFF; pointer in bank 0 at p, plus the data bank.
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_AbsIndX(In&& in = In{}) {
  return cpu65_DBR + cpu65_Bank0Pointer16((in.Word() + cpu65_X16()) & 0xFFFF);
}
// [w]: 24-bit pointer at DBR + w, + 1, + 2 (no wrap).
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_AbsIndLong(In&& in = In{}) {
  const int64_t at = cpu65_DBR + in.Word();
  const int64_t hi = cpu65_ReadByte(at + 2);
  const int64_t mid = cpu65_ReadByte(at + 1);
  return cpu65_ReadByte(at) | (mid << 8) | (hi << 16);
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_AbsIndLongX(In&& in = In{}) {
  return cpu65_AddrMode_AbsIndLong(in) + cpu65_X24();
}
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_Long(In&& in = In{}) { return in.Long24(); }
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_LongX(In&& in = In{}) {
  return in.Long24() + cpu65_X24();
}

// Reads the displacement; when taken, adds 1 cycle (and 1 more across a page)
// and gives the target, else the address after the operand.
template <typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_AddrMode_Relative(bool taken, In&& in = In{}) {
  const int8_t offset = static_cast<int8_t>(in.Byte());
  if (!taken) return in.PC;
  cpu65_Cycles += 1;
  const int64_t target = in.PC + offset;
  if (((in.PC ^ target) & 0xFF00) != 0) cpu65_Cycles += 1;
  return target & 0xFFFFFF;
}

// The effective address of a data mode.
template <cpu65_Mode Mode, typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline int64_t cpu65_EffectiveAddress(In&& in = In{}) {
  using M = cpu65_Mode;
  if constexpr (Mode == M::DP) return cpu65_AddrMode_DP(in);
  else if constexpr (Mode == M::DPX) return cpu65_AddrMode_DPX(in);
  else if constexpr (Mode == M::DPY) return cpu65_AddrMode_DPY(in);
  else if constexpr (Mode == M::SR) return cpu65_AddrMode_SR(in);
  else if constexpr (Mode == M::DPInd) return cpu65_AddrMode_DPInd(in);
  else if constexpr (Mode == M::DPXInd) return cpu65_AddrMode_DPIndX(in);
  else if constexpr (Mode == M::DPIndY) return cpu65_AddrMode_DPIndIdxY(in);
  else if constexpr (Mode == M::DPIndX) return cpu65_AddrMode_DPIndIdxX(in);
  else if constexpr (Mode == M::SRIndY) return cpu65_AddrMode_SRIndIdxY(in);
  else if constexpr (Mode == M::DPIndLong) return cpu65_AddrMode_DPIndLong(in);
  else if constexpr (Mode == M::DPIndLongY) return cpu65_AddrMode_DPIndLongY(in);
  else if constexpr (Mode == M::DPIndLongX) return cpu65_AddrMode_DPIndLongX(in);
  else if constexpr (Mode == M::Abs) return cpu65_AddrMode_Abs(in);
  else if constexpr (Mode == M::AbsX) return cpu65_AddrMode_AbsX(in);
  else if constexpr (Mode == M::AbsY) return cpu65_AddrMode_AbsY(in);
  else if constexpr (Mode == M::AbsInd) return cpu65_AddrMode_AbsInd(in);
  else if constexpr (Mode == M::AbsIndX) return cpu65_AddrMode_AbsIndIdxX(in);
  else if constexpr (Mode == M::AbsXInd) return cpu65_AddrMode_AbsIndX(in);
  else if constexpr (Mode == M::AbsIndLong) return cpu65_AddrMode_AbsIndLong(in);
  else if constexpr (Mode == M::AbsIndLongX) return cpu65_AddrMode_AbsIndLongX(in);
  else if constexpr (Mode == M::Long) return cpu65_AddrMode_Long(in);
  else if constexpr (Mode == M::LongX) return cpu65_AddrMode_LongX(in);
  else static_assert(Mode == M::DP, "not a data addressing mode");
}

// The 8-bit operand of a data mode: the immediate byte or the byte at the EA.
template <cpu65_Mode Mode, typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline uint8_t cpu65_Operand8(In&& in = In{}) {
  if constexpr (Mode == cpu65_Mode::Imm8) return in.Byte();
  else return cpu65_ReadByte(cpu65_EffectiveAddress<Mode>(in));
}

// The operand of a width: an immediate (zero-extended when it is narrower
// than the width) or the value of the width at the EA.
template <cpu65_Mode Mode, int Width, typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline uint64_t cpu65_Operand(In&& in = In{}) {
  using M = cpu65_Mode;
  if constexpr (Mode == M::Imm8) return in.Byte();
  else if constexpr (Mode == M::Imm16) return static_cast<uint64_t>(in.Word());
  else if constexpr (Mode == M::Imm32) {
    const uint64_t low = static_cast<uint64_t>(in.Word());
    return low | static_cast<uint64_t>(in.Word()) << 16;
  } else {
    return cpu65_ReadAt<Width>(cpu65_EffectiveAddress<Mode>(in));
  }
}

}  // namespace tav
