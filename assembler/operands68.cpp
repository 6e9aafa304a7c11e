// The 68QZ64 operand language; see operands68.h.
#include "assembler/operands68.h"

#include <cctype>

#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "cpu68/state.h"
#include "machine/asmtable68.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

namespace {

std::string upper(std::string_view t) {
  std::string s(t);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string_view t) {
  std::size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  return std::string(t.substr(a, b - a));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One hex digit, or two decimal digits below 16, behind a prefix.
int numbered(const std::string& u, std::size_t prefix) {
  if (u.size() == prefix + 1) return hexDigit(u[prefix]) >= 0 ? hexDigit(u[prefix]) : -3;
  if (u.size() == prefix + 2 && std::isdigit(static_cast<unsigned char>(u[prefix])) &&
      std::isdigit(static_cast<unsigned char>(u[prefix + 1]))) {
    const int v = (u[prefix] - '0') * 10 + (u[prefix + 1] - '0');
    return v < 16 ? v : -3;
  }
  return -3;
}

uint64_t ones(int sizeCode) {
  const int bytes = 1 << ((sizeCode >> 6) & 3);
  return bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1;
}

// Width reserved for an unresolved address or displacement without override.
int placeholderWidth() {
  if (asm_unresolvedBits == 64) return 192;
  if (asm_unresolvedBits == 24 || asm_unresolvedBits == 32) return 128;
  return 64;
}

// Takes a leading :B: :W: :L: :X: off; -1 none, -2 illegal letter.
int takeOverride(std::string& e) {
  if (e.size() < 3 || e[0] != ':' || e[2] != ':') return -1;
  const char c = e[1];
  e.erase(0, 3);
  switch (c) {
    case 'B': return 0;
    case 'W': return 64;
    case 'L': return 128;
    case 'X': return 192;
    default: return -2;
  }
}

// First positions (1-based, 0 absent) of the characters that shape an operand.
struct Marks {
  std::size_t Plus = 0, Minus = 0, Star = 0, Hash = 0, Comma = 0, Open = 0, Close = 0;
};

Marks marks(std::string_view t) {
  Marks m;
  bool quoted = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    std::size_t* slot = c == '+' ? &m.Plus : c == '-' ? &m.Minus : c == '*' ? &m.Star : c == '#' ? &m.Hash
                      : c == ',' ? &m.Comma : c == '(' ? &m.Open : c == ')' ? &m.Close : nullptr;
    if (slot && *slot == 0) *slot = i + 1;
  }
  return m;
}

asm_Operand68 illegal() { return {}; }

// The value of an address or displacement with its reserved width; Ok
// false when the operand is illegal.
struct Reserved {
  bool Ok = false;
  asm_Value V;
  int Width = 64;
};

Reserved reservedValue(std::string_view text, int64_t ext) {
  std::string e = trim(text);
  const int ov = takeOverride(e);
  if (ov == -2) return {};
  const int reserved = ov >= 0 ? ov : placeholderWidth();
  const asm_Value v = asm_Asm68QZ64Value(e, reserved, 0, ext);
  if (!asm_ErrorMessage.empty()) return {};
  return {true, v, reserved};
}

// Absolute (base $AE) or memory-indirect (base $AF) address.
asm_Operand68 absolute(std::string_view text, int base, int64_t ext) {
  const Reserved r = reservedValue(text, ext);
  if (!r.Ok) return illegal();
  if (r.V.Unresolved) return {base + 16 * (r.Width >> 6), static_cast<int64_t>(ones(r.Width)), r.Width};
  const int64_t v = r.V.Value;
  if (v < 0) return illegal();
  const int w = v < 0x100 ? 0 : v < 0x10000 ? 64 : v <= 0xFFFFFFFF ? 128 : 192;
  return {base + 16 * (w >> 6), v, w};
}

// d(Rn) with register n 0-15.
asm_Operand68 displaced(std::string_view dtext, int n, int64_t ext) {
  const Reserved r = reservedValue(dtext, ext);
  if (!r.Ok) return illegal();
  if (r.V.Unresolved) return {0x60 + 16 * (r.Width >> 6) + n, static_cast<int64_t>(ones(r.Width)), r.Width};
  const int64_t d = r.V.Value;
  const int w = (d >= -0x80 && d <= 0x7F) ? 0 : (d >= -0x8000 && d <= 0x7FFF) ? 64
              : (d >= -0x80000000LL && d <= 0x7FFFFFFF) ? 128 : 192;
  return {0x60 + 16 * (w >> 6) + n, static_cast<int64_t>(static_cast<uint64_t>(d) & ones(w)), w};
}

// d(Rb,Rx): the base register in the top nibble, d below it.
asm_Operand68 indexed(std::string_view dtext, int b, int x, int64_t ext) {
  int64_t d = 0;
  if (!trim(dtext).empty()) {
    const Reserved r = reservedValue(dtext, ext);
    if (!r.Ok) return illegal();
    if (r.V.Unresolved) {
      const int bits = 8 * (1 << (r.Width >> 6)) - 4;
      const uint64_t value = (static_cast<uint64_t>(b) << bits) | (ones(r.Width) >> 4);
      return {0xA0 + 16 * (r.Width >> 6) + x, static_cast<int64_t>(value), r.Width};
    }
    d = r.V.Value;
  }
  const int w = (d >= -8 && d <= 7) ? 0 : (d >= -2048 && d <= 2047) ? 64
              : (d >= -0x8000000 && d <= 0x7FFFFFF) ? 128 : 192;
  const int bits = 8 * (1 << (w >> 6)) - 4;
  const uint64_t value = (static_cast<uint64_t>(b) << bits) | (static_cast<uint64_t>(d) & (ones(w) >> 4));
  return {0xA0 + 16 * (w >> 6) + x, static_cast<int64_t>(value), w};
}

// (Rb,Rx*s): s a register or a #constant.
asm_Operand68 scaled(std::string_view t, const Marks& m, int64_t ext) {
  const int b = asm_Asm68QZ64Register(t.substr(1, m.Comma - 2));
  const int x = asm_Asm68QZ64Register(t.substr(m.Comma, m.Star - m.Comma - 1));
  if (m.Star < m.Comma || b < 0 || x < 0 || x > 13) return illegal();
  const std::string_view s = t.substr(m.Star, t.size() - m.Star - 1);
  if (!s.empty() && s[0] == '#') {
    const asm_Value v = asm_Asm68QZ64Value(s.substr(1), 128, 0, ext);
    if (!asm_ErrorMessage.empty() || v.Unresolved || v.Value < 0) return illegal();
    if (v.Value <= 0xFF) return {0x50 + x, b * 0x1000 + 0xE00 + v.Value, 64};
    if (v.Value <= 0xFFFFFF) return {0x50 + x, b * 0x10000000LL + 0xF000000 + v.Value, 128};
    return illegal();
  }
  const int y = asm_Asm68QZ64Register(s);
  if (y < 0 || y > 13) return illegal();
  return {0x50 + x, b * 16 + y, 0};
}

std::string rangeMessage(const char* word, const char* range, int64_t v) {
  return std::string("*** ") + word + "-constant (#$" + hextext(v).Elements + ") is out of " + range + "-range";
}

asm_Operand68 immediate(std::string_view text, int sizeCode, int64_t ext) {
  std::string e = trim(text);
  const int ov = takeOverride(e);
  if (ov == -2) return illegal();
  const std::size_t entries = asm_UnresolvedTable.size();
  const asm_Value v = asm_Asm68QZ64Value(e, ov >= 0 ? ov : sizeCode, 0, ext);
  if (!asm_ErrorMessage.empty()) return illegal();
  if (v.Unresolved) {
    int w = ov;
    if (w < 0) {
      if (asm_unresolvedBits == 24) return illegal();
      w = asm_unresolvedBits == 32 ? 128 : asm_unresolvedBits == 64 ? 192 : 64;
    }
    if (asm_UnresolvedTable.size() > entries) asm_UnresolvedTable.back().ReservedSize = w;
    return {0x1F + 16 * (w >> 6), static_cast<int64_t>(ones(w)), w};
  }
  int64_t value = v.Value;
  if (value < 0) {
    if (value >= -8) return {value + 16, 0, -1};
    if (ov == 192) return {0x4F, value, 192};
    if (ov < 0) return illegal();
    // Below -8 with a narrower override: its two's complement in that
    // width when the value fits, else the width's range message.
    const int bits = 8 * (1 << (ov >> 6));
    if (value < -(int64_t{1} << (bits - 1))) {
      asm_ErrorMessage = ov == 0 ? rangeMessage("Byte", "byte", value)
                       : ov == 64 ? rangeMessage("Word", "word", value) : rangeMessage("Long", "long", value);
      return illegal();
    }
    value = static_cast<int64_t>(static_cast<uint64_t>(value) & ones(ov));
  }
  const auto capped = [&](int code, const char* word, const char* range) -> int {
    const uint64_t top = ones(code);
    if (static_cast<uint64_t>(value) > top) {
      asm_ErrorMessage = rangeMessage(word, range, value);
      return -1;
    }
    if (static_cast<uint64_t>(value) >= top - 7) return static_cast<int>((static_cast<uint64_t>(value) ^ (top - 15)) & 0xFF);
    return -2;
  };
  int quick = -2;
  if (ov == 0) quick = capped(0, "Byte", "byte");
  else if (ov == 64) quick = capped(64, "Word", "word");
  else if (ov == 128) quick = capped(128, "Long", "long");
  if (quick == -1) return illegal();
  if (quick >= 0) return {quick, 0, -1};
  if (value < 8) return {value, 0, -1};
  if (value < 0x100) return {0x1F, value, 0};
  if (value < 0x10000) return {0x2F, value, 64};
  if (value <= 0xFFFFFFFF) return {0x3F, value, 128};
  return {0x4F, value, 192};
}

}  // namespace

std::string asm_Asm68QZ64KindName(int kind) {
  if (kind >= 0 && kind < static_cast<int>(cpu68_OperandKindNames.size()) && !cpu68_OperandKindNames[kind].empty())
    return cpu68_OperandKindNames[kind];
  static const char* const names[] = {"", "source", "destination", "address", "register-list"};
  return kind >= 0 && kind <= 4 ? names[kind] : "";
}

int asm_Asm68QZ64Register(std::string_view text) { return cpu68_AsmRegister(text); }

int asm_Asm68QZ64FPRegister(std::string_view text) {
  const std::string u = upper(text);
  if (u.size() < 3 || u[0] != 'F' || u[1] != 'P') return -3;
  return numbered(u, 2);
}

std::pair<std::string, int> asm_Asm68QZ64SizeSuffix(std::string_view text, int defaultSize) {
  return cpu68_AsmSizeSuffix(text, defaultSize);
}

int64_t asm_Asm68QZ64RegisterMask(std::string_view text) { return cpu68_AsmRegisterMask(text); }
int64_t asm_Asm68QZ64FPRegisterMask(std::string_view text) { return cpu68_AsmFPRegisterMask(text); }

std::size_t asm_Asm68QZ64FindComma(std::string_view text) {
  bool quoted = false;
  int paren = 0, angle = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++paren;
    else if (c == ')') --paren;
    else if (c == '<') ++angle;
    else if (c == '>') --angle;
    else if (c == ',' && paren == 0 && angle == 0) return i + 1;
  }
  return 0;
}

asm_Value asm_Asm68QZ64Value(std::string_view text, int sizeCode, int pcRelative, int64_t operandAddress) {
  const asm_Value v = asm_Evaluate(text, true);
  if (v.Unresolved && asm_ErrorMessage.empty())
    asm_RecordUnresolved(Text(std::string(text)), sizeCode, pcRelative, operandAddress);
  return v;
}

asm_Operand68 asm_Asm68QZ64EffectiveAddress(std::string_view t, int kind, int sizeCode, bool sr, int64_t ext) {
  const std::size_t L = t.size();
  const int r = asm_Asm68QZ64Register(t);
  if (r >= 0 && r <= 14) return kind == 3 ? illegal() : asm_Operand68{0x10 + r, 0, -1};
  const int f = asm_Asm68QZ64FPRegister(t);
  if (f >= 0) return kind == 3 ? illegal() : asm_Operand68{0xE0 + f, 0, -1};
  if (t == "VOID") return kind == 2 ? asm_Operand68{0x1F, 0, -1} : illegal();
  if (t == "SR" || t == "CCR") {
    const bool ok = kind == 1 || (kind != 3 && (sizeCode < 128 || sr));
    return ok ? asm_Operand68{0x5E, 0, -1} : illegal();
  }
  if (t == "USP") return kind == 3 ? illegal() : asm_Operand68{0x5F, 0, -1};
  const Marks m = marks(t);
  if (m.Open == 1) {
    if (m.Comma == 0 && m.Star == 0 && m.Close == L) {
      const int n = asm_Asm68QZ64Register(t.substr(1, L - 2));
      if (n >= 0 && n <= 14) return {0x20 + n, 0, -1};
      return absolute(t.substr(1, L - 2), 0xAF, ext);
    }
    if (L >= 3 && m.Plus == L && m.Close == L - 1) {
      const int n = asm_Asm68QZ64Register(t.substr(1, L - 3));
      return n >= 0 && n <= 14 ? asm_Operand68{0x30 + n, 0, -1} : illegal();
    }
  }
  if (m.Minus == 1 && m.Open == 2 && m.Close == L && L >= 4) {
    const int n = asm_Asm68QZ64Register(t.substr(2, L - 3));
    return n >= 0 && n <= 14 ? asm_Operand68{0x40 + n, 0, -1} : illegal();
  }
  if (m.Hash == 1) return kind == 1 ? immediate(t.substr(1), sizeCode, ext) : illegal();
  if (!m.Hash && !m.Comma && !m.Open && !m.Close && !m.Star) return absolute(t, 0xAE, ext);
  if (m.Open > 1 && m.Close == L && !m.Comma && !m.Star) {
    const int n = asm_Asm68QZ64Register(t.substr(m.Open, L - m.Open - 1));
    if (n < 0) return illegal();
    return displaced(t.substr(0, m.Open - 1), n, ext);
  }
  if (m.Open && m.Close == L && m.Comma > m.Open && !m.Star) {
    const int b = asm_Asm68QZ64Register(t.substr(m.Open, m.Comma - m.Open - 1));
    const int x = asm_Asm68QZ64Register(t.substr(m.Comma, L - m.Comma - 1));
    if (b < 0 || x < 0 || x > 13) return illegal();
    return indexed(t.substr(0, m.Open - 1), b, x, ext);
  }
  if (m.Open == 1 && m.Close == L && m.Comma && m.Star) return scaled(t, m, ext);
  return illegal();
}

int asm_Asm68QZ64StoreArgument(int64_t value, int64_t address, int sizeCode) {
  return cpu68_AsmStoreExtension(value, address, sizeCode);
}

std::string asm_Asm68QZ64Constant(std::string_view text, int code, int64_t limit, int64_t address) {
  mmu_SetByte(address, code, 1);
  if (text.empty() || text[0] != '#') return "*** '#' expected";
  const int width = limit < 0x100 ? 0 : limit < 0x10000 ? 64 : limit < 0x100000000LL ? 128 : 192;
  // Evaluated without recording: an unresolved constant is an error of its
  // line, and a forward reference would send the linker to patch nothing.
  const asm_Value v = asm_Evaluate(text.substr(1), true);
  if (!asm_ErrorMessage.empty()) return asm_ErrorMessage;
  if (v.Unresolved) return "*** constant must not be an unresolved symbol";
  if (v.Value < 0 || v.Value > limit) return "*** constant must be in range from 0..." + hextext(limit).Elements;
  asm_Asm68QZ64StoreArgument(v.Value, address + 1, width);
  return "";
}

}  // namespace tav
