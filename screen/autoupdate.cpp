// The window auto-update task: sleeps until a window's screen changes, then
// asks the main thread to redisplay each changed window that is due, at most
// RefreshRate times a second; while a virtual processor runs the screens
// count as changing all the time. Intervals are measured on the monotonic
// clock, so a wall clock that steps back cannot freeze the screen; a rate of
// 0 or below is never due. With no window to serve (none redisplayed by the
// task, or a due one without its view) the task sleeps until the next
// counted change, also while a processor runs: it never passes over the
// windows without pause.
//
//   t_StartWindowAutoUpdate();   // window initialisation does this
//   t_AutoUpdateRunning = false; t_VideoChanged();  // the task ends after its current pass
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

#include "screen/window.h"
#include "tools/diag.h"
#include "tools/threads.h"

namespace tav {

namespace {

// An idle task sleeps until a change; whoever clears t_AutoUpdateRunning
// wakes it with t_VideoChanged. The limit is only a safety net.
constexpr int64_t kIdleCheckMs = 30000;

// The task's stop: it ends after its current pass.
void stopTask() {
  t_AutoUpdateRunning = false;
  t_VideoChanged();  // wakes the task
}

}  // namespace

bool t_StartWindowAutoUpdate() {
  bool idle = false;
  if (!t_AutoUpdateRunning.compare_exchange_strong(idle, true)) return false;
  // Returns once the task's start line is out, so that the line never lands
  // among what a caller prints and captures afterwards.
  auto started = std::make_shared<std::latch>(1);
  if (!startbackgroundprocess([started] { t_WindowAutoUpdateProcess(started.get()); }, stopTask)) {
    t_AutoUpdateRunning = false;
    return false;
  }
  started->wait();
  return true;
}

void t_WindowAutoUpdateProcess(std::latch* started) {
  printstring("t_WindowAutoUpdateProcess: Start.");
  if (started) started->count_down();
  if (threadnumber() > 2) setthreadname("t_WindowAutoUpdate");
  t_AutoUpdateRunning = true;
  // The change count each window was last redisplayed at: a window is
  // redisplayed only after a change, and sleeps in between.
  std::array<uint64_t, t_GraphicWindowCount> drawn;
  drawn.fill(~uint64_t{0});
  while (t_MemoryInitialized && t_AutoUpdateRunning) {
    const uint64_t changes = t_VideoChanges.load();
    const bool live = t_VideoLive.load() > 0;
    int64_t sleepMs = -1;  // until the next window waiting for its interval is due
    bool requested = false;
    for (int n = 0; n < t_GraphicWindowCount; ++n) {
      if (!live && drawn[n] == changes) continue;
      int64_t now = t_MonotonicMs();
      int64_t wait = 0;
      bool eligible = false;
      {
        t_VideoReadGuard g(t_VideoLock);
        const t_Window& w = t_WindowTable[n];
        eligible = w.Initialized && w.AutoUpdate && w.RefreshRate > 0;
        if (eligible) {
          const int64_t left = 1000 / w.RefreshRate - (now - w.UpdateStarted);
          wait = !w.VerticalBlank ? 1 : left > 0 ? left : 0;
        }
      }
      if (!eligible) continue;
      if (wait > 0) {
        sleepMs = sleepMs < 0 ? wait : std::min(sleepMs, wait);
        continue;
      }
      drawn[n] = changes;
      if (!t_ViewForNumber(n)) {
        printparts("t_WindowAutoUpdateProcess: Window #", n, " view is nil, resource undefined.");
        continue;
      }
      {
        // The time stamp is no change of the screen: it wakes nothing.
        t_VideoReadGuard g(t_VideoLock);
        t_WindowTable[n].UpdateStarted = now;
      }
      plat_runOnMainSync([n] { platform_backend()->viewSetNeedsDisplay(n); });
      requested = true;
    }
    if (sleepMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    } else if (!live || !requested) {
      // Nothing to draw: asleep until the next change. A live screen just
      // redisplayed makes another pass at once, which finds its interval.
      t_WaitForVideoChange(changes, kIdleCheckMs);
    }
  }
  t_AutoUpdateRunning = false;
  printstring("t_WindowAutoUpdateProcess: End.");
}

}  // namespace tav
