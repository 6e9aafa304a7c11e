// FOR loops: FOR(variable;start;end) and FOR(variable;start;end;step) become
// a three-part Swift loop header and an opening brace. The direction of the
// test follows the sign of the step as written.
#include <string>

#include "convert4d/convert4d.h"
#include "tools/diag.h"

namespace tav {

using convert4d_detail::trimview;

namespace {

// The field up to the next ";" of f (f is trimmed first); f moves past it.
std::string_view takefield(std::string_view& f) {
  f = trimview(f);
  std::size_t p = f.find(';');
  if (p == std::string_view::npos) {
    std::string_view field = f;
    f = {};
    return field;
  }
  std::string_view field = f.substr(0, p);
  f = f.substr(p + 1);
  return field;
}

std::string expression(std::string_view field) {
  return Convert4DExpression(Text(field)).Elements;
}

}  // namespace

Text Convert4DForLoop(const Text& text) {
  std::string_view t = text.Elements;
  if (t.empty() || t[0] != '(') {
    printstring("*** Convert4DForLoop: Klammer auf fehlt.");
    return text;
  }
  std::string_view inner = trimview(t.substr(1));
  if (inner.empty() || inner.back() != ')') {
    printstring("*** Convert4DForLoop: Klammer zu fehlt.");
    return Text(inner);
  }
  std::string fields = std::string(inner.substr(0, inner.size() - 1)) + ";";
  std::string_view f = fields;
  // The variable is taken as written, a leading "$" dropped.
  std::size_t semi = f.find(';');
  std::string_view v = f.substr(0, semi);
  if (!v.empty() && v[0] == '$') v.remove_prefix(1);
  f = f.substr(semi + 1);
  std::string start = expression(takefield(f));
  std::string end = expression(takefield(f));
  std::string step(trimview(expression(takefield(f))));

  const std::string var(v);
  const std::string& indent = Convert4DIndent.Elements;
  std::string header = indent + "for " + var + " = " + start + "; " + var;
  if (step.empty() || step == "1" || step == "+ 1") {
    header += " <= " + end + "; ++" + var;
  } else if (step == "- 1") {
    header += " >= " + end + "; --" + var;
  } else if (step[0] == '-') {
    header += " >= " + end + "; " + var + " = " + var + " - " + step.substr(1);
  } else if (step[0] == '+') {
    header += " <= " + end + "; " + var + " = " + var + " +" + step.substr(1);
  } else {
    header += " <= " + end + "; " + var + " = " + var + " + " + step;
  }
  header += "\r" + indent + "{";
  IndentSwiftCode(true);
  return Text(std::move(header));
}

}  // namespace tav
