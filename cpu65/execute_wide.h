// The 65VU24's extended pages 1-3 (prefixes $42, $CB, $DB): one body per
// operation, instantiated per table row with the row's width (8, 16 or 32
// bits) and addressing mode; the caller adds the row's cycles and the prefix
// adds one more.
//
// Contract
// - PC points at the first operand byte (after the second opcode byte) when
//   the body starts; the run loop masks PC after the whole instruction.
// - Register views and flag rules as alu.h gives them; memory values of a
//   width are read and written by the rules of addressing.h (a failed read
//   is 0, a 16-bit write at $FFFFFF writes nothing).
// - The vector operations (.V) work on runs of direct-page bytes and add
//   one cycle per byte themselves.
//
//   cpu65_WideOp<cpu65_EntryTable[0x1A1]>();   // LDA.L #i32
#pragma once

#include "cpu65/alu.h"
#include "cpu65/stack.h"
#include "cpu65/table.h"

namespace tav {

// Lines, waits and the direct-page runs, kept out of line (handlers.cpp).
void cpu65_WaitWide();                 // WAI: PC back onto the prefix, line, 100 ms sleep
void cpu65_StopWide();                 // STP: line, run flag, PC back onto the prefix
void cpu65_WarnJSRDirectPage();        // JSR.B into a direct page of another bank
void cpu65_VectorOp(cpu65_Op op);      // MOV.V ... SBC.V, operands read here

// --- register parts named by the exchanges -------------------------------------
enum class cpu65_Part : uint8_t { A, B, X, Y, AW, XW, AL, XL, C, Z };

// A register letter of an exchange's sized mnemonic ("XCA.W": C and A) at
// the instruction's width: A and X are the views of that width, B and Y
// single bytes, C and Z the 16-bit upper registers.
constexpr cpu65_Part cpu65_PartOf(char letter, int width) {
  using P = cpu65_Part;
  switch (letter) {
    case 'A': return width == 8 ? P::A : width == 16 ? P::AW : P::AL;
    case 'X': return width == 8 ? P::X : width == 16 ? P::XW : P::XL;
    case 'B': return P::B;
    case 'Y': return P::Y;
    case 'C': return P::C;
    default: return P::Z;
  }
}
constexpr int cpu65_PartWidth(cpu65_Part p) {
  using P = cpu65_Part;
  return p == P::AL || p == P::XL ? 32 : p == P::AW || p == P::XW || p == P::C || p == P::Z ? 16 : 8;
}
template <cpu65_Part P>
inline uint64_t cpu65_GetPart() {
  using enum cpu65_Part;
  if constexpr (P == A) return cpu65_A;
  else if constexpr (P == B) return cpu65_B;
  else if constexpr (P == X) return cpu65_X;
  else if constexpr (P == Y) return cpu65_Y;
  else if constexpr (P == AW) return cpu65_AW();
  else if constexpr (P == XW) return cpu65_XW();
  else if constexpr (P == AL) return cpu65_AL();
  else if constexpr (P == XL) return cpu65_XL();
  else if constexpr (P == C) return static_cast<uint64_t>(cpu65_C) & 0xFFFF;
  else return static_cast<uint64_t>(cpu65_Z) & 0xFFFF;
}
template <cpu65_Part P>
inline void cpu65_SetPart(uint64_t v) {
  using enum cpu65_Part;
  if constexpr (P == A) cpu65_A = static_cast<uint8_t>(v);
  else if constexpr (P == B) cpu65_B = static_cast<uint8_t>(v);
  else if constexpr (P == X) cpu65_X = static_cast<uint8_t>(v);
  else if constexpr (P == Y) cpu65_Y = static_cast<uint8_t>(v);
  else if constexpr (P == AW) cpu65_SetAW(v);
  else if constexpr (P == XW) cpu65_SetXW(v);
  else if constexpr (P == AL) cpu65_SetAL(v);
  else if constexpr (P == XL) cpu65_SetXL(v);
  else if constexpr (P == C) cpu65_C = static_cast<int64_t>(v & 0xFFFF);
  else cpu65_Z = static_cast<int64_t>(v & 0xFFFF);
}

// Swaps the two parts; Z and N come from the value that moved into the
// second part (the first part's old value) at the first part's width.
template <cpu65_Part First, cpu65_Part Second>
inline void cpu65_Exchange() {
  const uint64_t first = cpu65_GetPart<First>();
  const uint64_t second = cpu65_GetPart<Second>();
  cpu65_SetPart<First>(second);
  cpu65_SetPart<Second>(first);
  cpu65_SetZN<cpu65_PartWidth(First)>(first);
}

// Read-modify-write at a width on the accumulator view (mode Acc) or on the
// value at the EA.
template <cpu65_Mode Mode, int Width, typename F>
[[gnu::always_inline]] inline void cpu65_ModifyWide(F f) {
  if constexpr (Mode == cpu65_Mode::Acc) {
    cpu65_SetAcc<Width>(f(cpu65_Acc<Width>()));
  } else {
    const int64_t ea = cpu65_EffectiveAddress<Mode>();
    cpu65_WriteAt<Width>(ea, f(cpu65_ReadAt<Width>(ea)));
  }
}

template <int Width>
inline uint64_t cpu65_Increment(uint64_t v) {
  const uint64_t r = (v + 1) & ((uint64_t{1} << Width) - 1);
  cpu65_SetZN<Width>(r);
  return r;
}
template <int Width>
inline uint64_t cpu65_Decrement(uint64_t v) {
  const uint64_t r = (v - 1) & ((uint64_t{1} << Width) - 1);
  cpu65_SetZN<Width>(r);
  return r;
}

template <cpu65_Entry E>
[[gnu::always_inline]] inline void cpu65_WideOp() {
  using O = cpu65_Op;
  constexpr cpu65_Mode Mode = E.Mode;
  constexpr int W = E.Width;
  // loads and stores
  if constexpr (E.Op == O::LDA) {
    const uint64_t v = cpu65_Operand<Mode, W>();
    cpu65_SetAcc<W>(v);
    cpu65_SetZN<W>(v);
  } else if constexpr (E.Op == O::LDX) {
    const uint64_t v = cpu65_Operand<Mode, W>();
    cpu65_SetIndex<W>(v);
    cpu65_SetZN<W>(v);
  } else if constexpr (E.Op == O::STA) {
    cpu65_WriteAt<W>(cpu65_EffectiveAddress<Mode>(), cpu65_Acc<W>());
  } else if constexpr (E.Op == O::STX) {
    cpu65_WriteAt<W>(cpu65_EffectiveAddress<Mode>(), cpu65_Index<W>());
  } else if constexpr (E.Op == O::STY) {
    cpu65_WriteAt<W>(cpu65_EffectiveAddress<Mode>(), cpu65_Y);
  } else if constexpr (E.Op == O::STZ) {
    cpu65_WriteAt<W>(cpu65_EffectiveAddress<Mode>(), 0);
  }
  // logic, arithmetic, compares
  else if constexpr (E.Op == O::ORA || E.Op == O::AND || E.Op == O::EOR) {
    const uint64_t m = cpu65_Operand<Mode, W>();
    const uint64_t a = cpu65_Acc<W>();
    const uint64_t r = E.Op == O::ORA ? (a | m) : E.Op == O::AND ? (a & m) : (a ^ m);
    cpu65_SetAcc<W>(r);
    cpu65_SetZN<W>(r);
  } else if constexpr (E.Op == O::ADC || E.Op == O::SBC) {
    const uint64_t m = cpu65_Operand<Mode, W>();
    if constexpr (W == 8) {
      if constexpr (E.Op == O::ADC) cpu65_Alu_ADC8(static_cast<uint8_t>(m));
      else cpu65_Alu_SBC8(static_cast<uint8_t>(m));
    } else {
      cpu65_Alu_CarryWide<W, E.Op == O::SBC>(m);
    }
  } else if constexpr (E.Op == O::CMP) {
    cpu65_Compare<W>(cpu65_Acc<W>(), cpu65_Operand<Mode, W>());
  } else if constexpr (E.Op == O::CPX) {
    cpu65_Compare<W>(cpu65_Index<W>(), cpu65_Operand<Mode, W>());
  } else if constexpr (E.Op == O::CPY) {
    cpu65_Compare<8>(cpu65_Y, cpu65_Operand<Mode, 8>());
  } else if constexpr (E.Op == O::MUL) {
    cpu65_Alu_MUL<W>(cpu65_Operand<Mode, W>());
  } else if constexpr (E.Op == O::DIV) {
    cpu65_Alu_DIV<W>(cpu65_Operand<Mode, W>());
  }
  // shifts, rotates, increments and decrements
  else if constexpr (E.Op == O::ASL) {
    cpu65_ModifyWide<Mode, W>([](uint64_t v) { return cpu65_ShiftASL<W>(v); });
  } else if constexpr (E.Op == O::LSR) {
    cpu65_ModifyWide<Mode, W>([](uint64_t v) { return cpu65_ShiftLSR<W>(v); });
  } else if constexpr (E.Op == O::ROL) {
    cpu65_ModifyWide<Mode, W>([](uint64_t v) { return cpu65_ShiftROL<W>(v); });
  } else if constexpr (E.Op == O::ROR) {
    cpu65_ModifyWide<Mode, W>([](uint64_t v) { return cpu65_ShiftROR<W>(v); });
  } else if constexpr (E.Op == O::INC) {
    cpu65_ModifyWide<Mode, W>(cpu65_Increment<W>);
  } else if constexpr (E.Op == O::DEC) {
    cpu65_ModifyWide<Mode, W>(cpu65_Decrement<W>);
  } else if constexpr (E.Op == O::INX) {
    cpu65_SetIndex<W>(cpu65_Increment<W>(cpu65_Index<W>()));
  } else if constexpr (E.Op == O::DEX) {
    cpu65_SetIndex<W>(cpu65_Decrement<W>(cpu65_Index<W>()));
  }
  // stack: most significant byte pushed first, least significant pulled first
  else if constexpr (E.Op == O::PHA) {
    cpu65_PushValue(cpu65_Acc<W>(), W / 8);
  } else if constexpr (E.Op == O::PHX) {
    cpu65_PushValue(cpu65_Index<W>(), W / 8);
  } else if constexpr (E.Op == O::PLA) {
    const uint64_t v = static_cast<uint64_t>(cpu65_PullValue<W / 8>());
    cpu65_SetAcc<W>(v);
    cpu65_SetZN<W>(v);
  } else if constexpr (E.Op == O::PLX) {
    const uint64_t v = static_cast<uint64_t>(cpu65_PullValue<W / 8>());
    cpu65_SetIndex<W>(v);
    cpu65_SetZN<W>(v);
  } else if constexpr (E.Op == O::PushB || E.Op == O::PHC || E.Op == O::PHZ) {
    constexpr cpu65_Part part = E.Op == O::PushB ? cpu65_Part::B
                                : E.Op == O::PHC ? cpu65_Part::C : cpu65_Part::Z;
    cpu65_PushValue(cpu65_GetPart<part>(), cpu65_PartWidth(part) / 8);
  } else if constexpr (E.Op == O::PullB || E.Op == O::PLC || E.Op == O::PLZ) {
    constexpr cpu65_Part part = E.Op == O::PullB ? cpu65_Part::B
                                : E.Op == O::PLC ? cpu65_Part::C : cpu65_Part::Z;
    constexpr int width = cpu65_PartWidth(part);
    const uint64_t v = static_cast<uint64_t>(cpu65_PullValue<width / 8>());
    cpu65_SetPart<part>(v);
    cpu65_SetZN<width>(v);
  } else if constexpr (E.Op == O::Exchange) {
    cpu65_Exchange<cpu65_PartOf(E.SizedMnemonic[1], W), cpu65_PartOf(E.SizedMnemonic[2], W)>();
  }
  // jumps and calls: the program bank is that of the address after the
  // operand; the calls push the address of the instruction's last byte
  else if constexpr (E.Op == O::JMP) {
    const int64_t target = cpu65_EffectiveAddress<Mode>();
    cpu65_PC = target + cpu65_ProgramBank();
  } else if constexpr (E.Op == O::JSR) {
    if constexpr (Mode == cpu65_Mode::DP) {
      if (((cpu65_D ^ cpu65_PC) & 0xFF0000) != 0) cpu65_WarnJSRDirectPage();
    }
    constexpr int operandBytes = cpu65_KindBytes(cpu65_Form(Mode).Kind);
    cpu65_PushValue(static_cast<uint64_t>(cpu65_PC + operandBytes - 1), 2);
    const int64_t target = cpu65_EffectiveAddress<Mode>();
    cpu65_PC = target + cpu65_ProgramBank();
    cpu65_CallDepth += 1;
  } else if constexpr (E.Op == O::JSL) {
    cpu65_PushValue(static_cast<uint64_t>(cpu65_PC + 1), 4);
    cpu65_PC = cpu65_AddrMode_AbsIndLong();
    cpu65_CallDepth += 1;
  }
  // system
  else if constexpr (E.Op == O::WAI) {
    cpu65_WaitWide();
  } else if constexpr (E.Op == O::STP) {
    cpu65_StopWide();
  } else if constexpr (E.Op == O::MOVV || E.Op == O::STZV || E.Op == O::STBV ||
                       E.Op == O::ROLV || E.Op == O::ADCV || E.Op == O::SBCV) {
    cpu65_VectorOp(E.Op);
  } else {
    static_assert(E.Op == O::LDA, "not an operation of the extended pages");
  }
}

}  // namespace tav
