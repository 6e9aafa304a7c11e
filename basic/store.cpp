// Corvanic's assignments and store code; see store.h.
#include "basic/store.h"

#include <string>

#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

constexpr int64_t kByte = 1;
constexpr int64_t kInteger = 2;
constexpr int64_t kPointer = 3;
constexpr int64_t kLongint = 4;
constexpr int64_t kBoolean = 5;
constexpr int64_t kString = 6;
constexpr int64_t kExtended = 7;

void emit(const std::string& line) { bas_EmitLine(Text(line)); }
std::string str(std::string_view s) { return std::string(s); }
std::string num(int64_t v) { return std::to_string(v); }

bool isNameByte(int64_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@';
}

// A global scalar, PRIVATE or REGISTER variable at operand v.
void storeDirect(int64_t vt, const std::string& v) {
  if (!bas_Target68()) {
    bas_EmitTypedPlain(voc::JSRPOP_, vt);
    switch (vt) {
      case kByte: emit(str(voc::STA) + v); break;
      case kBoolean: emit("AND#1"); emit(str(voc::STA) + v); break;
      case kInteger: emit(str(voc::STI) + v); break;
      case 0: bas_Error(bas_ErrTypeNotImplemented); break;
      default: bas_EmitTypedPlain("JSRSTMEM.", vt); emit(str(voc::DCW) + v); break;
    }
    return;
  }
  bas_EmitTypedPlain(voc::POPD, vt);
  switch (vt) {
    case kByte: emit(str(voc::MOVE_BR0comma) + v); break;
    case kBoolean: emit("AND.B#$1,R0"); emit(str(voc::MOVE_BR0comma) + v); break;
    case kInteger: emit(str(voc::MOVE_WR0comma) + v); break;
    case kLongint: emit(str(voc::MOVE_LR0comma) + v); break;
    case kExtended: emit(str(voc::MOVE_XR0comma) + v); break;
    case kPointer:
      emit(str(voc::MOVE_XR0comma) + v);
      emit(str(voc::MOVE_XR1comma) + v + "+8");
      emit(str(voc::MOVE_XR2comma) + v + "+16");
      break;
    case kString:
      emit(str(voc::MOVE_Ximm) + (bas_OptVariables64 == 1 ? "" : ":L:") + v + str(voc::commaR1));
      emit("JSRMOVE.STRING");
      break;
    case 0: bas_Error(bas_ErrTypeNotImplemented); break;
    default: break;
  }
}

void storeFrame(int64_t vt, int64_t a) {
  if (vt == 0 || vt > kExtended) {
    bas_Error(bas_ErrTypeNotImplemented);
    return;
  }
  if (!bas_Target68()) {
    bas_EmitTypedPlain(voc::JSRPOP_, vt);
    bas_EmitTypedPlain("JSRSTLOC.", vt);
    emit(str(voc::DCW) + num(a));
    return;
  }
  bas_EmitTypedPlain(voc::POPD, vt);
  const std::string rc = str(voc::atRC);
  switch (vt) {
    case kByte: case kBoolean: emit(str(voc::MOVE_BR0comma) + num(a) + rc); break;
    case kInteger: emit(str(voc::MOVE_WR0comma) + num(a) + rc); break;
    case kLongint: emit(str(voc::MOVE_LR0comma) + num(a) + rc); break;
    case kExtended: emit(str(voc::MOVE_XR0comma) + num(a) + rc); break;
    case kPointer:
      emit(str(voc::MOVE_XR0comma) + num(a) + rc);
      emit(str(voc::MOVE_XR1comma) + num(a + 8) + rc);
      emit(str(voc::MOVE_XR2comma) + num(a + 16) + rc);
      break;
    default: emit(str(voc::LEA) + num(a) + "(RC),R1"); emit("JSRMOVE.STRING"); break;
  }
}

void storeAux(const bas_GlobalVariable& g) {
  const int64_t vt = g.Type;
  const std::string o = num(g.ArrayOffset);
  if (!bas_Target68()) {
    bas_EmitTypedPlain(voc::JSRPOP_, vt);
    bas_EmitTypedPlain("JSRSTAUX.", vt);
    emit(str(voc::DCW) + o);
    emit(str(voc::DCB) + num(g.Address));
    return;
  }
  bas_EmitTypedPlain(voc::POPD, vt);
  switch (vt) {
    case kByte: case kBoolean: emit("MOVE.BR0,ARRAY+" + o); break;
    case kInteger: emit("MOVE.WR0,ARRAY+" + o); break;
    case kLongint: emit("MOVE.LR0,ARRAY+" + o); break;
    case kExtended: emit("MOVE.XR0,ARRAY+" + o); break;
    case kPointer:
      emit("MOVE.XR0,ARRAY+" + o);
      emit("MOVE.XR1,ARRAY+" + o + "+8");
      emit("MOVE.XR2,ARRAY+" + o + "+16");
      break;
    case kString: emit("MOVE.X#ARRAY+" + o + str(voc::commaR1)); emit("JSRMOVE.STRING"); break;
    default: break;
  }
}

void storeElement(const Text& index, const bas_GlobalVariable& g) {
  bas_CurrentType = kInteger;
  bas_ScanText = index;
  bas_CompileExpression();
  const int64_t indexType = bas_Target68() ? kExtended : kInteger;
  if (bas_CurrentType != indexType) bas_EmitConversion(bas_CurrentType, indexType);
  const int64_t vt = g.Type;
  bas_CurrentType = vt;
  const std::string o = num(g.ArrayOffset);
  if (!bas_Target68()) {
    if (vt == kString) {
      emit(str(voc::JSRPOP_INTEGER));
      emit("JSRMUL" + num(g.ElementSize) + str(voc::sfxINTEGER));
      emit(str(voc::JSRPUSH_INTEGER));
    }
    emit(str(voc::JSRPOP_INTEGER));
    bas_EmitTypedPlain("JSRSTARR.", vt);
    emit(str(voc::DCW) + o);
    emit(str(voc::DCB) + num(g.Address));
    return;
  }
  emit(str(voc::POPD_XR0));
  if (vt < kByte || vt > kExtended) return;
  emit("MOVE.X#ARRAY+" + o + str(voc::commaR1));
  switch (vt) {
    case kByte: emit("POPD.B(R1,R0)"); break;
    case kInteger: emit("POPD.W(R1,R0*#2)"); break;
    case kPointer: emit("JSRSETPOINTERARRAY"); break;
    case kLongint: emit("POPD.L(R1,R0*#4)"); break;
    case kBoolean: emit("JSRSETBOOLEANARRAY"); break;
    case kString: emit("LEA(R1,R0*#" + num(g.ElementSize) + "),R1"); emit("JSRPOP.MOVE.STRING"); break;
    default: emit("POPD.X(R1,R0*#8)"); break;
  }
}

}  // namespace

void bas_CompileStore(const Text& index, int64_t entry) {
  bas_ArrayAux = 0;
  const bool local = bas_CurrentType > 255;
  const int64_t valueType = (bas_CurrentType & 0xFF) % 100;
  const bool known = entry >= 0 && (local ? entry < static_cast<int64_t>(bas_LocalTable.size())
                                          : entry < static_cast<int64_t>(bas_GlobalTable.size()));
  if (!known) return;
  if (local) {
    const bas_LocalVariable& l = bas_LocalTable[static_cast<std::size_t>(entry)];
    if (valueType != l.Type) bas_EmitConversion(valueType, l.Type);
    if (!index.empty()) {
      bas_Error(bas_ErrParameterDefinition);  // a local has no elements
      return;
    }
    if (l.Class == 0) return storeFrame(l.Type, l.Address);
    const std::string prefix = l.Class == 1 ? str(voc::VARplus) : bas_Target68() ? "R" : str(voc::ZP_REGISTERplus);
    return storeDirect(l.Type, prefix + num(l.Address));
  }
  const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(entry)];
  if (valueType != g.Type) bas_EmitConversion(valueType, g.Type);
  if (!index.empty()) {
    if (g.ElementCount == 0) {
      bas_Error(bas_ErrParameterDefinition);  // a scalar's offset is no bank
      return;
    }
    return storeElement(index, g);
  }
  if (g.ElementCount == 0) return storeDirect(g.Type, str(voc::VARplus) + num(g.Address));
  if (g.ElementCount == 1) return storeAux(g);
  bas_ScanText = bas_AssignName;
  bas_ScanPos = 1;
  bas_LoadScanChar();
  bas_Error(bas_ErrArrayWithoutIndex);
}

void bas_CompileAssignment() {
  const std::string s = bas_ScanText.Elements;
  std::size_t i = 0;
  while (i < s.size() && isNameByte(static_cast<uint8_t>(s[i]))) ++i;
  if (i >= s.size()) return;
  const Text name(s.substr(0, i));
  Text index;
  std::size_t equals = i;
  if (s[i] == '(') {
    equals = s.find('=', i);
    if (equals == std::string::npos) return;
    const std::size_t from = i + 1;
    index = Text(equals > from ? s.substr(from, equals - from - 1) : std::string());
  } else if (s[i] != '=') {
    return;
  }
  bas_AssignName = name;
  bas_ScanText = Text(s.substr(equals + 1));
  const int64_t local = bas_FindLocal(name);
  if (local < static_cast<int64_t>(bas_LocalTable.size())) {
    const bas_LocalVariable& l = bas_LocalTable[static_cast<std::size_t>(local)];
    bas_CurrentType = l.Type;
    bas_CompileExpression();
    bas_CurrentType = (bas_CurrentType & 0xFF) + 256 * (l.Class + 1);
    return bas_CompileStore(index, local);
  }
  const int64_t global = bas_FindGlobal(name);
  if (global < static_cast<int64_t>(bas_GlobalTable.size())) {
    bas_CurrentType = bas_GlobalTable[static_cast<std::size_t>(global)].Type;
    bas_CompileExpression();
    return bas_CompileStore(index, global);
  }
  bas_ScanText = name;
  bas_Error(bas_ErrNotDefined);
}

}  // namespace tav
