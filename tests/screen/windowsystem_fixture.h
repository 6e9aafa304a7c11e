// A headless desktop with its main thread running, the toolkit's memory not
// yet set up, and the auto-update task kept from starting (tests that want
// it start it themselves). The test thread plays the program thread.
//
//   TEST_F(WindowSystemTest, X) { initTextWindow(0, 24, 120, 50); ... }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/appdelegate.h"
#include "screen/font.h"
#include "screen/window.h"
#include "tests/screen/screen_reset.h"
#include "tools/diag.h"

namespace tav {

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    freshScreen();
    hb_ = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    hb_->setScreenFrame({0, 0, 1920, 1200});
    hb_->setTitleBarHeight(28);
    t_TitleBarHeight = 28;
    hb_->startMainThread();
    t_AutoUpdateRunning = true;  // claimed: t_InitWindow starts no task
  }

  void TearDown() override {
    endScreenTasks();
    hb_->stopMainThread();
  }

  // A grey-level font of 8 x 16 cells.
  static t_Font testFont(int64_t width = 8, int64_t height = 16) {
    t_Font font = t_EmptyFont();
    font.Format = 2;
    font.End = 255;
    font.Width = width;
    font.Height = height;
    font.Data.assign(static_cast<std::size_t>(256 * width * height), 0);
    return font;
  }

  // Window `n` with columns x lines cells of the test font, border 8.
  static void initTextWindow(int n, int64_t depth, int64_t columns, int64_t lines) {
    t_InitWindow(n, depth, true, columns * 8, lines * 16, 8, 8, testFont(), true);
  }

  static t_Window record(int n) {
    t_VideoGuard g(t_VideoLock);
    return t_WindowTable[n];
  }

  // Waits until every step queued on the main thread so far has run.
  void settle() { hb_->runOnMain([] {}); }

  HeadlessBackend* hb_ = nullptr;
};

}  // namespace tav
