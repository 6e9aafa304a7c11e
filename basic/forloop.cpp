// Corvanic's FOR loops; see forloop.h.
#include "basic/forloop.h"

#include <string>

#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/statements.h"
#include "basic/store.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

// A test that leaves the loop when it holds.
void compileTest(const Text& test, int64_t n) {
  bas_CurrentType = 0;
  bas_ScanText = test;
  bas_CompileExpression();
  bas_EmitLine(Text(bas_Target68() ? "POPD.BR0" : voc::JSRPOP_BOOLEAN));
  bas_EmitLine(Text(std::string(voc::BNENEXT_) + std::to_string(n)));
}

void compileStep(const Text& assignment) {
  bas_CurrentType = 0;
  bas_ScanText = assignment;
  bas_CompileAssignment();
}

}  // namespace

void bas_CompileFORHead() {
  const std::string t = bas_ScanText.Elements;
  const int64_t n = bas_For.Count;
  bas_ForEntry entry;
  entry.Number = n;
  std::string assignment = t;
  std::string limit;
  std::string step;
  bool found = false;
  for (std::size_t p = 0; t.size() > 2 && p < t.size() - 2 && !found; ++p) {
    if (t.compare(p, 2, voc::TO) == 0) {
      entry.Down = 0;
      step = "1";
      assignment = t.substr(0, p);
      limit = t.substr(p + 2);
      found = true;
    } else if (t.compare(p, 6, voc::DOWNTO) == 0) {
      entry.Down = 1;
      step = "-1";
      assignment = t.substr(0, p);
      limit = t.substr(p + 6);
      found = true;
    }
  }
  if (!found) bas_Error(bas_ErrToExpected);
  bas_ScanText = Text(assignment);
  bas_CompileAssignment();
  const std::string v = bas_AssignName.Elements;
  if (limit.size() > 4) {
    const std::size_t last = limit.size() - 4;
    for (std::size_t p = 0; p < last; ++p) {
      if (limit.compare(p, 4, voc::STEP) == 0) {
        step = limit.substr(p + 4);
        limit.resize(p);
        break;
      }
    }
  }
  bas_EmitLine(Text("LBLFOR." + std::to_string(n)));
  std::string signedStep;
  if (step.empty() || step.front() != '-') {
    signedStep = "+" + step;
    entry.EndTest = Text(v + static_cast<char>(bas_GreaterEqual) + limit);
    entry.LimitTest = Text(v + ">" + limit);
  } else {
    entry.Down = 1;
    entry.EndTest = Text(v + "<" + limit);
    entry.LimitTest = Text(v + "<" + step.substr(1));
    signedStep = step;
  }
  entry.StepAssign = Text(v + "=" + v + signedStep);
  if (signedStep == "+1" || signedStep == "-1") entry.LimitTest = Text();
  if (signedStep == "-1") entry.EndTest = Text(v + static_cast<char>(bas_LessEqual) + limit);
  bas_OpenConstruct(bas_For, std::move(entry));
}

void bas_CompileFOR() {
  if (bas_For.Depth <= 0) return bas_Error(bas_ErrNextWithoutFor);
  bas_For.Depth -= 1;
  const bas_ForEntry e = bas_For.Stack[static_cast<std::size_t>(bas_For.Depth)];
  if (e.Down == 1 && !e.LimitTest.empty()) {
    compileTest(e.LimitTest, e.Number);
    compileStep(e.StepAssign);
    compileTest(e.EndTest, e.Number);
  } else {
    compileTest(e.EndTest, e.Number);
    compileStep(e.StepAssign);
    if (!e.LimitTest.empty()) compileTest(e.LimitTest, e.Number);
  }
  bas_EmitLine(Text((bas_Target68() ? "BRA.WFOR." : "JMPFOR.") + std::to_string(e.Number)));
  bas_EmitLine(Text(std::string(voc::LBL) + "NEXT." + std::to_string(e.Number)));
}

}  // namespace tav
