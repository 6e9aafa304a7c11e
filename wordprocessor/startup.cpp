// Machine start-up of the word processor.
#include "wordprocessor/startup.h"

#include "cpu65/state.h"

namespace tav {

void TavoliaStartMachines() { cpu65_Init(5, false); }

}  // namespace tav
