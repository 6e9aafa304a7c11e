// The headless backend as a stand-in for the desktop: the application run
// with its launch and terminate notifications, coalesced redisplays, the
// main-menu model, window frames and the presence of views.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace tav {
namespace {

// Gives each test a new backend and empty input handlers. `hb_` is a plain pointer for driving the
// backend; ownership went to platform_setbackend, so a test must not delete it.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hb_ = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    platform_handlers() = PlatformInputHandlers{};
  }
  void TearDown() override {
    // The loop stops before the handlers are replaced, because a step on its thread could be
    // calling one of them. Tests that never started the loop, or stopped it themselves, come
    // through here too.
    hb_->stopMainThread();
    platform_handlers() = PlatformInputHandlers{};
  }
  HeadlessBackend* hb_ = nullptr;
};

TEST_F(HeadlessTest, RunNotifiesLaunchFirstAndTerminateOnlyOnQuit) {
  std::vector<std::string> seen;
  std::atomic<bool> mainDuringLaunch{false};
  platform_handlers().willFinishLaunching = [&] { seen.push_back("will"); };
  platform_handlers().didFinishLaunching = [&] {
    seen.push_back("did");
    mainDuringLaunch = plat_isMainThread();
  };
  platform_handlers().willTerminate = [&] { seen.push_back("terminate"); };
  // Starts at -1 so that the wait for 0 below can succeed only once run() has returned.
  std::atomic<int> rc{-1};
  // The assignment both stores run()'s result for the test and passes it on as the result of the
  // body.
  hb_->startApplication([&] { return rc = hb_->run(0, nullptr); });
  hb_->runOnMain([&] { seen.push_back("step"); });
  EXPECT_TRUE(mainDuringLaunch);
  EXPECT_TRUE(hb_->isRunning());
  hb_->requestQuit();
  // Must hold before `seen` is read: the terminate handler appends to it on the main thread, and
  // run() returning 0 shows that this is over.
  ASSERT_TRUE(hb_->waitUntil([&] { return rc == 0; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"will", "did", "step", "terminate"}));
  EXPECT_EQ(hb_->terminateCount(), 1);
}

TEST_F(HeadlessTest, DriverStopEndsTheLoopWithoutTerminating) {
  int terminates = 0;
  platform_handlers().willTerminate = [&] { ++terminates; };
  hb_->startApplication([&] { return hb_->run(0, nullptr); });
  // Ends the loop without requestQuit(), the call that leads to willTerminate in the test above;
  // hence the count of 0.
  hb_->stopMainThread();
  EXPECT_EQ(terminates, 0);
  EXPECT_FALSE(hb_->isRunning());
}

TEST_F(HeadlessTest, NeedsDisplayCoalescesUntilTheNextPass) {
  int asked = 0;
  platform_handlers().viewImage = [&](int) -> std::optional<PlatformImage> {
    ++asked;
    return PlatformImage{1, 1, {0xFF123456}};
  };
  hb_->startMainThread();
  // All three requests are made within one main-thread step, so no redisplay pass can fall between
  // them and split them into several.
  hb_->runOnMain([&] {
    hb_->viewSetNeedsDisplay(2);
    hb_->viewSetNeedsDisplay(2);
    hb_->viewSetNeedsDisplay(2);
  });
  // An empty step gives the loop its turn to do the pending redisplay before the counts are read.
  hb_->runOnMain([] {});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(hb_->redisplayCount(2), 1);
  ASSERT_TRUE(hb_->viewImage(2));
  EXPECT_EQ(hb_->viewImage(2)->pixels[0], 0xFF123456u);
  // A snapshot asks the handler for a new picture, taking `asked` from 1 to 2. The two viewImage()
  // calls before it only read the stored picture, or the count would be higher.
  std::optional<PlatformImage> snap = hb_->snapshotView(2);
  EXPECT_EQ(asked, 2);
  ASSERT_TRUE(snap);
}

TEST_F(HeadlessTest, MenuChoiceByTitlePathDeliversTheItemsTag) {
  PlatformMenuItem item;
  item.title = "Fenster 0 zeigen";
  item.tag = 213;
  PlatformMenuItem menu;
  menu.title = "Fenster";
  menu.items.push_back(item);
  hb_->menuSet({menu});
  std::vector<std::string> path;
  int64_t tag = 0;
  platform_handlers().menu = [&](const std::vector<std::string>& p, int64_t t) {
    path = p;
    tag = t;
  };
  hb_->startMainThread();
  EXPECT_FALSE(hb_->injectMenuChoice({"Fenster", "Fenster 9 zeigen"}));
  EXPECT_TRUE(hb_->injectMenuChoice({"Fenster", "Fenster 0 zeigen"}));
  // Waits for the main thread to get past the chosen item, so that the handler has filled `path`
  // and `tag` before they are compared.
  hb_->runOnMain([] {});
  EXPECT_EQ(path, (std::vector<std::string>{"Fenster", "Fenster 0 zeigen"}));
  EXPECT_EQ(tag, 213);
}

TEST_F(HeadlessTest, TitleBarHeightKeepsContentAreasAndScrollViewsMeasureIt) {
  hb_->setTitleBarHeight(22);
  for (int w : {0, 8, 12}) {
    PlatformRect frame = hb_->windowFrame(w), content = hb_->windowContentRect(w);
    EXPECT_EQ(frame.height - content.height, 22);
  }
  // The scroll view of window 8 is 42 shorter than the window's frame: the 22 set above and a
  // further 20.
  EXPECT_EQ(hb_->windowFrame(8).height - hb_->scrollViewFrame(8).height - 20, 22);
  // The height of 22 stays set, but a window without a title bar adds none of it, so frame and
  // content are equally high.
  hb_->windowSetTitleBar(3, false);
  EXPECT_EQ(hb_->windowFrame(3).height, hb_->windowContentRect(3).height);
}

TEST_F(HeadlessTest, PresenceOfWindowsViewsAndTextViews) {
  EXPECT_TRUE(hb_->windowExists(12));
  EXPECT_FALSE(hb_->windowExists(13));
  EXPECT_TRUE(hb_->viewExists(7));
  EXPECT_FALSE(hb_->viewExists(8));
  EXPECT_TRUE(hb_->textViewExists(10));
  EXPECT_FALSE(hb_->textViewExists(11));
  // Views, text views and windows each have their own switch. The three turned off here were found
  // present above, so the change can only come from these calls.
  hb_->setViewPresent(7, false);
  hb_->setTextViewPresent(10, false);
  hb_->setWindowPresent(12, false);
  EXPECT_FALSE(hb_->viewExists(7));
  EXPECT_FALSE(hb_->textViewExists(10));
  EXPECT_FALSE(hb_->windowExists(12));
}

}  // namespace
}  // namespace tav
