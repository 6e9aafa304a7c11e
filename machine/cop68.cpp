// The 68QZ64 BIOS. Not built yet: installing it changes nothing.
#include "machine/cop68.h"

namespace tav {

void cpu68_COPInstall() {}

}  // namespace tav
