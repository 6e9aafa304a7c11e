// Process entry of the desktop application: checks for a display, installs
// the Qt backend and hands over to the application shell, which installs the
// input handlers, starts the program thread and runs the event loop.
//
// Until the word processor provides its program closure, a small stand-in
// program opens window 0 as the word processor would and echoes the keys it
// reads, so the desktop side can be tried by hand.
#include <cstdlib>
#include <memory>

#include "platform/platform.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "screen/appdelegate.h"
#include "screen/dialogs.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"

namespace {

void standinprogram() {
  using namespace tav;
  int64_t rows = t_WindowPos(12, 16) >= 1401 ? 80 : 50;
  t_InitWindow(0, 24, 120, rows, 8, "MenloRegular 8x16.font");
  t_WindowCenter(0);
  t_WindowFront(0);
  t_WindowTitle(0, t_ApplicationName());
  t_Print(0, std::string("Tavolia\r\rDie Textverarbeitung folgt. Getippte Tasten erscheinen hier.\r\r"));
  for (;;) {
    std::string key = t_GetKey(0);
    if (key == "\r") {
      t_Print(0, std::string("\r"));
    } else if (!key.empty() && static_cast<unsigned char>(key[0]) >= 32) {
      t_Print(0, key);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  if (!tav::qt_displayAvailable(&problem)) {
    tav::printstring(problem);
    return 1;
  }
  tav::platform_setbackend(std::make_unique<tav::QtBackend>());
  tav::t_SetProgram(standinprogram);
  int rc = tav::t_ApplicationMain(argc, argv);
  tav::flushoutput();
  std::_Exit(rc);
}
