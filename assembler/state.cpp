// Pelzar's options and settings; see state.h.
#include "assembler/state.h"

namespace tav {

void asm_ResetDefaults() { ASM_STATE(TAV_STATE_RESET) }

}  // namespace tav
