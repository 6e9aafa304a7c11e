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
// - Otherwise `beforeAssembly` runs (the caller's titles, its assembler
//   options), and the generated file is assembled as bas_GeneratedSource
//   reads it back: the compiler writes it as UTF-8, the assembler gets the
//   document's bytes again.
//
//   const bas_Build b = bas_CompileAndAssemble(TavoliaDocumentText(), "/home/a/prog.bas", 139, [] {});
//   if (b.Compiled && asm_ErrorCount == 0) run(b.Assembly.ObjectPath);
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "assembler/driver.h"
#include "tools/text.h"

namespace tav {

struct bas_Build {
  bool Compiled = false;        // no compile error, and the generated file was written
  asm_AssembleResult Assembly;  // the assembly of the generated file, when Compiled
};

bas_Build bas_CompileAndAssemble(const Text& document, const std::string& basPath, int64_t width,
                                 const std::function<void()>& beforeAssembly);

// A generated file read back as the assembler is handed it: one byte per
// character (above 255: 127).
Text bas_GeneratedSource(const std::string& asmPath);

}  // namespace tav
