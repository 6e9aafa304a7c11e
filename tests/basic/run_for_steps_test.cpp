// FOR loops whose step is not +1 or -1, at the tops of the types and
// counting down: a loop ends however the step meets the limit (on it, past
// it, or wrapping past the type's largest value), DOWNTO counts down
// whatever sign its STEP is written with, and a step and limit of any
// length still reach the loop's exit. Each row runs on both targets with
// the optimizer off and on; it prints the passes and the sum of the values
// the body saw, so a missing, extra or wrapped pass shows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct ForRow {
  const char* Name;
  std::vector<std::string> Body;  // between the declarations and END
  std::vector<std::string> Expected;
};

// N passes, S the sum of the values seen; SHOW prints and clears both.
// NX counts its calls in C and gives the count. LIM gives 10 after a loop
// of its own whose step is held as well.
const std::vector<std::string> kHead = {"PROGRAM P",      "BYTE B",       "INTEGER I,N,A,C,J,K", "LONGINT L,M,S",
                                        "PROCEDURE SHOW", "BEGIN",        "PRINT N;\" \";S",
                                        "N=0",            "S=0",          "END",
                                        "FUNCTION NX:INTEGER", "BEGIN",   "C=C+1",       "RESULT C",
                                        "END",
                                        "FUNCTION LIM:INTEGER", "BEGIN",  "K=50",        "FOR J=0 TO 1 STEP K",
                                        "NEXT",           "RESULT 10",    "END",
                                        "BEGIN"};

// The values the loop's variable takes, on one line.
std::vector<std::string> values(const std::string& head, const std::string& v) {
  return {head, "PRINT " + v + ";\" \";", "NEXT", "PRINT"};
}

std::vector<std::string> loop(const std::string& head, const std::string& v) {
  return {head, "N=N+1", "S=S+" + v, "NEXT", "SHOW"};
}

const std::vector<ForRow>& rows() {
  static const std::vector<ForRow> table = [] {
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
      std::vector<std::string> all;
      for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
      return all;
    };
    std::vector<ForRow> t;
    // To 255 in steps that land on it, that pass it, that stop one below
    // it; from near the top in one and two steps.
    t.push_back({"ByteToTheTop",
                 join({loop("FOR B=0 TO 255 STEP 5", "B"), loop("FOR B=0 TO 255 STEP 2", "B"),
                       loop("FOR B=0 TO 254 STEP 2", "B"), loop("FOR B=250 TO 255 STEP 3", "B"),
                       loop("FOR B=1 TO 255 STEP 254", "B")}),
                 {"52 6630", "128 16256", "128 16256", "2 503", "2 256"}});
    t.push_back({"IntegerToTheTop",
                 join({loop("FOR I=0 TO 65535 STEP 4096", "I"), loop("FOR I=65530 TO 65535 STEP 4", "I"),
                       loop("FOR I=65531 TO 65535 STEP 4", "I"), loop("FOR I=65531 TO 65534 STEP 4", "I")}),
                 {"16 491520", "2 131064", "2 131066", "1 65531"}});
    t.push_back({"LongintToTheTop",
                 join({{"FOR L=4294967290 TO 4294967295 STEP 4", "N=N+1", "M=L", "NEXT", "PRINT N;\" \";M"},
                       {"N=0", "FOR L=4294967291 TO 4294967295 STEP 4", "N=N+1", "M=L", "NEXT", "PRINT N;\" \";M"}}),
                 {"2 4294967294", "2 4294967295"}});
    // DOWNTO with a STEP without sign, with a minus, and TO with a
    // negative STEP; down to 0 by steps that pass it.
    t.push_back({"CountingDown",
                 join({loop("FOR B=20 DOWNTO 10 STEP 2", "B"), loop("FOR B=20 DOWNTO 10 STEP -2", "B"),
                       loop("FOR I=5 DOWNTO 0 STEP 2", "I"), loop("FOR I=10 TO 0 STEP -3", "I"),
                       loop("FOR B=255 DOWNTO 0 STEP 128", "B"), loop("FOR B=3 DOWNTO 0 STEP 1", "B"),
                       {"PRINT B"}}),
                 {"6 90", "6 90", "3 9", "4 22", "2 382", "4 6", "0"}});
    // A step and a limit of many terms, up and down: the exit of the first
    // test lies behind all of them.
    t.push_back({"LongStepAndLimit",
                 join({{"B=1"},
                       loop("FOR I=0 TO B*20+B-B+B-B+B-B+B-B STEP B+B+B+B+B+B-B+B-B+B-B", "I"),
                       loop("FOR I=B*20+B-B DOWNTO B-B+B-B+B-B+B-B STEP B+B+B+B+B+B-B+B-B+B-B", "I")}),
                 {"5 50", "5 50"}});
    // A step that is an expression is evaluated once per pass, and that
    // value steps, tests the wrap and, for a negative step, the stop
    // before 0: a step of the variable, one with side effects (C counts
    // the calls), a negative step written as an expression, which steps by
    // its whole value.
    t.push_back({"StepOfTheVariable",
                 join({values("FOR I=1 TO 100 STEP I+1", "I"), values("FOR I=1 TO 100 STEP I*2", "I")}),
                 {"1 3 7 15 31 63", "1 3 9 27 81"}});
    t.push_back({"StepWithSideEffects",
                 join({{"C=0"}, values("FOR I=0 TO 20 STEP NX", "I"), {"PRINT C", "C=0"},
                       values("FOR I=20 TO 0 STEP -NX", "I"), {"PRINT C", "C=0"},
                       values("FOR I=20 DOWNTO 0 STEP NX", "I"), {"PRINT C"}}),
                 {"0 1 3 6 10 15", "6", "20 19 17 14 10 5", "6", "20 19 17 14 10 5", "6"}});
    // The step is held before the limit is worked out: a limit whose own
    // loop holds a step of the same type does not change this loop's.
    t.push_back({"LimitWithAHeldStepLoopOfItsOwn",
                 join({{"A=3"}, values("FOR I=0 TO LIM STEP A", "I")}),
                 {"0 3 6 9"}});
    t.push_back({"NegativeStepExpressions",
                 join({{"A=2"}, values("FOR I=20 TO 0 STEP -A-1", "I"), {"A=3"}, values("FOR I=10 TO 0 STEP -A+1", "I"),
                       {"A=3"}, values("FOR B=10 TO 0 STEP -(A+A)", "B"), {"A=5"}, values("FOR B=20 DOWNTO 10 STEP A", "B")}),
                 {"20 17 14 11 8 5 2", "10 8 6 4 2 0", "10 4", "20 15 10"}});
    // An expression step at the type's top wraps as a constant one does.
    t.push_back({"ExpressionStepToTheTop",
                 join({{"A=2"}, loop("FOR B=0 TO 255 STEP A", "B"), {"A=254"}, loop("FOR B=1 TO 255 STEP A", "B"),
                       {"A=4"}, loop("FOR I=65531 TO 65535 STEP A", "I")}),
                 {"128 16256", "2 256", "2 131066"}});
    return t;
  }();
  return table;
}

class ForSteps : public BasicRunTest,
                 public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(ForSteps, EndAndSeeEveryValueOnce) {
  const auto [index, optimize, target] = GetParam();
  const ForRow& row = rows()[index];
  std::vector<std::string> lines = kHead;
  lines.insert(lines.end(), row.Body.begin(), row.Body.end());
  lines.push_back("END");
  expectRunShows(optimize, lines, target, row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ForSteps, basicRowRuns(rows().size()), [](const auto& info) {
  return basicRowRunName(rows()[std::get<0>(info.param)].Name, info.param);
});

}  // namespace
}  // namespace tav
