// The 65-family encoder, the CPU directive and the linker pass: instruction
// bytes from the description table, round trips through the disassembler,
// forward references settled after the last line.
#include "assembler/encoder65.h"

#include <gtest/gtest.h>

#include <regex>
#include <optional>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "assembler_testing.h"
#include "cpu65/state.h"
#include "cpu65/table.h"
#include "machine/disasm65.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

using asmtest::memory;

// Chooses a processor of the 65 family through the CPU directive.
void cpu(const std::string& name) {
  asmtest::machine(true);
  // With 255 in place either CPU family can be chosen. Once a processor is set, a name from the
  // other family is refused, so tests that run after one another would otherwise depend on their
  // order.
  asm_CPUType = 255;
  CaptureOutput quiet;
  // A failed ASSERT leaves this helper alone; the calling test carries on with its own checks.
  ASSERT_EQ(asm_SetCPU(name), "");
}

// One source line split into mnemonic and operand, with the outcome expected when it is assembled
// at $1000 for the given processor.
struct EncodeCase {
  const char* cpu;
  const char* mnemonic;
  const char* operand;
  // Two-digit hex with single blanks between the bytes; the test works out the instruction length
  // from the string's length, so the spacing matters.
  const char* bytes;    // at $1000; "" when it fails
  const char* message;  // "" on success
};

// The fixture holds no state. Its rows are instantiated under the prefix Rows, which keeps them
// apart from the plain TEST(Encoder, ...) cases that share the name.
class Encoder : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encoder, RowsFromTheTable) {
  const EncodeCase& c = GetParam();
  cpu(c.cpu);
  // A known fill, so that a failing line can be shown to have left memory untouched.
  for (int i = 0; i < 8; ++i) mmu_SetByte(0x1000 + i, 0xEE, 1);
  const asm_LineResult r = asm_Asm65xCommand(0x1000, Text(c.mnemonic), Text(c.operand));
  EXPECT_EQ(asm_ErrorMessage, c.message);
  const std::string expected = c.bytes;
  if (expected.empty()) {
    EXPECT_TRUE(r.Listing.empty());
    EXPECT_EQ(memory(0x1000, 1), "EE");  // nothing written
  } else {
    // A byte takes three characters except the last, which has no blank behind it: "AD 34 12" has
    // 8 characters, and (8 + 1) / 3 = 3.
    const int64_t n = static_cast<int64_t>((expected.size() + 1) / 3);
    EXPECT_EQ(r.Count, n);
    EXPECT_EQ(memory(0x1000, n), expected);
  }
}

// Width follows the value, not the digits written: $0000 still takes the one-byte form, while JMP,
// without such a form, widens $12 to 12 00. MVN stores its second field first. Branches count from
// the instruction's end: BNE at $1000 ends at $1002, so $1081 gives $7F and $0F82 gives -$80, the
// two limits, and one step further fails. BRA.W is three bytes long, so a jump to itself is -3,
// stored as FD FF.
INSTANTIATE_TEST_SUITE_P(
    Rows, Encoder,
    ::testing::Values(
        EncodeCase{"65VU24", "LDA", "#$41", "A9 41", ""},
        EncodeCase{"65VU24", "LDA", "$1234", "AD 34 12", ""},
        EncodeCase{"65VU24", "LDA", "$12", "A5 12", ""},
        EncodeCase{"65VU24", "LDA", "$0", "A5 00", ""},
        EncodeCase{"65VU24", "LDA", "$0000", "A5 00", ""},
        EncodeCase{"6502", "LDA", "$123456", "", "*** Error: Addressing mode not possible for this mnemonic"},
        EncodeCase{"6502", "JMP", "$12", "4C 12 00", ""},
        EncodeCase{"65VU24", "LDA.W", "#$1234", "42 A3 34 12", ""},
        EncodeCase{"65VU24", "LDA.W", "#$12", "42 B3 12", ""},
        EncodeCase{"65VU24", "INX", "", "E8", ""},
        EncodeCase{"65VU24", "ASL", "", "0A", ""},
        EncodeCase{"65VU24", "lda", "($12),y", "B1 12", ""},
        EncodeCase{"65VU24", "MVN", "$12:$34", "54 34 12", ""},
        // Each joined field is read on its own: a quoted ":" is a character,
        // a selector in front takes a byte of the first field.
        EncodeCase{"65VU24", "MVN", "\":\":$34", "54 34 3A", ""},
        EncodeCase{"65VU24", "MVN", ">$1234:$56", "54 56 12", ""},
        EncodeCase{"65VU24", "MVN", "$12:$345", "",
                   "*** Error: Each field joined by : or > must be in byte-range (0...255)"},
        EncodeCase{"65VU24", "BRA.W", "$1000", "82 FD FF", ""},
        EncodeCase{"65VU24", "BRL", "$1000", "82 FD FF", ""},
        EncodeCase{"65VU24", "BNE", "$1081", "D0 7F", ""},
        EncodeCase{"65VU24", "BNE", "$1082", "", "*** Error: Address too far away for branch"},
        EncodeCase{"65VU24", "BNE", "$0F82", "D0 80", ""},
        EncodeCase{"65VU24", "BNE", "$0F81", "", "*** Error: Address too far away for branch"},
        EncodeCase{"65VU24", "LDA", "#\",\"", "A9 2C", ""},
        EncodeCase{"65VU24", "LDA", "#-1", "", "*** Error: Addressing mode not possible for this mnemonic"},
        EncodeCase{"65VU24", "LDA", "#", "", "*** Error: Empty argument"},
        EncodeCase{"65VU24", "XYZ", "", "", "*** Error: Unknown mnemonic"},
        EncodeCase{"6502", "PHB", "", "", "*** Error: Unknown mnemonic"}));

TEST(Encoder, ListingFieldsAndFailureCounts) {
  cpu("65VU24");
  asm_LineResult r = asm_Asm65xCommand(0x1000, Text("LDA.W"), Text("#$1234"));
  // The disassembler's text behind an eight-character mnemonic field.
  EXPECT_EQ(r.Listing.Elements, "42 A3 34 12" + std::string(40, ' ') + "LDA.W    #1234");
  r = asm_Asm65xCommand(0x1000, Text("INX"), Text(""));
  // The hex field is 51 characters wide, here 3 + 48 and above 11 + 40. INX was written without a
  // suffix but is listed with the disassembler's .B.
  EXPECT_EQ(r.Listing.Elements, "E8 " + std::string(48, ' ') + "INX.B    ");
  // A failed line still reports a Count, so a nonzero Count is no sign of success;
  // asm_ErrorMessage decides. A branch out of range and a bad MVN field report the length the
  // instruction would have had, 2 and 3.
  EXPECT_EQ(asm_Asm65xCommand(0x1000, Text("LDA"), Text("#-1")).Count, 9);
  EXPECT_EQ(asm_Asm65xCommand(0x1000, Text("BNE"), Text("$2000")).Count, 2);
  EXPECT_EQ(asm_Asm65xCommand(0x1000, Text("MVN"), Text("$12:$345")).Count, 3);
  EXPECT_EQ(asm_Asm65xCommand(0x1000, Text("LDA"), Text("(")).Count, 1);
}

// Names and operand tails longer than any row's are looked up apart from
// the short ones; they match nothing, and the short ones are still found.
TEST(Encoder, NamesAndSuffixesLongerThanEveryRowsMatchNone) {
  cpu("65VU24");
  // The name begins with a valid mnemonic, so a lookup that compared just the first letters would
  // wrongly accept it.
  asm_Asm65xCommand(0x1000, Text("LDALONGER"), Text("$12"));
  EXPECT_EQ(asm_ErrorMessage, "*** Error: Unknown mnemonic");
  asm_Asm65xCommand(0x1000, Text("LDA"), Text("$12,XXXXXXX"));
  EXPECT_EQ(asm_ErrorMessage, "*** Error: Addressing mode not possible for this mnemonic");
  asm_Asm65xCommand(0x1000, Text("lda"), Text("($12),y"));
  // The successful call also clears the message left by the failure before it.
  EXPECT_EQ(asm_ErrorMessage, "");
  EXPECT_EQ(memory(0x1000, 2), "B1 12");
}

TEST(Encoder, ForwardReferencesTakeThePlaceholdersWidth) {
  cpu("65VU24");
  asm_ClearSymbols();
  // An unresolved entry records how many listing lines exist when it is made; three empty ones
  // make the expected ListingLine 3.
  asm_ListingLines.resize(3);
  asm_Asm65xCommand(0x1000, Text("LDA"), Text("LATER"));
  EXPECT_EQ(memory(0x1000, 3), "AD FF FF");
  asm_Asm65xCommand(0x1003, Text("LDA"), Text("<LATER"));
  // The selector < leaves one byte of the symbol, so the one-byte form is chosen although the
  // value is still unknown.
  EXPECT_EQ(memory(0x1003, 2), "A5 FF");
  asm_Asm65xCommand(0x1005, Text("BNE"), Text("LATER"));
  EXPECT_EQ(memory(0x1005, 2), "D0 FF");
  ASSERT_EQ(asm_UnresolvedTable.size(), 3u);
  EXPECT_EQ(asm_UnresolvedTable[0].Expression.Elements, "LATER");
  EXPECT_EQ(asm_UnresolvedTable[0].ReservedSize, 2);
  EXPECT_EQ(asm_UnresolvedTable[0].ListingLine, 3);
  EXPECT_EQ(asm_UnresolvedTable[1].ReservedSize, 1);
  // The flag tells the linker pass to store a distance instead of the symbol's value.
  EXPECT_EQ(asm_UnresolvedTable[2].PCRelative, 1);
}

// The disassembler's text of every row, read back as source, assembles to
// the same bytes. The disassembler writes hex without "$" and adds notes
// (targets in braces, COP names) that the assembler does not read.
std::string asSource(const std::string& operand) {
  // The parenthesised note must have a blank in front and end the text; an indirect operand such
  // as (1234) starts the string and is therefore kept.
  std::string s = std::regex_replace(operand, std::regex(" \\{[^}]*\\}| \\([^)]*\\)$"), "");
  // In the replacement, $$ is a literal dollar sign and $1 the matched digits, so 12:34 becomes
  // $12:$34.
  return std::regex_replace(s, std::regex("([0-9A-F]+)"), "$$$1");
}

TEST(Encoder, EveryEnabledRowRoundTripsThroughTheDisassembler) {
  for (const char* name : {"6502", "65C02", "65816", "65VU24"}) {
    cpu(name);
    int checked = 0;
    for (int64_t row = 0; row < cpu65_TableSize; ++row) {
      const auto r = static_cast<std::size_t>(row);
      if (cpu65_DescMnemonic[r] == "???" || cpu65_DescKind[r] == 5 || cpu65_DescKind[r] == 13) continue;
      const bool vu24 = std::string(name) == "65VU24";
      if (row >= 0x100 && !vu24) continue;
      // On the 65VU24 these three page-0 bytes are the prefixes of pages 1-3.
      if (vu24 && (row == 0x42 || row == 0xCB || row == 0xDB)) continue;
      // The instruction at $2000 with operand bytes 12 34 56 78.
      int64_t at = 0x2000;
      // Rows from $100 up are reached through a prefix byte, and the row's low byte is the opcode:
      // row $1A3 is stored as 42 A3, the LDA.W immediate.
      if (row >= 0x100) mmu_SetByte(at++, row < 0x200 ? 0x42 : row < 0x300 ? 0xCB : 0xDB, 1);
      mmu_SetByte(at++, row & 0xFF, 1);
      const int operandBytes = cpu65_KindBytes(cpu65_DescKind[r]);
      // Four different values, so that swapped operand bytes show up; no kind may need more than
      // four.
      const int values[] = {0x12, 0x34, 0x56, 0x78};
      for (int i = 0; i < operandBytes; ++i) mmu_SetByte(at++, values[i], 1);
      const std::string original = memory(0x2000, at - 0x2000);
      const std::string text = cpu65_DisAsmInstruction(0x2000, -1, -1, 0, 1, true).second.Elements;
      const std::size_t blank = text.find(' ');
      const std::string mnemonic = text.substr(0, blank);
      const std::string operand = asSource(text.substr(blank + 1));
      for (int i = 0; i < 8; ++i) mmu_SetByte(0x3000 + i, 0, 1);
      // Assembled at the address it was disassembled from; elsewhere a relative branch to the same
      // target would get another displacement.
      const asm_LineResult result = asm_Asm65xCommand(0x2000, Text(mnemonic), Text(operand));
      SCOPED_TRACE(std::string(name) + " row " + hex4(row) + ": " + text + " -> " + mnemonic + " " + operand);
      EXPECT_EQ(asm_ErrorMessage, "");
      // The length comes from the assembler, so a shorter or longer encoding fails here as well.
      EXPECT_EQ(memory(0x2000, result.Count), original);
      ++checked;
    }
    // Guards against the skips above leaving so few rows that the test passes without checking
    // much.
    EXPECT_GT(checked, 100) << name;
  }
}

// --- the CPU directive --------------------------------------------------------------

TEST(CpuDirective, FamiliesNamesAndPlaceholderWidths) {
  asmtest::machine(true);
  CaptureOutput quiet;
  asm_CPUType = 255;
  EXPECT_EQ(asm_SetCPU("65C02"), "");
  EXPECT_EQ(asm_CPUName.Elements, "65c02");
  EXPECT_FALSE(cpu65_SizedMnemonics);
  // Changing processor within the 65 family needs no reset to 255.
  EXPECT_EQ(asm_SetCPU("65VU24"), "");
  EXPECT_TRUE(cpu65_SizedMnemonics);
  EXPECT_EQ(cpu65_CPUType, 5);
  EXPECT_EQ(cpu65_COPNames[2], "PrintChar");
  EXPECT_EQ(asm_SetCPU("6510"), "*** Error: CPU-type unknown");
  EXPECT_EQ(asm_SetCPU("68QZ64"), "*** Error: CPU-type redefined with wrong CPU-family");
  // Both refused names leave the earlier choice, type 5, in force.
  EXPECT_EQ(asm_CPUType, 5);
  asm_unresolvedBits = 24;
  EXPECT_EQ(asm_SetCPU("65816"), "");
  EXPECT_EQ(asm_unresolvedBits, 16);
}

TEST(CpuDirective, The68QZ64RaisesThePlaceholderAndMapsAHighOrg) {
  asmtest::machine(false);
  CaptureOutput out;
  for (int64_t bits : {16, 24, 64}) {
    asm_CPUType = 255;
    asm_unresolvedBits = bits;
    asm_LocationCounter = 0;
    EXPECT_EQ(asm_SetCPU("68QZ64"), "");
    // The placeholder is raised to at least 32 bits: 16 and 24 become 32, while 64 stays.
    EXPECT_EQ(asm_unresolvedBits, bits == 64 ? 64 : 32);
    EXPECT_FALSE(asm_Family65);
  }
  EXPECT_EQ(asm_SetCPU("6502"), "*** Error: CPU-type redefined with wrong CPU-family");
  asm_CPUType = 255;
  asm_LocationCounter = 0x2000000;
  // Drops the output of the earlier calls, so the text searched below comes from the high ORG
  // alone.
  out.clear();
  EXPECT_EQ(asm_SetCPU("68QZ64"), "");
  EXPECT_NE(out.text().find("CPU 68QZ64: mmu_Init for ORG which is not in normal memory space"),
            std::string::npos);
}

// --- the linker pass on whole sources ---------------------------------------------------

Text source(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r";
  return Text(s);
}

class Linker : public ::testing::Test {
 protected:
  void SetUp() override {
    asmtest::machine(true);
    asm_CPUType = 255;
    asm_OptSymbols = 0;
    asm_OptStatistic = 0;
  }
  asm_AssembleResult assemble(const std::vector<std::string>& lines, const std::string& path = "/nowhere/t.asm") {
    CaptureOutput quiet;
    return asm_Assemble(source(lines), path, 139);
  }
  // Reads the listing left by the last assemble(), in listing order. Any line starting with *** is
  // taken, which would include a warning.
  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const std::string& e : asm_ListingLines)
      if (e.starts_with("***")) out.emplace_back(e);
    return out;
  }
  // The source text starts at column 103 of a listing line and must match to the end. The size
  // test keeps substr within the line; the first match is returned, or nullopt if there is none.
  static std::optional<Text> listingOf(const std::string& source) {
    for (const std::string& e : asm_ListingLines)
      if (e.size() > 103 && e.substr(103) == source) return Text(e);
    return std::nullopt;
  }
};

TEST_F(Linker, HelloProgramWorkedOutByHand) {
  const asm_AssembleResult r = assemble({
      "CPU 65VU24", "ORG $1000", "LBL START", "LDX #0", "LBL LOOP", "LDA MSG,X", "BEQ DONE",
      "COP #$23", "INX", "BNE LOOP", "LBL DONE", "RTS", "LBL MSG", "BCH \"HELLO\"", "DCB 0"});
  EXPECT_EQ(asm_ErrorCount, 0);
  // BEQ at $1005 ends at $1007, and DONE at $100C is 5 further. BNE at $100A ends at $100C, and
  // LOOP at $1002 is 10 back, stored as F6.
  EXPECT_EQ(memory(0x1000, 19), "A2 00 BD 0D 10 F0 05 02 23 E8 D0 F6 60 48 45 4C 4C 4F 00");
  EXPECT_EQ(asm_FindSymbol("MSG").Value, 0x100D);
  EXPECT_EQ(asm_FindSymbol("DONE").Value, 0x100C);
  // The linked lines are listed anew, their source comment kept.
  const std::optional<Text> lda = listingOf("LDA MSG,X");
  ASSERT_TRUE(lda);
  EXPECT_EQ(lda->Elements.substr(0, 21), "0000001002:  BD 0D 10");
  const std::optional<Text> cop = listingOf("COP #$23");
  ASSERT_TRUE(cop);
  EXPECT_EQ(cop->Elements.substr(0, 20), "0000001007:  02 23  ") << cop->Elements;
  EXPECT_NE(cop->Elements.find("#23 (PutSlot#3)"), std::string::npos) << cop->Elements;
  const std::string object = r.ObjectText.Elements;
  EXPECT_NE(object.find("Start   : 00001000\r"), std::string::npos);
  // The 19 bytes checked above, in hex.
  EXPECT_NE(object.find("Length  : 00000013\r"), std::string::npos);
  EXPECT_NE(object.find("CPU     : 65x\r"), std::string::npos);
}

TEST_F(Linker, ForwardReferencesOfEveryKind) {
  assemble({"CPU 65VU24", "ORG $2000", "JMP LATER", "LDA ZP,X", "DCB <LATER", "LBL LATER", "EQU ZP,$12"});
  EXPECT_EQ(asm_ErrorCount, 0);
  // JMP 4C; LDA ZP,X keeps its absolute form (BD), as laid out; DCB the low byte.
  EXPECT_EQ(memory(0x2000, 7), "4C 07 20 BD 12 00 07");
}

TEST_F(Linker, Failures) {
  tav::testing::TempFolder folder("tavolia-linker");
  ASSERT_FALSE(folder.path().empty());
  const std::string dir = folder.path().string() + "/";
  const std::string path = dir + "linker_old.asm";
  // An object file from an earlier run, which the failed assembly must leave as it is.
  setstringtofile(dir + "linker_old.obj", "old object");
  asm_OptBinarySave = 1;
  assemble({"CPU 65VU24", "ORG $1000", "JMP NOWHERE", "LDA NOWHERE", "JMP FAR", "EQU FAR,$10000"}, path);
  // An unknown symbol is reported for each use, hence NOWHERE twice. $10000 needs three bytes
  // where JMP reserved two.
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "*** Linker Error: Symbol could not be resolved: \"NOWHERE\"",
                          "*** Linker Error: Symbol could not be resolved: \"NOWHERE\"",
                          "*** Linker Error: Symbol 'FAR' size (3 bytes) is greater than the reserved "
                          "size (2 bytes): \"FAR\"",
                      }));
  EXPECT_EQ(asm_ErrorCount, 3);
  EXPECT_EQ(memory(0x1006, 3), "4C FF FF");  // the placeholder stays
  EXPECT_EQ(gettextfromfile(dir + "linker_old.obj").Elements, "old object");
}

TEST_F(Linker, ABranchThatEndsUpTooFarIsALinkerError) {
  std::vector<std::string> lines = {"CPU 65VU24", "ORG $1000", "BNE FAR", "DSB 0,200", "LBL FAR", "RTS"};
  assemble(lines);
  // FAR is unknown when BNE is encoded, so the distance is first checked in the linker pass: 200
  // filler bytes exceed the limit of 127. The message quotes the statement without its blank.
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Linker Error: Address too far away for branch: \"BNEFAR\""});
}

}  // namespace
}  // namespace tav
