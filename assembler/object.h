// Pelzar's object file: its name, its text in the VM's hexadecimal object
// format and its writing.
//
// Contract
// - The name is the object name of the run (the source's file name, or the
//   operand of an OBJ line) with a final ".asm" or ".obj" (any case) made
//   ".obj"; a source file name that is nothing else (".asm") leaves no name,
//   and then no file is written; an OBJ line that leaves no name is a save
//   into an empty path.
// - The text covers asm_StartAddress to asm_LocationCounter - 1 ("65x" for
//   the 65 family, "68QZ64" otherwise); empty when nothing was assembled.
//   A start above $FFFFFFFF, which the header cannot hold, is an error of
//   a run that has no other, and then there is no text.
// - The file is written only by an error-free run while asm_OptBinarySave is
//   set, into the name's folder, else the source's (a relative folder is
//   taken from the working folder); a file that cannot be written there (no
//   folder, a failed write) is an error of the run, listed at the end.
//
//   asm_ObjectFileName("test.ASM");   // "test.obj"
#pragma once

#include <string>

#include "tools/text.h"

namespace tav {

std::string asm_ObjectFileName(const std::string& name);

struct asm_ObjectFile {
  Text Contents;     // the object text; empty when nothing was assembled
  std::string Path;  // where it was written; empty when it was not
};

// Builds the object text and writes the file as the contract says.
asm_ObjectFile asm_WriteObjectFile(const std::string& sourcePath);

}  // namespace tav
