// The headless backend: desktop state kept in memory, a FIFO main queue.
#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace tav {

// Keeps a whole desktop as plain data behind one mutex and runs main-thread work from a FIFO
// queue. Input and redisplay requests become queued steps, which loop() takes one at a time and
// runs with the mutex released, so that handlers can call back into the backend. The loop runs on
// a thread of the driver's or inside run(); without one, steps run in the caller. The mutex is not
// recursive, so methods leave their locked scope before calling others that lock. Accessors check
// the window index first and answer an invalid one with an empty value or do nothing.
HeadlessBackend::HeadlessBackend() : mainId_(std::this_thread::get_id()) {
  for (int w = 0; w < kPlatformWindowCount; ++w) {
    windows_[w].frame = {100.0 + 20 * w, 100.0, 640, 480 + titleBar_};
    windows_[w].scrollFrame = {0, 0, 640, 480 - 20};
    windows_[w].rulerFrame = {0, 460, 640, 20};
  }
}

HeadlessBackend::~HeadlessBackend() { stopMainThread(); }

// Does nothing while an earlier thread has not been joined. The lock is held until mainId_ is set;
// loop() begins by taking the same lock, so no step can run before isMainThread() knows the new
// thread.
void HeadlessBackend::startMainThread() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (mainThread_.joinable()) return;
  quit_ = false;
  running_ = true;
  std::thread t([this] { loop(); });
  mainId_ = t.get_id();
  mainThread_ = std::move(t);
}

// Ends either kind of main loop. quitRequested_ stays as it is, which is how run() tells this stop
// from quit() and leaves out willTerminate. Steps already in the queue still run before the
// threads are joined.
void HeadlessBackend::stopMainThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  // Joined without the mutex, because the threads need it to empty the queue. A thread cannot join
  // itself, so a stop called from one of these two threads skips that one.
  for (std::thread* t : {&mainThread_, &appThread_})
    if (t->joinable() && t->get_id() != std::this_thread::get_id()) t->join();
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
}

void HeadlessBackend::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    // Quitting counts only once the queue is empty. A caller blocked in runOnMainSync therefore
    // still gets its step done after quit_ is set.
    if (queue_.empty() && quit_) return;
    auto step = std::move(queue_.front());
    queue_.pop_front();
    // The step runs unlocked, since nearly everything it may call on the backend takes mutex_. It
    // was moved out of the queue first, as other threads may push meanwhile.
    lock.unlock();
    step();
    lock.lock();
    // Wakes those who wait for the effect of a step: runOnMainSync for its done flag, waitUntil
    // for another look at its condition.
    wake_.notify_all();
  }
}

// The calling thread becomes the main thread and stays in here until the loop ends. The arguments
// are not used and the result is 0 however the loop ended.
int HeadlessBackend::run(int, char**) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mainId_ = std::this_thread::get_id();
    running_ = true;
    quit_ = false;
    quitRequested_ = false;
  }
  // Releases startApplication, which waits for running_ and mainId_. It can return before the
  // launch handlers below have finished; steps queued by other threads in that time wait for
  // loop().
  wake_.notify_all();
  // The desktop's launch notifications come before the first event.
  if (auto h = platform_handlers().willFinishLaunching) h();
  if (auto h = platform_handlers().didFinishLaunching) h();
  loop();
  bool terminate = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminate = quitRequested_;
    // The count goes up before the handler is called, and also when no handler is set.
    if (terminate) terminates_++;
  }
  if (terminate) {
    if (auto h = platform_handlers().willTerminate) h();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  return 0;
}

void HeadlessBackend::quit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    quitRequested_ = true;
  }
  wake_.notify_all();
}

// Returns without starting anything while either thread is still joinable. A finished application
// thread stays joinable until stopMainThread() joins it, so call that before a second start.
void HeadlessBackend::startApplication(std::function<int()> entry) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (appThread_.joinable() || mainThread_.joinable()) return;
    running_ = false;
    appEnded_ = false;
  }
  appThread_ = std::thread([this, entry = std::move(entry)] {
    entry();
    std::lock_guard<std::mutex> lock(mutex_);
    appEnded_ = true;
    wake_.notify_all();
  });
  std::thread::id id = appThread_.get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  // An entry that never reaches run() must not leave the driver waiting.
  wake_.wait(lock, [&] { return (running_ && mainId_ == id) || appEnded_; });
}

void HeadlessBackend::requestQuit() { quit(); }

// False as soon as a quit is asked for, even while the loop still works through the queued steps.
bool HeadlessBackend::isRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_ && !quit_;
}

int HeadlessBackend::terminateCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return terminates_;
}

void HeadlessBackend::runOnMain(const std::function<void()>& step) { runOnMainSync(step); }

// Takes the lock because mainId_ changes when startMainThread() or run() hands the role to another
// thread. Callers must therefore not hold mutex_.
bool HeadlessBackend::isMainThread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::this_thread::get_id() == mainId_;
}

// Returns after the step has finished, whichever way it was run. On the main thread it runs at
// once, ahead of anything queued: waiting there for the queue would block the very thread that
// empties it.
void HeadlessBackend::runOnMainSync(const std::function<void()>& step) {
  if (isMainThread()) {
    step();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Tested under the same lock as the push below. The loop also decides to end under this lock, so
  // it cannot leave between the test and the push and strand the caller.
  if (!running_ || quit_) {
    // No main loop: run in place, serialised with other such steps. A step
    // may itself ask for the main thread (a window size reads the frame), so
    // the same thread must be able to enter again.
    lock.unlock();
    static std::recursive_mutex inplace;
    std::lock_guard<std::recursive_mutex> g(inplace);
    step();
    return;
  }
  bool done = false;
  // Capturing step and done by reference is sound because this call does not return before done is
  // set. No notify is needed inside, since loop() sends one after each step.
  queue_.push_back([&] {
    step();
    std::lock_guard<std::mutex> l(mutex_);
    done = true;
  });
  wake_.notify_all();
  wake_.wait(lock, [&] { return done; });
}

// With a loop running the step is queued even when the caller is the main thread, so it runs after
// the current step. Without a loop it runs right here, before the call returns.
void HeadlessBackend::runOnMainAsync(std::function<void()> step) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!running_ || quit_) {
    // Released first, because the step may call backend methods that lock mutex_.
    lock.unlock();
    step();
    return;
  }
  queue_.push_back(std::move(step));
  wake_.notify_all();
}

bool HeadlessBackend::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The condition runs on the calling thread without the lock, so it may use the backend's
    // accessors. It is tested before the deadline, so a timeout of 0 still gives it one try.
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    // The short limit covers conditions that change without a notify, such as a variable set by
    // another thread of the program.
    wake_.wait_for(lock, std::chrono::milliseconds(1));
  }
}

// Call it from a thread other than the main one while a loop runs. On the main thread the empty
// step would run in place, ahead of the keys still in the queue.
bool HeadlessBackend::runKeyScript(int window, const std::vector<PlatformKeyEvent>& keys,
                                   const std::function<bool()>& caughtUp, int timeoutMs) {
  for (const PlatformKeyEvent& key : keys) injectKey(window, key);
  runOnMainSync([] {});  // every key has reached the handler
  return waitUntil(caughtUp, timeoutMs);
}

// --- input ---
void HeadlessBackend::injectKey(int window, const PlatformKeyEvent& key) {
  // The event is copied into the step, while the handler is looked up when the step runs. A
  // handler replaced in between gets the event; with none set the event is dropped.
  runOnMainAsync([window, key] {
    if (auto& h = platform_handlers().key) h(window, key);
  });
}
void HeadlessBackend::injectMouse(int window, const PlatformMouseEvent& mouse) {
  runOnMainAsync([window, mouse] {
    if (auto& h = platform_handlers().mouse) h(window, mouse);
  });
}
void HeadlessBackend::injectMenu(const std::vector<std::string>& titlePath, int64_t tag) {
  runOnMainAsync([titlePath, tag] {
    if (auto& h = platform_handlers().menu) h(titlePath, tag);
  });
}
void HeadlessBackend::injectOpenFile(const std::string& path) {
  runOnMainAsync([path] {
    if (auto& h = platform_handlers().openFile) h(path);
  });
}
void HeadlessBackend::injectCloseBox(int window) {
  runOnMainAsync([this, window] {
    // Without a handler the window closes. A handler that returns false keeps it open.
    bool close = true;
    if (auto& h = platform_handlers().closeBox) close = h(window);
    if (close) windowHide(window);
  });
}

void HeadlessBackend::injectKeyUp(int window, const PlatformKeyEvent& key) {
  runOnMainAsync([window, key] {
    if (auto& h = platform_handlers().keyUp) h(window, key);
  });
}
void HeadlessBackend::injectMouseUp(int window, const PlatformMouseEvent& mouse) {
  runOnMainAsync([window, mouse] {
    if (auto& h = platform_handlers().mouseUp) h(window, mouse);
  });
}
void HeadlessBackend::injectFlagsChanged(int window, uint64_t modifierFlags) {
  runOnMainAsync([window, modifierFlags] {
    if (auto& h = platform_handlers().flagsChanged) h(window, modifierFlags);
  });
}
// Walks the menu tree one title per level. For {"File", "Open"} the first pass finds "File" and
// goes down to its items, the second finds "Open" and takes its tag. An unknown title or an empty
// path leaves the tag unset; of equal titles on a level the first is chosen.
bool HeadlessBackend::injectMenuChoice(const std::vector<std::string>& titlePath) {
  std::optional<int64_t> tag;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<PlatformMenuItem>* level = &menus_;
    for (std::size_t i = 0; i < titlePath.size(); ++i) {
      auto it = std::find_if(level->begin(), level->end(),
                             [&](const PlatformMenuItem& m) { return m.title == titlePath[i]; });
      if (it == level->end()) break;
      if (i + 1 == titlePath.size()) tag = it->tag;
      level = &it->items;
    }
  }
  if (!tag) return false;
  // Outside the locked scope, because injectMenu() ends in runOnMainAsync(), which locks again.
  // True means the choice was handed on, not that a handler has dealt with it.
  injectMenu(titlePath, *tag);
  return true;
}
void HeadlessBackend::injectResize(int window, const PlatformRect& frame) {
  runOnMainAsync([this, window, frame] {
    // The frame is set first, so the handler already reads the new size.
    windowSetFrame(window, frame);
    if (auto& h = platform_handlers().resized) h(window);
  });
}
// If the image source gives nothing for this redisplay, the image set before is returned.
std::optional<PlatformImage> HeadlessBackend::snapshotView(int window) {
  runOnMainSync([this, window] { viewRedisplay(window); });
  return viewImage(window);
}
// Changes the answers of windowExists(), viewExists() and textViewExists(). The other window calls
// look at the index alone and still act on a window marked as missing.
void HeadlessBackend::setWindowPresent(int window, bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].exists = present;
}
void HeadlessBackend::setViewPresent(int window, bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].hasView = present;
}
void HeadlessBackend::setTextViewPresent(int window, bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].hasTextView = present;
}
int HeadlessBackend::textViewRedisplayCount(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].textRedisplays : 0;
}
int64_t HeadlessBackend::textViewShownLine(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].shownLine : 0;
}
// The stored frame as it is, without the fall-back to the content area that viewFrame() makes.
PlatformRect HeadlessBackend::viewFrameSet(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].viewFrame : PlatformRect{};
}
std::string HeadlessBackend::textViewFont(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].textFont : std::string();
}
bool HeadlessBackend::titleBarShown(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) && windows_[window].titleBar;
}
// Windows enter this list through windowFront() and leave it through windowHide(). One shown by
// windowShow() alone is visible but not listed.
std::vector<int> HeadlessBackend::windowOrder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return order_;
}

// An empty answer scripts a cancelled panel at its place in the sequence, so a cancel can stand
// between two paths.
void HeadlessBackend::scriptPanelAnswer(std::optional<std::string> answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  panelAnswers_.push_back(std::move(answer));
}
std::vector<PlatformPanelRequest> HeadlessBackend::panelRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return panelRequests_;
}
void HeadlessBackend::setScreenFrame(const PlatformRect& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  screen_ = frame;
}
void HeadlessBackend::setTitleBarHeight(double height) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Titled windows keep their content area: the frame grows or shrinks.
  for (Window& w : windows_)
    if (w.titleBar) w.frame.height += height - titleBar_;
  titleBar_ = height;
}
int HeadlessBackend::beepCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return beeps_;
}
std::vector<std::string> HeadlessBackend::soundsPlayed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sounds_;
}
void HeadlessBackend::setSoundAvailable(bool available) {
  std::lock_guard<std::mutex> lock(mutex_);
  soundAvailable_ = available;
}
std::optional<PlatformImage> HeadlessBackend::viewImage(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].image : std::nullopt;
}
int HeadlessBackend::redisplayCount(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].redisplays : 0;
}
uint32_t HeadlessBackend::borderColor(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].border : 0;
}
std::string HeadlessBackend::rulerText(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].ruler : std::string();
}
std::optional<PlatformImage> HeadlessBackend::clipboardImage() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clipboardImage_;
}

// --- windows ---
bool HeadlessBackend::windowExists(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) && windows_[window].exists;
}
void HeadlessBackend::windowShow(int window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].visible = true;
}
// Leaving the order as well makes the next window in it the main window.
void HeadlessBackend::windowHide(int window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  windows_[window].visible = false;
  order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
}
bool HeadlessBackend::windowVisible(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) && windows_[window].visible;
}
void HeadlessBackend::windowFront(int window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  windows_[window].visible = true;
  // Taken out before it is put in front, so that a window stands in the order once: {0, 2, 1}
  // becomes {1, 0, 2} for window 1.
  order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
  order_.insert(order_.begin(), window);
}
// Centres the outer frame, title bar included, on the full screen. A 640 by 508 frame on 1920 by
// 1200 goes to x 640, y 346.
void HeadlessBackend::windowCenter(int window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  PlatformRect& f = windows_[window].frame;
  f.x = screen_.x + (screen_.width - f.width) / 2;
  f.y = screen_.y + (screen_.height - f.height) / 2;
}
void HeadlessBackend::windowSetTitle(int window, const std::string& title) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].title = title;
}
std::string HeadlessBackend::windowTitle(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].title : std::string();
}
void HeadlessBackend::windowSetTitleBar(int window, bool shown) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An unchanged state returns early, otherwise a repeated call would add or subtract the bar's
  // height again.
  if (!valid(window) || windows_[window].titleBar == shown) return;
  windows_[window].titleBar = shown;
  windows_[window].frame.height += shown ? titleBar_ : -titleBar_;
}
PlatformRect HeadlessBackend::windowFrame(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].frame : PlatformRect{};
}
void HeadlessBackend::windowSetFrame(int window, const PlatformRect& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].frame = frame;
}
// The origin stays that of the frame: y grows upwards, so the title bar comes off the top and only
// the height shrinks.
PlatformRect HeadlessBackend::windowContentRect(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return {};
  PlatformRect r = windows_[window].frame;
  if (windows_[window].titleBar) r.height -= titleBar_;
  return r;
}
void HeadlessBackend::windowSetContentSize(int window, double width, double height) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  PlatformRect& f = windows_[window].frame;
  double bar = windows_[window].titleBar ? titleBar_ : 0;
  // With y 100 and height 508 the top is at 608. A content height of 300 gives a frame height of
  // 328 and y 280, so the top is still 608.
  double top = f.y + f.height;  // keep the top edge where it is
  f.width = width;
  f.height = height + bar;
  f.y = top - f.height;
}
void HeadlessBackend::windowSetBorderColor(int window, uint32_t argb) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].border = argb;
}
// The window last brought to the front and not hidden since, or kNoWindow when there is none.
int HeadlessBackend::mainWindow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return order_.empty() ? kNoWindow : order_.front();
}

// --- views ---
void HeadlessBackend::viewSetImage(int window, const PlatformImage& image) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].image = image;
}
void HeadlessBackend::viewRedisplay(int window) {
  // The handler is called before the lock is taken, as it may call the backend while it draws.
  // Windows 0 to 7 are asked for an image; any other valid window just has its redisplay counted.
  std::function<std::optional<PlatformImage>(int)> source = platform_handlers().viewImage;
  std::optional<PlatformImage> image;
  if (source && window >= 0 && window < 8) image = source(window);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  windows_[window].redisplays++;
  if (image) windows_[window].image = std::move(image);
}
PlatformRect HeadlessBackend::viewFrame(int window) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A width above 0 marks a frame that has been set. The lock ends with this scope because
    // windowContentRect() takes it again.
    if (valid(window) && windows_[window].viewFrame.width > 0) return windows_[window].viewFrame;
  }
  PlatformRect r = windowContentRect(window);
  // The fall-back is in the window's own coordinates, so the screen position is dropped: a new
  // window gives 0, 0, 640, 480.
  r.x = 0;
  r.y = 0;
  return r;
}
bool HeadlessBackend::viewExists(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return window >= 0 && window < 8 && windows_[window].exists && windows_[window].hasView;
}
void HeadlessBackend::viewSetFrame(int window, const PlatformRect& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].viewFrame = frame;
}
// Requests made before the queued redisplay runs are merged into it. Without a main loop the
// redisplay happens within this call.
void HeadlessBackend::viewSetNeedsDisplay(int window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!valid(window) || windows_[window].needsDisplay) return;  // one pending redisplay is enough
    windows_[window].needsDisplay = true;
  }
  runOnMainAsync([this, window] {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Cleared before the redisplay, so that a request made while drawing queues another one and
      // is not lost.
      windows_[window].needsDisplay = false;
    }
    viewRedisplay(window);
  });
}

// --- text views ---
void HeadlessBackend::textViewSetText(int window, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].text = utf8;
}
void HeadlessBackend::textViewTakeText(int window, std::string&& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].text = std::move(utf8);
}
void HeadlessBackend::textViewAppend(int window, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].text += utf8;
}
std::string HeadlessBackend::textViewText(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].text : std::string();
}
void HeadlessBackend::textViewJoinText(int window, std::string&& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  std::string& text = windows_[window].text;
  // An empty view takes the string over without copying its characters; otherwise the text is
  // appended.
  if (text.empty()) text = std::move(utf8);
  else text += utf8;
}
// Counts UTF-8 bytes, not characters, and spares the caller the copy that textViewText() makes.
std::size_t HeadlessBackend::textViewTextSize(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].text.size() : 0;
}
// No scroll position is kept, so there is nothing to move; the line recorded by textViewShowLine()
// stays.
void HeadlessBackend::textViewScrollToEnd(int) {}
void HeadlessBackend::textViewShowLine(int window, int64_t line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].shownLine = line;
}
void HeadlessBackend::rulerSetText(int window, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].ruler = utf8;
}
bool HeadlessBackend::textViewExists(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return window >= 8 && window <= 10 && windows_[window].exists && windows_[window].hasTextView;
}
// Counts each call and queues nothing, unlike viewSetNeedsDisplay(), which merges requests.
void HeadlessBackend::textViewSetNeedsDisplay(int window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].textRedisplays++;
}
void HeadlessBackend::textViewSetFont(int window, const std::string& family, double points) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  std::ostringstream s;
  // The stream writes a whole number of points without decimals: "Mono" at 12.0 becomes "Mono 12",
  // at 12.5 "Mono 12.5".
  s << family << ' ' << points;
  windows_[window].textFont = s.str();
}
PlatformRect HeadlessBackend::scrollViewFrame(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].scrollFrame : PlatformRect{};
}
void HeadlessBackend::scrollViewSetFrame(int window, const PlatformRect& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].scrollFrame = frame;
}
PlatformRect HeadlessBackend::rulerFrame(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].rulerFrame : PlatformRect{};
}
void HeadlessBackend::rulerSetFrame(int window, const PlatformRect& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].rulerFrame = frame;
}

// --- clipboard, sound, menu, panels, screen ---
std::string HeadlessBackend::clipboardText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clipboardText_;
}
void HeadlessBackend::clipboardSetText(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  clipboardText_ = utf8;
  // The clipboard holds text or an image, not both. Setting either one drops the other, even when
  // the new text is empty.
  clipboardImage_.reset();
}
void HeadlessBackend::clipboardSetImage(const PlatformImage& image) {
  std::lock_guard<std::mutex> lock(mutex_);
  clipboardImage_ = image;
  clipboardText_.clear();
}
// Records the path without opening the file. While sound is unavailable it returns false and
// records nothing.
bool HeadlessBackend::playSound(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!soundAvailable_) return false;
  sounds_.push_back(path);
  return true;
}
// A sound counts as over at once, so code that waits for its end goes straight on.
bool HeadlessBackend::soundPlaying() const { return false; }
void HeadlessBackend::beep() {
  std::lock_guard<std::mutex> lock(mutex_);
  beeps_++;
}
// Replaces the whole menu model, which is also what injectMenuChoice() searches.
void HeadlessBackend::menuSet(const std::vector<PlatformMenuItem>& menus) {
  std::lock_guard<std::mutex> lock(mutex_);
  menus_ = menus;
}
std::vector<PlatformMenuItem> HeadlessBackend::menuGet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return menus_;
}
// Answers at once from the script instead of waiting for a user. The request is recorded first, so
// panelRequests() also lists the cancelled ones.
std::optional<std::string> HeadlessBackend::runPanel(const PlatformPanelRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  panelRequests_.push_back(request);
  if (panelAnswers_.empty()) return std::nullopt;
  auto answer = std::move(panelAnswers_.front());
  panelAnswers_.pop_front();
  return answer;
}
void HeadlessBackend::clearRecentDocuments() {}
PlatformRect HeadlessBackend::screenFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return screen_;
}
PlatformRect HeadlessBackend::screenVisibleFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  PlatformRect r = screen_;
  // As y grows upwards, taking the bar off the top leaves y alone: 1200 becomes 1175.
  r.height -= 25;  // a menu bar along the top
  return r;
}

}  // namespace tav
