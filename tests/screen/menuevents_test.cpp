// Menu choices through the headless desktop: the toolkit's own actions, the
// menu queue and the hook task.
#include "screen/menuevents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "screen/events.h"
#include "screen/menuitems.h"
#include "screen/printer.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/diag.h"
#include "tools/qztools.h"
#include "tools/threads.h"

namespace tav {
namespace {

class MenuTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    platform_handlers().menu = t_MenuEventHandler;
    t_MenuActionTable.clear();
    t_InstallMenuActions();
    hooks_ = std::make_shared<Counters>();
    auto counters = hooks_;
    t_SetMenuEventHook([counters] {
      counters->threadName = threadname();
      ++counters->menu;
    });
    t_SetBeepHook([counters] { ++counters->beepHook; });
    setsoundhooks(SoundHooks{nullptr, nullptr, [] { platform_backend()->beep(); }, nullptr});
  }
  void TearDown() override {
    platform_handlers().menu = nullptr;
    setsoundhooks(SoundHooks{});
    TextWindowTest::TearDown();
  }

  // Chooses an item by tag and waits until the main thread has handled it.
  void choose(int64_t tag, std::vector<std::string> path = {"Fenster", "Eintrag"}) {
    hb_->injectMenu(path, tag);
    settle();
  }
  std::vector<t_MenuEvent> takeAll() {
    std::vector<t_MenuEvent> all;
    t_MenuEvent e;
    while (t_TakeMenuEvent(&e)) all.push_back(e);
    return all;
  }
  bool visible(int window) { return hb_->windowVisible(window); }

  struct Counters {
    std::atomic<int> menu{0};
    std::atomic<int> beepHook{0};
    std::string threadName;
  };
  std::shared_ptr<Counters> hooks_;
};

TEST_F(MenuTest, ShowAndHideWindowsByTag) {
  struct Row {
    int64_t tag;
    int window;
    bool visible;
  };
  const std::vector<Row> rows = {
      {209, 9, true},   {210, 9, false},  {211, 8, true},  {212, 8, false},
      {205, 12, true},  {206, 12, false}, {207, 11, true}, {208, 11, false},
      {229, 10, true},  {230, 10, false}, {213, 0, true},  {214, 0, false},
  };
  for (const Row& r : rows) {
    choose(r.tag);
    EXPECT_EQ(visible(r.window), r.visible) << "tag " << r.tag;
  }
  std::vector<t_MenuEvent> events = takeAll();
  ASSERT_EQ(events.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(events[i].Kind, 3);
    EXPECT_EQ(events[i].ItemAction, rows[i].tag);
    EXPECT_EQ(events[i].MenuTitle, "Fenster");
    EXPECT_EQ(events[i].ItemTitle, "Eintrag");
  }
  // Handled choices start no hook task: the next unknown one is the first.
  choose(300);
  ASSERT_TRUE(waitFor([&] { return hooks_->menu.load() == 1; }));
  EXPECT_EQ(hooks_->menu.load(), 1);
}

TEST_F(MenuTest, HideAllAndHideTheCurrentWindow) {
  for (int64_t tag : {209, 211, 229, 213}) choose(tag);
  choose(201);  // window 0 is in front
  EXPECT_FALSE(visible(0));
  EXPECT_TRUE(visible(9));
  choose(200);
  for (int w = 0; w <= 12; ++w) EXPECT_FALSE(visible(w)) << w;
}

TEST_F(MenuTest, UninitialisedWindowIsReportedWithABeep) {
  int64_t w = uninitialisedWindow();
  if (w < 0) GTEST_SKIP() << "every window is initialised";
  CaptureOutput out;
  int beeps = hb_->beepCount();
  choose(213 + 2 * w);  // show window w
  EXPECT_FALSE(visible(static_cast<int>(w)));
  EXPECT_EQ(ownLines(out), std::vector<std::string>{"t_MenuEventHandler: Window #" + std::to_string(w) +
                                                    " not initialized."});
  EXPECT_EQ(hb_->beepCount(), beeps + 1);
  EXPECT_EQ(t_MenuQueueLength(), 1);
}

TEST_F(MenuTest, UnknownTagsReachTheHookTask) {
  choose(300);
  choose(0);
  ASSERT_TRUE(waitFor([&] { return hooks_->menu.load() == 2; }));
  EXPECT_EQ(hooks_->threadName, "t_EventMenu");
  std::vector<t_MenuEvent> events = takeAll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].ItemAction, 300);
  EXPECT_EQ(events[1].ItemAction, 0);
}

TEST_F(MenuTest, RowWithoutActionQueuesAndStartsNoHook) {
  choose(231);
  choose(300);
  ASSERT_TRUE(waitFor([&] { return hooks_->menu.load() == 1; }));
  EXPECT_EQ(takeAll().size(), 2u);
}

// The menu "Ausführung" is queued only while a run has it open: a choice
// made outside a run is dropped (no event, no hook task), and the choices a
// run leaves untaken go when it closes the menu; the other menus' choices
// stay. A run inside a run (a monitor's) keeps it open until the outer ends.
TEST_F(MenuTest, ExecutionChoicesReachOnlyTheRunThatIsUnderWay) {
  const auto execution = [&](const std::string& item) { choose(0, {t_ExecutionMenuTitle, item}); };
  const auto titles = [&] {
    std::vector<std::string> all;
    for (const t_MenuEvent& e : takeAll()) all.push_back(e.MenuTitle + "/" + e.ItemTitle);
    return all;
  };
  for (const char* item : {"Stop", "Reset", "NMI"}) execution(item);
  choose(300, {"Extras", "Anderes"});
  ASSERT_TRUE(waitFor([&] { return hooks_->menu.load() == 1; }));
  EXPECT_EQ(titles(), std::vector<std::string>{"Extras/Anderes"});

  t_ExecutionMenuOpen();
  execution("Stop");
  EXPECT_EQ(titles(), std::vector<std::string>{"Ausführung/Stop"});
  execution("NMI");
  t_ExecutionMenuOpen();
  execution("Reset");
  t_ExecutionMenuClose();
  choose(300, {"Extras", "Anderes"});
  execution("Stop");
  t_ExecutionMenuClose();
  EXPECT_EQ(titles(), std::vector<std::string>{"Extras/Anderes"});
  EXPECT_FALSE(t_MenuEventPending.load());
  execution("Stop");
  EXPECT_TRUE(titles().empty());
  // A hook task for each choice queued, none for a dropped one.
  ASSERT_TRUE(waitFor([&] { return hooks_->menu.load() == 6; }));
  settle();
  EXPECT_EQ(hooks_->menu.load(), 6);
}

TEST_F(MenuTest, ItemWithoutMenuIsABlankEvent) {
  choose(213, {});
  ASSERT_TRUE(waitFor([&] { return hooks_->menu.load() == 1; }));
  std::vector<t_MenuEvent> events = takeAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], t_MenuEvent{});
}

TEST_F(MenuTest, EventCarriesTheKeyEquivalentOfTheModel) {
  PlatformMenuItem item;
  item.title = "Drucken";
  item.keyEquivalent = "p";
  item.keyModifiers = kModCommand;
  item.tag = 300;
  PlatformMenuItem menu;
  menu.title = "Ablage";
  menu.items = {item};
  hb_->menuSet({menu});
  ASSERT_TRUE(hb_->injectMenuChoice({"Ablage", "Drucken"}));
  settle();
  ASSERT_TRUE(waitFor([&] { return hooks_->menu.load() == 1; }));
  std::vector<t_MenuEvent> events = takeAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Kind, 3);
  EXPECT_EQ(events[0].MenuTitle, "Ablage");
  EXPECT_EQ(events[0].ItemTitle, "Drucken");
  EXPECT_EQ(events[0].ItemKeyChar, "p");
  EXPECT_EQ(events[0].ItemKeyAsc, 'p');
  EXPECT_EQ(events[0].ItemKeyMods, kModCommand);
  EXPECT_EQ(events[0].ItemAction, 300);
  EXPECT_GT(events[0].Time, 0);
}

TEST_F(MenuTest, CopyOfAWindowsTextConvertsItsGraphicCodes) {
  t_Print(0, std::string("Zeile 1  "));
  t_Vtab(0, 2);
  t_Htab(0, 1);
  for (uint8_t code : {140, 140, 138, 127, 160, 65, 164, 228}) t_PrintChar(0, code);
  choose(213);  // window 0 to the front
  choose(111);
  // 164 is the euro sign the screen shows
  EXPECT_EQ(hb_->clipboardText(), "Zeile 1\n--|#\u02FDA\u20AC\u00E4");
}

TEST_F(MenuTest, CopyOfThePrinterAndOtherWindows) {
  // The printer ends its lines with CR, or CR LF with the Line-Feed
  // option; other programs get LF, and an LF stays one.
  hb_->textViewSetText(9, "Druck\rSeite\r\nEnde\nSchluss\r");
  choose(209);
  choose(111);
  EXPECT_EQ(hb_->clipboardText(), "Druck\nSeite\nEnde\nSchluss\n");
  int beeps = hb_->beepCount();
  choose(207);  // preferences in front: nothing to copy
  choose(111);
  EXPECT_EQ(hb_->beepCount(), beeps + 1);
  EXPECT_EQ(hb_->clipboardText(), "Druck\nSeite\nEnde\nSchluss\n");
}

TEST_F(MenuTest, ClearPrinterAndConsole) {
  p_ResetPrinterState();
  p_PrinterAppend(std::string_view("Druck"));
  { std::lock_guard<std::mutex> lock(p_PrinterMutex); t_ConsoleBuffer = Text("Konsole"); }
  hb_->textViewSetText(9, "Druck");
  hb_->textViewSetText(10, "Konsole");
  choose(112);
  EXPECT_TRUE(p_PrinterBufferCopy().empty());
  EXPECT_EQ(hb_->textViewText(9), "");
  EXPECT_EQ(hb_->textViewText(10), "Konsole");
  choose(114);
  EXPECT_EQ(hb_->textViewText(10), "");
  std::lock_guard<std::mutex> lock(p_PrinterMutex);
  EXPECT_TRUE(t_ConsoleBuffer.empty());
}

// Window 10 shows what the program writes to standard output, lines and
// raw characters alike, also what came before it was opened; "Konsole
// löschen" empties it, and what follows shows alone.
TEST_F(MenuTest, TheConsoleShowsStandardOutput) {
  p_ResetPrinterState();
  p_StartConsoleCopy();
  CaptureOutput out;
  printstring("Erste Zeile");
  printraw("HELLO");
  p_StartPrinterUpdate();
  // The task's own line comes from its thread: after it nothing else prints.
  ASSERT_TRUE(heardLine(out, "p_PrinterAutoUpdateProcess: Start as thread #"));
  printstring(" und mehr");
  ASSERT_TRUE(waitFor([&] {
    const std::string shown = hb_->textViewText(10);
    return shown.find("Erste Zeile\nHELLO") != std::string::npos && shown.find(" und mehr\n") != std::string::npos;
  })) << hb_->textViewText(10);
  choose(229);
  EXPECT_TRUE(visible(10));
  EXPECT_NE(out.text().find("Erste Zeile\nHELLO"), std::string::npos);  // the sink got it too

  choose(114);
  EXPECT_EQ(hb_->textViewText(10).find("Erste Zeile"), std::string::npos);
  printstring("Danach");
  ASSERT_TRUE(waitFor([&] { return hb_->textViewText(10).find("Danach\n") != std::string::npos; }));
  EXPECT_EQ(hb_->textViewText(10).find("Erste Zeile"), std::string::npos) << hb_->textViewText(10);
}

// The console keeps the last megabyte at most, from a line's start, and
// shows every byte as a character (invalid UTF-8 as U+FFFD).
TEST_F(MenuTest, TheConsoleIsBounded) {
  p_ResetPrinterState();
  CaptureOutput out;
  p_StartPrinterUpdate();
  ASSERT_TRUE(heardLine(out, "p_PrinterAutoUpdateProcess: Start as thread #"));
  choose(114);  // from an empty console, whatever was printed before
  p_ConsoleAppend("a\xFF" "b\n");
  ASSERT_TRUE(waitFor([&] { return hb_->textViewText(10) == "a\xEF\xBF\xBD" "b\n"; })) << hb_->textViewText(10);
  std::string line(99, 'x');
  line += '\n';
  for (int i = 0; i < 15000; ++i) p_ConsoleAppend(line);
  p_ConsoleAppend("Ende\n");
  std::string kept;
  {
    std::lock_guard<std::mutex> lock(p_PrinterMutex);
    kept = t_ConsoleBuffer.Elements;
  }
  EXPECT_LE(kept.size(), p_ConsoleLimit);
  EXPECT_GE(kept.size(), p_ConsoleLimit / 2);
  EXPECT_EQ(kept.substr(0, 100), line);
  EXPECT_EQ(kept.substr(kept.size() - 5), "Ende\n");
  EXPECT_TRUE(waitFor([&] { return hb_->textViewText(10) == kept; }));
}

TEST_F(MenuTest, ClearWithoutTextViewReportsAndKeepsTheBuffer) {
  p_ResetPrinterState();
  p_PrinterAppend(std::string_view("Druck"));
  hb_->setTextViewPresent(9, false);
  hb_->setTextViewPresent(10, false);
  CaptureOutput out;
  int beeps = hb_->beepCount();
  choose(112);
  choose(114);
  EXPECT_EQ(ownLines(out),
            (std::vector<std::string>{"t_MenuEventHandler: Virtual printer window is nil, resource undefined.",
                                      "t_MenuEventHandler: System console window is nil, resource undefined."}));
  EXPECT_EQ(hb_->beepCount(), beeps + 2);
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "Druck");
  EXPECT_EQ(hooks_->menu.load(), 0);
}

TEST_F(MenuTest, BeepCallsTheHookOnlyForEmulatedWindows) {
  choose(213);
  int beeps = hb_->beepCount();
  choose(113);
  EXPECT_EQ(hooks_->beepHook.load(), 1);
  EXPECT_EQ(hb_->beepCount(), beeps);
  choose(209);  // the printer in front
  choose(113);
  EXPECT_EQ(hooks_->beepHook.load(), 1);
  EXPECT_EQ(hb_->beepCount(), beeps + 1);
}

TEST_F(MenuTest, PanelRowsKeepTheChosenPath) {
  t_MenuActionAdd(100);
  t_MenuActionAdd(101);
  t_MenuActionTable[t_MenuActionFind(100)].Title = "Laden";
  t_MenuActionTable[t_MenuActionFind(101)].FileName = "Neu.txt";
  hb_->scriptPanelAnswer(std::string("/tmp/ordner/Brief.txt"));
  choose(100);
  ASSERT_TRUE(waitFor([&] { return t_MenuActionTable[t_MenuActionFind(100)].FilePath != ""; }));
  EXPECT_EQ(t_MenuActionTable[t_MenuActionFind(100)].FilePath, "/tmp/ordner/Brief.txt");
  EXPECT_EQ(t_MenuActionTable[t_MenuActionFind(100)].FileName, "Brief.txt");
  choose(101);  // nothing scripted: cancelled
  EXPECT_EQ(t_MenuActionTable[t_MenuActionFind(101)].FilePath, "");
  EXPECT_EQ(t_MenuActionTable[t_MenuActionFind(101)].FileName, "");
  std::vector<PlatformPanelRequest> requests = hb_->panelRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].save);
  EXPECT_TRUE(requests[1].save);
  EXPECT_EQ(requests[1].fileName, "Neu.txt");
}

}  // namespace
}  // namespace tav
