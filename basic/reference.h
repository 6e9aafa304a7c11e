// Corvanic's reference arguments: the argument of a VAR or PTR parameter
// is not a value but a POINTER to a variable, built here and pushed onto
// the evaluation stack.
//
// Contract
// - bas_ScanText holds exactly the argument's text and bas_CurrentType the
//   low byte of the parameter's code (100 + type for PTR, 200 + type for
//   VAR); bas_CurrentType is left as it is, so the caller adds no
//   conversion.
// - The argument is a local (frame, PRIVATE or, on 65 targets, REGISTER), a
//   global scalar, array or AUX variable; for PTR also the name of a
//   PROCEDURE or FUNCTION, or a decimal number used as an address.
// - The POINTER's type part is the variable's own type + 100 or + 200, not
//   the parameter's declared type.
// - Each step prints its "bas_CompileVARPTR: " line on standard output
//   whether or not an error follows; errors 111, 154, 157 and 163.
//
//   bas_ScanText = Text("A"); bas_CurrentType = 102;
//   bas_CompileVARPTR();   // 65: JSRLDNUM.POINTER, DCWVAR+0, DCB0, DCB102, DCW2, DCW1, JSRPUSH.POINTER
//
// Inside its procedure a VAR parameter is a POINTER local (Refers set)
// through which its uses reach the caller's variable: a load pushes the
// value the POINTER points at, a store writes there, and the parameter
// given on as a VAR or PTR argument passes the POINTER itself.
//
//   VAR X:INTEGER in frame offset 0, X=X+1 on a 65 target:
//   JSRLDLOC.POINTER, DCW0, JSRLDREF.INTEGER, JSRPUSH.INTEGER, ...,
//   JSRLDLOC.POINTER, DCW0, JSRSTREF.INTEGER
#pragma once

#include "basic/state.h"

namespace tav {

void bas_CompileVARPTR();

// Pushes the value of the caller's variable, converted to the expected
// type (bas_CurrentType, 0 for none) as a plain variable's load is.
void bas_CompileReferenceLoad(const bas_LocalVariable& l);
// Stores the value on top of the evaluation stack (already of the type
// l.Refers) into the caller's variable, popping it.
void bas_CompileReferenceStore(const bas_LocalVariable& l);

}  // namespace tav
