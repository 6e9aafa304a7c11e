// Machine start-up of the word processor.
#include "wordprocessor/startup.h"

#include "cpu65/state.h"
#include "cpu68/machine.h"

namespace tav {

// The 65 family first, then the 68QZ64, whose start also starts the loops
// of its cores 1-3. Neither loads its ROM: that happens only when a program
// is run.
void TavoliaStartMachines() {
  cpu65_Init(5, false);
  cpu68_Init(false);
}

}  // namespace tav
