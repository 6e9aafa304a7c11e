// Corvanic programs that go deep or go wrong, compiled, assembled and run on
// both targets with the optimizer off and on: recursion far past a page of
// return addresses, a stack that runs out (the run ends with "*** Stack
// Overflow" and the program's end), REGISTER variables that every caller
// and every level of a recursion keeps, a STRING argument cut to its
// parameter's length, a program whose procedures come before a main program
// without PROGRAM, and STRING array indexes whose byte offset leaves 16 bits.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

constexpr const char* kOverflow = "*** Stack Overflow";
constexpr const char* kOutside = "*** Feldindex ausserhalb der Grenzen";

struct DeepProgram {
  std::string Name;  // a test-name suffix: letters and digits
  std::vector<std::string> Source;
  std::vector<std::string> Expected;
};

// A FUNCTION with two INTEGER parameters and one local variable that calls
// itself `depth` times and counts the levels in its second parameter.
std::vector<std::string> countingDown(const std::string& depth) {
  return {"PROGRAM DEEP",
          "FUNCTION DOWN(N,S:INTEGER):INTEGER",
          "INTEGER T",
          "BEGIN",
          "T=S+1",
          "IF N=0",
          "RESULT S",
          "ELSE",
          "RESULT DOWN(N-1,T)",
          "ENDIF",
          "END",
          "BEGIN",
          "PRINT DOWN(" + depth + ",0)",
          "END"};
}

// A PROCEDURE without parameters, locals or frame that calls itself until
// the global counter reaches `depth`.
std::vector<std::string> bareRecursion(const std::string& depth) {
  return {"PROGRAM BARE", "LONGINT D", "PROCEDURE DEEPER", "BEGIN", "D=D+1", "IF D<" + depth + " THEN DEEPER", "END",
          "BEGIN",        "D=0",       "DEEPER",       "PRINT D", "END"};
}

const std::vector<DeepProgram>& deepPrograms() {
  static const std::vector<DeepProgram> programs = {
      // Far past the 128 return addresses of a processor stack in page 1.
      {"FunctionThousandLevels", countingDown("1000"), {"1000"}},
      {"BareProcedureThreeThousandLevels", bareRecursion("3000"), {"3000"}},
      // Past every stack: the run ends with the message and the program's end.
      {"FunctionPastTheStack", countingDown("60000"), {kOverflow}},
      {"BareProcedurePastTheStack", bareRecursion("1000000"), {kOverflow}},
      // A STRING argument longer than its parameter holds is cut to it.
      {"StringArgumentCutToParameter",
       {"PROGRAM CUT", "STRING(10) V", "PROCEDURE SHOW(T:STRING(3))", "BEGIN", "PRINT T", "END",
        "FUNCTION TWICE(T:STRING(2)):STRING", "BEGIN", "RESULT T+T", "END", "BEGIN", "SHOW \"ABCD\"", "V=\"VWXYZ\"",
        "SHOW V", "PRINT TWICE(V)", "END"},
       {"ABC", "VWX", "VWVW"}},
      // REGISTER variables are every caller's and every level's own.
      {"RegisterCounterInRecursion",
       {"PROGRAM SUM", "FUNCTION SUMTO(N:INTEGER):INTEGER", "REGISTER INTEGER K", "BEGIN", "K=N", "IF N=0",
        "RESULT 0", "ELSE", "RESULT SUMTO(N-1)+K", "ENDIF", "END", "BEGIN", "PRINT SUMTO(10)", "END"},
       {"55"}},
      {"RegisterKeptAcrossCall",
       {"PROGRAM KEEP", "PROCEDURE INNER", "REGISTER INTEGER Y", "BEGIN", "Y=999", "END", "PROCEDURE OUTER",
        "REGISTER INTEGER X", "BEGIN", "X=5", "INNER", "PRINT X", "END", "BEGIN", "OUTER", "END"},
       {"5"}},
      {"RegisterParameterCountdown",
       {"PROGRAM COUNT", "PROCEDURE CD(REGISTER N:INTEGER)", "BEGIN", "PRINT N;\" \";", "IF N>0 THEN CD N-1",
        "PRINT N;\" \";", "END", "BEGIN", "CD 3", "END"},
       {"3 2 1 0 0 1 2 3"}},
      {"RegisterLongintsInRecursion",
       {"PROGRAM LONGS", "FUNCTION F(N:INTEGER):LONGINT", "REGISTER LONGINT A,B", "BEGIN", "A=N", "B=A+A",
        "IF N=0", "RESULT 0", "ELSE", "RESULT F(N-1)+A+B", "ENDIF", "END", "BEGIN", "PRINT F(20)", "END"},
       {"630"}},
      // Procedures before a main program that has no PROGRAM line.
      {"ProceduresBeforeMainWithoutProgram",
       {"PROCEDURE HELLO(N:INTEGER)", "BEGIN", "PRINT \"HALLO \";N", "END", "FUNCTION TWICE(N:INTEGER):INTEGER",
        "BEGIN", "RESULT N*2", "END", "HELLO TWICE(21)", "PRINT \"ENDE\"", "END"},
       {"HALLO 42", "ENDE"}},
      {"ProceduresBeforeMainBeginWithoutProgram",
       {"PROCEDURE HELLO", "BEGIN", "PRINT \"HALLO\"", "END", "BEGIN", "HELLO", "PRINT \"ENDE\"", "END"},
       {"HALLO", "ENDE"}},
      {"OnlyProceduresWithoutProgram", {"PROCEDURE HELLO", "BEGIN", "PRINT \"HALLO\"", "END"}, {}},
      // A STRING index whose byte offset does not fit 16 bits is outside.
      {"StringElementReadPastSixteenBits",
       {"PROGRAM WIDE", "ARRAY STRING(255) N(9)", "INTEGER I", "BEGIN", "N(0)=\"NULL\"", "N(9)=\"NEUN\"",
        "PRINT N(9)", "I=256", "PRINT N(I)", "END"},
       {"NEUN", kOutside}},
      {"StringElementWrittenPastSixteenBits",
       {"PROGRAM WIDE", "ARRAY STRING(255) N(9)", "INTEGER I", "BEGIN", "N(0)=\"NULL\"", "I=256", "N(I)=\"X\"",
        "PRINT N(0)", "END"},
       {kOutside}},
      {"StringTwentyElementWrittenPastSixteenBits",
       {"PROGRAM WIDE", "ARRAY STRING(20) N(9)", "INTEGER I", "BEGIN", "N(0)=\"NULL\"", "I=3121", "N(I)=\"X\"",
        "PRINT N(0)", "END"},
       {kOutside}},
      {"StringInWholeBankReadPastSixteenBits",
       {"PROGRAM BANK", "ARRAY STRING(255) W(255)", "INTEGER I", "BEGIN", "W(255)=\"LETZTES\"", "PRINT W(255)",
        "I=256", "PRINT W(I)", "END"},
       {"LETZTES", kOutside}},
      // Element sizes 2 to 9 scale with the optimizer's short multiplications.
      {"ShortStringsScaledPastSixteenBits",
       {"PROGRAM SHORT", "ARRAY STRING(1) A(9)", "ARRAY STRING(2) B(9)", "ARRAY STRING(6) C(9)", "INTEGER I",
        "BEGIN", "A(9)=\"A\"", "B(9)=\"BB\"", "C(9)=\"CCCCCC\"", "PRINT A(9);B(9);C(9)", "I=9363",
        "PRINT C(I)", "END"},
       {"ABBCCCCCC", kOutside}},
      // 21845 elements of 3 bytes fill a bank but one byte: the last one is
      // inside, the index after it outside, and the one after that wraps.
      {"ShortStringsAtTheBankEdge",
       {"PROGRAM EDGE", "ARRAY STRING(2) B(21844)", "INTEGER I", "BEGIN", "B(0)=\"AA\"", "I=21844", "B(I)=\"ZZ\"",
        "PRINT B(0);B(I)", "I=21846", "PRINT B(I)", "END"},
       {"AAZZ", kOutside}},
  };
  return programs;
}

// Program index, optimization line, target.
class DeepRuns : public BasicRunTest,
                 public ::testing::WithParamInterface<std::tuple<std::size_t, const char*, int64_t>> {};

TEST_P(DeepRuns, ShowsItsLines) {
  const auto [index, optimize, target] = GetParam();
  const DeepProgram& program = deepPrograms()[index];
  expectRunShows(optimize, program.Source, target, program.Expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, DeepRuns,
                         ::testing::Combine(::testing::Range<std::size_t>(0, deepPrograms().size()),
                                            ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON"),
                                            ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           const std::string o = std::get<1>(info.param);
                           return deepPrograms()[std::get<0>(info.param)].Name + (o == "@OPTIMIZEOFF" ? "_Off" : "_On") +
                                  (std::get<2>(info.param) == 3 ? "_QZ64" : "_VU24");
                         });

class DeepChecks : public BasicRunTest, public ::testing::WithParamInterface<int64_t> {};

// CHECKSTACKOVERFLOWOFF leaves the check out of every entry; ON (the
// default) puts it into every entry, a body without a frame too.
TEST_P(DeepChecks, StackCheckFollowsTheSwitch) {
  const int64_t target = GetParam();
  for (const char* sw : {"@CHECKSTACKOVERFLOWON", "@CHECKSTACKOVERFLOWOFF"}) {
    std::string source = std::string(sw) + "\r";
    for (const std::string& l : bareRecursion("100")) source += l + "\r";
    const BasicRun r = compileAndRunText(source, target);
    ASSERT_TRUE(r.Compiled) << r.Listing;
    EXPECT_EQ(r.Assembly.find("CHECKSTACK") != std::string::npos, std::string(sw) == "@CHECKSTACKOVERFLOWON")
        << sw << "\n"
        << r.Assembly;
    EXPECT_EQ(joined(r.Lines), "100\n") << sw;
  }
}

// An untyped reference parameter names no type for the address it holds:
// the parameter's definition is missing.
TEST_P(DeepChecks, UntypedReferenceParameterIsRefused) {
  const BasicRun r = compileAndRun({"PROGRAM REF", "INTEGER X", "PROCEDURE SETX(VAR X)", "BEGIN", "X=1", "END",
                                    "BEGIN", "END"},
                                   GetParam());
  EXPECT_FALSE(r.Compiled);
  EXPECT_NE(r.Listing.find("Fehler 149"), std::string::npos) << r.Listing;
  EXPECT_EQ(r.Listing.find("Fehler 109"), std::string::npos) << r.Listing;
}

INSTANTIATE_TEST_SUITE_P(Targets, DeepChecks, ::testing::Values(int64_t{2}, int64_t{3}),
                         [](const auto& info) { return std::string(info.param == 3 ? "QZ64" : "VU24"); });

}  // namespace
}  // namespace tav
