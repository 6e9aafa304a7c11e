// The window auto-update task: which windows it redisplays and how often.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "tools/threads.h"
#include "windowsystem_fixture.h"

namespace tav {
namespace {

// Notes each redisplay request with the request time the task stamped on the window.
class RecordingBackend : public HeadlessBackend {
 public:
  void viewSetNeedsDisplay(int window) override {
    int64_t stamp = 0;
    {
      t_VideoReadGuard g(t_VideoLock);
      stamp = t_WindowTable[window].UpdateStarted;
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      requests_[window].push_back(stamp);
    }
    HeadlessBackend::viewSetNeedsDisplay(window);
  }
  std::vector<int64_t> requests(int window) {
    std::lock_guard<std::mutex> lock(m_);
    return requests_[window];
  }

 private:
  std::mutex m_;
  std::map<int, std::vector<int64_t>> requests_;
};

class AutoUpdateTest : public WindowSystemTest {
 protected:
  void SetUp() override {
    freshScreen();
    rb_ = new RecordingBackend;
    hb_ = rb_;
    platform_setbackend(std::unique_ptr<PlatformBackend>(rb_));
    hb_->startMainThread();
    t_AutoUpdateRunning = true;  // no task while the windows are set up
  }
  void TearDown() override {
    if (started_) {
      t_AutoUpdateRunning = false;
      t_VideoChanged();  // wakes it
      EXPECT_TRUE(hb_->waitUntil([&] { return out_.text().find("t_WindowAutoUpdateProcess: End.") != std::string::npos; }));
    }
    WindowSystemTest::TearDown();
  }
  void start() {
    t_AutoUpdateRunning = false;
    ASSERT_TRUE(t_StartWindowAutoUpdate());
    started_ = true;
  }
  static void set(int n, const std::function<void(t_Window&)>& change) {
    t_VideoGuard g(t_VideoLock);
    change(t_WindowTable[n]);
  }
  RecordingBackend* rb_ = nullptr;
  CaptureOutput out_;
  bool started_ = false;
};

TEST_F(AutoUpdateTest, RedisplaysADueWindowNoMoreOftenThanItsRate) {
  initTextWindow(0, 8, 4, 2);
  t_InitWindow(1, 8, false, 32, 32, 0, 0, t_EmptyFont(), true);  // AutoUpdate off
  t_InitWindow(2, 8, true, 32, 32, 0, 0, t_EmptyFont(), true);
  set(2, [](t_Window& w) { w.RefreshRate = 0; });  // refused, never divides
  // A running program writes the screens directly: they change all the time.
  t_VideoLive = 1;
  start();
  const bool enough = hb_->waitUntil([&] { return rb_->requests(0).size() >= 6; });
  t_VideoLive = 0;
  ASSERT_TRUE(enough);
  std::vector<int64_t> times = rb_->requests(0);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1000 / 30) << i;
  EXPECT_TRUE(rb_->requests(1).empty());
  EXPECT_TRUE(rb_->requests(2).empty());
  EXPECT_GT(hb_->redisplayCount(0), 0);
}

TEST_F(AutoUpdateTest, AnUnchangedScreenIsRedisplayedOnlyAfterAChange) {
  initTextWindow(0, 8, 4, 2);
  initTextWindow(3, 8, 4, 2);
  start();
  ASSERT_TRUE(hb_->waitUntil([&] { return rb_->requests(0).size() == 1 && rb_->requests(3).size() == 1; }));
  // Asleep: two of window 0's intervals pass without a request.
  const auto unchanged = [&] { return rb_->requests(0).size() == 1 && rb_->requests(3).size() == 1; };
  EXPECT_FALSE(hb_->waitUntil([&] { return !unchanged(); }, 200));
  // A change under the lock wakes it; each due window is redisplayed once.
  set(3, [](t_Window& w) { w.RefreshRate = 30; });
  ASSERT_TRUE(hb_->waitUntil([&] { return rb_->requests(3).size() == 2; }));
  EXPECT_FALSE(hb_->waitUntil([&] { return rb_->requests(3).size() > 2; }, 200));
}

TEST_F(AutoUpdateTest, SkipsWindowZeroWhileItsImageIsBeingBuilt) {
  initTextWindow(0, 8, 4, 2);
  set(0, [](t_Window& w) { w.VerticalBlank = false; });
  start();
  initTextWindow(3, 8, 4, 2);  // a second window shows the task is making passes
  ASSERT_TRUE(hb_->waitUntil([&] { return !rb_->requests(3).empty(); }));
  EXPECT_TRUE(rb_->requests(0).empty());
  set(0, [](t_Window& w) { w.VerticalBlank = true; });
  EXPECT_TRUE(hb_->waitUntil([&] { return !rb_->requests(0).empty(); }));
}

TEST_F(AutoUpdateTest, StartsOnceAndReportsADueWindowWithoutView) {
  initTextWindow(4, 8, 4, 2);
  start();
  EXPECT_FALSE(t_StartWindowAutoUpdate());
  hb_->setViewPresent(4, false);
  int64_t started = 0;
  {
    t_VideoGuard g(t_VideoLock);
    started = t_WindowTable[4].UpdateStarted;
  }
  ASSERT_TRUE(hb_->waitUntil(
      [&] { return out_.text().find("t_WindowAutoUpdateProcess: Window #4 view is nil, resource undefined.") != std::string::npos; }));
  // UpdateStarted keeps the time of the last request made while the view was there.
  t_VideoGuard g(t_VideoLock);
  EXPECT_GE(t_WindowTable[4].UpdateStarted, started);
  auto lines = out_.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "t_WindowAutoUpdateProcess: Start."), 1);
}

// The process's end (and the quit) stops the task and waits for it: its last
// line comes before the wait returns, and no task is left.
TEST_F(AutoUpdateTest, TheWaitForTheBackgroundTasksEndsTheTaskFirst) {
  initTextWindow(4, 8, 4, 2);
  start();
  EXPECT_TRUE(stopbackgroundprocesses());
  EXPECT_NE(out_.text().find("t_WindowAutoUpdateProcess: End.\n"), std::string::npos);
  EXPECT_FALSE(t_AutoUpdateRunning.load());
  EXPECT_EQ(backgroundprocesscount(), 0);
}

}  // namespace
}  // namespace tav
