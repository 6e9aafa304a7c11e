// String functions on Unicode strings (UTF-8 std::string) in the manner of a
// BASIC dialect. Positions and counts are user-perceived characters (extended
// grapheme clusters; CR LF is one) counted from 1. Nothing fails: positions
// and counts out of range give empty or whole strings as each function says.
// Searches treat canonically equivalent text as equal ("é" finds "e" + U+0301).
//
//   position("Hallo Welt", "l", 5)  // 9
//   mid("Hallo", 2, 3)              // "all"
//   replace("a-b-c", "-", "+", true) // "a+b+c"
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Number of user-perceived characters.
int64_t charcount(std::string_view s);
// The byte offset at which each character begins, in order.
std::vector<std::size_t> characterstarts(std::string_view s);

// First occurrence of search at or after start (a start below 1 counts as 1);
// 0 when none or search is empty. Only whole characters match.
int64_t position(std::string_view s, std::string_view search, int64_t start);

std::string mid(std::string_view s, int64_t start);
std::string mid(std::string_view s, int64_t start, int64_t count);
std::string left(std::string_view s, int64_t n);
std::string right(std::string_view s, int64_t n);

// Every occurrence (all) or the first one replaced, left to right.
std::string replace(std::string_view source, std::string_view search,
                    std::string_view replacement, bool all);

std::string charat(std::string_view s, int64_t n);  // empty out of range
int64_t ascat(std::string_view s, int64_t n);       // 0 out of range
int64_t asc(std::string_view s);                    // first scalar; 0 when empty
// The character of a code (low 32 bits); empty when negative, U+0000 when
// the code is no scalar value. ("char" in the system's own vocabulary.)
std::string charstr(int64_t code);

int64_t upperchar(int64_t code);
int64_t lowerchar(int64_t code);
using StringTransform = std::function<std::string(std::string_view)>;
int64_t mapcharcode(int64_t code, const StringTransform& transform);
// Full Unicode case mappings, independent of the user's locale.
std::string uppercasestring(std::string_view s);
std::string lowercasestring(std::string_view s);
// The canonical decomposition (NFD): canonically equivalent strings give the
// same bytes, ordered like their scalar values.
std::string canonicalform(std::string_view s);

std::string repeatstring(std::string_view s, int64_t n);  // empty for n outside 1..32767
std::string spacestring(int64_t n);                       // empty for n outside 1..32767
// Horizontal white space (tab, Zs) removed at both ends, runs of blanks made one.
std::string trimstring(std::string_view s);
std::string centerstring(std::string_view s, int64_t width);
std::string firstline(std::string_view s);

}  // namespace tav
