// Corvanic's expression compiler; see expression.h.
#include "basic/expression.h"

#include <string_view>
#include <utility>

#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/factor.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/trial.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

bas_ExprLevel& level() { return bas_ExprLevels[static_cast<std::size_t>(bas_ExprDepth)]; }

bool wordAtCursor(std::string_view word) {
  const std::string& s = bas_ScanText.Elements;
  if (bas_ScanPos < 1) return false;
  const std::size_t at = static_cast<std::size_t>(bas_ScanPos - 1);
  // The first byte decides most tests without a comparison of the rest.
  return at < s.size() && s[at] == word[0] && s.compare(at, word.size(), word) == 0;
}

void push(int64_t type) { bas_EmitTypedPlain(bas_PushText(), type); }

// Error 159 for a STRING, 158 for a POINTER; true when the type is refused.
bool refused(int64_t type, bool stringAllowed = false) {
  if (type == bas_String && !stringAllowed) {
    bas_Error(bas_ErrStringOperation);
    return true;
  }
  if (type == bas_Pointer) {
    bas_Error(bas_ErrPointerOperation);
    return true;
  }
  return false;
}

// A BOOLEAN result of arithmetic is bit 0 of the byte, as a store keeps it
// and as the 65 runtime's BOOLEAN routines give it.
void keepBooleanBit(int64_t t) {
  if (t == bas_Boolean) bas_Emit("AND.B#1,R0");
}

void negate(int64_t t) {
  bas_EmitTypedPlain(bas_Target68() ? voc::NEG : std::string_view("JSRNEG."), t);
  if (bas_Target68()) keepBooleanBit(t);
}

// When the lines that end at `end` are the negated constant n and `to` is a
// wider number type: they become the same constant loaded in `to` and
// negated there, and the lines behind them stay; true then.
bool widenNegatedConstant(const bas_ConstantLines n, int64_t end, int64_t to) {
  if (n.End != end || n.Start < 0 || n.Start > end || end > bas_StatementLineCount) return false;
  if (to != bas_Integer && to != bas_Longint && to != bas_Extended) return false;
  bas_StatementLineList& lines = bas_StatementLines;
  lines.resize(static_cast<std::size_t>(bas_StatementLineCount));
  bas_StatementLineList behind(lines.begin() + end, lines.end());
  lines.resize(static_cast<std::size_t>(n.Start));
  bas_StatementLineCount = n.Start;
  const Text text = std::exchange(bas_ScanText, n.Digits);
  const int64_t pos = std::exchange(bas_ScanPos, 1);
  const int64_t type = bas_CurrentType;
  bas_LoadScanChar();
  bas_CurrentType = to;
  bas_CompileFactor();
  bas_EmitTypedPlain(bas_PopText(), to);
  negate(to);
  push(to);
  bas_ScanText = text;
  bas_ScanPos = pos;
  bas_LoadScanChar();
  bas_CurrentType = type;
  bas_LastNegated = {};
  for (bas_StatementLine& l : behind) bas_EmitStatementLine(std::move(l));
  return true;
}

// The 68QZ64 arithmetic after the right operand was popped into R0:
// the left operand goes to R1 ("*", "+") or R0 ("/", "\", "-").
void nativeArithmetic(std::string_view op, int64_t t, bool leftInR1, bool remainder) {
  push(t);
  if (leftInR1) {
    bas_EmitTypedPlain(voc::POPD, t);
    bas_EmitTyped(voc::POPD, t, 1, -1, -1);
  } else {
    bas_EmitTyped(voc::POPD, t, 1, -1, -1);
    bas_EmitTypedPlain(voc::POPD, t);
  }
  bas_EmitTyped(op, t, 1, 0, remainder ? 0 : -1);
  keepBooleanBit(t);
}

// Completes the waiting binary operator of any level.
void completeOperator() {
  const int64_t op = bas_BalanceTypes();
  const int64_t t = bas_CurrentType;
  auto runtime = [t](std::string_view name) { bas_EmitTypedPlain(name, t); };
  switch (op) {
    case '*':
      if (!refused(t)) bas_Target68() ? nativeArithmetic(voc::MULU, t, true, false) : runtime("JSRMUL.");
      return push(t);
    case '/': case 'D':
      if (!refused(t)) bas_Target68() ? nativeArithmetic(voc::DIVU, t, false, false) : runtime("JSRDIV.");
      return push(t);
    case '\\': case 'M':
      if (!refused(t)) bas_Target68() ? nativeArithmetic(voc::DIVU, t, false, true) : runtime("JSRMOD.");
      return push(t);
    case '+':
      if (!refused(t, true)) {
        if (bas_Target68() && t != bas_String) nativeArithmetic(voc::ADD, t, true, false);
        else runtime("JSRADD.");
      }
      return push(t);
    case '-':
      if (!refused(t)) bas_Target68() ? nativeArithmetic(voc::SUB, t, false, false) : runtime("JSRSUB.");
      return push(t);
    default:
      break;
  }
  // Comparisons and the logical operators are runtime calls giving a BYTE.
  std::string_view call = "JSROR.";
  bool pointerRefused = true;
  switch (op) {
    case '=': call = "JSRCEQ."; pointerRefused = false; break;
    case '#': call = "JSRCNE."; pointerRefused = false; break;
    case '<': call = "JSRCLS."; break;
    case '>': call = "JSRCGR."; break;
    case bas_LessEqual: call = "JSRCLE."; break;
    case bas_GreaterEqual: call = "JSRCGE."; break;
    case 'A': case '&': call = "JSRAND."; pointerRefused = false; break;
    default: pointerRefused = false; break;
  }
  if (pointerRefused && t == bas_Pointer) bas_Error(bas_ErrPointerOperation);
  else runtime(call);
  bas_CurrentType = bas_Byte;
  push(bas_Byte);
}

void compileAndOr();
void emitAndOr();
void compileComparison();
void compileAddSub();
void compileMulDivMod();

// Reads an operator of a level and compiles its right operand.
void readOperator(void (*setFlags)()) {
  if (!bas_PushOperator()) return;
  setFlags();
  bas_CompileUnary();
}

void compileMulDivMod() {
  if (bas_ExprAbandoned) return;
  if (bas_ScanChar == '^') {
    readOperator([] { level().PendingExp = 2; });
    return;
  }
  if (level().PendingMul != 1) completeOperator();
  compileAddSub();
}

void compileAddSub() {
  if (bas_ExprAbandoned) return;
  const bool word = wordAtCursor(voc::MOD) || wordAtCursor(voc::DIV);
  if (bas_ScanChar == '*' || bas_ScanChar == '/' || bas_ScanChar == '\\' || word) {
    if (word) {
      const int64_t first = bas_ScanChar;  // kept on the operator stack
      bas_ScanPos += 2;                    // onto the word's last byte
      bas_ScanChar = first;
    }
    readOperator([] {
      level().PendingMul = 2;
      level().PendingExp = 1;
    });
    return;
  }
  if (level().PendingAdd != 1) completeOperator();
  compileComparison();
}

void compileComparison() {
  if (bas_ExprAbandoned) return;
  if (bas_ScanChar == '+' || bas_ScanChar == '-') {
    readOperator([] {
      level().PendingAdd = 2;
      level().PendingMul = level().PendingExp = 1;
    });
    return;
  }
  if (level().PendingCmp != 1) completeOperator();
  emitAndOr();
}

void emitAndOr() {
  if (bas_ExprAbandoned) return;
  const int64_t c = bas_ScanChar;
  if (c == '<' || c == '=' || c == '>' || c == '#' || c == bas_LessEqual || c == bas_GreaterEqual) {
    readOperator([] {
      level().PendingCmp = 2;
      level().PendingAdd = level().PendingMul = level().PendingExp = 1;
    });
    return;
  }
  if (level().PendingAndOr != 1) completeOperator();
  compileAndOr();
}

void compileAndOr() {
  if (bas_ExprAbandoned) return;
  const bool isAnd = wordAtCursor(voc::AND);
  const bool isOr = !isAnd && wordAtCursor(voc::OR);
  if (isAnd || isOr || bas_ScanChar == '&' || bas_ScanChar == '|') {
    if (isAnd || isOr) {
      bas_ScanPos += isAnd ? 2 : 1;  // onto the word's last byte; its first letter is kept
      bas_ScanChar = isAnd ? 'A' : 'O';
    }
    readOperator([] {
      level().PendingAndOr = 2;
      level().PendingCmp = level().PendingAdd = level().PendingMul = level().PendingExp = 1;
    });
  }
}

}  // namespace

void bas_CompleteOperator() { completeOperator(); }

void bas_ConvertValue(int64_t from, int64_t to) {
  if (from < to && widenNegatedConstant(bas_LastNegated, bas_StatementLineCount, to)) return;
  bas_EmitConversion(from, to);
}

void bas_AbandonExpression() {
  if (!bas_ExprAbandoned) bas_Error(bas_ErrTooComplex);
  bas_ExprAbandoned = true;
}

bool bas_EnterDepth() {
  if (bas_ExprDepth + 1 >= bas_ExprSlots) {
    bas_AbandonExpression();
    return false;
  }
  bas_ExprDepth += 1;
  bas_ExprLevel& l = level();
  l.PendingExp = l.PendingMul = l.PendingAdd = l.PendingCmp = l.PendingAndOr = 1;
  return true;
}

bool bas_PushOperator() {
  if (bas_OpTop < 0 || bas_OpTop >= bas_ExprSlots) {
    bas_AbandonExpression();
    return false;
  }
  bas_Operator& o = bas_Operators[static_cast<std::size_t>(bas_OpTop)];
  o.Char = bas_ScanChar;
  bas_NextChar();
  o.Type = bas_CurrentType;
  o.Line = bas_StatementLineCount;
  // The right operand may be a negated constant too, which takes the place
  // of the last one: the left one is kept with its operator.
  o.LeftNegated = bas_LastNegated.End == o.Line ? bas_LastNegated : bas_ConstantLines{};
  bas_CurrentType = 0;
  bas_OpTop += 1;
  return true;
}

int64_t bas_BalanceTypes() {
  bas_OpTop = std::max<int64_t>(bas_OpTop - 1, 0);
  bas_Operator& o = bas_Operators[static_cast<std::size_t>(bas_OpTop)];
  const int64_t left = o.Type;
  const int64_t right = bas_CurrentType;
  // Types meet at the higher code, but a BOOLEAN on either side takes the
  // other operand's type and never makes it BOOLEAN: J+F is F+J.
  if ((left != bas_Boolean && right < left) || (right == bas_Boolean && left != bas_Boolean)) {
    bas_ConvertValue(right, left);
    bas_CurrentType = left;
  }
  bas_EmitTypedPlain(bas_PopText(), bas_CurrentType);
  if (left != bas_CurrentType && (left == bas_Pointer || bas_CurrentType == bas_Pointer)) {
    // As the right operand's conversion: no runtime turns a POINTER into
    // another type or back.
    bas_Error(bas_ErrPointerConversion);
  } else if (left < bas_CurrentType && widenNegatedConstant(o.LeftNegated, o.Line, bas_CurrentType)) {
    o.Type = bas_CurrentType;
  } else if (left != bas_CurrentType) {
    // The left operand's conversion goes right after its push.
    Text conversion(std::string(voc::JSR).append(bas_TypeName(left)).append("2").append(bas_TypeName(bas_CurrentType)));
    const std::size_t at = static_cast<std::size_t>(std::clamp<int64_t>(o.Line, 0, bas_StatementLineCount));
    bas_StatementLines.resize(static_cast<std::size_t>(bas_StatementLineCount));
    bas_StatementLines.insert(bas_StatementLines.begin() + static_cast<std::ptrdiff_t>(at), std::move(conversion));
    bas_StatementLineCount += 1;
    o.Type = bas_CurrentType;
  }
  // The operator's result is no constant, and the lines of its operands
  // may have moved.
  bas_LastNegated = {};
  o.LeftNegated = {};
  return o.Char;
}

void bas_CompileExpression() {
  bas_ExprDepth = 0;
  bas_OpTop = 0;
  bas_ExprAbandoned = false;
  bas_LastNumber = {};
  bas_LastNegated = {};
  bas_ScanPos = 1;
  bas_LoadScanChar();
  bas_ExprLevel& l = level();
  l.PendingExp = l.PendingMul = l.PendingAdd = l.PendingCmp = l.PendingAndOr = 1;
  bas_CompileUnary();
  if (bas_ExprAbandoned) return;
  if (bas_ScanChar != 0) bas_Error(bas_ErrTooComplex);
}

void bas_CompileUnary() {
  if (bas_ExprAbandoned) return;
  bool isNot = wordAtCursor(voc::NOT);
  if (isNot) {
    // NOTE declared is the name NOTE; with E declared too it is also NOT E.
    const std::size_t at = static_cast<std::size_t>(bas_ScanPos - 1);
    const bas_NameReading declared = bas_ReadDeclaredName(bas_ScanText.Elements, at, {}, false);
    if (declared.Length > 0) {
      bas_NameReading notReading = declared;
      notReading.Shorter = 0;
      notReading.Word = voc::NOT;
      // NOT reads the rest of the name as its operand where that rest is
      // operands (NOT1, NOTA beside A), or the operand behind the name NOT.
      // Where that rest is operands, each reading is compiled in a trial
      // over the name and the operand behind it (unless the whole name is
      // the one being tried): NOT1(8) beside a function NOT1 is no NOT (1)(8).
      const std::string& s = bas_ScanText.Elements;
      const std::size_t restAt = at + voc::NOT.size();
      const std::size_t end = at + declared.Length;
      bool both = false, split = false;
      if (bas_TrialWholeName) {
        // The whole name is the reading being tried.
      } else if (bas_OperandsFill(s, restAt, end, false)) {
        if (bas_TrialDepth >= bas_MaxTrialDepth) {
          both = true;
        } else {
          const std::size_t readingEnd = bas_OperandEnd(s, end);
          const Text negated("NOT(" + s.substr(restAt, end - restAt) + ")" + s.substr(end, readingEnd - end));
          split = bas_ExpressionCompiles(negated);
          both = split && bas_ExpressionCompiles(Text(s.substr(at, readingEnd - at)), true);
        }
      } else {
        both = restAt == end && restAt < s.size() && !bas_IsNameByte(bas_ScanText.at0(restAt));
      }
      if (both) {
        bas_RefuseTwoReadings(bas_TwoNameReadings(s, at, notReading, bas_TrialDepth < bas_MaxTrialDepth));
        bas_ExprAbandoned = true;
        return;
      }
      isNot = split;
    }
  }
  if (bas_ScanChar == '-' || bas_ScanChar == '~' || isNot) {
    if (bas_OpTop < 0 || bas_OpTop >= bas_ExprSlots) return bas_AbandonExpression();
    if (isNot) bas_ScanPos += 2;
    const int64_t op = isNot ? 'N' : bas_ScanChar;
    bas_Operators[static_cast<std::size_t>(bas_OpTop)].Char = op;
    bas_NextChar();
    bas_OpTop += 1;
    const int64_t start = bas_StatementLineCount;
    bas_CompileFactor();
    bas_OpTop -= 1;
    if (bas_ExprAbandoned) return;
    const bool constant = bas_LastNumber.Start == start && bas_LastNumber.End == bas_StatementLineCount;
    const int64_t t = bas_CurrentType;
    bas_EmitTypedPlain(bas_PopText(), t);
    if (!refused(t)) {
      if (op == '-') {
        negate(t);
        if (constant) bas_LastNegated = {start, bas_StatementLineCount + 1, bas_LastNumber.Digits};
      } else {
        bas_EmitTypedPlain("JSRNOT.", t);
        bas_CurrentType = bas_Byte;
      }
    }
    push(bas_CurrentType);
  } else {
    bas_CompileFactor();
  }
  if (bas_ExprAbandoned) return;
  if (level().PendingExp != 1) {
    bas_BalanceTypes();
    bas_EmitTypedPlain("JSREXP.", bas_CurrentType);
    if (!refused(bas_CurrentType)) push(bas_CurrentType);
  }
  compileMulDivMod();
}

}  // namespace tav
