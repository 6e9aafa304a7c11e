// A value keeps its type across a call, a function's result and the
// optimizer, end to end on both targets with the optimizer off and on:
// - a VAR argument is a variable of the parameter's own type, else the
//   program is refused (the callee would read and write it at the
//   parameter's width and overwrite its neighbour);
// - RESULT converts its value to the function's type as an assignment to a
//   variable of that type converts it;
// - a string's round trip through a number is kept with the optimizer on;
// - umlaut literals take the word processor's road (the document's Latin-1
//   bytes, the .asm read back as the word processor reads it).
// A second test generates functions and string/number mixes at random and
// compares each with what an assignment prints, and the optimizer on with
// off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct TypeRow {
  std::string Name;
  std::vector<std::string> Source;
  std::vector<std::string> Expected;  // the program's lines when it runs
  int64_t Refused = 0;                // the error that refuses it, 0: it runs
  std::string Says;                   // the error's message
};

// A procedure that adds to its VAR parameter, given a variable beside another.
std::vector<std::string> plus(const std::string& varType, const std::string& paramType, const std::string& add) {
  return {"PROGRAM PLUS",
          varType + " ALTER,KINDER",
          "PROCEDURE PLUSX(VAR X:" + paramType + ")",
          "BEGIN",
          "X=X+" + add,
          "END",
          "BEGIN",
          "ALTER=30",
          "KINDER=2",
          "PLUSX ALTER",
          "PRINT ALTER;\"|\";KINDER",
          "END"};
}

// A function of `type` whose RESULT is `result`, printed for (3,5) and (5,3),
// and a branch on its value.
std::vector<std::string> twoArguments(const std::string& type, const std::string& result) {
  return {"PROGRAM RES",
          "INTEGER X,Y",
          "FUNCTION F(A:INTEGER;B:INTEGER):" + type,
          "BEGIN",
          "RESULT " + result,
          "END",
          "BEGIN",
          "X=3",
          "Y=5",
          "IF F(X,Y) THEN PRINT \"JA\"",
          "PRINT F(X,Y)",
          "PRINT F(Y,X)",
          "END"};
}

const std::vector<TypeRow>& typeRows() {
  static const std::vector<TypeRow> table = {
      // VAR arguments: where the types agree nothing changes.
      {"VarByteAgrees", plus("BYTE", "BYTE", "100"), {"130|2"}, 0, ""},
      {"VarIntegerAgrees", plus("INTEGER", "INTEGER", "300"), {"330|2"}, 0, ""},
      {"VarLongintAgrees", plus("LONGINT", "LONGINT", "70000"), {"70030|2"}, 0, ""},
      {"VarStringCutToItsVariable",
       {"PROGRAM CUT", "STRING(10) S", "STRING(10) T", "PROCEDURE LANG(VAR X:STRING)", "BEGIN",
        "X=\"HALLO WELT 123\"", "END", "BEGIN", "T=\"NEBEN\"", "LANG S", "PRINT S;\"|\";T", "END"},
       {"HALLO WELT|NEBEN"}, 0, ""},
      // ... and where they differ the program is refused.
      {"VarByteIntoInteger", plus("BYTE", "INTEGER", "100"), {}, 174,
       "VAR parameter of type INTEGER given the BYTE variable ALTER"},
      {"VarIntegerIntoLongint", plus("INTEGER", "LONGINT", "70000"), {}, 174,
       "VAR parameter of type LONGINT given the INTEGER variable ALTER"},
      {"VarLongintIntoInteger", plus("LONGINT", "INTEGER", "300"), {}, 174,
       "VAR parameter of type INTEGER given the LONGINT variable ALTER"},
      {"VarIntegerIntoByte", plus("INTEGER", "BYTE", "1"), {}, 174,
       "VAR parameter of type BYTE given the INTEGER variable ALTER"},
      {"VarFunctionArgument",
       {"PROGRAM F", "BYTE B", "INTEGER I", "FUNCTION DOPPELT(VAR K:INTEGER):INTEGER", "BEGIN", "K=K+K", "RESULT K",
        "END", "BEGIN", "B=5", "I=DOPPELT(B)", "PRINT I", "END"},
       {}, 174, "VAR parameter of type INTEGER given the BYTE variable B"},
      {"VarElements",
       {"PROGRAM SORT", "ARRAY INTEGER A(5)", "PROCEDURE TAUSCH(VAR X,Y:INTEGER)", "INTEGER T", "BEGIN", "T=X",
        "X=Y", "Y=T", "END", "BEGIN", "TAUSCH A(1),A(2)", "END"},
       {}, 163, "VAR parameter is not possible for elements, only for variables"},
      // RESULT converts to the function's type.
      {"ComparisonInInteger", twoArguments("INTEGER", "A>B"), {"0", "1"}, 0, ""},
      {"ComparisonInLongint", twoArguments("LONGINT", "A<B"), {"JA", "1", "0"}, 0, ""},
      {"ComparisonInExtended", twoArguments("EXTENDED", "A<B"), {"JA", "1", "0"}, 0, ""},
      {"ModComparisonInInteger", twoArguments("INTEGER", "A MOD 2=0"), {"0", "0"}, 0, ""},
      {"NotInInteger",
       {"PROGRAM NICHT", "INTEGER X,I", "FUNCTION F(A:INTEGER):INTEGER", "BEGIN", "RESULT NOT A", "END", "BEGIN",
        "X=5000", "I=NOT X", "PRINT F(X);\"|\";I", "END"},
       {"0|0"}, 0, ""},
      {"NumberInString",
       {"PROGRAM TEXT", "EXTENDED X", "STRING S", "FUNCTION F(A:EXTENDED):STRING", "BEGIN", "RESULT \"N=\"+A",
        "END", "BEGIN", "X=42", "S=\"N=\"+X", "PRINT F(X);\"|\";S", "X=18446744073709551615", "S=\"N=\"+X",
        "PRINT F(X);\"|\";S", "END"},
       {"42|42", "18446744073709551615|18446744073709551615"}, 0, ""},
      {"ComparisonInString",
       {"PROGRAM TEXT", "INTEGER X", "STRING S", "FUNCTION F(A:INTEGER):STRING", "BEGIN", "RESULT A>5", "END",
        "BEGIN", "X=7", "S=X>5", "PRINT F(X);\"|\";S", "END"},
       {"1|1"}, 0, ""},
      // Results that were right before stay so.
      {"ResultsThatStay",
       {"PROGRAM STAY", "LONGINT L", "STRING S", "FUNCTION NB(A:LONGINT):BYTE", "BEGIN", "RESULT A", "END",
        "FUNCTION WL(A:BYTE):LONGINT", "BEGIN", "RESULT A*1000", "END", "FUNCTION SI(A:STRING):INTEGER", "BEGIN",
        "RESULT A", "END", "BEGIN", "L=300", "PRINT NB(L)", "PRINT WL(200)", "S=\"123\"", "PRINT SI(S)", "END"},
       {"44", "200000", "123"}, 0, ""},
      // A string's round trip through a number.
      {"StringThereAndBack",
       {"PROGRAM MIX", "BYTE B,F", "INTEGER I", "STRING N", "BEGIN", "B=\"12X3\"+\"9\"", "I=\" 12\"+\"5\"",
        "N=\"MEIER\"", "F=N=\"MEIER\"", "PRINT B;\"|\";I;\"|\";F", "END"},
       {"129|5|0"}, 0, ""},
      // Umlauts as a person's program holds them.
      {"Umlauts",
       {"PROGRAM GRUSS", "STRING S", "BEGIN", "PRINT \"Grüße\"", "S=\"Äpfel\"", "PRINT S", "PRINT CHAR(196)=\"Ä\"",
        "IF CHAR(252)=\"ü\" THEN PRINT \"GLEICH\"", "END"},
       {"Grüße", "Äpfel", "1", "GLEICH"}, 0, ""},
  };
  return table;
}

class ValueTypes : public BasicRunTest, public ::testing::WithParamInterface<BasicRowRun> {};

TEST_P(ValueTypes, KeepTheirTypeOrAreRefused) {
  const auto [index, optimize, target] = GetParam();
  const TypeRow& row = typeRows()[index];
  stepBound_ = 20'000'000;
  if (row.Refused == 0) return expectRunShows(optimize, row.Source, target, row.Expected);
  const BasicRun r = compileAndRunRow(optimize, row.Source, target);
  EXPECT_FALSE(r.Compiled);
  EXPECT_GE(r.CompileErrors, 1) << r.Listing;  // one for each argument refused
  EXPECT_NE(r.Listing.find("*** Fehler " + std::to_string(row.Refused) + " - " + row.Says), std::string::npos)
      << r.Listing;
}

INSTANTIATE_TEST_SUITE_P(Rows, ValueTypes, basicRowRuns(typeRows().size()), [](const auto& info) {
  return basicRowRunName(typeRows()[std::get<0>(info.param)].Name, info.param);
});

// The types a function returns and an expression is made in.
const std::vector<std::string> kTypes = {"BYTE", "INTEGER", "LONGINT", "BOOLEAN", "STRING", "EXTENDED"};

// An expression mainly of type `type` over the values b, i, l, s, x (BYTE,
// INTEGER, LONGINT, STRING, EXTENDED), named by `names`.
std::string randomExpression(std::mt19937& rng, const std::string& type, const std::vector<std::string>& names) {
  const auto& [b, i, l, s, x] = std::tie(names[0], names[1], names[2], names[3], names[4]);
  const auto pick = [&rng](const std::vector<std::string>& forms) {
    return forms[std::uniform_int_distribution<std::size_t>(0, forms.size() - 1)(rng)];
  };
  // Only + and comparisons: they serve every type, a STRING too.
  if (type == "BYTE") return pick({b, b + "+7", b + "+" + b});
  if (type == "INTEGER") return pick({i, i + "+" + b, i + "+40000"});
  if (type == "LONGINT") return pick({l, l + "+" + i, l + "+" + b});
  if (type == "BOOLEAN") return pick({i + ">" + b, b + "<" + i, l + "=" + l, s + "=\"12\"", x + ">" + l});
  if (type == "STRING") return pick({s, s + "+\"X\"", "\"7\"+" + s, s + "+" + s});
  return pick({x, x + "+" + b, x + "+" + l});
}

std::string randomString(std::mt19937& rng) {
  const std::vector<std::string> strings = {"12", " 12", "-5", "12X3", "Ä12", "", "0", "65536", "300", "ABC"};
  return strings[std::uniform_int_distribution<std::size_t>(0, strings.size() - 1)(rng)];
}

// Generated programs, each printing `count` lines that fit the window.
class RandomRuns : public BasicRunTest {
 protected:
  void runLines(const std::vector<std::string>& lines, const char* optimize, int64_t target, std::size_t count,
                std::vector<std::string>& printed) {
    stepBound_ = 50'000'000;
    const BasicRun r = compileAndRunRow(optimize, lines, target);
    ASSERT_TRUE(r.Compiled) << r.Listing;
    ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
    EXPECT_TRUE(r.Ran) << rows(r.Screen);
    ASSERT_EQ(r.Lines.size(), count) << optimize << " on " << target << "\n" << rows(r.Screen) << rows(lines);
    printed = r.Lines;
  }
};

// Random functions of every result type with a RESULT of every type: each
// prints what assigning the same expression to a variable of that type
// prints.
class RandomResults : public RandomRuns {};

TEST_F(RandomResults, PrintWhatAnAssignmentPrints) {
  const unsigned seed = 114;
  std::mt19937 rng(seed);
  // Three result types a program, so that its lines fit the window.
  for (std::size_t first = 0; first < kTypes.size(); first += 3) {
    std::vector<std::string> declarations = {"PROGRAM DIFF", "BYTE GB", "INTEGER GI", "LONGINT GL", "STRING GS",
                                             "EXTENDED GX"};
    for (const std::string& t : kTypes) declarations.push_back(t + " V" + t);
    std::vector<std::string> functions, calls;
    int n = 0;
    for (std::size_t r = first; r < first + 3; ++r) {
      const std::string& resultType = kTypes[r];
      for (const std::string& expressionType : kTypes) {
        const std::string name = "F" + std::to_string(++n);
        const std::string body = randomExpression(rng, expressionType, {"B", "I", "L", "S", "X"});
        // The same expression over the globals: G before each one-letter name.
        std::string global;
        for (std::size_t k = 0; k < body.size(); ++k) {
          const char c = body[k];
          const bool alone = (k == 0 || !std::isalnum(static_cast<unsigned char>(body[k - 1]))) &&
                             (k + 1 == body.size() || !std::isalnum(static_cast<unsigned char>(body[k + 1])));
          const bool inString = std::count(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(k), '"') % 2 == 1;
          if (alone && !inString && std::string("BILSX").find(c) != std::string::npos) global += 'G';
          global += c;
        }
        functions.insert(functions.end(),
                         {"FUNCTION " + name + "(B:BYTE;I:INTEGER;L:LONGINT;S:STRING;X:EXTENDED):" + resultType,
                          "BEGIN", "RESULT " + body, "END"});
        calls.push_back("V" + resultType + "=" + global);
        calls.push_back("PRINT " + name + "(GB,GI,GL,GS,GX);\"|\";V" + resultType);
      }
    }
    for (int round = 0; round < 2; ++round) {
      const std::vector<std::string> values = {
          "GB=" + std::to_string(std::uniform_int_distribution<int>(0, 255)(rng)),
          "GI=" + std::to_string(std::uniform_int_distribution<int>(0, 65535)(rng)),
          "GL=" + std::to_string(std::uniform_int_distribution<int64_t>(0, 4000000000)(rng)),
          "GS=\"" + randomString(rng) + "\"",
          "GX=" + std::to_string(std::uniform_int_distribution<int64_t>(0, 99999999999)(rng))};
      std::vector<std::string> lines = declarations;
      lines.insert(lines.end(), functions.begin(), functions.end());
      lines.push_back("BEGIN");
      lines.insert(lines.end(), values.begin(), values.end());
      lines.insert(lines.end(), calls.begin(), calls.end());
      lines.push_back("END");
      for (const char* optimize : {"@OPTIMIZEOFF", "@OPTIMIZEON"}) {
        for (int64_t target : {2, 3}) {
          std::vector<std::string> printed;
          runLines(lines, optimize, target, calls.size() / 2, printed);
          if (HasFatalFailure()) return;
          for (std::size_t k = 0; k < printed.size(); ++k) {
            const std::string& line = printed[k];
            const std::size_t bar = line.find('|');
            ASSERT_NE(bar, std::string::npos) << line;
            EXPECT_EQ(line.substr(0, bar), line.substr(bar + 1))
                << optimize << " on " << target << ", seed " << seed << ": " << functions[k * 4] << " / "
                << functions[k * 4 + 2] << " against " << calls[k * 2] << " with " << values[0] << " " << values[1]
                << " " << values[2] << " " << values[3] << " " << values[4];
          }
        }
      }
    }
  }
}

// Random mixes of strings and numbers assigned to every type print the same
// with the optimizer off and on, on both targets.
class RandomMixes : public RandomRuns {};

TEST_F(RandomMixes, PrintTheSameWithTheOptimizerOn) {
  const unsigned seed = 1140;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> part(0, 3);
  // Programs of 20 lines, so that their lines fit the window.
  for (int program = 0; program < 3; ++program) {
    std::vector<std::string> lines = {"PROGRAM MIX", "STRING N", "INTEGER K"};
    for (const std::string& t : kTypes) lines.push_back(t + " V" + t);
    lines.insert(lines.end(), {"BEGIN", "N=\"" + randomString(rng) + "\"", "K=12"});
    const std::size_t firstMix = lines.size();
    for (int k = 0; k < 20; ++k) {
      const std::string& t = kTypes[static_cast<std::size_t>(k + program) % kTypes.size()];
      std::string e;
      const int terms = 2 + k % 2;
      for (int j = 0; j < terms; ++j) {
        if (j != 0) e += "+";
        switch (part(rng)) {
          case 0: e += "N"; break;
          case 1: e += "K"; break;
          default: e += "\"" + randomString(rng) + "\""; break;
        }
      }
      if (k % 5 == 4) e = "N=" + e;
      lines.push_back("V" + t + "=" + e);
      lines.push_back("PRINT V" + t);
    }
    lines.push_back("END");
    for (int64_t target : {2, 3}) {
      std::vector<std::string> off, on;
      runLines(lines, "@OPTIMIZEOFF", target, 20, off);
      runLines(lines, "@OPTIMIZEON", target, 20, on);
      if (HasFatalFailure()) return;
      for (std::size_t k = 0; k < off.size(); ++k)
        EXPECT_EQ(on[k], off[k]) << "on " << target << ", seed " << seed << ": " << lines[firstMix + k * 2];
    }
  }
}

}  // namespace
}  // namespace tav
