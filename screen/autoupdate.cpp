// The window auto-update task: watches the eight windows and asks the main
// thread to redisplay each one that is due, at most RefreshRate times a
// second. Intervals are measured on the monotonic clock, so a wall clock
// that steps back cannot freeze the screen; a rate of 0 or below is never due.
//
//   t_StartWindowAutoUpdate();   // window initialisation does this
//   t_AutoUpdateRunning = false; // the task ends after its current pass
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "screen/window.h"
#include "tools/diag.h"
#include "tools/threads.h"

namespace tav {

namespace {

std::atomic<bool> g_taskalive{false};  // a task body is between its Start and End lines
std::once_flag g_exitstop;

// At exit the task is asked to end and given a moment to do so, so it does
// not touch the platform or the window table while they are torn down.
void stopatexit() {
  t_AutoUpdateRunning = false;
  for (int i = 0; i < 2000 && g_taskalive; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

bool t_StartWindowAutoUpdate() {
  bool idle = false;
  if (!t_AutoUpdateRunning.compare_exchange_strong(idle, true)) return false;
  std::call_once(g_exitstop, [] { std::atexit(stopatexit); });
  if (!startbackgroundprocess(t_WindowAutoUpdateProcess)) {
    t_AutoUpdateRunning = false;
    return false;
  }
  return true;
}

void t_WindowAutoUpdateProcess() {
  g_taskalive = true;
  printstring("t_WindowAutoUpdateProcess: Start.");
  if (threadnumber() > 2) setthreadname("t_WindowAutoUpdate");
  t_AutoUpdateRunning = true;
  while (t_MemoryInitialized && t_AutoUpdateRunning) {
    bool busy = false;
    for (int n = 0; n < t_GraphicWindowCount; ++n) {
      int64_t now = t_MonotonicMs();
      bool due = false;
      {
        t_VideoGuard g(t_VideoLock);
        const t_Window& w = t_WindowTable[n];
        due = w.Initialized && w.AutoUpdate && w.VerticalBlank && w.RefreshRate > 0 &&
              now - w.UpdateStarted >= 1000 / w.RefreshRate;
      }
      if (!due) continue;
      if (!t_ViewForNumber(n)) {
        printparts("t_WindowAutoUpdateProcess: Window #", n, " view is nil, resource undefined.");
        continue;
      }
      {
        t_VideoGuard g(t_VideoLock);
        t_WindowTable[n].UpdateStarted = now;
      }
      plat_runOnMainSync([n] { platform_backend()->viewSetNeedsDisplay(n); });
      busy = true;
    }
    if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  t_AutoUpdateRunning = false;
  printstring("t_WindowAutoUpdateProcess: End.");
  g_taskalive = false;
}

}  // namespace tav
