// Increment, decrement and shift rules of the 65 targets: X = X + 1 and its
// kin, compiled as load, push, constant, runtime call and store, become the
// processor's own INC, DEC and shift instructions on the variable in memory;
// arithmetic with a small constant calls a specialised runtime routine or
// becomes register instructions.
//
// Contract
// - bas_OptimizerIncDec returns true when one rule rewrote the window.
// - Variable operands are "VAR+n" (globals) and "ZP.REGISTER+n" (register
//   variables); a value occupies bytes n, n+1, ... lowest first.
// - The LONGINT decrement needs thirteen lines: its first three leave through
//   the line writer at once.
#include <cstdint>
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
using pat::line;
using pat::set;

constexpr std::string_view kGlobal = "VAR+";
constexpr std::string_view kRegister = "ZP.REGISTER+";

// A variable operand split into its prefix and byte offset.
struct Operand {
  std::string prefix;
  int64_t offset = 0;
  std::string at(int64_t k) const { return prefix + pat::decimal(offset + k); }
};

bool variable(std::string_view v, Operand& out) {
  for (std::string_view prefix : {kGlobal, kRegister}) {
    if (begins(v, prefix)) {
      out.prefix = std::string(prefix);
      out.offset = pat::number(after(v, prefix.size()));
      return true;
    }
  }
  return false;
}

std::string opt(std::string_view head, int64_t label) { return std::string(head) + bas_Label(lbl::Opt, label); }

// INTEGER variable changed by 1 or 2, slots 6-10:
//   "LDIVAR+12", "JSRPUSH.INTEGER", "LDI#1", "JSRADD.INTEGER", "STIVAR+12"
//     -> "INCVAR+12", "BNEOPT.L", "INCVAR+13", "LBLOPT.L";
//   with "JSRSUB.INTEGER" -> "LDAVAR+12", "BNEOPT.L", "DECVAR+13", "LBLOPT.L", "DECVAR+12";
//   "LDI#2", "JSRMUL.INTEGER" -> "CLC", "ROLVAR+12", "ROLVAR+13";
//   "LDI#2", "JSRDIV.INTEGER" -> "CLC", "RORVAR+13", "RORVAR+12".
bool integerByOne() {
  // The push and the store first: they tell most windows apart.
  if (!pat::is(line(7), "JSRPUSH.INTEGER") || !begins(line(10), "STI")) return false;
  if (!begins(line(6), "LDIVAR+") && !begins(line(6), "LDIZP.REGISTER+")) return false;
  const std::string v = after(line(6), 3);
  Operand x;
  if (!variable(v, x) || !pat::is(line(7), "JSRPUSH.INTEGER") || !pat::isJoined(line(10), "STI", v)) return false;
  const std::string& k = line(8);
  const std::string& op = line(9);
  if (pat::is(k, "LDI#1") && pat::is(op, "JSRADD.INTEGER")) {
    const int64_t l = pat::takeLabels(1);
    set(7, "INC" + v);
    set(8, opt("BNE", l));
    set(9, "INC" + x.at(1));
    set(10, opt("LBL", l));
    bas_OptimizerDeleteLine(6);
    return true;
  }
  if (pat::is(k, "LDI#1") && pat::is(op, "JSRSUB.INTEGER")) {
    const int64_t l = pat::takeLabels(1);
    set(6, "LDA" + v);
    set(7, opt("BNE", l));
    set(8, "DEC" + x.at(1));
    set(9, opt("LBL", l));
    set(10, "DEC" + v);
    return true;
  }
  if (pat::is(k, "LDI#2") && (pat::is(op, "JSRMUL.INTEGER") || pat::is(op, "JSRDIV.INTEGER"))) {
    const bool multiply = pat::is(op, "JSRMUL.INTEGER");
    set(8, "CLC");
    set(9, multiply ? "ROL" + v : "ROR" + x.at(1));
    set(10, multiply ? "ROL" + x.at(1) : "ROR" + v);
    bas_OptimizerDeleteLines(6, 7);
    return true;
  }
  return false;
}

// BYTE variable changed by 1 or 2, slots 6-10:
//   "LDAVAR+3", "JSRPUSH.BYTE", "LDA#1", "JSRADD.BYTE", "STAVAR+3" -> "INCVAR+3"
//   (SUB "DEC", MUL by 2 "ASL", DIV by 2 "LSR").
bool byteByOne() {
  if (!pat::is(line(7), "JSRPUSH.BYTE") || !begins(line(10), "STA")) return false;
  if (!begins(line(6), "LDAVAR+") && !begins(line(6), "LDAZP.REGISTER+")) return false;
  const std::string v = after(line(6), 3);
  if (!pat::is(line(7), "JSRPUSH.BYTE") || !pat::isJoined(line(10), "STA", v)) return false;
  const std::string& k = line(8);
  const std::string& op = line(9);
  std::string_view instruction;
  if (pat::is(k, "LDA#1") && pat::is(op, "JSRADD.BYTE")) instruction = "INC";
  else if (pat::is(k, "LDA#1") && pat::is(op, "JSRSUB.BYTE")) instruction = "DEC";
  else if (pat::is(k, "LDA#2") && pat::is(op, "JSRMUL.BYTE")) instruction = "ASL";
  else if (pat::is(k, "LDA#2") && pat::is(op, "JSRDIV.BYTE")) instruction = "LSR";
  else return false;
  set(10, std::string(instruction) + v);
  bas_OptimizerDeleteLines(6, 9);
  return true;
}

// The LONGINT pattern over all ten slots: load, push, the constant 1, the
// operation `call`, store, with the same operand after both memory calls.
bool longintPattern(std::string_view call, Operand& x, std::string& v) {
  if (!pat::is(line(1), "JSRLDMEM.LONGINT") || !pat::is(line(3), "JSRPUSH.LONGINT") || !pat::is(line(4), "LDA#1") || !pat::is(line(5), "LDY#0") ||
      !begins(line(6), "STZ") || !begins(line(7), "STZ") || line(8) != call || !pat::is(line(9), "JSRSTMEM.LONGINT"))
    return false;
  if (!begins(line(2), "DCW") || !begins(line(10), "DCW") || after(line(2), 3) != after(line(10), 3)) return false;
  v = after(line(2), 3);
  return variable(v, x);
}

// LONGINT variable increased by 1: eight lines in slots 3-10,
//   "INCVAR+20", "BNEOPT.L", "INCVAR+21", "BNEOPT.L", "INCVAR+22", "BNEOPT.L", "INCVAR+23", "LBLOPT.L".
bool longintIncrement() {
  if (!pat::is(line(1), "JSRLDMEM.LONGINT") || !pat::is(line(8), "JSRADD.LONGINT")) return false;
  Operand x;
  std::string v;
  if (!longintPattern("JSRADD.LONGINT", x, v)) return false;
  printstring("Optimierung: 101a");
  printstring(x.prefix == kGlobal ? "Optimierung: 101b" : "Optimierung: 101c");
  const int64_t l = pat::takeLabels(1);
  set(1, "INC" + v);
  set(2, opt("BNE", l));
  set(3, "INC" + x.at(1));
  set(4, opt("BNE", l));
  set(5, "INC" + x.at(2));
  set(6, opt("BNE", l));
  set(7, "INC" + x.at(3));
  set(8, opt("LBL", l));
  bas_OptimizerDeleteLines(9, 10);
  return true;
}

// LONGINT variable decreased by 1: the lowest non-zero byte and every byte
// below it are decremented. Thirteen lines; the first three are written now.
bool longintDecrement() {
  if (!pat::is(line(1), "JSRLDMEM.LONGINT") || !pat::is(line(8), "JSRSUB.LONGINT")) return false;
  Operand x;
  std::string v;
  if (!longintPattern("JSRSUB.LONGINT", x, v)) return false;
  printstring("Optimierung: 100a");
  printstring(x.prefix == kGlobal ? "Optimierung: 100b" : "Optimierung: 100c");
  const int64_t l = pat::takeLabels(3);
  for (const std::string& text : {"LDA" + v, opt("BNE", l), "LDA" + x.at(1)}) {
    set(1, text);
    bas_OptimizerWriteLine();
  }
  const std::string rest[10] = {opt("BNE", l + 1), "LDA" + x.at(2),   opt("BNE", l + 2), "DEC" + x.at(3),
                                opt("LBL", l + 2), "DEC" + x.at(2),   opt("LBL", l + 1), "DEC" + x.at(1),
                                opt("LBL", l),     "DEC" + v};
  for (int k = 0; k < 10; ++k) set(k + 1, rest[k]);
  return true;
}

// INTEGER arithmetic with a constant, slots 5-7 ("JSRPUSH.INTEGER" in slot 5):
//   "LDI#1", "JSRADD.INTEGER" -> "JSRADD1.INTEGER"; "LDI#3", "JSRMUL.INTEGER" -> "JSRMUL3.INTEGER";
//   "LDI#7", "JSRMOD.INTEGER" -> "JSRMOD7.INTEGER"; "LDI#256", "JSRMUL.INTEGER" -> "TAY", "LDA#0".
bool integerConstant() {
  if (!pat::is(line(5), "JSRPUSH.INTEGER")) return false;
  const std::string& k = line(6);
  const std::string& op = line(7);
  if (pat::is(k, "LDI#1") && (pat::is(op, "JSRADD.INTEGER") || pat::is(op, "JSRSUB.INTEGER"))) {
    set(7, pat::is(op, "JSRADD.INTEGER") ? "JSRADD1.INTEGER" : "JSRSUB1.INTEGER");
    bas_OptimizerDeleteLines(5, 6);
    return true;
  }
  if (!begins(k, "LDI#")) return false;
  const int64_t n = pat::number(after(k, 4));
  if (n >= 2 && n <= 9 && (pat::is(op, "JSRMUL.INTEGER") || pat::is(op, "JSRDIV.INTEGER"))) {
    set(7, (pat::is(op, "JSRMUL.INTEGER") ? "JSRMUL" : "JSRDIV") + pat::decimal(n) + ".INTEGER");
    bas_OptimizerDeleteLines(5, 6);
    return true;
  }
  if ((n == 2 || n == 7) && pat::is(op, "JSRMOD.INTEGER")) {
    set(7, "JSRMOD" + pat::decimal(n) + ".INTEGER");
    bas_OptimizerDeleteLines(5, 6);
    return true;
  }
  if (n == 256 && (pat::is(op, "JSRMUL.INTEGER") || pat::is(op, "JSRDIV.INTEGER"))) {
    const bool multiply = pat::is(op, "JSRMUL.INTEGER");
    set(6, multiply ? "TAY" : "TYA");
    set(7, multiply ? "LDA#0" : "LDY#0");
    bas_OptimizerDeleteLine(5);
    return true;
  }
  return false;
}

// BYTE arithmetic, slots 5-7 ("JSRPUSH.BYTE" in slot 5):
//   "LDAVAR+3", "JSRADD.BYTE" -> "CLC", "ADCVAR+3" (SUB: "SEC", "SBC...");
//   "LDA#2"/"LDA#4"/"LDA#8" with "JSRMUL.BYTE" -> one, two or three "ASL" (DIV: "LSR").
bool byteConstant() {
  if (!pat::is(line(5), "JSRPUSH.BYTE")) return false;
  const std::string& k = line(6);
  const std::string& op = line(7);
  if (begins(k, "LDA") && (pat::is(op, "JSRADD.BYTE") || pat::is(op, "JSRSUB.BYTE"))) {
    const bool add = pat::is(op, "JSRADD.BYTE");
    set(7, (add ? "ADC" : "SBC") + after(k, 3));
    set(6, add ? "CLC" : "SEC");
    bas_OptimizerDeleteLine(5);
    return true;
  }
  if (!pat::is(op, "JSRMUL.BYTE") && !pat::is(op, "JSRDIV.BYTE")) return false;
  const std::string shift = pat::is(op, "JSRMUL.BYTE") ? "ASL" : "LSR";
  if (pat::is(k, "LDA#2")) {
    set(5, shift);
    bas_OptimizerDeleteLines(6, 7);
  } else if (pat::is(k, "LDA#4")) {
    set(5, shift);
    set(6, shift);
    bas_OptimizerDeleteLine(7);
  } else if (pat::is(k, "LDA#8")) {
    set(5, shift);
    set(6, shift);
    set(7, shift);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool bas_OptimizerIncDec() {
  return integerByOne() || byteByOne() || longintIncrement() || longintDecrement() || integerConstant() ||
         byteConstant();
}

}  // namespace tav
