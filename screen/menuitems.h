// The menu-action table and the main-menu items.
//
// The toolkit handles some menu items itself (show and hide its windows,
// copy a window's picture or text, clear the printer or the console, beep,
// open and save panels); which ones is decided by the table of menu actions,
// one row per item tag, filled once by the memory set-up. The item helpers
// find, retitle and delete items of the main menu by title and position;
// they work on the platform's main-menu model on the main thread, from
// whichever thread they are called.
//
//   t_InstallMenuActions();                       // tags 200-231, 110-114
//   if (int64_t row = t_MenuActionFind(tag); row >= 0) ... t_MenuActionTable[row]
//   int64_t i = t_MenuItemIndex("Bearbeiten", "Emoji & Symbole");
//   if (i >= 0) t_MenuItemDelete("Bearbeiten", i);
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tav {

// One row of the menu-action table.
struct t_MenuAction {
  int64_t Tag = 0;        // the menu item tag that selects the row
  int64_t Action = 0;     // what the menu handler does
  std::string Title;      // panel title (actions 100, 101)
  std::string Note;       // panel message (actions 100, 101)
  std::string FileName;   // proposed name; after a panel the chosen file's name
  std::string FileTypes;  // allowed types, comma-separated (actions 100, 101)
  std::string FilePath;   // after a panel the chosen path ("" when cancelled)
  bool operator==(const t_MenuAction&) const = default;
};

// --- module state ---
// Rows are appended only by the memory set-up (under the lock); afterwards
// only the menu handler writes FileName and FilePath, on the main thread.
extern std::mutex t_MenuActionLock;                 // guards appends and searches
extern std::vector<t_MenuAction> t_MenuActionTable;  // the rows, in the order added

// The tag of the application menu's quit item (the platform's standard quit).
constexpr int64_t t_MenuTagQuit = -1;

// The title of the menu of a running program's controls.
constexpr const char* t_ExecutionMenuTitle = "Ausführung";

// The keys of the menu "Ausführung", which a running program is stopped,
// reset and interrupted with. Alt+Esc belongs to the window manager on many
// desktops (openbox, GNOME); Pause with Alt, and Druck (Print) with Alt and
// Shift, are left to the program by openbox, GNOME, KDE and Xfce (Rollen,
// Scroll Lock, does not reach programs under X at all). Pause and Druck are
// the system's F15 and F13 (characters U+F712 and U+F710); Alt is Command.
// Stop is Alt+Pause, Reset Alt+Shift+Pause, NMI Alt+Shift+Druck.
constexpr const char* t_StopKeyEquivalent = "\xEF\x9C\x92";
constexpr const char* t_NmiKeyEquivalent = "\xEF\x9C\x90";
// The Stop key as window 0's title names it during a run.
constexpr const char* t_StopKeyName = "Alt+Pause";

// Appends a row with Tag and Action equal to tag and empty strings.
void t_MenuActionAdd(int64_t tag);
// Index of the first row with this tag; -1 when none or tag is 0.
int64_t t_MenuActionFind(int64_t tag);
// The 37 rows of the system: tags 200-231 in order, then 110-114.
void t_InstallMenuActions();

// The main menu's top item of that title, or nothing.
std::optional<PlatformMenuItem> t_MenuFind(const std::string& title);
// Position (from 0) of the first item of that title in the menu; -1 when the
// menu has none, -2 (and "t_MenuItemIndex: Menu not found.") without the menu.
int64_t t_MenuItemIndex(const std::string& menuTitle, const std::string& itemTitle);
// Position 65535 stands for the last item of a menu that has one.
void t_MenuItemDelete(const std::string& menuTitle, int64_t position);
std::string t_MenuItemTitle(const std::string& menuTitle, int64_t position);  // "" on failure
void t_MenuItemTitle(const std::string& menuTitle, int64_t position, const std::string& newTitle);

// The application's main menu: its menus, items, tags and key equivalents
// (Command = Alt on Linux; never Ctrl+letter, which the word processor uses).
std::vector<PlatformMenuItem> t_MainMenuDefinition();

}  // namespace tav
