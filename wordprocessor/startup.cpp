// Machine start-up of the word processor.
#include "wordprocessor/startup.h"

#include "assembler/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "machine/cop65.h"
#include "machine/cop68.h"
#include "vm/filesystem.h"

namespace tav {

// The 65 family first, then the 68QZ64, whose start also starts the loops
// of its cores 1-3. Neither loads its ROM: that happens only when a program
// is run. The assembler's library folders are where the runtime libraries
// are installed, not the file system's root: that root is the person's data
// folder, which the include search looks into as well.
void TavoliaStartMachines() {
  cpu65_Init(5, false);
  cpu65_COPInstall();
  asm_LibraryPath65x = FSLibraryFolder();
  cpu68_Init(false);
  cpu68_COPInstall();
  asm_LibraryPath68x = FSLibraryFolder();
}

void TavoliaStopMachines() { cpu68_JoinCoreThreads(); }

}  // namespace tav
