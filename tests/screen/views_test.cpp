// The views of windows 0-7: which key and mouse presses reach the queues,
// the key, button and modifier flags, and the drawing path.
#include <gtest/gtest.h>

#include "screen/events.h"
#include "screen/views.h"
#include "windowsystem_fixture.h"

namespace tav {
namespace {

class ViewsTest : public WindowSystemTest {
 protected:
  // The queues are reset before the handlers go in, so the first injected event starts from a
  // known state.
  void SetUp() override {
    WindowSystemTest::SetUp();
    t_ResetEvents();
    t_InstallPlatformHandlers();
  }
  static PlatformKeyEvent keyA() {
    PlatformKeyEvent e;
    e.keyCode = 0;
    e.characters = e.charactersIgnoringModifiers = "a";
    return e;
  }
};

TEST_F(ViewsTest, KeyPressesReachTheQueueOnlyForAnInitialisedWindow) {
  CaptureOutput out;
  hb_->injectKey(0, keyA());  // before the memory: silently dropped
  settle();
  EXPECT_EQ(out.text(), "");
  EXPECT_TRUE(t_KeyDown);
  hb_->injectKeyUp(0, keyA());
  settle();
  EXPECT_FALSE(t_KeyDown);

  t_InitMemory();
  out.clear();
  hb_->injectKey(0, keyA());
  hb_->injectKey(0, keyA());
  settle();
  // Each refused press writes a line of its own; the second is not held back as a repeat.
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"viewKeyDown: Graphic window (0) not initialized.",
                                                   "viewKeyDown: Graphic window (0) not initialized."}));
  EXPECT_EQ(t_KeyQueueLength(), 0);

  initTextWindow(0, 8, 4, 2);
  hb_->injectKey(0, keyA());
  settle();
  EXPECT_EQ(t_KeyQueueLength(), 1);
  {
    t_VideoGuard g(t_VideoLock);
    t_WindowTable[0].IgnoreEvents = true;
  }
  // The flag is still set from the earlier presses, which were never released. Without clearing it
  // the last check would pass even if an ignored press no longer set it.
  t_KeyDown = false;
  hb_->injectKey(0, keyA());
  settle();
  EXPECT_EQ(t_KeyQueueLength(), 1);
  EXPECT_TRUE(t_KeyDown);
}

TEST_F(ViewsTest, MousePressesAndTheButtonFlags) {
  t_InitMemory();
  CaptureOutput out;
  PlatformMouseEvent right;
  right.pressedButtons = 2;
  hb_->injectMouse(1, right);
  settle();
  EXPECT_EQ(out.lines().front(), "viewMouseDown: Graphic window (1) not initialized.");
  EXPECT_TRUE(t_MouseRightDown);
  EXPECT_FALSE(t_MouseLeftDown);
  // The release carries the same event, its button mask still 2, and has to clear the flag all the
  // same.
  hb_->injectMouseUp(1, right);
  settle();
  EXPECT_FALSE(t_MouseRightDown);
  EXPECT_FALSE(t_MouseLeftDown);

  // 4 x 2 cells of 8 x 16 pixels make a 32 x 32 drawing area inside borders of 8. y counts
  // upwards, so its top row is 8 + 32 - 1 = 39.
  initTextWindow(1, 8, 4, 2);
  PlatformMouseEvent left;
  left.pressedButtons = 1;
  left.x = 8;
  left.y = 8 + 32 - 1;  // top-left pixel of the drawing area
  hb_->injectMouse(1, left);
  settle();
  EXPECT_TRUE(t_MouseLeftDown);
  EXPECT_EQ(t_MouseQueueLength(), 1);
}

TEST_F(ViewsTest, ModifierChangesSetTheFlags) {
  hb_->injectFlagsChanged(0, kModShift | kModCommand);
  settle();
  EXPECT_TRUE(t_ShiftDown);
  EXPECT_TRUE(t_CommandDown);
  EXPECT_FALSE(t_ControlDown);
  // The event holds the whole modifier state, not a change: 0 releases what the event before had
  // set.
  hb_->injectFlagsChanged(0, 0);
  settle();
  EXPECT_FALSE(t_ShiftDown);
}

TEST_F(ViewsTest, DrawingPathFollowsQuickUpdate) {
  EXPECT_FALSE(t_ViewWantsUpdateLayer(0));
  initTextWindow(0, 8, 4, 2);
  EXPECT_TRUE(t_ViewWantsUpdateLayer(0));
  {
    t_VideoGuard g(t_VideoLock);
    t_WindowTable[0].QuickUpdate = false;
  }
  EXPECT_FALSE(t_ViewWantsUpdateLayer(0));
  // Views have the numbers 0-7; the first number past them answers false.
  EXPECT_FALSE(t_ViewWantsUpdateLayer(8));
}

}  // namespace
}  // namespace tav
