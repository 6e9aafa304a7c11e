// Corvanic's driver: the one entry into the compiler. Compiles a BASIC
// document into Pelzar source for the 68QZ64 (bas_Target 3), the 65VU24 (2)
// or the 65C02 form (anything else), builds the report in the virtual
// printer and saves the generated text beside the source.
//
// Contract
// - Every compilation starts from bas_Reset; the options are the caller's
//   (bas_SetStandardOptions sets them as the word processor does).
// - The runtime header of the target is compiled first, by a USES line of
//   its own, then the document line by line, then the tail.
// - With no error and the save option on, "<name>.asm" (".bas" of any case
//   replaced, else appended) is written as UTF-8 with CR between lines.
//   With errors nothing is written. A write that fails sets
//   bas_AssemblySaveFailed and says so in the report and on standard output.
// - Afterwards bas_ErrorCount, the statistics, the tables and
//   bas_OutputLines stay readable until the next compilation.
//
//   bas_SetStandardOptions(3);
//   bas_Compile(document, "/home/a/prog.bas", 139);
//   if (bas_ErrorCount == 0 && !bas_AssemblySaveFailed) assemble("/home/a/prog.asm");
#pragma once

#include <cstdint>
#include <string>

#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

struct bas_CompileResult {
  Text Report;      // the report when the printer option is off; else empty
  Text Assembly;    // the generated text joined with CR; empty after errors
  Text Statistics;  // the statistics block
};

bas_CompileResult bas_Compile(const Text& source, const std::string& path, int64_t width);

// The names that the lines the driver writes around the program define for
// the target (its labels and equates: PROGRAM, DATA, ENDOFDATA, VAR, ...).
std::vector<std::string_view> bas_GeneratedNames();

// The lowest start a PROGRAM or COMMAND header may give on the target (the
// address behind the code the runtime places before the program), -1 where
// any start is taken.
int64_t bas_LowestProgramStart();
// The runtime source the program is assembled with ("Runtime65VU24.asm").
std::string bas_RuntimeSourceName();

// The name of the generated file for a source file name: prog.bas, prog.BAS
// and prog all give prog.asm.
std::string bas_OutputFileName(const std::string& sourceFileName);

}  // namespace tav
