// Refusals that stand at the line the person wrote and name the cause, on
// both targets with the optimizer off and on, through the word processor's
// compile road: a DATA item outside its type's range (one error at the DATA
// line; a negative item is its type's two's complement, from the signed
// lowest to the unsigned highest, and runs), a 68QZ64 program start below
// the runtime's start (one error at the header saying the lowest start),
// an error in a library that USES brought in (its file on a line of its
// own), and a statement of the line compiler in a single-line IF (one
// error saying it cannot stand there).
#include <gtest/gtest.h>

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
// A 68QZ64 program starts behind the runtime's first instruction ($10006):
// a header below it is refused, saying so; at it the program runs. The 65
// targets take any start their memory holds.

struct StartRow {
  const char* Name;
  const char* Header;
  bool Refused68;
  bool Runs65;  // the start lies in the 65VU24's program memory
};

const std::vector<StartRow>& startRows() {
  static const std::vector<StartRow> table = {
      {"ProgramFarBelow", "PROGRAM P,$3000", true, true},
      {"CommandFarBelow", "COMMAND C,$9000", true, true},
      {"ProgramOneBelow", "PROGRAM P,65541", true, false},
      {"ProgramAtTheLowest", "PROGRAM P,$10006", false, false},
      {"ProgramAbove", "PROGRAM P,$20000", false, false},
  };
  return table;
}

class ProgramStart : public Refusals, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(ProgramStart, BelowTheRuntimesStartIsRefusedAtTheHeader) {
  const auto& [index, optimize, target] = GetParam();
  const StartRow& row = startRows()[index];
  const std::vector<std::string> source = {row.Header, "INTEGER I", "BEGIN", "I=6", "PRINT I*7", "END"};
  stepBound_ = 10'000'000;
  if (target == bas_Target68QZ64 && row.Refused68) {
    expectOneError(optimize, source, target, bas_ErrProgramStart, row.Header, "the lowest start is $10006");
    return;
  }
  if (target == bas_Target68QZ64 || row.Runs65) return expectRunShows(optimize, source, target, {"42"});
  // Beyond the 65VU24's program memory: the 68QZ64's limit is no refusal here.
  const BasicRun r = compileAndRunRow(optimize, source, target);
  EXPECT_EQ(r.CompileErrors, 0) << r.Listing;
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
       "IF N>5 THEN RESULT 1 ELSE RESULT 2", "RESULT cannot stand in a single-line IF", nullptr},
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

}  // namespace
}  // namespace tav
