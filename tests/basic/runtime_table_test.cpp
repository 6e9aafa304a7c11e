// The runtimes' table of meanings: every type with every operator the
// compiler allows it, every pair of types in an assignment and in a
// comparison, every type as a condition and in PRINT, compiled for both
// targets at @OPTIMIZEOFF and @OPTIMIZEON, assembled with no unresolved
// label and run; each case prints one line, the same on both targets.
//
// A program of the table is its declarations, its setup and its cases in
// order; the lines it prints are compared case by case, so a failure names
// the case.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct TableCase {
  std::string Label;               // what the case shows, for the failure message
  std::vector<std::string> Lines;  // statements that print exactly one line
  std::string Expected;            // that line
};

struct TableProgram {
  std::string Name;
  std::vector<std::string> Setup;  // declarations, then the statements before the cases
  std::vector<TableCase> Cases;
};

// A case that prints one expression.
TableCase print(const std::string& expression, const std::string& expected) {
  return {expression, {"PRINT " + expression}, expected};
}

// A case that assigns an expression to a variable and prints the variable.
TableCase store(const std::string& variable, const std::string& expression, const std::string& expected) {
  return {variable + "=" + expression, {variable + "=" + expression, "PRINT " + variable}, expected};
}

// The setup lines: declarations, then BEGIN, then the statements.
std::vector<std::string> setup(std::vector<std::string> declarations, const std::vector<std::string>& statements) {
  declarations.push_back("BEGIN");
  declarations.insert(declarations.end(), statements.begin(), statements.end());
  return declarations;
}

// The arithmetic of a numeric type: A and B the operands, E an exponent of
// 3, Z zero. NOT and ~ give a BYTE.
TableProgram arithmetic(const std::string& type, const std::string& a, const std::string& b,
                        const std::vector<std::string>& results) {
  const std::vector<std::string> expressions = {"A*B", "A/B", "A DIV B", "A\\B", "A MOD B", "A+B",
                                                "A-B", "A^E", "-A",      "NOT A", "~Z"};
  TableProgram p{"Arithmetic" + type, setup({type + " A,B,E,Z"}, {"A=" + a, "B=" + b, "E=3", "Z=0"}), {}};
  for (std::size_t i = 0; i < expressions.size(); ++i) p.Cases.push_back(print(expressions[i], results[i]));
  return p;
}

// Comparisons and the logical operators of a type: A against B, Z zero (or
// empty). The operands are chosen so that A AND B has no bit in common: a
// bitwise AND would print 0.
TableProgram logic(const std::string& type, const std::string& a, const std::string& b, const std::string& z,
                   const std::vector<std::string>& results) {
  const std::vector<std::string> expressions = {"A=B",     "A<>B",   "A<B",     "A>B",    "A<=B",
                                                "A>=B",    "A AND B", "A OR B", "A AND Z", "Z OR Z"};
  const std::string declared = type == "STRING" ? "STRING(20) A,B,Z" : type + " A,B,Z";
  TableProgram p{"Logic" + type, setup({declared}, {"A=" + a, "B=" + b, "Z=" + z}), {}};
  for (std::size_t i = 0; i < expressions.size(); ++i) p.Cases.push_back(print(expressions[i], results[i]));
  return p;
}

// A type as the condition of IF, WHILE and UNTIL: T a true value, F a false
// one (0 or empty).
TableProgram conditions(const std::string& type, const std::string& t, const std::string& f) {
  const std::string declared = type == "STRING" ? "STRING(20) T,F,X" : type + " T,F,X";
  TableProgram p{"Conditions" + type, setup({declared}, {"T=" + t, "F=" + f}), {}};
  p.Cases.push_back({"IF T", {"IF T THEN PRINT \"JA\" ELSE PRINT \"NEIN\""}, "JA"});
  p.Cases.push_back({"IF F", {"IF F THEN PRINT \"JA\" ELSE PRINT \"NEIN\""}, "NEIN"});
  if (type != "STRING")  // NOT refuses a STRING
    p.Cases.push_back({"IF NOT F", {"IF NOT F THEN PRINT \"JA\" ELSE PRINT \"NEIN\""}, "JA"});
  p.Cases.push_back({"WHILE X", {"X=T", "WHILE X", "PRINT \"W\";", "X=F", "ENDWHILE", "PRINT"}, "W"});
  p.Cases.push_back({"UNTIL X", {"X=F", "REPEAT", "PRINT \"R\";", "X=T", "UNTIL X", "PRINT"}, "R"});
  return p;
}

// Assignments from one type to every other: the source V holds value.
TableProgram assignments(const std::string& type, const std::string& value,
                         const std::vector<std::pair<std::string, std::string>>& results) {
  TableProgram p{"AssignFrom" + type,
                 setup({type == "STRING" ? "STRING(20) V" : type + " V", "BYTE B", "INTEGER I", "LONGINT L",
                        "EXTENDED X", "BOOLEAN F", "STRING(20) S"},
                       {"V=" + value}),
                 {}};
  for (const auto& [variable, expected] : results) p.Cases.push_back(store(variable, "V", expected));
  return p;
}

// Comparisons of a left type with every type: all hold 7 (BOOLEAN TRUE, STRING
// "7"); each case prints L=R and L<R next to each other. Where the two types
// differ, the lower converts to the higher, except that a BOOLEAN on either
// side takes the other one's type: TRUE as a number is 1, as a STRING "TRUE".
TableProgram comparisons(const std::string& left, const std::vector<std::string>& results) {
  const std::vector<std::string> names = {"B", "I", "L", "X", "F", "S"};
  const std::string l = left == "BYTE" ? "B" : left == "INTEGER" ? "I" : left == "LONGINT" ? "L"
                        : left == "EXTENDED" ? "X" : left == "BOOLEAN" ? "F" : "S";
  TableProgram p{"Compare" + left,
                 setup({"BYTE B", "INTEGER I", "LONGINT L", "EXTENDED X", "BOOLEAN F", "STRING(20) S"},
                       {"B=7", "I=7", "L=7", "X=7", "F=1", "S=\"7\""}),
                 {}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& r = names[i];
    p.Cases.push_back({l + " vs " + r, {"PRINT " + l + "=" + r + ";" + l + "<" + r}, results[i]});
  }
  return p;
}

std::vector<TableProgram> tablePrograms() {
  std::vector<TableProgram> all;
  all.push_back(arithmetic("BYTE", "12", "10", {"120", "1", "1", "2", "2", "22", "2", "192", "244", "0", "1"}));
  all.push_back(
      arithmetic("INTEGER", "1200", "256", {"45056", "4", "4", "176", "176", "1456", "944", "12288", "64336", "0", "1"}));
  all.push_back(arithmetic("LONGINT", "70000", "131072",
                           {"585105408", "0", "0", "70000", "70000", "201072", "4294906224", "3911741440",
                            "4294897296", "0", "1"}));
  all.push_back(arithmetic("EXTENDED", "5000000000", "8589934592",
                           {"6056184812580896768", "0", "0", "5000000000", "5000000000", "13589934592",
                            "18446744070119617024", "634618033788157952", "18446744068709551616", "0", "1"}));
  // A BOOLEAN is computed on its byte and keeps bit 0: 1+1 is FALSE, 1/0
  // (255) TRUE, 0^0 (1) TRUE.
  {
    TableProgram p{"ArithmeticBOOLEAN", setup({"BOOLEAN F,G,Z,H"}, {"F=1", "G=1", "Z=0"}), {}};
    for (const auto& [e, r] : std::vector<std::pair<std::string, std::string>>{
             {"F+G", "FALSE"}, {"F-G", "FALSE"}, {"F*G", "TRUE"}, {"F/G", "TRUE"}, {"F DIV Z", "TRUE"},
             {"F\\G", "FALSE"}, {"F MOD Z", "TRUE"}, {"F^G", "TRUE"}, {"Z^Z", "TRUE"}, {"-F", "TRUE"},
             {"-Z", "FALSE"}, {"NOT F", "0"}, {"~Z", "1"}, {"F+G+F", "TRUE"}})
      p.Cases.push_back(print(e, r));
    p.Cases.push_back(store("H", "F+G", "FALSE"));
    p.Cases.push_back(store("H", "-F", "TRUE"));
    p.Cases.push_back(store("H", "F*G", "TRUE"));
    all.push_back(p);
  }
  all.push_back(logic("BYTE", "12", "3", "0", {"0", "1", "0", "1", "0", "1", "1", "1", "0", "0"}));
  all.push_back(logic("INTEGER", "1200", "256", "0", {"0", "1", "0", "1", "0", "1", "1", "1", "0", "0"}));
  all.push_back(logic("LONGINT", "70000", "131072", "0", {"0", "1", "1", "0", "1", "0", "1", "1", "0", "0"}));
  all.push_back(
      logic("EXTENDED", "5000000000", "8589934592", "0", {"0", "1", "1", "0", "1", "0", "1", "1", "0", "0"}));
  all.push_back(logic("BOOLEAN", "1", "1", "0", {"1", "0", "0", "0", "1", "1", "1", "1", "0", "0"}));
  {
    TableProgram p = logic("STRING", "\"AB\"", "\"CD\"", "\"\"", {"0", "1", "1", "0", "1", "0", "1", "1", "0", "0"});
    p.Cases.push_back(print("A+B", "ABCD"));
    p.Cases.push_back(print("\"AB\" AND 1", "1"));
    p.Cases.push_back(print("Z OR 0", "1"));  // 0 as a STRING is the text "0"
    all.push_back(p);
  }
  // The logical operators of mixed and constant operands.
  {
    TableProgram p{"LogicMixed", setup({"INTEGER I", "BYTE B"}, {"I=256", "B=3"}), {}};
    p.Cases.push_back(print("I AND I", "1"));
    p.Cases.push_back(print("I AND B", "1"));
    p.Cases.push_back(print("B OR 0", "1"));
    p.Cases.push_back({"IF (12 AND 3)", {"IF (12 AND 3) THEN PRINT \"JA\" ELSE PRINT \"NEIN\""}, "JA"});
    p.Cases.push_back({"IF I AND B", {"IF I AND B THEN PRINT \"JA\" ELSE PRINT \"NEIN\""}, "JA"});
    all.push_back(p);
  }
  all.push_back(conditions("BYTE", "12", "0"));
  all.push_back(conditions("INTEGER", "256", "0"));
  all.push_back(conditions("LONGINT", "65536", "0"));
  all.push_back(conditions("EXTENDED", "4294967296", "0"));
  all.push_back(conditions("BOOLEAN", "1", "0"));
  all.push_back(conditions("STRING", "\"0\"", "\"\""));
  all.push_back(assignments("BYTE", "200", {{"I", "200"}, {"L", "200"}, {"X", "200"}, {"F", "TRUE"}, {"S", "200"}}));
  all.push_back(
      assignments("INTEGER", "1000", {{"B", "232"}, {"L", "1000"}, {"X", "1000"}, {"F", "TRUE"}, {"S", "1000"}}));
  all.push_back(
      assignments("LONGINT", "70000", {{"B", "112"}, {"I", "4464"}, {"X", "70000"}, {"F", "TRUE"}, {"S", "70000"}}));
  all.push_back(assignments("EXTENDED", "5000000123",
                            {{"B", "123"}, {"I", "62075"}, {"L", "705032827"}, {"F", "TRUE"}, {"S", "5000000123"}}));
  all.push_back(assignments("BOOLEAN", "1", {{"B", "1"}, {"I", "1"}, {"L", "1"}, {"X", "1"}, {"S", "TRUE"}}));
  all.push_back(assignments("STRING", "\"70000\"",
                            {{"B", "112"}, {"I", "4464"}, {"L", "70000"}, {"X", "70000"}, {"F", "TRUE"}}));
  // Zero and false values, and the texts that are no number.
  {
    TableProgram p{"AssignZeroAndText",
                   setup({"BYTE B", "INTEGER I", "LONGINT L", "EXTENDED X", "BOOLEAN F", "STRING(20) S"},
                         {"B=0", "F=0"}),
                   {}};
    p.Cases.push_back(store("F", "B", "FALSE"));
    p.Cases.push_back(store("S", "F", "FALSE"));
    p.Cases.push_back(store("I", "\"12X3\"", "12"));
    p.Cases.push_back(store("I", "\"\"", "0"));
    p.Cases.push_back(store("I", "\"-5\"", "0"));
    p.Cases.push_back(store("I", "\" 12\"", "0"));
    p.Cases.push_back(store("B", "\"300\"", "44"));
    p.Cases.push_back(store("L", "\"4294967297\"", "1"));
    p.Cases.push_back(store("F", "\"\"", "FALSE"));
    p.Cases.push_back(store("F", "\"0\"", "TRUE"));
    p.Cases.push_back({"S=\"12X3\", I=S", {"S=\"12X3\"", "I=S", "PRINT I"}, "12"});
    p.Cases.push_back({"S=\"-5\", L=S", {"S=\"-5\"", "L=S", "PRINT L"}, "0"});
    all.push_back(p);
  }
  all.push_back(comparisons("BYTE", {"10", "10", "10", "10", "00", "10"}));
  all.push_back(comparisons("INTEGER", {"10", "10", "10", "10", "00", "10"}));
  all.push_back(comparisons("LONGINT", {"10", "10", "10", "10", "00", "10"}));
  all.push_back(comparisons("EXTENDED", {"10", "10", "10", "10", "00", "10"}));
  all.push_back(comparisons("BOOLEAN", {"01", "01", "01", "01", "10", "00"}));
  all.push_back(comparisons("STRING", {"10", "10", "10", "10", "01", "10"}));
  {
    TableProgram p{"PrintForms",
                   setup({"BYTE B", "INTEGER I", "LONGINT L", "EXTENDED X", "BOOLEAN F", "STRING(20) S"},
                         {"B=7", "I=300", "L=70000", "X=5000000000", "F=1", "S=\"AB\""}),
                   {}};
    p.Cases.push_back(print("B,B;B", "7       77"));
    p.Cases.push_back(print("I,I;I", "300     300300"));
    p.Cases.push_back(print("L,L;L", "70000   7000070000"));
    p.Cases.push_back(print("X,X;X", "5000000000      50000000005000000000"));
    p.Cases.push_back(print("F,F;F", "TRUE    TRUETRUE"));
    p.Cases.push_back(print("S,S;S", "AB      ABAB"));
    all.push_back(p);
  }
  // The programs that first showed the two targets apart.
  all.push_back({"NumberIntoText",
                 setup({"INTEGER I", "STRING S"}, {"I=42"}),
                 {{"S=I", {"S=I", "PRINT \"N=\"+S"}, "N=42"}, print("\"M=\"+I", "M=42")}});
  all.push_back({"BooleanSumTwice",
                 setup({"BOOLEAN F,G,H"}, {"F=1", "G=1"}),
                 {print("F+G", "FALSE"), store("H", "F+G", "FALSE")}});
  all.push_back({"IntegerAndOr", setup({"INTEGER A,B"}, {"A=12", "B=10"}), {print("A AND B, A OR B", "1       1")}});
  all.push_back({"BooleanIntoText", setup({"BOOLEAN F", "STRING S"}, {"F=1"}), {store("S", "F", "TRUE")}});
  all.push_back({"LongPower", setup({"LONGINT L,E"}, {"L=3", "E=65538"}), {print("L^E", "815005705")}});
  return all;
}

const std::vector<TableProgram>& programs() {
  static const std::vector<TableProgram> all = tablePrograms();
  return all;
}

std::string source(const TableProgram& p, const char* level) {
  std::string s = std::string(level) + "\rPROGRAM TABLE\r";
  for (const std::string& l : p.Setup) s += l + "\r";
  for (const TableCase& c : p.Cases)
    for (const std::string& l : c.Lines) s += l + "\r";
  return s + "END\r";
}

// The assembler report's error lines.
std::string assemblyErrors(const std::string& report) {
  std::string out, line;
  for (char c : report + "\r") {
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (line.find("***") != std::string::npos) out += line + "\n";
    line.clear();
  }
  return out;
}

// Target, optimizer level, program.
class RuntimeTable : public BasicRunTest,
                     public ::testing::WithParamInterface<std::tuple<int64_t, const char*, std::size_t>> {};

TEST_P(RuntimeTable, EveryCasePrintsItsLine) {
  const auto [target, level, index] = GetParam();
  const TableProgram& p = programs()[index];
  const BasicRun r = compileAndRunText(source(p, level), target);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << assemblyErrors(r.AssemblyReport);
  EXPECT_TRUE(r.Ran);
  for (std::size_t i = 0; i < p.Cases.size(); ++i) {
    const std::string printed = i < r.Lines.size() ? r.Lines[i] : "(no line)";
    EXPECT_EQ(printed, p.Cases[i].Expected) << p.Name << ", case " << p.Cases[i].Label;
  }
  EXPECT_EQ(r.Lines.size(), p.Cases.size()) << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeTable,
    ::testing::Combine(::testing::Values(int64_t{2}, int64_t{3}), ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON"),
                       ::testing::Range<std::size_t>(0, programs().size())),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) == 3 ? "QZ64_" : "VU24_") +
             (std::string(std::get<1>(info.param)) == "@OPTIMIZEON" ? "On_" : "Off_") +
             programs()[std::get<2>(info.param)].Name;
    });

// EXP squares along the exponent's bits: 1^4000000000 costs a few thousand
// instructions more than 1+4000000000, where a loop per unit would take
// about 10^10. The bound is the runner's instruction count of the run.
class RuntimePowerCost : public BasicRunTest, public ::testing::WithParamInterface<int64_t> {
 protected:
  int64_t instructions(const std::string& expression, const std::string& expected) {
    const BasicRun r = compileAndRun(
        {"PROGRAM POWER", "LONGINT L,E", "BEGIN", "L=1", "E=4000000000", "PRINT " + expression, "END"}, GetParam());
    EXPECT_TRUE(r.Ran);
    EXPECT_EQ(r.Lines, std::vector<std::string>{expected});
    return r.Instructions;
  }
};

TEST_P(RuntimePowerCost, AHugeExponentTakesFewInstructions) {
  const int64_t plain = instructions("L+E", "4000000001");
  const int64_t power = instructions("L^E", "1");
  ASSERT_GT(plain, 0);
  // The 65VU24 multiplies 32 bits in a loop of its own: up to 64 of them.
  const int64_t bound = GetParam() == 3 ? 10000 : 100000;
  EXPECT_LT(power - plain, bound) << "plain " << plain << ", power " << power;
  std::fprintf(stderr, "instructions %d 1+4000000000 %lld 1^4000000000 %lld\n", static_cast<int>(GetParam()),
               static_cast<long long>(plain), static_cast<long long>(power));
}

INSTANTIATE_TEST_SUITE_P(Targets, RuntimePowerCost, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 3 ? std::string("QZ64") : std::string("VU24"); });

}  // namespace
}  // namespace tav
