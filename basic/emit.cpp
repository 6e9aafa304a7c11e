// Corvanic's layout of generated lines and the end of a statement; see emit.h.
#include "basic/emit.h"

#include <cstring>
#include <string_view>

#include "basic/errors.h"
#include "basic/state.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

// Gathers the compact lines of one statement in bas_StatementLines and, when the statement ends,
// writes them laid out to bas_OutputLines. The emitting functions build a line for bas_Target and
// hand it to appendStatementLine, so bas_EndStatement must follow before their text reaches the
// output. The layout functions and the two compacting functions rest on one rule, a mnemonic of
// three characters or of five when the fourth is a ".", and must change together.
bool startsWith(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && (prefix.empty() || s[0] == prefix[0]) &&
         s.compare(0, prefix.size(), prefix) == 0;
}

// The two bytes of s from 0-based index at, or fewer at the end.
std::string_view twoBytesAt(const std::string& s, std::size_t at) {
  // substr throws when its start lies beyond the end, so a short line gives an empty view here.
  if (at >= s.size()) return {};
  return std::string_view(s).substr(at, 2);
}

// True when the lines L and N push and pop the same value.
bool cancellingPair(const std::string& l, const std::string& n) {
  if (bas_Target == bas_Target68QZ64) {
    // The two size characters stand behind the five of PUSHD. Rebuilding both whole lines from
    // them lets a pair match only when size and register R0 agree and nothing follows.
    const std::string_view x = twoBytesAt(l, 5);
    if (l == std::string(voc::PUSHD).append(x).append(voc::R0) && n == std::string(voc::POPD).append(x).append(voc::R0))
      return true;
    const std::string_view y = twoBytesAt(l, 4);
    if (l == std::string(voc::POPD).append(y).append(voc::R0) && n == std::string(voc::PUSHD).append(y).append(voc::R0))
      return true;
  }
  // Runtime calls match in the order push, pop only, and by the whole type name: JSRPUSH.INTEGER
  // cancels JSRPOP.INTEGER but no other pop. STRING and POINTER on the 68QZ64 come here too.
  if (!startsWith(l, voc::JSRPUSH_) || !startsWith(n, voc::JSRPOP_)) return false;
  return std::string_view(l).substr(voc::JSRPUSH_.size()) == std::string_view(n).substr(voc::JSRPOP_.size());
}

// A line that the processor runs: not a label, an equate, an ORG, data or
// reserved bytes.
bool runsOnProcessor(const std::string& l) {
  if (l.empty() || l[0] == ';') return false;
  for (std::string_view p : {voc::LBL, std::string_view("EQU"), std::string_view("ORG"), std::string_view("DC"),
                             std::string_view("DS"), std::string_view("BST"), std::string_view("BCH")})
    if (startsWith(l, p)) return false;
  return true;
}

}  // namespace

Text bas_LayoutListingLine(const Text& listing) {
  const std::string& l = listing.Elements;
  const std::size_t cut = std::min<std::size_t>(3, l.size());
  Text out;
  out.Elements.reserve(l.size() + 2);
  out.Elements.append(l, 0, cut).append(voc::Blanks2).append(l, cut);
  return out;
}

void bas_AppendLaidOut(bas_LineStore& lines, std::string_view l) {
  const std::string_view column(bas_LabelColumn.Elements);
  if (bas_Target == bas_Target68QZ64) {
    lines.append(column, l);
    return;
  }
  const std::size_t mnemonic = l.size() > 3 && l[3] == '.' ? 5 : 3;
  // Without the limit substr would throw on a line shorter than its mnemonic. A bare three-letter
  // line still gets the two blanks at its end.
  const std::size_t cut = std::min(mnemonic, l.size());
  lines.append(column, l.substr(0, cut), voc::Blanks2, l.substr(cut));
}

Text bas_LayoutLine(const Text& compact) {
  const std::string& l = compact.Elements;
  Text out;
  out.Elements.reserve(bas_LabelColumn.Elements.size() + l.size() + 2);
  out.Elements = bas_LabelColumn.Elements;
  if (bas_Target == bas_Target68QZ64) {
    out.Elements += l;
    return out;
  }
  const std::size_t mnemonic = l.size() > 3 && l[3] == '.' ? 5 : 3;
  const std::size_t cut = std::min(mnemonic, l.size());
  out.Elements.append(l, 0, cut).append(voc::Blanks2).append(l, cut);
  return out;
}

Text bas_CompactLine(Text line) {
  std::string& s = line.Elements;
  // k is the operand's first place counted from 1, so blanks are erased at index 3 or 5 until
  // another character stands there.
  const std::size_t k = s.size() >= 4 && s[3] == '.' ? 6 : 4;
  while (s.size() >= k && s[k - 1] == ' ') s.erase(k - 1, 1);
  return line;
}

void bas_CompactLaidOut(std::string& to, std::string_view s) {
  while (!s.empty() && s.front() == '\r') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  // Most lines begin with the label column of nine blanks.
  if (s.size() > 9 && s.substr(0, 9) == std::string_view("         ", 9)) s.remove_prefix(9);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  const std::size_t k = s.size() >= 4 && s[3] == '.' ? 6 : 4;
  if (s.size() < k) {
    to.assign(s);
    return;
  }
  // Worked through: "JSR  PUSH.X" has 11 characters and k is 4, so rest stops at 5 and n is 3 + 6
  // = 9, giving "JSRPUSH.X". The view must not point into the target string, which is resized
  // before the copying.
  std::size_t rest = k - 1;
  while (rest < s.size() && s[rest] == ' ') ++rest;
  const std::size_t n = (k - 1) + (s.size() - rest);
  to.resize(n);
  std::memcpy(to.data(), s.data(), k - 1);
  std::memcpy(to.data() + (k - 1), s.data() + rest, s.size() - rest);
}

namespace {

void appendStatementLine(Text&& line, bool isInline) {
  // Lines of a statement that ended in an error were never taken out; the
  // statement is what the count says.
  bas_StatementLines.resize(static_cast<std::size_t>(std::max<int64_t>(bas_StatementLineCount, 0)));
  // Moved in once: the line's constructor would take it by value first.
  bas_StatementLine& added = bas_StatementLines.emplace_back();
  static_cast<Text&>(added) = std::move(line);
  added.Inline = isInline;
  bas_StatementLineCount += 1;
}

}  // namespace

void bas_EmitLine(Text line) { appendStatementLine(std::move(line), false); }
void bas_EmitInlineLine(Text line) { appendStatementLine(std::move(line), true); }
// std::move only casts here and the parameter is a reference, so Inline is still intact whichever
// argument is evaluated first.
void bas_EmitStatementLine(bas_StatementLine line) { appendStatementLine(std::move(line), line.Inline); }

std::string_view bas_TypeName(int64_t type) {
  if (type >= 100) return "POINTER";
  if (type < 0 || type >= bas_TypeCount) return "NOTYPE";
  return bas_TypeNames[type].Elements;
}

std::string_view bas_PushText() { return bas_Target == bas_Target68QZ64 ? voc::PUSHD : voc::JSRPUSH_; }
std::string_view bas_PopText() { return bas_Target == bas_Target68QZ64 ? voc::POPD : voc::JSRPOP_; }

namespace {

std::string_view sizeSuffix(int64_t type) {
  switch (type) {
    case 1: case 5: return voc::sizeB;
    case 2: return voc::sizeW;
    case 4: return voc::sizeL;
    case 7: return voc::sizeX;
    // Codes 3, 6 and 100 and up do not get here, because bas_EmitTyped turns them into runtime
    // calls first.
    default: return voc::sizeUnknown;
  }
}

std::string_view registerOperand(int64_t op) {
  if (op == 0) return voc::commaR0;
  if (op == 1) return voc::commaR1;
  return {};
}

}  // namespace

void bas_EmitTyped(std::string_view text, int64_t type, int64_t reg, int64_t op2, int64_t op3) {
  std::string line(text);
  if (bas_Target != bas_Target68QZ64 || line.starts_with(voc::JSR)) {
    line.append(bas_TypeName(type));
  } else if (type >= 100 || type == 3 || type == 6) {
    // The last character of the text goes, the D of PUSHD, and the registers passed in are
    // ignored.
    line = std::string(voc::JSR) + line.substr(0, line.empty() ? 0 : line.size() - 1) +
           (type == 6 ? ".STRING" : ".POINTER");
  } else {
    line.append(sizeSuffix(type)).append(reg == 0 ? voc::R0 : voc::R1);
    line.append(registerOperand(op2)).append(registerOperand(op3));
  }
  bas_EmitLine(Text(std::move(line)));
}

void bas_EmitTypedPlain(std::string_view text, int64_t type) { bas_EmitTyped(text, type, 0, -1, -1); }

void bas_EmitConversion(int64_t from, int64_t to) {
  // A refused conversion reports the error and emits no line. Equal codes are not filtered out, so
  // they produce a call as well.
  if (from == 3 || to == 3) {
    bas_Error(bas_ErrPointerConversion);
    return;
  }
  bas_EmitLine(Text(std::string(voc::JSR).append(bas_TypeName(from)).append("2").append(bas_TypeName(to))));
}

void bas_EndStatement() {
  // The smaller of the two keeps out lines left behind by a failed statement and never reads past
  // the vector.
  const int64_t count = std::min<int64_t>(bas_StatementLineCount, static_cast<int64_t>(bas_StatementLines.size()));
  // Where each statement begins and what it left out: the lines before an
  // INLINE line may have to go out as written (driver.cpp).
  const uint64_t statement = bas_StatementStarts.size();
  if (bas_OptOptimize != 0) bas_StatementStarts.push_back(bas_OutputLines.size());
  int64_t i = 0;
  while (i < count) {
    const bas_StatementLine& line = bas_StatementLines[i];
    const std::string& l = line.Elements;
    // One pass over neighbours: in push A, push B, pop B, pop A only the B pair goes, since the A
    // lines were never adjacent.
    if (bas_OptOptimize != 0 && i + 1 < count && !line.Inline && !bas_StatementLines[i + 1].Inline &&
        cancellingPair(l, bas_StatementLines[i + 1].Elements)) {
      // The recorded index is that of the next output line, the place where the pair would have
      // stood.
      bas_DroppedPairs.push_back({bas_OutputLines.size(), statement, l, bas_StatementLines[i + 1].Elements});
      i += 2;
      continue;
    }
    // Tested after the pair check, so a dropped line cannot use up the pending stack call; labels
    // and data leave it pending.
    if (bas_StartPending == 1 && runsOnProcessor(l)) {
      bas_AppendLaidOut(bas_OutputLines, voc::JSRRTSTACKINIT);
      bas_StartPending = 0;
    }
    // Noted after a possible stack call, so the index is that of the INLINE line itself.
    if (line.Inline) bas_InlineLines.push_back(bas_OutputLines.size());
    bas_AppendLaidOut(bas_OutputLines, l);
    if (!startsWith(l, voc::LBL)) bas_CodeEmitted = 1;
    i += 1;
  }
  bas_StatementLines.clear();
  bas_StatementLineCount = 0;
}

}  // namespace tav
