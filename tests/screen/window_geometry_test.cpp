// Window geometry, border colour, the resize layout, the window operations
// and the platform lookups.
#include <gtest/gtest.h>

#include "windowsystem_fixture.h"

namespace tav {
namespace {

using WindowGeometryTest = WindowSystemTest;

TEST_F(WindowGeometryTest, PosSelectorsOfAnInitialisedTextWindow) {
  initTextWindow(0, 24, 120, 50);  // 960 x 800, borders 8, title 28
  // The frame gets a fixed origin, which the position selectors need. Its size is what the record
  // adds up to: 960 + 2 * 8 = 976 wide and 800 + 2 * 8 + 28 = 844 high.
  hb_->runOnMain([&] { hb_->windowSetFrame(0, {100, 50, 976, 844}); });
  struct Row {
    int64_t selector, value;
  };
  // Selectors 10 to 12 build on the picture: 976 with both borders, 816 = 800 + 16 without the
  // title, 844 with it. Selector 14 measures from the top of the screen although the frame's y
  // counts from the bottom: 1200 - 50 - 844 = 306. The last two rows, 21 and -1, are outside the
  // known selectors and give 0.
  for (Row r : {Row{0, 1}, Row{1, 1}, Row{2, 120}, Row{3, 50}, Row{4, 120}, Row{5, 50}, Row{6, 120},
                Row{7, 50}, Row{8, 960}, Row{9, 800}, Row{10, 976}, Row{11, 816}, Row{12, 844},
                Row{13, 100}, Row{14, 1200 - 50 - 844}, Row{15, 1920}, Row{16, 1200}, Row{17, 28},
                Row{18, 8}, Row{19, 8}, Row{20, 50}, Row{21, 0}, Row{-1, 0}})
    EXPECT_EQ(t_WindowPos(0, r.selector), r.value) << "selector " << r.selector;
}

TEST_F(WindowGeometryTest, PosOfAWindowWithHugeBordersStillGivesItsPicture) {
  // Borders come from programs; the frame's sums wrap, the picture stays.
  for (int64_t border : {INT64_MAX, int64_t{1} << 62}) {
    // Twice either border is more than int64_t holds: 2 * 2^62 is already one above INT64_MAX.
    // Selectors 8, 9 and 18 must therefore give the recorded values and not work back from the
    // outer size.
    t_InitWindow(1, 8, true, 640, 400, border, border, t_EmptyFont(), true);
    EXPECT_EQ(t_WindowPos(1, 8), 640) << border;
    EXPECT_EQ(t_WindowPos(1, 9), 400) << border;
    EXPECT_EQ(t_WindowPos(1, 18), border);
  }
}

TEST_F(WindowGeometryTest, PosOfSpecialWindowsAndBeforeTheMemory) {
  // The fractions show the rounding: the size is cut to 600 x 428. Selectors 2 and 3 give one less
  // than that, 599 and 427, and selector 9 takes off the title, 428 - 28 = 400.
  hb_->runOnMain([&] { hb_->windowSetFrame(9, {10, 20, 600.7, 428.9}); });
  EXPECT_EQ(t_WindowPos(9, 2), 599);
  EXPECT_EQ(t_WindowPos(9, 3), 427);
  EXPECT_EQ(t_WindowPos(9, 8), 600);
  EXPECT_EQ(t_WindowPos(9, 9), 400);
  EXPECT_EQ(t_WindowPos(9, 18), 0);
  // Window 0 before the memory set-up: the platform frame, text selectors 0.
  hb_->runOnMain([&] { hb_->windowSetFrame(0, {0, 0, 500, 300}); });
  EXPECT_EQ(t_WindowPos(0, 2), 0);
  EXPECT_EQ(t_WindowPos(0, 8), 500);
  // 300 less the title height of 28; no record exists yet that could supply a size.
  EXPECT_EQ(t_WindowPos(0, 9), 272);
  CaptureOutput out;
  // 12 is the highest window number, so 13 is refused with a line and the value 0.
  EXPECT_EQ(t_WindowPos(13, 0), 0);
  EXPECT_EQ(out.text(), "t_WindowPos: Window does not exist.\n");
}

TEST_F(WindowGeometryTest, SizeOfAnEmulatedWindowKeepsItsOriginAndPlacesTheView) {
  initTextWindow(0, 24, 10, 10);
  hb_->runOnMain([&] { hb_->windowSetFrame(0, {100, 200, 1, 1}); });
  // A position of -1 keeps the present origin, here 100, 200. The size given is that of the
  // picture, so the frame grows to 800 + 16 = 816 by 600 + 16 + 28 = 644, and the view sits inside
  // the borders at 8, 8.
  t_WindowSize(0, -1, -1, 800, 600);
  EXPECT_EQ(hb_->windowFrame(0), (PlatformRect{100, 200, 816, 644}));
  EXPECT_EQ(hb_->viewFrameSet(0), (PlatformRect{8, 8, 800, 600}));
  EXPECT_EQ(record(0).Width, 80);  // the record keeps its size

  CaptureOutput out;
  // Window 5 is a graphic window without a record in use, 14 is no window at all; the two refusals
  // have different lines.
  t_WindowSize(5, -1, -1, 800, 600);
  t_WindowSize(14, 0, 0, 1, 1);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"t_WindowSize: Window #5 not initialized.",
                                                   "t_WindowSize: Window does not exist."}));
}

TEST_F(WindowGeometryTest, SizeOfThePrinterWindowSizesItsScrollView) {
  // The scroll view's origin serves as its margin and is cut to whole points before the width is
  // worked out: 600 - 2 * 20 = 560, where 20.6 would have given 558.8.
  hb_->runOnMain([&] { hb_->scrollViewSetFrame(9, {20.6, 20.2, 500, 300}); });
  t_WindowSize(9, 100, 100, 600, 400);
  EXPECT_EQ(hb_->windowFrame(9), (PlatformRect{100, 100, 600, 428}));
  EXPECT_EQ(hb_->scrollViewFrame(9), (PlatformRect{20, 20, 560, 323}));
  // With -1 for everything the layout stays as it is; the margins must not be taken off a second
  // time.
  t_WindowSize(9, -1, -1, -1, -1);
  EXPECT_EQ(hb_->scrollViewFrame(9), (PlatformRect{20, 20, 560, 323}));
  // Windows of this kind have no borders, so just the title is added: 200 + 28 = 228.
  t_WindowSize(12, 5, 6, 300, 200);
  EXPECT_EQ(hb_->windowFrame(12), (PlatformRect{5, 6, 300, 228}));
}

TEST_F(WindowGeometryTest, BorderColourTakesThePaletteEntryModSixteen) {
  initTextWindow(0, 24, 10, 10);
  // 21 mod 16 is 5 and 255 mod 16 is 15, the white entry. Colour numbers above 15 wrap round and
  // are not refused.
  t_ColorBorder(0, 21);
  EXPECT_EQ(record(0).RGBColorBorder, t_PaletteColor(5));
  EXPECT_EQ(hb_->borderColor(0), 0xFF545454u);
  t_ColorBorder(0, 255);
  EXPECT_EQ(hb_->borderColor(0), 0xFFFFFFFFu);
  CaptureOutput out;
  // 8 lies outside the graphic windows 0-7, while 1 is one of them but was never initialised,
  // hence two different lines.
  t_ColorBorder(8, 1);
  t_ColorBorder(1, 1);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"t_ColorBorder: Window is not a graphic window.",
                                                   "t_ColorBorder: Window #1 not initialized."}));
}

TEST_F(WindowGeometryTest, ResizeLayoutFollowsTheMainWindow) {
  t_InstallPlatformHandlers();
  // The frames at the start are kept because the test has to show which layouts a resize leaves
  // alone.
  PlatformRect scroll8 = hb_->scrollViewFrame(8), ruler10 = hb_->rulerFrame(10);
  // No main window: nothing changes.
  hb_->injectResize(9, {0, 0, 700, 500});
  settle();
  EXPECT_EQ(hb_->scrollViewFrame(8), scroll8);
  hb_->runOnMain([&] { hb_->windowFront(9); });
  hb_->injectResize(9, {0, 0, 700, 500});
  settle();
  // Width is 700 less a margin of 20 on each side. Height also loses the title of 28 and a further
  // 15: 500 - 40 - 28 - 15 = 417. Window 8 below has margins of 10 and no such 15: 300 - 20 - 28 =
  // 252.
  EXPECT_EQ(hb_->scrollViewFrame(9), (PlatformRect{20, 20, 660, 500 - 40 - 28 - 15}));
  EXPECT_EQ(hb_->rulerFrame(9).width, 652);
  EXPECT_EQ(hb_->rulerFrame(9).height, 19);
  // Window 10 resized while 9 is main: 10 keeps its layout.
  hb_->injectResize(10, {0, 0, 900, 900});
  settle();
  EXPECT_EQ(hb_->rulerFrame(10), ruler10);
  hb_->runOnMain([&] { hb_->windowFront(8); });
  hb_->injectResize(8, {0, 0, 400, 300});
  settle();
  EXPECT_EQ(hb_->scrollViewFrame(8), (PlatformRect{10, 10, 380, 300 - 20 - 28}));
}

using WindowOperationsTest = WindowSystemTest;

TEST_F(WindowOperationsTest, ShowHideAndFrontOfAnEmulatedWindow) {
  initTextWindow(3, 8, 4, 2);
  {
    t_VideoGuard g(t_VideoLock);
    // A value other than 0 is planted so that the check after hiding proves the reset; a fresh
    // record might hold 0 anyway.
    t_WindowTable[3].UpdateDuration = 99;
  }
  t_WindowVisible(3, true);
  EXPECT_TRUE(hb_->windowVisible(3));
  EXPECT_TRUE(record(3).Visible);
  t_WindowVisible(3, false);
  EXPECT_FALSE(hb_->windowVisible(3));
  EXPECT_FALSE(record(3).Visible);
  EXPECT_EQ(record(3).UpdateDuration, 0);
  // The window is hidden at this point: bringing it to the front must also show it and set Visible
  // in the record.
  t_WindowFront(3);
  EXPECT_TRUE(record(3).Visible);
  EXPECT_EQ(hb_->mainWindow(), 3);
  EXPECT_EQ(t_MainWindowNumber(), 3);
  CaptureOutput out;
  t_WindowVisible(13, true);
  t_WindowFront(200);
  t_WindowCenter(13);
  t_WindowTitleVisible(13, true);
  // The form that reads a title has to return something for a missing window: an empty string,
  // besides its line.
  EXPECT_EQ(t_WindowTitle(13), "");
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "t_WindowVisible: Window does not exist.", "t_WindowFront: Window does not exist.",
                             "t_WindowCenter: Window does not exist.",
                             "t_WindowTitleVisible: Window does not exist.", "t_WindowTitle: Window does not exist."}));
}

TEST_F(WindowOperationsTest, PasteboardWindowReloadsTheClipboardEachTimeItIsShown) {
  hb_->clipboardSetText("eins");
  t_WindowVisible(8, true);
  EXPECT_EQ(hb_->textViewText(8), "eins");
  hb_->clipboardSetText("zwei");
  // Hiding must not load the text, so the view still holds "eins" although the clipboard has moved
  // on. The next showing brings "zwei".
  t_WindowVisible(8, false);
  EXPECT_EQ(hb_->textViewText(8), "eins");
  t_WindowVisible(8, true);
  EXPECT_EQ(hb_->textViewText(8), "zwei");
  EXPECT_GE(hb_->textViewRedisplayCount(8), 2);
}

TEST_F(WindowOperationsTest, MissingTextViewIsReportedWithTheErrorSound) {
  t_InstallPlatformHandlers();
  hb_->setTextViewPresent(9, false);
  // Without a sound the error is heard as a beep. The two calls report a line each, but the count
  // at the end is one beep for both.
  hb_->setSoundAvailable(false);
  CaptureOutput out;
  t_WindowVisible(9, true);
  t_WindowUpdate(9);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "t_WindowVisible: Virtual printer window is nil, resource undefined.",
                             "t_WindowUpdate: Virtual printer window is nil, resource undefined."}));
  EXPECT_FALSE(hb_->windowVisible(9));
  EXPECT_EQ(hb_->beepCount(), 1);
}

TEST_F(WindowOperationsTest, TitleBarTitlesAndCentring) {
  initTextWindow(2, 8, 4, 2);
  t_WindowTitleVisible(2, false);
  EXPECT_EQ(record(2).TitleHeight, 0);
  EXPECT_FALSE(hb_->titleBarShown(2));
  t_WindowTitleVisible(2, true);
  EXPECT_EQ(record(2).TitleHeight, 28);
  // Title changes are not awaited but arrive in order.
  for (int i = 0; i < 20; ++i) t_WindowTitle(2, "Titel " + std::to_string(i));
  // No settle() comes first: reading the title must itself come after the 20 changes still under
  // way, so it sees the last one.
  EXPECT_EQ(t_WindowTitle(2), "Titel 19");
  hb_->runOnMain([&] { hb_->windowSetFrame(11, {0, 0, 920, 200}); });
  // The screen is 1920 wide, so x becomes (1920 - 920) / 2 = 500.
  t_WindowCenter(11);
  EXPECT_EQ(hb_->windowFrame(11).x, 500);
}

TEST_F(WindowOperationsTest, UpdateRedrawsViewsAndTextViews) {
  t_WindowUpdate(0, false);  // before the memory: nothing, silently
  initTextWindow(0, 8, 4, 2);
  int before = hb_->redisplayCount(0);
  t_WindowUpdate(0, false);
  EXPECT_EQ(hb_->redisplayCount(0), before + 1);
  // With true the call does not wait for the redraw, so settle() must run before the count is
  // read. With false the redraw is done on return.
  t_WindowUpdate(0, true);
  settle();
  EXPECT_EQ(hb_->redisplayCount(0), before + 2);
  // On the main thread it runs at once instead of waiting for itself.
  hb_->runOnMain([] { t_WindowUpdate(0, false); });
  EXPECT_EQ(hb_->redisplayCount(0), before + 3);
  int printer = hb_->textViewRedisplayCount(9);
  t_WindowUpdate(9);
  EXPECT_EQ(hb_->textViewRedisplayCount(9), printer + 1);
  CaptureOutput out;
  t_WindowUpdate(11);
  t_WindowUpdate(8, false);
  hb_->setViewPresent(4, false);
  // Window 4 was never initialised, yet the line names the missing view.
  t_WindowUpdate(4, false);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"t_WindowUpdate: Window is not a graphic window.",
                                                   "t_WindowUpdate: Window #4 view is nil, resource undefined."}));
}

TEST_F(WindowOperationsTest, LookupsOfMissingObjects) {
  EXPECT_FALSE(t_ViewForNumber(8));
  EXPECT_FALSE(t_TextViewForNumber(3));
  EXPECT_FALSE(t_WindowForNumber(13));
  EXPECT_EQ(t_WindowForNumber(12), std::optional<uint8_t>(12));
  // 255 is the answer for "no such window", and also for "no main window" below.
  EXPECT_EQ(t_NumberForWindow(99), 255);
  EXPECT_EQ(t_NumberForWindow(kNoWindow), 255);
  EXPECT_EQ(t_MainWindowNumber(), 255);
  hb_->setWindowPresent(10, false);
  EXPECT_EQ(t_NumberForWindow(10), 255);
  EXPECT_TRUE(t_ViewForNumber(7));
  // An emulated window is reached through its view.
  hb_->setViewPresent(7, false);
  EXPECT_FALSE(t_WindowForNumber(7));
  EXPECT_EQ(t_NumberForWindow(7), 255);
}

}  // namespace
}  // namespace tav
