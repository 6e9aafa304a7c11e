// Corvanic's FOR loops; see forloop.h.
#include "basic/forloop.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/labels.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/statements.h"
#include "basic/store.h"
#include "basic/trial.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

// A test that leaves the loop when it holds; the index of its branch line
// among the statement's lines.
std::size_t compileTest(const Text& test, int64_t n) {
  bas_CurrentType = 0;
  bas_ScanText = test;
  bas_CompileExpression();
  bas_EmitLine(Text(bas_Target68() ? "POPD.BR0" : voc::JSRPOP_BOOLEAN));
  bas_EmitLine(Text(std::string(voc::BNE) + bas_Label(lbl::Next, n)));
  return static_cast<std::size_t>(std::max<int64_t>(bas_StatementLineCount, 1) - 1);
}

void compileStep(const Text& assignment) {
  bas_CurrentType = 0;
  bas_ScanText = assignment;
  bas_CompileAssignment();
}

// The exit of a test that a step other than +1 and -1 and the test behind
// it follow: those are expressions of any length, out of a short branch's
// reach. The branch jumps over an absolute jump to the exit instead.
void lengthenExit(std::size_t branch, int64_t n) {
  if (branch >= bas_StatementLines.size()) return;
  const std::string stay = bas_Label(lbl::ForStay, n);
  bas_StatementLines.resize(static_cast<std::size_t>(std::max<int64_t>(bas_StatementLineCount, 0)));
  bas_StatementLines[branch] = Text(std::string(voc::BEQ) + stay);
  bas_StatementLines.insert(bas_StatementLines.begin() + static_cast<std::ptrdiff_t>(branch) + 1,
                            {Text(std::string(voc::JMP) + bas_Label(lbl::Next, n)), Text(std::string(voc::LBL) + stay)});
  bas_StatementLineCount += 2;
}

// A step written as a number, with or without a minus and parentheses
// ("5", "-$10", "-(5)" from DOWNTO ... STEP 5): evaluating it twice costs
// nothing and changes nothing, so such a loop keeps its step in the text.
bool constantStep(std::string_view step) {
  if (step.starts_with('-')) step.remove_prefix(1);
  if (step.size() >= 2 && step.front() == '(' && step.back() == ')') step = step.substr(1, step.size() - 2);
  const bool hex = step.starts_with('$');
  if (hex) step.remove_prefix(1);
  if (step.empty()) return false;
  for (const char c : step) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(hex && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))) return false;
  }
  return true;
}

// The type of the loop variable, 0 when it is none that counts.
int64_t loopVariableType(const Text& name) {
  const int64_t local = bas_FindLocal(name);
  if (local < static_cast<int64_t>(bas_LocalTable.size())) {
    const bas_LocalVariable& l = bas_LocalTable[static_cast<std::size_t>(local)];
    return l.Refers != 0 ? l.Refers : l.Type;
  }
  const int64_t global = bas_FindGlobal(name);
  if (global < static_cast<int64_t>(bas_GlobalTable.size())) {
    const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(global)];
    return g.ElementCount == 0 ? g.Type : 0;
  }
  return 0;
}

// The hidden global that holds the step of every loop whose variable has
// this type, made at its first use. One per type is enough: it is written
// and read within the code of one NEXT, where no code of the program runs
// after the step expression. Its name begins with a blank, which no
// normalised source line holds, so no program can name it.
int64_t stepTemporary(int64_t type) {
  const Text name(" STEP" + std::string(bas_TypeName(type)));
  const int64_t found = bas_FindGlobal(name);
  if (found < static_cast<int64_t>(bas_GlobalTable.size())) return found;
  const int64_t size = bas_TypeSizes[static_cast<std::size_t>(type)];
  if (!bas_AddGlobal({name, type, bas_VarOffset, size, 0, 0})) return -1;
  bas_VarOffset += size;
  return static_cast<int64_t>(bas_GlobalTable.size()) - 1;
}

// The step's one evaluation of the pass, into its hidden global.
void storeStep(const bas_ForEntry& e) {
  bas_CurrentType = bas_ExpectedType(bas_GlobalTable[static_cast<std::size_t>(e.StepTemp)].Type);
  bas_ScanText = e.StepValue;
  bas_CompileExpression();
  bas_CompileStore(Text(), e.StepTemp);
}

// The expressions compiled here for their errors only: their lines are
// taken back. False when one of them has an error.
bool expressionsCompile(std::initializer_list<std::string> texts) {
  const int64_t errors = bas_ErrorCount, lines = bas_StatementLineCount, strings = bas_StringCount;
  for (const std::string& t : texts) {
    if (t.empty()) continue;
    bas_CurrentType = 0;
    bas_ScanText = Text(t);
    bas_CompileExpression();
  }
  bas_StatementLineCount = lines;
  bas_StringCount = strings;
  return bas_ErrorCount == errors;
}

// A loop whose head was refused (error 172) is still opened, without code,
// so that its NEXT adds no error of its own.
void refusedLoop(bas_ForEntry entry) {
  entry.Refused = true;
  bas_OpenConstruct(bas_For, std::move(entry));
}

constexpr std::array<std::string_view, 2> kLimitWords = {voc::TO, voc::DOWNTO};
// Where compileHead looks for STEP itself.
constexpr std::size_t kFindStep = std::string::npos - 1;

void compileHead(const std::string& t, std::size_t at, std::size_t stepAt);

// The head of text t compiled in a trial with its limit word at `at` and
// its STEP at `stepAt`.
bas_TrialOutcome headCompiles(const std::string& t, std::size_t at, std::size_t stepAt) {
  return bas_TryStatement(Text(t), [&] { compileHead(t, at, stepAt); });
}

// The entry of the loop the line being compiled opens.
bas_ForEntry headEntry() {
  bas_ForEntry entry;
  entry.Number = bas_For.Count;
  entry.Position = bas_SourceLines.Done.size();
  entry.Line = bas_NormalLine;
  entry.Unit = bas_LineUnit;
  return entry;
}

// The head FOR text t, its limit word at byte `at` (npos: none), its STEP at
// byte `stepAt` of the limit (npos: none; kFindStep: looked for).
void compileHead(const std::string& t, std::size_t at, std::size_t stepAt) {
  const int64_t n = bas_For.Count;
  bas_ForEntry entry = headEntry();
  std::string assignment = t;
  std::string limit;
  std::string step;
  const bool found = at != std::string::npos;
  if (found) {
    // DOWNTO holds TO: the longer word is the one at the place.
    const std::size_t which = t.compare(at, kLimitWords[1].size(), kLimitWords[1]) == 0 ? 1 : 0;
    entry.Down = which == 1 ? 1 : 0;
    step = which == 1 ? "-1" : "1";
    assignment = t.substr(0, at);
    limit = t.substr(at + kLimitWords[which].size());
  }
  if (!found) bas_Error(bas_ErrToExpected);
  bas_ScanText = Text(assignment);
  bas_CompileAssignment();
  const std::string v = bas_AssignName.Elements;
  if (stepAt == kFindStep) {
    constexpr std::array<std::string_view, 1> kStepWord = {voc::STEP};
    const auto decide = [&](std::size_t q) { return headCompiles(t, at, q); };
    const bas_WordSearch search{kStepWord, false, bas_WordSide::Expression, bas_WordSide::Expression, decide};
    const bas_WordFound stepWord = bas_FindWordOutsideNames(limit, search, limit.size() > 4 ? limit.size() - 4 : 0);
    if (stepWord.Refused) return refusedLoop(std::move(entry));
    stepAt = stepWord.At;
  }
  if (stepAt != std::string::npos && stepAt < limit.size()) {
    step = limit.substr(stepAt + voc::STEP.size());
    limit.resize(stepAt);
  } else {
    stepAt = std::string::npos;
  }
  // The limit and the step are compiled again at NEXT; their errors belong
  // to this line (XANDK beside X and K), and NEXT then adds none.
  if (!expressionsCompile({limit, stepAt != std::string::npos ? step : std::string()}))
    entry.Refused = true;
  bas_EmitLine(Text(std::string(voc::LBL) + bas_Label(lbl::For, n)));
  // DOWNTO counts down whatever sign its STEP is written with.
  if (entry.Down == 1 && !step.empty() && step.front() != '-') step = step == "1" ? "-1" : "-(" + step + ")";
  std::string signedStep;
  // The loop variable in the texts compiled at NEXT, which the person never
  // wrote: the two blanks before it make it the one name it is (RAND beside
  // R is no R AND -1 in RAND=RAND-1), and never a hidden global, whose
  // name begins with one.
  const std::string w = "  " + v;
  const bool negative = !step.empty() && step.front() == '-';
  if (!step.empty() && step != "1" && step != "-1" && !constantStep(step)) {
    const int64_t type = loopVariableType(bas_AssignName);
    if (type == bas_Byte || type == bas_Integer || type == bas_Longint || type == bas_Extended)
      entry.StepTemp = stepTemporary(type);
  }
  if (entry.StepTemp >= 0) {
    // The step's value, or for a negative step its magnitude: -(-A-1) is
    // A+1, the whole expression, not the text behind its first minus.
    const std::string temp = bas_GlobalTable[static_cast<std::size_t>(entry.StepTemp)].Name.Elements;
    entry.StepValue = Text(negative ? "-(" + step + ")" : step);
    step = negative ? "-" + temp : temp;
  }
  if (!negative) {
    signedStep = "+" + step;
    entry.EndTest = Text(w + static_cast<char>(bas_GreaterEqual) + limit);
    // Past the limit, or wrapped past the type's top to below the step: a
    // BYTE loop to 255 in steps of 2 ends too. The step is read before the
    // limit, whose functions may run loops of their own.
    entry.LimitTest = Text("(" + w + "<" + step + ")OR(" + w + ">" + limit + ")");
    if (entry.StepTemp < 0) entry.LimitTest = Text("(" + w + ">" + limit + ")OR(" + w + "<" + step + ")");
  } else {
    entry.Down = 1;
    entry.EndTest = Text(w + "<" + limit);
    entry.LimitTest = Text(w + "<" + step.substr(1));
    signedStep = step;
  }
  entry.StepAssign = Text(v + "=" + w + signedStep);
  if (signedStep == "+1" || signedStep == "-1") entry.LimitTest = Text();
  if (signedStep == "-1") entry.EndTest = Text(w + static_cast<char>(bas_LessEqual) + limit);
  bas_OpenConstruct(bas_For, std::move(entry));
}

}  // namespace

void bas_CompileFORHead() {
  const std::string t = bas_ScanText.Elements;
  // TO and DOWNTO outside the names the program declares: FOR TOTAL=1 TO 3.
  const auto decide = [&](std::size_t at) { return headCompiles(t, at, kFindStep); };
  const bas_WordSearch search{kLimitWords, true, bas_WordSide::Assignment, bas_WordSide::Expression, decide};
  const bas_WordFound limitWord = bas_FindWordOutsideNames(t, search, t.size() > 2 ? t.size() - 2 : 0);
  if (limitWord.Refused) return refusedLoop(headEntry());
  compileHead(t, limitWord.At, kFindStep);
}

void bas_CompileFOR() {
  if (bas_For.Depth <= 0) return bas_Error(bas_ErrNextWithoutFor);
  bas_For.Depth -= 1;
  const bas_ForEntry e = bas_For.Stack[static_cast<std::size_t>(bas_For.Depth)];
  if (e.Refused) return;
  std::size_t first = 0;
  if (e.Down == 1 && !e.LimitTest.empty()) {
    if (e.StepTemp >= 0) storeStep(e);
    first = compileTest(e.LimitTest, e.Number);
    compileStep(e.StepAssign);
    compileTest(e.EndTest, e.Number);
  } else {
    first = compileTest(e.EndTest, e.Number);
    if (e.StepTemp >= 0) storeStep(e);
    compileStep(e.StepAssign);
    if (!e.LimitTest.empty()) compileTest(e.LimitTest, e.Number);
  }
  bas_EmitLine(Text((bas_Target68() ? "BRA.W" : std::string(voc::JMP)) + bas_Label(lbl::For, e.Number)));
  if (!e.LimitTest.empty()) lengthenExit(first, e.Number);
  bas_EmitLine(Text(std::string(voc::LBL) + bas_Label(lbl::Next, e.Number)));
}

}  // namespace tav
