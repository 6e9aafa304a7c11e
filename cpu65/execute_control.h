// Page-0 control, stack and system instructions of the 65 family: branches,
// jumps, calls and returns, BRK, COP, WDM, STP, WAI, pushes and pulls, flag
// instructions, block moves, and the entries that the 65VU24 (prefixes and
// wide direct-page transfers) and the bit-instruction types put in place.
// The caller adds the row's cycles after the body.
//
// Contract: the operand source's PC (addressing.h: cpu65_PC for the
// handlers, the run loop's local on its inline path) points after the opcode
// byte when the body starts; the body leaves it at the next instruction or
// the jump target (the run loop masks it afterwards). The system
// instructions that call out (COP, STP, WAI, MVN, MVP) and the prefixes work
// on cpu65_PC and run only through their handlers.
//
//   cpu65_ControlOp<cpu65_EntryTable[0x20]>();   // JSR abs
#pragma once

#include <type_traits>

#include "cpu65/alu.h"
#include "cpu65/stack.h"
#include "cpu65/table.h"

namespace tav {

// Lines and waits of the system instructions, kept out of line.
void cpu65_PrintJSRIndX();
void cpu65_StopInstruction();        // STP: line, run flag, PC back onto the STP
void cpu65_WaitInstruction();        // WAI: PC back, line, 100 ms sleep
void cpu65_BlockMove(bool forward);  // MVP (forward) and MVN, cycles included
// PLP and RTI: clearing I lets 40 more instructions pass before an IRQ.
inline void cpu65_PullStatus() {
  const bool wasDisabled = cpu65_FlagI;
  cpu65_UnpackStatus(cpu65_PullByte());
  if (wasDisabled && !cpu65_FlagI) cpu65_IRQCountdown = 40;
}

template <cpu65_Entry E, typename In = cpu65_OperandsAtPC>
[[gnu::always_inline]] inline void cpu65_ControlOp(In&& in = In{}) {
  using O = cpu65_Op;
  if constexpr (E.Op == O::BPL) in.PC = cpu65_AddrMode_Relative(!cpu65_FlagN, in);
  else if constexpr (E.Op == O::BMI) in.PC = cpu65_AddrMode_Relative(cpu65_FlagN, in);
  else if constexpr (E.Op == O::BVC) in.PC = cpu65_AddrMode_Relative(!cpu65_FlagV, in);
  else if constexpr (E.Op == O::BVS) in.PC = cpu65_AddrMode_Relative(cpu65_FlagV, in);
  else if constexpr (E.Op == O::BCC) in.PC = cpu65_AddrMode_Relative(!cpu65_FlagC, in);
  else if constexpr (E.Op == O::BCS) in.PC = cpu65_AddrMode_Relative(cpu65_FlagC, in);
  else if constexpr (E.Op == O::BNE) in.PC = cpu65_AddrMode_Relative(!cpu65_FlagZ, in);
  else if constexpr (E.Op == O::BEQ) in.PC = cpu65_AddrMode_Relative(cpu65_FlagZ, in);
  else if constexpr (E.Op == O::BRA) in.PC = cpu65_AddrMode_Relative(true, in);
  else if constexpr (E.Op == O::BRL) {
    const int16_t offset = static_cast<int16_t>(in.Word());
    in.PC = (in.PC + offset) & 0xFFFFFF;
  } else if constexpr (E.Op == O::JMP) {
    const int64_t w = in.Word();
    in.PC = cpu65_DBR + w + (in.PC & 0xFF0000);
  } else if constexpr (E.Op == O::JMPInd) {
    const int64_t w = in.Word();
    const int64_t bank = (in.PC & 0xFF0000);
    if (cpu65_CPUType == 0) {
      // The 6502 takes the high byte from the same page.
      const int64_t hi = cpu65_ReadByte((w & 0xFF00) | ((w + 1) & 0xFF));
      in.PC = (cpu65_ReadByte(w) | (hi << 8)) + bank;
    } else {
      in.PC = cpu65_DBR + cpu65_Bank0Pointer16(w) + bank;
    }
  } else if constexpr (E.Op == O::JMPIndX) {
    const int64_t target = cpu65_AddrMode_AbsIndX(in);
    in.PC = target + (in.PC & 0xFF0000);
  } else if constexpr (E.Op == O::JML) {
    in.PC = cpu65_AddrMode_Long(in);
  } else if constexpr (E.Op == O::JMLInd) {
    in.PC = cpu65_AddrMode_AbsIndLong(in);
  } else if constexpr (E.Op == O::JSR) {
    cpu65_PushValue(static_cast<uint64_t>(in.PC + 1), 2);
    in.Revalidate();
    const int64_t w = in.Word();
    cpu65_CallDepth += 1;
    in.PC = cpu65_DBR + (in.PC & 0xFF0000) + w;
  } else if constexpr (E.Op == O::JSRIndX) {
    cpu65_PrintJSRIndX();
    cpu65_PushValue(static_cast<uint64_t>(in.PC + 1), 2);
    in.Revalidate();
    const int64_t target = cpu65_AddrMode_AbsX(in);
    in.PC = target + (in.PC & 0xFF0000);
    cpu65_CallDepth += 1;
  } else if constexpr (E.Op == O::JSL) {
    cpu65_PushValue(static_cast<uint64_t>(in.PC + 2), 4);
    in.Revalidate();
    in.PC = cpu65_AddrMode_Long(in);
    cpu65_CallDepth += 1;
  } else if constexpr (E.Op == O::RTS) {
    cpu65_CallDepth -= 1;
    const int64_t bank = (in.PC & 0xFF0000);
    in.PC = bank + ((cpu65_Pull16() + 1) & 0xFFFF);
  } else if constexpr (E.Op == O::RTL) {
    cpu65_CallDepth -= 1;
    in.PC = (cpu65_Pull32() + 1) & 0xFFFFFF;
  } else if constexpr (E.Op == O::RTI) {
    cpu65_PullStatus();
    in.PC = cpu65_Pull16();
  } else if constexpr (E.Op == O::BRK) {
    cpu65_PushValue(static_cast<uint64_t>(in.PC + 1), 2);
    in.PC = cpu65_ReadWord(0xFFFE);
    cpu65_PushByte(static_cast<uint8_t>(cpu65_PackStatus() | 0x10));
    cpu65_FlagI = true;
    cpu65_HaltedOnBRK = false;
  } else if constexpr (E.Op == O::COP) {
    cpu65_COPHook();
    cpu65_UpdateDirectMemory();
  } else if constexpr (E.Op == O::WDM) {
    in.PC += 1;
  } else if constexpr (E.Op == O::STP) {
    cpu65_StopInstruction();
  } else if constexpr (E.Op == O::WAI) {
    cpu65_WaitInstruction();
  } else if constexpr (E.Op == O::PHA) cpu65_PushByte(cpu65_A);
  else if constexpr (E.Op == O::PHX) cpu65_PushByte(cpu65_X);
  else if constexpr (E.Op == O::PHY) cpu65_PushByte(cpu65_Y);
  else if constexpr (E.Op == O::PHP) cpu65_PushByte(static_cast<uint8_t>(cpu65_PackStatus() | 0x10));
  else if constexpr (E.Op == O::PHB) cpu65_PushByte(static_cast<uint8_t>(cpu65_DBR >> 16));
  else if constexpr (E.Op == O::PHK) {
    cpu65_PushByte(static_cast<uint8_t>(in.PC >> 24));
    cpu65_PushByte(static_cast<uint8_t>(in.PC >> 16));
  } else if constexpr (E.Op == O::PHD) {
    cpu65_PushByte(static_cast<uint8_t>(cpu65_D >> 16));
    cpu65_PushByte(static_cast<uint8_t>(cpu65_D >> 8));
  } else if constexpr (E.Op == O::PEA) {
    cpu65_PushValue(static_cast<uint64_t>(in.Word()), 2);
  } else if constexpr (E.Op == O::PEI) {
    cpu65_PushValue(static_cast<uint64_t>(cpu65_DPPointer16(in.Byte())), 2);
  } else if constexpr (E.Op == O::PER) {
    const int16_t offset = static_cast<int16_t>(in.Word());
    cpu65_PushValue(static_cast<uint64_t>((in.PC + offset) & 0xFFFF), 2);
  } else if constexpr (E.Op == O::PLA) {
    cpu65_A = cpu65_PullByte();
    cpu65_SetZN<8>(cpu65_A);
  } else if constexpr (E.Op == O::PLX) {
    cpu65_X = cpu65_PullByte();
    cpu65_SetZN<8>(cpu65_X);
  } else if constexpr (E.Op == O::PLY) {
    cpu65_Y = cpu65_PullByte();
    cpu65_SetZN<8>(cpu65_Y);
  } else if constexpr (E.Op == O::PLP) {
    cpu65_PullStatus();
  } else if constexpr (E.Op == O::PLB) {
    const uint8_t v = cpu65_PullByte();
    cpu65_DBR = int64_t{v} << 16;
    cpu65_FlagZ = v == 0;
    cpu65_FlagN = v != 0;
  } else if constexpr (E.Op == O::PLD) {
    const int64_t v = cpu65_Pull16();
    cpu65_D = v * 256;
    cpu65_FlagZ = cpu65_D == 0;
    cpu65_FlagN = (v & 0x8000) != 0;
  } else if constexpr (E.Op == O::CLC) cpu65_FlagC = false;
  else if constexpr (E.Op == O::SEC) cpu65_FlagC = true;
  else if constexpr (E.Op == O::CLI) cpu65_FlagI = false;
  else if constexpr (E.Op == O::SEI) cpu65_FlagI = true;
  else if constexpr (E.Op == O::CLD) cpu65_FlagD = false;
  else if constexpr (E.Op == O::SED) cpu65_FlagD = true;
  else if constexpr (E.Op == O::CLV) cpu65_FlagV = false;
  else if constexpr (E.Op == O::XCE) {
    const bool c = cpu65_FlagC;
    cpu65_FlagC = cpu65_FlagE;
    cpu65_FlagE = c;
  } else if constexpr (E.Op == O::REP) {
    cpu65_UnpackStatus(static_cast<uint8_t>(cpu65_PackStatus() & ~in.Byte()));
  } else if constexpr (E.Op == O::SEP) {
    cpu65_UnpackStatus(static_cast<uint8_t>(cpu65_PackStatus() | in.Byte()));
  } else if constexpr (E.Op == O::MVP) {
    cpu65_BlockMove(true);
  } else if constexpr (E.Op == O::MVN) {
    cpu65_BlockMove(false);
  } else if constexpr (E.Op == O::Prefix1 || E.Op == O::Prefix2 || E.Op == O::Prefix3) {
    constexpr int page = E.Op == O::Prefix1 ? 1 : E.Op == O::Prefix2 ? 2 : 3;
    static_assert(std::is_same_v<std::remove_cvref_t<In>, cpu65_OperandsAtPC>,
                  "the prefixed entries take their operands at PC");
    const int entry = page * 256 + in.Byte();
    cpu65_HandlerTable[entry]();
    cpu65_PrefixCounters[entry] += 1;
  } else if constexpr (E.Op == O::PHDL) {
    cpu65_PushValue(static_cast<uint64_t>(cpu65_D), 4);
  } else if constexpr (E.Op == O::PLDL) {
    cpu65_D = cpu65_Pull32() & 0xFFFF00;
    cpu65_FlagZ = cpu65_D == 0;
    cpu65_FlagN = false;
  } else if constexpr (E.Op == O::TAD) {
    cpu65_D = ((cpu65_C & 0xFF) << 16) | (int64_t{cpu65_B} << 8);
    cpu65_FlagZ = cpu65_D == 0;
    cpu65_FlagN = false;
  } else if constexpr (E.Op == O::TDA) {
    cpu65_A = static_cast<uint8_t>(cpu65_D);
    cpu65_B = static_cast<uint8_t>(cpu65_D >> 8);
    cpu65_C = (cpu65_D & 0xFFFFFFFF) >> 16;
    cpu65_FlagZ = cpu65_D == 0;
    cpu65_FlagN = false;
  } else if constexpr (E.Op == O::RMB || E.Op == O::SMB) {
    constexpr uint8_t bit = static_cast<uint8_t>(1u << ((E.Opcode >> 4) & 7));
    const int64_t ea = cpu65_AddrMode_DP(in);
    const uint8_t m = cpu65_ReadByte(ea);
    cpu65_WriteByte(ea, E.Op == O::SMB ? static_cast<uint8_t>(m | bit)
                                       : static_cast<uint8_t>(m & ~bit));
  } else if constexpr (E.Op == O::BBR || E.Op == O::BBS) {
    constexpr uint8_t bit = static_cast<uint8_t>(1u << ((E.Opcode >> 4) & 7));
    const uint8_t m = cpu65_ReadByte(cpu65_AddrMode_DP(in));
    const bool set = (m & bit) != 0;
    in.Revalidate();
    in.PC = cpu65_AddrMode_Relative(E.Op == O::BBS ? set : !set, in);
  } else {
    static_assert(E.Op == O::BRK, "not a control operation");
  }
}

}  // namespace tav
