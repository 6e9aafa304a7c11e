// The window auto-update task: which windows it redisplays and how often.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "screen/appdelegate.h"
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

// A running program writes its screen directly, which counts no change
// (here under the lock, without a t_VideoGuard): the picture follows its
// writes while it runs and shows the last of them after its end.
TEST_F(AutoUpdateTest, ThePictureFollowsARunningProgramToItsEnd) {
  t_InstallPlatformHandlers();
  t_InitWindow(0, 24, true, 32, 32, 0, 0, t_EmptyFont(), true);
  t_WindowVisible(0, true);
  const int64_t block = record(0).MemoryStart;
  const auto write = [&](uint8_t red) {
    t_VideoReadGuard g(t_VideoLock);
    t_memory[block] = red;
  };
  const auto shows = [&](uint32_t pixel) {
    std::optional<PlatformImage> shown = hb_->viewImage(0);
    return shown && !shown->pixels.empty() && shown->pixels[0] == pixel;
  };
  t_VideoLive.fetch_add(1);  // the run begins, as the runner starts it
  t_VideoChanged();
  start();
  write(0x42);
  EXPECT_TRUE(hb_->waitUntil([&] { return shows(0xFF420000u); }));
  write(0x43);
  EXPECT_TRUE(hb_->waitUntil([&] { return shows(0xFF430000u); }));
  write(0x44);
  t_VideoLive.fetch_sub(1);  // and ends
  t_VideoChanged();
  EXPECT_TRUE(hb_->waitUntil([&] { return shows(0xFF440000u); }));
}

// With no window to serve while a program runs (here one due window without
// its view) the task sleeps until a counted change: one report per change,
// never a pass after a pass without pause.
TEST_F(AutoUpdateTest, WithNothingToServeARunLeavesTheTaskAsleep) {
  initTextWindow(4, 8, 4, 2);
  hb_->setViewPresent(4, false);
  const std::string line = "t_WindowAutoUpdateProcess: Window #4 view is nil, resource undefined.";
  const auto reports = [&] {
    const std::vector<std::string> lines = out_.lines();
    return std::count(lines.begin(), lines.end(), line);
  };
  t_VideoLive = 1;
  start();
  ASSERT_TRUE(hb_->waitUntil([&] { return reports() >= 1; }));
  EXPECT_FALSE(hb_->waitUntil([&] { return reports() > 1; }, 200));
  t_VideoChanged();
  ASSERT_TRUE(hb_->waitUntil([&] { return reports() >= 2; }));
  EXPECT_FALSE(hb_->waitUntil([&] { return reports() > 2; }, 200));
  t_VideoLive = 0;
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
