// What both 68QZ64 assemblers share: the mnemonic table (how a mnemonic is
// matched, its operand form and kinds, whether it takes a size suffix) and
// the readers that are the same in the macro assembler and the monitor's
// line assembler: registers, size suffixes, register lists, conditions and
// the store of an extension. The opcode of every row is an index of the
// processor's entry table.
//
// Contract
// - Readers take text in any letter case and never fail: -3 (or -1 for a
//   size suffix) marks what is not theirs.
// - The extension stores write through the MMU with access mode 1 and do
//   not look at its result; addresses wrap as unsigned 64-bit numbers.
//
//   const cpu68_AsmRow* r = cpu68_AsmMatch("MOVE.L R1,R2");   // the MOVE row
//   cpu68_AsmRegisterMask("<R0,3,5,SP>");                    // 0x4029
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tav {

enum class cpu68_AsmForm : uint8_t {
  None, One, Two, TwoOpt, Three, ThreeOpt, Constant, List, FPList, Link, Unlink, Rewrite, Branch, DBranch, Set,
};

// One mnemonic. Entry is the entry-table index (for sized ones its .B
// index); the kinds are the assembler's, which restrict more than the
// processor reads.
struct cpu68_AsmRow {
  const char* Name;
  bool Exact;
  cpu68_AsmForm Form;
  uint16_t Entry;
  uint8_t K1 = 0, K2 = 0, K3 = 0;
  bool Sized = false;
  int64_t Limit = 0;
};

// The rows in the order they are tried: exact ones first, then prefixes,
// longer before shorter, with DB and B at the very end.
const std::vector<const cpu68_AsmRow*>& cpu68_AsmSearchOrder();
// The first row that an upper-cased line matches; nullptr when none.
const cpu68_AsmRow* cpu68_AsmMatch(std::string_view upperLine);
// The sizes an unsized row's operands read their immediates at, by
// position: each source operand at the width the processor's table decodes
// it at (MMUSET's page entry a long, every GPUC operand a byte, the GPU
// coordinates words), any other operand at .X; so that a value the
// instruction would cut is refused like any other.
struct cpu68_AsmUnsized {
  int Size[3] = {192, 192, 192};
};
cpu68_AsmUnsized cpu68_AsmUnsizedSizes(const cpu68_AsmRow& row);
// Whether the row's operands may name SR at every size.
bool cpu68_AsmSRPermission(const cpu68_AsmRow& row);

// The text without its leading and trailing blanks (tabs stay).
std::string cpu68_AsmTrim(std::string_view text);
int cpu68_AsmRegister(std::string_view text);  // 0-15 or -3
// A register number behind a prefix ("R", "FP"), in any letter case: one
// hex digit or two decimal digits below 16; -3 otherwise.
int cpu68_AsmNumbered(std::string_view text, std::string_view prefix);
// (remaining text, upper-cased; size code or -1 for an illegal suffix).
std::pair<std::string, int> cpu68_AsmSizeSuffix(std::string_view text, int defaultSize);
int64_t cpu68_AsmRegisterMask(std::string_view text);    // 16-bit mask or -3
int64_t cpu68_AsmFPRegisterMask(std::string_view text);  // or -3
// 1-based position of the first comma outside ( ) and < > (and outside
// double quotes when quotes count); 0 when there is none.
std::size_t cpu68_AsmCommaPosition(std::string_view text, bool quotes);
// (condition number or -3, letters used); form 0 SET, 1 B, 2 DB.
std::pair<int, int> cpu68_AsmCondition(std::string_view text, int form);

// The bytes an extension takes: 1, 2, 4 or 8.
int cpu68_AsmExtensionBytes(int64_t value, int sizeCode);
// Stores an extension in the width cpu68_AsmExtensionBytes names.
int cpu68_AsmStoreExtension(int64_t value, int64_t address, int sizeCode);
// The same, announcing every 8-byte store with one line on standard output.
int cpu68_AsmStoreArgument(int64_t value, int64_t address, int sizeCode);

// One operand: its byte (-3 when refused), the extension value and the
// extension's size code (-1 without one).
struct cpu68_AsmOperand {
  int64_t Byte = -3;
  int64_t Value = 0;
  int64_t ExtensionSize = -1;
};

// All ones in the width of a size code.
uint64_t cpu68_AsmOnes(int sizeCode);
// Operands of a known value, each in the smallest width that holds it:
// absolute (base $AE) or memory-indirect (base $AF, at most 4 bytes: the
// processor has no 8-byte form) address v >= 0; d(Rn);
// d(Rb,Rx) with d in the 60 signed bits below; (Rb,Rx*#k) with k
// 0-$FFFFFF; the immediate v >= 0. Refused (Byte -3) outside those ranges.
cpu68_AsmOperand cpu68_AsmAddressOperand(int64_t v, int base);
cpu68_AsmOperand cpu68_AsmDisplacedOperand(int64_t d, int n);
cpu68_AsmOperand cpu68_AsmIndexedOperand(int64_t d, int b, int x);
// The displacements d(Rb,Rx) carries: its widest field keeps 60 bits below
// the base register, read sign-extended.
inline constexpr int64_t cpu68_AsmIndexedLow = -(int64_t{1} << 59);
inline constexpr int64_t cpu68_AsmIndexedHigh = (int64_t{1} << 59) - 1;
// "value (d) is outside the signed range low...high", each number written
// with its sign and then the prefix ("$" in the macro assembler).
std::string cpu68_AsmIndexedRefusal(int64_t d, std::string_view prefix);
// The same for a value already written out (one no 64-bit number holds).
std::string cpu68_AsmIndexedRefusalOf(std::string_view shown, std::string_view prefix);
cpu68_AsmOperand cpu68_AsmScaledOperand(int64_t k, int b, int x);
cpu68_AsmOperand cpu68_AsmImmediateOperand(uint64_t v);

// The values an immediate means as written, in both assemblers: the
// processor reads the field zero-extended to the instruction's size and
// cuts it to that size. So a value must lie below 2^size, or be negative
// and fit the size signed; and its field must hold it: a value from 0 up
// to the field's top, a negative one only in a field at least as wide as
// the size. Both are size codes; .X fields and sizes take every value.
struct cpu68_AsmImmediateRange {
  int64_t Low;    // a negative bound, or 0
  uint64_t High;
};
cpu68_AsmImmediateRange cpu68_AsmImmediateRangeOf(int size, int field);
bool cpu68_AsmImmediateFits(int64_t v, int size, int field);

// Whether SET<cc> may write its byte at an operand: R0-RD or memory. The
// processor refuses every other register location (SP, VOID, SR, USP, FPn).
bool cpu68_AsmSetDestination(int64_t operandByte);

// First positions (1-based, 0 absent) of the characters that shape an
// operand, outside double quotes when quotes count.
struct cpu68_AsmMarks {
  std::size_t Plus = 0, Minus = 0, Star = 0, Hash = 0, Comma = 0, Open = 0, Close = 0;
};
cpu68_AsmMarks cpu68_AsmFindMarks(std::string_view t, bool quotes);

// One operand recognised in the fixed order of the operand language:
// register, FP register, VOID, SR/CCR, USP, (Rn) or (v), (Rn)+, -(Rn), #v,
// v, d(Rn), d(Rb,Rx), (Rb,Rx*s). The values inside are the dialect's: it
// gives Quotes and the readers FPRegister(t), Address(t, base),
// Immediate(t, size), Displaced(d, n), Indexed(d, b, x) and Scale(t) (the
// #k constant, -1 when refused).
template <typename Dialect>
cpu68_AsmOperand cpu68_AsmRecognise(std::string_view t, int kind, int sizeCode, bool sr, const Dialect& dialect) {
  const cpu68_AsmOperand illegal;
  const std::size_t L = t.size();
  const int r = cpu68_AsmRegister(t);
  if (r >= 0 && r <= 14) return kind == 3 ? illegal : cpu68_AsmOperand{0x10 + r, 0, -1};
  const int f = dialect.FPRegister(t);
  if (f >= 0) return kind == 3 ? illegal : cpu68_AsmOperand{0xE0 + f, 0, -1};
  if (t == "VOID") return kind == 2 ? cpu68_AsmOperand{0x1F, 0, -1} : illegal;
  if (t == "SR" || t == "CCR") {
    const bool ok = kind == 1 || (kind != 3 && (sizeCode < 128 || sr));
    return ok ? cpu68_AsmOperand{0x5E, 0, -1} : illegal;
  }
  if (t == "USP") return kind == 3 ? illegal : cpu68_AsmOperand{0x5F, 0, -1};
  const cpu68_AsmMarks m = cpu68_AsmFindMarks(t, Dialect::Quotes);
  if (m.Open == 1) {
    if (m.Comma == 0 && m.Star == 0 && m.Close == L) {
      const int n = cpu68_AsmRegister(t.substr(1, L - 2));
      if (n >= 0 && n <= 14) return {0x20 + n, 0, -1};
      return dialect.Address(t.substr(1, L - 2), 0xAF);
    }
    if (L >= 3 && m.Plus == L && m.Close == L - 1) {
      const int n = cpu68_AsmRegister(t.substr(1, L - 3));
      return n >= 0 && n <= 14 ? cpu68_AsmOperand{0x30 + n, 0, -1} : illegal;
    }
  }
  if (m.Minus == 1 && m.Open == 2 && m.Close == L && L >= 4) {
    const int n = cpu68_AsmRegister(t.substr(2, L - 3));
    return n >= 0 && n <= 14 ? cpu68_AsmOperand{0x40 + n, 0, -1} : illegal;
  }
  if (m.Hash == 1) return kind == 1 ? dialect.Immediate(t.substr(1), sizeCode) : illegal;
  if (!m.Hash && !m.Comma && !m.Open && !m.Close && !m.Star) return dialect.Address(t, 0xAE);
  if (m.Open > 1 && m.Close == L && !m.Comma && !m.Star) {
    const int n = cpu68_AsmRegister(t.substr(m.Open, L - m.Open - 1));
    return n < 0 ? illegal : dialect.Displaced(t.substr(0, m.Open - 1), n);
  }
  if (m.Open && m.Close == L && m.Comma > m.Open && !m.Star) {
    const int b = cpu68_AsmRegister(t.substr(m.Open, m.Comma - m.Open - 1));
    const int x = cpu68_AsmRegister(t.substr(m.Comma, L - m.Comma - 1));
    if (b < 0 || x < 0 || x > 13) return illegal;
    return dialect.Indexed(t.substr(0, m.Open - 1), b, x);
  }
  if (m.Open == 1 && m.Close == L && m.Comma && m.Star > m.Comma) {
    const int b = cpu68_AsmRegister(t.substr(1, m.Comma - 2));
    const int x = cpu68_AsmRegister(t.substr(m.Comma, m.Star - m.Comma - 1));
    if (b < 0 || x < 0 || x > 13) return illegal;
    const std::string_view s = t.substr(m.Star, L - m.Star - 1);
    if (!s.empty() && s[0] == '#') return cpu68_AsmScaledOperand(dialect.Scale(s.substr(1)), b, x);
    const int y = cpu68_AsmRegister(s);
    if (y < 0 || y > 13) return illegal;
    return {0x50 + x, b * 16 + y, 0};
  }
  return illegal;
}

// address + n as the wrapping unsigned sum.
inline int64_t cpu68_AsmAt(int64_t address, int64_t n) {
  return static_cast<int64_t>(static_cast<uint64_t>(address) + static_cast<uint64_t>(n));
}

}  // namespace tav
