// Conversion rules of the 65 targets: a value pushed, converted by a runtime
// call and popped again becomes nothing (narrowing), "LDY#0" and a clearing
// call (widening), or a folded constant. Slots 7 to 10 only.
#include <string>
#include <string_view>

#include "basic/optimizer/optimizer.h"
#include "basic/optimizer/patterns.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"

namespace tav {

namespace {



bool isPop(const std::string& s) { return s == voc::JSRPOP_BOOLEAN || s == "JSRPOP.BYTE"; }


// slot 8 is the push of `from`; slot 9 the conversion to `to`.
bool conversion(std::string_view fromType, std::string_view toType) {
  // The call's first letter of the type tells nearly every window apart.
  const std::string& call = pat::line(9);
  if (call.size() < 4 || call[3] != fromType[0]) return false;
  return pat::isJoined(pat::line(8), voc::JSRPUSH_, fromType) && pat::isJoined(pat::line(9), voc::JSR, fromType, "2", toType);
}
bool popOf(std::string_view type) { return pat::isJoined(pat::line(10), voc::JSRPOP_, type); }

// The widenings shared by BOOLEAN and BYTE sources (rules 4.2-4.4, 6.2-6.4):
// the high bytes become zero.
bool widenSmall(std::string_view fromType) {
  // JSRPUSH.BYTE, JSRBYTE2INTEGER, JSRPOP.INTEGER  ->  LDY#0
  if (conversion(fromType, "INTEGER") && popOf("INTEGER")) {
    pat::set(8, std::string(voc::LDYimm0));
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.BYTE, JSRBYTE2LONGINT, JSRPOP.LONGINT  ->  LDY#0, JSRCLR.LONGINT
  // (and the same to EXTENDED with JSRCLR.EXTENDED)
  for (std::string_view wide : {std::string_view("LONGINT"), std::string_view("EXTENDED")}) {
    if (conversion(fromType, wide) && popOf(wide)) {
      pat::set(8, std::string(voc::LDYimm0));
      pat::set(9, "JSRCLR." + std::string(wide));
      bas_OptimizerDeleteLine(10);
      return true;
    }
  }
  return false;
}

// A LONGINT loaded only for its high word: JSRLDMEM.LONGINT, DCWVAR+12,
// JSRHIWORD  ->  LDIVAR+14. The address must be a plain decimal offset.
bool highWord() {
  if (!pat::is(pat::line(8), "JSRLDMEM.LONGINT") || !pat::is(pat::line(10), "JSRHIWORD")) return false;
  const std::string op = pat::from(pat::line(9), 4);
  const std::size_t plus = op.find('+');
  const std::string prefix = plus == std::string::npos ? std::string() : op.substr(0, plus + 1);
  const std::string number = plus == std::string::npos ? op : op.substr(plus + 1);
  if (!pat::isDecimal(number)) return false;
  pat::set(8, std::string(voc::LDI) + prefix + std::to_string(texttoint(Text(number)) + 2));
  bas_OptimizerDeleteLines(9, 10);
  return true;
}

// The rewrite shared by rules 12.2 and 13: LDI#300, STZZP.LONGINT+2, LDX#2,
// JSRLONGINT  ->  JSRLDNUM.LONGINT, DCL300.
void constantToLongint() {
  pat::set(9, "JSRLDNUM.LONGINT");
  pat::set(10, std::string(voc::DCL) + pat::from(pat::line(7), 5));
  bas_OptimizerDeleteLines(7, 8);
}

}  // namespace

bool bas_OptimizerConversions() {
  const std::string& s7 = pat::line(7);
  const std::string& s8 = pat::line(8);
  const std::string& s9 = pat::line(9);
  const std::string& s10 = pat::line(10);
  // Every rule ends in a runtime call in slot 10.
  if (!pat::begins(s10, voc::JSR)) return false;
  // The conversion rules need a push in slot 8 and a call in slot 9.
  const bool converts = pat::begins(s8, voc::JSRPUSH_) && pat::begins(s9, voc::JSR);

  // 1. LDA#5, JSRPUSH.BYTE, JSRBYTE2INTEGER  ->  LDI#5, JSRPUSH.INTEGER
  if (pat::begins(s8, voc::LDAimm) && pat::is(s9, voc::JSRPUSH_BYTE) && pat::is(s10, "JSRBYTE2INTEGER")) {
    pat::set(9, std::string(voc::LDIimm) + pat::from(s8, 5));
    pat::set(10, std::string(voc::JSRPUSH_INTEGER));
    bas_OptimizerDeleteLine(8);
    return true;
  }
  // 2. JSRLDMEM.LONGINT, DCWVAR+12, JSRHIWORD  ->  LDIVAR+14
  if (highWord()) return true;
  // 3. LDA#7, JSRPUSH.BYTE, JSRBYTE2BOOLEAN, JSRPOP.BOOLEAN  ->  LDA#1
  if (pat::begins(s7, voc::LDAimm) && pat::isDecimal(pat::from(s7, 5)) && pat::is(s8, voc::JSRPUSH_BYTE) && pat::is(s9, "JSRBYTE2BOOLEAN") &&
      pat::is(s10, voc::JSRPOP_BOOLEAN)) {
    pat::set(7, std::string(texttoint(Text(pat::from(s7, 5))) != 0 ? voc::LDAimm1 : voc::LDAimm0));
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // 4. From BOOLEAN.
  // JSRPUSH.BOOLEAN, JSRBOOLEAN2BYTE, JSRPOP.BYTE  ->  (nothing)
  if (converts && conversion("BOOLEAN", "BYTE") && popOf("BYTE")) {
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  if (converts && widenSmall("BOOLEAN")) return true;
  // 5. JSRPUSH.BYTE, JSRPOP.BOOLEAN  ->  JSRBOOL.BYTE
  if (pat::is(s9, voc::JSRPUSH_BYTE) && pat::is(s10, voc::JSRPOP_BOOLEAN)) {
    pat::set(10, "JSRBOOL.BYTE");
    bas_OptimizerDeleteLine(9);
    return true;
  }
  // 6. From BYTE.
  // JSRPUSH.BYTE, JSRBYTE2BOOLEAN, a pop  ->  JSRBOOL.BYTE
  if (converts && conversion("BYTE", "BOOLEAN") && isPop(s10)) {
    pat::set(8, "JSRBOOL.BYTE");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  if (converts && widenSmall("BYTE")) return true;
  // 7. From INTEGER.
  // JSRPUSH.INTEGER, JSRINTEGER2BOOLEAN, a pop  ->  JSRBOOL.INTEGER
  if (converts && conversion("INTEGER", "BOOLEAN") && isPop(s10)) {
    pat::set(8, "JSRBOOL.INTEGER");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.INTEGER, JSRINTEGER2BYTE, JSRPOP.BYTE  ->  (nothing)
  if (converts && conversion("INTEGER", "BYTE") && popOf("BYTE")) {
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // JSRPUSH.INTEGER, JSRINTEGER2LONGINT, JSRPOP.LONGINT  ->  JSRCLR.LONGINT (and EXTENDED)
  for (std::string_view wide : {std::string_view("LONGINT"), std::string_view("EXTENDED")}) {
    if (converts && conversion("INTEGER", wide) && popOf(wide)) {
      pat::set(8, "JSRCLR." + std::string(wide));
      bas_OptimizerDeleteLines(9, 10);
      return true;
    }
  }
  // 8. From LONGINT.
  // JSRPUSH.LONGINT, JSRLONGINT2BOOLEAN, a pop  ->  JSRBOOL.LONGINT
  if (converts && conversion("LONGINT", "BOOLEAN") && isPop(s10)) {
    pat::set(8, "JSRBOOL.LONGINT");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.LONGINT, JSRLONGINT2BYTE, JSRPOP.BYTE  ->  (nothing)
  if (converts && conversion("LONGINT", "BYTE") && popOf("BYTE")) {
    printstring("Optimierung: 30");
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // JSRPUSH.LONGINT, JSRLONGINT2INTEGER, JSRPOP.INTEGER  ->  (nothing)
  if (converts && conversion("LONGINT", "INTEGER") && popOf("INTEGER")) {
    printstring("Optimierung: 29");
    bas_OptimizerDeleteLines(8, 10);
    return true;
  }
  // JSRPUSH.LONGINT, JSRLONGINT2EXTENDED, JSRPOP.EXTENDED  ->  JSRCLR.LONGTEMP
  if (converts && conversion("LONGINT", "EXTENDED") && popOf("EXTENDED")) {
    pat::set(8, "JSRCLR.LONGTEMP");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // 9. From EXTENDED.
  // JSRPUSH.EXTENDED, JSREXTENDED2BOOLEAN, a pop  ->  JSRBOOL.EXTENDED
  if (converts && conversion("EXTENDED", "BOOLEAN") && isPop(s10)) {
    pat::set(8, "JSRBOOL.EXTENDED");
    bas_OptimizerDeleteLines(9, 10);
    return true;
  }
  // JSRPUSH.EXTENDED, JSREXTENDED2BYTE, JSRPOP.BYTE  ->  (nothing); the same to INTEGER and LONGINT
  for (std::string_view narrow : {std::string_view("BYTE"), std::string_view("INTEGER"), std::string_view("LONGINT")}) {
    if (converts && conversion("EXTENDED", narrow) && popOf(narrow)) {
      bas_OptimizerDeleteLines(8, 10);
      return true;
    }
  }
  // 10. JSRPUSH.INTEGER, JSRINTEGER2BYTE  ->  JSRPUSH.BYTE
  if (pat::is(s9, voc::JSRPUSH_INTEGER) && pat::is(s10, "JSRINTEGER2BYTE")) {
    pat::set(10, std::string(voc::JSRPUSH_BYTE));
    bas_OptimizerDeleteLine(9);
    return true;
  }
  // 11. JSRPUSH.BYTE, JSRBYTE2INTEGER  ->  LDY#0, JSRPUSH.INTEGER
  if (pat::is(s9, voc::JSRPUSH_BYTE) && pat::is(s10, "JSRBYTE2INTEGER")) {
    pat::set(9, std::string(voc::LDYimm0));
    pat::set(10, std::string(voc::JSRPUSH_INTEGER));
    return true;
  }
  // 12. LDA#5, STZZP.LONGINT+2, LDX#1, JSRINTEGER  ->  LDI#5
  //     LDA#5, STZZP.LONGINT+2, LDX#1, JSRLONGINT  ->  JSRLDNUM.LONGINT, DCL5
  if (pat::begins(s7, voc::LDAimm) && pat::is(s8, "STZZP.LONGINT+2") && pat::is(s9, voc::LDXimm1)) {
    if (pat::is(s10, "JSRINTEGER")) {
      printstring("Optimierung: 19");
      pat::set(7, std::string(voc::LDIimm) + pat::from(s7, 5));
      bas_OptimizerDeleteLines(8, 10);
      return true;
    }
    if (pat::is(s10, "JSRLONGINT")) {
      printstring("Optimierung: 20");
      constantToLongint();
      return true;
    }
  }
  // 13. LDI#300, STZZP.LONGINT+2, LDX#2, JSRLONGINT  ->  JSRLDNUM.LONGINT, DCL300
  if (pat::begins(s7, voc::LDIimm) && pat::is(s8, "STZZP.LONGINT+2") && pat::is(s9, voc::LDXimm2) && pat::is(s10, "JSRLONGINT")) {
    printstring("Optimierung: 18");
    constantToLongint();
    return true;
  }
  return false;
}

}  // namespace tav
