// Whole methods and single lines: keywords, comments, blank-line runs,
// block depth and the function header put around the body.
#include <gtest/gtest.h>

#include <string>

#include "convert4d/convert4d.h"
#include "tools/diag.h"

namespace tav {
namespace {

// Runs the converter on single lines through Convert4DLine and on whole methods through
// Convert4DToSwift, and compares the Swift text and the trace it prints. Lines are separated by
// carriage returns in source and result alike; cr() joins them without one at the end. Block depth
// is global state: a test of single lines has to call Convert4DReset itself, while a whole
// conversion starts afresh.
std::string cr(std::initializer_list<const char*> lines) {
  std::string r;
  for (const char* l : lines) {
    if (!r.empty() || l != *lines.begin()) r += '\r';
    r += l;
  }
  return r;
}

// The capture lives as long as the call and swallows the trace. Tests that check the trace set up
// their own CaptureOutput and call Convert4DToSwift directly.
std::string convert(const std::string& source) {
  CaptureOutput out;
  return Convert4DToSwift(Text(source)).Elements;
}

// The depth is the number of open blocks before and after the line. The result does not include
// declarations, which are collected elsewhere.
struct LineCase {
  const char* source;
  int64_t depthBefore;
  int64_t depthAfter;
  const char* result;
};

class LineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTable, ConvertsAndMovesTheDepth) {
  Convert4DReset();
  // Opens the blocks before the output is captured and the line converted, so that a closing line
  // such as END WHILE has something to close.
  for (int64_t i = 0; i < GetParam().depthBefore; ++i) IndentSwiftCode(true);
  CaptureOutput out;
  EXPECT_EQ(Convert4DLine(Text(GetParam().source), 1).Elements, GetParam().result);
  EXPECT_EQ(Convert4DBlockDepth, GetParam().depthAfter);
}

// ELSE closes one block and opens the next, so the depth stays 1. UNTIL becomes a while with its
// condition negated, as the source loop ends when the condition holds and the Swift loop goes on
// while it does. A comment behind IF moves behind the opening brace. C_LONGINT gives an empty line
// because its variable goes to the declarations. Depth 2 indents by 8 blanks, four a level.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineTable,
    ::testing::Values(LineCase{"x:=1 // set x", 0, 0, "x = 1 // set x"},
                      LineCase{"IF (a=1)", 0, 1, "if (a == 1)\r{"},
                      LineCase{"ELSE", 1, 1, "}\relse\r{"},
                      LineCase{"REPEAT", 0, 1, "do\r{"},
                      LineCase{"UNTIL (n>5)", 1, 0, "}\rwhile not((n > 5))"},
                      LineCase{"WHILE (n<5)", 0, 1, "while (n < 5)\r{"},
                      LineCase{"END WHILE", 1, 0, "}"}, LineCase{"end if", 1, 0, "}"},
                      LineCase{"END FOR", 1, 0, "}"},
                      LineCase{"IFX:=1", 0, 1, "if \r{"},
                      LineCase{"FORM(a)", 0, 0, "M(a)"},
                      LineCase{"// just a note", 0, 0, " // just a note"},
                      LineCase{"//", 0, 0, ""}, LineCase{"   ", 0, 0, ""},
                      LineCase{"C_LONGINT($n)", 0, 0, ""},
                      LineCase{"a:=\"x//y\"", 0, 0, "a = \"x // y\""},
                      LineCase{"IF (a=1) // check", 0, 1, "if (a == 1)\r{ // check"},
                      LineCase{"DoIt(1;2)", 0, 0, "DoIt(1, 2)"},
                      LineCase{"x:=1", 2, 2, "        x = 1"}));

// The depth must not fall below 0, or the lines after a surplus END would be indented wrongly. The
// brace is still written, and the message tells of the mismatch.
TEST(Lines, SurplusEndPrintsOnceAndStaysInColumnOne) {
  Convert4DReset();
  CaptureOutput out;
  EXPECT_EQ(Convert4DLine(Text("END IF"), 3).Elements, "}");
  EXPECT_EQ(out.lines().at(0), "*** IndentSwiftCode: Zu viele Block-Ende Befehle.");
  EXPECT_EQ(Convert4DBlockDepth, 0);
}

TEST(Driver, EmptyDocumentGivesNothingAndPrintsNothing) {
  CaptureOutput out;
  EXPECT_EQ(Convert4DToSwift(Text()).Elements, "");
  EXPECT_EQ(out.text(), "");
}

// Blank lines at the start vanish and a run between two statements shrinks to one. In the last
// case the declaration moves to the top and leaves two blank lines in its place, which count as
// one run.
TEST(Driver, BlankLineRuns) {
  EXPECT_EQ(convert("\r  \r\r"), "");
  EXPECT_EQ(convert("\r\ra:=1\r\r\r\rb:=2\r"), "a = 1\r\rb = 2\r");
  // A line with no output of its own does not end the run of blank lines.
  EXPECT_EQ(convert("a:=1\r\rC_LONGINT($x)\r\rb:=2"),
            "\rvar x: Int = 0\r\ra = 1\r\rb = 2\r");
}

TEST(Driver, TracesEveryLineWithItsNumber) {
  CaptureOutput out;
  std::string source;
  for (int i = 0; i < 1234; ++i) source += "\r";
  source += "  x:=1";
  Convert4DToSwift(Text(source));
  std::vector<std::string> lines = out.lines();
  EXPECT_EQ(lines.at(0), "");
  EXPECT_EQ(lines.at(1), "#1: Convert4DToSwift: ''");
  auto at = std::find(lines.begin(), lines.end(), "#1.235: Convert4DToSwift: 'x:=1'");
  // Has to be an ASSERT: the next line dereferences the entry after the one found.
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "Convert4DLine: IdentifierName = 'x'.");
}

// With no declarations and no body, the blank line that separates the two remains between the
// braces.
TEST(Driver, ProcedureAloneGivesFourLines) {
  EXPECT_EQ(convert("// PROCEDURE Name"), "func Name ()\r{\r\r}");
}

// On the second line the same text is an ordinary comment. No function is opened, so the statement
// stays in column one and the result ends with a carriage return, which a method with a header
// does not have.
TEST(Driver, HeaderOnlyOnTheVeryFirstLine) {
  EXPECT_EQ(convert("\r// PROCEDURE Name\rx:=1"), " // PROCEDURE Name\rx = 1\r");
}

// "$0" stands for the function's result and becomes func_result, declared with the initial value
// of the result type and returned at the end. The declarations come in a fixed order: the result,
// the comments for the parameters, the local variables, then a blank line before the body.
TEST(Driver, WorkedFunction) {
  std::string source = cr({"// FUNCTION Add($a : Integer; $b : Integer) : Integer", "C_LONGINT($sum)",
                           "$sum:=$a+$b", "IF ($sum>10)", "$0:=$sum", "ELSE", "$0:=0", "END IF"});
  std::string expected = cr({"func Add (func_param_1: Int, func_param_2: Int) -> Int",
                             "{",
                             "    var func_result: Int = 0",
                             "    // func_param_1: Int = $a",
                             "    // func_param_2: Int = $b",
                             "    var sum: Int = 0",
                             "",
                             "    sum = a + b",
                             "    if (sum > 10)",
                             "    {",
                             "        func_result = sum",
                             "    }",
                             "    else",
                             "    {",
                             "        func_result = 0",
                             "    }",
                             "    return (func_result)",
                             "}"});
  CaptureOutput out;
  EXPECT_EQ(Convert4DToSwift(Text(source)).Elements, expected);
  std::vector<std::string> lines = out.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Convert4DLine: IdentifierName = Add, KommentarText = ($a : Integer; $b : "
                      "Integer) : Integer"),
            lines.end());
  // The header is traced while its parentheses are still empty; parameters and result type are put
  // in later. The carriage return stays inside the entry, so lines() does not split there.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Convert4DLine: FunctionHeader = func Add ()\r{"),
            lines.end());
}

// The IF is never closed, so the depth at the end is 2, one for the function and one for the IF.
// The result's declaration and the return are written at that final depth, 8 blanks, while the
// body keeps the indentation it got line by line.
TEST(Driver, UnclosedBlocksKeepTheirDepthForTheReturn) {
  EXPECT_EQ(convert(cr({"// FUNCTION F : Bool", "IF (a)", "$0:=1"})),
            cr({"func F () -> Bool", "{", "        var func_result: Bool = false", "    if (a)",
                "    {", "        func_result = 1", "        return (func_result)", "}"}));
}

// The first run leaves a result type, a declaration and an open block behind. The second must show
// none of them, although nothing is reset in between by the test.
TEST(Driver, NothingSurvivesFromOneRunToTheNext) {
  convert(cr({"// FUNCTION F($a : Int) : Int", "C_LONGINT($x)", "IF (a)"}));
  EXPECT_EQ(convert("x:=1"), "x = 1\r");
}

// 4D's own editor indents with tabs: such a method converts as its twin
// indented with blanks does, and a tab inside a string stays.
TEST(Driver, TabsReadAsBlanks) {
  const std::string tabs = cr({"// PROCEDURE Count", "C_LONGINT($n)", "$n:=0", "While ($n<10)", "\t$n:=$n+1",
                               "\tIf ($n=5)", "\t\tALERT(\"F\xFCnf\")", "\t\t$n:=$n\t+\t2\t// skip", "\tEnd if",
                               "End while", "ALERT(\"Tab:\there\")"});
  const std::string blanks = cr({"// PROCEDURE Count", "C_LONGINT($n)", "$n:=0", "While ($n<10)", "  $n:=$n+1",
                                 "  If ($n=5)", "    ALERT(\"F\xFCnf\")", "    $n:=$n + 2 // skip", "  End if",
                                 "End while", "ALERT(\"Tab:\there\")"});
  // Indentation comes from the block depth and not from the source, so tabs and blanks give the
  // same text. Both are compared with this literal rather than with each other, so a fault common
  // to both would show.
  const std::string expected = cr({"func Count ()",
                                   "{",
                                   "    var n: Int = 0",
                                   "",
                                   "    n = 0",
                                   "    while (n < 10)",
                                   "    {",
                                   "        n = n + 1",
                                   "        if (n == 5)",
                                   "        {",
                                   "            ALERT(\"F\xFCnf\")",
                                   "            n = n + 2 // skip",
                                   "        }",
                                   "    }",
                                   "    ALERT(\"Tab:\there\")",
                                   "}"});
  EXPECT_EQ(convert(blanks), expected);
  EXPECT_EQ(convert(tabs), expected);
}

TEST(Driver, LatinOneBytesPassThroughAndPrintAsCharacters) {
  CaptureOutput out;
  // The literal is split after \xDF because "e" is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  EXPECT_EQ(Convert4DToSwift(Text("a:=\"Gr\xFC\xDF" "e\"")).Elements, "a = \"Gr\xFC\xDF" "e\"\r");
  // The result keeps one byte per character, while the trace is printed as UTF-8, the encoding of
  // the expected text here.
  EXPECT_EQ(out.lines().at(1), "#1: Convert4DToSwift: 'a:=\"Grüße\"'");
}

}  // namespace
}  // namespace tav
