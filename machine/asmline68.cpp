// The 68QZ64 line assembler; see asmline68.h. The mnemonic table and the
// readers that do not differ come from asmtable68; what is here is the
// monitor's dialect: its operand rules, its messages and its trace lines.
#include "machine/asmline68.h"

#include "cpu68/table.h"
#include "machine/asmtable68.h"
#include "machine/disasm68.h"
#include "machine/monitor.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "vm/mmu.h"

namespace tav {

namespace {

constexpr int kSizeX = 192;
const char* const kIllegalLength = "*** illegal argument length";
const char* const kMissingSecond = "*** missing second argument";
const char* const kBadList = "*** illegal adressing-mode for register-list";
const char* const kBadFPList = "*** illegal adressing-mode for floating point register-list";
const char* const kBadBranch = "*** illegal address for branch";

std::string illegalParameter(int position) {
  return "*** illegal adressing-mode for parameter " + std::to_string(position);
}

std::string leftTrim(std::string_view t) {
  std::size_t a = 0;
  while (a < t.size() && t[a] == ' ') ++a;
  return std::string(t.substr(a));
}

int64_t here(int64_t n) { return cpu68_AsmAt(cpu_Monitor_SetAdr, n); }

// The line's stores wait until it is accepted whole.
void storeByte(int64_t at, int64_t value) { cpu68_AsmPendingStores.push_back({at, value, 1}); }
void storeWord(int64_t at, int64_t value) { cpu68_AsmPendingStores.push_back({at, value, 2}); }
void storeLong(int64_t at, int64_t value) { cpu68_AsmPendingStores.push_back({at, value, 4}); }
// An extension in the width the shared store rule names, announcing an
// 8-byte one as cpu68_AsmStoreArgument does; the bytes it takes.
int storeArgument(int64_t value, int64_t at, int sizeCode) {
  const int bytes = cpu68_AsmExtensionBytes(value, sizeCode);
  if (bytes == 8) printstring("cpu68_AsmStoreArgument: " + hextext(value).Elements);
  cpu68_AsmPendingStores.push_back({at, value, bytes});
  return bytes;
}

// A number of the line: hexadecimal digits that a 64-bit value holds
// (leading zeros aside); false for anything else.
bool hexNumber(std::string_view digits, uint64_t& value) {
  if (!ishexstring(digits)) return false;
  const std::size_t first = digits.find_first_not_of('0');
  if (first != std::string_view::npos && digits.size() - first > 16) return false;
  value = tounsigned(dec(digits));
  return true;
}

cpu68_AsmOperand illegal() { return {}; }

// A displacement: one optional sign, then hex digits; empty (or a lone
// sign) only where allowed, as 0. False when the text is none, and when
// "-" stands before more than 2^63, which no 64-bit displacement holds
// (the immediates' rule); *below then holds the value as written.
bool displacement(std::string_view text, bool emptyIsZero, int64_t& d, std::string* below = nullptr) {
  std::string t = cpu68_AsmTrim(text);
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.erase(0, 1);
  }
  if (t.empty()) {
    d = 0;
    return emptyIsZero;
  }
  uint64_t m = 0;
  if (!hexNumber(t, m)) return false;
  if (negative && m > (uint64_t{1} << 63)) {
    if (below) *below = "-" + hextext(tosigned(m)).Elements;
    return false;
  }
  d = tosigned(negative ? 0 - m : m);
  return true;
}

// #v: hex digits after one optional sign, the value as written read at
// the instruction's size, or refused (the rule of the macro assembler, in
// which the size stands for the width override the monitor has none of).
cpu68_AsmOperand immediate(std::string_view text, int sizeCode) {
  std::string t = cpu68_AsmTrim(text);
  // The listing writes an 8-byte immediate whose top bit is set as
  // #:X:digits, the form the macro assembler takes; it reads back here too,
  // as the 64-bit number those digits are.
  const bool extended = t.starts_with(":X:");
  if (extended) t.erase(0, 3);
  bool negative = false;
  if (!extended && !t.empty() && t[0] == '+') {
    t.erase(0, 1);
  } else if (!extended && !t.empty() && t[0] == '-') {
    negative = true;
    t.erase(0, 1);
  }
  uint64_t m = 0;
  if (!hexNumber(t, m)) return illegal();
  // Digits without a sign are a number from 0 (at .X any 64 bits); with
  // "-" its negative, down to -2^63.
  if (negative ? m > (uint64_t{1} << 63) : !extended && m > cpu68_AsmOnes(sizeCode)) return illegal();
  const int64_t v = tosigned(negative ? 0 - m : m);
  if (v >= -8 && v <= -1) return {v + 16, 0, -1};
  if (!cpu68_AsmImmediateFits(v, sizeCode, extended ? kSizeX : sizeCode)) return illegal();
  if (extended) return {0x4F, v, kSizeX};
  // The value as the instruction reads it: -8 to -1 in its width are
  // quick, anything else takes the smallest field that reads back as it.
  const uint64_t u = tounsigned(v) & cpu68_AsmOnes(sizeCode);
  if (sizeCode < kSizeX && u >= cpu68_AsmOnes(sizeCode) - 7)
    return {tosigned((u ^ (cpu68_AsmOnes(sizeCode) - 15)) & 0xFF), 0, -1};
  if (v < 0 && sizeCode == kSizeX) return {0x4F, v, kSizeX};
  return cpu68_AsmImmediateOperand(u);
}

// The values of the monitor's dialect: hexadecimal digits only.
struct LineDialect {
  static constexpr bool Quotes = false;
  int FPRegister(std::string_view t) const { return cpu68_AsmFPRegister(t); }
  cpu68_AsmOperand Address(std::string_view t, int base) const {
    uint64_t v = 0;
    if (!hexNumber(t, v)) return illegal();
    const cpu68_AsmOperand op = cpu68_AsmAddressOperand(tosigned(v), base);
    if (op.Byte < 0 && base == 0xAF) cpu68_AsmRefusal = "*** indirect address out of long-range";
    return op;
  }
  cpu68_AsmOperand Immediate(std::string_view t, int sizeCode) const { return immediate(t, sizeCode); }
  cpu68_AsmOperand Displaced(std::string_view t, int n) const {
    int64_t d = 0;
    return displacement(t, false, d) ? cpu68_AsmDisplacedOperand(d, n) : illegal();
  }
  cpu68_AsmOperand Indexed(std::string_view t, int b, int x) const {
    int64_t d = 0;
    std::string below;
    if (!displacement(t, true, d, &below)) {
      if (!below.empty()) cpu68_AsmRefusal = "*** displacement " + cpu68_AsmIndexedRefusalOf(below, "");
      return illegal();
    }
    const cpu68_AsmOperand op = cpu68_AsmIndexedOperand(d, b, x);
    if (op.Byte < 0) cpu68_AsmRefusal = "*** displacement " + cpu68_AsmIndexedRefusal(d, "");
    if (op.ExtensionSize == 64)
      printparts("EA: offset = ", op.Value & 0xFFF, ", reg1 = ", b, "full = ", op.Value);
    return op;
  }
  // #k: hexadecimal digits only, as every other number of the line.
  int64_t Scale(std::string_view t) const {
    uint64_t k = 0;
    return hexNumber(t, k) ? tosigned(k) : -1;
  }
};

// Whether a plain operand of this kind may carry the byte: VOID is a
// destination only where a family leaves it room (the third operand).
bool usable(const cpu68_AsmOperand& op, int kind) { return op.Byte >= 0 && !(op.Byte == 0x1F && kind != 1); }

// Stores the operand byte at `at` and its extension behind; the bytes taken.
int64_t place(const cpu68_AsmOperand& op, int64_t at) {
  storeByte(at, op.Byte);
  if (op.ExtensionSize < 0) return 1;
  return 1 + storeArgument(op.Value, cpu68_AsmAt(at, 1), static_cast<int>(op.ExtensionSize));
}

struct Sized {
  std::string Rest;
  int Size = kSizeX;
};

// The size suffix of a family that takes one; the others keep their text
// and read at their unsized size.
Sized readSize(std::string_view text, bool takesSize, int unsized) {
  if (!takesSize) return {std::string(text), unsized};
  auto [rest, size] = cpu68_AsmSizeSuffix(text, kSizeX);
  return {rest, size};
}

void writeFirst(int code, const Sized& s, bool takesSize) {
  storeByte(here(0), code + (takesSize ? s.Size : 0));
}

std::string sourceArg(int64_t value) { return std::to_string(value) + " = " + hex16text(value).Elements; }

// MOVEM's two forms: the list before or after the address.
std::string registerListForm(const std::string& rest, int k1, int size) {
  const std::size_t c = cpu68_AsmFindComma(rest);
  if (c == 0) return kMissingSecond;
  const std::string a = leftTrim(rest.substr(0, c - 1)), b = leftTrim(rest.substr(c));
  if (k1 == 4) {
    const int64_t mask = cpu68_AsmRegisterMask(a);
    if (mask < 0 || mask > 0xFFFF) return kBadList;
    storeWord(here(1), mask);
    const cpu68_AsmOperand op = cpu68_AsmEffectiveAddress(b, 3, size, false);
    if (op.Byte < 0) return illegalParameter(2);
    place(op, here(3));
    return "";
  }
  const cpu68_AsmOperand op = cpu68_AsmEffectiveAddress(a, 3, size, false);
  if (op.Byte < 0) return illegalParameter(1);
  const int64_t e = place(op, here(1)) - 1;
  printparts("Register List = ", b, ", size = ", e);
  const int64_t mask = cpu68_AsmRegisterMask(b);
  printparts("Register List = ", hextext(mask).Elements);
  // SP and PC cannot be loaded at byte or word size.
  if (mask < 0 || mask > (size >= 128 ? 0xFFFF : 0x3FFF)) return kBadList;
  storeWord(here(2 + e), mask);
  return "";
}

// The register byte of LINK and UNLINK: Rs and Rf. The processor refuses
// a byte whose two nibbles are equal, so one register alone (Rf in both
// nibbles) is no form.
std::string registerPair(const std::string& text, int64_t at) {
  const std::size_t c = cpu68_AsmFindComma(text);
  if (c == 0) return "*** missing stack-register";
  const int s = cpu68_AsmRegister(cpu68_AsmTrim(text.substr(0, c - 1)));
  const int f = cpu68_AsmRegister(cpu68_AsmTrim(text.substr(c)));
  if (s < 0 || s > 14) return "*** illegal stack-register";
  if (f < 0 || f > 13) return "*** illegal frame-register";
  if (s == f) return "*** stack-register and frame-register must differ";
  storeByte(at, s * 16 + f);
  return "";
}

std::string link(const std::string& operand, bool unlink) {
  const std::string text = cpu68_AsmTrim(operand);
  storeByte(here(0), 0x01);
  storeByte(here(1), unlink ? 0x06 : 0x05);
  if (unlink) return registerPair(text, here(2));
  const std::size_t c = cpu68_AsmFindComma(text);
  if (c == 0) return kMissingSecond;
  // As in the macro assembler: the whole field at .X, a quick one read at .L.
  const cpu68_AsmOperand op = cpu68_AsmEffectiveAddress(cpu68_AsmTrim(text.substr(0, c - 1)), 1, kSizeX, false);
  if (op.Byte < 0 || (op.Byte >= 8 && op.Byte <= 15)) return "*** illegal adressing-mode for displacement";
  const int64_t n = place(op, here(2));
  return registerPair(text.substr(c), here(2 + n));
}

// COP's operand written as a name of the BIOS name table: "#" and its number.
std::string copOperand(const std::string& operand) {
  const std::string text = cpu68_AsmTrim(operand);
  if (!text.empty() && text[0] == '#') return text;
  for (int i = 0; i < 256; ++i)
    if (uppertext(Text(cpu68_COPNames[static_cast<std::size_t>(i)])).Elements == text) return "#" + hex2(i);
  return text;
}

std::string encode(const std::string& line, bool forceSR);

// The mnemonics that are other instructions written shorter.
std::string rewritten(const cpu68_AsmRow& r, const std::string& rest, const std::string& line) {
  const std::string n = r.Name;
  std::string suffix, x = rest;
  if (rest.size() >= 2 && rest[0] == '.') suffix = rest.substr(0, 2), x = rest.substr(2);
  x = cpu68_AsmTrim(x);
  if (n == "INC") return encode("ADD" + suffix + " #1," + x, true);
  if (n == "DEC") return encode("SUB" + suffix + " #1," + x, true);
  if (n == "PEA" || n == "PEA.X") return encode("LEA" + rest + ",-(SP)", false);
  if (n == "PUSH") return encode("MOVE" + rest + ",-(SP)", false);
  if (n == "PUSHD") return encode("MOVE" + rest + ",-(RD)", false);
  if (n == "PUSHM") return encode("MOVEM" + rest + ",-(SP)", false);
  if (n == "POP") return encode("MOVE" + suffix + " (SP)+," + x, false);
  if (n == "POPD") return encode("MOVE" + suffix + " (RD)+," + x, false);
  if (n == "POPM") return encode("MOVEM" + suffix + " (SP)+," + x, false);
  if (n == "FPPUSHM") return encode("FPMOVEM" + rest + ",-(SP)", false);
  if (n == "FPPOPM") return encode("FPMOVEM (SP)+," + cpu68_AsmTrim(rest), false);
  if (n == "MODS" || n == "MODU") {
    const std::string div = n == "MODS" ? "DIVS" : "DIVU";
    const std::size_t c = cpu68_AsmFindComma(x);
    if (c == 0) return encode(div + rest, false);
    return encode(div + suffix + " " + x + "," + cpu68_AsmTrim(x.substr(c)), false);
  }
  if (n == "FPSQR") {
    if (line.find(',') != std::string::npos) return "*** too much parameter";
    return encode("FPMUL " + cpu68_AsmTrim(rest) + "," + cpu68_AsmTrim(rest), false);
  }
  static const char* const bits[] = {"#0", "#18", "#1F", "#1"};  // C, E, S, V
  const int flag = n[3] == 'C' ? 0 : n[3] == 'E' ? 1 : n[3] == 'S' ? 2 : 3;
  return encode((n.starts_with("CLR") ? "BITCLR " : "BITSET ") + std::string(bits[flag]) + ",SR,SR", false);
}

// The kinds of the line assembler, where they are wider than the macro
// assembler's: a compare or bit test may have an immediate second.
cpu68_AsmRow lineRow(const cpu68_AsmRow& r) {
  cpu68_AsmRow row = r;
  const std::string_view n = r.Name;
  if (n == "CMP" || n == "BITTST" || n == "BITTST.X") row.K2 = 1;
  if (n == "TST") row.K1 = 1;
  return row;
}

// BITCHG, BITCLR and BITSET: their destination is written whole, never to PC.
bool bitOperation(const cpu68_AsmRow& r) {
  const cpu68_Op op = cpu68_EntryTable[r.Entry].Op;
  return op == cpu68_Op::BITCHG || op == cpu68_Op::BITCLR || op == cpu68_Op::BITSET;
}

std::string run(const cpu68_AsmRow& r, const std::string& rest, const std::string& line, bool forceSR) {
  const bool secondary = r.Entry >= 0x100;
  const int code = r.Entry & 0xFF;
  const bool sr = cpu68_AsmSRPermission(r) || forceSR;
  // Secondary instructions of a primary family write their prefix and let
  // the family write the code where a primary opcode would stand.
  const auto family = [&](auto&& call) {
    if (!secondary) return call();
    storeByte(here(0), 0x01);
    cpu_Monitor_SetAdr = here(1);
    std::string m = call();
    cpu_Monitor_SetAdr = here(-1);
    return m;
  };
  using F = cpu68_AsmForm;
  switch (r.Form) {
    case F::None:
      if (secondary) storeByte(here(0), 0x01);
      storeByte(here(secondary ? 1 : 0), code);
      return "";
    case F::One: {
      // BSWAP.W is SWAP.W: its suffix is part of the mnemonic as written.
      const std::string text = r.Entry == 0x1E && r.Name[0] == 'B' ? ".W" + rest : rest;
      return family([&] { return cpu68_Asm1Param(text, code, r.K1, r.Sized, sr, cpu68_AsmUnsizedSizes(r).Size[0]); });
    }
    case F::Two:
      return family([&] { return cpu68_Asm2Param(rest, code, r.K1, r.K2, r.Sized, sr, cpu68_AsmUnsizedSizes(r)); });
    case F::TwoOpt: return family([&] { return cpu68_Asm2OptParam(rest, code, r.K1, r.K2, r.Sized, sr); });
    case F::Three:
    case F::ThreeOpt:
      return family([&] {
        return cpu68_Asm3Param(rest, code, r.K1, r.K2, r.K3, r.Form == F::Three, r.Sized, sr, !bitOperation(r),
                               cpu68_AsmUnsizedSizes(r));
      });
    case F::List: {
      const bool store = rest.find(">,") != std::string::npos;
      return cpu68_Asm2Param(rest, store ? 0x14 : 0x15, store ? 4 : 3, store ? 3 : 4, true, false);
    }
    case F::FPList:
      return rest.find(">,") != std::string::npos ? cpu68_AsmFPListStore(rest, 0x82) : cpu68_AsmFPListLoad(rest, 0x83);
    case F::Link: return link(rest, false);
    case F::Unlink: return link(rest, true);
    case F::Constant: {
      const std::string text = r.Entry == 0x101 ? copOperand(rest) : cpu68_AsmTrim(rest);
      storeByte(here(0), 0x01);
      return cpu68_AsmConstant(text, code, r.Limit, here(1));
    }
    case F::Rewrite: return rewritten(r, rest, line);
    case F::Branch: return cpu68_AsmConditionBranch(line, code, false);
    case F::DBranch: return cpu68_AsmConditionBranch(line, code, true);
    case F::Set: return cpu68_AsmConditionDestination(rest, code, false);
  }
  return "";
}

// One upper-case line without address to its instruction; its message.
std::string encode(const std::string& line, bool forceSR) {
  if (line == "WAIT") {
    // A byte branch to itself.
    storeByte(here(0), 0x06);
    storeByte(here(1), 0x00);
    storeByte(here(2), 0xFD);
    return "";
  }
  const cpu68_AsmRow* found = cpu68_AsmMatch(line);
  if (!found) {
    if (line.starts_with("FP") || line.starts_with("INTTOFP")) return "*** Unknown floating point mnemonic";
    return "*** Unknown mnemonic";
  }
  const cpu68_AsmRow row = lineRow(*found);
  return run(row, line.substr(std::string_view(row.Name).size()), line, forceSR);
}

}  // namespace

int cpu68_AsmFPRegister(std::string_view text) {
  if (text.size() != 3 || text[0] != 'F' || text[1] != 'P') return -3;
  const int64_t v = hexvaluetable[static_cast<uint8_t>(text[2])];
  return v >= 0 && v < 16 ? static_cast<int>(v) : -3;
}

std::size_t cpu68_AsmFindComma(std::string_view text) { return cpu68_AsmCommaPosition(text, false); }

cpu68_AsmOperand cpu68_AsmEffectiveAddress(std::string_view t, int kind, int sizeCode, bool sr) {
  // Blanks stand only between operands, never inside one.
  if (t.find(' ') != std::string_view::npos) return illegal();
  return cpu68_AsmRecognise(t, kind, sizeCode, sr, LineDialect{});
}

std::string cpu68_AsmConstant(std::string_view text, int code, int64_t limit, int64_t address) {
  storeByte(address, code);
  if (text.empty() || text[0] != '#') return "*** '#' expected";
  const std::string digits = cpu68_AsmTrim(text.substr(1));
  uint64_t v = 0;
  if (!hexNumber(digits, v)) return "*** illegal constant";
  if (v > tounsigned(limit)) return "*** constant must be in range from 0..." + hextext(limit).Elements;
  const int width = limit < 0x100 ? 0 : limit < 0x10000 ? 64 : limit < 0x100000000LL ? 128 : 192;
  storeArgument(tosigned(v), cpu68_AsmAt(address, 1), width);
  return "";
}

std::string cpu68_Asm1Param(std::string_view text, int code, int kind, bool takesSize, bool sr, int unsized) {
  const Sized s = readSize(text, takesSize, unsized);
  if (s.Size < 0) return kIllegalLength;
  writeFirst(code, s, takesSize);
  const cpu68_AsmOperand op = cpu68_AsmEffectiveAddress(leftTrim(s.Rest), kind, s.Size, sr);
  if (!usable(op, kind)) return "*** illegal adressing-mode for parameter";
  place(op, here(1));
  return "";
}

std::string cpu68_Asm2Param(std::string_view text, int code, int kind1, int kind2, bool takesSize, bool sr,
                            const cpu68_AsmUnsized& unsized) {
  const Sized s = readSize(text, takesSize, kSizeX);
  const auto sizeOf = [&](int i) { return takesSize ? s.Size : unsized.Size[i]; };
  printparts("cpu68_Asm2Param: datalen = ", hex2(s.Size));
  if (s.Size < 0) return kIllegalLength;
  writeFirst(code, s, takesSize);
  if (kind1 == 4 || kind2 == 4) return registerListForm(s.Rest, kind1, s.Size);
  const std::size_t c = cpu68_AsmFindComma(s.Rest);
  if (c == 0) return kMissingSecond;
  const std::string first = leftTrim(s.Rest.substr(0, c - 1));
  const cpu68_AsmOperand op1 = cpu68_AsmEffectiveAddress(first, kind1, sizeOf(0), sr);
  printparts("cpu68_Asm2Param: Source Zeile = ", first);
  printparts("cpu68_Asm2Param: Source arg = ", sourceArg(op1.Value));
  if (!usable(op1, kind1)) return illegalParameter(1);
  const int64_t n = place(op1, here(1));
  const cpu68_AsmOperand op2 = cpu68_AsmEffectiveAddress(leftTrim(s.Rest.substr(c)), kind2, sizeOf(1), sr);
  if (!usable(op2, kind2)) return illegalParameter(2);
  place(op2, here(1 + n));
  return "";
}

std::string cpu68_Asm2OptParam(std::string_view text, int code, int kind1, int kind2, bool takesSize, bool sr) {
  const Sized s = readSize(text, takesSize, kSizeX);
  printparts("cpu68_Asm2OptParam: datalen = ", hex2(s.Size));
  if (s.Size < 0) return kIllegalLength;
  writeFirst(code, s, takesSize);
  // Without a comma the one operand is both source and destination.
  const std::size_t c = cpu68_AsmFindComma(s.Rest);
  const std::string first = leftTrim(c == 0 ? s.Rest : s.Rest.substr(0, c - 1));
  const std::string second = c == 0 ? first : leftTrim(s.Rest.substr(c));
  printparts("cpu68_Asm2OptParam: Source Zeile = ", c == 0 ? std::string() : first);
  const cpu68_AsmOperand op1 = cpu68_AsmEffectiveAddress(first, kind1, s.Size, sr);
  printparts("cpu68_Asm2OptParam: Source arg = ", sourceArg(op1.Value));
  if (!usable(op1, kind1)) return illegalParameter(1);
  const int64_t n = place(op1, here(1));
  const cpu68_AsmOperand op2 = cpu68_AsmEffectiveAddress(second, kind2, s.Size, sr);
  if (!usable(op2, kind2)) return illegalParameter(2);
  place(op2, here(1 + n));
  return "";
}

std::string cpu68_Asm3Param(std::string_view text, int code, int kind1, int kind2, int kind3, bool required,
                            bool takesSize, bool sr, bool voidThird, const cpu68_AsmUnsized& unsized) {
  const Sized s = readSize(text, takesSize, kSizeX);
  const auto sizeOf = [&](int i) { return takesSize ? s.Size : unsized.Size[i]; };
  if (s.Size < 0) return kIllegalLength;
  writeFirst(code, s, takesSize);
  const std::size_t c = cpu68_AsmFindComma(s.Rest);
  if (c == 0) return kMissingSecond;
  const std::string rest = s.Rest.substr(c);
  const std::size_t c2 = cpu68_AsmFindComma(rest);
  const std::string second = leftTrim(c2 == 0 ? rest : rest.substr(0, c2 - 1));
  const std::string third = c2 == 0 ? "" : cpu68_AsmTrim(rest.substr(c2));
  const cpu68_AsmOperand op1 = cpu68_AsmEffectiveAddress(leftTrim(s.Rest.substr(0, c - 1)), kind1, sizeOf(0), sr);
  if (!usable(op1, kind1)) return illegalParameter(1);
  int64_t at = 1 + place(op1, here(1));
  const cpu68_AsmOperand op2 = cpu68_AsmEffectiveAddress(second, kind2, sizeOf(1), sr);
  if (!usable(op2, kind2)) return illegalParameter(2);
  at += place(op2, here(at));
  if (third.empty()) {
    if (required) return "*** missing third argument";
    printparts("cpu68_Asm3Param: length = ", op2.ExtensionSize, ", longSR = ", sr ? "true" : "false");
    storeByte(here(at), 0x1F);
    return "";
  }
  const cpu68_AsmOperand op3 = cpu68_AsmEffectiveAddress(third, kind3, sizeOf(2), sr);
  if (op3.Byte < 0 || (op3.Byte == 0x1F && kind3 != 1 && (kind3 != 2 || !voidThird))) return illegalParameter(3);
  place(op3, here(at));
  return "";
}

std::string cpu68_AsmFPListStore(std::string_view text, int code) {
  storeByte(here(0), 0x01);
  storeByte(here(1), code);
  const std::string t = cpu68_AsmTrim(text);
  const std::size_t c = cpu68_AsmFindComma(t);
  if (c == 0) return kMissingSecond;
  const int64_t mask = cpu68_AsmFPRegisterMask(t.substr(0, c - 1));
  if (mask < 0 || mask >= 0x10000) return kBadFPList;
  storeWord(here(2), mask);
  const cpu68_AsmOperand op = cpu68_AsmEffectiveAddress(leftTrim(t.substr(c)), 3, kSizeX, false);
  if (op.Byte < 0) return illegalParameter(2);
  place(op, here(4));
  return "";
}

std::string cpu68_AsmFPListLoad(std::string_view text, int code) {
  storeByte(here(0), 0x01);
  storeByte(here(1), code);
  const std::string t = cpu68_AsmTrim(text);
  const std::size_t c = cpu68_AsmFindComma(t);
  if (c == 0) return kMissingSecond;
  const cpu68_AsmOperand op = cpu68_AsmEffectiveAddress(t.substr(0, c - 1), 3, kSizeX, false);
  if (op.Byte < 0) return illegalParameter(1);
  const int64_t e = place(op, here(2)) - 1;
  const std::string list = leftTrim(t.substr(c));
  const int64_t mask = cpu68_AsmFPRegisterMask(list);
  printparts("Register List = ", list, ", size = ", e);
  printparts("Register List = ", hextext(mask).Elements);
  if (mask < 0 || mask > 0xFF) return kBadFPList;
  storeWord(here(3 + e), mask);
  return "";
}

std::string cpu68_AsmConditionBranch(std::string_view line, int code, bool decrement) {
  const std::size_t letters = decrement ? 2 : 1;
  if (line.size() < letters) return "*** illegal condition for branch";
  const auto [condition, used] = cpu68_AsmCondition(line.substr(letters), decrement ? 2 : 1);
  if (condition < 0) return "*** illegal condition for branch";
  storeByte(here(1), condition);
  const auto [sized, size] = cpu68_AsmSizeSuffix(cpu68_AsmTrim(line.substr(letters + static_cast<std::size_t>(used))), 0);
  if (size < 0) return kIllegalLength;
  const std::string text = cpu68_AsmTrim(sized);
  printparts("cpu68_AsmConditionBranch: Zeile = ", text);
  std::string target = text;
  if (decrement) {
    const std::size_t comma = cpu68_AsmFindComma(text);
    if (comma == 0) return kMissingSecond;
    const int r = cpu68_AsmRegister(cpu68_AsmTrim(text.substr(0, comma - 1)));
    if (r < 0 || r > 13) return "*** illegal register";
    storeByte(here(1), r * 16 + condition);
    target = cpu68_AsmTrim(text.substr(comma));
  }
  printparts("cpu68_AsmConditionBranch: Zeile = ", target);
  uint64_t to = 0;
  if (!hexNumber(target, to)) return kBadBranch;
  const int64_t d = tosigned(to - tounsigned(cpu_Monitor_SetAdr));
  int form;
  if (size == 0 && d >= -125 && d <= 130) form = 0;
  else if (size <= 64 && d >= -32764 && d <= 32770) form = 64;
  else if (size <= 128 && d >= -0x7FFFFFFALL && d <= 0x80000002LL) form = 128;
  else return kBadBranch;
  const int bytes = 1 << (form >> 6);
  const uint64_t field = tounsigned(d) - static_cast<uint64_t>(2 + bytes);
  if (form == 0) storeByte(here(2), tosigned(field & 0xFF));
  else if (form == 64) storeWord(here(2), tosigned(field & 0xFFFF));
  else storeLong(here(2), tosigned(field & 0xFFFFFFFF));
  storeByte(here(0), code + form);
  return "";
}

std::string cpu68_AsmConditionDestination(std::string_view text, int code, bool takesSize) {
  const auto [condition, used] = cpu68_AsmCondition(text, 0);
  if (condition < 0) return "*** illegal condition";
  std::string operand = cpu68_AsmTrim(text.substr(static_cast<std::size_t>(used)));
  int size = 0;
  if (takesSize) {
    auto [rest, s] = cpu68_AsmSizeSuffix(operand, 0);
    if (s < 0) return kIllegalLength;
    size = s;
    operand = cpu68_AsmTrim(rest);
  } else if (!operand.empty() && operand[0] == '.') {
    // Only the byte size is SET's own.
    if (operand.size() < 2 || operand[1] != 'B') return kIllegalLength;
    operand = cpu68_AsmTrim(operand.substr(2));
  }
  storeByte(here(0), code + size);
  storeByte(here(1), condition);
  const cpu68_AsmOperand op = cpu68_AsmEffectiveAddress(operand, 2, size, false);
  printparts("cpu68_AsmConditionDestination: EA = ", hextext(op.Byte).Elements);
  if (op.Byte < 0 || !cpu68_AsmSetDestination(op.Byte)) return "*** illegal adressing-mode for destination";
  place(op, here(2));
  return "";
}

Text cpu68_AsmCommand(const Text& line) {
  std::string text = textstring(uppertext(compacttext(line)));
  cpu68_DisAsmHexText.clear();
  cpu68_DisAsmComment.clear();
  cpu68_AsmRefusal.clear();
  cpu68_AsmPendingStores.clear();
  // The address in front of the first colon; a colon behind anything else
  // belongs to the instruction (the :X: of an 8-byte immediate), and so
  // does one behind an address wider than 64 bits, which no mnemonic takes.
  // The address takes effect only with a stored line: a refused one leaves
  // the store address where it was.
  const int64_t before = cpu_Monitor_SetAdr;
  uint64_t address = 0;
  if (const std::size_t colon = text.find(':');
      colon != std::string::npos && (colon == 0 || hexNumber(std::string_view(text).substr(0, colon), address))) {
    cpu_Monitor_SetAdr = tosigned(address);
    text = compacttext(Text(text.substr(colon + 1))).Elements;
  }
  if (text.empty()) {
    if (cpu68_MonitorAsmMode) {
      cpu68_MonitorAsmMode = false;
      mmu_SetByte(0x33, cpu68_MonitorSavedPrompt, 1);
    }
    return Text();
  }
  const std::string message = encode(text, false);
  if (!message.empty()) {
    cpu68_AsmPendingStores.clear();
    cpu_Monitor_SetAdr = before;
    return Text(cpu68_AsmRefusal.empty() ? message : cpu68_AsmRefusal);
  }
  for (const cpu68_AsmStore& s : cpu68_AsmPendingStores) {
    switch (s.Bytes) {
      case 1: mmu_SetByte(s.Address, s.Value, 1); break;
      case 2: mmu_SetWord(s.Address, s.Value, 1); break;
      case 4: mmu_SetLong(s.Address, s.Value, 1); break;
      default: mmu_SetExtended(s.Address, s.Value, 1); break;
    }
  }
  cpu68_AsmPendingStores.clear();
  return Text();
}

}  // namespace tav
