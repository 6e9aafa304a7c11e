// The 68QZ64 monitor. Not built yet: every line answers nothing.
#include "machine/monitor68.h"

namespace tav {

void cpu68_Monitor(int64_t, const Text&) {}
std::string cpu68_RegInfoText(int64_t) { return {}; }
std::string cpu68_FPRegInfoText(int64_t) { return {}; }

}  // namespace tav
