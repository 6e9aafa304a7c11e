// Text attributes, colours, areas, positions and reading cells back.
#include "tests/screen/output_testing.h"

using namespace tav;
using namespace tav::testing;

// Sets colours, inverse mode, text areas and tab positions of a test window and checks them in the
// window record or through the reading calls. Each test sets up window 2 afresh, so none depends
// on another's attributes. Refused values leave the earlier state in place, which the tests show
// by setting a good value first. A colour byte holds the foreground in its high and the background
// in its low nibble; 17 as foreground keeps only its low nibble 1, and the drawing colour follows
// the foreground.
TEST(Attributes, ColoursSetTheNibblesAndTheDrawingColour) {
  initTestWindow(2, 24);
  t_Color(2, 17, 2);
  EXPECT_EQ(t_GetColor(2), 0x12);
  EXPECT_EQ(win(2).RGBColor, t_PaletteColor(1));
  t_ColorByte(2, 0xC3);
  EXPECT_EQ(win(2).RGBColor, t_PaletteColor(12));
  t_Color(2, 5);
  EXPECT_EQ(t_GetColor(2), 0x53);
  EXPECT_EQ(win(2).RGBColor, t_PaletteColor(5));
  t_Color(2, 3, 0x1F);  // the background keeps its low nibble
  EXPECT_EQ(t_GetColor(2), 0x3F);
}

TEST(Attributes, InverseNormalAndReverse) {
  initTestWindow(2, 24);
  t_Inverse(2);
  EXPECT_TRUE(win(2).TextInverse);
  // Reverse toggles, so two calls end where they began, whereas Inverse and Normal set a fixed
  // state.
  t_Reverse(2);
  t_Reverse(2);
  EXPECT_TRUE(win(2).TextInverse);
  t_Normal(2);
  EXPECT_FALSE(win(2).TextInverse);
  t_DisplayMode(2, 77);
  EXPECT_EQ(win(2).TextDisplayMode, 77);
}

TEST(Attributes, AreaPairsAreCheckedSeparatelyAndTheCursorGoesHome) {
  initTestWindow(2, 24, 30, 8);
  t_Area(2, 10, 0, 20, 5);
  EXPECT_EQ(win(2).TextFirstColumn, 10);
  EXPECT_EQ(win(2).TextLastColumn, 20);
  EXPECT_EQ(win(2).TextFirstLine, 1);
  EXPECT_EQ(win(2).TextLastLine, 8);
  EXPECT_EQ(win(2).TextHpos, 10);
  EXPECT_EQ(win(2).TextVpos, 1);
  t_Area(2, 5, 3, 4, 6);  // columns refused, lines taken
  EXPECT_EQ(win(2).TextFirstColumn, 10);
  EXPECT_EQ(win(2).TextFirstLine, 3);
  EXPECT_EQ(win(2).TextLastLine, 6);
  t_FullArea(2);
  EXPECT_EQ(win(2).TextFirstColumn, 1);
  EXPECT_EQ(win(2).TextLastLine, 8);
  EXPECT_EQ(win(2).TextVpos, 3);  // the cursor stays
  // The mixed area is the last five lines: 8 - 4 = 4 up to 8.
  t_MixedArea(2);
  EXPECT_EQ(win(2).TextFirstLine, 4);
  EXPECT_EQ(win(2).TextLastLine, 8);
}

TEST(Attributes, MixedAreaOfAWindowBelowFiveLinesStartsAtLineOne) {
  initTestWindow(2, 24, 10, 3);
  t_MixedArea(2);
  EXPECT_EQ(win(2).TextFirstLine, 1);
  EXPECT_EQ(win(2).TextLastLine, 3);
}

TEST(Attributes, TabsCountFromTheAreaButAreBoundedByTheWindow) {
  initTestWindow(2, 24, 30, 8);
  t_Area(2, 10, 2, 20, 6);
  t_Htab(2, 1);
  EXPECT_EQ(win(2).TextHpos, 10);
  EXPECT_EQ(t_Hpos(2), 1);
  t_Htab(2, 21);  // column 30, right of the area but inside the window
  EXPECT_EQ(win(2).TextHpos, 30);
  // Column n lands on 10 + n - 1, so INT64_MAX - 8 is the smallest column whose sum no longer fits
  // into 64 bits.
  for (int64_t column : {int64_t{30}, int64_t{0}, INT64_MAX, INT64_MAX - 8, INT64_MIN}) {
    t_Htab(2, column);  // 39 > 30, below 1, and columns that would wrap: refused
    EXPECT_EQ(win(2).TextHpos, 30) << column;
  }
  t_Vtab(2, 1);  // absolute rows, above the area too
  EXPECT_EQ(t_Vpos(2), 1);
  t_Vtab(2, 9);
  t_Vtab(2, 0);
  EXPECT_EQ(t_Vpos(2), 1);
}

TEST(Attributes, ScreenReadsGiveTheCodeOrMinusOne) {
  initTestWindow(2, 24);
  // Column 10, row 4 is the window's last cell, so the reads at column 11 and row 5 lie just
  // outside.
  t_PrintSymbol(2, 0xE9, 0x0F, 10, 4);
  struct Row {
    int64_t column, row, result;
  };
  for (Row r : {Row{10, 4, 0xE9}, Row{1, 1, 32}, Row{0, 1, -1}, Row{1, 0, -1}, Row{11, 1, -1},
                Row{1, 5, -1}}) {
    CaptureOutput cap;
    EXPECT_EQ(t_ScrnAsc(2, r.column, r.row), r.result);
    EXPECT_EQ(cap.text(), "");
  }
  CaptureOutput cap;
  // A missing window also gives -1, but prints a line, unlike a cell out of range.
  EXPECT_EQ(t_ScrnAsc(6, 1, 1), -1);
  EXPECT_EQ(t_Hpos(6), 0);
  EXPECT_EQ(t_GetColor(9), 0);
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"t_ScrnAsc: Window #6 not initialized.",
                                                   "t_Hpos: Window #6 not initialized.",
                                                   "t_GetColor: Window is not a graphic window."}));
}
