// Hex and decimal forms of numbers and the integer helpers behind them.
#include "tools/numbers.h"

#include <charconv>
#include <cmath>

#include "tools/strings.h"

namespace tav {

namespace {

// Digits are written from the right, one per four bits, and bits beyond the asked digits are
// dropped. Unused places become zero digits: 0x2A in four digits gives "002A".
Text fixedhex(uint64_t value, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int k = digits - 1; k >= 0; --k) {
    out[static_cast<std::size_t>(k)] = static_cast<char>(hexdigits[value & 0xF]);
    value >>= 4;
  }
  return Text(std::move(out));
}

// Puts a '.' before every group of three digits counted from the right.
std::string withdots(std::string_view digits) {
  std::string out;
  std::size_t n = digits.size();
  for (std::size_t k = 0; k < n; ++k) {
    // n - k is the number of digits still to come, so seven digits get dots before k = 1 and k =
    // 4: "1.234.567". The test k > 0 keeps "123456" from starting with a dot.
    if (k > 0 && (n - k) % 3 == 0) out.push_back('.');
    out.push_back(digits[k]);
  }
  return out;
}

// Fill characters in front up to the width; nothing beyond what repeatstring
// gives (a negative fill code or more than 32767 copies add nothing).
std::string padleft(std::string s, int64_t fill, int64_t width) {
  // The width counts characters, not bytes, so a fill or text beyond ASCII still lines up.
  int64_t length = charcount(s);
  if (length >= width) return s;
  return repeatstring(charstr(fill), width - length) + s;
}

}  // namespace

// ---- Hexadecimal forms ----

Text hextext(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  // Starting at one digit makes 0 come out as "0". The limit of 16 also stops the loop before a
  // shift by 64 bits, which C++ leaves undefined. A negative value has its top bit set and so
  // takes all 16 digits.
  int digits = 1;
  while (digits < 16 && (v >> (4 * digits)) != 0) ++digits;
  return fixedhex(v, digits);
}

Text hex2text(int64_t value) { return fixedhex(static_cast<uint64_t>(value) & 0xFF, 2); }
Text hexbytetext(uint8_t value) { return fixedhex(value, 2); }
Text hex4text(int64_t value) { return fixedhex(static_cast<uint64_t>(value) & 0xFFFF, 4); }
Text hex6text(int64_t value) { return fixedhex(static_cast<uint64_t>(value) & 0xFFFFFF, 6); }
Text hex8text(int64_t value) { return fixedhex(static_cast<uint64_t>(value) & 0xFFFFFFFFu, 8); }
Text hex10text(int64_t value) {
  return fixedhex(static_cast<uint64_t>(value) & 0xFFFFFFFFFFull, 10);
}
Text hex16text(int64_t value) { return fixedhex(static_cast<uint64_t>(value), 16); }

Text texttohex(const Text& t) {
  std::string out;
  out.reserve(t.Elements.size() * 2);
  for (std::size_t i = 0; i < t.Elements.size(); ++i) {
    out.push_back(static_cast<char>(hexdigits[t.at0(i) >> 4]));
    out.push_back(static_cast<char>(hexdigits[t.at0(i) & 0xF]));
  }
  return Text(std::move(out));
}

std::string hexstring(HexFormatter formatter, int64_t value) {
  return textstring(formatter(value));
}

// Builds its two digits directly, without the detour through a Text that hexstring takes. The
// masks make negative values work too: -1 gives "FF".
std::string hex2(int64_t value) {
  std::string out;
  out.push_back(static_cast<char>(hexdigits[(value >> 4) & 0xF]));
  out.push_back(static_cast<char>(hexdigits[value & 0xF]));
  return out;
}
std::string hex4(int64_t value) { return hexstring(hex4text, value); }
std::string hex8(int64_t value) { return hexstring(hex8text, value); }
std::string hex16(int64_t value) { return hexstring(hex16text, value); }
std::string hex(int64_t value) { return hexstring(hextext, value); }

// ---- Reading hexadecimal digits ----

int64_t dec(std::string_view s) {
  // Unsigned, so that more than 16 digits wrap by definition: each further digit pushes the
  // topmost one out and the last 16 remain. Sixteen F digits come back as -1.
  uint64_t value = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t c = utf8decode(s, i);
    int64_t digit = hexvaluetable[c & 0x7F];
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return static_cast<int64_t>(value);
}

int64_t dectext(const Text& t) {
  uint64_t value = 0;
  for (std::size_t i = 0; i < t.Elements.size(); ++i) {
    int64_t digit = hexvaluetable[t.at0(i)];
    // A negative table entry marks a byte that is no hex digit. Reading ends there and keeps the
    // value so far, which is 0 when the first byte already fails.
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return static_cast<int64_t>(value);
}

Text hextotext(const Text& pairs) {
  Text out;
  if (pairs.Elements.size() % 2 != 0) return out;
  for (std::size_t i = 0; i < pairs.Elements.size(); i += 2) {
    int64_t high = hexvaluetable[pairs.at0(i)];
    int64_t low = hexvaluetable[pairs.at0(i + 1)];
    uint8_t byte = 0;
    // Each pair yields one byte even when it is malformed, so the output is always half as long as
    // the input. With a bad second digit the first one stands alone ("4G" gives 4); with a bad
    // first digit the byte is 0.
    if (high >= 0) byte = static_cast<uint8_t>(low >= 0 ? high * 16 + low : high);
    appendbyte(byte, out);
  }
  return out;
}

bool ishexstring(std::string_view s) {
  if (s.empty()) return false;
  // A character is judged by its first scalar: "a" with a combining accent
  // is still a hex digit. Hex digits are ASCII, so only their starts matter.
  bool ascii = true;
  // One pass over the bytes settles pure ASCII and rejects an ASCII non-digit at once. Only text
  // with other bytes pays for the split into characters below.
  for (char c : s) {
    if (static_cast<uint8_t>(c) >= 0x80) ascii = false;
    else if (hexvaluetable[static_cast<uint8_t>(c)] < 0) return false;
  }
  if (ascii) return true;
  for (std::size_t start : characterstarts(s))
    if (hexvaluetable[static_cast<uint8_t>(s[start])] < 0) return false;
  return true;
}

bool ishextext(const Text& t) {
  if (t.empty()) return false;
  for (std::size_t i = 0; i < t.Elements.size(); ++i)
    if (hexvaluetable[t.at0(i)] < 0) return false;
  return true;
}

bool isnumbertext(const Text& t) {
  if (t.empty()) return false;
  for (std::size_t i = 0; i < t.Elements.size(); ++i) {
    char c = t.Elements[i];
    // The minus counts only at index 0, so "1-2" is refused.
    if (!((c >= '0' && c <= '9') || (i == 0 && c == '-'))) return false;
  }
  return true;
}

// ---- Decimal forms ----

std::string formatnumber(int64_t value, int64_t fill, int64_t width, bool dots) {
  std::string digits = inttotext(value).Elements;
  std::string sign;
  // The sign comes off before the dots go in, since withdots would count it as a digit: "-123456"
  // would turn into "-.123.456".
  if (digits[0] == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  if (dots) digits = withdots(digits);
  // The width includes sign and dots, and the fill goes in front of the sign: -5 with fill '0' and
  // width 3 gives "0-5".
  return padleft(sign + digits, fill, width);
}

std::string formatnumberwidth(int64_t value, int64_t width) {
  return formatnumber(value, 32, width, true);
}

std::string realtostring(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  char buf[64];
  double magnitude = std::fabs(x);
  // Plain digits in the everyday range, the exponent form beyond it (below
  // 1e-4, and from 2^53 on where doubles stop holding every integer).
  bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
  // Without a precision, to_chars writes the fewest digits that read back as x. Both forms stay
  // well under 64 characters in the ranges chosen above, so the error code needs no check.
  auto result = std::to_chars(buf, buf + sizeof buf, x,
                              plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string s(buf, result.ptr);
  for (char& c : s)
    if (c == '.') c = ',';
  if (s.size() >= 3 && s.compare(s.size() - 2, 2, ",0") == 0) s.erase(s.size() - 2);
  return s;
}

std::string formatreal(int64_t fill, int64_t width, int64_t decimals, bool dots, double x) {
  std::string s = realtostring(x);
  // 'inf', '-inf' and 'nan' have no digits to lay out; the minus sign must
  // not let '-inf' through to gain a fraction of zeros.
  std::size_t lead = s[0] == '-' ? 1 : 0;
  // Digits have codes 48 to 57 and the letters of "inf" and "nan" lie above 63. Such a value is
  // returned as it is, without fill.
  if (static_cast<uint8_t>(s[lead]) > 63) return s;

  int64_t exponent = 0;
  std::string mantissa = s;
  std::size_t e = s.find('e');
  if (e != std::string::npos) {
    mantissa = s.substr(0, e);
    std::string g = s.substr(e + 1);
    // to_chars writes positive exponents with a plus, as in "1,5e+20"; it is removed before
    // texttoint reads the number.
    if (!g.empty() && g[0] == '+') g.erase(0, 1);
    exponent = texttoint(Text(g));
  }

  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }

  std::string integer = mantissa;
  std::string fraction;
  std::size_t comma = mantissa.find(',');
  if (comma != std::string::npos) {
    integer = mantissa.substr(0, comma);
    fraction = mantissa.substr(comma + 1);
  }

  // The exponent form has one digit before the comma, and both branches rely on it. Here 1,5e-05
  // puts four zeros before "15", giving the fraction "000015" after an integer part of "0".
  if (exponent < 0) {
    // Exponents of doubles stay within a few hundred.
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + integer + fraction;
    integer = "0";
  } else if (exponent > 0) {
    std::string row = integer + fraction;
    // An exponent of 20 means 21 integer digits, so 1,5e+20 becomes "15" and 19 zeros.
    std::size_t want = static_cast<std::size_t>(exponent) + 1;
    if (row.size() < want) {
      integer = row + std::string(want - row.size(), '0');
      fraction.clear();
    } else {
      integer = row.substr(0, want);
      fraction = row.substr(want);
    }
  }

  if (dots) integer = withdots(integer);
  // The width covers only the sign and the integer part, so commas line up in a column whatever
  // the decimals: 1234.5 with width 6 and two decimals gives " 1.234,50".
  std::string out = padleft(sign + integer, fill, width);

  // The size of decimals is the number of places; its sign chooses between exactly that many and
  // at most that many. Negating in unsigned arithmetic also holds for the smallest int64_t.
  uint64_t n = decimals < 0 ? 0 - static_cast<uint64_t>(decimals) : static_cast<uint64_t>(decimals);
  if (n == 0) return out;
  // Surplus digits are cut off, not rounded: 2.999 with two decimals gives "2,99".
  std::string digits = fraction.substr(0, std::min<uint64_t>(n, fraction.size()));
  // Decimals beyond any double's digits only add zeros; keep them bounded.
  if (digits.size() < n) digits.append(std::min<uint64_t>(n, 32767) - digits.size(), '0');
  // With -3 decimals 2.5 is first filled to "500" and then stripped to "5". When nothing is left,
  // as for 3.0, the comma goes too.
  if (decimals < 0)
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty()) out += "," + digits;
  return out;
}

std::string fourcharcodestring(uint32_t code) {
  std::string out;
  // The highest byte comes first, so 0x54455854 reads "TEXT". Bytes from 128 on are appended as
  // the scalars U+0080 to U+00FF, two UTF-8 bytes each, so the result can be longer than four
  // bytes.
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint8_t b = static_cast<uint8_t>(code >> shift);
    if (b < 32)
      out.push_back('?');
    else
      utf8append(out, b);
  }
  return out;
}

// ---- Integer helpers ----

uint32_t bigendian32(std::span<const uint8_t> bytes, int64_t index) {
  // The sign is tested before the cast, and the sum is unsigned, so even the largest index cannot
  // overflow. A 0 result therefore means either a stored zero or fewer than four bytes at the
  // index.
  if (index < 0 || static_cast<uint64_t>(index) + 4 > bytes.size()) return 0;
  std::size_t i = static_cast<std::size_t>(index);
  return (static_cast<uint32_t>(bytes[i]) << 24) | (static_cast<uint32_t>(bytes[i + 1]) << 16) |
         (static_cast<uint32_t>(bytes[i + 2]) << 8) | static_cast<uint32_t>(bytes[i + 3]);
}

uint32_t bigendian32(const Text& bytes, int64_t index) {
  return bigendian32(std::span<const uint8_t>(
                         reinterpret_cast<const uint8_t*>(bytes.Elements.data()),
                         bytes.Elements.size()),
                     index);
}

int64_t littleendianvalue(const Text& t) {
  uint64_t value = 0;
  // Bytes after the eighth are ignored and missing ones count as zero: the bytes 34 12 give
  // 0x1234, and an empty text gives 0.
  std::size_t n = std::min<std::size_t>(t.Elements.size(), 8);
  for (std::size_t i = 0; i < n; ++i) value |= static_cast<uint64_t>(t.at0(i)) << (8 * i);
  return static_cast<int64_t>(value);
}

std::pair<uint64_t, uint64_t> addcarry(uint64_t a, uint64_t b) {
  uint64_t sum = a + b;
  // A wrapped sum is smaller than either operand, and an unwrapped one never is, so this
  // comparison is the carry.
  return {sum < a ? 1u : 0u, sum};
}

std::pair<uint64_t, uint64_t> multiplyfull(uint64_t a, uint64_t b) {
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
}

int64_t absolute(int64_t n) {
  // The smallest int64_t has no positive counterpart: it comes back unchanged, still negative,
  // without signed overflow.
  return n < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(n)) : n;
}

}  // namespace tav
