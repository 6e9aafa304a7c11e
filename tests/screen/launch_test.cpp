// The application shell on the headless desktop: the launch sequence, the
// program thread, the close box, the menu after the program has ended, and
// termination.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/headless/headless.h"
#include "screen/appdelegate.h"
#include "screen/window.h"
#include "tests/screen/screen_reset.h"
#include "tools/diag.h"
#include "tools/threads.h"

namespace tav {
namespace {

struct ProgramSeen {
  std::atomic<bool> done{false};
  int64_t number = 0;
  std::string name;
  std::size_t stack = 0;
};

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launch as at the process's start: its program thread is number 2
    // and sets up the memory itself.
    freshScreen();
    resetthreadnumbers();
    hb_ = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    hb_->setScreenFrame({0, 0, 1920, 1200});
    hb_->setTitleBarHeight(31);
  }
  void TearDown() override {
    // The program thread is not waited for by anyone: it must be gone before
    // the next test resets what it used.
    if (launched_) {
      EXPECT_TRUE(hb_->waitUntil([] { return t_ProgramEnded.load(); }));
    }
    endScreenTasks();
    hb_->stopMainThread();
  }

  // Starts the application with a program that sets up the memory and
  // window 0, notes what its thread is, and returns.
  void launch(ProgramSeen& seen) {
    t_SetProgram([&seen] {
      t_EnsureInitMemory();
      t_InitWindow(0, 8, true, 64, 64, 4, 4, t_EmptyFont(), true);
      seen.number = threadnumber();
      seen.name = threadname();
      pthread_attr_t attr;
      if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &seen.stack);
        pthread_attr_destroy(&attr);
      }
      seen.done = true;
    });
    launched_ = true;
    hb_->startApplication([this] {
      mainNameBefore_ = threadname();
      return t_ApplicationMain(0, nullptr);
    });
    ASSERT_TRUE(hb_->waitUntil([&] { return seen.done.load(); }));
  }

  HeadlessBackend* hb_ = nullptr;
  bool launched_ = false;
  std::string mainNameBefore_;  // the main thread's name before the launch
};

TEST_F(LaunchTest, LaunchPrintsTheDelegatesLinesInOrderAndStartsTheProgramThread) {
  CaptureOutput out;
  ProgramSeen seen;
  launch(seen);
  std::vector<std::string> want{"applicationWillFinishLaunching: Called.", "applicationDidFinishLaunching: Start.",
                                "initqztools: Start.",  "initqztools: End.",
                                "Program: Start.",      "applicationDidFinishLaunching: End."};
  ASSERT_TRUE(hb_->waitUntil(
      [&] {
        auto l = out.lines();
        return std::find(l.begin(), l.end(), want.back()) != l.end();
      }));
  // The program thread may print between "Program: Start." and the last line.
  std::vector<std::string> delegate;
  for (const std::string& l : out.lines())
    if (std::find(want.begin(), want.end(), l) != want.end()) delegate.push_back(l);
  EXPECT_EQ(delegate, want);
  auto lines = out.lines();
  EXPECT_EQ(lines.front(), want.front());
  EXPECT_LT(std::find(lines.begin(), lines.end(), "Program: Start.") - lines.begin(),
            std::find(lines.begin(), lines.end(), "t_InitMemory: Start.") - lines.begin());

  EXPECT_EQ(seen.number, 2);
  EXPECT_EQ(seen.name, "Main Program");
  EXPECT_GE(seen.stack, static_cast<std::size_t>(0x40000000));
  EXPECT_EQ(t_TitleBarHeight, 31);
  std::string mainName;
  hb_->runOnMain([&] { mainName = threadname(); });
  // On Linux the main thread's name is the process's: it keeps the
  // executable's, so that ps, top and pgrep find the program.
  EXPECT_EQ(mainName, mainNameBefore_);
  EXPECT_NE(mainName, "AppDelegate");
  EXPECT_FALSE(hb_->menuGet().empty());
}

TEST_F(LaunchTest, CloseBoxHidesAndTheApplicationOutlivesItsProgram) {
  ProgramSeen seen;
  launch(seen);
  hb_->runOnMain([] { t_WindowFront(0); });
  ASSERT_TRUE(hb_->windowVisible(0));
  hb_->injectCloseBox(0);
  hb_->injectCloseBox(9);
  hb_->runOnMain([] {});
  EXPECT_FALSE(hb_->windowVisible(0));
  EXPECT_FALSE(hb_->windowVisible(9));
  EXPECT_TRUE(hb_->windowExists(0));
  // The program has returned and its thread ended; menus still show windows.
  EXPECT_TRUE(hb_->isRunning());
  ASSERT_TRUE(hb_->injectMenuChoice({"Fenster", "Fenster 0 zeigen"}));
  EXPECT_TRUE(hb_->waitUntil([&] { return hb_->windowVisible(0); }));
  ASSERT_TRUE(hb_->injectMenuChoice({"Fenster", "Drucker zeigen"}));
  EXPECT_TRUE(hb_->waitUntil([&] { return hb_->windowVisible(9); }));
  EXPECT_TRUE(hb_->isRunning());
}

TEST(TitleBarMeasure, TruncatesTowardZero) {
  struct Row {
    double frame, scroll;
    int64_t height;
  };
  for (Row r : {Row{442.5, 400, 22}, Row{420, 400, 0}, Row{419.5, 400, 0}, Row{448, 400, 28}, Row{0, 0, -20}})
    EXPECT_EQ(t_MeasureTitleBar(r.frame, r.scroll), r.height) << r.frame;
}

TEST(ApplicationTermination, PrintsCallsTheHookAndEndsTheProcessWithoutWaitingForThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto* hb = new HeadlessBackend;
        platform_setbackend(std::unique_ptr<PlatformBackend>(hb));
        applicationTerminateHook = [] { std::fputs("hook called\n", stderr); };
        // A program that never ends: termination must not wait for it.
        t_SetProgram([] {
          for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        hb->startApplication([] { return t_ApplicationMain(0, nullptr); });
        hb->requestQuit();
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      },
      ::testing::ExitedWithCode(0), "hook called");
}

}  // namespace
}  // namespace tav
