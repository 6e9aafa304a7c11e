// The desktop application end to end: the toolkit's application shell on the
// Qt backend, under an X server of the test's own where the test needs real
// windows, keyboard and screen. The test's driver thread plays the program
// thread; the auto-update task is kept from starting, so every redisplay is
// one the test asks for.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <variant>
#include <vector>
#include <array>
#include <cctype>

#include "platform/qt/qt_single.h"
#include "platform/qt/qt_windows.h"
#include "qt_fixture.h"
#include "screen/appdelegate.h"
#include "screen/charconv.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/threads.h"
#include "screen/lineinput.h"
#include "tests/screen/screen_reset.h"
#include "tests/temp_folder.h"
#include "wordprocessor/input.h"
#include "wordprocessor/mainprogram.h"
#include "wordprocessor/state.h"

using namespace tav;
using namespace tav::testing;

namespace {

// The application shell's handlers on a fresh Qt backend, with the screen
// as a new process has it (no program, no window, no task of an earlier
// test). Its terminate ends the process at once, which a test must not do
// before it reports.
QtBackend* installDesktop() {
  freshScreen();
  QtBackend* b = installQtBackend();
  registermainthread();
  t_InstallPlatformHandlers();
  platform_handlers().willTerminate = [] {};
  t_AutoUpdateRunning = true;  // claimed: the test asks for each redisplay
  return b;
}

// A typed key whose place on the keyboard the test does not fix.
constexpr int64_t kAnyPlace = -2;

bool windowExposed(QtBackend* b, int n) {
  return onMain([&] {
    QWindow* w = b->topWindow(n)->windowHandle();
    return w && w->isExposed();
  });
}

bool windowActive(QtBackend* b, int n) {
  return onMain([&] { return QApplication::activeWindow() == b->topWindow(n); });
}

// The action of window's menu bar that carries the item's tag.
QAction* menuAction(QtBackend* b, int window, int64_t tag) {
  std::vector<QAction*> todo;
  for (QAction* a : b->topWindow(window)->menuBar()->actions()) todo.push_back(a);
  while (!todo.empty()) {
    QAction* a = todo.back();
    todo.pop_back();
    if (a->menu()) {
      for (QAction* sub : a->menu()->actions()) todo.push_back(sub);
    } else if (!a->isSeparator() && a->data().toLongLong() == tag) {
      return a;
    }
  }
  return nullptr;
}

// The program has started when the word processor's title screen asks for
// the first key in window 0, shown.
bool theProgramHasRun(QtBackend* b) {
  const bool asks = waitFor([&] {
    return t_MemoryInitialized.load() && t_GetScreen(0, "\r").find("Bitte irgendeine Taste dr") != std::string::npos;
  });
  const bool shown = asks && waitFor([&] { return windowExposed(b, 0); });
  // Which of the two did not come, for a failure's log.
  if (!shown)
    std::fprintf(stderr, "theProgramHasRun: %s\n",
                 asks ? "window 0 is not exposed"
                      : (t_MemoryInitialized.load() ? "the title screen does not ask for a key" : "no screen memory"));
  return shown;
}

// Ends the word processor's program thread through the desktop's quit (the
// document counts as unchanged, so no question holds it up): a program left
// waiting for keys would take the keys, the files and the windows of the
// next test. The quit also ends the application's run. From the driver.
bool endWordProcessor() {
  auto waiting = [] { return TavoliaWaitingForInput.load() && !t_KeyEventPending.load() && !t_MouseEventPending.load(); };
  if (t_ProgramEnded) return true;
  // The title screen takes quit requests only once a key has left it.
  if (!t_ProgramTakesQuit) {
    t_KeyEventPostString(" ");
    if (!waitFor([&] { return t_ProgramTakesQuit.load() && waiting(); })) return false;
  }
  if (!waitFor(waiting)) return false;
  TavoliaModified = false;
  onMain([] { t_ApplicationQuitRequested(); });
  return waitFor([] { return t_ProgramEnded.load(); });
}

// Runs the word processor as the application's program; the driver plays
// the user, and the program ends with the run whatever the driver did.
void runWordProcessor(QtBackend* b, const std::function<void()>& driver) {
  t_SetProgram(mainprogram);
  runApp(b, {"tavolia"}, [&] {
    driver();
    EXPECT_TRUE(endWordProcessor()) << "the word processor did not end";
  });
}

// Window 0 as the word processor opens it, 40 x 6 cells, shown in front.
void openWindowZero(QtBackend* b) {
  t_InitWindow(0, 24, 40, 6, 8, "MenloRegular 8x16.font");
  t_Print(0, std::string("Hallo Welt\rzweite Zeile: Grüße"));
  t_WindowTitle(0, "Tavolia Bildschirmtest");
  t_WindowFront(0);
  // A window manager that is still starting on a busy machine can miss the
  // first showing: the window is brought to the front again now and then.
  int round = 0;
  ASSERT_TRUE(waitFor([&] {
    if (++round % 500 == 0) b->windowFront(0);
    return windowExposed(b, 0);
  }));
  ASSERT_TRUE(waitFor([&] { return b->windowTitle(0) == "Tavolia Bildschirmtest"; }));
}

}  // namespace

// The screenshot against the window image, pixel by pixel.
void expectScreenEqualsImage(QtBackend* b, int window) {
  t_WindowUpdate(window, false);  // drawn before it returns
  std::optional<PlatformImage> want = t_WindowImage(window);
  ASSERT_TRUE(want.has_value());
  QImage shot;
  int differing = 0, inked = 0;
  // The X server shows the drawing when it gets round to it: the screen is
  // read again until it shows the image (or the wait's guard runs out).
  waitFor([&] {
    shot = onMain([&] {
      EmuView* view = b->topWindow(window)->view();
      QPoint at = view->mapToGlobal(QPoint(0, 0));
      return view->screen()
          ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
    });
    if (shot.width() != want->width || shot.height() != want->height) return false;
    differing = inked = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int xx = 0; xx < shot.width(); ++xx) {
        uint32_t expected = want->pixels[static_cast<size_t>(y) * want->width + xx] & 0xFFFFFF;
        differing += (shot.pixel(xx, y) & 0xFFFFFF) != expected;
        inked += expected != (want->pixels[0] & 0xFFFFFF);
      }
    return differing == 0;
  });
  ASSERT_EQ(shot.width(), want->width);
  ASSERT_EQ(shot.height(), want->height);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 100);  // there is output, not an empty window
}

TEST(Desktop, TheWordProcessorsWindowOnScreenEqualsItsWindowImagePixelForPixel) {
  XServer x;
  x.screen = "1920x1200x24";
  if (!x.start()) GTEST_SKIP() << x.problem;
  QtBackend* b = installDesktop();
  runWordProcessor(b, [&] {
    auto screen = [] { return t_MemoryInitialized.load() ? t_GetScreen(0, "\r") : std::string(); };
    auto caughtUp = [] { return TavoliaWaitingForInput.load() && !t_KeyEventPending.load(); };
    // The title screen asks for a key; the key opens the empty document.
    ASSERT_TRUE(theProgramHasRun(b));
    std::string title = b->windowTitle(0);
    EXPECT_EQ(title.rfind(t_ProgramName + " ", 0), 0u) << title;
    EXPECT_EQ(t_WindowPos(0, 8), 120 * 8);
    EXPECT_EQ(onMain([&] { return b->topWindow(0)->scale(); }), 1.0);
    t_KeyEventPostString(" ");
    ASSERT_TRUE(waitFor([&] { return caughtUp() && screen().find("Hauptmen") != std::string::npos; }));
    // Typed text shows in the first text row.
    t_KeyEventPostString("Hallo Grüße");
    ASSERT_TRUE(waitFor([&] { return caughtUp() && t_ScrnAsc(0, 11, 10) == 'e'; }));
    EXPECT_EQ(t_ScrnAsc(0, 1, 10), 'H');
    expectScreenEqualsImage(b, 0);
  });
}

// SIGTERM and SIGHUP run the quit of the desktop: with a changed document
// the save question comes up and its answer ends the program; while the
// question shows, both signals have their default back, so a second one
// ends the process at once (tests/qt/quit_test.cpp: after a called-off quit
// they ask again).
TEST(Desktop, SigtermAndSighupAskToSaveAChangedDocumentAsTheQuitDoes) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    QtBackend* b = installDesktop();
    t_SetProgram(mainprogram);
    runApp(b, {"tavolia"}, [&] {
      auto screen = [] { return t_MemoryInitialized.load() ? t_GetScreen(0, "\r") : std::string(); };
      auto caughtUp = [] { return TavoliaWaitingForInput.load() && !t_KeyEventPending.load(); };
      ASSERT_TRUE(theProgramHasRun(b));
      t_KeyEventPostString(" ");
      ASSERT_TRUE(waitFor([&] { return caughtUp() && screen().find("Hauptmen") != std::string::npos; }));
      t_KeyEventPostString("Hallo");
      ASSERT_TRUE(waitFor([&] { return caughtUp() && screen().find("Hallo") != std::string::npos; }));
      ASSERT_EQ(::raise(signal), 0);
      ASSERT_TRUE(waitFor([&] { return screen().find("Aktuellen Text vorher speichern?") != std::string::npos; },
                          kAnswerMs))
          << screen();
      for (const int later : {SIGTERM, SIGHUP}) {
        struct sigaction now {};
        ::sigaction(later, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << later;
      }
      t_KeyEventPostString("N");  // not saved: the program ends
      EXPECT_TRUE(waitFor([] { return t_ProgramEnded.load(); }, kAnswerMs));
    });
    // The next signal's row needs this row's program gone.
    ASSERT_TRUE(t_ProgramEnded.load());
  }
}

// SIGTERM while a program from "A" waits in its file dialog: the dialog
// closes as Esc closes it, the run ends at once, and the quit goes on (the
// document is unchanged, so the word processor ends). The program loops for
// ever once the dialog has answered, so only the stop ends the run.
TEST(Desktop, SigtermEndsTheRunOfAProgramWaitingInItsFileDialog) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  TempFolder folder("tavolia-dialogquit");
  ASSERT_FALSE(folder.path().empty());
  const std::string source = (folder.path() / "x.asm").string();
  std::ofstream(source, std::ios::binary) << "CPU 68QZ64\rORG $2000\rCOP #$86\rLBL LOOP\rBRA LOOP";
  QtBackend* b = installDesktop();
  t_SetProgram(mainprogram);
  CaptureOutput out;
  runApp(b, {"tavolia", source}, [&] {
    auto screen = [] { return t_MemoryInitialized.load() ? t_GetScreen(0, "\r") : std::string(); };
    auto shows = [&](const std::string& text) { return screen().find(text) != std::string::npos; };
    // The file named at the start comes up in place of the title screen.
    ASSERT_TRUE(waitFor([&] { return shows("LBL LOOP") && TavoliaWaitingForInput.load(); })) << screen();
    t_KeyEventPostString("\x11" "a");
    ASSERT_TRUE(waitFor([&] { return shows("Assembliertes Programm starten"); })) << screen();
    t_KeyEventPostString("j");
    ASSERT_TRUE(waitFor([&] { return shows(" Objekte"); })) << screen();
    ASSERT_EQ(::raise(SIGTERM), 0);
    const bool ended = waitFor([&] { return out.text().find("CPU 68QZ64: ") != std::string::npos; }, 2000);
    EXPECT_TRUE(ended) << screen();
    // A dialog the signal did not reach is closed as a person would, so that
    // the program ends before the next test.
    if (!ended) t_KeyEventPostString("\x1b");
    EXPECT_TRUE(waitFor([] { return t_ProgramEnded.load(); }, kAnswerMs));
  });
  EXPECT_TRUE(t_ProgramEnded.load());
}

// The part of the screen a widget covers.
QImage screenshot(QWidget* widget) {
  QPoint at = widget->mapToGlobal(QPoint(0, 0));
  return widget->screen()
      ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

TEST(Desktop, OnASmallScreenWindowZeroLiesInsideScaledDownAndClicksReachTheToolkitUnscaled) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  XServer x;
  x.screen = "1366x768x24";
  if (!x.start()) GTEST_SKIP() << x.problem;
  const bool decorated = x.startWindowManager();
  QtBackend* b = installDesktop();
  // What reaches the toolkit, on its way there.
  std::vector<PlatformMouseEvent> clicks;  // main thread only
  auto toolkit = platform_handlers().mouse;
  platform_handlers().mouse = [&, toolkit](int window, const PlatformMouseEvent& m) {
    if (window == 0) clicks.push_back(m);
    toolkit(window, m);
  };
  runWordProcessor(b, [&] {
    ASSERT_TRUE(theProgramHasRun(b));
    // The toolkit's window is as large as ever: 120 x 50 cells of 8 x 16.
    const int border = static_cast<int>(t_WindowPos(0, 18));
    EXPECT_EQ(b->viewFrame(0), (PlatformRect{double(border), double(border), 960, 800}));
    TopWindow* w = b->topWindow(0);
    // The whole window lies inside the available area, the window
    // manager's decoration too once it has framed the window.
    EXPECT_TRUE(waitFor([&] {
      return onMain([&] {
        QRect frame = w->frameGeometry();
        return w->screen()->availableGeometry().contains(frame) &&
               (!decorated || frame.top() < w->geometry().top());
      });
    })) << onMain([&] { return w->frameGeometry().y(); });
    double scale = onMain([&] { return w->scale(); });
    ASSERT_LT(scale, 1.0);
    onMain([&] {
      QRect avail = w->screen()->availableGeometry();
      QRect view(w->view()->mapToGlobal(QPoint(0, 0)), w->view()->size());
      EXPECT_TRUE(avail.contains(view));
      // Scaled as a whole: the aspect ratio stays, to the pixel.
      EXPECT_NEAR(view.width() * 800.0 / 960.0, view.height(), 1.0);
      EXPECT_NEAR(view.height(), 800 * scale, 1.0);
    });
    // The whole picture is there, scaled down smoothly.
    t_WindowUpdate(0, false);
    std::optional<PlatformImage> picture = t_WindowImage(0);
    ASSERT_TRUE(picture.has_value());
    // Read again until the X server shows it (or the wait's guard runs out).
    int64_t difference = 0, pixels = 1;
    int inked = 0;
    waitFor([&] {
      return onMain([&] {
        QImage shot = screenshot(w->view());
        QImage want = qt_toQImage(*picture).scaled(shot.size(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
        difference = 0;
        inked = 0;
        pixels = std::max<int64_t>(int64_t{shot.width()} * shot.height(), 1);
        for (int y = 0; y < shot.height(); ++y)
          for (int xx = 0; xx < shot.width(); ++xx) {
            difference += std::abs(qGray(shot.pixel(xx, y)) - qGray(want.pixel(xx, y)));
            inked += qGray(shot.pixel(xx, y)) < 128;
          }
        return difference / pixels < 2 && inked > 200;
      });
    });
    EXPECT_LT(difference / pixels, 2);
    EXPECT_GT(inked, 200);
    // A click on a cell of the scaled window reaches the toolkit at that
    // cell's unscaled place: column 60, row 3 (the title screen's name).
    const int column = 60, row = 3;
    QPoint at = onMain([&] {
      QPointF centre(border + column * 8 + 4, border + row * 16 + 8);
      return w->content()->mapToGlobal((centre * scale).toPoint());
    });
    ASSERT_EQ(runCommand({"xdotool", "mousemove", "--sync", std::to_string(at.x()),
                          std::to_string(at.y()), "click", "1"}),
              0);
    ASSERT_TRUE(waitFor([&] { return onMain([&] { return !clicks.empty(); }); }));
    PlatformMouseEvent m = onMain([&] { return clicks.front(); });
    double fromTop = 800 + 2 * border - m.y;
    EXPECT_EQ(static_cast<int>(std::floor((m.x - border) / 8)), column) << m.x;
    EXPECT_EQ(static_cast<int>(std::floor((fromTop - border) / 16)), row) << m.y;
    EXPECT_NEAR(m.x, border + column * 8 + 4, 1 / scale);
    EXPECT_NEAR(fromTop, border + row * 16 + 8, 1 / scale);
  });
}

TEST(Desktop, PrintedOutputOnScreenEqualsTheWindowImage) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  QtBackend* b = installDesktop();
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    EXPECT_EQ(t_WindowPos(0, 8), 40 * 8);
    expectScreenEqualsImage(b, 0);
  });
}

TEST(Desktop, KeysTypedThroughTheXServerReachTheProgramWithTheSystemsCodes) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  XServer x;
  if (!x.start("de")) GTEST_SKIP() << x.problem;
  struct Typed {
    const char* keys;  // as xdotool names them
    int64_t index;     // the system's key code
    int64_t value;     // the program's character code
  };
  const Typed typed[] = {
      {"a", 0, 97},
      {"shift+a", 0, 65},
      {"z", 16, 122},
      {"y", 6, 121},
      {"Left", 123, 8},
      {"Right", 124, 21},
      {"Up", 126, 11},
      {"Down", 125, 10},
      {"Home", 115, 2},
      {"Return", 36, 13},
      {"BackSpace", 51, 127},
      {"Delete", 117, 7},
      {"Tab", 48, 9},
      {"shift+Tab", 48, 20},
      {"Escape", 53, 27},
      {"F1", 122, 129},
      {"ctrl+a", 0, 1},
      {"ctrl+l", 37, 12},
      {"KP_Enter", 76, 13},
      {"ISO_Level3_Shift+e", 14, 164},
      {"ISO_Level3_Shift+q", 12, 64},
      // A dead key types nothing of its own; the next key carries the
      // accent, a blank the accent alone.
      {"dead_acute", -1, 0},
      {"e", 14, 233},
      {"dead_acute", -1, 0},
      {"space", 49, 180},
      // Control with Ö, ^ and _ gives the codes the word processor reads;
      // Control with a character that means nothing gives no key at all.
      {"ctrl+odiaeresis", 41, 28},
      // xdotool types the accent from the first key that has it (Ä's third
      // level on the German layout): the place varies, the code does not.
      {"ctrl+dead_circumflex", kAnyPlace, 30},
      {"ctrl+shift+minus", 44, 31},
      {"ctrl+adiaeresis", -1, 0},
      {"ctrl+ssharp", -1, 0},
      {"b", 11, 98},
  };
  int64_t count = 0;
  for (const Typed& t : typed) count += t.index >= 0 || t.index == kAnyPlace ? 1 : 0;
  QtBackend* b = installDesktop();
  std::vector<std::pair<int64_t, int64_t>> got;
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return windowActive(b, 0);
    }));
    std::vector<std::string> cmd{"xdotool", "key", "--delay", "30"};
    for (const Typed& t : typed) cmd.push_back(t.keys);
    ASSERT_EQ(runCommand(cmd), 0);
    EXPECT_TRUE(waitFor([&] { return t_KeyQueueLength() >= count; }));
    while (t_KeyEventPending.load()) {
      t_GetKey(0);
      std::lock_guard<std::mutex> lock(t_KeyEventLock);
      got.emplace_back(t_KeyEventCurrent.Index, t_KeyEventCurrent.Value);
    }
  });
  std::vector<std::pair<int64_t, int64_t>> want;
  for (const Typed& t : typed)
    if (t.index >= 0 || t.index == kAnyPlace) want.emplace_back(t.index, t.value);
  for (std::size_t i = 0; i < want.size() && i < got.size(); ++i)
    if (want[i].first == kAnyPlace) got[i].first = kAnyPlace;
  EXPECT_EQ(got, want);
}

TEST(Desktop, OnAUsLayoutControlKeysGiveTheSameCodesByTheirPlaces) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  XServer x;
  if (!x.start("us")) GTEST_SKIP() << x.problem;
  struct Typed {
    const char* keys;
    int64_t index;
    int64_t value;
  };
  const Typed typed[] = {
      {"ctrl+semicolon", 41, 28},  // the place of Ö
      {"ctrl+backslash", 42, 28},
      {"ctrl+grave", 10, 30},      // the place of ^
      {"ctrl+shift+6", 22, 30},
      {"ctrl+shift+minus", 27, 31},
      {"ctrl+apostrophe", -1, 0},
      {"ctrl+q", 12, 17},
  };
  int64_t count = 0;
  for (const Typed& t : typed) count += t.index >= 0 ? 1 : 0;
  QtBackend* b = installDesktop();
  std::vector<std::pair<int64_t, int64_t>> got;
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return windowActive(b, 0);
    }));
    std::vector<std::string> cmd{"xdotool", "key", "--delay", "30"};
    for (const Typed& t : typed) cmd.push_back(t.keys);
    ASSERT_EQ(runCommand(cmd), 0);
    EXPECT_TRUE(waitFor([&] { return t_KeyQueueLength() >= count; }));
    while (t_KeyEventPending.load()) {
      t_GetKey(0);
      std::lock_guard<std::mutex> lock(t_KeyEventLock);
      got.emplace_back(t_KeyEventCurrent.Index, t_KeyEventCurrent.Value);
    }
  });
  std::vector<std::pair<int64_t, int64_t>> want;
  for (const Typed& t : typed)
    if (t.index >= 0) want.emplace_back(t.index, t.value);
  EXPECT_EQ(got, want);
}

TEST(Desktop, UnderOpenboxThePauseAndPrintKeysReachTheRunMenu) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  XServer x;
  if (!x.start("de")) GTEST_SKIP() << x.problem;
  if (!x.startWindowManager()) GTEST_SKIP() << "no window manager (Debian package openbox)";
  QtBackend* b = installDesktop();
  std::vector<std::pair<std::string, std::string>> got;
  t_ExecutionMenuOpen();  // as a run has it: without one the choices are dropped
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return windowActive(b, 0);
    })) << (x.windowManagerAlive() ? "window 0 never became active under the window manager"
                                   : "the window manager has ended");
    ASSERT_EQ(runCommand({"xdotool", "key", "--delay", "50", "alt+Pause", "alt+shift+Pause", "alt+shift+Print"}), 0);
    EXPECT_TRUE(waitFor([&] { return t_MenuQueueLength() >= 3; }));
    while (t_MenuEventPending.load()) got.push_back(t_GetMenuEvent());
  });
  t_ExecutionMenuClose();
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"Ausführung", "Stop"}, {"Ausführung", "Reset"}, {"Ausführung", "NMI"}}));
}

TEST(Desktop, ClosedWindowsComeBackFromTheMenuAndCopyTextFillsTheClipboard) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  QtBackend* b = installDesktop();
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    b->windowShow(9);
    // The close box hides; with every window hidden the process runs on.
    onMain([&] {
      b->topWindow(0)->close();
      b->topWindow(9)->close();
    });
    EXPECT_FALSE(b->windowVisible(0));
    EXPECT_FALSE(b->windowVisible(9));
    EXPECT_TRUE(b->started());
    // The window menu of any window brings them back.
    onMain([&] {
      QAction* show0 = menuAction(b, 12, 213);  // show window 0
      QAction* show9 = menuAction(b, 12, 209);  // show the printer
      ASSERT_NE(show0, nullptr);
      ASSERT_NE(show9, nullptr);
      show9->trigger();
      show0->trigger();
    });
    EXPECT_TRUE(b->windowVisible(0));
    EXPECT_TRUE(b->windowVisible(9));
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return windowActive(b, 0);
    }));
    // Copy text takes the screen text of the window in front.
    onMain([&] {
      QGuiApplication::clipboard()->clear();
      QAction* copy = menuAction(b, 0, 111);  // copy text
      ASSERT_NE(copy, nullptr);
      copy->trigger();
    });
    std::string want = t_ConvertScreenText(t_GetScreen(0, "\r"));
    std::replace(want.begin(), want.end(), '\r', '\n');
    EXPECT_EQ(want.rfind("Hallo Welt", 0), 0u);
    EXPECT_TRUE(waitFor([&] { return b->clipboardText() == want; }));
  });
}

TEST(Desktop, AFileNamedOnTheCommandLineArrivesAsAnOpenFileEvent) {
  useOffscreen();
  QtBackend* b = installDesktop();
  runApp(b, {"tavolia", "/tmp/Brief an Oma.txt"}, [&] {
    ASSERT_TRUE(waitFor([&] { return t_EventFilePending.load(); }));
    EXPECT_EQ(t_GetEventFile(), "/tmp/Brief an Oma.txt");
    std::lock_guard<std::mutex> lock(t_EventFileLock);
    EXPECT_EQ(t_EventFileCurrent.Kind, 4);
    EXPECT_EQ(t_EventFileCurrent.Value, 0);  // nothing there
  });
}

TEST(Desktop, APasteboardShownOpensAtItsTopWhileThePrinterAndTheConsoleFollowTheirEnds) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  QtBackend* b = installDesktop();
  std::string lines;
  for (int i = 1; i <= 200; ++i) lines += "Zeile " + std::to_string(i) + "\n";
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    b->clipboardSetText(lines);
    onMain([&] {
      QAction* show = menuAction(b, 0, 211);  // show the pasteboard
      ASSERT_NE(show, nullptr);
      show->trigger();
    });
    ASSERT_TRUE(waitFor([&] { return b->textViewText(8) == lines; }));
    b->windowShow(9);
    b->textViewSetText(9, lines);
    onMain([&] {
      QScrollBar* paste = b->topWindow(8)->textView()->verticalScrollBar();
      EXPECT_GT(paste->maximum(), 0);
      EXPECT_EQ(paste->value(), 0);
      QScrollBar* printer = b->topWindow(9)->textView()->verticalScrollBar();
      EXPECT_GT(printer->maximum(), 0);
      EXPECT_EQ(printer->value(), printer->maximum());
    });
    // The console, filled while hidden, opens at its end; it follows new
    // lines while the reader is at the end, and keeps a place read above.
    b->textViewAppend(10, lines);
    onMain([&] {
      QAction* show = menuAction(b, 0, 229);  // show the console
      ASSERT_NE(show, nullptr);
      show->trigger();
    });
    QScrollBar* console = onMain([&] { return b->topWindow(10)->textView()->verticalScrollBar(); });
    ASSERT_TRUE(waitFor([&] { return onMain([&] { return console->maximum() > 0 && console->isVisible(); }); }));
    EXPECT_TRUE(waitFor([&] { return onMain([&] { return console->value() == console->maximum(); }); }));
    b->textViewAppend(10, lines);
    onMain([&] {
      EXPECT_EQ(console->value(), console->maximum());
      console->setValue(3);
    });
    b->textViewAppend(10, lines);
    onMain([&] {
      EXPECT_EQ(console->value(), 3);
      EXPECT_GT(console->maximum(), 3);
    });
  });
}

// The socket lies in a runtime folder too long for a socket's address.
TEST(Desktop, AStaleSocketDoesNotBlockAStartAndALaterStartHandsItsFileOverAndShowsWindowZero) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  // In a runtime folder whose socket path is longer than a socket's address
  // holds (the later start, a process of its own, finds it the same way).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  const std::string shared = runtime;
  const std::filesystem::path deep = std::filesystem::path(shared) / std::string(120, 'r');
  std::filesystem::create_directories(deep);
  std::filesystem::permissions(deep, std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  struct Restore {
    std::string runtime;
    std::filesystem::path deep;
    ~Restore() {
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      std::error_code ec;
      std::filesystem::remove_all(deep, ec);
    }
  } restore{shared, deep};
  // A copy that crashed on this display left its socket file behind.
  std::string socket = qt_singleCopyPath("xcb").toStdString();
  ASSERT_GT(socket.size(), sizeof(sockaddr_un{}.sun_path));
  ASSERT_FALSE(socket.empty());
  ASSERT_TRUE(makeStaleSocket(socket));
  QtBackend* b = installDesktop();
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    onMain([&] { b->topWindow(0)->close(); });  // the close box
    ASSERT_FALSE(b->windowVisible(0));
    // The later start ends with 0 once this copy has taken its file.
    EXPECT_EQ(runCommand({applicationPath(), "/tmp/Brief an Oma.txt"}), 0);
    ASSERT_TRUE(waitFor([&] { return t_EventFilePending.load(); }));
    EXPECT_EQ(t_GetEventFile(), "/tmp/Brief an Oma.txt");
    // Shown and raised. Whether it also takes the focus is the window
    // manager's call (an older user time than the latest focus change is
    // refused, with no window manager by the X server itself).
    EXPECT_TRUE(waitFor([&] { return b->windowVisible(0); }));
    t_VideoGuard g(t_VideoLock);
    EXPECT_TRUE(t_WindowTable[0].Visible);  // the toolkit draws it again
  });
  EXPECT_FALSE(std::filesystem::exists(socket));  // the running copy's socket goes with it
}

// --- window 0 put away (minimised, on another desktop, rolled up), the quit's key and the tray ---

namespace {

// A window's property of 32-bit values as the window manager has set it
// (window 0: the root window); empty while it is unset.
std::vector<uint32_t> property32(const std::string& display, uint32_t window, const std::string& name) {
  std::vector<uint32_t> values;
#ifdef TAVOLIA_HAVE_XCB
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (c && xcb_connection_has_error(c) == 0) {
    if (window == 0) window = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, xcbAtom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (r && r->format == 32) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
      values.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
  }
  if (c) xcb_disconnect(c);
#else
  (void)display;
  (void)window;
  (void)name;
#endif
  return values;
}

// The window manager's state of a client window (WM_STATE): 1 normal,
// 3 iconic (minimised), 0 while it has set none.
uint32_t wmState(const std::string& display, uint32_t window) {
  const std::vector<uint32_t> state = property32(display, window, "WM_STATE");
  return state.empty() ? 0 : state[0];
}

// A window's desktop (_NET_WM_DESKTOP), or the current one (window 0:
// _NET_CURRENT_DESKTOP of the root); -1 while unset.
int64_t desktopOf(const std::string& display, uint32_t window) {
  const std::vector<uint32_t> d =
      property32(display, window, window == 0 ? "_NET_CURRENT_DESKTOP" : "_NET_WM_DESKTOP");
  return d.size() == 1 ? int64_t{d[0]} : -1;
}

// Whether a window's _NET_WM_STATE holds the named state.
bool hasState(const std::string& display, uint32_t window, const std::string& state) {
  uint32_t atom = 0;
#ifdef TAVOLIA_HAVE_XCB
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (c && xcb_connection_has_error(c) == 0) atom = xcbAtom(c, state);
  if (c) xcb_disconnect(c);
#endif
  const std::vector<uint32_t> states = property32(display, window, "_NET_WM_STATE");
  return atom != 0 && std::find(states.begin(), states.end(), atom) != states.end();
}

// Asks the window manager about a window as a taskbar or a pager does (a
// message of `type` to the root window); false when it could not be sent.
// Data items that are names (states) are given as names.
bool askWindowManager(const std::string& display, uint32_t window, const std::string& type,
                      const std::vector<std::variant<uint32_t, std::string>>& data) {
#ifdef TAVOLIA_HAVE_XCB
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  bool ok = c && xcb_connection_has_error(c) == 0;
  if (ok) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = xcbAtom(c, type);
    for (std::size_t i = 0; i < data.size() && i < 5; ++i)
      ev.data.data32[i] = std::holds_alternative<uint32_t>(data[i]) ? std::get<uint32_t>(data[i])
                                                                     : xcbAtom(c, std::get<std::string>(data[i]));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    ok = xcb_connection_has_error(c) == 0 && ev.type != XCB_ATOM_NONE;
  }
  if (c) xcb_disconnect(c);
  return ok;
#else
  (void)display;
  (void)window;
  (void)type;
  (void)data;
  return false;
#endif
}

// Asks the window manager to minimise a window as a taskbar does.
bool askToMinimise(const std::string& display, uint32_t window) {
  return askWindowManager(display, window, "WM_CHANGE_STATE", {uint32_t{3}});  // IconicState
}

// The word processor with a changed document, in its key loop.
bool changedDocumentWaiting(QtBackend* b) {
  auto screen = [] { return t_MemoryInitialized.load() ? t_GetScreen(0, "\r") : std::string(); };
  auto caughtUp = [] { return TavoliaWaitingForInput.load() && !t_KeyEventPending.load(); };
  if (!theProgramHasRun(b)) return false;
  t_KeyEventPostString(" ");
  if (!waitFor([&] { return caughtUp() && screen().find("Hauptmen") != std::string::npos; })) return false;
  t_KeyEventPostString("Hallo");
  return waitFor([&] { return caughtUp() && screen().find("Hallo") != std::string::npos; });
}

// A way the program brings window 0 to the front, and the question it
// shows there, if any, with the key that answers it.
struct WayBack {
  const char* name;
  std::function<void()> bringBack;
  const char* question;  // the title of the question it shows, if any
  const char* answer;    // the key that answers it
};

// How window 0 is put away, and how it is seen to be away and to be back.
struct PutAway {
  std::function<bool()> ask;    // false when the request could not be sent
  std::function<bool()> away;   // the window manager has done it
  std::function<bool()> back;   // normal, active and on the current desktop
  std::function<std::string()> describe;  // the window's state, for a failure's log
};

// Window 0, put away before each way back, comes back through it. The word
// processor runs with a changed document; the last way ends it. A failed
// wait ends the rows: a question left waiting is answered first, so that the
// program can end.
void comesBackEachWay(const PutAway& put, const std::vector<WayBack>& ways) {
  auto shows = [](const std::string& text) {
    return t_MemoryInitialized.load() && t_GetScreen(0, "\r").find(text) != std::string::npos;
  };
  for (const WayBack& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(put.ask());
    ASSERT_TRUE(waitFor(put.away, kAnswerMs)) << put.describe();
    way.bringBack();
    if (way.question) {
      ASSERT_TRUE(waitFor([&] { return shows(way.question) && shows("Aktuellen Text vorher speichern?"); }, kAnswerMs));
    }
    const bool back = waitFor(put.back, kAnswerMs);
    const std::string state = put.describe();
    if (way.answer) t_KeyEventPostString(way.answer);
    ASSERT_TRUE(back) << state;
    if (way.question && std::string(way.question) == "Text öffnen") {
      ASSERT_TRUE(waitFor([&] { return TavoliaWaitingForInput.load() && !shows("Text öffnen"); }, kAnswerMs));
    }
  }
  EXPECT_TRUE(waitFor([] { return t_ProgramEnded.load(); }));
}

// A letter for the second start to hand over.
std::string letterIn(const TempFolder& folder) {
  const std::string letter = (folder.path() / "brief.txt").string();
  std::ofstream(letter) << "Brief";
  return letter;
}

}  // namespace

// Window 0 minimised by the window manager comes back, in the normal state
// and active, wherever the program brings it to the front: the toolkit's
// front, a later start that hands a file over (its question about the
// changed text is seen), the quit's question.
TEST(Desktop, AMinimisedWindowZeroComesBackNormalAndActive) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  if (!x.startWindowManager()) GTEST_SKIP() << "no window manager (Debian package openbox)";
  TempFolder folder("tavolia-front");
  ASSERT_FALSE(folder.path().empty());
  const std::string letter = letterIn(folder);
  QtBackend* b = installDesktop();
  runWordProcessor(b, [&] {
    ASSERT_TRUE(changedDocumentWaiting(b));
    const uint32_t window = onMain([&] { return static_cast<uint32_t>(b->topWindow(0)->winId()); });
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return wmState(x.display, window) == 1 && windowActive(b, 0);
    }));
    const PutAway minimised{
        [&] { return askToMinimise(x.display, window); },
        [&] { return wmState(x.display, window) == 3 && onMain([&] { return b->topWindow(0)->isMinimized(); }); },
        [&] {
          return wmState(x.display, window) == 1 && windowActive(b, 0) &&
                 !onMain([&] { return b->topWindow(0)->isMinimized(); });
        },
        [&] {
          return "WM_STATE " + std::to_string(wmState(x.display, window)) + ", active " +
                 std::to_string(windowActive(b, 0));
        }};
    comesBackEachWay(minimised,
                     {{"front", [&] { b->windowFront(0); }, nullptr, nullptr},
                      {"second start", [&] { EXPECT_EQ(runCommand({applicationPath(), letter}), 0); }, "Text öffnen", "\x1b"},
                      {"quit", [] { onMain([] { t_ApplicationQuitRequested(); }); }, "Beenden", "N"}});
  });
}

// Window 0 sent to another desktop (as a pager or `wmctrl -t` sends it)
// comes back to the desktop the person works on, normal and active, wherever
// the program brings it to the front: the toolkit's front, a later start that
// hands a file over, and SIGTERM, whose question about the changed text is
// seen there and takes its answer.
TEST(Desktop, WindowZeroOnAnotherDesktopComesBackToTheCurrentOne) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  if (!x.startWindowManager()) GTEST_SKIP() << "no window manager (Debian package openbox)";
  TempFolder folder("tavolia-desktop");
  ASSERT_FALSE(folder.path().empty());
  const std::string letter = letterIn(folder);
  QtBackend* b = installDesktop();
  runWordProcessor(b, [&] {
    ASSERT_TRUE(changedDocumentWaiting(b));
    const uint32_t window = onMain([&] { return static_cast<uint32_t>(b->topWindow(0)->winId()); });
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return wmState(x.display, window) == 1 && windowActive(b, 0) && desktopOf(x.display, window) >= 0;
    }));
    const std::vector<uint32_t> desktops = property32(x.display, 0, "_NET_NUMBER_OF_DESKTOPS");
    ASSERT_EQ(desktops.size(), 1u);
    ASSERT_GE(desktops[0], 2u) << "the window manager offers one desktop";
    const int64_t here = desktopOf(x.display, 0);
    ASSERT_GE(here, 0);
    const uint32_t other = here == 0 ? desktops[0] - 1 : 0;
    const PutAway elsewhere{
        [&] { return askWindowManager(x.display, window, "_NET_WM_DESKTOP", {other, uint32_t{2}}); },
        [&] { return desktopOf(x.display, window) == other && !windowActive(b, 0); },
        [&] {
          return desktopOf(x.display, window) == here && desktopOf(x.display, 0) == here &&
                 wmState(x.display, window) == 1 && windowActive(b, 0);
        },
        [&] {
          return "desktop " + std::to_string(desktopOf(x.display, window)) + " of current " +
                 std::to_string(desktopOf(x.display, 0)) + ", WM_STATE " +
                 std::to_string(wmState(x.display, window)) + ", active " + std::to_string(windowActive(b, 0));
        }};
    comesBackEachWay(elsewhere,
                     {{"front", [&] { b->windowFront(0); }, nullptr, nullptr},
                      {"second start", [&] { EXPECT_EQ(runCommand({applicationPath(), letter}), 0); }, "Text öffnen", "\x1b"},
                      {"SIGTERM", [] { ASSERT_EQ(::raise(SIGTERM), 0); }, "Beenden", "N"}});
  });
}

namespace {

// The requests that reach the window manager, seen as a pager sees them:
// messages sent to the root window.
class RootMessages {
 public:
  explicit RootMessages(const std::string& display) {
#ifdef TAVOLIA_HAVE_XCB
    c_ = xcb_connect(display.c_str(), nullptr);
    if (!c_ || xcb_connection_has_error(c_)) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    listening_ = xcb_connection_has_error(c_) == 0;
#else
    (void)display;
#endif
  }
  ~RootMessages() {
#ifdef TAVOLIA_HAVE_XCB
    if (c_) xcb_disconnect(c_);
#endif
  }
  bool listening() const { return listening_; }

  // Whether a message of `type` about `window` has come whose first data
  // items are `data` (names given as names).
  bool seen(uint32_t window, const std::string& type, const std::vector<std::string>& data) {
#ifdef TAVOLIA_HAVE_XCB
    while (c_) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) break;
      if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        messages_.push_back({m->window, m->type, {m->data.data32[0], m->data.data32[1], m->data.data32[2]}});
      }
      std::free(e);
    }
    if (!c_) return false;
    const xcb_atom_t want = xcbAtom(c_, type);
    for (const Message& m : messages_) {
      if (m.window != window || m.type != want) continue;
      bool all = true;
      for (std::size_t i = 0; i < data.size() && i < m.data.size(); ++i) {
        const bool number = !data[i].empty() && std::isdigit(static_cast<unsigned char>(data[i][0]));
        all = all && m.data[i] == (number ? std::stoul(data[i]) : xcbAtom(c_, data[i]));
      }
      if (all) return true;
    }
#else
    (void)window;
    (void)type;
    (void)data;
#endif
    return false;
  }

 private:
  struct Message {
    uint32_t window;
    uint32_t type;
    std::array<uint32_t, 3> data;
  };
#ifdef TAVOLIA_HAVE_XCB
  xcb_connection_t* c_ = nullptr;
#endif
  bool listening_ = false;
  std::vector<Message> messages_;
};

}  // namespace

// Window 0 rolled up (shaded) by the window manager: the front asks the
// manager to unroll it, which a manager that keeps a window rolled up when
// it is activated needs, and it shows unrolled and active.
TEST(Desktop, TheFrontAsksToUnrollAShadedWindowZero) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  if (!x.startWindowManager()) GTEST_SKIP() << "no window manager (Debian package openbox)";
  QtBackend* b = installDesktop();
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    const uint32_t window = onMain([&] { return static_cast<uint32_t>(b->topWindow(0)->winId()); });
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return wmState(x.display, window) == 1 && windowActive(b, 0);
    }));
    ASSERT_TRUE(askWindowManager(x.display, window, "_NET_WM_STATE",
                                 {uint32_t{1}, std::string("_NET_WM_STATE_SHADED"), uint32_t{0}, uint32_t{2}}));
    ASSERT_TRUE(waitFor([&] { return hasState(x.display, window, "_NET_WM_STATE_SHADED"); }, kAnswerMs));
    RootMessages requests(x.display);
    ASSERT_TRUE(requests.listening());
    b->windowFront(0);
    // _NET_WM_STATE_REMOVE (0) of the shaded state.
    EXPECT_TRUE(waitFor([&] { return requests.seen(window, "_NET_WM_STATE", {"0", "_NET_WM_STATE_SHADED"}); },
                        kAnswerMs));
    EXPECT_TRUE(waitFor(
        [&] { return !hasState(x.display, window, "_NET_WM_STATE_SHADED") && windowActive(b, 0); }, kAnswerMs));
  });
}

// A dead key typed before Alt+Q puts no accent on the answer to the quit's
// question: "n" is a No, and the program ends without saving.
TEST(Desktop, ADeadKeyBeforeAltQLeavesTheAnswerToTheQuitsQuestionAsTyped) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  XServer x;
  if (!x.start("de")) GTEST_SKIP() << x.problem;
  x.startWindowManager();
  QtBackend* b = installDesktop();
  runWordProcessor(b, [&] {
    auto shows = [](const std::string& text) {
      return t_MemoryInitialized.load() && t_GetScreen(0, "\r").find(text) != std::string::npos;
    };
    ASSERT_TRUE(changedDocumentWaiting(b));
    ASSERT_TRUE(waitFor([&] {
      b->windowFront(0);
      return windowActive(b, 0);
    }));
    ASSERT_EQ(runCommand({"xdotool", "key", "--delay", "50", "dead_acute", "alt+q"}), 0);
    ASSERT_TRUE(waitFor([&] { return shows("Beenden") && shows("Aktuellen Text vorher speichern?"); }));
    ASSERT_EQ(runCommand({"xdotool", "key", "n"}), 0);
    const bool ended = waitFor([] { return t_ProgramEnded.load(); }, kAnswerMs);
    EXPECT_TRUE(ended) << "the question is still waiting";
    // So that the program ends before the next test.
    if (!ended) {
      t_KeyEventPostString("N");
      EXPECT_TRUE(waitFor([] { return t_ProgramEnded.load(); }, kAnswerMs));
    }
  });
  EXPECT_TRUE(t_ProgramEnded.load());
}

namespace {

// A tray as a panel offers it: the owner of the screen's tray selection,
// announced to the clients on the root window. It notes the icons that ask
// to dock; it embeds none.
class FakeTray {
 public:
  explicit FakeTray(const std::string& display) {
#ifdef TAVOLIA_HAVE_XCB
    c_ = xcb_connect(display.c_str(), nullptr);
    if (!c_ || xcb_connection_has_error(c_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    selection_ = xcbAtom(c_, "_NET_SYSTEM_TRAY_S0");
    opcode_ = xcbAtom(c_, "_NET_SYSTEM_TRAY_OPCODE");
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_set_selection_owner(c_, window_, selection_, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr);
    claimed_ = owner && owner->owner == window_;
    std::free(owner);
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = screen->root;
    ev.type = xcbAtom(c_, "MANAGER");
    ev.data.data32[0] = XCB_CURRENT_TIME;
    ev.data.data32[1] = selection_;
    ev.data.data32[2] = window_;
    xcb_send_event(c_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&ev));
    xcb_flush(c_);
#else
    (void)display;
#endif
  }
  ~FakeTray() { leave(); }

  bool claimed() const { return claimed_; }

  // The icon windows that have asked to dock so far.
  const std::vector<uint32_t>& docked() {
#ifdef TAVOLIA_HAVE_XCB
    while (c_) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) break;
      if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->type == opcode_ && m->data.data32[1] == 0) docked_.push_back(m->data.data32[2]);
      }
      std::free(e);
    }
#endif
    return docked_;
  }

  // The panel ends: its window goes with its connection.
  void leave() {
#ifdef TAVOLIA_HAVE_XCB
    if (c_) xcb_disconnect(c_);
    c_ = nullptr;
#endif
  }

 private:
#ifdef TAVOLIA_HAVE_XCB
  xcb_connection_t* c_ = nullptr;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_atom_t opcode_ = XCB_ATOM_NONE;
  xcb_window_t window_ = 0;
#endif
  bool claimed_ = false;
  std::vector<uint32_t> docked_;
};

}  // namespace

// A panel that starts after the program (the order of a session's
// autostart) gets the icon; when it ends, the icon goes, and a panel that
// starts again gets it again.
TEST(Desktop, ATrayThatComesAfterTheStartGetsTheIconAndLosesItWhenItGoes) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  // The tray of the X display, not one a session bus might offer.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  QtBackend* b = installDesktop();
  runApp(b, {"tavolia"}, [&] {
    openWindowZero(b);
    EXPECT_EQ(onMain([&] { return b->trayIcon(); }), nullptr);
    for (const char* start : {"first", "again"}) {
      SCOPED_TRACE(start);
      FakeTray tray(x.display);
      ASSERT_TRUE(tray.claimed());
      ASSERT_TRUE(waitFor([&] { return !tray.docked().empty(); }, kAnswerMs)) << "no icon docked";
      EXPECT_NE(onMain([&] { return b->trayIcon(); }), nullptr);
      tray.leave();
      ASSERT_TRUE(waitFor([&] { return onMain([&] { return b->trayIcon() == nullptr; }); }, kAnswerMs));
    }
  });
}
