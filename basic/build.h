// The road from a BASIC document to its assembled program, as the word
// processor's "B" takes it: one road, so that what is tested is what a
// person's program goes through.
//
// Contract
// - `document` is the document's text as the word processor holds it:
//   Latin-1 bytes (an umlaut is one byte), lines ended by CR. It is
//   compiled as the file `basPath` with the options and target the caller
//   set (bas_SetStandardOptions, bas_Target, asm_SetCPU).
// - With a compile error, or a generated file that could not be written,
//   nothing is assembled: Compiled is false.
// - Otherwise `beforeAssembly(kept, readable)` runs (the caller's titles,
//   its assembler options, what it tells the person): `kept` when
//   @ASSEMBLYEDIT kept a hand-edited file, so that this compilation wrote
//   none; `readable` when the file at the generated name could be read. It
//   returns false to assemble nothing (Assembled stays false); a file that
//   could not be read is never assembled. Otherwise the file is assembled
//   as bas_GeneratedSource reads it back: the compiler writes it as UTF-8,
//   the assembler gets the document's bytes again.
//
//   const bas_Build b = bas_CompileAndAssemble(TavoliaDocumentText(), "/home/a/prog.bas", 139,
//                                              [](bool kept, bool readable) { return readable; });
//   if (b.Compiled && asm_ErrorCount == 0) run(b.Assembly.ObjectPath);
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "assembler/driver.h"
#include "tools/text.h"

namespace tav {

struct bas_Build {
  bool Compiled = false;        // no compile error, and the generated file was written (or kept)
  bool Assembled = false;       // the file at the generated name was assembled
  asm_AssembleResult Assembly;  // that assembly, when Assembled
};

bas_Build bas_CompileAndAssemble(const Text& document, const std::string& basPath, int64_t width,
                                 const std::function<bool(bool kept, bool readable)>& beforeAssembly);

// A generated file read back as the assembler is handed it: one byte per
// character (above 255: 127); false, with an empty source, when there is no
// regular file that can be read at that name.
bool bas_GeneratedSource(const std::string& asmPath, Text& source);

}  // namespace tav
