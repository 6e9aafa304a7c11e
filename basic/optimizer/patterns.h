// Reading and writing window slots for the rule groups: the notation the rules
// are written in (begins with, ends with, from the n-th character, the inner
// operand of a MOVE line, its size) over bas_OptimizerWindow.
//
// Contract
// - Positions count from 1 like the system's texts; a position past the end
//   gives an empty text, never a failure.
// - Slots are 1..10; the helpers do not check the slot number, callers name
//   fixed slots.
//
//   if (pat::begins(pat::line(9), "JSRC") && pat::line(10) == "JSRBOOL.BYTE") ...
//   pat::set(10, "INC" + v);
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "basic/state.h"
#include "tools/text.h"

namespace tav::pat {

// The bytes of slot k.
inline const std::string& line(int k) { return bas_OptimizerWindow[static_cast<std::size_t>(k)].Elements; }
inline void set(int k, std::string text) { bas_OptimizerWindow[static_cast<std::size_t>(k)] = Text(std::move(text)); }

// Byte by byte, and inline: every pass tests many slots against short
// patterns, nearly all of which differ in their first byte, where a call of
// memcmp would cost more than the whole test.
inline bool begins(std::string_view t, std::string_view prefix) {
  if (t.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k)
    if (t[k] != prefix[k]) return false;
  return true;
}
inline bool ends(std::string_view t, std::string_view suffix) {
  if (t.size() < suffix.size()) return false;
  const std::size_t at = t.size() - suffix.size();
  for (std::size_t k = 0; k < suffix.size(); ++k)
    if (t[at + k] != suffix[k]) return false;
  return true;
}
// Whether t is exactly the text.
inline bool is(std::string_view t, std::string_view text) { return t.size() == text.size() && begins(t, text); }
// The text from its n-th character on (n counts from 1).
inline std::string from(std::string_view t, std::size_t n) {
  return n >= 1 && n <= t.size() ? std::string(t.substr(n - 1)) : std::string();
}
// The text after its first k characters.
inline std::string after(std::string_view t, std::size_t k) { return from(t, k + 1); }
// The text without its first `head` and its last `tail` characters.
inline std::string middle(std::string_view t, std::size_t head, std::size_t tail) {
  return t.size() > head + tail ? std::string(t.substr(head, t.size() - head - tail)) : std::string();
}
// The operand between a six-character mnemonic ("MOVE.W") and a final ",R0".
inline std::string inner(std::string_view t) { return middle(t, 6, 3); }
// The same two without a copy.
inline std::string_view middleView(std::string_view t, std::size_t head, std::size_t tail) {
  return t.size() > head + tail ? t.substr(head, t.size() - head - tail) : std::string_view();
}
inline std::string_view innerView(std::string_view t) { return middleView(t, 6, 3); }
// Characters 5 and 6: the size of a MOVE line (".W" in "MOVE.WVAR+4,R0").
inline std::string sizeOf(std::string_view t) { return std::string(t.substr(std::min<std::size_t>(4, t.size()), 2)); }
// Characters 6 and 7: the size of a PUSHD or POPD line (".W" in "PUSHD.WR0").
inline std::string pushSize(std::string_view t) { return std::string(t.substr(std::min<std::size_t>(5, t.size()), 2)); }

// Whether the text is a plain decimal number that fits the system's integers.
inline bool isDecimal(std::string_view t) {
  if (t.empty() || t.size() > 18) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}
// Whether t is a, b, c and d joined, without building the joined text: the
// scanning rules test every pair of slots in every pass.
inline bool isJoined(std::string_view t, std::string_view a, std::string_view b, std::string_view c = {},
                     std::string_view d = {}) {
  for (std::string_view part : {a, b, c, d}) {
    if (!begins(t, part)) return false;
    t.remove_prefix(part.size());
  }
  return t.empty();
}
// Whether t begins with a, b and c joined.
inline bool beginsJoined(std::string_view t, std::string_view a, std::string_view b, std::string_view c = {}) {
  for (std::string_view part : {a, b, c}) {
    if (!begins(t, part)) return false;
    t.remove_prefix(part.size());
  }
  return true;
}
// The text from its n-th character on, without a copy (n counts from 1).
inline std::string_view fromView(std::string_view t, std::size_t n) {
  return n >= 1 && n <= t.size() ? t.substr(n - 1) : std::string_view();
}
// Characters 5 and 6 and characters 6 and 7 (see sizeOf and pushSize), without a copy.
inline std::string_view sizeView(std::string_view t) { return t.substr(std::min<std::size_t>(4, t.size()), 2); }
inline std::string_view pushSizeView(std::string_view t) { return t.substr(std::min<std::size_t>(5, t.size()), 2); }

// The first byte of slot k; 0 for an empty slot, whose string still ends
// in its terminating 0. The rules that look at every pair of adjacent slots
// test it first: it tells nearly all pairs apart, without a call.
inline char head(int k) { return bas_OptimizerWindow[static_cast<std::size_t>(k)].Elements[0]; }

// Decimal numbers as the compiler reads and writes them.
inline int64_t number(std::string_view t) { return texttoint(Text(t)); }
inline std::string decimal(int64_t n) { return inttotext(n).Elements; }

// The label number a rule takes, advancing the counter by `count`.
inline int64_t takeLabels(int64_t count) {
  const int64_t first = bas_OptimizerLabelCount;
  bas_OptimizerLabelCount += count;
  return first;
}

}  // namespace tav::pat
