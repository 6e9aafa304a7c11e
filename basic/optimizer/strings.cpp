// Three small rule groups: constant loads folded into the negation, PEEK or
// CALL that follows (65 targets); inline string constants made into calls or
// shared with an earlier equal constant (both targets); and stores and loads
// that repeat the line before them (65 targets).
//
// An inline string constant as the factor compiler emits it, slots 5 to 10:
//   JMPSTR.END.4, LBLSTR.4, DCB3, BCH"ABC", LBLSTR.END.4, LDI#STR.4
// (MOVE.X#STR.4,R0 or MOVE.X#:L:STR.4,R0 on the 68QZ64), all four labels
// of one number.
#include <algorithm>
#include <string>
#include <string_view>

#include "basic/labels.h"
#include "basic/optimizer/optimizer.h"
#include "basic/optimizer/patterns.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"

namespace tav {

namespace {

int64_t number(const std::string& s) { return texttoint(Text(s)); }

// The largest length or character code an immediate byte operand takes.
constexpr int64_t kByteMax = 255;

// The parts of an inline string constant in slots 5 to 10, when they are one.
struct InlineString {
  int64_t label = 0;   // n of STR.n
  int64_t length = 0;  // d, from its DCB line
};

// The number of the label of the family that stands in the line between
// head and tail; -1 when the line is not spelt so. Only the generator's
// numbered labels match: a program's own STR.X or STR.END is no constant.
int64_t labelBetween(std::string_view line, std::string_view head, const bas_LabelFamily& family,
                     std::string_view tail = {}) {
  if (line.size() < head.size() + tail.size() || !pat::begins(line, head) || !pat::ends(line, tail)) return -1;
  return bas_LabelNumber(line.substr(head.size(), line.size() - head.size() - tail.size()), family);
}

bool inlineString(InlineString& found) {
  const std::string& s10 = pat::line(10);
  if (!pat::begins(pat::line(7), voc::DCB) || !pat::begins(pat::line(8), voc::BCH)) return false;
  const int64_t n = labelBetween(pat::line(6), voc::LBL, lbl::Str);
  if (n < 0 || labelBetween(pat::line(5), voc::JMP, lbl::StrEnd) != n ||
      labelBetween(pat::line(9), voc::LBL, lbl::StrEnd) != n)
    return false;
  const int64_t loaded = bas_Target68() ? std::max(labelBetween(s10, voc::MOVE_Ximm, lbl::Str, voc::commaR0),
                                                   labelBetween(s10, voc::MOVE_XimmL, lbl::Str, voc::commaR0))
                                        : labelBetween(s10, voc::LDIimm, lbl::Str);
  if (loaded != n) return false;
  found.label = n;
  found.length = number(pat::from(pat::line(7), 4));
  return true;
}

}  // namespace

bool bas_OptimizerNegPeek() {
  const std::string& s9 = pat::line(9);
  const std::string& s10 = pat::line(10);
  // LDIVAR+6, JSRLOBYTE  ->  LDAVAR+6
  // LDIVAR+6, JSRHIBYTE  ->  LDAVAR+7
  if (pat::begins(s9, voc::LDIVARplus)) {
    if (pat::is(s10, "JSRLOBYTE")) {
      pat::set(10, std::string(voc::LDA) + pat::from(s9, 4));
      bas_OptimizerDeleteLine(9);
      return true;
    }
    if (pat::is(s10, "JSRHIBYTE") && pat::isDecimal(pat::from(s9, 8))) {
      pat::set(10, std::string(voc::LDAVARplus) + std::to_string(number(pat::from(s9, 8)) + 1));
      bas_OptimizerDeleteLine(9);
      return true;
    }
  }
  // LDI#0, STIVAR+6  ->  STZVAR+6, STZVAR+7
  if (pat::is(s9, voc::LDIimm0) && pat::begins(s10, voc::STIVARplus) && pat::isDecimal(pat::from(s10, 8))) {
    const std::string high = std::string(voc::STZVARplus) + std::to_string(number(pat::from(s10, 8)) + 1);
    pat::set(9, std::string(voc::STZ) + pat::from(s10, 4));
    pat::set(10, high);
    return true;
  }
  if (pat::begins(s9, voc::LDIimm)) {
    const std::string operand = pat::from(s9, 5);
    // LDI#5, JSRNEG.INTEGER  ->  LDI#65531; the negation of 0 is 0.
    if (pat::is(s10, "JSRNEG.INTEGER") && pat::isDecimal(operand)) {
      const uint64_t negated = (65536u - static_cast<uint64_t>(number(operand))) & 0xFFFFu;
      pat::set(10, std::string(voc::LDIimm) + std::to_string(negated));
      bas_OptimizerDeleteLine(9);
      return true;
    }
    // LDI#49152, JSRPEEK  ->  LDA49152
    if (pat::is(s10, "JSRPEEK")) {
      pat::set(10, std::string(voc::LDA) + operand);
      bas_OptimizerDeleteLine(9);
      return true;
    }
    // LDI#768, JSRCALL  ->  JSR768
    if (pat::is(s10, "JSRCALL")) {
      pat::set(10, std::string(voc::JSR) + operand);
      bas_OptimizerDeleteLine(9);
      return true;
    }
  }
  return false;
}

bool bas_OptimizerStrings() {
  InlineString str;
  if (!inlineString(str)) return false;
  const bool target68 = bas_Target68();
  const int64_t d = str.length;
  // "" -> JSRSTR.NIL
  if (d == 0) {
    pat::set(10, std::string(voc::JSRSTR_NIL));
    bas_OptimizerDeleteLines(5, 9);
    return true;
  }
  const std::string s = pat::from(pat::line(8), 5).substr(0, static_cast<std::size_t>(std::max<int64_t>(d, 0)));
  // A constant whose DCB length does not match its characters is left as
  // the compiler made it.
  if (static_cast<int64_t>(s.size()) != d) return false;
  const int64_t c = static_cast<unsigned char>(s[0]);
  // "A" -> LDA#65, JSRCHAR (MOVE.B#65,R0, JSRCHAR)
  if (d == 1) {
    pat::set(9, target68 ? std::string(voc::MOVE_Bimm) + std::to_string(c) + std::string(voc::commaR0)
                        : std::string(voc::LDAimm) + std::to_string(c));
    pat::set(10, "JSRCHAR");
    bas_OptimizerDeleteLines(5, 8);
    return true;
  }
  // "***" -> LDA#42, JSRPUSH.BYTE, LDA#3, JSRREPEATASC (PUSHD.B#42, MOVE.B#3,R0, JSRREPEATASC)
  if (d <= kByteMax && s.find_first_not_of(s[0]) == std::string::npos) {
    if (target68) {
      pat::set(8, std::string(voc::PUSHD_Bimm) + std::to_string(c));
      pat::set(9, std::string(voc::MOVE_Bimm) + std::to_string(d) + std::string(voc::commaR0));
      pat::set(10, "JSRREPEATASC");
      bas_OptimizerDeleteLines(5, 7);
    } else {
      pat::set(7, std::string(voc::LDAimm) + std::to_string(c));
      pat::set(8, std::string(voc::JSRPUSH_BYTE));
      pat::set(9, std::string(voc::LDAimm) + std::to_string(d));
      pat::set(10, "JSRREPEATASC");
      bas_OptimizerDeleteLines(5, 6);
    }
    return true;
  }
  // A constant equal to an earlier one loads the earlier one's address.
  for (int64_t j = 0; j < bas_StringConstantCount; ++j) {
    const auto k = static_cast<std::size_t>(j);
    if (bas_StringConstants[k].Elements != s) continue;
    // The entry is this very constant, seen again in a later pass: it
    // stays where it is, since the entry points at it.
    if (bas_StringConstantValues[k] == str.label) return false;
    const std::string label = bas_Label(lbl::Str, bas_StringConstantValues[k]);
    pat::set(10, target68 ? std::string(voc::MOVE_Ximm) + label + std::string(voc::commaR0)
                         : std::string(voc::LDIimm) + label);
    bas_OptimizerDeleteLines(5, 9);
    return true;
  }
  bas_StringConstants.push_back(Text(s));
  bas_StringConstantValues.push_back(str.label);
  bas_StringConstantCount += 1;
  return false;
}

bool bas_OptimizerLoadZero() {
  const std::string& s5 = pat::line(5);
  const std::string& s6 = pat::line(6);
  // LDAVAR+4, STAVAR+4  ->  LDAVAR+4
  if (pat::begins(s5, "LD") && pat::begins(s6, "ST") && std::string_view(s6).substr(2) == std::string_view(s5).substr(2)) {
    printstring("Optimierung: 4");
    bas_OptimizerDeleteLine(6);
    return true;
  }
  // STAVAR+4, LDAVAR+4  ->  STAVAR+4
  if (pat::begins(s5, "ST") && pat::begins(s6, "LD") && std::string_view(s6).substr(2) == std::string_view(s5).substr(2)) {
    bas_OptimizerDeleteLine(6);
    return true;
  }
  // LDA#0, STAVAR+4  ->  STZVAR+4
  if (pat::is(s5, voc::LDAimm0) && pat::begins(s6, voc::STA)) {
    pat::set(5, std::string(voc::STZ) + pat::from(s6, 4));
    bas_OptimizerDeleteLine(6);
    return true;
  }
  // LDIVAR+4, STAVAR+6  ->  LDAVAR+4, STAVAR+6
  // LDI#300, STAVAR+6     ->  LDA#44, STAVAR+6 (the low byte of the constant)
  if (pat::begins(s5, voc::LDI) && pat::begins(s6, voc::STA)) {
    std::string operand = pat::from(s5, 4);
    if (operand.starts_with('#')) {
      if (!pat::isDecimal(operand.substr(1))) return false;
      operand = "#" + std::to_string(number(operand.substr(1)) & 0xFF);
    }
    pat::set(5, std::string(voc::LDA) + operand);
    return true;
  }
  return false;
}

}  // namespace tav
