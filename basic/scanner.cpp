// Corvanic's normaliser and scanner; see scanner.h.
#include "basic/scanner.h"

#include <algorithm>

#include "basic/declarations.h"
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
    for (const std::string_view word : bas_OperatorWords)
      if (textAtCursor(word)) return;
  }
}

namespace {

bool declaredName(std::string_view name, bool anyRoutine) {
  if (static_cast<int64_t>(name.size()) > bas_LongestDeclaredName) return false;
  const Text n{std::string(name)};
  if (bas_FindLocal(n) < static_cast<int64_t>(bas_LocalTable.size())) return true;
  if (bas_GlobalIndex.find(n) != bas_GlobalIndex.end()) return true;
  if (anyRoutine) return bas_ProcIndexByName.find(n) != bas_ProcIndexByName.end();
  return bas_FindFunction(n) < static_cast<int64_t>(bas_ProcTable.size());
}

// The operator word or the word of `words` that begins at byte p, or "".
std::string_view wordAt(std::string_view s, std::size_t p, std::span<const std::string_view> words) {
  for (const std::span<const std::string_view> list : {std::span<const std::string_view>(bas_OperatorWords), words})
    for (const std::string_view w : list)
      if (s[p] == w[0] && s.compare(p, w.size(), w) == 0 && s.size() - p >= w.size()) return w;
  return {};
}

bool beginsName(uint8_t c) { return bas_IsWideNameByte(c) && !(c >= '0' && c <= '9'); }

}  // namespace

bool bas_OperandAt(std::string_view s, std::size_t q, bool anyRoutine) {
  if (q >= s.size()) return false;
  const uint8_t c = static_cast<uint8_t>(s[q]);
  if ((c >= '0' && c <= '9') || c == '$' || c == '(' || c == '"' || c == '-' || c == '~') return true;
  if (!beginsName(c)) return false;
  if (s.compare(q, voc::NOT.size(), voc::NOT) == 0) return true;
  const std::size_t longest = static_cast<std::size_t>(std::max<int64_t>(bas_LongestDeclaredName, 0));
  for (std::size_t end = q + 1;
       end <= s.size() && end - q <= longest && bas_IsWideNameByte(static_cast<uint8_t>(s[end - 1])); ++end)
    if (declaredName(s.substr(q, end - q), anyRoutine)) return true;
  return false;
}

bas_NameReading bas_ReadDeclaredName(std::string_view s, std::size_t at, std::span<const std::string_view> words,
                                     bool anyRoutine) {
  bas_NameReading r;
  if (at >= s.size() || !beginsName(static_cast<uint8_t>(s[at]))) return r;
  std::size_t narrow = at;
  while (narrow < s.size() && bas_IsNameByte(static_cast<uint8_t>(s[narrow]))) ++narrow;
  std::size_t wide = narrow;
  while (wide < s.size() && bas_IsWideNameByte(static_cast<uint8_t>(s[wide]))) ++wide;
  const auto declared = [&](std::size_t end) { return declaredName(s.substr(at, end - at), anyRoutine); };
  // The candidates, longest first: the wide run, the narrow run, then each
  // beginning of it that a word follows.
  std::size_t found = 0;
  if (wide > narrow && declared(wide)) found = wide;
  else if (narrow > at && declared(narrow)) found = narrow;
  else
    for (std::size_t p = narrow; p-- > at + 1;)
      if (!wordAt(s, p, words).empty() && declared(p)) {
        found = p;
        break;
      }
  if (found == 0) return r;
  r.Length = found - at;
  for (std::size_t p = std::min(found, narrow); p-- > at + 1;) {
    const std::string_view w = wordAt(s, p, words);
    if (!w.empty() && declared(p) && bas_OperandAt(s, p + w.size(), anyRoutine)) {
      r.Shorter = p - at;
      r.Word = w;
      break;
    }
  }
  return r;
}

std::string bas_TwoNameReadings(std::string_view s, std::size_t at, const bas_NameReading& r) {
  const std::string name(s.substr(at, r.Length));
  const std::string shorter(s.substr(at, r.Shorter));
  const std::size_t restAt = r.Shorter + r.Word.size();
  const std::string rest = restAt < r.Length ? name.substr(restAt) : std::string();
  const std::string word(r.Word);
  if (shorter.empty()) return name + " or " + word + " " + rest + ", written " + word + " (" + rest + ")";
  return name + " or " + shorter + " " + word + " " + rest + ", written (" + shorter + ") " + word + " " + rest;
}

std::pair<std::size_t, std::size_t> bas_FindWordOutsideNames(const std::string& s,
                                                             std::span<const std::string_view> words,
                                                             std::size_t end) {
  for (std::size_t p = 0; p < end && p < s.size();) {
    if (beginsName(static_cast<uint8_t>(s[p])) && (p == 0 || !bas_IsWideNameByte(static_cast<uint8_t>(s[p - 1])))) {
      const bas_NameReading r = bas_ReadDeclaredName(s, p, words, true);
      if (r.Shorter > 0 && std::find(words.begin(), words.end(), r.Word) != words.end()) {
        bas_RefuseTwoReadings(bas_TwoNameReadings(s, p, r));
        return {std::string::npos, 0};
      }
      if (r.Length > 0) {
        p += r.Length;
        continue;
      }
    }
    for (std::size_t k = 0; k < words.size(); ++k)
      if (s[p] == words[k][0] && s.compare(p, words[k].size(), words[k]) == 0) return {p, k};
    ++p;
  }
  return {std::string::npos, 0};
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
