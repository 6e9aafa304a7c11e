// Programs as a person writes them, compiled, assembled and run on both
// targets with the optimizer off and on: they end where the person meant
// them to, print what they compute, or are refused with exactly one error
// at the line that is wrong.
//
// - A FOR loop's own texts at NEXT (the step, the end and limit tests) read
//   the loop variable as the one name it is, beside declared names that a
//   word would split it into (RAND beside R: no R AND -1).
// - A RETURN with no GOSUB open ends the program as its END does: the end
//   line and its key wait.
// - A whole BOOLEAN or STRING array given to a scalar VAR parameter, and a
//   variable of another type of the same width, are refused (174).
// - A CASE branch after OTHERWISE is error 179 at its line; a refused
//   parameter header, a FOR head or a one-line IF with one name that reads
//   two ways is one error 172; “ in a string is 177.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "basic/state.h"
#include "run_harness.h"

namespace tav {
namespace {

using TargetRun = std::tuple<int64_t, const char*>;

class ProgramEnds : public BasicRunTest, public ::testing::WithParamInterface<TargetRun> {
 protected:
  BasicRun runRow(const std::vector<std::string>& lines) {
    return compileAndRunRow(std::get<1>(GetParam()), lines, std::get<0>(GetParam()));
  }
};

int errorCount(const std::string& listing) {
  int n = 0;
  for (std::size_t at = listing.find("*** Fehler "); at != std::string::npos; at = listing.find("*** Fehler ", at + 1))
    ++n;
  return n;
}

// The listing's first error block from its message to its "Zeile" line.
std::string firstError(const std::string& listing) {
  const std::size_t at = listing.find("*** Fehler ");
  if (at == std::string::npos) return {};
  const std::size_t line = listing.find("\n    Zeile : ", at);
  if (line == std::string::npos) return listing.substr(at);
  const std::size_t end = listing.find('\n', line + 1);
  return listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

struct RunRow {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<std::string> Shown;
};

// The loop `head` beside the INTEGERs `declared` (and S, N = 2), whose
// `body` adds to S: the program prints S, `sum`.
RunRow loop(const char* name, const std::string& declared, const std::string& head, const std::string& body,
            const std::string& sum) {
  return {name, {"PROGRAM P", "INTEGER S,N," + declared, "BEGIN", "S=0", "N=2", head, body, "NEXT", "PRINT S", "END"},
          {sum}};
}

std::vector<RunRow> runRows() {
  return {
      loop("RandBesideR", "R,RAND", "FOR RAND=5 DOWNTO 1", "S=S+RAND", "15"),
      loop("TorBesideT", "T,TOR", "FOR TOR=5 DOWNTO 1", "S=S+TOR", "15"),
      loop("ZumodBesideZu", "ZU,ZUMOD", "FOR ZUMOD=5 DOWNTO 1", "S=S+ZUMOD", "15"),
      loop("KdivBesideK", "K,KDIV", "FOR KDIV=5 DOWNTO 1", "S=S+KDIV", "15"),
      loop("StandBesideSt", "ST,STAND", "FOR STAND=5 DOWNTO 1", "S=S+STAND", "15"),
      loop("DowntoStep2", "R,RAND", "FOR RAND=5 DOWNTO 1 STEP 2", "S=S+RAND", "9"),
      loop("ToStepMinus1", "T,TOR", "FOR TOR=5 TO 1 STEP -1", "S=S+TOR", "15"),
      // A step that is an expression: the limit test and the step's
      // hidden variable at NEXT.
      loop("DowntoStepVariable", "K,KDIV", "FOR KDIV=9 DOWNTO 1 STEP N", "S=S+KDIV", "25"),
      loop("ToStepVariable", "ZU,ZUMOD", "FOR ZUMOD=1 TO 9 STEP N", "S=S+ZUMOD", "25"),
      // The loop variable has the name of the hidden place of an INTEGER
      // step: NEXT's texts read the person's variable.
      loop("NamedAsTheStepsPlace", "STEPINTEGER", "FOR STEPINTEGER=1 TO 9 STEP N", "S=S+STEPINTEGER", "25"),
      // Names split inside (W OR T, NOT E): the body does not read them,
      // whose own reads would be refused; NEXT's texts are no reads of the
      // person's.
      loop("WortBesideWAndT", "W,T,WORT", "FOR WORT=1 TO 5", "S=S+3", "15"),
      loop("NoteBesideE", "E,NOTE", "FOR NOTE=5 DOWNTO 1", "S=S+3", "15"),
      // The classic slip: the main program runs into the subroutine.
      {"ReturnWithoutGosubEndsTheProgram",
       {"PROGRAM P", "BEGIN", "GOSUB A", "PRINT \"FERTIG\"", "A:", "PRINT \"SUB\"", "RETURN", "END"},
       {"SUB", "FERTIG", "SUB"}},
      {"ReturnWithoutGosubEndsACommand",
       {"COMMAND C", "BEGIN", "GOSUB A", "PRINT \"FERTIG\"", "A:", "PRINT \"SUB\"", "RETURN", "END"},
       {"SUB", "FERTIG", "SUB"}},
      {"ReturnWithoutGosubAfterAJumpBack",
       {"PROGRAM P", "BYTE B", "BEGIN", "A:", "B=B+1", "PRINT B", "IF B<3 THEN GOTO A", "RETURN", "END"},
       {"1", "2", "3"}},
      // A whole numeric array is its element 0, as before.
      {"WholeIntegerArrayIsElementZero",
       {"PROGRAM P", "ARRAY INTEGER Z(3)", "PROCEDURE SETZE(VAR X:INTEGER)", "BEGIN", "X=7", "END", "BEGIN",
        "SETZE Z", "PRINT Z(0);\" \";Z(1)", "END"},
       {"7 0"}},
      // A label behind which the line holds a tab is known before its line
      // (a jump to it forward): the ELSE inside it is no ELSE.
      {"LabelWithTabIsKnownAhead",
       {"PROGRAM P", "BYTE X", "BEGIN", "X=1", "IF X=1 THEN GOTO QELSEX", "PRINT \"NEIN\"", "QELSEX:\t",
        "PRINT \"JA\"", "END"},
       {"JA"}},
  };
}

TEST_P(ProgramEnds, RunsToItsEnd) {
  stepBound_ = 20'000'000;  // a loop that never ends fails at once
  for (const RunRow& row : runRows()) {
    SCOPED_TRACE(row.Name);
    const BasicRun r = runRow(row.Lines);
    EXPECT_TRUE(r.Compiled) << r.Listing;
    if (!r.Compiled) continue;
    EXPECT_TRUE(r.Assembled) << r.AssemblyReport;
    if (!r.Assembled) continue;
    EXPECT_TRUE(r.Ran) << rows(r.Screen) << r.Output;
    EXPECT_EQ(rows(r.Lines), rows(row.Shown)) << r.Output << r.Assembly;
    // The end line and its key wait, as END gives them.
    EXPECT_FALSE(r.Screen.empty());
    if (r.Screen.empty()) continue;
    EXPECT_EQ(r.Screen.back().rfind(kRunEndPrompt, 0), 0u) << rows(r.Screen) << r.Output;
  }
}

struct RefusedRow {
  const char* Name;
  std::vector<std::string> Lines;
  int64_t Code;
  std::string Line;   // the refused line, as the listing shows it
  std::string Names;  // held by the error's block
};

std::vector<RefusedRow> refusedRows() {
  const std::vector<std::string> vars = {"PROGRAM P", "BOOLEAN B", "BYTE Y", "PROCEDURE SETZE(VAR X:BYTE)", "BEGIN",
                                         "X=9", "END", "PROCEDURE KIPPE(VAR X:BOOLEAN)", "BEGIN", "X=1", "END",
                                         "BEGIN"};
  const auto with = [](std::vector<std::string> head, std::initializer_list<std::string> tail) {
    head.insert(head.end(), tail);
    return head;
  };
  const auto header = [](const std::string& kind) {
    return std::vector<std::string>{"PROGRAM P", "INTEGER VARIANTE", "PROCEDURE ZEIGE(" + kind + "VARIANTE:INTEGER)",
                                    "BEGIN", "PRINT VARIANTE", "END", "BEGIN", "VARIANTE=3", "ZEIGE 7",
                                    "ZEIGE VARIANTE+1", "END"};
  };
  return {
      // One width, two types: the type codes decide.
      {"BooleanIntoVarByte", with(vars, {"SETZE B", "PRINT B;\"|\";Y", "END"}), 174, "SETZEB", "BOOLEAN variable B"},
      {"ByteIntoVarBoolean", with(vars, {"KIPPE Y", "PRINT B;\"|\";Y", "END"}), 174, "KIPPEY", "BYTE variable Y"},
      {"WholeBooleanArray",
       {"PROGRAM P", "ARRAY BOOLEAN V(7)", "PROCEDURE W(VAR X:BOOLEAN)", "BEGIN", "X=0", "END", "BEGIN", "W V",
        "END"},
       174, "WV", "BOOLEAN array V"},
      {"WholeStringArray",
       {"PROGRAM P", "ARRAY STRING(10) N(3)", "PROCEDURE SETZE(VAR X:STRING)", "BEGIN",
        "X=\"Meier-Luedenscheidt, Hans\"", "END", "BEGIN", "SETZE N", "END"},
       174, "SETZEN", "STRING array N"},
      {"BranchAfterOtherwise",
       {"PROGRAM P", "BYTE X", "BEGIN", "X=2", "CASEOF", "OTHERWISE", "PRINT 0", ":X=2", "PRINT 2", "ENDCASE",
        "END"},
       179, ":X=2", "CASE branch after OTHERWISE"},
      {"PrivateHeader", header("PRIVATE "), 172, "PROCEDUREZEIGE(PRIVATEVARIANTE:INTEGER)", "IANTE"},
      {"RegisterHeader", header("REGISTER "), 172, "PROCEDUREZEIGE(REGISTERVARIANTE:INTEGER)", "IANTE"},
      {"VarHeader", header(""), 172, "PROCEDUREZEIGE(VARIANTE:INTEGER)", "IANTE"},
      {"ForHeadWithOneNameOfTwoReadings",
       {"PROGRAM P", "INTEGER K,Q,KANDQ,ZU,ZX,ZUSTEPZX,X", "BEGIN", "FOR X=KANDQ TO ZUSTEPZX STEP 1", "NEXT", "END"}, 172,
       "FORX=KANDQTOZUSTEPZXSTEP1", "KANDQ or K AND Q"},
      {"OneLineIfStopsAtItsCondition",
       {"PROGRAM P", "INTEGER K,Q,KMODQ,X,W,KELSEW", "PROCEDURE PA(N:INTEGER)", "BEGIN", "PRINT N", "END",
        "PROCEDURE PB(N:INTEGER)", "BEGIN", "PRINT N", "END", "BEGIN", "IF KMODQ=X THEN PA KELSEW ELSE PB 2", "END"},
       172, "IFKMODQ=XTHENPAKELSEWELSEPB2", "KMODQ or K MOD Q"},
      {"LeftDoubleQuoteInAString", {"PROGRAM P", "BEGIN", "PRINT \"“Hallo\"", "END"}, 177, "", "U+201C"},
  };
}

TEST_P(ProgramEnds, IsRefusedWithOneError) {
  for (const RefusedRow& row : refusedRows()) {
    SCOPED_TRACE(row.Name);
    const BasicRun r = runRow(row.Lines);
    EXPECT_FALSE(r.Compiled) << r.Assembly;
    EXPECT_EQ(errorCount(r.Listing), 1) << r.Listing;
    const std::string error = firstError(r.Listing);
    EXPECT_EQ(error.rfind("*** Fehler " + std::to_string(row.Code) + " ", 0), 0u) << r.Listing;
    if (!row.Line.empty()) {
      EXPECT_TRUE(error.ends_with("\n    Zeile : " + row.Line)) << error;
    }
    EXPECT_NE(error.find(row.Names), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, ProgramEnds,
                         ::testing::Values(TargetRun{bas_Target65VU24, "@OPTIMIZEOFF"},
                                           TargetRun{bas_Target65VU24, "@OPTIMIZEON"},
                                           TargetRun{bas_Target68QZ64, "@OPTIMIZEOFF"},
                                           TargetRun{bas_Target68QZ64, "@OPTIMIZEON"}),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == bas_Target68QZ64 ? "68QZ64" : "65VU24") +
                                  (std::string(std::get<1>(info.param)) == "@OPTIMIZEON" ? "_On" : "_Off");
                         });

}  // namespace
}  // namespace tav
