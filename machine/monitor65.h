// The 65 machine monitor: one typed line from DBR + $200, interpreted key
// by key, its answer left in cpu_TextBuffer for the ROM to print. Commands
// that start code set V and the target in the direct page ($3A-$3C) and
// end the call; a called program returns into the same COP instruction,
// which finds $7F at DBR + $200 and goes on with the rest of the line.
//
//   line "1000.100F" + CR at $200, then cpu65_COP_1A();   // a dump of 16 bytes
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// COP $1A: one line of the monitor.
void cpu65_COP_1A();
// The register display of the cells $3A-$4C (two lines, no final CR).
std::string cpu65_COP_18();
// R and W: a program file read at start (-1: the file's own), a range
// written as BinHex.
void cpu65_Monitor_Read(int64_t start);
void cpu65_Monitor_Write(int64_t start, int64_t end);

}  // namespace tav
