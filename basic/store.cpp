// Corvanic's assignments and store code; see store.h.
#include "basic/store.h"

#include <algorithm>
#include <string>

#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/factor.h"
#include "basic/procedures.h"
#include "basic/reference.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/vocabulary.h"

namespace tav {

namespace {

// The data byte behind a 65 STRING store: the variable's capacity (its size
// less the length byte), so that the runtime cuts a longer value to it.
void emitStringCapacity(int64_t size) {
  // An element size of 21 emits 20. The clamp keeps the operand within one byte: size 0 gives 0
  // instead of -1, and anything over 256 gives 255.
  bas_Emit(std::string(voc::DCB) + std::to_string(std::clamp<int64_t>(size - 1, 0, 255)));
}

// The 68QZ64 form: the capacity goes to the store routine in R2, a register
// that no 68QZ64 optimizer rule rewrites.
void emitStringCapacity68(int64_t size) {
  bas_Emit(std::string(voc::MOVE_Bimm) + std::to_string(std::clamp<int64_t>(size - 1, 0, 255)) +
           std::string(voc::commaR2));
}

// A global scalar, PRIVATE or REGISTER variable at operand v, of size bytes.
void storeDirect(int64_t vt, const std::string& v, int64_t size) {
  // Both targets first take the value off the evaluation stack, then write it to operand v. The 65
  // form writes BYTE, BOOLEAN and INTEGER with a single store instruction; other types call a
  // runtime routine that is followed by the address as a data word.
  if (!bas_Target68()) {
    bas_EmitTypedPlain(voc::JSRPOP_, vt);
    switch (vt) {
      case bas_Byte: bas_Emit(std::string(voc::STA) + v); break;
      // Masking to the low bit before the store means the variable holds only 0 or 1.
      case bas_Boolean: bas_Emit("AND#1"); bas_Emit(std::string(voc::STA) + v); break;
      case bas_Integer: bas_Emit(std::string(voc::STI) + v); break;
      case 0: bas_Error(bas_ErrTypeNotImplemented); break;
      default:
        bas_EmitTypedPlain("JSRSTMEM.", vt);
        bas_Emit(std::string(voc::DCW) + v);
        if (vt == bas_String) emitStringCapacity(size);
        break;
    }
    return;
  }
  bas_EmitTypedPlain(voc::POPD, vt);
  switch (vt) {
    case bas_Byte: bas_Emit(std::string(voc::MOVE_BR0comma) + v); break;
    case bas_Boolean: bas_Emit("AND.B#$1,R0"); bas_Emit(std::string(voc::MOVE_BR0comma) + v); break;
    case bas_Integer: bas_Emit(std::string(voc::MOVE_WR0comma) + v); break;
    case bas_Longint: bas_Emit(std::string(voc::MOVE_LR0comma) + v); break;
    case bas_Extended: bas_Emit(std::string(voc::MOVE_XR0comma) + v); break;
    case bas_Pointer:
      bas_Emit(std::string(voc::MOVE_XR0comma) + v);
      // A POINTER arrives in three registers and fills 24 bytes, so its parts go to offsets 0, 8
      // and 16 from v.
      bas_Emit(std::string(voc::MOVE_XR1comma) + v + "+8");
      bas_Emit(std::string(voc::MOVE_XR2comma) + v + "+16");
      break;
    case bas_String:
      // R1 gets the variable's address, not its contents, and R2 the capacity; both must be loaded
      // before the call.
      bas_Emit(std::string(voc::MOVE_Ximm) + (bas_OptVariables64 == 1 ? "" : ":L:") + v + std::string(voc::commaR1));
      emitStringCapacity68(size);
      bas_Emit("JSRMOVE.STRING");
      break;
    case 0: bas_Error(bas_ErrTypeNotImplemented); break;
    default: break;
  }
}

// Stores into a local that lives in the frame, at byte offset a. The type is checked before
// anything is emitted, so a refused store leaves no pop behind.
void storeFrame(int64_t vt, int64_t a, int64_t size) {
  if (vt == 0 || vt > bas_Extended) {
    bas_Error(bas_ErrTypeNotImplemented);
    return;
  }
  if (!bas_Target68()) {
    bas_EmitTypedPlain(voc::JSRPOP_, vt);
    bas_EmitTypedPlain("JSRSTLOC.", vt);
    bas_Emit(std::string(voc::DCW) + std::to_string(a));
    if (vt == bas_String) emitStringCapacity(size);
    return;
  }
  bas_EmitTypedPlain(voc::POPD, vt);
  const std::string rc = std::string(voc::atRC);
  switch (vt) {
    case bas_Byte: case bas_Boolean: bas_Emit(std::string(voc::MOVE_BR0comma) + std::to_string(a) + rc); break;
    case bas_Integer: bas_Emit(std::string(voc::MOVE_WR0comma) + std::to_string(a) + rc); break;
    case bas_Longint: bas_Emit(std::string(voc::MOVE_LR0comma) + std::to_string(a) + rc); break;
    case bas_Extended: bas_Emit(std::string(voc::MOVE_XR0comma) + std::to_string(a) + rc); break;
    case bas_Pointer:
      bas_Emit(std::string(voc::MOVE_XR0comma) + std::to_string(a) + rc);
      // The offsets are summed here instead of in the operand text: with a = 4 the three parts go
      // to 4, 12 and 20.
      bas_Emit(std::string(voc::MOVE_XR1comma) + std::to_string(a + 8) + rc);
      bas_Emit(std::string(voc::MOVE_XR2comma) + std::to_string(a + 16) + rc);
      break;
    default:
      bas_Emit(std::string(voc::LEA) + std::to_string(a) + "(RC),R1");
      emitStringCapacity68(size);
      bas_Emit("JSRMOVE.STRING");
      break;
  }
}

// Stores into a global with exactly one array element. Its place is fixed, so no index is computed
// and ARRAY plus the offset addresses it directly.
void storeAux(const bas_GlobalVariable& g) {
  const int64_t vt = g.Type;
  const std::string o = std::to_string(g.ArrayOffset);
  if (!bas_Target68()) {
    bas_EmitTypedPlain(voc::JSRPOP_, vt);
    bas_EmitTypedPlain("JSRSTAUX.", vt);
    bas_Emit(std::string(voc::DCW) + o);
    // For an array entry Address is the bank, not a VAR offset. The data behind the call stands in
    // a fixed order: offset word, bank byte, then the capacity for a STRING.
    bas_Emit(std::string(voc::DCB) + std::to_string(g.Address));
    if (vt == bas_String) emitStringCapacity(g.ElementSize);
    return;
  }
  bas_EmitTypedPlain(voc::POPD, vt);
  switch (vt) {
    case bas_Byte: case bas_Boolean: bas_Emit("MOVE.BR0,ARRAY+" + o); break;
    case bas_Integer: bas_Emit("MOVE.WR0,ARRAY+" + o); break;
    case bas_Longint: bas_Emit("MOVE.LR0,ARRAY+" + o); break;
    case bas_Extended: bas_Emit("MOVE.XR0,ARRAY+" + o); break;
    case bas_Pointer:
      bas_Emit("MOVE.XR0,ARRAY+" + o);
      bas_Emit("MOVE.XR1,ARRAY+" + o + "+8");
      bas_Emit("MOVE.XR2,ARRAY+" + o + "+16");
      break;
    case bas_String:
      bas_Emit("MOVE.X#ARRAY+" + o + std::string(voc::commaR1));
      emitStringCapacity68(g.ElementSize);
      bas_Emit("JSRMOVE.STRING");
      break;
    default: break;
  }
}

// The value already lies on the evaluation stack when this runs. Compiling the index pushes it on
// top, so the index must be popped first and the value after it.
void storeElement(const Text& index, const bas_GlobalVariable& g) {
  bas_CurrentType = bas_IndexType(index);
  bas_ScanText = index;
  bas_CompileExpression();
  bas_NarrowIndex(g);
  const int64_t vt = g.Type;
  // Compiling the index left its own type here; the element's type is set again for what follows.
  bas_CurrentType = vt;
  const std::string o = std::to_string(g.ArrayOffset);
  if (!bas_Target68()) {
    if (vt == bas_String) {
      bas_Emit(std::string(voc::JSRPOP_INTEGER));
      // A STRING index is turned into a byte offset: index 3 with elements of 21 bytes gives 63.
      // The product is pushed back because the pop below is shared with the other types.
      bas_Emit("JSRMUL" + std::to_string(g.ElementSize) + std::string(voc::sfxINTEGER));
      bas_Emit(std::string(voc::JSRPUSH_INTEGER));
    }
    bas_Emit(std::string(voc::JSRPOP_INTEGER));
    bas_EmitTypedPlain("JSRSTARR.", vt);
    bas_Emit(std::string(voc::DCW) + o);
    bas_Emit(std::string(voc::DCB) + std::to_string(g.Address));
    if (vt == bas_String) emitStringCapacity(g.ElementSize);
    bas_EmitElementBound(g);  // behind the capacity: the bound check reads it last
    return;
  }
  bas_Emit(std::string(voc::POPD_XR0));
  if (vt < bas_Byte || vt > bas_Extended) return;
  bas_Emit("MOVE.X#ARRAY+" + o + std::string(voc::commaR1));
  bas_EmitElementBound(g);
  switch (vt) {
    case bas_Byte: bas_Emit("POPD.B(R1,R0)"); break;
    // The scale in the operand does the multiplication: element 5 of an INTEGER array lies 10
    // bytes past R1.
    case bas_Integer: bas_Emit("POPD.W(R1,R0*#2)"); break;
    case bas_Pointer: bas_Emit("JSRSETPOINTERARRAY"); break;
    case bas_Longint: bas_Emit("POPD.L(R1,R0*#4)"); break;
    case bas_Boolean: bas_Emit("JSRSETBOOLEANARRAY"); break;
    case bas_String:
      // R1 moves from the array's start to the element. The value is still on the evaluation
      // stack, and the routine called below takes it from there.
      bas_Emit("LEA(R1,R0*#" + std::to_string(g.ElementSize) + "),R1");
      emitStringCapacity68(g.ElementSize);
      bas_Emit("JSRPOP.MOVE.STRING");
      break;
    default: bas_Emit("POPD.X(R1,R0*#8)"); break;
  }
}

// A VAR parameter on the left: the value goes to the caller's variable.
void assignThroughReference(const Text& index, const bas_LocalVariable& l) {
  // Refers holds the type of the caller's variable, so the expression is compiled towards that
  // type and not towards l.Type.
  bas_CurrentType = bas_ExpectedType(l.Refers);
  bas_CompileExpression();
  const int64_t valueType = (bas_CurrentType & 0xFF) % 100;
  if (valueType != l.Refers) bas_EmitConversion(valueType, l.Refers);
  if (!index.empty()) return bas_Error(bas_ErrParameterDefinition);  // a local has no elements
  bas_CompileReferenceStore(l);
}

}  // namespace

int64_t bas_ExpectedType(int64_t target) { return target == bas_Boolean ? 0 : target; }

void bas_CompileStore(const Text& index, int64_t entry) {
  bas_ArrayAux = 0;
  // Class 0 already adds 256, so a local is above 255 whatever its class. A value of 514 is class
  // 1 with type 2, and the mask below recovers the 2.
  const bool local = bas_CurrentType > 255;
  const int64_t valueType = (bas_CurrentType & 0xFF) % 100;
  // The entry is checked against the table its storage belongs to; a negative or too large one
  // emits nothing.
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
    if (l.Class == 0) return storeFrame(l.Type, l.Address, l.Size);
    // Class 1 is addressed relative to VAR; the remaining classes are registers, so on the 68
    // target Address 5 becomes the operand R5.
    const std::string prefix = l.Class == 1 ? std::string(voc::VARplus) : bas_Target68() ? "R" : std::string(voc::ZP_REGISTERplus);
    return storeDirect(l.Type, prefix + std::to_string(l.Address), l.Size);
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
  // ElementCount selects the layout: 0 is a scalar in VAR, 1 a single element at a fixed place,
  // and more than 1 needs an index.
  if (g.ElementCount == 0)
    return storeDirect(g.Type, std::string(voc::VARplus) + std::to_string(g.Address), g.ElementSize);
  if (g.ElementCount == 1) return storeAux(g);
  // The expression has used up the scan text by now, so the scan is set back to the assigned name
  // before the error is raised.
  bas_ScanText = bas_AssignName;
  bas_ScanPos = 1;
  bas_LoadScanChar();
  bas_Error(bas_ErrArrayWithoutIndex);
}

// Splits the text into name, optional index and right side, then compiles the right side before
// the index. Locals are looked up before globals, so a local hides a global of the same name.
void bas_CompileAssignment() {
  const std::string s = bas_ScanText.Elements;
  std::size_t i = 0;
  while (i < s.size() && bas_IsWideNameByte(static_cast<uint8_t>(s[i]))) ++i;
  if (i >= s.size()) return;
  const Text name(s.substr(0, i));
  Text index;
  std::size_t equals = i;
  if (s[i] == '(') {
    equals = s.find('=', i);
    if (equals == std::string::npos) return;
    const std::size_t from = i + 1;
    // The character before the "=" is dropped as the closing parenthesis: "A(I+1)=5" has equals =
    // 6 and from = 2, which gives the three characters "I+1". Without the guard, "A(=5" would make
    // the length wrap around.
    index = Text(equals > from ? s.substr(from, equals - from - 1) : std::string());
  } else if (s[i] != '=') {
    return;
  }
  // Kept because bas_CompileStore needs the name for its error when an array has no index.
  bas_AssignName = name;
  bas_ScanText = Text(s.substr(equals + 1));
  const int64_t local = bas_FindLocal(name);
  if (local < static_cast<int64_t>(bas_LocalTable.size())) {
    const bas_LocalVariable& l = bas_LocalTable[static_cast<std::size_t>(local)];
    if (l.Refers != 0) return assignThroughReference(index, l);
    bas_CurrentType = bas_ExpectedType(l.Type);
    bas_CompileExpression();
    // The storage bits the expression left are replaced by those of the target: type 2 and class 1
    // give 2 + 512 = 514, which bas_CompileStore takes apart again.
    bas_CurrentType = (bas_CurrentType & 0xFF) + 256 * (l.Class + 1);
    return bas_CompileStore(index, local);
  }
  const int64_t global = bas_FindGlobal(name);
  if (global < static_cast<int64_t>(bas_GlobalTable.size())) {
    bas_CurrentType = bas_ExpectedType(bas_GlobalTable[static_cast<std::size_t>(global)].Type);
    bas_CompileExpression();
    // The entry counts as a global one only while bas_CurrentType is at most 255.
    return bas_CompileStore(index, global);
  }
  bas_ScanText = name;
  bas_UndefinedName(name);
}

}  // namespace tav
