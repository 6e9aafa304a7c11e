// The 68QZ64 mnemonic table and the readers both assemblers share; see
// asmtable68.h.
#include "machine/asmtable68.h"

#include <algorithm>
#include <cctype>

#include "cpu68/table.h"
#include "machine/disasm68.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

namespace {

using F = cpu68_AsmForm;

// These helpers fill cpu68_AsmRow by position, so a change to its field order has to be carried
// into each of them. The sized variants set the last flag, for instructions whose size may be
// written behind the name.
constexpr cpu68_AsmRow sized1(const char* n, uint16_t e, uint8_t k) { return {n, false, F::One, e, k, 0, 0, true}; }
constexpr cpu68_AsmRow sized2(const char* n, uint16_t e, uint8_t k1 = 1, uint8_t k2 = 2) {
  return {n, false, F::Two, e, k1, k2, 0, true};
}
constexpr cpu68_AsmRow sized3(const char* n, uint16_t e) { return {n, false, F::ThreeOpt, e, 1, 2, 2, true}; }
constexpr cpu68_AsmRow one(const char* n, uint16_t e, uint8_t k) { return {n, false, F::One, e, k}; }
constexpr cpu68_AsmRow two(const char* n, uint16_t e, uint8_t k1, uint8_t k2) { return {n, false, F::Two, e, k1, k2}; }
constexpr cpu68_AsmRow twoOpt(const char* n, uint16_t e) { return {n, false, F::TwoOpt, e, 1, 2}; }
constexpr cpu68_AsmRow three(const char* n, uint16_t e, uint8_t k1 = 1, uint8_t k2 = 1, uint8_t k3 = 2) {
  return {n, false, F::Three, e, k1, k2, k3};
}
// Exact is true here: an instruction without operands matches only as the whole line, so "NOP R1"
// does not find NOP.
constexpr cpu68_AsmRow none(const char* n, uint16_t e) { return {n, true, F::None, e}; }
// Entry is 0, the same number as NOP, so only Form tells the two apart. With exact clear the name
// is matched as a prefix and operands may follow.
constexpr cpu68_AsmRow rewrite(const char* n, bool exact = false) { return {n, exact, F::Rewrite, 0}; }

// Entry is the opcode, with secondary instructions from 0x100 up, and several names may share one:
// ASL and LSL both give 0x05, DIV and DIVU both give 0x0C. Spellings such as "BITCHG.X" have rows
// of their own because the row takes no size, so the suffix has to be part of the name. Rows are
// searched in the order of cpu68_AsmSearchOrder, and the order here decides only between rows that
// tie there.
const cpu68_AsmRow kRows[] = {
    none("NOP", 0x00),
    sized2("ADD", 0x02), sized2("ADDC", 0x03), sized2("AND", 0x04), sized2("ASL", 0x05), sized2("LSL", 0x05),
    three("BITCHG", 0x07), three("BITCHG.X", 0x07),
    sized1("CLR", 0x08, 2), sized2("CMP", 0x09, 1, 1),
    sized3("DIVS", 0x0B), sized3("DIVU", 0x0C), sized3("DIV", 0x0C),
    sized2("EOR", 0x0D), sized2("EXG", 0x0E, 2, 2), sized2("ASR", 0x10),
    one("TAS", 0x11, 3), one("TAS.B", 0x11, 3),
    sized2("LSR", 0x12), sized2("MOVE", 0x13),
    {"MOVEM", false, F::List, 0x14, 0, 0, 0, true},
    sized3("MULS", 0x16), sized3("MULU", 0x17), sized3("MUL", 0x17),
    sized1("NEG", 0x18, 2), sized2("OR", 0x19),
    sized2("ROLC", 0x1A), sized2("ROL", 0x1A), sized2("RORC", 0x1B), sized2("ROR", 0x1B),
    sized2("SUB", 0x1C), sized2("SUBC", 0x1D),
    sized1("SWAP", 0x1E, 2), sized1("BSWAP.W", 0x1E, 2), sized1("TST", 0x1F, 1),
    two("LEA", 0x40, 3, 2), two("LEA.X", 0x40, 3, 2),
    three("BITCLR", 0x47), three("BITCLR.X", 0x47),
    one("EXTB.W", 0x4F, 2), one("EXTL.X", 0x51, 2),
    one("JSR", 0x80, 3), one("JSR.X", 0x80, 3), one("BSWAP.L", 0x81, 2),
    three("BITSET", 0x87), three("BITSET.X", 0x87),
    one("EXTB.L", 0x8F, 2), one("EXTW.L", 0x91, 2),
    one("JMP", 0xC0, 3), one("JMP.X", 0xC0, 3), one("BSWAP", 0xC1, 2), one("BSWAP.X", 0xC1, 2),
    two("BITTST", 0xC7, 1, 1), two("BITTST.X", 0xC7, 1, 1),
    one("EXTB.X", 0xCF, 2), one("EXTW.X", 0xD1, 2),
    // secondary instructions
    {"TRAP", false, F::Constant, 0x100, 0, 0, 0, false, 15},
    {"COP", false, F::Constant, 0x101, 0, 0, 0, false, 0xFF},
    none("STOP", 0x102), none("ILLEGAL", 0x103), none("RESET", 0x104),
    {"LINK", false, F::Link, 0x105}, {"UNLINK", false, F::Unlink, 0x106},
    none("RTS", 0x107), none("RTE", 0x108),
    {"RTD", false, F::Constant, 0x109, 0, 0, 0, false, 0xFFFF},
    none("RTR", 0x10A),
    two("CLRBLK", 0x10D, 3, 3), three("SETBLK", 0x10E, 1, 3, 3), three("MOVEBLK", 0x10F, 1, 3, 3),
    two("MMUSET", 0x110, 1, 3), two("MMUGET", 0x111, 3, 2), one("MMUBITS", 0x112, 1),
    three("MMUALLOC", 0x113, 1, 1, 3), two("MMUINFO", 0x114, 1, 2), one("CPUREV", 0x11F, 2),
    one("GETCLOCK", 0x120, 2), one("SETCLOCK", 0x121, 1), one("SECONDS", 0x122, 2),
    one("MILLISEC", 0x123, 2), one("MICROSEC", 0x124, 2), one("NANOSEC", 0x125, 2),
    one("RANDOM", 0x126, 2), one("RANDSEED", 0x127, 1), one("SUSPEND", 0x128, 1),
    two("GPUSET", 0x130, 1, 3), two("GPUGET", 0x131, 3, 2), three("GPUCSET", 0x132, 1, 1, 1), three("GPUCGET", 0x133),
    one("GPUCHAR", 0x134, 1), none("GPUCRSR", 0x135), two("GPUCPLOT", 0x136, 1, 1),
    three("GPUCHLIN", 0x137, 1, 1, 1), three("GPUCVLIN", 0x138, 1, 1, 1), three("GPUCSCRN", 0x139),
    two("GPUPLOT", 0x140, 1, 1), two("GPULINE", 0x141, 1, 1), two("GPURECT", 0x142, 1, 1),
    two("GPUFRECT", 0x143, 1, 1), two("GPUOVAL", 0x144, 1, 1), two("GPUFOVAL", 0x145, 1, 1),
    three("GPUSCRN", 0x146),
    two("CORERUN", 0x160, 1, 3), one("CORESTOP", 0x161, 1), one("CORECONT", 0x162, 1),
    one("CORENUM", 0x163, 2), two("CORESR", 0x164, 1, 2),
    twoOpt("INTTOFP", 0x180), twoOpt("FPTOINT", 0x181),
    {"FPMOVEM", false, F::FPList, 0x182},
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
    {"SET", false, F::Set, 0x0F}, {"DB", false, F::DBranch, 0x0A}, {"B", false, F::Branch, 0x06},
};

std::string upper(std::string_view t) {
  std::string s(t);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Knows upper-case letters only, so callers raise the text first or pass it on in upper case.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One hex digit, or two decimal digits below 16, behind a prefix.
int numbered(const std::string& u, std::size_t prefix) {
  // A single character is read as hex, so "RA" is 10.
  if (u.size() == prefix + 1) return hexDigit(u[prefix]) >= 0 ? hexDigit(u[prefix]) : -3;
  if (u.size() == prefix + 2 && std::isdigit(static_cast<unsigned char>(u[prefix])) &&
      std::isdigit(static_cast<unsigned char>(u[prefix + 1]))) {
    // Two characters are read as decimal: "R10" gives 10 and "R07" gives 7, while "R16" and "R1F"
    // give -3.
    const int v = (u[prefix] - '0') * 10 + (u[prefix + 1] - '0');
    return v < 16 ? v : -3;
  }
  return -3;
}

// Turns a register list in angle brackets into a bit mask, bit n for register n, or -3 when it
// cannot be read. "<R0,1,SP>" loses its commas to become "R01SP", then "R01E", then "01E", which
// sets bits 0, 1 and 14: 0x4003. Only the leading R is dropped, so "<R0,R1>" is refused. "<>"
// gives 0, and a repeated register counts once. A valid mask lies in 0 to 0xFFFF and cannot be
// mistaken for -3.
int64_t mask(std::string_view text, bool fp) {
  std::string t = cpu68_AsmTrim(text);
  // An FP list is read as it stands, so its letters must already be upper case.
  if (!fp) t = upper(t);
  if (t.size() < 2 || t.front() != '<' || t.back() != '>') return -3;
  std::string s;
  for (char c : t.substr(1, t.size() - 2))
    if (c != ',') s += c;
  if (!fp) {
    // SP and PC become the single digits E and F before the digits are read, since S, P and R are
    // not hex digits and would refuse the list.
    for (std::size_t at; (at = s.find("SP")) != std::string::npos;) s.replace(at, 2, "E");
    for (std::size_t at; (at = s.find("PC")) != std::string::npos;) s.replace(at, 2, "F");
    if (!s.empty() && s[0] == 'R') s.erase(0, 1);
  } else if (s.starts_with("FP")) {
    s.erase(0, 2);
  }
  int64_t m = 0;
  for (char c : s) {
    const int d = hexDigit(c);
    if (d < 0) return -3;
    m |= int64_t{1} << d;
  }
  return m;
}

}  // namespace

// Removes blanks only, not tabs. For a text of nothing but blanks the first loop runs to the end,
// the second stops at once, and the result is empty.
std::string cpu68_AsmTrim(std::string_view t) {
  std::size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  return std::string(t.substr(a, b - a));
}

// Built on the first call and kept. The pointers stay valid because they lead into the constant
// table kRows.
const std::vector<const cpu68_AsmRow*>& cpu68_AsmSearchOrder() {
  static const std::vector<const cpu68_AsmRow*> order = [] {
    std::vector<const cpu68_AsmRow*> v;
    for (const cpu68_AsmRow& r : kRows) v.push_back(&r);
    const auto rank = [](const cpu68_AsmRow* r) { return r->Form == F::DBranch ? 1 : r->Form == F::Branch ? 2 : 0; };
    // Exact rows come first, so the whole line "SETC" finds its own row, while "SETCC R1" fails
    // there and goes on to SET with condition CC. Longer names precede shorter ones because a
    // prefix match would otherwise stop too early: MOVEM must be tried before MOVE, and SETCLOCK
    // before SET. DB and then B come last, as they would take any line that starts with those
    // letters. The sort is stable, so ties keep the order of kRows.
    std::stable_sort(v.begin(), v.end(), [&](const cpu68_AsmRow* a, const cpu68_AsmRow* b) {
      if (a->Exact != b->Exact) return a->Exact;
      if (rank(a) != rank(b)) return rank(a) < rank(b);
      return std::string_view(a->Name).size() > std::string_view(b->Name).size();
    });
    return v;
  }();
  return order;
}

// The first row that fits wins, and the line must be in upper case without leading blanks. A
// prefix match does not check what follows the name: "ADDX" finds ADD, and the caller has to judge
// the rest. Returns null when no row fits.
const cpu68_AsmRow* cpu68_AsmMatch(std::string_view upperLine) {
  for (const cpu68_AsmRow* r : cpu68_AsmSearchOrder()) {
    const std::string_view name = r->Name;
    if (r->Exact ? upperLine == name : upperLine.starts_with(name)) return r;
  }
  return nullptr;
}

// Index i is the operand's place in the instruction. Only operands the signature marks as Source
// get a size from the table; the others keep the default of cpu68_AsmUnsized.
cpu68_AsmUnsized cpu68_AsmUnsizedSizes(const cpu68_AsmRow& row) {
  cpu68_AsmUnsized u;
  for (int i = 0; i < 3; ++i) {
    const cpu68_Operand& operand = cpu68_EntryTable[row.Entry].Signature.Operands[i];
    if (operand.Arg == cpu68_Arg::Source) u.Size[i] = operand.Size;
  }
  return u;
}

// The answer hangs on the entry's operation, so names that share an Entry, such as LSR alone or
// ASL and LSL, answer by the entry and not by the name.
bool cpu68_AsmSRPermission(const cpu68_AsmRow& row) {
  return cpu68_TakesSRPermission(cpu68_EntryTable[row.Entry].Op);
}

// The text may be in either case, but the prefix has to be given in upper case. A prefix with
// nothing behind it gives -3.
int cpu68_AsmNumbered(std::string_view text, std::string_view prefix) {
  const std::string u = upper(text);
  if (u.size() <= prefix.size() || !u.starts_with(prefix)) return -3;
  return numbered(u, prefix.size());
}

// SP and PC are other names for registers 14 and 15, so "SP", "RE" and "R14" give the same number.
// Anything unreadable gives -3, which must be caught before the number is added to an operand
// byte.
int cpu68_AsmRegister(std::string_view text) {
  const std::string u = upper(text);
  if (u == "SP") return 14;
  if (u == "PC") return 15;
  return cpu68_AsmNumbered(u, "R");
}

// Returns the rest of the text in upper case and the size code, which is 0, 64, 128 or 192 for 1,
// 2, 4 or 8 bytes. ".L R1,R2" gives " R1,R2" with its leading blank and 128. Without a dot the
// default size stands; a lone dot or an unknown letter gives -1.
std::pair<std::string, int> cpu68_AsmSizeSuffix(std::string_view text, int defaultSize) {
  const std::string u = upper(cpu68_AsmTrim(text));
  if (u.empty() || u[0] != '.') return {u, defaultSize};
  if (u.size() == 1) return {"", -1};
  const int code = u[1] == 'B' ? 0 : u[1] == 'W' ? 64 : u[1] == 'L' ? 128 : u[1] == 'X' ? 192 : -1;
  return {u.substr(2), code};
}

int64_t cpu68_AsmRegisterMask(std::string_view text) { return mask(text, false); }
int64_t cpu68_AsmFPRegisterMask(std::string_view text) { return mask(text, true); }

// Returns the 1-based position of the first comma outside brackets, 0 when there is none:
// "(R1,R2),R3" gives 8. With quotes set, commas and brackets inside a quoted text are skipped, and
// an unclosed quote hides the rest. Unbalanced brackets leave a depth other than 0, so later
// commas do not count while it lasts.
std::size_t cpu68_AsmCommaPosition(std::string_view text, bool quotes) {
  bool quoted = false;
  int paren = 0, angle = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quotes && c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++paren;
    else if (c == ')') --paren;
    else if (c == '<') ++angle;
    else if (c == '>') --angle;
    else if (c == ',' && paren == 0 && angle == 0) return i + 1;
  }
  return 0;
}

// Returns the condition number and how many letters it took, so that the caller can go on behind
// it. A number of -3 means refused. The text must begin with the condition itself.
std::pair<int, int> cpu68_AsmCondition(std::string_view text, int form) {
  const std::string u = upper(text.substr(0, 2));
  // T and F need one letter only. They can be tested first because no two-letter condition begins
  // with either. In form 1 number 1 belongs to SR, so F is refused there.
  if (!u.empty() && u[0] == 'T') return {0, 1};
  if (!u.empty() && u[0] == 'F') return {form == 1 ? -3 : 1, 1};
  static const char* const names[16] = {"", "", "CC", "CS", "EQ", "NE", "LS", "HI",
                                        "PL", "MI", "VC", "VS", "GE", "LT", "GT", "LE"};
  // Starts at 2 because the first two names are empty and would match an empty text.
  for (int c = 2; c < 16; ++c)
    if (u == names[c]) return {c, 2};
  // RA is number 0 in form 1 but number 1, the same as F, in form 2.
  if (u == "RA") return {form == 1 ? 0 : form == 2 ? 1 : -3, 2};
  if (u == "SR") return {form == 1 ? 1 : -3, 2};
  return {-3, 0};
}

// The size code is a minimum, not a limit: 5 at size 128 takes 4 bytes, and 0x1234 at size 0 grows
// to 2. A negative value takes 8 bytes at every size, so a signed value has to be masked to its
// width beforehand, as cpu68_AsmDisplacedOperand does.
int cpu68_AsmExtensionBytes(int64_t value, int sizeCode) {
  if (value >= 0 && value < 0x100 && sizeCode == 0) return 1;
  if (value >= 0 && value <= 0xFFFF && sizeCode <= 64) return 2;
  if (value >= 0 && value <= 0xFFFFFFFF && sizeCode <= 128) return 4;
  return 8;
}

// Writes through the MMU at once, without passing through cpu68_AsmPendingStores. The byte count
// returned lets the caller step its address past the extension.
int cpu68_AsmStoreExtension(int64_t value, int64_t address, int sizeCode) {
  const int bytes = cpu68_AsmExtensionBytes(value, sizeCode);
  switch (bytes) {
    case 1: mmu_SetByte(address, value, 1); break;
    case 2: mmu_SetWord(address, value, 1); break;
    case 4: mmu_SetLong(address, value, 1); break;
    default: mmu_SetExtended(address, value, 1); break;
  }
  return bytes;
}

int cpu68_AsmStoreArgument(int64_t value, int64_t address, int sizeCode) {
  // Only an argument that takes 8 bytes is printed; the store below happens either way.
  if (cpu68_AsmExtensionBytes(value, sizeCode) == 8) printstring("cpu68_AsmStoreArgument: " + hextext(value).Elements);
  return cpu68_AsmStoreExtension(value, address, sizeCode);
}

uint64_t cpu68_AsmOnes(int sizeCode) {
  const int bytes = 1 << ((sizeCode >> 6) & 3);
  // Eight bytes are a case of their own because shifting a 64-bit number by 64 is undefined.
  return bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1;
}

// The width of the address goes into the high digit of the operand byte: base 0xAF with 0x1000
// needs two bytes and gives 0xBF. A negative address yields a default operand.
cpu68_AsmOperand cpu68_AsmAddressOperand(int64_t v, int base) {
  if (v < 0) return {};
  const int w = v < 0x100 ? 0 : v < 0x10000 ? 64 : v <= 0xFFFFFFFF ? 128 : 192;
  // The processor has no 8-byte memory-indirect mode ($DF is illegal).
  if (base == 0xAF && w == 192) return {};
  return {base + 16 * (w >> 6), v, w};
}

// Picks the narrowest width that holds d as a signed number, then masks it to that width. With n =
// 3, -2 gives byte 0x63 and value 0xFE; 0x80 no longer fits a signed byte and gives 0x73 with
// 0x0080. n must be 0 to 15, or it spills into the width digit.
cpu68_AsmOperand cpu68_AsmDisplacedOperand(int64_t d, int n) {
  const int w = (d >= -0x80 && d <= 0x7F) ? 0 : (d >= -0x8000 && d <= 0x7FFF) ? 64
              : (d >= -0x80000000LL && d <= 0x7FFFFFFF) ? 128 : 192;
  return {0x60 + 16 * (w >> 6) + n, static_cast<int64_t>(static_cast<uint64_t>(d) & cpu68_AsmOnes(w)), w};
}

// The top four bits of the extension hold register b and the remaining bits the signed
// displacement, so each width reaches four bits less far than in cpu68_AsmDisplacedOperand. With d
// = -2, b = 3 and x = 1 one byte is enough: the operand byte is 0xA1 and the value 0x3E. Both b
// and x must be 0 to 15. A displacement outside the limits gives a default operand.
cpu68_AsmOperand cpu68_AsmIndexedOperand(int64_t d, int b, int x) {
  if (d < cpu68_AsmIndexedLow || d > cpu68_AsmIndexedHigh) return {};
  const int w = (d >= -8 && d <= 7) ? 0 : (d >= -2048 && d <= 2047) ? 64
              : (d >= -0x8000000 && d <= 0x7FFFFFF) ? 128 : 192;
  const int bits = 8 * (1 << (w >> 6)) - 4;
  const uint64_t value =
      (static_cast<uint64_t>(b) << bits) | (static_cast<uint64_t>(d) & (cpu68_AsmOnes(w) >> 4));
  return {0xA0 + 16 * (w >> 6) + x, static_cast<int64_t>(value), w};
}

namespace {

// A number with its sign, then the prefix, then its hex digits.
std::string signedHex(int64_t v, std::string_view prefix) {
  const std::string p(prefix);
  // The sign is turned in unsigned arithmetic because negating the lowest int64_t would overflow.
  return v < 0 ? "-" + p + hextext(static_cast<int64_t>(0 - static_cast<uint64_t>(v))).Elements
               : p + hextext(v).Elements;
}

}  // namespace

std::string cpu68_AsmIndexedRefusal(int64_t d, std::string_view prefix) {
  return cpu68_AsmIndexedRefusalOf(signedHex(d, prefix), prefix);
}

// The shown text goes into the message unchanged, so a caller can supply its own spelling of the
// value; only the two limits are formatted here.
std::string cpu68_AsmIndexedRefusalOf(std::string_view shown, std::string_view prefix) {
  return "value (" + std::string(shown) + ") is outside the signed range " +
         signedHex(cpu68_AsmIndexedLow, prefix) + "..." + signedHex(cpu68_AsmIndexedHigh, prefix);
}

// Both widths use operand byte 0x50 + x, and the second hex digit of the extension differs: E
// before an 8-bit k, F before a 24-bit k. With b = 2, k = 0x10 gives 0x2E10 and k = 0x100 gives
// 0x2F000100. The LL keeps the product from overflowing an int when b is 8 or more. A negative k
// or one above 0xFFFFFF gives a default operand.
cpu68_AsmOperand cpu68_AsmScaledOperand(int64_t k, int b, int x) {
  if (k < 0) return {};
  if (k <= 0xFF) return {0x50 + x, b * 0x1000 + 0xE00 + k, 64};
  if (k <= 0xFFFFFF) return {0x50 + x, b * 0x10000000LL + 0xF000000 + k, 128};
  return {};
}

// A constant below 8 is the operand byte itself, and size -1 says that nothing follows it; the
// caller must not store an extension then, since cpu68_AsmExtensionBytes would take -1 as two
// bytes. Because v is unsigned, an unmasked -1 takes the 8-byte form 0x4F, while 0xFF takes 0x1F
// with one byte.
cpu68_AsmOperand cpu68_AsmImmediateOperand(uint64_t v) {
  const int64_t s = static_cast<int64_t>(v);
  if (v < 8) return {s, 0, -1};
  if (v < 0x100) return {0x1F, s, 0};
  if (v < 0x10000) return {0x2F, s, 64};
  if (v <= 0xFFFFFFFF) return {0x3F, s, 128};
  return {0x4F, s, 192};
}

// Negative constants are allowed only when the field is at least as wide as the instruction's
// size. Size 64 in field 64 accepts -0x8000 to 0xFFFF, while size 128 in field 64 accepts 0 to
// 0xFFFF. Halving top before the change of sign keeps Low within int64_t even at size 192.
cpu68_AsmImmediateRange cpu68_AsmImmediateRangeOf(int size, int field) {
  const uint64_t top = cpu68_AsmOnes(size);
  const int64_t low = field >= size ? -static_cast<int64_t>(top >> 1) - 1 : 0;
  return {low, std::min(top, cpu68_AsmOnes(field))};
}

bool cpu68_AsmImmediateFits(int64_t v, int size, int field) {
  const cpu68_AsmImmediateRange r = cpu68_AsmImmediateRangeOf(size, field);
  // The two signs are compared apart because High is unsigned and can exceed int64_t; a negative v
  // converted to unsigned would look huge.
  return v < 0 ? v >= r.Low : static_cast<uint64_t>(v) <= r.High;
}

// Works by exclusion: operand bytes 0x1E, 0x1F, 0x5E, 0x5F and 0xE0 to 0xEF are refused and any
// other value passes, so a failed operand has to be caught before this test.
bool cpu68_AsmSetDestination(int64_t operandByte) {
  if (operandByte >= 0x10 && operandByte <= 0x1F) return operandByte <= 0x1D;
  return operandByte != 0x5E && operandByte != 0x5F && !(operandByte >= 0xE0 && operandByte <= 0xEF);
}

// Notes the 1-based position of the first of each mark, 0 when absent: "-(R1)+" gives Minus 1,
// Open 2, Close 5 and Plus 6. Brackets do not hide anything here, so Comma may lie inside them,
// unlike the result of cpu68_AsmCommaPosition.
cpu68_AsmMarks cpu68_AsmFindMarks(std::string_view t, bool quotes) {
  cpu68_AsmMarks m;
  bool quoted = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (quotes && c == '"') quoted = !quoted;
    if (quoted) continue;
    std::size_t* slot = c == '+' ? &m.Plus : c == '-' ? &m.Minus : c == '*' ? &m.Star : c == '#' ? &m.Hash
                      : c == ',' ? &m.Comma : c == '(' ? &m.Open : c == ')' ? &m.Close : nullptr;
    if (slot && *slot == 0) *slot = i + 1;
  }
  return m;
}

}  // namespace tav
