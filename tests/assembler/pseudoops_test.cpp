// The pseudo-operations: data, filled blocks, strings and the 65 macros, on
// both processor families.
#include "assembler/pseudoops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/listing.h"
#include "assembler/symbols.h"
#include "assembler_testing.h"

namespace tav {
namespace {

using asmtest::fieldlines;
using asmtest::memory;

// Checks that one statement, given as mnemonic and operand, yields the right byte count, memory,
// listing, error message and forward references. The table test sends each Row of kRows through
// asm_AssembleLine at $1000 and compares both the returned result and the global state the call
// leaves behind. That state (machine, symbols, error message, encoder pointers) is shared between
// the tests, so each one calls asmtest::machine before it assembles, and a test that replaces an
// encoder puts it back. The smaller tests cover what the table cannot express: the source column,
// the hand-over of other mnemonics to an encoder, and a block at the end of memory.
struct Row {
  // Goes to asmtest::machine and so decides the byte order: DCW $1234 must store 34 12 when true
  // and 12 34 when false.
  bool family65;
  std::string mnemonic;
  std::string operand;
  // Compared with the result's Count, and also the number of bytes read back from memory. Refused
  // elements do not count: "1,300,2" gives 2.
  int64_t count;
  std::string bytes;                 // memory from $1000, count bytes
  // A row that expects no listing holds one empty string here, not an empty vector, because the
  // test turns an empty listing into {""}.
  std::vector<std::string> listing;  // fields of each listing line
  std::string message = "";
  // "expression:size" of each forward reference, a data element's with "@" and its address
  std::string references = "";
  // Becomes asm_unresolvedBits, which decides the data sizes that may hold a forward reference:
  // DCW LATER is accepted at 16 but refused at 24.
  int64_t bits = 16;
};

// Messages are compared for equality, so the full text counts. These constants must stay above
// kRows, whose initializer copies them: objects of one source file are initialized in the order of
// their definition.
const std::string kRange = "*** Error: DCD.B parameter must be in byte-range (0...255)";
const std::string kWord = "*** Error: DCD.W parameter must be in word-range (-32768...65535)";

// Builds 32 pairs of zeros with single blanks between them: the first pair stands alone and the
// loop adds 31 more, each with its blank in front, which is the format asmtest::memory returns.
const std::string kZeros32 = [] {
  std::string s = "00";
  for (int i = 1; i < 32; ++i) s += " 00";
  return s;
}();

// A refused element is left out without a gap while its neighbours are still stored: "1,300,2"
// leaves 01 02 and sets the range message. Words accept signed and unsigned spellings, so -1 is
// stored as FF FF, yet the listing shows the value in full 64-bit width. Forward references are
// stored as placeholder bytes, mostly FF. A 65 macro becomes two instructions, the high byte in Y
// and the low byte in A: LDI.W $12 reads $13 into Y, then $12 into A.
const std::vector<Row> kRows = {
    // data on both families
    {true, "DCB", "1,2,3", 3, "01 02 03", {"1000: 01 02 03 | DCD.B 1,2,3"}},
    {false, "DCB", "1,2,3", 3, "01 02 03", {"1000: 01 02 03 | DCD.B 1,2,3"}},
    {true, "DCW", "$1234", 2, "34 12", {"1000: 34 12 | DCD.W 1234"}},
    {false, "DCD.W", "$1234", 2, "12 34", {"1000: 1234 | DCD.W 1234"}},
    {false, "DCL", "$12345678", 4, "12 34 56 78", {"1000: 12345678 | DCD.L 12345678"}},
    {true, "DCL", "$12345678", 4, "78 56 34 12", {"1000: 78 56 34 12 | DCD.L 12345678"}},
    {false, "DCX", "$1122334455667788", 8, "11 22 33 44 55 66 77 88",
     {"1000: 1122334455667788 | DCD.X 1122334455667788"}},
    {true, "DCX", "$1122334455667788", 8, "88 77 66 55 44 33 22 11",
     {"1000: 88 77 66 55 44 33 22 11 | DCD.X 1122334455667788"}},
    {true, "DCB", "", 0, "", {""}},
    {true, "DCB", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", 20,
     "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14",
     // The first line is cut at the comment column.
     {"1000: 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 | DCD.B 1,2,3,4,5,6,7,8,9,A,B,C,D,E",
      "1010: 11 12 13 14 | DCD.B 11,12,13,14"}},
    {false, "DCW", "1,2,3,4,5,6,7,8,9", 18, "00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09",
     {"1000: 0001 0002 0003 0004 0005 0006 0007 0008 | DCD.W 1,2,3,4,5,6,7,8",
      "1010: 0009 | DCD.W 9"}},
    // errors among good elements
    {true, "DCB", "300", 0, "", {"1000: | DCD.B"}, kRange},
    {true, "DCB", "1,300,2", 2, "01 02", {"1000: 01 02 | DCD.B 1,2"}, kRange},
    {true, "DCB", "-1", 0, "", {"1000: | DCD.B"}, kRange},
    {true, "DCB", "$1G,2", 2, "01 02", {"1000: 01 02 | DCD.B 1,2"},
     "*** Error: Illegal character in hexadecimal value"},
    {true, "DCW", "-1", 2, "FF FF", {"1000: FF FF | DCD.W FFFFFFFFFFFFFFFF"}},
    // Each skipped element at a line's start closes its own empty line.
    {true, "DCW", "-32769,$10000", 0, "", {"1000: | DCD.W", "1000: | DCD.W"}, kWord},
    {false, "DCL", "$100000000", 0, "", {"1000: | DCD.L"},
     "*** Error: DCD.L parameter must be in longword-range (0...4294967295)"},
    // forward references
    {true, "DCB", "LATER", 0, "", {"1000: | DCD.B"},
     "*** Error: DCD.B parameter cannot be an unresolved symbol except with < or > prefix"},
    {true, "DCB", "<LATER,>LATER", 2, "FF FF", {"1000: FF FF | DCD.B FF,FF"}, "", "<LATER:1@1000 >LATER:1@1001"},
    {true, "DCW", "LATER", 2, "FF FF", {"1000: FF FF | DCD.W FFFF"}, "", "LATER:2@1000"},
    {false, "DCW", "1,LATER", 4, "00 01 FF FF", {"1000: 0001 FFFF | DCD.W 1,FFFF"}, "", "LATER:2@1002"},
    {true, "DCW", "LATER", 0, "", {"1000: | DCD.W"},
     "*** Error: DCD.W parameter can be an unresolved symbol only in 16-bit-mode", "", 24},
    {true, "DCW", "<LATER", 2, "FF 00", {"1000: FF 00 | DCD.W FF"},
     "*** Error: DCD.W parameter can be an unresolved symbol only in 16-bit-mode", "", 24},
    {false, "DCL", "LATER", 4, "FF FF FF FF", {"1000: FFFFFFFF | DCD.L FFFFFFFF"}, "", "LATER:4@1000", 32},
    {false, "DCL", "LATER", 0, "", {"1000: | DCD.L"},
     "*** Error: DCD.L parameter can be an unresolved symbol only in 16, 24 or 32-bit-mode", "", 64},
    {false, "DCX", "LATER", 8, "00 00 00 FF FF FF FF FF", {"1000: 000000FFFFFFFFFF | DCD.X FFFFFFFFFF"},
     "", "LATER:8@1000", 64},
    // filled blocks
    {true, "DSB", "$00,$20", 32, kZeros32, {"1000: 00 (32 Bytes) | DSD.B 00,20"}},
    {true, "DSD.B", "$EA,3", 3, "EA EA EA", {"1000: EA EA EA | DSD.B EA,3"}},
    {true, "DSB", "$EA,0", 0, "", {"1000: | DSD.B EA,0"}},
    {true, "DSB", "5", 0, "", {""}, "*** Error: DSD.B parameter missing"},
    {true, "DSB", "5,", 0, "", {""}, "*** Error: DSD.B count missing"},
    {true, "DSB", "256,2", 2, "", {""}, "*** Error: DSD.B parameter must be in byte-range (0...255)"},
    {true, "DSB", "0,LATER", 0, "", {""}, "*** Symbol could not be resolved"},
    {true, "DSB", "0,0-1", 0, "", {""}, "*** Error: DSD.B count must be in range (0...67108864)"},
    {true, "DSB", "0,$10000000000", 0, "", {""}, "*** Error: DSD.B count must be in range (0...67108864)"},
    // strings
    {true, "STR", "\"HI\"", 3, "02 C8 C9", {"1000: 02 | DCD.B 02", "1001: C8 C9 | CHR \"HI\""}},
    {false, "STR", "\"HI\"", 3, "02 48 49", {"1000: 02 | DCD.B 02", "1001: 48 49 | BCH \"HI\""}},
    {true, "BCH", "\"HI\"", 2, "48 49", {"1000: 48 49 | BCH \"HI\""}},
    {true, "CHR", "\"HI\"", 2, "C8 C9", {"1000: C8 C9 | CHR \"HI\""}},
    {true, "BST", "\"\"", 1, "00", {"1000: 00 | DCD.B 00"}},
    {true, "STR", "\"A\",\"BC\"", 5, "01 C1 02 C2 C3",
     {"1000: 01 | DCD.B 01", "1001: C1 | CHR \"A\"", "1002: 02 | DCD.B 02", "1003: C2 C3 | CHR \"BC\""}},
    {true, "BCH", "\"ABCDEFGHIJKLMNOPQ\"", 17,
     "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51",
     {"1000: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 | BCH \"ABCDEFGHIJKLMNOP\"",
      "1010: 51 | BCH \"Q\""}},
    {true, "STR", "\"A\"\"B\"", 2, "01 C1", {"1000: 01 | DCD.B 01", "1001: C1 | CHR \"A\""},
     "*** Error: Comma separator expected"},
    {true, "str", "", 0, "", {""}, "*** Error: STR parameter missing"},
    {true, "BCH", "\"" + std::string(256, 'x') + "\"", 0, "", {""}, "*** Error: String too long"},
    // the 65 macros
    {true, "LDI.W", "#$1234", 4, "A0 12 A9 34", {"1000: A0 12 | LDY.B #12", "1002: A9 34 | LDA.B #34"}},
    {true, "LDI", "$12", 4, "A4 13 A5 12", {"1000: A4 13 | LDY.B 13", "1002: A5 12 | LDA.B 12"}},
    {true, "LDI.W", "$1234", 6, "AC 35 12 AD 34 12",
     {"1000: AC 35 12 | LDY.B 1235", "1003: AD 34 12 | LDA.B 1234"}},
    {true, "LDI.W", "$1234,x", 6, "BC 35 12 BD 34 12",
     {"1000: BC 35 12 | LDY.B 1235,X", "1003: BD 34 12 | LDA.B 1234,X"}},
    {true, "LDI.W", "$12,X", 4, "B4 13 B5 12", {"1000: B4 13 | LDY.B 13,X", "1002: B5 12 | LDA.B 12,X"}},
    {true, "LDI.W", "($20)", 7, "A0 01 B1 20 A8 B2 20",
     {"1000: A0 01 | LDY.B #1", "1002: B1 20 | LDA.B (20),Y", "1004: A8 | TAY", "1005: B2 20 | LDA.B (20)"}},
    {true, "LDI.W", "-1", 6, "AC 00 00 AD FF FF",
     {"1000: AC 00 00 | LDY.B 0000", "1003: AD FF FF | LDA.B FFFF"}},
    {true, "LDI.W", "LATER", 6, "AC 00 00 AD FF FF",
     {"1000: AC 00 00 | LDY.B 0000", "1003: AD FF FF | LDA.B FFFF"}, "", "LATER:2"},
    {true, "STI.W", "$12,X", 4, "94 13 95 12", {"1000: 94 13 | STY.B 13,X", "1002: 95 12 | STA.B 12,X"}},
    {true, "STI.W", "<LATER,X", 4, "94 00 95 FF",
     {"1000: 94 00 | STY.B 00,X", "1002: 95 FF | STA.B FF,X"}, "", "<LATER:1"},
    {true, "STI.W", "$1234", 6, "8C 35 12 8D 34 12",
     {"1000: 8C 35 12 | STY.B 1235", "1003: 8D 34 12 | STA.B 1234"}},
    {true, "PHI.W", "", 2, "5A 48", {"1000: 5A | PHY.B", "1001: 48 | PHA.B"}},
    {true, "PLI", "ignored", 2, "68 7A", {"1000: 68 | PLA.B", "1001: 7A | PLY.B"}},
    // macro errors
    {true, "LDI.W", "", 0, "", {""}, "*** Error: LDI.W parameter missing"},
    {true, "LDI.W", "($20", 0, "", {""}, "*** Error: LDI.W () close parenthesis missing"},
    {true, "LDI.W", "()", 0, "", {""}, "*** Error: LDI.W () parameter missing"},
    {true, "LDI.W", "($100)", 0, "", {""}, "*** Error: LDI.W () parameter must be in byte-range (0...255)"},
    {true, "LDI.W", "#", 0, "", {""}, "*** Error: LDI.W # parameter missing"},
    {true, "LDI.W", "#$10000", 0, "", {""},
     "*** Error: LDI.W # parameter must be in word-range (-32768...65535)"},
    {true, "LDI.W", ",X", 0, "", {""}, "*** Error: LDI.W ,X parameter missing"},
    {true, "LDI.W", "$10000,X", 0, "", {""}, "*** Error: LDI.W parameter must be in word-range (-32768...65535)"},
    {true, "STI.W", "", 0, "", {""}, "*** Error: STI.W parameter missing"},
    {true, "STI.W", ",X", 0, "", {""}, "*** Error: STI.W ,X parameter missing"},
    {true, "STI.W", "$100,X", 0, "", {""}, "*** Error: STI.W ,X parameter must be in byte-range (0...255)"},
    {true, "STI.W", "$FF,X", 0, "", {""},
     "*** Error: STI.W ,X parameter must be in range (0...254): at $FF the word would wrap in the zero page"},
    {true, "STI.W", "$FE,X", 4, "94 FF 95 FE", {"1000: 94 FF | STY.B FF,X", "1002: 95 FE | STA.B FE,X"}},
    {true, "STI.W", "-32769", 0, "", {""}, "*** Error: STI.W parameter must be in word-range (-32768...65535)"},
    {true, "STI.W", "LATER,X", 0, "", {""}, "*** Error: STI.W ,X parameter must be in byte-range (0...255)"},
};

// Each row starts from a fresh setup, because assembling writes to global tables and to memory.
// The order of the rows therefore must not matter, and a new row can go anywhere in the table.
TEST(AssembleLine, Table) {
  for (const Row& r : kRows) {
    // Adds family, mnemonic and operand to each failure message, since all rows share the same
    // expectations below.
    SCOPED_TRACE((r.family65 ? "65: " : "68: ") + r.mnemonic + " " + r.operand);
    asmtest::machine(r.family65);
    // LATER must be undefined in each row, otherwise the forward reference rows would resolve it
    // and leave no reference behind.
    asm_ClearSymbols();
    // Set after asmtest::machine and for each row, so that the 24, 32 or 64 of one row does not
    // carry over to the next.
    asm_unresolvedBits = r.bits;
    // Clears 64 bytes, more than the longest row reads back (32), so bytes left by an earlier row
    // cannot satisfy a later one.
    for (int64_t i = 0; i < 64; ++i) mmu_SetByte(0x1000 + i, 0, 1);
    const asm_LineResult result = asm_AssembleLine(0x1000, Text(r.mnemonic), Text(r.operand));
    EXPECT_EQ(result.Count, r.count);
    // Rows without bytes skip the memory check. This matters for DSB 256,2, which expects a Count
    // of 2 beside its error but names no bytes.
    if (!r.bytes.empty()) {
      EXPECT_EQ(memory(0x1000, r.count), r.bytes);
    }
    // A one-line result is the listing line from the byte field on.
    std::vector<std::string> lines =
        fieldlines(result.MultiLine ? result.Listing
                                    : concattext(asm_ListingAddress(0x1000), result.Listing));
    // Without this, a one-line result with nothing to list would still carry the address put in
    // front of it above, and the {""} rows would fail.
    if (result.Listing.empty()) lines = {""};
    EXPECT_EQ(lines, r.listing);
    EXPECT_EQ(asm_ErrorMessage, r.message);
    std::string refs;
    // Joins the references in table order with single blanks, so <LATER,>LATER reads
    // "<LATER:1@1000 >LATER:1@1001". The address is added for data elements only; the reference of
    // a macro such as LDI.W LATER stays "LATER:2".
    for (const asm_Unresolved& u : asm_UnresolvedTable)
      refs += (refs.empty() ? "" : " ") + u.Expression.Elements + ":" + std::to_string(u.ReservedSize) +
              (u.Kind == asm_ReferenceKind::DataElement ? "@" + hextext(u.OperandAddress).Elements : "");
    // Comparing the whole string also catches surplus entries: LDI.W LATER emits two instructions
    // but must leave a single reference.
    EXPECT_EQ(refs, r.references);
  }
}

// Looks at the raw listing instead of fieldlines, because the position of the source text within
// the line is what is tested.
TEST(AssembleLine, FirstLineCarriesTheSourceAndFurtherLinesDoNot) {
  asmtest::machine(true);
  const asm_LineResult r = asm_AssembleLine(0x1000, Text("LDI.W"), Text("#$1234"));
  ASSERT_TRUE(r.MultiLine);
  const std::vector<Text> lines = splittext(r.Listing, '\r');
  // An ASSERT, since both elements are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  // The source must begin exactly at offset 100 and run to the end of the line, with mnemonic and
  // operand joined by one blank.
  EXPECT_EQ(lines[0].Elements.substr(100), "// LDI.W #$1234");
  EXPECT_EQ(lines[1].Elements.find("//"), std::string::npos);
}

// Two routes must end in the same message: a CPU type of 255 set over the 65 family, and type 6
// with the 68QZ64's encoder pointer set to null.
TEST(AssembleLine, InstructionsNeedAnEncoderOfTheChosenFamily) {
  // The 68QZ64's encoder taken out for the test, as before it was installed.
  const asm_EncoderFunction installed = asm_Encoder68QZ64;
  asm_Encoder68QZ64 = nullptr;
  for (uint8_t cpu : {uint8_t{255}, uint8_t{6}}) {
    asmtest::machine(cpu != 6);
    // Has to follow asmtest::machine, which sets up a whole family, so that the type under test is
    // the one in force.
    asm_CPUType = cpu;
    const asm_LineResult r = asm_AssembleLine(0x1000, Text("LDA"), Text("#1"));
    EXPECT_EQ(r.Count, 0);
    // Without an encoder the listing is just mnemonic and operand run together.
    EXPECT_EQ(r.Listing.Elements, "LDA#1");
    EXPECT_FALSE(r.MultiLine);
    EXPECT_EQ(asm_ErrorMessage, "*** Error: CPU-type must be set before assembling CPU-commands");
  }
  // On the 68QZ64 the macro names are instructions.
  asmtest::machine(false);
  EXPECT_EQ(asm_AssembleLine(0x1000, Text("LDI.W"), Text("#1")).Count, 0);
  EXPECT_EQ(asm_ErrorMessage, "*** Error: CPU-type must be set before assembling CPU-commands");
  // Put back before the last check, which needs the real encoder, and for the tests that run later
  // in the same process.
  asm_Encoder68QZ64 = installed;
  // The same statement now reaches the encoder, so the message changes from the missing CPU type
  // to an unknown mnemonic.
  EXPECT_EQ(asm_AssembleLine(0x1000, Text("LDI.W"), Text("#1")).Count, 0);
  EXPECT_EQ(asm_ErrorMessage, "*** Unknown mnemonic");
}

// Stands in for a family's encoder: it stores one recognizable byte and echoes what it was given,
// so a test can tell from memory and listing that it was called and with which text.
asm_LineResult fakeEncoder(int64_t address, const Text& mnemonic, const Text& operand) {
  mmu_SetByte(address, 0xEA, 1);
  return {1, Text("EA " + mnemonic.Elements + operand.Elements), false};
}

TEST(AssembleLine, TheFamilysEncoderGetsEveryOtherMnemonic) {
  asmtest::machine(true);
  // Installed after asmtest::machine, so the setup cannot replace it.
  asm_Encoder65x = fakeEncoder;
  const asm_LineResult r = asm_AssembleLine(0x1000, Text("nop"), Text(""));
  // Restored before the expectations, so the real encoder is back whatever they find.
  asm_Encoder65x = asm_Asm65xCommand;
  EXPECT_EQ(r.Count, 1);
  // The echo shows that the mnemonic arrives in lower case, as it was typed.
  EXPECT_EQ(r.Listing.Elements, "EA nop");
  EXPECT_EQ(memory(0x1000, 1), "EA");
}

// Nothing is assembled, but the operand still appears as the listing.
TEST(AssembleLine, EmptyMnemonic) {
  asmtest::machine(true);
  const asm_LineResult r = asm_AssembleLine(0x1000, Text(""), Text("x"));
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(r.Listing.Elements, "x");
  EXPECT_EQ(asm_ErrorMessage, "*** Error: Cannot assemble empty line");
}

// The block asks for 16 bytes of $11 from three below mmu_topVM, so only its beginning would fit.
// It must be refused as a whole, with a Count of 0, not cut at the limit.
TEST(AssembleLine, BlockBeyondTheAddressSpaceWritesNothing) {
  asmtest::machine(false);
  const asm_LineResult r = asm_AssembleLine(mmu_topVM - 3, Text("DSB"), Text("$11,$10"));
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(asm_ErrorMessage, "*** Error: DSD.B block lies beyond the address space ($FFFFFFFF)");
}

}  // namespace
}  // namespace tav
