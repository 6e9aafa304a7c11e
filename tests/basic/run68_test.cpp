// Corvanic programs compiled, assembled and run on the 68QZ64 through its
// runtime library: the shared table of programs (run_programs.h) with the
// same expected lines as on the 65VU24, and the runtime's contracts on this
// target that the table does not show (program ends, stack overflow,
// division by zero, stores cut to the capacity, registers kept).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"
#include "run_programs.h"

namespace tav {
namespace {

// The assembler report's error lines, each with the line before it.
std::string assemblyErrors(const std::string& report) {
  std::string out, previous, line;
  for (char c : report + "\r") {
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (line.find("*** ") != std::string::npos) out += previous + "\n" + line + "\n";
    previous = line;
    line.clear();
  }
  return out;
}

std::string joined68(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Runtime routines that the shared table does not reach, run on both
// targets with the same expected lines.
class RunsBoth : public BasicRunTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(RunsBoth, MoreRoutinesPrintTheSameLines) {
  const BasicRun r = compileAndRun(
      {"PROGRAM MORE", "INTEGER E", "STRING(30) S", "FUNCTION GREET(N:STRING(10)):STRING", "BEGIN",
       "RESULT \"HALLO \"+N", "END", "BEGIN", "E=3^4", "PRINT E;\" \";NOT 0;\" \";NOT E", "E=2^10", "PRINT E",
       "S=GREET(\"WELT\")", "PRINT S", "IF S>\"HALLO A\" OR E<1 THEN PRINT \"GROESSER\"",
       "IF S<=\"HALLO\" THEN PRINT \"FALSCH\"", "END"},
      GetParam());
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << assemblyErrors(r.AssemblyReport);
  EXPECT_TRUE(r.Ran);
  EXPECT_EQ(joined68(r.Lines), joined68({"81 1 0", "1024", "HALLO WELT", "GROESSER"})) << r.Assembly;
}

TEST_P(RunsBoth, BooleanArraysKeepOneBitPerElement) {
  const BasicRun r = compileAndRun({"PROGRAM BITS", "ARRAY BOOLEAN FLAGS(20)", "BYTE I,B", "BEGIN", "FOR I=0 TO 20",
                                    "B=I MOD 3", "FLAGS(I)=B=0", "NEXT", "FLAGS(3)=0", "FOR I=0 TO 20",
                                    "IF FLAGS(I) THEN PRINT I;\" \";", "NEXT", "PRINT", "END"},
                                   GetParam());
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << assemblyErrors(r.AssemblyReport);
  EXPECT_EQ(joined68(r.Lines), joined68({"0 6 9 12 15 18"})) << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Targets, RunsBoth, ::testing::Values(2, 3));

class Run68 : public BasicRunTest {
 protected:
  // The program run on the 68QZ64; it must compile, assemble and end.
  BasicRun ran(std::initializer_list<std::string> source) {
    BasicRun r = compileAndRun(source, 3);
    EXPECT_TRUE(r.Compiled) << r.Listing;
    EXPECT_TRUE(r.Assembled) << assemblyErrors(r.AssemblyReport);
    EXPECT_TRUE(r.Ran) << joined68(r.Screen);
    return r;
  }
  static bool endsWithPrompt(const BasicRun& r) {
    return !r.Screen.empty() && r.Screen.back().rfind(kRunEndPrompt, 0) == 0;
  }
};

TEST_F(Run68, EmptyProgramEndsWithThePrompt) {
  const BasicRun r = ran({"PROGRAM EMPTY", "BEGIN", "END"});
  ASSERT_EQ(r.Screen.size(), 1u) << joined68(r.Screen) << r.Output.substr(0, 3000);
  EXPECT_TRUE(endsWithPrompt(r)) << r.Screen[0];
  EXPECT_GT(r.Instructions, 0);
}

// POINTER array elements keep the three words of a POINTER.
TEST_F(Run68, PointerArrays) {
  const BasicRun r = ran({"PROGRAM ARRAYS", "ARRAY POINTER P(2)", "POINTER Q", "INTEGER N",
                          "PROCEDURE KEEP(PTR X:INTEGER)", "BEGIN", "P(1)=X", "END", "BEGIN", "KEEP N", "Q=P(1)",
                          "IF Q=P(1) THEN PRINT \"GLEICH\"", "IF Q#P(0) THEN PRINT \"UNGLEICH\"", "END"});
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"GLEICH", "UNGLEICH"})) << r.Assembly;
}

// EXTENDED computes with all 64 bits and wraps at 2^64; its conversion to
// a STRING gives all 20 digits of the largest value and a lone 0.
TEST_F(Run68, ExtendedNearTwoToTheSixtyFour) {
  for (const char* optimize : {"@OPTIMIZEOFF", "@OPTIMIZEREDUNDANT"}) {
    const BasicRun r =
        ran({optimize, "PROGRAM WIDE", "EXTENDED E,F", "STRING(30) S", "BEGIN", "E=4294967296", "F=E*E-1",
             "PRINT F", "S=F", "PRINT S;\"!\"", "F=F+1", "S=F", "PRINT S;\"!\"", "E=E*E-1", "PRINT E DIV 3",
             "IF E>4294967296 THEN PRINT \"GROESSER\"", "END"});
    EXPECT_EQ(r.Lines, (std::vector<std::string>{"18446744073709551615", "18446744073709551615!", "0!",
                                                 "6148914691236517205", "GROESSER"}))
        << optimize << "\n" << r.Assembly;
  }
}

// REGISTER variables (R3 and up) keep their values across runtime calls
// that need registers of their own: string building and comparison,
// printing, conversions.
TEST_F(Run68, RegisterVariablesSurviveRuntimeCalls) {
  const BasicRun r = ran({"PROGRAM KEEP", "STRING(20) S", "PROCEDURE SHOW(REGISTER A,B,C,D:INTEGER)", "BEGIN",
                          "S=\"AB\"+CHAR(67)+REPEATASC(68,2)", "IF S>\"ABC\" THEN PRINT S;\" \";",
                          "PRINT A;\" \";B;\" \";C;\" \";D", "END", "BEGIN", "SHOW 1111,2222,3333,4444", "END"});
  EXPECT_EQ(r.Lines, std::vector<std::string>{"ABCDD 1111 2222 3333 4444"}) << r.Assembly;
}

// A COMMAND program's end and EXITCOMMAND jump to $1000: both end the run
// with the prompt as EXITTOSHELL does.
TEST_F(Run68, CommandEndsAndExitCommandEndTheRunCleanly) {
  const BasicRun end = ran({"COMMAND C", "BEGIN", "PRINT 1", "END"});
  EXPECT_EQ(end.Lines, std::vector<std::string>{"1"});
  EXPECT_TRUE(endsWithPrompt(end)) << joined68(end.Screen);
  const BasicRun exit = ran({"COMMAND C", "BYTE B", "BEGIN", "B=1", "PRINT 2", "IF B=1 THEN EXITCOMMAND",
                             "PRINT 3", "END"});
  EXPECT_EQ(exit.Lines, std::vector<std::string>{"2"});
  EXPECT_TRUE(endsWithPrompt(exit)) << joined68(exit.Screen);
}

// A recursion 10,000 deep through a procedure with a parameter (so it has a
// frame and calls CHECKSTACK) ends with the overflow message and the
// prompt; nothing else is overwritten: the global printed before is intact.
TEST_F(Run68, DeepRecursionEndsWithTheOverflowMessage) {
  const BasicRun r = ran({"PROGRAM DEEP", "INTEGER MARK", "PROCEDURE DOWN(N:INTEGER)", "BEGIN",
                          "IF N>0 THEN DOWN N-1", "END", "BEGIN", "MARK=4711", "PRINT MARK", "DOWN 10000",
                          "PRINT \"NOT REACHED\"", "END"});
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"4711", "*** Stack Overflow"})) << joined68(r.Screen);
  EXPECT_TRUE(endsWithPrompt(r));
}

// A recursion that fits runs to its end.
TEST_F(Run68, RecursionWithinTheStacksRunsToTheEnd) {
  const BasicRun r = ran({"PROGRAM DEEP", "INTEGER COUNT", "PROCEDURE DOWN(N:INTEGER)", "BEGIN",
                          "COUNT=COUNT+1", "IF N>0 THEN DOWN N-1", "END", "BEGIN", "DOWN 1000", "PRINT COUNT",
                          "END"});
  EXPECT_EQ(r.Lines, std::vector<std::string>{"1001"});
}

// DIV by zero gives the type's largest value, MOD by zero the dividend; the
// program goes on.
TEST_F(Run68, DivisionByZeroHasItsDefinedResult) {
  const BasicRun r = ran({"PROGRAM Z", "BYTE B,Z", "INTEGER I", "LONGINT L", "BEGIN", "B=7", "I=1234",
                          "L=99", "PRINT B/Z;\" \";B MOD Z", "PRINT I DIV Z;\" \";I\\Z", "PRINT L/Z", "END"});
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"255 7", "65535 1234", "4294967295"})) << r.Assembly;
}

// A STRING store writes no byte behind the variable's capacity, for a
// global, a frame variable and an array element.
TEST_F(Run68, StringStoresAreCutToTheCapacity) {
  const BasicRun r = ran({"PROGRAM FENCE", "STRING(3) S", "BYTE A,B", "ARRAY STRING(2) T(1)", "BYTE C",
                          "PROCEDURE SHOWIT(X:STRING(4))", "BEGIN", "PRINT X", "END", "BEGIN", "A=11", "B=22", "C=33",
                          "S=\"LONGER TEXT\"", "T(0)=\"ABCDEF\"", "T(1)=\"XYZ\"", "PRINT S;\" \";A;\" \";B",
                          "PRINT T(0);T(1);\" \";C", "SHOWIT \"PARAMETER\"", "END"});
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"LON 11 22", "ABXY 33", "PARA"})) << r.Assembly;
}

}  // namespace
}  // namespace tav
