// The 68QZ64 machine's BIOS: the COP hook's dispatcher, the installer that
// points the hook at it and names the commands, and the services.
//
// Contract
// - COP #n (the bytes $01 $01 n) calls cpu68_COPHook with the executing
//   core's number and its PC on n; the dispatcher steps PC past n first, so
//   the core goes on after the instruction whatever the service does.
// - Registers: R0 the main argument and result, R1 the second; results in N
//   (bit 3), Z (bit 2) and V (bit 1) of SR, C and the other bits kept, except
//   that clearing N, Z or V also clears bit 63.
// - Further arguments lie in a block at the fixed VM addresses $0000-$0019
//   (64-bit words W0, W8, W16 and single bytes); the input line of Monitor
//   and Assemble, and the result area of several file commands, at $0200.
// - A command byte that cannot be read raises its accessor's failure (-1 or
//   -2) on the core; the named but unserved slots $24-$27 and $33-$37 raise
//   Illegal Instruction; any other unserved number prints
//   "cpu68_Coprocessor: Unknown command #hh." first.
// - Every register and memory value a program hands over is an untrusted
//   64-bit number: arithmetic on it wraps unsigned, and the work one call
//   does is bounded (a dump stops at the monitor's answer limit).
//
//   cpu68_Init(false);  cpu68_COPInstall();   // COP #$23 now prints
#pragma once

#include <array>
#include <cstdint>

namespace tav {

// Points the COP hook at the dispatcher, writes the 53 names into
// cpu68_COPNames ("(Illegal)" elsewhere) and clears opcode counters 0-255.
void cpu68_COPInstall();

// The dispatcher held in cpu68_COPHook; a core above 3 does nothing.
void cpu68_Coprocessor(int64_t core);

// Clears N, Z and V of the core's SR, then sets Z when z and V when v.
void cpu68_COPSetFlags(int64_t core, bool z, bool v);

// The name of each 68QZ64 command number; "" where it has none.
const std::array<const char*, 256>& cpu68_COPNameTable();

// The services with routines of their own, each on the calling core.
void cpu68_COP_00(int64_t core);  // Monitor
void cpu68_COP_01(int64_t core);  // ReadText
void cpu68_COP_03(int64_t core);  // HexDump
void cpu68_COP_05(int64_t core);  // Assemble
void cpu68_COP_06(int64_t core);  // RegInfo
void cpu68_COP_21(int64_t core);  // PutSlot#1: the virtual printer
void cpu68_COP_22(int64_t core);  // PutSlot#2: the pasteboard
void cpu68_COP_23(int64_t core);  // PutSlot#3: standard output
void cpu68_COP_31(int64_t core);  // GetSlot#1: a key, else the printer's text
void cpu68_COP_32(int64_t core);  // GetSlot#2: a key, else the pasteboard
void cpu68_COP_81(int64_t core);  // FSGetPrefix
void cpu68_COP_9E(int64_t core);  // FSBinRun

// Helpers the groups of services share.
// The core's register word (0 for a core above 3) and its writer.
int64_t cpu68_COPRegister(int64_t core, int index);
void cpu68_COPSetRegister(int64_t core, int index, int64_t value);
// N and Z from a byte: N when above 127, else Z when 0.
void cpu68_COPByteFlags(int64_t core, int64_t byte);
// Clears N and Z, then sets Z when done (the file commands' flag result).
void cpu68_COPDoneFlag(int64_t core, bool done);
// The 64-bit word and the byte of the argument block at address; an
// unreadable cell gives the accessor's failure value.
int64_t cpu68_COPWord(int64_t address);
int64_t cpu68_COPByte(int64_t address);

// The file-system commands $80-$9D, dispatched by number; false for a
// number that is none of them.
bool cpu68_COPFileCommand(int64_t core, int64_t command);

}  // namespace tav
