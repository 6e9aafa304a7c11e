// Structured statements and FOR loops: label sequences, nesting, the FOR
// texts kept for NEXT, the loop ends on both targets, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

// The helpers drive the compiler's global state, so every line continues from the one before it:
// open blocks, label numbers and collected errors carry over until fresh() is called.
class StatementsTest : public BasicTest {
 protected:
  // The default declarations fix the addresses seen in the expected code: A is at VAR+0, X at
  // VAR+2 and F at VAR+4, as an INTEGER takes two bytes. The target is set before bas_Reset
  // because the reset picks its start values by it.
  void fresh(int64_t target, std::initializer_list<std::string> declarations = {"INTEGER A, X", "BOOLEAN F"}) {
    useTarget(target);
    bas_Reset();
    for (const std::string& d : declarations) line(d);
  }
  // The labels, jumps and branches of one line (loads, pushes and calls left out).
  static Lines flow(const std::string& source) {
    // The line is compiled in full and just once; only the returned list is thinned out, so
    // calling flow() moves the label numbers on exactly as line() does.
    Lines all = line(source);
    Lines v;
    for (const std::string& l : all)
      if (l.rfind("LBL", 0) == 0 || l.rfind("JMP", 0) == 0 || l.rfind("BNE", 0) == 0 || l.rfind("BEQ", 0) == 0 ||
          l.rfind("BRA", 0) == 0 || l.rfind("JSRBOOL", 0) == 0)
        v.push_back(l);
    return v;
  }
  static Lines line(const std::string& source) {
    bas_NormalLine = bas_NormalizeLine(Text(source));
    bas_CompileLine(bas_NormalLine);
    Lines v;
    // The buffer may hold older text beyond bas_StatementLineCount, so the count and not its size
    // marks the end of this statement.
    for (int64_t i = 0; i < bas_StatementLineCount; ++i) v.push_back(bas_StatementLines[i].Elements);
    return v;
  }
};

TEST_F(StatementsTest, BlockIf) {
  fresh(2);
  // A is pushed as an INTEGER, while the constant 1 starts as a BYTE and is widened before the
  // comparison. A true result branches over the JMP into the block; a false one takes the JMP to
  // ELSE.0.
  EXPECT_EQ(line("IF A=1"), (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "LDA#1", "JSRPUSH.BYTE", "JSRBYTE2INTEGER",
                                  "JSRPOP.INTEGER", "JSRCEQ.INTEGER", "JSRPUSH.BYTE", "JSRPOP.BYTE", "JSRBOOL.BYTE",
                                  "BNETHEN.0", "JMPELSE.0", "LBLTHEN.0"}));
  EXPECT_EQ(flow("IF F"), (Lines{"BNETHEN.1", "JMPELSE.1", "LBLTHEN.1"}));  // a BOOLEAN needs no JSRBOOL
  EXPECT_EQ(flow("ELSE"), (Lines{"JMPENDIF.1", "LBLELSE.1"}));
  EXPECT_EQ(flow("ENDIF"), (Lines{"LBLENDIF.1"}));
  EXPECT_EQ(flow("ENDIF"), (Lines{"LBLELSE.0", "LBLENDIF.0"}));  // no ELSE: both labels
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(bas_If.Depth, 0);
  line("IF A=1THEN");  // THEN ending the text is no THEN
  EXPECT_EQ(errors(), (std::vector<int64_t>{119}));
  // The block is opened in spite of the error, so a following ENDIF would still find its IF.
  EXPECT_EQ(bas_If.Depth, 1);
}

TEST_F(StatementsTest, DuplicateElse) {
  fresh(2);
  line("IF A");
  line("ELSE");
  // The second ELSE still produces its jump and label; only the error tells it apart from the
  // first.
  EXPECT_EQ(flow("ELSE"), (Lines{"JMPENDIF.0", "LBLELSE.0"}));
  EXPECT_EQ(errors(), std::vector<int64_t>{115});
}

TEST_F(StatementsTest, SingleLineIf) {
  fresh(2);
  // Here the false case branches straight to the ELSE label, unlike the block form, which branches
  // over a JMP.
  EXPECT_EQ(flow("IF A=1 THEN X=1 ELSE X=2"),
            (Lines{"JSRBOOL.BYTE", "BEQELSE.0", "BRAENDIF.0", "LBLELSE.0", "LBLENDIF.0"}));
  const Lines full = line("IF F THEN X=1 ELSE X=2");
  EXPECT_EQ(full, (Lines{"LDAVAR+4", "JSRPUSH.BOOLEAN", "JSRPOP.BOOLEAN", "BEQELSE.1", "LDI#1", "JSRPUSH.INTEGER",
                         "JSRPOP.INTEGER", "STIVAR+2", "BRAENDIF.1", "LBLELSE.1", "LDI#2", "JSRPUSH.INTEGER",
                         "JSRPOP.INTEGER", "STIVAR+2", "LBLENDIF.1"}));
  // With no ELSE there is nothing to jump over, so the BRA and the ENDIF label are left out and
  // LBLELSE.2 alone ends the statement.
  EXPECT_EQ(flow("IF F THEN X=1"), (Lines{"BEQELSE.2", "LBLELSE.2"}));
  // An empty THEN part still gets its BRA, or a true condition would run into the ELSE part.
  EXPECT_EQ(flow("IF F THEN ELSE X=2"), (Lines{"BEQELSE.3", "BRAENDIF.3", "LBLELSE.3", "LBLENDIF.3"}));
  EXPECT_EQ(bas_If.Depth, 0);
  // Depth falls back to 0 as each IF closes, but Count keeps growing through the numbers 0 to 3.
  // It supplies the label numbers, and reusing one would define the same label twice.
  EXPECT_EQ(bas_If.Count, 4);
  EXPECT_TRUE(errors().empty());
  line("IF F THEN PRINT 1");
  EXPECT_TRUE(errors().empty());
}

TEST_F(StatementsTest, NestedIfsKeepTheirNumbers) {
  fresh(3);
  line("IF F");
  line("IF F");
  // ENDIF takes its number from the top of the stack: the inner IF, number 1, closes first, and
  // the ELSE after it belongs to number 0 again.
  EXPECT_EQ(flow("ENDIF"), (Lines{"LBLELSE.1", "LBLENDIF.1"}));
  EXPECT_EQ(flow("ELSE"), (Lines{"JMPENDIF.0", "LBLELSE.0"}));
  EXPECT_EQ(flow("ENDIF"), (Lines{"LBLENDIF.0"}));
  EXPECT_EQ(line("IF F").at(2), "POPD.BR0");
}

TEST_F(StatementsTest, WhileAndRepeat) {
  fresh(2);
  // WHILE and REPEAT count separately, so both start at 0 and are kept apart by the words in their
  // labels.
  EXPECT_EQ(flow("WHILE A<10"), (Lines{"LBLWHILE.0", "JSRBOOL.BYTE", "BNEWHILE.DO0", "JMPENDWHILE.0", "LBLWHILE.DO0"}));
  EXPECT_EQ(flow("REPEAT"), (Lines{"LBLREPEAT.0"}));
  // A true condition leaves the loop through BNE; a false one falls into the JMP back to REPEAT.0.
  EXPECT_EQ(flow("UNTIL F"), (Lines{"BNEUNTIL.0", "JMPREPEAT.0", "LBLUNTIL.0"}));
  EXPECT_EQ(flow("ENDWHILE"), (Lines{"JMPWHILE.0", "LBLENDWHILE.0"}));
  EXPECT_EQ(flow("WHILE F"), (Lines{"LBLWHILE.1", "BNEWHILE.DO1", "JMPENDWHILE.1", "LBLWHILE.DO1"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(StatementsTest, CaseBranches) {
  fresh(2);
  EXPECT_TRUE(line("CASE OF").empty());
  // The first number is the CASEOF, counted from 1, and the second the branch. If :X=1 is false,
  // control goes to CASE.1.2, a label that the next branch has to define.
  EXPECT_EQ(flow(":X=1"), (Lines{"JSRBOOL.BYTE", "BNECASE.TRUE.1.1", "JMPCASE.1.2", "LBLCASE.TRUE.1.1"}));
  EXPECT_EQ(flow(":X=2"), (Lines{"JMPENDCASE.1", "LBLCASE.1.2", "JSRBOOL.BYTE", "BNECASE.TRUE.1.2", "JMPCASE.1.3",
                                 "LBLCASE.TRUE.1.2"}));
  // OTHERWISE defines the label that the last failed test jumps to, so ENDCASE has only its own
  // label left to write.
  EXPECT_EQ(flow("OTHERWISE"), (Lines{"JMPENDCASE.1", "LBLCASE.1.3"}));
  EXPECT_EQ(flow("ENDCASE"), (Lines{"LBLENDCASE.1"}));
  line("CASEOF");
  line(":F");
  // Without OTHERWISE the label CASE.2.2 is still owed to the only branch, so ENDCASE must write
  // it before the end label.
  EXPECT_EQ(flow("ENDCASE"), (Lines{"LBLCASE.2.2", "LBLENDCASE.2"}));
  EXPECT_TRUE(errors().empty());
  line("CASEOF");
  line("OTHERWISE");
  line("OTHERWISE");
  EXPECT_EQ(errors(), std::vector<int64_t>{139});
}

TEST_F(StatementsTest, At126OpenConstructsTheNextIsError130) {
  fresh(2);
  for (int i = 0; i < 126; ++i) line("WHILE F");
  EXPECT_TRUE(errors().empty());
  line("WHILE F");
  EXPECT_EQ(errors(), std::vector<int64_t>{130});
  EXPECT_EQ(bas_While.Depth, 126);
  // Each kind of block has its own limit: with the WHILE stack full, 126 CASEOFs still open and
  // only the 127th fails. The error list is not cleared in between, hence 130 twice.
  for (int i = 0; i < 127; ++i) line("CASEOF");
  EXPECT_EQ(errors(), (std::vector<int64_t>{130, 130}));
  EXPECT_EQ(bas_Case.Depth, 126);
  // A program compiled after this must not inherit the full stacks.
  compile({"BOOLEAN F", "BEGIN", "WHILE F", "ENDWHILE", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
}

struct ForCase {
  std::string head;
  // These are source texts kept for NEXT to compile later. In the cases below the limit test stays
  // empty for steps of 1 and -1, with or without STEP, and is filled for larger ones.
  std::string step, endTest, limitTest;
  // Set to 1 for DOWNTO and also for TO with a negative step, whose sign then moves into the
  // assignment: STEP -5 is kept as I-5.
  int64_t down;
};

TEST_F(StatementsTest, ForHeadTexts) {
  // Some literals are split after \xBB and \xAB because a hex escape swallows every hex digit that
  // follows: written in one piece, \xBB10 would be read as a single escape.
  const std::vector<ForCase> cases = {
      // The two blanks before a read of the loop variable make it the one
      // name it is.
      {"FOR I=1 TO 10", "I=  I+1", "  I\xBB" "10", "", 0},
      {"FOR I=10 DOWNTO 1", "I=  I-1", "  I\xAB" "1", "", 1},
      {"FOR I=0 TO 100 STEP 5", "I=  I+5", "  I\xBB" "100", "(  I>100)OR(  I<5)", 0},
      {"FOR I=100 TO 0 STEP -5", "I=  I-5", "  I<0", "  I<5", 1},
      {"FOR I=1 DOWNTO 10 STEP 2", "I=  I-(2)", "  I<10", "  I<(2)", 1},
      {"FOR J=5 TO 1 STEP -1", "J=  J-1", "  J\xAB" "1", "", 1},
      {"FOR I=1 TO 10 STEP 1", "I=  I+1", "  I\xBB" "10", "", 0},
      {"FOR I=10 DOWNTO 1 STEP 1", "I=  I-1", "  I\xAB" "1", "", 1},
  };
  for (const ForCase& c : cases) {
    // Starting afresh for each head keeps the loop at number 0 and in slot 0 of the stack, where
    // the checks below look for it.
    fresh(2, {"INTEGER I, J"});
    EXPECT_EQ(line(c.head).back(), "LBLFOR.0") << c.head;
    const bas_ForEntry& e = bas_For.Stack[0];
    EXPECT_EQ(e.StepAssign, Text(c.step)) << c.head;
    EXPECT_EQ(e.EndTest, Text(c.endTest)) << c.head;
    EXPECT_EQ(e.LimitTest, Text(c.limitTest)) << c.head;
    EXPECT_EQ(e.Down, c.down) << c.head;
    EXPECT_EQ(bas_For.Depth, 1);
    EXPECT_TRUE(errors().empty()) << c.head;
  }
  fresh(2, {"INTEGER I"});
  line("FOR I=1");
  EXPECT_EQ(errors(), std::vector<int64_t>{123});
}

TEST_F(StatementsTest, NextOnBothTargets) {
  fresh(3, {"INTEGER I"});
  // The head stores the start value and sets the label without comparing anything, so the body
  // runs at least once.
  EXPECT_EQ(line("FOR I=1 TO 10"), (Lines{"MOVE.W#1,R0", "PUSHD.WR0", "POPD.WR0", "MOVE.WR0,VAR+0", "LBLFOR.0"}));
  EXPECT_EQ(line("NEXT"), (Lines{"MOVE.WVAR+0,R0", "PUSHD.WR0", "MOVE.B#10,R0", "PUSHD.BR0", "JSRBYTE2INTEGER",
                                 "POPD.WR0", "JSRCGE.INTEGER", "PUSHD.BR0", "POPD.BR0", "BNENEXT.0", "MOVE.WVAR+0,R0",
                                 "PUSHD.WR0", "MOVE.B#1,R0", "PUSHD.BR0", "JSRBYTE2INTEGER", "POPD.WR0", "PUSHD.WR0",
                                 "POPD.WR0", "POPD.WR1", "ADD.WR1,R0", "PUSHD.WR0", "POPD.WR0", "MOVE.WR0,VAR+0",
                                 "BRA.WFOR.0", "LBLNEXT.0"}));
  fresh(2, {"INTEGER I"});
  line("FOR I=100 TO 0 STEP -5");
  const Lines end = line("ENDFOR");
  Lines tests;
  for (const std::string& l : end)
    if (l.rfind("JSRC", 0) == 0 || l.rfind("BNE", 0) == 0 || l.rfind("BEQ", 0) == 0 || l.rfind("JMP", 0) == 0 || l.rfind("LBL", 0) == 0 ||
        l.rfind("STI", 0) == 0 || l.rfind("JSRSUB", 0) == 0)
      tests.push_back(l);
  // Counting down by 5 tests I<5 before subtracting. From I=5 the loop stays, stores 0, finds 0<0
  // false and runs once more; at I=0 the first test holds and it leaves without ever going below
  // zero.
  EXPECT_EQ(tests, (Lines{"JSRCLS.INTEGER", "BEQFOR.STAY.0", "JMPNEXT.0", "LBLFOR.STAY.0", "JSRSUB.INTEGER",
                          "STIVAR+0", "JSRCLS.INTEGER", "BNENEXT.0", "JMPFOR.0", "LBLNEXT.0"}));
  // One pop for each of the two comparisons: the limit test before the step and the end test after
  // it.
  EXPECT_EQ(std::count(end.begin(), end.end(), "JSRPOP.BOOLEAN"), 2);
  EXPECT_TRUE(errors().empty());
}

TEST_F(StatementsTest, NestedLoopsCloseInnermostFirst) {
  fresh(2, {"INTEGER I, J"});
  line("FOR I=1 TO 2");
  line("FOR J=1 TO 3");
  EXPECT_EQ(line("NEXT").back(), "LBLNEXT.1");
  // NEXT and ENDFOR are interchangeable, and both close the innermost FOR still open.
  EXPECT_EQ(line("ENDFOR").back(), "LBLNEXT.0");
  line("NEXT");
  EXPECT_EQ(errors(), std::vector<int64_t>{121});
}

// Each error of a whole program with the listing line it stands under.
std::vector<std::pair<std::string, int64_t>> errorsUnderLines() {
  std::vector<std::pair<std::string, int64_t>> found;
  const auto& lines = bas_SourceLines.Done;
  // An error line stands two lines below its statement, with a blank line between, so the search
  // can start at index 2. The prefix is 11 characters long and std::stoll stops at the first
  // non-digit, so "*** Fehler 168 - GOTO" gives 168.
  for (std::size_t i = 2; i < lines.size(); ++i)
    if (lines[i].Elements.rfind("*** Fehler ", 0) == 0)
      found.emplace_back(lines[i - 2].Elements, std::stoll(lines[i].Elements.substr(11)));
  return found;
}

// An IF, WHILE or CASEOF still open at the end and a GOTO or GOSUB to a name no line
// defines would each leave a label without its line for the assembler, and a
// REPEAT or FOR left open would run its body once: they are errors under
// their own lines, at the end of the program or of the routine whose body
// opened them (a later line cannot close a block of a routine that has
// returned). Jumps to names that a later line, a label, an INLINE label or a
// procedure defines compile.
TEST_F(StatementsTest, BlocksOpenAtTheEndAndJumpsToNothingAreErrorsUnderTheirLines) {
  using Found = std::vector<std::pair<std::string, int64_t>>;
  struct Case {
    std::vector<std::string> body;
    Found errors;
    std::string routines = {};  // before the main program's BEGIN
  };
  // OPEN leaves one block of each kind open at its END; CLOSE opens and
  // closes its own inside a loop of the main program.
  const std::string open = "PROCEDURE OPEN\rBEGIN\rREPEAT\rWHILE A<3\rFOR A=1 TO 2\rIF A=1\rCASEOF\rEND\r";
  const std::string close = "PROCEDURE CLOSE\rBEGIN\rREPEAT\rFOR A=1 TO 2\rNEXT\rUNTIL 1\rEND\r";
  // The expected pairs are in listing order. An open block is only noticed at the end, yet its
  // error is placed under the line that opened it, so a WHILE comes before an IF that was opened
  // inside it.
  const std::vector<Case> cases = {
      {{"IF A=1", "PRINT 1"}, {{"IF A=1", 166}}},
      {{"WHILE A<3", "A=A+1"}, {{"WHILE A<3", 167}}},
      {{"WHILE A<3", "IF A=1", "ENDIF", "IF A=2", "A=A+1"}, {{"WHILE A<3", 167}, {"IF A=2", 166}}},
      {{"CASEOF", ":A=1", "PRINT 1"}, {{"CASEOF", 169}}},
      {{"CASEOF", ":A=1", "EXITCASE", "OTHERWISE", "CASEOF", "ENDCASE", "CASEOF"}, {{"CASEOF", 169}, {"CASEOF", 169}}},
      {{"CASEOF", ":A=1", "CASEOF", ":A=2", "ENDCASE", "ENDCASE", "IF A=1", "CASEOF", "ENDCASE"}, {{"IF A=1", 166}}},
      {{"GOTO NIRGENDS"}, {{"GOTO NIRGENDS", 168}}},
      {{"GOSUB 999", "998 PRINT 1", "PRINT 2"}, {{"GOSUB 999", 168}}},
      {{"IF A=1 THEN GOTO 50 ELSE A=2", "GOTO 50"}, {{"IF A=1 THEN GOTO 50 ELSE A=2", 168}, {"GOTO 50", 168}}},
      {{"GOTO WEITER", "PRINT 1", "WEITER:", "10 PRINT 2", "IF A=1 THEN GOTO 10", "GOSUB UP", "INLINE LBL HIER",
        "GOTO HIER"},
       {}},
      {{"REPEAT", "A=A+1", "FOR A=1 TO 3", "PRINT A"}, {{"REPEAT", 176}, {"FOR A=1 TO 3", 175}}},
      {{"REPEAT", "FOR A=1 TO 3", "NEXT", "UNTIL A=3", "FOR A=1 TO 2", "REPEAT", "UNTIL 1", "ENDFOR"}, {}},
      {{"OPEN", "NEXT", "UNTIL 1", "ENDWHILE", "ENDIF", "ENDCASE"},
       {{"REPEAT", 176}, {"WHILE A<3", 167}, {"FOR A=1 TO 2", 175}, {"IF A=1", 166}, {"CASEOF", 169},
        {"NEXT", 121}, {"UNTIL 1", 124}, {"ENDWHILE", 116}, {"ENDIF", 113}, {"ENDCASE", 137}},
       open},
      {{"FOR A=1 TO 2", "CLOSE", "NEXT"}, {}, close},
  };
  for (int64_t target : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << target << " " << c.body.front());
      useTarget(target);
      // The file of an earlier case would otherwise still be there and make the check for prog.asm
      // below meaningless.
      std::filesystem::remove(dir_ / "prog.asm");
      std::string source = "PROGRAM P\rINTEGER A\rPROCEDURE UP\rBEGIN\rEND\r" + c.routines + "BEGIN\r";
      for (const std::string& l : c.body) source += l + "\r";
      compileText(Text(source + "END"));
      EXPECT_EQ(errorsUnderLines(), c.errors) << ::testing::PrintToString(listing());
      // Comparing the count as well catches an error that was counted but not listed, or the
      // reverse.
      EXPECT_EQ(bas_ErrorCount, static_cast<int64_t>(c.errors.size()));
      // The assembly file is written only if the program compiled without any error.
      EXPECT_EQ(exists("prog.asm"), c.errors.empty());
    }
  }
  // The whole block: the statement, with the caret under the jump's name.
  useTarget(2);
  compile({"PROGRAM P", "BEGIN", "GOTO NIRGENDS", "END"});
  const std::vector<std::string> all = listing();
  const auto at = std::find(all.begin(), all.end(), "GOTO NIRGENDS");
  ASSERT_LT(at + 7, all.end());
  // The caret is indented by 16: the heading of the Zeile line takes 12 characters and GOTO
  // another 4, which puts it under the N of NIRGENDS.
  EXPECT_EQ(std::vector<std::string>(at, at + 7),
            (std::vector<std::string>{"GOTO NIRGENDS", "",
                                      "*** Fehler 168 - GOTO or GOSUB target is neither a line number nor a label",
                                      "    Ausdr.: GOTONIRGENDS", "    Zeile : GOTONIRGENDS",
                                      std::string(16, ' ') + "^", ""}));
}

TEST_F(StatementsTest, AWholeProgramCompiles) {
  useTarget(3);
  compileText(dataFile("structured.bas"));
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_TRUE(exists("prog.asm"));
}

}  // namespace
}  // namespace tav
