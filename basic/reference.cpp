// Corvanic's VAR and PTR arguments; see reference.h.
#include "basic/reference.h"

#include <cstdint>
#include <string>

#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/procedures.h"
#include "basic/reserved.h"
#include "basic/state.h"
#include "basic/vocabulary.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/text.h"

namespace tav {

namespace {

constexpr std::string_view kDiag = "bas_CompileVARPTR: ";

// What a POINTER is made of: the operand text of the address, the 65 bank,
// the pointed-to type, its size in bytes and its element count.
struct PointerParts {
  std::string Address;
  int64_t Bank = 0;
  int64_t Type = 0;
  int64_t Size = 0;
  int64_t Count = 0;
};

void note(const std::string& text) { printstring(std::string(kDiag) + text); }

// The size and count words travel as one 64-bit word on the 68QZ64: size
// in the high half, count in the low half, in the machine's wrap-around.
std::string sizeAndCount(int64_t size, int64_t count) {
  return std::to_string((static_cast<uint64_t>(size) << 32) + static_cast<uint64_t>(count));
}

void emitPointer(const PointerParts& p, int64_t kind) {
  const std::string type = std::to_string(p.Type + kind);
  if (bas_Target68()) {
    bas_Emit(std::string(voc::MOVE_Ximm) + p.Address + std::string(voc::commaR0));
    bas_Emit(std::string(voc::MOVE_Ximm) + sizeAndCount(p.Size, p.Count) + std::string(voc::commaR1));
    bas_Emit(std::string(voc::MOVE_Ximm) + ":W:" + type + std::string(voc::commaR2));
  } else {
    bas_Emit("JSRLDNUM.POINTER");
    bas_Emit(std::string(voc::DCW) + p.Address);
    bas_Emit(std::string(voc::DCB) + std::to_string(p.Bank));
    bas_Emit(std::string(voc::DCB) + type);
    bas_Emit(std::string(voc::DCW) + std::to_string(p.Size));
    bas_Emit(std::string(voc::DCW) + std::to_string(p.Count));
  }
  bas_Emit("JSRPUSH.POINTER");
}

// A variable of the procedure's stack frame: its address is taken at run
// time from the frame. The size goes with it as with every other
// variable: a VAR STRING's store is cut to it.
void emitFramePointer(const bas_LocalVariable& l, int64_t kind) {
  const std::string type = std::to_string(l.Type + kind);
  if (bas_Target68()) {
    bas_Emit("LEA" + std::to_string(l.Address) + "(RC)" + std::string(voc::commaR0));
    bas_Emit(std::string(voc::MOVE_Ximm) + sizeAndCount(l.Size, 1) + std::string(voc::commaR1));
    bas_Emit(std::string(voc::MOVE_Ximm) + ":W:" + type + std::string(voc::commaR2));
  } else {
    bas_Emit("JSRLDNUM.LOCAL.PTR");
    bas_Emit(std::string(voc::DCW) + std::to_string(l.Address));
    bas_Emit(std::string(voc::DCB) + "0");
    bas_Emit(std::string(voc::DCB) + type);
    bas_Emit(std::string(voc::DCW) + std::to_string(l.Size));
    bas_Emit(std::string(voc::DCW) + "1");
  }
  bas_Emit("JSRPUSH.POINTER");
}

// The operand of a PRIVATE or REGISTER local on the selected target.
std::string localOperand(const bas_LocalVariable& l) {
  const std::string prefix = l.Class == 1 ? std::string(voc::VARplus) : bas_Target68() ? "R" : std::string(voc::ZP_REGISTERplus);
  return prefix + std::to_string(l.Address);
}

// 65 targets: the POINTER a VAR parameter holds into the accumulator.
void loadReference65(const bas_LocalVariable& l) {
  if (l.Class == 0) {
    bas_Emit("JSRLDLOC.POINTER");
    bas_Emit(std::string(voc::DCW) + std::to_string(l.Address));
  } else {
    bas_Emit("JSRLDMEM.POINTER");
    bas_Emit(std::string(voc::DCW) + localOperand(l));
  }
}

// 68QZ64: word `word` (0 address, 1 size and count) of the POINTER a VAR
// parameter holds into register `reg`.
void loadReference68(const bas_LocalVariable& l, int64_t word, int64_t reg) {
  const std::string r = ",R" + std::to_string(reg);
  if (l.Class == 0)
    bas_Emit(std::string(voc::MOVE_X) + std::to_string(l.Address + 8 * word) + std::string(voc::atRC) + r);
  else if (l.Class == 1)
    bas_Emit(std::string(voc::MOVE_X) + localOperand(l) + (word == 0 ? "" : "+" + std::to_string(8 * word)) + r);
  else
    bas_Emit(std::string(voc::MOVE_X) + localOperand(l) + r);  // refused by its declaration (error 161)
}

// A VAR parameter given on as a VAR or PTR argument: the POINTER it holds,
// so that the callee reaches the same variable.
void passReference(const bas_LocalVariable& l) {
  if (bas_Target68()) {
    for (int64_t word = 0; word < 3; ++word) loadReference68(l, word, word);
  } else {
    loadReference65(l);
  }
  bas_Emit("JSRPUSH.POINTER");
}

// A VAR parameter is read and written at its declared type's width through
// the POINTER: a variable of another type would be read wrong and its
// neighbour overwritten. So the variable's type (a VAR parameter's: the
// type it refers to; an array's: its elements') must be the parameter's.
// Type codes decide, not sizes: a STRING(10) serves a VAR STRING, whose
// stores are cut to the caller's size. A PTR parameter takes any variable.
bool refusedType(const Text& argument, int64_t variableType, int64_t kind, int64_t parameterType) {
  if (kind < 200 || parameterType == 0 || variableType == parameterType) return false;
  bas_ErrorSaying(bas_ErrVarArgumentType, "VAR parameter of type " + std::string(bas_TypeName(parameterType)) +
                                              " given the " + std::string(bas_TypeName(variableType)) + " variable " +
                                              argument.Elements);
  return true;
}

// A whole array given to a VAR parameter stands for its first element: the
// callee reaches it at the element's width. Where the POINTER would reach
// more than that element, the callee would write over the others: a
// BOOLEAN array packs eight elements into each byte, and a STRING array's
// POINTER carries the whole array's size, to which a VAR STRING's stores
// are cut. An array of one element (an AUX variable among them) has no
// others.
bool refusedWholeArray(const Text& argument, const bas_GlobalVariable& g, int64_t kind) {
  if (kind < 200 || g.ElementCount <= 1 || (g.Type != bas_Boolean && g.Type != bas_String)) return false;
  bas_ErrorSaying(bas_ErrVarArgumentType, "VAR parameter given the whole " + std::string(bas_TypeName(g.Type)) +
                                              " array " + argument.Elements + ": name one element");
  return true;
}

void compileLocal(const bas_LocalVariable& l, int64_t kind) {
  if (l.Refers != 0) return passReference(l);
  switch (l.Class) {
    case 0: return emitFramePointer(l, kind);
    case 1: return emitPointer({std::string(voc::VARplus) + std::to_string(l.Address), 0, l.Type, l.Size, 1}, kind);
    case 2:
      // A register has no address on the 68QZ64.
      if (bas_Target68()) return bas_Error(bas_ErrRegisterReference);
      return emitPointer({"ZP.REGISTER+" + std::to_string(l.Address), 0, l.Type, l.Size, 1}, kind);
    default:
      note("Unbekannter Variablentyp: " + std::to_string(l.Class));
      return emitPointer({std::string(), 0, l.Type, l.Size, 1}, kind);
  }
}

void compileGlobal(const bas_GlobalVariable& g, int64_t kind) {
  if (g.ElementCount == 0) {
    note("Found GLOBAL VAR = '" + g.Name.Elements + "'");
    return emitPointer({std::string(voc::VARplus) + std::to_string(g.Address), 0, g.Type, g.ElementSize, 1}, kind);
  }
  note("Found GLOBAL ARRAY VAR = '" + g.Name.Elements + "'");
  // Declarations enter no array beyond 2^48 bytes, so the product cannot overflow.
  const int64_t elements = g.Type == bas_Boolean ? (g.ElementCount + 7) / 8 : g.ElementCount;
  PointerParts p{std::string(), 0, g.Type, elements * g.ElementSize, g.ElementCount};
  if (bas_Target68()) {
    if (bas_ArrayMemory >= 0) {
      p.Address = "$" + hextext(bas_ArrayMemory + g.ArrayOffset).Elements;
      note("'" + hextext(bas_ArrayMemory + g.ArrayOffset).Elements + "'");
    } else {
      p.Address = std::string(voc::ARRAYplusHex) + hextext(g.ArrayOffset).Elements;
      note("ARRAY+$'" + hextext(g.ArrayOffset).Elements + "'");
    }
  } else {
    p.Address = "$" + hex4text(g.ArrayOffset).Elements;
    p.Bank = g.Address;
    // The count word of a 65 POINTER holds 16 bits.
    if (g.ElementCount >= 65536) bas_Error(bas_ErrElementReference);
  }
  emitPointer(p, kind);
}

bool isDecimalNumber(const Text& t) { return !t.empty() && t == inttotext(texttoint(t)); }

}  // namespace

void bas_CompileVARPTR() {
  const Text argument = bas_ScanText;
  const int64_t kind = bas_CurrentType / 100 * 100;
  // Errors point at the argument's first byte.
  bas_ScanPos = 1;
  bas_ScanChar = argument.empty() ? 0 : static_cast<uint8_t>(argument.Elements[0]);

  const int64_t parameterType = bas_CurrentType % 100;

  const int64_t local = bas_FindLocal(argument);
  if (local < static_cast<int64_t>(bas_LocalTable.size())) {
    const bas_LocalVariable& l = bas_LocalTable[static_cast<std::size_t>(local)];
    if (refusedType(argument, l.Refers != 0 ? l.Refers : l.Type, kind, parameterType)) return;
    return compileLocal(l, kind);
  }
  const int64_t global = bas_FindGlobal(argument);
  if (global < static_cast<int64_t>(bas_GlobalTable.size())) {
    const bas_GlobalVariable& g = bas_GlobalTable[static_cast<std::size_t>(global)];
    if (refusedType(argument, g.Type, kind, parameterType) || refusedWholeArray(argument, g, kind)) return;
    return compileGlobal(g, kind);
  }

  if (kind >= 200) {
    if (isDecimalNumber(argument)) return bas_Error(bas_ErrNumberForVar);
    // An element (a sort's TAUSCH A(1),A(2)) has no POINTER of its own to
    // pass: said as for a PTR parameter, not as an undefined name.
    if (argument.Elements.find('(') != std::string::npos)
      return bas_ErrorSaying(bas_ErrElementReference, "VAR parameter is not possible for elements, only for variables");
    return bas_UndefinedName(argument);
  }

  note("Looking for PROC/FUNC");
  if (!argument.empty()) {
    auto found = bas_ProcIndexByName.find(argument);
    if (found != bas_ProcIndexByName.end()) {
      note("PTR PROCEDURE/FUNCTION Pointer: '" + argument.Elements + "'");
      return emitPointer({bas_WrittenName(argument.Elements), 0, 0, 0, 0}, kind);
    }
  }
  note("Variable not found: '" + argument.Elements + "'");
  if (isDecimalNumber(argument)) return emitPointer({argument.Elements, 0, 0, 0, 0}, kind);
  if (argument.Elements.find('(') != std::string::npos) return bas_Error(bas_ErrElementReference);
  bas_UndefinedName(argument);
}

void bas_CompileReferenceLoad(const bas_LocalVariable& l) {
  const int64_t t = l.Refers;
  if (bas_Target68()) {
    loadReference68(l, 0, 0);
    switch (t) {
      case bas_Byte: case bas_Boolean: bas_Emit("MOVE.B(R0),R0"); break;
      case bas_Integer: bas_Emit("MOVE.W(R0),R0"); break;
      case bas_Longint: bas_Emit("MOVE.L(R0),R0"); break;
      case bas_Extended: bas_Emit("MOVE.X(R0),R0"); break;
      case bas_Pointer:
        bas_Emit("MOVE.XR0,R1");
        bas_Emit("CLR.XR0");
        bas_Emit("JSRGETPOINTERARRAY");
        break;
      default: break;  // a STRING is its address
    }
  } else {
    loadReference65(l);
    bas_EmitTypedPlain("JSRLDREF.", t);
  }
  if (bas_CurrentType == 0) bas_CurrentType = t;
  bas_EmitTypedPlain(bas_PushText(), t);
  if (bas_CurrentType != t) bas_EmitConversion(t, bas_CurrentType);
}

void bas_CompileReferenceStore(const bas_LocalVariable& l) {
  const int64_t t = l.Refers;
  if (!bas_Target68()) {
    loadReference65(l);
    bas_EmitTypedPlain("JSRSTREF.", t);
    return;
  }
  loadReference68(l, 0, 1);
  switch (t) {
    case bas_Byte: bas_Emit("POPD.BR0"); bas_Emit("MOVE.BR0,(R1)"); break;
    case bas_Boolean: bas_Emit("POPD.BR0"); bas_Emit("AND.B#$1,R0"); bas_Emit("MOVE.BR0,(R1)"); break;
    case bas_Integer: bas_Emit("POPD.WR0"); bas_Emit("MOVE.WR0,(R1)"); break;
    case bas_Longint: bas_Emit("POPD.LR0"); bas_Emit("MOVE.LR0,(R1)"); break;
    case bas_Extended: bas_Emit("POPD.XR0"); bas_Emit("MOVE.XR0,(R1)"); break;
    case bas_Pointer: bas_Emit("CLR.XR0"); bas_Emit("JSRSETPOINTERARRAY"); break;
    case bas_String:
      // The capacity is the caller's variable's: its size, less the length byte.
      loadReference68(l, 1, 2);
      bas_Emit("LSR.X#32,R2");
      bas_Emit("SUB.X#1,R2");
      bas_Emit("JSRPOP.MOVE.STRING");
      break;
    default: break;
  }
}

}  // namespace tav
