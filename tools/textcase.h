// Text case in the 8-bit character set (ASCII and the Latin-1 letters; the
// sharp s upper-cases to "SS"), blanks trimmed and compacted, centring and
// right alignment, repetition, the quicksorts of Text and of strings, and
// the ruler line of the virtual printer. Byte positions; nothing fails.
//
//   uppertext(stringtotext("straße", false))   // "STRASSE"
//   centertext(Text("ab"), 7)                  // "  ab"
//   rulerstring(25, false, true)               // "L...!....1....!....2....R"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

Text uppertext(const Text& t);
// Whether uppertext(t) is t itself: callers that would copy only to compare
// can take t as it is.
bool isuppertext(const Text& t);
Text lowertext(const Text& t);
Text capitalizetext(const Text& t);  // first letter of each word

Text trimtext(const Text& t);     // blanks (32) at both ends removed
Text compacttext(const Text& t);  // trimmed, runs of blanks made one
Text centertext(const Text& t, int64_t width);
Text rightaligntext(const Text& t, int64_t width);
Text padcentertext(const Text& t, int64_t width, uint8_t fill);
Text spacetext(int64_t n);
Text repeattext(const Text& t, int64_t n);

// A sorted copy: ascending by comparetext with the flag set, else descending.
std::vector<Text> sorttext(const std::vector<Text>& items, bool ascending);
// In place, indexes first..last from 0, both included. The exact quicksort
// order matters: the sort is not stable and callers see its order.
void sorttextascending(int64_t first, int64_t last, std::vector<Text>& items);
void sorttextdescending(int64_t first, int64_t last, std::vector<Text>& items);
// By nocasekey (full Unicode lower-case mapping, canonical order).
void sortstringsnocase(int64_t first, int64_t last, std::vector<std::string>& items);
// The key by which sortstringsnocase orders: the decomposed lower-case form,
// whose UTF-8 bytes order like its scalar values. Its first character is the
// base letter ("Ärger" gives "a\u0308rger"), which is what a search by
// letter in a list sorted this way must compare.
std::string nocasekey(std::string_view s);
// The canonical composition (NFC): the form in which a name is handed on
// character by character ("O\u0308l" gives "\u00D6l"). Bytes that are not
// UTF-8 read as U+FFFD.
std::string composedform(std::string_view s);

// The ruler: "....!....1....!....2" cut to the width; wide numbers show group
// numbers above 9 whole; ends put 'L' and 'R' at the margins.
std::string rulerstring(int64_t width, bool widenumbers, bool ends);

}  // namespace tav
