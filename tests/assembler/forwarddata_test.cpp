// Forward references in data lines on both processor families: a line gives
// the same object whether its symbol is defined before it or after it, however
// long the line and wherever the symbol stands in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assembler_testing.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {
namespace {

using asmtest::bytesAt;
using asmtest::kFamilies;
using asmtest::Family;

// Every data statement, each of 1 to 40 elements with the symbol FW at every
// place among them, alone or behind a byte selector where the statement takes
// it so: one source per statement and form holds a line per length and place.
// Defined after the lines, FW must give the object it gives defined in front
// of them. The elements beside FW are their own places, so a value stored one
// element off shows.
TEST(ForwardData, EveryStatementLengthAndPlaceLinksLikeABackwardReference) {
  struct Statement {
    const char* Mnemonic;
    int Size;
    const char* Value;  // of FW: every byte of the element's width its own
    std::vector<std::string> Forms;
  };
  // A byte element takes a forward symbol only behind a selector.
  const Statement statements[] = {
      {"DCB", 1, "$ABCD", {"<FW", ">FW"}},
      {"DCD.B", 1, "$ABCD", {"<FW", ">FW"}},
      {"DCW", 2, "$ABCD", {"FW", "<FW", ">FW"}},
      {"DCD.W", 2, "$ABCD", {"FW", "<FW", ">FW"}},
      {"DCL", 4, "$89ABCDEF", {"FW", "<FW", ">FW"}},
      {"DCD.L", 4, "$89ABCDEF", {"FW", "<FW", ">FW"}},
      {"DCX", 8, "$0123456789ABCDEF", {"FW", "<FW", ">FW"}},
      {"DCD.X", 8, "$0123456789ABCDEF", {"FW", "<FW", ">FW"}},
  };
  constexpr int kMostElements = 40;
  constexpr int64_t kStart = 0x1000;
  for (const Family& family : kFamilies) {
    for (const Statement& s : statements) {
      for (const std::string& form : s.Forms) {
        SCOPED_TRACE(std::string(family.Name) + ", " + s.Mnemonic + " with " + form);
        // Word-wide placeholders: the width every data statement takes a
        // forward element in (a 68QZ64 run starts with long ones).
        std::vector<std::string> body = {"@UNRESOLVED16", "ORG $1000"};
        for (int n = 1; n <= kMostElements; ++n) {
          for (int at = 1; at <= n; ++at) {
            std::string line = std::string(s.Mnemonic) + " ";
            for (int i = 1; i <= n; ++i) line += (i > 1 ? "," : "") + (i == at ? form : std::to_string(i));
            body.push_back(line);
          }
        }
        int64_t length = 0;
        for (int n = 1; n <= kMostElements; ++n) length += int64_t{n} * n * s.Size;
        const std::string definition = std::string("EQU FW,") + s.Value;
        std::vector<std::string> before = {family.Directive, definition};
        before.insert(before.end(), body.begin(), body.end());
        std::vector<std::string> after = {family.Directive};
        after.insert(after.end(), body.begin(), body.end());
        after.push_back(definition);
        std::string errorsBefore, errorsAfter;
        const Text expected = asmtest::objectOf(before, errorsBefore);
        const std::vector<int64_t> expectedBytes = bytesAt(kStart, length);
        const Text linked = asmtest::objectOf(after, errorsAfter);
        ASSERT_EQ(errorsBefore, "");
        ASSERT_EQ(errorsAfter, "");
        ASSERT_FALSE(expected.empty());
        if (linked == expected) continue;
        // The first line whose bytes differ says all: the test stops there.
        const std::vector<int64_t> linkedBytes = bytesAt(kStart, length);
        int64_t address = kStart;
        for (std::size_t i = 2; i < body.size(); ++i) {
          const int64_t elements = 1 + static_cast<int64_t>(std::count(body[i].begin(), body[i].end(), ','));
          const auto from = static_cast<std::size_t>(address - kStart);
          const auto to = from + static_cast<std::size_t>(elements * s.Size);
          const std::vector<int64_t> want(expectedBytes.begin() + from, expectedBytes.begin() + to);
          const std::vector<int64_t> got(linkedBytes.begin() + from, linkedBytes.begin() + to);
          ASSERT_EQ(got, want) << body[i] << " at $" << hextext(address).Elements;
          address += elements * s.Size;
        }
        FAIL() << "the objects differ outside the data lines";
      }
    }
  }
}

// The error lines of a run, each with the word "Linker" dropped, so that a
// linker's error reads as the same line's first-pass one.
std::vector<std::string> errorLines() {
  std::vector<std::string> lines;
  for (const std::string& e : asm_ListingLines) {
    if (!e.starts_with("***")) continue;
    std::string line = e;
    if (const std::size_t at = line.find("Linker "); at != std::string::npos) line.erase(at, 7);
    lines.push_back(line);
  }
  return lines;
}

// However many forward references a data line holds, the linker assembles
// it again once, with all its values: its work grows with the line, not
// with the line times its references. Counted on both families, for each
// data statement, with one to three references and with many, and over two
// lines; the object is the one of the symbol defined first.
TEST(ForwardData, ALineIsAssembledAgainOncePerStatement) {
  std::string many = "DCB <FW";
  for (int i = 1; i < 300; ++i) many += i % 2 ? ",>FW" : ",<FW";
  struct Row {
    std::vector<std::string> Lines;
    int64_t Statements;  // data statements holding a forward reference
  };
  const Row rows[] = {
      {{"DCB <FW"}, 1},
      {{"DCB <FW,>FW"}, 1},
      {{"DCD.B 1,<FW,2,>FW,<FW"}, 1},
      {{"DCW FW,1,FW"}, 1},
      {{"DCD.W FW,FW,<FW"}, 1},
      {{"DCL FW,FW"}, 1},
      {{"DCD.L 1,FW,FW,FW"}, 1},
      {{"DCX FW,2,FW,>FW"}, 1},
      {{"DCD.X FW,FW"}, 1},
      {{many}, 1},
      {{"DCW FW,FW", "DCB 1,2", "DCL FW,3,FW,FW"}, 2},
  };
  for (const Family& family : kFamilies) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(family.Name) + ", " + row.Lines[0].substr(0, 40));
      std::vector<std::string> before = {family.Directive, "@UNRESOLVED16", "ORG $1000", "EQU FW,$1234"};
      before.insert(before.end(), row.Lines.begin(), row.Lines.end());
      std::vector<std::string> after = {family.Directive, "@UNRESOLVED16", "ORG $1000"};
      after.insert(after.end(), row.Lines.begin(), row.Lines.end());
      after.push_back("EQU FW,$1234");
      std::string errorsBefore, errorsAfter;
      const Text expected = asmtest::objectOf(before, errorsBefore);
      EXPECT_EQ(asm_LinkerAssemblies, 0);
      const Text linked = asmtest::objectOf(after, errorsAfter);
      EXPECT_EQ(asm_LinkerAssemblies, row.Statements);
      EXPECT_EQ(errorsBefore, "");
      EXPECT_EQ(errorsAfter, "");
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(linked, expected);
    }
  }
}

// A data line with two or three forward references and one value out of its
// range reports that error once, as it does with the symbol defined first;
// an error the first pass already reported in such a line is reported once
// more by the linker, which assembles the line again, and only once.
TEST(ForwardData, EachErrorOfALineIsReportedOnceAsWithTheSymbolDefinedFirst) {
  struct Row {
    const char* Line;
    const char* Value;    // of FW
    bool FirstPassError;  // the line's error lies in a value written out
  };
  const Row rows[] = {
      {"DCW 1,FW,2,FW,3", "$12345", false},
      {"DCW FW,FW,FW", "-$8001", false},
      {"DCD.W FW,7,FW", "$10000", false},
      {"DCL FW,FW,FW", "$123456789A", false},
      {"DCL FW,FW", "-1", false},
      {"DCD.L 1,FW,FW,FW", "$100000000", false},
      {"DCB <FW,<FW,300", "$41", true},
      {"DCD.B >FW,300,>FW,<FW", "$4142", true},
      {"DCW FW,FW,$10000", "$1234", true},
      {"DCL FW,-1,FW", "$1234", true},
      {"DCX FW,FW,$10000000000000000", "$1234", true},
  };
  for (const Family& family : kFamilies) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(family.Name) + ", " + row.Line + " with FW " + row.Value);
      const std::string definition = std::string("EQU FW,") + row.Value;
      asmtest::assemble({family.Directive, "@UNRESOLVED16", "ORG $1000", definition, row.Line});
      const std::vector<std::string> before = errorLines();
      ASSERT_EQ(before.size(), 1u);
      EXPECT_EQ(asm_ErrorCount, 1);
      asmtest::assemble({family.Directive, "@UNRESOLVED16", "ORG $1000", row.Line, definition});
      const std::vector<std::string> after = errorLines();
      const std::size_t expected = row.FirstPassError ? 2 : 1;
      EXPECT_EQ(after.size(), expected);
      EXPECT_EQ(asm_ErrorCount, static_cast<int64_t>(expected));
      // The same message, whichever pass reports it.
      const std::string message = before[0].substr(0, before[0].find(':'));
      for (const std::string& e : after) EXPECT_EQ(e.substr(0, e.find(':')), message) << e;
    }
  }
}

}  // namespace
}  // namespace tav
