// Pelzar's evaluator: every operand value of the assembler.
//
// Grammar (no precedence, no parentheses; worked strictly left to right):
//   operand   = [ "<" | ">" ] expression      selector of the low or high byte
//   expression = [ "+" | "-" ] term { operator term }
//   operator  = "+" "-" "*" "/" "%" "\" "&" "|" "^" ":" ">" "<"
//   term      = "$" hexdigits | decimal | '"' chars '"' | symbol
// A character constant packs the codes of its characters big-endian, as a
// string pseudo-op stores them (asm_StringCodeAt).
// Every character outside double quotes that is none of '"', "$", ".", "_",
// a digit or a letter is an operator character; ":" and ">" join a high and
// a low byte (a*256+b), "<" joins two words (a*65536+b).
//
// Contract
// - A number written with more than 64 bits is an error; a leading "-" is
//   the operator against 0, so -$FFFFFFFFFFFFFFFF is 1. Values are
//   signed 64-bit numbers that wrap (computed unsigned); "/"
//   truncates toward zero, "%" and "\" take the sign of the left value;
//   a division by zero gives 0 and an error, INT64_MIN / -1 wraps.
// - Failures set asm_ErrorMessage (the last one wins) and still give a value.
// - An undefined symbol gives the placeholder of asm_unresolvedBits (255
//   behind a selector) and Unresolved; with quiet clear it is also an error,
//   with quiet set the caller records a forward reference.
//
//   asm_Evaluate("2+3*4", false).Value;   // 20
//   asm_Evaluate(">$1234", false).Value;  // 0x12
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/text.h"

namespace tav {

struct asm_Value {
  int64_t Value = 0;
  bool Unresolved = false;
};

asm_Value asm_Evaluate(std::string_view text, bool quiet);
inline asm_Value asm_Evaluate(const Text& text, bool quiet) {
  return asm_Evaluate(std::string_view(text.Elements), quiet);
}

// A byte a symbol may hold: outside double quotes every other byte is an
// operator, so a name holding one can be defined but never referred to.
constexpr bool asm_IsSymbolByte(uint8_t c) {
  return c == '$' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// The text, standing as an operand, is read back as one symbol: only
// symbol bytes, and a first byte that begins no number ("$", a digit).
constexpr bool asm_IsSymbolName(std::string_view name) {
  if (name.empty() || name[0] == '$' || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name)
    if (!asm_IsSymbolByte(static_cast<uint8_t>(c))) return false;
  return true;
}

// The code at byte i (0-based) of a text in quotes, as a running program
// gets it, and in `length` the bytes of the text it takes: an escape (ESC
// hhhh GS, a pair above U+FFFF) is the code the screen shows its character
// at (– 154, … 191); every other byte is itself (length 1). -1 for an
// escape of a character without a code, with the error that names it.
int64_t asm_StringCodeAt(std::string_view text, std::size_t i, std::size_t& length);

// The value a forward reference stands in with: all ones, as wide as
// asm_unresolvedBits allows (16, 24, 32 bits; 40 bits for 64).
int64_t asm_Placeholder();

}  // namespace tav
