// 68QZ64 machine start-up and shutdown, core 0's reset, the core-control
// routines behind the CORE instructions, and the threads of cores 1-3.
//
// Contract
// - cpu68_Init(loadROM) stops every core and waits until the threads of an
//   earlier start have ended, then clears the text buffer and the file
//   slots, selects the file-system root and the 68QZ64 memory map (64 KiB
//   pages), loads "Halvex68.obj" when asked, builds core 0's table, gives
//   core 0 a zeroed register file with SR = $80000000 and PC from $FFF8, and
//   starts the threads of cores 1-3. True only when the ROM file was found
//   and loaded.
// - A core thread sleeps while its R is clear and runs its core while R is
//   set; it ends once cpu68_CoresRunning is cleared and its core stopped, or
//   once a later start has begun. It never sets R itself: CORERUN and
//   CORECONT do, and a stop is never undone.
// - CORERUN of core 1-3 clears R and, while the core's thread is in its loop
//   (running, or stopped but still inside its last instruction), waits until
//   it has left before it sets the PC and starts the core. The wait ends
//   without a start, R clear and a line naming the core, when the run is
//   stopped (cpu68_StopAllCores, the machine going down), reset, or a choice
//   of the menu "Ausführung" waits, and after cpu68_CoreThreadGuardMs when
//   the thread is held outside the machine.
// - The join of the core threads (machine start, the program thread's end)
//   waits cpu68_CoreThreadGuardMs at most; a thread still running then is
//   named in a line and left behind, and never takes up a core again.
// - Core numbers above 3 make the CORE routines do nothing.
//
//   cpu68_Init(false);                 // the word processor's start-up
//   cpu68_CORERUN(1, 0x2000);          // core 1 runs from $2000
//   cpu68_StopAllCores();  cpu68_JoinCoreThreads();
#pragma once

#include <cstdint>

namespace tav {

bool cpu68_Init(bool loadROM);
void cpu68_Shutdown();
void cpu68_StopAllCores();
void cpu68_Reset();

void cpu68_CORERUN(uint64_t core, int64_t address);
void cpu68_CORESTOP(uint64_t core);
void cpu68_CORECONT(uint64_t core);

// Builds core 0's handler table from the entry table.
void cpu68_BuildHandlers_Core00();

// Clears cpu68_CoresRunning and every core's R, then waits until every core
// thread has ended and is gone. Machine start calls it, and so does the word
// processor's program thread on its way out; at the process's end the core
// threads are stopped and waited for with every other background task.
void cpu68_JoinCoreThreads();

}  // namespace tav
