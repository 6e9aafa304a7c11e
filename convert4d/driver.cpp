// The converter's driver and line converter: the source is split at CR,
// every line is classified by its leading keyword (as a prefix of the
// upper-cased code) and rewritten, and at the end a function header from
// line 0 is completed with its parameters, result and declarations and put
// around the body.
#include <array>
#include <optional>
#include <string>

#include "convert4d/convert4d.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"

namespace tav {

using convert4d_detail::printbytes;
using convert4d_detail::trimview;

// Each run starts here; otherwise the header and declarations left by the previous method would be
// put around the next one's text.
void Convert4DReset() {
  Convert4DFunctionHeader = Text();
  Convert4DBlockDepth = 0;
  Convert4DIndent = Text();
  Convert4DDeclarations.clear();
  Convert4DResultType = Text();
  Convert4DParamCount = 0;
  Convert4DParamList = Text();
}

// Depth and indentation string change together, so text built before the call keeps the old level.
// At depth 2 the string is 8 blanks.
void IndentSwiftCode(bool increase) {
  if (increase) {
    ++Convert4DBlockDepth;
  } else if (--Convert4DBlockDepth < 0) {
    // A surplus block end is only reported; the depth goes back to 0, so filltext never gets a
    // negative count.
    printstring("*** IndentSwiftCode: Zu viele Block-Ende Befehle.");
    Convert4DBlockDepth = 0;
  }
  Convert4DIndent = filltext(' ', Convert4DBlockDepth * 4);
}

namespace {

// The block is only a counter, so an end keyword closes whatever was opened last: END FOR after an
// IF is not noticed.
enum class Statement {
  DeclareInt, DeclareText, DeclareBool, If, Else, EndIf, For, EndFor,
  Repeat, Until, While, EndWhile,
};

// Keywords in the order they are tried; the first prefix that matches wins,
// so "END IF" must not be shadowed by a shorter keyword listed before it.
constexpr std::array<std::pair<std::string_view, Statement>, 12> Keywords{{
    {"C_LONGINT", Statement::DeclareInt},
    {"C_TEXT", Statement::DeclareText},
    {"C_BOOLEAN", Statement::DeclareBool},
    {"IF", Statement::If},
    {"ELSE", Statement::Else},
    {"END IF", Statement::EndIf},
    {"FOR", Statement::For},
    {"END FOR", Statement::EndFor},
    {"REPEAT", Statement::Repeat},
    {"UNTIL", Statement::Until},
    {"WHILE", Statement::While},
    {"END WHILE", Statement::EndWhile},
}};

// Keywords match as prefixes: IFX:=1 is taken for an IF.
bool matcheskeyword(std::string_view upper, std::string_view keyword) {
  return upper.starts_with(keyword);
}

std::string expression(std::string_view e) { return Convert4DExpression(Text(e)).Elements; }

void openblock() { IndentSwiftCode(true); }
void closeblock() { IndentSwiftCode(false); }
const std::string& indent() { return Convert4DIndent.Elements; }

// A statement line; nullopt when no keyword matches.
std::optional<std::string> convertstatement(std::string_view code) {
  const std::string upper = uppertext(Text(code)).Elements;
  for (const auto& [keyword, kind] : Keywords) {
    if (!matcheskeyword(upper, keyword)) continue;
    // The keyword is matched on the upper-cased copy but cut off the original, which keeps its
    // case. The cap is there because substr throws when it starts past the end.
    const std::string_view rest = trimview(code.substr(std::min(keyword.size(), code.size())));
    std::string r;
    switch (kind) {
      case Statement::DeclareInt:
        // Declarations give an empty string, not nullopt, so the line counts as handled.
        // C_LONGINT($a;$b) collects "var a: Int = 0" and "var b: Int = 0".
        Convert4DVariables(Text("Int = 0"), Text(rest));
        return r;
      case Statement::DeclareText:
        Convert4DVariables(Text("String = \"\""), Text(rest));
        return r;
      case Statement::DeclareBool:
        Convert4DVariables(Text("Bool = false"), Text(rest));
        return r;
      case Statement::If:
        // The text is built before the block opens, so the brace lines up with "if" and only the
        // following lines move in.
        r = indent() + "if " + expression(rest) + "\r" + indent() + "{";
        openblock();
        return r;
      case Statement::Else:
        // Closing first puts "}" and "else" at the level of the "if"; the block is then opened
        // again for the other branch.
        closeblock();
        r = indent() + "}\r" + indent() + "else\r" + indent() + "{";
        openblock();
        return r;
      case Statement::For:
        // Convert4DForLoop opens the block itself, and leaves the depth alone when a bracket is
        // missing, so no openblock belongs here.
        return Convert4DForLoop(Text(rest)).Elements;
      case Statement::Repeat:
        r = indent() + "do\r" + indent() + "{";
        openblock();
        return r;
      case Statement::Until:
        closeblock();
        // The brackets of the condition are kept inside those of not: UNTIL(x=1) gives "while
        // not((x == 1))".
        return indent() + "}\r" + indent() + "while not(" + expression(rest) + ")";
      case Statement::While:
        r = indent() + "while " + expression(rest) + "\r" + indent() + "{";
        openblock();
        return r;
      case Statement::EndIf:
      case Statement::EndFor:
      case Statement::EndWhile:
        closeblock();
        return indent() + "}";
    }
  }
  // Unlike an empty string, nullopt lets Convert4DLine go on to try an assignment and then a plain
  // expression.
  return std::nullopt;
}

// A comment-only line 0 that names the method: "func Name ()" and its block.
void convertheader(std::string_view rest, bool isFunction) {
  auto [name, parameters] = convert4d_detail::splitidentifier(rest);
  if (isFunction)
    printbytes("Convert4DLine: IdentifierName = " + std::string(name) +
               ", KommentarText = " + std::string(parameters));
  // The empty "()" is a placeholder: Convert4DToSwift searches for it at the end to insert the
  // result type and the parameters.
  Convert4DFunctionHeader = Text("func " + std::string(name) + " ()\r{");
  // No source line closes this block; Convert4DToSwift writes its "}" itself.
  openblock();
  if (isFunction) printbytes("Convert4DLine: FunctionHeader = " + Convert4DFunctionHeader.Elements);
  Parse4DFunctionParam(Text(parameters));
}

}  // namespace

Text Convert4DLine(const Text& lineText, int64_t index) {
  const std::string read = convert4d_detail::readtabs(lineText.Elements);
  const std::string_view line = trimview(read);
  // The comment starts at the last "//" of the line, quotes or not.
  std::string_view code = line;
  std::string_view comment;
  std::size_t p = line.rfind("//");
  if (p != std::string_view::npos) {
    comment = trimview(line.substr(p + 2));
    code = line.substr(0, p);
  }

  // The line is trimmed, so code is empty only for an empty line or when the last "//" stands at
  // its very start.
  if (code.empty()) {
    const std::string upper = uppertext(Text(comment)).Elements;
    if (index == 0 && upper.starts_with("PROCEDURE")) {
      // 9 is the length of "PROCEDURE", as 8 below is that of "FUNCTION". The header waits in the
      // module state, hence the empty return.
      convertheader(trimview(comment.substr(9)), false);
      return Text();
    }
    if (index == 0 && upper.starts_with("FUNCTION")) {
      convertheader(trimview(comment.substr(8)), true);
      return Text();
    }
    if (comment.empty()) return Text();
    return Text(" // " + std::string(comment));
  }

  std::string result;
  if (auto statement = convertstatement(code)) {
    result = std::move(*statement);
  } else if (std::size_t a = code.find(":="); a != std::string_view::npos) {
    // The first ":=" divides the line, and both sides are converted: $1:=$2+1 becomes
    // "func_param_1 = func_param_2 + 1".
    std::string_view lhs = trimview(code.substr(0, a));
    std::string_view rhs = trimview(code.substr(a + 2));
    printbytes("Convert4DLine: IdentifierName = '" + std::string(lhs) + "'.");
    std::string conv = expression(rhs);
    printbytes("Convert4DLine: conv = '" + conv + "'.");
    result = indent() + expression(lhs) + " = " + conv;
  } else {
    result = indent() + expression(code);
  }
  // After an IF the comment lands behind the opening brace, the end of the text; after a
  // declaration it is the only text the line yields.
  if (!comment.empty()) result += " // " + std::string(comment);
  return Text(std::move(result));
}

Text Convert4DToSwift(const Text& source) {
  Convert4DReset();
  std::string out;
  bool blankWritten = false;
  std::vector<Text> lines = splittext(source, '\r');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Text line = trimtext(Text(convert4d_detail::readtabs(lines[i].Elements)));
    printstring("");
    printbytes("#" + formatnumber(static_cast<int64_t>(i) + 1, ' ', 1, true) +
               ": Convert4DToSwift: '" + line.Elements + "'");
    if (line.empty()) {
      // Runs of blank lines shrink to one and none opens the output. Lines that yield no text
      // leave the flag set, so blanks on both sides of a declaration merge too.
      if (!out.empty() && !blankWritten) {
        out += '\r';
        blankWritten = true;
      }
      continue;
    }
    Text r = Convert4DLine(line, static_cast<int64_t>(i));
    if (!r.empty()) {
      out += r.Elements;
      out += '\r';
      blankWritten = false;
    }
  }

  // The reference stays valid below, since the later assignments change the same Text object.
  std::string& header = Convert4DFunctionHeader.Elements;
  if (!header.empty()) {
    while (!out.empty() && out.back() == '\r') out.pop_back();
    out += '\r';
    // The header's block is still open, so with balanced source blocks the depth is 1 and the
    // return is indented by four blanks.
    if (!Convert4DResultType.empty()) out += indent() + "return (func_result)\r";
    out += '}';
  }
  // The result type must go in before the parameters, which overwrite the "()" searched for here:
  // "func F ()" becomes "func F () -> Int", then "func F (func_param_1: Int) -> Int".
  if (!Convert4DResultType.empty())
    Convert4DFunctionHeader =
        replacetext(Convert4DFunctionHeader, Text("()"),
                    Text("() -> " + Convert4DResultType.Elements), 1, false);
  if (!Convert4DParamList.empty())
    Convert4DFunctionHeader = replacetext(Convert4DFunctionHeader, Text("()"),
                                          Text("(" + Convert4DParamList.Elements + ")"), 1, false);
  // The stored type is already a Swift name; Convert4DType accepts those as well, so "Int" gives
  // "Int = 0".
  if (!Convert4DResultType.empty())
    header += "\r" + indent() + "var func_result: " +
              Convert4DType(Convert4DResultType, true).Elements;
  // Without a function header the declarations alone fill this string, and the output then starts
  // with a CR and the var lines, ahead of the body.
  if (!Convert4DDeclarations.empty()) {
    header += '\r';
    for (const Text& d : Convert4DDeclarations) header += indent() + d.Elements + "\r";
  }
  // Each declaration already ends in a CR, so this one leaves a blank line before the body; with
  // no declarations it just ends the header's last line.
  if (!header.empty()) return Text(header + "\r" + out);
  return Text(std::move(out));
}

}  // namespace tav
