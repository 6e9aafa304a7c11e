// STRING values that meet in one statement: results of STRING functions of
// every kind (an expression, a parameter, a frame variable, a PRIVATE, a
// global, a function that makes many temporaries), taken by every kind of
// use (PRINT, assignment, comparison, procedure and FUNCTION argument), two,
// five and twenty in one expression and nested. Each row runs on both
// targets with the optimizer off and on: every value must stay the text it
// was made as until the operator or statement that takes it has used it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct StringRow {
  const char* Name;
  std::vector<std::string> Source;
  std::vector<std::string> Expected;
};

// F(N) whose RESULT is an expression: "NN" followed by the digits of N.
const char* const kExpressionF[] = {"FUNCTION F(N:INTEGER):STRING", "BEGIN", "RESULT \"NN\"+N", "END"};

std::vector<std::string> program(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines{"PROGRAM P"};
  for (const auto& p : parts) lines.insert(lines.end(), p.begin(), p.end());
  lines.push_back("END");
  return lines;
}

const std::vector<StringRow>& rows() {
  static const std::vector<StringRow> table = [] {
    const std::vector<std::string> expressionF(std::begin(kExpressionF), std::end(kExpressionF));
    const std::vector<std::string> localF = {"FUNCTION F(N:INTEGER):STRING", "STRING L", "BEGIN", "L=\"N\"+N",
                                             "RESULT L", "END"};
    const std::vector<std::string> id = {"FUNCTION ID(X:STRING):STRING", "BEGIN", "RESULT X", "END"};
    // Four temporaries and more inside: the three sums and the digits.
    const std::vector<std::string> manyF = {"FUNCTION GS(N:INTEGER):STRING", "BEGIN", "RESULT \"A\"+N+\"B\"+N", "END"};
    std::vector<StringRow> t;
    t.push_back({"Expression",
                 program({expressionF,
                          {"BEGIN", "PRINT \"x\"+F(3)", "PRINT F(1)+F(2)", "PRINT \"a\"+F(4)+\"b\"+F(5)"}}),
                 {"xNN3", "NN1NN2", "aNN4bNN5"}});
    t.push_back({"Parameter",
                 program({{"STRING S"}, id, {"BEGIN", "S=\"ST\"", "PRINT ID(\"AB\")+ID(\"CD\")", "PRINT ID(ID(S))"}}),
                 {"ABCD", "ST"}});
    t.push_back({"FrameVariable", program({{"STRING S"}, localF, {"BEGIN", "S=F(6)+F(7)", "PRINT S"}}), {"N6N7"}});
    t.push_back({"Private",
                 program({{"FUNCTION F(N:INTEGER):STRING", "PRIVATE STRING P", "BEGIN", "P=\"N\"+N", "RESULT P", "END"},
                          {"BEGIN", "PRINT F(1)+F(2)"}}),
                 {"N1N2"}});
    t.push_back({"Global",
                 program({{"STRING G"},
                          {"FUNCTION F(N:INTEGER):STRING", "BEGIN", "G=\"N\"+N", "RESULT G", "END"},
                          {"BEGIN", "PRINT F(1)+F(2)", "PRINT G+F(3)"}}),
                 {"N1N2", "N2N3"}});
    t.push_back({"ManyTemporaries", program({manyF, {"BEGIN", "PRINT GS(1)+GS(2)", "PRINT \"<\"+GS(3)+\">\""}}),
                 {"A1B1A2B2", "<A3B3>"}});
    t.push_back({"Assignment",
                 program({{"STRING S,T"}, manyF, localF, {"BEGIN", "S=GS(1)+F(2)", "T=F(3)+GS(4)", "PRINT S", "PRINT T"}}),
                 {"A1B1N2", "N3A4B4"}});
    t.push_back({"Comparison",
                 program({localF,
                          {"BEGIN", "IF F(8)=F(9) THEN PRINT \"GLEICH\" ELSE PRINT \"UNGLEICH\"",
                           "IF F(8)=F(8) THEN PRINT \"GLEICH\" ELSE PRINT \"UNGLEICH\"",
                           "IF F(1)<F(2) THEN PRINT \"KLEINER\" ELSE PRINT \"NICHT\""}}),
                 {"UNGLEICH", "GLEICH", "KLEINER"}});
    // SHOW makes a frame of its own where F's frame was.
    t.push_back({"ProcedureArgument",
                 program({localF,
                          {"PROCEDURE SHOW(A:STRING;B:STRING)", "STRING C", "BEGIN", "C=A+\"/\"+B", "PRINT C", "END"},
                          {"BEGIN", "SHOW F(1),F(2)", "SHOW \"X\",F(3)"}}),
                 {"N1/N2", "X/N3"}});
    t.push_back({"FunctionArgument",
                 program({localF, id, manyF, {"BEGIN", "PRINT ID(F(1))+ID(GS(2))", "PRINT ID(F(3)+ID(F(4)))"}}),
                 {"N1A2B2", "N3N4"}});
    t.push_back({"FiveCalls",
                 program({manyF,
                          {"BEGIN", "PRINT GS(1)+GS(2)+GS(3)+GS(4)+GS(5)", "PRINT GS(1)+(GS(2)+(GS(3)+(GS(4)+GS(5))))"}}),
                 {"A1B1A2B2A3B3A4B4A5B5", "A1B1A2B2A3B3A4B4A5B5"}});
    t.push_back({"TwentyCalls",
                 program({{"STRING S", "FUNCTION C(N:INTEGER):STRING", "STRING L", "BEGIN", "L=CHAR(64+N)",
                           "RESULT L", "END"},
                          {"BEGIN",
                           "S=C(1)+C(2)+C(3)+C(4)+C(5)+C(6)+C(7)+C(8)+C(9)+C(10)+C(11)+C(12)+C(13)+C(14)+C(15)+C(16)+"
                           "C(17)+C(18)+C(19)+C(20)",
                           "PRINT S",
                           "PRINT C(1)+(C(2)+(C(3)+(C(4)+(C(5)+(C(6)+(C(7)+(C(8)+(C(9)+(C(10)+(C(11)+(C(12)+(C(13)+("
                           "C(14)+(C(15)+(C(16)+(C(17)+(C(18)+(C(19)+C(20))))))))))))))))))"}}),
                 {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"}});
    t.push_back({"Nested",
                 program({{"STRING S,T"},
                          {"FUNCTION F(X:STRING):STRING", "BEGIN", "RESULT \"F\"+X", "END"},
                          {"FUNCTION GS(X:STRING):STRING", "STRING L", "BEGIN", "L=X+\"G\"", "RESULT L", "END"},
                          {"FUNCTION H(X:STRING):STRING", "BEGIN", "RESULT \"H\"+X+\"H\"", "END"},
                          {"BEGIN", "S=\"1\"", "T=\"2\"", "PRINT F(GS(H(S)))+F(GS(H(T)))"}}),
                 {"FH1HGFH2HG"}});
    // A sum of two results at 254, 255 and 256 characters: cut to 255.
    t.push_back({"LongestSum",
                 program({{"STRING S", "FUNCTION RS(N:BYTE):STRING", "STRING L", "BEGIN", "L=REPEATASC(65,N)",
                           "RESULT L", "END"},
                          {"BEGIN", "S=RS(200)+RS(54)", "IF S=REPEATASC(65,254) THEN PRINT \"254\"", "S=RS(200)+RS(55)",
                           "IF S=REPEATASC(65,255) THEN PRINT \"255\"", "S=RS(200)+RS(56)",
                           "IF S=REPEATASC(65,255) THEN PRINT \"CUT\"", "IF RS(255)+RS(1)=RS(255) THEN PRINT \"SAME\""}}),
                 {"254", "255", "CUT", "SAME"}});
    return t;
  }();
  return table;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class StringResults : public BasicRunTest,
                      public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(StringResults, StayTheTextTheyWereMadeAs) {
  const auto [index, optimize, target] = GetParam();
  const StringRow& row = rows()[index];
  const BasicRun r = compileAndRunRow(optimize, row.Source, target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran) << joined(r.Screen);
  EXPECT_EQ(joined(r.Lines), joined(row.Expected)) << joined(row.Source) << "\n" << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Rows, StringResults, basicRowRuns(rows().size()), [](const auto& info) {
  return basicRowRunName(rows()[std::get<0>(info.param)].Name, info.param);
});

// On the 65VU24 a STRING on the evaluation stack takes its length + 1
// bytes there: a recursion that leaves three strings of 255 characters
// there per level runs out of it between two entries' checks, and the push
// that finds no room ends the run with the stack message, before it writes
// below the stack.
class StringStack : public BasicRunTest {};

TEST_F(StringStack, PushWithoutRoomEndsTheRunOnThe65VU24) {
  const BasicRun r = compileAndRun({"PROGRAM P", "STRING A", "FUNCTION F(N:INTEGER):STRING", "BEGIN", "IF N=0",
                                    "RESULT \"\"", "ELSE", "RESULT A+(A+(A+F(N-1)))", "ENDIF", "END", "BEGIN",
                                    "A=REPEATASC(65,255)", "PRINT F(200)", "END"},
                                   2);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran) << joined(r.Screen);
  EXPECT_EQ(joined(r.Lines), "*** Stack Overflow\n");
}

}  // namespace
}  // namespace tav
