// The main menu: QMenuBar building. See qt_menu.h.
#include "platform/qt/qt_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace tav {

namespace {

PlatformMenuItem quitItem() { return plat_menuItem("Tavolia beenden", kMenuTagQuit, "q"); }

bool hasQuit(const std::vector<PlatformMenuItem>& items) {
  for (const PlatformMenuItem& it : items)
    if (it.tag == kMenuTagQuit || hasQuit(it.items)) return true;
  return false;
}

QKeySequence shortcutFor(const PlatformMenuItem& it) {
  if (it.keyEquivalent.empty()) return {};
  QString key = QString::fromStdString(it.keyEquivalent);
  if (key.size() != 1) return {};
  QChar c = key.at(0);
  uint64_t mods = it.keyModifiers ? it.keyModifiers : uint64_t{kModCommand};
  // Ctrl+letter belongs to the word processor; without Command such an item
  // gets no shortcut at all.
  if ((mods & kModControl) && !(mods & kModCommand)) return {};
  int combo = 0;
  if (mods & kModCommand) combo |= Qt::ALT;
  if (mods & kModControl) combo |= Qt::CTRL;
  if ((mods & kModShift) || c.isUpper()) combo |= Qt::SHIFT;
  int code = c.toUpper().unicode();
  if (code == 0x1B) return QKeySequence(combo | Qt::Key_Escape);
  // The system's function keys: F1 is U+F704; F13-F15 are the PC's Druck,
  // Rollen and Pause, as the key translation reads them.
  constexpr int kF1Char = 0xF704, kF15Char = kF1Char + 14;
  if (code >= kF1Char && code <= kF15Char) {
    const int n = code - kF1Char;
    const int keys[] = {Qt::Key_Print, Qt::Key_ScrollLock, Qt::Key_Pause};
    return QKeySequence(combo | (n >= 12 ? keys[n - 12] : Qt::Key_F1 + n));
  }
  if (code < 0x20 || code == 0x7F) return {};
  return QKeySequence(combo | code);
}

QString menuText(const std::string& title) {
  // '&' marks a mnemonic in Qt; the system's titles mean the character.
  return QString::fromStdString(title).replace('&', "&&");
}

void addItems(QMenu* qmenu, const std::vector<PlatformMenuItem>& items,
              std::vector<std::string> path, const MenuChoice& onChoice) {
  for (const PlatformMenuItem& it : items) {
    if (it.separator) {
      qmenu->addSeparator();
      continue;
    }
    std::vector<std::string> itemPath = path;
    itemPath.push_back(it.title);
    if (!it.items.empty()) {
      QMenu* sub = qmenu->addMenu(menuText(it.title));
      sub->setEnabled(it.enabled);
      addItems(sub, it.items, itemPath, onChoice);
      continue;
    }
    QAction* action = qmenu->addAction(menuText(it.title));
    action->setEnabled(it.enabled);
    action->setShortcut(shortcutFor(it));
    action->setShortcutContext(Qt::WindowShortcut);
    int64_t tag = it.tag;
    action->setData(QVariant::fromValue<qlonglong>(tag));  // the item's tag, for lookups
    QObject::connect(action, &QAction::triggered, action,
                     [onChoice, itemPath, tag] { onChoice(itemPath, tag); });
  }
}

// The item list that holds the item with that tag; *path becomes the titles
// leading to it.
const std::vector<PlatformMenuItem>* holderOf(const std::vector<PlatformMenuItem>& items,
                                              int64_t tag, std::vector<std::string>& path) {
  for (const PlatformMenuItem& it : items)
    if (!it.separator && it.items.empty() && it.tag == tag) return &items;
  for (const PlatformMenuItem& it : items) {
    if (it.separator || it.items.empty()) continue;
    path.push_back(it.title);
    if (const std::vector<PlatformMenuItem>* found = holderOf(it.items, tag, path)) return found;
    path.pop_back();
  }
  return nullptr;
}

}  // namespace

std::string qt_menuShortcutText(const PlatformMenuItem& item) {
  return shortcutFor(item).toString(QKeySequence::PortableText).toStdString();
}

void qt_buildMenuBar(QMenuBar* bar, const std::vector<PlatformMenuItem>& menus,
                     const MenuChoice& onChoice) {
  // The old menus go once control is back in the loop: the action that
  // asked for the new menu may still be running.
  for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  bar->clear();
  std::vector<PlatformMenuItem> model = menus;
  if (!hasQuit(model)) {
    if (model.empty()) model.push_back(plat_submenu("Tavolia", {}));
    model.front().items.push_back(quitItem());
  }
  for (const PlatformMenuItem& top : model) {
    if (top.separator) continue;
    QMenu* qmenu = bar->addMenu(menuText(top.title));
    qmenu->setEnabled(top.enabled);
    addItems(qmenu, top.items, {top.title}, onChoice);
  }
}

bool qt_findMenuItem(const std::vector<PlatformMenuItem>& menus, int64_t tag,
                     std::vector<std::string>* titlePath) {
  std::vector<std::string> path;
  const std::vector<PlatformMenuItem>* holder = holderOf(menus, tag, path);
  if (!holder) return false;
  for (const PlatformMenuItem& it : *holder)
    if (!it.separator && it.items.empty() && it.tag == tag) {
      path.push_back(it.title);
      break;
    }
  if (titlePath) *titlePath = std::move(path);
  return true;
}

void qt_buildTrayMenu(QMenu* menu, const std::vector<PlatformMenuItem>& menus,
                      const MenuChoice& onChoice) {
  for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  menu->clear();
  std::vector<std::string> path;
  if (const std::vector<PlatformMenuItem>* window = holderOf(menus, kMenuTagShowWindowZero, path)) {
    addItems(menu, *window, path, onChoice);
    menu->addSeparator();
  }
  addItems(menu, {quitItem()}, {}, onChoice);
}

}  // namespace tav
