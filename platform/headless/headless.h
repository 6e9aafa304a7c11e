// The headless backend: the whole platform in memory. Tests drive it: they
// start its main thread (or the whole application), inject input, script
// panel answers and read back what the toolkit asked of the desktop (frames,
// titles, images, border colours, rulers, beeps, the main menu).
//
// Windows 0-12 all exist at first, each with a title bar; windows 0-7 hold
// their views, 8-10 their text views and scroll views, 9 and 10 their rulers.
// Every scroll view starts 20 points lower than its window's content area,
// so the title bar measures as setTitleBarHeight says. Until a main thread
// is started, the thread that made the backend counts as the main thread.
//
//   auto* hb = new HeadlessBackend; platform_setbackend(std::unique_ptr<PlatformBackend>(hb));
//   hb->startMainThread();                 // a real thread runs the FIFO queue
//   hb->scriptPanelAnswer("/tmp/a.txt");
//   hb->stopMainThread();
//
//   hb->startApplication([] { return t_ApplicationMain(0, nullptr); });
//   hb->waitUntil([&] { return hb->windowVisible(0); });
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/platform.h"

namespace tav {

class HeadlessBackend : public PlatformBackend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // --- the test driver ---
  // Runs the main-thread queue on a thread of its own until stopMainThread.
  void startMainThread();
  void stopMainThread();
  // Input as the desktop would deliver it (queued to the main thread).
  void injectKey(int window, const PlatformKeyEvent& key);
  void injectMouse(int window, const PlatformMouseEvent& mouse);
  void injectMenu(const std::vector<std::string>& titlePath, int64_t tag);
  void injectOpenFile(const std::string& path);
  void injectCloseBox(int window);
  // Next panel answers, first in first out; nothing scripted = cancelled.
  void scriptPanelAnswer(std::optional<std::string> answer);
  std::vector<PlatformPanelRequest> panelRequests() const;
  void setScreenFrame(const PlatformRect& frame);
  // Outer frame height minus content height of a window with a title bar.
  void setTitleBarHeight(double height);
  int beepCount() const;
  std::vector<std::string> soundsPlayed() const;
  void setSoundAvailable(bool available);
  std::optional<PlatformImage> viewImage(int window) const;  // last image set
  int redisplayCount(int window) const;
  uint32_t borderColor(int window) const;
  std::string rulerText(int window) const;
  std::optional<PlatformImage> clipboardImage() const;
  // How long a driver's wait lasts by default: only a guard against a hang,
  // since a busy machine may take its time to reach any state.
  static constexpr int kHangGuardMs = 60000;
  // Waits until pred() holds, checking after every main-thread step and at
  // least every millisecond; false on timeout.
  bool waitUntil(const std::function<bool()>& pred, int timeoutMs = kHangGuardMs);
  // Scripted keys: the keys go to the key handler in order, then the driver
  // waits until `caughtUp` holds (the program has taken every key and waits
  // for the next). False when it does not within timeoutMs: the script ran
  // dry inside something that wants more keys, or the program hangs; the
  // test fails there instead of waiting for ever.
  bool runKeyScript(int window, const std::vector<PlatformKeyEvent>& keys,
                    const std::function<bool()>& caughtUp, int timeoutMs = kHangGuardMs);

  // Runs `entry` (which calls run()) on a new thread that becomes the main
  // thread; returns once run() has begun. The backend's destructor (or
  // stopMainThread) ends the loop without the terminate handler and joins it.
  void startApplication(std::function<int()> entry);
  // Asks the running application to quit (run() calls willTerminate).
  void requestQuit();
  // More input as the desktop would deliver it.
  void injectKeyUp(int window, const PlatformKeyEvent& key);
  void injectMouseUp(int window, const PlatformMouseEvent& mouse);
  void injectFlagsChanged(int window, uint64_t modifierFlags);
  // Chooses the main-menu item at this path of titles; false when the model
  // has no such item (nothing is delivered then).
  bool injectMenuChoice(const std::vector<std::string>& titlePath);
  // The user resized a window (frame set, then the resized handler).
  void injectResize(int window, const PlatformRect& frame);
  // Redisplays a view on the main thread and returns what it shows then.
  std::optional<PlatformImage> snapshotView(int window);
  // Runs a step on the main thread and waits for it (from any thread).
  void runOnMain(const std::function<void()>& step);
  // Which platform objects exist (a missing one is "nil" for the toolkit).
  void setWindowPresent(int window, bool present);
  void setViewPresent(int window, bool present);
  void setTextViewPresent(int window, bool present);
  int textViewRedisplayCount(int window) const;
  int64_t textViewShownLine(int window) const;  // the line the toolkit last asked to show, 0 for none
  PlatformRect viewFrameSet(int window) const;  // the frame the toolkit gave the view
  std::string textViewFont(int window) const;   // "family points" set by the toolkit
  bool titleBarShown(int window) const;
  std::vector<int> windowOrder() const;         // visible windows ordered by front, front first
  bool isRunning() const;
  int terminateCount() const;                   // times run() called willTerminate

  // --- PlatformBackend ---
  int run(int argc, char** argv) override;
  void quit() override;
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
  bool viewExists(int window) const override;
  void viewSetFrame(int window, const PlatformRect& frame) override;
  void viewSetNeedsDisplay(int window) override;

  void textViewSetText(int window, const std::string& utf8) override;
  void textViewTakeText(int window, std::string&& utf8) override;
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
  bool textViewExists(int window) const override;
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
  struct Window {
    bool exists = true;
    bool hasView = true;      // windows 0-7
    bool hasTextView = true;  // windows 8-10
    bool needsDisplay = false;
    int textRedisplays = 0;
    int64_t shownLine = 0;    // textViewShowLine's last line
    std::string textFont;
    PlatformRect viewFrame;   // as set by the toolkit; empty = the content area
    bool visible = false;
    bool titleBar = true;
    std::string title;
    PlatformRect frame;
    uint32_t border = 0;
    std::optional<PlatformImage> image;
    int redisplays = 0;
    std::string text;       // text views 8-10
    std::string ruler;      // rulers of 9 and 10
    PlatformRect scrollFrame;
    PlatformRect rulerFrame;
  };
  static bool valid(int window) { return window >= 0 && window < kPlatformWindowCount; }
  void loop();

  mutable std::mutex mutex_;           // guards everything below
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::thread::id mainId_;
  std::thread mainThread_;
  bool running_ = false;
  bool quit_ = false;
  bool quitRequested_ = false;  // quit() (not the driver's stop): run() terminates
  int terminates_ = 0;
  std::thread appThread_;       // the thread of startApplication
  bool appEnded_ = false;       // its entry has returned
  std::array<Window, kPlatformWindowCount> windows_;
  std::vector<int> order_;             // front to back
  PlatformRect screen_{0, 0, 1920, 1200};
  double titleBar_ = 28;
  std::string clipboardText_;
  std::optional<PlatformImage> clipboardImage_;
  int beeps_ = 0;
  bool soundAvailable_ = true;
  std::vector<std::string> sounds_;
  std::vector<PlatformMenuItem> menus_;
  std::deque<std::optional<std::string>> panelAnswers_;
  std::vector<PlatformPanelRequest> panelRequests_;
};

}  // namespace tav
