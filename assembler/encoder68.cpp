// The 68QZ64 instruction encoder; see encoder68.h.
#include "assembler/encoder68.h"

#include <algorithm>
#include <vector>

#include "assembler/operands68.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/scanner.h"
#include "assembler/symbols.h"
#include "cpu68/table.h"
#include "machine/asmtable68.h"
#include "machine/disasm68.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

namespace {

using Form = cpu68_AsmForm;
using Row = cpu68_AsmRow;

bool srPermission(const Row& r) { return cpu68_AsmSRPermission(r); }

std::string illegalFor(int kind) { return "*** Illegal adressing-mode for " + asm_Asm68QZ64KindName(kind); }

// A refused operand's message: the operand routine's or the evaluator's
// own when there is one.
std::string refused(int kind) { return asm_ErrorMessage.empty() ? illegalFor(kind) : asm_ErrorMessage; }

struct Sized {
  std::string Rest;
  int Size = 192;
  std::string Message;
};

// Writes the first byte: code plus the suffix's size, or the bare code
// (the operands then read at their unsized sizes, cpu68_AsmUnsizedSizes).
Sized firstByte(std::string_view text, int code, bool takesSize, int unsized = 192) {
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
    s.Size = unsized;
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

std::string oneParam(std::string_view text, int code, int kind, bool takesSize, bool sr, int unsized) {
  const Sized s = firstByte(text, code, takesSize, unsized);
  if (!s.Message.empty()) return s.Message;
  std::string message;
  operandAt(s.Rest, kind, s.Size, sr, asm_Asm68QZ64Address + 1, false, message);
  return message;
}

// Both operands behind the first byte, each read at its size; VOID only as
// a plain operand of kind 1.
std::string operandPair(const std::string& a, const std::string& b, int k1, int k2, int size1, int size2, bool sr) {
  std::string message;
  const int e = operandAt(a, k1, size1, sr, asm_Asm68QZ64Address + 1, true, message);
  if (e < 0) return message;
  if (operandAt(cpu68_AsmTrim(b), k2, size2, sr, asm_Asm68QZ64Address + 1 + e, true, message) < 0) return message;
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

std::string twoParam(std::string_view text, int code, int k1, int k2, bool takesSize, bool sr, bool optional,
                     const cpu68_AsmUnsized& unsized = {}) {
  const Sized s = firstByte(text, code, takesSize);
  if (!s.Message.empty()) return s.Message;
  if (k1 == 4 || k2 == 4) return registerListForm(s.Rest, k1, s.Size);
  const int size1 = takesSize ? s.Size : unsized.Size[0], size2 = takesSize ? s.Size : unsized.Size[1];
  const std::size_t c = asm_Asm68QZ64FindComma(s.Rest);
  if (c == 0) {
    if (!optional) return "*** Missing second argument";
    return operandPair(s.Rest, s.Rest, k1, k2, size1, size2, sr);
  }
  return operandPair(s.Rest.substr(0, c - 1), s.Rest.substr(c), k1, k2, size1, size2, sr);
}

// voidThird false: VOID is no third operand (the bit operations, which the
// processor refuses to write to PC).
std::string threeParam(std::string_view text, int code, int k1, int k2, int k3, bool required, bool takesSize,
                       bool sr, bool voidThird, const cpu68_AsmUnsized& unsized) {
  const Sized s = firstByte(text, code, takesSize);
  if (!s.Message.empty()) return s.Message;
  const auto sizeOf = [&](int i) { return takesSize ? s.Size : unsized.Size[i]; };
  const std::size_t c = asm_Asm68QZ64FindComma(s.Rest);
  if (c == 0) return "*** Missing second argument";
  const std::string rest = s.Rest.substr(c);
  const std::size_t c2 = asm_Asm68QZ64FindComma(rest);
  const std::string second = c2 == 0 ? rest : rest.substr(0, c2 - 1);
  const std::string third = c2 == 0 ? "" : cpu68_AsmTrim(rest.substr(c2));
  std::string message;
  int64_t at = asm_Asm68QZ64Address + 1;
  const int e1 = operandAt(s.Rest.substr(0, c - 1), k1, sizeOf(0), sr, at, true, message);
  if (e1 < 0) return message;
  at += e1;
  const int e2 = operandAt(second, k2, sizeOf(1), sr, at, true, message);
  if (e2 < 0) return message;
  at += e2;
  if (third.empty()) {
    if (required) return "*** Missing third argument";
    if (k3 != 2) return illegalFor(k3);
    mmu_SetByte(at, 0x1F, 1);
    return "";
  }
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(third, k3, sizeOf(2), sr, at + 1);
  if (op.Byte < 0 || (op.Byte == 0x1F && k3 != 1 && k3 != 2)) return refused(k3);
  if (op.Byte == 0x1F && k3 == 2 && !voidThird) return "*** illegal adressing-mode for " + asm_Asm68QZ64KindName(k3);
  mmu_SetByte(at, op.Byte, 1);
  if (op.ExtensionSize >= 0) asm_Asm68QZ64StoreArgument(op.Value, at + 1, static_cast<int>(op.ExtensionSize));
  return "";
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
    if (op.Byte < 0) return asm_ErrorMessage.empty() ? "*** illegal adressing-mode for parameter 2" : asm_ErrorMessage;
    mmu_SetByte(at + 4, op.Byte, 1);
    if (op.ExtensionSize >= 0) cpu68_AsmStoreArgument(op.Value, at + 5, static_cast<int>(op.ExtensionSize));
    return "";
  }
  mmu_SetByte(at + 1, 0x83, 1);
  if (c == 0) return "*** missing second argument";
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(text.substr(0, c - 1), 3, 192, false, at + 3);
  if (op.Byte < 0) return asm_ErrorMessage.empty() ? "*** illegal adressing-mode for parameter 1" : asm_ErrorMessage;
  mmu_SetByte(at + 2, op.Byte, 1);
  int e = 0;
  if (op.ExtensionSize >= 0) e = cpu68_AsmStoreArgument(op.Value, at + 3, static_cast<int>(op.ExtensionSize));
  const std::string list = text.substr(c);
  const int64_t mask = asm_Asm68QZ64FPRegisterMask(list);
  printstring("Register List = " + list + ", size = " + std::to_string(e));
  printstring("Register List = " + hextext(mask).Elements);
  if (mask < 0 || mask > 0xFF) return "*** illegal adressing-mode for floating point register-list";
  mmu_SetWord(at + 3 + e, mask, 1);
  return "";
}

// The register byte of LINK and UNLINK: Rs and Rf. The processor refuses
// a byte whose two nibbles are equal, so one register alone (Rf in both
// nibbles) is no form.
std::string registerPair(const std::string& text, int64_t at) {
  const std::size_t c = asm_Asm68QZ64FindComma(text);
  if (c == 0) return "*** Missing stack-register";
  const int s = asm_Asm68QZ64Register(text.substr(0, c - 1));
  const int f = asm_Asm68QZ64Register(text.substr(c));
  if (s < 0 || s > 14) return "*** illegal stack-register";
  if (f < 0 || f > 13) return "*** illegal frame-register";
  if (s == f) return "*** stack-register and frame-register must differ";
  mmu_SetByte(at, s * 16 + f, 1);
  return "";
}

std::string link(const std::string& operand, bool unlink) {
  const int64_t at = asm_Asm68QZ64Address;
  const std::string text = cpu68_AsmTrim(operand);
  mmu_SetByte(at, 0x01, 1);
  mmu_SetByte(at + 1, unlink ? 0x06 : 0x05, 1);
  if (unlink) return registerPair(text, at + 2);
  const std::size_t c = asm_Asm68QZ64FindComma(text);
  if (c == 0) return "*** Missing second argument";
  // The processor takes the whole value of an immediate's field as the
  // displacement (at .X), but reads a quick one at .L, where -8 to -1 would
  // come out as large positive numbers.
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(text.substr(0, c - 1), 1, 192, false, at + 3);
  if (op.Byte < 0 || (op.Byte >= 8 && op.Byte <= 15))
    return asm_ErrorMessage.empty() ? "*** illegal adressing-mode for displacement" : asm_ErrorMessage;
  mmu_SetByte(at + 2, op.Byte, 1);
  int e = 0;
  if (op.ExtensionSize >= 0) e = asm_Asm68QZ64StoreArgument(op.Value, at + 3, static_cast<int>(op.ExtensionSize));
  return registerPair(text.substr(c), at + 3 + e);
}

std::string constant(const std::string& operand, const Row& r) {
  std::string text = cpu68_AsmTrim(operand);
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

std::string encode(const std::string& joined, std::size_t* letters = nullptr);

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

// BITCHG, BITCLR and BITSET: their destination is written whole, never to PC.
bool bitOperation(const Row& r) {
  const cpu68_Op op = cpu68_EntryTable[r.Entry].Op;
  return op == cpu68_Op::BITCHG || op == cpu68_Op::BITCLR || op == cpu68_Op::BITSET;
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
  switch (r.Form) {
    case Form::None:
      if (secondary) mmu_SetByte(asm_Asm68QZ64Address, 0x01, 1);
      mmu_SetByte(asm_Asm68QZ64Address + (secondary ? 1 : 0), code, 1);
      return "";
    case Form::One: {
      // BSWAP.W is SWAP.W: its suffix is part of the mnemonic as written.
      const std::string text = r.Entry == 0x1E && r.Name[0] == 'B' ? ".W" + rest : rest;
      return family([&] { return oneParam(text, code, r.K1, r.Sized, sr, cpu68_AsmUnsizedSizes(r).Size[0]); });
    }
    case Form::Two:
    case Form::TwoOpt:
      return family([&] {
        return twoParam(rest, code, r.K1, r.K2, r.Sized, sr, r.Form == Form::TwoOpt, cpu68_AsmUnsizedSizes(r));
      });
    case Form::Three:
    case Form::ThreeOpt:
      return family([&] {
        return threeParam(rest, code, r.K1, r.K2, r.K3, r.Form == Form::Three, r.Sized, sr, !bitOperation(r),
                          cpu68_AsmUnsizedSizes(r));
      });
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
      const int form = r.Form == Form::Set ? 0 : r.Form == Form::Branch ? 1 : 2;
      const auto [condition, used] = asm_Asm68QZ64Condition(rest, form);
      const std::string after = rest.substr(static_cast<std::size_t>(used));
      if (r.Form == Form::Set) return asm_Asm68QZ64ConditionDestination(after, 0x0F, false, condition);
      return asm_Asm68QZ64ConditionBranch(after, code, r.Form == Form::DBranch, condition);
    }
  }
  return "";
}

// The letters of a joined line that its row takes as the mnemonic: the
// row's name, and for the conditional ones the condition letters as well.
std::size_t mnemonicLetters(const Row& r, const std::string& joined) {
  const std::size_t name = std::string_view(r.Name).size();
  if (r.Form != Form::Branch && r.Form != Form::DBranch && r.Form != Form::Set) return name;
  const int form = r.Form == Form::Set ? 0 : r.Form == Form::Branch ? 1 : 2;
  return name + static_cast<std::size_t>(asm_Asm68QZ64Condition(std::string_view(joined).substr(name), form).second);
}

// The warning of a statement whose mnemonic took letters that a blank had
// separated in the source: the line cleaner drops every blank before the
// mnemonic is matched, so CLR C is CLRC. Read from the statement's source
// line, for a run whose report is read.
std::string blankWarning(std::size_t letters, const std::string& upper) {
  if (!asm_ReportWanted || letters == 0 || asm_StatementLine >= asm_SourceLines.size()) return "";
  const std::string_view raw = asm_SourceLineText(asm_StatementLine);
  std::size_t i = raw.find_first_not_of(' '), taken = 0;
  bool blank = false;
  for (; i < raw.size() && taken < letters; ++i) {
    if (raw[i] == ' ') blank = true;
    else ++taken;
  }
  if (!blank || taken < letters) return "";
  return "*** Warning: Mnemonic '" + upper.substr(0, letters) + "' took letters behind a blank: " +
         cpu68_AsmTrim(asm_CleanLine(raw, false).Elements);
}

// One joined line to its instruction; the line's message. letters, when
// given, receives how many letters the mnemonic took.
std::string encode(const std::string& joined, std::size_t* letters) {
  std::string upper = joined;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const Row* r = cpu68_AsmMatch(upper)) {
    if (letters) {
      *letters = mnemonicLetters(*r, joined);
      asm_WarningMessage = blankWarning(*letters, upper);
    }
    return run(*r, joined.substr(std::string_view(r->Name).size()), joined);
  }
  if (upper.starts_with("FP") || upper.starts_with("INTTOFP")) return "*** Unknown floating point mnemonic";
  return "*** Unknown mnemonic";
}

}  // namespace

asm_LineResult asm_Asm68QZ64Command(int64_t address, const Text& mnemonic, const Text& operand) {
  asm_Asm68QZ64Address = address;
  asm_ErrorMessage.clear();
  const std::size_t entries = asm_UnresolvedTable.size();
  std::size_t letters = 0;
  asm_ErrorMessage = encode(mnemonic.Elements + operand.Elements, &letters);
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
