// One pass of the peephole optimizer over the window: the rules shared by
// both targets, the target's own rule groups in their fixed order, and the
// short rules at the end. The first rule that fires ends the pass; the
// window's loop runs the pass again until one ends without a firing.
#include <array>
#include <string>
#include <string_view>

#include "basic/optimizer/optimizer.h"
#include "basic/optimizer/patterns.h"
#include "basic/state.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

// The line from its n-th character (1-based); empty when it is shorter.
std::string_view tail(const std::string& s, std::size_t n) {
  return s.size() >= n ? std::string_view(s).substr(n - 1) : std::string_view();
}

// JSRPUSH.INTEGER, JSRPOP.INTEGER  ->  (nothing), wherever the pair stands.
bool pushPopPair() {
  for (int i = 1; i <= 9; ++i) {
    if (pat::head(i) != 'J' || pat::head(i + 1) != 'J') continue;
    const std::string& next = pat::line(i + 1);
    if (pat::begins(next, voc::JSRPOP_) && pat::isJoined(pat::line(i), voc::JSRPUSH_, tail(next, 8))) {
      bas_OptimizerDeleteLines(i, i + 1);
      return true;
    }
  }
  return false;
}

// What may follow an unconditional jump and still be reached or be needed:
// labels, definitions, listing lines, and the placement and data lines that
// PROMEM and DATA put behind a jump.
constexpr std::array<std::string_view, 22> kKeptAfterJump = {
    "LBL", "EQU", "INS", "TYP", "BAS", "ORG", "DCB", "DCW", "DCL", "DCX", "DCD",
    "DSB", "DSD", "BST", "BCH", "STR", "CHR", "OBJ", "CPU", "ASM", "MDL", "MDE"};

bool keptAfterJump(const std::string& jump, const std::string& line) {
  // The program's end, unreachable after a GOTO that leaves the main
  // program: the 65VU24's linker takes the runtime's end routine, which the
  // runtime's own routines jump to, only for a program that names it once.
  if (pat::is(line, voc::JMPEXITTOSHELL) && !pat::is(jump, voc::JMPEXITTOSHELL)) return true;
  for (std::string_view head : kKeptAfterJump)
    if (pat::begins(line, head)) return true;
  return false;
}

// Whether the routine a JSR calls may POP: the jump that replaces a call
// pushes no return address, so a POP in the routine would take its
// caller's. The runtime's routines never POP; any routine of a program
// that holds a POP may.
bool mayPop(std::string_view routine) {
  return bas_ProgramPops && !bas_RuntimeNames.contains(std::string(routine));
}

// The short rules on slots 9 and 10 that serve both targets.
bool tailRules() {
  const std::string& s9 = pat::line(9);
  const std::string& s10 = pat::line(10);
  // JMPENDIF.4, LBLENDIF.4  ->  LBLENDIF.4
  if (pat::begins(s10, voc::LBL) && pat::isJoined(s9, voc::JMP, tail(s10, 4))) {
    bas_OptimizerDeleteLine(9);
    return true;
  }
  // JSRCHAR, JSRPRINT.STRING  ->  JSRPRINTCHR
  if (pat::is(s9, "JSRCHAR") && pat::is(s10, "JSRPRINT.STRING")) {
    pat::set(10, "JSRPRINTCHR");
    bas_OptimizerDeleteLine(9);
    return true;
  }
  // JSRX, RTS  ->  JMPX, where X cannot POP: X's RTS then returns for both.
  if (pat::begins(s9, voc::JSR) && pat::is(s10, voc::RTS) && !mayPop(std::string_view(s9).substr(voc::JSR.size()))) {
    pat::set(10, std::string(voc::JMP) + pat::from(s9, 4));
    bas_OptimizerDeleteLine(9);
    return true;
  }
  // JMPLOOP.1, LDA#0  ->  JMPLOOP.1
  if (pat::begins(s9, voc::JMP) && !s10.empty() && !keptAfterJump(s9, s10)) {
    bas_OptimizerDeleteLine(10);
    return true;
  }
  // JSRVOID  ->  (nothing)
  if (pat::is(s10, voc::JSRVOID)) {
    bas_OptimizerDeleteLine(10);
    return true;
  }
  return false;
}

bool targetRules() {
  if (bas_Target68())
    return bas_Optimizer68Pairs() || bas_Optimizer68Edges() || bas_Optimizer68Compare() || bas_Optimizer68Memory();
  return bas_OptimizerIncDec() || bas_OptimizerLongint() || bas_OptimizerCompareInteger() || bas_OptimizerCalls() ||
         bas_OptimizerConversions() || bas_OptimizerNegPeek();
}

}  // namespace

void bas_OptimizerOptimizeBlock() {
  bas_OptimizerChanged = 1;
  if (pushPopPair() || targetRules() || bas_OptimizerStrings() || tailRules()) return;
  if (!bas_Target68() && bas_OptimizerLoadZero()) return;
  bas_OptimizerChanged = 0;
}

void bas_OptimizerOptimizeHeldBlock() {
  bas_OptimizerChanged = 1;
  if (bas_Target68() && bas_Optimizer68Kept()) return;
  bas_OptimizerChanged = 0;
}

}  // namespace tav
