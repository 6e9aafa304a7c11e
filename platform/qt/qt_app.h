// Entry to the desktop application on Qt 6.
#pragma once

namespace tav {

// Installs the Qt backend and runs the application's event loop; returns the
// exit code. Without a display it prints one line and returns 1.
int plat_qtMain(int argc, char** argv);

}  // namespace tav
