// The characters of a Pelzar string as a running program gets them. The
// sources are written in UTF-8 and become the text the word processor holds
// (filestringtext): a character with a code is its byte (€ 164, … 191), any
// other one its escape ESC hhhh GS, the long dash – among them. A string
// pseudo-op and a character constant store an escape as the code the screen
// shows its character at (– 154), refuse a character without one, and keep
// every other byte as it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "tests/assembler/assembler_testing.h"
#include "tests/screen/textwindow_fixture.h"
#include "tests/temp_folder.h"
#include "tools/codetable.h"
#include "tools/filetext.h"
#include "tools/textsearch.h"
#include "tools/text.h"

namespace tav {
namespace {

using asmtest::Family;
using asmtest::kFamilies;

// A line of the document as the word processor holds the UTF-8 text.
std::string documentLine(const std::string& utf8) { return filestringtext(utf8, true).Elements; }

// The error lines of the last run.
std::vector<std::string> errorLines() {
  std::vector<std::string> errors;
  for (const std::string& line : asm_ListingLines)
    if (line.starts_with("***")) errors.push_back(line);
  return errors;
}

// The line assembled at $1000 in a source of the family: its bytes, or
// "error" with the run's error lines.
std::string assembled(const Family& family, const std::string& utf8, int64_t count) {
  asmtest::machine(family.Is65);
  asmtest::assembleQuietly({family.Directive, "ORG $1000", documentLine(utf8)});
  if (asm_ErrorCount != 0) {
    std::string s = "error";
    for (const std::string& e : errorLines()) s += " | " + e;
    return s;
  }
  return asmtest::memory(0x1000, count);
}

struct StoredRow {
  const char* Line;
  const char* Bytes65;  // the 65 family (little-endian, STR and CHR with bit 7 set)
  const char* Bytes68;
};

TEST(PelzarStrings, AnEscapeIsStoredAsTheCodeOfItsCharacter) {
  const std::vector<StoredRow> rows = {
      {"BCH \"7 € – …\"", "37 20 A4 20 9A 20 BF", "37 20 A4 20 9A 20 BF"},
      {"STR \"–•\"", "02 9A B8", "02 9A B8"},
      {"BST \"≠–\"", "02 AD 9A", "02 AD 9A"},
      {"CHR \"A–\"", "C1 9A", "41 9A"},
      {"STR \"x\",\"–\",\"\"", "01 F8 01 9A 00", "01 78 01 9A 00"},
      {"DCB \"–\"", "9A", "9A"},
      {"DCB \"€\",\"…\",\"–\"", "A4 BF 9A", "A4 BF 9A"},
      {"DCW \"–…\"", "BF 9A", "9A BF"},
      // Bytes that are no escape stay as they are: Latin-1 letters with a
      // code, and an ESC that begins none.
      {"BCH \"ä\x1B" "20\"", "E4 1B 32 30", "E4 1B 32 30"},
  };
  for (const Family& family : kFamilies)
    for (const StoredRow& row : rows) {
      const std::string expected = family.Is65 ? row.Bytes65 : row.Bytes68;
      const int64_t count = static_cast<int64_t>((expected.size() + 1) / 3);
      EXPECT_EQ(assembled(family, row.Line, count), expected) << family.Name << ": " << row.Line;
    }
}

// An immediate character constant is the code, as its number would be.
TEST(PelzarStrings, ACharacterConstantOfAnInstructionIsTheCode) {
  struct Row {
    bool Is65;
    const char* Line;
    const char* Same;
  };
  const std::vector<Row> rows = {
      {true, "LDA #\"–\"", "LDA #$9A"},
      {true, "LDA #\"…\"", "LDA #$BF"},
      {true, "CMP #\"•\"", "CMP #$B8"},
      {false, "MOVE.B #\"–\",R0", "MOVE.B #$9A,R0"},
      {false, "MOVE.W #\"≠–\",R1", "MOVE.W #$AD9A,R1"},
  };
  for (const Row& row : rows) {
    const Family& family = kFamilies[row.Is65 ? 0 : 1];
    ASSERT_EQ(family.Is65, row.Is65);
    const std::string same = assembled(family, row.Same, 8);
    ASSERT_EQ(same.find("error"), std::string::npos) << same;
    EXPECT_EQ(assembled(family, row.Line, 8), same) << row.Line;
  }
  const Family& family65 = kFamilies[0];
  EXPECT_EQ(assembled(family65, "LDA #\"–\"", 2), "A9 9A");
}

// A string's length counts codes: 255 of them fit its length byte, one
// more is too long, however few bytes each is written with in ASCII.
TEST(PelzarStrings, TheLengthLimitCountsCodes) {
  std::string dashes;
  for (int i = 0; i < 254; ++i) dashes += "–";
  struct Row {
    std::string Text;
    const char* Start;  // the first bytes; empty: refused as too long
  };
  const std::vector<Row> rows = {
      {dashes, "FE 9A"}, {dashes + "–", "FF 9A"}, {dashes + "––", ""}, {dashes + "–x", ""}};
  for (const Family& family : kFamilies)
    for (const Row& row : rows) {
      const std::string result = assembled(family, "BST \"" + row.Text + "\"", 2);
      if (*row.Start) {
        EXPECT_EQ(result, row.Start) << family.Name << " " << row.Text.size();
      } else {
        const std::string refused = "error | *** Error: String too long: BST\"" + documentLine("–");
        EXPECT_TRUE(result.starts_with(refused)) << family.Name << " " << row.Text.size();
      }
    }
}

// Each listing line of a string shows its 16 codes' source, so an escape is
// never cut in two, not even where the line meets the comment column.
TEST(PelzarStrings, TheListingShowsWholeEscapes) {
  std::string dashes;
  for (int i = 0; i < 17; ++i) dashes += "–";
  const std::string dash = documentLine("–");
  for (const Family& family : kFamilies) {
    asmtest::machine(family.Is65);
    asmtest::assembleQuietly({family.Directive, "ORG $1000", documentLine("BCH \"" + dashes + "\"")});
    ASSERT_EQ(asm_ErrorCount, 0);
    EXPECT_EQ(asmtest::memory(0x1000, 17), "9A 9A 9A 9A 9A 9A 9A 9A 9A 9A 9A 9A 9A 9A 9A 9A 9A");
    std::vector<std::string> parts;
    for (const std::string& line : asm_ListingLines)
      for (const Text& part : splittext(Text(line), '\r'))
        if (part.Elements.find("BCH") != std::string::npos)
          parts.push_back(part.Elements.substr(0, part.Elements.find("//")));  // the source behind it is the line's
    ASSERT_EQ(parts.size(), 2u) << family.Name;
    EXPECT_NE(parts[0].find("\"" + dash), std::string::npos) << family.Name;
    EXPECT_NE(parts[1].find("\"" + dash + "\""), std::string::npos) << family.Name;
    for (const std::string& part : parts)
      for (std::size_t i = part.find('\x1B'); i != std::string::npos; i = part.find('\x1B', i + 1)) {
        char32_t c = 0;
        EXPECT_EQ(textescapeat(part, i, c), 6u) << family.Name << " at " << i;
        EXPECT_EQ(c, U'–') << family.Name << " at " << i;
      }
  }
}

// A character without a code is one error at its line, naming it.
TEST(PelzarStrings, ACharacterWithoutACodeIsOneErrorNamingIt) {
  struct Row {
    bool Is65;
    const char* Line;
    const char* Named;  // the character and its number
    const char* Cleaned;  // the line as the error quotes it
  };
  const std::string kNoCode = ": the screen has no code for this character: ";
  const std::vector<Row> rows = {
      {true, "BCH \"„x“\"", "„ (U+201E)", "BCH\"„x“\""},
      {false, "BCH \"„x“\"", "„ (U+201E)", "BCH\"„x“\""},
      {true, "STR \"ab\",\"å\"", "å (U+00E5)", "STR\"ab\",\"å\""},
      {false, "BST \"Ω\"", "Ω (U+03A9)", "BST\"Ω\""},
      {true, "DCB 1,\"„\",2", "„ (U+201E)", "DCB1,\"„\",2"},
      {false, "DCB \"😀\"", "😀 (U+1F600)", "DCB\"😀\""},
      {true, "LDA #\"„\"", "„ (U+201E)", "LDA#\"„\""},
      {false, "MOVE.B #\"„\",R0", "„ (U+201E)", "MOVE.B#\"„\",R0"},
  };
  for (const Row& row : rows) {
    const Family& family = kFamilies[row.Is65 ? 0 : 1];
    ASSERT_EQ(family.Is65, row.Is65);
    asmtest::machine(family.Is65);
    asmtest::assembleQuietly({family.Directive, "ORG $1000", documentLine(row.Line), "DCB $55"});
    EXPECT_EQ(asm_ErrorCount, 1) << row.Line;
    const std::vector<std::string> errors = errorLines();
    ASSERT_EQ(errors.size(), 1u) << row.Line;
    EXPECT_EQ(errors[0], "*** Error: " + documentLine(row.Named) + kNoCode + documentLine(row.Cleaned))
        << row.Line;
  }
}

// A program assembled from the document prints its string as the listing
// shows it, on the product ROM of either machine.
class PelzarStringRun : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
    cpu65_ROMFolder = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
    cpu68_ROMFolder = cpu65_ROMFolder;
    t_Print(0, std::string("\x0C"));
  }
  void TearDown() override {
    cpu68_JoinCoreThreads();
    TextWindowTest::TearDown();
  }

  // The string's text in the listing's line, as the document shows it.
  static std::string listedText() {
    for (const std::string& line : asm_ListingLines) {
      const std::size_t bch = line.find("BCH  ");
      if (bch == std::string::npos) continue;
      const std::size_t open = line.find('"', bch), close = line.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos)
        return textfilestring(Text(line.substr(open + 1, close - open - 1)));
    }
    return "";
  }

  // Row 1 of window 0 as the characters a program's codes stand for,
  // without the blanks and cleared cells behind them.
  std::string printed() {
    int64_t end = kColumns;
    while (end > 0 && (cell(end, 1) == 32 || cell(end, 1) == 0)) --end;
    std::string s;
    for (int64_t column = 1; column <= end; ++column) utf8append(s, programcodecharacter(cell(column, 1)));
    return s;
  }

  testing::TempFolder folder_{"tavolia-pelzar-strings"};
};

TEST_F(PelzarStringRun, AProgramPrintsWhatTheListingShows) {
  const std::string text = "7 € – … • ≠";
  const std::vector<std::string> programs[] = {
      {"CPU 65VU24", "ORG $1000", "LDX #0", "LBL LOOP", "LDA MSG,X", "BEQ DONE", "COP #$02", "INX", "BNE LOOP",
       "LBL DONE", "RTS", "LBL MSG", "BCH \"" + text + "\"", "DCB 0"},
      {"CPU 68QZ64", "EQU OUTVEC,$40", "ORG $1000", "LEA MSG,R1", "LBL LOOP", "CLR.X R0", "MOVE.B (R1)+,R0",
       "BEQ DONE", "JSR (OUTVEC)", "BRA LOOP", "LBL DONE", "RTS", "LBL MSG", "BCH \"" + text + "\"", "DCB 0"},
  };
  for (const std::vector<std::string>& lines : programs) {
    SCOPED_TRACE(lines[0]);
    std::string source;
    for (const std::string& l : lines) source += documentLine(l) + "\r";
    ASSERT_NE(source.find("\x1B" "2013\x1D"), std::string::npos);
    t_Print(0, std::string("\x0C"));
    std::string object;
    {
      CaptureOutput quiet;
      asm_ResetDefaults();
      asm_OptPrinter = 0;
      asm_OptBinarySave = 1;
      object = asm_Assemble(Text(source), (folder_.path() / "strings.asm").string(), 139).ObjectPath;
    }
    ASSERT_EQ(asm_ErrorCount, 0);
    EXPECT_EQ(listedText(), text);
    CaptureOutput out;
    EXPECT_TRUE(program([&] { return run(object, runExecutionMenuHandler); })) << out.text();
    EXPECT_EQ(cell(5, 1), kProgramDashCode);
    EXPECT_EQ(printed(), text);
  }
}

}  // namespace
}  // namespace tav
