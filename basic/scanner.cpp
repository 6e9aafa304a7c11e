// Corvanic's normaliser and scanner; see scanner.h.
#include "basic/scanner.h"

#include <algorithm>

#include "basic/characters.h"
#include "basic/declarations.h"
#include "basic/errors.h"
#include "basic/reserved.h"
#include "basic/state.h"
#include "basic/statements.h"
#include "basic/trial.h"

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
  const std::size_t at = static_cast<std::size_t>(bas_ScanPos - 1);
  // The first byte decides most tests without a comparison of the rest.
  if (at > s.size() || s.size() - at < word.size()) return false;
  return word.empty() || (s[at] == word[0] && std::string_view(s).substr(at, word.size()) == word);
}

}  // namespace

Text bas_NormalizeLine(const Text& line) {
  Text out;
  out.Elements.reserve(line.Elements.size());
  std::string& o = out.Elements;
  bool inString = false;
  uint8_t previous = 0;
  const std::string& l = line.Elements;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const char ch = l[i];
    const uint8_t c = static_cast<uint8_t>(ch);
    // A character beyond Latin-1 never leaves its hex digits behind alone.
    if (const std::size_t n = c == 27 ? bas_TakeEscape(l, i, inString, o) : 0; n != 0) {
      i += n - 1;
      previous = static_cast<uint8_t>(o.back());
      continue;
    }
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

// With anyRoutine (statement level) every routine and label counts, else
// the functions.
bool declaredName(std::string_view name, bool anyRoutine) {
  if (name.empty()) return false;
  if (anyRoutine && bas_LabelInSource(name)) return true;
  if (static_cast<int64_t>(name.size()) > bas_LongestDeclaredName) return false;
  const Text n{std::string(name)};
  if (bas_FindLocal(n) < static_cast<int64_t>(bas_LocalTable.size())) return true;
  if (bas_GlobalIndex.find(n) != bas_GlobalIndex.end()) return true;
  if (anyRoutine) return bas_ProcIndexByName.find(n) != bas_ProcIndexByName.end();
  return bas_FindFunction(n) < static_cast<int64_t>(bas_ProcTable.size());
}

// The operator word between two operands that begins at byte p, or "": NOT
// is never one, it only stands before an operand.
std::string_view binaryWordAt(std::string_view s, std::size_t p) {
  for (const std::string_view w : bas_OperatorWords)
    if (w != voc::NOT && p < s.size() && s[p] == w[0] && s.compare(p, w.size(), w) == 0 && s.size() - p >= w.size())
      return w;
  return {};
}

bool digitsOnly(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bytes [q, end) of s read as one operand, or operands joined by operator
// words: each a declared name exactly or a number, with NOT before any.
bool operandsFill(std::string_view s, std::size_t q, std::size_t end, bool anyRoutine) {
  if (q >= end) return false;
  for (std::size_t e = q + 1; e <= end; ++e) {
    const std::string_view w = e == end ? std::string_view() : binaryWordAt(s.substr(0, end), e);
    if (e != end && w.empty()) continue;
    const std::string_view piece = s.substr(q, e - q);
    if (!digitsOnly(piece) && !declaredName(piece, anyRoutine)) continue;
    if (e == end || operandsFill(s, e + w.size(), end, anyRoutine)) return true;
  }
  return s.compare(q, voc::NOT.size(), voc::NOT) == 0 && end - q > voc::NOT.size() &&
         operandsFill(s, q + voc::NOT.size(), end, anyRoutine);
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
  // The second reading: a shorter declared name, an operator word between
  // operands and the rest of the name as operands, which compiles as well.
  for (std::size_t p = std::min(found, narrow); p-- > at + 1;) {
    const std::string_view w = binaryWordAt(s.substr(0, found), p);
    if (!w.empty() && declared(p) && operandsFill(s, p + w.size(), found, anyRoutine)) {
      r.Shorter = p - at;
      r.Word = w;
      break;
    }
  }
  return r;
}

bas_NameReading bas_WordEndsName(std::string_view s, std::size_t at, std::size_t length) {
  if (at + length > s.size()) return {};
  for (const std::string_view w : bas_OperatorWords)
    if (w != voc::NOT && length > w.size() && s.compare(at + length - w.size(), w.size(), w) == 0 &&
        declaredName(s.substr(at, length - w.size()), false))
      return {length, length - w.size(), w};
  return {};
}

std::size_t bas_OperandEnd(std::string_view s, std::size_t p) {
  while (p < s.size() && (s[p] == '-' || s[p] == '~')) ++p;
  if (p >= s.size()) return p;
  if (s[p] == '"') {
    const std::size_t close = s.find('"', p + 1);
    return close == std::string_view::npos ? s.size() : close + 1;
  }
  if (s[p] == '$') {
    ++p;
    while (p < s.size() && hexvaluetable[static_cast<uint8_t>(s[p])] >= 0) ++p;
    return p;
  }
  while (p < s.size() && bas_IsWideNameByte(static_cast<uint8_t>(s[p]))) ++p;
  if (p >= s.size() || s[p] != '(') return p;
  int64_t depth = 0;
  bool inString = false;
  for (; p < s.size(); ++p) {
    if (s[p] == '"') inString = !inString;
    if (inString) continue;
    if (s[p] == '(') depth += 1;
    if (s[p] == ')' && --depth == 0) return p + 1;
  }
  return s.size();
}

bool bas_OperandsFill(std::string_view s, std::size_t q, std::size_t end, bool anyRoutine) {
  return operandsFill(s, q, std::min(end, s.size()), anyRoutine);
}

std::string bas_TwoNameReadings(std::string_view s, std::size_t at, const bas_NameReading& r, bool spelling) {
  const std::string name(s.substr(at, r.Length));
  const std::string shorter(s.substr(at, r.Shorter));
  const std::size_t restAt = r.Shorter + r.Word.size();
  const std::string rest = restAt < r.Length ? name.substr(restAt) : std::string();
  const std::string word(r.Word);
  if (shorter.empty())
    return name + " or " + word + " " + rest + (spelling ? ", written " + word + " (" + rest + ")" : std::string());
  return name + " or " + shorter + " " + word + " " + rest +
         (spelling ? ", written (" + shorter + ") " + word + " " + rest : std::string());
}

// More places than this where a word splits a name in one statement are
// refused without trying them: each place costs a compilation of the
// statement.
constexpr std::size_t kMaxSplits = 8;

bas_WordFound bas_FindWordOutsideNames(const std::string& s, const bas_WordSearch& search, std::size_t end) {
  const std::span<const std::string_view> words = search.Words;
  // The places where a word splits a declared name, first ones first: the
  // place, the name's start and its two readings.
  struct Split {
    bas_WordFound Found;
    std::size_t Name = 0;
    bas_NameReading Reading;
  };
  std::vector<Split> splits;
  const auto refuse = [&](const Split& split) {
    const bool spelling = split.Reading.Shorter > 0 ? search.Before != bas_WordSide::Statement
                                                    : search.After == bas_WordSide::Expression;
    bas_RefuseTwoReadings(bas_TwoNameReadings(s, split.Name, split.Reading, spelling));
    return bas_WordFound{std::string::npos, 0, true};
  };
  // The splits against the other reading (the word outside names, or none
  // where the statement may be without it): each compiled by the
  // statement's own code in a trial. The one that alone compiles is taken;
  // where none does, the other reading, which reads declared names whole,
  // with its errors (FOR TOTAL=1 TO UNBEKANNT: UNBEKANNT is not declared),
  // or the first place where there is none; where several do, error 172.
  // Past a few places, or trials inside each other, it is 172 without
  // trying.
  const auto decide = [&](bas_WordFound other) {
    const bool otherPossible = other.At != std::string::npos || !search.Required;
    if (!otherPossible && splits.size() == 1) return splits.front().Found;
    if (!search.Decide || bas_TrialDepth >= bas_MaxTrialDepth || splits.size() > kMaxSplits)
      return refuse(splits.front());
    // A reading stopped by a 172 compiles twice where that 172 is its own:
    // one that another reading of this place meets too (KANDQ before the
    // STEP decided in FOR X=KANDQ TO ZUSTEPZX STEP 1) belongs to a place
    // they share, and tells nothing about this one.
    std::vector<bas_TrialOutcome> tried;
    for (const Split& split : splits) tried.push_back(search.Decide(split.Found.At));
    if (otherPossible) tried.push_back(search.Decide(other.At));
    const auto compiles = [&](std::size_t k) {
      if (!tried[k].Compiled) return false;
      if (tried[k].Refusal.empty()) return true;
      return std::count_if(tried.begin(), tried.end(), [&](const bas_TrialOutcome& t) {
               return t.Compiled && t.Refusal == tried[k].Refusal;
             }) == 1;
    };
    const Split* compiling = nullptr;
    int count = 0;
    for (std::size_t k = 0; k < splits.size(); ++k)
      if (compiles(k)) {
        if (compiling == nullptr) compiling = &splits[k];
        ++count;
      }
    const bool otherCompiles = otherPossible && compiles(splits.size());
    if (count + (otherCompiles ? 1 : 0) > 1) return refuse(compiling != nullptr ? *compiling : splits.front());
    if (compiling != nullptr) return compiling->Found;
    return otherPossible ? other : splits.front().Found;
  };
  for (std::size_t p = 0; p < end && p < s.size();) {
    // A string literal holds no word: IF ORT="ATHEN" THEN.
    if (s[p] == '"') {
      const std::size_t close = s.find('"', p + 1);
      p = close == std::string::npos ? s.size() : close + 1;
      continue;
    }
    if (beginsName(static_cast<uint8_t>(s[p])) && (p == 0 || !bas_IsWideNameByte(static_cast<uint8_t>(s[p - 1])))) {
      std::size_t n = p;
      bas_NameReading r = bas_ReadDeclaredName(s, n, words, true);
      if (r.Length == 0) {
        // A declared name glued to the statement word before it: PRINTELSEQQ.
        const std::string_view leading = bas_LeadingWordOf(std::string_view(s).substr(p));
        if (!leading.empty() && p + leading.size() < s.size()) {
          n = p + leading.size();
          r = bas_ReadDeclaredName(s, n, words, true);
        }
      }
      if (r.Length > 0) {
        for (std::size_t q = n; q < n + r.Length && q < end; ++q)
          for (std::size_t k = 0; k < words.size(); ++k)
            if (s[q] == words[k][0] && s.compare(q, words[k].size(), words[k]) == 0 &&
                q + words[k].size() <= n + r.Length && splits.size() <= kMaxSplits) {
              splits.push_back({{q, k, false}, n, {r.Length, q - n, words[k]}});
              break;
            }
        p = n + r.Length;
        continue;
      }
    }
    // A part that is a statement word needing an operand does not end
    // before a word: GOTOELSEWHERE jumps to ELSEWHERE.
    const bool needsMore = search.Before == bas_WordSide::Statement && p > 0 &&
                           bas_LeadingWordOf(s) == std::string_view(s).substr(0, p) &&
                           !bas_StatementWordAlone(std::string_view(s).substr(0, p));
    for (std::size_t k = 0; k < words.size() && !needsMore; ++k)
      if (s[p] == words[k][0] && s.compare(p, words[k].size(), words[k]) == 0)
        return splits.empty() ? bas_WordFound{p, k, false} : decide({p, k, false});
    ++p;
  }
  if (splits.empty()) return {};
  return decide({});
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
