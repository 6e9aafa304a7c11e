// The headless backend: the whole platform in memory. Tests drive it: they
// start its main thread, inject input, script panel answers and read back
// what the toolkit asked of the desktop (frames, titles, images, beeps).
//
//   auto* hb = new HeadlessBackend; platform_setbackend(std::unique_ptr<PlatformBackend>(hb));
//   hb->startMainThread();                 // a real thread runs the FIFO queue
//   hb->scriptPanelAnswer("/tmp/a.txt");
//   hb->stopMainThread();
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
  // Waits until pred() holds, checking after every main-thread step and at
  // least every millisecond; false on timeout.
  bool waitUntil(const std::function<bool()>& pred, int timeoutMs);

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

  void textViewSetText(int window, const std::string& utf8) override;
  void textViewAppend(int window, const std::string& utf8) override;
  std::string textViewText(int window) const override;
  void textViewScrollToEnd(int window) override;
  void rulerSetText(int window, const std::string& utf8) override;
  PlatformRect scrollViewFrame(int window) const override;
  void scrollViewSetFrame(int window, const PlatformRect& frame) override;
  PlatformRect rulerFrame(int window) const override;
  void rulerSetFrame(int window, const PlatformRect& frame) override;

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
