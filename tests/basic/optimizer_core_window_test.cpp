// The optimizer's window, its writer with the listing twin, and the block
// pass's own rules and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer_core_fixture.h"

namespace tav {
namespace {

const std::string col(9, ' ');

using OptimizerCoreWindowTest = OptimizerCoreTest;

TEST_F(OptimizerCoreWindowTest, DeletionsPullTheOlderLinesTowardsTheNewestEnd) {
  struct Case {
    const char* name;
    int64_t first, last;
    std::vector<std::string> window;
  };
  const std::vector<std::string> full = {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"};
  const std::vector<Case> cases = {
      {"slot 0", 0, 0, full},
      {"slot 11", 11, 11, full},
      {"a run given backwards", 5, 3, full},
      {"a run past the end", 9, 11, full},
      {"slot 10", 10, 10, {"", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"}},
      {"slot 1", 1, 1, {"", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"}},
      {"slots 5 to 9", 5, 9, {"", "", "", "", "", "L1", "L2", "L3", "L4", "L10"}},
      {"all", 1, 10, {"", "", "", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t k = 1; k <= 10; ++k) {
      bas_OptimizerWindow[k] = Text(full[k - 1]);
      bas_OptimizerListingWindow[k] = Text("BAS" + full[k - 1]);
    }
    if (c.first == c.last) bas_OptimizerDeleteLine(c.first);
    else bas_OptimizerDeleteLines(c.first, c.last);
    EXPECT_EQ(window(), c.window);
    EXPECT_TRUE(bas_OptimizerWindow[0].empty());
    // The listing twin moves with its lines.
    for (std::size_t k = 1; k <= 10; ++k)
      EXPECT_EQ(bas_OptimizerListingWindow[k].text().Elements, c.window[k - 1].empty() ? "" : "BAS" + c.window[k - 1]);
  }
}

TEST_F(OptimizerCoreWindowTest, TheFlushWritesEveryLineInOrderAndNoEmptyOne) {
  bas_OptBasLines = 0;
  EXPECT_EQ(streamCode({"NOPA", "LBLX.1", "NOPB"}), (std::vector<std::string>{col + "NOP  A", col + "LBL  X.1", col + "NOP  B"}));
  // Nothing is written until a line leaves slot 1.
  useTarget(bas_Target65VU24);
  bas_OptimizerInputLine = Text("NOPA");
  bas_OptimizerAddLine();
  EXPECT_TRUE(bas_OutputLines.empty());
}

TEST_F(OptimizerCoreWindowTest, LayoutOfTheWrittenLines) {
  struct Case {
    int64_t target;
    std::string compact, written;
  };
  const std::vector<Case> cases = {
      {bas_Target65VU24, "JSRPUSH.INTEGER", col + "JSR  PUSH.INTEGER"},
      {bas_Target65VU24, "LBLWHILE.3", col + "LBL  WHILE.3"},
      {bas_Target65VU24, "LDA.L#$12", col + "LDA.L  #$12"},
      {bas_Target65VU24, "AB", col + "AB  "},
      {bas_Target65VU24, "RTS", col + "RTS  "},
      {bas_Target65VU24, "BASBEGIN", "BAS  BEGIN"},
      {bas_Target68QZ64, "MOVE.WVAR+12,R0", col + "MOVE.WVAR+12,R0"},
      {bas_Target68QZ64, "LBLWHILE.3", col + "LBLWHILE.3"},
      {bas_Target68QZ64, "BASPROCEDURE P", "BAS  PROCEDURE P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compact);
    useTarget(c.target);
    bas_OptBasLines = 0;
    EXPECT_EQ(streamCode({c.compact}), std::vector<std::string>{c.written});
  }
}

TEST_F(OptimizerCoreWindowTest, EachListingLineOnceBeforeItsFirstCodeLine) {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"NOPA", "BASA=1"}, {"NOPB", "BASA=1"}, {"NOPC", "BASB=2"}, {"", "BASEND"}};
  EXPECT_EQ(stream(lines), (std::vector<std::string>{"BAS  A=1", col + "NOP  A", col + "NOP  B", "BAS  B=2",
                                                      col + "NOP  C", "BAS  END"}));
  // Without listing lines none is written, whatever the input carries.
  useTarget(bas_Target65VU24);
  bas_OptBasLines = 0;
  EXPECT_EQ(stream(lines), (std::vector<std::string>{col + "NOP  A", col + "NOP  B", col + "NOP  C"}));
}

TEST_F(OptimizerCoreWindowTest, ADeletedLineTakesItsListingLineAlong) {
  // The jump to the next line goes; its source line is listed before the
  // label, the next code line it had.
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"NOPA", "BASX=1"}, {"JMPENDIF.4", "BASELSE"}, {"LBLENDIF.4", "BASENDIF"}};
  EXPECT_EQ(stream(lines), (std::vector<std::string>{"BAS  X=1", col + "NOP  A", "BAS  ENDIF", col + "LBL  ENDIF.4"}));
}

// One pass of the block over the newest slots; the rules of both targets.
TEST_F(OptimizerCoreWindowTest, BlockPassRules) {
  struct Row {
    const char* name;
    int64_t target;
    std::vector<std::string> before, after;
  };
  const std::vector<Row> rows = {
      {"push and pop of one kind", bas_Target65VU24, {"JSRPUSH.INTEGER", "JSRPOP.INTEGER"}, {}},
      {"push and pop of two kinds", bas_Target65VU24, {"JSRPUSH.BYTE", "JSRPOP.INTEGER", "NOPX"},
       {"JSRPUSH.BYTE", "JSRPOP.INTEGER", "NOPX"}},
      // A string's round trip through a number is no identity ("12X3" comes
      // back as "12", " 12" as "0"): the pair stays, on both targets.
      {"string there and back", bas_Target65VU24, {"JSRSTRING2INTEGER", "JSRINTEGER2STRING", "NOPX"},
       {"JSRSTRING2INTEGER", "JSRINTEGER2STRING", "NOPX"}},
      {"string there and back, 68QZ64", bas_Target68QZ64, {"JSRSTRING2BYTE", "JSRBYTE2STRING", "NOPX"},
       {"JSRSTRING2BYTE", "JSRBYTE2STRING", "NOPX"}},
      {"string there and elsewhere", bas_Target65VU24, {"JSRSTRING2INTEGER", "JSRBYTE2STRING", "NOPX"},
       {"JSRSTRING2INTEGER", "JSRBYTE2STRING", "NOPX"}},
      {"jump to the next line", bas_Target65VU24, {"JMPENDIF.4", "LBLENDIF.4"}, {"LBLENDIF.4"}},
      {"jump to another label", bas_Target65VU24, {"JMPENDIF.4", "LBLENDIF.5"}, {"JMPENDIF.4", "LBLENDIF.5"}},
      {"one character printed", bas_Target65VU24, {"JSRCHAR", "JSRPRINT.STRING"}, {"JSRPRINTCHR"}},
      {"a string printed", bas_Target65VU24, {"JSRCHARS", "JSRPRINT.STRING"}, {"JSRCHARS", "JSRPRINT.STRING"}},
      {"call before return", bas_Target65VU24, {"JSRP.1", "RTS"}, {"JMPP.1"}},
      {"call before return, 68QZ64", bas_Target68QZ64, {"JSRP.1", "RTS"}, {"JMPP.1"}},
      {"unreachable line", bas_Target65VU24, {"JMPLOOP.1", "NOPX"}, {"JMPLOOP.1"}},
      {"unreachable line, 68QZ64", bas_Target68QZ64, {"JMPLOOP.1", "NOPX"}, {"JMPLOOP.1"}},
      // The program's end stays behind a GOTO (the 65VU24 links the
      // runtime's end only for a program that names it), not behind itself.
      {"program's end behind a jump", bas_Target65VU24, {"JMPLOOP.1", "JMPEXITTOSHELL"}, {"JMPLOOP.1", "JMPEXITTOSHELL"}},
      {"program's end twice", bas_Target65VU24, {"JMPEXITTOSHELL", "JMPEXITTOSHELL"}, {"JMPEXITTOSHELL"}},
      {"empty call", bas_Target65VU24, {"NOPX", "JSRVOID"}, {"NOPX"}},
      {"empty call, 68QZ64", bas_Target68QZ64, {"NOPX", "JSRVOID"}, {"NOPX"}},
      {"one character printed, 68QZ64", bas_Target68QZ64, {"JSRCHAR", "JSRPRINT.STRING"}, {"JSRPRINTCHR"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    useTarget(row.target);
    fillWindow(row.before);
    bas_OptimizerOptimizeBlock();
    EXPECT_EQ(window(), expectedWindow(row.before.size(), row.after));
    EXPECT_EQ(bas_OptimizerChanged, row.before != row.after ? 1 : 0);
  }
}

// A call that became a jump pushes no return address, so a POP in the
// routine it reaches would drop its caller's: in a program that holds a
// POP only the runtime's calls become jumps.
TEST_F(OptimizerCoreWindowTest, CallBeforeReturnInAProgramThatPops) {
  struct Row {
    const char* name;
    int64_t target;
    bool pops;
    std::vector<std::string> before, after;
  };
  const std::vector<Row> rows = {
      {"the program's routine", bas_Target65VU24, true, {"JSRSUB1", "RTS"}, {"JSRSUB1", "RTS"}},
      {"the program's routine, 68QZ64", bas_Target68QZ64, true, {"JSRSUB1", "RTS"}, {"JSRSUB1", "RTS"}},
      {"a numbered line", bas_Target65VU24, true, {"JSRLINE.20", "RTS"}, {"JSRLINE.20", "RTS"}},
      {"the runtime's routine", bas_Target65VU24, true, {"JSRPRINT.STRING", "RTS"}, {"JMPPRINT.STRING"}},
      {"the runtime's routine, 68QZ64", bas_Target68QZ64, true, {"JSRPRINT.STRING", "RTS"}, {"JMPPRINT.STRING"}},
      {"without a POP", bas_Target65VU24, false, {"JSRSUB1", "RTS"}, {"JMPSUB1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    useTarget(row.target);
    bas_ProgramPops = row.pops;
    bas_RuntimeNames = {"PRINT.STRING"};
    fillWindow(row.before);
    bas_OptimizerOptimizeBlock();
    EXPECT_EQ(window(), expectedWindow(row.before.size(), row.after));
  }
  bas_ProgramPops = false;
  bas_RuntimeNames.clear();
}

TEST_F(OptimizerCoreWindowTest, WhatFollowsAJumpAndStays) {
  for (int64_t target : {bas_Target65VU24, bas_Target68QZ64}) {
    for (const char* kept : {"LBLX", "EQUA,1", "INSFILE", "TYPE", "BASREM", "", "ORG$8000", "DCB1,2", "DCW300",
                             "DCL70000", "DCX1", "DCD1", "DSB4", "DSD4", "BST\"AB\"", "BCH\"AB\"", "STR\"AB\"",
                             "CHR65", "OBJPROG", "CPU65VU24", "ASM", "MDLM", "MDE"}) {
      SCOPED_TRACE(kept);
      useTarget(target);
      fillWindow({"JMPLOOP.1", kept});
      bas_OptimizerOptimizeBlock();
      EXPECT_EQ(window(), expectedWindow(2, {"JMPLOOP.1", kept}));
    }
  }
}

TEST_F(OptimizerCoreWindowTest, AScanningRuleFiresBeforeTheRulesOnTheNewestSlots) {
  // The pair in slots 3 and 4 goes first; the jump in slots 9 and 10 waits for the next pass.
  const std::vector<std::string> lines = {"NOP1", "NOP2", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "NOP5",
                                          "NOP6", "NOP7", "NOP8", "JMPX", "LBLX"};
  for (std::size_t k = 1; k <= 10; ++k) bas_OptimizerWindow[k] = Text(lines[k - 1]);
  bas_OptimizerOptimizeBlock();
  EXPECT_EQ(window(), (std::vector<std::string>{"", "", "NOP1", "NOP2", "NOP5", "NOP6", "NOP7", "NOP8", "JMPX", "LBLX"}));
  bas_OptimizerOptimizeBlock();
  EXPECT_EQ(window(), (std::vector<std::string>{"", "", "", "NOP1", "NOP2", "NOP5", "NOP6", "NOP7", "NOP8", "LBLX"}));
}

TEST_F(OptimizerCoreWindowTest, SeveralRulesActOnOneArrivingLine) {
  // The conversion folds the constant; then, on the 65 targets only, the
  // new push and the pop cancel.
  bas_OptBasLines = 0;
  EXPECT_EQ(streamCode({"JSRPUSH.BYTE", "JSRBYTE2INTEGER", "JSRPOP.INTEGER"}), (std::vector<std::string>{col + "LDY  #0"}));
  useTarget(bas_Target68QZ64);
  bas_OptBasLines = 0;
  EXPECT_EQ(streamCode({"JSRPUSH.BYTE", "JSRBYTE2INTEGER", "JSRPOP.INTEGER"}),
            (std::vector<std::string>{col + "JSRPUSH.BYTE", col + "JSRBYTE2INTEGER", col + "JSRPOP.INTEGER"}));
}

TEST_F(OptimizerCoreWindowTest, StringPrintedAsOneCharacter) {
  // PRINT "A": the constant becomes a character and the print of a string
  // a print of that character.
  bas_OptBasLines = 0;
  EXPECT_EQ(streamCode({"JMPSTR.END.0", "LBLSTR.0", "DCB1", "BCH\"A\"", "LBLSTR.END.0", "LDI#STR.0", "JSRPUSH.STRING",
                        "JSRPOP.STRING", "JSRPRINT.STRING"}),
            (std::vector<std::string>{col + "LDA  #65", col + "JSR  PRINTCHR"}));
}

}  // namespace
}  // namespace tav
