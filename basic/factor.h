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

#include "tools/text.h"

namespace tav {

void bas_CompileFactor();
// The load of a variable of type kind at prefix + offset, its push and the
// conversion to the expected type.
void bas_CompileLoad(int64_t kind, std::string_view prefix, const Text& offset);

}  // namespace tav
