// The main menu: definition and QMenuBar building. See qt_menu.h.
#include "platform/qt/qt_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace tav {

namespace {

PlatformMenuItem item(std::string title, int64_t tag, std::string key = "", uint64_t mods = 0) {
  PlatformMenuItem it;
  it.title = std::move(title);
  it.tag = tag;
  it.keyEquivalent = std::move(key);
  it.keyModifiers = mods;
  return it;
}

PlatformMenuItem separator() {
  PlatformMenuItem it;
  it.separator = true;
  return it;
}

PlatformMenuItem menu(std::string title, std::vector<PlatformMenuItem> items) {
  PlatformMenuItem it;
  it.title = std::move(title);
  it.items = std::move(items);
  return it;
}

PlatformMenuItem quitItem() { return item("Tavolia beenden", kMenuTagQuit, "q", kModCommand); }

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

}  // namespace

std::vector<PlatformMenuItem> qt_defaultMainMenu() {
  std::vector<PlatformMenuItem> show, hide;
  for (int k = 0; k < 8; ++k) {
    std::string title = "Grafikfenster " + std::to_string(k);
    show.push_back(item(title, 213 + 2 * k, std::to_string(k), kModCommand));
    hide.push_back(item(title, 214 + 2 * k));
  }
  const std::pair<const char*, int> textWindows[] = {{"Zwischenablage", 211},
                                                     {"Drucker", 209},
                                                     {"Konsole", 229},
                                                     {"Einstellungen", 207},
                                                     {"Hauptfenster", 205}};
  show.push_back(separator());
  hide.push_back(separator());
  for (const auto& [title, tag] : textWindows) {
    show.push_back(item(title, tag));
    hide.push_back(item(title, tag + 1));
  }
  std::vector<PlatformMenuItem> windows = {
      item("Fenster ausblenden", 201, "w", kModCommand),
      item("Alle Fenster ausblenden", 200),
      separator(),
  };
  windows.insert(windows.end(), show.begin(), show.end());
  windows.push_back(separator());
  windows.push_back(menu("Ausblenden", hide));
  return {
      menu("Tavolia", {quitItem()}),
      menu("Bearbeiten",
           {item("Text kopieren", 111, "c", kModCommand),
            item("Bild kopieren", 110, "C", kModCommand), separator(), item("Drucker leeren", 112),
            item("Konsole leeren", 114), separator(), item("Signalton", 113)}),
      menu("Fenster", windows),
  };
}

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
    if (model.empty()) model.push_back(menu("Tavolia", {}));
    model.front().items.push_back(quitItem());
  }
  for (const PlatformMenuItem& top : model) {
    if (top.separator) continue;
    QMenu* qmenu = bar->addMenu(menuText(top.title));
    qmenu->setEnabled(top.enabled);
    addItems(qmenu, top.items, {top.title}, onChoice);
  }
}

}  // namespace tav
