// Programs that ran silently wrong or were refused for another cause, run on
// both targets with the optimizer off and on: a FOR or REPEAT left open, a
// CASE whose only item is OTHERWISE, declarations the compiler cannot keep,
// and typographic characters in strings. The sources are UTF-8 text, opened
// as the word processor opens a file: a Latin-1 character becomes its own
// byte, the euro sign 164, every other character beyond Latin-1 the escape
// ESC hhhh GS, which is what the listing's messages quote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

// The document's escape of a character beyond Latin-1.
std::string esc(const char* hex4) { return "\x1B" + std::string(hex4) + "\x1D"; }

const std::string kDash = "\u2013";       // –, AltGr+- (the key gives programs 154)
const std::string kLowQuote = "\u201E";   // „, AltGr+V (no code for programs)
const std::string kHighQuote = "\u201C";  // “ (the key's 163 shows £: no code for programs)
const std::string kSingle = "\u2018";     // ‘ (the key's 180 shows ’: no code for programs)
const std::string kEuro = "\u20AC";       // € (164)

struct Row {
  std::string Name;
  std::vector<std::string> Lines;
  std::vector<std::string> Shown;  // the run's rows (screen codes as UTF-8); empty: refused
  int64_t Code = 0;                // the refusal's error
  std::string Names = {};          // what its message names
};

const std::vector<Row>& table() {
  static const std::vector<Row> all = {
      {"OpenFor", {"PROGRAM P", "INTEGER I", "BEGIN", "FOR I=1 TO 3", "PRINT I", "END"}, {}, 175, "FOR without NEXT"},
      {"OpenRepeat", {"PROGRAM P", "INTEGER I", "BEGIN", "REPEAT", "I=I+1", "PRINT I", "END"}, {},
       176, "REPEAT without UNTIL"},
      {"OpenForInARoutine",
       {"PROGRAM P", "INTEGER I", "PROCEDURE ZAEHLE", "BEGIN", "FOR I=1 TO 3", "PRINT I", "END", "BEGIN", "ZAEHLE",
        "END"},
       {}, 175, "FOR without NEXT"},
      {"ClosedLoops",
       {"PROGRAM P", "INTEGER I,J", "PROCEDURE ZAEHLE", "BEGIN", "J=0", "REPEAT", "J=J+1", "UNTIL J=I", "END", "BEGIN",
        "FOR I=1 TO 2", "ZAEHLE", "PRINT J", "NEXT", "END"},
       {"1", "2"}},
      {"OtherwiseAlone", {"PROGRAM P", "BEGIN", "CASEOF", "OTHERWISE", "PRINT \"SONST\"", "ENDCASE", "END"}, {"SONST"}},
      {"OtherwiseAloneInALoop",
       {"PROGRAM P", "INTEGER I", "BEGIN", "FOR I=1 TO 2", "CASEOF", "OTHERWISE", "PRINT I", "ENDCASE", "NEXT",
        "PRINT \"ENDE\"", "END"},
       {"1", "2", "ENDE"}},
      {"OtherwiseLast",
       {"PROGRAM P", "INTEGER X", "BEGIN", "X=2", "CASEOF", ":X=1", "PRINT \"EINS\"", "OTHERWISE", "PRINT \"SONST\"",
        "ENDCASE", "END"},
       {"SONST"}},
      {"AuxElement", {"PROGRAM P", "AUX INTEGER A(5)", "BEGIN", "A(2)=7", "PRINT A(2)", "END"}, {},
       135, "A(5): an array is declared with ARRAY"},
      {"AuxName", {"PROGRAM P", "AUX INTEGER A", "BEGIN", "A=7", "PRINT A", "END"}, {"7"}},
      {"StringPastTheLimit", {"PROGRAM P", "STRING(256) S", "BEGIN", "S=\"AB\"", "PRINT S", "END"}, {},
       164, "STRING(256): a STRING holds at most 255 characters"},
      {"StringAtTheLimit", {"PROGRAM P", "STRING(255) S", "BEGIN", "S=\"AB\"", "PRINT S", "END"}, {"AB"}},
      {"StringBelowTheLimit", {"PROGRAM P", "STRING(254) S", "BEGIN", "S=\"AB\"", "PRINT S", "END"}, {"AB"}},
      {"StringParameterPastTheLimit",
       {"PROGRAM P", "PROCEDURE ZEIGE(S:STRING(256))", "BEGIN", "PRINT S", "END", "BEGIN", "ZEIGE \"AB\"", "END"}, {},
       164, "STRING(256): a STRING holds at most 255 characters"},
      {"DashInALiteral", {"PROGRAM P", "BEGIN", "PRINT \"K\u00F6ln" + kDash + "Bonn\"", "END"}, {"K\u00F6ln\u009ABonn"}},
      {"SingleQuoteShowsAnotherCharacter", {"PROGRAM P", "BEGIN", "PRINT \"" + kSingle + "Hallo" + kSingle + "\"", "END"},
       {}, 177, esc("2018") + " (U+2018)"},
      // ‚ (AltGr+Shift+V) gives programs 168, which the screen shows as ™.
      {"LowSingleQuoteShowsAnotherCharacter", {"PROGRAM P", "BEGIN", "PRINT \"\u201AZitat\u2018\"", "END"}, {},
       177, esc("201A") + " (U+201A)"},
      {"OmegaShowsAStar", {"PROGRAM P", "BEGIN", "PRINT \"\u03A9\"", "END"}, {}, 177, esc("03A9") + " (U+03A9)"},
      // A Latin-1 character the font cannot draw: the document's escape.
      {"RingAHasNoCode", {"PROGRAM P", "BEGIN", "PRINT \"H\u00E5kan\"", "END"}, {}, 177, esc("00E5") + " (U+00E5)"},
      // The font's characters print as the document shows them: €, the
      // long dash, …, •, ≠ at their codes 164 154 191 184 173, ⁷ at 229.
      {"FontCharactersPrintAsShown", {"PROGRAM P", "BEGIN", "PRINT \"5 \u20AC \u2013 \u2026 \u2022 \u2260 \u2077\"", "END"},
       {"5 \u00A4 \u009A \u00BF \u00B8 \u00AD \u00E5"}},
      {"HighQuoteShowsAnotherCharacter", {"PROGRAM P", "BEGIN", "PRINT \"" + kHighQuote + "Hallo\"", "END"}, {},
       177, esc("201C") + " (U+201C)"},
      {"EuroInALiteral", {"PROGRAM P", "BEGIN", "PRINT \"5 " + kEuro + "\"", "END"}, {"5 \u00A4"}},
      {"DashInData",
       {"PROGRAM P", "DATA STRING \"K\u00F6ln" + kDash + "Bonn\",Rhein" + kDash + "Main", "BEGIN", "PRINT READSTRING",
        "PRINT READSTRING", "END"},
       {"K\u00F6ln\u009ABonn", "Rhein\u009AMain"}},
      {"LowQuoteHasNoCode", {"PROGRAM P", "BEGIN", "PRINT \"" + kLowQuote + "Hallo" + kHighQuote + "\"", "END"}, {},
       177, esc("201E") + " (U+201E)"},
      {"LowQuoteInData", {"PROGRAM P", "DATA STRING \"" + kLowQuote + "A\"", "BEGIN", "PRINT READSTRING", "END"}, {},
       177, esc("201E") + " (U+201E)"},
      {"DashOutsideAString", {"PROGRAM P", "BEGIN", "PRINT 5" + kDash + "3", "END"}, {}, 177, esc("2013") + " (U+2013)"},
      {"DashInARemark", {"PROGRAM P", "BEGIN", "REM K\u00F6ln" + kDash + "Bonn", "PRINT 1 ' " + kDash, "END"}, {"1"}},
  };
  return all;
}

class BlocksAndTexts : public BasicRunTest, public ::testing::WithParamInterface<BasicRowRun> {};

// The first error line of a listing and the one behind it.
std::string firstError(const std::string& listing) {
  const std::size_t at = listing.find("*** Fehler ");
  if (at == std::string::npos) return {};
  return listing.substr(at, listing.find('\n', at) - at);
}

TEST_P(BlocksAndTexts, RunsOrIsRefusedNamingItsCause) {
  const auto& [index, optimize, target] = GetParam();
  const Row& row = table()[index];
  stepBound_ = 50'000'000;
  if (!row.Shown.empty()) {
    expectRunShows(optimize, row.Lines, target, row.Shown);
    return;
  }
  const BasicRun r = compileAndRunRow(optimize, row.Lines, target);
  EXPECT_FALSE(r.Compiled) << rows(r.Lines);
  const std::string error = firstError(r.Listing);
  EXPECT_EQ(error.rfind("*** Fehler " + std::to_string(row.Code) + " - ", 0), 0u) << r.Listing;
  EXPECT_NE(error.find(row.Names), std::string::npos) << r.Listing;
}

INSTANTIATE_TEST_SUITE_P(Rows, BlocksAndTexts, basicRowRuns(table().size()), [](const auto& info) {
  return basicRowRunName(table()[std::get<0>(info.param)].Name, info.param);
});

}  // namespace
}  // namespace tav
