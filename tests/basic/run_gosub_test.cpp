// GOSUB and RETURN, compiled, assembled and run on both targets with the
// optimizer off and on: a GOSUB deeper than the processor stack holds ends
// the run with "*** Stack Overflow" as a too deep call does, a few hundred
// levels run whether the stack check is on or off, a POP drops the address
// of the GOSUB that came last, and a GOSUB to a label
// where RETURN ends a routine with a frame or REGISTER variables is refused
// at compile time, the forms beside it still running.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

constexpr const char* kOverflow = "*** Stack Overflow";
constexpr const char* kRefusal =
    "*** Fehler 178 - GOSUB target lies in a PROCEDURE or FUNCTION with local variables, parameters or REGISTER "
    "variables: RETURN there ends the routine";

struct GosubProgram {
  std::string Name;  // a test-name suffix: letters and digits
  std::vector<std::string> Source;
  std::vector<std::string> Expected;  // the lines it prints; none when refused
  std::string RefusedAt;              // the GOSUB line the refusal stands under, "" when it runs
};

// A subroutine that calls itself until N reaches `depth`.
std::vector<std::string> gosubDeep(const std::string& depth, const std::string& check) {
  return {check,         "PROGRAM DEEP", "INTEGER N",  "BEGIN",   "N=0",           "PRINT \"START\"",
          "GOSUB TIEF",  "PRINT N",      "EXITPROGRAM", "TIEF:", "N=N+1", "IF N<" + depth + " THEN GOSUB TIEF",
          "RETURN",      "END"};
}

const std::vector<GosubProgram>& gosubPrograms() {
  static const std::vector<GosubProgram> programs = {
      // Twenty thousand return addresses hold on no target's stack.
      {"GameDeeperThanTheStack",
       {"PROGRAM SPIEL", "LONGINT RUNDE", "INTEGER PUNKTE", "BEGIN", "RUNDE=0", "PUNKTE=500", "START:",
        "RUNDE=RUNDE+1", "IF RUNDE<20000 THEN GOSUB START", "PRINT \"RUNDEN: \";RUNDE;\" PUNKTE: \";PUNKTE", "END"},
       {kOverflow},
       ""},
      // Past the 128 return addresses of a page-1 stack, the check on and off.
      {"ThreeHundredDeep", gosubDeep("300", "@CHECKSTACKOVERFLOWON"), {"START", "300"}, ""},
      {"ThreeHundredDeepUnchecked", gosubDeep("300", "@CHECKSTACKOVERFLOWOFF"), {"START", "300"}, ""},
      {"BareRecursionUnchecked",
       {"@CHECKSTACKOVERFLOWOFF", "PROGRAM BARE", "INTEGER D", "PROCEDURE DEEPER", "BEGIN", "D=D+1",
        "IF D<300 THEN DEEPER", "END", "BEGIN", "D=0", "DEEPER", "PRINT D", "END"},
       {"300"},
       ""},
      // From a routine with a frame and REGISTER variables to a label of the
      // main program, which lies after it.
      {"FromFramedRoutineToMainLabel",
       {"PROGRAM HAUPT", "INTEGER G", "PROCEDURE TU(N:INTEGER)", "INTEGER K", "REGISTER INTEGER R", "BEGIN", "K=N",
        "R=7", "GOSUB HILFE", "GOSUB HILFE", "PRINT K;\" \";R;\" \";G", "END", "BEGIN", "G=0", "TU 5", "EXITPROGRAM",
        "HILFE:", "G=G+1", "RETURN", "END"},
       {"5 7 2"},
       ""},
      // Inside a routine without frame or registers.
      {"InsideBareRoutine",
       {"PROGRAM BLANK", "INTEGER G", "PROCEDURE QQ", "BEGIN", "GOSUB PLUS", "GOSUB PLUS", "PRINT G", "EXITPROCEDURE",
        "PLUS:", "G=G+1", "RETURN", "END", "BEGIN", "G=40", "QQ", "END"},
       {"42"},
       ""},
      // RETURN as the exit of routines with a frame and with registers.
      {"ReturnEndsFramedRoutines",
       {"PROGRAM EXITS", "PROCEDURE TU(N:INTEGER)", "INTEGER K", "BEGIN", "K=N*2", "IF K>5 THEN RETURN", "PRINT K",
        "END", "FUNCTION F(REGISTER N:INTEGER):INTEGER", "BEGIN", "IF N>5", "RESULT N+1", "RETURN", "ENDIF",
        "RESULT N", "END", "BEGIN", "TU 1", "TU 5", "PRINT F(3);\" \";F(9)", "END"},
       {"2", "3 10"},
       ""},
      // POP drops the return address of the GOSUB that came last: a GOSUB
      // just before a RETURN still pushes its own, so the RETURN after
      // the POP comes back to the main program.
      {"PopDropsOneLevel",
       {"PROGRAM P1", "INTEGER N", "BEGIN", "N=0", "GOSUB SUB1", "PRINT \"ZURUECK \";N", "END", "SUB1:", "N=N+1",
        "GOSUB SUB2", "RETURN", "SUB2:", "N=N+10", "POP", "RETURN"},
       {"ZURUECK 11"},
       ""},
      // Leaving two levels on an error: POP, then a GOTO to the first
      // level's way out.
      {"PopThenGotoLeavesTwoLevels",
       {"PROGRAM PT", "INTEGER N", "BEGIN", "N=0", "GOSUB EBENE1", "PRINT \"HAUPT \";N", "END", "EBENE1:", "N=N+1",
        "GOSUB EBENE2", "RETURN", "EBENE2:", "N=N+10", "IF N>5", "POP", "GOTO WEITER", "ENDIF", "RETURN", "WEITER:",
        "PRINT \"WEITER \";N", "RETURN"},
       {"WEITER 11", "HAUPT 11"},
       ""},
      // A label inside a procedure with a local, after the GOSUB.
      {"IntoProcedureWithLocal",
       {"PROGRAM LOKAL", "PROCEDURE TU", "INTEGER K", "BEGIN", "K=1", "GOSUB PLUS", "PRINT K", "EXITPROCEDURE",
        "PLUS:", "K=K+1", "RETURN", "END", "BEGIN", "TU", "END"},
       {},
       "GOSUBPLUS"},
      // A label inside a procedure with a REGISTER variable, before the GOSUB.
      {"IntoProcedureWithRegister",
       {"PROGRAM REG", "PROCEDURE TU", "REGISTER INTEGER K", "BEGIN", "K=1", "EXITPROCEDURE", "PLUS:", "K=K+1",
        "RETURN", "END", "BEGIN", "TU", "GOSUB PLUS", "END"},
       {},
       "GOSUBPLUS"},
      // A label inside a FUNCTION whose parameter makes a frame, reached from
      // a routine before it.
      {"IntoFunction",
       {"PROGRAM FUNK", "INTEGER G", "PROCEDURE A", "BEGIN", "GOSUB INNEN", "END", "FUNCTION F(N:INTEGER):INTEGER",
        "BEGIN", "RESULT N", "EXITFUNCTION", "INNEN:", "G=G+1", "RETURN", "END", "BEGIN", "A", "PRINT F(G)", "END"},
       {},
       "GOSUBINNEN"},
  };
  return programs;
}

class GosubRuns : public BasicRunTest, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(GosubRuns, RunsOrIsRefused) {
  const auto [index, optimize, target] = GetParam();
  const GosubProgram& program = gosubPrograms()[index];
  // The programs end within a few million steps; a return address that
  // wraps or lands astray may loop, and is stopped far past that.
  stepBound_ = 200'000'000;
  if (program.RefusedAt.empty()) return expectRunShows(optimize, program.Source, target, program.Expected);
  const BasicRun r = compileAndRunRow(optimize, program.Source, target);
  EXPECT_FALSE(r.Compiled);
  EXPECT_EQ(r.CompileErrors, 1) << r.Listing;
  // The block stands under the GOSUB, the caret under its target.
  const std::string block = std::string(kRefusal) + "\n    Ausdr.: " + program.RefusedAt;
  EXPECT_NE(r.Listing.find(block), std::string::npos) << r.Listing;
}

INSTANTIATE_TEST_SUITE_P(Programs, GosubRuns, basicRowRuns(gosubPrograms().size()), [](const auto& info) {
  return basicRowRunName(gosubPrograms()[std::get<0>(info.param)].Name, info.param);
});

}  // namespace
}  // namespace tav
