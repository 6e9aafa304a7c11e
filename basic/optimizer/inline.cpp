// What the person's INLINE lines read, and which of the compiler's lines
// before them compute it: the driver holds those as the compiler wrote
// them (driver.cpp), so that the optimizer's rewrites of everything else
// change no register or flag the person's lines read.
//
// Lines "leave a register the same" when it is computed, at their end,
// from memory and constants only, whatever the registers held where they
// began: then the lines before may be optimized, for memory holds what the
// program stored either way. It is followed line by line: a register or
// flag that may differ makes whatever an instruction computes from it
// differ; a value stored that may differ makes what is loaded from there
// differ (by name, or anywhere where stored through an index or a
// pointer). A call into the runtime is followed through the runtime's own
// source, as the assembler finds it: a routine that loads X leaves X the
// same, one that keeps A leaves A as it found it. A service of the machine
// (COP, the ROM's entries) computes what it leaves from what it finds.
// Whatever is not known (an instruction no table here has, a call into the
// program's own routines, a branch on a flag that may differ, a return, the
// stack pulled beyond what was pushed) makes everything differ, or ends the
// proof.
//
// An address is taken as the same value: the program moves when it is
// optimized, and an address of a variable or of code names the same thing
// either way.
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assembler/driver.h"
#include "basic/driver.h"
#include "basic/optimizer/optimizer.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/hostfiles.h"

namespace tav {

namespace {

constexpr uint32_t kA = bas_RegA, kX = bas_RegX, kY = bas_RegY;
constexpr uint32_t kR0 = bas_RegR0, kR1 = bas_RegR1;
constexpr uint32_t kN = bas_FlagN, kZ = bas_FlagZ, kC = bas_FlagC, kV = bas_FlagV;
constexpr uint32_t kNZ = kN | kZ, kNZC = kNZ | kC, kFlags = kNZ | kC | kV;
constexpr uint32_t kAll65 = kA | kX | kY | kFlags;
constexpr uint32_t kAll68 = kR0 | kR1 | kFlags;

uint32_t everything() { return bas_Target68() ? kAll68 : kAll65; }

struct Instruction {
  std::string Mnemonic;  // without its size
  std::string Operand;
  char Size = 'X';  // the 68QZ64's: B, W, L or X
};

// What is followed: which registers and flags may differ, for each value
// pushed on the stack since the start whether it may differ, and the memory
// a value that may differ was stored in: by name where the address is
// written out (the runtime's cells by their number, "$D8"), else through an
// index among the runtime's cells, or through a pointer anywhere else (a
// pointer never points at the runtime's own cells).
// Where paths with stacks of other depths meet (a routine pushing a value
// a round), the values pushed are no longer told apart: StackMixed holds
// whether any may differ, and every value pulled is taken as that.
struct Flow {
  uint32_t Differ = 0;
  std::vector<uint32_t> Stack;
  std::set<std::string> Stored;
  bool StoredCells = false;
  bool StoredAnywhere = false;
  bool StackLost = false;
  uint32_t StackMixed = 0;
  friend bool operator==(const Flow&, const Flow&) = default;
};

void loseStack(Flow& flow) {
  for (const uint32_t pushed : flow.Stack) flow.StackMixed |= pushed;
  flow.Stack.clear();
  flow.StackLost = true;
}

void push(Flow& flow, uint32_t value) {
  if (flow.StackLost)
    flow.StackMixed |= value;
  else
    flow.Stack.push_back(value);
}

// The value pulled; nothing where the stack holds none pushed here.
std::optional<uint32_t> pull(Flow& flow) {
  if (flow.StackLost) return flow.StackMixed;
  if (flow.Stack.empty()) return std::nullopt;
  const uint32_t value = flow.Stack.back();
  flow.Stack.pop_back();
  return value;
}

// Two paths joined: whatever may differ on either may differ.
bool join(Flow& into, const Flow& other) {
  if (into.StackLost || other.StackLost || into.Stack.size() != other.Stack.size()) {
    Flow lost = other;
    loseStack(lost);
    loseStack(into);
    into.StackMixed |= lost.StackMixed;
  }
  into.Differ |= other.Differ;
  for (std::size_t k = 0; k < into.Stack.size(); ++k) into.Stack[k] |= other.Stack[k];
  into.Stored.insert(other.Stored.begin(), other.Stored.end());
  into.StoredCells = into.StoredCells || other.StoredCells;
  into.StoredAnywhere = into.StoredAnywhere || other.StoredAnywhere;
  return true;
}

// A service of the machine's own (a BIOS call): what it leaves it computes
// from the registers and the memory it finds.
void service(Flow& flow) {
  const bool memory = flow.StoredAnywhere || flow.StoredCells || !flow.Stored.empty();
  const bool differs = memory || (flow.Differ & everything()) != 0;
  flow.Differ = (flow.Differ & ~everything()) | (differs ? everything() : 0);
}

void mayStoreAnything(Flow& flow) {
  flow.StoredCells = true;
  flow.StoredAnywhere = true;
}

enum class Access { Named, Indexed, Pointer, Stack };

Access accessOf(std::string_view operand) {
  if (operand.ends_with(",S")) return Access::Stack;
  if (operand.find('(') != std::string_view::npos) return Access::Pointer;
  if (operand.find(',') != std::string_view::npos) return Access::Indexed;
  return Access::Named;
}

// One of the runtime's cells: an address written as a number.
bool isCell(std::string_view name) { return name.starts_with('$'); }

// The name of a named operand, or of an indexed one's base.
std::string memoryName(std::string_view operand) {
  std::string name(operand.substr(0, operand.find(',')));
  if (name.ends_with("+0")) name.resize(name.size() - 2);
  return name;
}

// A number written in an operand or an equate (decimal, or hexadecimal
// after "$"), where it is one below 2^32: any address of the machines'
// memory. The text comes from the person's lines or a runtime they may
// have written themselves: a longer number is none.
std::optional<int64_t> number(std::string_view digits, int base) {
  uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, value, base);
  if (digits.empty() || error != std::errc() || at != end || value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<int64_t>(value);
}

std::string cellName(int64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "$%llX", static_cast<unsigned long long>(address));
  return text;
}

// The name of the byte after a named one ("$C4" -> "$C5", "VAR+4" -> "VAR+5").
std::string nextByte(const std::string& name) {
  if (isCell(name))
    if (const std::optional<int64_t> address = number(std::string_view(name).substr(1), 16))
      return cellName(*address + 1);
  const std::size_t plus = name.rfind('+');
  if (plus != std::string::npos)
    if (const std::optional<int64_t> offset = number(std::string_view(name).substr(plus + 1), 10))
      return name.substr(0, plus + 1) + std::to_string(*offset + 1);
  return name + "+1";
}

bool storedAmong(const Flow& flow, bool cells) {
  for (const std::string& name : flow.Stored)
    if (isCell(name) == cells) return true;
  return cells ? flow.StoredCells : flow.StoredAnywhere;
}

// Whether a load from memory may find a value that differs.
bool loadDiffers(const Flow& flow, std::string_view operand, int bytes) {
  switch (accessOf(operand)) {
    case Access::Named: {
      std::string name = memoryName(operand);
      if (isCell(name) ? flow.StoredCells : flow.StoredAnywhere) return true;
      for (int k = 0; k < bytes; ++k, name = nextByte(name))
        if (flow.Stored.contains(name)) return true;
      return false;
    }
    case Access::Indexed:
      return storedAmong(flow, isCell(memoryName(operand)));
    case Access::Pointer:
      return storedAmong(flow, false);
    case Access::Stack:
      for (const uint32_t pushed : flow.Stack)
        if (pushed != 0) return true;
      return flow.StackMixed != 0;
  }
  return true;
}

// A store to memory of a value that may differ, or not; false where it
// cannot be followed (into the stack, where return addresses lie).
bool store(Flow& flow, std::string_view operand, int bytes, bool differs) {
  switch (accessOf(operand)) {
    case Access::Named: {
      std::string name = memoryName(operand);
      for (int k = 0; k < bytes; ++k, name = nextByte(name)) {
        if (differs)
          flow.Stored.insert(name);
        else
          flow.Stored.erase(name);
      }
      return true;
    }
    case Access::Indexed:
      if (differs) (isCell(memoryName(operand)) ? flow.StoredCells : flow.StoredAnywhere) = true;
      return true;
    case Access::Pointer:
      if (differs) flow.StoredAnywhere = true;
      return true;
    case Access::Stack:
      return !differs;
  }
  return false;
}

bool endsWith(std::string_view s, std::string_view tail) { return s.ends_with(tail); }

// --- one step of an instruction that neither jumps nor calls -----------------------

// Reads and writes of the 65's data instructions: the memory form, then
// the accumulator form (no operand, or "A").
struct Row65 {
  std::string_view Mnemonic;
  uint32_t Reads, Writes, AccReads, AccWrites;
};
constexpr Row65 kRows65[] = {
    {"LDA", 0, kA | kNZ, 0, kA | kNZ},      {"LDX", 0, kX | kNZ, 0, kX | kNZ},
    {"LDY", 0, kY | kNZ, 0, kY | kNZ},      {"LDI", 0, kA | kY | kNZ, 0, kA | kY | kNZ},
    {"STA", kA, 0, kA, 0},                  {"STX", kX, 0, kX, 0},
    {"STY", kY, 0, kY, 0},                  {"STZ", 0, 0, 0, 0},
    {"STI", kA | kY, 0, kA | kY, 0},        {"TAX", kA, kX | kNZ, kA, kX | kNZ},
    {"TAY", kA, kY | kNZ, kA, kY | kNZ},    {"TXA", kX, kA | kNZ, kX, kA | kNZ},
    {"TYA", kY, kA | kNZ, kY, kA | kNZ},    {"TXY", kX, kY | kNZ, kX, kY | kNZ},
    {"TYX", kY, kX | kNZ, kY, kX | kNZ},    {"TSX", 0, kX | kNZ, 0, kX | kNZ},
    {"INX", kX, kX | kNZ, kX, kX | kNZ},    {"DEX", kX, kX | kNZ, kX, kX | kNZ},
    {"INY", kY, kY | kNZ, kY, kY | kNZ},    {"DEY", kY, kY | kNZ, kY, kY | kNZ},
    {"INC", 0, kNZ, kA, kA | kNZ},          {"DEC", 0, kNZ, kA, kA | kNZ},
    {"ASL", 0, kNZC, kA, kA | kNZC},        {"LSR", 0, kNZC, kA, kA | kNZC},
    {"ROL", kC, kNZC, kA | kC, kA | kNZC},  {"ROR", kC, kNZC, kA | kC, kA | kNZC},
    {"ADC", kA | kC, kA | kFlags, kA | kC, kA | kFlags},
    {"SBC", kA | kC, kA | kFlags, kA | kC, kA | kFlags},
    {"AND", kA, kA | kNZ, kA, kA | kNZ},    {"ORA", kA, kA | kNZ, kA, kA | kNZ},
    {"EOR", kA, kA | kNZ, kA, kA | kNZ},    {"CMP", kA, kNZC, kA, kNZC},
    {"CPX", kX, kNZC, kX, kNZC},            {"CPY", kY, kNZC, kY, kNZC},
    {"BIT", kA, kNZ | kV, kA, kNZ | kV},    {"CLC", 0, kC, 0, kC},
    {"SEC", 0, kC, 0, kC},                  {"CLV", 0, kV, 0, kV},
    {"NOP", 0, 0, 0, 0},                    {"CLI", 0, 0, 0, 0},
    {"SEI", 0, 0, 0, 0},                    {"CLD", 0, 0, 0, 0},
};

// A step: what was read decides what is written. False where the
// instruction is not known here.
bool apply(Flow& flow, uint32_t reads, uint32_t writes) {
  const bool differs = (flow.Differ & reads) != 0;
  flow.Differ = (flow.Differ & ~writes) | (differs ? writes : 0);
  return true;
}

// What a data instruction of the 65's table reads and writes.
bool rowUses65(const Instruction& in, uint32_t& reads, uint32_t& writes) {
  const std::string& m = in.Mnemonic;
  const std::string& op = in.Operand;
  for (const Row65& row : kRows65) {
    if (row.Mnemonic != m) continue;
    const bool accumulator = op.empty() || op == "A";
    reads = accumulator ? row.AccReads : row.Reads;
    writes = accumulator ? row.AccWrites : row.Writes;
    if (endsWith(op, ",X") || endsWith(op, ",X)")) reads |= kX;
    if (endsWith(op, ",Y")) reads |= kY;
    // BIT with a constant sets Z only.
    if (m == "BIT" && op.starts_with('#')) writes = kZ;
    return true;
  }
  return false;
}

// What an instruction reads and writes for sure, the stack's included;
// false for one that jumps, calls, returns or is not known here.
bool uses65(const Instruction& in, uint32_t& reads, uint32_t& writes) {
  struct Stack {
    std::string_view Mnemonic;
    uint32_t Reads, Writes;
  };
  static constexpr Stack kStack[] = {
      {"COP", kAll65, kAll65}, {"PHA", kA, 0},          {"PHX", kX, 0},          {"PHY", kY, 0},
      {"PHP", kFlags, 0},      {"PHI", kA | kY, 0},     {"PLA", 0, kA | kNZ},    {"PLX", 0, kX | kNZ},
      {"PLY", 0, kY | kNZ},    {"PLP", 0, kFlags},      {"PLI", 0, kA | kY | kNZ},
  };
  for (const Stack& row : kStack) {
    if (row.Mnemonic != in.Mnemonic) continue;
    reads = row.Reads;
    writes = row.Writes;
    return true;
  }
  return rowUses65(in, reads, writes);
}

bool step65(Flow& flow, const Instruction& in) {
  const std::string& m = in.Mnemonic;
  const auto pushed = [&](uint32_t bits) { push(flow, flow.Differ & bits); };
  const auto pulled = [&](uint32_t writes) {
    const std::optional<uint32_t> value = pull(flow);
    if (!value) return false;
    const uint32_t pushed = *value;
    // A status pulled takes each flag as pushed; anything else pulled is one
    // value, the same or not.
    if (writes == kFlags && (pushed & ~kFlags) == 0)
      flow.Differ = (flow.Differ & ~kFlags) | pushed;
    else
      flow.Differ = (flow.Differ & ~writes) | (pushed != 0 ? writes : 0);
    return true;
  };
  // A BIOS service: what it leaves it computes from the registers and
  // memory it finds.
  if (m == "COP") return service(flow), true;
  if (m == "PHA") return pushed(kA), true;
  if (m == "PHX") return pushed(kX), true;
  if (m == "PHY") return pushed(kY), true;
  if (m == "PHP") return pushed(kFlags), true;
  if (m == "PHI") return pushed(kY), pushed(kA), true;
  if (m == "PLA") return pulled(kA | kNZ);
  if (m == "PLX") return pulled(kX | kNZ);
  if (m == "PLY") return pulled(kY | kNZ);
  if (m == "PLP") return pulled(kFlags);
  if (m == "PLI") return pulled(kA | kNZ) && pulled(kY | kNZ);
  uint32_t reads = 0, writes = 0;
  if (!rowUses65(in, reads, writes)) return false;
  const std::string& op = in.Operand;
  if (op.empty() || op == "A" || op.starts_with('#')) return apply(flow, reads, writes);
  // A memory operand: the word instructions take two bytes.
  const int bytes = m == "LDI" || m == "STI" ? 2 : 1;
  const bool stores = m == "STA" || m == "STX" || m == "STY" || m == "STZ" || m == "STI";
  const bool changes = m == "INC" || m == "DEC" || m == "ASL" || m == "LSR" || m == "ROL" || m == "ROR";
  bool differs = (flow.Differ & reads) != 0;
  if (!stores) differs = differs || loadDiffers(flow, op, bytes);
  if ((stores || changes) && !store(flow, op, bytes, differs)) return false;
  flow.Differ = (flow.Differ & ~writes) | (differs ? writes : 0);
  return true;
}

// The 68QZ64's operands at the top level (not inside parentheses).
std::vector<std::string_view> operands68(std::string_view text) {
  std::vector<std::string_view> out;
  int depth = 0;
  std::size_t from = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '(') depth += 1;
    if (text[k] == ')') depth -= 1;
    if (text[k] == ',' && depth == 0) {
      out.push_back(text.substr(from, k - from));
      from = k + 1;
    }
  }
  if (!text.empty()) out.push_back(text.substr(from));
  return out;
}

bool isRegister68(std::string_view operand) { return operand == "R0" || operand == "R1"; }

// The parts of a register a byte, word, long or whole access reaches.
uint32_t sizeParts68(char size) {
  switch (size) {
    case 'B': return 0x1;
    case 'W': return 0x3;
    case 'L': return 0x7;
    default: return 0xF;
  }
}

// The parts of R0 or R1 an access of the size reaches; none for another operand.
uint32_t registerBits68(std::string_view operand, char size = 'X') {
  return operand == "R0" ? sizeParts68(size) : operand == "R1" ? sizeParts68(size) << 4 : 0;
}

// Whether an operand reads R0 or R1: as itself or within an address.
uint32_t mentioned68(std::string_view operand) {
  uint32_t bits = 0;
  for (std::size_t k = 0; k + 1 < operand.size(); ++k) {
    if (operand[k] != 'R' || (k > 0 && (std::isalnum(static_cast<unsigned char>(operand[k - 1])) || operand[k - 1] == '.')))
      continue;
    const char d = operand[k + 1];
    const bool more = k + 2 < operand.size() && std::isalnum(static_cast<unsigned char>(operand[k + 2]));
    if (more) continue;
    if (d == '0') bits |= kR0;
    if (d == '1') bits |= kR1;
  }
  return bits;
}

// The 68QZ64's data instructions: which operands are written (from the
// first written one: one, or all after the first), the flags set from the
// operands for sure and those that may stay as they were.
struct Row68 {
  std::string_view Mnemonic;
  int Written;  // index of the operand written; -1 none; 99 every one after the first
  uint32_t SureFlags, MayFlags;
  uint32_t FlagReads;
};
constexpr Row68 kRows68[] = {
    {"MOVE", 1, kNZ, kC | kV, 0},  {"CLR", 0, kNZ, kC | kV, 0},       {"POPD", 0, kNZ, kC | kV, 0},
    {"PUSHD", -1, kNZ, kC | kV, 0}, {"TST", -1, kNZ, kC | kV, 0},     {"ADD", 1, kFlags, 0, 0},
    {"SUB", 1, kFlags, 0, 0},      {"CMP", -1, kFlags, 0, 0},         {"ADDC", 1, kFlags, 0, kC},
    {"SUBC", 1, kFlags, 0, kC},    {"NEG", 0, 0, kFlags, 0},          {"AND", 1, 0, kFlags, 0},
    {"OR", 1, 0, kFlags, 0},       {"EOR", 1, 0, kFlags, 0},          {"NOT", 0, 0, kFlags, 0},
    {"EXT", 0, 0, kFlags, 0},      {"LSL", 1, 0, kFlags, 0},          {"LSR", 1, 0, kFlags, 0},
    {"MULU", 99, kV, 0, 0},        {"MULS", 99, kV, 0, 0},            {"DIVU", 99, kV, 0, 0},
    {"DIVS", 99, kV, 0, 0},        {"LEA", 1, 0, 0, 0},               {"NOP", -1, 0, 0, 0},
};

// The status register as an operand: a read of every flag.
bool isStatus68(std::string_view operand) { return operand == "SR" || operand == "CCR"; }

// What a data instruction of the 68QZ64 reads and writes for sure, and the
// flags it may leave as they were or set; false for one that jumps, calls,
// returns, writes the status register or is not known here.
bool uses68(const Instruction& in, uint32_t& reads, uint32_t& writes, uint32_t& may) {
  const std::vector<std::string_view> ops = operands68(in.Operand);
  reads = writes = may = 0;
  for (std::size_t k = 0; k < ops.size(); ++k)
    if (isStatus68(ops[k])) {
      if (k + 1 == ops.size() && ops.size() > 1) return false;
      reads |= kFlags;
    }
  if (in.Mnemonic == "EXG") return false;
  if (in.Mnemonic.starts_with("SET") && ops.size() == 1) {
    reads |= kFlags;
    writes = registerBits68(ops[0], in.Size);
    return true;
  }
  for (const Row68& row : kRows68) {
    if (row.Mnemonic != in.Mnemonic) continue;
    reads |= row.FlagReads;
    // Products, quotients and extensions may reach past the size of their
    // operands, or not; an address fills the whole register.
    const bool wider = row.Mnemonic == "MULU" || row.Mnemonic == "MULS" || row.Mnemonic == "DIVU" ||
                       row.Mnemonic == "DIVS" || row.Mnemonic == "EXT";
    const bool whole = row.Mnemonic == "LEA";
    for (std::size_t k = 0; k < ops.size(); ++k) {
      const bool written = row.Written == 99 ? k >= 1 : static_cast<int>(k) == row.Written;
      // A register written is read too unless the instruction only moves a
      // value into it; an address's registers are read whole.
      if (written && isRegister68(ops[k])) {
        writes |= registerBits68(ops[k], whole ? 'X' : in.Size);
        if (wider) may |= registerBits68(ops[k]) & ~registerBits68(ops[k], in.Size);
        if (row.Mnemonic != "MOVE" && row.Mnemonic != "CLR" && row.Mnemonic != "POPD" && row.Mnemonic != "LEA")
          reads |= registerBits68(ops[k], in.Size);
      } else if (isRegister68(ops[k])) {
        reads |= registerBits68(ops[k], in.Size);
      } else {
        reads |= mentioned68(ops[k]);
      }
    }
    writes |= row.SureFlags;
    may |= row.MayFlags;
    return true;
  }
  return false;
}

bool step68(Flow& flow, const Instruction& in) {
  const std::vector<std::string_view> ops = operands68(in.Operand);
  if (in.Mnemonic == "EXG" && ops.size() == 2) {
    const uint32_t a = registerBits68(ops[0]), b = registerBits68(ops[1]);
    if ((a | b) == 0) return true;
    if (a == 0 || b == 0) {
      // One of them is a register not followed: the one followed now holds it.
      flow.Differ |= a | b;
      return true;
    }
    // R0 with R1: each holds what the other held.
    const uint32_t r0 = flow.Differ & kR0, r1 = flow.Differ & kR1;
    flow.Differ = (flow.Differ & ~(kR0 | kR1)) | (r0 << 4) | (r1 >> 4);
    return true;
  }
  uint32_t reads = 0, writes = 0, may = 0;
  if (!uses68(in, reads, writes, may)) return false;
  // The data stack: what is pushed is popped as it was.
  if (in.Mnemonic == "PUSHD" && ops.size() == 1) {
    const bool differs = (flow.Differ & reads) != 0 || (!isRegister68(ops[0]) && loadDiffers(flow, ops[0], 1));
    push(flow, differs ? 1 : 0);
    flow.Differ = (flow.Differ & ~writes) | (differs ? writes | may : 0);
    return true;
  }
  if (in.Mnemonic == "POPD" && ops.size() == 1) {
    const std::optional<uint32_t> value = pull(flow);
    if (!value) return false;
    const bool differs = *value != 0;
    if (!isRegister68(ops[0]) && !store(flow, ops[0], 1, differs)) return false;
    flow.Differ = (flow.Differ & ~writes) | (differs ? writes | may : 0);
    return true;
  }
  // Memory and the registers not followed are read and written by name.
  const Row68* row = nullptr;
  for (const Row68& r : kRows68)
    if (r.Mnemonic == in.Mnemonic) row = &r;
  bool differs = (flow.Differ & reads) != 0;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const bool written = row && (row->Written == 99 ? k >= 1 : static_cast<int>(k) == row->Written);
    const bool memory = !isRegister68(ops[k]) && !ops[k].starts_with('#') && !isStatus68(ops[k]);
    const bool onlyWritten = written && row && (row->Mnemonic == "MOVE" || row->Mnemonic == "CLR" || row->Mnemonic == "LEA");
    if (memory && !onlyWritten && loadDiffers(flow, ops[k], 1)) differs = true;
  }
  for (std::size_t k = 0; k < ops.size(); ++k) {
    const bool written = row && (row->Written == 99 ? k >= 1 : static_cast<int>(k) == row->Written);
    if (written && !isRegister68(ops[k]) && !isStatus68(ops[k]) && !store(flow, ops[k], 1, differs))
      return false;
  }
  flow.Differ = (flow.Differ & ~writes) | (differs ? writes | may : 0);
  return true;
}

// --- lines --------------------------------------------------------------------------

bool isBranch65(std::string_view m) {
  return m == "BEQ" || m == "BNE" || m == "BCC" || m == "BCS" || m == "BMI" || m == "BPL" || m == "BVC" || m == "BVS";
}
uint32_t branchReads65(std::string_view m) {
  if (m == "BEQ" || m == "BNE") return kZ;
  if (m == "BCC" || m == "BCS") return kC;
  if (m == "BMI" || m == "BPL") return kN;
  return kV;
}
bool isBranch68(std::string_view m) {
  return m.size() == 3 && m.front() == 'B' && m != "BRA" && m != "BST" && m != "BCH";
}
uint32_t branchReads68(std::string_view m) {
  if (m == "BHI" || m == "BLS") return kC | kZ;
  if (m == "BGE" || m == "BLT") return kN | kV;
  if (m == "BGT" || m == "BLE") return kN | kV | kZ;
  return branchReads65(m);
}
bool isBranch(std::string_view m) { return bas_Target68() ? isBranch68(m) : isBranch65(m); }
uint32_t branchReads(std::string_view m) { return bas_Target68() ? branchReads68(m) : branchReads65(m); }
bool step(Flow& flow, const Instruction& in) { return bas_Target68() ? step68(flow, in) : step65(flow, in); }

// A compact line of the compiler's as an instruction; "LBL" with the
// label's name as its operand.
Instruction fromCompact(std::string_view line) {
  const std::string_view head = line.substr(0, std::min<std::size_t>(3, line.size()));
  std::string_view rest = line.substr(head.size());
  if (bas_Target68() && !head.starts_with('B') && head != voc::LBL && head != voc::JSR && head != voc::JMP) {
    // "MOVE.WR0,VAR+4": the mnemonic up to its size.
    const std::size_t dot = line.find('.');
    if (dot != std::string_view::npos && dot + 1 < line.size())
      return {std::string(line.substr(0, dot)), std::string(line.substr(dot + 2)), line[dot + 1]};
    return {std::string(line), std::string()};
  }
  // A size after the mnemonic ("LDA.L", "BRA.W") names the width, not
  // another operation.
  if (rest.size() >= 2 && rest[0] == '.' && head != voc::LBL && head != voc::JSR && head != voc::JMP)
    rest.remove_prefix(2);
  return {std::string(head), std::string(rest)};
}

}  // namespace

// --- the runtime, from its source ------------------------------------------------

struct bas_Runtime {
 public:
  explicit bas_Runtime(const std::string& source) {
    std::size_t from = 0;
    while (from <= source.size()) {
      std::size_t end = source.find('\n', from);
      if (end == std::string::npos) end = source.size();
      std::string_view line(source.data() + from, end - from);
      from = end + 1;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      if (line.empty() || line.front() == ';' || line.front() == ' ' || line.front() == '\t') continue;
      const std::size_t space = line.find_first_of(" \t");
      std::string mnemonic(line.substr(0, space));
      std::string_view operand = space == std::string_view::npos ? std::string_view() : line.substr(space);
      while (!operand.empty() && (operand.front() == ' ' || operand.front() == '\t')) operand.remove_prefix(1);
      // A comment after the operand; data lines are never followed.
      if (const std::size_t semi = operand.find(';');
          semi != std::string_view::npos && mnemonic != "BST" && mnemonic != "BCH" && mnemonic != "STR") {
        operand = operand.substr(0, semi);
        while (!operand.empty() && (operand.back() == ' ' || operand.back() == '\t')) operand.remove_suffix(1);
      }
      char size = 'X';
      if (const std::size_t dot = mnemonic.find('.'); dot != std::string::npos) {
        if (dot + 1 < mnemonic.size()) size = mnemonic[dot + 1];
        mnemonic.resize(dot);
      }
      // A routine begins at its label, or at its module's name.
      if (mnemonic == "LBL" || mnemonic == "MDL") labels_.try_emplace(std::string(operand), lines_.size());
      if (mnemonic == "EQU") {
        const std::size_t comma = operand.find(',');
        if (comma != std::string_view::npos) equates_[std::string(operand.substr(0, comma))] = std::string(operand.substr(comma + 1));
      }
      lines_.push_back({std::move(mnemonic), std::string(operand), size});
    }
    if (bas_Target68()) return;
    // The runtime's cells by their numbers: a cell has several names
    // (RT.XL is RT.L), and an index reaches the cells after its base.
    for (Instruction& in : lines_) {
      if (in.Operand.empty() || in.Operand.starts_with('#') || in.Mnemonic == "LBL" || in.Mnemonic == "EQU" ||
          in.Mnemonic == "JSR" || in.Mnemonic == "JMP" || in.Mnemonic == "BRA" || isBranch65(in.Mnemonic))
        continue;
      std::string& op = in.Operand;
      const std::size_t open = op.starts_with('(') ? 1 : 0;
      const std::size_t end = op.find_first_of(",)", open);
      const std::string name = op.substr(open, end == std::string::npos ? std::string::npos : end - open);
      if (const std::optional<int64_t> address = addressOf(name)) op.replace(open, name.size(), cellName(*address));
    }
  }

  // What the routine at `label` leaves differing when entered with what
  // `on` holds (its stack aside); nothing where it cannot be followed.
  std::optional<Flow> call(const std::string& label, const Flow& on, int depth = 0) {
    Flow entry{on.Differ, {}, on.Stored, on.StoredCells, on.StoredAnywhere, false, 0};
    std::string key = label + '\n' + std::to_string(entry.Differ) + (entry.StoredCells ? "$" : "") +
                      (entry.StoredAnywhere ? "*" : "");
    for (const std::string& name : entry.Stored) key += '\n' + name;
    if (const auto known = done_.find(key); known != done_.end()) return known->second;
    if (depth > 24) return std::nullopt;
    std::optional<Flow> result = follow(label, entry, depth);
    done_[key] = result;
    return result;
  }

 private:
  std::optional<Flow> follow(const std::string& label, const Flow& start, int depth) {
    const auto entry = labels_.find(label);
    if (entry == labels_.end()) return std::nullopt;
    std::map<std::size_t, Flow> seen;
    std::vector<std::size_t> work;
    std::optional<Flow> leaves;
    // A line's flow joined with another path's: the stacks must agree.
    const auto reach = [&](std::size_t at, const Flow& flow) {
      auto [it, fresh] = seen.try_emplace(at, flow);
      if (!fresh) {
        Flow joined = it->second;
        if (!join(joined, flow)) return false;
        if (joined == it->second) return true;
        it->second = std::move(joined);
      }
      work.push_back(at);
      return true;
    };
    if (!reach(entry->second, start)) return std::nullopt;
    while (!work.empty()) {
      const std::size_t at = work.back();
      work.pop_back();
      if (at >= lines_.size()) return std::nullopt;
      Flow flow = seen[at];
      const Instruction& in = lines_[at];
      const std::string& m = in.Mnemonic;
      if (m == "LBL" || m == "MDL" || m == "MDE" || m == "EQU") {
        if (!reach(at + 1, flow)) return std::nullopt;
      } else if (m == "RTS") {
        // A return with values left pushed would return elsewhere; where
        // the depth was lost, the runtime's own routines are trusted to
        // pull what they pushed.
        if (!flow.Stack.empty()) return std::nullopt;
        flow.StackLost = false;
        flow.StackMixed = 0;
        if (!leaves) leaves = flow;
        else join(*leaves, flow);
      } else if ((m == "JMP" || m == "JSR") && (in.Operand.starts_with('(') || !labels_.contains(in.Operand))) {
        // The machine's own service, named by the symbol file or through a
        // vector: what it leaves it computes from the registers and memory
        // it finds. A jump to it returns for the routine.
        service(flow);
        if (m == "JSR") {
          if (!reach(at + 1, flow)) return std::nullopt;
        } else if (!flow.Stack.empty()) {
          return std::nullopt;
        } else if (!leaves) {
          leaves = flow;
        } else {
          join(*leaves, flow);
        }
      } else if (m == "JMP" || m == "BRA" || m == "BRL") {
        const auto to = labels_.find(in.Operand);
        if (to == labels_.end() || !reach(to->second, flow)) return std::nullopt;
      } else if (isBranch(m)) {
        const auto to = labels_.find(in.Operand);
        if (to == labels_.end()) return std::nullopt;
        // Which way it goes may differ: then so may all it computes.
        if ((flow.Differ & branchReads(m)) != 0) {
          flow.Differ = everything();
          mayStoreAnything(flow);
        }
        if (!reach(to->second, flow) || !reach(at + 1, flow)) return std::nullopt;
      } else if (m == "JSR") {
        const std::optional<Flow> after = call(in.Operand, flow, depth + 1);
        if (!after) return std::nullopt;
        flow.Differ = after->Differ;
        flow.Stored = after->Stored;
        flow.StoredCells = after->StoredCells;
        flow.StoredAnywhere = after->StoredAnywhere;
        if (!reach(at + 1, flow)) return std::nullopt;
      } else {
        if (!step(flow, in)) return std::nullopt;
        if (!reach(at + 1, flow)) return std::nullopt;
      }
    }
    return leaves;
  }

  // A number, or a name given a number by an equate, with an offset.
  std::optional<int64_t> addressOf(const std::string& text, int depth = 0) const {
    if (text.empty() || depth > 8) return std::nullopt;
    const std::size_t plus = text.find('+', 1);
    if (plus != std::string::npos) {
      const std::optional<int64_t> base = addressOf(text.substr(0, plus), depth + 1);
      const std::optional<int64_t> offset = addressOf(text.substr(plus + 1), depth + 1);
      if (!base || !offset) return std::nullopt;
      return *base + *offset;  // each below 2^32
    }
    if (text.front() == '$') return number(std::string_view(text).substr(1), 16);
    if (const std::optional<int64_t> value = number(text, 10)) return value;
    const auto equate = equates_.find(text);
    if (equate == equates_.end()) return std::nullopt;
    return addressOf(equate->second, depth + 1);
  }

  std::vector<Instruction> lines_;
  std::unordered_map<std::string, std::size_t> labels_;
  std::unordered_map<std::string, std::string> equates_;
  std::unordered_map<std::string, std::optional<Flow>> done_;
};

namespace {

// A runtime source is some hundred kilobytes; a larger file is no runtime.
constexpr std::uintmax_t kRuntimeSourceLimit = 16u << 20;

// The runtime the program is assembled with, as the assembler finds it,
// read once a compile where an INLINE line needs it; none where its source
// cannot be read.
bas_Runtime* runtimeModel() {
  if (bas_OptimizerRuntimeRead) return bas_OptimizerRuntime.get();
  bas_OptimizerRuntimeRead = true;
  const std::string name = bas_RuntimeSourceName();
  if (name.empty()) return nullptr;
  HeldRegularFile held;
  for (const std::string& candidate : asm_IncludeCandidates(bas_SourceFolder, name)) {
    held = HeldRegularFile(candidate, kRuntimeSourceLimit);
    if (held.Status == HeldRegularFile::kRegular || held.Status == HeldRegularFile::kTooLarge) break;
  }
  std::string text;
  if (held.Status != HeldRegularFile::kRegular || getstringfromheldfile(held, text) != 0) return nullptr;
  bas_OptimizerRuntime = std::make_shared<bas_Runtime>(text);
  return bas_OptimizerRuntime.get();
}

}  // namespace

bas_LineFlow bas_InlineLineFlow(const std::string& line, std::string& name) {
  const Instruction in = fromCompact(line);
  const std::string& m = in.Mnemonic;
  name = in.Operand;
  // A string's data is jumped over to its end label, met from there only.
  if (m == "LBL") return in.Operand.starts_with("STR.") ? bas_LineFlow::Other : bas_LineFlow::Label;
  if (m == "JMP" || m == "BRA") return in.Operand.starts_with("STR.END.") ? bas_LineFlow::Other : bas_LineFlow::Jump;
  if (m == "JSR") return bas_LineFlow::Call;
  if (m == "RTS" || m == "RTE" || m == "RTI") return bas_LineFlow::Return;
  if (isBranch(m)) return bas_LineFlow::Branch;
  return bas_LineFlow::Other;
}

uint32_t bas_InlineLinesNeedBefore(const std::vector<std::string>& lines, uint32_t needed) {
  // One register or flag at a time differs where the lines begin: those
  // that make a needed one differ at their end are needed before them.
  uint32_t before = 0;
  for (uint32_t bit = 1; bit <= everything(); bit <<= 1) {
    if ((everything() & bit) == 0) continue;
    if (!bas_InlineLinesLeaveTheSame(lines, needed, bit)) before |= bit;
  }
  return before;
}

uint32_t bas_InlineLinesRead(const std::vector<std::string>& lines) {
  const bool qz = bas_Target68();
  uint32_t read = 0, written = 0;
  for (const std::string& line : lines) {
    const Instruction in = fromCompact(line);
    uint32_t reads = 0, writes = 0, may = 0;
    // Past a jump, call or return, or an instruction not known here, the
    // person's lines may read anything not yet written; a label may be
    // reached from anywhere.
    const bool known = in.Mnemonic != "LBL" && (qz ? uses68(in, reads, writes, may) : uses65(in, reads, writes));
    if (!known) return read | (everything() & ~written);
    read |= reads & ~written;
    written |= writes;
  }
  return read;
}

bool bas_InlineLinesLeaveTheSame(const std::vector<std::string>& lines, uint32_t needed, uint32_t differing) {
  Flow flow;
  flow.Differ = differing & everything();
  std::set<std::string> ahead;  // labels jumped to from an earlier line
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Instruction in = fromCompact(lines[k]);
    const std::string& m = in.Mnemonic;
    if (m == "LBL") {
      // A string's data is jumped over to its end label, reached from here
      // only; any other label may be reached from anywhere.
      if (!ahead.contains(in.Operand) || !in.Operand.starts_with("STR.END.")) {
        flow.Differ = everything();
        mayStoreAnything(flow);
      }
      continue;
    }
    if (m == "JMP" || m == "BRA") {
      // Only a jump over a string's data stays among the lines followed:
      // they stand between the jump and its label.
      if (!in.Operand.starts_with("STR.END.")) return false;
      ahead.insert(in.Operand);
      std::size_t to = k + 1;
      while (to < lines.size() && fromCompact(lines[to]).Operand != in.Operand) ++to;
      if (to == lines.size()) return false;
      k = to - 1;
      continue;
    }
    if (m == "RTS" || m == "RTE" || m == "RTI") return false;
    // A branch out of the lines: the way on is theirs as long as the flag
    // it reads is the same.
    if (isBranch(m)) {
      if ((flow.Differ & branchReads(m)) != 0) return false;
      continue;
    }
    // The data after a call are its operands, which it reads and steps over.
    if (m == "DCB" || m == "DCW" || m == "DCL" || m == "DCX" || m == "DCD") continue;
    if (m == "JSR") {
      std::optional<Flow> after;
      if (bas_Runtime* runtime = runtimeModel()) after = runtime->call(in.Operand, flow);
      if (!after) {
        // A call not followed: it may leave and store anything.
        flow.Differ = everything();
        mayStoreAnything(flow);
        continue;
      }
      flow.Differ = after->Differ;
      flow.Stored = after->Stored;
      flow.StoredCells = after->StoredCells;
      flow.StoredAnywhere = after->StoredAnywhere;
      continue;
    }
    // An instruction not followed may have stored anything anywhere.
    if (!step(flow, in)) return false;
  }
  return (flow.Differ & needed) == 0;
}

}  // namespace tav
