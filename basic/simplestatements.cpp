// Corvanic's simple statements; see bas_CompileSimpleStatement in linecompiler.h.
#include <string>
#include <string_view>

#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/forloop.h"
#include "basic/linecompiler.h"
#include "basic/procedures.h"
#include "basic/reference.h"
#include "basic/reserved.h"
#include "basic/results.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/statements.h"
#include "basic/store.h"
#include "basic/trial.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"

namespace tav {

namespace {

bool startsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0 && s.size() >= p.size(); }

void popTyped(int64_t type) { bas_EmitTypedPlain(bas_PopText(), type); }

void compileCall(int64_t index) {
  const bas_Procedure& proc = bas_ProcTable[static_cast<std::size_t>(index)];
  bas_CallProc = index;
  bas_CallArgCount = 0;
  bas_ScanText = Text(bas_ScanText.Elements.substr(proc.Name.Elements.size()));
  const int64_t count = std::min<int64_t>(proc.ParamCount, bas_MaxParams);
  int64_t expected = 0;
  for (int64_t k = 1; k <= count; ++k) {
    bas_CallArgCount = k;
    expected = proc.ParamTypes[static_cast<std::size_t>(k)] & 0xFF;
    auto [rest, kind] = bas_SplitAtSeparator();
    if (kind == bas_SepSemicolon || kind == bas_SepColon) return bas_Error(bas_ErrCommaExpected);
    if (expected >= 100) {
      bas_CurrentType = expected;
      bas_CompileVARPTR();
    } else {
      bas_CurrentType = 0;
      bas_CompileExpression();
    }
    const int64_t t = bas_CurrentType;
    if (t != expected) {
      if (expected == bas_Pointer) {
        if (bas_Target68()) {
          bas_Emit("CLR.XR0");
          bas_EmitTypedPlain(voc::POPD, t);
          const int64_t z = t >= 0 && t < bas_TypeCount ? bas_TypeSizes[static_cast<std::size_t>(t)] : 0;
          bas_Emit("MOVE.X#" + std::to_string((static_cast<uint64_t>(z) << 32) + 1) + ",R1");
          bas_Emit("MOVE.X#:W:" + std::to_string(t) + ",R2");
        } else {
          bas_EmitTypedPlain(voc::JSRPOP_, t);
          bas_Emit("STZZP.LONGINT+2");
          bas_Emit("LDX#" + std::to_string(t));
        }
        bas_Emit("JSRPUSH.POINTER");
      } else {
        bas_ConvertValue(t, expected);
      }
    }
    if (k < count) {
      bas_ScanText = rest;
    } else if (kind != bas_SepNone) {
      // More than the procedure takes: the statement may be another that
      // merely begins with the name.
      return bas_Error(bas_ErrTooComplex);
    }
  }
  // Without parameters the name has to end the statement: PR is no PRINT.
  if (count == 0 && !bas_ScanText.empty()) return bas_Error(bas_ErrTooComplex);
  if (count > 0) popTyped(expected < 100 ? expected : bas_Pointer);
  // The 68QZ64 assembler reads VOID as its discard operand, so no line can
  // call the runtime's VOID there; it only returns, and is left uncalled as
  // the optimizer leaves it.
  if (bas_Target68() && proc.Name.Elements == "VOID") return;
  if (proc.CallTarget < 0xFFF8)
    bas_Emit("JSR" + std::to_string(proc.CallTarget));
  else
    bas_Emit("JSR" + bas_WrittenName(proc.Name.Elements));
}

void compilePrint() {
  bas_ScanText = Text(bas_ScanText.Elements.substr(voc::PRINT.size()));
  for (;;) {
    const std::size_t n = bas_ScanText.Elements.size();
    auto [rest, kind] = bas_SplitAtSeparator();
    if (n > 0 && !bas_ScanText.empty()) {
      bas_CurrentType = 0;
      bas_CompileExpression();
      popTyped(bas_CurrentType);
      switch (kind) {
        case bas_SepSemicolon: bas_EmitTypedPlain("JSRPRINT.", bas_CurrentType); break;
        case bas_SepComma: bas_EmitTypedPlain("JSRPRINTC.", bas_CurrentType); break;
        case bas_SepNone: bas_EmitTypedPlain("JSRPRINTL.", bas_CurrentType); break;
        default: bas_Error(bas_ErrSyntax); break;
      }
    } else {
      switch (kind) {
        case bas_SepNone: bas_Emit(bas_Target68() ? "JSRBIOS_PrintReturn" : "JSRPRINT.CR"); break;
        case bas_SepComma: bas_Emit("JSRPRINT.COMMA"); break;
        case bas_SepSemicolon: break;
        default: bas_Error(bas_ErrSyntax); break;
      }
    }
    if (rest.empty()) return;
    bas_ScanText = std::move(rest);
  }
}

// GOTO and GOSUB: the target begins at 1-based position `at` of the
// statement.
void jumpTo(std::string_view jump, const std::string& statement, std::size_t at, bool gosub) {
  const std::string target = statement.substr(at - 1);
  bool digits = true;
  for (char c : target) digits = digits && c >= '0' && c <= '9';
  const std::string name = (digits ? "LINE." : "") + target;
  // Targets are checked at the source's end; a trial knows its answer now,
  // from the source's own lines (GOTOZAHL=5 reads as a jump only where a
  // label ZAHL=5 could stand).
  if (bas_TrialDepth > 0 && !bas_JumpTargetKnown(name)) return bas_Error(bas_ErrJumpTargetMissing);
  bas_RecordJump(name, static_cast<int64_t>(at), gosub);
  bas_Emit(std::string(jump) + bas_WrittenName(name));
}

// An INLINE line that defines a label or an equate: a jump may go there.
void defineInlineName(std::string_view line) {
  std::string_view name;
  if (line.starts_with(voc::LBL)) {
    name = line.substr(voc::LBL.size());
  } else if (line.starts_with("EQU")) {
    name = line.substr(3);
    name = name.substr(0, name.find_first_of(",="));
  } else {
    return;
  }
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (!name.empty()) bas_DefineJumpTarget(name);
}

template <typename Nesting>
void leave(const Nesting& n, int64_t index, std::string_view label, int64_t error) {
  if (n.Depth <= 0 || index < 0 || index >= bas_NestSlots) return bas_Error(error);
  bas_Emit(std::string("JMP").append(label) + std::to_string(n.Stack[static_cast<std::size_t>(index)].Number));
}

}  // namespace

std::size_t bas_LeadingNameLength(const std::string& s) {
  std::size_t run = 0;
  while (run < s.size() && bas_IsWideNameByte(static_cast<uint8_t>(s[run]))) ++run;
  return run;
}

// Whichever was declared first. A name is made of name bytes only, so only
// the prefixes within the statement's leading name can be one. A name of usual length is looked up
// prefix by prefix instead of comparing the statement with every
// procedure; a long one (a megabyte) would hash each of its prefixes whole,
// so there the table's names are laid on it, which costs no more than
// their bytes.
int64_t bas_LongestRoutineBeginning(const std::string& s, std::size_t run) {
  constexpr std::size_t kLongRun = 64;
  int64_t longest = -1;
  std::size_t longestSize = 0;
  if (run > kLongRun) {
    for (std::size_t i = 0; i < bas_ProcTable.size(); ++i) {
      const std::string& name = bas_ProcTable[i].Name.Elements;
      if (name.size() > longestSize && name.size() <= run && s.compare(0, name.size(), name) == 0) {
        longest = static_cast<int64_t>(i);
        longestSize = name.size();
      }
    }
    return longest;
  }
  Text prefix;
  for (std::size_t n = 0; n < run; ++n) {
    prefix.Elements.push_back(s[n]);
    const auto found = bas_ProcIndexByName.find(prefix);
    if (found != bas_ProcIndexByName.end()) longest = found->second;
  }
  return longest;
}

bool bas_AssignsVariable(const std::string& s, std::size_t run) {
  if (run == 0 || run >= s.size()) return false;
  const Text name(s.substr(0, run));
  if (bas_FindLocal(name) >= static_cast<int64_t>(bas_LocalTable.size()) &&
      bas_FindGlobal(name) >= static_cast<int64_t>(bas_GlobalTable.size()))
    return false;
  std::size_t at = run;
  if (s[at] == '(') {
    int depth = 0;
    bool quoted = false;
    for (; at < s.size(); ++at) {
      const char c = s[at];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
    }
    ++at;
  }
  return at < s.size() && s[at] == '=';
}

namespace {

// A statement that reads as the assignment and as another statement: the
// error names both.
void refuseTwoReadings(const std::string& s, std::size_t run, std::string_view other) {
  bas_RefuseTwoReadings("assignment to " + s.substr(0, run) + " or " + std::string(other));
}

// The statements a word of their own begins (and the comments): false when
// the statement begins with none of them.
bool compileWordStatement(const std::string& s) {
  if (startsWith(s, voc::INLINE)) {
    defineInlineName(std::string_view(s).substr(voc::INLINE.size()));
    bas_EmitInlineLine(Text(s.substr(voc::INLINE.size())));
    return true;
  }
  if (startsWith(s, voc::PRINT)) return compilePrint(), true;
  if (startsWith(s, voc::GOSUB)) {
    // Its return address takes the processor stack as a call's does, and
    // is checked as a procedure's entry is.
    if (bas_OptCheckStack == 1) bas_Emit(std::string(voc::JSRCHECKSTACK));
    jumpTo("JSR", s, voc::GOSUB.size() + 1, true);
    return true;
  }
  if (startsWith(s, voc::GOTO)) return jumpTo("JMP", s, voc::GOTO.size() + 1, false), true;
  if (s == voc::NEXT) return bas_CompileFOR(), true;
  if (s == "RETURN" || s == voc::EXITFUNCTION || s == voc::EXITPROCEDURE) {
    if (bas_TrialDepth == 0) printstring("RETURN: bas_BlockKind = " + std::to_string(bas_BlockKind));
    bas_EmitRegisterRestore();
    if (bas_FrameKind != 0) {
      if (!bas_Target68()) return bas_Emit("JMPLINK.DISPOSE"), true;
      bas_Emit("UNLINKRD,RC");
    }
    return bas_Emit(std::string(voc::RTS)), true;
  }
  if (s == voc::EXITPROGRAM || s == voc::EXITCOMMAND) {
    // A COMMAND's exit is its END's, on every target.
    if (bas_ProgramKind == 1) {
      if (bas_Target == bas_Target65VU24) bas_Emit(std::string(voc::JSREXITTOSHELL));  // as the COMMAND's END
      return bas_Emit(std::string(voc::JMPhex1000)), true;
    }
    return bas_Emit(std::string(voc::JMPEXITTOSHELL)), true;
  }
  if (s == voc::EXITCASE) return leave(bas_Case, bas_Case.Depth, "ENDCASE.", bas_ErrEndcaseWithoutCase), true;
  if (s == voc::EXITIF) return leave(bas_If, bas_If.Depth - 1, "ENDIF.", bas_ErrEndifWithoutIf), true;
  if (s == voc::EXITFOR) return leave(bas_For, bas_For.Depth - 1, "NEXT.", bas_ErrNextWithoutFor), true;
  if (s == voc::EXITWHILE) return leave(bas_While, bas_While.Depth - 1, "ENDWHILE.", bas_ErrEndwhileWithoutWhile), true;
  if (s == voc::EXITREPEAT) return leave(bas_Repeat, bas_Repeat.Depth - 1, "UNTIL.", bas_ErrUntilWithoutRepeat), true;
  if (s == voc::POP) {
    bas_ProgramPops = true;
    return bas_Emit(bas_Target68() ? std::string(voc::POP_XR0) : "PLI"), true;
  }
  return startsWith(s, ";") || startsWith(s, "//") || startsWith(s, "REM");
}

// A statement word's reading of the statement in bas_ScanText, compiled;
// with none, the expression that follows finds the error.
void compileWordReading() {
  const Text statement = bas_ScanText;
  if (!compileWordStatement(statement.Elements)) bas_Error(bas_ErrSyntax);
}

}  // namespace

void bas_CompileSimpleStatement() {
  const Text statement = bas_ScanText;
  const std::string& s = statement.Elements;
  const std::size_t run = bas_LeadingNameLength(s);
  const int64_t call = bas_LongestRoutineBeginning(s, run);
  if (bas_AssignsVariable(s, run)) {
    // A procedure of the variable's very name, or a statement word the
    // blanks no longer set apart (PRINTX=1 is PRINT X=1), reads it too,
    // where that reading compiles (PRINTER=5 beside no ER does not).
    if (call >= 0 && bas_ProcTable[static_cast<std::size_t>(call)].Name.Elements.size() == run)
      return refuseTwoReadings(s, run, "call of " + s.substr(0, run));
    if (const std::string_view word = bas_LeadingWordOf(s);
        !word.empty() && bas_StatementCompiles(statement, compileWordReading))
      return refuseTwoReadings(s, run, std::string(word) + " statement");
    bas_CompileAssignment();
    if (bas_ScanText == statement) bas_Error(bas_ErrSyntax);
    return;
  }
  if (call >= 0) return compileCall(call);
  if (compileWordStatement(s)) return;
  bas_CompileAssignment();
  if (bas_ScanText == statement) bas_Error(bas_ErrSyntax);
}

}  // namespace tav
