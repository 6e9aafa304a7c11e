// The 68QZ64 disassembler; see disasm68.h.
#include "machine/disasm68.h"

#include <algorithm>
#include <vector>

#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

std::array<std::string, 256> cpu68_COPNames = [] {
  std::array<std::string, 256> names;
  names.fill("Illegal");
  return names;
}();

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// hex(v): no leading zeros, at least one digit.
std::string hexv(uint64_t v) {
  std::string s;
  do {
    s.insert(s.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v != 0);
  return s;
}

// Exactly k digits of the low 4k bits.
std::string hexk(uint64_t v, int k) {
  std::string s(static_cast<std::size_t>(k), '0');
  for (int i = k - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 15];
  return s;
}

uint64_t mask(int bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

int64_t signExtend(uint64_t v, int bits) {
  if (bits >= 64) return static_cast<int64_t>(v);
  const uint64_t sign = uint64_t{1} << (bits - 1);
  return static_cast<int64_t>(((v & mask(bits)) ^ sign) - sign);
}

std::string regName(int r) {
  if (r == 14) return "SP";
  if (r == 15) return "PC";
  return std::string("R") + kDigits[r & 15];
}

// An immediate field of `bytes` that an instruction cuts to a size code:
// where the field holds more than the size keeps, the value it gives, in
// the digits of the size (both assemblers refuse the whole field's digits
// at that size); otherwise the field's digits.
std::string immediateField(uint64_t v, int bytes, int sizeCode) {
  const int sizeBytes = 1 << (sizeCode >> 6 & 3);
  if (bytes > sizeBytes && v > mask(8 * sizeBytes)) return "#" + hexk(v & mask(8 * sizeBytes), 2 * sizeBytes);
  return "#" + hexk(v, 2 * bytes);
}

// A w-bit displacement field with its fixed number of digits and a sign.
std::string displacement(uint64_t d, int bits, int digits) {
  d &= mask(bits);
  if (d == 0) return std::string(static_cast<std::size_t>(digits), '0');
  if (d < (uint64_t{1} << (bits - 1))) return "+" + hexk(d, digits);
  return "-" + hexk((mask(bits) - d + 1) & mask(bits), digits);
}

std::string shortDisplacement(int d) {
  if (d == 0) return "";
  if (d < 8) return std::string("+") + kDigits[d];
  return std::string("-") + kDigits[16 - d];
}

void mnemonicField(const std::string& m) {
  cpu68_DisAsmText = (m + "      ").substr(0, 9);
}

const char* const kConditions[16] = {"T",  "F",  "CC", "CS", "EQ", "NE", "LS", "HI",
                                     "PL", "MI", "VC", "VS", "GE", "LT", "GT", "LE"};

// The index part "(Rb,Rx)" of the indexed displacement forms.
std::string indexPart(int e, int n) { return "(" + regName(e >> 4) + ",R" + kDigits[n] + ")"; }

struct Shown {
  int Kind = 0;  // 1 source, 2 destination, 3 address, 4 register list
  int Size = 0;
};

int kindOf(cpu68_Arg a) {
  switch (a) {
    case cpu68_Arg::Source: return 1;
    case cpu68_Arg::Destination: return 2;
    case cpu68_Arg::Address: return 3;
    case cpu68_Arg::RegisterList: return 4;
    default: return 0;
  }
}

// How operand i of an entry is shown. Mostly its signature; the listing
// shows a few operands at another width or kind than the processor reads
// them (the bit number of the bit operations, TAS as an address, the sign
// extensions at their own size). ADD and SUB are shown at the instruction's
// size, as the processor reads them: CCR stands where a byte or word
// destination names it, so the listed line assembles again to the same
// behaviour.
Shown shownOperand(const cpu68_Entry& e, int i) {
  const cpu68_Operand& o = e.Signature.Operands[i];
  Shown s{kindOf(o.Arg), o.Size};
  using O = cpu68_Op;
  switch (e.Op) {
    case O::BITCHG:
    case O::BITCLR:
    case O::BITSET:
    case O::BITTST: if (i == 0) s.Size = cpu68_SizeB; break;
    case O::TAS: if (i == 0) s = {3, cpu68_SizeB}; break;
    case O::EXTB:
    case O::EXTW:
    case O::EXTL: s.Size = e.Index & 0xC0; break;
    case O::MMUINFO:
    case O::CORERUN:
    case O::CORESR: if (i == 0) s.Size = cpu68_SizeB; break;
    case O::SETBLK:
    case O::MOVEBLK: if (i == 0) s.Size = cpu68_SizeL; break;
    default: break;
  }
  return s;
}

void moveMultipleDiagnostic(const char* prefix, const std::string& list, const std::string& operand) {
  printstring(std::string(prefix) + "param1 = " + list);
  printstring(std::string(prefix) + "param2 = " + operand);
}

std::string joined(const std::vector<std::string>& ops) {
  std::string s;
  for (std::size_t i = 0; i < ops.size(); ++i) s += (i ? "," : "") + ops[i];
  return s;
}

bool isFPUnary(cpu68_Op op) {
  using O = cpu68_Op;
  return op == O::INTTOFP || op == O::FPTOINT || (op >= O::FPTRUNC && op <= O::FPRECIP) ||
         (op >= O::FPSIN && op <= O::FPLOG10);
}

// Sized or secondary instruction with operands from its signature, and the
// forms that show it under another mnemonic.
void generic(const cpu68_Entry& e) {
  std::vector<std::string> ops;
  std::string list;
  const bool sr = cpu68_TakesSRPermission(e.Op);
  const bool fp = e.Op == cpu68_Op::FPMOVEMStore || e.Op == cpu68_Op::FPMOVEMLoad;
  for (int i = 0; i < 3; ++i) {
    const Shown s = shownOperand(e, i);
    if (s.Kind == 0) break;
    if (s.Kind == 4) {
      list = fp ? cpu68_DisAsmFPRegList() : cpu68_DisAsmRegList();
      ops.push_back("<" + list + ">");
    } else {
      ops.push_back(cpu68_DisAsmOperand(s.Kind, s.Size, sr, e.Sized && s.Size == e.SizeCode));
    }
  }
  std::string m = e.Mnemonic;
  const std::string suffix = e.Sized ? std::string(".") + cpu68_SizeSuffix(e.SizeCode) : "";
  if (e.Sized) m += suffix;
  using O = cpu68_Op;
  if (ops.empty()) {
    cpu68_DisAsmText = m;
    return;
  }
  switch (e.Op) {
    case O::ADD:
    case O::SUB:
      if (ops[0] == "#1") {
        m = (e.Op == O::ADD ? "INC" : "DEC") + suffix;
        ops = {ops[1]};
      }
      break;
    case O::DIVS:
    case O::DIVU:
      if (ops[1] == ops[2]) {
        m = (e.Op == O::DIVS ? "MODS" : "MODU") + suffix;
        ops.pop_back();
        break;
      }
      [[fallthrough]];
    case O::MULS:
    case O::MULU:
      if (ops[2] == "VOID") ops.pop_back();
      break;
    case O::MOVE:
      if (ops[0] == "(SP)+") m = "POP" + suffix, ops = {ops[1]};
      else if (ops[0] == "(RD)+") m = "POPD" + suffix, ops = {ops[1]};
      else if (ops[1] == "-(SP)") m = "PUSH" + suffix, ops = {ops[0]};
      else if (ops[1] == "-(RD)") m = "PUSHD" + suffix, ops = {ops[0]};
      break;
    case O::MOVEMStore:
    case O::FPMOVEMStore:
      moveMultipleDiagnostic(fp ? "83: " : "14: ", list, ops[1]);
      if (ops[1] == "-(SP)") m = fp ? "FPPUSHM" : "PUSHM" + suffix, ops = {ops[0]};
      break;
    case O::MOVEMLoad:
    case O::FPMOVEMLoad:
      if (ops[0] == "(SP)+") m = fp ? "FPPOPM" : "POPM" + suffix, ops = {ops[1]};
      break;
    case O::LEA:
      if (ops[1] == "-(SP)") m = "PEA.X", ops = {ops[0]};
      break;
    case O::BITCLR:
    case O::BITSET: {
      static const char* const bits[] = {"#0", "#1", "#1F", "#18"};
      static const char* const flags = "CVSE";
      for (int b = 0; b < 4; ++b) {
        if (ops[0] == bits[b] && ops[1] == "SR" && ops[2] == "SR") {
          cpu68_DisAsmText = std::string(e.Op == O::BITCLR ? "CLR" : "SET") + flags[b];
          return;
        }
      }
      break;
    }
    case O::FPMUL:
      if (ops[0] == ops[1]) m = "FPSQR", ops.pop_back();
      break;
    default:
      if (isFPUnary(e.Op) && ops[0] == ops[1]) ops.pop_back();
      break;
  }
  mnemonicField(m);
  cpu68_DisAsmText += joined(ops);
}

// Branch displacement of a 1-, 2- or 4-byte fetch, signed.
int64_t branchDisplacement(int size) {
  const int bytes = cpu68_SizeBytes(size);
  return signExtend(cpu68_DisAsmFetch(bytes), 8 * bytes);
}

void branch(int size) {
  cpu68_DisAsmText = "B";
  cpu68_DisAsmCondition(1);
  cpu68_DisAsmSize(size);
  if (size == cpu68_SizeX) {
    cpu68_DisAsmText += "BRA.?";
    return;
  }
  const int64_t d = branchDisplacement(size);
  if (size == cpu68_SizeB && d == -3) {
    cpu68_DisAsmText = "WAIT";
    return;
  }
  cpu68_DisAsmTarget(d);
}

void decrementBranch(int size) {
  cpu68_DisAsmText = "DB";
  const int c = cpu68_DisAsmCondition(2);
  cpu68_DisAsmSize(size);
  const int r = c >> 4;
  cpu68_DisAsmText += (r < 14 ? regName(r) : "???") + ",";
  if (size == cpu68_SizeX) {
    cpu68_DisAsmText += ".?";
    return;
  }
  cpu68_DisAsmTarget(branchDisplacement(size));
}

std::string frameRegister(int r, bool high) {
  if (r < 14) return regName(r);
  return high && r == 14 ? "SP" : "???";
}

void secondary() {
  const int code = static_cast<int>(cpu68_DisAsmFetch(1));
  const cpu68_Entry& e = cpu68_EntryTable[static_cast<std::size_t>(0x100 + code)];
  if (std::string_view(e.Mnemonic) == "???") {
    cpu68_DisAsmText = "???";
    return;
  }
  using O = cpu68_Op;
  switch (e.Op) {
    case O::TRAP: {
      const uint64_t n = cpu68_DisAsmFetch(1);
      mnemonicField(e.Mnemonic);
      cpu68_DisAsmText += n <= 15 ? "#" + hexv(n) : "???";
      return;
    }
    case O::COP: {
      const uint64_t n = cpu68_DisAsmFetch(1);
      mnemonicField(e.Mnemonic);
      cpu68_DisAsmText += "#" + hexk(n, 2) + " (" + cpu68_COPNames[n & 0xFF] + ")";
      return;
    }
    case O::RTD:
      mnemonicField(e.Mnemonic);
      cpu68_DisAsmText += "#" + hexk(cpu68_DisAsmFetch(2), 4);
      return;
    case O::LINK: {
      const std::string d = cpu68_DisAsmOperand(1, cpu68_SizeL, false);
      const int r = static_cast<int>(cpu68_DisAsmFetch(1));
      const int h = r >> 4, l = r & 15;
      mnemonicField(e.Mnemonic);
      cpu68_DisAsmText += d + (h != l ? "," + frameRegister(h, true) : "") + "," + frameRegister(l, false);
      return;
    }
    case O::UNLINK: {
      const int r = static_cast<int>(cpu68_DisAsmFetch(1));
      const int h = r >> 4, l = r & 15;
      mnemonicField(e.Mnemonic);
      cpu68_DisAsmText += (h != l ? frameRegister(h, true) + "," : "") + frameRegister(l, false);
      return;
    }
    default: generic(e); return;
  }
}

void primary(int b) {
  const int size = b & 0xC0;
  switch (b & 0x1F) {
    case 6: branch(size); return;
    case 10: decrementBranch(size); return;
    case 15:
      if (size == cpu68_SizeB) {
        cpu68_DisAsmText = "SET";
        cpu68_DisAsmCondition(0);
        cpu68_DisAsmSize(cpu68_SizeB);
        cpu68_DisAsmText += cpu68_DisAsmOperand(2, cpu68_SizeX, false);
        return;
      }
      break;
    case 1:
      // $41 has no handler, but the listing names what the assembler's
      // PEA would be as an instruction of its own.
      if (size == cpu68_SizeW) {
        const std::string a = cpu68_DisAsmOperand(3, cpu68_SizeX, false);
        mnemonicField("PEA.X");
        cpu68_DisAsmText += a;
        return;
      }
      break;
    default: break;
  }
  const cpu68_Entry& e = cpu68_EntryTable[static_cast<std::size_t>(b)];
  if (std::string_view(e.Mnemonic) == "???") {
    cpu68_DisAsmText = "???";
    return;
  }
  generic(e);
}

}  // namespace

uint64_t cpu68_DisAsmFetch(int count) {
  uint64_t v = 0;
  for (int i = 0; i < count; ++i) {
    const int64_t b = mmu_GetByte(cpu68_DisAsmAddress, 1);
    // The address is a program's value: it wraps past $7FFFFFFFFFFFFFFF.
    cpu68_DisAsmAddress = tosigned(tounsigned(cpu68_DisAsmAddress) + 1);
    if (b < 0) {
      cpu68_DisAsmHexText += "--";
      v = (v << 8) | 0xFF;
    } else {
      cpu68_DisAsmHexText += hexk(static_cast<uint64_t>(b), 2);
      v = (v << 8) | static_cast<uint64_t>(b & 0xFF);
    }
  }
  cpu68_DisAsmHexText += ' ';
  return v;
}

void cpu68_DisAsmSize(int sizeCode) {
  static const char* const suffixes[] = {".B", ".W", ".L", ".X"};
  const bool known = sizeCode == 0 || sizeCode == 64 || sizeCode == 128 || sizeCode == 192;
  cpu68_DisAsmText += known ? suffixes[sizeCode >> 6] : ".?";
  mnemonicField(cpu68_DisAsmText);
}

int cpu68_DisAsmCondition(int form) {
  const int b = static_cast<int>(cpu68_DisAsmFetch(1));
  const int c = form == 2 ? (b & 15) : b;
  if (c > 15) cpu68_DisAsmText += "??";
  else if (form == 1 && c < 2) cpu68_DisAsmText += c == 0 ? "RA" : "SR";
  else cpu68_DisAsmText += kConditions[c];
  return b;
}

void cpu68_DisAsmTarget(int64_t d) {
  const uint64_t target = static_cast<uint64_t>(cpu68_DisAsmAddress) + static_cast<uint64_t>(d);
  const uint64_t magnitude = d < 0 ? uint64_t{0} - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  cpu68_DisAsmText += hexk(target, 8) + " {" + (d < 0 ? "-" : "+") + hexv(magnitude) + "}";
}

namespace {
std::string registerList(const char* letter, bool fp) {
  const uint64_t word = cpu68_DisAsmFetch(2);
  std::string s;
  bool first = true;
  for (int r = 0; r < 16; ++r) {
    if (!(word & (uint64_t{1} << r))) continue;
    if (!fp && r >= 14) {
      s += (first ? "" : ",") + regName(r);
    } else {
      if (first) s += letter;
      s += kDigits[r];
    }
    first = false;
  }
  return s;
}
}  // namespace

std::string cpu68_DisAsmRegList() { return registerList("R", false); }
std::string cpu68_DisAsmFPRegList() { return registerList("FP", true); }

std::string cpu68_DisAsmOperand(int kind, int sizeCode, bool srPermission, bool cut) {
  const int m = static_cast<int>(cpu68_DisAsmFetch(1));
  const int n = m & 15;
  const cpu68_ModeDesc& desc = cpu68_ModeTable[static_cast<std::size_t>(m)];
  const bool allowed = (desc.Kinds & (1 << kind)) != 0;
  const auto shown = [&](std::string text) { return allowed ? text : std::string("???"); };
  using M = cpu68_Mode;
  // (abs64) has no mode of its own in the processor; the listing still
  // names the bytes.
  if (m == 0xDF) return "(" + hexk(cpu68_DisAsmFetch(8), 16) + ")";
  switch (desc.Mode) {
    case M::Quick:
      // -8 to -1 are listed as negative numbers: the hex of their sign
      // extension would assemble again as a wider immediate, and at the
      // wrong width where the processor reads the operand wider than shown.
      if (kind != 1) return "???";
      if (n <= 7) return "#" + hexv(static_cast<uint64_t>(n));
      return std::string("#-") + kDigits[16 - n];
    case M::Register: return shown(regName(n));
    case M::ByteOrPC:
      if (kind == 1) return "#" + hexk(cpu68_DisAsmFetch(1), 2);
      return kind == 2 ? "VOID" : "???";
    case M::Indirect: return "(" + regName(n) + ")";
    case M::PostInc: return "(" + regName(n) + ")+";
    case M::PreDec: return "-(" + regName(n) + ")";
    case M::ImmWord: return shown(immediateField(cpu68_DisAsmFetch(2), 2, cut ? sizeCode : cpu68_SizeX));
    case M::ImmLong: return shown(immediateField(cpu68_DisAsmFetch(4), 4, cut ? sizeCode : cpu68_SizeX));
    case M::ImmExtended: {
      const uint64_t v = cpu68_DisAsmFetch(8);
      if (cut && sizeCode != cpu68_SizeX) return shown(immediateField(v, 8, sizeCode));
      // With the top bit set the value reads as negative, which the macro
      // assembler takes in 8 bytes only under the :X: width.
      return shown((v >> 63 ? "#:X:" : "#") + hexk(v, 16));
    }
    case M::Scaled: {
      const int e = static_cast<int>(cpu68_DisAsmFetch(1));
      std::string scale;
      if ((e & 15) == 14) scale = "#" + hexk(cpu68_DisAsmFetch(1), 2);
      else if ((e & 15) == 15) scale = "#" + hexk(cpu68_DisAsmFetch(3), 6);
      else scale = std::string("R") + kDigits[e & 15];
      return "(" + regName(e >> 4) + ",R" + kDigits[n] + "*" + scale + ")";
    }
    case M::StatusReg:
      if (kind == 1) return sizeCode >= 128 ? "SR" : "CCR";
      if (kind == 2) return sizeCode < 128 ? "CCR" : srPermission ? "SR" : "???";
      return "???";
    case M::UserSP: return shown("USP");
    case M::Disp8:
    case M::Disp16:
    case M::Disp32:
    case M::Disp64: {
      const int bytes = desc.ExtensionBytes;
      const uint64_t d = cpu68_DisAsmFetch(bytes);
      if (n == 15) {
        const uint64_t target = static_cast<uint64_t>(cpu68_DisAsmAddress) +
                                static_cast<uint64_t>(signExtend(d, 8 * bytes));
        cpu68_DisAsmComment += " {" + hexk(target, 8) + "}";
      }
      return displacement(d, 8 * bytes, 2 * bytes) + "(" + regName(n) + ")";
    }
    case M::Index4: {
      const int e = static_cast<int>(cpu68_DisAsmFetch(1));
      return shortDisplacement(e & 15) + indexPart(e, n);
    }
    case M::Index12:
    case M::Index28:
    case M::Index60: {
      const int e = static_cast<int>(cpu68_DisAsmFetch(1));
      const int rest = desc.ExtensionBytes - 1;
      const uint64_t v = (static_cast<uint64_t>(e & 15) << (8 * rest)) | cpu68_DisAsmFetch(rest);
      const int bits = 8 * rest + 4;
      return displacement(v, bits, bits / 4) + indexPart(e, n);
    }
    case M::Abs8: return hexk(cpu68_DisAsmFetch(1), 2);
    case M::Abs8Ind: return "(" + hexk(cpu68_DisAsmFetch(1), 2) + ")";
    case M::Abs16: return hexk(cpu68_DisAsmFetch(2), 4);
    case M::Abs16Ind: return "(" + hexk(cpu68_DisAsmFetch(2), 4) + ")";
    case M::Abs32: return hexk(cpu68_DisAsmFetch(4), 8);
    case M::Abs32Ind: return "(" + hexk(cpu68_DisAsmFetch(4), 8) + ")";
    case M::Abs64: return hexk(cpu68_DisAsmFetch(8), 16);
    case M::FPRegister: return shown(std::string("FP") + kDigits[n]);
    default: return "???";
  }
}

void cpu68_DisAsmInstruction() {
  cpu68_DisAsmHexText.clear();
  const int b = static_cast<int>(cpu68_DisAsmFetch(1));
  cpu68_DisAsmComment.clear();
  cpu68_DisAsmText.clear();
  if (b & 0x20) cpu68_DisAsmText = "???";
  else if (b == 0x01) secondary();
  else primary(b);
  cpu68_DisAsmText += cpu68_DisAsmComment;
}

std::pair<int64_t, Text> cpu68_DisAsmLine(int64_t address, int64_t w) {
  // Every width below 0 gives the line of width 0 (both fields empty).
  w = std::max<int64_t>(w, 0);
  int64_t h = 52, t = 56;
  if (w < 110) {
    const int64_t c = (110 - w) / 2;
    h = 52 - c;
    t = w + c - 54;
  }
  cpu68_DisAsmAddress = address;
  cpu68_DisAsmInstruction();
  std::string line;
  if (h > 0) {
    line = hexk(static_cast<uint64_t>(address), 10) + ": " + cpu68_DisAsmHexText;
    line.resize(static_cast<std::size_t>(h), ' ');
  }
  line += ' ';
  if (t > 0) line += cpu68_DisAsmText.substr(0, static_cast<std::size_t>(t));
  // Counted unsigned: an instruction may run past the top of the address space.
  return {tosigned(tounsigned(cpu68_DisAsmAddress) - tounsigned(address)), Text(std::move(line))};
}

}  // namespace tav
