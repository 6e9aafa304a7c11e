// The main menu of the Qt backend: the building of a QMenuBar from the menu
// model the toolkit sets; until it does, the windows carry only the quit
// item. Every window carries its own
// copy of the menu bar, as is usual on Linux desktops. Key equivalents are
// Alt (the system's Command) plus the key; Ctrl+letter is never a shortcut,
// the word processor's menus live there.
//
//   qt_buildMenuBar(window->menuBar(), menus, onChoice);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

class QMenu;
class QMenuBar;

namespace tav {

// The quit item's tag: the backend hands it to the toolkit's quit handler.
constexpr int64_t kMenuTagQuit = -1;
// The toolkit's item that shows window 0 in front: a later start and the
// tray icon choose it, and the tray's menu is the menu that holds it.
constexpr int64_t kMenuTagShowWindowZero = 213;

// The shortcut of an item in Qt's portable text form ("Alt+C"), "" for none.
std::string qt_menuShortcutText(const PlatformMenuItem& item);

using MenuChoice = std::function<void(const std::vector<std::string>& titlePath, int64_t tag)>;

// Fills the bar from the model; a model without a quit item gets one at the
// end of its first menu, so the application can always be ended. Each
// action carries its item's tag as its data.
void qt_buildMenuBar(QMenuBar* bar, const std::vector<PlatformMenuItem>& menus,
                     const MenuChoice& onChoice);

// The tray icon's menu: the items of the menu that holds the item showing
// window 0 (the window menu), then the quit item.
void qt_buildTrayMenu(QMenu* menu, const std::vector<PlatformMenuItem>& menus,
                      const MenuChoice& onChoice);

// Whether the model has an item with that tag; *titlePath (when given) is
// then its path of titles from the top menu.
bool qt_findMenuItem(const std::vector<PlatformMenuItem>& menus, int64_t tag,
                     std::vector<std::string>* titlePath);

}  // namespace tav
