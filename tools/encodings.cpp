// UTF-8 validation and the single-byte encodings of host text files.
#include "tools/encodings.h"

#include <array>

#include "tools/text.h"

namespace tav {

namespace {

// Windows-1252 $80-$9F, in byte order; 0 for the five unassigned bytes.
constexpr std::array<char16_t, 32> kWindows1252C1 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // $80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // $88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // $90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // $98
};

}  // namespace

// The table covers just $80-$9F: $80 is index 0 and gives U+20AC, while $81 finds 0 at index 1 and
// comes back as U+0081.
char32_t windows1252tounicode(uint8_t byte) {
  if (byte < 0x80 || byte > 0x9F) return byte;
  const char16_t c = kWindows1252C1[byte - 0x80];
  return c != 0 ? c : byte;
}

std::string windows1252toutf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) utf8append(out, windows1252tounicode(static_cast<uint8_t>(b)));
  return out;
}

// On false, `out` may still hold the characters decoded before the unsound unit, so callers must
// go by the result. A lone mark gives true and an empty text.
bool utf16toutf8(std::string_view bytes, std::string& out) {
  out.clear();
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
  bool little;
  if (byte(0) == 0xFF && byte(1) == 0xFE) little = true;
  else if (byte(0) == 0xFE && byte(1) == 0xFF) little = false;
  else return false;
  const auto unit = [&](std::size_t i) -> char32_t {
    return little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
  };
  out.reserve(bytes.size());
  for (std::size_t i = 2; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    // A low half met here has no high half before it, since a sound pair is consumed whole below.
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return false;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits: $D83D $DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    utf8append(out, c);
  }
  return true;
}

std::string latin1toutf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // The cast matters where char is signed: $E5 would otherwise widen to 0xFFFFFFE5 instead of
  // U+00E5.
  for (char b : bytes) utf8append(out, static_cast<uint8_t>(b));
  return out;
}

}  // namespace tav
