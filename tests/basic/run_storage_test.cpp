// Every value type in every storage class the compiler gives it, compiled,
// assembled and run on both targets with the optimizer off and on: a value
// is stored, read back, changed through an expression of itself and read
// again. Array elements are written between two neighbours that must keep
// their values (packed BOOLEAN bits, STRING element sizes); a VAR parameter
// leaves the change in its caller's variable; a PTR parameter is a POINTER
// to the variable it was given, equal to another of the same variable and
// unequal to one of another.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct TypeCase {
  const char* Name;       // test-name part
  const char* Decl;       // the type as declared
  const char* Param;      // the type as a parameter's
  const char* First;      // the value stored first
  const char* Change;     // the new value, an expression of X
  const char* Neighbour;  // what array neighbours hold
  const char* ShownFirst;
  const char* ShownChanged;
  const char* ShownNeighbour;
};

const std::vector<TypeCase>& typeCases() {
  static const std::vector<TypeCase> cases = {
      {"Byte", "BYTE", "BYTE", "200", "X+100", "7", "200", "44", "7"},
      {"Integer", "INTEGER", "INTEGER", "60000", "X+6000", "7", "60000", "464", "7"},
      {"Longint", "LONGINT", "LONGINT", "4000000000", "X+300000000", "7", "4000000000", "5032704", "7"},
      {"Extended", "EXTENDED", "EXTENDED", "10000000000000000000", "X+9000000000000000000", "7", "10000000000000000000",
       "553255926290448384", "7"},
      {"Boolean", "BOOLEAN", "BOOLEAN", "1", "NOT X", "1", "TRUE", "FALSE", "TRUE"},
      {"String", "STRING(10)", "STRING", "\"AB\"", "X+\"CDE\"", "\"PQ\"", "AB", "ABCDE", "PQ"},
      // Two POINTERs made at the start, to G0 and to G1; a POINTER is shown
      // as the one it equals.
      {"Pointer", "POINTER", "POINTER", "P0", "P1", "P0", "A", "B", "A"},
  };
  return cases;
}

enum Storage { Global, Private, Frame, Register, Aux, Element, VarParameter, PtrParameter };
const char* const kStorageNames[] = {"Global", "Private", "Frame",        "Register",
                                     "Aux",    "Element", "VarParameter", "PtrParameter"};
constexpr int kStorageCount = 8;

bool isPointer(const TypeCase& t) { return std::string(t.Decl) == "POINTER"; }

// What the compiler refuses: REGISTER STRING and REGISTER POINTER on the
// 68QZ64 (error 161).
bool refused(const TypeCase& t, Storage s, int64_t target) {
  return s == Register && target == 3 && (std::string(t.Decl).rfind("STRING", 0) == 0 || isPointer(t));
}

// The line that shows a value: PRINT, or for a POINTER which of the two
// made at the start it equals.
std::string show(const TypeCase& t, const std::string& x) {
  if (!isPointer(t)) return "PRINT " + x + "\r";
  return "IF " + x + "=P0 THEN PRINT \"A\" ELSE PRINT \"B\"\r";
}

std::string storageProgram(const TypeCase& t, Storage s) {
  const std::string decl = t.Decl;
  std::string src = "PROGRAM STORE\r";
  std::string begin = "BEGIN\r";
  if (isPointer(t) && s != PtrParameter) {
    src += "BYTE G0,G1\rPOINTER P0,P1\rPROCEDURE MAKE(PTR A:BYTE;PTR B:BYTE)\rBEGIN\rP0=A\rP1=B\rEND\r";
    begin += "MAKE G0,G1\r";
  }
  std::string body;
  const std::string x = s == Element ? "X(2)" : "X";
  auto change = [&](const std::string& expr) {
    std::string e = expr;
    if (s == Element)
      for (std::size_t at = e.find('X'); at != std::string::npos; at = e.find('X', at + 4)) e.replace(at, 1, "X(2)");
    return e;
  };
  if (s == Element) body += "X(1)=" + std::string(t.Neighbour) + "\rX(3)=" + t.Neighbour + "\r";
  body += x + "=" + t.First + "\r" + show(t, x);
  body += x + "=" + change(t.Change) + "\r";
  if (s != Element) body += show(t, x);
  else if (isPointer(t)) body += show(t, "X(1)") + show(t, "X(2)") + show(t, "X(3)");
  else body += "PRINT X(1);\" \";X(2);\" \";X(3)\r";
  switch (s) {
    case Global: src += decl + " X\r" + begin + body; break;
    case Aux: src += "AUX " + decl + " X\r" + begin + body; break;
    case Element: src += "ARRAY " + decl + " X(3)\r" + begin + body; break;
    case VarParameter:
      src += decl + " G\rPROCEDURE RUN(VAR X:" + t.Param + ")\rBEGIN\r" + body + "END\r" + begin + "RUN G\r" +
             show(t, "G");
      break;
    case PtrParameter:
      return src + decl + " G,H\rPOINTER P\rPROCEDURE TAKE(PTR X:" + t.Param +
             ")\rBEGIN\rP=X\rIF P=X THEN PRINT \"GLEICH\"\rEND\rPROCEDURE SAME(PTR X:" + t.Param +
             ")\rBEGIN\rIF P=X THEN PRINT \"GLEICH\" ELSE PRINT \"ANDERS\"\rEND\rBEGIN\rTAKE G\rSAME G\rSAME "
             "H\rEND\r";
    case Private:
    case Frame:
    case Register: {
      const char* kind = s == Private ? "PRIVATE " : s == Register ? "REGISTER " : "";
      src += "PROCEDURE RUN\r" + std::string(kind) + decl + " X\rBEGIN\r" + body + "END\r" + begin + "RUN\r";
      break;
    }
  }
  return src + "END\r";
}

std::vector<std::string> expected(const TypeCase& t, Storage s) {
  if (s == Element && isPointer(t)) return {t.ShownFirst, t.ShownNeighbour, t.ShownChanged, t.ShownNeighbour};
  if (s == Element)
    return {t.ShownFirst, std::string(t.ShownNeighbour) + " " + t.ShownChanged + " " + t.ShownNeighbour};
  if (s == VarParameter) return {t.ShownFirst, t.ShownChanged, t.ShownChanged};
  if (s == PtrParameter) return {"GLEICH", "GLEICH", "ANDERS"};
  return {t.ShownFirst, t.ShownChanged};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class StorageTable
    : public BasicRunTest,
      public ::testing::WithParamInterface<std::tuple<std::size_t, int, const char*, int64_t>> {};

TEST_P(StorageTable, KeepsAndChangesItsValue) {
  const auto [typeIndex, storage, optimize, target] = GetParam();
  const TypeCase& type = typeCases()[typeIndex];
  const Storage s = static_cast<Storage>(storage);
  const std::string source = std::string(optimize) + "\r" + storageProgram(type, s);
  const BasicRun r = compileAndRunText(source, target);
  if (refused(type, s, target)) {
    // The row proves the refusal: error 161 and nothing else, nothing run.
    std::vector<int64_t> codes;
    std::istringstream listing(r.Listing);
    for (std::string l; std::getline(listing, l);)
      if (l.rfind("*** Fehler ", 0) == 0) codes.push_back(std::stoll(l.substr(11)));
    EXPECT_FALSE(r.Compiled);
    EXPECT_FALSE(codes.empty()) << r.Listing;
    for (int64_t code : codes) EXPECT_EQ(code, 161) << r.Listing;
    return;
  }
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran) << joined(r.Screen);
  EXPECT_EQ(joined(r.Lines), joined(expected(type, s))) << source << "\n" << r.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Types, StorageTable,
                         ::testing::Combine(::testing::Range<std::size_t>(0, typeCases().size()),
                                            ::testing::Range(0, kStorageCount),
                                            ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEREDUNDANT"),
                                            ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           const std::string o = std::get<2>(info.param);
                           return std::string(typeCases()[std::get<0>(info.param)].Name) + "_" +
                                  kStorageNames[std::get<1>(info.param)] +
                                  (o == "@OPTIMIZEOFF" ? "_Off" : "_Redundant") +
                                  (std::get<3>(info.param) == 3 ? "_QZ64" : "_VU24");
                         });

}  // namespace
}  // namespace tav
