// Corvanic's factor compiler; see factor.h.
#include "basic/factor.h"

#include <cstdint>
#include <string>

#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/labels.h"
#include "basic/reference.h"
#include "basic/reserved.h"
#include "basic/procedures.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/trial.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

void push(int64_t type) { bas_EmitTypedPlain(bas_PushText(), type); }

// A value of `type` just pushed joins its expression as a scalar variable
// does: converted to the type the expression expects, or setting it when
// none is expected yet. So an element C(1), an AUX byte or a call FB(255)
// plus 1 is 256 in an INTEGER, as B+1 is.
void joinExpected(int64_t expected, int64_t type) {
  bas_CurrentType = expected == 0 ? type : expected;
  if (bas_CurrentType != type) bas_EmitConversion(type, bas_CurrentType);
}

// Saves the outer text and expected type while the text inside parentheses
// is compiled; false (error 119, expression given up) when the list is full.
bool saveOuter() {
  if (bas_ArgDepth < 0 || bas_ArgDepth >= bas_SavedArgSlots) {
    bas_AbandonExpression();
    return false;
  }
  bas_SavedArguments[static_cast<std::size_t>(bas_ArgDepth)] = {bas_ScanText, bas_CurrentType, 0};
  bas_ArgDepth += 1;
  return true;
}

// Takes the text inside the parentheses at the cursor; the outer text's
// resume position goes with the saved entry.
void takeInner() {
  const int64_t open = bas_ScanPos;
  const int64_t length = bas_TakeParenthesis();
  bas_SavedArguments[static_cast<std::size_t>(bas_ArgDepth - 1)].ScanPos = open + length + 2;
}

// Back to the outer text after the closing parenthesis; the saved expected type.
int64_t restoreOuter() {
  bas_ArgDepth -= 1;
  bas_SavedArgument& s = bas_SavedArguments[static_cast<std::size_t>(bas_ArgDepth)];
  bas_ScanText = std::move(s.ScanText);
  bas_ScanPos = s.ScanPos;
  bas_LoadScanChar();
  return s.Type;
}

// Compiles the text now in bas_ScanText one depth further in, expecting
// the type given (0 none).
void compileInner(int64_t expected = 0) {
  if (!bas_EnterDepth()) return;
  bas_CurrentType = expected;
  bas_ScanPos = 1;
  bas_LoadScanChar();
  bas_CompileUnary();
  bas_ExprDepth -= 1;
}

bas_ExprLevel& level() { return bas_ExprLevels[static_cast<std::size_t>(bas_ExprDepth)]; }

// "MOVE.X#" with ":L:" unless variables are 64 bits wide.
std::string moveAddress() { return std::string(voc::MOVE_Ximm) + (bas_OptVariables64 == 1 ? "" : ":L:"); }

void compileString() {
  const std::string& s = bas_ScanText.Elements;
  const std::size_t open = static_cast<std::size_t>(bas_ScanPos - 1);
  std::size_t close = s.find('"', open + 1);
  // Without a closing quote the constant runs to the end of the text.
  const std::size_t last = close == std::string::npos ? s.size() - 1 : close;
  const int64_t length = static_cast<int64_t>(last) - static_cast<int64_t>(open) - 1;
  const std::string source = s.substr(open, last - open + 1);
  // The caret stands on the opening quote.
  if (length > bas_MaxStringConstant) bas_Error(bas_ErrStringTooLong);
  bas_ScanPos = static_cast<int64_t>(last) + 2;
  bas_LoadScanChar();

  const std::string label = bas_Label(lbl::Str, bas_StringCount);
  const std::string end = bas_Label(lbl::StrEnd, bas_StringCount);
  bas_Emit(std::string(voc::JMP) + end);
  bas_Emit(std::string(voc::LBL) + label);
  bas_Emit(std::string(voc::DCB) + std::to_string(std::max<int64_t>(length, 0)));
  bas_Emit(std::string(voc::BCH) + source);
  bas_Emit(std::string(voc::LBL) + end);
  if (bas_Target68())
    bas_Emit((bas_OptVariables64 == 1 ? std::string(voc::MOVE_Ximm) : std::string(voc::MOVE_XimmL)) + label + std::string(voc::commaR0));
  else
    bas_Emit(std::string(voc::LDIimm) + label);
  bas_StringCount += 1;
  if (bas_CurrentType == 0) bas_CurrentType = bas_String;
  // The constant is a STRING on the stack whatever type is expected: a push
  // typed with that type would hand the conversion the address's bytes.
  push(bas_String);
  if (bas_CurrentType != bas_String) bas_EmitConversion(bas_String, bas_CurrentType);
}

void compileNumber() {
  const int64_t start = bas_ScanPos;
  const int64_t firstLine = bas_StatementLineCount;
  int64_t value = 0;
  std::string text;
  if (bas_ScanChar == '$') {
    bas_SkipHexDigits();
    value = dectext(Text(bas_ScanText.Elements.substr(static_cast<std::size_t>(start))));
    text = std::to_string(static_cast<uint64_t>(value));
  } else {
    bas_SkipDigits();
    text = bas_ScanText.Elements.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(bas_ScanPos - start));
    value = texttoint(Text(text));
  }
  const int64_t expected = bas_CurrentType;
  int64_t type = 0;
  const std::string r0 = std::string(voc::commaR0);
  // Constants are unsigned: 2^63 and above are EXTENDED, not small numbers.
  const uint64_t magnitude = static_cast<uint64_t>(value);
  if (magnitude <= 255 && (expected == 0 || expected == bas_Byte || expected == bas_Boolean)) {
    type = expected == bas_Boolean ? bas_Boolean : bas_Byte;
    if (type == bas_Boolean && value != 0) text = "1";
    bas_Emit(bas_Target68() ? std::string(voc::MOVE_Bimm) + text + r0 : std::string(voc::LDAimm) + text);
  } else if (magnitude <= 65535 && expected <= bas_Integer) {
    type = bas_Integer;
    bas_Emit(bas_Target68() ? std::string(voc::MOVE_Wimm) + text + r0 : std::string(voc::LDIimm) + text);
  } else if (magnitude <= 4294967295ULL && expected <= bas_Longint) {
    type = bas_Longint;
    if (bas_Target68()) {
      bas_Emit(std::string(voc::MOVE_Limm) + text + r0);
    } else {
      bas_Emit("JSRLDNUM.LONGINT");
      bas_Emit(std::string(voc::DCL) + text);
    }
  } else if (expected > bas_Extended) {
    bas_Error(bas_ErrTypeNotImplemented);
  } else {
    type = bas_Extended;
    if (bas_Target68()) {
      // Pelzar reads a number of 2^63 and above as negative and takes a
      // negative immediate only with its width given.
      const bool top = magnitude > static_cast<uint64_t>(INT64_MAX);
      bas_Emit(std::string(voc::MOVE_Ximm) + (top ? ":X:" : "") + text + r0);
    } else {
      bas_Emit("JSRLDNUM.EXTENDED");
      bas_Emit(std::string(voc::DCX) + text);
    }
  }
  const bool unexpected = bas_CurrentType == 0;
  if (bas_CurrentType == 0) bas_CurrentType = type;
  push(type);
  if (bas_CurrentType != type) bas_EmitConversion(type, bas_CurrentType);
  // A negation of it may have to be widened with its sign later.
  if (unexpected)
    bas_LastNumber = {firstLine, bas_StatementLineCount,
                      Text(bas_ScanText.Elements.substr(static_cast<std::size_t>(start - 1),
                                                        static_cast<std::size_t>(bas_ScanPos - start)))};
}

void compileSubExpression() {
  bas_NextChar();
  if (!bas_EnterDepth()) return;
  bas_CompileUnary();
  bas_ExprDepth -= 1;
  if (bas_ExprAbandoned) return;
  if (bas_ScanChar != 0 && bas_ScanChar != ')') bas_Error(bas_ErrParenthesis);
  bas_NextChar();
}

// A stack-frame variable: a runtime call on 65 targets, offset(RC) on the 68QZ64.
void compileFrameLoad(const bas_LocalVariable& v) {
  const std::string offset = std::to_string(v.Address);
  if (!bas_Target68()) {
    bas_EmitTypedPlain("JSRLDLOC.", v.Type);
    bas_Emit(std::string(voc::DCW) + offset);
  } else {
    std::string_view op;
    switch (v.Type) {
      case bas_Byte: case bas_Boolean: op = voc::MOVE_B; break;
      case bas_Integer: op = voc::MOVE_W; break;
      case bas_Longint: op = voc::MOVE_L; break;
      case bas_Extended: op = voc::MOVE_X; break;
      case bas_String: op = voc::LEA; break;
      default: break;
    }
    if (v.Type == bas_Pointer) {
      bas_Emit(std::string(voc::MOVE_X) + offset + std::string(voc::atRC) + std::string(voc::commaR0));
      bas_Emit(std::string(voc::MOVE_X) + std::to_string(v.Address + 8) + std::string(voc::atRC) + std::string(voc::commaR1));
      bas_Emit(std::string(voc::MOVE_X) + std::to_string(v.Address + 16) + std::string(voc::atRC) + std::string(voc::commaR2));
    } else if (!op.empty()) {
      bas_Emit(std::string(op) + offset + std::string(voc::atRC) + std::string(voc::commaR0));
    }
  }
  if (bas_CurrentType == 0) bas_CurrentType = v.Type;
  push(v.Type);
  if (bas_CurrentType != v.Type) bas_EmitConversion(v.Type, bas_CurrentType);
}

// An index where none can stand: error 149, and the cursor passes over it.
void refuseIndex() {
  bas_Error(bas_ErrParameterDefinition);
  int64_t depth = 0;
  do {
    if (bas_ScanChar == '(') depth += 1;
    if (bas_ScanChar == ')') depth -= 1;
    bas_NextChar();
  } while (bas_ScanChar != 0 && depth > 0);
}

void compileLocal(const bas_LocalVariable& v) {
  if (bas_ScanChar == '(') return refuseIndex();
  bas_ArrayAux = 0;
  if (v.Refers != 0) return bas_CompileReferenceLoad(v);
  if (v.Class == 1) return bas_CompileLoad(v.Type, voc::VARplus, Text(std::to_string(v.Address)));
  if (v.Class == 2) return bas_CompileLoad(v.Type, bas_Target68() ? "R" : voc::ZP_REGISTERplus, Text(std::to_string(v.Address)));
  compileFrameLoad(v);
}

void compileAux(int64_t index) {
  const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(index)];
  bas_ArrayAux = 1;
  level().IndexVar = index;
  const int64_t expected = bas_CurrentType;
  bas_CurrentType = g.Type;
  const std::string offset = std::to_string(g.ArrayOffset);
  if (bas_Target68()) {
    switch (g.Type) {
      case bas_Byte: case bas_Boolean: bas_Emit("MOVE.BARRAY+" + offset + std::string(voc::commaR0)); break;
      case bas_Integer: bas_Emit("MOVE.WARRAY+" + offset + std::string(voc::commaR0)); break;
      case bas_Longint: bas_Emit("MOVE.LARRAY+" + offset + std::string(voc::commaR0)); break;
      case bas_Extended: bas_Emit("MOVE.XARRAY+" + offset + std::string(voc::commaR0)); break;
      case bas_Pointer:
        bas_Emit("MOVE.XARRAY+" + offset + std::string(voc::commaR0));
        bas_Emit("MOVE.XARRAY+" + std::to_string(g.ArrayOffset + 8) + std::string(voc::commaR1));
        bas_Emit("MOVE.XARRAY+" + std::to_string(g.ArrayOffset + 16) + std::string(voc::commaR2));
        break;
      case bas_String:
        bas_Emit("MOVE.X#ARRAY+" + offset + std::string(voc::commaR1));
        bas_Emit("LEA(R1),R0");
        break;
      default: break;
    }
    bas_EmitTypedPlain(voc::PUSHD, g.Type);
  } else {
    bas_EmitTypedPlain("JSRLDAUX.", g.Type);
    bas_Emit(std::string(voc::DCW) + offset);
    bas_Emit(std::string(voc::DCB) + std::to_string(g.Address));
    bas_EmitTypedPlain(voc::JSRPUSH_, g.Type);
  }
  bas_ArrayAux = 0;
  joinExpected(expected, g.Type);
}

void compileElement(int64_t index) {
  level().IndexVar = index;
  if (!saveOuter()) return;
  takeInner();
  level().IndexOpen = 1;
  compileInner(bas_IndexType(bas_ScanText));
  if (bas_ExprAbandoned) return;
  const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(index)];
  bas_NarrowIndex(g);
  const int64_t expected = restoreOuter();
  bas_CurrentType = g.Type;
  const std::string offset = std::to_string(g.ArrayOffset);
  if (bas_Target68()) {
    bas_Emit(std::string(voc::POPD_XR0));
    if (g.Type >= bas_Byte && g.Type <= bas_Extended) {
      bas_Emit("MOVE.X#ARRAY+" + offset + std::string(voc::commaR1));
      bas_EmitElementBound(g);
      switch (g.Type) {
        case bas_Byte: bas_Emit("MOVE.B(R1,R0),R0"); break;
        case bas_Integer: bas_Emit("MOVE.W(R1,R0*#2),R0"); break;
        case bas_Pointer: bas_Emit("JSRGETPOINTERARRAY"); break;
        case bas_Longint: bas_Emit("MOVE.L(R1,R0*#4),R0"); break;
        case bas_Boolean: bas_Emit("JSRGETBOOLEANARRAY"); break;
        case bas_String: bas_Emit("LEA(R1,R0*#" + std::to_string(g.ElementSize) + "),R0"); break;
        default: bas_Emit("MOVE.X(R1,R0*#8),R0"); break;
      }
    }
    bas_EmitTypedPlain(voc::PUSHD, g.Type);
  } else {
    if (g.Type == bas_String) {
      bas_Emit(std::string(voc::JSRPOP_INTEGER));
      bas_Emit("JSRMUL" + std::to_string(g.ElementSize) + std::string(voc::sfxINTEGER));
      bas_Emit(std::string(voc::JSRPUSH_INTEGER));
    }
    bas_Emit(std::string(voc::JSRPOP_INTEGER));
    bas_EmitTypedPlain("JSRLDARR.", g.Type);
    bas_Emit(std::string(voc::DCW) + offset);
    bas_Emit(std::string(voc::DCB) + std::to_string(g.Address));
    bas_EmitElementBound(g);
    bas_EmitTypedPlain(voc::JSRPUSH_, g.Type);
  }
  joinExpected(expected, g.Type);
}

void compileGlobal(int64_t index) {
  const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(index)];
  const bool paren = bas_ScanChar == '(';
  // One element: an AUX scalar or ARRAY A(0), read bare as a scalar or
  // with its index as the element it is.
  if (g.ElementCount == 1 && !paren) return compileAux(index);
  if (!paren) {
    bas_ArrayAux = 0;
    if (g.ElementCount > 0) bas_Error(bas_ErrArrayWithoutIndex);
    return bas_CompileLoad(g.Type, voc::VARplus, Text(std::to_string(g.Address)));
  }
  if (g.ElementCount == 0) return refuseIndex();  // a scalar's offset is no bank
  compileElement(index);
}

void compileSizeof() {
  if (bas_ScanChar != '(') {
    bas_Error(bas_ErrBracketExpected);
    return;
  }
  if (!saveOuter()) return;
  takeInner();
  const Text name = bas_ScanText;
  int64_t size = 0;
  const int64_t local = bas_FindLocal(name);
  const int64_t global = bas_FindGlobal(name);
  if (local < static_cast<int64_t>(bas_LocalTable.size())) {
    size = bas_LocalTable[static_cast<std::size_t>(local)].Size;
  } else if (global < static_cast<int64_t>(bas_GlobalTable.size())) {
    const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(global)];
    const uint64_t count = g.ElementCount == 0 ? 1 : static_cast<uint64_t>(g.ElementCount);
    const uint64_t units = g.Type == bas_Boolean && g.ElementCount != 0 ? (count + 7) / 8 : count;
    size = static_cast<int64_t>(static_cast<uint64_t>(g.ElementSize) * units);
  }
  if (size == 0) bas_Error(bas_ErrNameExpected);
  restoreOuter();
  bas_CurrentType = bas_Longint;
  if (bas_Target68()) {
    bas_Emit(moveAddress() + std::to_string(size) + std::string(voc::commaR0));
  } else {
    bas_Emit("JSRLDNUM.LONGINT");
    bas_Emit(std::string(voc::DCL) + std::to_string(size));
  }
  push(bas_Longint);
}

// A non-POINTER argument for a POINTER parameter: a POINTER to the value.
void pointerConstant() {
  const int64_t t = bas_CurrentType;
  const int64_t size = t >= 0 && t < bas_TypeCount ? bas_TypeSizes[static_cast<std::size_t>(t)] : 0;
  if (bas_Target68()) {
    if (bas_TrialDepth == 0) printstring("POINTER Constant: bas_CurrentType = " + std::to_string(t));
    bas_EmitTypedPlain(voc::POPD, t);
    const uint64_t words = static_cast<uint64_t>(size) * 4294967296ULL + 1;
    bas_Emit(std::string(voc::MOVE_Ximm) + std::to_string(words) + std::string(voc::commaR1));
    bas_Emit(std::string(voc::MOVE_Ximm) + ":W:" + std::to_string(t) + std::string(voc::commaR2));
    bas_Emit("JSRPUSH.POINTER");
    return;
  }
  bas_EmitTypedPlain(voc::JSRPOP_, t);
  if (t != bas_Longint && t != bas_Extended) bas_Emit("STZZP.EXTENDED+2");
  bas_Emit(std::string(voc::LDXimm) + std::to_string(size % 256));
  bas_Emit("STXZP.EXTENDED+4");
  if (size < 256) {
    bas_Emit("STZZP.EXTENDED+5");
  } else {
    bas_Emit(std::string(voc::LDXimm) + std::to_string(size / 256 % 256));
    bas_Emit("STXZP.EXTENDED+5");
  }
  bas_Emit(std::string(voc::LDXimm1));
  bas_Emit("STXZP.EXTENDED+6");
  bas_Emit("STZZP.EXTENDED+7");
  bas_Emit(std::string(voc::LDXimm) + std::to_string(t));
  bas_Emit("JSRPUSH.POINTER");
}

void compileCall(int64_t p) {
  const bas_Procedure& f = bas_ProcTable[static_cast<std::size_t>(p)];
  const int64_t n = std::clamp<int64_t>(f.ParamCount, 0, bas_MaxParams);
  level().IndexVar = p;
  if (n > 0) {
    if (bas_ScanChar != '(') {
      bas_Error(bas_ErrBracketExpected);
      return;
    }
    if (!saveOuter()) return;
    takeInner();
    level().IndexOpen = 1;
    Text arguments = bas_ScanText;
    for (int64_t k = 1; k <= n; ++k) {
      const int64_t code = f.ParamTypes[static_cast<std::size_t>(k)] & 0xFF;
      level().IndexOpen = k;
      bas_CurrentType = code;
      if (!bas_EnterDepth()) return;
      bas_ScanText = std::move(arguments);
      auto [rest, kind] = bas_SplitAtSeparator();
      if (kind == bas_SepSemicolon || kind == bas_SepColon) bas_Error(bas_ErrCommaExpected);
      arguments = std::move(rest);
      if (code > 99) {
        bas_CompileVARPTR();
      } else {
        bas_CurrentType = 0;
        bas_ScanPos = 1;
        bas_LoadScanChar();
        bas_CompileUnary();
      }
      bas_ExprDepth -= 1;
      if (bas_ExprAbandoned) return;
      if (code != bas_CurrentType) {
        if (code == bas_Pointer) pointerConstant();
        else bas_ConvertValue(bas_CurrentType, code);
      }
    }
    bas_CurrentType = restoreOuter();
    const int64_t last = f.ParamTypes[static_cast<std::size_t>(n)] & 0xFF;
    bas_EmitTypedPlain(bas_PopText(), last >= 100 ? bas_Pointer : last);
  }
  bas_Emit(std::string(voc::JSR) + bas_WrittenName(f.Name.Elements));
  const int64_t expected = bas_CurrentType;
  const int64_t type = f.ParamTypes[0];
  push(type);
  joinExpected(expected, type);
}

// The bytes of the declared name at `from` to take. They may also read as
// a shorter declared name, an operator word and operands: inside the name
// (WORT beside W and T) or with the operand behind the name (BAND(1) beside
// B: B AND (1)). Each reading is then compiled in a trial over the name and
// the operand behind it: the whole name where it compiles alone or neither
// does, the shorter one where only it compiles; 0 when both compile (error
// 172, the expression given up).
std::size_t nameToTake(std::size_t from, const bas_NameReading& declared) {
  const std::size_t length = declared.Length;
  if (bas_TrialWholeName) {
    bas_TrialWholeName = false;
    return length;
  }
  const std::string& s = bas_ScanText.Elements;
  bas_NameReading other = declared;
  std::string operand;  // behind the name, taken by the shorter reading's word
  if (other.Shorter == 0) {
    const std::size_t end = from + length;
    if (end >= s.size()) return length;
    const char behind = s[end];
    if (behind != '(' && behind != '-' && behind != '~' && behind != '"' && behind != '$') return length;
    other = bas_WordEndsName(s, from, length);
    if (other.Shorter == 0) return length;
    operand = s.substr(end, bas_OperandEnd(s, end) - end);
  }
  const std::string shorter = s.substr(from, other.Shorter);
  const auto refuse = [&](bool spelling) {
    if (operand.empty()) {
      bas_RefuseTwoReadings(bas_TwoNameReadings(s, from, other, spelling));
    } else {
      const std::string wordThen = " " + std::string(other.Word) + " " + operand;
      bas_RefuseTwoReadings(s.substr(from, length) + operand + " or " + shorter + wordThen +
                            (spelling ? ", written (" + shorter + ")" + wordThen : std::string()));
    }
    bas_ExprAbandoned = true;
    return std::size_t{0};
  };
  // Past a few places inside each other no more readings are tried.
  if (bas_TrialDepth >= bas_MaxTrialDepth) return refuse(false);
  // Where the shorter reading does not compile the whole name is taken
  // either way, with its own errors: it is tried only where it decides.
  const std::size_t readingEnd = bas_OperandEnd(s, from + length);
  if (!bas_ExpressionCompiles(
          Text("(" + shorter + ")" + s.substr(from + other.Shorter, readingEnd - from - other.Shorter))))
    return length;
  if (bas_ExpressionCompiles(Text(s.substr(from, readingEnd - from)), true)) return refuse(true);
  return other.Shorter;
}

// A name behind a blank, which no normalised line holds outside a string:
// a hidden global (one blank, which is part of its name) or, behind two
// blanks, the loop variable in the texts a FOR compiles at NEXT, which no
// hidden global may stand for (a person's STEPINTEGER is no step). It is
// the one name it is: read whole, never tried as another reading.
void compileWrittenName(std::size_t from) {
  bas_TrialWholeName = false;  // it is read whole anyway
  const std::string& s = bas_ScanText.Elements;
  const bool person = from + 1 < s.size() && s[from + 1] == ' ';
  const std::size_t begin = person ? from + 2 : from + 1;
  std::size_t end = begin;
  while (end < s.size() && bas_IsWideNameByte(static_cast<uint8_t>(s[end]))) ++end;
  bas_ScanPos = static_cast<int64_t>(end) + 1;
  bas_LoadScanChar();
  if (!person) {
    const int64_t hidden = bas_FindGlobal(Text(s.substr(from, end - from)));
    if (hidden < static_cast<int64_t>(bas_GlobalTable.size())) return compileGlobal(hidden);
  }
  const Text name(s.substr(begin, end - begin));
  const int64_t local = bas_FindLocal(name);
  if (local < static_cast<int64_t>(bas_LocalTable.size()))
    return compileLocal(bas_LocalTable[static_cast<std::size_t>(local)]);
  const int64_t global = bas_FindGlobal(name);
  if (global < static_cast<int64_t>(bas_GlobalTable.size())) return compileGlobal(global);
  bas_ScanText = name;
  bas_ScanPos = 1;
  bas_LoadScanChar();
  bas_UndefinedName(bas_ScanText);
  bas_ExprAbandoned = true;
}

void compileName() {
  const int64_t start = bas_ScanPos;
  if (bas_ScanChar == 0) {
    bas_Error(bas_ErrMissing);
    return;
  }
  const std::size_t from = static_cast<std::size_t>(start - 1);
  if (bas_ScanChar == ' ') return compileWrittenName(from);
  bas_ScanIdentifier();
  // Where an operator word or a routine's name byte ends the run, a
  // declared name may go on: it is read whole, operator words inside it or
  // not, unless its bytes also read as a shorter declared name, an operator
  // word and an operand, and only that reading compiles. A run that ends
  // otherwise is the name either way.
  bas_NameReading declared;
  if (bas_ScanChar != 0 && bas_IsWideNameByte(bas_ScanChar)) {
    declared = bas_ReadDeclaredName(bas_ScanText.Elements, from, {}, false);
    if (declared.Length > 0) {
      declared.Length = nameToTake(from, declared);
      if (declared.Length == 0) return;
      bas_ScanPos = start + static_cast<int64_t>(declared.Length);
      bas_LoadScanChar();
    }
  }
  const Text name(bas_ScanText.Elements.substr(from, static_cast<std::size_t>(bas_ScanPos - start)));
  const int64_t local = bas_FindLocal(name);
  if (local < static_cast<int64_t>(bas_LocalTable.size()))
    return compileLocal(bas_LocalTable[static_cast<std::size_t>(local)]);
  const int64_t global = bas_FindGlobal(name);
  if (global < static_cast<int64_t>(bas_GlobalTable.size())) return compileGlobal(global);

  // Procedure names are read wider: lower case and "@", operator words inside.
  if (declared.Length == 0) {
    bas_ScanPos = start;
    bas_LoadScanChar();
    while (bas_ScanChar != 0 && bas_IsWideNameByte(bas_ScanChar)) bas_NextChar();
  }
  const Text wide(bas_ScanText.Elements.substr(from, static_cast<std::size_t>(bas_ScanPos - start)));
  if (wide.Elements == voc::SIZEOF) return compileSizeof();
  const int64_t function = bas_FindFunction(wide);
  if (function < static_cast<int64_t>(bas_ProcTable.size())) return compileCall(function);
  bas_ScanText = wide.empty() ? name : wide;
  bas_ScanPos = 1;
  bas_LoadScanChar();
  bas_UndefinedName(bas_ScanText);
  // The name goes with its error: nothing is left over for the end check.
  bas_ExprAbandoned = true;
}

}  // namespace

int64_t bas_IndexType(const Text& index) {
  if (bas_Target68() || index.empty()) return bas_Extended;
  const auto exact = [](int64_t type) { return type == bas_Byte || type == bas_Integer || type == bas_Boolean; };
  bool digits = true, name = true;
  for (char c : index.Elements) {
    digits = digits && c >= '0' && c <= '9';
    name = name && bas_IsNameByte(static_cast<uint8_t>(c));
  }
  if (digits) return index.size() <= 5 && texttoint(index) <= 65535 ? bas_Integer : bas_Extended;
  if (!name) return bas_Extended;
  const int64_t local = bas_FindLocal(index);
  if (local < static_cast<int64_t>(bas_LocalTable.size())) {
    const bas_LocalVariable& l = bas_LocalTable[static_cast<std::size_t>(local)];
    return exact(l.Refers != 0 ? l.Refers : l.Type) ? bas_Integer : bas_Extended;
  }
  const int64_t global = bas_FindGlobal(index);
  if (global < static_cast<int64_t>(bas_GlobalTable.size())) {
    const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(global)];
    return g.ElementCount == 0 && exact(g.Type) ? bas_Integer : bas_Extended;
  }
  return bas_Extended;
}

void bas_NarrowIndex(const bas_GlobalVariable& array) {
  const int64_t type = bas_CurrentType;
  if (bas_Target68()) {
    if (type != bas_Extended) bas_EmitConversion(type, bas_Extended);
    bas_CurrentType = bas_Extended;
    return;
  }
  bas_CurrentType = bas_Integer;
  if (type == bas_Byte || type == bas_Integer || type == bas_Boolean) {
    if (type != bas_Integer) bas_EmitConversion(type, bas_Integer);
    return;
  }
  if (type != bas_Extended) bas_EmitConversion(type, bas_Extended);
  bas_Emit("JSRINDEX.EXTENDED");
  bas_Emit(std::string(voc::DCL) + std::to_string(array.ElementCount > 0 ? array.ElementCount : 0));
}

void bas_CompileLoad(int64_t kind, std::string_view prefix, const Text& offset) {
  const std::string operand = std::string(prefix) + offset.Elements;
  const std::string r0 = bas_Target68() ? std::string(voc::commaR0) : "";
  auto memoryCall = [&](int64_t type) {
    bas_EmitTypedPlain("JSRLDMEM.", type);
    bas_Emit(std::string(voc::DCW) + operand);
  };
  switch (kind) {
    case bas_Byte: case bas_Boolean: bas_Emit((bas_Target68() ? std::string(voc::MOVE_B) : std::string(voc::LDA)) + operand + r0); break;
    case bas_Integer: bas_Emit((bas_Target68() ? std::string(voc::MOVE_W) : std::string(voc::LDI)) + operand + r0); break;
    case bas_Pointer:
      if (bas_Target68()) {
        bas_Emit(std::string(voc::MOVE_X) + operand + std::string(voc::commaR0));
        bas_Emit(std::string(voc::MOVE_X) + operand + "+8" + std::string(voc::commaR1));
        bas_Emit(std::string(voc::MOVE_X) + operand + "+16" + std::string(voc::commaR2));
      } else {
        memoryCall(kind);
      }
      break;
    case bas_Longint:
      if (bas_Target68()) bas_Emit(std::string(voc::MOVE_L) + operand + r0);
      else memoryCall(kind);
      break;
    case bas_String: bas_Emit(bas_Target68() ? moveAddress() + operand + r0 : std::string(voc::LDIimm) + operand); break;
    case bas_Extended:
      if (bas_Target68()) bas_Emit(std::string(voc::MOVE_X) + operand + r0);
      else memoryCall(kind);
      break;
    case 8: case 9:
      if (!bas_Target68()) memoryCall(kind);
      break;
    default: bas_Error(bas_ErrTypeNotImplemented); break;
  }
  if (bas_CurrentType == 0) bas_CurrentType = kind;
  push(kind);
  if (bas_CurrentType != kind) bas_EmitConversion(kind, bas_CurrentType);
}

void bas_CompileFactor() {
  if (bas_ExprAbandoned) return;
  if (bas_ScanChar == '"') return compileString();
  if (bas_ScanChar == '$' || (bas_ScanChar >= '0' && bas_ScanChar <= '9')) return compileNumber();
  if (bas_ScanChar == '(') return compileSubExpression();
  compileName();
}

}  // namespace tav
