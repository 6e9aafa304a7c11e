// Simple statements: procedure calls, PRINT forms, jumps, returns, the
// EXIT statements, POP, INLINE and comments, on both targets.
#include <gtest/gtest.h>

#include <algorithm>

#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

class SimpleStatementsTest : public BasicTest {
 protected:
  void fresh(int64_t target = 2) {
    freshTarget(target);
    line("INTEGER A,B");
  }
};

TEST_F(SimpleStatementsTest, StatementsOnBothTargets) {
  struct Case {
    std::string source;
    Lines on65, on68;
  };
  const std::vector<Case> cases = {
      {"PRINT", {"JSRPRINT.CR"}, {"JSRBIOS_PrintReturn"}},
      {"PRINT;", {}, {}},
      {"PRINT,", {"JSRPRINT.COMMA"}, {"JSRPRINT.COMMA"}},
      {"GOTO 100", {"JMPLINE.100"}, {"JMPLINE.100"}},
      {"GOTO 1A", {"JMP1A"}, {"JMP1A"}},
      // The stack is checked as at a procedure's entry.
      {"GOSUB SUB1", {"JSRCHECKSTACK", "JSRSUB1"}, {"JSRCHECKSTACK", "JSRSUB1"}},
      {"GOSUB 20", {"JSRCHECKSTACK", "JSRLINE.20"}, {"JSRCHECKSTACK", "JSRLINE.20"}},
      {"POP", {"PLI"}, {"POP.XR0"}},
      {"RETURN", {"RTS"}, {"RTS"}},
      {"EXITPROGRAM", {"JMPEXITTOSHELL"}, {"JMPEXITTOSHELL"}},
      {"INLINE LDA #1", {"LDA#1"}, {"LDA#1"}},
      {"INLINE DCB \"a b\"", {"DCB\"a b\""}, {"DCB\"a b\""}},
      {"REM anything", {}, {}},
      {"; anything", {}, {}},
  };
  for (const Case& c : cases) {
    fresh(2);
    EXPECT_EQ(line(c.source), c.on65) << c.source;
    EXPECT_TRUE(errors().empty()) << c.source;
    fresh(3);
    EXPECT_EQ(line(c.source), c.on68) << c.source;
    EXPECT_TRUE(errors().empty()) << c.source;
  }
  fresh(2);
  EXPECT_EQ(line("PRINT A;B"), (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRPRINT.INTEGER",
                                      "LDIVAR+2", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRPRINTL.INTEGER"}));
  EXPECT_EQ(line("PRINT A,").back(), "JSRPRINTC.INTEGER");
  fresh(3);
  EXPECT_EQ(line("PRINT A,").back(), "JSRPRINTC.INTEGER");
  // CHECKSTACKOVERFLOWOFF leaves a GOSUB's check out as a procedure's.
  for (int64_t target : {2, 3}) {
    fresh(target);
    bas_OptCheckStack = 0;
    EXPECT_EQ(line("GOSUB SUB1"), Lines{"JSRSUB1"}) << target;
  }
  bas_OptCheckStack = 1;
}

TEST_F(SimpleStatementsTest, ExitsJumpToTheInnermostConstruct) {
  fresh();
  line("WHILE A<1");
  line("WHILE B<1");
  EXPECT_EQ(line("EXITWHILE"), Lines{"JMPENDWHILE.1"});
  line("ENDWHILE");
  EXPECT_EQ(line("EXITWHILE"), Lines{"JMPENDWHILE.0"});
  line("CASEOF");
  line("CASEOF");
  EXPECT_EQ(line("EXITCASE"), Lines{"JMPENDCASE.2"});
  EXPECT_TRUE(errors().empty());

  const std::vector<std::pair<std::string, int64_t>> none = {
      {"EXITIF", 113}, {"EXITCASE", 137}, {"EXITFOR", 121}, {"EXITWHILE", 116}, {"EXITREPEAT", 124}, {"FOO", 100},
      {"PRINT A:B", 100}};
  for (const auto& [source, code] : none) {
    fresh();
    const Lines l = line(source);
    if (source != "PRINT A:B") {
      EXPECT_TRUE(l.empty()) << source;
    }
    EXPECT_EQ(errors(), std::vector<int64_t>{code}) << source;
  }
}

TEST_F(SimpleStatementsTest, ReturnReleasesTheFrameAndReportsTheBlock) {
  fresh(3);
  line("PROCEDURE Q(X:INTEGER)");
  line("BEGIN");
  EXPECT_EQ(line("RETURN"), (Lines{"UNLINKRD,RC", "RTS"}));
  EXPECT_EQ(line("EXITPROCEDURE"), (Lines{"UNLINKRD,RC", "RTS"}));
  fresh(2);
  line("PROCEDURE Q(X:INTEGER)");
  line("BEGIN");
  EXPECT_EQ(line("EXITPROCEDURE"), Lines{"JMPLINK.DISPOSE"});
  EXPECT_NE(out_.text().find("RETURN: bas_BlockKind = 3"), std::string::npos);
  fresh(3);
  line("COMMAND C");
  EXPECT_EQ(line("EXITCOMMAND"), Lines{"JMP$1000"});
  fresh(2);
  line("COMMAND C");
  EXPECT_EQ(line("EXITCOMMAND"), (Lines{"JSREXITTOSHELL", "JMP$1000"}));
}

TEST_F(SimpleStatementsTest, ProcedureCalls) {
  fresh(2);
  line("PROCEDURE TWO(X:BYTE;Y:LONGINT)");
  line("EXTERNAL");
  line("PROCEDURE CHROUT(C:BYTE)");
  line("ROMCALL $FFD2");
  line("PROCEDURE Q(P:POINTER)");
  line("EXTERNAL");
  EXPECT_EQ(line("TWO 65,A"), (Lines{"LDA#65", "JSRPUSH.BYTE", "LDIVAR+0", "JSRPUSH.INTEGER", "JSRINTEGER2LONGINT",
                                     "JSRPOP.LONGINT", "JSRTWO"}));
  EXPECT_EQ(line("CHROUT 65"), (Lines{"LDA#65", "JSRPUSH.BYTE", "JSRPOP.BYTE", "JSR65490"}));
  EXPECT_EQ(line("Q A"), (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "STZZP.LONGINT+2", "LDX#2",
                                "JSRPUSH.POINTER", "JSRPOP.POINTER", "JSRQ"}));
  EXPECT_TRUE(errors().empty());
  line("TWO 1;2");
  EXPECT_EQ(errors(), std::vector<int64_t>{117});
  // An argument more than the procedure takes is refused, not dropped.
  line("TWO 1,2,3");
  EXPECT_EQ(errors(), (std::vector<int64_t>{117, 119}));

  // Procedure names are tried before the keywords, so a name that begins
  // one is refused at its header, and what is left behind a call is
  // refused rather than dropped: PRINT is no call of PRI.
  fresh(2);
  line("PROCEDURE PRI");
  line("EXTERNAL");
  EXPECT_EQ(errors(), std::vector<int64_t>{170});
  EXPECT_EQ(line("PRINT"), Lines{});
  EXPECT_EQ(errors(), (std::vector<int64_t>{170, 119}));
}

TEST_F(SimpleStatementsTest, AProcedureNameCapturesEveryStatementItBegins) {
  fresh(2);
  line("PROCEDURE S(X:INTEGER)");
  line("EXTERNAL");
  line("PROCEDURE SHOWER");
  line("EXTERNAL");
  // The rest behind the name is the argument list, letters or not.
  EXPECT_EQ(line("SA"), (Lines{"LDIVAR+0", "JSRPUSH.INTEGER", "JSRPOP.INTEGER", "JSRS"}));
  EXPECT_TRUE(errors().empty());
  // The longest name that begins the statement wins, whichever came first.
  EXPECT_EQ(line("SHOWER"), Lines{"JSRSHOWER"});
  EXPECT_TRUE(errors().empty());

  // A header without a name enters an empty name, which captures nothing.
  fresh(3);
  line("PROCEDURE (X:INTEGER)");
  line("EXTERNAL");
  EXPECT_EQ(line("A=1"), (Lines{"MOVE.W#1,R0", "PUSHD.WR0", "POPD.WR0", "MOVE.WR0,VAR+0"}));
  EXPECT_TRUE(errors().empty());
}

// A statement whose leading name is a variable or array in scope with "="
// or its index and "=" behind it assigns it; otherwise the longest routine
// name that begins it is called, with what follows the name as its
// arguments. Blanks are gone before: DELAY 1=100 is DELAY1=100.
TEST_F(SimpleStatementsTest, AVariablesAssignmentGoesBeforeTheRoutinesItsNameBeginsWith) {
  fresh(2);
  line("INTEGER DELAY1,X");
  line("ARRAY INTEGER DELAYS(3)");
  line("PROCEDURE DELAY(T:INTEGER)");
  line("EXTERNAL");
  line("PROCEDURE SET(T:INTEGER)");
  line("EXTERNAL");
  line("PROCEDURE SETX");
  line("EXTERNAL");
  const auto last = [](const Lines& l) { return l.empty() ? std::string() : l.back(); };
  const Lines assignDelay1 = line("DELAY1=100");
  EXPECT_EQ(last(assignDelay1), "STIVAR+4");  // behind A and B
  EXPECT_EQ(line("DELAY 1=100"), assignDelay1);
  EXPECT_EQ(last(line("DELAYS(2)=7")), "DCL4");  // the element store's bound
  for (const std::string call : {"DELAY 7", "DELAYX", "DELAY(1=100)", "DELAY1", "DELAY1+2"})
    EXPECT_EQ(last(line(call)), "JSRDELAY") << call;
  EXPECT_EQ(line("SET X"), Lines{"JSRSETX"});
  EXPECT_EQ(last(line("SET(X)")), "JSRSET");
  EXPECT_TRUE(errors().empty());
}

// Where the assignment and another statement both fit, the error names the
// two readings; nothing is emitted. A reading that cannot compile is none.
TEST_F(SimpleStatementsTest, TwoReadingsOfOneStatementAreRefusedByName) {
  struct Case {
    std::vector<std::string> before;
    std::string statement;
    std::string readings;
  };
  const std::vector<Case> cases = {
      {{"INTEGER DELAY", "PROCEDURE DELAY(T:INTEGER)", "EXTERNAL"}, "DELAY=5", "assignment to DELAY or call of DELAY"},
      {{"ARRAY BYTE SET(3)", "PROCEDURE SET(T:INTEGER)", "EXTERNAL"}, "SET(1)=5", "assignment to SET or call of SET"},
      {{"INTEGER PRINTX,X"}, "PRINT X=5", "assignment to PRINTX or PRINT statement"},
      {{"INTEGER REMAINDER"}, "REMAINDER=1", "assignment to REMAINDER or REM statement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh(3);
    for (const std::string& l : c.before) line(l);
    EXPECT_EQ(line(c.statement), Lines{});
    EXPECT_EQ(errors(), std::vector<int64_t>{172});
    const Lines l = listing();
    EXPECT_NE(std::find(l.begin(), l.end(), "    Ausdr.: " + c.readings), l.end());
  }
  // The same names without "=" are the call and the statements.
  fresh(3);
  line("INTEGER PRINTX,X");
  EXPECT_EQ(line("PRINT X").back(), "JSRPRINTL.INTEGER");
  line("INTEGER REMAINDER");
  EXPECT_EQ(line("REMAINDER"), Lines{});
  // No label can be named END=1: the jump's reading does not compile.
  line("INTEGER GOTOEND");
  EXPECT_NE(line("GOTOEND=1"), Lines{});
  EXPECT_TRUE(errors().empty());
}

// A statement's leading run of name letters may be a megabyte: it still
// calls the longest procedure whose name begins it, below and
// past the length where the names are laid on it instead of looked up, and
// a megabyte name that begins no procedure is the assignment's variable,
// not defined.
TEST_F(SimpleStatementsTest, ALongLeadingNameCallsTheLongestProcedureItBeginsWith) {
  // In both declaration orders.
  for (const Lines& order : {Lines{"QX", "Q"}, Lines{"Q", "QX"}}) {
    fresh(2);
    for (const std::string& name : order) {
      line("PROCEDURE " + name + "(N:BYTE)");
      line("EXTERNAL");
    }
    // The rest of the run, zeros, is the argument 0.
    const auto last = [](const Lines& l) { return l.empty() ? std::string() : l.back(); };
    for (std::size_t run : {std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{1} << 20}) {
      EXPECT_EQ(last(line("QX" + std::string(run - 2, '0'))), "JSRQX") << run << " " << order[0];
      EXPECT_EQ(last(line("Q" + std::string(run - 1, '0'))), "JSRQ") << run << " " << order[0];
    }
    EXPECT_TRUE(errors().empty());
  }

  for (int64_t target : {2, 3}) {
    useTarget(target);
    compile({"PROGRAM P", "BEGIN", std::string(std::size_t{1} << 20, 'A') + "=1", "END"});
    EXPECT_EQ(errors(), std::vector<int64_t>{111});
  }
}

}  // namespace
}  // namespace tav
