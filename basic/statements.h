// Corvanic's structured statements: block IF with ELSE and ENDIF, the
// single-line IF with THEN and ELSE, WHILE/ENDWHILE, REPEAT/UNTIL and
// CASEOF with its ":" branches, OTHERWISE and ENDCASE, compiled into
// branches, jumps and labels numbered per construct.
//
// Contract
// - Each operation reads the statement's text in bas_ScanText (the keyword
//   already cut off where the statement has an operand) and emits compact
//   lines; errors through bas_Error.
// - A construct's number is taken when it opens and read back from its
//   stack when it continues or closes; kinds nest freely, each kind closes
//   in reverse order. 126 open constructs of a kind at most (error 130).
// - A condition is compiled, popped and, unless BOOLEAN, made a truth flag
//   with JSRBOOL.; BNE then branches when it holds.
//
// - Jumps by name: every name a line number, a label or an INLINE line
//   defines is kept, and every GOTO and GOSUB with its line. At the end of
//   the source bas_CompileSourceEnd reports each IF, WHILE, CASEOF, FOR
//   and REPEAT still open (errors 166, 167, 169, 175, 176) and each jump
//   whose name no line, label or procedure defines (168), under their own
//   lines: the assembler would refuse the program for a label that none of
//   its lines names, or a loop's body would run once. The END of a routine
//   reports and closes the blocks opened in its body the same way: the
//   routine has returned before any later line could close them. A GOSUB
//   to a name defined in a routine whose RETURN gives back a frame or saved
//   REGISTER variables is error 178 there: that RETURN would end the routine.
//
//   bas_ScanText = Text("A=1"); bas_CompileWHILE();  // LBLWHILE.0, ..., LBLWHILE.DO0
#pragma once

#include <cstdint>
#include <string_view>

#include "basic/state.h"

namespace tav {

void bas_CompileIF();
void bas_CompileELSE();
void bas_CompileENDIF();
void bas_CompileWHILE();
void bas_CompileENDWHILE();
void bas_CompileREPEAT();
void bas_CompileUNTIL();
void bas_CompileCASEOF();
void bas_CompileCaseBranch();
void bas_CompileOTHERWISE();
void bas_CompileENDCASE();

// A name that a line number ("LINE.10") or a label defines, written as the
// generated label names it.
void bas_DefineJumpTarget(std::string_view name);
// A line number ("LINE.10") or label line defines its name: a jump target,
// and false when a line number or label of that name came before.
bool bas_DefineLabel(std::string_view name);
bool bas_LabelDefined(std::string_view name);
// Before the first line: the line numbers and labels the source's own lines
// define, wherever they stand (a library's are known once its lines came).
void bas_PrescanLabels(const bas_TextList& lines);
// A line number or label of that name is defined so far or stands in the
// source's own lines.
bool bas_LabelInSource(std::string_view name);
// A jump to the name can find its target: a line number or label of the
// source, a name an INLINE line defined so far, or a routine.
bool bas_JumpTargetKnown(std::string_view name);
// A jump of the statement in bas_ScanText to a name, which begins at its
// 1-based position `at`; a GOSUB's may not lie where RETURN ends a routine
// with a frame or saved REGISTER variables (error 178).
void bas_RecordJump(std::string_view name, int64_t at, bool gosub);
// The errors that only the end of the source shows.
void bas_CompileSourceEnd();
// At a routine's BEGIN: the blocks open now are not the routine's.
void bas_MarkRoutineBlocks();
// At a routine's END: the errors of the blocks its body left open.
void bas_CloseRoutineBlocks();

// The condition in bas_ScanText as a truth flag in the accumulator.
void bas_CompileCondition();

// Opens a construct of a kind: its entries go to index depth, the counter
// grows, and the depth unless 126 are open (error 130).
template <typename Nesting, typename Entry>
void bas_OpenConstruct(Nesting& n, Entry entry);

}  // namespace tav
