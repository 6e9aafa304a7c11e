// The codes a running program gets for the characters of its source's
// strings, shared by the compiler and the assembler so that a string of
// either stores what the document shows. The document holds a character
// beyond its own codes as an escape (ESC hhhh GS, a pair of them above
// U+FFFF); in a string that escape stands for the code the screen shows
// the very character at (programcharactercode: € 164, – 154, … 191, ≠ 173),
// and a character without one („, Ω, å) is refused with one message.
//
//   std::size_t n = 0;
//   char32_t c = 0;
//   programescapecode(line, i, n, c);   // ESC 2013 GS at i: 154, n 6, c U+2013
//   uncodedcharactermessage(U'„');      // ESC 201E GS " (U+201E): the screen has no code ..."
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// The escape that starts at byte i (0-based) of s: its length in bytes in
// `length` (0 where none starts, 12 for a surrogate pair), its character in
// `c`, and as the result the code a running program gets for it; -1 where
// none starts or the character has no code.
int64_t programescapecode(std::string_view s, std::size_t i, std::size_t& length, char32_t& c);

// The message that names a character without a code: the character (as its
// escape, which a report or listing shows as the character), its number and
// that the screen has no code for it.
std::string uncodedcharactermessage(char32_t c);

}  // namespace tav
