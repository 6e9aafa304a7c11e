// The 68QZ64 line assembler of the monitor: one line with its own address,
// bare hexadecimal numbers and no symbols, stored straight into memory at
// cpu_Monitor_SetAdr. It stores only; callers list and advance.
//
//   Text err = cpu68_AsmCommand(Text("1000 NOP"));   // empty when stored
#pragma once

#include <cstdint>

#include "tools/text.h"

namespace tav {

// Set while the monitor's line-assembler mode is on, and the prompt byte of
// VM address $33 that the mode replaced.
inline bool cpu68_MonitorAsmMode = false;
inline uint8_t cpu68_MonitorSavedPrompt = 0;

// Assembles one line; the result is empty or one short message.
Text cpu68_AsmCommand(const Text& line);

}  // namespace tav
