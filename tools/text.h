// Text: the byte string of the whole system. Every byte is one character,
// codes 0-255 standing for U+0000-U+00FF; other characters travel as the
// six-byte escape ESC hhhh GS (a character above U+FFFF as two escapes, the
// UTF-16 surrogate pair, read back as one character). A value type over
// std::string used as bytes; comparison is bytewise unsigned. Positions in the
// public functions count from 1; no function here fails.
//
//   Text t = stringtotext("Preis: 5 €", true);   // the euro as ESC 20AC GS
//   std::string s = texttostring(t);             // "Preis: 5 €" again
//   int64_t n = texttoint(Text("  -42x"));       // -42
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace tav {

struct Text {
  std::string Elements;  // the bytes, in order; may hold 0

  Text() = default;
  explicit Text(std::string bytes) : Elements(std::move(bytes)) {}
  explicit Text(std::string_view bytes) : Elements(bytes) {}
  explicit Text(const char* bytes) : Elements(bytes) {}

  int64_t size() const { return static_cast<int64_t>(Elements.size()); }
  bool empty() const { return Elements.empty(); }
  // 0-based raw access for the library's own loops.
  uint8_t at0(std::size_t i) const { return static_cast<uint8_t>(Elements[i]); }

  friend bool operator==(const Text& a, const Text& b) { return a.Elements == b.Elements; }
  // std::char_traits<char>::compare orders like memcmp: unsigned bytes.
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
    int c = a.Elements.compare(b.Elements);
    return c < 0 ? std::strong_ordering::less
                 : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }
};

// ---- Hex digit tables (constant; initqztools only announces itself) ----

// Entry k is the upper-case hex digit of k.
inline constexpr std::array<uint8_t, 16> hexdigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                      '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// The digit value of a byte: 0-9, 10-15 for A-F and a-f, -1 for the rest.
inline constexpr std::array<int64_t, 256> hexvaluetable = [] {
  std::array<int64_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int k = 0; k < 16; ++k) {
    int digit = k <= 9 ? 48 + k : 55 + k;
    t[digit] = k;
    if (k >= 10) t[digit + 32] = k;
  }
  return t;
}();

// ---- Basic operations ----

int64_t textlen(const Text& t);
uint8_t textbyte(const Text& t, int64_t position);  // 0 outside 1..length
void appendbyte(uint8_t byte, Text& t);
Text concattext(const Text& a, const Text& b);
Text filltext(int64_t byte, int64_t count);          // low 8 bits of byte
bool textequal(const Text& a, const Text& b);
bool textnotequal(const Text& a, const Text& b);
int comparetext(const Text& a, const Text& b);       // -1, 0, 1
std::size_t texthashvalue(const Text& t);

// ---- Text and Unicode strings (UTF-8 std::string) ----

// UTF-8 bytes when valid UTF-8, else texttostring.
std::string textstring(const Text& t);
// One character per byte, escapes decoded.
std::string texttostring(const Text& t);
// The same, taking the bytes over when they are ASCII without escapes
// (then they are already what it gives): no copy of a large text.
std::string texttostring(Text&& t);
// True when texttostring gives the text's bytes as they are.
bool isplainasciitext(const Text& t);
bool isplainascii(std::string_view bytes);  // the same for any bytes
// Appends what texttostring gives for these bytes, so a large text made of
// pieces (none ending inside an escape) is converted as it is put together.
void appendtexttostring(std::string& out, std::string_view bytes);
// The bytes above 127: at most that many more bytes in texttostring's form.
std::size_t texthighbytes(std::string_view bytes);
// One byte per scalar up to 255; above, an escape (flag) or the byte 127.
Text stringtotext(std::string_view s, bool escape);
Text stringtolatin1text(std::string_view s);
Text stringtoutf8(std::string_view s);
// The escape that starts at byte i (0-based), or the surrogate pair of two
// escapes: its length in bytes (6 or 12) and, in `c`, the character it
// stands for (0 for a value that is no character); 0 where none starts.
std::size_t textescapeat(std::string_view b, std::size_t i, char32_t& c);

// ---- Text and integers ----

int64_t texttoint(const Text& t);  // wraps beyond 64 bits
Text inttotext(int64_t n);

// ---- UTF-8 helpers shared by the tool library ----

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isvalidutf8(std::string_view s);
// Decodes the scalar at byte i and advances i; a malformed byte gives
// U+FFFD and advances by one.
char32_t utf8decode(std::string_view s, std::size_t& i);
// Appends the UTF-8 form of a scalar (the caller passes a valid scalar).
void utf8append(std::string& out, char32_t c);

}  // namespace tav

template <>
struct std::hash<tav::Text> {
  std::size_t operator()(const tav::Text& t) const noexcept { return tav::texthashvalue(t); }
};
