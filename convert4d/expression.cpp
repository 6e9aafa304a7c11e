// The expression converter: one 4D expression rewritten as Swift text, term
// by term from left to right, without precedence or types. A term is cut off
// the front, the byte after it names the operator, and the rest is converted
// the same way. The rest of a line is walked in a loop on views (a long line
// is not copied once per term); only brackets recurse, and only as deep as
// Convert4DMaxNesting.
#include <array>
#include <string>

#include "convert4d/convert4d.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/textsearch.h"

namespace tav {

namespace convert4d_detail {

std::string readtabs(std::string_view s) {
  std::string read(s);
  bool quoted = false;
  for (char& c : read) {
    if (c == '"') quoted = !quoted;
    else if (c == '\t' && !quoted) c = ' ';
  }
  return read;
}

std::string_view trimview(std::string_view s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(a, e - a + 1);
}

void printbytes(std::string_view bytes) { printstring(textfilestring(Text(bytes))); }

namespace {

// Letters whose upper case begins with A-Z: a-z, A-Z and the sharp s.
bool identifierbyte(std::string_view s, std::size_t i) {
  auto c = static_cast<uint8_t>(s[i]);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 223) return true;
  if ((c >= '0' && c <= '9') || c == '_' || c == ' ' || c == '"' || c == '$') return true;
  if (c == '<') return i + 1 < s.size() && s[i + 1] == '>';
  if (c == '>') return i > 0 && s[i - 1] == '<';
  return false;
}

}  // namespace

std::pair<std::string_view, std::string_view> splitidentifier(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && identifierbyte(s, i)) ++i;
  return {trimview(s.substr(0, i)), trimview(s.substr(i))};
}

}  // namespace convert4d_detail

using convert4d_detail::printbytes;
using convert4d_detail::trimview;

std::pair<Text, Text> Split4DIdentifier(const Text& text) {
  const std::string read = convert4d_detail::readtabs(text.Elements);
  auto [id, rest] = convert4d_detail::splitidentifier(read);
  return {Text(id), Text(rest)};
}

namespace {

// 4D commands that the tool library offers, by the name of its routine.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> CommandRenames{{
    {"Substring", "mid"},
    {"Length", "len"},
    {"Test path name", "testpath"},
    {"Position", "position"},
    {"Character code", "asc"},
    {"Char", "char"},
    {"RightString", "right"},
    {"ReplaceString", "replace"},
    {"Hex2Dec", "dec"},
    {"PathNameToFolderPath", "pathtofolderpath"},
    {"PathNameToFileName", "pathtofilename"},
    {"AlignDate", "aligndate"},
    {"AlignTime", "aligntime"},
}};

std::string_view commandname(std::string_view id) {
  for (const auto& [from, to] : CommandRenames)
    if (id == from) return to;
  return id;
}

// A plain term: parameters, the result, "<>" globals, everything else as written.
std::string termform(std::string_view id, int64_t n) {
  if (!id.empty() && id[0] == '$') {
    if (n >= 1) return "func_param_" + std::to_string(n);
    if (id.size() >= 2 && id[1] == '0') return "func_result";
    return std::string(id.substr(1));
  }
  if (id.size() >= 2 && id[0] == '<' && id[1] == '>') return std::string(id.substr(2));
  return std::string(id);
}

struct Operator {
  std::string_view text;
  std::size_t skip;
};

// The Swift operator for the byte after a term; skip 0 for an illegal one.
Operator operatorafter(uint8_t ch, uint8_t next) {
  switch (ch) {
    case ')': return {")", 1};
    case ';': return {", ", 1};
    case '+': return {" + ", 1};
    case '-': return {" - ", 1};
    case '*': return {" * ", 1};
    case '/': return {" / ", 1};
    case '%': return {" % ", 1};
    case '\\': return {" / ", 1};
    case '=': return {" == ", 1};
    case '#': return {" != ", 1};
    case '>': return next == '=' ? Operator{" >= ", 2} : Operator{" > ", 1};
    case '<': return next == '=' ? Operator{" <= ", 2} : Operator{" < ", 1};
    case '&': return {" && ", 1};
    case '|': return {" || ", 1};
    case '^': return next == '|' ? Operator{" ^ ", 2} : Operator{" ** ", 1};
    default: return {"", 0};
  }
}

struct Bracket {
  std::string_view open, close;  // as written in 4D
  std::string_view before, after;  // as written in Swift
  std::string_view message;       // printed when the close is missing or nothing is inside
};

constexpr Bracket Parenthesis{"(", ")", "(", ")", "*** Convert4DExpression: Klammer zu ')' fehlt: "};
constexpr Bracket ArrayIndex{"{", "}", "[", "]",
                             "*** Convert4DExpression: Array-Index-Klammer zu '}' fehlt: "};
constexpr Bracket StringIndex{"[[", "]]", ".index(", ")",
                              "*** Convert4DExpression: String-Index-Klammer zu ']]' fehlt: "};
constexpr Bracket TableIndex{"[", "]", "[", "]",
                             "*** Convert4DExpression: Table-Klammer zu ']' fehlt: "};

std::string convert(std::string_view expr, int64_t nesting);

// Converts the bracketed part at the front of t into out; t becomes the rest.
// False when the bracket is unmatched or empty (the message is printed).
bool convertbracket(const Bracket& b, std::string_view& t, std::string& out, int64_t nesting) {
  std::size_t end = matchingend(t, b.open, b.close);
  std::string_view inner;
  std::string_view rest = t;
  if (end != std::string_view::npos) {
    inner = t.substr(b.open.size(), end - b.close.size() - b.open.size());
    rest = t.substr(end);
  }
  if (inner.empty()) {
    printbytes(std::string(b.message) + std::string(rest));
    return false;
  }
  out += b.before;
  out += convert(inner, nesting + 1);
  out += b.after;
  t = rest;
  return true;
}

// The converted text of expr. A part that fails converts to nothing; what
// was converted before it stays.
std::string convert(std::string_view expr, int64_t nesting) {
  std::string out;
  if (nesting > Convert4DMaxNesting) {
    printbytes("*** Convert4DExpression: Klammern zu tief verschachtelt: " + std::string(expr));
    return out;
  }
  std::string_view t = expr;
  while (true) {
    t = trimview(t);
    if (t.empty()) return out;
    switch (t[0]) {
      case '"': {
        std::size_t q = t.find('"', 1);
        if (q == std::string_view::npos) {
          printbytes("*** Convert4DExpression: Anf\xFC" "hrungszeichen zu fehlt: " + std::string(t));
          return out + std::string(t);
        }
        out += t.substr(0, q + 1);
        t = t.substr(q + 1);
        continue;
      }
      case '(':
        if (!convertbracket(Parenthesis, t, out, nesting)) return out;
        continue;
      case '{':
        if (!convertbracket(ArrayIndex, t, out, nesting)) return out;
        continue;
      case '[':
        if (!convertbracket(t.substr(0, 2) == "[[" ? StringIndex : TableIndex, t, out, nesting))
          return out;
        continue;
      default:
        break;
    }

    auto [id, rest] = convert4d_detail::splitidentifier(t);
    uint8_t ch = rest.empty() ? 0 : static_cast<uint8_t>(rest[0]);
    uint8_t next = rest.size() < 2 ? 0 : static_cast<uint8_t>(rest[1]);

    if (ch == '(') {  // a call
      std::size_t end = matchingend(rest, "(", ")");
      if (end == std::string_view::npos || end == 2) {
        printstring("*** Convert4DExpression: Klammer zu ')' fehlt.");
        return out;
      }
      out += commandname(id);
      out += '(';
      out += convert(rest.substr(1, end - 2), nesting + 1);
      out += ')';
      t = rest.substr(end);
      continue;
    }

    int64_t n = id.size() > 1 ? texttoint(Text(id.substr(1))) : 0;
    printparts("Convert4DExpression: nextzchn = ", int64_t{ch}, ", secondzchn = ", int64_t{next},
               ", Number = ", n);
    std::string term = termform(id, n);
    if (rest.empty()) return out + term;
    if (ch == '{' || ch == '[') {
      out += term;
      t = rest;
      continue;
    }
    Operator op = operatorafter(ch, next);
    if (op.skip == 0) {
      printbytes("*** Illegaler Operator: '" + std::to_string(ch) + "', Ausdruck = '" + term +
                 "', Zeile = '" + std::string(rest) + "'");
      return out;
    }
    out += term;
    out += op.text;
    t = rest.substr(op.skip);
  }
}

}  // namespace

Text Convert4DExpression(const Text& expr) { return Text(convert(convert4d_detail::readtabs(expr.Elements), 0)); }

}  // namespace tav
