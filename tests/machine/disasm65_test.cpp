// The 65-family disassembler: instruction texts and lengths, and listing lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine/disasm65.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

// Writes instruction bytes into emulated memory, disassembles them from there and compares both
// the byte count and the exact text. One table drives the single-instruction cases; separate tests
// cover the prefix, COP names and whole listing lines. The machine state is global, so each test
// starts with init, which picks the processor type and turns sized mnemonics back on after the
// listing test has switched them off.
void init(int type) {
  CaptureOutput quiet;
  cpu65_Init(type, false);
  cpu65_SizedMnemonics = true;
}

// Bytes after the listed ones keep their old contents, so a row has to supply the whole
// instruction.
void poke(int64_t address, const std::vector<int>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], 1);
}

struct Case {
  int type;
  int64_t address;
  std::vector<int> bytes;
  int64_t flags;
  bool wide;
  int64_t length;
  const char* text;
};

class Instructions : public ::testing::TestWithParam<Case> {};

TEST_P(Instructions, DecodeFromTheTable) {
  const Case& c = GetParam();
  init(c.type);
  poke(c.address, c.bytes);
  // The two -1 arguments leave opcode and operand to be read from memory; the COP test passes real
  // values there instead.
  auto [length, text] = cpu65_DisAsmInstruction(c.address, -1, -1, c.flags, 1, c.wide);
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(text.Elements, c.text);
}

// Branch targets count from the next instruction: F0 05 at C000 gives C002 + 5 = C007. At FFFE the
// sum is 10005, which the narrow form cuts to 0005 and the wide form shows as 010005. With flags 1
// the branch prints its displacement instead of the target.
INSTANTIATE_TEST_SUITE_P(
    Rows, Instructions,
    ::testing::Values(Case{5, 0xC000, {0xA9, 0x00}, 0, false, 2, "LDA.B #00"},
                      Case{5, 0xC000, {0xF0, 0x05}, 0, false, 2, "BEQ.B C007"},
                      Case{5, 0xC000, {0xF0, 0x05}, 0, true, 2, "BEQ.B 00C007 {+05}"},
                      Case{5, 0xC000, {0xF0, 0xFB}, 0, false, 2, "BEQ.B BFFD"},
                      Case{5, 0xC000, {0xF0, 0xFB}, 0, true, 2, "BEQ.B 00BFFD {-05}"},
                      Case{5, 0xC000, {0xF0, 0x00}, 0, true, 2, "BEQ.B 00C002 { 00}"},
                      Case{5, 0xFFFE, {0xF0, 0x05}, 0, false, 2, "BEQ.B 0005"},
                      Case{5, 0xFFFE, {0xF0, 0x05}, 0, true, 2, "BEQ.B 010005 {+05}"},
                      Case{5, 0xC000, {0x82, 0x00, 0x80}, 0, true, 3, "BRA.W 004003 {-8000}"},
                      Case{5, 0xC000, {0x82, 0x00, 0x80}, 1, true, 3, "BRA.W -8000"},
                      Case{5, 0xC000, {0x44, 0x12, 0x34}, 0, false, 3, "MVP.B 34:12"},
                      Case{5, 0xC000, {0xDB, 0x02, 0x11, 0x22, 0x33}, 0, false, 5, "MOV.V 33:22>11"},
                      Case{5, 0xC000, {0x42, 0xFF, 0x00}, 0, false, 3, "SBC.W [00],X"},
                      Case{5, 0xC000, {0xEA}, 0, false, 1, "NOP "},
                      Case{3, 0xC000, {0x3F, 0x12, 0x05}, 0, false, 3, "BBR.B #3,12,C008"}));

TEST(Disassembler, PrefixOnlyOnThe65VU24) {
  init(2);
  poke(0xC000, {0x42, 0xFF, 0x00});
  auto [length, text] = cpu65_DisAsmInstruction(0xC000, -1, -1, 0, 1, false);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(text.Elements, cpu65_DescSizedMnemonic[0x42] + " " + cpu65_DescPrefix[0x42] +
                               cpu65_DescSuffix[0x42]);
  EXPECT_NE(text.Elements.substr(0, 5), "SBC.W");
}

TEST(Disassembler, CopNamesAfterInstalling) {
  init(5);
  poke(0xC000, {0x02, 0x9E});
  // The escaped question marks keep the compiler from reading a trigraph, which would turn the end
  // of the string into a bracket.
  EXPECT_EQ(cpu65_DisAsmInstruction(0xC000, -1, -1, 0, 1, false).second.Elements, "COP #9E (?\?\?)");
  cpu65_COPInstall();
  EXPECT_EQ(cpu65_DisAsmInstruction(0xC000, -1, -1, 0, 1, false).second.Elements, "COP #9E (FSBinRun)");
  // A given operand shows no name.
  EXPECT_EQ(cpu65_DisAsmInstruction(0xC000, 0x02, 0x21, 0, 1, false).second.Elements, "COP #21");
}

TEST(Disassembler, ListingLines) {
  init(5);
  poke(0xC000, {0xA9, 0x00});
  // The hex column has room for six bytes at three characters each, so short instructions are
  // padded to the same text column.
  EXPECT_EQ(cpu65_DisAsmLine(0xC000, false).second.Elements, "C000: A9 00             LDA.B #00");
  EXPECT_EQ(cpu65_DisAsmLine(0xC000, true).second.Elements, "00C000: A9 00             LDA.B #00");
  cpu65_SetBreakpoint(0xC000, true);
  EXPECT_EQ(cpu65_DisAsmLine(0xC000, false).second.Elements.substr(0, 6), "C000* ");
  // The breakpoint mark replaces the colon, so it must go before the next line is compared.
  cpu65_SetBreakpoint(0xC000, false);
  poke(0xC000, {0xDB, 0x3A, 0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(cpu65_DisAsmLine(0xC000, false).second.Elements, "C000: DB 3A 11 22 33 44 ADC.V 44:33>22>11");
  cpu65_SizedMnemonics = false;
  poke(0xC000, {0xA9, 0x07});
  EXPECT_EQ(cpu65_DisAsmLine(0xC000, false).second.Elements, "C000: A9 07             LDA #07");
}

}  // namespace
}  // namespace tav
