// Bitmap graphics: the pixel forms of every depth, the drawing modes, lines,
// ovals, reading back, clearing, and coordinates far outside the block.
#include "screen/graphics.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/screen/output_testing.h"

namespace tav {
namespace {

using namespace tav::testing;
using Points = std::set<std::pair<int64_t, int64_t>>;

// A graphic window of 8 x 4 cells (64 x 64 pixels) cleared to 0.
void freshWindow(uint8_t window, int64_t depth) {
  // Tests call this several times on the same window, so the block, the drawing mode and the pen
  // are all put back by hand and nothing drawn earlier shows up in the next check.
  initTestWindow(window, depth, 8, 4);
  t_VideoGuard g(t_VideoLock);
  t_Window& w = win(window);
  // The multiplication comes before the division because BitDepth / 8 would be 0 at 1 and 4 bits.
  // The 4096 pixels take 512 bytes at 1 bit and 12288 at 24 bits.
  const int64_t bytes = w.Width * w.Height * w.BitDepth / 8;
  std::fill(t_memory.begin() + w.MemoryStart, t_memory.begin() + w.MemoryStart + bytes, 0);
  w.DrawingMode = 0;
  w.PositionX = w.PositionY = 0;
}

// Leaving out the mode sets it back to 0, so a test that wants another mode has to name it in the
// same call that sets the colour.
void setColor(uint8_t window, t_RGBColor c, int64_t mode = 0) {
  t_VideoGuard g(t_VideoLock);
  win(window).RGBColor = c;
  win(window).DrawingMode = mode;
}

// Every pixel that is not 0 (as the raw reader of the test windows sees it).
Points setPixels(uint8_t window) {
  // A pixel drawn with value 0 can't be told from an untouched one, so the line and oval tests
  // draw in white on a block cleared to 0.
  Points out;
  for (int64_t y = 0; y < win(window).Height; ++y)
    for (int64_t x = 0; x < win(window).Width; ++x)
      if (pixel(window, x, y) != 0) out.insert({x, y});
  return out;
}

// Both coordinates are read under one lock, so the pair belongs to a single moment.
std::pair<int64_t, int64_t> pen(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  return {win(window).PositionX, win(window).PositionY};
}

// ---- drawing modes --------------------------------------------------------------

struct ModeRow {
  int64_t depth;
  int64_t mode;
  // Plotted first with mode 0, so it is the value the mode under test finds in the pixel.
  t_RGBColor old;
  t_RGBColor fresh;
  t_RGBColor expected;  // as g_ScrnRGB reads it (alpha 0 at 24 bits)
};

// GoogleTest finds this function through the argument's namespace and uses it to describe a
// failing row. Without it the row would be printed as raw bytes.
void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.depth << " bit, mode " << r.mode; }

class DrawingModes : public ::testing::TestWithParam<ModeRow> {};

// The rows pin the rounding. Mode 1 at 24 bits averages and drops the fraction: (20 + 101) / 2 =
// 60. At 32 bits with alpha 128 the expected values fit two products that are each divided by 255
// and cut before they are added: 20 * 127 / 255 = 9 plus 101 * 128 / 255 = 50 gives 59, whereas
// one division of the sum would give 60.
TEST_P(DrawingModes, CombineNewWithOld) {
  const ModeRow& r = GetParam();
  freshWindow(0, r.depth);
  setColor(0, r.old);
  g_Plot(0, 5, 7);
  setColor(0, r.fresh, r.mode);
  g_Plot(0, 5, 7);
  EXPECT_EQ(g_ScrnRGB(0, 5, 7), r.expected);
  // The first plot already put the pen here, so this shows that the second one doesn't move it
  // elsewhere, even in the rows where the mode leaves the pixel unchanged.
  EXPECT_EQ(pen(0), std::make_pair(int64_t{5}, int64_t{7}));
}

// Colours are {Alpha, Red, Green, Blue}.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawingModes,
    ::testing::Values(
        ModeRow{24, 0, {0, 10, 20, 30}, {0, 200, 100, 50}, {0, 200, 100, 50}},
        ModeRow{24, 1, {0, 10, 20, 31}, {0, 200, 101, 50}, {0, 105, 60, 40}},
        ModeRow{24, 2, {0, 10, 20, 30}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        ModeRow{24, 3, {0, 10, 20, 30}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        ModeRow{24, 4, {0, 10, 20, 30}, {0, 1, 2, 3}, {0, 5, 11, 16}},
        ModeRow{24, 5, {0, 0xF0, 0x0F, 0xFF}, {0, 0x3C, 0x3C, 0x00}, {0, 0x30, 0x0C, 0x00}},
        ModeRow{24, 6, {0, 0xF0, 0x0F, 0xFF}, {0, 0x3C, 0x3C, 0x00}, {0, 0xFC, 0x3F, 0xFF}},
        ModeRow{24, 7, {0, 0xF0, 0x0F, 0xFF}, {0, 0x3C, 0x3C, 0x00}, {0, 0xCC, 0x33, 0xFF}},
        ModeRow{24, 8, {0, 10, 20, 30}, {0, 1, 2, 3}, {0, 10, 20, 30}},
        ModeRow{24, -1, {0, 10, 20, 30}, {0, 1, 2, 3}, {0, 10, 20, 30}},
        ModeRow{32, 0, {9, 10, 20, 30}, {77, 200, 100, 50}, {77, 200, 100, 50}},
        // alpha blend: alpha 0 keeps the old channels, 255 takes the new, alpha byte stays
        ModeRow{32, 1, {9, 10, 20, 30}, {0, 200, 100, 50}, {9, 10, 20, 30}},
        ModeRow{32, 1, {9, 10, 20, 30}, {255, 200, 100, 50}, {9, 200, 100, 50}},
        ModeRow{32, 1, {9, 100, 20, 255}, {128, 200, 101, 0}, {9, 149, 59, 127}},
        ModeRow{32, 2, {9, 10, 20, 30}, {77, 1, 2, 3}, {255, 1, 2, 3}},
        ModeRow{32, 3, {9, 10, 20, 30}, {77, 1, 2, 3}, {9, 1, 2, 3}},
        ModeRow{32, 4, {9, 10, 20, 30}, {77, 1, 2, 3}, {9, 5, 11, 16}},
        ModeRow{32, 5, {9, 0xF0, 0x0F, 0xFF}, {77, 0x3C, 0x3C, 0x00}, {9, 0x30, 0x0C, 0x00}},
        ModeRow{32, 6, {9, 0xF0, 0x0F, 0xFF}, {77, 0x3C, 0x3C, 0x00}, {9, 0xFC, 0x3F, 0xFF}},
        ModeRow{32, 7, {9, 0xF0, 0x0F, 0xFF}, {77, 0x3C, 0x3C, 0x00}, {9, 0xCC, 0x33, 0xFF}},
        ModeRow{32, 8, {9, 10, 20, 30}, {77, 1, 2, 3}, {9, 10, 20, 30}}));

TEST(Graphics, XorTwiceRestoresThePixel) {
  freshWindow(0, 24);
  setColor(0, {0, 12, 34, 56});
  g_Plot(0, 1, 1);
  setColor(0, {0, 0xA5, 0x5A, 0xFF}, 7);
  g_Plot(0, 1, 1);
  // The colour and mode 7 are still set, so the same value is combined a second time and cancels
  // out. For red, 12 ^ 0xA5 = 0xA9, and 0xA9 ^ 0xA5 = 12.
  g_Plot(0, 1, 1);
  EXPECT_EQ(g_ScrnRGB(0, 1, 1), (t_RGBColor{0, 12, 34, 56}));
}

// ---- the small depths -----------------------------------------------------------

TEST(Graphics, OneAndFourBitPixelsTakeTheForegroundOfTextColor) {
  freshWindow(0, 1);
  {
    t_VideoGuard g(t_VideoLock);
    // The foreground is the high four bits, here 9, which sets the pixel.
    win(0).TextColor = 0x90;
  }
  g_Plot(0, 9, 0);
  EXPECT_EQ(pixel(0, 9, 0), 1u);
  EXPECT_EQ(g_Scrn(0, 9, 0), 15);
  {
    t_VideoGuard g(t_VideoLock);
    // Foreground 8 isn't zero and still gives pixel 0, while 9 gave 1, which fits the lowest
    // foreground bit deciding. The background is F, so taking the wrong half of the byte would
    // show.
    win(0).TextColor = 0x8F;
  }
  // The pixel is still set from the plot before, so this one has to write the 0 and not just skip
  // the pixel.
  g_Plot(0, 9, 0);
  EXPECT_EQ(pixel(0, 9, 0), 0u);
  EXPECT_EQ(g_Scrn(0, 9, 0), 0);

  freshWindow(0, 4);
  {
    t_VideoGuard g(t_VideoLock);
    win(0).TextColor = 0x3F;
  }
  g_Plot(0, 0, 0);
  {
    t_VideoGuard g(t_VideoLock);
    win(0).TextColor = 0xA0;
  }
  g_Plot(0, 1, 0);
  // Two pixels share a byte, the left one in the high half. The second plot must therefore keep
  // its neighbour's 3 while it writes A.
  EXPECT_EQ(t_memory[win(0).MemoryStart], 0x3A);
  EXPECT_EQ(g_Scrn(0, 0, 0), 3);
  EXPECT_EQ(g_Scrn(0, 1, 0), 10);
  EXPECT_EQ(g_ScrnRGB(0, 1, 0), t_PaletteColor(10));
}

TEST(Graphics, ReadBackAtEveryDepth) {
  const t_RGBColor c{200, 90, 60, 30};  // grey (90 + 60 + 30) / 3 = 60
  struct Row {
    int64_t depth;
    t_RGBColor rgb;
    // What g_Scrn returns for the same pixel. It is a much rougher value than the RGB one: for
    // this colour, 0 at three depths and 15 at 32 bits.
    int64_t coarse;
  };
  for (const Row& r : {Row{8, {0, 60, 60, 60}, 0}, Row{16, {200, 60, 60, 60}, 0},
                       Row{24, {0, 90, 60, 30}, 0}, Row{32, {200, 90, 60, 30}, 15}}) {
    SCOPED_TRACE(r.depth);
    freshWindow(0, r.depth);
    setColor(0, c);
    // The last pixel of the block, so at each depth its bytes are also the last ones of the block.
    g_Plot(0, 63, 63);
    EXPECT_EQ(g_ScrnRGB(0, 63, 63), r.rgb);
    EXPECT_EQ(g_Scrn(0, 63, 63), r.coarse);
    // Reading outside gives opaque black. By plain address arithmetic, (64, 63) would be the first
    // pixel after the block and (-1, 0) the last one before it.
    EXPECT_EQ(g_ScrnRGB(0, 64, 63), (t_RGBColor{255, 0, 0, 0}));
    EXPECT_EQ(g_ScrnRGB(0, -1, 0), (t_RGBColor{255, 0, 0, 0}));
    EXPECT_EQ(g_Scrn(0, 0, 64), 0);
  }
}

TEST(Graphics, PlotOutsideTheBlockChangesNeitherBlockNorPen) {
  freshWindow(0, 24);
  setColor(0, {0, 255, 255, 255});
  // Puts the pen at a place other than the origin, so that a reset to 0 would be noticed as well
  // as a move.
  g_Plot(0, 3, 4);
  std::vector<uint8_t> before = blocks(0);
  g_Plot(0, -1, 0);
  // Without a check of x, this position would compute to the first pixel of row 1, which lies
  // inside the block. That is why the whole block is compared and not just its edges.
  g_Plot(0, 64, 0);
  g_Plot(0, 0, 64);
  EXPECT_EQ(blocks(0), before);
  EXPECT_EQ(pen(0), std::make_pair(int64_t{3}, int64_t{4}));
}

TEST(Graphics, RefusedWindowsSayWhy) {
  CaptureOutput out;
  g_Plot(8, 0, 0);
  g_DrawOval(9, 0, 0, 1, 1);
  g_FillOval(200, 0, 0, 1, 1);
  // This refusal is reported under the name g_Scrn, as the fourth expected line shows.
  EXPECT_EQ(g_ScrnRGB(12, 0, 0), (t_RGBColor{255, 0, 0, 0}));
  g_ClearScreen(8, 1, 1);
  // The whole list is compared, so a missing line, an extra one or a different order fails the
  // test.
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"g_Plot: Window is not a graphic window.",
                                                  "g_DrawOval: Window is not a graphic window.",
                                                  "g_FillOval: Window is not a graphic window.",
                                                  "g_Scrn: Window is not a graphic window.",
                                                  "g_ClearScreen: Window is not a graphic window."}));
}

TEST(Graphics, WindowNotInitialisedGivesOneLinePerCall) {
  freshWindow(0, 8);  // the toolkit's memory exists
  // 0 stands for "none found". It can't be mistaken for a result because window 0 has just been
  // initialised and the search covers 7 down to 1.
  uint8_t idle = 0;
  for (uint8_t n = 7; n >= 1 && idle == 0; --n)
    if (!win(n).Initialized) idle = n;
  if (idle == 0) GTEST_SKIP() << "every window is in use";
  const std::string n = std::to_string(idle);
  CaptureOutput out;
  g_Plot(idle, 1, 1);
  g_LineTo(idle, 5, 5);
  // An oval of this size has a great many points, yet a single line may appear. The outline's
  // refusal carries the name g_Plot and the fill's carries g_Line.
  g_DrawOval(idle, 0, 0, 500, 500);
  g_FillOval(idle, 0, 0, 500, 500);
  EXPECT_EQ(g_Scrn(idle, 0, 0), 0);
  g_ClearScreen(idle, 0, 0);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"g_Plot: Graphic window #" + n + " not initialized.",
                                                  "g_LineTo: Graphic window #" + n + " not initialized.",
                                                  "g_Plot: Graphic window #" + n + " not initialized.",
                                                  "g_Line: Graphic window #" + n + " not initialized.",
                                                  "g_Scrn: Graphic window #" + n + " not initialized.",
                                                  "g_ClearScreen: Graphic window #" + n + " not initialized."}));
}

// ---- lines and ovals ----------------------------------------------------------------

TEST(Graphics, LineRoundsItsStepsAndMovesThePen) {
  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_Line(0, 0, 0, 3, 1);
  // The exact heights at x = 0 to 3 are 0, 0.33, 0.67 and 1, which round to 0, 0, 1 and 1.
  EXPECT_EQ(setPixels(0), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(pen(0), std::make_pair(int64_t{3}, int64_t{1}));

  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_Plot(0, 10, 10);
  g_LineTo(0, 10, 12);
  g_LineTo(0, 10, 12);  // length 0: its one pixel
  EXPECT_EQ(setPixels(0), (Points{{10, 10}, {10, 11}, {10, 12}}));
}

// A line's end off the block is the pen's all the same (a plot there moves
// no pen), so a chain of lines runs between the points it names.
TEST(Graphics, ALineEndingOffTheBlockLeavesThePenAtItsEnd) {
  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  // Only x = 60 to 63 is inside the block, but the pen has to end at 70.
  g_Line(0, 60, 2, 70, 2);
  EXPECT_EQ(pen(0), std::make_pair(int64_t{70}, int64_t{2}));
  g_LineTo(0, 70, 10);  // wholly off the block
  EXPECT_EQ(pen(0), std::make_pair(int64_t{70}, int64_t{10}));
  // Starts from the pen at (70, 10), so the visible part is level. A pen left at the last visible
  // pixel, (63, 2), would give a slanted line instead.
  g_LineTo(0, 50, 10);
  Points expected;
  for (int64_t x = 60; x < 64; ++x) expected.insert({x, 2});
  for (int64_t x = 50; x < 64; ++x) expected.insert({x, 10});
  EXPECT_EQ(setPixels(0), expected);
  EXPECT_EQ(pen(0), std::make_pair(int64_t{50}, int64_t{10}));
}

TEST(Graphics, SinglePointOvalPlotsFourPixels) {
  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_DrawOval(0, 20, 30, 20, 30);
  // The outline reaches one pixel beyond the right and bottom coordinates it is given, so a box of
  // one point becomes 2 x 2.
  EXPECT_EQ(setPixels(0), (Points{{20, 30}, {21, 30}, {20, 31}, {21, 31}}));
}

TEST(Graphics, OvalOutlineIsSymmetricAndClosed) {
  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_DrawOval(0, 10, 10, 40, 30);
  Points p = setPixels(0);
  // With no pixels at all, the loop below would pass without checking anything.
  ASSERT_FALSE(p.empty());
  for (auto [x, y] : p) {
    // The outline spans x = 10 to 41 and y = 10 to 31, one more than the box on the right and at
    // the bottom. The mirror of x is therefore 10 + 41 - x, and that of y is 10 + 31 - y.
    EXPECT_TRUE(p.count({51 - x, y}) && p.count({x, 41 - y})) << x << "," << y;
    EXPECT_TRUE(x >= 10 && x <= 41 && y >= 10 && y <= 31) << x << "," << y;
  }
  // every row between top and bottom is reached
  for (int64_t y = 10; y <= 31; ++y) {
    bool hit = false;
    for (int64_t x = 0; x < 64; ++x) hit = hit || p.count({x, y});
    EXPECT_TRUE(hit) << y;
  }
}

TEST(Graphics, FilledOvalRows) {
  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_FillOval(0, 0, 0, 4, 2);
  // Unlike the outline, the fill stays within the given corners: x ends at 4 and y at 2. The top
  // and bottom rows shrink to the middle column.
  EXPECT_EQ(setPixels(0), (Points{{2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 2}}));

  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  // A box of zero width still fills one column, with both end rows included.
  g_FillOval(0, 0, 0, 0, 20);
  Points column;
  for (int64_t y = 0; y <= 20; ++y) column.insert({0, y});
  EXPECT_EQ(setPixels(0), column);
}

TEST(Graphics, ClearScreenFillsTheFirstRows) {
  struct Row {
    int64_t depth;
    uint64_t colour;
    std::vector<uint8_t> pixelBytes;  // the bytes of the first pixel (or byte)
  };
  // The 4 bit row shows that only the low half of the colour counts and that it fills both pixels
  // of a byte: 0x13 gives 0x33. At 32 bits an alpha byte of 255 comes before the same three bytes
  // as at 24 bits.
  for (const Row& r : {Row{1, 3, {0xFF}}, Row{4, 0x13, {0x33}}, Row{8, 1, {85}}, Row{16, 1, {255, 85}},
                       Row{24, 6, {0, 0, 0xFF}}, Row{32, 6, {255, 0, 0, 0xFF}}, Row{24, 99, {0, 0, 0}}}) {
    SCOPED_TRACE(r.depth);
    // Of these counts only 3 clears part of the window. Both 0 and 1000 are expected to clear all
    // 64 rows.
    for (int64_t rows : {int64_t{0}, int64_t{3}, int64_t{64}, int64_t{1000}}) {
      freshWindow(0, r.depth);
      {
        t_VideoGuard g(t_VideoLock);
        // 0x77 occurs in none of the expected patterns, so a byte that was not cleared is always
        // noticed.
        std::fill(t_memory.begin() + win(0).MemoryStart,
                  t_memory.begin() + win(0).MemoryStart + 64 * 64 * r.depth / 8, 0x77);
      }
      g_ClearScreen(0, r.colour, rows);
      const int64_t rowBytes = 64 * r.depth / 8, filled = rows == 3 ? 3 : 64;
      const uint8_t* m = t_memory.data() + win(0).MemoryStart;
      const int64_t n = static_cast<int64_t>(r.pixelBytes.size());
      // The pattern repeats every n bytes: at 24 bits, byte 5 is compared with pixelBytes[2].
      for (int64_t i = 0; i < filled * rowBytes; ++i) ASSERT_EQ(m[i], r.pixelBytes[i % n]) << i;
      if (filled < 64) {
        // The first byte after the cleared rows must still hold the old filling.
        EXPECT_EQ(m[filled * rowBytes], 0x77);
      }
    }
  }
}

// ---- coordinates of any size --------------------------------------------------------

// Everything a program can pass: far-away figures return at once, draw only
// inside the block, and still show the part that crosses it.
TEST(Graphics, FarCoordinatesStayInsideTheBlockAndReturn) {
  // The distance from -F to F is 2^63, one more than int64_t can hold, so a plain subtraction of
  // the end points would overflow.
  constexpr int64_t F = int64_t{1} << 62;
  constexpr int64_t kMaxI = std::numeric_limits<int64_t>::max(), kMinI = std::numeric_limits<int64_t>::min();
  for (int64_t depth : {1, 4, 24, 32}) {
    SCOPED_TRACE(depth);
    freshWindow(0, depth);
    setColor(0, {255, 255, 255, 255});
    {
      t_VideoGuard g(t_VideoLock);
      // At 1 and 4 bits the pixels come from TextColor and not from RGBColor, so both are set to
      // make the figures visible at each depth.
      win(0).TextColor = 0xF0;
    }
    const t_Window w = win(0);
    const int64_t bytes = w.Width * w.Height * w.BitDepth / 8;
    // guard bytes on both sides of the block (as far as t_memory reaches)
    const int64_t size = static_cast<int64_t>(t_memory.size());
    // The guard zones are 64 bytes on each side, cut short where t_memory begins or ends.
    const int64_t lo = std::max<int64_t>(0, w.MemoryStart - 64), hi = std::min(size, w.MemoryStart + bytes + 64);
    // Joins the bytes before and after the block into one vector, leaving out the block itself,
    // since the figures may change that.
    auto guard = [&] {
      std::vector<uint8_t> g(t_memory.begin() + lo, t_memory.begin() + w.MemoryStart);
      g.insert(g.end(), t_memory.begin() + w.MemoryStart + bytes, t_memory.begin() + hi);
      return g;
    };
    const std::vector<uint8_t> before = guard();

    g_Line(0, 5, -F, 5, F);          // vertical through the block: its whole column
    g_Line(0, -F, -F, F, F);         // the diagonal
    g_Line(0, kMinI, 0, kMaxI, 0);   // the longest horizontal
    g_Line(0, kMaxI, kMaxI, kMinI, kMinI);
    g_LineTo(0, F, -F);
    g_DrawOval(0, -F, -F, F, F);     // huge, around the block: nothing shows
    g_DrawOval(0, -100000, 10, 100000, 200010);  // radius 10^5, its top crosses the block
    g_DrawOval(0, F, F, F + 1000, F + 1000);     // wholly outside
    g_FillOval(0, -F, -F, F, F);     // huge, covering the block
    g_FillOval(0, kMinI, kMinI, kMaxI, kMaxI);
    g_DrawOval(0, kMinI, kMinI, kMaxI, kMaxI);
    g_FillOval(0, F, -F, F + 5, F);

    // Only the surroundings are compared here. What appears inside the block is checked after the
    // loop, at 8 bits.
    EXPECT_EQ(guard(), before);
  }
  // What crosses the block shows there.
  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_Line(0, 5, -F, 5, F);
  Points column;
  for (int64_t y = 0; y < 64; ++y) column.insert({5, y});
  EXPECT_EQ(setPixels(0), column);

  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_Line(0, -F, -F, F, F);
  Points diagonal;
  // Both ends lie on x = y, so the part crossing the block must hit each (i, i) exactly, despite
  // the length of the line.
  for (int64_t i = 0; i < 64; ++i) diagonal.insert({i, i});
  EXPECT_EQ(setPixels(0), diagonal);

  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_FillOval(0, -F, -F, F, F);
  EXPECT_EQ(setPixels(0).size(), 64u * 64u);

  // The top of an oval of radius 10^5 runs along row 10 across the block.
  freshWindow(0, 8);
  setColor(0, {0, 255, 255, 255});
  g_DrawOval(0, -100000, 10, 100000, 200010);
  Points p = setPixels(0);
  // The oval's centre is at x = 0. Over 63 pixels its edge drops by about 63 * 63 / 200000 = 0.02
  // of a row, so the top must look level.
  for (int64_t x = 0; x < 64; ++x) EXPECT_TRUE(p.count({x, 10})) << x;
  // Allows one extra row for rounding, but nothing further down.
  for (auto [x, y] : p) EXPECT_LE(y, 11) << x;
}

}  // namespace
}  // namespace tav
