// Corvanic's procedure and function headers and their entry code: the
// header fills an entry of bas_ProcTable with the parameters' codes; BEGIN
// declares the typed parameters as locals, lists the locals in the report,
// makes the stack frame and copies the arguments into the parameters.
//
// Contract
// - bas_CompileProcHeader reads the header behind its keyword from
//   bas_ScanText (kind 0 PROCEDURE, 255 FUNCTION). A header that ends early
//   keeps what it stored but leaves bas_BlockKind as it was.
// - A parameter's code is its type + 100 (PTR) or + 200 (VAR) + 256 x its
//   class (1 plain, 2 PRIVATE, 3 REGISTER); an untyped group is bound to the
//   globals of the same names and has no class part. An untyped VAR or PTR
//   group is error 149 and more than 30 parameters error 119; both end the
//   header.
// - A name that the assembler would take for another routine's or a
//   label's (upper-cased, cut to 31 characters) is error 171 at the header;
//   one that is, or begins, a statement word that calls are looked for
//   before (PRINT, GOTO, REM, ...) error 170 there, with or without a body.
// - bas_CompileBEGIN compiles BEGIN of procedure bas_ProcIndex; its
//   listing block goes into the compiler's copy of the source behind the
//   BEGIN line. The first procedure of a program without PROGRAM whose
//   code comes first begins with JMPPROGRAM (bas_LeadingJump); a body that
//   declares REGISTER variables saves the registers (68QZ64) or bytes (65)
//   it takes before its parameters are stored, and every exit gives them
//   back (bas_EmitRegisterRestore), so each caller and each level of a
//   recursion keeps its own; every entry ends with JSRCHECKSTACK while the
//   stack check is on, with or without a frame.
// - A frame's locals that the body declared read as 0, FALSE and the empty
//   text until written: the 65 targets' runtime clears the frame, the
//   68QZ64's BEGIN clears them (a STRING's length byte) once the
//   parameters are in; a frame of parameters alone gets no line more.
//
//   bas_ScanText = Text("P(A,B:INTEGER)"); bas_CompileProcHeader(0);
//   bas_ScanText = Text("BEGIN"); bas_CompileBEGIN();   // LBLP, LINK#4,RD,RC, ...
#pragma once

#include <cstdint>

#include "tools/text.h"

namespace tav {

inline constexpr int64_t bas_HeaderProcedure = 0;
inline constexpr int64_t bas_HeaderFunction = 255;

void bas_CompileProcHeader(int64_t kind);
// Error 111 for a name no declaration takes; where it is the written name of
// a parameter read behind its kind words, the error says so
// ("VARMEMQL: the parameter is MEMQL (VAR)").
void bas_UndefinedName(const Text& name);
void bas_CompileBEGIN();
// True where a RETURN gives back a frame or saved REGISTER variables: there
// it ends the routine, whatever called it.
bool bas_ReturnReleases();
// The lines that give a procedure's saved REGISTER variables back, placed
// before each of its returns; none when it saved nothing.
void bas_EmitRegisterRestore();

}  // namespace tav
