// Display check and the plain start of the Qt backend. See qt_app.h.
#include "platform/qt/qt_app.h"

#include <cstdlib>
#include <memory>

#include "platform/platform.h"
#include "platform/qt/qt_backend.h"
#include "tools/diag.h"

#ifdef TAVOLIA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tav {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

bool qt_displayAvailable(std::string* problem) {
  std::string platform = env("QT_QPA_PLATFORM");
  if (platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0) return true;
  std::string display = env("DISPLAY");
  std::string wayland = env("WAYLAND_DISPLAY");
  if (platform.rfind("wayland", 0) == 0) {
    if (!wayland.empty()) return true;
    if (problem) *problem = "Tavolia: no display (WAYLAND_DISPLAY is not set).";
    return false;
  }
  if (display.empty()) {
    if (!wayland.empty()) return true;
    if (problem) *problem = "Tavolia: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).";
    return false;
  }
#ifdef TAVOLIA_HAVE_XCB
  // Qt ends the process when it cannot open the display; ask first.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  bool ok = c && xcb_connection_has_error(c) == 0;
  if (c) xcb_disconnect(c);
  if (!ok) {
    if (!wayland.empty()) return true;
    if (problem) *problem = "Tavolia: cannot open display " + display + ".";
    return false;
  }
#endif
  return true;
}

int plat_qtMain(int argc, char** argv) {
  std::string problem;
  if (!qt_displayAvailable(&problem)) {
    printstring(problem);
    return 1;
  }
  platform_setbackend(std::make_unique<QtBackend>());
  return platform_backend()->run(argc, argv);
}

}  // namespace tav
