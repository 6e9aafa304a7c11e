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
//   push/pop pairs that cancel each other, never an INLINE line, whose
//   place in the output it notes in bas_InlineLines. While bas_StartPending is 1 the
//   first line the processor runs (no label, equate, ORG or data) gets
//   JSR RT.STACKINIT before it.
//
//   bas_EmitLine(Text("JSRPUSH.INTEGER"));
//   bas_EndStatement();   // "         JSR  PUSH.INTEGER" on a 65 target
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "basic/linestore.h"
#include "tools/text.h"

namespace tav {

// The laid-out form of a compact code line for the current target.
Text bas_LayoutLine(const Text& compact);
// The same, appended to a store of lines without a copy of its own.
void bas_AppendLaidOut(bas_LineStore& lines, std::string_view compact);
// A listing line "BAS..." as "BAS", two blanks and the rest, in column 1.
Text bas_LayoutListingLine(const Text& listing);
// The compact form of a laid-out line that was already stripped of CR bytes
// and trimmed: the blanks after its mnemonic go.
Text bas_CompactLine(Text line);
// A generated line in its compact form, as the optimizer reads it: without
// the CRs around it, the blanks at its ends and the blanks that lay out its
// operand (as trimtext and bas_CompactLine give it).
void bas_CompactLaidOut(std::string& to, std::string_view laidOut);

// Appends a compact line to the statement being compiled.
void bas_EmitLine(Text line);
// Appends an INLINE line, marked as the person's own (state.h).
void bas_EmitInlineLine(Text line);
// Appends a line taken from the statement, with its mark.
struct bas_StatementLine;
void bas_EmitStatementLine(bas_StatementLine line);
inline void bas_Emit(std::string line) { bas_EmitLine(Text(std::move(line))); }

// A typed line: on 65 targets, and for "JSR..." texts on every target, the
// text and the type's name (POINTER for a parameter code of 100 and up);
// on the 68QZ64 a native instruction with its size suffix and registers
// (reg: 0 R0, else R1; op2, op3: 0 ",R0", 1 ",R1", else nothing), or the
// runtime call for POINTER and STRING ("PUSHD" -> JSRPUSH.STRING).
void bas_EmitTyped(std::string_view text, int64_t type, int64_t reg, int64_t op2, int64_t op3);
void bas_EmitTypedPlain(std::string_view text, int64_t type);  // reg 0, no further operands
// "JSR" from "2" to: the runtime conversion; error 134 when either is POINTER.
void bas_EmitConversion(int64_t from, int64_t to);
// The push and the pop of the target: "PUSHD"/"POPD" or "JSRPUSH."/"JSRPOP.".
std::string_view bas_PushText();
std::string_view bas_PopText();
// The name of a type code; POINTER for a parameter code of 100 and up.
std::string_view bas_TypeName(int64_t type);

void bas_EndStatement();

}  // namespace tav
