// The toolkit's memory set-up (once, on the first thread that needs it) and
// the memory report that the machines' monitors show.
//
//   t_EnsureInitMemory();          // set up, or wait for another thread's set-up
//   std::string map = t_MemoryMap("");   // lines joined by CR, highest address first
#include <algorithm>
#include <chrono>
#include <thread>

#include "screen/menuitems.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/threads.h"

namespace tav {

namespace {

std::atomic<bool> g_initclaim{false};  // two threads must never both create the table

// The standard-menu items the system does without, German menu first. A
// desktop's menu has either the German or the English menus, or neither
// before the menu is set: only the menus that are there are searched, so
// the failed lookups' lines stay for real misses.
void tidymenus() {
  auto has = [](const char* menu) { return t_MenuFind(menu).has_value(); };
  auto deletetitle = [](const char* menu, const char* title) {
    int64_t i = t_MenuItemIndex(menu, title);
    if (i >= 0) t_MenuItemDelete(menu, i);
  };
  for (const char* title : {"Special Characters…", "Emoji & Symbols", "Emoji & Symbole",
                            "Start Dictation…", "Diktat starten …"}) {
    for (const char* menu : {"Bearbeiten", "Edit"})
      if (has(menu)) deletetitle(menu, title);
  }
  for (const char* menu : {"Bearbeiten", "Edit"})
    if (has(menu) && t_MenuItemTitle(menu, 65535).empty()) t_MenuItemDelete(menu, 65535);
  for (const char* title : {"Tile Window to Left of Screen", "Tile Window to Right of Screen",
                            "Vollbildmodus"}) {
    for (const char* menu : {"Fenster", "Window"}) {
      if (!has(menu)) continue;
      if (int64_t i = t_MenuItemIndex(menu, title); i >= 0) {
        printparts("*** Found ", menu, " Menu Item ", title);
        t_MenuItemDelete(menu, i);
      }
    }
  }
}

// 00FF.FFFF
std::string address(int64_t a) {
  std::string h = hex8(a);
  return h.substr(0, 4) + "." + h.substr(4);
}

std::string kilobytes(int64_t bytes) {
  return formatreal(' ', 1, -2, true, static_cast<double>(bytes) / 1024.0);
}

}  // namespace

void t_InitMemory() {
  bool unclaimed = false;
  if (!g_initclaim.compare_exchange_strong(unclaimed, true)) return;
  t_MemoryInitStarted = true;
  printstring("t_InitMemory: Start.");
  if (threadnumber() == 2) setthreadname("Main Program");
  {
    t_VideoGuard g(t_VideoLock);
    t_param_highmemory = t_param_topMemory;
    t_memory.assign(static_cast<std::size_t>(t_MemorySize), 0xFF);
    for (t_Window& w : t_WindowTable) w = t_Window{};
  }
  t_InstallMenuActions();
  tidymenus();
  plat_runOnMainSync([] {
    PlatformBackend* b = platform_backend();
    // Menlo's place on Linux: the monospaced face every Debian desktop has.
    b->textViewSetFont(8, "DejaVu Sans Mono", 12);
    b->textViewSetText(8, "");
    b->textViewSetNeedsDisplay(8);
  });
  t_MemoryInitialized = true;
  printstring("t_InitMemory: End.");
}

void t_ResetMemoryState() {
  {
    t_VideoGuard g(t_VideoLock);
    for (t_Window& w : t_WindowTable) w = t_Window{};
  }
  {
    std::lock_guard<std::mutex> lock(t_MenuActionLock);
    t_MenuActionTable.clear();
  }
  // After the guard, whose release counts a change.
  T_WINDOW_STATE(TAV_STATE_RESET)
  g_initclaim = false;
}

void t_EnsureInitMemory() {
  if (!t_MemoryInitStarted) t_InitMemory();
  while (!t_MemoryInitialized) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::string t_MemoryMap(const std::string& prefix) {
  t_EnsureInitMemory();
  std::vector<std::string> lines;
  int64_t e = 0;  // one above the highest block end
  int64_t high = 0;
  {
    t_VideoGuard g(t_VideoLock);
    for (int n = 0; n < t_GraphicWindowCount; ++n) {
      const t_Window& w = t_WindowTable[n];
      if (!w.Initialized) continue;
      lines.push_back(prefix + address(w.MemoryStart) + "-" + address(w.MemoryEnd) + " = Grafik Fenster #" +
                      std::to_string(n) + ": " + std::to_string(w.Width) + " x " + std::to_string(w.Height) +
                      " Pixeln x " + std::to_string(w.BitDepth) + " Bit (" +
                      kilobytes(w.MemoryEnd - w.MemoryStart + 1) + " K)");
      e = std::max(e, w.MemoryEnd + 1);
      if (w.TextMemoryStart >= 0) {
        lines.push_back(prefix + address(w.TextMemoryStart) + "-" + address(w.TextMemoryEnd) +
                        " = Text   Fenster #" + std::to_string(n) + ": " + std::to_string(w.TextWidth) + " x " +
                        std::to_string(w.TextHeight) + " Zeichen (" +
                        kilobytes(w.TextMemoryEnd - w.TextMemoryStart + 1) + " K)");
        e = std::max(e, w.TextMemoryEnd + 1);
      }
    }
    high = t_param_highmemory;
  }
  lines.push_back(prefix + address(t_param_topMemory) +
                  "           = Oberste Speicheradresse (t_param_topMemory) (" + kilobytes(0x1000000) + " K)");
  if (e >= 1 && e <= 0xFFFFFE)
    lines.push_back(prefix + address(e) + "-" + address(t_param_topMemory) + " = Freier Anwenderspeicher (" +
                    kilobytes(0x1000000 - e) + " K)");
  lines.push_back(prefix + "0000.0000-" + address(high) + " = Freier Anwenderspeicher (t_param_highmemory) (" +
                  kilobytes(high + 1) + " K)");
  // Bytewise descending: the highest address first, the free user memory last.
  std::sort(lines.begin(), lines.end(), std::greater<std::string>());
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out.push_back('\r');
    out += lines[i];
  }
  return out;
}

}  // namespace tav
