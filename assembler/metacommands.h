// Pelzar's meta-commands: a source line that begins with "@" sets an option
// from the next line on (@LISTOFF, @DECIMALON, @UNRESOLVED24, ...).
//
// Contract: blanks are removed and the command is upper-cased before it is
// compared whole (@ list off is @LISTOFF); an unknown command is the line's
// error "*** Error: Illegal meta-command: " and the command.
//
//   asm_MetaCommand(Text("LISTOFF"));   // asm_OptList = 0
#pragma once

#include "tools/text.h"

namespace tav {

void asm_MetaCommand(const Text& command);

}  // namespace tav
