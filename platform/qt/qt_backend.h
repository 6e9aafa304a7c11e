// The Qt 6 backend of the platform layer: the desktop application. It owns
// the QApplication, the thirteen windows of the system and the main-thread
// queue; everything it learns from the desktop goes to platform_handlers().
//
// Frames: a window's frame is its own area, menu bar included; the window
// manager's decoration lies outside it, so the title bar the toolkit measures
// is the menu bar. The content area is what lies below the menu bar.
//
// Contract: construct it on the thread that will run the event loop (the
// process's main thread) and install it with platform_setbackend before any
// other thread asks for the platform. run() makes the application; when
// another copy already runs for this user on this display, it hands the
// files named on the command line over to that copy and returns 0 at once
// (see qt_single.h). Otherwise it calls willFinishLaunching and
// didFinishLaunching, hands the files named on the command line to openFile,
// and serves events until quit(). Closing the last window never ends it; a
// later start and the tray icon bring window 0 back. Steps queued from other threads run on the main
// thread in the order they were queued; after the loop has ended they are
// dropped (the widgets are gone).
//
//   platform_setbackend(std::make_unique<QtBackend>());
//   return platform_backend()->run(argc, argv);
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

class QApplication;
class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;
class QTimer;

namespace tav {

class SingleCopy;
class TopWindow;

class QtBackend : public PlatformBackend {
 public:
  QtBackend();
  ~QtBackend() override;

  // The window widget of a system window (tests and the backend's own files).
  TopWindow* topWindow(int window) const;
  // The icon in the desktop's tray; none while there is no tray (main thread).
  QSystemTrayIcon* trayIcon() const { return tray_; }
  // Whether the application and its windows exist (between the start of
  // run() and the end of its loop).
  bool started() const;

  // --- PlatformBackend ---
  int run(int argc, char** argv) override;
  void quit() override;
  void quitQuestion(bool showing) override;
  // The desktop's quit (the menu item, the tray, the end of the session):
  // through the toolkit's handler, which asks the program first.
  void requestQuit();
  bool isMainThread() const override;
  void runOnMainSync(const std::function<void()>& step) override;
  void runOnMainAsync(std::function<void()> step) override;

  bool windowExists(int window) const override;
  void windowShow(int window) override;
  void windowHide(int window) override;
  bool windowVisible(int window) const override;
  void windowFront(int window) override;
  void windowCenter(int window) override;
  void windowSetTitle(int window, const std::string& title) override;
  std::string windowTitle(int window) const override;
  void windowSetTitleBar(int window, bool shown) override;
  PlatformRect windowFrame(int window) const override;
  void windowSetFrame(int window, const PlatformRect& frame) override;
  PlatformRect windowContentRect(int window) const override;
  void windowSetContentSize(int window, double width, double height) override;
  void windowSetBorderColor(int window, uint32_t argb) override;
  int mainWindow() const override;

  void viewSetImage(int window, const PlatformImage& image) override;
  void viewRedisplay(int window) override;
  PlatformRect viewFrame(int window) const override;
  void viewSetFrame(int window, const PlatformRect& frame) override;
  void viewSetNeedsDisplay(int window) override;

  void textViewSetText(int window, const std::string& utf8) override;
  void textViewAppend(int window, const std::string& utf8) override;
  std::string textViewText(int window) const override;
  void textViewJoinText(int window, std::string&& utf8) override;
  std::size_t textViewTextSize(int window) const override;
  void textViewScrollToEnd(int window) override;
  void textViewShowLine(int window, int64_t line) override;
  void rulerSetText(int window, const std::string& utf8) override;
  PlatformRect scrollViewFrame(int window) const override;
  void scrollViewSetFrame(int window, const PlatformRect& frame) override;
  PlatformRect rulerFrame(int window) const override;
  void rulerSetFrame(int window, const PlatformRect& frame) override;
  void textViewSetNeedsDisplay(int window) override;
  void textViewSetFont(int window, const std::string& family, double points) override;

  std::string clipboardText() const override;
  void clipboardSetText(const std::string& utf8) override;
  void clipboardSetImage(const PlatformImage& image) override;

  bool playSound(const std::string& path) override;
  bool soundPlaying() const override;
  void beep() override;

  void menuSet(const std::vector<PlatformMenuItem>& menus) override;
  std::vector<PlatformMenuItem> menuGet() const override;

  std::optional<std::string> runPanel(const PlatformPanelRequest& request) override;
  void clearRecentDocuments() override;

  PlatformRect screenFrame() const override;
  PlatformRect screenVisibleFrame() const override;

 private:
  enum class LoopState { before, running, ended };
  static constexpr int kTrayWatchMs = 2000;
  void createWindows();
  void rebuildMenus();
  void wake();  // with queueMutex_ held
  void drainQueue();
  void openCommandLineFiles();
  // Window 0 shown again and in front: a later start, the tray icon.
  void showWindowZero();
  // The tray icon exists while the desktop has a tray: looked for at the
  // start and every kTrayWatchMs after it.
  void watchTray();
  void followTray();
  void createTrayIcon();
  void removeTrayIcon();
  // Runs f on the main thread and hands back its result.
  template <typename F>
  auto onMain(F f) const -> decltype(f());

  // The queue of steps for the main thread, first in first out.
  mutable std::mutex queueMutex_;
  std::condition_variable queueDone_;
  std::deque<std::function<void()>> queue_;
  LoopState state_ = LoopState::before;
  std::thread::id mainId_;
  int wakeFd_ = -1;                          // the loop's wake-up counter (eventfd)
  QSocketNotifier* wakeNotifier_ = nullptr;  // watches it on the main thread
  QSocketNotifier* signalNotifier_ = nullptr;  // watches the quit signals' pipe

  // Arguments as QApplication wants them (they must outlive it).
  int argc_ = 0;
  std::vector<std::string> argStore_;
  std::vector<char*> argv_;
  QApplication* app_ = nullptr;
  std::array<TopWindow*, kPlatformWindowCount> windows_{};
  std::vector<PlatformMenuItem> menus_;
  std::unique_ptr<SingleCopy> singleCopy_;  // the running copy's socket
  QSystemTrayIcon* tray_ = nullptr;         // while the desktop has a tray
  QMenu* trayMenu_ = nullptr;
  QTimer* trayWatch_ = nullptr;             // looks for a tray that came or went
};

}  // namespace tav
