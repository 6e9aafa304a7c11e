// C_ declarations, header parameter lists, result types and type names.
#include <gtest/gtest.h>

#include "convert4d/convert4d.h"
#include "tools/diag.h"

namespace tav {
namespace {

// Feeds table rows to Convert4DVariables, Parse4DFunctionParam and Convert4DType and compares what
// they leave behind. The first two return their results in globals: the declaration lines, which
// declarations() copies into plain strings, the parameter list and the result type. Their tests
// therefore call Convert4DReset first, or lines from an earlier row would be counted too. Messages
// are printed, and CaptureOutput collects them for the comparison.
std::vector<std::string> declarations() {
  std::vector<std::string> r;
  for (const Text& d : Convert4DDeclarations) r.push_back(d.Elements);
  return r;
}

struct VariablesCase {
  const char* typeAndInit;
  const char* list;
  std::vector<std::string> added;
  const char* message;  // "" for none
};

class VariablesTable : public ::testing::TestWithParam<VariablesCase> {};

TEST_P(VariablesTable, AddOneVarLinePerName) {
  Convert4DReset();
  CaptureOutput out;
  Convert4DVariables(Text(GetParam().typeAndInit), Text(GetParam().list));
  EXPECT_EQ(declarations(), GetParam().added);
  EXPECT_EQ(out.text(), std::string(GetParam().message));
}

// Names are separated by semicolons and lose their "$" and the blanks around them; text after the
// closing parenthesis is ignored. An empty list still adds one line, with an empty name. If a
// parenthesis is missing nothing is added, even though "($a" contains a complete name.
INSTANTIATE_TEST_SUITE_P(
    Rows, VariablesTable,
    ::testing::Values(
        VariablesCase{"Int = 0", "($a;$b)", {"var a: Int = 0", "var b: Int = 0"}, ""},
        VariablesCase{"String = \"\"", "(vName)", {"var vName: String = \"\""}, ""},
        VariablesCase{"Bool = false", "($ok)", {"var ok: Bool = false"}, ""},
        VariablesCase{"Int = 0", "()", {"var : Int = 0"}, ""},
        VariablesCase{"Int = 0", "( $a ; $b ) trailing", {"var a: Int = 0", "var b: Int = 0"}, ""},
        VariablesCase{"Int = 0", "$a", {}, "*** Convert4DVariables: Klammer auf fehlt.\n"},
        VariablesCase{"Int = 0", "", {}, "*** Convert4DVariables: Klammer auf fehlt.\n"},
        VariablesCase{"Int = 0", "($a", {}, "*** Convert4DVariables: Klammer zu fehlt.\n"}));

// The name a parameter had in the source survives just in the comments, since the list renames it
// to func_param_ and its number.
struct HeaderCase {
  const char* rest;
  const char* paramList;
  std::vector<std::string> comments;
  const char* resultType;
  const char* message;
};

class HeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTable, ReadsParametersAndResult) {
  Convert4DReset();
  CaptureOutput out;
  Parse4DFunctionParam(Text(GetParam().rest));
  EXPECT_EQ(Convert4DParamList.Elements, GetParam().paramList);
  EXPECT_EQ(declarations(), GetParam().comments);
  EXPECT_EQ(Convert4DResultType.Elements, GetParam().resultType);
  EXPECT_EQ(out.text(), std::string(GetParam().message));
}

// Semicolons separate groups and a comma separates names that share a type, so "a, b : Integer"
// gives two Int parameters. A parameter without a name still takes a number but gets no comment:
// in "(,a : Bool)" the first comment is for func_param_2. A group without a colon stops with a
// message and leaves the list empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderTable,
    ::testing::Values(
        HeaderCase{"($a : Integer; $b : Text) : Boolean",
                   "func_param_1: Int, func_param_2: String",
                   {"// func_param_1: Int = $a", "// func_param_2: String = $b"}, "Bool", ""},
        HeaderCase{"(a, b : Integer)", "func_param_1: Int, func_param_2: Int",
                   {"// func_param_1: Int = a", "// func_param_2: Int =  b"}, "", ""},
        HeaderCase{"($x : Real)", "func_param_1: ", {"// func_param_1:  = $x"}, "", ""},
        HeaderCase{": Integer", "", {}, "Int", ""},
        HeaderCase{": Integer;", "", {}, "Int", ""},
        HeaderCase{"($a; $b)", "", {}, "", "*** Parse4DFunctionParam: Typendefinition fehlt.\n"},
        HeaderCase{"(: Integer)", "func_param_1: Int", {}, "", ""},
        HeaderCase{"(,a : Bool)", "func_param_1: Bool, func_param_2: Bool",
                   {"// func_param_2: Bool = a"}, "", ""},
        HeaderCase{"", "", {}, "", ""}));

// A name that is not known gives an empty string in both forms, without an initial value. Blanks
// are not trimmed here, so " Int" counts as unknown.
TEST(Types, NamesCompareAfterUpperCasing) {
  struct Row {
    const char* name;
    const char* plain;
    const char* withInit;
  };
  for (const Row& r : {Row{"longint", "Int", "Int = 0"}, Row{"Integer", "Int", "Int = 0"},
                       Row{"INT", "Int", "Int = 0"}, Row{"bool", "Bool", "Bool = false"},
                       Row{"Boolean", "Bool", "Bool = false"},
                       Row{"str255", "String", "String = \"\""},
                       Row{"Text", "String", "String = \"\""}, Row{"Real", "", ""},
                       Row{" Int", "", ""}}) {
    EXPECT_EQ(Convert4DType(Text(r.name), false).Elements, r.plain) << r.name;
    EXPECT_EQ(Convert4DType(Text(r.name), true).Elements, r.withInit) << r.name;
  }
}

}  // namespace
}  // namespace tav
