// Corvanic's meta-commands: "@" lines that switch the compiler's and the
// assembler's options from within the source, or clear the printer.
//
// Contract
// - bas_MetaCommand takes the text behind "@"; blanks anywhere and lower
//   case are accepted. Only whole commands count; anything else, or an
//   empty command, is error 160 and changes nothing.
// - Options changed here last until the word processor sets them again.
//
//   bas_MetaCommand(Text("ASM LIST OFF"));   // asm_OptList = 0
#pragma once

#include "tools/text.h"

namespace tav {

void bas_MetaCommand(const Text& command);

}  // namespace tav
