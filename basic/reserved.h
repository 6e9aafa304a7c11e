// Corvanic's reserved names: the names that the runtime library of the
// target and the generated program around it already define, which a
// PROCEDURE, FUNCTION or label of the program may not take (the assembler
// would refuse the second definition, or take the program's for the
// runtime's own: a PROCEDURE EXITTOSHELL would be where every program ends).
//
// Contract
// - bas_ReadRuntimeNames reads the names that the runtime's sources beside a
//   runtime header define (its ".asm" and ".sym.asm": every LBL, MDL and
//   EQU) into bas_RuntimeNames; a source that is missing adds nothing, one
//   that is no regular file or more than kSourceFileLimit bytes adds nothing
//   and says so in a line. Each source is read once and its names kept
//   until the file changes (another inode, size, modification or change
//   time), so a compile after the first reads none of it.
// - bas_NameReserved: the name is one of those, or one of the names the
//   driver writes around the program (bas_GeneratedNames). Names are
//   compared as the assembler keeps them (bas_AssemblerName).
// - Variables take no assembler name: they may have any of these names.
//
//   bas_ReadRuntimeNames(".../Runtime65VU24.hdr.bas");
//   bas_NameReserved("EXITTOSHELL");   // true
#pragma once

#include <string>
#include <string_view>

namespace tav {

// A name as the assembler keeps it: upper-cased and cut to 31 bytes.
std::string bas_AssemblerName(std::string_view name);
void bas_ReadRuntimeNames(const std::string& headerPath);
bool bas_NameReserved(std::string_view name);

}  // namespace tav
