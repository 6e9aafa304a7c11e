// Text forms of numbers: hexadecimal digits of fixed and free width (always
// upper case; read in either case), decimal forms in the German manner
// (decimal comma, optional dots between groups of three digits, right
// alignment with a fill character), and a few integer helpers. Wrap-around is
// computed in unsigned arithmetic. Nothing fails.
//
//   hex4text(0x12345)                  // Text "2345"
//   dec("1fz")                         // 31
//   formatnumber(1234567, ' ', 12, true) // "   1.234.567"
//   formatreal(' ', 1, 2, true, 1234.5)  // "1.234,50"
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "tools/text.h"

namespace tav {

// ---- Hexadecimal forms as Text ----
Text hextext(int64_t value);      // no leading zeros, read as unsigned
Text hex2text(int64_t value);     // low 8 bits, 2 digits
Text hexbytetext(uint8_t value);  // 2 digits
Text hex4text(int64_t value);     // low 16 bits
Text hex6text(int64_t value);     // low 24 bits
Text hex8text(int64_t value);     // low 32 bits
Text hex10text(int64_t value);    // low 40 bits
Text hex16text(int64_t value);    // all 64 bits
Text texttohex(const Text& t);    // two digits per byte

// ---- The same as strings ----
using HexFormatter = Text (*)(int64_t);
std::string hexstring(HexFormatter formatter, int64_t value);
std::string hex2(int64_t value);  // low 8 bits
std::string hex4(int64_t value);
std::string hex8(int64_t value);
std::string hex16(int64_t value);
std::string hex(int64_t value);

// ---- Reading hexadecimal digits ----
int64_t dec(std::string_view s);    // leading hex digits, wrapping
int64_t dectext(const Text& t);     // the same for bytes
Text hextotext(const Text& pairs);  // digit pairs to bytes; empty for odd length
bool ishexstring(std::string_view s);
bool ishextext(const Text& t);
bool isnumbertext(const Text& t);   // digits, optionally after one leading '-'

// ---- Decimal forms ----
std::string formatnumber(int64_t value, int64_t fill, int64_t width, bool dots);
std::string formatnumberwidth(int64_t value, int64_t width);
// Shortest text that reads back as the same double, German comma, no ",0".
std::string realtostring(double x);
std::string formatreal(int64_t fill, int64_t width, int64_t decimals, bool dots, double x);
std::string fourcharcodestring(uint32_t code);

// ---- Integer helpers ----
uint32_t bigendian32(std::span<const uint8_t> bytes, int64_t index);
uint32_t bigendian32(const Text& bytes, int64_t index);
int64_t littleendianvalue(const Text& t);
std::pair<uint64_t, uint64_t> addcarry(uint64_t a, uint64_t b);      // (carry, sum)
std::pair<uint64_t, uint64_t> multiplyfull(uint64_t a, uint64_t b);  // (high, low)
int64_t absolute(int64_t n);
inline uint64_t tounsigned(int64_t n) { return static_cast<uint64_t>(n); }
inline int64_t tosigned(uint64_t n) { return static_cast<int64_t>(n); }
inline uint8_t lowbyte(int64_t n) { return static_cast<uint8_t>(n & 0xFF); }

}  // namespace tav
