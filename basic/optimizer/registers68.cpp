// 68QZ64 register rules: the compiler moves every value through R0 and the
// data stack; these rules take the detours out again. The scanning rules look
// at every pair of adjacent slots, the others at the two oldest lines (just
// before they leave) or at the two newest (right after they arrive).
//
// Contract
// - Each function returns true when one rule rewrote the window; the block
//   pass then ends and runs again.
// - A move through R0 between two sizes only reports the mismatch on standard
//   output and lets the next rule try.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "basic/optimizer/optimizer.h"
#include "basic/optimizer/patterns.h"
#include "tools/diag.h"

namespace tav {
namespace {

using pat::begins;
using pat::ends;
using pat::from;
using pat::inner;
using pat::line;
using pat::set;
using pat::sizeOf;

// "PUSHD.XR0", "POPD.XR0" -> (nothing); "PUSHD.WR0", "POPD.WR1" stay.
bool pushPop(int i) {
  const std::string& pop = line(i + 1);
  if (!begins(pop, "POPD.") || !pat::isJoined(line(i), "PUSHD.", pat::fromView(pop, 6))) return false;
  bas_OptimizerDeleteLines(i, i + 1);
  return true;
}

struct MaskRow {
  std::string_view load, mask, widened;
  uint64_t loaded;  // the bits the load writes
};
// "MOVE.B#200,R0", "AND.W#$FF,R0" -> "MOVE.W#200,R0". The constant is cut by
// the mask: a narrowing push leaves R0 wide and the mask behind it is what
// cuts it ("MOVE.W#1000,R0", "AND.X#$FF,R0" -> "MOVE.X#232,R0").
constexpr std::array<MaskRow, 6> kMaskRows = {{
    {"MOVE.B#", "AND.W#", "MOVE.W#", 0xFF},
    {"MOVE.B#", "AND.L#", "MOVE.L#", 0xFF},
    {"MOVE.B#", "AND.X#", "MOVE.X#", 0xFF},
    {"MOVE.W#", "AND.L#", "MOVE.L#", 0xFFFF},
    {"MOVE.W#", "AND.X#", "MOVE.X#", 0xFFFF},
    {"MOVE.L#", "AND.X#", "MOVE.X#", 0xFFFFFFFF},
}};

// An operand that holds or addresses through R0 stops being what it was once
// R0 is no longer loaded in front of it.
bool mentionsR0(std::string_view operand) { return operand.find("R0") != std::string_view::npos; }

bool isRegister(std::string_view x) {
  if (x.size() < 2 || x.size() > 3 || x[0] != 'R') return false;
  for (char c : x.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The value of an immediate "#123", "#-1" or "#$FF"; false for symbols.
bool immediateValue(std::string_view x, uint64_t& value) {
  if (x.size() < 2 || x[0] != '#') return false;
  std::string_view digits = x.substr(1);
  value = 0;
  if (digits[0] == '$') {
    digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 16) return false;
    for (char c : digits) {
      const int64_t d = hexvaluetable[static_cast<uint8_t>(c)];
      if (d < 0) return false;
      value = value * 16 + static_cast<uint64_t>(d);
    }
    return true;
  }
  const bool negative = digits[0] == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 19) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (negative) value = 0 - value;
  return true;
}

bool constantMask(int i) {
  const std::string& a = line(i);
  const std::string& b = line(i + 1);
  // Every row loads with a MOVE and masks with an AND.
  if (!begins(a, "MOVE.") || !begins(b, "AND.") || !ends(a, ",R0") || !ends(b, ",R0")) return false;
  for (const MaskRow& row : kMaskRows) {
    if (!begins(a, row.load) || !begins(b, row.mask)) continue;
    uint64_t mask = 0, value = 0;
    if (!immediateValue(pat::middleView(b, 5, 3), mask)) return false;
    if (immediateValue(pat::middleView(a, 6, 3), value)) {
      set(i + 1, std::string(row.widened) + std::to_string(value & row.loaded & mask) + ",R0");
    } else {
      // A symbol's value is not known here: only a mask that keeps every
      // loaded bit may go.
      if ((mask & row.loaded) != row.loaded) return false;
      set(i + 1, std::string(row.widened) + from(a, 8));
    }
    bas_OptimizerDeleteLine(i);
    return true;
  }
  return false;
}

struct PartRow {
  std::string_view load, store, narrow;
  int offset;  // bytes from the value's address to its low part (big-endian)
  int bytes;   // width of the part
};
// "MOVE.LVAR+16,R0", "MOVE.BR0,VAR+3" -> "MOVE.BVAR+16+3,VAR+3".
constexpr std::array<PartRow, 6> kPartRows = {{
    {"MOVE.W", "MOVE.BR0,", "MOVE.B", 1, 1},
    {"MOVE.L", "MOVE.BR0,", "MOVE.B", 3, 1},
    {"MOVE.X", "MOVE.BR0,", "MOVE.B", 7, 1},
    {"MOVE.L", "MOVE.WR0,", "MOVE.W", 2, 2},
    {"MOVE.X", "MOVE.WR0,", "MOVE.W", 6, 2},
    {"MOVE.X", "MOVE.LR0,", "MOVE.L", 4, 4},
}};

// Only a plain memory operand can take an offset: "(R3)+1", "8(RC)+1", "R3+1"
// are no operands, and an immediate is narrowed to its value instead.
bool partThroughR0() {
  const std::string& a = line(1);
  const std::string& b = line(2);
  // Every row loads and stores with a MOVE, the store from R0.
  if (!begins(b, "MOVE.") || !begins(a, "MOVE.") || !ends(a, ",R0")) return false;
  for (const PartRow& row : kPartRows) {
    if (!begins(a, row.load) || !begins(b, row.store)) continue;
    const std::string x = inner(a);
    const std::string rest = from(b, 10);
    if (x.empty() || mentionsR0(rest)) return false;
    uint64_t value = 0;
    if (x[0] == '#') {
      if (!immediateValue(x, value)) return false;
      const uint64_t mask = (uint64_t{1} << (8 * row.bytes)) - 1;
      set(2, std::string(row.narrow) + "#" + std::to_string(value & mask) + "," + rest);
    } else {
      if (x[0] == '(' || x.back() == ')' || isRegister(x)) return false;
      set(2, std::string(row.narrow) + x + "+" + std::to_string(row.offset) + "," + rest);
    }
    bas_OptimizerDeleteLine(1);
    return true;
  }
  return false;
}

// "MOVE.WVAR+4,R0", "MOVE.WR0,VAR+8" -> "MOVE.WVAR+4,VAR+8".
// Returns false after reporting a size mismatch, so the next rule is tried.
bool moveThroughR0() {
  const std::string& a = line(1);
  const std::string& b = line(2);
  if (!begins(b, "MOVE") || std::string_view(b).substr(std::min<std::size_t>(6, b.size()), 3) != "R0," ||
      !begins(a, "MOVE") || !ends(a, ",R0"))
    return false;
  if (pat::sizeView(a) != pat::sizeView(b)) {
    printstring("bas_OptimizerOptimizeBlock: Type mismatch for '" + a + "' & '" + b + "'");
    return false;
  }
  const std::string destination = from(b, 10);
  if (mentionsR0(destination)) return false;
  set(2, a.substr(0, a.size() - 2) + destination);
  bas_OptimizerDeleteLine(1);
  return true;
}

// "MOVE.W#5,R0", "PUSHD.WR0" -> "PUSHD.W#5".
bool moveAndPush() {
  const std::string& a = line(1);
  if (!begins(line(2), "PUSHD") || !begins(a, "MOVE") || !ends(a, ",R0")) return false;
  if (!pat::beginsJoined(line(2), "PUSHD", pat::sizeView(a), "R0")) return false;
  set(2, "PUSHD" + sizeOf(a) + inner(a));
  bas_OptimizerDeleteLine(1);
  return true;
}

// "MOVE.WVAR+4,R0", "CMP.W#10,R0" -> "CMP.W#10,VAR+4".
bool moveAndCompare() {
  const std::string& a = line(1);
  const std::string& b = line(2);
  if (!begins(b, "CMP") || !begins(a, "MOVE") || !ends(a, ",R0")) return false;
  if (!pat::beginsJoined(b, "CMP", pat::sizeView(a)) || !ends(b, ",R0")) return false;
  set(2, "CMP" + sizeOf(a) + pat::middle(b, 5, 3) + "," + inner(a));
  bas_OptimizerDeleteLine(1);
  return true;
}

// "MOVE.W#0,VAR+4" -> "CLR.WVAR+4".
bool zeroStore() {
  const std::string& a = line(1);
  if (!begins(a, "MOVE") || std::string_view(a).substr(std::min<std::size_t>(6, a.size()), 3) != "#0,") return false;
  set(1, "CLR" + sizeOf(a) + from(a, 10));
  return true;
}

// "EXG.XRD,-8(RC)" twice -> (nothing).
bool exchangeTwice() {
  if (!pat::is(line(9), "EXG.XRD,-8(RC)") || !pat::is(line(10), "EXG.XRD,-8(RC)")) return false;
  bas_OptimizerDeleteLines(9, 10);
  return true;
}

struct ConversionRow {
  std::string_view push, call, mask, widePush;  // an empty mask drops slot 9
};
// "PUSHD.BR0", "JSRBYTE2INTEGER" -> "AND.W#$FF,R0", "PUSHD.WR0".
constexpr std::array<ConversionRow, 12> kConversionRows = {{
    {"PUSHD.B", "JSRBYTE2INTEGER", "AND.W#$FF,R0", "PUSHD.WR0"},
    {"PUSHD.B", "JSRBYTE2LONGINT", "AND.L#$FF,R0", "PUSHD.LR0"},
    {"PUSHD.B", "JSRBYTE2EXTENDED", "AND.X#$FF,R0", "PUSHD.XR0"},
    {"PUSHD.W", "JSRINTEGER2BYTE", "", "PUSHD.BR0"},
    {"PUSHD.W", "JSRINTEGER2LONGINT", "AND.L#$FFFF,R0", "PUSHD.LR0"},
    {"PUSHD.W", "JSRINTEGER2EXTENDED", "AND.X#$FFFF,R0", "PUSHD.XR0"},
    {"PUSHD.L", "JSRLONGINT2BYTE", "", "PUSHD.BR0"},
    {"PUSHD.L", "JSRLONGINT2INTEGER", "", "PUSHD.WR0"},
    {"PUSHD.L", "JSRLONGINT2EXTENDED", "AND.X#$FFFFFFFF,R0", "PUSHD.XR0"},
    {"PUSHD.X", "JSREXTENDED2BYTE", "", "PUSHD.BR0"},
    {"PUSHD.X", "JSREXTENDED2INTEGER", "", "PUSHD.WR0"},
    {"PUSHD.X", "JSREXTENDED2LONGINT", "", "PUSHD.LR0"},
}};

bool pushAndConversion() {
  // Every row pushes with PUSHD and converts with a JSR.
  if (!begins(line(9), "PUSHD.") || !begins(line(10), "JSR")) return false;
  for (const ConversionRow& row : kConversionRows) {
    if (!begins(line(9), row.push) || !pat::is(line(10), row.call)) continue;
    set(10, std::string(row.widePush));
    if (row.mask.empty()) {
      bas_OptimizerDeleteLine(9);
    } else {
      set(9, std::string(row.mask));
    }
    return true;
  }
  return false;
}

}  // namespace

bool bas_Optimizer68Pairs() {
  for (int i = 1; i <= 9; ++i) {
    // A push and a pop begin with P; a load and its mask with M and A.
    const char first = pat::head(i), second = pat::head(i + 1);
    if (first == 'P' && second == 'P' && pushPop(i)) return true;
    if (first == 'M' && second == 'A' && constantMask(i)) return true;
  }
  return false;
}

bool bas_Optimizer68Edges() {
  return partThroughR0() || moveThroughR0() || moveAndPush() || moveAndCompare() || zeroStore() ||
         exchangeTwice() || pushAndConversion();
}

}  // namespace tav
