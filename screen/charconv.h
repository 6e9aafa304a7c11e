// Conversions between Unicode text of the platform and the screen's 8-bit
// character set (codes 0-127 ASCII, 128-255 the font's own glyphs).
//
// t_ScreenText: the one way from a Unicode text to the codes that show it
// (t_Print's string form, message boxes, the status row, host names): each
// character its code by the one table (tools/codetable.h), one without a
// code the mark 127 (the font's fine hatch), never another character.
// t_ConvertUniCode: platform text (host file names) -> characters U+0000 to
// U+00FF, one per screen code (the one table, tools/codetable.h); characters
// without a code (a Latin-1 one the font cannot draw among them, but Æ æ Ø
// as "Ae" "ae" "0") become U+007F and are reported. t_ConvertScreenText:
// screen text read back from a window -> readable text for the pasteboard
// (line and block glyphs as ASCII, codes from 161 on the characters the
// font draws there, as a text's file holds them).
// Both are pure apart from the diagnostic lines and safe on any thread.
//
//   Text codes = t_ScreenText("Håkan π €");             // "H\x7F" "kan \xF0 \xA4"
//   auto [name, missing] = t_ConvertUniCode("Ørsted");   // "0rsted", false
//   std::string plain = t_ConvertScreenText(t_GetScreen(0, "\r"));
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "tools/text.h"

namespace tav {

// The mark shown for a character without a code.
inline constexpr uint8_t t_NoCodeMark = 127;

// The code that shows one character: its code (charactercode), else the mark.
uint8_t t_ScreenCode(char32_t c);

// A text (UTF-8) as the codes that show it, one per character: composed
// first (NFC), so a letter and its combining mark become the one character,
// then each character t_ScreenCode; a character still of several scalars
// (a mark that does not compose) the mark. Control codes stay the codes
// they are (CR LF two).
Text t_ScreenText(const std::string& text);

// The converted text (UTF-8 of characters U+0000-U+00FF) and whether any
// character had no code; report: a line for each such character.
std::pair<std::string, bool> t_ConvertUniCode(const std::string& text, bool report = true);

// Screen text (characters U+0000-U+00FF, UTF-8) with the font's graphic
// glyphs replaced by look-alikes and codes from 161 on by codecharacter.
std::string t_ConvertScreenText(const std::string& text);

// Screen code 160-255 shows the Latin-1 character of its number (163 £),
// not one of the font's own glyphs beyond Latin-1 (164 €, 191 …, 180 ’).
bool t_CodeShowsLatin1(int64_t code);

// The scalars of a UTF-8 string (an invalid byte reads as U+FFFD); one
// scalar is written back with utf8append of the tool library.
std::u32string t_Utf8Scalars(const std::string& text);

}  // namespace tav
