// EXTENDED (64-bit integer) programs end to end on both targets: every
// storage class, arithmetic near 2^64 (wraparound, carries and borrows
// between the 32-bit halves, products and quotients of large operands,
// division by zero), comparisons, conversions from and to the other types
// and PRINT. Each program runs with the optimizer off and on and must print
// the same expected lines both times; the optimizer's rewrites of EXTENDED
// conversions (CLR.EXTENDED, CLR.LONGTEMP, BOOL.EXTENDED) are on that road.
// A second test assembles a call of every EXTENDED routine of the 65VU24
// runtime, so that each of them is known to assemble.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "run_harness.h"
#include "run_programs.h"

namespace tav {
namespace {

// Drives whole BASIC programs through compiler, assembler and run, and compares what they print
// with tables of expected lines. One table holds source and expected output side by side. The
// first suite is parameterized by a target and an index into that table, so the test body and the
// function that names the tests both look up the same row. The second suite runs nothing: it wraps
// a single runtime routine in a small assembly program and checks that the assembler counts no
// errors.
constexpr int64_t kVU24 = 2;
// Both numbers go unchanged to compileAndRunText, and kVU24 also to bas_SetStandardOptions, so
// they must agree with the target numbers those functions take.
constexpr int64_t kQZ64 = 3;

// The table is a function-local static, built on the first call, so it is ready whenever
// GoogleTest evaluates the ranges and test names below. Each row holds a name, the source lines
// and the expected lines. The name becomes part of a test name, so it must be unique and hold just
// letters, digits or underscores. All results are modulo 2^64: in StorageClasses the five elements
// sum to 5*2^63+10, which leaves 2^63+10 = 9223372036854775818.
const std::vector<RunProgram>& programs() {
  // Expected values that need explaining: dividing by zero yields 18446744073709551615, and MOD by
  // zero returns the dividend. Narrowing keeps the low bits, so 4294967596 = 2^32+300 becomes 300
  // as INTEGER and 44 as BYTE. In E^F the exponent is 2^63+23; 7^(2^63) is 1 modulo 2^64, which
  // leaves 7^23 = 8922003266371364727. The first FOR loop ends at the largest value, so it must
  // stop without waiting for the counter to exceed the limit. A comma moves to the next multiple
  // of 8: after 20 digits, to column 24.
  static const std::vector<RunProgram> programs = {
      {"ConstantsWrapAround",
       {"PROGRAM WRAP",
        "EXTENDED E,F",
        "BEGIN",
        "E=18446744073709551615",
        "PRINT E",
        "F=E+1",
        "PRINT F",
        "F=F-1",
        "PRINT F",
        "IF F=18446744073709551615 THEN PRINT \"MAX\"",
        "PRINT 9223372036854775808",
        "PRINT $8000000000000001",
        "E=$FFFFFFFFFFFFFFFE",
        "PRINT E",
        "E=4294967295",
        "PRINT E+1",
        "E=4294967296",
        "PRINT E-1",
        "E=E*E",
        "PRINT E",
        "END"},
       {"18446744073709551615", "0", "18446744073709551615", "MAX", "9223372036854775808", "9223372036854775809",
        "18446744073709551614", "4294967296", "4294967295", "0"}},
      {"CarriesBetweenHalves",
       {"PROGRAM CARRY", "EXTENDED E,F", "BEGIN", "E=4294967295", "F=E+E", "PRINT F", "F=E*E", "PRINT F",
        "F=F+4294967295", "PRINT F", "E=123456789012", "F=987654321", "PRINT E*F", "E=18446744073709551615",
        "PRINT E*E", "PRINT E-4294967296", "E=8589934592", "PRINT E-1", "END"},
       {"8589934590", "18446744065119617025", "18446744069414584320", "11252166682229811156", "1",
        "18446744069414584319", "8589934591"}},
      {"DivisionAndRemainder",
       {"PROGRAM DIVIDE", "EXTENDED E,F", "BEGIN", "E=18446744073709551615", "PRINT E DIV 3", "PRINT E MOD 10",
        "F=4294967296", "PRINT E DIV F;\" \";E MOD F", "F=9223372036854775809", "PRINT E DIV F;\" \";E MOD F",
        "E=10000000000000000000", "F=1000000007", "PRINT E/F;\" \";E\\F", "F=0", "PRINT E DIV F", "PRINT E MOD F",
        "E=7", "PRINT E DIV 9;\" \";E MOD 9", "END"},
       {"6148914691236517205", "5", "4294967295 4294967295", "1 9223372036854775806", "9999999930 490",
        "18446744073709551615", "10000000000000000000", "0 7"}},
      {"Comparisons",
       {"PROGRAM COMPARE", "EXTENDED E,F", "BEGIN", "E=4294967296", "F=4294967295", "PRINT E=F;E<>F;E<F;E>F;E<=F;E>=F",
        "F=E", "PRINT E=F;E<>F;E<F;E>F;E<=F;E>=F", "E=18446744073709551615", "F=1", "PRINT E>F;E<F", "E=4294967297",
        "F=8589934593", "IF E<F THEN PRINT \"KLEINER\"", "IF E<>F THEN PRINT \"UNGLEICH\"", "E=8589934594",
        "IF E>F THEN PRINT \"GROESSER\"", "IF E=F THEN PRINT \"FALSCH\"", "END"},
       {"010101", "100011", "10", "KLEINER", "UNGLEICH", "GROESSER"}},
      {"ConversionsFromAndTo",
       {"PROGRAM CONVERT",
        "BYTE B",
        "INTEGER I",
        "LONGINT L",
        "BOOLEAN F",
        "STRING(25) S",
        "EXTENDED E",
        "BEGIN",
        "B=200",
        "E=B",
        "PRINT E",
        "I=60000",
        "E=I",
        "PRINT E",
        "L=4000000000",
        "E=L",
        "PRINT E",
        "L=100000",
        "E=L+E",
        "PRINT E",
        "F=1",
        "E=F",
        "PRINT E",
        "E=18446744073709551615",
        "B=E",
        "I=E",
        "L=E",
        "F=E",
        "S=E",
        "PRINT B;\" \";I;\" \";L;\" \";F;\" \";S",
        "E=0",
        "F=E",
        "PRINT F",
        "E=4294967596",
        "B=E",
        "I=E",
        "L=E",
        "S=E",
        "PRINT B;\" \";I;\" \";L;\" \";S",
        "E=4294967295",
        "S=E",
        "PRINT S",
        "END"},
       {"200", "60000", "4000000000", "4000100000", "1", "255 65535 4294967295 TRUE 18446744073709551615", "FALSE",
        "44 300 300 4294967596", "4294967295"}},
      {"ConversionFromString",
       {"PROGRAM DIGITS", "STRING(25) S", "EXTENDED E", "BEGIN", "S=\"12345678901234567890X\"", "E=S", "PRINT E",
        "S=\"18446744073709551616\"", "E=S", "PRINT E+1", "S=\"ABC\"", "E=S", "PRINT E", "END"},
       {"12345678901234567890", "1", "0"}},
      {"StorageClasses",
       {"PROGRAM STORE",
        "EXTENDED E",
        "AUX EXTENDED A",
        "ARRAY EXTENDED T(4)",
        "BYTE K",
        "FUNCTION TWICE(X:EXTENDED):EXTENDED",
        "BEGIN",
        "RESULT X*2",
        "END",
        "PROCEDURE SHOW(REGISTER R:EXTENDED)",
        "EXTENDED F",
        "PRIVATE EXTENDED P",
        "REGISTER EXTENDED Q",
        "BEGIN",
        "F=R+1",
        "P=R-1",
        "Q=F+P",
        "PRINT R;\" \";F;\" \";P;\" \";Q",
        "END",
        "BEGIN",
        "A=9223372036854775808",
        "PRINT A",
        "FOR K=0 TO 4",
        "T(K)=A+K",
        "NEXT",
        "E=0",
        "FOR K=0 TO 4",
        "E=E+T(K)",
        "NEXT",
        "PRINT E;\" \";T(4)",
        "PRINT TWICE(A+5)",
        "SHOW 18446744073709551615",
        "SHOW 4294967296",
        "END"},
       {"9223372036854775808", "9223372036854775818 9223372036854775812", "10",
        "18446744073709551615 0 18446744073709551614 18446744073709551614",
        "4294967296 4294967297 4294967295 8589934592"}},
      {"PowersAndUnaryOperators",
       {"PROGRAM POWERS",
        "EXTENDED E,F",
        "BEGIN",
        "E=2",
        "PRINT E^63",
        "PRINT E^64",
        "E=3",
        "PRINT E^40",
        "E=0",
        "PRINT E^0",
        "E=7",
        "F=9223372036854775831",
        "PRINT E^F",
        "E=18446744073709551615",
        "PRINT E^E",
        "E=1",
        "PRINT -E",
        "E=0",
        "PRINT NOT E",
        "F=4294967296",
        "PRINT E AND F;F AND F;E OR F;E OR E",
        "END"},
       {"9223372036854775808", "0", "12157665459056928801", "1", "8922003266371364727", "18446744073709551615",
        "18446744073709551615", "1", "0110"}},
      {"ForLoopsAcrossTheTopAndTheHalves",
       {"PROGRAM LOOPS", "EXTENDED E", "INTEGER N", "BEGIN", "FOR E=18446744073709551613 TO 18446744073709551615",
        "PRINT E", "N=N+1", "NEXT", "PRINT N", "FOR E=4294967294 TO 4294967297", "PRINT E;\" \";", "NEXT", "PRINT",
        "END"},
       {"18446744073709551613", "18446744073709551614", "18446744073709551615", "3",
        "4294967294 4294967295 4294967296 4294967297"}},
      {"PrintSeparators",
       {"PROGRAM COLUMNS", "EXTENDED E", "BEGIN", "E=18446744073709551615", "PRINT E,1", "PRINT 1,E", "PRINT E;",
        "PRINT E", "END"},
       {"18446744073709551615    1", "1       18446744073709551615", "1844674407370955161518446744073709551615"}},
  };
  // Callers keep references into the table; they stay valid because the static vector lives until
  // the program exits and is never changed.
  return programs;
}

// Ends each line with a newline instead of putting separators between them, so an empty list gives
// "" while one blank line gives "\n", and the two don't compare equal. A single string also lets a
// failure show the whole output at once.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Target, program index.
class ExtendedRuns : public BasicRunTest, public ::testing::WithParamInterface<std::tuple<int64_t, std::size_t>> {};

// Runs one table row on one target, twice. Both passes are compared with the same expected lines,
// so an optimizer rewrite that changes a result fails the second pass even if the first one
// succeeded.
TEST_P(ExtendedRuns, PrintsTheExpectedLinesOptimizedOrNot) {
  const auto [target, index] = GetParam();
  const RunProgram& program = programs()[index];
  // The directive becomes the first source line, ahead of PROGRAM, so it is in force for the whole
  // program. The level is also put in every failure message, since both passes share one test
  // name.
  for (const char* level : {"@OPTIMIZEOFF", "@OPTIMIZEON"}) {
    // Source lines end in a carriage return, not a newline, here and in the assembly text further
    // down.
    std::string source = std::string(level) + "\r";
    for (const std::string& l : program.Source) source += l + "\r";
    const BasicRun r = compileAndRunText(source, target);
    // ASSERT leaves the test body at once: without a compiled and assembled program there is no
    // output worth comparing. A failure in the first pass therefore also skips the pass with the
    // optimizer on.
    ASSERT_TRUE(r.Compiled) << level << "\n" << r.Listing;
    ASSERT_TRUE(r.Assembled) << level << "\n" << r.AssemblyReport;
    // EXPECT rather than ASSERT, so that after a failed run the lines printed up to then are still
    // compared and shown.
    EXPECT_TRUE(r.Ran) << level;
    // The LOOPS program prints a blank after its last number, but its expected line has none, so
    // this match relies on r.Lines coming without trailing blanks. The generated assembly is added
    // to the message to help trace a wrong result.
    EXPECT_EQ(joined(r.Lines), joined(program.Expected)) << level << "\n" << r.Assembly;
  }
}

// The range is taken from the table's size, so a new row is tested on both targets without any
// change here.
INSTANTIATE_TEST_SUITE_P(VU24, ExtendedRuns,
                         ::testing::Combine(::testing::Values(kVU24),
                                            ::testing::Range<std::size_t>(0, programs().size())),
                         [](const auto& info) { return programs()[std::get<1>(info.param)].Name; });

// A separate instantiation per target keeps test names unique: the name function returns just the
// program's name, and the prefix VU24 or QZ64 tells the targets apart. Listing both targets in one
// instantiation would produce each name twice.
INSTANTIATE_TEST_SUITE_P(QZ64, ExtendedRuns,
                         ::testing::Combine(::testing::Values(kQZ64),
                                            ::testing::Range<std::size_t>(0, programs().size())),
                         [](const auto& info) { return programs()[std::get<1>(info.param)].Name; });

// Every EXTENDED routine that generated 65VU24 code can call. The run table
// above reaches them through the compiler; this list makes sure that each
// one also assembles on its own, whatever a program happens to call.
const std::vector<std::string> kExtendedRoutines65 = {
    "LDNUM.EXTENDED",  "LDMEM.EXTENDED",   "STMEM.EXTENDED",   "LDLOC.EXTENDED",   "STLOC.EXTENDED",
    "LDAUX.EXTENDED",  "STAUX.EXTENDED",   "LDARR.EXTENDED",   "STARR.EXTENDED",   "ADD.EXTENDED",
    "SUB.EXTENDED",    "MUL.EXTENDED",     "DIV.EXTENDED",     "MOD.EXTENDED",     "EXP.EXTENDED",
    "NEG.EXTENDED",    "NOT.EXTENDED",     "AND.EXTENDED",     "OR.EXTENDED",      "CEQ.EXTENDED",
    "CNE.EXTENDED",    "CLS.EXTENDED",     "CGE.EXTENDED",     "CGR.EXTENDED",     "CLE.EXTENDED",
    "BYTE2EXTENDED",   "BOOLEAN2EXTENDED", "INTEGER2EXTENDED", "LONGINT2EXTENDED", "STRING2EXTENDED",
    "EXTENDED2BYTE",   "EXTENDED2INTEGER", "EXTENDED2LONGINT", "EXTENDED2BOOLEAN", "EXTENDED2STRING",
    "PRINTL.EXTENDED", "PRINTC.EXTENDED",  "PRINT.EXTENDED",   "BOOL.EXTENDED",    "CLR.EXTENDED",
    "CLR.LONGTEMP",    "PUSH.EXTENDED",    "POP.EXTENDED",
};

// The parameter is the routine's label exactly as the assembler knows it, dots included.
class ExtendedAssembly : public BasicRunTest, public ::testing::WithParamInterface<std::string> {};

// Builds a minimal program that calls the routine, assembles it together with the runtime and
// checks the error count. The code is never executed, so a pass says nothing about the routine's
// results.
TEST_P(ExtendedAssembly, RoutineAssemblesAgainstTheRuntime) {
  CaptureOutput out;
  bas_SetStandardOptions(kVU24);  // the assembler's defaults, as before a compilation
  // The assembler's settings are globals, so each test sets them afresh, and does so after the
  // defaults so that these can't overwrite them.
  asm_SetCPU("65VU24");
  // The INS lines below name the runtime files without a folder, so the assembler needs this path
  // to find them.
  asm_LibraryPath65x = libraryFolder();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 0;
  const std::string pad(9, ' ');
  // DATA and ENDOFDATA are set at the same address, which makes the DATA area empty, and ENDOFVAR
  // equals VAR, which does the same for the variables. VAR follows the runtime, so it marks the
  // first address after the runtime's code.
  const std::string source = pad + "INS  Runtime65VU24.sym.asm\r" + pad + "ORG  $1000\r" + pad + "JSR  " + GetParam() +
                             "\r" + pad + "RTS\r" +
                             // As a program's end names them around the runtime: the run's end,
                             // the DATA reader's bounds and the variables' end (the stacks lie above).
                             pad + "JMP  EXITTOSHELL\r" + pad + "LBL  DATA\r" + pad + "LBL  ENDOFDATA\r" + pad +
                             "INS  Runtime65VU24.asm\r" + pad + "LBL  VAR\r" + pad + "EQU  ENDOFVAR,VAR\r";
  const asm_AssembleResult r = asm_Assemble(Text(source), (dir_ / "routine.asm").string(), 139);
  // Takes a copy, because the line ends are changed below and the result itself is const.
  std::string report = r.Report.Elements;
  // The report's carriage returns become newlines, so that a failure message shows it as separate
  // lines.
  for (char& c : report)
    if (c == '\r') c = '\n';
  // The count is a global of the assembler and is meaningful here only after asm_Assemble has
  // returned.
  EXPECT_EQ(asm_ErrorCount, 0) << report;
}

// GoogleTest accepts just letters, digits and underscores in a parameter's name, so the dots are
// dropped: "LDNUM.EXTENDED" becomes "LDNUMEXTENDED". Two routines that differ in nothing but dots
// would clash, so such a pair can't be added to the list without changing this function.
INSTANTIATE_TEST_SUITE_P(Routines, ExtendedAssembly, ::testing::ValuesIn(kExtendedRoutines65), [](const auto& info) {
  std::string name;
  for (char c : info.param)
    if (c != '.') name += c;
  return name;
});

}  // namespace
}  // namespace tav
