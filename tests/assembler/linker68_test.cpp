// The linker pass for the 68QZ64: operand fields patched in place, forward
// branches assembled again with the width they reserved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/symbols.h"
#include "assembler_testing.h"
#include "tools/diag.h"

namespace tav {
namespace {

using asmtest::fields;
using asmtest::memory;

class Linker68 : public ::testing::Test {
 protected:
  void SetUp() override {
    asmtest::machine(false);
    asm_OptSymbols = 0;
    asm_OptStatistic = 0;
    asm_OptSource = 0;
  }
  void assemble(const std::vector<std::string>& lines) {
    std::string s = "ORG $1000\r";
    for (const std::string& l : lines) s += l + "\r";
    CaptureOutput quiet;
    asm_Assemble(Text(s), "/nowhere/t.asm", 139);
  }
  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const Text& e : asm_ListingLines)
      if (e.Elements.rfind("***", 0) == 0) out.push_back(e.Elements);
    return out;
  }
  static std::string listed(int64_t address) {
    const std::string prefix = hex10text(address).Elements + ":";
    for (const Text& e : asm_ListingLines)
      if (e.Elements.rfind(prefix, 0) == 0 && e.Elements.size() > 20) return fields(e);
    return "";
  }
};

TEST_F(Linker68, PatchesOperandFieldsInPlace) {
  assemble({"MOVE.L LATER,R1", "MOVE.L #:L:LATER,R2", "MOVE.X :X:LATER(R3),R4", "LBL LATER", "NOP"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(memory(0x1000, 5), "93 BE 10 17 11");
  EXPECT_EQ(memory(0x1005, 7), "93 3F 00 00 10 17 12");
  EXPECT_EQ(memory(0x100C, 11), "D3 93 00 00 00 00 00 00 10 17 14");
  EXPECT_EQ(listed(0x1000), "1000: 93 BE 1017 11 | MOVE.L 1017,R1");
  const std::string& line = asm_ListingLines[3].Elements;
  ASSERT_GT(line.size(), 103u);
  EXPECT_EQ(line.substr(100, 3), "// ");
}

TEST_F(Linker68, IndexedDisplacementKeepsItsBaseRegister) {
  assemble({"MOVE.L LATER-$1000(R3,R2),R1", "LBL LATER"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(memory(0x1000, 5), "93 B2 30 05 11");  // 12-bit field: base R3, displacement $005
}

TEST_F(Linker68, ValuesWiderThanTheirRoomAreReported) {
  assemble({"MOVE.L :B:LATER,R1", "MOVE.L :B:LATER(R1,R2),R1", "ORG $2000", "LBL LATER"});
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0], "*** Linker Error: Symbol 'LATER' size (2 bytes) is greater than the reserved size (1 byte): \"LATER\"");
  EXPECT_EQ(e[1], "*** Linker Error: Symbol 'LATER' size (2 bytes) is greater than the reserved size (1 byte): \"LATER\"");
  EXPECT_EQ(asm_ErrorCount, 2);
}

TEST_F(Linker68, ForwardBranchesAreAssembledAgainWithTheirWidth) {
  assemble({"BRA NEAR", "BEQ.W NEAR", "BNE FAR", "LBL NEAR", "NOP", "DCB 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
            "ORG $1200", "LBL FAR"});
  EXPECT_EQ(memory(0x1000, 3), "06 00 07");
  EXPECT_EQ(memory(0x1003, 4), "46 04 00 03");
  EXPECT_EQ(listed(0x1000), "1000: 06 00 07 | BRA.B 0000100A {+7}");
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 1u);
  // The message has no "Error" to turn into "Linker Error".
  EXPECT_EQ(e[0], "*** Illegal address for byte-branch: \"BNEFAR\"");
}

// A negative constant defined after its use: where the field reserved for
// it is narrower than the size the processor reads the immediate at, the
// value would arrive zero-extended, so the line is refused as it is when the
// constant is known at once. Where it fits, the low bits are the value.
TEST_F(Linker68, NegativeForwardImmediatesNeverChangeTheirValue) {
  struct Row {
    std::string line;
    std::string refused;  // the refused statement, empty when it links
    std::string bytes;    // the instruction when it links
  };
  const Row rows[] = {
      {"MOVE.X #NEG,R1", "MOVE.X#NEG,R1", ""},
      {"MOVE.X #MIN,R1", "MOVE.X#MIN,R1", ""},
      {"ADD.X #MINUSONE,R1", "ADD.X#MINUSONE,R1", ""},
      {"MOVE.X #:X:NEG,R1", "", "D3 4F FF FF FF FF FF FF FF 9C 11"},
      {"MOVE.L #NEG,R1", "MOVE.L#NEG,R1", ""},  // a word field under 16-bit placeholders
      {"MOVE.W #NEG,R1", "", "53 2F FF 9C 11"},
      {"MOVE.L #:L:NEG,R1", "", "93 3F FF FF FF 9C 11"},
      {"MOVE.X #POS,R1", "", "D3 2F 00 64 11"},
  };
  for (const Row& r : rows) {
    assemble({r.line, "EQU NEG,-100", "EQU MIN,-$80000000", "EQU MINUSONE,-1", "EQU POS,100"});
    const std::vector<std::string> e = errors();
    if (r.refused.empty()) {
      EXPECT_TRUE(e.empty()) << r.line << ": " << (e.empty() ? "" : e[0]);
      EXPECT_EQ(memory(0x1000, static_cast<int>((r.bytes.size() + 1) / 3)), r.bytes) << r.line;
    } else {
      ASSERT_EQ(e.size(), 1u) << r.line;
      EXPECT_EQ(e[0], "*** Linker Error: Illegal adressing-mode for source: \"" + r.refused + "\"");
      EXPECT_EQ(asm_ErrorCount, 1) << r.line;
    }
  }
}

TEST_F(Linker68, UndefinedNamesAreUnresolved) {
  assemble({"MOVE.L NOWHERE,R1", "JMP NOWHERE"});
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0], "*** Linker Error: Symbol could not be resolved: \"NOWHERE\"");
  EXPECT_EQ(asm_ErrorCount, 2);
}

}  // namespace
}  // namespace tav
