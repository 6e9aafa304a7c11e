// Window numbers and the platform objects behind them. The platform layer
// already speaks the system's numbers 0-12, so a lookup asks the backend
// whether the window, view or text view is there; the question itself is a
// platform step and runs on the main thread.
#include "screen/window.h"

namespace tav {

std::optional<uint8_t> t_WindowForNumber(int64_t window) {
  if (window < 0 || window >= kPlatformWindowCount) return std::nullopt;
  // Windows 0-7 are reached through their views: no view, no window.
  bool exists = false;
  plat_runOnMainSync([&] {
    PlatformBackend* b = platform_backend();
    int w = static_cast<int>(window);
    exists = w < t_GraphicWindowCount ? b->viewExists(w) : b->windowExists(w);
  });
  if (!exists) return std::nullopt;
  return static_cast<uint8_t>(window);
}

bool t_ViewForNumber(int64_t window) {
  if (window < 0 || window >= t_GraphicWindowCount) return false;
  bool exists = false;
  plat_runOnMainSync([&] { exists = platform_backend()->viewExists(static_cast<int>(window)); });
  return exists;
}

bool t_TextViewForNumber(int64_t window) {
  if (window < 8 || window > 10) return false;
  bool exists = false;
  plat_runOnMainSync([&] { exists = platform_backend()->textViewExists(static_cast<int>(window)); });
  return exists;
}

uint8_t t_NumberForWindow(int platformWindow) {
  // The order of the comparisons: 9, 10, 8, 11, 12, then 0-7.
  static constexpr int order[] = {9, 10, 8, 11, 12, 0, 1, 2, 3, 4, 5, 6, 7};
  uint8_t found = 255;
  plat_runOnMainSync([&] {
    for (int n : order) {
      bool present = n < t_GraphicWindowCount ? platform_backend()->viewExists(n) : platform_backend()->windowExists(n);
      if (n == platformWindow && present) {
        found = static_cast<uint8_t>(n);
        return;
      }
    }
  });
  return found;
}

uint8_t t_MainWindowNumber() {
  int main = kNoWindow;
  plat_runOnMainSync([&] { main = platform_backend()->mainWindow(); });
  return t_NumberForWindow(main);
}

}  // namespace tav
