// Compact and laid-out lines, their compaction, and the end of a statement
// with its push/pop pair removal.
#include <gtest/gtest.h>

#include "basic/emit.h"
#include "basic/state.h"
#include "text_printer.h"

namespace tav {
namespace {

// Checks how assembly lines are spaced out and compacted again, and how a finished statement
// reaches the output. Emitted lines wait in a statement buffer until bas_EndStatement drops
// matching push/pop pairs, lays out the rest and appends them to bas_OutputLines. The state is
// global and no fixture restores it, so tests of the statement end select the target and reset
// first, and those that change the optimizer level put it back to 2.
const std::string col(9, ' ');

TEST(BasicLayout, CompactLinesPerTarget) {
  struct Case {
    int64_t target;
    std::string compact, laidOut;
  };
  // On targets 1 and 2 the gap follows the three-letter mnemonic, or its fifth character when a
  // dot comes fourth: LDA.W#1 splits before #1, but JSRPUSH.INTEGER after JSR. Target 3 only gets
  // the indent.
  const std::vector<Case> cases = {
      {2, "JSRPUSH.INTEGER", col + "JSR  PUSH.INTEGER"},
      {2, "LBLWHILE.3", col + "LBL  WHILE.3"},
      {2, "LDA.W#1", col + "LDA.W  #1"},
      {2, "LDA.W", col + "LDA.W  "},
      {2, "LDA.", col + "LDA.  "},
      {2, "RTS", col + "RTS  "},
      {2, "AB", col + "AB  "},
      {2, "", col + "  "},
      {1, "JMPEXITTOSHELL", col + "JMP  EXITTOSHELL"},
      {3, "LBLWHILE.3", col + "LBLWHILE.3"},
      {3, "PUSHD.WR0", col + "PUSHD.WR0"},
      {3, "MOVE.W#5,R0", col + "MOVE.W#5,R0"},
  };
  for (const Case& c : cases) {
    bas_Target = c.target;
    bas_Reset();
    EXPECT_EQ(bas_LayoutLine(Text(c.compact)), Text(c.laidOut)) << c.compact;
    // Only lines with an operand are compacted back; substr(9) first takes off the indent.
    if (c.target != 3 && c.compact.size() > 5) {  // with an operand
      EXPECT_EQ(bas_CompactLine(Text(c.laidOut.substr(9))), Text(c.compact)) << c.compact;
    }
  }
}

TEST(BasicLayout, ListingLinesStartInColumnOne) {
  EXPECT_EQ(bas_LayoutListingLine(Text("BASPRINT X")), Text("BAS  PRINT X"));
  EXPECT_EQ(bas_LayoutListingLine(Text("BAS")), Text("BAS  "));
}

TEST(BasicLayout, CompactionOfHeaderAndTailLines) {
  EXPECT_EQ(bas_CompactLine(Text("ORG  $10000")), Text("ORG$10000"));
  EXPECT_EQ(bas_CompactLine(Text("LBL  DATA")), Text("LBLDATA"));
  EXPECT_EQ(bas_CompactLine(Text("MOVE.W#5,R0")), Text("MOVE.W#5,R0"));
  // Only the gap after the mnemonic goes; blanks inside the source text must survive.
  EXPECT_EQ(bas_CompactLine(Text("BAS  X = 1")), Text("BASX = 1"));
  EXPECT_EQ(bas_CompactLine(Text("AB")), Text("AB"));
}

struct PairCase {
  int64_t target;
  int64_t level;
  std::vector<std::string> statement;
  std::vector<std::string> kept;  // compact forms of what reaches the output
};

TEST(BasicEndStatement, PairRemovalPerTargetAndLevel) {
  // Both halves must name the same type, and only neighbours cancel: of one push and two pops, one
  // pop remains. The JSR pairs cancel only as push then pop, the native ones on R0 in either
  // order, and those on R1 stay.
  const std::vector<PairCase> cases = {
      {2, 1, {"JSRPUSH.INTEGER", "JSRPOP.INTEGER"}, {}},
      {2, 2, {"JSRPUSH.INTEGER", "JSRPOP.INTEGER"}, {}},
      {2, 0, {"JSRPUSH.INTEGER", "JSRPOP.INTEGER"}, {"JSRPUSH.INTEGER", "JSRPOP.INTEGER"}},
      {2, 1, {"JSRPUSH.INTEGER", "JSRPOP.BYTE"}, {"JSRPUSH.INTEGER", "JSRPOP.BYTE"}},
      {2, 1, {"JSRPUSH.BYTE", "JSRPOP.BYTE", "JSRPOP.BYTE"}, {"JSRPOP.BYTE"}},
      {2, 1, {"LDA#1", "JSRPUSH.", "JSRPOP.", "RTS"}, {"LDA#1", "RTS"}},
      {2, 1, {"JSRPOP.INTEGER", "JSRPUSH.INTEGER"}, {"JSRPOP.INTEGER", "JSRPUSH.INTEGER"}},
      {2, 1, {"PUSHD.WR0", "POPD.WR0"}, {"PUSHD.WR0", "POPD.WR0"}},  // native pairs only on the 68QZ64
      {3, 1, {"PUSHD.WR0", "POPD.WR0"}, {}},
      {3, 1, {"POPD.LR0", "PUSHD.LR0"}, {}},
      {3, 1, {"PUSHD.WR0", "POPD.LR0"}, {"PUSHD.WR0", "POPD.LR0"}},
      {3, 1, {"PUSHD.WR1", "POPD.WR1"}, {"PUSHD.WR1", "POPD.WR1"}},
      {3, 1, {"JSRPUSH.STRING", "JSRPOP.STRING"}, {}},
      {3, 0, {"PUSHD.WR0", "POPD.WR0"}, {"PUSHD.WR0", "POPD.WR0"}},
      {3, 2, {"PUSHD.BR0"}, {"PUSHD.BR0"}},
  };
  for (const PairCase& c : cases) {
    bas_Target = c.target;
    bas_Reset();
    bas_OptOptimize = c.level;
    for (const std::string& l : c.statement) bas_EmitLine(Text(l));
    bas_EndStatement();
    std::vector<Text> expected;
    // Expected lines pass through the same layout, so this test depends on pair removal alone.
    for (const std::string& l : c.kept) expected.push_back(bas_LayoutLine(Text(l)));
    EXPECT_EQ(bas_OutputLines, expected) << c.target << " " << c.level << " " << c.statement.front();
    // The buffer must be empty even when every line was cancelled, or old lines would join the
    // next statement.
    EXPECT_TRUE(bas_StatementLines.empty());
    EXPECT_EQ(bas_StatementLineCount, 0);
  }
  bas_OptOptimize = 2;
}

TEST(BasicEndStatement, PushAtTheEndIsNeverPairedWithTheNextStatement) {
  bas_Target = 2;
  bas_Reset();
  bas_OptOptimize = 1;
  bas_EmitLine(Text("JSRPUSH.INTEGER"));
  // Ending the statement here moves the push out of the buffer, so the pop that follows finds no
  // partner even with the optimizer on.
  bas_EndStatement();
  bas_EmitLine(Text("JSRPOP.INTEGER"));
  bas_EndStatement();
  EXPECT_EQ(bas_OutputLines.size(), 2u);
  bas_OptOptimize = 2;
}

TEST(BasicEndStatement, OnlyLinesOtherThanLabelsCountAsCode) {
  bas_Target = 2;
  bas_Reset();
  bas_EmitLine(Text("LBLLINE.10"));
  bas_EmitLine(Text("LBLLOOP"));
  bas_EndStatement();
  EXPECT_EQ(bas_CodeEmitted, 0);
  // An empty statement adds no line, so the output still holds just the two labels.
  bas_EndStatement();  // nothing to do
  EXPECT_EQ(bas_OutputLines.size(), 2u);
  bas_EmitLine(Text("RTS"));
  bas_EndStatement();
  EXPECT_EQ(bas_CodeEmitted, 1);
}

TEST(BasicEndStatement, LinesOfAStatementThatWasNotPassedOnDoNotLeak) {
  bas_Target = 2;
  bas_Reset();
  bas_EmitLine(Text("JSRFAILED"));  // a statement with an error is never ended
  // Only the count is cleared, not the buffer itself; the next emitted line must then discard the
  // leftover JSRFAILED.
  bas_StatementLineCount = 0;       // the next line starts afresh
  bas_EmitLine(Text("RTS"));
  bas_EndStatement();
  EXPECT_EQ(bas_OutputLines, std::vector<Text>{bas_LayoutLine(Text("RTS"))});
}

}  // namespace
}  // namespace tav
