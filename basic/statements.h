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
//   bas_ScanText = Text("A=1"); bas_CompileWHILE();  // LBLWHILE.0, ..., LBLWHILE.DO0
#pragma once

#include <cstdint>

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

// The condition in bas_ScanText as a truth flag in the accumulator.
void bas_CompileCondition();

// Opens a construct of a kind: its entries go to index depth, the counter
// grows, and the depth unless 126 are open (error 130).
template <typename Nesting, typename Entry>
void bas_OpenConstruct(Nesting& n, Entry entry);

}  // namespace tav
