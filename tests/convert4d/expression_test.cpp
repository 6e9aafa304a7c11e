// Expressions, identifiers and their diagnostics.
#include <gtest/gtest.h>

#include <string>

#include "convert4d/convert4d.h"
#include "tools/diag.h"

namespace tav {
namespace {

// Feeds single 4D expressions to Convert4DExpression and compares the Swift text it returns in
// Elements. Tables of source and result drive the valid and the failing inputs; separate tests
// cover the printed trace, Split4DIdentifier, extreme nesting and very long lines. Conversion
// reports problems by printing a line, not through its return value, so a CaptureOutput has to
// exist before the call for a test to read them. A failing input still returns a text, often cut
// short.
struct ExpressionCase {
  const char* source;
  const char* swift;
};

// Holds nothing itself; its type is what ties the rows below to the TEST_P that reads them through
// GetParam().
class ExpressionTable : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTable, ConvertsTermByTerm) {
  // Conversion prints trace lines even when it succeeds, so they are captured here although
  // nothing reads them.
  CaptureOutput out;
  EXPECT_EQ(Convert4DExpression(Text(GetParam().source)).Elements, GetParam().swift);
}

// In (a=1) & (b#2) the = becomes ==, the # becomes != and the & becomes &&. $1 turns into
// func_param_1 and $0 into func_result, while $a and <>vCount just lose their prefix. A minus is
// written with a blank on both sides even without a left operand, so -1 gives " - 1". Quoted text
// is copied as it stands, which keeps the // in "a//b" from being read as operators.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExpressionTable,
    ::testing::Values(ExpressionCase{"$a+$b", "a + b"}, ExpressionCase{"$1*2", "func_param_1 * 2"},
                      ExpressionCase{"$0", "func_result"},
                      ExpressionCase{"<>vCount-1", "vCount - 1"},
                      ExpressionCase{"Substring($1;2;3)", "mid(func_param_1, 2, 3)"},
                      ExpressionCase{"Length(vText)>0", "len(vText) > 0"},
                      ExpressionCase{"Test path name(vPath)=1", "testpath(vPath) == 1"},
                      ExpressionCase{"MyMethod(x)", "MyMethod(x)"},
                      ExpressionCase{"aList{i}", "aList[i]"},
                      ExpressionCase{"vText[[1]]", "vText.index(1)"},
                      ExpressionCase{"(a=1) & (b#2)", "(a == 1) && (b != 2)"},
                      ExpressionCase{"a>=b", "a >= b"}, ExpressionCase{"a<=b", "a <= b"},
                      ExpressionCase{"a<b", "a < b"}, ExpressionCase{"2^3", "2 ** 3"},
                      ExpressionCase{"a^|b", "a ^ b"}, ExpressionCase{"a|b", "a || b"},
                      ExpressionCase{"a\\b%c", "a / b % c"}, ExpressionCase{"-1", " - 1"},
                      ExpressionCase{"\"a//b\"+vName", "\"a//b\" + vName"},
                      ExpressionCase{"$", ""}, ExpressionCase{"  a  +   b ", "a + b"},
                      ExpressionCase{"tab[3]", "tab[3]"},
                      ExpressionCase{"Char(Character code(\"A\"))", "char(asc(\"A\"))"},
                      ExpressionCase{"   ", ""},
                      // Every command the tool library offers under its own name.
                      ExpressionCase{"Position(\"a\";vText)", "position(\"a\", vText)"},
                      ExpressionCase{"RightString(vText;2)", "right(vText, 2)"},
                      ExpressionCase{"ReplaceString(vText;\"a\";\"b\")", "replace(vText, \"a\", \"b\")"},
                      ExpressionCase{"Hex2Dec(\"FF\")", "dec(\"FF\")"},
                      ExpressionCase{"PathNameToFolderPath(vPath)", "pathtofolderpath(vPath)"},
                      ExpressionCase{"PathNameToFileName(vPath)", "pathtofilename(vPath)"},
                      ExpressionCase{"AlignDate(vDay)", "aligndate(vDay)"},
                      ExpressionCase{"AlignTime(vTime)", "aligntime(vTime)"},
                      ExpressionCase{"a/b", "a / b"},
                      // A tab reads as a blank, inside a string it stays.
                      ExpressionCase{"\t$a\t+\t$b\t", "a + b"},
                      ExpressionCase{"Test\tpath name(vPath)", "testpath(vPath)"},
                      ExpressionCase{"\"a\tb\"\t+\tvName", "\"a\tb\" + vName"}));

TEST(Expression, TracesEveryPlainTerm) {
  CaptureOutput out;
  // Two terms give two lines: after $a the next characters are + (43) and $ (36), after $b the
  // text has ended and both codes are 0.
  Convert4DExpression(Text("$a+$b"));
  EXPECT_EQ(out.lines().at(0), "Convert4DExpression: nextzchn = 43, secondzchn = 36, Number = 0");
  EXPECT_EQ(out.lines().at(1), "Convert4DExpression: nextzchn = 0, secondzchn = 0, Number = 0");
}

TEST(Expression, BlankExpressionPrintsNothing) {
  CaptureOutput out;
  EXPECT_TRUE(Convert4DExpression(Text("   ")).empty());
  // A blank source has no term, so not even a trace line may appear.
  EXPECT_EQ(out.text(), "");
}

// A row expects both a printed message and a returned text. In a+b.c the finished a and its
// operator stay, giving "a + ", while b is lost because the . (46) behind it is not an operator.
struct FailureCase {
  const char* source;
  const char* swift;
  const char* message;  // the last line printed
};

class ExpressionFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExpressionFailures, PrintTheirLineAndKeepWhatCameBefore) {
  CaptureOutput out;
  EXPECT_EQ(Convert4DExpression(Text(GetParam().source)).Elements, GetParam().swift);
  // Ends the test when nothing was printed, since back() on an empty vector is undefined.
  ASSERT_FALSE(out.lines().empty());
  std::vector<std::string> lines = out.lines();
  // Output that ends in a line break can leave an empty last entry; the message is then the one
  // before it.
  if (lines.back().empty()) lines.pop_back();
  EXPECT_EQ(lines.back(), GetParam().message);
}

// Trace lines can come before the message, so a row names only the last line. Literals are split
// after some escapes because a hex escape swallows as many hex digits as follow it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExpressionFailures,
    ::testing::Values(
        FailureCase{"3.5", "", "*** Illegaler Operator: '46', Ausdruck = '3', Zeile = '.5'"},
        FailureCase{"Length()", "", "*** Convert4DExpression: Klammer zu ')' fehlt."},
        FailureCase{"x+Length(a", "x + ", "*** Convert4DExpression: Klammer zu ')' fehlt."},
        FailureCase{"\"open", "\"open",
                    "*** Convert4DExpression: Anführungszeichen zu fehlt: \"open"},
        // The line shows each code as the character the screen shows at it
        // (164 €, 191 …, 229 ⁷) and an escape as its character.
        FailureCase{"\"5 \xA4 \xBF \xE5 H\x1B" "00E5\x1Dkan", "\"5 \xA4 \xBF \xE5 H\x1B" "00E5\x1Dkan",
                    "*** Convert4DExpression: Anführungszeichen zu fehlt: \"5 \u20AC \u2026 \u2077 H\u00E5kan"},
        FailureCase{"(a", "", "*** Convert4DExpression: Klammer zu ')' fehlt: (a"},
        FailureCase{"()+b", "", "*** Convert4DExpression: Klammer zu ')' fehlt: +b"},
        FailureCase{"{1", "", "*** Convert4DExpression: Array-Index-Klammer zu '}' fehlt: {1"},
        FailureCase{"[[1]", "",
                    "*** Convert4DExpression: String-Index-Klammer zu ']]' fehlt: [[1]"},
        FailureCase{"[1", "", "*** Convert4DExpression: Table-Klammer zu ']' fehlt: [1"},
        FailureCase{"a+b.c", "a + ", "*** Illegaler Operator: '46', Ausdruck = 'b', Zeile = '.c'"}));

TEST(Expression, SplitsIdentifiersWithBlanksAndNotEqualPrefix) {
  // Blanks between the words belong to the name; the rest starts at the first character that
  // cannot continue it, here the bracket.
  EXPECT_EQ(Split4DIdentifier(Text("Test path name(x)")), std::pair(Text("Test path name"), Text("(x)")));
  // The leading blank is skipped, <> counts as part of the name, and the blank before the single >
  // ends up in neither half.
  EXPECT_EQ(Split4DIdentifier(Text(" <>vName >1")), std::pair(Text("<>vName"), Text(">1")));
  // The literal is split before the e, which would otherwise be read as a further hex digit of the
  // escape.
  EXPECT_EQ(Split4DIdentifier(Text("stra\xDF" "e+1")), std::pair(Text("stra\xDF" "e"), Text("+1")));
  // Accented letters other than the sharp s do not upper-case to A-Z.
  EXPECT_EQ(Split4DIdentifier(Text("a\xE4x")), std::pair(Text("a"), Text("\xE4x")));
  EXPECT_EQ(Split4DIdentifier(Text("abc")), std::pair(Text("abc"), Text()));
}

TEST(Expression, DeepNestingIsCutWithALineInsteadOfExhaustingTheStack) {
  CaptureOutput out;
  // A recursion that followed all 100000 brackets could use up the stack, so conversion has to
  // stop at some depth and say so.
  std::string deep = std::string(100000, '(') + "a" + std::string(100000, ')');
  Text r = Convert4DExpression(Text(deep));
  // Only the first characters are compared, which leaves open at what depth the cut happens.
  EXPECT_EQ(r.Elements.substr(0, 5), "(((((");
  EXPECT_NE(out.text().find("*** Convert4DExpression: Klammern zu tief verschachtelt"),
            std::string::npos);
}

TEST(Expression, LongFlatLinesConvertWhole) {
  CaptureOutput out;
  std::string source = "a";
  std::string expected = "a";
  // A (b) closes before the next one opens, so nesting stays at one level while the source grows
  // to 80001 characters. A limit on depth must not cut such a line.
  for (int i = 0; i < 20000; ++i) {
    source += "+(b)";
    expected += " + (b)";
  }
  EXPECT_EQ(Convert4DExpression(Text(source)).Elements, expected);
}

}  // namespace
}  // namespace tav
