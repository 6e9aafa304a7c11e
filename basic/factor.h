// Corvanic's factors: string and numeric constants, parenthesised
// sub-expressions, variables, array elements, AUX variables, FUNCTION calls
// and SIZEOF. Each loads its value and pushes it onto the evaluation stack.
//
// Contract
// - On entry the cursor stands on the factor's first byte and
//   bas_CurrentType is the expected type (0 none); on return the cursor
//   stands after the factor and bas_CurrentType is the value's type.
//   Constants and plain variables are converted to the expected type.
// - Locals are looked up first, then globals, then FUNCTIONs.
// - An index after a local or after a scalar global is error 149 and loads
//   nothing.
//
//   bas_CompileFactor();   // LDIVAR+12, JSRPUSH.INTEGER for an INTEGER at 12
#pragma once

#include <cstdint>
#include <string_view>

#include "basic/state.h"
#include "tools/text.h"

namespace tav {

void bas_CompileFactor();
// The load of a variable of type kind at prefix + offset, its push and the
// conversion to the expected type.
void bas_CompileLoad(int64_t kind, std::string_view prefix, const Text& offset);

// An array index is checked as the value it is, before it is cut to the
// target's index type (EXTENDED on the 68QZ64, INTEGER on the 65 targets):
// it is computed as an EXTENDED, so Q(-1), Q(B-1) with a BYTE B = 0 and Q(L)
// with a LONGINT L = 70000 are outside Q(300) on loads and stores alike. On
// the 65 targets an index that is exact as an INTEGER (a decimal constant
// up to 65535, or one BYTE, INTEGER or BOOLEAN variable) is computed as
// one, as before.
//
//   bas_CurrentType = bas_IndexType(index); bas_CompileExpression();
//   bas_NarrowIndex(array);   // the index in the index type, on the stack
int64_t bas_IndexType(const Text& index);
// The index of the type in bas_CurrentType, on the evaluation stack, brought
// to the target's index type; an EXTENDED one is checked against the
// array's element count on the 65 targets first (JSRINDEX.EXTENDED).
void bas_NarrowIndex(const bas_GlobalVariable& array);

}  // namespace tav
