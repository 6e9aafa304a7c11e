// End of the program thread: a last message in a window, then the thread
// ends. The ending is a private exception that unwinds the program's stack,
// so every destructor runs and every lock is released on the way out; the
// program closure must run inside t_ProgramThreadClosure, which catches it.
//
//   startprocess(t_ProgramThreadClosure([] { wordprocessor(); t_QuitProgram(0); }), 1 << 30);
#include <pthread.h>

#include <chrono>
#include <thread>

#include "screen/output.h"
#include "tools/diag.h"

namespace tav {

namespace {
// Thrown by t_QuitProgram; deliberately not a std::exception, so handlers of
// ordinary errors in the program never swallow it.
struct QuitProgramSignal {};

thread_local int programClosureDepth = 0;
}  // namespace

std::function<void()> t_ProgramThreadClosure(std::function<void()> body) {
  return [body = std::move(body)] {
    ++programClosureDepth;
    try {
      body();
    } catch (const QuitProgramSignal&) {
      // The program asked to end: the thread returns from here and ends.
    }
    --programClosureDepth;
  };
}

void t_QuitProgram(uint8_t window) {
  std::string line = "t_QuitProgram: Quitting current thread";
  if (t_WindowForNumber(window).has_value()) {
    t_FullArea(window);
    t_CursorEnd(window);
    t_Htab(window, 1);
    t_DisplayMode(window, 0);
    t_Normal(window);
    t_Color(window, 1);
    t_Print(window, std::string("(Programm Ende)"));
    t_WindowUpdate(window, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    line += " with message in window #" + std::to_string(window);
  }
  line += ".";
  printstring(line);
  if (programClosureDepth > 0) throw QuitProgramSignal{};
  // A thread that was not started through t_ProgramThreadClosure still ends:
  // glibc unwinds it the same way, running destructors.
  pthread_exit(nullptr);
}

}  // namespace tav
