// Corvanic's declarations and variable layout: typed declarations (global,
// or frame variables between a procedure's header and its BEGIN), PRIVATE
// and REGISTER variables, ARRAY and AUX. A declaration emits no code; it
// enters the name into a table with its type, size and place, and advances
// the VAR, frame, register and array counters.
//
// Contract
// - Global scalars and PRIVATE variables take bytes of the VAR area;
//   frame variables bytes of the procedure's frame; REGISTER variables
//   R3..R11 on the 68QZ64 or zero-page bytes 0..63 on 65 targets; arrays
//   and AUX variables the array area (64 KB banks on 65 targets from bank 1
//   offset 2048, one linear area on the 68QZ64). BOOLEAN arrays are packed.
// - STRING sizes are the declared length + 1 (1..255), else the previous
//   name's size in the statement, 256 for the first.
// - REAL and DOUBLE have no arithmetic and no stores on either target: a
//   declaration of them (variable, array or parameter) is error 109 "Type
//   not implemented", once per statement or parameter group; the names are
//   entered all the same, so a use adds no error 111.
// - Sizes use checked arithmetic: a negative element count is error 120 and
//   declares nothing; byte counts beyond a bank or 4 GB are errors 155/156.
//
//   bas_ScanText = Text("INTEGERA,B");
//   bas_CompileVAR();   // A at VAR+0, B at VAR+2
#pragma once

#include <cstdint>
#include <string_view>

#include "basic/state.h"
#include "tools/text.h"

namespace tav {

// Index of the first global or local of that name; the table's size when
// there is none.
int64_t bas_FindGlobal(const Text& name);
int64_t bas_FindLocal(const Text& name);
// Index of the first FUNCTION (result type not 0) of that name; the
// procedure table's size when there is none.
int64_t bas_FindFunction(const Text& name);

// Appends a global; error 129 and false when the table is full.
bool bas_AddGlobal(bas_GlobalVariable g);

// Error 109 for REAL and DOUBLE, which no program can use; true then.
bool bas_RefuseFloatingType(int64_t type);
// A STRING length written as `digits` above 255 is error 164, naming the
// limit; true when it was refused.
bool bas_RefuseStringLength(std::string_view digits, int64_t length);

// The bound that every element access of an array carries, so that the
// runtime can end the run on an index outside the array instead of
// touching memory beside it. 65 targets: the data line "DCL" + N after the
// bank's "DCB" of JSRLDARR/JSRSTARR, N the element count (for STRING, whose
// index arrives multiplied by the element size, the byte count). 68QZ64:
// after the index's POPD.XR0 and the base's MOVE.X#ARRAY+offset,R1,
// "CMP.X#" + the element count + ",R0" and "BCC.LRT.INDEXERROR" (the index
// is unsigned: a negative one is huge). The compare stands behind the base
// on purpose: right behind a load of R0 the optimizer would fold the load
// into it ("MOVE.X#9,R0", "CMP.X#10,R0"), taking R0 to be dead afterwards.
void bas_EmitElementBound(const bas_GlobalVariable& g);

void bas_CompileVAR();
void bas_CompileLocalDecl(int64_t kind);
void bas_CompileARRAY();

}  // namespace tav
