// 68QZ64 memory and arithmetic rules: an operation whose result goes back to
// its source becomes one memory operation, three 64-bit moves through R0-R2
// one block move, PEEK and POKE calls byte moves, and ADD, SUB, MULU, DIVU
// take their right operand directly instead of through the stack.
//
// Contract
// - bas_Optimizer68Memory returns true when one rule rewrote the window.
// - The PEEK and POKE rules print their line on standard output whenever
//   their pattern stands in the window, also when they then change nothing.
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
using pat::pushSize;
using pat::set;
using pat::sizeOf;

bool mentionsR0(std::string_view operand) { return operand.find("R0") != std::string_view::npos; }

// An operand that can stand in parentheses as a memory-indirect address:
// "((R1,R0*#8))" and "(0(RC))" are no operands.
bool indirectable(std::string_view operand) { return !begins(operand, "(") && !ends(operand, ")"); }

// "MOVE.WVAR+4,R0", "ADD.W#1,R0", "MOVE.WR0,VAR+4" -> "ADD.W#1,VAR+4" (and SUB).
bool intoMemory(std::string_view op) {
  // The operation first: it tells most windows apart at once.
  if (!begins(line(9), op)) return false;
  const std::string& load = line(8);
  const std::string& operation = line(9);
  if (!begins(load, "MOVE") || !ends(load, ",R0") || !ends(operation, ",R0")) return false;
  const std::string_view size = pat::sizeView(load);
  const std::string_view x = pat::innerView(load);
  if (!pat::beginsJoined(operation, op, size) || !pat::isJoined(line(10), "MOVE", size, "R0,", x)) return false;
  const std::string_view operand = pat::middleView(operation, 5, 3);
  if (mentionsR0(operand) || mentionsR0(x)) return false;
  set(10, std::string(op).append(size).append(operand).append(",").append(x));
  bas_OptimizerDeleteLines(8, 9);
  return true;
}

// "MOVE.XVAR+0,R0" .. "MOVE.XR2,VAR+56" (six lines) -> "MOVEBLK#24,VAR+0,VAR+40".
bool blockMove() {
  if (!begins(line(10), "MOVE.XR2,")) return false;
  if (!begins(line(5), "MOVE.X") || !ends(line(5), ",R0") || !begins(line(6), "MOVE.X") || !ends(line(6), ",R1") ||
      !begins(line(7), "MOVE.X") || !ends(line(7), ",R2") || !begins(line(8), "MOVE.XR0,") ||
      !begins(line(9), "MOVE.XR1,") || !begins(line(10), "MOVE.XR2,"))
    return false;
  set(10, "MOVEBLK#24," + inner(line(5)) + from(line(8), 9));
  bas_OptimizerDeleteLines(5, 9);
  return true;
}

// The mask that widens an address of the push size to 64 bits; empty for others.
std::string widenMask(std::string_view size) {
  if (size == ".B") return "AND.X#$FF,R0";
  if (size == ".W") return "AND.X#$FFFF,R0";
  if (size == ".L") return "AND.X#$FFFFFFFF,R0";
  return std::string();
}

// POKE through a converted address:
//   "PUSHD.W#53280", "JSRINTEGER2EXTENDED", "MOVE.B#7,R0", "JSRPOKE" -> "MOVE.B#7,53280";
//   "PUSHD.WR3", ... -> "MOVE.WR3,R0", "AND.X#$FFFF,R0", "MOVE.B#7,(R0)".
bool pokeConverted() {
  if (!pat::is(line(10), "JSRPOKE")) return false;
  const std::string& push = line(7);
  const std::string& value = line(9);
  if (!begins(push, "PUSHD") || !begins(line(8), "JSR") || !ends(line(8), "2EXTENDED") || !begins(value, "MOVE.B") ||
      !ends(value, ",R0") || !pat::is(line(10), "JSRPOKE"))
    return false;
  const std::string a = from(push, 8);
  const std::string s = pushSize(push);
  const std::string v = inner(value);
  printstring("POKE Optimierung: #addr = '" + a + "', arg = '" + v + "', size = '" + s + "'");
  if (begins(a, "#")) {
    set(10, "MOVE.B" + v + "," + from(a, 2));
    bas_OptimizerDeleteLines(7, 9);
    return true;
  }
  const std::string mask = widenMask(s);
  if (mask.empty() || mentionsR0(v)) return false;
  set(8, "MOVE" + s + a + ",R0");
  set(9, mask);
  set(10, "MOVE.B" + v + ",(R0)");
  bas_OptimizerDeleteLine(7);
  return true;
}

// "PUSHD.X#$D020", "MOVE.B#7,R0", "JSRPOKE" -> "MOVE.B#7,$D020";
// "PUSHD.XVAR+16", ... -> "MOVE.B#7,(VAR+16)".
bool poke64() {
  if (!pat::is(line(10), "JSRPOKE")) return false;
  const std::string& push = line(8);
  const std::string& value = line(9);
  if (!begins(push, "PUSHD.X") || !begins(value, "MOVE.B") || !ends(value, ",R0") || !pat::is(line(10), "JSRPOKE"))
    return false;
  const std::string a = from(push, 8);
  const bool immediate = begins(a, "#");
  const std::string address = immediate ? from(a, 2) : a;
  if (!immediate && !indirectable(address)) return false;
  const std::string v = inner(value);
  printstring("POKE Optimierung: #addr = '" + address + "', arg = '" + v + "'");
  set(10, immediate ? "MOVE.B" + v + "," + address : "MOVE.B" + v + ",(" + address + ")");
  bas_OptimizerDeleteLines(8, 9);
  return true;
}

// "PUSHD.W#49152", "JSRINTEGER2EXTENDED", "POPD.XR0", "JSRPEEK" -> "MOVE.B49152,R0";
// "PUSHD.WR3", ... -> "MOVE.WR3,R0", "AND.X#$FFFF,R0", "MOVE.B(R0),R0".
bool peekConverted() {
  if (!pat::is(line(10), "JSRPEEK")) return false;
  const std::string& push = line(7);
  if (!begins(push, "PUSHD") || !begins(line(8), "JSR") || !ends(line(8), "2EXTENDED") || !pat::is(line(9), "POPD.XR0") ||
      !pat::is(line(10), "JSRPEEK"))
    return false;
  const std::string a = from(push, 8);
  const std::string s = pushSize(push);
  if (begins(a, "#")) {
    printstring("PEEK Optimierung: #addr = '" + from(a, 2) + "', size = '" + s + "'");
    set(10, "MOVE.B" + from(a, 2) + ",R0");
    bas_OptimizerDeleteLines(7, 9);
    return true;
  }
  const std::string mask = widenMask(s);
  if (mask.empty()) return false;
  set(8, "MOVE" + s + a + ",R0");
  set(9, mask);
  set(10, "MOVE.B(R0),R0");
  bas_OptimizerDeleteLine(7);
  return true;
}

// "MOVE.X#$C000,R0", "JSRPEEK" -> "MOVE.B$C000,R0"; "MOVE.XVAR+8,R0", "JSRPEEK" -> "MOVE.B(VAR+8),R0".
bool peek64() {
  if (!pat::is(line(10), "JSRPEEK")) return false;
  const std::string& load = line(9);
  if (!begins(load, "MOVE.X") || !ends(load, ",R0") || !pat::is(line(10), "JSRPEEK")) return false;
  const std::string x = inner(load);
  const std::string s = sizeOf(load);
  if (!begins(x, "#") && !indirectable(x)) return false;
  if (begins(x, "#")) {
    printstring("PEEK Optimierung: addr = #'" + from(x, 2) + "', size = '" + s + "'");
    set(10, "MOVE.B" + from(x, 2) + ",R0");
  } else {
    printstring("PEEK Optimierung: addr = '" + x + "', size = '" + s + "'");
    set(10, "MOVE.B(" + x + "),R0");
  }
  bas_OptimizerDeleteLine(9);
  return true;
}

// The size and the loaded operand of an operation on a pushed value and a
// loaded one, popped into R1: "PUSHD.WR0", "MOVE.WVAR+6,R0", "POPD.WR1",
// "ADD.WR1,R0" in slots 7-10; or, the operands the other way round,
// "PUSHD.WR0", "MOVE.WVAR+6,R0", "PUSHD.WR0", "POPD.WR1", "POPD.WR0" in
// slots 5-9 before the operation. Found only where the operand names
// neither R0 nor (`keepR1`) R1.
struct PoppedOperand {
  bool Found = false;
  std::string_view Size, Operand;
};

PoppedOperand poppedOperand(std::string_view op, bool reversed, bool keepR1) {
  const int first = reversed ? 5 : 7;
  const std::string& push = line(first);
  const std::string& load = line(first + 1);
  if (!begins(line(10), op) || !begins(push, "PUSHD") || !ends(push, "R0")) return {};
  const std::string_view s = pat::pushSizeView(push);
  if (!begins(load, "MOVE") || pat::sizeView(load) != s || !ends(load, ",R0")) return {};
  if (reversed ? !pat::isJoined(line(7), "PUSHD", s, "R0") || !pat::isJoined(line(8), "POPD", s, "R1") ||
                     !pat::isJoined(line(9), "POPD", s, "R0")
               : !pat::isJoined(line(9), "POPD", s, "R1") || !pat::isJoined(line(10), op, s, "R1,R0"))
    return {};
  const std::string_view x = pat::innerView(load);
  if (mentionsR0(x) || (keepR1 && x.find("R1") != std::string_view::npos)) return {};
  return {true, s, x};
}

// "PUSHD.WR0", "MOVE.WVAR+6,R0", "POPD.WR1", "ADD.WR1,R0" -> "ADD.WVAR+6,R0" (and MULU).
bool operandInR1(std::string_view op) {
  const PoppedOperand p = poppedOperand(op, false, false);
  if (!p.Found) return false;
  set(10, std::string(op).append(p.Size).append(p.Operand).append(",R0"));
  bas_OptimizerDeleteLines(7, 9);
  return true;
}

// "PUSHD.WR0", "MOVE.WVAR+6,R0", "PUSHD.WR0", "POPD.WR1", "POPD.WR0", "SUB.WR1,R0"
//   -> "SUB.WVAR+6,R0" (and DIVU, whose "DIVU.WR1,R0,R0" keeps its second ",R0").
bool reversedOperandInR1(std::string_view op, bool secondResult) {
  const PoppedOperand p = poppedOperand(op, true, false);
  if (!p.Found) return false;
  if (pat::isJoined(line(10), op, p.Size, "R1,R0")) {
    set(10, std::string(op).append(p.Size).append(p.Operand).append(",R0"));
  } else if (secondResult && pat::isJoined(line(10), op, p.Size, "R1,R0", ",R0")) {
    set(10, std::string(op).append(p.Size).append(p.Operand).append(",R0,R0"));
  } else {
    return false;
  }
  bas_OptimizerDeleteLines(5, 9);
  return true;
}

// The same two rules where the lines to come may read R1 and every flag (an
// INLINE line): the popped operand stays in R1, and each flag is set as the
// lines replaced set it. ADD and MULU give the same result either way round,
// and MOVE sets N and Z as the pop did.
// "PUSHD.WR0", "MOVE.WVAR+6,R0", "POPD.WR1", "ADD.WR1,R0" -> "MOVE.WR0,R1", "ADD.WVAR+6,R0" (and MULU).
bool operandKeptInR1(std::string_view op) {
  const PoppedOperand p = poppedOperand(op, false, true);
  if (!p.Found) return false;
  set(9, std::string("MOVE").append(p.Size).append("R0,R1"));
  set(10, std::string(op).append(p.Size).append(p.Operand).append(",R0"));
  bas_OptimizerDeleteLines(7, 8);
  return true;
}

// SUB sets every flag from its operands, which stay as they were popped.
// "PUSHD.WR0", "MOVE.WVAR+6,R0", "PUSHD.WR0", "POPD.WR1", "POPD.WR0", "SUB.WR1,R0"
//   -> "MOVE.WVAR+6,R1", "SUB.WR1,R0".
bool subtrahendKeptInR1() {
  const PoppedOperand p = poppedOperand("SUB", true, true);
  if (!p.Found || !pat::isJoined(line(10), "SUB", p.Size, "R1,R0")) return false;
  set(9, std::string("MOVE").append(p.Size).append(p.Operand).append(",R1"));
  bas_OptimizerDeleteLines(5, 8);
  return true;
}

}  // namespace

bool bas_Optimizer68Kept() { return operandKeptInR1("ADD") || subtrahendKeptInR1() || operandKeptInR1("MULU"); }

bool bas_Optimizer68Memory() {
  return intoMemory("ADD") || intoMemory("SUB") || blockMove() || pokeConverted() || poke64() || peekConverted() ||
         peek64() || operandInR1("ADD") || reversedOperandInR1("SUB", false) || operandInR1("MULU") ||
         reversedOperandInR1("DIVU", true);
}

}  // namespace tav
