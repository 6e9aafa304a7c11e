// The headless backend: desktop state kept in memory, a FIFO main queue.
#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>

namespace tav {

HeadlessBackend::HeadlessBackend() : mainId_(std::this_thread::get_id()) {
  for (int w = 0; w < kPlatformWindowCount; ++w) {
    windows_[w].frame = {100.0 + 20 * w, 100.0, 640, 480 + titleBar_};
    windows_[w].scrollFrame = {0, 0, 640, 480 - 20};
    windows_[w].rulerFrame = {0, 460, 640, 20};
  }
}

HeadlessBackend::~HeadlessBackend() { stopMainThread(); }

void HeadlessBackend::startMainThread() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (mainThread_.joinable()) return;
  quit_ = false;
  running_ = true;
  std::thread t([this] { loop(); });
  mainId_ = t.get_id();
  mainThread_ = std::move(t);
}

void HeadlessBackend::stopMainThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (mainThread_.joinable() && mainThread_.get_id() != std::this_thread::get_id())
    mainThread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
}

void HeadlessBackend::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (queue_.empty() && quit_) return;
    auto step = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    step();
    lock.lock();
    wake_.notify_all();
  }
}

int HeadlessBackend::run(int, char**) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mainId_ = std::this_thread::get_id();
    running_ = true;
    quit_ = false;
  }
  loop();
  return 0;
}

void HeadlessBackend::quit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

bool HeadlessBackend::isMainThread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::this_thread::get_id() == mainId_;
}

void HeadlessBackend::runOnMainSync(const std::function<void()>& step) {
  if (isMainThread()) {
    step();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (!running_ || quit_) {
    // No main loop: run in place, serialised with other such steps.
    lock.unlock();
    static std::mutex inplace;
    std::lock_guard<std::mutex> g(inplace);
    step();
    return;
  }
  bool done = false;
  queue_.push_back([&] {
    step();
    std::lock_guard<std::mutex> l(mutex_);
    done = true;
  });
  wake_.notify_all();
  wake_.wait(lock, [&] { return done; });
}

void HeadlessBackend::runOnMainAsync(std::function<void()> step) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!running_ || quit_) {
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
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(1));
  }
}

// --- input ---
void HeadlessBackend::injectKey(int window, const PlatformKeyEvent& key) {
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
    bool close = true;
    if (auto& h = platform_handlers().closeBox) close = h(window);
    if (close) windowHide(window);
  });
}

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
bool HeadlessBackend::windowExists(int window) const { return valid(window); }
void HeadlessBackend::windowShow(int window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].visible = true;
}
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
  order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
  order_.insert(order_.begin(), window);
}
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
  double top = f.y + f.height;  // keep the top edge where it is
  f.width = width;
  f.height = height + bar;
  f.y = top - f.height;
}
void HeadlessBackend::windowSetBorderColor(int window, uint32_t argb) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].border = argb;
}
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
  std::function<std::optional<PlatformImage>(int)> source = platform_handlers().viewImage;
  std::optional<PlatformImage> image;
  if (source && window >= 0 && window < 8) image = source(window);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!valid(window)) return;
  windows_[window].redisplays++;
  if (image) windows_[window].image = std::move(image);
}
PlatformRect HeadlessBackend::viewFrame(int window) const {
  PlatformRect r = windowContentRect(window);
  r.x = 0;
  r.y = 0;
  return r;
}

// --- text views ---
void HeadlessBackend::textViewSetText(int window, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].text = utf8;
}
void HeadlessBackend::textViewAppend(int window, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].text += utf8;
}
std::string HeadlessBackend::textViewText(int window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return valid(window) ? windows_[window].text : std::string();
}
void HeadlessBackend::textViewScrollToEnd(int) {}
void HeadlessBackend::rulerSetText(int window, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (valid(window)) windows_[window].ruler = utf8;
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
  clipboardImage_.reset();
}
void HeadlessBackend::clipboardSetImage(const PlatformImage& image) {
  std::lock_guard<std::mutex> lock(mutex_);
  clipboardImage_ = image;
  clipboardText_.clear();
}
bool HeadlessBackend::playSound(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!soundAvailable_) return false;
  sounds_.push_back(path);
  return true;
}
bool HeadlessBackend::soundPlaying() const { return false; }
void HeadlessBackend::beep() {
  std::lock_guard<std::mutex> lock(mutex_);
  beeps_++;
}
void HeadlessBackend::menuSet(const std::vector<PlatformMenuItem>& menus) {
  std::lock_guard<std::mutex> lock(mutex_);
  menus_ = menus;
}
std::vector<PlatformMenuItem> HeadlessBackend::menuGet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return menus_;
}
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
  r.height -= 25;  // a menu bar along the top
  return r;
}

}  // namespace tav
