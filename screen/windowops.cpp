// Window operations: show, hide, title bar, title, front, centre and the
// redisplay of emulated and text windows. Every platform step runs on the
// main thread; the title change alone is submitted without waiting (FIFO, so
// several changes arrive in order).
#include "screen/appdelegate.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/qztools.h"

namespace tav {

namespace {

// "<routine>: Window does not exist." for a number without platform window.
bool exists(const char* routine, int64_t window) {
  if (t_WindowForNumber(window)) return true;
  printparts(routine, ": Window does not exist.");
  return false;
}

// The text view of 8-10, or its "nil" line (and the error sound when asked).
bool textview(const char* routine, int64_t window, bool sound) {
  if (t_TextViewForNumber(window)) return true;
  const char* name = window == 8 ? "Pasteboard" : window == 9 ? "Virtual printer" : "System console";
  printparts(routine, ": ", name, " window is nil, resource undefined.");
  if (sound) sysbeep();
  return false;
}

void onmain(const std::function<void(PlatformBackend*)>& step) {
  plat_runOnMainSync([&] { step(platform_backend()); });
}

}  // namespace

void t_PasteboardReload() {
  onmain([](PlatformBackend* b) { b->textViewSetText(8, b->clipboardText()); });
}

void t_WindowVisible(int64_t window, bool visible) {
  if (!exists("t_WindowVisible", window)) return;
  int w = static_cast<int>(window);
  if (w >= 8 && w <= 10) {
    if (!textview("t_WindowVisible", window, true)) return;
    if (!visible) {
      onmain([w](PlatformBackend* b) { b->windowHide(w); });
      return;
    }
    if (w == 8) t_PasteboardReload();
    onmain([w](PlatformBackend* b) {
      b->windowShow(w);
      b->textViewSetNeedsDisplay(w);
    });
    return;
  }
  onmain([w, visible](PlatformBackend* b) { visible ? b->windowShow(w) : b->windowHide(w); });
  if (w < t_GraphicWindowCount) {
    t_VideoGuard g(t_VideoLock);
    t_WindowTable[w].Visible = visible;
    if (!visible) t_WindowTable[w].UpdateDuration = 0;
  }
}

void t_WindowTitleVisible(int64_t window, bool visible) {
  if (!exists("t_WindowTitleVisible", window)) return;
  int w = static_cast<int>(window);
  if (w < t_GraphicWindowCount) {
    t_VideoGuard g(t_VideoLock);
    t_WindowTable[w].TitleHeight = visible ? t_TitleBarHeight.load() : 0;
  }
  onmain([w, visible](PlatformBackend* b) { b->windowSetTitleBar(w, visible); });
}

void t_WindowTitle(int64_t window, const std::string& title) {
  if (!exists("t_WindowTitle", window)) return;
  int w = static_cast<int>(window);
  plat_runOnMainAsync([w, title] { platform_backend()->windowSetTitle(w, title); });
}

std::string t_WindowTitle(int64_t window) {
  if (!exists("t_WindowTitle", window)) return "";
  std::string title;
  int w = static_cast<int>(window);
  onmain([&](PlatformBackend* b) { title = b->windowTitle(w); });
  return title;
}

void t_WindowFront(int64_t window) {
  if (!exists("t_WindowFront", window)) return;
  t_WindowVisible(window, true);
  int w = static_cast<int>(window);
  onmain([w](PlatformBackend* b) { b->windowFront(w); });
}

void t_WindowCenter(int64_t window) {
  if (!exists("t_WindowCenter", window)) return;
  int w = static_cast<int>(window);
  onmain([w](PlatformBackend* b) { b->windowCenter(w); });
}

void t_WindowUpdate(int64_t window, bool deferred) {
  if (!t_MemoryInitialized) return;
  if (window < 0 || window >= t_GraphicWindowCount) {
    printstring("t_WindowUpdate: Window is not a graphic window.");
    return;
  }
  if (!t_ViewForNumber(window)) {
    printparts("t_WindowUpdate: Window #", window, " view is nil, resource undefined.");
    return;
  }
  // On the main thread this runs inline: a synchronous hop would wait for itself.
  int w = static_cast<int>(window);
  onmain([w, deferred](PlatformBackend* b) { deferred ? b->viewSetNeedsDisplay(w) : b->viewRedisplay(w); });
}

void t_WindowUpdate(int64_t window) {
  if (!exists("t_WindowUpdate", window)) return;
  if (window < 8 || window > 10) return;
  if (!textview("t_WindowUpdate", window, false)) return;
  if (window == 8) t_PasteboardReload();
  int w = static_cast<int>(window);
  onmain([w](PlatformBackend* b) { b->textViewSetNeedsDisplay(w); });
}

}  // namespace tav
