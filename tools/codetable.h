// The one table of what the system's 8-bit codes stand for: the characters
// the screen's font draws at codes 161-255. Every path where a code becomes
// a character or a character a code reads it: the font generator draws
// these characters, and the screen, files, printing, the pasteboard, the
// fields, Corvanic strings and the 68QZ64's slots convert by it, so a code
// shows, saves, prints and copies as one character.
//
//   codecharacter(229);        // U+2077 ⁷, as the font draws it
//   charactercode(U'⁷');       // 229
//   charactercode(U'å');       // -1: the font draws no å (a text escapes it)
//   programcharactercode(U'–');  // 154, the long dash a running program gets
#pragma once

#include <array>
#include <cstdint>

namespace tav {

struct CodeCharacter {
  uint8_t code;
  char32_t character;
};

// Codes 161-255 at which the font draws another character than Latin-1's;
// every other code of 161-255 shows its Latin-1 character.
inline constexpr std::array<CodeCharacter, 26> kFontCharacters{{
    {161, 0x2208}, {164, 0x20AC}, {168, 0x2122}, {170, 0x2074}, {173, 0x2260}, {176, 0x02DA},
    {180, 0x2019}, {181, 0x03BC}, {184, 0x2022}, {186, 0x2076}, {188, 0x2079}, {189, 0x2020},
    {191, 0x2026}, {197, 0x2264}, {198, 0x2265}, {208, 0x220F}, {215, 0x2075}, {216, 0x2070},
    {221, 0x2211}, {222, 0x222B}, {229, 0x2077}, {230, 0x2078}, {240, 0x03C0}, {253, 0x221A},
    {254, 0x2206}, {255, 0x221E},
}};

// Codes whose drawing is a look-alike of their Latin-1 character (˚ for °,
// ’ for ´, μ for µ): the Latin-1 character keeps the code, in texts as on
// the screen, so files holding it come back as they were.
inline constexpr std::array<uint8_t, 3> kLookAlikeCodes{{176, 180, 181}};

// The code a running program prints the long dash with (the key map's – ),
// which the font draws among its line glyphs: a program's output and its
// pasteboard read it as –, where a document keeps 154 as it always was.
inline constexpr uint8_t kProgramDashCode = 154;
inline constexpr char32_t kProgramDash = 0x2013;

// The character the font draws at a code 161-255; 0 for other codes.
constexpr char32_t fontcharacter(int64_t code) {
  if (code < 161 || code > 255) return 0;
  for (const CodeCharacter& f : kFontCharacters)
    if (f.code == code) return f.character;
  return static_cast<char32_t>(code);
}

// The character a code 0-255 stands for in a text (files, printing, copies,
// fields): the font's character, but Latin-1's at the look-alike codes and
// at 0-160 (controls, the font's line glyphs and the no-break space stay
// the characters of their numbers). 0 outside 0-255.
constexpr char32_t codecharacter(int64_t code) {
  if (code < 0 || code > 255) return 0;
  if (code <= 160) return static_cast<char32_t>(code);
  for (uint8_t l : kLookAlikeCodes)
    if (l == code) return static_cast<char32_t>(code);
  return fontcharacter(code);
}

// The code of a character in a text, the inverse of codecharacter: -1 for
// a character without a code (a Latin-1 character the font cannot draw,
// or one above U+00FF that it does not draw), which a text holds as its
// escape. The currency sign ¤ reads as 164, the euro sign drawn there.
constexpr int64_t charactercode(char32_t c) {
  constexpr char32_t kCurrencySign = 0xA4;
  if (c <= 160) return static_cast<int64_t>(c);
  if (c == kCurrencySign) return 164;
  if (c <= 255) return codecharacter(c) == c ? static_cast<int64_t>(c) : -1;
  for (const CodeCharacter& f : kFontCharacters)
    if (f.character == c && codecharacter(f.code) == c) return f.code;
  return -1;
}

// The character a code stands for in a running program's output (the
// 68QZ64's printer, pasteboard and standard output): codecharacter, but 154
// is the long dash the key map gives programs for –.
constexpr char32_t programcodecharacter(int64_t code) {
  return code == kProgramDashCode ? kProgramDash : codecharacter(code);
}

// The code a running program gets for a character (a string's escape, a
// pasted character, a name): charactercode, and the long dash 154; -1 for
// a character without a code (the slots give 127 then).
constexpr int64_t programcharactercode(char32_t c) {
  return c == kProgramDash ? kProgramDashCode : charactercode(c);
}

}  // namespace tav
