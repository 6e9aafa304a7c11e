// Declarations, header parameters and types: C_ declarations become Swift
// var lines, the parameter list of a PROCEDURE or FUNCTION comment becomes
// func_param_1, func_param_2, ... with a comment line naming each 4D name,
// and 4D type names map to Swift types. Nothing here returns output text;
// it all collects in the converter state for the driver.
#include <string>

#include "convert4d/convert4d.h"
#include "tools/diag.h"
#include "tools/strings.h"
#include "tools/textsearch.h"

namespace tav {

using convert4d_detail::trimview;

void Convert4DVariables(const Text& typeAndInit, const Text& list) {
  std::string_view l = list.Elements;
  if (l.empty() || l[0] != '(') {
    printstring("*** Convert4DVariables: Klammer auf fehlt.");
    return;
  }
  std::string_view a = trimview(l.substr(1));
  std::size_t p = a.find(')');
  if (p == std::string_view::npos) {
    printstring("*** Convert4DVariables: Klammer zu fehlt.");
    return;
  }
  std::string_view names = a.substr(0, p);
  do {
    auto [name, r] = convert4d_detail::splitidentifier(names);
    names = r.empty() ? r : trimview(r.substr(1));  // the separator, whatever byte it is
    if (!name.empty() && name[0] == '$') name.remove_prefix(1);
    Convert4DDeclarations.push_back(
        Text("var " + std::string(name) + ": " + typeAndInit.Elements));
  } while (!names.empty());
}

namespace {

// One parameter of the header: numbered, listed, and named in a comment.
void addparameter(std::string_view name, const Text& type) {
  ++Convert4DParamCount;
  std::string entry = "func_param_" + std::to_string(Convert4DParamCount) + ": " + type.Elements;
  if (!Convert4DParamList.empty()) Convert4DParamList.Elements += ", ";
  Convert4DParamList.Elements += entry;
  if (!name.empty()) Convert4DDeclarations.push_back(Text("// " + entry + " = " + std::string(name)));
}

void readresulttype(std::string_view text) {
  std::size_t k = text.find(':');
  if (k == std::string_view::npos) return;
  std::string_view r = trimview(text.substr(k + 1));
  if (!r.empty() && r.back() == ';') r.remove_suffix(1);
  Convert4DResultType = Convert4DType(Text(r), false);
}

}  // namespace

void Parse4DFunctionParam(const Text& restText) {
  Convert4DParamCount = 0;
  std::string_view rest = restText.Elements;
  if (!rest.empty() && rest.back() == ';') rest = trimview(rest.substr(0, rest.size() - 1));
  std::size_t p = rest.find(')');
  if (p == std::string_view::npos) {
    readresulttype(rest);
    return;
  }
  std::string_view q = rest.substr(0, p);
  std::string_view after = trimview(rest.substr(p + 1));
  if (!q.empty() && q[0] == '(') q = trimview(q.substr(1));
  if (!q.empty() && q.back() == ')') q = trimview(q.substr(0, q.size() - 1));
  std::string d = std::string(q) + ";";
  while (true) {
    std::size_t i = d.find(':');
    if (i == std::string::npos) {
      printstring("*** Parse4DFunctionParam: Typendefinition fehlt.");
      break;
    }
    std::string_view dv = d;
    std::string_view names = trimview(dv.substr(0, i));
    std::string_view h = trimview(dv.substr(i + 1));
    std::size_t j = h.find(';');
    Text type = Convert4DType(Text(trimview(h.substr(0, j))), false);
    // Names are not trimmed one by one: a blank after a comma stays.
    while (true) {
      std::size_t comma = names.find(',');
      if (comma == std::string_view::npos) {
        addparameter(names, type);
        break;
      }
      addparameter(names.substr(0, comma), type);
      names = names.substr(comma + 1);
      if (names.empty()) break;
    }
    std::string_view next = trimview(h.substr(j + 1));
    if (next.empty()) break;
    d = std::string(next);
  }
  readresulttype(after);
}

Text Convert4DType(const Text& name, bool withInit) {
  std::string upper = uppercasestring(textstring(name));
  std::string_view type, init;
  if (upper == "LONGINT" || upper == "INTEGER" || upper == "INT") {
    type = "Int";
    init = "0";
  } else if (upper == "BOOLEAN" || upper == "BOOL") {
    type = "Bool";
    init = "false";
  } else if (upper == "STRING" || upper == "TEXT" || upper == "STR255") {
    type = "String";
    init = "\"\"";
  } else {
    return Text();
  }
  return Text(withInit ? std::string(type) + " = " + std::string(init) : std::string(type));
}

}  // namespace tav
