// The 68QZ64 disassembler: instruction texts, hex groups, lengths and the
// listing line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/disasm68.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

// Decodes 68QZ64 instructions from emulated memory and checks their text, hex groups and length.
// The disassembler takes no arguments: it starts at cpu68_DisAsmAddress, moves that address past
// what it consumed, and leaves its results in cpu68_DisAsmText and cpu68_DisAsmHexText. The
// fixture's decode wraps this sequence, and tests read the hex text right after it, before another
// decode replaces it. The constant is the first address past memory, so starting just below it
// makes an instruction run off the end.
constexpr int64_t kUnmapped = 0x4000000;  // beyond the 68QZ64's 64 MiB

// An empty list writes nothing, which lets decode be pointed at an address that holds no memory.
void poke(int64_t address, const std::vector<int>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], 1);
}

class Disasm68 : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    mmu_Init(6, 8);
    // The names as they are before the BIOS installer writes its own (a
    // test of the services may have run it in this process).
    cpu68_COPNames.fill("Illegal");
  }
  // Decodes bytes at address; returns the text and checks the length.
  std::string decode(const std::vector<int>& bytes, int64_t address = 0x1000) {
    poke(address, bytes);
    // Swallows the parameter lines that decoding a move-multiple to memory prints.
    CaptureOutput quiet;
    cpu68_DisAsmAddress = address;
    cpu68_DisAsmInstruction();
    // The disassembler has advanced the address by now, so the difference is the instruction's
    // size: 1000 to 1004 gives 4.
    length = cpu68_DisAsmAddress - address;
    return cpu68_DisAsmText;
  }
  // Holds the size from the latest decode only, so check it before decoding again.
  int64_t length = 0;
};

// Rows are decoded at decode's default address 1000, and the expected branch and PC-relative
// targets depend on it.
struct Case {
  std::vector<int> bytes;
  const char* text;
  int64_t length;
};

TEST_F(Disasm68, Instructions) {
  // Branches count from the end of the instruction: 06 00 10 gives 1003 + 10 = 1013. A PC-relative
  // operand counts from just past its own displacement, so in 93 6F 12 6F 34 the bases are 1003
  // and 1005, giving 1015 and 1039. The meaning of an operand byte depends on its place: 1F is a
  // byte immediate as source but VOID as destination. Short immediates 08 to 0F read as -8 to -1.
  // In register masks bit 0 is R0, bit 14 SP and bit 15 PC, so C001 lists R0, SP and PC.
  const std::vector<Case> cases = {
      {{0x00}, "NOP", 1},
      {{0x20}, "???", 1},
      {{0x7F}, "???", 1},
      {{0xFF}, "???", 1},
      {{0x01, 0x0B}, "???", 2},
      {{0x06, 0x00, 0xFD}, "WAIT", 3},
      {{0x46, 0x00, 0xFF, 0xFC}, "BRA.W    00001000 {-4}", 4},
      {{0x06, 0x00, 0x10}, "BRA.B    00001013 {+10}", 3},
      {{0x46, 0x01, 0xFF, 0xF0}, "BSR.W    00000FF4 {-10}", 4},
      {{0x86, 0x05, 0x00, 0x00, 0x00, 0x04}, "BNE.L    0000100A {+4}", 6},
      {{0xC6, 0x04}, "BEQ.X    BRA.?", 2},
      {{0xCA, 0x15}, "DBNE.X   R1,.?", 2},
      {{0x0A, 0xE4, 0x00}, "DBEQ.B   ???,00001003 {+0}", 3},
      {{0x0F, 0x04, 0x11}, "SETEQ.B  R1", 3},
      {{0x82, 0x08, 0x12}, "ADD.L    #-8,R2", 3},
      {{0xC2, 0x0F, 0x10}, "ADD.X    #-1,R0", 3},
      {{0x5C, 0x0E, 0x10}, "SUB.W    #-2,R0", 3},
      {{0x82, 0x1F, 0xFE, 0x11}, "ADD.L    #FE,R1", 4},
      {{0x82, 0x01, 0x12}, "INC.L    R2", 3},
      {{0x1C, 0x01, 0x12}, "DEC.B    R2", 3},
      {{0x02, 0x11, 0x5E}, "ADD.B    R1,CCR", 3},
      {{0xC2, 0x11, 0x5E}, "ADD.X    R1,???", 3},
      {{0x03, 0x11, 0x5E}, "ADDC.B   R1,CCR", 3},
      {{0xC3, 0x08, 0x11}, "ADDC.X   #-8,R1", 3},
      // An 8-byte immediate that reads as negative in the form the macro
      // assembler takes in 8 bytes.
      {{0xD3, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0x11}, "MOVE.X   #:X:FFFFFFFFFFFFFFF7,R1", 11},
      {{0xD3, 0x4F, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0x11}, "MOVE.X   #000000123456789A,R1", 11},
      // A field wider than the size that holds more than the size keeps
      // (a negative value linked into a long placeholder): the value the
      // instruction takes, which the assemblers take back at that size.
      {{0x13, 0x3F, 0xFF, 0xFF, 0xFF, 0xF7, 0x11}, "MOVE.B   #F7,R1", 7},
      {{0x53, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x11}, "MOVE.W   #8000,R1", 11},
      {{0x13, 0x2F, 0x00, 0x7F, 0x11}, "MOVE.B   #007F,R1", 5},
      // Where the instruction takes the whole field, all of it.
      {{0x01, 0x05, 0x3F, 0xFF, 0xFF, 0xFF, 0xF0, 0xED}, "LINK     #FFFFFFF0,SP,RD", 8},
      {{0x0B, 0x11, 0x12, 0x12}, "MODS.B   R1,R2", 4},
      {{0x0B, 0x11, 0x12, 0x1F}, "DIVS.B   R1,R2", 4},
      {{0x0C, 0x11, 0x1F, 0x1F}, "MODU.B   R1,VOID", 4},
      {{0x16, 0x11, 0x12, 0x12}, "MULS.B   R1,R2,R2", 4},
      {{0x13, 0x3D, 0x11}, "POPD.B   R1", 3},
      {{0x13, 0x11, 0x4D}, "PUSHD.B  R1", 3},
      {{0x93, 0x4E, 0x3E}, "MOVE.L   -(SP),(SP)+", 3},
      {{0x93, 0x3E, 0x4E}, "POP.L    -(SP)", 3},
      {{0x93, 0x5E, 0x11}, "MOVE.L   SR,R1", 3},
      {{0x93, 0x11, 0x5E}, "MOVE.L   R1,SR", 3},
      {{0x87, 0x00, 0x5E, 0x5E}, "SETC", 4},
      {{0x47, 0x1F, 0x18, 0x5E, 0x5E}, "CLRE", 5},
      {{0x87, 0x1F, 0x05, 0x5E, 0x5E}, "BITSET.X #05,SR,SR", 5},
      {{0x07, 0x00, 0x5E, 0x5E}, "BITCHG.X #0,SR,SR", 4},
      {{0x14, 0x00, 0x03, 0x4E}, "PUSHM.B  <R01>", 4},
      {{0x95, 0x3E, 0xC0, 0x01}, "POPM.L   <R0,SP,PC>", 4},
      {{0x14, 0x00, 0x00, 0x21}, "MOVEM.B  <>,(R1)", 4},
      {{0x01, 0x8B, 0xE1, 0xE1}, "FPSQR    FP1", 4},
      {{0x01, 0x88, 0xE1, 0xE1}, "FPADD    FP1,FP1", 4},
      {{0x01, 0xA0, 0xE1, 0xE1}, "FPSIN    FP1", 4},
      {{0x01, 0x83, 0x3E, 0xC0, 0x01}, "FPPOPM   <FP0EF>", 5},
      {{0x01, 0x82, 0x00, 0x03, 0x21}, "FPMOVEM  <FP01>,(R1)", 5},
      {{0x01, 0x84}, "???", 2},
      {{0x93, 0x6F, 0x80, 0x11}, "MOVE.L   -80(PC),R1 {00000F83}", 4},
      {{0x93, 0x6F, 0x12, 0x6F, 0x34}, "MOVE.L   +12(PC),+34(PC) {00001015} {00001039}", 5},
      {{0x93, 0x7F, 0x12, 0x34, 0x11}, "MOVE.L   +1234(PC),R1 {00002238}", 5},
      {{0x93, 0x50, 0xE2, 0x11}, "MOVE.L   (SP,R0*R2),R1", 4},
      {{0x93, 0x53, 0x4F, 0x12, 0x34, 0x56, 0x11}, "MOVE.L   (R4,R3*#123456),R1", 7},
      {{0x93, 0xA0, 0x18, 0x11}, "MOVE.L   -8(R1,R0),R1", 4},
      {{0x93, 0xA0, 0x10, 0x11}, "MOVE.L   (R1,R0),R1", 4},
      {{0x93, 0xB0, 0x1F, 0xFF, 0x11}, "MOVE.L   -001(R1,R0),R1", 5},
      {{0x93, 0x9F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x11}, "MOVE.L   -8000000000000000(PC),R1 {0000100A}", 11},
      {{0x93, 0x71, 0xFF, 0xFF, 0x11}, "MOVE.L   -0001(R1),R1", 5},
      {{0x93, 0x60, 0x00, 0x11}, "MOVE.L   00(R0),R1", 4},
      {{0x93, 0xBE, 0x12, 0x34, 0xAF, 0x56}, "MOVE.L   1234,(56)", 6},
      {{0x93, 0x2F, 0x12, 0x34, 0x11}, "MOVE.L   #1234,R1", 5},
      {{0x93, 0x11, 0x2F, 0x12, 0x34}, "MOVE.L   R1,???", 5},
      {{0x93, 0x1F, 0xAB, 0x1F}, "MOVE.L   #AB,VOID", 4},
      {{0xC0, 0x11}, "JMP.X    ???", 2},
      {{0x80, 0x21}, "JSR.X    (R1)", 2},
      {{0x40, 0x21, 0x4E}, "PEA.X    (R1)", 3},
      {{0x41, 0x21}, "PEA.X    (R1)", 2},
      {{0x11, 0x11}, "TAS.B    ???", 2},
      {{0x8F, 0x11}, "EXTB.L   R1", 2},
      {{0x01, 0x00, 0x05}, "TRAP     #5", 3},
      {{0x01, 0x00, 0x10}, "TRAP     ???", 3},
      {{0x01, 0x01, 0x21}, "COP      #21 (Illegal)", 3},
      {{0x01, 0x02}, "STOP", 2},
      {{0x01, 0x03}, "ILLEGAL", 2},
      {{0x01, 0x09, 0x00, 0x10}, "RTD      #0010", 4},
      {{0x01, 0x05, 0x10, 0xE1}, "LINK     R0,SP,R1", 4},
      {{0x01, 0x05, 0x08, 0xED}, "LINK     #-8,SP,RD", 4},
      {{0x01, 0x06, 0xEE}, "UNLINK   ???", 3},
      {{0x01, 0x06, 0xE1}, "UNLINK   SP,R1", 3},
      {{0x01, 0x0E, 0x08, 0x21, 0x22}, "SETBLK   #-8,(R1),(R2)", 5},
      {{0x01, 0x35}, "GPUCRSR", 2},
  };
  for (const Case& c : cases) {
    // Names the failing row by its expected text, since all rows share the same two checks.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decode(c.bytes), c.text);
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(Disasm68, HexGroupsFollowTheFetches) {
  decode({0x93, 0x7F, 0x12, 0x34, 0x11});
  // Each fetch forms one group, so the two-byte displacement prints as 1234 and the three-byte one
  // as 123456, with a space after each group, the last included.
  EXPECT_EQ(cpu68_DisAsmHexText, "93 7F 1234 11 ");
  decode({0x93, 0x53, 0x4F, 0x12, 0x34, 0x56, 0x11});
  EXPECT_EQ(cpu68_DisAsmHexText, "93 53 4F 123456 11 ");
}

TEST_F(Disasm68, UnreadableBytesShowDashesAndDecodeAsAllOnes) {
  // Nothing is written here; the opcode reads as FF, which decodes to the unknown text just as a
  // real FF does.
  EXPECT_EQ(decode({}, kUnmapped), "???");
  EXPECT_EQ(cpu68_DisAsmHexText, "-- ");
  // Only the opcode lies in memory. The mask reads as FFFF and so names all sixteen registers, and
  // the operand byte reads as FF, which is no valid destination. The dashes keep the width of each
  // fetch: four for the mask, two for the operand.
  EXPECT_EQ(decode({0x14}, kUnmapped - 1), "MOVEM.B  <R0123456789ABCD,SP,PC>,???");
  EXPECT_EQ(cpu68_DisAsmHexText, "14 ---- -- ");
  EXPECT_EQ(decode({0x01, 0x01}, kUnmapped - 2), "COP      #FF (Illegal)");
}

TEST_F(Disasm68, MoveMultipleToMemoryReportsItsParameters) {
  poke(0x1000, {0x14, 0x00, 0x03, 0x4E});
  // Calls the disassembler directly because decode would capture these lines in its own object and
  // discard them.
  CaptureOutput out;
  cpu68_DisAsmAddress = 0x1000;
  cpu68_DisAsmInstruction();
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"14: param1 = R01", "14: param2 = -(SP)"}));
}

TEST_F(Disasm68, ListingLineColumns) {
  poke(0x1000, {0x93, 0x7F, 0x12, 0x34, 0x11});
  // The second argument is the line width, and it decides where the instruction text starts.
  // Counting columns from 0, that is 53 at width 120, 38 at width 80 and 18 at width 40.
  auto [n, wide] = cpu68_DisAsmLine(0x1000, 120);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(wide.Elements, "0000001000: 93 7F 1234 11" + std::string(28, ' ') + "MOVE.L   +1234(PC),R1 {00002238}");
  auto [m, narrow] = cpu68_DisAsmLine(0x1000, 40);
  EXPECT_EQ(m, 5);
  // At width 40 only two hex groups remain and the target in braces is dropped, which leaves 39
  // characters. The returned length is still 5, so a caller stepping through memory can rely on it
  // even when the hex is cut.
  EXPECT_EQ(narrow.Elements, "0000001000: 93 7F MOVE.L   +1234(PC),R1");
  EXPECT_EQ(cpu68_DisAsmLine(0x1000, 80).second.Elements.substr(37, 10), " MOVE.L   ");
}

}  // namespace
}  // namespace tav
