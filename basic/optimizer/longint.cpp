// LONGINT and register-variable rules of the 65 targets: the sum of two
// register variables stored into a third becomes an inline four-byte
// addition, and a LONGINT (or an INTEGER made one) times 65536 becomes one
// 16-bit store and two register instructions.
//
// Contract
// - bas_OptimizerLongint returns true when one rule rewrote the window.
// - A register variable is "ZP.REGISTER+n", its LONGINT bytes n..n+3 lowest
//   first; "ZP.LONGINT" is the runtime's LONGINT accumulator in the zero page.
// - The register sum needs thirteen lines: its first five leave through the
//   line writer at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "basic/optimizer/optimizer.h"
#include "basic/optimizer/patterns.h"
#include "tools/diag.h"

namespace tav {
namespace {

using pat::after;
using pat::begins;
using pat::line;
using pat::set;

constexpr std::string_view kRegisterOperand = "DCWZP.REGISTER+";

// "JSRLDMEM.LONGINT", "DCWZP.REGISTER+0", "JSRPUSH.LONGINT", "JSRLDMEM.LONGINT", "DCWZP.REGISTER+4",
// "JSRADD.LONGINT", "JSRSTMEM.LONGINT", "DCWZP.REGISTER+8"
//   -> "CLC", "LDAZP.REGISTER+0", "ADCZP.REGISTER+4", "STAZP.REGISTER+8", ... four bytes.
bool registerSum() {
  if (!pat::is(line(1), "JSRLDMEM.LONGINT") || !begins(line(2), kRegisterOperand) || !pat::is(line(3), "JSRPUSH.LONGINT") ||
      !pat::is(line(4), "JSRLDMEM.LONGINT") || !begins(line(5), kRegisterOperand) || !pat::is(line(6), "JSRADD.LONGINT") ||
      !pat::is(line(7), "JSRSTMEM.LONGINT") || !begins(line(8), kRegisterOperand))
    return false;
  printstring("Optimierung: 99");
  const int64_t a = pat::number(after(line(2), kRegisterOperand.size()));
  const int64_t b = pat::number(after(line(5), kRegisterOperand.size()));
  const int64_t c = pat::number(after(line(8), kRegisterOperand.size()));
  auto r = [](std::string_view op, int64_t n) { return std::string(op) + "ZP.REGISTER+" + pat::decimal(n); };
  for (const std::string& text : {std::string("CLC"), r("LDA", a), r("ADC", b), r("STA", c), r("LDA", a + 1)}) {
    set(1, text);
    bas_OptimizerWriteLine();
  }
  const std::string rest[8] = {r("ADC", b + 1), r("STA", c + 1), r("LDA", a + 2), r("ADC", b + 2),
                               r("STA", c + 2), r("LDA", a + 3), r("ADC", b + 3), r("STA", c + 3)};
  for (int k = 0; k < 8; ++k) set(k + 1, rest[k]);
  return true;
}

// "JSRPUSH.LONGINT", "JSRLDNUM.LONGINT", "DCL65536", "JSRMUL.LONGINT" -> "STIZP.LONGINT+2", "LDA#0", "TAY".
bool longintTimes65536() {
  if (!pat::is(line(7), "JSRPUSH.LONGINT") || !pat::is(line(8), "JSRLDNUM.LONGINT") || !pat::is(line(9), "DCL65536") ||
      !pat::is(line(10), "JSRMUL.LONGINT"))
    return false;
  set(8, "STIZP.LONGINT+2");
  set(9, "LDA#0");
  set(10, "TAY");
  bas_OptimizerDeleteLine(7);
  return true;
}

// "JSRPUSH.INTEGER", "JSRINTEGER2LONGINT", "JSRLDNUM.LONGINT", "DCL65536", "JSRMUL.LONGINT"
//   -> "STIZP.LONGINT+2", "LDA#0", "TAY".
bool integerTimes65536() {
  if (!pat::is(line(6), "JSRPUSH.INTEGER") || !pat::is(line(7), "JSRINTEGER2LONGINT") || !pat::is(line(8), "JSRLDNUM.LONGINT") ||
      !pat::is(line(9), "DCL65536") || !pat::is(line(10), "JSRMUL.LONGINT"))
    return false;
  set(8, "STIZP.LONGINT+2");
  set(9, "LDA#0");
  set(10, "TAY");
  bas_OptimizerDeleteLines(6, 7);
  return true;
}

}  // namespace

bool bas_OptimizerLongint() { return registerSum() || longintTimes65536() || integerTimes65536(); }

}  // namespace tav
