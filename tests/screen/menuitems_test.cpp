// The menu-action table and the main-menu item helpers.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screen/menuitems.h"
#include "tests/screen/screen_reset.h"
#include "tools/diag.h"

namespace tav {
namespace {

// Runs the menu-item helpers against a headless backend whose main menu is built by hand, and
// checks the action table and the built-in menu definition. The fixture installs a menu with three
// items and one with none, so that positions, titles and an empty list can all be tried. Changes
// go through the helpers and are read back from the backend itself, while refusals are checked
// through captured output. The action table is shared by the whole process, so what earlier tests
// left in it matters to the tests that use it.
PlatformMenuItem menuOf(const std::string& title, std::vector<std::string> items) {
  PlatformMenuItem m;
  m.title = title;
  for (auto& t : items) {
    PlatformMenuItem i;
    i.title = t;
    m.items.push_back(i);
  }
  return m;
}

class MenuItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScreen();
    hb_ = new HeadlessBackend;
    // Ownership passes to the platform layer here; hb_ stays a plain pointer for the test's own
    // calls and must not be deleted.
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    hb_->startMainThread();
    PlatformMenuItem bare;
    bare.title = "Leer";
    hb_->menuSet({menuOf("Ablage", {"Neu", "Öffnen", "Sichern"}), bare});
  }
  // Screen tasks end first, while the backend's main thread still runs for them.
  void TearDown() override {
    endScreenTasks();
    hb_->stopMainThread();
  }
  // Takes the menu's zero-based position without a bounds check, so 0 is "Ablage" and 1 is "Leer".
  std::vector<std::string> titles(int menu) {
    std::vector<std::string> t;
    std::vector<PlatformMenuItem> menus = hb_->menuGet();
    for (auto& i : menus[menu].items) t.push_back(i.title);
    return t;
  }
  HeadlessBackend* hb_ = nullptr;
};

TEST_F(MenuItemsTest, IndexFindsTheFirstItemByTitle) {
  CaptureOutput out;
  EXPECT_EQ(t_MenuItemIndex("Ablage", "Öffnen"), 1);
  EXPECT_EQ(t_MenuItemIndex("Ablage", "Drucken"), -1);
  // An existing menu without the item gives -1 silently, even when it has no items; only a missing
  // menu gives -2 and prints a line.
  EXPECT_EQ(t_MenuItemIndex("Leer", "Neu"), -1);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(t_MenuItemIndex("Bearbeiten", "Neu"), -2);
  EXPECT_EQ(out.text(), "t_MenuItemIndex: Menu not found.\n");
  EXPECT_TRUE(t_MenuFind("Ablage"));
  EXPECT_FALSE(t_MenuFind("Neu"));  // only the main menu's own items
}

TEST_F(MenuItemsTest, TitlesReadAndSetByPositionWith65535ForTheLast) {
  EXPECT_EQ(t_MenuItemTitle("Ablage", 65535), "Sichern");
  EXPECT_EQ(t_MenuItemTitle("Ablage", 0), "Neu");
  t_MenuItemTitle("Ablage", 1, "Laden");
  EXPECT_EQ(titles(0), (std::vector<std::string>{"Neu", "Laden", "Sichern"}));
  CaptureOutput out;
  // An empty menu has no last item, so 65535 is out of range here. Together with position 3 of
  // three items and position -1 this makes the three range lines; the getter and the setter on
  // "Nichts" add one line each.
  EXPECT_EQ(t_MenuItemTitle("Leer", 65535), "");
  EXPECT_EQ(t_MenuItemTitle("Ablage", 3), "");
  t_MenuItemTitle("Ablage", -1, "x");
  EXPECT_EQ(t_MenuItemTitle("Nichts", 0), "");
  t_MenuItemTitle("Nichts", 0, "x");
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "t_MenuItemTitle: Item position out of range", "t_MenuItemTitle: Item position out of range",
                             "t_MenuItemTitle: Item position out of range", "t_MenuItemTitle: Menu not found.",
                             "t_MenuItemTitle: Menu not found."}));
}

TEST_F(MenuItemsTest, DeleteRemovesByPosition) {
  t_MenuItemDelete("Ablage", 65535);
  // The last item is already gone, so removing position 0 leaves only "Öffnen"; position 1 is then
  // just past the end.
  t_MenuItemDelete("Ablage", 0);
  EXPECT_EQ(titles(0), (std::vector<std::string>{"Öffnen"}));
  CaptureOutput out;
  t_MenuItemDelete("Ablage", 1);
  t_MenuItemDelete("Leer", 65535);
  t_MenuItemDelete("Nichts", 0);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"t_MenuItemDelete: Item position out of range",
                                                   "t_MenuItemDelete: Item position out of range",
                                                   "t_MenuItemDelete: Menu not found."}));
  EXPECT_EQ(titles(0), (std::vector<std::string>{"Öffnen"}));
}

TEST(MenuActionTable, RowsFoundByTagFirstMatchAndNeverForZero) {
  {
    // The memory set-up of an earlier test in this process installed them.
    std::lock_guard<std::mutex> lock(t_MenuActionLock);
    t_MenuActionTable.clear();
  }
  t_InstallMenuActions();
  t_MenuActionAdd(0);
  t_MenuActionAdd(213);
  // The count includes the two rows added by hand. Tag 213 still resolves to row 13 rather than to
  // the row added last, and tag 0 is not found although a row was added for it.
  ASSERT_EQ(t_MenuActionTable.size(), 39u);
  EXPECT_EQ(t_MenuActionFind(213), 13);
  EXPECT_EQ(t_MenuActionFind(110), 32);
  EXPECT_EQ(t_MenuActionFind(0), -1);
  EXPECT_EQ(t_MenuActionFind(300), -1);
  const t_MenuAction& row = t_MenuActionTable[32];
  EXPECT_EQ(row.Action, 110);
  EXPECT_TRUE(row.Title.empty() && row.FilePath.empty());
}

TEST(MainMenu, EveryBuiltInItemCarriesATagWithARowAndNoCtrlShortcut) {
  // The table is not cleared first, because only the existence of a row counts below, not its
  // index.
  t_InstallMenuActions();
  int tagged = 0;
  for (const PlatformMenuItem& menu : t_MainMenuDefinition()) {
    for (const PlatformMenuItem& item : menu.items) {
      if (!item.keyEquivalent.empty()) {
        EXPECT_EQ(item.keyModifiers & kModControl, 0u) << item.title;
      }
      if (item.tag > 0) {
        EXPECT_GE(t_MenuActionFind(item.tag), 0) << item.title;
        ++tagged;
      }
    }
  }
  // A lower bound on tagged items keeps the loop from passing on a menu definition with few or no
  // tags.
  EXPECT_GE(tagged, 30);
}

// The runner knows a running program's controls only by these titles.
TEST(MainMenu, ExecutionMenuHoldsStopResetAndNmi) {
  std::vector<std::string> titles;
  for (const PlatformMenuItem& menu : t_MainMenuDefinition())
    if (menu.title == "Ausführung")
      for (const PlatformMenuItem& item : menu.items) titles.push_back(item.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Stop", "Reset", "NMI"}));
}

}  // namespace
}  // namespace tav
