// The menu-action table, the main-menu item helpers and the main menu itself.
#include "screen/menuitems.h"

#include "tools/diag.h"

namespace tav {

// Keeps the table that maps menu tags to toolkit actions, and reads and edits the main menu. The
// table is filled by t_InstallMenuActions and searched by t_MenuActionFind, under its own lock.
// The menu helpers work on a copy of the platform's menu model, fetched on the main thread and set
// back as a whole after an edit. t_MainMenuDefinition builds the application's menu with tags that
// must agree with the table and with the actions in t_MenuEventHandler's code.
std::mutex t_MenuActionLock;
// Rows are addressed by index after the lock has been released, so removing or reordering rows
// while an action runs would make it use the wrong one.
std::vector<t_MenuAction> t_MenuActionTable;

// The action starts out equal to the tag. Duplicates are not checked: a second row with the same
// tag is added but never found, since the search stops at the first.
void t_MenuActionAdd(int64_t tag) {
  t_MenuAction row;
  row.Tag = tag;
  row.Action = tag;
  std::lock_guard<std::mutex> lock(t_MenuActionLock);
  t_MenuActionTable.push_back(std::move(row));
}

int64_t t_MenuActionFind(int64_t tag) {
  // Tag 0 marks an item without an action of its own, such as "Stop" or "NMI", so it never matches
  // a row.
  if (tag == 0) return -1;
  std::lock_guard<std::mutex> lock(t_MenuActionLock);
  for (std::size_t i = 0; i < t_MenuActionTable.size(); ++i)
    if (t_MenuActionTable[i].Tag == tag) return static_cast<int64_t>(i);
  return -1;
}

void t_InstallMenuActions() {
  {
    // The handler keeps references to rows while it works; never move them.
    std::lock_guard<std::mutex> lock(t_MenuActionLock);
    // 37 is the number of rows added below: 32 for tags 200-231 and 5 for 110-114. The block ends
    // before the loops because t_MenuActionAdd takes the same lock, which is not recursive.
    t_MenuActionTable.reserve(t_MenuActionTable.size() + 37);
  }
  for (int64_t tag = 200; tag <= 231; ++tag) t_MenuActionAdd(tag);
  for (int64_t tag = 110; tag <= 114; ++tag) t_MenuActionAdd(tag);
}

namespace {

// Runs `step` on the main-menu model on the main thread; `write` sets the
// model back afterwards.
template <typename Step>
void withmenu(bool write, Step step) {
  // Fetching, changing and setting back happen in one main-thread step, so no other main-thread
  // work can change the menu in between. The call waits for the step to end, which is why the
  // callers' lambdas may capture locals by reference.
  plat_runOnMainSync([&] {
    PlatformBackend* b = platform_backend();
    std::vector<PlatformMenuItem> menus = b->menuGet();
    step(menus);
    if (write) b->menuSet(menus);
  });
}

// The pointer leads into the model handed to the step and must not be kept beyond it.
PlatformMenuItem* topitem(std::vector<PlatformMenuItem>& menus, const std::string& title) {
  for (PlatformMenuItem& m : menus)
    if (m.title == title) return &m;
  return nullptr;
}

// The submenu position that `position` stands for, or -1 (with the
// routine's out-of-range line).
int64_t itemposition(const PlatformMenuItem& menu, int64_t position, const char* routine) {
  int64_t n = static_cast<int64_t>(menu.items.size());
  // 65535 stands for the last item: in a menu of 5 items it gives 4, while 5 is out of range. In
  // an empty menu it falls through to the range check and gives -1.
  if (position == 65535 && n > 0) return n - 1;
  if (position < 0 || position >= n) {
    printparts(routine, ": Item position out of range");
    return -1;
  }
  return position;
}

}  // namespace

std::optional<PlatformMenuItem> t_MenuFind(const std::string& title) {
  std::optional<PlatformMenuItem> found;
  withmenu(false, [&](std::vector<PlatformMenuItem>& menus) {
    // The whole menu is copied out, so the result stays usable after the step but does not follow
    // later changes to the menu.
    if (PlatformMenuItem* m = topitem(menus, title)) found = *m;
  });
  return found;
}

int64_t t_MenuItemIndex(const std::string& menuTitle, const std::string& itemTitle) {
  std::optional<PlatformMenuItem> menu = t_MenuFind(menuTitle);
  if (!menu) {
    printstring("t_MenuItemIndex: Menu not found.");
    // -2 means no such menu and -1 no such item, so callers test for >= 0. Separators count in the
    // position, as they do for t_MenuItemDelete.
    return -2;
  }
  for (std::size_t i = 0; i < menu->items.size(); ++i)
    if (menu->items[i].title == itemTitle) return static_cast<int64_t>(i);
  return -1;
}

void t_MenuItemDelete(const std::string& menuTitle, int64_t position) {
  bool found = false;
  withmenu(true, [&](std::vector<PlatformMenuItem>& menus) {
    PlatformMenuItem* m = topitem(menus, menuTitle);
    if (!m) return;
    found = true;
    // The position is resolved against the model just fetched, not an earlier copy. `found` is set
    // before this, so a bad position prints only its own line and not the one for a missing menu.
    int64_t at = itemposition(*m, position, "t_MenuItemDelete");
    if (at >= 0) m->items.erase(m->items.begin() + at);
  });
  if (!found) printstring("t_MenuItemDelete: Menu not found.");
}

std::string t_MenuItemTitle(const std::string& menuTitle, int64_t position) {
  std::optional<PlatformMenuItem> menu = t_MenuFind(menuTitle);
  if (!menu) {
    printstring("t_MenuItemTitle: Menu not found.");
    return "";
  }
  int64_t at = itemposition(*menu, position, "t_MenuItemTitle");
  // An empty result can mean a missing menu, a bad position or an item whose title is empty; only
  // the first two print a line.
  return at >= 0 ? menu->items[at].title : std::string();
}

void t_MenuItemTitle(const std::string& menuTitle, int64_t position, const std::string& newTitle) {
  bool found = false;
  withmenu(true, [&](std::vector<PlatformMenuItem>& menus) {
    PlatformMenuItem* m = topitem(menus, menuTitle);
    if (!m) return;
    found = true;
    int64_t at = itemposition(*m, position, "t_MenuItemTitle");
    if (at >= 0) m->items[at].title = newTitle;
  });
  if (!found) printstring("t_MenuItemTitle: Menu not found.");
}

std::vector<PlatformMenuItem> t_MainMenuDefinition() {
  std::vector<PlatformMenuItem> windows{
      plat_menuItem("Alle Fenster ausblenden", 200),
      plat_menuItem("Fenster ausblenden", 201, "w"),
      plat_menuSeparator(),
  };
  for (int k = 0; k < 8; ++k) {
    // Odd tags show and even tags hide, as showhideemulated decodes them: window 3 gets 219 and
    // 220. The digit is also the key equivalent for showing the window.
    windows.push_back(plat_menuItem("Fenster " + std::to_string(k) + " zeigen", 213 + 2 * k,
                           k == 0 ? "0" : std::to_string(k)));
    windows.push_back(plat_menuItem("Fenster " + std::to_string(k) + " ausblenden", 214 + 2 * k));
  }
  windows.push_back(plat_menuSeparator());
  windows.push_back(plat_menuItem("Zwischenablage zeigen", 211));
  windows.push_back(plat_menuItem("Zwischenablage ausblenden", 212));
  windows.push_back(plat_menuItem("Drucker zeigen", 209, "p"));
  windows.push_back(plat_menuItem("Drucker ausblenden", 210));
  windows.push_back(plat_menuItem("Konsole zeigen", 229));
  windows.push_back(plat_menuItem("Konsole ausblenden", 230));
  windows.push_back(plat_menuItem("Hauptfenster zeigen", 205));
  windows.push_back(plat_menuItem("Hauptfenster ausblenden", 206));

  // A tag given here needs both a row from t_InstallMenuActions and a case in perform to do
  // something by itself. Items with tag 0 go to the event queue and the menu hook instead. The
  // execution items are recognised by title, so renaming one also affects whoever reads the
  // events.
  return {
      plat_submenu("Tavolia", {plat_menuItem("Über Tavolia", 0), plat_menuSeparator(), plat_menuItem("Einstellungen …", 207, ","),
                       plat_menuItem("Einstellungen ausblenden", 208), plat_menuSeparator(),
                       plat_menuItem("Tavolia beenden", t_MenuTagQuit, "q")}),
      plat_submenu("Bearbeiten", {plat_menuItem("Bild kopieren", 110), plat_menuItem("Text kopieren", 111, "c")}),
      plat_submenu("Fenster", std::move(windows)),
      // A running program's controls: the runner reads them as menu events
      // by title, so the items carry no action of their own.
      plat_submenu(t_ExecutionMenuTitle,
                   {plat_menuItem("Stop", 0, t_StopKeyEquivalent),
                    plat_menuItem("Reset", 0, t_StopKeyEquivalent, kModCommand | kModShift),
                    plat_menuItem("NMI", 0, t_NmiKeyEquivalent, kModCommand | kModShift)}),
      plat_submenu("Extras", {plat_menuItem("Drucker löschen", 112), plat_menuItem("Konsole löschen", 114), plat_menuSeparator(),
                      plat_menuItem("Signalton", 113)}),
  };
}

}  // namespace tav
