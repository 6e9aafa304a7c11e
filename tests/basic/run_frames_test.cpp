// Procedure frames against the parameters that live outside them, compiled,
// assembled and run on both targets with the optimizer off and on: a
// REGISTER, PRIVATE, bound or reference parameter of every width beside a
// frame of every size takes its argument, the frame its values, and the
// caller's REGISTER variables and a recursion's levels keep theirs; a
// local reads as 0, FALSE or the empty text until it is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct Width {
  const char* Type;
  char Letter;
  uint64_t Mask;
  uint64_t Argument;  // near the type's top, so a cut argument shows
};
constexpr Width kWidths[] = {{"BYTE", 'B', 0xFF, 250},
                             {"INTEGER", 'I', 0xFFFF, 65000},
                             {"LONGINT", 'L', 0xFFFFFFFF, 4000000000u},
                             {"EXTENDED", 'E', ~uint64_t{0}, 10000000000000000000u}};

// How the parameter is held: its class word, or a bound global of the
// parameter's name.
struct ParameterClass {
  const char* Name;
  const char* Word;  // before the parameter's name; nullptr: bound to a global
};
constexpr ParameterClass kClasses[] = {{"Register", "REGISTER "}, {"Private", "PRIVATE "}, {"Bound", nullptr}};

// For every parameter width w and frame size f a procedure Pwf: its frame is
// the one variable J of f's type, beside a REGISTER BYTE C. J = D + C cut to
// J's type; each width's four procedures share a line. A procedure ALL
// calls them all between the uses of its own REGISTER variables.
std::vector<std::string> widthsProgram(const ParameterClass& c, std::vector<std::string>& expected) {
  std::vector<std::string> source = {"PROGRAM FRAMES"};
  if (!c.Word)
    for (const Width& w : kWidths) source.push_back(std::string(w.Type) + " G" + w.Letter);
  std::vector<std::string> calls;
  for (const Width& w : kWidths) {
    std::string line;
    for (const Width& f : kWidths) {
      const std::string name = std::string("P") + w.Letter + f.Letter;
      const std::string d = c.Word ? "D" : std::string("G") + w.Letter;
      source.push_back("PROCEDURE " + name + "(" + (c.Word ? std::string(c.Word) + "D:" + w.Type : d) + ")");
      source.push_back("REGISTER BYTE C");
      source.push_back(std::string(f.Type) + " J");
      source.push_back("BEGIN");
      source.push_back("C=3");
      source.push_back("J=" + d + "+C");
      source.push_back(&f == &kWidths[3] ? "PRINT J" : "PRINT J;\" \";");
      source.push_back("END");
      calls.push_back(name + "(" + std::to_string(w.Argument) + ")");
      line += (line.empty() ? "" : " ") + std::to_string((w.Argument + 3) & f.Mask);
    }
    expected.push_back(line);
  }
  source.insert(source.end(), {"PROCEDURE ALL", "REGISTER EXTENDED K", "REGISTER BYTE Q", "BEGIN", "K=77", "Q=9"});
  source.insert(source.end(), calls.begin(), calls.end());
  source.insert(source.end(), {"PRINT K;\" \";Q", "END"});
  expected.push_back("77 9");
  // Every level's REGISTER parameter is its own: the sum adds each level's
  // N after the deeper call came back.
  source.insert(source.end(), {"FUNCTION SUMTO(REGISTER N:EXTENDED):EXTENDED", "BYTE T", "BEGIN", "T=1", "IF N=0",
                               "RESULT 0", "ELSE", "RESULT SUMTO(N-T)+N", "ENDIF", "END"});
  source.insert(source.end(), {"BEGIN", "ALL", "PRINT SUMTO(100)", "END"});
  expected.push_back("5050");
  return source;
}

// Class, optimization line, target.
class FrameWidths : public BasicRunTest,
                    public ::testing::WithParamInterface<std::tuple<std::size_t, const char*, int64_t>> {};

TEST_P(FrameWidths, EveryParameterWidthBesideEveryFrameSize) {
  const auto [index, optimize, target] = GetParam();
  std::vector<std::string> expected;
  const std::vector<std::string> source = widthsProgram(kClasses[index], expected);
  // The program ends within about a million steps; a frame that loses its
  // caller's return may loop, and is stopped a hundred times past that.
  stepBound_ = 100'000'000;
  expectRunShows(optimize, source, target, expected);
}

INSTANTIATE_TEST_SUITE_P(Classes, FrameWidths,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kClasses)),
                                            ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON"),
                                            ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           return basicRowRunName(kClasses[std::get<0>(info.param)].Name, info.param);
                         });

// Optimization line, target.
class FrameReferences : public BasicRunTest,
                        public ::testing::WithParamInterface<std::tuple<const char*, int64_t>> {};

// A PRIVATE reference parameter arrives as a POINTER, wider than any frame of
// one number: each procedure adds to the caller's variable through it.
TEST_P(FrameReferences, PrivateReferenceParameterBesideEveryFrameSize) {
  const auto [optimize, target] = GetParam();
  std::vector<std::string> source = {"PROGRAM REFS", "INTEGER N"};
  for (const Width& f : kWidths) {
    source.insert(source.end(), {std::string("PROCEDURE V") + f.Letter + "(PRIVATE VAR X:INTEGER)",
                                 std::string(f.Type) + " J", "BEGIN", "J=X+3", "X=X+1", "PRINT J;\" \";", "END"});
  }
  source.insert(source.end(), {"BEGIN", "N=5", "VB N", "VI N", "VL N", "VE N", "PRINT N", "END"});
  // The program ends within a few thousand steps; a frame that loses its
  // caller's return may loop, and is stopped far past that.
  stepBound_ = 10'000'000;
  expectRunShows(optimize, source, target, {"8 9 10 11 9"});
}

INSTANTIATE_TEST_SUITE_P(Runs, FrameReferences,
                         ::testing::Combine(::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON"),
                                            ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           return basicRowRunName("Reference", {0, std::get<0>(info.param), std::get<1>(info.param)});
                         });

// A local read before it is written reads as 0, FALSE or the empty text,
// whatever an earlier call left in the same stack bytes: FUELLE's frame lies
// where the later frames lie, and leaves every byte of it $FF (its EXTENDED
// locals) or its argument. A parameter beside a local keeps its argument.
struct LocalsRow {
  const char* Name;
  std::vector<std::string> Routines;  // behind FUELLE
  std::vector<std::string> Main;      // behind the call of FUELLE
  std::vector<std::string> Expected;  // behind FUELLE's line
};

const std::vector<LocalsRow>& localsRows() {
  static const std::vector<LocalsRow> table = {
      {"StringLocal",
       {"FUNCTION LEER:STRING", "STRING(4) T", "BEGIN", "RESULT T", "END"},
       {"PRINT \"[\";LEER;\"]\""},
       {"[]"}},
      {"IntegerLocal", {"FUNCTION NULL:INTEGER", "INTEGER K", "BEGIN", "RESULT K", "END"}, {"PRINT NULL"}, {"0"}},
      // Every type beside another, and a STRING between numbers: only its
      // length byte is cleared, the numbers behind it whole.
      {"EveryType",
       {"PROCEDURE ZEIGE", "BYTE B", "BOOLEAN W", "INTEGER I", "STRING(3) S", "LONGINT L", "EXTENDED E", "BEGIN",
        "PRINT B;\" \";I;\" \";L;\" \";E;\" [\";S;\"]\"", "IF W THEN PRINT \"WAHR?\"", "END"},
       {"ZEIGE"},
       {"0 0 0 0 []"}},
      // The locals lie below the parameters; their clearing stops at them.
      {"ParametersBeside",
       {"FUNCTION SUMME(N:INTEGER;M:BYTE):INTEGER", "BYTE B", "BEGIN", "RESULT B+N+M", "END",
        "FUNCTION NEBEN(X:LONGINT):LONGINT", "INTEGER I,J,K", "BEGIN", "RESULT I+J+K+X", "END"},
       {"PRINT SUMME(300,5);\" \";NEBEN(70000)"},
       {"305 70000"}},
      // Each level of a recursion its own locals, cleared at its entry.
      {"Recursion",
       {"FUNCTION TIEF(N:INTEGER):INTEGER", "INTEGER K", "BEGIN", "IF K<>0 THEN PRINT \"ALT \";K", "K=N*1000",
        "IF N>0 THEN K=K+TIEF(N-1)", "RESULT K", "END"},
       {"PRINT TIEF(3)"},
       {"6000"}},
  };
  return table;
}

class FrameLocals : public BasicRunTest, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(FrameLocals, ReadAsNothingUntilWritten) {
  const auto& [index, optimize, target] = GetParam();
  const LocalsRow& row = localsRows()[index];
  std::vector<std::string> source = {"PROGRAM LOKAL", "FUNCTION FUELLE(N:INTEGER):INTEGER", "EXTENDED A,B,C,D",
                                     "BEGIN", "A=18446744073709551615", "B=A", "C=A", "D=A", "RESULT N", "END"};
  source.insert(source.end(), row.Routines.begin(), row.Routines.end());
  source.insert(source.end(), {"BEGIN", "PRINT FUELLE(65535)"});
  source.insert(source.end(), row.Main.begin(), row.Main.end());
  source.push_back("END");
  std::vector<std::string> expected = {"65535"};
  expected.insert(expected.end(), row.Expected.begin(), row.Expected.end());
  // A few thousand steps; leftovers taken for a text may loop or crash.
  stepBound_ = 10'000'000;
  expectRunShows(optimize, source, target, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameLocals, basicRowRuns(localsRows().size()), [](const auto& info) {
  return basicRowRunName(localsRows()[std::get<0>(info.param)].Name, info.param);
});

}  // namespace
}  // namespace tav
