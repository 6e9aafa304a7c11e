// Pelzar, the macro assembler: the entry asm_Assemble and the directives it
// handles itself.
//
// One pass over the source straight into virtual memory at the location
// counter, then the linker pass for forward references, the report (to the
// virtual printer while asm_OptPrinter is set) and the object file.
//
//   line       = "@" metacommand | directive | statement       (blanks outside quotes dropped)
//   directive  = ASM|INS file | BAS text | CPU 6... | EQU name,value | EQU name=value
//              | LBL name | MDL name | MDE | OBJ file | ORG value
// Anything else goes to asm_AssembleLine (pseudoops.h). A line's error is
// listed behind it with the message and counted in asm_ErrorCount.
// A module that is not wanted is skipped up to the next line whose mnemonic
// is MDE (whatever follows it); an MDL inside the skip, and a skip still
// open at the end of its file, are errors at their lines, and the skip ends
// with its file. On the 65 family a statement whose bytes would lie outside
// $000000-$FFFFFF is an error.
//
// Contract
// - The caller calls asm_ResetDefaults before a run; the run resets only its
//   own state (runstate.h, symbols.h), never the options or the CPU.
// - Includes are searched in the folder of the file that holds the line
//   (unless the name is absolute), by their bare name, then in the 65 and
//   the 68QZ64 library folders (each also with "CorvanicLibrary/"); a file
//   already on the include chain, or a 33rd level, is refused with the
//   line's error. An include costs its own lines, however many came before.
//   An object file's folder (OBJ) is taken as named, from the working
//   folder; an object that cannot be written is an error of the run.
// - With asm_ReportWanted clear (state.h) no report is composed or printed
//   and Report stays empty; the listing's elements hold only what the linker
//   pass reads back. Object, statistics and asm_ErrorCount are unchanged.
// - No line does unbounded work: an ORG gap is at most 64 MiB inside the
//   address space; a data or string line costs time linear in its length,
//   its forward references included (the linker pass assembles a statement
//   again once, however many it holds, so each of its errors shows once).
//
//   asm_ResetDefaults();
//   asm_AssembleResult r = asm_Assemble(source, "/home/a/prog.asm", 139);
//   if (asm_ErrorCount == 0) run(r.ObjectPath);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/text.h"

namespace tav {

struct asm_AssembleResult {
  // The report when asm_OptPrinter is clear; when it is set the report went
  // to the virtual printer and this holds the source (asm_OptBinarySave set)
  // or the object text.
  Text Report;
  Text ObjectText;        // empty when the run had errors or assembled nothing
  Text Statistics;        // the statistics lines, each ended by CR
  std::string ObjectPath; // where the object file was written, "" when not
};

asm_AssembleResult asm_Assemble(const Text& source, const std::string& path, int64_t width);
// The same, the source's bytes taken over rather than copied (a text made
// for the call, as the word processor hands over its document).
asm_AssembleResult asm_Assemble(Text&& source, const std::string& path, int64_t width);
// The same over a source whose bytes the run shares instead of copying (a
// large file read once, assembled as it lies).
asm_AssembleResult asm_Assemble(std::shared_ptr<const std::string> source, const std::string& path,
                                int64_t width);

// Where an include named `file` is looked for, in order, from a line of a
// file in `holderFolder` (ending with "/"; "" for none): what the assembler
// reads, and what the compiler reads to know the runtime it assembles with.
std::vector<std::string> asm_IncludeCandidates(const std::string& holderFolder, const std::string& file);

}  // namespace tav
