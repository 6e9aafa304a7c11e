// Menu choices: the toolkit's own menu actions, the menu queue and the hook task.
#include "screen/menuevents.h"

#include <algorithm>

#include "platform/panels.h"
#include "platform/platform.h"
#include "screen/charconv.h"
#include "screen/events.h"
#include "screen/menuitems.h"
#include "screen/output.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/qztools.h"
#include "tools/strings.h"
#include "tools/threads.h"

namespace tav {

namespace {

// Turns one menu choice into an event and, where the tag has a row in the menu-action table, into
// an immediate action. t_MenuEventHandler looks the item up in the main-menu model for its key
// equivalent, runs the row through perform, then queues the event; a choice with no row also
// starts t_EventMenuProcess in the background. The helpers work on window numbers: 0-7 are the
// emulated windows, the constants here name the others. Table rows are copied out or written under
// t_MenuActionLock, which is not held while an action runs.
constexpr int kPasteboardWindow = 8;
constexpr int kPrinterWindow = 9;
constexpr int kConsoleWindow = 10;
constexpr int kPreferencesWindow = 11;
constexpr int kMainWindow = 12;

// The item of the main-menu model at titlePath, or null.
const PlatformMenuItem* finditem(const std::vector<PlatformMenuItem>& menus,
                                 const std::vector<std::string>& titlePath) {
  // Walks down one menu level per title. The first item with the exact title wins and separators
  // are skipped. The result points into `menus`, so it is valid only as long as the caller keeps
  // that vector unchanged; an empty path gives null.
  const std::vector<PlatformMenuItem>* level = &menus;
  const PlatformMenuItem* found = nullptr;
  for (const std::string& title : titlePath) {
    found = nullptr;
    for (const PlatformMenuItem& item : *level) {
      if (!item.separator && item.title == title) {
        found = &item;
        break;
      }
    }
    if (!found) return nullptr;
    level = &found->items;
  }
  return found;
}

void show(uint8_t window) { t_WindowFront(window); }
void hide(uint8_t window) { t_WindowVisible(window, false); }

void copywindowtext(uint8_t window) {
  if (window < 8) {
    std::string text = t_ConvertScreenText(t_GetScreen(window, "\r"));
    // Rows end with LF, as Linux programs end lines.
    std::replace(text.begin(), text.end(), '\r', '\n');
    platform_backend()->clipboardSetText(text);
  } else if (window == kConsoleWindow) {
    if (!p_ConsoleViewExists()) {
      printstring("t_MenuEventHandler: System console window is nil, resource undefined.");
      sysbeep();
      return;
    }
    platform_backend()->clipboardSetText(platform_backend()->textViewText(kConsoleWindow));
  } else if (window == kPrinterWindow) {
    if (!p_PrinterViewExists()) {
      printstring("t_MenuEventHandler: Virtual printer window is nil, resource undefined.");
      sysbeep();
      return;
    }
    // The printer's lines end with CR (or CR LF, the Line-Feed option); other
    // programs get LF, as from the text windows.
    std::string text = platform_backend()->textViewText(kPrinterWindow);
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A CR is dropped when an LF follows it and becomes an LF otherwise, a CR at the very end
      // included: "A\r\nB\rC\r" gives "A\nB\nC\n".
      if (text[i] != '\r') lines.push_back(text[i]);
      else if (i + 1 >= text.size() || text[i + 1] != '\n') lines.push_back('\n');
    }
    platform_backend()->clipboardSetText(lines);
  } else {
    // Windows 8, 11 and 12 end here, and so does 255, which t_MainWindowNumber gives when no
    // window is the main one.
    sysbeep();
  }
}

void clearprinter() {
  if (!p_PrinterViewExists()) {
    printstring("t_MenuEventHandler: Virtual printer window is nil, resource undefined.");
    sysbeep();
    return;
  }
  // The text is kept in two places, the printer's buffer and the text view, so both are emptied.
  p_ClearPrinterBuffer();
  platform_backend()->textViewSetText(kPrinterWindow, "");
  platform_backend()->textViewSetNeedsDisplay(kPrinterWindow);
}

void clearconsole() {
  if (!p_ConsoleViewExists()) {
    printstring("t_MenuEventHandler: System console window is nil, resource undefined.");
    sysbeep();
    return;
  }
  p_ClearConsoleBuffer();
  platform_backend()->textViewSetText(kConsoleWindow, "");
  platform_backend()->textViewSetNeedsDisplay(kConsoleWindow);
}

void showhideemulated(int64_t action) {
  // Each window has two neighbouring actions from 213 on, odd to show and even to hide: 213 and
  // 214 give k = 0, 227 and 228 give k = 7. perform lets only 213-228 through, which keeps k
  // inside the window table.
  int64_t k = (action - 213) / 2;
  bool ready = false;
  // The window table is read only once the set-up has finished; before that every window counts as
  // not initialized. The flag is copied under t_VideoLock and the lock is released before the
  // window is shown or hidden.
  if (t_MemoryInitialized.load()) {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    ready = t_WindowTable[k].Initialized;
  }
  if (!ready) {
    printparts("t_MenuEventHandler: Window #", k, " not initialized.");
    sysbeep();
    return;
  }
  if (action % 2 == 1) {
    show(static_cast<uint8_t>(k));
  } else {
    hide(static_cast<uint8_t>(k));
  }
}

// A copy of table row `row`, read under the table's lock.
t_MenuAction rowcopy(std::size_t row) {
  std::lock_guard<std::mutex> lock(t_MenuActionLock);
  return t_MenuActionTable[row];
}

// Stores a panel's answer in table row `row`. The row is written after the
// panel has closed, not held while it is open.
void storepath(std::size_t row, const std::string& path) {
  std::lock_guard<std::mutex> lock(t_MenuActionLock);
  // The table may have been emptied by t_ResetMemoryState while the panel was open, so the index
  // is checked again before the write.
  if (row >= t_MenuActionTable.size()) return;
  t_MenuActionTable[row].FilePath = path;
  t_MenuActionTable[row].FileName = pathtofilename(path);
}

// Performs the action of table row `row`.
void perform(std::size_t row) {
  t_MenuAction entry = rowcopy(row);
  int64_t action = entry.Action;
  // Taken before the action runs, so that the copy, beep and hide actions refer to the window that
  // was in front when the item was chosen.
  uint8_t current = t_MainWindowNumber();
  switch (action) {
    case 100:
      // The panel works from the copied entry, so the table stays unlocked while the user decides.
      // Whatever path comes back replaces the row's old one.
      storepath(row, openpanelmain(entry.Title, entry.Note, entry.FileTypes, true, false));
      return;
    case 101:
      storepath(row, savepanelmain(entry.FileName, entry.Title, entry.Note, entry.FileTypes));
      return;
    case 110:
      if (auto image = t_WindowNSImage(current)) {
        platform_backend()->clipboardSetImage(*image);
      } else {
        sysbeep();
      }
      return;
    case 111: copywindowtext(current); return;
    case 112: clearprinter(); return;
    case 113:
      if (current < 8) {
        t_CallBeepHook();
      } else {
        sysbeep();
      }
      return;
    case 114: clearconsole(); return;
    case 200:
      for (uint8_t w = 0; w <= kMainWindow; ++w) hide(w);
      return;
    case 201: hide(current); return;
    case 205: show(kMainWindow); return;
    case 206: hide(kMainWindow); return;
    case 207: show(kPreferencesWindow); return;
    case 208: hide(kPreferencesWindow); return;
    case 209: show(kPrinterWindow); return;
    case 210: hide(kPrinterWindow); return;
    case 211: show(kPasteboardWindow); return;
    case 212: hide(kPasteboardWindow); return;
    case 229: show(kConsoleWindow); return;
    case 230: hide(kConsoleWindow); return;
    default:
      // Installed tags without a case, such as 202 or 231, do nothing here. Having a row, they
      // still count as handled, so the menu hook is not started for them.
      if (action >= 213 && action <= 228) showhideemulated(action);
      return;
  }
}

}  // namespace

// Works in a fixed order: fill in the event, perform the toolkit's own action, queue the event,
// start the hook. A path of fewer than two titles names no menu and item; it skips the lookup and
// the action, and a blank event goes on to the queue.
void t_MenuEventHandler(const std::vector<std::string>& titlePath, int64_t tag) {
  t_MenuEvent event;
  bool starthook = true;
  if (titlePath.size() >= 2) {
    event.Kind = 3;
    event.MenuTitle = titlePath[titlePath.size() - 2];
    event.ItemTitle = titlePath.back();
    // This local copy of the model must outlive `item`, which points into it. An item that is not
    // found leaves the key fields at their defaults, and the choice is still processed.
    std::vector<PlatformMenuItem> menus = platform_backend()->menuGet();
    if (const PlatformMenuItem* item = finditem(menus, titlePath)) {
      event.ItemKeyChar = item->keyEquivalent;
      event.ItemKeyMods = item->keyModifiers;
    }
    event.ItemKeyAsc = asc(event.ItemKeyChar);
    event.ItemAction = tag;
    // Stamped before perform, so a panel that stays open for a while does not shift the time of
    // the choice.
    event.Time = t_EventTime();
    int64_t row = t_MenuActionFind(tag);
    if (row >= 0) {
      starthook = false;
      perform(static_cast<std::size_t>(row));
    }
  }
  if (event.MenuTitle == t_ExecutionMenuTitle) {
    // With no program on a processor there is nothing to stop, reset or
    // interrupt: the choice is dropped rather than left for the next run.
    if (!t_AppendExecutionEvent(std::move(event))) return;
  } else {
    t_AppendMenuEvent(std::move(event));
  }
  // Started only after the event is queued, so that the hook finds it there. It runs in the
  // background because this handler is on the main thread, which a long hook would hold up. A
  // dropped execution choice has already returned and starts no hook.
  if (starthook) startbackgroundprocess([] { t_EventMenuProcess(); });
}

void t_EventMenuProcess() {
  // Threads 1 and 2 keep their names; t_InitMemory calls thread 2 "Main Program".
  if (threadnumber() > 2) setthreadname("t_EventMenu");
  t_CallMenuEventHook();
}

}  // namespace tav
