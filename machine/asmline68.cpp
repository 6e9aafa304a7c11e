// The 68QZ64 line assembler. Not built yet: every line stores nothing.
#include "machine/asmline68.h"

namespace tav {

Text cpu68_AsmCommand(const Text&) { return {}; }

}  // namespace tav
