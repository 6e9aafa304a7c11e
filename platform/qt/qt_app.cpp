// Display check and the plain start of the Qt backend. See qt_app.h.
#include "platform/qt/qt_app.h"

#include <QDir>
#include <QLibraryInfo>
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

#ifdef TAVOLIA_HAVE_XCB
// The connection of the display check stays open until Qt has connected: a
// server left with no client resets, and a connection made during the reset
// fails, which Qt answers by ending the process.
xcb_connection_t* displayProbe = nullptr;
#endif

bool xDisplayReachable() {
#ifdef TAVOLIA_HAVE_XCB
  qt_closeDisplayProbe();
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (c && xcb_connection_has_error(c) == 0) {
    displayProbe = c;
    return true;
  }
  if (c) xcb_disconnect(c);
  return false;
#else
  return true;  // Qt will say so itself
#endif
}

}  // namespace

void qt_closeDisplayProbe() {
#ifdef TAVOLIA_HAVE_XCB
  if (displayProbe) xcb_disconnect(displayProbe);
  displayProbe = nullptr;
#endif
}

bool qt_displayAvailable(std::string* problem) {
  auto fail = [&](const std::string& line) {
    if (problem) *problem = line;
    return false;
  };
  std::string platform = env("QT_QPA_PLATFORM");
  if (platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0) return true;
  std::string display = env("DISPLAY");
  std::string wayland = env("WAYLAND_DISPLAY");
  // Qt ends the process when its platform cannot start: ask first.
  bool waylandSupport = !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
                             .entryList({"libqwayland*"}, QDir::Files)
                             .isEmpty();
  if (platform.rfind("wayland", 0) == 0) {
    if (wayland.empty()) return fail("Tavolia: no display (WAYLAND_DISPLAY is not set).");
    if (!waylandSupport)
      return fail("Tavolia: Qt has no Wayland support here (Debian package qt6-wayland).");
    return true;
  }
  if (!display.empty() && xDisplayReachable()) return true;
  if (!wayland.empty() && waylandSupport) {
    // A Wayland session without X: Qt must be told, it tries X first.
    if (platform.empty()) ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    return true;
  }
  if (!display.empty()) return fail("Tavolia: cannot open display " + display + ".");
  if (!wayland.empty())
    return fail(
        "Tavolia: no X display, and Qt has no Wayland support here (Debian package "
        "qt6-wayland).");
  return fail("Tavolia: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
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
