// Text basics, the Text <-> Unicode conversions with their escapes, and the
// Text <-> integer conversions. All functions are pure (appendbyte changes
// only the caller's variable) and safe from any thread.
#include "tools/text.h"

#include <cstring>
#include <utility>

namespace tav {

namespace {
constexpr uint8_t ESC = 27;
constexpr uint8_t GS = 29;

bool isscalar(int64_t v) { return (v >= 0 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0x10FFFF); }

// The value of ESC hhhh GS starting at byte i, or nothing when the bytes there
// are no escape. Digits that are no hex digits count -1, which can drive the
// sum negative; the caller treats that like any other invalid value.
bool escapeat(std::string_view b, std::size_t i, int32_t& value) {
  if (static_cast<uint8_t>(b[i]) != ESC || i + 5 >= b.size() ||
      static_cast<uint8_t>(b[i + 5]) != GS)
    return false;
  int32_t v = 0;
  for (std::size_t k = 1; k <= 4; ++k)
    v = v * 16 + static_cast<int32_t>(hexvaluetable[static_cast<uint8_t>(b[i + k])]);
  value = v;
  return true;
}

void appendescape(Text& t, uint32_t unit) {
  t.Elements.push_back(static_cast<char>(ESC));
  for (int shift = 12; shift >= 0; shift -= 4)
    t.Elements.push_back(static_cast<char>(hexdigits[(unit >> shift) & 0xF]));
  t.Elements.push_back(static_cast<char>(GS));
}
}  // namespace

// ---- UTF-8 helpers ----

bool isvalidutf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t before = i;
    char32_t c = utf8decode(s, i);
    // A malformed sequence decodes as U+FFFD after one byte; a real U+FFFD
    // takes three.
    if (c == 0xFFFD && i - before != 3) return false;
  }
  return true;
}

char32_t utf8decode(std::string_view s, std::size_t& i) {
  uint8_t b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  char32_t c;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    uint8_t b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return c;
}

void utf8append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// ---- Basic operations ----

int64_t textlen(const Text& t) { return t.size(); }

uint8_t textbyte(const Text& t, int64_t position) {
  if (position < 1 || position > t.size()) return 0;
  return t.at0(static_cast<std::size_t>(position - 1));
}

void appendbyte(uint8_t byte, Text& t) { t.Elements.push_back(static_cast<char>(byte)); }

Text concattext(const Text& a, const Text& b) { return Text(a.Elements + b.Elements); }

Text filltext(int64_t byte, int64_t count) {
  if (count <= 0) return Text();
  return Text(std::string(static_cast<std::size_t>(count), static_cast<char>(byte & 0xFF)));
}

bool textequal(const Text& a, const Text& b) { return a.Elements == b.Elements; }

bool textnotequal(const Text& a, const Text& b) { return !textequal(a, b); }

int comparetext(const Text& a, const Text& b) {
  auto c = a <=> b;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::size_t texthashvalue(const Text& t) { return std::hash<std::string>{}(t.Elements); }

// ---- Text and Unicode strings ----

std::string textstring(const Text& t) {
  if (isvalidutf8(t.Elements)) return t.Elements;
  return texttostring(t);
}

namespace {

// How many bytes from `from` on are ASCII other than ESC, up to the first
// that is not: eight at a time while none is above 127 or ESC.
std::size_t plainrun(std::string_view b, std::size_t from) {
  std::size_t plain = from;
  constexpr uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
  while (plain + 8 <= b.size()) {
    uint64_t w;
    std::memcpy(&w, b.data() + plain, 8);
    const uint64_t esc = w ^ (kOnes * ESC);  // a zero byte where ESC stands
    if (((w | ((esc - kOnes) & ~esc)) & kTops) != 0) break;
    plain += 8;
  }
  while (plain < b.size() && static_cast<uint8_t>(b[plain]) < 0x80 && static_cast<uint8_t>(b[plain]) != ESC) ++plain;
  return plain - from;
}

}  // namespace

bool isplainascii(std::string_view b) { return plainrun(b, 0) == b.size(); }

bool isplainasciitext(const Text& t) { return isplainascii(t.Elements); }

std::string texttostring(Text&& t) {
  if (isplainasciitext(t)) return std::move(t.Elements);
  return texttostring(static_cast<const Text&>(t));
}

std::string texttostring(const Text& t) {
  const std::string& b = t.Elements;
  std::string out;
  // Room for all of it at once: a byte above 127 takes two, an escape
  // fewer than its six.
  out.reserve(b.size() + texthighbytes(b));
  appendtexttostring(out, b);
  return out;
}

std::size_t texthighbytes(std::string_view b) {
  std::size_t high = 0, i = 0;
  for (; i + 8 <= b.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, b.data() + i, 8);
    // Each byte's top bit moved to its bottom, then all eight summed into the top byte.
    high += static_cast<std::size_t>((((w >> 7) & 0x0101010101010101ull) * 0x0101010101010101ull) >> 56);
  }
  for (; i < b.size(); ++i) high += static_cast<uint8_t>(b[i]) >> 7;
  return high;
}

void appendtexttostring(std::string& out, std::string_view b) {
  std::size_t i = 0;
  while (i < b.size()) {
    // A run of ASCII without an escape is the same in UTF-8: copied whole.
    if (const std::size_t plain = plainrun(b, i); plain != 0) {
      out.append(b.data() + i, plain);
      i += plain;
      continue;
    }
    int32_t v;
    if (!escapeat(b, i, v)) {
      utf8append(out, static_cast<uint8_t>(b[i]));
      ++i;
      continue;
    }
    i += 6;
    // A high surrogate directly followed by a low one is the pair that a
    // character above U+FFFF was written as: one character again.
    int32_t low;
    if (v >= 0xD800 && v <= 0xDBFF && i < b.size() && escapeat(b, i, low) && low >= 0xDC00 &&
        low <= 0xDFFF) {
      utf8append(out, 0x10000 + ((static_cast<char32_t>(v) - 0xD800) << 10) +
                          (static_cast<char32_t>(low) - 0xDC00));
      i += 6;
      continue;
    }
    utf8append(out, isscalar(v) ? static_cast<char32_t>(v) : 0);
  }
}

std::size_t textescapeat(std::string_view b, std::size_t i, char32_t& c) {
  int32_t v;
  if (i >= b.size() || !escapeat(b, i, v)) return 0;
  int32_t low;
  if (v >= 0xD800 && v <= 0xDBFF && i + 6 < b.size() && escapeat(b, i + 6, low) && low >= 0xDC00 &&
      low <= 0xDFFF) {
    c = 0x10000 + ((static_cast<char32_t>(v) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
    return 12;
  }
  c = isscalar(v) ? static_cast<char32_t>(v) : 0;
  return 6;
}

Text stringtotext(std::string_view s, bool escape) {
  Text t;
  t.Elements.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t c = utf8decode(s, i);
    if (c <= 255) {
      t.Elements.push_back(static_cast<char>(c));
    } else if (!escape) {
      t.Elements.push_back(static_cast<char>(127));
    } else if (c <= 0xFFFF) {
      appendescape(t, c);
    } else {
      // Four hex digits hold 16 bits: the surrogate pair keeps the character
      // whole instead of folding it onto another one.
      char32_t v = c - 0x10000;
      appendescape(t, 0xD800 + (v >> 10));
      appendescape(t, 0xDC00 + (v & 0x3FF));
    }
  }
  return t;
}

Text stringtolatin1text(std::string_view s) { return stringtotext(s, false); }

Text stringtoutf8(std::string_view s) { return Text(s); }

// ---- Text and integers ----

int64_t texttoint(const Text& t) {
  const std::string& b = t.Elements;
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  bool negative = false;
  if (i < b.size() && b[i] == '-') {
    negative = true;
    ++i;
    while (i < b.size() && b[i] == ' ') ++i;
  }
  uint64_t value = 0;
  while (i < b.size() && b[i] >= '0' && b[i] <= '9') {
    value = value * 10 + static_cast<uint64_t>(b[i] - '0');
    ++i;
  }
  if (negative) value = 0 - value;
  return static_cast<int64_t>(value);
}

Text inttotext(int64_t n) {
  uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string out;
  if (n < 0) out.push_back('-');
  while (k > 0) out.push_back(digits[--k]);
  return Text(std::move(out));
}

}  // namespace tav
