// The Qt application: a placeholder window until the backend stands.
#include "platform/qt/qt_app.h"

#include <QApplication>
#include <QLabel>
#include <cstdlib>

#include "tools/diag.h"

namespace tav {

int plat_qtMain(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  bool offscreen = platform && std::string(platform) == "offscreen";
  if (!offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    printstring("Tavolia: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
    return 1;
  }
  QApplication app(argc, argv);
  QLabel label("Tavolia");
  label.resize(640, 400);
  label.show();
  return app.exec();
}

}  // namespace tav
