// Corvanic's normaliser and scanner; see scanner.h.
#include "basic/scanner.h"

#include "basic/errors.h"
#include "basic/state.h"

namespace tav {

namespace {

// The code that a comparison pair folds to, or 0 when the two bytes are no pair.
uint8_t comparisonCode(uint8_t previous, uint8_t current) {
  if ((previous == '<' && current == '=') || (previous == '=' && current == '<')) return bas_LessEqual;
  if ((previous == '>' && current == '=') || (previous == '=' && current == '>')) return bas_GreaterEqual;
  if ((previous == '<' && current == '>') || (previous == '>' && current == '<')) return '#';
  if (previous == '=' && current == '=') return '=';
  return 0;
}

bool textAtCursor(std::string_view word) {
  const std::string& s = bas_ScanText.Elements;
  if (bas_ScanPos < 1) return false;
  std::size_t at = static_cast<std::size_t>(bas_ScanPos - 1);
  return at <= s.size() && s.compare(at, word.size(), word) == 0 && s.size() - at >= word.size();
}

}  // namespace

Text bas_NormalizeLine(const Text& line) {
  Text out;
  out.Elements.reserve(line.Elements.size());
  std::string& o = out.Elements;
  bool inString = false;
  uint8_t previous = 0;
  for (char ch : line.Elements) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (inString) {
      if (c == '"') inString = false;
      if (c < 32) continue;
      o.push_back(ch);
      previous = c;
      continue;
    }
    if (c == ' ') continue;  // the previous byte stays: "/ /" and "< =" still pair
    if (c == '\'') return out;
    if (previous == '/' && c == '/') {
      if (!o.empty()) o.pop_back();
      return out;
    }
    if (uint8_t code = comparisonCode(previous, c); code != 0 && !o.empty()) {
      // The previous byte stays the pair's first byte, so "<==" folds twice.
      o.back() = static_cast<char>(code);
      continue;
    }
    if (c == '"') inString = true;
    if (c < 32) continue;
    o.push_back(ch);
    previous = c;
  }
  return out;
}

void bas_LoadScanChar() {
  bas_ScanChar = bas_ScanPos >= 1 && bas_ScanPos <= bas_ScanText.size()
                     ? bas_ScanText.at0(static_cast<std::size_t>(bas_ScanPos - 1))
                     : 0;
}

void bas_NextChar() {
  bas_ScanPos += 1;
  bas_LoadScanChar();
}

void bas_ScanIdentifier() {
  for (;;) {
    bas_NextChar();
    if (bas_ScanChar == 0 || !bas_IsNameByte(bas_ScanChar)) return;
    if (textAtCursor("OR") || textAtCursor("AND") || textAtCursor("NOT") || textAtCursor("MOD") ||
        textAtCursor("DIV"))
      return;
  }
}

void bas_SkipDigits() {
  do bas_NextChar();
  while (bas_ScanChar >= '0' && bas_ScanChar <= '9');
}

void bas_SkipHexDigits() {
  do bas_NextChar();
  while (bas_ScanChar != 0 && hexvaluetable[static_cast<std::size_t>(bas_ScanChar)] >= 0);
}

int64_t bas_TakeParenthesis() {
  if (bas_ScanPos >= 1) {
    const std::size_t from = static_cast<std::size_t>(bas_ScanPos);
    bas_ScanText.Elements.erase(0, std::min(from, bas_ScanText.Elements.size()));
  }
  const std::string& s = bas_ScanText.Elements;
  int64_t depth = 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bas_ScanChar = static_cast<uint8_t>(s[i]);
    if (bas_ScanChar == '(') depth += 1;
    if (bas_ScanChar == ')') depth -= 1;
    if (depth == 0) {
      bas_ScanText.Elements.resize(i);
      bas_ScanChar = ')';
      return bas_ScanText.size();
    }
  }
  bas_ScanPos += bas_ScanText.size();
  bas_ScanText = Text();
  bas_Error(bas_ErrParenthesis);
  return 0;
}

std::pair<Text, int64_t> bas_SplitAtSeparator() {
  const std::string& s = bas_ScanText.Elements;
  bool inString = false;
  int64_t depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      inString = !inString;
      continue;
    }
    if (inString) continue;
    if (c == '(') depth += 1;
    if (c == ')') depth -= 1;
    if (depth != 0) continue;
    const int64_t kind = c == ',' ? bas_SepComma : c == ';' ? bas_SepSemicolon : c == ':' ? bas_SepColon : bas_SepNone;
    if (kind == bas_SepNone) continue;
    Text rest(s.substr(i + 1));
    bas_ScanText.Elements.resize(i);
    return {std::move(rest), kind};
  }
  return {Text(), bas_SepNone};
}

}  // namespace tav
