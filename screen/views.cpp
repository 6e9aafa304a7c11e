// The views of windows 0-7: input to the toolkit's event handlers, and the
// window image as their picture.
#include "screen/views.h"

#include "screen/events.h"
#include "screen/window.h"
#include "tools/diag.h"

namespace tav {

namespace {

// Must hold before t_WindowTable is indexed: windowstate does no range check of its own, so its
// callers test this first.
bool graphic(int window) { return window >= 0 && window < t_GraphicWindowCount; }

// 0 uninitialised, 1 initialised, 2 initialised and ignoring events.
int windowstate(int window) {
  // One guard covers both flags, so they are read together; it ends on return, before the caller
  // prints or runs an event handler.
  t_VideoReadGuard g(t_VideoLock);
  const t_Window& w = t_WindowTable[window];
  return !w.Initialized ? 0 : w.IgnoreEvents ? 2 : 1;
}

}  // namespace

void t_ViewKeyDown(int window, const PlatformKeyEvent& event) {
  if (graphic(window) && t_MemoryInitialized) {
    int state = windowstate(window);
    if (state == 0) {
      printparts("viewKeyDown: Graphic window (", window, ") not initialized.");
    } else if (state == 1) {
      t_KeyEventHandler(static_cast<uint8_t>(window), event);
    }
  }
  // Outside the tests above, so a key press in a window beyond the graphic ones, or before the
  // memory set-up, counts too.
  t_KeyDown = true;
}

void t_ViewKeyUp(int) { t_KeyDown = false; }

void t_ViewFlagsChanged(uint64_t modifierFlags) { t_UpdateModifierFlags(modifierFlags); }

void t_ViewMouseDown(int window, const PlatformMouseEvent& event) {
  if (graphic(window) && t_MemoryInitialized) {
    int state = windowstate(window);
    if (state == 0) {
      printparts("viewMouseDown: Graphic window (", window, ") not initialized.");
    } else if (state == 1) {
      t_MouseEventHandler(static_cast<uint8_t>(window), event, event.x, event.y);
    }
  }
  // The two flags exclude each other: pressedButtons 3 (both bits) gives 3 & 2 = 2, so right is
  // set and left cleared. They change only after the handler has returned.
  bool right = (event.pressedButtons & 2) != 0;
  t_MouseLeftDown = !right;
  t_MouseRightDown = right;
}

void t_ViewMouseUp(int) {
  t_MouseLeftDown = false;
  t_MouseRightDown = false;
}

bool t_ViewWantsUpdateLayer(int window) {
  if (!graphic(window) || !t_MemoryInitialized) return false;
  t_VideoReadGuard g(t_VideoLock);
  const t_Window& w = t_WindowTable[window];
  return w.Initialized && w.QuickUpdate;
}

std::optional<PlatformImage> t_ViewImage(int window) {
  if (!graphic(window) || !t_MemoryInitialized) return std::nullopt;
  auto blank = [window](bool value) {
    if (window != 0) return;
    t_VideoReadGuard g(t_VideoLock);
    t_WindowTable[0].VerticalBlank = value;
  };
  // For other windows both calls do nothing. The flag returns to true even when t_WindowImage
  // yields no picture.
  blank(false);
  std::optional<PlatformImage> image = t_WindowImage(window);
  blank(true);
  return image;
}

}  // namespace tav
