// The 65-family instruction table: one constexpr row per handler entry (page
// × 256 + byte, pages 0-3) with mnemonic, sized mnemonic, minimum processor
// type, operand prefix, suffix and kind, operation, addressing mode, width
// and cycles. The description columns, the handler table, the disassembler
// and the encoders all read these rows; nothing keeps a second copy.
//
// Contract
// - cpu65_EntryTable[i].Opcode == i for all 1024 rows (static_assert).
// - Prefix, suffix and kind follow from the addressing mode (cpu65_Form);
//   the width follows from the sized mnemonic's letter.
// - Rows for the type variants (65VU24 replacements, bit instructions) are
//   kept in their own small tables and replace page-0 rows in cpu65_Init.
//
//   constexpr cpu65_Entry e = cpu65_EntryTable[0xA9];   // LDA #
//   static_assert(e.Kind == 1 && e.Cycles == 2);
#pragma once

#include <array>
#include <cstdint>

namespace tav {

// Addressing modes, named after the operand form they are written in.
enum class cpu65_Mode : uint8_t {
  Imp,          // no operand
  Acc,          // the accumulator (or another register) is the operand
  Imm8,         // #b
  Imm16,        // #w
  Imm32,        // #l32
  DP,           // b           D + b
  DPX,          // b,X         D + ((b + X) & $FF)
  DPY,          // b,Y
  SR,           // b,S         SP + b
  DPInd,        // (b)
  DPXInd,       // (b,X)
  DPIndY,       // (b),Y
  DPIndX,       // (b),X       65VU24: index after the pointer
  DPIndLong,    // [b]
  DPIndLongY,   // [b],Y
  DPIndLongX,   // [b],X
  SRIndY,       // (b,S),Y
  Abs,          // w           DBR + w
  AbsX,         // w,X
  AbsY,         // w,Y
  AbsInd,       // (w)
  AbsIndX,      // (w),X
  AbsXInd,      // (w,X)
  AbsIndLong,   // [w]
  AbsIndLongX,  // [w],X
  Long,         // l
  LongX,        // l,X
  Rel8,         // 8-bit displacement
  Rel16,        // 16-bit displacement
  Block,        // two banks (MVN, MVP)
  Vec2,         // two bytes of a 65VU24 vector operation
  Vec3,         // three bytes
  Vec4,         // four bytes
  BitDP,        // RMB/SMB: direct-page byte, bit number in the opcode
  BitRel,       // BBR/BBS: direct-page byte and displacement
};

// Operations. Pages 1-3 reuse the page-0 names where the operation is the
// same at another width (LDA.L is LDA at 32 bits); the wide pages' own
// operations follow the bit-instruction rows.
enum class cpu65_Op : uint8_t {
  Vacant, NOP,
  ORA, AND, EOR, ADC, STA, LDA, CMP, SBC,
  LDX, LDY, STX, STY, STZ, CPX, CPY,
  BIT, BITImm, TSB, TRB,
  ASL, ROL, LSR, ROR, INC, DEC,
  TAX, TAY, TXA, TYA, TXY, TYX, TSX, TXS, TCS, TSC, TCD, TDC, XBA,
  INX, INY, DEX, DEY,
  BPL, BMI, BVC, BVS, BCC, BCS, BNE, BEQ, BRA, BRL,
  JMP, JMPInd, JMPIndX, JML, JMLInd, JSR, JSRIndX, JSL, RTS, RTL, RTI,
  BRK, COP, WDM, STP, WAI,
  PHA, PHX, PHY, PHP, PHB, PHK, PHD, PEA, PEI, PER,
  PLA, PLX, PLY, PLP, PLB, PLD,
  CLC, SEC, CLI, SEI, CLD, SED, CLV, XCE, REP, SEP,
  MVP, MVN,
  // 65VU24 page-0 replacements
  Prefix1, Prefix2, Prefix3, PHDL, PLDL, TAD, TDA,
  // bit instructions of types 1 and 3
  RMB, SMB, BBR, BBS,
  // 65VU24 pages 1-3: multiply and divide, pushes and pulls of the register
  // parts B, C and Z, exchanges between register parts (which parts comes
  // from the sized mnemonic, "XCA.W"), and the direct-page vector operations
  MUL, DIV, PushB, PullB, PHC, PLC, PHZ, PLZ, Exchange,
  MOVV, STZV, STBV, ROLV, ADCV, SBCV,
};

struct cpu65_Entry {
  uint16_t Opcode;          // page × 256 + byte
  char Mnemonic[4];         // "LDA", "???"
  char SizedMnemonic[6];    // "LDA.B", "BRK"
  uint8_t MinCPU;           // lowest processor type that has the row
  char Prefix[2];           // "", "#", "(", "["
  char Suffix[7];           // "", ",X", ",S),Y", ...
  uint8_t Kind;             // operand kind (0-5, 11-13, 32-34)
  cpu65_Op Op;
  cpu65_Mode Mode;
  uint8_t Width;            // data width in bits (8, 16, 32), 0 for none
  uint8_t Cycles;           // cycles the handler adds (branches: when not taken)
};

// Operand bytes after the opcode (after the second byte on pages 1-3).
constexpr int cpu65_KindBytes(int kind) {
  switch (kind) {
    case 0: return 0;
    case 1: case 5: case 11: return 1;
    case 2: case 12: case 13: case 32: return 2;
    case 3: case 33: return 3;
    case 4: case 34: return 4;
    default: return -1;
  }
}

struct cpu65_FormText {
  const char* Prefix;
  const char* Suffix;
  uint8_t Kind;
};

// How an addressing mode is written.
constexpr cpu65_FormText cpu65_Form(cpu65_Mode m) {
  using M = cpu65_Mode;
  switch (m) {
    case M::Imp: case M::Acc: return {"", "", 0};
    case M::Imm8: return {"#", "", 1};
    case M::Imm16: return {"#", "", 2};
    case M::Imm32: return {"#", "", 4};
    case M::DP: return {"", "", 1};
    case M::DPX: return {"", ",X", 1};
    case M::DPY: return {"", ",Y", 1};
    case M::SR: return {"", ",S", 1};
    case M::DPInd: return {"(", ")", 1};
    case M::DPXInd: return {"(", ",X)", 1};
    case M::DPIndY: return {"(", "),Y", 1};
    case M::DPIndX: return {"(", "),X", 1};
    case M::DPIndLong: return {"[", "]", 1};
    case M::DPIndLongY: return {"[", "],Y", 1};
    case M::DPIndLongX: return {"[", "],X", 1};
    case M::SRIndY: return {"(", ",S),Y", 1};
    case M::Abs: return {"", "", 2};
    case M::AbsX: return {"", ",X", 2};
    case M::AbsY: return {"", ",Y", 2};
    case M::AbsInd: return {"(", ")", 2};
    case M::AbsIndX: return {"(", "),X", 2};
    case M::AbsXInd: return {"(", ",X)", 2};
    case M::AbsIndLong: return {"[", "]", 2};
    case M::AbsIndLongX: return {"[", "],X", 2};
    case M::Long: return {"", "", 3};
    case M::LongX: return {"", ",X", 3};
    case M::Rel8: return {"", "", 11};
    case M::Rel16: return {"", "", 12};
    case M::Block: case M::Vec2: return {"", "", 32};
    case M::Vec3: return {"", "", 33};
    case M::Vec4: return {"", "", 34};
    case M::BitDP: return {"#", "", 5};
    case M::BitRel: return {"#", "", 13};
  }
  return {"", "", 0};
}

namespace cpu65_table_detail {

template <int N>
constexpr void copy(char (&dst)[N], const char* src) {
  int i = 0;
  for (; src[i] != 0 && i < N - 1; ++i) dst[i] = src[i];
  for (; i < N; ++i) dst[i] = 0;
}

constexpr int widthOf(const char* sized) {
  int i = 0;
  while (sized[i] != 0 && sized[i] != '.') ++i;
  if (sized[i] == 0) return 0;
  switch (sized[i + 1]) {
    case 'B': return 8;
    case 'W': return 16;
    case 'L': return 32;
    default: return 0;  // V: a run of direct-page bytes
  }
}

// sized: the sized mnemonic; nullptr means mnemonic + ".B"; "" means none.
constexpr cpu65_Entry row(int opcode, const char* mnemonic, const char* sized, int minCPU,
                          cpu65_Op op, cpu65_Mode mode, int cycles) {
  cpu65_Entry e{};
  e.Opcode = static_cast<uint16_t>(opcode);
  copy(e.Mnemonic, mnemonic);
  if (sized == nullptr) {
    copy(e.SizedMnemonic, mnemonic);
    e.SizedMnemonic[3] = '.';
    e.SizedMnemonic[4] = 'B';
    e.SizedMnemonic[5] = 0;
  } else if (sized[0] == 0) {
    copy(e.SizedMnemonic, mnemonic);
  } else {
    copy(e.SizedMnemonic, sized);
  }
  e.MinCPU = static_cast<uint8_t>(minCPU);
  const cpu65_FormText f = cpu65_Form(mode);
  copy(e.Prefix, f.Prefix);
  copy(e.Suffix, f.Suffix);
  e.Kind = f.Kind;
  e.Op = op;
  e.Mode = mode;
  e.Width = static_cast<uint8_t>(widthOf(e.SizedMnemonic));
  e.Cycles = static_cast<uint8_t>(cycles);
  return e;
}

constexpr bool same(const char* a, const char* b) {
  int i = 0;
  for (; a[i] != 0 && b[i] != 0; ++i)
    if (a[i] != b[i]) return false;
  return a[i] == b[i];
}

}  // namespace cpu65_table_detail

// A "???" row: the processor lacks the instruction; cpu65_NOP serves it.
constexpr cpu65_Entry cpu65_VacantRow(int opcode, int minCPU) {
  return cpu65_table_detail::row(opcode, "???", "", minCPU, cpu65_Op::Vacant, cpu65_Mode::Imp, 2);
}

}  // namespace tav
