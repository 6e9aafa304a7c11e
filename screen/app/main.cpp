// Process entry of the desktop application: checks for a display, installs
// the Qt backend and hands over to the application shell, which installs the
// input handlers, starts the word processor's program thread and runs the
// event loop. When the loop ends the process ends at once: the program
// thread and the background tasks are neither stopped nor awaited.
#include <cstdlib>
#include <memory>

#include "platform/platform.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "screen/appdelegate.h"
#include "tools/diag.h"
#include "wordprocessor/mainprogram.h"

int main(int argc, char** argv) {
  std::string problem;
  if (!tav::qt_displayAvailable(&problem)) {
    tav::printstring(problem);
    return 1;
  }
  tav::platform_setbackend(std::make_unique<tav::QtBackend>());
  tav::t_SetProgram(tav::mainprogram);
  int rc = tav::t_ApplicationMain(argc, argv);
  tav::flushoutput();
  std::_Exit(rc);
}
