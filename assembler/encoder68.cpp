// The 68QZ64 instruction encoder; see encoder68.h.
#include "assembler/encoder68.h"

#include <algorithm>
#include <vector>

#include "assembler/operands68.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "cpu68/table.h"
#include "machine/disasm68.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

namespace {

enum class Form : uint8_t {
  None, One, Two, TwoOpt, Three, ThreeOpt, Constant, List, FPList, Link, Unlink, Rewrite, Branch, DBranch, Set,
};

// One mnemonic of the assembler. Entry is the processor's entry-table
// index of the instruction (for sized ones its .B index); the operand
// kinds are the assembler's, which restrict more than the processor reads.
struct Row {
  const char* Name;
  bool Exact;
  Form F;
  uint16_t Entry;
  uint8_t K1 = 0, K2 = 0, K3 = 0;
  bool Sized = false;
  int64_t Limit = 0;
};

constexpr Row sized1(const char* n, uint16_t e, uint8_t k) { return {n, false, Form::One, e, k, 0, 0, true}; }
constexpr Row sized2(const char* n, uint16_t e, uint8_t k1 = 1, uint8_t k2 = 2) {
  return {n, false, Form::Two, e, k1, k2, 0, true};
}
constexpr Row sized3(const char* n, uint16_t e) { return {n, false, Form::ThreeOpt, e, 1, 2, 2, true}; }
constexpr Row one(const char* n, uint16_t e, uint8_t k) { return {n, false, Form::One, e, k}; }
constexpr Row two(const char* n, uint16_t e, uint8_t k1, uint8_t k2) { return {n, false, Form::Two, e, k1, k2}; }
constexpr Row twoOpt(const char* n, uint16_t e) { return {n, false, Form::TwoOpt, e, 1, 2}; }
constexpr Row three(const char* n, uint16_t e, uint8_t k1 = 1, uint8_t k2 = 1, uint8_t k3 = 2) {
  return {n, false, Form::Three, e, k1, k2, k3};
}
constexpr Row none(const char* n, uint16_t e) { return {n, true, Form::None, e}; }
constexpr Row rewrite(const char* n, bool exact = false) { return {n, exact, Form::Rewrite, 0}; }

const Row kRows[] = {
    none("NOP", 0x00),
    sized2("ADD", 0x02), sized2("ADDC", 0x03), sized2("AND", 0x04), sized2("ASL", 0x05), sized2("LSL", 0x05),
    three("BITCHG", 0x07), three("BITCHG.X", 0x07),
    sized1("CLR", 0x08, 2), sized2("CMP", 0x09),
    sized3("DIVS", 0x0B), sized3("DIVU", 0x0C), sized3("DIV", 0x0C),
    sized2("EOR", 0x0D), sized2("EXG", 0x0E, 2, 2), sized2("ASR", 0x10),
    one("TAS", 0x11, 3), one("TAS.B", 0x11, 3),
    sized2("LSR", 0x12), sized2("MOVE", 0x13),
    {"MOVEM", false, Form::List, 0x14, 0, 0, 0, true},
    sized3("MULS", 0x16), sized3("MULU", 0x17), sized3("MUL", 0x17),
    sized1("NEG", 0x18, 2), sized2("OR", 0x19),
    sized2("ROLC", 0x1A), sized2("ROL", 0x1A), sized2("RORC", 0x1B), sized2("ROR", 0x1B),
    sized2("SUB", 0x1C), sized2("SUBC", 0x1D),
    sized1("SWAP", 0x1E, 2), sized1("BSWAP.W", 0x1E, 2), sized1("TST", 0x1F, 2),
    two("LEA", 0x40, 3, 2), two("LEA.X", 0x40, 3, 2),
    three("BITCLR", 0x47), three("BITCLR.X", 0x47),
    one("EXTB.W", 0x4F, 2), one("EXTL.X", 0x51, 2),
    one("JSR", 0x80, 3), one("JSR.X", 0x80, 3), one("BSWAP.L", 0x81, 2),
    three("BITSET", 0x87), three("BITSET.X", 0x87),
    one("EXTB.L", 0x8F, 2), one("EXTW.L", 0x91, 2),
    one("JMP", 0xC0, 3), one("JMP.X", 0xC0, 3), one("BSWAP", 0xC1, 2), one("BSWAP.X", 0xC1, 2),
    two("BITTST", 0xC7, 1, 2), two("BITTST.X", 0xC7, 1, 2),
    one("EXTB.X", 0xCF, 2), one("EXTW.X", 0xD1, 2),
    // secondary instructions
    {"TRAP", false, Form::Constant, 0x100, 0, 0, 0, false, 15},
    {"COP", false, Form::Constant, 0x101, 0, 0, 0, false, 0xFF},
    none("STOP", 0x102), none("ILLEGAL", 0x103), none("RESET", 0x104),
    {"LINK", false, Form::Link, 0x105}, {"UNLINK", false, Form::Unlink, 0x106},
    none("RTS", 0x107), none("RTE", 0x108),
    {"RTD", false, Form::Constant, 0x109, 0, 0, 0, false, 0xFFFF},
    none("RTR", 0x10A),
    two("CLRBLK", 0x10D, 3, 3), three("SETBLK", 0x10E), three("MOVEBLK", 0x10F),
    two("MMUSET", 0x110, 1, 3), two("MMUGET", 0x111, 3, 2), one("MMUBITS", 0x112, 1),
    three("MMUALLOC", 0x113), two("MMUINFO", 0x114, 1, 2), one("CPUREV", 0x11F, 2),
    one("GETCLOCK", 0x120, 2), one("SETCLOCK", 0x121, 1), one("SECONDS", 0x122, 2),
    one("MILLISEC", 0x123, 2), one("MICROSEC", 0x124, 2), one("NANOSEC", 0x125, 2),
    one("RANDOM", 0x126, 2), one("RANDSEED", 0x127, 1), one("SUSPEND", 0x128, 1),
    two("GPUSET", 0x130, 1, 3), two("GPUGET", 0x131, 3, 2), three("GPUCSET", 0x132), three("GPUCGET", 0x133),
    one("GPUCHAR", 0x134, 1), none("GPUCRSR", 0x135), two("GPUCPLOT", 0x136, 1, 1),
    three("GPUCHLIN", 0x137), three("GPUCVLIN", 0x138), three("GPUCSCRN", 0x139),
    two("GPUPLOT", 0x140, 1, 1), two("GPULINE", 0x141, 1, 1), two("GPURECT", 0x142, 1, 1),
    two("GPUFRECT", 0x143, 1, 1), two("GPUOVAL", 0x144, 1, 1), two("GPUFOVAL", 0x145, 1, 1),
    three("GPUSCRN", 0x146),
    two("CORERUN", 0x160, 1, 3), one("CORESTOP", 0x161, 1), one("CORECONT", 0x162, 1),
    one("CORENUM", 0x163, 2), two("CORESR", 0x164, 1, 2),
    twoOpt("INTTOFP", 0x180), twoOpt("FPTOINT", 0x181),
    {"FPMOVEM", false, Form::FPList, 0x182},
    two("FPADD", 0x188, 1, 2), two("FPSUB", 0x189, 1, 2), two("FPCMP", 0x18A, 1, 2), two("FPMUL", 0x18B, 1, 2),
    two("FPDIV", 0x18C, 1, 2), two("FPMOD", 0x18D, 1, 2), two("FPEXP", 0x18E, 1, 2), two("FPLOG", 0x18F, 1, 2),
    one("FPCLR", 0x190, 2), one("FPTST", 0x191, 1),
    twoOpt("FPTRUNC", 0x198), twoOpt("FPFRAC", 0x199), twoOpt("FPABS", 0x19A), twoOpt("FPNEG", 0x19B),
    twoOpt("FPRECIP", 0x19C),
    twoOpt("FPSIN", 0x1A0), twoOpt("FPCOS", 0x1A1), twoOpt("FPTAN", 0x1A2), twoOpt("FPASIN", 0x1A3),
    twoOpt("FPACOS", 0x1A4), twoOpt("FPATAN", 0x1A5), twoOpt("FPSINH", 0x1A6), twoOpt("FPCOSH", 0x1A7),
    twoOpt("FPTANH", 0x1A8), twoOpt("FPASINH", 0x1A9), twoOpt("FPACOSH", 0x1AA), twoOpt("FPATANH", 0x1AB),
    twoOpt("FPSQRT", 0x1B0), twoOpt("FPEXPN", 0x1B1), twoOpt("FPEXP2", 0x1B2), twoOpt("FPEXP10", 0x1B3),
    twoOpt("FPLOGN", 0x1B4), twoOpt("FPLOG2", 0x1B5), twoOpt("FPLOG10", 0x1B6),
    // written as other instructions
    rewrite("INC"), rewrite("DEC"), rewrite("PEA"), rewrite("PEA.X"), rewrite("PUSH"), rewrite("POP"),
    rewrite("PUSHD"), rewrite("POPD"), rewrite("PUSHM"), rewrite("POPM"), rewrite("FPPUSHM"), rewrite("FPPOPM"),
    rewrite("MODS"), rewrite("MODU"), rewrite("FPSQR"),
    rewrite("CLRC", true), rewrite("CLRE", true), rewrite("CLRS", true), rewrite("CLRV", true),
    rewrite("SETC", true), rewrite("SETE", true), rewrite("SETS", true), rewrite("SETV", true),
    // conditions: SET after the longer SET entries, DB and B last
    {"SET", false, Form::Set, 0x0F}, {"DB", false, Form::DBranch, 0x0A}, {"B", false, Form::Branch, 0x06},
};

// The rows in the order they are tried: exact ones first, then prefixes,
// longer before shorter, with the condition entries at the very end.
const std::vector<const Row*>& searchOrder() {
  static const std::vector<const Row*> order = [] {
    std::vector<const Row*> v;
    for (const Row& r : kRows) v.push_back(&r);
    const auto rank = [](const Row* r) { return r->F == Form::DBranch ? 1 : r->F == Form::Branch ? 2 : 0; };
    std::stable_sort(v.begin(), v.end(), [&](const Row* a, const Row* b) {
      if (a->Exact != b->Exact) return a->Exact;
      if (rank(a) != rank(b)) return rank(a) < rank(b);
      return std::string_view(a->Name).size() > std::string_view(b->Name).size();
    });
    return v;
  }();
  return order;
}

bool srPermission(const Row& r) { return cpu68_TakesSRPermission(cpu68_EntryTable[r.Entry].Op); }

std::string trim(std::string_view t) {
  std::size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  return std::string(t.substr(a, b - a));
}

std::string illegalFor(int kind) { return "*** Illegal adressing-mode for " + asm_Asm68QZ64KindName(kind); }

// A refused operand's message: the operand routine's or the evaluator's
// own when there is one.
std::string refused(int kind) { return asm_ErrorMessage.empty() ? illegalFor(kind) : asm_ErrorMessage; }

struct Sized {
  std::string Rest;
  int Size = 192;
  std::string Message;
};

// Writes the first byte: code plus the suffix's size, or the bare code.
Sized firstByte(std::string_view text, int code, bool takesSize) {
  Sized s;
  if (takesSize) {
    auto [rest, size] = asm_Asm68QZ64SizeSuffix(text, 192);
    if (size < 0) {
      s.Message = "*** Illegal argument length '" + std::string(text.substr(0, 2)) + "'";
      return s;
    }
    s.Rest = rest;
    s.Size = size;
  } else {
    s.Rest = std::string(text);
  }
  mmu_SetByte(asm_Asm68QZ64Address, code + (takesSize ? s.Size : 0), 1);
  return s;
}

// Encodes one operand at `at`; returns the bytes stored or -1 with message.
int operandAt(std::string_view text, int kind, int size, bool sr, int64_t at, bool capital, std::string& message) {
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(text, kind, size, sr, at + 1);
  if (op.Byte < 0) {
    message = refused(kind);
    return -1;
  }
  if (op.Byte == 0x1F && kind != 1) {
    message = (capital ? "*** Illegal" : "*** illegal") + std::string(" adressing-mode for ") +
              asm_Asm68QZ64KindName(kind);
    return -1;
  }
  mmu_SetByte(at, op.Byte, 1);
  if (op.ExtensionSize < 0) return 1;
  return 1 + asm_Asm68QZ64StoreArgument(op.Value, at + 1, static_cast<int>(op.ExtensionSize));
}

std::string oneParam(std::string_view text, int code, int kind, bool takesSize, bool sr) {
  const Sized s = firstByte(text, code, takesSize);
  if (!s.Message.empty()) return s.Message;
  std::string message;
  operandAt(s.Rest, kind, s.Size, sr, asm_Asm68QZ64Address + 1, false, message);
  return message;
}

// Both operands behind the first byte; VOID only as a plain operand of kind 1.
std::string operandPair(const std::string& a, const std::string& b, int k1, int k2, int size, bool sr) {
  std::string message;
  const int e = operandAt(a, k1, size, sr, asm_Asm68QZ64Address + 1, true, message);
  if (e < 0) return message;
  if (operandAt(trim(b), k2, size, sr, asm_Asm68QZ64Address + 1 + e, true, message) < 0) return message;
  return "";
}

std::string registerListForm(const std::string& rest, int k1, int size) {
  const std::size_t c = asm_Asm68QZ64FindComma(rest);
  if (c == 0) return "*** Missing second argument";
  const std::string a = rest.substr(0, c - 1), b = rest.substr(c);
  const int64_t at = asm_Asm68QZ64Address;
  std::string message;
  if (k1 == 4) {
    const int64_t mask = asm_Asm68QZ64RegisterMask(a);
    if (mask < 0 || mask > 0xFFFF) return illegalFor(4);
    mmu_SetWord(at + 1, mask, 1);
    const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(b, 3, size, false, at + 4);
    if (op.Byte < 0) return asm_ErrorMessage.empty() ? illegalFor(4) : asm_ErrorMessage;
    mmu_SetByte(at + 3, op.Byte, 1);
    if (op.ExtensionSize >= 0) asm_Asm68QZ64StoreArgument(op.Value, at + 4, static_cast<int>(op.ExtensionSize));
    return "";
  }
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(a, 3, size, false, at + 2);
  if (op.Byte < 0) return asm_ErrorMessage.empty() ? illegalFor(4) : asm_ErrorMessage;
  mmu_SetByte(at + 1, op.Byte, 1);
  int e = 0;
  if (op.ExtensionSize >= 0) e = asm_Asm68QZ64StoreArgument(op.Value, at + 2, static_cast<int>(op.ExtensionSize));
  const int64_t mask = asm_Asm68QZ64RegisterMask(b);
  // SP and PC cannot be loaded at byte or word size.
  if (mask < 0 || mask > (size >= 128 ? 0xFFFF : 0x3FFF)) return illegalFor(4);
  mmu_SetWord(at + 2 + e, mask, 1);
  return "";
}

std::string twoParam(std::string_view text, int code, int k1, int k2, bool takesSize, bool sr, bool optional) {
  const Sized s = firstByte(text, code, takesSize);
  if (!s.Message.empty()) return s.Message;
  if (k1 == 4 || k2 == 4) return registerListForm(s.Rest, k1, s.Size);
  const std::size_t c = asm_Asm68QZ64FindComma(s.Rest);
  if (c == 0) {
    if (!optional) return "*** Missing second argument";
    return operandPair(s.Rest, s.Rest, k1, k2, s.Size, sr);
  }
  return operandPair(s.Rest.substr(0, c - 1), s.Rest.substr(c), k1, k2, s.Size, sr);
}

std::string threeParam(std::string_view text, int code, int k1, int k2, int k3, bool required, bool takesSize,
                       bool sr) {
  const Sized s = firstByte(text, code, takesSize);
  if (!s.Message.empty()) return s.Message;
  const std::size_t c = asm_Asm68QZ64FindComma(s.Rest);
  if (c == 0) return "*** Missing second argument";
  const std::string rest = s.Rest.substr(c);
  const std::size_t c2 = asm_Asm68QZ64FindComma(rest);
  const std::string second = c2 == 0 ? rest : rest.substr(0, c2 - 1);
  const std::string third = c2 == 0 ? "" : trim(rest.substr(c2));
  std::string message;
  int64_t at = asm_Asm68QZ64Address + 1;
  const int e1 = operandAt(s.Rest.substr(0, c - 1), k1, s.Size, sr, at, true, message);
  if (e1 < 0) return message;
  at += e1;
  const int e2 = operandAt(second, k2, s.Size, sr, at, true, message);
  if (e2 < 0) return message;
  at += e2;
  if (third.empty()) {
    if (required) return "*** Missing third argument";
    if (k3 != 2) return illegalFor(k3);
    mmu_SetByte(at, 0x1F, 1);
    return "";
  }
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(third, k3, s.Size, sr, at + 1);
  if (op.Byte < 0 || (op.Byte == 0x1F && k3 != 1 && k3 != 2)) return refused(k3);
  mmu_SetByte(at, op.Byte, 1);
  if (op.ExtensionSize >= 0) asm_Asm68QZ64StoreArgument(op.Value, at + 1, static_cast<int>(op.ExtensionSize));
  return "";
}

// The extension of the floating-point list forms, with the diagnostic line
// the monitor's line assembler prints for 8-byte values.
int storeListArgument(int64_t value, int64_t address, int sizeCode) {
  const int bytes = (value >= 0 && value < 0x100 && sizeCode == 0) ? 1
                  : (value >= 0 && value <= 0xFFFF && sizeCode <= 64) ? 2
                  : (value >= 0 && value <= 0xFFFFFFFF && sizeCode <= 128) ? 4 : 8;
  if (bytes == 8) printstring("cpu68_AsmStoreArgument: " + hextext(value).Elements);
  return asm_Asm68QZ64StoreArgument(value, address, sizeCode);
}

std::string fpList(const std::string& text) {
  const int64_t at = asm_Asm68QZ64Address;
  mmu_SetByte(at, 0x01, 1);
  const std::size_t c = asm_Asm68QZ64FindComma(text);
  if (text.find(">,") != std::string::npos) {
    mmu_SetByte(at + 1, 0x82, 1);
    if (c == 0) return "*** missing second argument";
    const int64_t mask = asm_Asm68QZ64FPRegisterMask(text.substr(0, c - 1));
    if (mask < 0 || mask >= 0x10000) return "*** illegal adressing-mode for floating point register-list";
    mmu_SetWord(at + 2, mask, 1);
    const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(text.substr(c), 3, 192, false, at + 5);
    if (op.Byte < 0) return "*** illegal adressing-mode for parameter 2";
    mmu_SetByte(at + 4, op.Byte, 1);
    if (op.ExtensionSize >= 0) storeListArgument(op.Value, at + 5, static_cast<int>(op.ExtensionSize));
    return "";
  }
  mmu_SetByte(at + 1, 0x83, 1);
  if (c == 0) return "*** missing second argument";
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(text.substr(0, c - 1), 3, 192, false, at + 3);
  if (op.Byte < 0) return "*** illegal adressing-mode for parameter 1";
  mmu_SetByte(at + 2, op.Byte, 1);
  int e = 0;
  if (op.ExtensionSize >= 0) e = storeListArgument(op.Value, at + 3, static_cast<int>(op.ExtensionSize));
  const std::string list = text.substr(c);
  const int64_t mask = asm_Asm68QZ64FPRegisterMask(list);
  printstring("Register List = " + list + ", size = " + std::to_string(e));
  printstring("Register List = " + hextext(mask).Elements);
  if (mask < 0 || mask > 0xFF) return "*** illegal adressing-mode for floating point register-list";
  mmu_SetWord(at + 3 + e, mask, 1);
  return "";
}

// The register byte of LINK and UNLINK: Rf in both nibbles, or Rs and Rf.
std::string registerPair(const std::string& text, int64_t at) {
  const std::size_t c = asm_Asm68QZ64FindComma(text);
  if (c == 0) {
    const int f = asm_Asm68QZ64Register(text);
    if (f < 0 || f > 13) return "*** illegal frame-register";
    mmu_SetByte(at, f * 17, 1);
    return "";
  }
  const int s = asm_Asm68QZ64Register(text.substr(0, c - 1));
  const int f = asm_Asm68QZ64Register(text.substr(c));
  if (s < 0 || s > 14) return "*** illegal stack-register";
  if (f < 0 || f > 13) return "*** illegal frame-register";
  mmu_SetByte(at, s * 16 + f, 1);
  return "";
}

std::string link(const std::string& operand, bool unlink) {
  const int64_t at = asm_Asm68QZ64Address;
  const std::string text = trim(operand);
  mmu_SetByte(at, 0x01, 1);
  mmu_SetByte(at + 1, unlink ? 0x06 : 0x05, 1);
  if (unlink) return registerPair(text, at + 2);
  const std::size_t c = asm_Asm68QZ64FindComma(text);
  if (c == 0) return "*** Missing second argument";
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(text.substr(0, c - 1), 1, 128, false, at + 3);
  if (op.Byte < 0) return "*** illegal adressing-mode for displacement";
  mmu_SetByte(at + 2, op.Byte, 1);
  int e = 0;
  if (op.ExtensionSize >= 0) e = asm_Asm68QZ64StoreArgument(op.Value, at + 3, static_cast<int>(op.ExtensionSize));
  return registerPair(text.substr(c), at + 3 + e);
}

std::string constant(const std::string& operand, const Row& r) {
  std::string text = trim(operand);
  if (r.Entry == 0x101 && (text.empty() || text[0] != '#')) {
    std::string u = text;
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (int i = 0; i < 256; ++i) {
      std::string name = cpu68_COPNames[static_cast<std::size_t>(i)];
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (name == u) {
        text = "#$" + hex2(i);
        break;
      }
    }
  }
  mmu_SetByte(asm_Asm68QZ64Address, 0x01, 1);
  return asm_Asm68QZ64Constant(text, r.Entry & 0xFF, r.Limit, asm_Asm68QZ64Address + 1);
}

std::string encode(const std::string& joined);

// The mnemonics that are other instructions written shorter.
std::string rewritten(const Row& r, const std::string& rest, const std::string& joined) {
  const std::string n = r.Name;
  std::string suffix, x = rest;
  if (rest.size() >= 2 && rest[0] == '.') suffix = rest.substr(0, 2), x = rest.substr(2);
  if (n == "INC") return encode("ADD" + suffix + "#$1," + x);
  if (n == "DEC") return encode("SUB" + suffix + "#$1," + x);
  if (n == "PEA" || n == "PEA.X") return encode("LEA" + rest + ",-(SP)");
  if (n == "PUSH") return encode("MOVE" + rest + ",-(SP)");
  if (n == "PUSHD") return encode("MOVE" + rest + ",-(RD)");
  if (n == "PUSHM") return encode("MOVEM" + rest + ",-(SP)");
  if (n == "POP") return encode("MOVE" + suffix + "(SP)+," + x);
  if (n == "POPD") return encode("MOVE" + suffix + "(RD)+," + x);
  if (n == "POPM") return encode("MOVEM" + suffix + "(SP)+," + x);
  if (n == "FPPUSHM") return encode("FPMOVEM" + rest + ",-(SP)");
  if (n == "FPPOPM") return encode("FPMOVEM(SP)+," + rest);
  if (n == "MODS" || n == "MODU") {
    const std::string div = n == "MODS" ? "DIVS" : "DIVU";
    const std::size_t c = asm_Asm68QZ64FindComma(x);
    if (c == 0) return encode(div + rest);
    return encode(div + suffix + rest.substr(suffix.size()) + "," + x.substr(c));
  }
  if (n == "FPSQR") {
    if (joined.find(',') != std::string::npos) return "*** too much parameter";
    return encode("FPMUL" + rest + "," + rest);
  }
  static const char* const bits[] = {"#$0", "#$18", "#$1F", "#$1"};  // C, E, S, V
  const int flag = n[3] == 'C' ? 0 : n[3] == 'E' ? 1 : n[3] == 'S' ? 2 : 3;
  return encode((n.starts_with("CLR") ? "BITCLR" : "BITSET") + std::string(bits[flag]) + ",SR,SR");
}

std::string run(const Row& r, const std::string& rest, const std::string& joined) {
  const bool secondary = r.Entry >= 0x100;
  const int code = r.Entry & 0xFF;
  const bool sr = srPermission(r);
  // Secondary instructions of a primary family write their prefix and let
  // the family write the code where a primary opcode would stand.
  const auto family = [&](auto&& call) {
    if (!secondary) return call();
    mmu_SetByte(asm_Asm68QZ64Address, 0x01, 1);
    asm_Asm68QZ64Address += 1;
    std::string m = call();
    asm_Asm68QZ64Address -= 1;
    return m;
  };
  switch (r.F) {
    case Form::None:
      if (secondary) mmu_SetByte(asm_Asm68QZ64Address, 0x01, 1);
      mmu_SetByte(asm_Asm68QZ64Address + (secondary ? 1 : 0), code, 1);
      return "";
    case Form::One: {
      // BSWAP.W is SWAP.W: its suffix is part of the mnemonic as written.
      const std::string text = r.Entry == 0x1E && r.Name[0] == 'B' ? ".W" + rest : rest;
      return family([&] { return oneParam(text, code, r.K1, r.Sized, sr); });
    }
    case Form::Two:
    case Form::TwoOpt:
      return family([&] { return twoParam(rest, code, r.K1, r.K2, r.Sized, sr, r.F == Form::TwoOpt); });
    case Form::Three:
    case Form::ThreeOpt:
      return family([&] { return threeParam(rest, code, r.K1, r.K2, r.K3, r.F == Form::Three, r.Sized, sr); });
    case Form::List: {
      const bool store = rest.find(">,") != std::string::npos;
      return twoParam(rest, store ? 0x14 : 0x15, store ? 4 : 3, store ? 3 : 4, true, false, false);
    }
    case Form::FPList: return fpList(rest);
    case Form::Link: return link(rest, false);
    case Form::Unlink: return link(rest, true);
    case Form::Constant: return constant(rest, r);
    case Form::Rewrite: return rewritten(r, rest, joined);
    case Form::Branch:
    case Form::DBranch:
    case Form::Set: {
      const int form = r.F == Form::Set ? 0 : r.F == Form::Branch ? 1 : 2;
      const auto [condition, used] = asm_Asm68QZ64Condition(rest, form);
      const std::string after = rest.substr(static_cast<std::size_t>(used));
      if (r.F == Form::Set) return asm_Asm68QZ64ConditionDestination(after, 0x0F, false, condition);
      return asm_Asm68QZ64ConditionBranch(after, code, r.F == Form::DBranch, condition);
    }
  }
  return "";
}

// One joined line to its instruction; the line's message.
std::string encode(const std::string& joined) {
  std::string upper = joined;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Row* r : searchOrder()) {
    const std::string_view name = r->Name;
    if (r->Exact ? upper != name : !upper.starts_with(name)) continue;
    return run(*r, joined.substr(name.size()), joined);
  }
  if (upper.starts_with("FP") || upper.starts_with("INTTOFP")) return "*** Unknown floating point mnemonic";
  return "*** Unknown mnemonic";
}

}  // namespace

asm_LineResult asm_Asm68QZ64Command(int64_t address, const Text& mnemonic, const Text& operand) {
  asm_Asm68QZ64Address = address;
  asm_ErrorMessage.clear();
  const std::size_t entries = asm_UnresolvedTable.size();
  asm_ErrorMessage = encode(mnemonic.Elements + operand.Elements);
  cpu68_DisAsmAddress = address;
  cpu68_DisAsmText.clear();
  cpu68_DisAsmHexText.clear();
  if (!asm_ErrorMessage.empty()) {
    // A failed line takes no bytes; its forward references would point the
    // linker at bytes the next line owns.
    asm_UnresolvedTable.resize(std::min(entries, asm_UnresolvedTable.size()));
    return {0, Text(), false};
  }
  cpu68_DisAsmInstruction();
  std::string bytes = cpu68_DisAsmHexText;
  bytes.resize(static_cast<std::size_t>(std::max<int64_t>(asm_ListingBytesWidth, 0)), ' ');
  return {cpu68_DisAsmAddress - address, Text(bytes + cpu68_DisAsmText), false};
}

}  // namespace tav
