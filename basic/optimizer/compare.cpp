// Compare-and-branch rules: a condition compiled as push, load, runtime
// comparison and branch on its truth value becomes a machine comparison with
// conditional branches. The left operand stays in the registers (R0 on the
// 68QZ64; A, and Y for the high byte of an INTEGER, on the 65 targets).
//
// Contract
// - bas_Optimizer68Compare works on slots 7-10 and only rewrites within them.
// - bas_OptimizerCompareInteger (65 targets) captures the branch label and
//   the right operand's bytes in bas_OptimizerOperand1-3, then calls one
//   emitter. Emitters that need more than the pattern's four slots first add
//   the current input line again (1, 4 or 5 times) to push the window up,
//   which writes the oldest lines out and runs the nested passes to their
//   end; the outer pass loop then stops with bas_OptimizerChanged at 0.
// - All comparisons are unsigned.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "basic/labels.h"
#include "basic/optimizer/optimizer.h"
#include "basic/optimizer/patterns.h"
#include "tools/diag.h"

namespace tav {
namespace {

using pat::after;
using pat::begins;
using pat::ends;
using pat::from;
using pat::line;
using pat::set;

// --- 68QZ64 ---------------------------------------------------------------------

struct Branch68Row {
  std::string_view compare, whenBeq, whenBne;
};
// The branch that replaces "BEQ"/"BNE" on the truth value of a comparison.
constexpr std::array<Branch68Row, 6> kBranch68Rows = {{
    {"JSRCEQ.", "BNE", "BEQ"},
    {"JSRCNE.", "BEQ", "BNE"},
    {"JSRCGE.", "BCS", "BCC"},
    {"JSRCLS.", "BCC", "BCS"},
    {"JSRCLE.", "BHI", "BLS"},
    {"JSRCGR.", "BLS", "BHI"},
}};

// The labels whose branches on a comparison's truth value are rewritten.
constexpr std::array<bas_LabelFamily, 7> kComparedTargets = {lbl::Next,  lbl::While, lbl::WhileDo, lbl::Until,
                                                             lbl::Else,  lbl::Case,  lbl::CaseTrue};

// Writes the comparison of R0 with the captured operand and the branch to the
// captured label: "CMP.W#5,R0", "BCSWHILE.2"; slots 9 and 10 go.
void bas_OptimizerCompareBranch(const std::string& size, std::string_view branch) {
  set(7, "CMP" + size + bas_OptimizerOperand3.Elements + ",R0");
  set(8, std::string(branch) + bas_OptimizerOperand1.Elements);
  bas_OptimizerDeleteLines(9, 10);
}

// --- 65 targets: emitters -------------------------------------------------------

// Pushes the window up by `room` slots: the input line enters again each
// time, the oldest lines leave, and the nested passes run to their end.
void makeRoom(int room) {
  for (int k = 0; k < room; ++k) bas_OptimizerAddLine();
}

// Writes `lines` into the last slots of the window, ending in slot 10.
void emitLines(std::initializer_list<std::string> lines) {
  int slot = 11 - static_cast<int>(lines.size());
  for (const std::string& text : lines) set(slot++, text);
}

const std::string& o1() { return bas_OptimizerOperand1.Elements; }
const std::string& o2() { return bas_OptimizerOperand2.Elements; }
const std::string& o3() { return bas_OptimizerOperand3.Elements; }
std::string opt(std::string_view head, int64_t label) { return std::string(head) + bas_Label(lbl::Opt, label); }

// Branches to o1 when left <> right.
void bas_OptimizerEmitIntegerNE() { emitLines({"CPY" + o2(), "BNE" + o1(), "CMP" + o3(), "BNE" + o1()}); }

// Branches to o1 when left = right.
void bas_OptimizerEmitIntegerEQ() {
  makeRoom(1);
  const int64_t l = pat::takeLabels(1);
  emitLines({"CPY" + o2(), opt("BNE", l), "CMP" + o3(), "BEQ" + o1(), opt("LBL", l)});
}

// Branches to o1 when left < right.
void bas_OptimizerEmitIntegerLS() {
  makeRoom(4);
  const int64_t l = pat::takeLabels(2);
  emitLines({"CPY" + o2(), opt("BEQ", l), opt("BCS", l + 1), "BRA" + o1(), opt("LBL", l), "CMP" + o3(), "BCC" + o1(),
                opt("LBL", l + 1)});
}

// Branches to o1 when left >= right.
void bas_OptimizerEmitIntegerGE() {
  makeRoom(4);
  const int64_t l = pat::takeLabels(2);
  emitLines({"CPY" + o2(), opt("BCC", l + 1), opt("BEQ", l), "BRA" + o1(), opt("LBL", l), "CMP" + o3(), "BCS" + o1(),
                opt("LBL", l + 1)});
}

// Branches to o1 when left <= right.
void bas_OptimizerEmitIntegerLE() {
  makeRoom(5);
  const int64_t l = pat::takeLabels(2);
  emitLines({"CPY" + o2(), opt("BEQ", l), "BCC" + o1(), opt("BRA", l + 1), opt("LBL", l), "CMP" + o3(), "BEQ" + o1(),
                "BCC" + o1(), opt("LBL", l + 1)});
}

// Branches to o1 when left > right.
void bas_OptimizerEmitIntegerGR() {
  makeRoom(5);
  const int64_t l = pat::takeLabels(2);
  emitLines({"CPY" + o2(), opt("BEQ", l), "BCS" + o1(), opt("BRA", l + 1), opt("LBL", l), "CMP" + o3(),
                opt("BEQ", l + 1), "BCS" + o1(), opt("LBL", l + 1)});
}

// One comparison and one branch in slots 7-8; slots 9 and 10 go.
void bas_OptimizerEmitByteBranch(std::string_view branch) {
  set(7, "CMP" + o3());
  set(8, std::string(branch) + o1());
  bas_OptimizerDeleteLines(9, 10);
}

// Branches to o1 when left <= right; the label only keeps the count in step.
void bas_OptimizerEmitByteLE() {
  const int64_t l = pat::takeLabels(1);
  emitLines({"CMP" + o3(), "BCC" + o1(), "BEQ" + o1(), opt("LBL", l)});
}

// Branches to o1 when left > right.
void bas_OptimizerEmitByteGR() {
  const int64_t l = pat::takeLabels(1);
  emitLines({"CMP" + o3(), opt("BEQ", l), "BCS" + o1(), opt("LBL", l)});
}

// --- 65 targets: the rules ------------------------------------------------------

// The kind of a right-hand operand: immediate, global or register variable.
bool knownOperand(std::string_view operand) {
  return begins(operand, "#") || begins(operand, "VAR+") || begins(operand, "ZP.REGISTER+");
}

enum class Cmp { EQ, NE, GE, LS, LE, GR, None };

Cmp comparison(std::string_view call, std::string_view type) {
  constexpr std::array<std::string_view, 6> names = {"EQ", "NE", "GE", "LS", "LE", "GR"};
  if (!begins(call, "JSRC") || call.size() != 6 + 1 + type.size() || call.substr(7) != type || call[6] != '.')
    return Cmp::None;
  for (std::size_t k = 0; k < names.size(); ++k)
    if (call.substr(4, 2) == names[k]) return static_cast<Cmp>(k);
  return Cmp::None;
}

// "JSRPUSH.INTEGER", "LDI#300", "JSRCEQ.INTEGER", "BEQELSE.4"
//   -> "CPY#1", "BNEELSE.4", "CMP#44", "BNEELSE.4".
bool compareInteger() {
  if (!pat::is(line(7), "JSRPUSH.INTEGER") || !begins(line(8), "LDI")) return false;
  // The comparison call before the operands are taken apart.
  const Cmp c = comparison(line(9), "INTEGER");
  if (c == Cmp::None) return false;
  const std::string& load = line(8);
  bas_OptimizerOperand1 = Text(after(load, 3));
  if (!knownOperand(o1())) return false;
  if (begins(load, "LDI#")) {
    const uint64_t g = static_cast<uint64_t>(pat::number(after(load, 4)));
    bas_OptimizerOperand2 = Text("#" + pat::decimal(static_cast<int64_t>((g >> 8) & 255)));
    bas_OptimizerOperand3 = Text("#" + pat::decimal(static_cast<int64_t>(g & 255)));
  } else {
    const bool global = begins(load, "LDIVAR+");
    const std::string prefix = global ? "VAR+" : "ZP.REGISTER+";
    const int64_t h = pat::number(after(load, global ? 7 : 15));
    bas_OptimizerOperand2 = Text(prefix + pat::decimal(h + 1));
    bas_OptimizerOperand3 = Text(prefix + pat::decimal(h));
  }
  bas_OptimizerOperand1 = Text(after(line(10), 3));
  if (pat::is(line(10), "JSRBOOL.BYTE")) {
    bas_OptimizerDeleteLine(10);
    return true;
  }
  const bool beq = begins(line(10), "BEQ");
  if (!beq && !begins(line(10), "BNE")) return false;
  switch (c) {
    case Cmp::EQ: beq ? bas_OptimizerEmitIntegerNE() : bas_OptimizerEmitIntegerEQ(); break;
    case Cmp::NE: beq ? bas_OptimizerEmitIntegerEQ() : bas_OptimizerEmitIntegerNE(); break;
    case Cmp::GE: beq ? bas_OptimizerEmitIntegerLS() : bas_OptimizerEmitIntegerGE(); break;
    case Cmp::LS: beq ? bas_OptimizerEmitIntegerGE() : bas_OptimizerEmitIntegerLS(); break;
    case Cmp::LE:
      if (beq) {
        printstring("Optimierung: 87");
        bas_OptimizerEmitIntegerGR();
      } else {
        bas_OptimizerEmitIntegerLE();
      }
      break;
    case Cmp::GR: beq ? bas_OptimizerEmitIntegerLE() : bas_OptimizerEmitIntegerGR(); break;
    case Cmp::None: break;
  }
  return true;
}

// "JSRPUSH.BYTE", "LDAZP.REGISTER+3", "JSRCGE.BYTE", "BEQUNTIL.1" -> "CMPZP.REGISTER+3", "BCCUNTIL.1".
bool compareByte() {
  if (!pat::is(line(7), "JSRPUSH.BYTE") || !begins(line(8), "LDA")) return false;
  // The comparison call before the operands are taken apart.
  const Cmp c = comparison(line(9), "BYTE");
  if (c == Cmp::None) return false;
  const std::string& load = line(8);
  bas_OptimizerOperand1 = Text(after(load, 3));
  if (!knownOperand(o1())) return false;
  if (begins(load, "LDA#")) {
    bas_OptimizerOperand3 = Text("#" + pat::decimal(pat::number(after(load, 4))));
  } else if (begins(load, "LDAVAR+")) {
    bas_OptimizerOperand3 = Text("VAR+" + pat::decimal(pat::number(after(load, 7))));
  } else {
    bas_OptimizerOperand3 = Text("ZP.REGISTER+" + pat::decimal(pat::number(after(load, 15))));
  }
  bas_OptimizerOperand1 = Text(after(line(10), 3));
  if (pat::is(line(10), "JSRBOOL.BYTE")) {
    bas_OptimizerDeleteLine(10);
    return true;
  }
  const bool beq = begins(line(10), "BEQ");
  if (!beq && !begins(line(10), "BNE")) return false;
  switch (c) {
    case Cmp::EQ: bas_OptimizerEmitByteBranch(beq ? "BNE" : "BEQ"); break;
    case Cmp::NE: bas_OptimizerEmitByteBranch(beq ? "BEQ" : "BNE"); break;
    case Cmp::GE: bas_OptimizerEmitByteBranch(beq ? "BCC" : "BCS"); break;
    case Cmp::LS: bas_OptimizerEmitByteBranch(beq ? "BCS" : "BCC"); break;
    case Cmp::LE:
      if (beq) {
        printstring("Optimierung: 74");
        bas_OptimizerEmitByteGR();
      } else {
        bas_OptimizerEmitByteLE();
      }
      break;
    case Cmp::GR: beq ? bas_OptimizerEmitByteLE() : bas_OptimizerEmitByteGR(); break;
    case Cmp::None: break;
  }
  return true;
}

}  // namespace

bool bas_OptimizerCompareInteger() { return compareInteger() || compareByte(); }

// "PUSHD.WR0", "MOVE.W#5,R0", "JSRCGE.INTEGER", "BEQWHILE.2" -> "CMP.W#5,R0", "BCSWHILE.2".
bool bas_Optimizer68Compare() {
  const std::string& push = line(7);
  const std::string& load = line(8);
  const std::string& call = line(9);
  if (!begins(call, "JSRC") || call.size() < 7 || call[6] != '.' || !begins(push, "PUSHD") || !ends(push, "R0") ||
      !begins(load, "MOVE") || !ends(load, ",R0"))
    return false;
  if (begins(line(10), "JSRBOOL.")) {
    bas_OptimizerDeleteLine(10);
    return true;
  }
  const std::string label = from(line(10), 4);
  if (std::none_of(kComparedTargets.begin(), kComparedTargets.end(),
                   [&label](const bas_LabelFamily& f) { return bas_IsLabel(label, f); }))
    return false;
  const std::string size = pat::pushSize(push);
  const std::string operand = pat::middle(load, 6, 3);
  if (!begins(operand, "#") && !begins(operand, "VAR+") && !begins(operand, "R")) return false;
  for (const Branch68Row& row : kBranch68Rows) {
    if (!begins(call, row.compare)) continue;
    std::string_view branch;
    if (begins(line(10), "BEQ")) branch = row.whenBeq;
    else if (begins(line(10), "BNE")) branch = row.whenBne;
    else return false;
    bas_OptimizerOperand3 = Text(operand);
    bas_OptimizerOperand1 = Text(label);
    bas_OptimizerCompareBranch(size, branch);
    return true;
  }
  return false;
}

}  // namespace tav
