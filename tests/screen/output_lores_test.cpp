// Lo-res block graphics: blocks in the colour plane, quarter blocks in the codes.
#include "tests/screen/output_testing.h"

using namespace tav;
using namespace tav::testing;

namespace {
// Plots blocks into a window of 20 by 6 cells and reads them back through the cell planes and
// t_Scrn. SetUp chooses colour 12 on 0 and then turns graphics on, so a test starts with black
// blocks. Full blocks count from 0 and are two to a cell, the upper in the colour byte's high half
// and the lower in its low half; quarter blocks change the cell's code instead.
class LoRes : public ::testing::Test {
 protected:
  void SetUp() override {
    initTestWindow(3, 24, 20, 6);
    t_ColorByte(3, 0xC0);
    t_Graphic(3, true);
  }
};
}  // namespace

TEST_F(LoRes, GraphicMakesEveryCellTwoBlackBlocks) {
  for (int64_t r = 1; r <= 6; ++r)
    for (int64_t c = 1; c <= 20; ++c) {
      ASSERT_EQ(cellCode(3, c, r), 3);
      ASSERT_EQ(cellColor(3, c, r), 0);
    }
  EXPECT_EQ(win(3).TextFirstLine, 1);
  t_Graphic(3, false);
  EXPECT_EQ(win(3).TextFirstLine, 2);  // the last five lines stay text
}

TEST_F(LoRes, PlotSetsTheUpperOrLowerHalfOfACell) {
  t_Plot(3, 0, 0);
  EXPECT_EQ(cellColor(3, 1, 1), 0xC0);
  EXPECT_EQ(cellPixels(3, 1, 1), expectedCell(24, 3, 0xC0));
  EXPECT_EQ(t_Scrn(3, 0, 0), 12);
  EXPECT_EQ(t_Scrn(3, 0, 1), 0);
  t_Color(3, 9);
  t_Plot(3, 0, 1);
  // The second plot must replace only the low half of the byte, so the upper block keeps its 12.
  EXPECT_EQ(cellColor(3, 1, 1), 0xC9);
  EXPECT_EQ(t_Scrn(3, 0, 1), 9);
}

TEST_F(LoRes, ModesScaleAndOffsetTheBlocks) {
  win(3).LoResMode = 1;
  // Mode 1 doubles only x: block 3 covers 6 and 7, which are columns 7 and 8. Row 5 is the lower
  // half of text row 3, hence 0x0C.
  t_Plot(3, 3, 5);
  EXPECT_EQ(cellColor(3, 7, 3), 0x0C);
  EXPECT_EQ(cellColor(3, 8, 3), 0x0C);
  EXPECT_EQ(cellColor(3, 6, 3), 0x00);
  EXPECT_EQ(t_Scrn(3, 3, 5), 12);

  win(3).LoResMode = 2;
  win(3).LoResOffsetX = 10;
  // Mode 2 doubles both directions and adds the offset after scaling: x = 1 gives 2 and 3, then 12
  // and 13.
  t_Plot(3, 1, 1);
  for (int64_t x : {12, 13}) {
    EXPECT_EQ(cellColor(3, x + 1, 2), 0xCC) << x;  // blocks y 2 and 3: both halves of row 2
  }
  EXPECT_EQ(cellColor(3, 15, 2), 0x00);
  EXPECT_EQ(t_Scrn(3, 1, 1), 12);

  win(3).LoResMode = 3;
  EXPECT_EQ(t_Scrn(3, 0, 0), -1);
  win(3).LoResMode = 4;
  CaptureOutput cap;
  t_Plot(3, 0, 0);
  EXPECT_EQ(cap.lines(), std::vector<std::string>{"t_Plot: Illegal graphic mode."});
}

TEST_F(LoRes, BlocksOutsideTheWindowAreIgnoredSilently) {
  const auto before = blocks(3);
  CaptureOutput cap;
  t_Plot(3, 0, 12);
  t_Plot(3, 20, 0);
  t_Plot(3, -1, 0);
  t_PlotHalfSize(3, 40, 0, true);
  EXPECT_EQ(t_Scrn(3, 0, 12), -1);
  EXPECT_EQ(t_Scrn(3, -1, 0), -1);
  // Scaled and offset places that would wrap into the window in 64 bits.
  for (int64_t mode : {0, 1, 2}) {
    win(3).LoResMode = mode;
    win(3).LoResOffsetX = mode == 0 ? 1 : 0;
    // Doubling INT64_MIN + 3 wraps to 6, a valid column, and INT64_MIN wraps to 0. In mode 0 the
    // offset of 1 makes INT64_MAX overflow instead.
    for (int64_t x : {INT64_MIN + 3, INT64_MIN, INT64_MAX}) {
      t_Plot(3, x, 1);
      t_Plot(3, 1, x);
      EXPECT_EQ(t_Scrn(3, x, 1), -1) << mode << " " << x;
      EXPECT_EQ(t_Scrn(3, 1, x), -1) << mode << " " << x;
    }
  }
  EXPECT_EQ(blocks(3), before);
  EXPECT_EQ(cap.text(), "");
}

TEST_F(LoRes, QuarterBlocksRecordTheEmptyQuadrantsInTheCode) {
  struct Row {
    uint8_t code;
    int64_t x, y;
    bool set;
    uint8_t result;
  };
  const Row rows[] = {
      {32, 0, 0, true, 7},   // fill upper left of a blank cell
      {7, 1, 1, true, 6},    // fill lower right
      {7, 0, 0, false, 32},  // empty upper left: all four empty
      {5, 0, 1, false, 7},   // empty lower left
      {5, 1, 1, false, 5},   // already empty
      {0, 1, 0, true, 0},    // all filled stays
      {0, 1, 0, false, 4},
  };
  for (const Row& r : rows) {
    t_PrintSymbol(3, r.code, 0xC0, 3, 2);
    CaptureOutput cap;
    // Cell 3, 2 begins at quarter block 4, 2, because each cell is two quarters wide and two high.
    t_PlotHalfSize(3, 4 + r.x, 2 + r.y, r.set);
    EXPECT_EQ(cellCode(3, 3, 2), r.result) << int(r.code) << " " << r.x << "," << r.y;
    EXPECT_EQ(cap.lines().size(), 1u);
  }
  win(3).LoResMode = 3;
  t_PrintSymbol(3, 32, 0xC0, 1, 1);
  // In mode 3 t_Plot addresses quarter blocks, so 1, 0 fills the upper right of the first cell.
  t_Plot(3, 1, 0);
  EXPECT_EQ(cellCode(3, 1, 1), 11);
}

TEST_F(LoRes, QuarterBlocksOnALetterRedrawItAndReport) {
  t_PrintSymbol(3, 'L', 0x0F, 2, 1);
  CaptureOutput cap;
  // Quarter 3, 1 is the lower right of cell 2, 1. A letter has no quadrants to change, so its code
  // stays and only the current colour 0xC0 is applied.
  t_PlotHalfSize(3, 3, 1, true);
  EXPECT_EQ(cellCode(3, 2, 1), 'L');
  EXPECT_EQ(cellColor(3, 2, 1), 0xC0);
  EXPECT_EQ(cap.lines(),
            std::vector<std::string>{"t_PlotHalfSize: PixelByte = 4C, x = 3, y = 1, Plot position 3"});
}
