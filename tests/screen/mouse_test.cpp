// Mouse events: where a click lands, refused windows, cells of clicks, the
// hook task and the close box.
#include <atomic>

#include "platform/headless/headless.h"
#include "tests/screen/output_testing.h"
#include "tests/screen/screen_reset.h"

using namespace tav;
using namespace tav::testing;

namespace {

// Feeds mouse events to the handler and checks the positions, queue entries, printed lines and
// hook calls that follow. The handler converts window coordinates to pixels of the drawing area
// and queues the click; a test then takes it back directly or as a text cell of one window. Queue,
// pending flag and current event are shared by all windows, so the teardown ends the hook tasks
// before it resets the events. The last test covers the close box, which takes another path and
// leaves nothing in the mouse queue.
class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    // Windows an earlier test set up would answer the clicks meant for none.
    freshScreen();
    initTestWindow(0, 24, 120, 40);  // 960 x 640 pixels, borders 8
  }
  void TearDown() override {
    endScreenTasks();  // hook tasks of the clicks
    t_ResetEvents();
  }
  // Takes the event out again at once, so each call starts with the queue as it found it. The
  // position goes in twice, in the event and as arguments, and the handler's printed lines are
  // swallowed.
  static t_Event click(uint8_t window, double x, double y, uint64_t buttons = 1, uint64_t mods = 0) {
    PlatformMouseEvent ev;
    ev.x = x;
    ev.y = y;
    ev.pressedButtons = buttons;
    ev.modifierFlags = mods;
    CaptureOutput quiet;
    t_MouseEventHandler(window, ev, x, y);
    t_Event e;
    t_TakeMouseEvent(&e);
    return e;
  }
};

}  // namespace

TEST_F(Mouse, ClicksMapToPixelsOfTheDrawingArea) {
  struct Row {
    double x, y;
    int64_t clickX, clickY, windowX, windowY;
  };
  // Window y grows upwards and ClickY downwards: ClickX is the whole part of x less 8, and ClickY
  // is 648 less y. So x = 967.9 gives 959, the last column, and y = 9 gives 639, the last row.
  // Left of or above the area the result is -1, right of or below it -2. WindowX and WindowY drop
  // the fraction towards zero, so -3.7 becomes -3.
  const Row rows[] = {
      {8.4, 648, 0, 0, 8, 648},       {967.9, 648, 959, 0, 967, 648}, {968, 648, -2, 0, 968, 648},
      {7.9, 648, -1, 0, 7, 648},      {8, 9, 0, 639, 8, 9},           {8, 8, 0, -2, 8, 8},
      {8, 649, 0, -1, 8, 649},        {-3.7, 700.2, -1, -1, -3, 700},
  };
  for (const Row& r : rows) {
    t_Event e = click(0, r.x, r.y);
    EXPECT_EQ(e.ClickX, r.clickX) << r.x;
    EXPECT_EQ(e.ClickY, r.clickY) << r.y;
    EXPECT_EQ(e.WindowX, r.windowX);
    EXPECT_EQ(e.WindowY, r.windowY);
    EXPECT_EQ(e.Kind, 2);
    EXPECT_EQ(e.Window, 0);
  }
}

TEST_F(Mouse, ButtonsAndModifiersAreKept) {
  t_Event e = click(0, 100, 100, 2, kModShift | kModControl);
  EXPECT_EQ(e.Index, 2);
  EXPECT_TRUE(e.ShiftPressed);
  EXPECT_TRUE(e.ControlPressed);
  // Both modifiers together make 6 in Mods, besides setting their own flags; Index holds the
  // button mask passed in.
  EXPECT_EQ(e.Mods, 6);
  EXPECT_EQ(e.Value, 0);
  EXPECT_TRUE(e.Description.empty());
  EXPECT_FALSE(e.CursorKeyPressed || e.FunctionKeyPressed || e.CloseBox);
}

TEST_F(Mouse, TheHandlerPrintsWhereTheClickLandedAndCallsTheHookTask) {
  static std::atomic<int> hooks;  // tasks of earlier clicks may still call the hook later
  hooks = 0;
  t_SetMouseEventHook([] { ++hooks; });
  CaptureOutput cap;
  PlatformMouseEvent ev;
  t_MouseEventHandler(0, ev, 8.4, 648);
  t_MouseEventHandler(6, ev, 1, 2);   // never initialised
  t_MouseEventHandler(11, ev, 5.5, 6.5);
  auto* hb = static_cast<HeadlessBackend*>(platform_backend());
  // The refused windows 6 and 11 start the hook as well, so three calls are due. The hook runs in
  // tasks, hence the wait instead of an immediate check.
  ASSERT_TRUE(hb->waitUntil([&] { return hooks >= 3; }));
  std::vector<std::string> lines;  // background tasks may print lines of their own
  for (const auto& l : cap.lines())
    if (l.rfind("t_MouseEventHandler", 0) == 0) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{
                             "t_MouseEventHandler: Graphic #0 window, X = 0, Y = 0",
                             "t_MouseEventHandler: Calling program mouse handler asynchronously.",
                             "t_MouseEventHandler: Window #6 not initialized.",
                             "t_MouseEventHandler:  window, X = -3, Y = -3",
                             "t_MouseEventHandler: Calling program mouse handler asynchronously.",
                             "t_MouseEventHandler: Unknown window, AbsX = 5, AbsY = 6",
                             "t_MouseEventHandler:  window, X = -3, Y = -3",
                             "t_MouseEventHandler: Calling program mouse handler asynchronously.",
                         }));
  // Only the click in window 0 was queued; the two refused ones printed their lines and left no
  // event.
  EXPECT_EQ(t_MouseQueueLength(), 1);
  EXPECT_TRUE(t_MouseEventPending);
}

TEST_F(Mouse, TextCellsOfClicksAreTakenPerWindow) {
  CaptureOutput quiet;
  initTestWindow(3, 24);
  PlatformMouseEvent ev;
  // Window 0: ClickX 7, ClickY 15; window 3: ClickX 8, ClickY 0; window 0: left of the area.
  t_MouseEventHandler(0, ev, 15, 633);
  t_MouseEventHandler(3, ev, 16, 72);
  t_MouseEventHandler(0, ev, 2, 648);
  // Cells are 8 x 16 pixels and count from 1, so ClickX 8 is column 2 and ClickY 0 is row 1. The
  // older click of window 0 is passed over and stays queued.
  EXPECT_EQ(t_GetMouseText(3), std::make_pair(int64_t{2}, int64_t{1}));
  EXPECT_EQ(t_MouseEventCurrentCopy().Window, 3);
  // With no click left for window 3 the answer is -1, -1, although window 0 still has two waiting.
  EXPECT_EQ(t_GetMouseText(3), std::make_pair(int64_t{-1}, int64_t{-1}));
  EXPECT_EQ(t_GetMouseText(0), std::make_pair(int64_t{1}, int64_t{1}));
  EXPECT_EQ(t_MouseEventCurrentCopy().ClickX, 7);
  EXPECT_EQ(t_GetMouseText(0), std::make_pair(int64_t{1}, int64_t{1}));  // ClickX -1
  EXPECT_FALSE(t_MouseEventPending);
}

TEST_F(Mouse, TextCellsOfWindowsWithoutTextAreRefused) {
  CaptureOutput cap;
  // Both refusals return the same pair as a window without clicks; only the printed line tells
  // them apart.
  EXPECT_EQ(t_GetMouseText(8), std::make_pair(int64_t{-1}, int64_t{-1}));
  EXPECT_EQ(t_GetMouseText(6), std::make_pair(int64_t{-1}, int64_t{-1}));
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"t_GetMouseText: Window is not a graphic window.",
                                                   "t_GetMouseText: Window #6 not initialized."}));
}

TEST_F(Mouse, TheCloseBoxHidesTheWindowAndNeverClosesIt) {
  PlatformBackend* b = platform_backend();
  // Shown first, so that its being hidden afterwards can only come from the close call.
  b->windowShow(9);
  CaptureOutput cap;
  EXPECT_FALSE(t_WindowShouldClose(9));
  EXPECT_FALSE(b->windowVisible(9));
  EXPECT_TRUE(b->windowExists(9));
  EXPECT_EQ(cap.lines().back(), "t_MouseEventPostCloseBoxClick: Window = 9");
  cap.clear();
  // A window that has no number is reported as 255, and its close is denied too.
  EXPECT_FALSE(t_WindowShouldClose(77));  // a window without number
  EXPECT_EQ(cap.lines().back(), "t_MouseEventPostCloseBoxClick: Window = 255");
  EXPECT_EQ(t_MouseQueueLength(), 0);
}
