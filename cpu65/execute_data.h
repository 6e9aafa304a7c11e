// Page-0 data operations of the 65 family: loads, stores, logic, arithmetic,
// compares, bit tests, read-modify-write shifts and increments, and the
// register transfers. Each body is written once and instantiated per table
// row with the row's addressing mode; the caller adds the row's cycles.
//
// Contract: the body reads its operand bytes from the operand source (at PC
// for the handlers, in place on the run loop's inline path; PC points after
// the opcode), performs the operation and sets the flags as alu.h describes.
//
//   cpu65_DataOp<cpu65_EntryTable[0xA9]>();   // LDA #
#pragma once

#include "cpu65/alu.h"
#include "cpu65/table.h"

namespace tav {

// Turns a table row into the code of one 8-bit data instruction at compile time. The predicate
// here says which operations cpu65_DataOp has a body for, so its list and the branches there must
// change together. Each body gets a value or an address through the row's addressing mode, works
// on the shared register and flag globals, and stores the result. Modes that read operand bytes
// advance the source's PC, so a body resolves its operand once.
constexpr bool cpu65_IsDataOp(cpu65_Op op) {
  using O = cpu65_Op;
  switch (op) {
    case O::ORA: case O::AND: case O::EOR: case O::ADC: case O::STA: case O::LDA:
    case O::CMP: case O::SBC: case O::LDX: case O::LDY: case O::STX: case O::STY:
    case O::STZ: case O::CPX: case O::CPY: case O::BIT: case O::BITImm: case O::TSB:
    case O::TRB: case O::ASL: case O::ROL: case O::LSR: case O::ROR: case O::INC:
    case O::DEC: case O::TAX: case O::TAY: case O::TXA: case O::TYA: case O::TXY:
    case O::TYX: case O::TSX: case O::TXS: case O::TCS: case O::TSC: case O::TCD:
    case O::TDC: case O::XBA: case O::INX: case O::INY: case O::DEX: case O::DEY:
      return true;
    // Only the operation counts here, not page or width: wide rows reuse values such as LDA and
    // ADC and also get true.
    default:
      return false;
  }
}

// Z and N for a byte result; C and V stay as they were. 0x00 gives Z, 0x80 gives N, 0x7F gives
// neither.
inline void cpu65_SetZN8(uint8_t v) {
  cpu65_FlagZ = v == 0;
  cpu65_FlagN = (v & 0x80) != 0;
}

// Read-modify-write on the accumulator or on the byte at the EA.
template <cpu65_Mode Mode, typename F, typename In>
[[gnu::always_inline]] inline void cpu65_Modify8(F f, In& in) {
  if constexpr (Mode == cpu65_Mode::Acc) {
    cpu65_A = f(cpu65_A);
  } else {
    // The address is kept for both the read and the write. Resolving it again would consume
    // further operand bytes and move PC too far.
    const int64_t ea = cpu65_EffectiveAddress<Mode>(in);
    // f also sets the flags, so they already describe the new value when the byte is written.
    cpu65_WriteByte(ea, f(cpu65_ReadByte(ea)));
  }
}

// The if constexpr chain leaves one body per row, with no dispatch at run time. The named
// parameter is an lvalue, so the helpers advance the caller's own operand source.
template <cpu65_Entry E, typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline void cpu65_DataOp(In&& in = In{}) {
  using O = cpu65_Op;
  constexpr cpu65_Mode Mode = E.Mode;
  if constexpr (E.Op == O::ORA) {
    cpu65_A |= cpu65_Operand8<Mode>(in);
    cpu65_SetZN8(cpu65_A);
  } else if constexpr (E.Op == O::AND) {
    cpu65_A &= cpu65_Operand8<Mode>(in);
    cpu65_SetZN8(cpu65_A);
  } else if constexpr (E.Op == O::EOR) {
    cpu65_A ^= cpu65_Operand8<Mode>(in);
    cpu65_SetZN8(cpu65_A);
  } else if constexpr (E.Op == O::ADC) {
    // The helper receives just the operand; accumulator, carry and flags are its job, hence no
    // cpu65_SetZN8 here.
    cpu65_Alu_ADC8(cpu65_Operand8<Mode>(in));
  } else if constexpr (E.Op == O::SBC) {
    cpu65_Alu_SBC8(cpu65_Operand8<Mode>(in));
  } else if constexpr (E.Op == O::LDA) {
    cpu65_A = cpu65_Operand8<Mode>(in);
    cpu65_SetZN8(cpu65_A);
  } else if constexpr (E.Op == O::LDX) {
    cpu65_X = cpu65_Operand8<Mode>(in);
    cpu65_SetZN8(cpu65_X);
  } else if constexpr (E.Op == O::LDY) {
    cpu65_Y = cpu65_Operand8<Mode>(in);
    cpu65_SetZN8(cpu65_Y);
  } else if constexpr (E.Op == O::STA) {
    cpu65_WriteByte(cpu65_EffectiveAddress<Mode>(in), cpu65_A);
  } else if constexpr (E.Op == O::STX) {
    cpu65_WriteByte(cpu65_EffectiveAddress<Mode>(in), cpu65_X);
  } else if constexpr (E.Op == O::STY) {
    cpu65_WriteByte(cpu65_EffectiveAddress<Mode>(in), cpu65_Y);
  } else if constexpr (E.Op == O::STZ) {
    cpu65_WriteByte(cpu65_EffectiveAddress<Mode>(in), 0);
  } else if constexpr (E.Op == O::CMP) {
    cpu65_Compare<8>(cpu65_A, cpu65_Operand8<Mode>(in));
  } else if constexpr (E.Op == O::CPX) {
    cpu65_Compare<8>(cpu65_X, cpu65_Operand8<Mode>(in));
  } else if constexpr (E.Op == O::CPY) {
    cpu65_Compare<8>(cpu65_Y, cpu65_Operand8<Mode>(in));
  } else if constexpr (E.Op == O::BIT) {
    cpu65_BitTest(cpu65_Operand8<Mode>(in));
  } else if constexpr (E.Op == O::BITImm) {
    // Only Z changes, and A is not stored: A = 0x0F with operand 0xF0 sets Z.
    cpu65_FlagZ = (cpu65_A & in.Byte()) == 0;
  } else if constexpr (E.Op == O::TSB) {
    cpu65_TSB(cpu65_EffectiveAddress<Mode>(in));
  } else if constexpr (E.Op == O::TRB) {
    cpu65_TRB(cpu65_EffectiveAddress<Mode>(in));
  } else if constexpr (E.Op == O::ASL) {
    cpu65_Modify8<Mode>([](uint8_t v) { return static_cast<uint8_t>(cpu65_ShiftASL<8>(v)); }, in);
  } else if constexpr (E.Op == O::LSR) {
    cpu65_Modify8<Mode>([](uint8_t v) { return static_cast<uint8_t>(cpu65_ShiftLSR<8>(v)); }, in);
  } else if constexpr (E.Op == O::ROL) {
    // These two modes hand the address, not the value, to the helper. A change to cpu65_Modify8
    // therefore doesn't reach them; ROR is split the same way.
    if constexpr (Mode == cpu65_Mode::Abs || Mode == cpu65_Mode::AbsX)
      cpu65_Alu_ROL8(cpu65_EffectiveAddress<Mode>(in));
    else
      cpu65_Modify8<Mode>([](uint8_t v) { return static_cast<uint8_t>(cpu65_ShiftROL<8>(v)); }, in);
  } else if constexpr (E.Op == O::ROR) {
    if constexpr (Mode == cpu65_Mode::Abs || Mode == cpu65_Mode::AbsX)
      cpu65_Alu_ROR8(cpu65_EffectiveAddress<Mode>(in));
    else
      cpu65_Modify8<Mode>([](uint8_t v) { return static_cast<uint8_t>(cpu65_ShiftROR<8>(v)); }, in);
  } else if constexpr (E.Op == O::INC) {
    cpu65_Modify8<Mode>([](uint8_t v) {
      // The cast wraps before the flags are taken: 0xFF becomes 0x00 and sets Z. Carry is
      // untouched.
      const uint8_t r = static_cast<uint8_t>(v + 1);
      cpu65_SetZN8(r);
      return r;
    }, in);
  } else if constexpr (E.Op == O::DEC) {
    cpu65_Modify8<Mode>([](uint8_t v) {
      // 0x00 wraps to 0xFF, which sets N.
      const uint8_t r = static_cast<uint8_t>(v - 1);
      cpu65_SetZN8(r);
      return r;
    }, in);
  } else if constexpr (E.Op == O::TAX) {
    cpu65_X = cpu65_A;
    cpu65_SetZN8(cpu65_X);
  } else if constexpr (E.Op == O::TAY) {
    cpu65_Y = cpu65_A;
    cpu65_SetZN8(cpu65_Y);
  } else if constexpr (E.Op == O::TXA) {
    cpu65_A = cpu65_X;
    cpu65_SetZN8(cpu65_A);
  } else if constexpr (E.Op == O::TYA) {
    cpu65_A = cpu65_Y;
    cpu65_SetZN8(cpu65_A);
  } else if constexpr (E.Op == O::TXY) {
    cpu65_Y = cpu65_X;
    cpu65_SetZN8(cpu65_Y);
  } else if constexpr (E.Op == O::TYX) {
    cpu65_X = cpu65_Y;
    cpu65_SetZN8(cpu65_X);
  } else if constexpr (E.Op == O::TSX) {
    cpu65_X = static_cast<uint8_t>(cpu65_SP);
    cpu65_SetZN8(cpu65_X);
  } else if constexpr (E.Op == O::TXS) {
    // Replaces the low byte and keeps bits 8 to 23: SP = 0x01F0 with X = 0xFF gives 0x01FF. Unlike
    // TSX, no flags change.
    cpu65_SP = (cpu65_SP & 0xFFFF00) | cpu65_X;
  } else if constexpr (E.Op == O::TCS) {
    // Builds a 24-bit pointer from A (low), B (middle) and the low byte of C (high): A = 0xFF, B =
    // 0x01, C = 0 gives 0x0001FF.
    cpu65_SP = cpu65_A | (cpu65_B << 8) | ((cpu65_C & 0xFF) << 16);
    cpu65_FlagZ = cpu65_SP == 0;
    cpu65_FlagN = cpu65_SP > 0x7FFF;
  } else if constexpr (E.Op == O::TSC) {
    cpu65_A = static_cast<uint8_t>(cpu65_SP);
    cpu65_B = static_cast<uint8_t>(cpu65_SP >> 8);
    // The whole of C is overwritten, though TCS reads back just its low byte.
    cpu65_C = cpu65_SP >> 16;
    cpu65_FlagZ = cpu65_SP == 0;
    cpu65_FlagN = cpu65_SP > 0x7FFF;
  } else if constexpr (E.Op == O::TCD) {
    // C comes from programs, the BIOS and the monitor as any 64-bit number.
    cpu65_D = static_cast<int64_t>(static_cast<uint64_t>(cpu65_C) << 8);
    cpu65_FlagZ = cpu65_D == 0;
    // Bit 15 of C lands in bit 23 of D after the shift by 8, the bit that TDC tests for N.
    cpu65_FlagN = (cpu65_C & 0x8000) != 0;
  } else if constexpr (E.Op == O::TDC) {
    // Reverses TCD's shift and drops the low byte of D: 0x1200 gives C = 0x12.
    cpu65_C = cpu65_D >> 8;
    cpu65_FlagZ = cpu65_D == 0;
    cpu65_FlagN = (cpu65_D & 0x800000) != 0;
  } else if constexpr (E.Op == O::XBA) {
    // The copy keeps the old A, which the next assignment overwrites. Flags then follow the new A,
    // formerly B.
    const uint8_t a = cpu65_A;
    cpu65_A = cpu65_B;
    cpu65_B = a;
    cpu65_SetZN8(cpu65_A);
  } else if constexpr (E.Op == O::INX) {
    // Pre-increment passes the new value to the flags, so a step from 0xFF to 0x00 sets Z.
    cpu65_SetZN8(++cpu65_X);
  } else if constexpr (E.Op == O::INY) {
    cpu65_SetZN8(++cpu65_Y);
  } else if constexpr (E.Op == O::DEX) {
    cpu65_SetZN8(--cpu65_X);
  } else if constexpr (E.Op == O::DEY) {
    cpu65_SetZN8(--cpu65_Y);
  } else {
    // ORA is taken by the first branch, so this condition is false for whatever operation arrives
    // here. Because it depends on E, it stops the build only when such a row is instantiated.
    static_assert(E.Op == O::ORA, "not a data operation");
  }
}

}  // namespace tav
