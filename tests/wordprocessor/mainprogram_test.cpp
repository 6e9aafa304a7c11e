// The main program on the headless desktop: the word processor's two
// windows by screen height.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/headless.h"
#include "program_fixture.h"
#include "screen/appdelegate.h"
#include "screen/dialogs.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "wordprocessor/mainprogram.h"

namespace tav {
namespace {

// Runs the main program on a headless backend with a given screen height and compares the window
// records it leaves with the expected sizes. launch() creates the backend and returns once the key
// prompt stands in window 0, so the records are read from a program that is waiting for input.
// TearDown() then ends the program thread, the background processes and the main thread, in that
// order, or does nothing if no launch took place.
class MainProgramTest : public ::testing::TestWithParam<std::pair<double, int64_t>> {
 protected:
  void TearDown() override {
    if (!hb_) return;
    EXPECT_TRUE(endProgramThread(hb_));
    EXPECT_TRUE(stopbackgroundprocesses());
    hb_->stopMainThread();
  }
  // Launches with mainprogram and waits until the word processor asks for
  // the first key.
  void launch(double screenHeight) {
    t_ResetEvents();
    hb_ = new HeadlessBackend;
    // The unique_ptr takes over the backend; hb_ is a plain pointer beside it and must not be
    // deleted here.
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    // Set before the start, so the program already finds this height when it chooses its rows.
    hb_->setScreenFrame({0, 0, 2560, screenHeight});
    t_SetProgram(mainprogram);
    hb_->startApplication([] { return t_ApplicationMain(0, nullptr); });
    ASSERT_TRUE(hb_->waitUntil(
        [&] { return t_GetScreen(0, "\r").find("Bitte irgendeine Taste dr") != std::string::npos; }))
        << out_.text();
  }
  static t_Window record(int n) {
    // The record is copied under the lock, so the caller can read it after the lock is released.
    t_VideoGuard g(t_VideoLock);
    return t_WindowTable[n];
  }
  CaptureOutput out_;
  HeadlessBackend* hb_ = nullptr;
};

TEST_P(MainProgramTest, WindowZeroRowsFollowTheScreenHeight) {
  auto [height, rows] = GetParam();
  launch(height);
  t_Window zero = record(0), one = record(1);
  ASSERT_TRUE(zero.Initialized);
  EXPECT_EQ(zero.TextWidth, 120);
  EXPECT_EQ(zero.TextHeight, rows);
  EXPECT_EQ(zero.Width, 960);
  EXPECT_EQ(zero.Height, rows * 16);
  EXPECT_EQ(zero.BitDepth, 24);
  EXPECT_EQ(zero.BorderWidth, 8);
  ASSERT_TRUE(one.Initialized);
  EXPECT_EQ(one.Width, 200);
  EXPECT_EQ(one.Height, 368);
  EXPECT_EQ(one.BitDepth, 4);
  EXPECT_EQ(one.BorderWidth, 16);
  EXPECT_EQ(one.TextMemoryStart, -1);
  EXPECT_TRUE(hb_->windowVisible(0));
  EXPECT_EQ(hb_->mainWindow(), 0);
}

// 1400 and 1401 pin the boundary: up to 1400 window 0 has 50 rows (800 high), from 1401 on 80 rows
// (1280 high).
INSTANTIATE_TEST_SUITE_P(Screens, MainProgramTest,
                         ::testing::Values(std::pair<double, int64_t>{1200, 50}, std::pair<double, int64_t>{1400, 50},
                                           std::pair<double, int64_t>{1401, 80},
                                           std::pair<double, int64_t>{1600, 80}));

}  // namespace
}  // namespace tav
