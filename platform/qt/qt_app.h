// Entry to the desktop application on Qt 6: whether a display can be
// reached, and the whole start for a program without a toolkit of its own.
//
//   std::string problem;
//   if (!qt_displayAvailable(&problem)) { printstring(problem); return 1; }
//   platform_setbackend(std::make_unique<QtBackend>());
#pragma once

#include <string>

namespace tav {

// True when Qt can open its windows: the offscreen platform, a reachable X
// display, or a Wayland session that Qt supports (Qt is then pointed at it).
// Otherwise *problem is one line saying why. A reachable X display keeps the
// check's connection open until qt_closeDisplayProbe, which the backend calls
// once Qt has its own connection.
bool qt_displayAvailable(std::string* problem);
void qt_closeDisplayProbe();

// Installs the Qt backend and runs the application's event loop; returns the
// exit code. Without a display it prints one line and returns 1.
int plat_qtMain(int argc, char** argv);

}  // namespace tav
