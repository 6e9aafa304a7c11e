// Error blocks in the compiler's copy of the source.
#include <gtest/gtest.h>

#include "basic/errors.h"
#include "basic/state.h"
#include "text_printer.h"

namespace tav {
namespace {

// Copies the listing out as plain strings, so that a test can compare a whole block with one
// expected vector.
std::vector<std::string> done() {
  std::vector<std::string> v;
  for (const Text& t : bas_SourceLines.Done) v.push_back(t.Elements);
  return v;
}

// Each test starts from a reset compiler with one finished listing line and its normalized form.
// The spaced text shows up as the source line, the blank-free one behind "Zeile :" in the block.
class BasicErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    bas_Reset();
    bas_SourceLines.Done = {Text("A = B * ")};
    bas_NormalLine = Text("A=B*");
  }
};

// The caret's indent is the 12 characters of "    Ausdr.: " plus the scan position less one: 12 +
// 4 - 1 = 15 blanks put it under the "*", the fourth character of "A+B*".
TEST_F(BasicErrors, BlockWithCaretUnderTheScanPosition) {
  bas_ScanText = Text("A+B*");
  bas_ScanPos = 4;
  bas_Error(120);
  EXPECT_EQ(done(), (std::vector<std::string>{"A = B * ", "", "*** Fehler 120 - Expression or Parameter missing",
                                               "    Ausdr.: A+B*", "    Zeile : A=B*", std::string(15, ' ') + "^",
                                               ""}));
  // The index names the last entry, not the count: one source line and six block lines make seven
  // entries, so 6.
  EXPECT_EQ(bas_LineIndex(), 6);
  EXPECT_EQ(bas_ErrorCount, 1);
  EXPECT_EQ(bas_LineErrorCount, 1);
  EXPECT_TRUE(bas_OutputLines.empty());
}

// Without a caret line a block has five lines, so one source line and one block give 6. The second
// block then starts at entry 6 and has its caret at 10; a negative position gives no indent at
// all.
TEST_F(BasicErrors, NoCaretLineAtPositionZeroAndNoBlanksBelowOne) {
  bas_ScanText = Text("X");
  bas_ScanPos = 0;
  bas_Error(100);
  EXPECT_EQ(done().size(), 6u);
  EXPECT_EQ(done()[2], "*** Fehler 100 - Syntax Error");
  bas_ScanPos = -20;
  bas_Error(100);
  EXPECT_EQ(done()[10], "^");
}

TEST_F(BasicErrors, TwoErrorsOfOneLineStackBelowEachOther) {
  bas_ScanText = Text("A");
  bas_ScanPos = 1;
  bas_Error(111);
  bas_Error(112);
  const std::vector<std::string> d = done();
  ASSERT_EQ(d.size(), 13u);
  EXPECT_EQ(d[2], "*** Fehler 111 - Variable not defined");
  EXPECT_EQ(d[8], "*** Fehler 112 - Variable redefined");
  EXPECT_EQ(d[12], "");
  EXPECT_EQ(bas_LineIndex(), 12);
  EXPECT_EQ(bas_ErrorCount, 2);
  EXPECT_EQ(bas_LineErrorCount, 2);
}

TEST_F(BasicErrors, CodesOutsideTheTableHaveAnEmptyMessage) {
  for (int64_t code : {99, 183, 199, 200, -1}) {
    bas_Error(code);
    // Counted from the end, the message stands before the two context lines and the closing blank.
    // This holds only for blocks without a caret line.
    EXPECT_EQ(bas_SourceLines.Done[bas_SourceLines.Done.size() - 4],
              Text("*** Fehler " + std::to_string(code) + " - "));
  }
}

// Errors found after their lines were compiled: each block lands behind its
// own line, two of one line in the order reported, one past the end at the
// end; the lines between keep their order and every error counts.
TEST_F(BasicErrors, LateErrorsStandBehindTheirOwnLines) {
  bas_SourceLines.Done = {Text("L0"), Text("L1"), Text("L2")};
  bas_LateErrors({{168, 2, Text("GOTOX"), 5, Text("GOTOX"), {}, {}},
                  {166, 1, Text("IFA"), 0, Text("IFA"), {}, {}},
                  {167, 2, Text("WHILEB"), 0, Text("WHILEB"), {}, {}},
                  {166, 99, Text("IFC"), 0, Text("IFC"), {}, {}}});
  const std::vector<std::string> block166 = {"", "*** Fehler 166 - IF without ENDIF", "    Ausdr.: IFA",
                                             "    Zeile : IFA", ""};
  std::vector<std::string> expected = {"L0"};
  expected.insert(expected.end(), block166.begin(), block166.end());
  for (const std::string& l : std::vector<std::string>{"L1", "", "*** Fehler 168 - GOTO or GOSUB target is neither a line number nor a label",
                               "    Ausdr.: GOTOX", "    Zeile : GOTOX", std::string(16, ' ') + "^", "", "",
                               "*** Fehler 167 - WHILE without ENDWHILE", "    Ausdr.: WHILEB", "    Zeile : WHILEB", "", "L2",
                               "", "*** Fehler 166 - IF without ENDIF", "    Ausdr.: IFC", "    Zeile : IFC", ""})
    expected.push_back(l);
  EXPECT_EQ(done(), expected);
  EXPECT_EQ(bas_ErrorCount, 4);
  bas_LateErrors({});
  EXPECT_EQ(bas_ErrorCount, 4);
}

}  // namespace
}  // namespace tav
