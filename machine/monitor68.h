// The 68QZ64 machine monitor: one typed line, interpreted key by key with
// the shared monitor state, its answer left in cpu_TextBuffer for the ROM
// to print; and the two register displays that RegInfo shows too.
//
//   cpu68_Monitor(0, Text("1000.100F"));   // a dump of 16 bytes
#pragma once

#include <cstdint>
#include <string>

#include "tools/text.h"

namespace tav {

// One line of the monitor, typed on `core` (0-3).
void cpu68_Monitor(int64_t core, const Text& line);
// The register display of a core, and its floating-point registers.
std::string cpu68_RegInfoText(int64_t core);
std::string cpu68_FPRegInfoText(int64_t core);

}  // namespace tav
