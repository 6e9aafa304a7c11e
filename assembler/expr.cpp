// Pelzar's evaluator; see expr.h.
#include "assembler/expr.h"

#include <string>

#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "tools/programcodes.h"
#include "tools/text.h"
#include "tools/textcase.h"

namespace tav {

namespace {

enum class Selector { None, High, Low };

constexpr bool isdigit10(uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool istermchar(uint8_t c) { return c == '"' || asm_IsSymbolByte(c); }

int64_t select(int64_t value, Selector selector) {
  switch (selector) {
    case Selector::High: return static_cast<int64_t>((static_cast<uint64_t>(value) >> 8) & 0xFF);
    case Selector::Low: return value & 0xFF;
    case Selector::None: break;
  }
  return value;
}

asm_Value unresolved(Selector selector) {
  return {selector != Selector::None ? 255 : asm_Placeholder(), true};
}

// "*** Error: Illegal <kind> #<code> ('<c>') found"
void operatorerror(const char* kind, uint8_t c) {
  asm_ErrorMessage = "*** Error: Illegal ";
  asm_ErrorMessage += kind;
  asm_ErrorMessage += " #" + std::to_string(c) + " ('";
  asm_ErrorMessage += static_cast<char>(c);
  asm_ErrorMessage += "') found";
}

// Digits of a number without its leading zeros: a value is wrapped to 64
// bits as it is read, so one with more digits than that would silently
// stand for another.
std::size_t significantdigits(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? 0 : digits.size() - first;
}

// hexvalue = "$" hexdigit { hexdigit }
asm_Value hexvalue(std::string_view t, Selector selector) {
  uint64_t value = 0;
  std::size_t i = 1;
  while (i < t.size() && hexvaluetable[static_cast<uint8_t>(t[i])] >= 0)
    value = (value << 4) | static_cast<uint64_t>(hexvaluetable[static_cast<uint8_t>(t[i++])]);
  if (t.size() == 1 || i < t.size())
    asm_ErrorMessage = "*** Error: Illegal character in hexadecimal value";
  else if (significantdigits(t.substr(1)) > 16)
    asm_ErrorMessage = "*** Error: Hexadecimal value wider than 64 bits";
  return {select(static_cast<int64_t>(value), selector), false};
}

// character = '"' { byte } '"'   at most 16 codes, packed big-endian
asm_Value charactervalue(std::string_view t) {
  if (t.size() < 2 || t.back() != '"') {
    asm_ErrorMessage = "*** Error: Quotation mark missing for character-byte-value";
    return {255, true};
  }
  std::string_view inner = t.substr(1, t.size() - 2);
  uint64_t value = 0;
  std::size_t codes = 0;
  for (std::size_t i = 0, length = 0; i < inner.size(); i += length, ++codes) {
    const int64_t code = asm_StringCodeAt(inner, i, length);
    if (code < 0) return {0, false};
    value = (value << 8) | static_cast<uint64_t>(code);
  }
  if (codes > 16) {
    asm_ErrorMessage = "*** Error: Illegal length (" + std::to_string(codes) + ") for character-value";
    return {255, true};
  }
  return {static_cast<int64_t>(value), false};
}

// decimal = digit { digit }   (a lone "-" lands here too and reads as 0)
asm_Value decimalvalue(std::string_view t, Selector selector) {
  if (!asm_OptDecimal) {
    asm_ErrorMessage = "*** Error: Decimal values not allowed";
    return {0, false};
  }
  bool plain = true;
  for (char c : t)
    if (!isdigit10(static_cast<uint8_t>(c))) {
      asm_ErrorMessage = "*** Error: Illegal character in decimal value";
      plain = false;
      break;
    }
  // 18446744073709551615 is the largest 64-bit pattern, as $FFFFFFFFFFFFFFFF.
  if (plain) {
    const std::size_t n = significantdigits(t);
    if (n > 20 || (n == 20 && t.substr(t.size() - 20) > "18446744073709551615"))
      asm_ErrorMessage = "*** Error: Decimal value wider than 64 bits";
  }
  return {select(texttoint(Text(t)), selector), false};
}

// symbol = ( letter | "." | "_" ) { termchar }, compared upper-cased
asm_Value symbolvalue(std::string_view t, bool quiet, Selector selector) {
  std::string name(t);
  bool plain = true;
  for (char& c : name) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b >= 'a' && b <= 'z') c = static_cast<char>(b - 32);
    else if (b >= 0x80) plain = false;
  }
  if (!plain) name = uppertext(Text(t)).Elements;
  if (name.empty()) {
    asm_ErrorMessage = "*** Error: Empty symbol";
  } else {
    uint8_t first = static_cast<uint8_t>(name[0]);
    if (!((first >= 'A' && first <= 'Z') || first == '.' || first == '_' || isdigit10(first)))
      asm_ErrorMessage = "*** Error: Illegal character in symbol";
    asm_SymbolLookup found = asm_FindSymbol(name);
    if (found.Index >= 0) return {select(found.Value, selector), false};
  }
  if (!quiet) asm_ErrorMessage = "*** Symbol could not be resolved";
  return unresolved(selector);
}

// primary = hexvalue | character | decimal | symbol
asm_Value primary(std::string_view t, bool quiet, Selector selector) {
  if (!t.empty()) {
    uint8_t first = static_cast<uint8_t>(t[0]);
    if (first == '$') return hexvalue(t, selector);
    if (first == '"') return charactervalue(t);
    if (isdigit10(first) || first == '-') return decimalvalue(t, selector);
  }
  return symbolvalue(t, quiet, selector);
}

// Works one operator on the accumulator; false for an operator outside the table.
bool combine(int64_t& accumulator, uint8_t op, int64_t term) {
  const uint64_t a = static_cast<uint64_t>(accumulator);
  const uint64_t b = static_cast<uint64_t>(term);
  switch (op) {
    case 0: accumulator = term; return true;
    case '+': accumulator = static_cast<int64_t>(a + b); return true;
    case '-': accumulator = static_cast<int64_t>(a - b); return true;
    case '*': accumulator = static_cast<int64_t>(a * b); return true;
    case '/':
    case '%':
    case '\\':
      if (term == 0) {
        asm_ErrorMessage = "*** Error: Division by zero";
        accumulator = 0;
      } else if (term == -1) {
        // The one quotient that does not fit: INT64_MIN / -1 wraps to itself.
        accumulator = op == '/' ? static_cast<int64_t>(0 - a) : 0;
      } else {
        accumulator = op == '/' ? accumulator / term : accumulator % term;
      }
      return true;
    case '&': accumulator = static_cast<int64_t>(a & b); return true;
    case '|': accumulator = static_cast<int64_t>(a | b); return true;
    case '^': accumulator = static_cast<int64_t>(a ^ b); return true;
    case ':':
    case '>': accumulator = static_cast<int64_t>(a * 256 + b); return true;
    case '<': accumulator = static_cast<int64_t>(a * 65536 + b); return true;
    default: operatorerror("symbol", op); return false;
  }
}

}  // namespace

int64_t asm_StringCodeAt(std::string_view text, std::size_t i, std::size_t& length) {
  length = 1;
  if (i >= text.size()) return -1;
  if (text[i] != '\x1B') return static_cast<uint8_t>(text[i]);
  char32_t c = 0;
  const int64_t code = programescapecode(text, i, length, c);
  if (length == 0) {
    // An ESC that begins no escape is a byte like any other.
    length = 1;
    return 27;
  }
  if (code < 0) asm_ErrorMessage = "*** Error: " + uncodedcharactermessage(c);
  return code;
}

int64_t asm_Placeholder() {
  switch (asm_unresolvedBits) {
    case 24: return 0xFFFFFF;
    case 32: return 0xFFFFFFFF;
    case 64: return 0xFFFFFFFFFF;
    default: return 0xFFFF;
  }
}

asm_Value asm_Evaluate(std::string_view text, bool quiet) {
  Selector selector = Selector::None;
  std::string_view rest = text;
  if (text.size() > 1 && (text[0] == '>' || text[0] == '<')) {
    selector = text[0] == '>' ? Selector::High : Selector::Low;
    rest = text.substr(1);
  }
  if (rest.size() <= 1) return primary(rest, quiet, selector);

  int64_t accumulator = 0;
  uint8_t previous = 0;  // none yet
  std::size_t termstart = 0;
  bool sawoperator = false;
  bool quoted = false;
  const std::size_t last = rest.size() - 1;
  // Works the term that ends before position end; false when it ends the expression.
  auto term = [&](std::size_t end, asm_Value& result) {
    asm_Value v = primary(rest.substr(termstart, end - termstart), quiet, Selector::None);
    if (v.Unresolved) {
      if (!quiet) asm_ErrorMessage = "*** Symbol could not be resolved";
      result = unresolved(selector);
      return false;
    }
    if (!combine(accumulator, previous, v.Value)) {
      result = {255, true};
      return false;
    }
    return true;
  };
  for (std::size_t i = 0; i <= last; ++i) {
    const uint8_t c = static_cast<uint8_t>(rest[i]);
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && !istermchar(c)) {
      if (i == 0) {
        if (c != '+' && c != '-') {
          operatorerror("prefix-symbol", c);
          return {asm_Placeholder(), true};
        }
        // A leading sign works against 0: -L is 0 - L in 64 bits for every
        // literal L that fits them, the width rule reading L's digits alone.
        previous = c;
        termstart = 1;
        sawoperator = true;
        continue;
      }
      if (i == last) {
        operatorerror("suffix-symbol", c);
        return {asm_Placeholder(), true};
      }
      asm_Value failed;
      if (!term(i, failed)) return failed;
      previous = c;
      termstart = i + 1;
      sawoperator = true;
    }
    if (i == last && sawoperator && !quoted) {
      asm_Value failed;
      if (!term(rest.size(), failed)) return failed;
      return {select(accumulator, selector), false};
    }
  }
  // No operator, or an open quote at the end: the whole text is one value.
  return primary(rest, quiet, selector);
}

}  // namespace tav
