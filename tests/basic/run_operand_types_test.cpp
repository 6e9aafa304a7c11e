// FUNCTION results, array elements and AUX variables in expressions of a
// wider type: each takes the type the expression expects, as a scalar
// variable of its type does, whether it stands first or later, a call has
// arguments or none, and whatever receives the value (a global, a
// REGISTER, an array element, a RESULT).
// Each row runs on both targets with the optimizer off and on, at the tops
// of BYTE, INTEGER and LONGINT.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct CallRow {
  const char* Name;
  std::vector<std::string> Body;  // between the declarations and END
  std::vector<std::string> Expected;
};

// FB, FI and FL give their argument back as BYTE, INTEGER and LONGINT; TOP
// is the BYTE 255 without arguments; REG prints a REGISTER INTEGER.
const std::vector<std::string> kHead = {
    "PROGRAM P",     "BYTE B",  "BOOLEAN F",           "INTEGER I",     "LONGINT L",       "EXTENDED E",       "ARRAY INTEGER A(2)", "ARRAY BYTE C(2)", "ARRAY LONGINT D(1)", "AUX BYTE X", "AUX INTEGER Y",
    "FUNCTION FB(X:BYTE):BYTE",          "BEGIN",         "RESULT X",        "END",
    "FUNCTION FI(X:INTEGER):INTEGER",    "BEGIN",         "RESULT X",        "END",
    "FUNCTION FL(X:LONGINT):LONGINT",    "BEGIN",         "RESULT X",        "END",
    "FUNCTION TOP:BYTE",                 "BEGIN",         "RESULT 255",      "END",
    "FUNCTION NEXTI(X:BYTE):INTEGER",    "BEGIN",         "RESULT FB(X)+1",  "END",
    "PROCEDURE REG",                     "REGISTER INTEGER R",               "BEGIN",           "R=FB(255)+1",
    "PRINT R",                           "END"};

const std::vector<CallRow>& rows() {
  static const std::vector<CallRow> table = {
      // The call first, as a variable first, the call second; two calls.
      {"IntegerFromBytes",
       {"B=255", "I=FB(255)+1", "PRINT I", "I=B+1", "PRINT I", "I=1+FB(255)", "PRINT I", "I=FB(255)+FB(1)",
        "PRINT I", "I=TOP+1", "PRINT I", "I=FB(254)+1", "PRINT I"},
       {"256", "256", "256", "256", "256", "255"}},
      {"LongintFromIntegers",
       {"L=FI(65535)+1", "PRINT L", "L=FI(65535)*FI(65535)", "PRINT L", "L=FI(65534)+1", "PRINT L"},
       {"65536", "4294836225", "65535"}},
      // Past LONGINT the sum wraps in its own type still.
      {"LongintWraps", {"L=FL(4294967295)+1", "PRINT L", "I=FI(65535)+1", "PRINT I"}, {"0", "0"}},
      {"ElementsAndAux",
       {"C(1)=255", "A(1)=65535", "X=255", "Y=65535", "I=C(1)+1", "PRINT I", "I=1+C(1)", "PRINT I", "L=A(1)+1",
        "PRINT L", "L=A(1)*A(1)", "PRINT L", "I=X+1", "PRINT I", "L=Y+1", "PRINT L", "C(2)=C(1)+C(1)", "PRINT C(2)",
        "A(2)=C(1)+C(1)", "PRINT A(2)", "D(1)=A(1)+FI(1)", "PRINT D(1)", "I=C(1)+FB(1)+X", "PRINT I"},
       {"256", "256", "65536", "4294836225", "256", "65536", "254", "510", "65536", "511"}},
      // A BOOLEAN meets a number in the number's type, on either side.
      {"BooleanMeetsNumber",
       {"F=1", "I=300", "B=200", "L=4294967295", "PRINT I+F;\" \";F+I", "PRINT B+F;\" \";F+B",
        "PRINT 5+F;\" \";F+5", "PRINT L+F;\" \";F+L", "IF I=F THEN PRINT \"EQ\" ELSE PRINT \"NE\"",
        "IF F=I THEN PRINT \"EQ\" ELSE PRINT \"NE\"", "PRINT F+F;\" \";F AND I"},
       {"301 301", "201 201", "6 6", "0 0", "NE", "NE", "FALSE 1"}},
      // A negated constant meets a wider operand with its value, on either
      // side, in comparisons, in arithmetic and as an argument; against a
      // BYTE it is a BYTE (-1 is 255). Positive constants and other
      // operands are typed as before: the right operand on its own.
      {"NegativeConstants",
       {"I=-1", "IF I=-1 THEN PRINT \"EQ\" ELSE PRINT \"NE\"", "IF -1=I THEN PRINT \"EQ\" ELSE PRINT \"NE\"",
        "L=-2", "IF L=-2 THEN PRINT \"EQ\" ELSE PRINT \"NE\"", "B=255", "IF B=-1 THEN PRINT \"EQ\" ELSE PRINT \"NE\"",
        "I=5", "I=I+(-1)", "PRINT I", "L=2147483647", "IF L<-1 THEN PRINT \"LT\" ELSE PRINT \"GE\"",
        "IF L<-65536 THEN PRINT \"LT\" ELSE PRINT \"GE\"", "PRINT FI(-1);\" \";FL(-300)", "I=-300", "PRINT I=-300;\" \";-300=I"},
       {"EQ", "EQ", "EQ", "EQ", "4", "LT", "LT", "65535 4294966996", "1 1"}},
      // Both operands negated constants: the narrower one keeps its value
      // too, on either side, also where the wider one is a later result.
      {"NegatedConstantsMeetEachOther",
       {"PRINT -245 / -4294967295", "PRINT -1 + -65536;\" \";-65536 + -1", "PRINT -1 - -65536;\" \";-65536 - -1",
        "E=65539", "PRINT -70000 + -46 / E", "L=-3 * -70000", "PRINT L"},
       {"4294967051", "4294901759 4294901759", "65535 4294901761", "281462092328565", "210000"}},
      {"OperandsTypedOnTheirOwn",
       {"B=200", "I=5+(B+B)", "PRINT I", "I=(B+B)+5", "PRINT I", "L=100000", "I=L/100", "PRINT I", "L=FI(65535)+1",
        "PRINT L;\" \";FI(65535)+1", "I=300", "IF I=44 THEN PRINT \"EQ\" ELSE PRINT \"NE\"", "I=0", "PRINT I-1"},
       {"149", "405", "344", "65536 0", "NE", "65535"}},
      {"Receivers",
       {"REG", "A(1)=FB(255)+1", "PRINT A(1)", "PRINT NEXTI(255)",
"A(2)=FB(200)*FB(2)", "PRINT A(2)"},
       {"256", "256", "256", "400"}},
  };
  return table;
}

class OperandTypes : public BasicRunTest,
                  public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(OperandTypes, ResultsTakeTheExpectedType) {
  const auto [index, optimize, target] = GetParam();
  const CallRow& row = rows()[index];
  std::vector<std::string> lines = kHead;
  lines.push_back("BEGIN");
  lines.insert(lines.end(), row.Body.begin(), row.Body.end());
  lines.push_back("END");
  expectRunShows(optimize, lines, target, row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, OperandTypes, basicRowRuns(rows().size()), [](const auto& info) {
  return basicRowRunName(rows()[std::get<0>(info.param)].Name, info.param);
});

}  // namespace
}  // namespace tav
