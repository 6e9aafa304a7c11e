// Corvanic's characters beyond Latin-1. The document holds such a character
// as its escape (ESC hhhh GS; a pair of them above U+FFFF), which no byte of
// a running program's character set is.
//
// Contract
// - bas_TakeEscape, at an escape of a source line: inside a string literal
//   it appends the code at which the screen shows that very character
//   (programcharactercode: € 164, – 154, … 191, ≠ 173, ...), so a literal
//   prints as the document shows it; a character without such a code (‚
//   whose key gives 168, drawn ™; Ω; å, which the font cannot draw), and
//   every escape outside a string, is appended whole. Never its hex digits
//   alone.
// - bas_RefuseUncodedCharacter, on the statement in bas_ScanText: an escape
//   left in it is error 177 naming the character, unless the statement is a
//   comment. An unquoted DATA STRING item gets its codes first, as a
//   literal does.
//
//   std::string out;
//   bas_TakeEscape(line, i, true, out);   // ESC 2013 GS -> the byte 154
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

// The length of the escape that begins at byte i (0-based) of line, with
// its code or itself appended to out; 0 where none begins.
std::size_t bas_TakeEscape(std::string_view line, std::size_t i, bool inString, std::string& out);

// True when the statement was refused.
bool bas_RefuseUncodedCharacter();

}  // namespace tav
