// Refusals that stand at the line the person wrote and name the cause, on
// both targets with the optimizer off and on, through the word processor's
// compile road: a DATA item outside its type's range (one error at the DATA
// line; a negative item is its type's two's complement, from the signed
// lowest to the unsigned highest, and runs), a program start the target
// cannot take (one error at its line saying the bound),
// an error in a library that USES brought in (its file on a line of its
// own), and a statement of the line compiler in a single-line IF (one
// error saying it cannot stand there and what to write, which runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "basic/errors.h"
#include "run_harness.h"

namespace tav {
namespace {

// The listing's lines.
std::vector<std::string> listingLines(const std::string& listing) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = listing.find('\n'); at != std::string::npos; at = listing.find('\n', start)) {
    lines.push_back(listing.substr(start, at - start));
    start = at + 1;
  }
  return lines;
}

// An error's block in the listing: the line it stands under and its lines.
struct ErrorBlock {
  std::string Under;
  std::vector<std::string> Lines;  // from "*** Fehler" to the empty line, not counting it
};

std::vector<ErrorBlock> errorBlocks(const std::string& listing) {
  const std::vector<std::string> lines = listingLines(listing);
  std::vector<ErrorBlock> blocks;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].rfind("*** Fehler ", 0) != 0) continue;
    ErrorBlock b;
    b.Under = lines[i - 2];
    for (std::size_t k = i; k < lines.size() && !lines[k].empty(); ++k) b.Lines.push_back(lines[k]);
    blocks.push_back(std::move(b));
  }
  return blocks;
}

class Refusals : public BasicRunTest {
 protected:
  // The program is refused with exactly one error, code `code`, under the
  // line `line` as written, whose message holds `says`; its block.
  ErrorBlock expectOneError(const char* optimize, const std::vector<std::string>& source, int64_t target,
                            int64_t code, const std::string& line, const std::string& says) {
    const BasicRun r = compileAndRunRow(optimize, source, target);
    EXPECT_FALSE(r.Compiled) << r.Assembly;
    EXPECT_EQ(r.CompileErrors, 1) << r.Listing;
    const std::vector<ErrorBlock> blocks = errorBlocks(r.Listing);
    if (blocks.size() != 1) {
      ADD_FAILURE() << r.Listing;
      return {};
    }
    const ErrorBlock& b = blocks.front();
    EXPECT_EQ(b.Under, line) << r.Listing;
    EXPECT_EQ(b.Lines.front().rfind("*** Fehler " + std::to_string(code) + " - ", 0), 0u) << r.Listing;
    EXPECT_NE(b.Lines.front().find(says), std::string::npos) << r.Listing;
    return b;
  }
};

// ---------------------------------------------------------------------------
// DATA items at their type's limits: the signed lowest and the unsigned
// highest are taken, a negative one as its two's complement; one past
// either is refused.

struct DataRow {
  const char* Name;
  const char* Type;  // BYTE, INTEGER, LONGINT
  const char* Items;
  const char* Read;  // the runtime function that reads one
  int Count;
  const char* Expected;  // the items read, separated by blanks; nullptr: refused
};

const std::vector<DataRow>& dataRows() {
  static const std::vector<DataRow> table = {
      {"ByteLimits", "BYTE", "255,254,$FF,-1,-2,-127,-128,0", "READBYTE", 8, "255 254 255 255 254 129 128 0"},
      {"BytePastTop", "BYTE", "1,256", "READBYTE", 2, nullptr},
      {"ByteHexPastTop", "BYTE", "$100", "READBYTE", 1, nullptr},
      {"BytePastBottom", "BYTE", "-129,1", "READBYTE", 2, nullptr},
      {"IntegerLimits", "INTEGER", "65535,65534,-1,-32767,-32768", "READINTEGER", 5, "65535 65534 65535 32769 32768"},
      {"IntegerPastTop", "INTEGER", "65536", "READINTEGER", 1, nullptr},
      {"IntegerPastBottom", "INTEGER", "-32769", "READINTEGER", 1, nullptr},
      {"LongintLimits", "LONGINT", "4294967295,4294967294,-1,-2147483647,-2147483648", "READLONGINT", 5,
       "4294967295 4294967294 4294967295 2147483649 2147483648"},
      {"LongintPastTop", "LONGINT", "4294967296", "READLONGINT", 1, nullptr},
      {"LongintFarPastTop", "LONGINT", "99999999999999999999999", "READLONGINT", 1, nullptr},
      {"LongintPastBottom", "LONGINT", "-2147483649", "READLONGINT", 1, nullptr},
  };
  return table;
}

class DataRange : public Refusals, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(DataRange, ItemsWithinTheTypeRunAndOthersAreRefusedAtTheirLine) {
  const auto& [index, optimize, target] = GetParam();
  const DataRow& row = dataRows()[index];
  const std::string data = std::string("DATA ") + row.Type + " " + row.Items;
  std::string print = "PRINT ";
  for (int k = 0; k < row.Count; ++k) print += std::string(k ? ";\" \";" : "") + row.Read;
  const std::vector<std::string> source = {"PROGRAM D", data, "BEGIN", print, "END"};
  stepBound_ = 10'000'000;
  if (row.Expected) return expectRunShows(optimize, source, target, {row.Expected});
  expectOneError(optimize, source, target, bas_ErrDataRange, data, std::string("outside the range of ") + row.Type);
}

INSTANTIATE_TEST_SUITE_P(Rows, DataRange, basicRowRuns(dataRows().size()), [](const auto& info) {
  return basicRowRunName(dataRows()[std::get<0>(info.param)].Name, info.param);
});

// ---------------------------------------------------------------------------
// A program's code starts where the target can take it: on the 68QZ64
// behind the runtime's first instruction ($10006), on the 65VU24 below
// $10000 (its program addresses are 16 bits wide). A start written as a
// number outside is one error at its line, saying the bound; one written
// as an expression is the assembler's. A start below $10000 whose program
// does not fit below it is the assembler's too.

enum class Start65 { Runs, Refused, AssemblerRefuses };

struct StartRow {
  const char* Name;
  std::vector<std::string> Source;
  const char* Line;  // the line that gives the start
  bool Refused68;
  Start65 On65;
};

// The program with the header `header`, and the one whose code goes on at
// `address` after its first statement.
std::vector<std::string> startingAt(const char* header) {
  return {header, "INTEGER I", "BEGIN", "I=6", "PRINT I*7", "END"};
}
std::vector<std::string> goingOnAt(const char* promem) {
  return {"PROGRAM P", "INTEGER I", "BEGIN", "I=6", promem, "PRINT I*7", "END"};
}

const std::vector<StartRow>& startRows() {
  static const std::vector<StartRow> table = {
      {"ProgramFarBelow", startingAt("PROGRAM P,$3000"), "PROGRAM P,$3000", true, Start65::Runs},
      {"CommandFarBelow", startingAt("COMMAND C,$9000"), "COMMAND C,$9000", true, Start65::Runs},
      {"ProgramHighInBankZero", startingAt("PROGRAM P,$C000"), "PROGRAM P,$C000", true, Start65::Runs},
      {"ProgramAtTheHighest", startingAt("PROGRAM P,$FFFF"), "PROGRAM P,$FFFF", true, Start65::AssemblerRefuses},
      {"ProgramOnePastTheHighest", startingAt("PROGRAM P,65536"), "PROGRAM P,65536", true, Start65::Refused},
      {"ProgramOneBelow", startingAt("PROGRAM P,65541"), "PROGRAM P,65541", true, Start65::Refused},
      {"ProgramAtTheLowest", startingAt("PROGRAM P,$10006"), "PROGRAM P,$10006", false, Start65::Refused},
      {"CommandAtTheLowest", startingAt("COMMAND C,$10006"), "COMMAND C,$10006", false, Start65::Refused},
      {"ProgramAbove", startingAt("PROGRAM P,$20000"), "PROGRAM P,$20000", false, Start65::Refused},
      {"ProgramAsAnExpression", startingAt("PROGRAM P,$10000+6"), "PROGRAM P,$10000+6", false,
       Start65::AssemblerRefuses},
      {"PromemInBankZero", goingOnAt("PROMEM $C000"), "PROMEM $C000", true, Start65::Runs},
      {"PromemPastTheHighest", goingOnAt("PROMEM $10000"), "PROMEM $10000", true, Start65::Refused},
      {"PromemAbove", goingOnAt("PROMEM $30000"), "PROMEM $30000", false, Start65::Refused},
  };
  return table;
}

class ProgramStart : public Refusals, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(ProgramStart, OutsideTheTargetsStartsIsRefusedAtItsLine) {
  const auto& [index, optimize, target] = GetParam();
  const StartRow& row = startRows()[index];
  stepBound_ = 10'000'000;
  if (target == bas_Target68QZ64) {
    if (row.Refused68)
      return (void)expectOneError(optimize, row.Source, target, bas_ErrProgramStart, row.Line,
                                  "the lowest start is $10006");
    return expectRunShows(optimize, row.Source, target, {"42"});
  }
  switch (row.On65) {
    case Start65::Runs: return expectRunShows(optimize, row.Source, target, {"42"});
    case Start65::Refused:
      expectOneError(optimize, row.Source, target, bas_ErrProgramStart, row.Line,
                     "the start must lie below $10000");
      return;
    case Start65::AssemblerRefuses: {
      const BasicRun r = compileAndRunRow(optimize, row.Source, target);
      EXPECT_EQ(r.CompileErrors, 0) << r.Listing;
      EXPECT_TRUE(r.Compiled) << r.Listing;
      EXPECT_FALSE(r.Assembled) << r.AssemblyReport;
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramStart, basicRowRuns(startRows().size()), [](const auto& info) {
  return basicRowRunName(startRows()[std::get<0>(info.param)].Name, info.param);
});

// ---------------------------------------------------------------------------
// An error in a library that USES brought in names the library's file on a
// line of its own, whether it is found at its line or at the end of its
// routine; an error of the program's own lines names none.

struct UnitRow {
  const char* Name;
  std::vector<std::string> Unit;  // EINHEIT.bas
  std::string Line;               // the line the error stands under
  int64_t Code;
};

const std::vector<UnitRow>& unitRows() {
  static const std::vector<UnitRow> table = {
      {"AtItsLine", {"UNIT", "PROCEDURE ZEIGE", "BEGIN", "PRINT UNBEKANNT", "END"}, "PRINT UNBEKANNT",
       bas_ErrNotDefined},
      {"AtTheEndOfItsRoutine", {"UNIT", "PROCEDURE ZEIGE", "BEGIN", "IF 1=1", "PRINT 1", "END"}, "IF 1=1",
       bas_ErrIfWithoutEndif},
      {"JumpToNowhere", {"UNIT", "PROCEDURE ZEIGE", "BEGIN", "GOTO NIRGENDS", "END"}, "GOTO NIRGENDS",
       bas_ErrJumpTargetMissing},
  };
  return table;
}

class UnitErrors : public Refusals, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(UnitErrors, NameTheUnitsFileBelowTheLine) {
  const auto& [index, optimize, target] = GetParam();
  const UnitRow& row = unitRows()[index];
  {
    std::ofstream unit(dir_ / "EINHEIT.bas", std::ios::binary);
    for (const std::string& l : row.Unit) unit << l << '\r';
  }
  const std::string file = std::filesystem::weakly_canonical(dir_ / "EINHEIT.bas").string();
  const ErrorBlock b =
      expectOneError(optimize, {"PROGRAM P", "USES EINHEIT", "BEGIN", "ZEIGE", "END"}, target, row.Code, row.Line, "");
  ASSERT_GE(b.Lines.size(), 4u);
  // The message, "Ausdr.:" and "Zeile :" as for any error, the file last.
  EXPECT_EQ(b.Lines[1].rfind("    Ausdr.: ", 0), 0u);
  EXPECT_EQ(b.Lines[2].rfind("    Zeile : ", 0), 0u);
  EXPECT_EQ(b.Lines.back(), "    Datei : " + file);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnitErrors, basicRowRuns(unitRows().size()), [](const auto& info) {
  return basicRowRunName(unitRows()[std::get<0>(info.param)].Name, info.param);
});

TEST_F(Refusals, AnErrorOfTheProgramsOwnLineNamesNoFile) {
  const ErrorBlock b = expectOneError("@OPTIMIZEOFF", {"PROGRAM P", "BEGIN", "PRINT UNBEKANNT", "END"}, 3,
                                      bas_ErrNotDefined, "PRINT UNBEKANNT", "Variable not defined");
  for (const std::string& l : b.Lines) EXPECT_EQ(l.find("Datei"), std::string::npos) << l;
}

// ---------------------------------------------------------------------------
// A statement of the line compiler in a single-line IF: one error at the
// line, saying which statement cannot stand there; the block form runs.
// A name that only begins with the word is an assignment or a call there.

struct OneLineRow {
  const char* Name;
  std::vector<std::string> Source;
  const char* Line;       // the refused line
  const char* Says;       // nullptr: it runs
  const char* Expected;   // what it prints when it runs
};

const std::vector<OneLineRow>& oneLineRows() {
  static const std::vector<OneLineRow> table = {
      {"ResultInBothParts",
       {"PROGRAM P", "FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "IF N>5 THEN RESULT 1 ELSE RESULT 2", "END", "BEGIN",
        "PRINT F(7)", "END"},
       "IF N>5 THEN RESULT 1 ELSE RESULT 2", "RESULT cannot stand in a single-line IF: write it as IF ... ENDIF",
       nullptr},
      {"ResultInTheElsePart",
       {"PROGRAM P", "FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "IF N>5 THEN PRINT N ELSE RESULT 2", "END", "BEGIN",
        "PRINT F(7)", "END"},
       "IF N>5 THEN PRINT N ELSE RESULT 2", "RESULT cannot stand in a single-line IF", nullptr},
      {"ForInTheThenPart",
       {"PROGRAM P", "INTEGER I", "BEGIN", "IF I=0 THEN FOR I=1 TO 3", "END"}, "IF I=0 THEN FOR I=1 TO 3",
       "FOR cannot stand in a single-line IF", nullptr},
      {"ResultInTheBlockForm",
       {"PROGRAM P", "FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "IF N>5", "RESULT 1", "ELSE", "RESULT 2", "ENDIF", "END",
        "BEGIN", "PRINT F(7);\" \";F(3)", "END"},
       nullptr, nullptr, "1 2"},
      {"VariableBeginningWithResult",
       {"PROGRAM P", "INTEGER RESULTAT,N", "BEGIN", "N=7", "IF N>5 THEN RESULTAT=N*2 ELSE RESULTAT=0", "PRINT RESULTAT",
        "END"},
       nullptr, nullptr, "14"},
  };
  return table;
}

class OneLineIf : public Refusals, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(OneLineIf, LineCompilerStatementsAreOneErrorSayingSo) {
  const auto& [index, optimize, target] = GetParam();
  const OneLineRow& row = oneLineRows()[index];
  stepBound_ = 10'000'000;
  if (!row.Says) return expectRunShows(optimize, row.Source, target, {row.Expected});
  expectOneError(optimize, row.Source, target, bas_ErrNotInOneLineIf, row.Line, row.Says);
}

INSTANTIATE_TEST_SUITE_P(Rows, OneLineIf, basicRowRuns(oneLineRows().size()), [](const auto& info) {
  return basicRowRunName(oneLineRows()[std::get<0>(info.param)].Name, info.param);
});

// ---------------------------------------------------------------------------
// END in a single-line IF: the one error names the EXIT statement that ends
// the program, the command or the routine at that place, and the program
// written with it runs (a block IF around END would end the program's body
// or the routine there).

struct EndRow {
  const char* Name;
  std::vector<std::string> Source;
  const char* Line;                   // the refused line, whose END the advised statement replaces
  const char* Says;                   // the advice behind "END cannot stand in a single-line IF: "
  const char* Advised;                // the statement the program is then written with
  std::vector<std::string> Expected;  // what that program prints
};

const std::vector<EndRow>& endRows() {
  static const std::vector<EndRow> table = {
      {"InTheProgram",
       {"PROGRAM P", "INTEGER N", "BEGIN", "FOR N=1 TO 3", "PRINT N", "IF N=2 THEN END", "NEXT", "PRINT 9", "END"},
       "IF N=2 THEN END", "write EXITPROGRAM to end the program there", "EXITPROGRAM", {"1", "2"}},
      {"InTheElsePart",
       {"PROGRAM P", "INTEGER N", "BEGIN", "N=2", "PRINT 5", "IF N<>2 THEN PRINT 1 ELSE END", "PRINT 9", "END"},
       "IF N<>2 THEN PRINT 1 ELSE END", "write EXITPROGRAM to end the program there", "EXITPROGRAM", {"5"}},
      {"InACommand",
       {"COMMAND C", "INTEGER N", "BEGIN", "FOR N=1 TO 3", "PRINT N", "IF N=2 THEN END", "NEXT", "PRINT 9", "END"},
       "IF N=2 THEN END", "write EXITCOMMAND to end the command there", "EXITCOMMAND", {"1", "2"}},
      {"InAProcedure",
       {"PROGRAM P", "INTEGER N", "PROCEDURE Q", "BEGIN", "IF N=2 THEN END", "PRINT N", "END", "BEGIN",
        "FOR N=1 TO 3", "Q", "NEXT", "END"},
       "IF N=2 THEN END", "write EXITPROCEDURE to end the procedure there, or EXITPROGRAM to end the program",
       "EXITPROCEDURE", {"1", "3"}},
      {"InAProcedureEndingTheProgram",
       {"PROGRAM P", "INTEGER N", "PROCEDURE Q", "BEGIN", "IF N=2 THEN END", "PRINT N", "END", "BEGIN",
        "FOR N=1 TO 3", "Q", "NEXT", "END"},
       "IF N=2 THEN END", "write EXITPROCEDURE to end the procedure there, or EXITPROGRAM to end the program",
       "EXITPROGRAM", {"1"}},
      {"InAFunction",
       {"PROGRAM P", "INTEGER N", "FUNCTION F(K:INTEGER):INTEGER", "BEGIN", "RESULT K*10", "IF K=2 THEN END",
        "RESULT K", "END", "BEGIN", "FOR N=1 TO 3", "PRINT F(N)", "NEXT", "END"},
       "IF K=2 THEN END", "write EXITFUNCTION to end the function there, or EXITPROGRAM to end the program",
       "EXITFUNCTION", {"1", "20", "3"}},
      {"InACommandsProcedure",
       {"COMMAND C", "INTEGER N", "PROCEDURE Q", "BEGIN", "IF N=2 THEN END", "PRINT N", "END", "BEGIN",
        "FOR N=1 TO 3", "Q", "NEXT", "END"},
       "IF N=2 THEN END", "write EXITPROCEDURE to end the procedure there, or EXITCOMMAND to end the command",
       "EXITCOMMAND", {"1"}},
  };
  return table;
}

class EndInOneLineIf : public Refusals, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(EndInOneLineIf, NamesTheExitThatEndsThereAndThatRuns) {
  const auto& [index, optimize, target] = GetParam();
  const EndRow& row = endRows()[index];
  stepBound_ = 10'000'000;
  expectOneError(optimize, row.Source, target, bas_ErrNotInOneLineIf, row.Line,
                 std::string("END cannot stand in a single-line IF: ") + row.Says);
  std::vector<std::string> advised = row.Source;
  const std::string line = row.Line;
  const auto at = std::find(advised.begin(), advised.end(), line);
  ASSERT_NE(at, advised.end());
  ASSERT_EQ(line.substr(line.size() - 3), "END");
  *at = line.substr(0, line.size() - 3) + row.Advised;
  expectRunShows(optimize, advised, target, row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, EndInOneLineIf, basicRowRuns(endRows().size()), [](const auto& info) {
  return basicRowRunName(endRows()[std::get<0>(info.param)].Name, info.param);
});

}  // namespace
}  // namespace tav
