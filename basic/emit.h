// Corvanic's generated text: compact lines, their laid-out form, and the end
// of a statement, which moves the statement's compact lines to the output.
//
// Contract
// - A compact line is an operation glued to its operand (JSRPUSH.INTEGER,
//   LBLWHILE.3, MOVE.W#5,R0). Laid out on a 65 target it gets the label
//   column, the three-letter (or, with a "." fourth, five-letter) mnemonic,
//   two blanks and the rest; on the 68QZ64 the label column and the line as
//   it is; a listing line ("BAS...") gets "BAS", two blanks and the rest in
//   column 1.
// - bas_EndStatement lays out the statement's lines into bas_OutputLines and
//   empties the statement; unless optimization is off it drops adjacent
//   push/pop pairs that cancel each other.
//
//   bas_EmitLine(Text("JSRPUSH.INTEGER"));
//   bas_EndStatement();   // "         JSR  PUSH.INTEGER" on a 65 target
#pragma once

#include "tools/text.h"

namespace tav {

// The laid-out form of a compact code line for the current target.
Text bas_LayoutLine(const Text& compact);
// A listing line "BAS..." as "BAS", two blanks and the rest, in column 1.
Text bas_LayoutListingLine(const Text& listing);
// The compact form of a laid-out line that was already stripped of CR bytes
// and trimmed: the blanks after its mnemonic go.
Text bas_CompactLine(Text line);

// Appends a compact line to the statement being compiled.
void bas_EmitLine(Text line);

void bas_EndStatement();

}  // namespace tav
