// Corvanic's assignments and store code: "name = expression" and
// "name(index) = expression", and the store of the value on the evaluation
// stack into a variable of any storage class, type and target.
//
// Contract
// - bas_CompileAssignment compiles nothing and reports nothing when the
//   text is no assignment (no "=" after the name or its index); the caller
//   sees bas_ScanText unchanged then.
// - bas_CompileStore expects bas_CurrentType = the value's type, plus
//   256 x (class + 1) for a local variable (entry in bas_LocalTable),
//   else the entry is in bas_GlobalTable.
// - An index after a local or a scalar global is error 149 and stores nothing.
//
//   bas_ScanText = Text("A=B+1");
//   bas_CompileAssignment();   // ..., JSRPOP.INTEGER, STIVAR+4
#pragma once

#include <cstdint>

#include "tools/text.h"

namespace tav {

void bas_CompileAssignment();
void bas_CompileStore(const Text& index, int64_t entry);

// The type an expression is compiled towards when its value goes to a
// variable of type target. Operands are converted to the expected type as
// they are read, so a BOOLEAN target would turn the operands of a
// comparison (F=A>3) into TRUE/FALSE before they are compared: a BOOLEAN
// target expects nothing, and the value is converted when it is stored.
int64_t bas_ExpectedType(int64_t target);

}  // namespace tav
