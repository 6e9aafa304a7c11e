// The 65 machine's BIOS entry: the COP hook's dispatcher, the installer
// that points the hook at it and names the commands, and the helpers with
// which the services read and write the cells they share with the 65 ROM.
//
// Contract
// - A COP instruction calls cpu65_COPHook with cpu65_PC on the command byte;
//   the dispatcher steps past it and runs the command's service.
// - $00, $04 and $7F end the program; $1B-$1E and $24-$27 do nothing; a
//   number without a service prints "cpu65_Coprocessor: Unknown command #"
//   and changes nothing else.
// - Services are rows of cpu65_COPServices, filled by the groups of
//   services as they are installed (cpu65_COPInstall fills every row it
//   knows); an empty row is a number without a service.
// - Direct-page offsets wrap inside the 256 bytes of the direct page; an
//   unreadable byte counts as 0 and refused writes are ignored.
//
//   cpu65_Init(5, false);  cpu65_COPInstall();   // COP #$23 now prints
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tav {

using cpu65_COPService = void (*)();

// The service of each command number; null where none is served.
inline std::array<cpu65_COPService, 256> cpu65_COPServices{};

// Nanoseconds since 2001-01-01 00:00 UTC from the host's real-time clock.
uint64_t cpu65_HostClock();

// The one clock that the clock services and Random read, so that all of
// them agree; cpu65_COPInstall sets it to the host's.
inline uint64_t (*cpu65_Clock)() = cpu65_HostClock;

// Points the COP hook at the dispatcher, writes the names of $00-$9F,
// clears the prefix counters and sets the host's clock.
void cpu65_COPInstall();

// The groups of service rows that cpu65_COPInstall fills.
void cpu65_InstallScreenCommands();  // text screen, keyboard, text buffer
void cpu65_InstallSlotCommands();    // PR#, IN#, the slots
void cpu65_InstallGraphicsCommands();  // lo-res and hi-res graphics
void cpu65_InstallBasicCommands();     // the BASIC interpreter's helpers
void cpu65_InstallFileCommands();    // the file system, $80-$9E
void cpu65_InstallDevelopmentCommands();  // disassembler, monitor, clocks, texts

// One lo-res block of window 0 in its text colour's foreground; blocks
// outside the window are skipped.
void cpu65_LoResPlot(int64_t x, int64_t y);

// PrintChar: A at the 65 cursor of the text window in the direct page.
void cpu65_COP_02();

// The next key's low byte, taken from the key queue, or $FF when none
// waits; never waits.
int64_t cpu65_TakeKey();

// The dispatcher: reads the command byte, steps past it, runs the service.
void cpu65_Coprocessor();

// The name of each command number on the 65 ($00-$9F).
const std::array<const char*, 160>& cpu65_COPNameTable();

// --- direct-page cells (D + offset, offsets wrapping at 256) ------------------------
void cpu65_SetDPByte(int64_t offset, int64_t value);
int64_t cpu65_GetDPByte(int64_t offset);
int64_t cpu65_GetDPLong(int64_t offset);
void cpu65_SetDP24(int64_t offset, int64_t value);
void cpu65_SetDPLong(int64_t offset, int64_t value);

// count bytes from address, bit 7 cleared (unreadable: character 0); "" for
// address 0 or count 0. count is bounded by the 24-bit address space.
std::string cpu65_MemoryText(int64_t address, int64_t count);
// The memory text as a file name whose extension (lower case) is set.
std::string cpu65_MemoryFileName(int64_t address, int64_t count, const std::string& extension);

}  // namespace tav
