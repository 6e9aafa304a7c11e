// Window initialisation: the record, the blocks, their placement, the
// corrections of odd sizes, the refusals and the re-initialisation that
// closes the gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>

#include "windowsystem_fixture.h"

namespace tav {
namespace {

using WindowInitTest = WindowSystemTest;

TEST_F(WindowInitTest, TextFormGivesTheWordProcessorsWindowZero) {
  CaptureOutput out;
  // The text form derives the picture from the cells: 120 columns of 8 pixels and 50 rows of 16
  // give 960 x 800. It also sets up the memory when that has not been done, as the first two
  // captured lines show.
  t_InitWindow(0, 24, 120, 50, 8, "MenloRegular 8x16.font");
  t_Window w = record(0);
  ASSERT_TRUE(w.Initialized);
  EXPECT_EQ(w.Width, 960);
  EXPECT_EQ(w.Height, 800);
  EXPECT_EQ(w.BitDepth, 24);
  EXPECT_EQ(w.TextWidth, 120);
  EXPECT_EQ(w.TextHeight, 50);
  EXPECT_EQ(w.TextLastColumn, 120);
  EXPECT_EQ(w.TextLastLine, 50);
  EXPECT_EQ(w.TextHpos, 1);
  EXPECT_EQ(w.TextColor, 0xC0);
  EXPECT_EQ(w.BorderWidth, 8);
  EXPECT_EQ(w.TitleHeight, 28);
  EXPECT_TRUE(w.QuickUpdate);
  EXPECT_TRUE(w.AutoUpdate);
  EXPECT_EQ(w.RGBColorBorder, t_PaletteColor(5));
  EXPECT_EQ(w.MemoryEnd, 0xFFFFFF);
  // Blocks are taken from the top of the 16 MiB downwards and rounded up. The picture needs 960 *
  // 800 * 3 = 2,304,000 bytes, while the block from 0xDCD000 to 0xFFFFFF has 2,306,048.
  EXPECT_EQ(w.MemoryStart, 0xDCD000);
  EXPECT_EQ(w.TextMemoryEnd, w.MemoryStart - 1);
  // The text block lies directly below the picture. Two bytes per cell make 120 * 50 * 2 = 12,000
  // bytes, rounded up to 0x3000 = 12,288.
  EXPECT_EQ(w.TextMemoryStart, 0xDCA000);
  // High memory is the last free byte, one below the lowest block; the next window's block ends
  // there.
  EXPECT_EQ(t_param_highmemory, 0xDC9FFF);
  EXPECT_EQ(t_DefaultWindow, 0);
  EXPECT_EQ(w.Font.Width, 8);

  // Platform side: size around drawing area, borders and title; title; border colour.
  settle();
  PlatformRect frame = hb_->windowFrame(0);
  EXPECT_EQ(frame.width, 960 + 16);
  EXPECT_EQ(frame.height, 800 + 16 + 28);
  EXPECT_EQ(hb_->viewFrameSet(0), (PlatformRect{8, 8, 960, 800}));
  EXPECT_EQ(hb_->windowTitle(0), "Tavolia");
  EXPECT_EQ(hb_->borderColor(0), 0xFF545454u);

  // The menu tidying of the set-up reports the English menus it does not find.
  std::vector<std::string> lines;
  for (const std::string& l : out.lines())
    if (l.rfind("t_Menu", 0) != 0) lines.push_back(l);
  // The size in the line is the picture's own, 2,304,000 / 1024 = 2250K, not that of the rounded
  // block. The number is written with a point for thousands and a comma for decimals.
  EXPECT_EQ(lines, (std::vector<std::string>{
                             "t_InitMemory: Start.",
                             "t_InitMemory: End.",
                             "t_InitWindow: GraphicWindow #0 Start.",
                             "t_InitWindow: GraphicWindow #0 = 960 x 800 pixel x 24 bit = 2.250,00K "
                             "video-memory = $00DCD000.",
                             "t_InitWindow: GraphicWindow #0 End.",
                         }));
}

TEST_F(WindowInitTest, PixelFormWithoutFontIsAGraphicWindow) {
  t_InitWindow(1, 4, true, 200, 368, 16, 16, t_EmptyFont(), true);
  t_Window w = record(1);
  ASSERT_TRUE(w.Initialized);
  EXPECT_EQ(w.Width, 200);
  EXPECT_EQ(w.Height, 368);
  EXPECT_EQ(w.BitDepth, 4);
  // -1 marks "no text block" throughout the record; 0 would be a valid address or count.
  EXPECT_EQ(w.TextMemoryStart, -1);
  EXPECT_EQ(w.TextMemoryEnd, -1);
  EXPECT_EQ(w.TextWidth, -1);
  EXPECT_EQ(w.TextLastLine, -1);
  settle();
  EXPECT_EQ(hb_->windowTitle(1), "Tavolia-Grafik");
}

struct SizeCase {
  int64_t depth, width, height;
  int64_t wantWidth, wantHeight;
  const char* line;  // the correction line after the prefix, "" for none
};

class WindowSizeCorrection : public WindowSystemTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSizeCorrection, OddSizesAreCorrectedWithALine) {
  const SizeCase& c = GetParam();
  CaptureOutput out;
  t_InitWindow(2, c.depth, false, c.width, c.height, 0, 0, t_EmptyFont(), true);
  t_Window w = record(2);
  ASSERT_TRUE(w.Initialized);
  EXPECT_EQ(w.Width, c.wantWidth);
  EXPECT_EQ(w.Height, c.wantHeight);
  auto lines = out.lines();
  // Whole lines are compared, so the Start and End lines of window 2 cannot match by their common
  // prefix. For a case with an empty line the search must fail, which the check below expects.
  bool found = std::find(lines.begin(), lines.end(), std::string("t_InitWindow: GraphicWindow #2") + c.line) !=
               lines.end();
  EXPECT_EQ(found, *c.line != 0) << out.text();
}

// A size out of range is replaced by 1280 or 800, not moved to the nearest limit. At 4 bit the
// width goes to the nearer multiple of 4 (201 to 200, 203 to 204), but at 1 bit it goes up, 201 to
// 208, although 200 is nearer. The last two cases pass unchanged with the sides 32 and 8192.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSizeCorrection,
    ::testing::Values(SizeCase{8, 20, 100, 1280, 100, " cannot display 20 horizontal pixel."},
                      SizeCase{8, 100, 9000, 100, 800, " cannot display 9000 vertical pixel."},
                      SizeCase{4, 201, 64, 200, 64, " width with 4 bit depth must be a multiple of 4."},
                      SizeCase{4, 203, 64, 204, 64, " width with 4 bit depth must be a multiple of 4."},
                      SizeCase{1, 201, 64, 208, 64, " width with 1 bit depth must be a multiple of 8."},
                      SizeCase{1, 32, 32, 32, 32, ""}, SizeCase{32, 8192, 32, 8192, 32, ""}));

TEST_F(WindowInitTest, UnsupportedDepthLeavesAFormerWindowUninitialisedWithoutBlocks) {
  initTextWindow(0, 8, 10, 4);
  ASSERT_TRUE(record(0).Initialized);
  CaptureOutput out;
  // The window's old blocks are given up before the depth is refused. High memory is therefore
  // back at the top, and the record must not keep addresses of the freed blocks.
  t_InitWindow(0, 12, true, 64, 64, 0, 0, t_EmptyFont(), true);
  t_Window w = record(0);
  EXPECT_FALSE(w.Initialized);
  EXPECT_EQ(w.MemoryStart, -1);
  EXPECT_EQ(t_param_highmemory, 0xFFFFFF);
  auto lines = out.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "t_InitWindow: GraphicWindow #0 unsupported 12 bit depth."),
            lines.end());
}

TEST_F(WindowInitTest, ClearsPixelsAndTextCells) {
  t_InitMemory();
  // Memory is set up first and then filled with a value that no cleared byte has; over zeros, a
  // step that cleared nothing would go unnoticed.
  std::fill(t_memory.begin(), t_memory.end(), 0x77);
  initTextWindow(3, 32, 4, 2);
  t_Window w = record(3);
  // A 32 bit pixel has its alpha in the first byte, so clearing writes FF 00 00 00, opaque black,
  // and not plain zeros.
  for (int64_t i = w.MemoryStart; i < w.MemoryStart + w.Width * w.Height * 4; i += 4) {
    ASSERT_EQ(t_memory[i], 0xFF);
    ASSERT_EQ(t_memory[i + 1] | t_memory[i + 2] | t_memory[i + 3], 0);
  }
  // The text block has two halves: the characters, then the colours. For 4 x 2 cells each plane
  // uses 8 bytes, filled with blanks (32) and the colour 0xC0.
  int64_t plane = (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2;
  for (int64_t c = 0; c < 8; ++c) {
    EXPECT_EQ(t_memory[w.TextMemoryStart + c], 32);
    EXPECT_EQ(t_memory[w.TextMemoryStart + plane + c], 0xC0);
  }
  // The spare bytes after the character plane are not touched.
  EXPECT_EQ(t_memory[w.TextMemoryStart + 8], 0x77);

  initTextWindow(4, 16, 4, 2);
  w = record(4);
  EXPECT_TRUE(std::all_of(t_memory.begin() + w.MemoryStart,
                          t_memory.begin() + w.MemoryStart + w.Width * w.Height * 2,
                          [](uint8_t b) { return b == 0; }));
}

TEST_F(WindowInitTest, InitialisingAgainMovesTheLowerWindowsUpAndKeepsTheirContents) {
  initTextWindow(0, 24, 20, 10);
  t_InitWindow(1, 4, true, 200, 368, 16, 16, t_EmptyFont(), true);
  initTextWindow(2, 8, 10, 4);
  t_Window one = record(1), two = record(2);
  // Marks on the first and the last byte of the picture show a move that is off by one or stops
  // short.
  t_memory[one.MemoryStart] = 0x12;
  t_memory[one.MemoryEnd] = 0x34;
  t_memory[two.TextMemoryStart] = 0x56;
  // What window 0 gives back runs from its text block to the top of memory: 0x12C00 + 0x400 =
  // 0x13000 bytes. Each window below must rise by just this amount.
  const int64_t freed = 0xFFFFFF - record(0).TextMemoryStart + 1;

  CaptureOutput out;
  initTextWindow(0, 24, 20, 10);
  t_Window one2 = record(1), two2 = record(2), zero2 = record(0);
  EXPECT_EQ(one2.MemoryEnd, 0xFFFFFF);
  EXPECT_EQ(one2.MemoryStart, one.MemoryStart + freed);
  EXPECT_EQ(t_memory[one2.MemoryStart], 0x12);
  EXPECT_EQ(t_memory[one2.MemoryEnd], 0x34);
  EXPECT_EQ(two2.TextMemoryStart, two.TextMemoryStart + freed);
  EXPECT_EQ(t_memory[two2.TextMemoryStart], 0x56);
  // Window 0 lost its place at the top and is now the lowest, its new block ending right under
  // window 2's text block.
  EXPECT_LT(zero2.MemoryEnd, two2.TextMemoryStart);
  EXPECT_EQ(zero2.MemoryEnd, two2.TextMemoryStart - 1);
  auto lines = out.lines();
  ASSERT_GE(lines.size(), 4u);
  // 20 x 10 cells are 160 x 160 pixels, at 3 bytes 76,800 = 0x12C00. The text needs 400 bytes and
  // takes a block of 0x400.
  EXPECT_EQ(lines[1], "t_InitWindow: GraphicWindow #0 high memory = $00FFFFFF, graphic block size to delete = $00012C00.");
  EXPECT_EQ(lines[2], "t_InitWindow: GraphicWindow #0 high memory = $00FFFFFF, text block size to delete = $00000400.");
  EXPECT_EQ(lines[3], "t_InitWindow: GraphicWindow #0 moving graphic block for win #1$00FE4000...00FECFFF to00FF7000...00FFFFFF");
}

TEST_F(WindowInitTest, BlocksMoveHighestFirstWhateverTheWindowNumbers) {
  // Window 5 lies above window 3: moving 3 first would overwrite 5.
  initTextWindow(0, 8, 10, 4);
  initTextWindow(5, 8, 10, 4);
  initTextWindow(3, 8, 10, 4);
  t_Window five = record(5), three = record(3);
  // The text block and the picture adjoin, so one loop from TextMemoryStart to MemoryEnd fills
  // everything the window owns.
  for (int64_t i = five.TextMemoryStart; i <= five.MemoryEnd; ++i) t_memory[i] = 0x55;
  for (int64_t i = three.TextMemoryStart; i <= three.MemoryEnd; ++i) t_memory[i] = 0x33;
  // All three windows were made alike, so the gap is as large as one of them and window 3 lands
  // exactly where window 5 was. The new window 0 has another size, which must not influence how
  // far the others move.
  t_InitWindow(0, 8, true, 64, 64, 0, 0, t_EmptyFont(), true);
  five = record(5);
  three = record(3);
  EXPECT_EQ(five.MemoryEnd, 0xFFFFFF);
  EXPECT_TRUE(std::all_of(t_memory.begin() + five.TextMemoryStart, t_memory.begin() + five.MemoryEnd + 1,
                          [](uint8_t b) { return b == 0x55; }));
  EXPECT_TRUE(std::all_of(t_memory.begin() + three.TextMemoryStart, t_memory.begin() + three.MemoryEnd + 1,
                          [](uint8_t b) { return b == 0x33; }));
}

TEST_F(WindowInitTest, NotEnoughMemoryCountsTheTextBlockWithTheGraphicBlock) {
  t_InitMemory();
  // Leave a little over 4 MiB free: a graphic block of 4 MiB fits alone, its
  // text block no longer does.
  t_param_highmemory = 0x10000 + 0x400000 + 0x1000 - 1;
  CaptureOutput out;
  t_InitWindow(0, 8, true, 2048, 2048, 0, 0, testFont(8, 8), true);
  EXPECT_FALSE(record(0).Initialized);
  auto lines = out.lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("has not enough text-video-memory") != l.npos; }),
            lines.end())
      << out.text();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "t_InitWindow: Displaying 256 x 256 characters needs 128,00K text-video-memory."),
            lines.end());

  out.clear();
  // Now the picture alone fails. High memory less 0x10000 is 0x3FFFFF, one byte short of 4 MiB,
  // and shows as 4095K in whole K.
  t_param_highmemory = 0x10000 + 0x3FFFFF;
  t_InitWindow(0, 8, true, 2048, 2048, 0, 0, t_EmptyFont(), true);
  EXPECT_EQ(out.lines()[1], "t_InitWindow: GraphicWindow #0 has not enough graphic-video-memory (4095K available).");
  EXPECT_EQ(out.lines()[2], "t_InitWindow: Displaying 2048 x 2048 pixel x 8 bit needs 4.096,00K video-memory.");
  EXPECT_GE(t_param_highmemory, 0x10000);
}

TEST_F(WindowInitTest, TwoWindowsAtOnceNeverTakeMoreThanIsFree) {
  // The memory must exist before high memory is set by hand; otherwise the first window would set
  // it up and put high memory back to the top.
  t_InitMemory();
  CaptureOutput out;
  // Each round leaves room for one 4 MiB window; two threads ask at once.
  for (int first : {1, 3, 5}) {
    // 5 MiB are free: enough for one picture of 4 MiB, never for two.
    t_param_highmemory = 0x10000 + 0x400000 + 0x100000 - 1;
    // The latch lets both threads go on only when both have arrived, so that their calls overlap
    // as far as possible.
    std::latch start(2);
    auto init = [&](int n) {
      start.arrive_and_wait();
      t_InitWindow(n, 8, true, 2048, 2048, 0, 0, t_EmptyFont(), true);
    };
    std::thread a(init, first), b(init, first + 1);
    a.join();
    b.join();
    t_Window one = record(first), two = record(first + 1);
    // Exactly one may win. Both would mean that each had seen the same free room, neither that one
    // request had spoilt the other.
    EXPECT_NE(one.Initialized, two.Initialized) << first;
    EXPECT_GE((one.Initialized ? one : two).MemoryStart, 0x10000) << first;
    EXPECT_GE(t_param_highmemory, 0x10000 - 1) << first;
  }
}

TEST_F(WindowInitTest, WindowWithoutViewIsRefusedAndGivesItsBlocksBack) {
  // The missing view is noticed after the blocks are taken, so this refusal has to undo them:
  // addresses back to -1, font data dropped, high memory back at the top.
  hb_->setViewPresent(6, false);
  CaptureOutput out;
  initTextWindow(6, 8, 10, 4);
  t_Window w = record(6);
  EXPECT_FALSE(w.Initialized);
  EXPECT_EQ(w.MemoryStart, -1);
  EXPECT_TRUE(w.Font.Data.empty());
  EXPECT_EQ(t_param_highmemory, 0xFFFFFF);
  auto lines = out.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "t_InitWindow: GraphicWindow #6 could not be initialized, resource undefined.");
  EXPECT_EQ(lines.back(), "t_InitWindow: GraphicWindow #6 End.");
  // Retrying leaks nothing either.
  initTextWindow(6, 8, 10, 4);
  EXPECT_EQ(t_param_highmemory, 0xFFFFFF);
}

TEST_F(WindowInitTest, RefusalsBeforeAnyBlockIsTaken) {
  CaptureOutput out;
  t_InitWindow(8, 8, true, 64, 64, 0, 0, t_EmptyFont(), true);
  t_InitWindow(0, 24, 10, 10, 8, "NoSuchFont.font");
  auto lines = out.lines();
  // The window number is checked first, before the memory set-up could write its lines. An unknown
  // font ends the call without an End line.
  EXPECT_EQ(lines.front(), "t_InitWindow: Window is not a graphic window.");
  EXPECT_EQ(lines.back(), "t_InitWindow: Font 'NoSuchFont.font' not found.");
  EXPECT_FALSE(record(0).Initialized);
}

TEST_F(WindowInitTest, HiddenTitleAndScreenFillingBorders) {
  t_InitWindow(2, 8, true, 640, 400, -1, -1, t_EmptyFont(), false);
  t_Window w = record(2);
  EXPECT_EQ(w.TitleHeight, 0);
  // A border of -1 stands for the rest of the screen. The record holds the whole difference, 1920
  // - 640 = 1280 and 1200 - 400 = 800, not half of it for each side.
  EXPECT_EQ(w.BorderWidth, 1920 - 640);
  EXPECT_EQ(w.BorderHeight, 1200 - 400);
  EXPECT_FALSE(hb_->titleBarShown(2));
}

}  // namespace
}  // namespace tav
