// Core 0's handler table made from the entry table: one handler per row,
// picked by the row's operation and instantiated for its size, and the
// entries that are not instructions of their own (illegal, NOP, prefix,
// RESET, branches, TST) together with STOP.
//
// Contract: cpu68_StandardHandler(i) is what cpu68_BuildHandlers_Core00
// stores at index i; an operation whose handler is not built yet raises
// Illegal Instruction like an unassigned index.
//
//   cpu68_Handlers_Core00[0x153]();  // never: the loops dispatch
#pragma once

#include <cstdint>

#include "cpu68/state.h"

namespace tav {

cpu68_Handler cpu68_StandardHandler(int index);

void cpu68_NOPEntry();
void cpu68_PrefixEntry();
void cpu68_ResetEntry();
// STOP.
void cpu68_CMD00_102();

}  // namespace tav
