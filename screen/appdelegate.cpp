// The application shell: the delegate's launch sequence, termination, the
// close box, the resize layout and the routing of the platform's input to
// the toolkit.
#include "screen/appdelegate.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "screen/events.h"
#include "screen/menuevents.h"
#include "screen/menuitems.h"
#include "screen/output.h"
#include "screen/printer.h"
#include "screen/views.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/qztools.h"
#include "tools/threads.h"

namespace tav {

std::function<void()> applicationTerminateHook = [] {};

namespace {
std::mutex g_programlock;
std::function<void()> g_program;  // the closure the launch sequence starts
std::atomic<bool> g_quitwithprogram{false};

// The program thread's last step: a quit that the program confirmed, or one
// that came while it could no longer take it, ends the process now. The
// thread counts as ended only after that: whoever waits for the end may
// take the backend away once it sees the mark.
void programEnded() {
  t_ProgramTakesQuit = false;
  if (g_quitwithprogram || t_QuitRequestPending) platform_backend()->quit();
  t_ProgramEnded = true;
}
}  // namespace

void t_QuitWithProgram() { g_quitwithprogram = true; }

void t_ApplicationQuitRequested() {
  // Only a program that asks about unsaved work takes the request; with
  // none there is nothing to lose.
  if (!t_ProgramTakesQuit || t_ProgramEnded) {
    platform_backend()->quit();
    return;
  }
  if (t_QuitQuestionUp) return;
  t_PostQuitRequest();
  // A run holds the program until it ends: stopped as the menu's Stop does,
  // with what it has written so far left where it is.
  t_MenuEventHandler({t_ExecutionMenuTitle, "Stop"}, 0);
}

void t_QuitQuestionShowing(bool showing) {
  t_QuitQuestionUp = showing;
  // A request that came on its way here is answered by this question: left
  // pending, it would end the question as Esc does.
  if (showing) t_QuitRequestPending = false;
  platform_backend()->quitQuestion(showing);
}

void t_SetProgram(std::function<void()> program) {
  std::lock_guard<std::mutex> lock(g_programlock);
  g_program = std::move(program);
}

void t_ResetApplicationState() {
  T_APPLICATION_STATE(TAV_STATE_RESET)
  t_SetProgram(nullptr);
  applicationTerminateHook = [] {};
  g_quitwithprogram = false;
}

int64_t t_MeasureTitleBar(double windowFrameHeight, double scrollViewHeight) {
  return static_cast<int64_t>(std::trunc(windowFrameHeight - scrollViewHeight + (-20.0)));
}

void t_ApplicationWillFinishLaunching() {
  printstring("applicationWillFinishLaunching: Called.");
  // The main thread keeps its name: on Linux it is the process's name, which
  // ps, top and pgrep show and find.
  // The main menu comes with the application's definition, before any event.
  platform_backend()->menuSet(t_MainMenuDefinition());
}

void t_ApplicationDidFinishLaunching() {
  printstring("applicationDidFinishLaunching: Start.");
  initqztools();
  PlatformBackend* b = platform_backend();
  t_TitleBarHeight = t_MeasureTitleBar(b->windowFrame(8).height, b->scrollViewFrame(8).height);
  printstring("Program: Start.");
  std::function<void()> program;
  {
    std::lock_guard<std::mutex> lock(g_programlock);
    program = g_program;
  }
  if (program) {
    t_ProgramEnded = false;
    t_ProgramTakesQuit = false;
    t_QuitQuestionUp = false;
    t_WindowZeroEndsProcess = false;
    t_QuitRequestPending = false;
    g_quitwithprogram = false;
    startprocess(
        [body = t_ProgramThreadClosure(std::move(program))] {
          body();
          programEnded();
        },
        t_ProgramStackSize);
  }
  printstring("applicationDidFinishLaunching: End.");
}

void t_ApplicationWillTerminate() {
  printstring("applicationWillTerminate: Called.");
  if (applicationTerminateHook) applicationTerminateHook();
  // The background tasks (screen and printer updates, processor cores, hook
  // tasks) are stopped and waited for, so none is caught half-way through a
  // step. The program thread may be anywhere in the word processor, waiting
  // for a key it will never get: it is not waited for, and the process ends
  // here, before any static destructor could pull state from under it.
  endbackgroundprocesses();
  flushoutput();
  std::_Exit(0);
}

bool t_ApplicationWindowShouldClose(int window) {
  // Once the program has ended, window 0 is all that is left of it: a later
  // start would hand its files to a copy without a program.
  if (window == 0 && t_ProgramEnded && t_WindowZeroEndsProcess) {
    platform_backend()->quit();
    return true;
  }
  return t_WindowShouldClose(window);
}

void t_ApplicationMenuHandler(const std::vector<std::string>& titlePath, int64_t tag) {
  if (tag == t_MenuTagQuit) {
    t_ApplicationQuitRequested();
    return;
  }
  t_MenuEventHandler(titlePath, tag);
}

void t_InstallPlatformHandlers() {
  PlatformInputHandlers& h = platform_handlers();
  h.willFinishLaunching = t_ApplicationWillFinishLaunching;
  h.didFinishLaunching = t_ApplicationDidFinishLaunching;
  h.willTerminate = t_ApplicationWillTerminate;
  h.closeBox = t_ApplicationWindowShouldClose;
  h.quit = t_ApplicationQuitRequested;
  h.resized = [](int) { t_WindowDidResize(); };
  h.viewImage = t_ViewImage;
  h.key = t_ViewKeyDown;
  h.keyUp = [](int window, const PlatformKeyEvent&) { t_ViewKeyUp(window); };
  h.mouse = t_ViewMouseDown;
  h.mouseUp = [](int window, const PlatformMouseEvent&) { t_ViewMouseUp(window); };
  h.flagsChanged = [](int, uint64_t flags) { t_ViewFlagsChanged(flags); };
  h.menu = t_ApplicationMenuHandler;
  h.openFile = [](const std::string& path) { t_OpenDocument(path); };
  // The tool library's beep plays through the platform.
  setsoundhooks(SoundHooks{plat_playSound, plat_soundPlaying, plat_beep, plat_resourcesDir});
}

int t_ApplicationMain(int argc, char** argv) {
  // The console window shows standard output from the very start.
  p_StartConsoleCopy();
  registermainthread();
  t_InstallPlatformHandlers();
  int rc = platform_backend()->run(argc, argv);
  flushoutput();
  return rc;
}

}  // namespace tav
