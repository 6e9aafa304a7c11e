// Call, DOKE and POKE rules of the 65 targets: POKE and DOKE to a constant
// address become direct stores, CALL of a negated constant a direct JSR, the
// test of the accumulator after a comparison call goes, and the runtime calls
// for the low and high byte of an INTEGER become register operations.
//
// Contract
// - bas_OptimizerCalls returns true when one rule rewrote the window.
// - An INTEGER is held with its low byte in A and its high byte in Y; the
//   address of a POKE or DOKE is copied as written after "LDI#".
#include <cstdint>
#include <string>

#include "basic/labels.h"
#include "basic/optimizer/optimizer.h"
#include "basic/optimizer/patterns.h"
#include "tools/diag.h"

namespace tav {
namespace {

using pat::after;
using pat::begins;
using pat::line;
using pat::set;

// A constant address in slots 6-7, the value and the call in slots 8-10:
//   "LDI#53280", "JSRPUSH.INTEGER", "LDA#1", "JSRPOKE" -> "LDA#1", "STA53280";
//   "LDIVAR+4", "JSRPOKE" -> "LDAVAR+4", "STA768";  "LDIVAR+4", "JSRDOKE" -> "LDIVAR+4", "STI768";
//   "JSRLDLOC.INTEGER", operand, "JSRPOKE"/"JSRDOKE" -> ..., "STA"/"STI" address.
bool constantAddress() {
  if (!begins(line(6), "LDI#") || !pat::is(line(7), "JSRPUSH.INTEGER")) return false;
  const std::string a = after(line(6), 4);
  const std::string& value = line(8);
  if (begins(value, "LDA") && pat::is(line(9), "JSRPOKE")) {
    set(9, "STA" + a);
  } else if (begins(value, "LDI") && pat::is(line(9), "JSRPOKE")) {
    // POKE takes the low byte: a constant is cut to it as the conversion
    // did, a symbol is left to the call.
    const std::string operand = after(value, 3);
    if (begins(operand, "#")) {
      if (!pat::isDecimal(after(operand, 1))) return false;
      set(8, "LDA#" + pat::decimal(static_cast<int64_t>(static_cast<uint64_t>(pat::number(after(operand, 1))) & 255)));
    } else {
      set(8, "LDA" + operand);
    }
    set(9, "STA" + a);
  } else if (pat::is(value, "JSRLDLOC.INTEGER") && pat::is(line(10), "JSRPOKE")) {
    set(10, "STA" + a);
  } else if (begins(value, "LDI") && pat::is(line(9), "JSRDOKE")) {
    set(9, "STI" + a);
  } else if (pat::is(value, "JSRLDLOC.INTEGER") && pat::is(line(10), "JSRDOKE")) {
    set(10, "STI" + a);
  } else {
    return false;
  }
  bas_OptimizerDeleteLines(6, 7);
  return true;
}

// "STZZP.LONGINT+2", "LDX#...", "JSRVOID" -> (nothing).
bool voidSequence() {
  if (!pat::is(line(8), "STZZP.LONGINT+2") || !begins(line(9), "LDX#") || !pat::is(line(10), "JSRVOID")) return false;
  bas_OptimizerDeleteLines(8, 10);
  return true;
}

// "LDA#151", "JSRNEG.BYTE", "LDY#0", "JSRCALL" -> "JSR65385".
bool callNegated() {
  if (!begins(line(7), "LDA#") || !pat::is(line(8), "JSRNEG.BYTE") || !pat::is(line(9), "LDY#0") || !pat::is(line(10), "JSRCALL")) return false;
  set(7, "JSR" + pat::decimal(65536 - pat::number(after(line(7), 4))));
  bas_OptimizerDeleteLines(8, 10);
  return true;
}

// "JSRCEQ.BYTE", "CMP#0", "BEQELSE.3" -> "JSRCEQ.BYTE", "BEQELSE.3".
bool testAfterComparison() {
  if (!begins(line(8), "JSRC") || !pat::is(line(9), "CMP#0") || !begins(line(10), "BEQ") ||
      !bas_IsLabel(after(line(10), 3), lbl::Else))
    return false;
  printstring("Optimierung: 45");
  bas_OptimizerDeleteLine(9);
  return true;
}

// "JSRLOBYTE" -> (nothing); "JSRHIBYTE" -> "TYA".
bool lowHighByte() {
  if (pat::is(line(10), "JSRLOBYTE")) {
    bas_OptimizerDeleteLine(10);
    return true;
  }
  if (pat::is(line(10), "JSRHIBYTE")) {
    set(10, "TYA");
    return true;
  }
  return false;
}

}  // namespace

bool bas_OptimizerCalls() {
  return constantAddress() || voidSequence() || callNegated() || testAfterComparison() || lowHighByte();
}

}  // namespace tav
