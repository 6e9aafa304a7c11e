// Every page-0 opcode as cases {type, registers, flags, memory, bytes} ->
// {registers, flags, memory, cycles, bytes consumed}: the accumulator group
// and the read-modify-write group as a matrix of addressing modes and
// operations, the other opcodes one case each, then what each processor
// type changes.
#include <gtest/gtest.h>

#include <set>

#include "cpu65/table_rows.h"
#include "cpu65_cases.h"

namespace tav {
namespace {

// Runs on every processor type; a case runs where its row exists unchanged.
class Cpu65Opcodes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { cpu65_TestInit(GetParam()); }
  // Tells whether a type puts another instruction in this opcode's place, so that the common case
  // no longer applies. Type 5 lists its replacements in its own rows. Types 1 and 3 use the
  // columns ending in 7 and F for bit instructions: $47 and $CF both count as replaced there,
  // which also drops the accumulator group's offsets $07, $0F, $17 and $1F.
  static bool replaced(int type, int opcode) {
    if (type == 5)
      for (const cpu65_Entry& e : cpu65_VU24Rows)
        if (e.Opcode == opcode) return true;
    return (type == 1 || type == 3) && ((opcode & 0x0F) == 0x07 || (opcode & 0x0F) == 0x0F);
  }
  // The case's row exists on this type and the case stays in bank 0 where
  // the type's 16-bit program counter would change it.
  static bool runsOn(int type, const Cpu65Case& c) {
    const int opcode = c.Code[0];
    if (cpu65_EntryTable[opcode].MinCPU > type || replaced(type, opcode)) return false;
    if (type < 4) {
      // The registers afterwards are laid over those before, so a register that the case does not
      // name in After counts as unchanged.
      const Cpu65Regs before = Cpu65Regs{}.with(c.Before);
      const Cpu65Regs after = before.with(c.After);
      // Types 0 to 3 cannot hold a program counter beyond $FFFF, so cases such as JML to $123456,
      // or the BRL that ends at $FF9003, are passed over.
      if (before.PC > 0xFFFF || after.PC > 0xFFFF) return false;
      if (opcode == 0x4C || opcode == 0x20 || opcode == 0x60 || opcode == 0x6B) return false;  // banks
      // The common case has its pointer at $10FF and takes the high byte from $1100. Type 0 would
      // take it from $1000, so TypeVariants tests that type separately.
      if (opcode == 0x6C && type == 0) return false;  // JMP (abs) in its page, below
    }
    return true;
  }
  // Takes the case by value because it writes the type under test into it; the type number in the
  // tables therefore has no effect here. A case that does not fit the type is skipped without a
  // message, so a pass does not mean that each case ran.
  void check(Cpu65Case c) {
    c.Type = GetParam();
    if (runsOn(c.Type, c)) cpu65_CheckCase(c);
  }
};

// An addressing mode of the accumulator group: operand bytes, registers and
// pointer bytes that make the effective address `Target`.
struct ModeSetup {
  // Base $60 with offset $05 gives opcode $65, for example. The same offset means the same
  // addressing mode for each operation in kAluOps.
  int Offset;  // added to the group's base opcode
  std::vector<int> Operand;
  std::string Regs;
  Cpu65Memory Pointers;
  int64_t Target;  // -1: immediate
};

// The numbers are picked so that a wrong wrap or bank gives another address. Offset $01: $10 + X 4
// + D $300 = $314, which holds $1234, and the data bank makes it $021234. Offset $15: $F0 + $20
// wraps to $10 within the page, giving $310. Offset $19: $FFF0 + $20 wraps to $0010 and stays in
// bank 2. The modes with a 24-bit address, $07, $0F, $17 and $1F, name their own bank and ignore
// the data bank of 2, as in $033456. Register values are hexadecimal.
const std::vector<ModeSetup> kAluModes = {
    {0x01, {0x10}, "X=4 D=300 DBR=20000", {{0x314, 0x34}, {0x315, 0x12}}, 0x021234},
    {0x03, {0x05}, "S=1F0 DBR=20000", {}, 0x1F5},
    {0x05, {0x20}, "D=300 DBR=20000", {}, 0x320},
    {0x07, {0x30}, "D=300", {{0x330, 0x56}, {0x331, 0x34}, {0x332, 0x03}}, 0x033456},
    {0x09, {0x5A}, "", {}, -1},
    {0x0D, {0x78, 0x56}, "DBR=20000", {}, 0x025678},
    {0x0F, {0x9A, 0x78, 0x04}, "DBR=20000", {}, 0x04789A},
    {0x11, {0x40}, "Y=20 D=300 DBR=20000", {{0x340, 0xF0}, {0x341, 0x20}}, 0x022110},
    {0x12, {0x50}, "D=300 DBR=20000", {{0x350, 0x00}, {0x351, 0x30}}, 0x023000},
    {0x13, {0x03}, "Y=5 S=1F0 DBR=20000", {{0x1F3, 0x00}, {0x1F4, 0x40}}, 0x024005},
    {0x15, {0xF0}, "X=20 D=300 DBR=20000", {}, 0x310},
    {0x17, {0x60}, "Y=7 D=300 DBR=20000", {{0x360, 0x00}, {0x361, 0x50}, {0x362, 0x05}}, 0x055007},
    {0x19, {0xF0, 0xFF}, "Y=20 DBR=20000", {}, 0x020010},
    {0x1D, {0x00, 0x60}, "X=11 DBR=20000", {}, 0x026011},
    {0x1F, {0x00, 0x70, 0x06}, "X=22 DBR=20000", {}, 0x067022},
};

// Results with A = $33, the operand $5A and the carry set.
struct AluOp {
  int Base;
  // P= gives the complete set of flags, so a flag missing from the list must be clear afterwards.
  std::string After;  // registers afterwards; "" for STA
  std::vector<int> Cycles;  // per mode, in the order of kAluModes; 0 = no such opcode
};

// ADC gives $33 + $5A + 1 = $8E: the carry goes in, none comes out, and two positive values giving
// a negative one set V. SBC gives $33 - $5A = $D9 with no extra borrow, since the carry was set;
// the borrow then clears it. CMP does the same subtraction but keeps only the flags. ORA, AND, EOR
// and LDA leave the carry set, which is why C stays in their lists.
const std::vector<AluOp> kAluOps = {
    {0x00, "A=7B P=C", {6, 4, 3, 6, 2, 4, 5, 5, 5, 7, 4, 6, 4, 4, 4}},      // ORA
    {0x20, "A=12 P=C", {6, 4, 3, 6, 2, 4, 5, 5, 5, 7, 4, 6, 4, 4, 5}},      // AND
    {0x40, "A=69 P=C", {6, 4, 3, 6, 2, 4, 5, 5, 5, 6, 4, 6, 4, 4, 5}},      // EOR
    {0x60, "A=8E P=NV", {6, 4, 3, 6, 2, 4, 5, 5, 5, 7, 4, 6, 4, 4, 5}},     // ADC
    {0x80, "", {6, 4, 3, 6, 0, 4, 5, 6, 5, 7, 4, 6, 5, 5, 5}},              // STA
    {0xA0, "A=5A P=C", {6, 4, 3, 6, 2, 4, 5, 5, 5, 7, 4, 6, 4, 4, 5}},      // LDA
    {0xC0, "P=N", {6, 4, 3, 6, 2, 4, 5, 5, 5, 7, 4, 6, 4, 4, 5}},           // CMP
    {0xE0, "A=D9 P=N", {6, 4, 3, 6, 2, 4, 5, 5, 5, 7, 4, 6, 4, 4, 5}},      // SBC
};

// Builds a case for each pair of operation and mode: 8 times 15, less the one pair without an
// opcode, makes 119 cases.
TEST_P(Cpu65Opcodes, AccumulatorGroupInEveryMode) {
  for (const AluOp& op : kAluOps) {
    for (std::size_t m = 0; m < kAluModes.size(); ++m) {
      const ModeSetup& mode = kAluModes[m];
      // Only STA has a 0 here, for the immediate mode; that opcode, $89, is BIT # and is tested
      // with the other opcodes.
      if (op.Cycles[m] == 0) continue;
      Cpu65Case c;
      // The number in the name is decimal, so a failure in $65 is reported as opcode 101.
      c.Name = "opcode " + std::to_string(op.Base + mode.Offset);
      c.Code = {op.Base + mode.Offset};
      c.Code.insert(c.Code.end(), mode.Operand.begin(), mode.Operand.end());
      // No mode sets A or P itself, so adding them here cannot clash with the mode's registers.
      c.Before = mode.Regs + " A=33 P=C";
      c.Memory = mode.Pointers;
      // In immediate mode the operand $5A is already among the code bytes. STA gets no operand in
      // memory either, since its target is what the test checks: it must hold A's $33 afterwards.
      if (mode.Target >= 0 && op.Base != 0x80) c.Memory.push_back({mode.Target, 0x5A});
      c.After = op.After;
      if (op.Base == 0x80) c.MemoryAfter = {{mode.Target, 0x33}};
      c.Cycles = op.Cycles[m];
      check(c);
    }
  }
}

TEST_P(Cpu65Opcodes, ReadModifyWriteGroupInEveryMode) {
  struct Mode { int Offset; std::vector<int> Operand; std::string Regs; int64_t Target; int Cycles; };
  // The mode with target -1 works on the accumulator, so $81 goes into A there instead of into
  // memory.
  const std::vector<Mode> modes = {
      {0x06, {0x20}, "D=300", 0x320, 5},   {0x0A, {}, "A=81", -1, 2},
      {0x0E, {0x78, 0x56}, "DBR=20000", 0x025678, 6},
      {0x16, {0xF0}, "X=20 D=300", 0x310, 6},
      {0x1E, {0x00, 0x60}, "X=11 DBR=20000", 0x026011, 6},
  };
  // Base opcode (accumulator form for INC and DEC given separately), result
  // of $81 with the carry clear, flags afterwards.
  struct Op { int Base; int AccOpcode; int Result; std::string Flags; };
  // INC and DEC need their accumulator opcodes spelled out because base plus $0A would be wrong:
  // $E0 + $0A is $EA, NOP, and $C0 + $0A is $CA, DEX. The value $81 has both end bits set, so a
  // shift to either side sets the carry.
  const std::vector<Op> ops = {
      {0x00, 0x0A, 0x02, "C"}, {0x20, 0x2A, 0x02, "C"}, {0x40, 0x4A, 0x40, "C"},
      {0x60, 0x6A, 0x40, "C"}, {0xE0, 0x1A, 0x82, "N"}, {0xC0, 0x3A, 0x80, "N"},
  };
  for (const Op& op : ops) {
    for (const Mode& mode : modes) {
      Cpu65Case c;
      const int opcode = mode.Target < 0 ? op.AccOpcode : op.Base + mode.Offset;
      c.Name = "opcode " + std::to_string(opcode);
      c.Code = {opcode};
      c.Code.insert(c.Code.end(), mode.Operand.begin(), mode.Operand.end());
      // V is set beforehand to show that these operations leave it alone. The carry is clear, so
      // the rotates bring in a 0: ROL of $81 gives $02, not $03.
      c.Before = mode.Regs + " P=V";
      if (mode.Target >= 0) {
        c.Memory = {{mode.Target, 0x81}};
        c.MemoryAfter = {{mode.Target, op.Result}};
        c.After = "P=V" + op.Flags;
      } else {
        // Writes the result as two hexadecimal digits: $82 is 130, 130 / 16 = 8 and 130 % 16 = 2,
        // giving "A=82". This works only while both digits are below 10, as they are for the
        // results above; a result like $1F would come out as "115".
        c.After = "A=" + std::to_string(op.Result / 16) + std::to_string(op.Result % 16) +
                  " P=V" + op.Flags;
      }
      c.Cycles = mode.Cycles;
      check(c);
    }
  }
}

// The columns are name, type, code, registers before, memory before, registers after, memory after
// and cycles. Unless a case says otherwise, the code starts at $1000 and the stack at $1FF. A
// branch counts from the next instruction: BVC with $FC goes to $1002 - 4 = $0FFE, and BRL with
// $8000 goes to $1003 - $8000, which wraps to $FF9003. PEI with operand $FF reads $3FF and then
// $300, staying in the page. BRK pushes its own address plus 2, here $1236, high byte first, then
// the flags. P=- means that no flag is left set.
std::vector<Cpu65Case> otherOpcodeCases() {
  return {
      // index registers
      {"LDX #", 4, {0xA2, 0x80}, "", {}, "X=80 P=N", {}, 2},
      {"LDX dp", 4, {0xA6, 0x10}, "D=300", {{0x310, 0}}, "P=Z", {}, 3},
      {"LDX abs", 4, {0xAE, 0x00, 0x20}, "DBR=10000", {{0x12000, 0x7F}}, "X=7F", {}, 4},
      {"LDX dp,Y", 4, {0xB6, 0xF0}, "Y=20 D=300", {{0x310, 0x11}}, "X=11", {}, 4},
      {"LDX abs,Y", 4, {0xBE, 0xFF, 0x20}, "Y=1", {{0x2100, 0x22}}, "X=22", {}, 4},
      {"LDY #", 4, {0xA0, 0x00}, "Y=5", {}, "Y=0 P=Z", {}, 2},
      {"LDY dp", 4, {0xA4, 0x10}, "", {{0x10, 0x33}}, "Y=33", {}, 3},
      {"LDY abs", 4, {0xAC, 0x00, 0x20}, "", {{0x2000, 0x44}}, "Y=44", {}, 4},
      {"LDY dp,X", 4, {0xB4, 0x10}, "X=1", {{0x11, 0x55}}, "Y=55", {}, 4},
      {"LDY abs,X", 4, {0xBC, 0x00, 0x20}, "X=2 Y=1 E=1", {{0x2102, 0x66}}, "Y=66", {}, 4},
      {"STX dp", 4, {0x86, 0x10}, "X=12", {}, "", {{0x10, 0x12}}, 3},
      {"STX abs", 4, {0x8E, 0x00, 0x20}, "X=13", {}, "", {{0x2000, 0x13}}, 4},
      {"STX dp,Y", 4, {0x96, 0xFF}, "X=14 Y=2", {}, "", {{0x01, 0x14}}, 4},
      {"STY dp", 4, {0x84, 0x10}, "Y=15", {}, "", {{0x10, 0x15}}, 3},
      {"STY abs", 4, {0x8C, 0x00, 0x20}, "Y=16", {}, "", {{0x2000, 0x16}}, 4},
      {"STY dp,X", 4, {0x94, 0x10}, "X=1 Y=17", {}, "", {{0x11, 0x17}}, 4},
      {"STZ dp", 4, {0x64, 0x10}, "", {{0x10, 0xFF}}, "", {{0x10, 0}}, 3},
      {"STZ dp,X", 4, {0x74, 0x10}, "X=1", {{0x11, 0xFF}}, "", {{0x11, 0}}, 4},
      {"STZ abs", 4, {0x9C, 0x00, 0x20}, "", {{0x2000, 0xFF}}, "", {{0x2000, 0}}, 4},
      {"STZ abs,X", 4, {0x9E, 0x00, 0x20}, "X=1", {{0x2001, 0xFF}}, "", {{0x2001, 0}}, 5},
      {"CPX #", 4, {0xE0, 0x10}, "X=10", {}, "P=ZC", {}, 2},
      {"CPX dp", 4, {0xE4, 0x10}, "X=0F", {{0x10, 0x10}}, "P=N", {}, 3},
      {"CPX abs", 4, {0xEC, 0x00, 0x20}, "X=20", {{0x2000, 0x10}}, "P=C", {}, 4},
      {"CPY #", 4, {0xC0, 0x10}, "Y=10", {}, "P=ZC", {}, 2},
      {"CPY dp", 4, {0xC4, 0x10}, "Y=0F", {{0x10, 0x10}}, "P=N", {}, 3},
      {"CPY abs", 4, {0xCC, 0x00, 0x20}, "Y=20", {{0x2000, 0x10}}, "P=C", {}, 4},
      // bit tests
      {"BIT dp", 4, {0x24, 0x10}, "A=01", {{0x10, 0xC0}}, "P=NVZ", {}, 3},
      {"BIT abs", 4, {0x2C, 0x00, 0x20}, "A=40 P=NV", {{0x2000, 0x40}}, "P=V", {}, 4},
      {"BIT dp,X", 4, {0x34, 0x10}, "A=80 X=1", {{0x11, 0x80}}, "P=N", {}, 4},
      {"BIT abs,X", 4, {0x3C, 0x00, 0x20}, "A=1 X=1", {{0x2001, 0x01}}, "", {}, 4},
      {"BIT #", 4, {0x89, 0x0F}, "A=F0 P=NV", {}, "P=NVZ", {}, 2},
      {"TSB dp", 4, {0x04, 0x10}, "A=0F", {{0x10, 0xF0}}, "P=Z", {{0x10, 0xFF}}, 5},
      {"TSB abs", 4, {0x0C, 0x00, 0x20}, "A=01", {{0x2000, 0x01}}, "", {{0x2000, 0x01}}, 6},
      {"TRB dp", 4, {0x14, 0x10}, "A=0F", {{0x10, 0xFF}}, "", {{0x10, 0xF0}}, 5},
      {"TRB abs", 4, {0x1C, 0x00, 0x20}, "A=0F", {{0x2000, 0xF0}}, "P=Z", {{0x2000, 0xF0}}, 6},
      // transfers
      {"TAX", 4, {0xAA}, "A=80", {}, "X=80 P=N", {}, 2},
      {"TAY", 4, {0xA8}, "A=0 Y=5", {}, "Y=0 P=Z", {}, 2},
      {"TXA", 4, {0x8A}, "X=7", {}, "A=7", {}, 2},
      {"TYA", 4, {0x98}, "Y=90", {}, "A=90 P=N", {}, 2},
      {"TXY", 4, {0x9B}, "X=3", {}, "Y=3", {}, 2},
      {"TYX", 4, {0xBB}, "Y=4", {}, "X=4", {}, 2},
      {"TSX", 4, {0xBA}, "S=123", {}, "X=23", {}, 2},
      {"TXS", 4, {0x9A}, "S=12345 X=10", {}, "S=12310", {}, 2},
      {"TCS", 4, {0x1B}, "A=34 B=12 C=105", {}, "S=51234 P=N", {}, 2},
      {"TCS zero", 4, {0x1B}, "", {}, "S=0 P=Z", {}, 2},
      {"TSC", 4, {0x3B}, "S=9ABC", {}, "A=BC B=9A C=0 P=N", {}, 2},
      {"TCD", 4, {0x5B}, "C=12", {}, "D=1200", {}, 2},
      {"TDC", 4, {0x7B}, "D=1200 A=5 B=6", {}, "C=12", {}, 2},
      {"XBA", 4, {0xEB}, "A=1 B=80", {}, "A=80 B=1 P=N", {}, 3},
      {"INX", 4, {0xE8}, "X=FF", {}, "X=0 P=Z", {}, 2},
      {"INY", 4, {0xC8}, "Y=7F", {}, "Y=80 P=N", {}, 2},
      {"DEX", 4, {0xCA}, "X=0", {}, "X=FF P=N", {}, 2},
      {"DEY", 4, {0x88}, "Y=1", {}, "Y=0 P=Z", {}, 2},
      // branches: not taken, taken, taken across a page
      {"BPL not", 4, {0x10, 0x10}, "P=N", {}, "", {}, 2},
      {"BPL", 4, {0x10, 0x10}, "", {}, "PC=1012", {}, 3},
      {"BMI", 4, {0x30, 0x10}, "P=N", {}, "PC=1012", {}, 3},
      {"BVC", 4, {0x50, 0xFC}, "", {}, "PC=FFE", {}, 4},
      {"BVS", 4, {0x70, 0x10}, "P=V", {}, "PC=1012", {}, 3},
      {"BCC", 4, {0x90, 0x10}, "P=C", {}, "", {}, 2},
      {"BCS", 4, {0xB0, 0x10}, "P=C", {}, "PC=1012", {}, 3},
      {"BNE page", 4, {0xD0, 0x20}, "PC=80EF", {}, "PC=8111", {}, 4},
      {"BEQ", 4, {0xF0, 0x10}, "P=Z", {}, "PC=1012", {}, 3},
      {"BRA", 4, {0x80, 0x7F}, "", {}, "PC=1081", {}, 4},
      {"BRL", 4, {0x82, 0x00, 0x80}, "", {}, "PC=FF9003", {}, 4},
      // jumps and calls
      {"JMP abs", 4, {0x4C, 0x00, 0x20}, "PC=31000 DBR=20000", {}, "PC=52000", {}, 3},
      {"JMP (abs)", 4, {0x6C, 0xFF, 0x10}, "", {{0x10FF, 0x34}, {0x1100, 0x12}}, "PC=1234", {}, 5},
      {"JMP (abs,X)", 4, {0x7C, 0x00, 0x20}, "X=2", {{0x2002, 0x78}, {0x2003, 0x56}}, "PC=5678", {}, 6},
      {"JML long", 4, {0x5C, 0x56, 0x34, 0x12}, "", {}, "PC=123456", {}, 4},
      {"JML [abs]", 4, {0xDC, 0x00, 0x20}, "", {{0x2000, 0x56}, {0x2001, 0x34}, {0x2002, 0x12}}, "PC=123456", {}, 6},
      {"JSR abs", 4, {0x20, 0x00, 0x20}, "", {}, "PC=2000 S=1FD", {{0x1FF, 0x10}, {0x1FE, 0x02}}, 6},
      {"JSR (abs,X)", 4, {0xFC, 0x00, 0x20}, "X=4", {}, "PC=2004 S=1FD", {{0x1FF, 0x10}, {0x1FE, 0x02}}, 8},
      {"JSL", 4, {0x22, 0x56, 0x34, 0x12}, "", {}, "PC=123456 S=1FB", {{0x1FF, 0}, {0x1FE, 0}, {0x1FD, 0x10}, {0x1FC, 0x03}}, 0},
      {"RTS", 4, {0x60}, "S=1FD", {{0x1FE, 0x02}, {0x1FF, 0x10}}, "PC=1003 S=1FF", {}, 6},
      {"RTL", 4, {0x6B}, "S=1FB", {{0x1FC, 0x03}, {0x1FD, 0x10}, {0x1FE, 0x02}}, "PC=21004 S=1FF", {}, 6},
      {"RTI", 4, {0x40}, "S=1FC P=I", {{0x1FD, 0xC3}, {0x1FE, 0x34}, {0x1FF, 0x12}}, "PC=1234 S=1FF P=NVZC", {}, 10},
      // system
      {"BRK", 4, {0x00, 0xEA}, "PC=1234 P=D", {{0xFFFE, 0x00}, {0xFFFF, 0x30}}, "PC=3000 S=1FC P=DI", {{0x1FF, 0x12}, {0x1FE, 0x36}, {0x1FD, 0x38}}, 7},
      {"COP", 4, {0x02, 0x05}, "", {}, "", {}, 7},
      {"WDM", 4, {0x42, 0x05}, "", {}, "", {}, 2},
      {"NOP", 4, {0xEA}, "", {}, "", {}, 2},
      {"STP", 4, {0xDB}, "", {}, "PC=1000", {}, 0},
      {"WAI", 4, {0xCB}, "", {}, "PC=1000", {}, 0},
      // stack
      {"PHA", 4, {0x48}, "A=12", {}, "S=1FE", {{0x1FF, 0x12}}, 3},
      {"PHX", 4, {0xDA}, "X=13", {}, "S=1FE", {{0x1FF, 0x13}}, 3},
      {"PHY", 4, {0x5A}, "Y=14", {}, "S=1FE", {{0x1FF, 0x14}}, 3},
      {"PHP", 4, {0x08}, "P=NC", {}, "S=1FE", {{0x1FF, 0xB1}}, 3},
      {"PHB", 4, {0x8B}, "DBR=120000", {}, "S=1FE", {{0x1FF, 0x12}}, 3},
      {"PHK", 4, {0x4B}, "PC=121000", {}, "S=1FD", {{0x1FF, 0x00}, {0x1FE, 0x12}}, 3},
      {"PHD", 4, {0x0B}, "D=1200", {}, "S=1FD", {{0x1FF, 0x00}, {0x1FE, 0x12}}, 4},
      {"PEA", 4, {0xF4, 0x34, 0x12}, "", {}, "S=1FD", {{0x1FF, 0x12}, {0x1FE, 0x34}}, 5},
      {"PEI", 4, {0xD4, 0xFF}, "D=300", {{0x3FF, 0x34}, {0x300, 0x12}}, "S=1FD", {{0x1FF, 0x12}, {0x1FE, 0x34}}, 6},
      {"PER", 4, {0x62, 0x10, 0x00}, "", {}, "S=1FD", {{0x1FF, 0x10}, {0x1FE, 0x13}}, 6},
      {"PLA", 4, {0x68}, "S=1FE", {{0x1FF, 0x80}}, "A=80 S=1FF P=N", {}, 4},
      {"PLX", 4, {0xFA}, "S=1FE", {{0x1FF, 0x00}}, "S=1FF P=Z", {}, 4},
      {"PLY", 4, {0x7A}, "S=1FE", {{0x1FF, 0x05}}, "Y=5 S=1FF", {}, 4},
      {"PLP", 4, {0x28}, "S=1FE", {{0x1FF, 0xFF}}, "S=1FF P=NVDIZC", {}, 4},
      {"PLB", 4, {0xAB}, "S=1FE", {{0x1FF, 0x01}}, "DBR=10000 S=1FF P=N", {}, 4},
      {"PLD", 4, {0x2B}, "S=1FD", {{0x1FE, 0x12}, {0x1FF, 0x00}}, "D=1200 S=1FF", {}, 5},
      // flags
      {"CLC", 4, {0x18}, "P=NC", {}, "P=N", {}, 2},
      {"SEC", 4, {0x38}, "", {}, "P=C", {}, 2},
      {"CLI", 4, {0x58}, "P=I", {}, "P=-", {}, 2},
      {"SEI", 4, {0x78}, "", {}, "P=I", {}, 2},
      {"CLD", 4, {0xD8}, "P=D", {}, "P=-", {}, 2},
      {"SED", 4, {0xF8}, "", {}, "P=D", {}, 2},
      {"CLV", 4, {0xB8}, "P=V", {}, "P=-", {}, 2},
      {"XCE", 4, {0xFB}, "P=C", {}, "P=- E=1", {}, 2},
      {"REP", 4, {0xC2, 0xC3}, "P=NVDIZC", {}, "P=DI", {}, 3},
      {"SEP", 4, {0xE2, 0x09}, "", {}, "P=DC", {}, 3},
      // block moves: four bytes up, one byte down
      {"MVP", 4, {0x44, 0x00, 0x00}, "A=3 X=0 Y=20 Z=3000", {{0x2000, 1}, {0x2001, 2}, {0x2002, 3}, {0x2003, 4}},
       "", {{0x3000, 1}, {0x3001, 2}, {0x3002, 3}, {0x3003, 4}}, 29},
      {"MVN", 4, {0x54, 0x00, 0x00}, "X=0 Y=20 Z=3000", {{0x2000, 9}}, "", {{0x3000, 9}}, 8},
  };
}

// Besides running the table, this collects the opcodes that the three matrix and table tests cover
// together. An opcode is noted even if this type skipped its case, so the total is the same for
// each type.
TEST_P(Cpu65Opcodes, EveryOtherPageZeroOpcode) {
  std::set<int> covered;
  for (const Cpu65Case& c : otherOpcodeCases()) {
    check(c);
    covered.insert(c.Code[0]);
  }
  // Adds the accumulator group without running it again. $89 is left out because that place in the
  // grid is no STA.
  for (const ModeSetup& m : kAluModes)
    for (const AluOp& op : kAluOps)
      if (op.Base + m.Offset != 0x89) covered.insert(op.Base + m.Offset);
  // The read-modify-write opcodes that work on memory; their accumulator forms follow separately
  // because they do not share one offset.
  for (int base : {0x00, 0x20, 0x40, 0x60, 0xC0, 0xE0})
    for (int offset : {0x06, 0x0E, 0x16, 0x1E}) covered.insert(base + offset);
  for (int acc : {0x0A, 0x2A, 0x4A, 0x6A, 0x1A, 0x3A}) covered.insert(acc);
  covered.erase(0x80 + 0x09);
  covered.insert(0x89);
  // The set counts an opcode once however many cases it has, such as the two for BPL, so 256 is
  // reached only when no opcode is without a case.
  EXPECT_EQ(covered.size(), 256u);
}

// The end of the range is not included, so the types are 0 to 5, and the three tests above run
// once for each.
INSTANTIATE_TEST_SUITE_P(EveryType, Cpu65Opcodes, ::testing::Range(0, 6));

// What the types change on page 0: missing rows run as 1-byte NOPs of 2
// cycles (COP stays), type 0's JMP (abs) stays in its page, types 1 and 3
// have the bit instructions, type 5 the prefixes and wide transfers.
TEST(Cpu65OpcodesByType, MissingRowsAreOneByteNops) {
  for (int type = 0; type <= 5; ++type) {
    cpu65_TestInit(type);
    for (int op = 0; op < 256; ++op) {
      if (cpu65_EntryTable[op].MinCPU <= type || op == 0x02) continue;
      // These columns hold the bit instructions on types 1 and 3, so they are not vacant there
      // even though the common row is missing.
      if ((type == 1 || type == 3) && ((op & 0x0F) == 0x07 || (op & 0x0F) == 0x0F)) continue;
      // The last value, 1, is the number of bytes consumed: the $AA behind the opcode must not be
      // taken as an operand. A and X hold different values and must both stay as they are.
      cpu65_CheckCase({"missing " + std::to_string(op), type, {op, 0xAA}, "A=12 X=34", {}, "", {}, 2, 1});
    }
  }
}

TEST(Cpu65OpcodesByType, TypeVariants) {
  // Both JMP cases share the same memory: type 0 takes the high byte from $2000 and reaches $1234,
  // type 2 takes it from $2100 and reaches $5634. BRA goes to $FFF0 + 2 + $10, which wraps to 2.
  // BBR3 branches when bit 3 is clear, so $08 does not branch and $F7 does, to $1003 + $20. On
  // type 5 the direct page register moves as four bytes on the stack, but its low byte and top
  // byte are dropped on the way back: $12345678 becomes $345600. TAD drops the low byte too, so
  // $123456 becomes $123400.
  const std::vector<Cpu65Case> cases = {
      {"JMP (abs) type 0", 0, {0x6C, 0xFF, 0x20}, "", {{0x20FF, 0x34}, {0x2000, 0x12}, {0x2100, 0x56}}, "PC=1234", {}, 5},
      {"JMP (abs) type 2", 2, {0x6C, 0xFF, 0x20}, "", {{0x20FF, 0x34}, {0x2000, 0x12}, {0x2100, 0x56}}, "PC=5634", {}, 5},
      {"BRA wraps at 64 KiB on type 2", 2, {0x80, 0x10}, "PC=FFF0", {}, "PC=2", {}, 5},
      {"RMB0", 1, {0x07, 0x10}, "", {{0x10, 0xFF}}, "", {{0x10, 0xFE}}, 5},
      {"SMB7", 3, {0xF7, 0x10}, "", {{0x10, 0x00}}, "", {{0x10, 0x80}}, 5},
      {"BBR3 not", 3, {0x3F, 0x10, 0x20}, "", {{0x10, 0x08}}, "", {}, 6},
      {"BBR3", 3, {0x3F, 0x10, 0x20}, "", {{0x10, 0xF7}}, "PC=1023", {}, 7},
      {"BBS3", 1, {0xBF, 0x10, 0xF0}, "", {{0x10, 0x08}}, "PC=FF3", {}, 8},
      {"vacant page-3 entry", 5, {0xDB, 0x03, 0xEA}, "", {}, "", {}, 3, 2},
      {"PHD.L", 5, {0x0B}, "D=123400", {}, "S=1FB", {{0x1FF, 0}, {0x1FE, 0x12}, {0x1FD, 0x34}, {0x1FC, 0}}, 4},
      {"PLD.L", 5, {0x2B}, "S=1FB P=N", {{0x1FC, 0x78}, {0x1FD, 0x56}, {0x1FE, 0x34}, {0x1FF, 0x12}}, "D=345600 S=1FF P=-", {}, 5},
      {"TAD", 5, {0x5B}, "A=56 B=34 C=12", {}, "D=123400", {}, 2},
      {"TDA", 5, {0x7B}, "D=123400 A=FF", {}, "A=0 B=34 C=12", {}, 2},
      {"PHN", 5, {0x8B}, "DBR=120000", {}, "S=1FE", {{0x1FF, 0x12}}, 3},
  };
  for (const Cpu65Case& c : cases) {
    // The cases are for different types, so the machine is set up again for each; here the type in
    // the table does count.
    cpu65_TestInit(c.Type);
    cpu65_CheckCase(c);
  }
  cpu65_TestInit(5);
  // The counter is compared with its own earlier value, because the loop has already run this case
  // once. Index $303 stands for page 3, opcode $03, the bytes $DB $03 of the case.
  const int64_t before = cpu65_PrefixCounters[0x303];
  // Index 8 is the vacant page-3 entry. A case inserted above it in the table shifts this index.
  cpu65_CheckCase(cases[8]);
  EXPECT_EQ(cpu65_PrefixCounters[0x303], before + 1);
}

}  // namespace
}  // namespace tav
