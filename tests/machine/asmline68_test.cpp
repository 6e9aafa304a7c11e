// The 68QZ64 line assembler: its dialect (bare hex, blanks, FP registers
// with one digit, immediates sized by the instruction, absolute branch
// targets), the bytes it stores, every message, the address prefix with the
// end of the monitor's assembler mode, and its trace lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "machine/asmline68.h"
#include "machine/disasm68.h"
#include "machine/monitor.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

// Filler laid over the target before a line is assembled. No byte list in the table below contains
// EE, so a cell that still reads EE was not written by the assembler.
constexpr int kFill = 0xEE;

// One row of the table. The defaults let an accepted row give just the line and its bytes, while a
// refused row gives an empty byte list and the message.
struct Case {
  const char* line;
  std::vector<int> bytes;  // stored at the address, then a byte left as it was; none when refused
  // Compared whole with the returned text. An empty message also selects the checks: the test then
  // expects the bytes, otherwise it expects untouched memory.
  const char* message = "";
  // Branch rows depend on this, because displacements count from the end of the instruction. At
  // 2000, "BRA 2000" takes 3 bytes and stores 2000 - 2003 = -3 = FD. "BRA 2083" would need +80 in
  // that form, one too many for a signed byte, so it takes the 4-byte form with 2083 - 2004 = 7F.
  // The row at 10000 does the same for words: 8003 - 10004 = -8001 misses the word range by one,
  // so the long form stores 8003 - 10006 = FFFF7FFD.
  int64_t address = 0x2000;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failing row is then reported by its typed line instead of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.line; }

// Fixture for the table rows. GoogleTest builds a new one for each row, so the memory setup is
// repeated and no row depends on the bytes of the one before.
class AsmLine68 : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    mmu_Init(6, 8);
    // The row "cop putslot1" needs this name: its last expected byte, 21, is the index of the
    // entry set here. The row is typed in lower case to show that the lookup ignores case.
    cpu68_COPNames[0x21] = "PutSlot1";
  }
};

// Assembles one line over filled memory, then checks the message, the store address and the bytes.
// Accepted and refused lines part ways on whether the row's message is empty.
TEST_P(AsmLine68, StoresOrFails) {
  const Case& c = GetParam();
  // The window must be longer than the longest instruction plus one guard byte. The longest row is
  // "LINK #-10,SP,R13" with 12 bytes, so 16 leave room.
  for (int64_t i = 0; i < 16; ++i) mmu_SetByte(c.address + i, kFill, 1);
  // The assembler takes its target from this global and not from an argument, so it has to be set
  // before the call.
  cpu_Monitor_SetAdr = c.address;
  CaptureOutput quiet;
  EXPECT_EQ(cpu68_AsmCommand(Text(c.line)).Elements, c.message);
  // Holds for accepted and refused rows alike, as no row carries an address prefix. The colons in
  // "#:X:FFFFFFFFFFFFFFF7" belong to the immediate and must not be taken for one.
  EXPECT_EQ(cpu_Monitor_SetAdr, c.address) << "the store address never moves";
  std::vector<int> stored;
  // The bound is <= on purpose: one byte past the expected ones is read as a guard. For NOP this
  // gives {00, EE}, and an instruction stored one byte too long would replace the EE.
  for (std::size_t i = 0; i <= c.bytes.size(); ++i)
    stored.push_back(static_cast<int>(mmu_GetByte(c.address + static_cast<int64_t>(i), 1)));
  std::vector<int> expected = c.bytes;
  if (std::string(c.message).empty()) {
    // Matches the guard byte read above. Comparing whole vectors makes a failure print the
    // complete instruction instead of a single differing byte.
    expected.push_back(kFill);
    EXPECT_EQ(stored, expected);
  } else {
    // A refused line changes no byte, not even the ones it had laid out
    // before it met the error.
    EXPECT_TRUE(c.bytes.empty()) << "a refused row names no bytes";
    // For a refused row the vector read earlier holds just the first byte, since its byte list is
    // empty. The whole window is therefore read again, which also catches a stray write further
    // along.
    std::vector<int> all;
    for (int64_t i = 0; i < 16; ++i) all.push_back(static_cast<int>(mmu_GetByte(c.address + i, 1)));
    EXPECT_EQ(all, std::vector<int>(16, kFill));
  }
}

// The texts are compared exactly, so their spelling must match what the assembler returns.
// Instructions with a single operand, such as JSR, CLR and GPUCHAR, report "for parameter" without
// a number, and their rows spell that out.
const char* const kParam1 = "*** illegal adressing-mode for parameter 1";
const char* const kParam2 = "*** illegal adressing-mode for parameter 2";
const char* const kParam3 = "*** illegal adressing-mode for parameter 3";
const char* const kBranch = "*** illegal address for branch";

// Immediates from -8 to 7, taken as signed at the instruction's size, fit in the operand byte
// itself: F8 at .B is -8 and becomes 08. F7 is -9 and needs a field, so GPUCHAR #F7 stores 1F F7.
// The leading byte tells the field's width: 1F one byte, 2F two, 3F four, 4F eight. A field may be
// narrower than the instruction when the value is positive, as C8 at .L becomes 1F C8, whereas
// FFFFFFF7 at .L takes 3F and four bytes.
INSTANTIATE_TEST_SUITE_P(
    Dialect, AsmLine68,
    ::testing::Values(
        Case{"NOP", {0x00}},
        Case{"move.l r1,r2", {0x93, 0x11, 0x12}},
        Case{"MOVE R1,R2", {0xD3, 0x11, 0x12}},
        Case{"MOVER1,R2", {0xD3, 0x11, 0x12}},
        Case{"MOVE R1, R2", {0xD3, 0x11, 0x12}},
        Case{"MOVE R1 ,R2", {}, kParam1},
        Case{"MOVE ( R1 ),R2", {}, kParam1},
        Case{"MOVE #$5,R1", {}, kParam1},
        Case{"MOVE #LABEL,R1", {}, kParam1},
        Case{"MOVE #5,R1", {0xD3, 0x05, 0x11}},
        Case{"MOVE.B #F8,R1", {0x13, 0x08, 0x11}},
        Case{"MOVE.B #12C,R1", {}, kParam1},
        Case{"MOVE.W #-9,R1", {0x53, 0x2F, 0xFF, 0xF7, 0x11}},
        Case{"MOVE.B #-100,R1", {}, kParam1},
        Case{"MOVE.B #-80,R1", {0x13, 0x1F, 0x80, 0x11}},
        Case{"MOVE #-9,R1", {0xD3, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0x11}},
        Case{"MOVE #-1,R1", {0xD3, 0x0F, 0x11}},
        Case{"MOVE.L #+C8,R1", {0x93, 0x1F, 0xC8, 0x11}},
        Case{"CMP R1,#5", {0xC9, 0x11, 0x05}},
        Case{"TST #3", {0xDF, 0x03}},
        Case{"BITTST #1,#2", {0xC7, 0x01, 0x02}},
        Case{"MOVE FPA,FP1", {0xD3, 0xEA, 0xE1}},
        Case{"MOVE FP10,FP1", {}, kParam1},
        Case{"MOVE (1234),R1", {0xD3, 0xBF, 0x12, 0x34, 0x11}},
        Case{"MOVE (R1,R2*#4),R3", {0xD3, 0x52, 0x1E, 0x04, 0x13}},
        Case{"MOVE (R1,R2*#$1234),R3", {}, kParam1},
        Case{"MOVE (R1,R2*#12G),R3", {}, kParam1},
        Case{"MOVE -64(R3,R1),R2", {0xD3, 0xB1, 0x3F, 0x9C, 0x12}},
        Case{"MOVE (R1,R2),R3", {0xD3, 0xA2, 0x10, 0x13}},
        Case{"MOVE -4(R2),R3", {0xD3, 0x62, 0xFC, 0x13}},
        Case{"MOVE +(R2),R3", {}, kParam1},
        Case{"MOVE R1,VOID", {}, kParam2},
        Case{"JSR 1000", {0x80, 0xBE, 0x10, 0x00}},
        Case{"LEA 4(R1,R2),R3", {0x40, 0xA2, 0x14, 0x13}},
        Case{"DIVS R1,R2", {0xCB, 0x11, 0x12, 0x1F}},
        Case{"DIVS R1,R2,VOID", {0xCB, 0x11, 0x12, 0x1F}},
        Case{"MODS R1,R2", {0xCB, 0x11, 0x12, 0x12}},
        Case{"INC.B R1", {0x02, 0x01, 0x11}},
        Case{"DEC.L SR", {0x9C, 0x01, 0x5E}},
        Case{"CLRC", {0x47, 0x00, 0x5E, 0x5E}},
        Case{"CLRE", {0x47, 0x1F, 0x18, 0x5E, 0x5E}},
        Case{"PUSH R1", {0xD3, 0x11, 0x4E}},
        Case{"POP.W R1", {0x53, 0x3E, 0x11}},
        Case{"PEA 10(R1)", {0x40, 0x61, 0x10, 0x4E}},
        Case{"MOVEM.L (SP)+,<R0,SP>", {0x95, 0x3E, 0x40, 0x01}},
        Case{"MOVEM.W (SP)+,<R0,SP>", {}, "*** illegal adressing-mode for register-list"},
        Case{"MOVEM <R0,3>,-(SP)", {0xD4, 0x00, 0x09, 0x4E}},
        Case{"MOVEM <R0,R3>,-(SP)", {}, "*** illegal adressing-mode for register-list"},
        Case{"MOVEM <R0>,R1", {}, kParam2},
        Case{"MOVEM R1,<R0>", {}, kParam1},
        Case{"FPMOVEM <FP0,1>,-(SP)", {0x01, 0x82, 0x00, 0x03, 0x4E}},
        Case{"FPPOPM <FP1>", {0x01, 0x83, 0x3E, 0x00, 0x02}},
        Case{"FPMOVEM (SP)+,<FP8>", {},
             "*** illegal adressing-mode for floating point register-list"},
        Case{"FPSQRTFP1", {0x01, 0xB0, 0xE1, 0xE1}},
        Case{"FPSINH FP1", {0x01, 0xA6, 0xE1, 0xE1}},
        Case{"FPSQR FP2", {0x01, 0x8B, 0xE2, 0xE2}},
        Case{"FPSQR FP2,FP3", {}, "*** too much parameter"},
        Case{"INTTOFP R1,FP2", {0x01, 0x80, 0x11, 0xE2}},
        Case{"GPUSET R1", {}, "*** missing second argument"},
        Case{"SETBLK R1,(R2)", {}, "*** missing third argument"},
        // Operand kinds are the ones the processor reads: no immediate or
        // register where it reads an address, no VOID where it reads a source.
        Case{"SETBLK R1,R2,(R3)", {}, kParam2},
        Case{"MOVEBLK R1,(R2),#5", {}, kParam3},
        Case{"GPUCSET #41,#1,#2", {0x01, 0x32, 0x1F, 0x41, 0x01, 0x02}},
        Case{"GPUCHLIN R1,R0,VOID", {}, kParam3},
        // Numbers wider than 64 bits are refused wherever a number stands,
        // as the macro assembler refuses them; leading zeros do not count.
        Case{"MOVE.X #10000000000000000,R1", {}, kParam1},
        Case{"MOVE.X #FFFFFFFFFFFFFFFFF,R1", {}, kParam1},
        Case{"MOVE.L #10000000000000005,R1", {}, kParam1},
        Case{"MOVE.X #-10000000000000001,R1", {}, kParam1},
        Case{"MOVE.X #0FFFFFFFFFFFFFFFF,R1", {0xD3, 0x0F, 0x11}},
        Case{"MOVE.W #12345,R1", {}, kParam1},
        Case{"JSR 10000000000000000", {}, "*** illegal adressing-mode for parameter"},
        Case{"MOVE -10000000000000000(R2),R3", {}, kParam1},
        Case{"MOVE (R1,R2*#10000000000000004),R3", {}, kParam1},
        Case{"RTD #10000000000000000", {}, "*** illegal constant"},
        Case{"BRA 10000000000000002000", {}, "*** illegal address for branch"},
        // MMUSET keeps a long of its source, GPUCHAR a byte: their
        // immediates are read at .L and .B.
        Case{"MMUSET #FFFFFFFF,(R3)", {0x01, 0x10, 0x0F, 0x23}},
        Case{"MMUSET #FFFFFFF7,(R3)", {0x01, 0x10, 0x3F, 0xFF, 0xFF, 0xFF, 0xF7, 0x23}},
        Case{"MMUSET #100000000,(R3)", {}, kParam1},
        Case{"MMUSET #100000005,(R3)", {}, kParam1},
        Case{"MMUSET #-80000000,(R3)", {0x01, 0x10, 0x3F, 0x80, 0x00, 0x00, 0x00, 0x23}},
        Case{"MMUSET #-7FFFFFFF,(R3)", {0x01, 0x10, 0x3F, 0x80, 0x00, 0x00, 0x01, 0x23}},
        Case{"MMUSET #-80000001,(R3)", {}, kParam1},
        Case{"GPUCHAR #FF", {0x01, 0x34, 0x0F}},
        Case{"GPUCHAR #F7", {0x01, 0x34, 0x1F, 0xF7}},
        Case{"GPUCHAR #100", {}, "*** illegal adressing-mode for parameter"},
        Case{"GPUCHAR #141", {}, "*** illegal adressing-mode for parameter"},
        Case{"GPUCHAR #-80", {0x01, 0x34, 0x1F, 0x80}},
        Case{"GPUCHAR #-7F", {0x01, 0x34, 0x1F, 0x81}},
        Case{"GPUCHAR #-81", {}, "*** illegal adressing-mode for parameter"},
        // Every GPUC operand is a byte: character, column and row alike.
        Case{"GPUCSET #FF,#5,#2", {0x01, 0x32, 0x0F, 0x05, 0x02}},
        Case{"GPUCSET #141,#5,#2", {}, kParam1},
        Case{"GPUCSET #41,#141,#2", {}, kParam2},
        Case{"GPUCSET #41,#5,#10000000002", {}, kParam3},
        Case{"GPUCHLIN #-9,#77,#0", {0x01, 0x37, 0x1F, 0xF7, 0x1F, 0x77, 0x00}},
        Case{"GPUCPLOT #101,#0", {}, kParam1},
        Case{"WAIT", {0x06, 0x00, 0xFD}},
        Case{"BRA 2000", {0x06, 0x00, 0xFD}},
        Case{"BRA 2002", {0x06, 0x00, 0xFF}},
        Case{"BRA 2082", {0x06, 0x00, 0x7F}},
        Case{"BRA 2083", {0x46, 0x00, 0x00, 0x7F}},
        Case{"BEQ.W 200A", {0x46, 0x04, 0x00, 0x06}},
        Case{"BNE.L 200A", {0x86, 0x05, 0x00, 0x00, 0x00, 0x04}},
        Case{"BSR 2000", {0x06, 0x01, 0xFD}},
        Case{"BRA 8003", {0x86, 0x00, 0xFF, 0xFF, 0x7F, 0xFD}, "", 0x10000},
        Case{"BEQ.X 2000", {}, kBranch},
        Case{"BEQ LOOP", {}, kBranch},
        Case{"BEQ.Q 2000", {}, "*** illegal argument length"},
        Case{"BXX 2000", {}, "*** illegal condition for branch"},
        Case{"BF 2000", {}, "*** illegal condition for branch"},
        Case{"DBRA R3,2000", {0x0A, 0x31, 0xFD}},
        Case{"DBEQ R14,2000", {}, "*** illegal register"},
        Case{"DBNE R3", {}, "*** missing second argument"},
        Case{"SETEQ R1", {0x0F, 0x04, 0x11}},
        Case{"SETEQ.B R1", {0x0F, 0x04, 0x11}},
        // SET's byte goes to R0-RD or memory only: the processor refuses the rest.
        Case{"SETEQ VOID", {}, "*** illegal adressing-mode for destination"},
        Case{"SETEQ SP", {}, "*** illegal adressing-mode for destination"},
        Case{"SETNE FP1", {}, "*** illegal adressing-mode for destination"},
        Case{"SETNE SR", {}, "*** illegal adressing-mode for destination"},
        Case{"SETNE USP", {}, "*** illegal adressing-mode for destination"},
        Case{"SETNE RD", {0x0F, 0x05, 0x1D}},
        Case{"SETEQ.W R1", {}, "*** illegal argument length"},
        Case{"SETRA R1", {}, "*** illegal condition"},
        Case{"SETEQ #1", {}, "*** illegal adressing-mode for destination"},
        Case{"TRAP #5", {0x01, 0x00, 0x05}},
        Case{"TRAP #10", {}, "*** constant must be in range from 0...F"},
        Case{"TRAP #G", {}, "*** illegal constant"},
        Case{"TRAP 5", {}, "*** '#' expected"},
        Case{"RTD #FFFF", {0x01, 0x09, 0xFF, 0xFF}},
        Case{"cop putslot1", {0x01, 0x01, 0x21}},
        Case{"LINK #10", {}, "*** missing second argument"},
        // The processor refuses a register byte whose nibbles are equal.
        Case{"LINK #10,R13", {}, "*** missing stack-register"},
        Case{"LINK #10,SP,R13", {0x01, 0x05, 0x1F, 0x10, 0xED}},
        Case{"LINK #10,R3,R3", {}, "*** stack-register and frame-register must differ"},
        // The processor reads LINK's quick form at .L but takes a field whole.
        Case{"LINK #-8,SP,R13", {}, "*** illegal adressing-mode for displacement"},
        Case{"LINK #-10,SP,R13", {0x01, 0x05, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xED}},
        Case{"LINK G,SP,R13", {}, "*** illegal adressing-mode for displacement"},
        Case{"LINK 0,SP,R14", {}, "*** illegal frame-register"},
        Case{"UNLINK R3", {}, "*** missing stack-register"},
        Case{"UNLINK SP,R3", {0x01, 0x06, 0xE3}},
        // No bit is written to PC, and there is no 8-byte (v).
        Case{"BITCHG #1,R1,VOID", {}, kParam3},
        Case{"BITSET #1,R1,R2", {0x87, 0x01, 0x11, 0x12}},
        Case{"MOVE (123456789A),R1", {}, "*** indirect address out of long-range"},
        Case{"MOVE (12345678),R1", {0xD3, 0xCF, 0x12, 0x34, 0x56, 0x78, 0x11}},
        // The 8-byte field of d(Rb,Rx) keeps 60 bits of the displacement.
        Case{"LEA 7FFFFFFFFFFFFFF(R3,R2),R1",
             {0x40, 0xD2, 0x37, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x11}},
        Case{"LEA -800000000000000(R3,R2),R1",
             {0x40, 0xD2, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11}},
        Case{"LEA 800000000000000(R3,R2),R1", {},
             "*** displacement value (800000000000000) is outside the signed range -800000000000000...7FFFFFFFFFFFFFF"},
        // Below -2^63 no displacement is a 64-bit number: refused, the
        // message naming the value as typed.
        Case{"MOVE.X -FFFFFFFFFFFFFFFF(R2),R1", {}, kParam1},
        Case{"MOVE.X -8000000000000001(R2),R1", {}, kParam1},
        Case{"LEA -8000000000000001(R3,R2),R1", {},
             "*** displacement value (-8000000000000001) is outside the signed range -800000000000000...7FFFFFFFFFFFFFF"},
        Case{"LEA -FFFFFFFFFFFFFFFF(R3,R2),R1", {},
             "*** displacement value (-FFFFFFFFFFFFFFFF) is outside the signed range -800000000000000...7FFFFFFFFFFFFFF"},
        Case{"LEA -800000000000001(R3,R2),R1", {},
             "*** displacement value (-800000000000001) is outside the signed range -800000000000000...7FFFFFFFFFFFFFF"},
        Case{"SETEQ.B 800000000000000(R3,R2)", {},
             "*** displacement value (800000000000000) is outside the signed range -800000000000000...7FFFFFFFFFFFFFF"},
        // The listing's form of an 8-byte immediate with its top bit set.
        Case{"MOVE.B #:X:FFFFFFFFFFFFFFF7,R1", {0x13, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0x11}},
        Case{"CLR VOID", {}, "*** illegal adressing-mode for parameter"},
        Case{"MOVE.Q R1,R2", {}, "*** illegal argument length"},
        Case{"ADD R1", {}, "*** missing second argument"},
        Case{"XYZ", {}, "*** Unknown mnemonic"},
        Case{"NOP.B", {}, "*** Unknown mnemonic"},
        Case{"FPFOO FP1", {}, "*** Unknown floating point mnemonic"}));

// The immediates at each size's range ends and one past them: the value
// typed is the value the processor works with, or the line is refused.
TEST(AsmLine68Immediates, AreTheValueTypedOrRefused) {
  // A line with the register value it must produce. In refused rows r1 is a placeholder that is
  // never compared.
  struct Row {
    const char* line;
    uint64_t r1;  // R1 at the instruction's size after one step
    bool refused = false;
  };
  // The accepted range joins the signed and the unsigned one: .B takes -80 to FF, .W -8000 to
  // FFFF, .L -80000000 to FFFFFFFF. Both spellings of a bit pattern are therefore valid, such as
  // -9 and FFF7 at .W. The 8-byte ":X:" form must be the sign extension of a value that fits:
  // FFFFFFFFFFFFFF80 is -80 and passes at .B, FFFFFFFFFFFFFF7F is -81 and fails.
  const Row rows[] = {
      {"MOVE.B #FF,R1", 0xFF},         {"MOVE.B #100,R1", 0, true},
      {"MOVE.B #-80,R1", 0x80},        {"MOVE.B #-81,R1", 0, true},
      {"MOVE.W #FFFF,R1", 0xFFFF},     {"MOVE.W #10000,R1", 0, true},
      {"MOVE.W #-8000,R1", 0x8000},    {"MOVE.W #-8001,R1", 0, true},
      {"MOVE.W #-9,R1", 0xFFF7},       {"MOVE.L #FFFFFFFF,R1", 0xFFFFFFFF},
      {"MOVE.L #100000000,R1", 0, true},
      {"MOVE.L #-80000000,R1", 0x80000000}, {"MOVE.L #-80000001,R1", 0, true},
      {"MOVE #FFFFFFFFFFFFFFFF,R1", ~uint64_t{0}},
      {"MOVE #-8000000000000000,R1", 0x8000000000000000}, {"MOVE #-8000000000000001,R1", 0, true},
      // The listing's 8-byte form reads back at any size its value fits.
      {"MOVE.B #:X:FFFFFFFFFFFFFF80,R1", 0x80}, {"MOVE.B #:X:FFFFFFFFFFFFFF7F,R1", 0, true},
      {"MOVE.B #:X:100,R1", 0, true},
  };
  CaptureOutput quiet;
  mmu_Init(6, 8);
  // Assembles each line and, if it is accepted, runs it on the processor. This checks the meaning
  // of the stored bytes and not just their layout, so an encoding that both sides understand
  // differently would show up here.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // Must equal the PC set further down, so that the step executes the line just assembled.
    cpu_Monitor_SetAdr = 0x2000;
    const std::string message = cpu68_AsmCommand(Text(r.line)).Elements;
    // A refused line stores nothing, so 2000 still holds the instruction of an earlier row.
    // Stepping would run that one, hence the early continue.
    if (r.refused) {
      EXPECT_EQ(message, kParam1);
      continue;
    }
    // An assertion and not an expectation: without a stored instruction the step below would have
    // nothing meaningful to run.
    ASSERT_EQ(message, "");
    const std::string_view line = r.line;
    const std::size_t dot = line.find('.');
    // Turns the suffix into 0 to 3 for B, W, L and X. In "MOVE.W #-9,R1" the dot is at 4 and
    // line[5] is W, giving 1. Without a suffix find returns npos, which is not 4, and the size is
    // 3, the 8-byte default of MOVE.
    const int size = dot == 4 ? static_cast<int>(std::string_view("BWLX").find(line[5])) : 3;
    // The operand is 8 << size bits wide: size 1 gives 16 bits and the mask FFFF. Size 3 needs its
    // own case because shifting a 64-bit value by 64 is undefined in C++.
    const uint64_t mask = size == 3 ? ~uint64_t{0} : (uint64_t{1} << (8 << size)) - 1;
    // Starts each row from a fresh processor. The registers are written after the reset so that it
    // cannot overwrite them.
    cpu68_ResetState();
    cpu68_BuildHandlers_Core00();
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
    cpu68_SetReg(cpu68_RegSP, 0x20000);
    // A pattern that matches no expected result at any size. If the instruction left R1 alone, the
    // comparison would fail instead of passing on an old value.
    cpu68_SetReg(1, 0x5A5A5A5A5A5A5A5A);
    cpu68_SetReg(cpu68_RegPC, 0x2000);
    // Cleared so that a nonzero value after the step can only come from this instruction.
    cpu68_SetReg(cpu68_RegLastException, 0);
    cpu68_Step();
    EXPECT_EQ(cpu68_Reg(cpu68_RegLastException), 0);
    // Only the bits of the instruction's size are compared. What a narrow MOVE does to the upper
    // part of R1 is not tested here.
    EXPECT_EQ(static_cast<uint64_t>(cpu68_Reg(1)) & mask, r.r1);
  }
}

// Fixture for tests that type several lines in a row and follow the monitor's state between them.
// It does not set the store address, so a test that relies on one must set it or type a prefix.
class AsmLine68Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    mmu_Init(6, 8);
    // The mode is a global that outlives a test, so it is switched off here to keep the tests
    // independent of their order.
    cpu68_MonitorAsmMode = false;
  }
};

// Walks through three kinds of line: prefix with an instruction, prefix alone, and nothing at all.
// The steps build on each other, as the address 3000 and the saved prompt carry over from one to
// the next.
TEST_F(AsmLine68Lines, AddressPrefixSetsTheStoreAddressAndEmptyLinesEndTheMode) {
  cpu_Monitor_SetAdr = 0x2000;
  EXPECT_EQ(cpu68_AsmCommand(Text("1000: nop")).Elements, "");
  // The prefix becomes the new store address and stays there. It does not advance to 1001 past the
  // stored NOP.
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1000);
  EXPECT_EQ(mmu_GetByte(0x1000, 1), 0x00);

  // Memory cell 33 holds the prompt character. The '!' stands for the assembler's prompt and the
  // ']' saved below for the one to be put back, so the two must differ for the check to mean
  // anything.
  mmu_SetByte(0x33, '!', 1);
  cpu68_MonitorAsmMode = true;
  cpu68_MonitorSavedPrompt = ']';
  // Nothing follows the colon, so the line does two things: it takes over the address and, being
  // otherwise empty, ends the mode.
  EXPECT_EQ(cpu68_AsmCommand(Text("3000:")).Elements, "");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x3000);
  EXPECT_FALSE(cpu68_MonitorAsmMode);
  EXPECT_EQ(mmu_GetByte(0x33, 1), ']');

  // Enters the mode again for a line of blanks, which must count as empty. The saved prompt is
  // still ']' from above, and with no prefix the store address must remain 3000.
  mmu_SetByte(0x33, '!', 1);
  cpu68_MonitorAsmMode = true;
  EXPECT_EQ(cpu68_AsmCommand(Text("   ")).Elements, "");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x3000);
  EXPECT_FALSE(cpu68_MonitorAsmMode);
  EXPECT_EQ(mmu_GetByte(0x33, 1), ']');

  // Outside the mode an empty line leaves the prompt alone.
  mmu_SetByte(0x33, '*', 1);
  // The mode is already off here. The '*' differs from the saved ']', so a restore that ignored
  // the mode flag would be noticed.
  EXPECT_EQ(cpu68_AsmCommand(Text("")).Elements, "");
  EXPECT_EQ(mmu_GetByte(0x33, 1), '*');
}

// The address in front takes effect only when the line is stored.
TEST_F(AsmLine68Lines, ARefusedLineLeavesTheStoreAddress) {
  // Both cells are filled so that the end of the test can tell which one was written.
  CaptureOutput quiet;
  mmu_SetByte(0x3000, kFill, 1);
  mmu_SetByte(0x2000, kFill, 1);
  cpu_Monitor_SetAdr = 0x2000;
  EXPECT_EQ(cpu68_AsmCommand(Text("3000: MOVE.W #12345,R1")).Elements, "*** illegal adressing-mode for parameter 1");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x2000);
  EXPECT_EQ(cpu68_AsmCommand(Text("3000: MOVE.B #100,R1")).Elements, "*** illegal adressing-mode for parameter 1");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x2000);
  // The next line without a prefix shows where the assembler really stores: the NOP has to land at
  // 2000, and 3000 must keep its filler after two refused attempts.
  EXPECT_EQ(cpu68_AsmCommand(Text("NOP")).Elements, "");
  EXPECT_EQ(mmu_GetByte(0x2000, 1), 0x00);
  EXPECT_EQ(mmu_GetByte(0x3000, 1), kFill);
}

TEST_F(AsmLine68Lines, HostileAddressesWrapInsteadOfOverflowing) {
  // The largest address: every byte of the instruction lies outside memory.
  CaptureOutput quiet;
  // LINK takes five bytes here, so the addresses of the last four lie beyond the largest signed
  // 64-bit number. They must be computed with wraparound, since signed overflow is undefined in
  // C++. The line still counts as accepted and its address is kept.
  EXPECT_EQ(cpu68_AsmCommand(Text("7FFFFFFFFFFFFFFF: LINK #10,SP,R13")).Elements, "");
  EXPECT_EQ(cpu_Monitor_SetAdr, INT64_MAX);
  // Sixteen F digits are -1 as a signed address. The target 0 is then two bytes before the end of
  // a 3-byte branch, 0 - (-1 + 3) = -2, so a short branch reaches it.
  EXPECT_EQ(cpu68_AsmCommand(Text("FFFFFFFFFFFFFFFF: BRA 0")).Elements, "");
  // An address wider than 64 bits is no address: the line is refused and
  // the store address stays.
  EXPECT_EQ(cpu68_AsmCommand(Text("12345678901234567890: GPUSET R1,(R2)")).Elements, "*** Unknown mnemonic");
  // Still the -1 set by the accepted BRA line, which shows that the refused prefix was not stored
  // in part.
  EXPECT_EQ(cpu_Monitor_SetAdr, -1);
}

// Five lines are assembled at the same address, as it never advances, and their trace output is
// searched afterwards.
TEST_F(AsmLine68Lines, TraceLines) {
  cpu_Monitor_SetAdr = 0x2000;
  CaptureOutput cap;
  // The displacement is hex: -64 is -100 decimal, kept in 12 bits as F9C = 3996. Register 3 goes
  // into the nibble above it, so the full word is 3F9C = 16284. These are the two bytes 3F 9C that
  // the table above expects for the same line.
  cpu68_AsmCommand(Text("MOVE -64(R3,R1),R2"));
  cpu68_AsmCommand(Text("MOVE.X #-9,R1"));
  cpu68_AsmCommand(Text("DIVU R1,R2"));
  cpu68_AsmCommand(Text("SETEQ R1"));
  // Produces two of the expected traces: the operand text with the register, then what is left
  // after "R3," has been consumed.
  cpu68_AsmCommand(Text("DBNE R3,2000"));
  const std::vector<std::string> lines = cap.lines();
  // Looks for whole lines anywhere in the output. Extra trace lines and their order do not matter,
  // but a changed blank or digit within one of these does.
  for (const char* expected : {
           "EA: offset = 3996, reg1 = 3full = 16284",
           "cpu68_Asm2Param: datalen = C0",
           "cpu68_Asm2Param: Source Zeile = -64(R3,R1)",
           "cpu68_Asm2Param: Source arg = 16284 = 0000000000003F9C",
           "cpu68_AsmStoreArgument: FFFFFFFFFFFFFFF7",
           "cpu68_Asm3Param: length = -1, longSR = false",
           "cpu68_AsmConditionDestination: EA = 11",
           "cpu68_AsmConditionBranch: Zeile = R3,2000",
           "cpu68_AsmConditionBranch: Zeile = 2000",
       })
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

// The two texts are globals shared with the disassembler. They are given content first, and the
// line is an unknown mnemonic, so the test shows that they are emptied even when nothing gets
// assembled.
TEST_F(AsmLine68Lines, EmptiesTheDisassemblerTextsFirst) {
  cpu68_DisAsmHexText = "01 02";
  cpu68_DisAsmComment = "{+4}";
  CaptureOutput quiet;
  cpu68_AsmCommand(Text("XYZ"));
  EXPECT_EQ(cpu68_DisAsmHexText, "");
  EXPECT_EQ(cpu68_DisAsmComment, "");
}

}  // namespace
}  // namespace tav
