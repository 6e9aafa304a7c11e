// Names the program declares, compiled, assembled and run on both targets
// with the optimizer off and on: a declared name is read as that whole name
// wherever it stands, or the statement is refused with error 172 naming
// both readings. Never is it silently read as something else: a shorter
// name and an operator word (WORT as W OR T), a type or statement keyword
// with a declaration or statement behind it (BYTES=5 as BYTE S), or a name
// split where FOR looks for TO or IF for THEN.
//
// The generated programs take every word the compiler reads inside a
// statement from its own tables (the operator words, the type names, the
// line compiler's statement words, the simple statements' words and the
// words FOR and IF look for) and put it at the start, inside and at the end
// of a name, with and without the pieces around the word declared as well.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "basic/linecompiler.h"
#include "basic/reserved.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "run_harness.h"

namespace tav {
namespace {

// The first error's block of a listing: its message and scanned text.
std::string firstError(const std::string& listing) {
  const std::size_t at = listing.find("*** Fehler ");
  if (at == std::string::npos) return {};
  const std::size_t line = listing.find("\n    Zeile", at);
  return listing.substr(at, line == std::string::npos ? std::string::npos : line - at);
}

// Target and optimizer line.
using TargetRun = std::tuple<int64_t, const char*>;

class DeclaredNames : public BasicRunTest {
 protected:
  BasicRun runProgram(const TargetRun& run, const std::vector<std::string>& lines) {
    std::string source = std::string(std::get<1>(run)) + "\rPROGRAM P\r";
    for (const std::string& l : lines) source += l + "\r";
    return compileAndRunText(source + "END\r", std::get<0>(run));
  }
};

class DeclaredNamesRun : public DeclaredNames, public ::testing::WithParamInterface<TargetRun> {};

// A row prints its lines, or is refused at compile time with the first
// error's code and a text that holds `names` (the word that takes the name).
struct Row {
  std::vector<std::string> Lines;  // between PROGRAM P and the main END
  std::vector<std::string> Shown;  // empty: refused
  int64_t Code = 0;
  std::string Names;
};

// The programs of the report, as a person writes them.
TEST_P(DeclaredNamesRun, ReadAsTheWholeNameOrRefusedNamingBothReadings) {
  const std::vector<Row> table = {
      // Operator words inside a name, without and with the pieces declared.
      {{"INTEGER WORT,NORD,NOTE,SCORE,COLOR2,ERROR,VORNAME,DIVISOR,KONTOSTAND,RANDOM", "BEGIN", "WORT=5", "NORD=7",
        "NOTE=9", "SCORE=50", "COLOR2=4", "ERROR=3", "VORNAME=2", "DIVISOR=6", "KONTOSTAND=8", "RANDOM=42",
        "PRINT WORT;NORD;NOTE;SCORE*2;COLOR2;ERROR;VORNAME;DIVISOR;KONTOSTAND;RANDOM"},
       {"5791004326842"}, 0, {}},
      {{"INTEGER W,T,WORT", "BEGIN", "W=0", "T=0", "WORT=5", "PRINT WORT"}, {}, 172, "WORT or W OR T, written (W) OR T"},
      {{"INTEGER W,T,WORT", "BEGIN", "W=1", "T=0", "WORT=5", "PRINT W OR T"}, {}, 172, "WORT or W OR T"},
      {{"INTEGER E,NOTE", "BEGIN", "NOTE=5", "PRINT NOTE"}, {}, 172, "NOTE or NOT E, written NOT (E)"},
      {{"INTEGER SC,E,SCORE", "BEGIN", "SCORE=50", "PRINT SCORE*2"}, {}, 172, "SCORE or SC OR E"},
      {{"INTEGER WORT", "BEGIN", "WORT=0", "IF WORT=5 THEN PRINT \"JA\" ELSE PRINT \"NEIN\"", "WHILE WORT<3",
        "WORT=WORT+1", "ENDWHILE", "PRINT WORT"},
       {"NEIN", "3"}, 0, {}},
      {{"PROCEDURE SHOW(WORT:INTEGER)", "BEGIN", "PRINT WORT", "END", "BEGIN", "SHOW 5"}, {"5"}, 0, {}},
      {{"INTEGER W,T", "PROCEDURE SHOW(WORT:INTEGER)", "BEGIN", "PRINT WORT", "END", "BEGIN", "SHOW 5"},
       {},
       172,
       "WORT or W OR T"},
      {{"ARRAY INTEGER WORT(3)", "BEGIN", "WORT(2)=7", "PRINT WORT(2)"}, {"7"}, 0, {}},
      // Type names and the line compiler's statement words at the start.
      {{"INTEGER BYTES,UNITS,STRINGLEN,INTEGERWERT,LONGINTX,BOOLEANFLAG,EXTENDEDX,ARRMEMX,VARMEMX,PROMEMX", "BEGIN",
        "BYTES=5", "UNITS=1", "STRINGLEN=2", "INTEGERWERT=3", "LONGINTX=4", "BOOLEANFLAG=6", "EXTENDEDX=7",
        "ARRMEMX=8", "VARMEMX=9", "PROMEMX=10", "PRINT BYTES+1", "PRINT UNITS;STRINGLEN;INTEGERWERT;LONGINTX",
        "PRINT BOOLEANFLAG;EXTENDEDX;ARRMEMX;VARMEMX;PROMEMX"},
       {"6", "1234", "678910"}, 0, {}},
      {{"INTEGER BYTES,S", "BEGIN", "BYTES=5", "PRINT BYTES"}, {}, 172, "assignment to BYTES or BYTE statement"},
      {{"FUNCTION F(N:INTEGER):INTEGER", "INTEGER RESULTAT", "BEGIN", "RESULTAT=N*2", "RESULT RESULTAT", "END",
        "BEGIN", "PRINT F(4)"},
       {"8"}, 0, {}},
      {{"INTEGER AT", "FUNCTION F(N:INTEGER):INTEGER", "INTEGER RESULTAT", "BEGIN", "RESULTAT=N*2",
        "RESULT RESULTAT", "END", "BEGIN", "PRINT F(4)"},
       {},
       172,
       "assignment to RESULTAT or RESULT statement"},
      {{"PROCEDURE BYTESWAP", "BEGIN", "PRINT \"SWAP\"", "END", "PROCEDURE DATALOAD(N:INTEGER)", "BEGIN",
        "PRINT \"LOAD \";N", "END", "PROCEDURE FORMAT", "BEGIN", "PRINT \"FORMAT\"", "END", "BEGIN", "BYTESWAP",
        "DATALOAD 3", "FORMAT"},
       {"SWAP", "LOAD 3", "FORMAT"}, 0, {}},
      {{"INTEGER FORM,M", "BEGIN", "FORM=1TO12"}, {}, 172, "assignment to FORM or FOR statement"},
      // The words FOR and IF look for, inside names.
      {{"INTEGER TOTAL,I,STEPS,KONTO,X,KELSEY,TOWER", "BEGIN", "STEPS=2", "FOR TOTAL=1 TO 3", "PRINT TOTAL",
        "NEXT", "FOR I=1 TO STEPS", "PRINT I", "NEXT", "FOR KONTO=STEPS DOWNTO 1 STEP 1", "PRINT KONTO", "NEXT",
        "X=1", "IF X=1 THEN KELSEY=7", "PRINT KELSEY", "TOWER=5", "FOR I=TOWER TO 6 STEP STEPS", "PRINT I", "NEXT"},
       {"1", "2", "3", "1", "2", "2", "1", "7", "5"}, 0, {}},
      {{"INTEGER I,A,TAL,ATOTAL", "BEGIN", "A=1", "TAL=2", "FOR I=A TO TAL", "PRINT I", "NEXT"},
       {},
       172,
       "ATOTAL or A TO TAL"},
      // Routine names that no statement can call.
      {{"PROCEDURE G", "BEGIN", "END", "BEGIN"}, {}, 170, "begins like the statement GOSUB, GOTO"},
      {{"PROCEDURE PRINTREPORT", "BEGIN", "END", "BEGIN"}, {}, 170, "begins with the statement PRINT"},
      {{"PROCEDURE REPEAT", "BEGIN", "END", "BEGIN"}, {}, 170, "is the statement REPEAT"},
      // P1 6 beside P16 is the call of P16; P1(6) reaches P1.
      {{"PROCEDURE P1(N:INTEGER)", "BEGIN", "PRINT \"P1 \";N", "END", "PROCEDURE P16", "BEGIN", "PRINT \"P16\"",
        "END", "BEGIN", "P1 6", "P1(6)"},
       {"P16", "P1 6"}, 0, {}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(rows(row.Lines));
    const BasicRun r = runProgram(GetParam(), row.Lines);
    if (row.Shown.empty()) {
      EXPECT_FALSE(r.Compiled);
      const std::string error = firstError(r.Listing);
      EXPECT_NE(error.find("*** Fehler " + std::to_string(row.Code) + " "), std::string::npos) << r.Listing;
      EXPECT_NE(error.find(row.Names), std::string::npos) << r.Listing;
      continue;
    }
    ASSERT_TRUE(r.Compiled) << r.Listing;
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << rows(r.Screen);
    EXPECT_EQ(rows(r.Lines), rows(row.Shown)) << r.Assembly;
  }
}

const std::vector<TargetRun>& runs() {
  static const std::vector<TargetRun> all = {{bas_Target65VU24, "@OPTIMIZEOFF"},
                                       {bas_Target65VU24, "@OPTIMIZEON"},
                                       {bas_Target68QZ64, "@OPTIMIZEOFF"},
                                       {bas_Target68QZ64, "@OPTIMIZEON"}};
  return all;
}

std::string runName(const TargetRun& run) {
  return std::string(std::get<0>(run) == bas_Target68QZ64 ? "68QZ64" : "65VU24") +
         (std::string(std::get<1>(run)) == "@OPTIMIZEON" ? "_On" : "_Off");
}

INSTANTIATE_TEST_SUITE_P(Targets, DeclaredNamesRun, ::testing::ValuesIn(runs()),
                         [](const auto& info) { return runName(info.param); });

// ---------------------------------------------------------------------------
// Generated names.

// Every word the compiler reads inside a statement, from its own tables,
// each once: those made of name bytes only.
std::vector<std::string> compilerWords() {
  std::vector<std::string> words;
  std::set<std::string> seen;
  const auto add = [&](std::string_view w) {
    for (const char c : w)
      if (!bas_IsNameByte(static_cast<uint8_t>(c))) return;
    if (!w.empty() && seen.insert(std::string(w)).second) words.emplace_back(w);
  };
  for (const std::string_view w : bas_OperatorWords) add(w);
  const bas_TypeNameList types = bas_StartTypeNames();
  for (int64_t code = 1; code < bas_TypeCount; ++code) add(types[static_cast<std::size_t>(code)].Elements);
  for (const std::string_view w : bas_StatementKeywords()) add(w);
  for (const bas_StatementWord& w : bas_WordsAfterCalls) add(w.Word);
  for (const std::string_view w : {voc::TO, voc::DOWNTO, voc::STEP, voc::THEN, voc::ELSE}) add(w);
  return words;
}

const std::vector<std::string>& words() {
  static const std::vector<std::string> all = compilerWords();
  return all;
}

// Word index, run.
class GeneratedDeclaredNames : public DeclaredNames,
                               public ::testing::WithParamInterface<std::tuple<std::size_t, TargetRun>> {};

// Three INTEGER names hold the word at their start, inside and at the end
// (WORDQ, QWORDQ, QWORD); a second program declares their piece Q as well,
// whose value 3 no reading of a name as Q, the word and Q gives. Each name
// is assigned, printed alone and in a sum, compared in an IF with THEN and
// ELSE and counted by a FOR from its value to its value; a procedure named
// after it with a P behind, whose parameter is named after it with an L
// before (a parameter list reads its own words VAR, PTR, REGISTER and
// PRIVATE at a parameter's start), is called with a value and prints it plus one. The program prints
// every value, or its first error is 172 or 170 and names the word.
TEST_P(GeneratedDeclaredNames, PrintTheirValuesOrAreRefusedNamingTheWord) {
  const auto& [index, run] = GetParam();
  const std::string& word = words()[index];
  const std::vector<std::string> names = {word + "Q", "Q" + word + "Q", "Q" + word};
  for (const bool pieces : {false, true}) {
    SCOPED_TRACE(pieces ? "pieces declared" : "no pieces");
    std::vector<std::string> lines = {"INTEGER " + names[0] + "," + names[1] + "," + names[2]};
    if (pieces) lines.push_back("INTEGER Q");
    for (const std::string& n : names)
      lines.insert(lines.end(), {"PROCEDURE " + n + "P(L" + n + ":INTEGER)", "BEGIN", "PRINT L" + n + "+1", "END"});
    lines.push_back("BEGIN");
    if (pieces) lines.push_back("Q=3");
    std::vector<std::string> shown;
    int value = 11;
    for (const std::string& n : names) {
      const std::string v = std::to_string(value);
      lines.insert(lines.end(), {n + "=" + v, "PRINT " + n, "PRINT " + n + "+1",
                                 "IF " + n + "=" + v + " THEN PRINT \"J\" ELSE PRINT \"N\"",
                                 "FOR " + n + "=" + v + " TO " + v, "PRINT " + n, "NEXT"});
      shown.insert(shown.end(), {v, std::to_string(value + 1), "J", v});
      value += 11;
    }
    for (const std::string& n : names) {
      lines.push_back(n + "P " + std::to_string(value));
      shown.push_back(std::to_string(value + 1));
      value += 11;
    }
    SCOPED_TRACE(rows(lines));
    const BasicRun r = runProgram(run, lines);
    if (!r.Compiled) {
      const std::string error = firstError(r.Listing);
      EXPECT_TRUE(error.starts_with("*** Fehler 172 ") || error.starts_with("*** Fehler 170 ")) << r.Listing;
      EXPECT_NE(error.find(word), std::string::npos) << r.Listing;
      continue;
    }
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << rows(r.Screen);
    EXPECT_EQ(rows(r.Lines), rows(shown)) << r.Assembly;
  }
}

INSTANTIATE_TEST_SUITE_P(Words, GeneratedDeclaredNames,
                         ::testing::Combine(::testing::Range<std::size_t>(0, words().size()), ::testing::ValuesIn(runs())),
                         [](const auto& info) {
                           return words()[std::get<0>(info.param)] + "_" + runName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tav
