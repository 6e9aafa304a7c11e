// Window geometry: the geometric questions of t_WindowPos, the frame setting
// of t_WindowSize, the border colour and the resize layout of the pasteboard,
// printer and console windows. Frames are in points with y upward from the
// bottom of the screen, as the platform layer gives them.
#include <cmath>
#include <limits>

#include "screen/appdelegate.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

// Truncation toward zero that saturates instead of overflowing (NaN gives 0):
// a frame made from a program's huge border is wider than any int64_t.
int64_t trunc64(double v) {
  if (std::isnan(v)) return 0;
  // The bound is 2^63, the first double above the int64_t range. Casting it or anything larger
  // would be undefined, so it has to be caught before the cast.
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

// Combines the platform's frame with the window record and answers one selector from them. Unknown
// selectors and missing windows give 0.
int64_t t_WindowPos(int64_t window, int64_t selector) {
  if (!t_WindowForNumber(window)) {
    printstring("t_WindowPos: Window does not exist.");
    return 0;
  }
  int w = static_cast<int>(window);
  PlatformRect frame, screen;
  // Done before t_VideoLock is taken: t_WindowSize takes that lock on the main thread, so waiting
  // for the main thread while holding it could deadlock.
  plat_runOnMainSync([&] {
    frame = platform_backend()->windowFrame(w);
    screen = platform_backend()->screenFrame();
  });
  // Graphic windows answer from their record once the memory is set up; before that their text
  // selectors give 0 and the others use the platform frame.
  bool record = w < t_GraphicWindowCount && t_MemoryInitialized;
  bool special = w >= t_GraphicWindowCount;
  int64_t W = trunc64(frame.width), H = trunc64(frame.height), T = t_TitleBarHeight, B = 0, V = 0;
  // Holds copies of the text fields, so the switch can run after the lock is released.
  t_Window r;
  if (record) {
    t_VideoGuard g(t_VideoLock);
    const t_Window& rec = t_WindowTable[w];
    // Borders come from programs: sums and differences wrap as 64-bit
    // numbers instead of overflowing.
    W = tosigned(tounsigned(rec.Width) + 2 * tounsigned(rec.BorderWidth));
    H = tosigned(tounsigned(rec.Height) + 2 * tounsigned(rec.BorderHeight) + tounsigned(rec.TitleHeight));
    T = rec.TitleHeight;
    B = rec.BorderWidth;
    V = rec.BorderHeight;
    r.TextFirstColumn = rec.TextFirstColumn;
    r.TextFirstLine = rec.TextFirstLine;
    r.TextLastColumn = rec.TextLastColumn;
    r.TextLastLine = rec.TextLastLine;
    r.TextWidth = rec.TextWidth;
    r.TextHeight = rec.TextHeight;
  }
  switch (selector) {
    case 0: return record ? r.TextFirstColumn : 0;
    case 1: return record ? r.TextFirstLine : 0;
    // Windows without a record count their size from 0, so the last column is the width less 1.
    case 2: return record ? r.TextLastColumn : special ? W - 1 : 0;
    case 3: return record ? r.TextLastLine : special ? H - 1 : 0;
    case 4: return record ? r.TextLastColumn - r.TextFirstColumn + 1 : special ? W : 0;
    case 5: return record ? r.TextLastLine - r.TextFirstLine + 1 : special ? H : 0;
    case 6: return record ? r.TextWidth : special ? W : 0;
    case 7: return record ? r.TextHeight : special ? H : 0;
    case 8: return tosigned(tounsigned(W) - 2 * tounsigned(B));
    case 9: return tosigned(tounsigned(H) - tounsigned(T) - 2 * tounsigned(V));
    case 10: return W;
    case 11: return tosigned(tounsigned(H) - tounsigned(T));
    case 12: return H;
    case 13: return trunc64(frame.x);
    // Distance of the window's top from the top of the screen: a height of 1000, a frame at y 200
    // and a window 500 high give 300.
    case 14: return tosigned(tounsigned(trunc64(screen.height)) - tounsigned(trunc64(frame.y)) - tounsigned(H));
    case 15: return trunc64(screen.width);
    case 16: return trunc64(screen.height);
    case 17: return T;
    case 18: return B;
    case 19: return V;
    case 20: return trunc64(frame.y);
    default: return 0;
  }
}

void t_WindowSize(int64_t window, int64_t x, int64_t y, int64_t width, int64_t height) {
  if (!t_WindowForNumber(window)) {
    printstring("t_WindowSize: Window does not exist.");
    return;
  }
  int w = static_cast<int>(window);
  // The whole computation runs on the main thread, so the frame it reads is
  // the frame it changes.
  plat_runOnMainSync([=] {
    PlatformBackend* b = platform_backend();
    // -1 keeps the current value. Since this already runs on the main thread, t_WindowPos counts
    // on plat_runOnMainSync running its block directly there.
    int64_t nx = x == -1 ? t_WindowPos(w, 13) : x;
    // Selector 20, not 14, because the frame set below also measures y from the bottom.
    int64_t ny = y == -1 ? t_WindowPos(w, 20) : y;
    // Selectors 8 and 9 give the size without borders and title bar, which are added again below;
    // selectors 10 and 12 would make the window grow with every call.
    int64_t nw = width == -1 ? t_WindowPos(w, 8) : width;
    int64_t nh = height == -1 ? t_WindowPos(w, 9) : height;
    double bar = static_cast<double>(t_TitleBarHeight.load());
    if (w < t_GraphicWindowCount) {
      int64_t bw = 0, bh = 0, th = 0;
      bool ready = false;
      if (t_MemoryInitialized) {
        // Copies what is needed and releases the lock before the platform calls.
        t_VideoGuard g(t_VideoLock);
        const t_Window& rec = t_WindowTable[w];
        ready = rec.Initialized;
        bw = rec.BorderWidth;
        bh = rec.BorderHeight;
        th = rec.TitleHeight;
      }
      if (!ready) {
        printparts("t_WindowSize: Window #", w, " not initialized.");
        return;
      }
      // Each term becomes a double before adding, so huge borders cannot overflow an integer.
      b->windowSetFrame(w, PlatformRect{double(nx), double(ny), double(nw) + 2.0 * double(bw),
                                        double(nh) + double(th) + 2.0 * double(bh)});
      // The view sits inside the border: offset by its width and height, with the bare content
      // size.
      if (b->viewExists(w)) b->viewSetFrame(w, PlatformRect{double(bw), double(bh), double(nw), double(nh)});
      return;
    }
    if (w <= 10) {
      if (b->windowVisible(w)) b->windowShow(w);
      b->windowSetFrame(w, PlatformRect{double(nx), double(ny), double(nw), double(nh) + bar});
      PlatformRect scroll = b->scrollViewFrame(w);
      // Tests the arguments rather than nw and nh, so -1 leaves the scroll view's size in that
      // direction as it is, apart from truncation. A width of 600 gives 560.
      PlatformRect sized{std::trunc(scroll.x), std::trunc(scroll.y),
                         width > 0 ? double(width) - 40.0 : std::trunc(scroll.width),
                         height > 0 ? double(height) - 77.0 : std::trunc(scroll.height)};
      b->scrollViewSetFrame(w, sized);
      return;
    }
    b->windowSetFrame(w, PlatformRect{double(nx), double(ny), double(nw), double(nh) + bar});
  });
}

void t_ColorBorder(int64_t window, int64_t colour) {
  if (window < 0 || window >= t_GraphicWindowCount) {
    printstring("t_ColorBorder: Window is not a graphic window.");
    return;
  }
  // Any number maps to one of 16 colours through its low byte: 17 gives 1 and -1 gives 15.
  t_RGBColor c = t_PaletteColor(static_cast<uint8_t>(colour) % 16);
  bool ready = false;
  if (t_MemoryInitialized) {
    t_VideoGuard g(t_VideoLock);
    t_Window& rec = t_WindowTable[window];
    ready = rec.Initialized;
    // The colour is stored in the record under the lock, and the platform window is coloured after
    // the lock is released.
    if (ready) rec.RGBColorBorder = c;
  }
  if (!ready) {
    printparts("t_ColorBorder: Window #", window, " not initialized.");
    return;
  }
  int w = static_cast<int>(window);
  plat_runOnMainSync([w, c] { platform_backend()->windowSetBorderColor(w, t_RGBColorARGB(c)); });
}

void t_WindowDidResize() {
  PlatformBackend* b = platform_backend();
  uint8_t n = t_NumberForWindow(b->mainWindow());
  // Acts when the main window is one of numbers 8 to 10; other windows are left alone.
  if (n < 8 || n > 10) return;
  PlatformRect frame = b->windowFrame(n);
  double W = frame.width, H = frame.height, T = static_cast<double>(t_TitleBarHeight.load());
  if (n == 8) {
    // Leaves 10 points on every side below the title bar: a frame 500 high with a bar of 22 gives
    // 458.
    b->scrollViewSetFrame(8, PlatformRect{10, 10, W - 20, H - 20 - T});
    return;
  }
  // Leaves 20 points around and 15 more at the top, where the ruler needs room: 500 high with a
  // bar of 22 gives 423.
  b->scrollViewSetFrame(n, PlatformRect{20, 20, W - 40, H - 40 - T - 15});
  PlatformRect ruler = b->rulerFrame(n);
  // The ruler keeps its origin and follows the width, 8 points narrower than the scroll view: a
  // frame of 600 gives 552.
  b->rulerSetFrame(n, PlatformRect{ruler.x, ruler.y, W - 40 - 8, 19});
}

}  // namespace tav
