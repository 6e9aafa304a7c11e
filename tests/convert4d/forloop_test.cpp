// FOR loop headers: direction and increment by the step as written.
#include <gtest/gtest.h>

#include "convert4d/convert4d.h"
#include "tools/diag.h"

namespace tav {
namespace {

// Checks how Convert4DForLoop turns the bracketed part of a FOR into a loop header, and what that
// does to the shared block state. The call returns the header, a carriage return and an opening
// brace, and it also changes the globals Convert4DBlockDepth and Convert4DIndent. Convert4DReset
// therefore has to run first, or the depth left by an earlier test would be counted in.
struct ForCase {
  const char* rest;  // the text after FOR
  const char* header;
};

class ForTable : public ::testing::TestWithParam<ForCase> {};

TEST_P(ForTable, WritesHeaderBraceAndOpensABlock) {
  Convert4DReset();
  CaptureOutput out;
  EXPECT_EQ(Convert4DForLoop(Text(GetParam().rest)).Elements, std::string(GetParam().header) + "\r{");
  EXPECT_EQ(Convert4DBlockDepth, 1);
  EXPECT_EQ(Convert4DIndent.Elements, "    ");
}

// The sign of the step picks the comparison: no step, 2 or +2 gives <=, while -1 or -2 gives >=.
// Steps of 1 and -1 shrink to ++ and --. The sign of $2 cannot be known while converting, so that
// row counts upwards.
INSTANTIATE_TEST_SUITE_P(
    Rows, ForTable,
    ::testing::Values(ForCase{"($i;1;10)", "for i = 1; i <= 10; ++i"},
                      ForCase{"($i;1;10;1)", "for i = 1; i <= 10; ++i"},
                      ForCase{"($i;1;10;+1)", "for i = 1; i <= 10; ++i"},
                      ForCase{"($i;10;1;-1)", "for i = 10; i >= 1; --i"},
                      ForCase{"($i;1;10;2)", "for i = 1; i <= 10; i = i + 2"},
                      ForCase{"($i;1;10;+2)", "for i = 1; i <= 10; i = i + 2"},
                      ForCase{"($i;10;1;-2)", "for i = 10; i >= 1; i = i -  2"},
                      ForCase{"($i;1;Length(vText))", "for i = 1; i <= len(vText); ++i"},
                      ForCase{"($i;1;10;$2)", "for i = 1; i <= 10; i = i + func_param_2"},
                      ForCase{"($i;1)", "for i = 1; i <= ; ++i"},
                      ForCase{"($i ;1;10)", "for i  = 1; i  <= 10; ++i "},
                      ForCase{"( $i ; 1 ; 10 )", "for i  = 1; i  <= 10; ++i "}));

TEST(ForLoop, UsesTheIndentationInForce) {
  Convert4DReset();
  IndentSwiftCode(true);
  CaptureOutput out;
  // The indentation already in force goes before both the header and the brace; the level opened
  // here raises the depth from 1 to 2.
  EXPECT_EQ(Convert4DForLoop(Text("($i;1;3)")).Elements, "    for i = 1; i <= 3; ++i\r    {");
  EXPECT_EQ(Convert4DBlockDepth, 2);
}

TEST(ForLoop, MissingBracketsOpenNoBlock) {
  struct Row {
    const char* rest;
    const char* result;
    const char* message;
  };
  // In the last row the opening bracket is already gone from the result when the missing closing
  // one is noticed.
  for (const Row& r : {Row{"$i;1;10", "$i;1;10", "*** Convert4DForLoop: Klammer auf fehlt.\n"},
                       Row{"", "", "*** Convert4DForLoop: Klammer auf fehlt.\n"},
                       Row{"($i;1;10", "$i;1;10", "*** Convert4DForLoop: Klammer zu fehlt.\n"}}) {
    Convert4DReset();
    CaptureOutput out;
    EXPECT_EQ(Convert4DForLoop(Text(r.rest)).Elements, r.result);
    EXPECT_EQ(out.text(), r.message);
    // No brace was written, so a raised depth would have no closing counterpart.
    EXPECT_EQ(Convert4DBlockDepth, 0);
  }
}

}  // namespace
}  // namespace tav
