// The Qt backend on Qt's offscreen platform: the main-thread queue, the
// windows and their geometry in the system's coordinates, views, text views
// and rulers, the close box, the clipboard, the menus, files handed over on
// the command line and by dropping, and the panels.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <fstream>

#include "platform/qt/qt_app.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_windows.h"
#include "qt_fixture.h"
#include "screen/menuitems.h"
#include "screen/events.h"
#include "tests/screen/screen_reset.h"
#include "tests/wordprocessor/document_lines.h"
#include "tests/temp_folder.h"
#include "tools/diag.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/editkeys.h"

using namespace tav;
using namespace tav::testing;

namespace {

class QtBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useOffscreen();
    freshScreen();
    b = installQtBackend();
  }
  void TearDown() override {
    endScreenTasks();
    platform_handlers() = PlatformInputHandlers{};
  }
  QtBackend* b = nullptr;
};

QAction* findAction(QMenuBar* bar, const std::vector<std::string>& path) {
  QList<QAction*> actions = bar->actions();
  QAction* found = nullptr;
  for (const std::string& title : path) {
    found = nullptr;
    for (QAction* a : actions)
      if (a->text().toStdString() == title) found = a;
    if (!found) return nullptr;
    if (found->menu()) actions = found->menu()->actions();
  }
  return found;
}

PlatformImage stripes(int width, int height) {
  PlatformImage img{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      img.pixels.push_back(0xFF000000u | (uint32_t(x * 7 % 256) << 16) |
                           (uint32_t(y * 13 % 256) << 8) | uint32_t((x ^ y) & 0xFF));
  return img;
}

}  // namespace

TEST_F(QtBackendTest, StepsFromOtherThreadsRunOnTheMainThreadFirstInFirstOut) {
  std::vector<int> order;  // touched on the main thread only
  bool allOnMain = true;
  runApp(b, {"tavolia"}, [&] {
    EXPECT_FALSE(b->isMainThread());
    for (int i = 0; i < 200; ++i)
      plat_runOnMainAsync([&, i] {
        allOnMain = allOnMain && b->isMainThread();
        order.push_back(i);
      });
    // A synchronous step sees every step queued before it.
    size_t seen = onMain([&] { return order.size(); });
    EXPECT_EQ(seen, 200u);
    // A synchronous request made on the main thread runs at once.
    bool inline_ = onMain([&] {
      bool ran = false;
      plat_runOnMainSync([&] { ran = true; });
      return ran;
    });
    EXPECT_TRUE(inline_);
  });
  EXPECT_TRUE(allOnMain);
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(QtBackendTest, LaunchCallsTheDelegateThenHandsOverCommandLineFiles) {
  namespace fs = std::filesystem;
  std::vector<std::string> calls;
  platform_handlers().willFinishLaunching = [&] { calls.push_back("will"); };
  platform_handlers().didFinishLaunching = [&] { calls.push_back("did"); };
  platform_handlers().openFile = [&](const std::string& p) { calls.push_back(p); };
  std::string cwd = fs::current_path().string();
  // A decomposed name stays decomposed: on Linux its composed form is another name.
  const std::string decomposed = "/tmp/Cafe\u0301 Ba\u0308r.txt";
  runApp(b, {"tavolia", "brief.txt", "-ignored", "/tmp/Grüße an alle.txt", decomposed},
         [&] { EXPECT_TRUE(waitFor([&] { return onMain([&] { return calls.size(); }) >= 5; })); });
  std::vector<std::string> want{"will", "did", cwd + "/brief.txt", "/tmp/Grüße an alle.txt", decomposed};
  EXPECT_EQ(calls, want);
}

TEST_F(QtBackendTest, TheCloseBoxHidesAndTheApplicationKeepsRunning) {
  std::vector<int> asked;
  platform_handlers().closeBox = [&](int w) {
    asked.push_back(w);
    return w != 11;  // the toolkit may keep a window open
  };
  runApp(b, {"tavolia"}, [&] {
    for (int w : {0, 9, 11}) b->windowShow(w);
    for (int w : {0, 9, 11}) EXPECT_TRUE(b->windowVisible(w));
    onMain([&] {
      for (int w : {0, 9, 11}) b->topWindow(w)->close();
    });
    EXPECT_FALSE(b->windowVisible(0));
    EXPECT_FALSE(b->windowVisible(9));
    EXPECT_TRUE(b->windowVisible(11));
    b->windowHide(11);
    // Every window hidden: the loop still serves the queue and the windows
    // come back.
    EXPECT_TRUE(onMain([&] { return QApplication::topLevelWidgets().size() > 0; }));
    b->windowFront(9);
    EXPECT_TRUE(b->windowVisible(9));
  });
  EXPECT_EQ(asked, (std::vector<int>{0, 9, 11}));
}

TEST_F(QtBackendTest, FramesAreInTheSystemsCoordinatesWithTheMenuBarAsTitleBar) {
  runApp(b, {"tavolia"}, [&] {
    PlatformRect screen = b->screenFrame();
    EXPECT_GT(screen.width, 0);
    b->windowSetFrame(9, {100, 150, 600, 400});
    EXPECT_EQ(b->windowFrame(9), (PlatformRect{100, 150, 600, 400}));
    int bar = onMain([&] { return b->topWindow(9)->menuBarHeight(); });
    EXPECT_GT(bar, 0);
    // y counts upward from the screen's bottom: the window's Qt top edge.
    int qtTop = onMain([&] { return b->topWindow(9)->geometry().y(); });
    EXPECT_EQ(qtTop, static_cast<int>(screen.height) - 150 - 400);
    // The content area lies below the menu bar and shares the bottom edge.
    EXPECT_EQ(b->windowContentRect(9), (PlatformRect{100, 150, 600, 400.0 - bar}));
    // A new content size keeps the top edge where it is.
    b->windowSetContentSize(9, 500, 300);
    EXPECT_EQ(b->windowFrame(9), (PlatformRect{100, 250.0 - bar, 500, 300.0 + bar}));
    // Without a title bar there is no menu bar: frame and content agree and
    // the content keeps its size and place.
    PlatformRect content = b->windowContentRect(2);
    b->windowSetTitleBar(2, false);
    EXPECT_EQ(b->windowFrame(2), content);
    EXPECT_EQ(b->windowContentRect(2), content);
    b->windowSetTitleBar(2, true);
    EXPECT_EQ(b->windowContentRect(2), content);
    b->windowSetTitle(3, "Grafik – drei");
    EXPECT_EQ(b->windowTitle(3), "Grafik – drei");
  });
}

TEST_F(QtBackendTest, ThePasteboardLayoutLetsTheToolkitMeasureTheTitleBar) {
  runApp(b, {"tavolia"}, [&] {
    int bar = onMain([&] { return b->topWindow(8)->menuBarHeight(); });
    // Window frame height minus scroll view height minus 20 is the title bar.
    EXPECT_EQ(b->windowFrame(8).height - b->scrollViewFrame(8).height - 20, bar);
    PlatformRect content = b->windowContentRect(9);
    EXPECT_EQ(b->scrollViewFrame(9),
              (PlatformRect{20, 20, content.width - 40, content.height - 55}));
    EXPECT_EQ(b->rulerFrame(9).height, 19);
    b->scrollViewSetFrame(10, {20, 20, 300, 200});
    b->rulerSetFrame(10, {24, 230, 292, 19});
    EXPECT_EQ(b->scrollViewFrame(10), (PlatformRect{20, 20, 300, 200}));
    EXPECT_EQ(b->rulerFrame(10), (PlatformRect{24, 230, 292, 19}));
  });
}

TEST_F(QtBackendTest, TheViewShowsThePicturePixelForPixelAndReportsInWindowCoordinates) {
  const PlatformImage picture = stripes(64, 48);
  std::vector<PlatformMouseEvent> clicks;
  std::vector<PlatformKeyEvent> keys;
  int asked = 0;
  platform_handlers().viewImage = [&](int w) -> std::optional<PlatformImage> {
    ++asked;
    if (w != 0) return std::nullopt;
    return picture;
  };
  platform_handlers().mouse = [&](int, const PlatformMouseEvent& m) { clicks.push_back(m); };
  platform_handlers().key = [&](int w, const PlatformKeyEvent& k) {
    if (w == 0) keys.push_back(k);
  };
  std::vector<std::string> ups;
  platform_handlers().keyUp = [&](int, const PlatformKeyEvent& k) {
    ups.push_back("key " + std::to_string(k.keyCode));
  };
  platform_handlers().mouseUp = [&](int, const PlatformMouseEvent& m) {
    ups.push_back("button " + std::to_string(m.pressedButtons));
  };
  platform_handlers().flagsChanged = [&](int, uint64_t flags) {
    ups.push_back("flags " + std::to_string(flags));
  };
  runApp(b, {"tavolia"}, [&] {
    // A drawing area of 64 x 48 with borders of 8 and 4.
    b->windowSetContentSize(0, 64 + 16, 48 + 8);
    b->viewSetFrame(0, {8, 4, 64, 48});
    b->windowShow(0);
    EXPECT_EQ(b->viewFrame(0), (PlatformRect{8, 4, 64, 48}));
    ASSERT_TRUE(waitFor(
        [&] { return onMain([&] { return b->topWindow(0)->windowHandle()->isExposed(); }); }));
    // A redisplay draws before it returns, taking the picture anew.
    int before = onMain([&] { return asked; });
    b->viewRedisplay(0);
    EXPECT_EQ(onMain([&] { return asked; }), before + 1);
    onMain([&] {
      QImage shown =
          b->topWindow(0)->view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.width(), 64);
      ASSERT_EQ(shown.height(), 48);
      int differing = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
          differing += (shown.pixel(x, y) & 0xFFFFFF) != (picture.pixels[y * 64 + x] & 0xFFFFFF);
      EXPECT_EQ(differing, 0);
      // The top-left pixel of the drawing area, as the system counts it:
      // x = border, y = border + height from the window's bottom.
      EmuView* view = b->topWindow(0)->view();
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(0.5, 0),
                        view->mapToGlobal(QPointF(0.5, 0)), Qt::RightButton, Qt::RightButton,
                        Qt::ShiftModifier);
      QApplication::sendEvent(view, &press);
      // A click on the border, left of the drawing area and 2 above the
      // window's bottom.
      QWidget* content = b->topWindow(0)->content();
      QMouseEvent border(QEvent::MouseButtonPress, QPointF(3, 54),
                         content->mapToGlobal(QPointF(3, 54)), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
      QApplication::sendEvent(content, &border);
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, 113, 0, 0, QString());
      QApplication::sendEvent(view, &key);
      QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
      QApplication::sendEvent(view, &shift);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0.5, 0),
                          view->mapToGlobal(QPointF(0.5, 0)), Qt::RightButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(view, &release);
      QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, 113, 0, 0, QString());
      QApplication::sendEvent(view, &keyUp);
    });
    // The border around the view is the window's border colour.
    b->windowSetBorderColor(0, 0xFF204060);
    onMain([&] {
      QImage content = b->topWindow(0)->content()->grab().toImage();
      EXPECT_EQ(content.pixel(2, 2) & 0xFFFFFF, 0x204060u);
      // The view lies 8 from the left and 4 from the bottom: its top row is
      // 4 below the content area's top (56 - 4 - 48).
      EXPECT_EQ(content.pixel(8, 4) & 0xFFFFFF, picture.pixels[0] & 0xFFFFFF);
    });
  });
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_DOUBLE_EQ(clicks[0].x, 8.5);
  EXPECT_DOUBLE_EQ(clicks[0].y, 52);
  EXPECT_EQ(clicks[0].pressedButtons, 2u);
  EXPECT_EQ(clicks[0].modifierFlags, kModShift);
  EXPECT_DOUBLE_EQ(clicks[1].x, 3);
  EXPECT_DOUBLE_EQ(clicks[1].y, 2);
  EXPECT_EQ(clicks[1].pressedButtons, 1u);
  ASSERT_EQ(keys.size(), 1u);  // Shift alone is no key
  EXPECT_EQ(keys[0].keyCode, 123);
  EXPECT_EQ(
      ups, (std::vector<std::string>{"flags " + std::to_string(kModShift), "button 0", "key 123"}));
}

TEST_F(QtBackendTest, TextViewsKeepTheExactTextAndTheRulerFollowsTheColumns) {
  runApp(b, {"tavolia"}, [&] {
    b->textViewSetText(9, "Zeile 1\rZeile 2\r\n");
    b->textViewAppend(9, "Grüße");
    EXPECT_EQ(b->textViewText(9), "Zeile 1\rZeile 2\r\nGrüße");
    EXPECT_EQ(onMain([&] { return b->topWindow(9)->textView()->toPlainText().toStdString(); }),
              "Zeile 1\nZeile 2\nGrüße");
    b->rulerSetText(10, "L----+----1----+----R");
    b->textViewSetFont(10, "Keine solche Schrift", 12);
    onMain([&] {
      TopWindow* w = b->topWindow(10);
      EXPECT_EQ(w->ruler()->text(), "L----+----1----+----R");
      EXPECT_TRUE(QFontInfo(w->textView()->font()).fixedPitch());
      EXPECT_EQ(w->ruler()->font(), w->textView()->font());
      // The ruler's first column starts where the text's first column does.
      int textLeft = w->textView()->x() + w->textView()->frameWidth() +
                     static_cast<int>(w->textView()->document()->documentMargin());
      EXPECT_EQ(w->ruler()->x() + w->ruler()->textIndent(), textLeft);
      EXPECT_TRUE(w->textView()->isReadOnly());
    });
    EXPECT_EQ(b->textViewText(3), "");  // no text view there
    // A report joined to the text, as the printer takes one.
    b->textViewJoinText(9, "\rBericht");
    EXPECT_EQ(b->textViewText(9), "Zeile 1\rZeile 2\r\nGrüße\rBericht");
    EXPECT_EQ(b->textViewTextSize(9), b->textViewText(9).size());
    // A refresh with more text keeps a view that showed the end at the end,
    // and one scrolled further up where it was.
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "Zeile " + std::to_string(i) + "\r";
    b->windowShow(9);
    b->textViewSetText(9, lines);
    onMain([&] {
      QScrollBar* v = b->topWindow(9)->textView()->verticalScrollBar();
      v->setValue(v->maximum());
    });
    b->textViewSetText(9, lines + "noch eine\r");
    EXPECT_TRUE(onMain([&] {
      QScrollBar* v = b->topWindow(9)->textView()->verticalScrollBar();
      return v->value() == v->maximum() && v->maximum() > 0;
    }));
    onMain([&] { b->topWindow(9)->textView()->verticalScrollBar()->setValue(10); });
    b->textViewSetText(9, lines + "und noch eine\r");
    EXPECT_EQ(onMain([&] { return b->topWindow(9)->textView()->verticalScrollBar()->value(); }),
              10);
    // A report joined behind the text keeps the reader's place too.
    b->textViewJoinText(9, "Bericht\r");
    EXPECT_EQ(b->textViewText(9), lines + "und noch eine\rBericht\r");
    EXPECT_EQ(onMain([&] { return b->topWindow(9)->textView()->verticalScrollBar()->value(); }),
              10);
    // A line asked for (a report's first error) becomes the top line shown,
    // from above and from below.
    b->textViewShowLine(9, 120);
    EXPECT_EQ(onMain([&] { return b->topWindow(9)->textView()->verticalScrollBar()->value(); }),
              119);
    b->textViewShowLine(9, 3);
    EXPECT_EQ(onMain([&] { return b->topWindow(9)->textView()->verticalScrollBar()->value(); }),
              2);
  });
}

// A dead key before a key it does not combine with types both characters:
// the accent as the dead key's own, then the key's; before a letter it
// takes, the composed letter alone.
// A dead key types nothing of its own: the next key gives the accented
// letter, or both characters where no letter takes the accent. From the Qt
// key events through the toolkit's key map and the word processor's typing
// to the bytes of the saved file.
TEST_F(QtBackendTest, ADeadKeyTypesTheAccentedLetterOrBothCharacters) {
  struct Row {
    int deadKey;
    Qt::KeyboardModifiers deadModifiers;
    int key;
    quint32 scanCode;
    QString text;
    std::string file;
  };
  constexpr quint32 kCircumflexPlace = 49, kAccentPlace = 21;
  const std::vector<Row> rows = {
      {Qt::Key_Dead_Circumflex, Qt::NoModifier, Qt::Key_E, 26, "e", "\u00ea"},
      {Qt::Key_Dead_Circumflex, Qt::NoModifier, Qt::Key_2, 11, "2", "^2"},
      {Qt::Key_Dead_Acute, Qt::NoModifier, Qt::Key_E, 26, "e", "\u00e9"},
      {Qt::Key_Dead_Acute, Qt::NoModifier, Qt::Key_2, 11, "2", "\u00b42"},
      {Qt::Key_Dead_Acute, Qt::NoModifier, Qt::Key_Space, 65, " ", "\u00b4"},
      {Qt::Key_Dead_Grave, Qt::ShiftModifier, Qt::Key_A, 38, "a", "\u00e0"},
      {Qt::Key_Dead_Grave, Qt::ShiftModifier, Qt::Key_2, 11, "2", "`2"},
      // Letters above U+00FF go in as their escapes and are saved as themselves.
      {Qt::Key_Dead_Acute, Qt::NoModifier, Qt::Key_N, 57, "n", "\u0144"},
      {Qt::Key_Dead_Acute, Qt::NoModifier, Qt::Key_C, 54, "c", "\u0107"},
      {Qt::Key_Dead_Circumflex, Qt::NoModifier, Qt::Key_C, 54, "c", "\u0109"},
      {Qt::Key_Dead_Acute, Qt::NoModifier, Qt::Key_S, 39, "s", "\u015b"},
      {Qt::Key_Dead_Acute, Qt::NoModifier, Qt::Key_Z, 29, "z", "\u017a"},
  };
  std::vector<PlatformKeyEvent> keys;
  platform_handlers().key = [&](int w, const PlatformKeyEvent& k) {
    if (w == 0) keys.push_back(k);
  };
  std::vector<std::vector<PlatformKeyEvent>> typed;
  runApp(b, {"tavolia"}, [&] {
    b->windowShow(0);
    for (const Row& r : rows) {
      keys.clear();
      onMain([&] {
        EmuView* view = b->topWindow(0)->view();
        const auto press = [view](int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text) {
          QKeyEvent e(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
          QApplication::sendEvent(view, &e);
        };
        press(r.deadKey, r.deadModifiers, r.deadKey == Qt::Key_Dead_Circumflex ? kCircumflexPlace : kAccentPlace,
              QString());
        press(r.key, Qt::NoModifier, r.scanCode, r.text);
      });
      typed.push_back(keys);
    }
  });
  ASSERT_EQ(typed.size(), rows.size());
  CaptureOutput quiet;  // no window to draw the document in
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].file);
    setDocumentLines({""});
    t_ResetEvents();
    for (const PlatformKeyEvent& k : typed[i]) t_KeyEventHandler(0, k);
    t_Event e;
    while (t_TakeKeyEvent(&e)) TavoliaEditKey(e.Value);
    EXPECT_EQ(TavoliaFileString(TavoliaDocumentText()), rows[i].file);
  }
}

TEST_F(QtBackendTest, ClipboardCarriesTextAndPictures) {
  runApp(b, {"tavolia"}, [&] {
    b->clipboardSetText("Tavolia – Text");
    EXPECT_EQ(b->clipboardText(), "Tavolia – Text");
    b->clipboardSetImage(stripes(5, 3));
    QImage img = onMain([&] { return QGuiApplication::clipboard()->image(); });
    EXPECT_EQ(img.size(), QSize(5, 3));
  });
}

TEST_F(QtBackendTest, EveryWindowCarriesTheMenuAndItsChoicesReachTheToolkit) {
  std::vector<std::pair<std::vector<std::string>, int64_t>> chosen;
  platform_handlers().menu = [&](const std::vector<std::string>& path, int64_t tag) {
    chosen.emplace_back(path, tag);
  };
  std::vector<PlatformMenuItem> model = {
      plat_submenu("Bearbeiten", {plat_menuItem("Text kopieren", 111, "c")}),
      plat_submenu("Fenster", {plat_menuItem("Grafikfenster 3", 219, "3"), plat_menuSeparator(),
                               plat_submenu("Ausblenden", {plat_menuItem("Drucker", 210)})}),
  };
  int rc = runApp(b, {"tavolia"}, [&] {
    b->menuSet(model);
    EXPECT_EQ(b->menuGet().size(), model.size());
    onMain([&] {
      for (int w = 0; w < kPlatformWindowCount; ++w) {
        QAction* a = findAction(b->topWindow(w)->menuBar(), {"Fenster", "Grafikfenster 3"});
        ASSERT_NE(a, nullptr) << w;
        EXPECT_EQ(a->shortcut().toString().toStdString(), "Alt+3");
      }
      findAction(b->topWindow(12)->menuBar(), {"Fenster", "Ausblenden", "Drucker"})->trigger();
      findAction(b->topWindow(0)->menuBar(), {"Bearbeiten", "Text kopieren"})->trigger();
    });
    // A model without a quit item still offers one; the quit item ends the loop.
    PlatformMenuItem only;
    only.title = "Extras";
    only.items.push_back(PlatformMenuItem{"Signalton", "", 0, 113, false, true, {}});
    b->menuSet({only});
    onMain([&] {
      ASSERT_NE(findAction(b->topWindow(5)->menuBar(), {"Extras", "Signalton"}), nullptr);
      QAction* quit = findAction(b->topWindow(5)->menuBar(), {"Extras", "Tavolia beenden"});
      ASSERT_NE(quit, nullptr);
      quit->trigger();
    });
    EXPECT_TRUE(waitFor([&] { return !b->started(); }));
  });
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0].first, (std::vector<std::string>{"Fenster", "Ausblenden", "Drucker"}));
  EXPECT_EQ(chosen[0].second, 210);
  EXPECT_EQ(chosen[1].second, 111);
}

TEST(QtMenu, ShortcutsAreAltKeysAndNeverControlLetters) {
  struct Row {
    std::string key;
    uint64_t mods;
    std::string want;
  };
  const Row rows[] = {
      {"c", 0, "Alt+C"}, {"C", 0, "Alt+Shift+C"}, {"w", kModCommand, "Alt+W"},
      {",", 0, "Alt+,"}, {"q", kModControl, ""},  {"k", kModControl | kModCommand, "Ctrl+Alt+K"},
      {"", 0, ""},
      // The system's function keys; F13-F15 are Druck, Rollen and Pause.
      {"\xEF\x9C\x84", 0, "Alt+F1"}, {"\xEF\x9C\x8F", 0, "Alt+F12"},
      {"\xEF\x9C\x91", 0, "Alt+ScrollLock"},
  };
  for (const Row& r : rows) {
    PlatformMenuItem it;
    it.title = "x";
    it.keyEquivalent = r.key;
    it.keyModifiers = r.mods;
    EXPECT_EQ(qt_menuShortcutText(it), r.want) << r.key;
  }
}

TEST(QtMenu, TheRunControlsArePauseAndPrintKeysThatTheDesktopsLeaveToThePrograms) {
  std::vector<std::string> seen;
  for (const PlatformMenuItem& menu : t_MainMenuDefinition()) {
    if (menu.title != "Ausführung") continue;
    for (const PlatformMenuItem& it : menu.items) seen.push_back(it.title + " " + qt_menuShortcutText(it));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Stop Alt+Pause", "Reset Alt+Shift+Pause", "NMI Alt+Shift+Print"}));
}

TEST_F(QtBackendTest, TheTrayMenuIsTheWindowMenuAndTheQuitItem) {
  const std::vector<PlatformMenuItem> model{
      plat_submenu("Tavolia", {plat_menuItem("Über Tavolia", 0)}),
      plat_submenu("Fenster", {plat_menuItem("Alle Fenster ausblenden", 200), plat_menuSeparator(),
                               plat_menuItem("Fenster 0 zeigen", kMenuTagShowWindowZero, "0"),
                               plat_menuItem("Drucker zeigen", 209, "p")}),
  };
  std::vector<std::pair<std::vector<std::string>, int64_t>> chosen;
  runApp(b, {"tavolia"}, [&] {
    onMain([&] {
      QMenu menu;
      qt_buildTrayMenu(&menu, model, [&](const std::vector<std::string>& path, int64_t tag) {
        chosen.emplace_back(path, tag);
      });
      std::vector<std::string> titles;
      for (QAction* a : menu.actions())
        titles.push_back(a->isSeparator() ? "-" : a->text().toStdString());
      EXPECT_EQ(titles,
                (std::vector<std::string>{"Alle Fenster ausblenden", "-", "Fenster 0 zeigen",
                                          "Drucker zeigen", "-", "Tavolia beenden"}));
      menu.actions()[2]->trigger();
      menu.actions().back()->trigger();
      // Without a window menu in the model, the quit item is all there is.
      qt_buildTrayMenu(&menu, {}, [](const std::vector<std::string>&, int64_t) {});
      ASSERT_EQ(menu.actions().size(), 1);
      EXPECT_EQ(menu.actions()[0]->text().toStdString(), "Tavolia beenden");
    });
  });
  using Choice = std::pair<std::vector<std::string>, int64_t>;
  EXPECT_EQ(chosen, (std::vector<Choice>{{{"Fenster", "Fenster 0 zeigen"}, kMenuTagShowWindowZero},
                                         {{"Tavolia beenden"}, kMenuTagQuit}}));
}

TEST_F(QtBackendTest, FilesDroppedOnAWindowBecomeOpenFileEvents) {
  std::vector<std::string> opened;
  platform_handlers().openFile = [&](const std::string& p) { opened.push_back(p); };
  runApp(b, {"tavolia"}, [&] {
    b->windowShow(0);
    onMain([&] {
      b->topWindow(0)->openDroppedUrls({QUrl::fromLocalFile("/tmp/a.txt"),
                                        QUrl("https://example.invalid/b.txt"),
                                        QUrl::fromLocalFile("/tmp/c d.tavo"),
                                        QUrl::fromLocalFile(QString::fromUtf8("/tmp/Cafe\u0301.txt"))});
    });
  });
  // The decomposed name as it is: its composed form would be another file.
  EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/a.txt", "/tmp/c d.tavo", "/tmp/Cafe\u0301.txt"}));
}

TEST_F(QtBackendTest, PanelsAnswerWithTheChosenPathOrNothing) {
  namespace fs = std::filesystem;
  TempFolder folder("tavolia-qt-panel");
  const fs::path& dir = folder.path();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir / "Grüße an alle.txt") << "x";
  std::ofstream(dir / "Caf\u00E9.txt") << "NFC";
  std::ofstream(dir / "Cafe\u0301.txt") << "NFD";
  runApp(b, {"tavolia"}, [&] {
    // The user's part, played on the main thread while the panel is open.
    auto answer = [&](std::function<void(QFileDialog*)> act) {
      plat_runOnMainAsync([act] {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
          if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dlg);
          }
        });
        timer->start(5);
      });
    };
    PlatformPanelRequest open;
    open.title = "Dokument öffnen";
    open.prompt = "Öffnen";
    open.directory = dir.string();
    open.fileTypes = {"txt", "asm"};
    std::string title, accept, filters;
    answer([&](QFileDialog* dlg) {
      title = dlg->windowTitle().toStdString();
      accept = dlg->labelText(QFileDialog::Accept).toStdString();
      filters = dlg->nameFilters().join("|").toStdString();
      dlg->selectFile(QString::fromStdString((dir / "Grüße an alle.txt").string()));
      static_cast<QDialog*>(dlg)->accept();
    });
    EXPECT_EQ(b->runPanel(open), (dir / "Grüße an alle.txt").string());
    EXPECT_EQ(title, "Dokument öffnen");
    EXPECT_EQ(accept, "Öffnen");
    EXPECT_EQ(filters, "Dateien (*.txt *.asm)");
    // Beside a composed Café.txt, the decomposed one chosen is the decomposed one.
    answer([&](QFileDialog* dlg) {
      dlg->selectFile(QString::fromStdString((dir / "Cafe\u0301.txt").string()));
      static_cast<QDialog*>(dlg)->accept();
    });
    EXPECT_EQ(b->runPanel(open), (dir / "Cafe\u0301.txt").string());

    PlatformPanelRequest save;
    save.save = true;
    save.prompt = "Sichern";
    save.nameFieldLabel = "Sichern unter:";
    save.directory = dir.string();
    save.fileName = "Neu.txt";
    save.fileTypes = {"txt"};
    save.allowOtherFileTypes = true;
    std::string label;
    answer([&](QFileDialog* dlg) {
      label = dlg->labelText(QFileDialog::FileName).toStdString();
      filters = dlg->nameFilters().join("|").toStdString();
      dlg->reject();
    });
    EXPECT_EQ(b->runPanel(save), std::nullopt);
    EXPECT_EQ(label, "Sichern unter:");
    EXPECT_EQ(filters, "Dateien (*.txt)|Alle Dateien (*)");
    // The dialog's own texts are German where Qt's translation is installed.
    if (fs::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString() +
                   "/qtbase_de.qm")) {
      std::string lookIn = onMain(
          [] { return QCoreApplication::translate("QFileDialog", "Look in:").toStdString(); });
      EXPECT_NE(lookIn, "Look in:");
    }
  });
}

TEST(QtDisplay, WithoutADisplayTheStartSaysSoInOneLine) {
  ::unsetenv("QT_QPA_PLATFORM");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("DISPLAY");
  std::string problem;
  EXPECT_FALSE(qt_displayAvailable(&problem));
  EXPECT_EQ(problem, "Tavolia: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
  ::setenv("DISPLAY", ":4711", 1);  // no server there
  problem.clear();
  EXPECT_FALSE(qt_displayAvailable(&problem));
  EXPECT_EQ(problem, "Tavolia: cannot open display :4711.");
  ::unsetenv("DISPLAY");
  ::setenv("WAYLAND_DISPLAY", "wayland-77", 1);
  problem.clear();
  bool waylandSupport =
      std::filesystem::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() +
                              "/platforms/libqwayland-generic.so");
  EXPECT_EQ(qt_displayAvailable(&problem), waylandSupport);
  if (!waylandSupport) {
    EXPECT_EQ(problem,
              "Tavolia: no X display, and Qt has no Wayland support here (Debian package "
              "qt6-wayland).");
  }
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EXPECT_TRUE(qt_displayAvailable(&problem));
  ::unsetenv("DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
  CaptureOutput cap;
  EXPECT_EQ(plat_qtMain(0, nullptr), 1);
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{
                             "Tavolia: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."}));
}
