// The application shell: the process's entry into the toolkit, the
// delegate's launch sequence, the close box, the resize layout, the menu
// action and termination.
//
// t_ApplicationMain installs the platform input handlers (launch, terminate,
// close box, resize, view images, keys, mouse, menu, documents) and runs the
// active backend's event loop on the calling thread, which becomes the main
// thread. When launching has finished the delegate builds the tool tables,
// measures the title bar and starts the program on a thread of its own with
// a stack of 1 GiB. A quit from the desktop goes to the program while it
// takes quit requests, so unsaved work is asked about first; once the program
// has ended, a quit ends the process at once.
//
//   platform_setbackend(std::make_unique<QtBackend>());
//   t_SetProgram(mainprogram);
//   return t_ApplicationMain(argc, argv);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/modulestate.h"

namespace tav {

// --- module state ---
// Declared once in this list (tools/modulestate.h): X(type, name, start
// value, mark); t_ResetApplicationState is made from it.
// - t_TitleBarHeight: height of a standard title bar in points, 0 until
//   measured at launch, written once on the main thread before the program
//   thread exists.
// - t_ProgramTakesQuit: set by the program while it takes the desktop's quit
//   requests (it asks about unsaved work and then ends); clear: a quit ends
//   the process at once.
// - t_QuitQuestionUp: set while the program's question before a quit shows;
//   further quit requests of the desktop are dropped then (the question is
//   their answer).
// - t_ProgramEnded: set when the program thread has ended.
// - t_WindowZeroEndsProcess: set by a program whose end leaves nothing to
//   come back to (the word processor after its own quit): once it has ended,
//   closing window 0 quits.
#define T_APPLICATION_STATE(X)                                  \
  X(std::atomic<int64_t>, t_TitleBarHeight, (0), reset)         \
  X(std::atomic<bool>, t_ProgramTakesQuit, (false), reset)      \
  X(std::atomic<bool>, t_QuitQuestionUp, (false), reset)        \
  X(std::atomic<bool>, t_ProgramEnded, (false), reset)          \
  X(std::atomic<bool>, t_WindowZeroEndsProcess, (false), reset)
T_APPLICATION_STATE(TAV_STATE_DECLARE)
// Called once when the application terminates; does nothing unless replaced.
// (A function has no value to compare, so its reset is written out.)
extern std::function<void()> applicationTerminateHook;

constexpr int64_t t_ProgramStackSize = 0x40000000;  // 1 GiB for the program thread

// The program the launch sequence starts (the word processor's mainprogram).
// Set before t_ApplicationMain; with none set, launching starts no thread.
void t_SetProgram(std::function<void()> program);

// Gives the shell's state its start values: no program, no hook, nothing
// measured, no program that has ended or takes quits. Module reset, for
// tests; no program thread may be running.
void t_ResetApplicationState();

// Installs the handlers and runs the backend's loop; returns its exit code.
int t_ApplicationMain(int argc, char** argv);
// Sets every input handler of platform_handlers() to the delegate's methods
// and wires the tool library's beep to the platform's sounds.
void t_InstallPlatformHandlers();

// The delegate's methods (main thread).
void t_ApplicationWillFinishLaunching();
void t_ApplicationDidFinishLaunching();
// Prints the termination line, calls the hook, stops and waits for the
// background tasks, flushes standard output and ends the process; the
// program thread is not waited for.
void t_ApplicationWillTerminate();
// The close box hides the window; false: the platform must not close it.
// Once a program that set t_WindowZeroEndsProcess has ended, closing window
// 0 quits the process.
bool t_ApplicationWindowShouldClose(int window);
// The desktop's quit (its quit command, the tray, the end of the session):
// handed to the program as a quit request while it takes them, otherwise the
// platform quits at once. A program running on a virtual processor is
// stopped as "Stop" stops it, and a dialog or question that waits ends as
// Esc ends it (t_DialogInterruptWaiting), so the request reaches the
// program's key loop. While the program's question before a quit shows, the
// request is dropped and the question waits on.
void t_ApplicationQuitRequested();
// The program shows (true) or has put away (false) its question before a
// quit: while it shows, a quit signal ends the process at once and other
// quit requests are dropped, also one that came just before it; before and
// after, a signal asks to quit again. Any thread.
void t_QuitQuestionShowing(bool showing);
// The program confirmed a quit request: the process ends when the program
// thread does.
void t_QuitWithProgram();
// The main menu's action: the quit item asks to quit (above), every other
// item goes to the toolkit's menu handling.
void t_ApplicationMenuHandler(const std::vector<std::string>& titlePath, int64_t tag);

// The title bar measure: window frame height minus scroll view height minus
// 20, truncated toward zero.
int64_t t_MeasureTitleBar(double windowFrameHeight, double scrollViewHeight);

}  // namespace tav
