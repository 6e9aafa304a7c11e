// The 68QZ64 operand language; see operands68.h.
#include "assembler/operands68.h"

#include <algorithm>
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

uint64_t ones(int sizeCode) { return cpu68_AsmOnes(sizeCode); }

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

asm_Operand68 illegal() { return {}; }

// The value of an address or displacement with its reserved width; Ok
// false when the operand is illegal.
struct Reserved {
  bool Ok = false;
  asm_Value V;
  int Width = 64;
};

// The value with the width reserved for it while unresolved; widest is
// the most a field of this operand can take.
Reserved reservedValue(std::string_view text, int64_t ext, int widest = 192) {
  std::string e = cpu68_AsmTrim(text);
  const int ov = takeOverride(e);
  if (ov == -2) return {};
  const int reserved = ov >= 0 ? ov : std::min(placeholderWidth(), widest);
  const asm_Value v = asm_Asm68QZ64Value(e, reserved, 0, ext);
  if (!asm_ErrorMessage.empty()) return {};
  if (v.Unresolved && reserved > widest) {
    asm_ErrorMessage = "*** Indirect address (" + cpu68_AsmTrim(text) + ") cannot reserve 8 bytes";
    return {};
  }
  return {true, v, reserved};
}

// Absolute (base $AE) or memory-indirect (base $AF) address. The processor
// reads a memory-indirect address from at most 4 bytes: a forward one
// reserves a long even under 64-bit placeholders (the linker refuses a
// value that needs more), a known one that needs 8 bytes is refused.
asm_Operand68 absolute(std::string_view text, int base, int64_t ext) {
  const Reserved r = reservedValue(text, ext, base == 0xAF ? 128 : 192);
  if (!r.Ok) return illegal();
  if (r.V.Unresolved) return {base + 16 * (r.Width >> 6), static_cast<int64_t>(ones(r.Width)), r.Width};
  const asm_Operand68 op = cpu68_AsmAddressOperand(r.V.Value, base);
  if (op.Byte < 0 && base == 0xAF && r.V.Value > 0)
    asm_ErrorMessage = "*** Indirect address ($" + hextext(r.V.Value).Elements + ") is out of long-range";
  return op;
}

// d(Rn) with register n 0-15.
asm_Operand68 displaced(std::string_view dtext, int n, int64_t ext) {
  const Reserved r = reservedValue(dtext, ext);
  if (!r.Ok) return illegal();
  if (r.V.Unresolved) return {0x60 + 16 * (r.Width >> 6) + n, static_cast<int64_t>(ones(r.Width)), r.Width};
  return cpu68_AsmDisplacedOperand(r.V.Value, n);
}

// d(Rb,Rx): the base register in the top nibble, d below it.
asm_Operand68 indexed(std::string_view dtext, int b, int x, int64_t ext) {
  int64_t d = 0;
  if (!cpu68_AsmTrim(dtext).empty()) {
    const Reserved r = reservedValue(dtext, ext);
    if (!r.Ok) return illegal();
    if (r.V.Unresolved) {
      const int bits = 8 * (1 << (r.Width >> 6)) - 4;
      const uint64_t value = (static_cast<uint64_t>(b) << bits) | (ones(r.Width) >> 4);
      return {0xA0 + 16 * (r.Width >> 6) + x, static_cast<int64_t>(value), r.Width};
    }
    d = r.V.Value;
  }
  const asm_Operand68 op = cpu68_AsmIndexedOperand(d, b, x);
  if (op.Byte < 0) asm_ErrorMessage = "*** Displacement " + cpu68_AsmIndexedRefusal(d, "$");
  return op;
}

// The #k of (Rb,Rx*#k): known and not negative, else -1.
int64_t scale(std::string_view text, int64_t ext) {
  const asm_Value v = asm_Asm68QZ64Value(text, 128, 0, ext);
  if (!asm_ErrorMessage.empty() || v.Unresolved || v.Value < 0) return -1;
  return v.Value;
}

// "*** Word-constant (#$10000) is out of word-range": the range of a byte,
// word or long size code.
std::string rangeMessage(int sizeCode, int64_t v) {
  static const char* const words[] = {"Byte", "Word", "Long"};
  static const char* const ranges[] = {"byte", "word", "long"};
  const int i = std::clamp(sizeCode >> 6, 0, 2);
  return std::string("*** ") + words[i] + "-constant (#$" + hextext(v).Elements + ") is out of " + ranges[i] + "-range";
}

// #v: the value as written, read at the instruction's size, or refused. A
// width override reserves the field of a forward value and bounds a known
// one; the value then keeps its meaning: $FF under :B: is 255 in any size.
asm_Operand68 immediate(std::string_view text, int sizeCode, int64_t ext) {
  std::string e = cpu68_AsmTrim(text);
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
    if (asm_UnresolvedTable.size() > entries) {
      asm_Unresolved& u = asm_UnresolvedTable.back();
      u.ReservedSize = w;
      u.ImmediateSize = sizeCode;
    }
    return {0x1F + 16 * (w >> 6), static_cast<int64_t>(ones(w)), w};
  }
  const int64_t value = v.Value;
  // The quick form reads -8 to -1 sign-extended at every size.
  if (value >= -8 && value <= -1) return {value + 16, 0, -1};
  const int field = ov >= 0 ? ov : sizeCode;
  if (!cpu68_AsmImmediateFits(value, sizeCode, field)) {
    // The message names the range the value left: the override's where
    // its field cannot hold the value, else the instruction's size.
    const bool overrideRefuses = ov >= 0 && !cpu68_AsmImmediateFits(value, std::max(ov, sizeCode), ov);
    asm_ErrorMessage = rangeMessage(overrideRefuses ? ov : sizeCode, value);
    return illegal();
  }
  // A negative value is its two's complement in a field as wide as the
  // size it is read at; a wider override would only add bytes the
  // instruction cuts off.
  if (value < 0) {
    if (sizeCode == 192) return {0x4F, value, 192};
    return cpu68_AsmImmediateOperand(static_cast<uint64_t>(value) & ones(sizeCode));
  }
  // At the top of an override as wide as the instruction the quick form
  // reads the same value in fewer bytes.
  const uint64_t top = ones(field);
  if (ov == sizeCode && ov < 192 && static_cast<uint64_t>(value) >= top - 7)
    return {static_cast<int64_t>((static_cast<uint64_t>(value) ^ (top - 15)) & 0xFF), 0, -1};
  return cpu68_AsmImmediateOperand(static_cast<uint64_t>(value));
}

// The values of assembler source: expressions, width overrides and
// forward references, with the extension address they record.
struct SourceDialect {
  static constexpr bool Quotes = true;
  int64_t Ext;
  int FPRegister(std::string_view t) const { return asm_Asm68QZ64FPRegister(t); }
  asm_Operand68 Address(std::string_view t, int base) const { return absolute(t, base, Ext); }
  asm_Operand68 Immediate(std::string_view t, int sizeCode) const { return immediate(t, sizeCode, Ext); }
  asm_Operand68 Displaced(std::string_view t, int n) const { return displaced(t, n, Ext); }
  asm_Operand68 Indexed(std::string_view t, int b, int x) const { return indexed(t, b, x, Ext); }
  int64_t Scale(std::string_view t) const { return scale(t, Ext); }
};

// Reads an operand as the source dialect does up to the point where a name
// would become an address, which it marks instead of evaluating.
struct NameDialect {
  static constexpr bool Quotes = true;
  static constexpr int64_t kAddressMark = -2;  // an extension size no operand has
  int FPRegister(std::string_view t) const { return asm_Asm68QZ64FPRegister(t); }
  asm_Operand68 Address(std::string_view, int base) const { return {base, 0, kAddressMark}; }
  asm_Operand68 Immediate(std::string_view, int) const { return illegal(); }
  asm_Operand68 Displaced(std::string_view, int) const { return illegal(); }
  asm_Operand68 Indexed(std::string_view, int, int) const { return illegal(); }
  int64_t Scale(std::string_view) const { return -1; }
};

}  // namespace

bool asm_Asm68QZ64NamesRegister(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const asm_Operand68 op = cpu68_AsmRecognise(upper, 0, 192, true, NameDialect{});
  return op.ExtensionSize != NameDialect::kAddressMark;
}

std::string asm_Asm68QZ64KindName(int kind) {
  if (kind >= 0 && kind < static_cast<int>(cpu68_OperandKindNames.size()) && !cpu68_OperandKindNames[kind].empty())
    return cpu68_OperandKindNames[kind];
  static const char* const names[] = {"", "source", "destination", "address", "register-list"};
  return kind >= 0 && kind <= 4 ? names[kind] : "";
}

int asm_Asm68QZ64Register(std::string_view text) { return cpu68_AsmRegister(text); }

int asm_Asm68QZ64FPRegister(std::string_view text) { return cpu68_AsmNumbered(text, "FP"); }

std::pair<std::string, int> asm_Asm68QZ64SizeSuffix(std::string_view text, int defaultSize) {
  return cpu68_AsmSizeSuffix(text, defaultSize);
}

int64_t asm_Asm68QZ64RegisterMask(std::string_view text) { return cpu68_AsmRegisterMask(text); }
int64_t asm_Asm68QZ64FPRegisterMask(std::string_view text) { return cpu68_AsmFPRegisterMask(text); }

std::size_t asm_Asm68QZ64FindComma(std::string_view text) { return cpu68_AsmCommaPosition(text, true); }

asm_Value asm_Asm68QZ64Value(std::string_view text, int sizeCode, int pcRelative, int64_t operandAddress) {
  const asm_Value v = asm_Evaluate(text, true);
  if (v.Unresolved && asm_ErrorMessage.empty())
    asm_RecordUnresolved(Text(std::string(text)), sizeCode, pcRelative, operandAddress);
  return v;
}

asm_Operand68 asm_Asm68QZ64EffectiveAddress(std::string_view t, int kind, int sizeCode, bool sr, int64_t ext) {
  return cpu68_AsmRecognise(t, kind, sizeCode, sr, SourceDialect{ext});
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
