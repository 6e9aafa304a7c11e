// Source-line normalisation and the scanner's cursor operations.
#include <gtest/gtest.h>

#include "basic/scanner.h"
#include "basic/state.h"
#include "text_printer.h"

namespace tav {
namespace {

TEST(BasicNormalize, Table) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A = B + 1 ' note", "A=B+1"},
      {"X = 1 / 2 // half", "X=1/2"},
      {"X = 1 / / 2", "X=1"},                       // a blank does not separate the slashes
      {"//", ""},
      {"/", "/"},
      {"' only a comment", ""},
      {"", ""},
      {"    ", ""},
      {"PRINT \"a b // c ' d\" ' x", "PRINT\"a b // c ' d\""},  // literals keep everything
      {"IF A=<B", "IFA\xAB" "B"},
      {"IF A<=B", "IFA\xAB" "B"},
      {"IF A < = B", "IFA\xAB" "B"},
      {"IF A>=B", "IFA\xBB" "B"},
      {"IF A=>B", "IFA\xBB" "B"},
      {"IF A><B", "IFA#B"},
      {"IF A<>B", "IFA#B"},
      {"A==B", "A=B"},
      {"A<==B", "A\xAB" "B"},                       // the pair's first byte pairs again
      {"A<=>B", "A#B"},
      {"FOR\tI = 1", "FORI=1"},                    // a tab is dropped, not a separator
      {"PRINT \"a\tb\"", "PRINT\"ab\""},
      {"PRINT \"<=\"", "PRINT\"<=\""},
      {"A=\xE4" "B", "A=\xE4" "B"},                // high bytes pass, no case folding
      {"for i = 1", "fori=1"},
  };
  for (const auto& [source, normal] : cases)
    EXPECT_EQ(bas_NormalizeLine(Text(source)), Text(normal)) << source;
}

void scan(const std::string& text, int64_t pos) {
  bas_ScanText = Text(text);
  bas_ScanPos = pos;
  bas_LoadScanChar();
}

TEST(BasicScanner, IdentifierEndsWhereAnOperatorWordBegins) {
  const std::vector<std::tuple<std::string, int64_t, int64_t>> cases = {
      {"NORTH", 1, 2},    // OR begins at 2
      {"COLOR", 1, 4},    // COL, then OR
      {"AORB", 1, 2},
      {"BANDIT", 1, 2},
      {"XNOTE", 1, 2},
      {"ADMOD", 1, 3},
      {"A_1B+2", 1, 5},
      {"Ab", 1, 2},       // a lower-case letter ends a name
      {"NAME", 1, 5},
      {"OR", 1, 3},       // the first byte is not examined
  };
  for (const auto& [text, start, end] : cases) {
    scan(text, start);
    bas_ScanIdentifier();
    EXPECT_EQ(bas_ScanPos, end) << text;
    EXPECT_EQ(bas_ScanChar, end <= static_cast<int64_t>(text.size()) ? static_cast<uint8_t>(text[end - 1]) : 0)
        << text;
  }
}

TEST(BasicScanner, CursorOutsideTheTextReadsZero) {
  scan("AB", 0);
  EXPECT_EQ(bas_ScanChar, 0);
  bas_NextChar();
  EXPECT_EQ(bas_ScanChar, 'A');
  bas_NextChar();
  bas_NextChar();
  EXPECT_EQ(bas_ScanPos, 3);
  EXPECT_EQ(bas_ScanChar, 0);
  scan("AB", -5);
  EXPECT_EQ(bas_ScanChar, 0);
}

TEST(BasicScanner, SkipDigits) {
  scan("123X", 1);
  bas_SkipDigits();
  EXPECT_EQ(bas_ScanPos, 4);
  scan("$1aFg", 1);
  bas_SkipHexDigits();
  EXPECT_EQ(bas_ScanPos, 5);
  EXPECT_EQ(bas_ScanChar, 'g');
  scan("$FF", 1);
  bas_SkipHexDigits();
  EXPECT_EQ(bas_ScanChar, 0);
}

TEST(BasicScanner, TakeParenthesis) {
  bas_Reset();
  scan("F(A*(B+1))+2", 2);
  EXPECT_EQ(bas_TakeParenthesis(), 7);
  EXPECT_EQ(bas_ScanText, Text("A*(B+1)"));
  EXPECT_EQ(bas_ScanChar, ')');
  EXPECT_EQ(bas_ScanPos, 2);  // the caller repositions

  scan("F()", 2);
  EXPECT_EQ(bas_TakeParenthesis(), 0);
  EXPECT_TRUE(bas_ScanText.empty());
  EXPECT_EQ(bas_ErrorCount, 0);

  scan("F(\")\")", 2);  // quotes are not recognised here
  EXPECT_EQ(bas_TakeParenthesis(), 1);
  EXPECT_EQ(bas_ScanText, Text("\""));
}

TEST(BasicScanner, TakeParenthesisWithoutCloseReportsError107) {
  const std::vector<std::tuple<std::string, int64_t, int64_t>> cases = {
      {"F(", 2, 2},          // the "(" is the last byte: nothing after it
      {"F(A*(B", 2, 6},      // cursor moves over what followed
  };
  for (const auto& [text, pos, endPos] : cases) {
    bas_Reset();
    scan(text, pos);
    EXPECT_EQ(bas_TakeParenthesis(), 0) << text;
    EXPECT_TRUE(bas_ScanText.empty());
    EXPECT_EQ(bas_ScanPos, endPos) << text;
    EXPECT_EQ(bas_ErrorCount, 1);
    ASSERT_GE(bas_SourceLines.Done.size(), 2u);
    EXPECT_EQ(bas_SourceLines.Done[1], Text("*** Fehler 107 - ']' expected"));
  }
}

TEST(BasicScanner, SplitAtSeparator) {
  struct Case {
    std::string text, before, rest;
    int64_t kind;
  };
  const std::vector<Case> cases = {
      {"A(1,2),B;C", "A(1,2)", "B;C", 1},
      {"B;C", "B", "C", 2},
      {"X:Y", "X", "Y", 3},
      {"\"a,b\",C", "\"a,b\"", "C", 1},   // a comma in a literal does not split
      {"A,", "A", "", 1},
      {",A", "", "A", 1},
      {"A)B,C(D,E", "A)B,C(D", "E", 1},   // a stray ")" holds until a "(" levels it
      {"ABC", "ABC", "", 0},
      {"", "", "", 0},
  };
  for (const Case& c : cases) {
    bas_ScanText = Text(c.text);
    auto [rest, kind] = bas_SplitAtSeparator();
    EXPECT_EQ(bas_ScanText, Text(c.before)) << c.text;
    EXPECT_EQ(rest, Text(c.rest)) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

}  // namespace
}  // namespace tav
