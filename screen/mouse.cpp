// Mouse events: a mouse-down in the view of window 0-7 becomes a mouse event
// with the click both in the platform window's points and as a pixel of the
// window's drawing area (-1 before it, -2 after it), and a task then calls
// the program's mouse hook. The close box of every window only hides it.
//
//   t_MouseEventHandler(0, ev, ev.x, ev.y);       // main thread
//   auto [column, line] = t_GetMouseText(0);      // program thread
#include <cmath>
#include <limits>

#include "screen/events.h"
#include "screen/output.h"
#include "tools/diag.h"
#include "tools/threads.h"

namespace tav {

namespace {
// A coordinate truncated toward zero; NaN and values out of range become 0
// or the nearest representable bound rather than undefined behaviour.
int64_t truncated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

int64_t clickValue(int64_t v, int64_t size) { return v < 0 ? -1 : v >= size ? -2 : v; }
}  // namespace

void t_MouseEventHandler(uint8_t window, const PlatformMouseEvent& event, double x, double y) {
  const uint64_t buttons = event.pressedButtons;
  const uint64_t mods = event.modifierFlags;
  const int64_t time = t_EventTime();
  const int64_t px = truncated(x), py = truncated(y);
  bool made = false;
  int64_t clickX = -3, clickY = -3;
  if (window >= t_GraphicWindowCount) {
    printparts("t_MouseEventHandler: Unknown window, AbsX = ", px, ", AbsY = ", py);
  } else {
    t_Event ev;
    {
      t_VideoGuard g(t_VideoLock);
      const t_Window& w = t_WindowTable[window];
      if (t_MemoryInitialized && w.Initialized) {
        clickX = clickValue(px - w.BorderWidth, w.Width);
        clickY = clickValue(w.Height - py + w.BorderHeight, w.Height);
        made = true;
      }
    }
    if (!made) {
      printparts("t_MouseEventHandler: Window #", window, " not initialized.");
    } else {
      ev.Kind = 2;
      ev.Index = static_cast<int64_t>(buttons);
      ev.WindowX = px;
      ev.WindowY = py;
      ev.ClickX = clickX;
      ev.ClickY = clickY;
      t_SetEventModifiers(ev, mods);
      ev.Window = window;
      ev.Time = time;
      t_AppendMouseEvent(std::move(ev));
    }
  }
  if (made)
    printparts("t_MouseEventHandler: Graphic #", window, " window, X = ", clickX, ", Y = ", clickY);
  else
    printparts("t_MouseEventHandler:  window, X = ", clickX, ", Y = ", clickY);
  t_RefreshMousePending();
  startbackgroundprocess(t_EventMouseProcess);
  printstring("t_MouseEventHandler: Calling program mouse handler asynchronously.");
}

std::pair<int64_t, int64_t> t_GetMouseText(uint8_t window) {
  int64_t fw, fh;
  {
    t_VideoGuard g(t_VideoLock);
    if (window >= t_GraphicWindowCount) {
      printstring("t_GetMouseText: Window is not a graphic window.");
      return {-1, -1};
    }
    const t_Window& w = t_WindowTable[window];
    if (!t_MemoryInitialized || !w.Initialized || w.TextMemoryStart < 0) {
      printparts("t_GetMouseText: Window #", window, " not initialized.");
      return {-1, -1};
    }
    fw = w.Font.Width;
    fh = w.Font.Height;
  }
  if (fw <= 0 || fh <= 0) return {-1, -1};  // no cells to name
  t_Event ev;
  {
    std::lock_guard lock(t_MouseEventLock);
    auto it = t_MouseEventQueue.begin();
    while (it != t_MouseEventQueue.end() && it->Window != window) ++it;
    if (it == t_MouseEventQueue.end()) return {-1, -1};
    t_MouseEventCurrent = std::move(*it);
    t_MouseEventQueue.erase(it);
    t_MouseEventPending = !t_MouseEventQueue.empty();
    ev = t_MouseEventCurrent;
  }
  return {ev.ClickX / fw + 1, ev.ClickY / fh + 1};
}

void t_EventMouseProcess() {
  if (threadnumber() > 2) setthreadname("t_EventMouse");
  t_CallMouseEventHook();
}

void t_MouseEventPostCloseBoxClick(uint8_t window) {
  t_WindowVisible(window, false);
  printparts("t_MouseEventPostCloseBoxClick: Window = ", window);
}

bool t_WindowShouldClose(int window) {
  t_MouseEventPostCloseBoxClick(t_NumberForWindow(window));
  return false;  // the close box only hides: the window object lives on
}

}  // namespace tav
