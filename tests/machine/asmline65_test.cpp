// The 65 monitor's line assembler: typed lines to bytes in memory, the
// address prefix, widths from the typed digits, branches, block and vector
// fields, the bit instructions and every failure message.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cpu65/state.h"
#include "machine/asmline65.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

const char* const kBadField = "*** Each field joined by : or > must be in byte-range (00...FF)";

struct Case {
  int type;
  int64_t address;  // passed in
  const char* line;
  int64_t at;       // returned address
  std::vector<int> bytes;  // expected at `at`; empty for a failure
  const char* message;
};

class AsmLine65 : public ::testing::TestWithParam<Case> {};

TEST_P(AsmLine65, AssemblesOrFails) {
  const Case& c = GetParam();
  CaptureOutput quiet;
  cpu65_Init(c.type, false);
  auto at = [&](std::size_t i) { return (c.at + static_cast<int64_t>(i)) & 0xFFFFFF; };
  for (std::size_t i = 0; i < 8; ++i) {
    mmu_SetByte(at(i), 0xEE, 1);
    mmu_SetByte(c.address + static_cast<int64_t>(i), 0xEE, 1);
  }
  const cpu65_AsmResult r = cpu65_AsmCommand(c.address, c.line);
  EXPECT_EQ(r.Address, c.at);
  EXPECT_EQ(r.Ok, c.bytes.size() > 0);
  EXPECT_EQ(r.Message, c.message);
  for (std::size_t i = 0; i < c.bytes.size(); ++i)
    EXPECT_EQ(mmu_GetByte(at(i), 1), c.bytes[i]) << i;
  // Nothing beyond the instruction, and nothing at all on failure.
  EXPECT_EQ(mmu_GetByte(at(c.bytes.size()), 1), 0xEE);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AsmLine65,
    ::testing::Values(
        Case{5, 0x300, "1000:LDA#41", 0x1000, {0xA9, 0x41}, ""},
        Case{5, 0x300, " 1000 : lda # 41 ", 0x1000, {0xA9, 0x41}, ""},
        Case{5, 0x300, "LDA12", 0x300, {0xA5, 0x12}, ""},
        Case{5, 0x300, "LDA0012", 0x300, {0xAD, 0x12, 0x00}, ""},
        Case{5, 0x300, "LDA123,X", 0x300, {0xBD, 0x23, 0x01}, ""},
        Case{5, 0x300, "LDA(12),Y", 0x300, {0xB1, 0x12}, ""},
        Case{5, 0x300, "NOP", 0x300, {0xEA}, ""},
        Case{5, 0x1000, "BNE1081", 0x1000, {0xD0, 0x7F}, ""},
        Case{5, 0x1000, "BNE0F84", 0x1000, {0xD0, 0x82}, ""},
        Case{5, 0x1000, "BNE1082", 0x1000, {}, "*** Address too far away for branch"},
        Case{5, 0x1000, "BNE0F82", 0x1000, {0xD0, 0x80}, ""},
        Case{5, 0x1000, "BNE0F81", 0x1000, {}, "*** Address too far away for branch"},
        Case{5, 0x1000, "BNE12345678", 0x1000, {}, "*** Addressing mode not possible for this mnemonic"},
        Case{5, 0x1000, "BRL1000", 0x1000, {0x82, 0xFD, 0xFF}, ""},
        // BRL reaches 32767 forward and 32768 back from behind itself, also
        // across a bank; PER pushes the low word of any distance.
        Case{5, 0x1000, "BRL9002", 0x1000, {0x82, 0xFF, 0x7F}, ""},
        Case{5, 0x1000, "BRL9003", 0x1000, {}, "*** Address too far away for branch"},
        Case{5, 0x12000, "BRL0A003", 0x12000, {0x82, 0x00, 0x80}, ""},
        Case{5, 0x12000, "BRL0A002", 0x12000, {}, "*** Address too far away for branch"},
        Case{5, 0x1FFF0, "BRL20000", 0x1FFF0, {0x82, 0x0D, 0x00}, ""},
        Case{5, 0x1000, "PER9003", 0x1000, {0x62, 0x00, 0x80}, ""},
        Case{5, 0x300, "MVN12:34", 0x300, {0x54, 0x34, 0x12}, ""},
        Case{5, 0x300, "MVN1234", 0x300, {}, "*** Addressing mode not possible for this mnemonic"},
        // Each field is a byte: at FF (leading zeros aside) it is written,
        // from 100 on, or empty, or not hex, the line is refused.
        Case{5, 0x300, "MVN0FF:00FF", 0x300, {0x54, 0xFF, 0xFF}, ""},
        Case{5, 0x300, "MVN12:100", 0x300, {}, kBadField},
        Case{5, 0x300, "MVN12:345", 0x300, {}, kBadField},
        Case{5, 0x300, "MVP100:34", 0x300, {}, kBadField},
        Case{5, 0x300, "MVN12:", 0x300, {}, kBadField},
        Case{5, 0x300, "MVN12:34>56", 0x300, {}, kBadField},
        Case{5, 0x300, "MOV.V1:100>3", 0x300, {}, kBadField},
        Case{5, 0x300, "ADC.V10:20>30>140", 0x300, {}, kBadField},
        // A colon operand without an address: the mnemonic stays.
        Case{5, 0x300, "ADC.V11:22>33>44", 0x300, {0xDB, 0x3A, 0x44, 0x33, 0x22, 0x11}, ""},
        Case{5, 0x300, "2000:ADC.V1:2>3>4", 0x2000, {0xDB, 0x3A, 0x04, 0x03, 0x02, 0x01}, ""},
        Case{5, 0x300, "MOV.V1:2>3", 0x300, {0xDB, 0x02, 0x03, 0x02, 0x01}, ""},
        Case{5, 0x300, "1234567:NOP", 0x300, {}, "*** Unknown mnemonic"},
        // ".X" is no width: it stays in the operand, where it is no digit.
        Case{5, 0x300, "LDA.X12", 0x300, {}, "*** Addressing mode not possible for this mnemonic"},
        Case{5, 0x300, "XYZ", 0x300, {}, "*** Unknown mnemonic"},
        Case{5, 0x300, "   ", 0x300, {}, "*** Empty line"},
        Case{5, 0x300, "LDA#1234567890123456789012", 0x300, {}, "*** Addressing mode not possible for this mnemonic"},
        Case{5, 0x300, "FFFFFF:LDA#41", 0xFFFFFF, {0xA9, 0x41}, ""},
        // The bit instructions of the 65C02 types with them.
        Case{1, 0x300, "RMB#3,12", 0x300, {0x37, 0x12}, ""},
        Case{1, 0x300, "SMB#0,12", 0x300, {0x87, 0x12}, ""},
        Case{1, 0x300, "RMB#8,12", 0x300, {}, "*** Illegal bit number"},
        Case{1, 0x1000, "BBS#2,12,1000", 0x1000, {0xAF, 0x12, 0xFD}, ""},
        Case{1, 0x1000, "BBR#9,12,1000", 0x1000, {}, "*** Illegal bit number"},
        Case{1, 0x1000, "BBR#1,12,1083", 0x1000, {}, "*** Address too far away for branch"},
        Case{1, 0x1000, "BBR#1,12", 0x1000, {}, "*** Addressing mode not possible for this mnemonic"}));

// Where a number is read, a character that is no hex digit (a "$" too) or an
// empty operand refuses the line and stores nothing; "A" is a digit, so
// ASL A shifts the cell $0A.
const char* const kNoMode = "*** Addressing mode not possible for this mnemonic";
INSTANTIATE_TEST_SUITE_P(
    NotHexDigits, AsmLine65,
    ::testing::Values(Case{5, 0x300, "LDA 12G", 0x300, {}, kNoMode}, Case{5, 0x300, "LDA #-1", 0x300, {}, kNoMode},
                      Case{5, 0x300, "STA!YS", 0x300, {}, kNoMode}, Case{5, 0x300, "LDA $12", 0x300, {}, kNoMode},
                      Case{5, 0x300, "LDA #$41", 0x300, {}, kNoMode}, Case{5, 0x300, "STA $D020", 0x300, {}, kNoMode},
                      Case{5, 0x300, "LDA ($12),Y", 0x300, {}, kNoMode}, Case{5, 0x300, "LDA 1 2G,X", 0x300, {}, kNoMode},
                      Case{5, 0x1000, "BRL", 0x1000, {}, kNoMode}, Case{5, 0x1000, "BRA.W", 0x1000, {}, kNoMode},
                      Case{5, 0x1000, "PER", 0x1000, {}, kNoMode}, Case{5, 0x1000, "BNE", 0x1000, {}, kNoMode},
                      Case{5, 0x1000, "BNE $1010", 0x1000, {}, kNoMode}, Case{5, 0x1000, "BNE 10G0", 0x1000, {}, kNoMode},
                      Case{5, 0x300, "MVN $12:$34", 0x300, {}, kBadField},
                      Case{5, 0x300, "$1000:LDA#41", 0x300, {}, "*** Unknown mnemonic"},
                      Case{1, 0x300, "RMB #3,1G", 0x300, {}, kNoMode}, Case{1, 0x300, "RMB #,12", 0x300, {}, kNoMode},
                      Case{1, 0x300, "SMB #3,", 0x300, {}, kNoMode}, Case{1, 0x300, "RMB #3,12,34", 0x300, {}, kNoMode},
                      Case{1, 0x300, "RMB #$3,12", 0x300, {}, kNoMode},
                      Case{1, 0x1000, "BBR #1,12,", 0x1000, {}, kNoMode},
                      Case{1, 0x1000, "BBS #2,$12,1000", 0x1000, {}, kNoMode},
                      Case{1, 0x1000, "BBS #2,12,10X0", 0x1000, {}, kNoMode},
                      Case{5, 0x300, "ASL A", 0x300, {0x06, 0x0A}, ""},
                      Case{5, 0x300, "LDA#a", 0x300, {0xA9, 0x0A}, ""}));

std::string hexDigits(int64_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

// Random lines typed as the table writes them, with every operand in hex
// digits, on every type: each is stored as the instruction of its row (the
// sized mnemonic, prefix, suffix and kind of the row the stored opcode
// names) with the operand typed, as before numbers had to be digits.
TEST(AsmLine65Random, ValidLinesOfEveryTypeAreStored) {
  CaptureOutput quiet;
  std::mt19937_64 random(131);
  for (int type = 0; type <= 5; ++type) {
    cpu65_Init(type, false);
    std::vector<int64_t> rows;
    for (int64_t row = 0; row < 1024; ++row) {
      const std::size_t r = static_cast<std::size_t>(row);
      const int kind = cpu65_DescKind[r];
      const bool known = kind <= 5 || kind == 11 || kind == 12 || kind == 13 || (kind >= 32 && kind <= 34);
      if (cpu65_DescSizedMnemonic[r] != "???" && known) rows.push_back(row);
    }
    ASSERT_GT(rows.size(), 100u) << type;
    for (int n = 0; n < 500; ++n) {
      const int64_t row = rows[random() % rows.size()];
      const std::size_t r = static_cast<std::size_t>(row);
      const int kind = cpu65_DescKind[r];
      const int64_t address = 0x8000 + static_cast<int64_t>(random() % 0x1000);
      std::string argument;
      std::vector<int> operand;  // expected operand bytes
      int64_t bit = 0;
      if (kind <= 4) {
        for (int i = 0; i < kind; ++i) operand.push_back(static_cast<int>(random() % 256));
        for (int i = kind - 1; i >= 0; --i) argument += hexDigits(operand[static_cast<std::size_t>(i)], 2);
      } else if (kind == 11) {
        const int64_t offset = static_cast<int64_t>(random() % 256) - 128;
        operand = {static_cast<int>(offset & 0xFF)};
        argument = hexDigits(address + 2 + offset, 4);
      } else if (kind == 12) {
        const int64_t offset = static_cast<int64_t>(random() % 0xE000) - 0x7000;
        operand = {static_cast<int>(offset & 0xFF), static_cast<int>((offset >> 8) & 0xFF)};
        argument = hexDigits(address + 3 + offset, 4);
      } else if (kind >= 32) {
        for (int i = 0; i < kind - 30; ++i) operand.push_back(static_cast<int>(random() % 256));
        for (int i = kind - 31; i >= 0; --i)
          argument += (i == kind - 31 ? "" : (i == kind - 32 ? ":" : ">")) + hexDigits(operand[static_cast<std::size_t>(i)], 2);
      } else {
        bit = static_cast<int64_t>(random() % 8);
        const int dp = static_cast<int>(random() % 256);
        operand = {dp};
        argument = hexDigits(bit, 1) + "," + hexDigits(dp, 2);
        if (kind == 13) {
          const int64_t offset = static_cast<int64_t>(random() % 256) - 128;
          operand.push_back(static_cast<int>(offset & 0xFF));
          argument += "," + hexDigits(address + 3 + offset, 4);
        }
      }
      std::string text = hexDigits(address, 4) + ":" + cpu65_DescSizedMnemonic[r] + (random() % 2 ? " " : "") +
                         cpu65_DescPrefix[r] + argument + cpu65_DescSuffix[r];
      if (kind == 5 || kind == 13) text = hexDigits(address, 4) + ":" + cpu65_DescSizedMnemonic[r] + "#" + argument;
      const cpu65_AsmResult result = cpu65_AsmCommand(0x300, text);
      ASSERT_TRUE(result.Ok) << type << " " << text << " " << result.Message;
      ASSERT_EQ(result.Address, address) << text;
      int64_t opcodeLength = 1;
      int64_t stored = mmu_GetByte(address, 1);
      if (row >= 0x100) {
        opcodeLength = 2;
        stored = (row & 0x300) | mmu_GetByte(address + 1, 1);
      }
      const std::size_t s2 = static_cast<std::size_t>(stored);
      if (kind == 5 || kind == 13) {
        EXPECT_EQ(stored & 0x70, bit << 4) << text;
        EXPECT_EQ(stored & ~int64_t{0x70}, row & ~int64_t{0x70}) << text;
      } else {
        EXPECT_EQ(cpu65_DescSizedMnemonic[s2], cpu65_DescSizedMnemonic[r]) << text;
        EXPECT_EQ(cpu65_DescPrefix[s2], cpu65_DescPrefix[r]) << text;
        EXPECT_EQ(cpu65_DescSuffix[s2], cpu65_DescSuffix[r]) << text;
        EXPECT_EQ(cpu65_DescKind[s2], kind) << text;
      }
      for (std::size_t i = 0; i < operand.size(); ++i)
        ASSERT_EQ(mmu_GetByte(address + opcodeLength + static_cast<int64_t>(i), 1), operand[i]) << text << " " << i;
    }
  }
}

TEST(AsmLine65Wide, PagePrefixAndWideningFromTheSizedColumn) {
  CaptureOutput quiet;
  cpu65_Init(5, false);
  // "LDA.W" exists only in the sized column; one typed byte widens to two.
  const cpu65_AsmResult r = cpu65_AsmCommand(0x400, "LDA.W#5");
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(mmu_GetByte(0x400, 1), 0x42);
  EXPECT_EQ(r.Address, 0x400);
}

}  // namespace
}  // namespace tav
