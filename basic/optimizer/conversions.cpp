// Conversion rules of the 65 targets: a value pushed, converted by a runtime
// call and popped again becomes nothing (narrowing), "LDY#0" and a clearing
// call (widening), or a folded constant. Slots 7 to 10 only.
#include <string>
#include <string_view>

#include "basic/optimizer/optimizer.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"

namespace tav {

namespace {

const std::string& slot(int k) { return bas_OptimizerWindow[static_cast<std::size_t>(k)].Elements; }
void setSlot(int k, std::string line) { bas_OptimizerWindow[static_cast<std::size_t>(k)] = Text(std::move(line)); }
std::string from(const std::string& s, std::size_t n) { return s.size() >= n ? s.substr(n - 1) : std::string(); }

bool isDecimal(std::string_view s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isPop(const std::string& s) { return s == voc::JSRPOP_BOOLEAN || s == "JSRPOP.BYTE"; }

// Whether s is a, b, c and d joined, without building the joined text.
bool isJoined(const std::string& s, std::string_view a, std::string_view b, std::string_view c = {},
              std::string_view d = {}) {
  std::string_view v(s);
  for (std::string_view part : {a, b, c, d}) {
    if (!v.starts_with(part)) return false;
    v.remove_prefix(part.size());
  }
  return v.empty();
}

// slot 8 is the push of `from`; slot 9 the conversion to `to`.
bool conversion(std::string_view fromType, std::string_view toType) {
  return isJoined(slot(8), voc::JSRPUSH_, fromType) && isJoined(slot(9), voc::JSR, fromType, "2", toType);
}
bool popOf(std::string_view type) { return isJoined(slot(10), voc::JSRPOP_, type); }

// The widenings shared by BOOLEAN and BYTE sources (rules 4.2-4.4, 6.2-6.4):
// the high bytes become zero.
bool widenSmall(std::string_view fromType) {
  // JSRPUSH.BYTE, JSRBYTE2INTEGER, JSRPOP.INTEGER  ->  LDY#0
  if (conversion(fromType, "INTEGER") && popOf("INTEGER")) {
    setSlot(8, std::string(voc::LDYimm0));
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.BYTE, JSRBYTE2LONGINT, JSRPOP.LONGINT  ->  LDY#0, JSRCLR.LONGINT
  // (and the same to EXTENDED with JSRCLR.EXTENDED)
  for (std::string_view wide : {std::string_view("LONGINT"), std::string_view("EXTENDED")}) {
    if (conversion(fromType, wide) && popOf(wide)) {
      setSlot(8, std::string(voc::LDYimm0));
      setSlot(9, "JSRCLR." + std::string(wide));
      bas_OptimizerDeleteLine(10);
      return true;
    }
  }
  return false;
}

// A LONGINT loaded only for its high word: JSRLDMEM.LONGINT, DCWVAR+12,
// JSRHIWORD  ->  LDIVAR+14. The address must be a plain decimal offset.
bool highWord() {
  if (slot(8) != "JSRLDMEM.LONGINT" || slot(10) != "JSRHIWORD") return false;
  const std::string op = from(slot(9), 4);
  const std::size_t plus = op.find('+');
  const std::string prefix = plus == std::string::npos ? std::string() : op.substr(0, plus + 1);
  const std::string number = plus == std::string::npos ? op : op.substr(plus + 1);
  if (!isDecimal(number)) return false;
  setSlot(8, std::string(voc::LDI) + prefix + std::to_string(texttoint(Text(number)) + 2));
  bas_OptimizerDeleteLines(9, 10);
  return true;
}

// The rewrite shared by rules 12.2 and 13: LDI#300, STZZP.LONGINT+2, LDX#2,
// JSRLONGINT  ->  JSRLDNUM.LONGINT, DCL300.
void constantToLongint() {
  setSlot(9, "JSRLDNUM.LONGINT");
  setSlot(10, std::string(voc::DCL) + from(slot(7), 5));
  bas_OptimizerDeleteLines(7, 8);
}

}  // namespace

bool bas_OptimizerConversions() {
  const std::string& s7 = slot(7);
  const std::string& s8 = slot(8);
  const std::string& s9 = slot(9);
  const std::string& s10 = slot(10);
  // Every rule ends in a runtime call in slot 10.
  if (!s10.starts_with(voc::JSR)) return false;

  // 1. LDA#5, JSRPUSH.BYTE, JSRBYTE2INTEGER  ->  LDI#5, JSRPUSH.INTEGER
  if (s8.starts_with(voc::LDAimm) && s9 == voc::JSRPUSH_BYTE && s10 == "JSRBYTE2INTEGER") {
    setSlot(9, std::string(voc::LDIimm) + from(s8, 5));
    setSlot(10, std::string(voc::JSRPUSH_INTEGER));
    bas_OptimizerDeleteLine(8);
    return true;
  }
  // 2. JSRLDMEM.LONGINT, DCWVAR+12, JSRHIWORD  ->  LDIVAR+14
  if (highWord()) return true;
  // 3. LDA#7, JSRPUSH.BYTE, JSRBYTE2BOOLEAN, JSRPOP.BOOLEAN  ->  LDA#1
  if (s7.starts_with(voc::LDAimm) && isDecimal(from(s7, 5)) && s8 == voc::JSRPUSH_BYTE && s9 == "JSRBYTE2BOOLEAN" &&
      s10 == voc::JSRPOP_BOOLEAN) {
    setSlot(7, std::string(texttoint(Text(from(s7, 5))) != 0 ? voc::LDAimm1 : voc::LDAimm0));
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // 4. From BOOLEAN.
  // JSRPUSH.BOOLEAN, JSRBOOLEAN2BYTE, JSRPOP.BYTE  ->  (nothing)
  if (conversion("BOOLEAN", "BYTE") && popOf("BYTE")) {
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  if (widenSmall("BOOLEAN")) return true;
  // 5. JSRPUSH.BYTE, JSRPOP.BOOLEAN  ->  JSRBOOL.BYTE
  if (s9 == voc::JSRPUSH_BYTE && s10 == voc::JSRPOP_BOOLEAN) {
    setSlot(10, "JSRBOOL.BYTE");
    bas_OptimizerDeleteLine(9);
    return true;
  }
  // 6. From BYTE.
  // JSRPUSH.BYTE, JSRBYTE2BOOLEAN, a pop  ->  JSRBOOL.BYTE
  if (conversion("BYTE", "BOOLEAN") && isPop(s10)) {
    setSlot(8, "JSRBOOL.BYTE");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  if (widenSmall("BYTE")) return true;
  // 7. From INTEGER.
  // JSRPUSH.INTEGER, JSRINTEGER2BOOLEAN, a pop  ->  JSRBOOL.INTEGER
  if (conversion("INTEGER", "BOOLEAN") && isPop(s10)) {
    setSlot(8, "JSRBOOL.INTEGER");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.INTEGER, JSRINTEGER2BYTE, JSRPOP.BYTE  ->  (nothing)
  if (conversion("INTEGER", "BYTE") && popOf("BYTE")) {
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // JSRPUSH.INTEGER, JSRINTEGER2LONGINT, JSRPOP.LONGINT  ->  JSRCLR.LONGINT (and EXTENDED)
  for (std::string_view wide : {std::string_view("LONGINT"), std::string_view("EXTENDED")}) {
    if (conversion("INTEGER", wide) && popOf(wide)) {
      setSlot(8, "JSRCLR." + std::string(wide));
      bas_OptimizerDeleteLines(9, 10);
      return true;
    }
  }
  // 8. From LONGINT.
  // JSRPUSH.LONGINT, JSRLONGINT2BOOLEAN, a pop  ->  JSRBOOL.LONGINT
  if (conversion("LONGINT", "BOOLEAN") && isPop(s10)) {
    setSlot(8, "JSRBOOL.LONGINT");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.LONGINT, JSRLONGINT2BYTE, JSRPOP.BYTE  ->  (nothing)
  if (conversion("LONGINT", "BYTE") && popOf("BYTE")) {
    printstring("Optimierung: 30");
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // JSRPUSH.LONGINT, JSRLONGINT2INTEGER, JSRPOP.INTEGER  ->  (nothing)
  if (conversion("LONGINT", "INTEGER") && popOf("INTEGER")) {
    printstring("Optimierung: 29");
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // JSRPUSH.LONGINT, JSRLONGINT2EXTENDED, JSRPOP.EXTENDED  ->  JSRCLR.LONGTEMP
  if (conversion("LONGINT", "EXTENDED") && popOf("EXTENDED")) {
    setSlot(8, "JSRCLR.LONGTEMP");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // 9. From EXTENDED.
  // JSRPUSH.EXTENDED, JSREXTENDED2BOOLEAN, a pop  ->  JSRBOOL.EXTENDED
  if (conversion("EXTENDED", "BOOLEAN") && isPop(s10)) {
    setSlot(8, "JSRBOOL.EXTENDED");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.EXTENDED, JSREXTENDED2BYTE, JSRPOP.BYTE  ->  (nothing); the same to INTEGER and LONGINT
  for (std::string_view narrow : {std::string_view("BYTE"), std::string_view("INTEGER"), std::string_view("LONGINT")}) {
    if (conversion("EXTENDED", narrow) && popOf(narrow)) {
      bas_OptimizerDeleteLines(8, 10);
      return true;
    }
  }
  // 10. JSRPUSH.INTEGER, JSRINTEGER2BYTE  ->  JSRPUSH.BYTE
  if (s9 == voc::JSRPUSH_INTEGER && s10 == "JSRINTEGER2BYTE") {
    setSlot(10, std::string(voc::JSRPUSH_BYTE));
    bas_OptimizerDeleteLine(9);
    return true;
  }
  // 11. JSRPUSH.BYTE, JSRBYTE2INTEGER  ->  LDY#0, JSRPUSH.INTEGER
  if (s9 == voc::JSRPUSH_BYTE && s10 == "JSRBYTE2INTEGER") {
    setSlot(9, std::string(voc::LDYimm0));
    setSlot(10, std::string(voc::JSRPUSH_INTEGER));
    return true;
  }
  // 12. LDA#5, STZZP.LONGINT+2, LDX#1, JSRINTEGER  ->  LDI#5
  //     LDA#5, STZZP.LONGINT+2, LDX#1, JSRLONGINT  ->  JSRLDNUM.LONGINT, DCL5
  if (s7.starts_with(voc::LDAimm) && s8 == "STZZP.LONGINT+2" && s9 == voc::LDXimm1) {
    if (s10 == "JSRINTEGER") {
      printstring("Optimierung: 19");
      setSlot(7, std::string(voc::LDIimm) + from(s7, 5));
      bas_OptimizerDeleteLines(8, 10);
      return true;
    }
    if (s10 == "JSRLONGINT") {
      printstring("Optimierung: 20");
      constantToLongint();
      return true;
    }
  }
  // 13. LDI#300, STZZP.LONGINT+2, LDX#2, JSRLONGINT  ->  JSRLDNUM.LONGINT, DCL300
  if (s7.starts_with(voc::LDIimm) && s8 == "STZZP.LONGINT+2" && s9 == voc::LDXimm2 && s10 == "JSRLONGINT") {
    printstring("Optimierung: 18");
    constantToLongint();
    return true;
  }
  return false;
}

}  // namespace tav
