// The 68QZ64 machine's BIOS entry: the installer that points the COP hook
// at the dispatcher and names the commands.
#pragma once

namespace tav {

void cpu68_COPInstall();

}  // namespace tav
