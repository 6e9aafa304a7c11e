// The description table and the handler table after cpu65_Init for each
// processor type, checked against the published W65C816S opcode map.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cpu65/table_rows.h"
#include "cpu65_fixture.h"

namespace tav {
namespace {

// The W65C816S opcode map: mnemonic and addressing mode, opcode 00 to FF, in
// the data sheet's mode notation (s stack, i implied, A accumulator, r and rl
// relative, d direct page, a absolute, al long, xyc block move).
const char* const kW65C816SMap =
    "BRK s|ORA (d,x)|COP s|ORA d,s|TSB d|ORA d|ASL d|ORA [d]|PHP s|ORA #|ASL A|PHD s|TSB a|ORA a|ASL a|ORA al|"
    "BPL r|ORA (d),y|ORA (d)|ORA (d,s),y|TRB d|ORA d,x|ASL d,x|ORA [d],y|CLC i|ORA a,y|INC A|TCS i|TRB a|ORA a,x|ASL a,x|ORA al,x|"
    "JSR a|AND (d,x)|JSL al|AND d,s|BIT d|AND d|ROL d|AND [d]|PLP s|AND #|ROL A|PLD s|BIT a|AND a|ROL a|AND al|"
    "BMI r|AND (d),y|AND (d)|AND (d,s),y|BIT d,x|AND d,x|ROL d,x|AND [d],y|SEC i|AND a,y|DEC A|TSC i|BIT a,x|AND a,x|ROL a,x|AND al,x|"
    "RTI s|EOR (d,x)|WDM i|EOR d,s|MVP xyc|EOR d|LSR d|EOR [d]|PHA s|EOR #|LSR A|PHK s|JMP a|EOR a|LSR a|EOR al|"
    "BVC r|EOR (d),y|EOR (d)|EOR (d,s),y|MVN xyc|EOR d,x|LSR d,x|EOR [d],y|CLI i|EOR a,y|PHY s|TCD i|JML al|EOR a,x|LSR a,x|EOR al,x|"
    "RTS s|ADC (d,x)|PER rl|ADC d,s|STZ d|ADC d|ROR d|ADC [d]|PLA s|ADC #|ROR A|RTL s|JMP (a)|ADC a|ROR a|ADC al|"
    "BVS r|ADC (d),y|ADC (d)|ADC (d,s),y|STZ d,x|ADC d,x|ROR d,x|ADC [d],y|SEI i|ADC a,y|PLY s|TDC i|JMP (a,x)|ADC a,x|ROR a,x|ADC al,x|"
    "BRA r|STA (d,x)|BRL rl|STA d,s|STY d|STA d|STX d|STA [d]|DEY i|BIT #|TXA i|PHB s|STY a|STA a|STX a|STA al|"
    "BCC r|STA (d),y|STA (d)|STA (d,s),y|STY d,x|STA d,x|STX d,y|STA [d],y|TYA i|STA a,y|TXS i|TXY i|STZ a|STA a,x|STZ a,x|STA al,x|"
    "LDY #|LDA (d,x)|LDX #|LDA d,s|LDY d|LDA d|LDX d|LDA [d]|TAY i|LDA #|TAX i|PLB s|LDY a|LDA a|LDX a|LDA al|"
    "BCS r|LDA (d),y|LDA (d)|LDA (d,s),y|LDY d,x|LDA d,x|LDX d,y|LDA [d],y|CLV i|LDA a,y|TSX i|TYX i|LDY a,x|LDA a,x|LDX a,y|LDA al,x|"
    "CPY #|CMP (d,x)|REP #|CMP d,s|CPY d|CMP d|DEC d|CMP [d]|INY i|CMP #|DEX i|WAI i|CPY a|CMP a|DEC a|CMP al|"
    "BNE r|CMP (d),y|CMP (d)|CMP (d,s),y|PEI (d)|CMP d,x|DEC d,x|CMP [d],y|CLD i|CMP a,y|PHX s|STP i|JML [a]|CMP a,x|DEC a,x|CMP al,x|"
    "CPX #|SBC (d,x)|SEP #|SBC d,s|CPX d|SBC d|INC d|SBC [d]|INX i|SBC #|NOP i|XBA i|CPX a|SBC a|INC a|SBC al|"
    "BEQ r|SBC (d),y|SBC (d)|SBC (d,s),y|PEA a|SBC d,x|INC d,x|SBC [d],y|SED i|SBC a,y|PLX s|XCE i|JSR (a,x)|SBC a,x|INC a,x|SBC al,x";

// How an operand is written around its number: "(d),y" becomes the prefix "(", the suffix "),Y"
// and kind 1.
struct Form {
  std::string Prefix, Suffix;
  // Operand code as in cpu65_DescKind. In the map below 0 goes with no operand, 1 with immediate,
  // direct-page and stack operands, 2 with absolute, 3 with long, 11 and 12 with short and long
  // branches and 32 with block moves.
  int Kind;
};

// Translates the data sheet's mode notation. The map is built once, on the first call, and at()
// throws for a mode it lacks, so a misspelt cell in the opcode map fails the test instead of
// comparing against an empty form.
Form formOfMapMode(const std::string& mode) {
  static const std::map<std::string, Form> forms = {
      {"s", {"", "", 0}},        {"i", {"", "", 0}},          {"A", {"", "", 0}},
      {"#", {"#", "", 1}},       {"d", {"", "", 1}},          {"d,x", {"", ",X", 1}},
      {"d,y", {"", ",Y", 1}},    {"d,s", {"", ",S", 1}},      {"(d)", {"(", ")", 1}},
      {"(d,x)", {"(", ",X)", 1}}, {"(d),y", {"(", "),Y", 1}}, {"[d]", {"[", "]", 1}},
      {"[d],y", {"[", "],Y", 1}}, {"(d,s),y", {"(", ",S),Y", 1}}, {"a", {"", "", 2}},
      {"a,x", {"", ",X", 2}},    {"a,y", {"", ",Y", 2}},      {"(a)", {"(", ")", 2}},
      {"(a,x)", {"(", ",X)", 2}}, {"[a]", {"[", "]", 2}},     {"al", {"", "", 3}},
      {"al,x", {"", ",X", 3}},   {"r", {"", "", 11}},         {"rl", {"", "", 12}},
      {"xyc", {"", "", 32}},
  };
  return forms.at(mode);
}

// Where this system writes an operand differently from the map.
const std::map<int, Form> kDepartures = {
    {0x02, {"#", "", 1}},  // COP shows its command byte as an immediate
    {0x42, {"", "", 1}},   // WDM shows its signature byte
    {0xD4, {"", "", 1}},   // PEI without parentheses
};

// Cuts the map into 256 cells whose position is the opcode. Each cell is a three-letter mnemonic,
// a space and the mode, which is why the mode starts at index 4: "ORA (d),y" gives ORA and
// "(d),y".
TEST(Cpu65Table, PageZeroAgreesWithThePublishedMap) {
  cpu65_TestInit(4);
  std::vector<std::string> cells;
  std::stringstream in(kW65C816SMap);
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
  // Has to be an ASSERT: the loop indexes the cells by opcode and would read past the end of a
  // shorter list.
  ASSERT_EQ(cells.size(), 256u);
  for (int op = 0; op < 256; ++op) {
    const std::string mnemonic = cells[op].substr(0, 3);
    Form form = formOfMapMode(cells[op].substr(4));
    // Replaces the whole form but not the mnemonic, which must still agree with the map.
    if (kDepartures.count(op)) form = kDepartures.at(op);
    SCOPED_TRACE(cells[op]);
    EXPECT_EQ(cpu65_DescMnemonic[op], mnemonic);
    EXPECT_EQ(cpu65_DescPrefix[op], form.Prefix);
    EXPECT_EQ(cpu65_DescSuffix[op], form.Suffix);
    EXPECT_EQ(cpu65_DescKind[op], form.Kind);
  }
}

// The rule is mnemonic plus ".B", with two lists of exceptions. So $A9 gives "LDA.B", $22 gives
// "JSR.L" although its plain mnemonic is JSL, and $EA stays "NOP". No opcode is in both lists, so
// the order of the two checks does not matter.
TEST(Cpu65Table, SizedMnemonicsOfPageZero) {
  cpu65_TestInit(4);
  const std::map<int, std::string> renamed = {
      {0x1B, "TAS.L"}, {0x22, "JSR.L"}, {0x3B, "TSA.L"}, {0x5C, "JMP.L"}, {0xDC, "JMP.L"},
      {0x6B, "RTS.L"}, {0x82, "BRA.W"}, {0x0B, "PHD.W"}, {0x20, "JSR.W"}, {0xFC, "JSR.W"},
      {0x2B, "PLD.W"}, {0x40, "RTI.W"}, {0x4C, "JMP.W"}, {0x6C, "JMP.W"}, {0x7C, "JMP.W"},
      {0x5B, "TCD.W"}, {0x60, "RTS.W"}, {0x62, "PER.W"}, {0x7B, "TDC.W"}, {0xF4, "PEA.W"}};
  const std::set<int> noWidth = {0x00, 0x02, 0x18, 0x38, 0x42, 0x58, 0x78,
                                 0xB8, 0xCB, 0xD8, 0xDB, 0xEA, 0xF8, 0xFB};
  for (int op = 0; op < 256; ++op) {
    std::string expected = cpu65_DescMnemonic[op] + ".B";
    if (renamed.count(op)) expected = renamed.at(op);
    if (noWidth.count(op)) expected = cpu65_DescMnemonic[op];
    EXPECT_EQ(cpu65_DescSizedMnemonic[op], expected) << std::hex << op;
  }
}

// The 1024 rows are four pages of 256: the plain opcodes, then one page for each of the type 5
// prefixes. Types that lack a row must still give it a real handler, so that dispatching by any
// index works.
TEST(Cpu65Table, EveryColumnHas1024RowsAndEveryEntryAHandler) {
  for (int type = 0; type <= 5; ++type) {
    cpu65_TestInit(type);
    EXPECT_EQ(cpu65_DescMnemonic.size(), 1024u);
    EXPECT_EQ(cpu65_DescSizedMnemonic.size(), 1024u);
    EXPECT_EQ(cpu65_DescMinCPU.size(), 1024u);
    EXPECT_EQ(cpu65_DescPrefix.size(), 1024u);
    EXPECT_EQ(cpu65_DescSuffix.size(), 1024u);
    EXPECT_EQ(cpu65_DescKind.size(), 1024u);
    for (int i = 0; i < 1024; ++i) {
      EXPECT_NE(cpu65_HandlerTable[i], nullptr);
      EXPECT_NE(cpu65_HandlerTable[i], &cpu65_EmptyHandler) << type << " " << i;
      // COP keeps its minimum type 4 even on the older types, where it stays usable, so it is the
      // one row exempt from the limit.
      if (i != 0x02) {
        EXPECT_LE(cpu65_DescMinCPU[i], type) << i;
      }
    }
  }
}

// The sample takes opcodes that the 6502 lacks and two rows from the extended pages. A disabled
// row is blanked in every column and runs as NOP, while COP keeps its full description and a
// handler of its own.
TEST(Cpu65Table, Type0DisablesNewerRowsButKeepsCOP) {
  cpu65_TestInit(0);
  EXPECT_EQ(cpu65_DescMnemonic[0x02], "COP");
  EXPECT_EQ(cpu65_DescSizedMnemonic[0x02], "COP");
  EXPECT_EQ(cpu65_DescMinCPU[0x02], 4);
  EXPECT_EQ(cpu65_DescPrefix[0x02], "#");
  EXPECT_EQ(cpu65_DescKind[0x02], 1);
  EXPECT_NE(cpu65_HandlerTable[0x02], &cpu65_NOP);
  for (int op : {0x03, 0x04, 0x1A, 0x80, 0xDA, 0x42, 0xCB, 0xDB, 0xFB, 0x100, 0x2FF}) {
    SCOPED_TRACE(op);
    EXPECT_EQ(cpu65_DescMnemonic[op], "???");
    EXPECT_EQ(cpu65_DescSizedMnemonic[op], "???");
    EXPECT_EQ(cpu65_DescMinCPU[op], 0);
    EXPECT_EQ(cpu65_DescPrefix[op], "");
    EXPECT_EQ(cpu65_DescSuffix[op], "");
    EXPECT_EQ(cpu65_DescKind[op], 0);
    EXPECT_EQ(cpu65_HandlerTable[op], &cpu65_NOP);
  }
  // Type 0 addresses 64 KiB; type 4 has the 24-bit mask.
  EXPECT_EQ(cpu65_AddressMask, 0xFFFF);
}

TEST(Cpu65Table, Type4HasNoExtendedPages) {
  cpu65_TestInit(4);
  for (int i = 0x100; i < 0x400; ++i) {
    EXPECT_EQ(cpu65_DescMnemonic[i], "???");
    // A vacant row carries the type the table was built for: 4 here, 0 in the type 0 test.
    EXPECT_EQ(cpu65_DescMinCPU[i], 4);
  }
  EXPECT_EQ(cpu65_DescMnemonic[0x42], "WDM");
  EXPECT_EQ(cpu65_DescMnemonic[0xCB], "WAI");
  EXPECT_EQ(cpu65_DescMnemonic[0xDB], "STP");
  EXPECT_EQ(cpu65_AddressMask, 0xFFFFFF);
}

// On type 5 the opcodes $42, $CB and $DB are prefixes, leading to rows $100, $200 and $300 plus
// the second byte. $42 $01 is therefore row $101, and $CB $38 is row $238, PHZ.W.
TEST(Cpu65Table, Type5ReplacesPrefixAndDirectPageRows) {
  cpu65_TestInit(5);
  for (int op : {0x42, 0xCB, 0xDB}) {
    EXPECT_EQ(cpu65_DescMnemonic[op], "Q#Z");
    EXPECT_EQ(cpu65_DescSizedMnemonic[op], "Q#Z");
    EXPECT_EQ(cpu65_DescKind[op], 0);
  }
  EXPECT_EQ(cpu65_DescSizedMnemonic[0x0B], "PHD.L");
  EXPECT_EQ(cpu65_DescSizedMnemonic[0x2B], "PLD.L");
  EXPECT_EQ(cpu65_DescMnemonic[0x5B], "TAD");
  EXPECT_EQ(cpu65_DescMnemonic[0x7B], "TDA");
  EXPECT_EQ(cpu65_DescMnemonic[0x8B], "PHN");
  EXPECT_EQ(cpu65_DescMnemonic[0xAB], "PLN");
  EXPECT_EQ(cpu65_DescSizedMnemonic[0xAB], "PLN");
  EXPECT_EQ(cpu65_DescMinCPU[0x8B], 4);  // the other columns stay
  int vacant = 0;
  for (int i = 0; i < 1024; ++i) vacant += cpu65_DescMnemonic[i] == "???";
  // These 188 are as many as wide_test.cpp counts in page 3 alone, so pages 0 to 2 have no vacant
  // row on type 5.
  EXPECT_EQ(vacant, 60 + 128);
  EXPECT_EQ(cpu65_DescMnemonic[0x303], "???");
  EXPECT_EQ(cpu65_DescSizedMnemonic[0x101], "ORA.L");
  // The two mnemonic columns are separate texts: this row is OLA in one and ORA.L in the other, so
  // neither can be derived from the other.
  EXPECT_EQ(cpu65_DescMnemonic[0x101], "OLA");
  EXPECT_EQ(cpu65_DescKind[0x101], 4);
  EXPECT_EQ(cpu65_DescMnemonic[0x302], "@MV");
  EXPECT_EQ(cpu65_DescKind[0x302], 33);
  EXPECT_EQ(cpu65_DescSizedMnemonic[0x104], "PHX.L");
  EXPECT_EQ(cpu65_DescSizedMnemonic[0x238], "PHZ.W");
  EXPECT_EQ(cpu65_DescSuffix[0x20F], "],X");
}

// Types 1 and 3 both have the bit instructions, and the minimum type in these rows is the current
// type, not a fixed number. RMB and SMB have operand kind 5; the bit branches, which also need a
// branch target, have kind 13.
TEST(Cpu65Table, BitInstructionTypesNameTheirRows) {
  for (int type : {1, 3}) {
    cpu65_TestInit(type);
    EXPECT_EQ(cpu65_DescMnemonic[0x37], "RMB");
    EXPECT_EQ(cpu65_DescSizedMnemonic[0x37], "RMB.B");
    EXPECT_EQ(cpu65_DescMinCPU[0x37], type);
    EXPECT_EQ(cpu65_DescPrefix[0x37], "#");
    EXPECT_EQ(cpu65_DescKind[0x37], 5);
    EXPECT_EQ(cpu65_DescMnemonic[0x87], "SMB");
    EXPECT_EQ(cpu65_DescMnemonic[0x0F], "BBR");
    EXPECT_EQ(cpu65_DescSizedMnemonic[0xFF], "BBS.B");
    EXPECT_EQ(cpu65_DescKind[0xFF], 13);
  }
  cpu65_TestInit(1);
  EXPECT_EQ(cpu65_DescMnemonic[0x12], "???");  // type 1 stays a 6502 otherwise
  cpu65_TestInit(3);
  EXPECT_EQ(cpu65_DescMnemonic[0x12], "ORA");
}

// Checks the entry table itself, so no cpu65_TestInit is needed. Vacant entries are skipped
// because their mode means nothing, and modes not listed fall to the default unchecked: an
// immediate, for one, has as many bytes as its form's size.
TEST(Cpu65Table, OperandBytesFollowTheKind) {
  for (const cpu65_Entry& e : cpu65_EntryTable) {
    if (e.Op == cpu65_Op::Vacant) continue;
    const int bytes = cpu65_KindBytes(e.Kind);
    switch (e.Mode) {
      case cpu65_Mode::Imp: case cpu65_Mode::Acc: EXPECT_EQ(bytes, 0) << e.Opcode; break;
      case cpu65_Mode::Long: case cpu65_Mode::LongX: EXPECT_EQ(bytes, 3) << e.Opcode; break;
      case cpu65_Mode::Abs: case cpu65_Mode::AbsX: case cpu65_Mode::AbsY:
        EXPECT_EQ(bytes, 2) << e.Opcode;
        break;
      default: break;
    }
  }
}

}  // namespace
}  // namespace tav
