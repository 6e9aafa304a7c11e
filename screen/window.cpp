// Module state of the window table and the video memory, the palette
// lookup, the window check every window routine makes, and the overlapping
// byte move of t_memory.
#include "screen/window.h"

#include <chrono>
#include <condition_variable>
#include <cstring>

#include "tools/diag.h"

namespace tav {

std::recursive_mutex& t_VideoLock = *new std::recursive_mutex;
std::array<t_Window, t_GraphicWindowCount>& t_WindowTable =
    *new std::array<t_Window, t_GraphicWindowCount>;
std::vector<uint8_t>& t_memory = *new std::vector<uint8_t>;

namespace {
// Wakes the auto-update task. Made once and never destroyed: the task may
// still wait on it while the process exits.
struct VideoSignal {
  std::mutex lock;
  std::condition_variable changed;
  std::atomic<int> waiters{0};
};
VideoSignal& videoSignal() {
  static VideoSignal* signal = new VideoSignal;
  return *signal;
}
}  // namespace

void t_VideoChanged() {
  t_VideoChanges.fetch_add(1);
  VideoSignal& s = videoSignal();
  // Only a waiting task costs a wake-up; the count above is seen by any
  // task that has not yet gone to sleep, since it checks under the lock.
  if (s.waiters.load() > 0) {
    { std::lock_guard l(s.lock); }
    s.changed.notify_all();
  }
}

t_VideoGuard::~t_VideoGuard() {
  lock_.unlock();
  t_VideoChanged();
}

bool t_WaitForVideoChange(uint64_t seen, int64_t timeoutMs) {
  auto changed = [seen] { return t_VideoChanges.load() != seen; };
  if (changed()) return true;
  VideoSignal& s = videoSignal();
  std::unique_lock l(s.lock);
  s.waiters.fetch_add(1);
  const bool result =
      s.changed.wait_for(l, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), changed);
  s.waiters.fetch_sub(1);
  return result;
}

t_RGBColor t_PaletteColor(int64_t index) {
  if (index < 0 || index > 15) return t_RGBColor{};
  return t_RGBColor{255, t_Palette.Red[index], t_Palette.Green[index], t_Palette.Blue[index]};
}

bool t_WindowReady(int64_t window) {
  if (window < 0 || window >= t_GraphicWindowCount || !t_MemoryInitialized) return false;
  t_VideoReadGuard g(t_VideoLock);
  return t_WindowTable[window].Initialized;
}

bool t_CheckWindow(std::string_view routine, int64_t window, bool needsText) {
  if (window < 0 || window >= t_GraphicWindowCount) {
    printparts(routine, ": Window is not a graphic window.");
    return false;
  }
  bool ready = false;
  if (t_MemoryInitialized) {
    t_VideoReadGuard g(t_VideoLock);
    const t_Window& w = t_WindowTable[window];
    ready = w.Initialized && (!needsText || w.TextMemoryStart >= 0);
  }
  if (!ready) printparts(routine, ": Window #", window, " not initialized.");
  return ready;
}

void t_MoveMemoryBlock(int64_t source, int64_t destination, int64_t count) {
  if (count < 1) return;
  t_VideoGuard g(t_VideoLock);
  int64_t size = static_cast<int64_t>(t_memory.size());
  // Callers pass ranges inside t_memory; one that is not must not write past it.
  if (source < 0 || destination < 0 || source > size - count || destination > size - count) return;
  // memmove copies overlapping ranges as if through a buffer: the same
  // bytes as copying from the far end first, many bytes a step.
  std::memmove(t_memory.data() + destination, t_memory.data() + source, static_cast<std::size_t>(count));
}

int64_t t_MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace tav
