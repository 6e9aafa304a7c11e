// Cursor moves, scrolling, clearing, inverting and the cursor level.
#include "tests/screen/output_testing.h"

using namespace tav;
using namespace tav::testing;

namespace {

// Moves the cursor, scrolls, clears and inverts in a small text window, and checks rows, colours
// and cursor against known contents. The fixture fills window 3, 10 columns by 4 rows, with
// letters that differ from row to row, so a moved row can be recognised. Cursor moves at the edges
// of the text area lead to scrolls, and scrolls and clears stay inside their area or range. The
// parameterised test at the end compares a full-width scroll with a redraw by hand at several bit
// depths.
class Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    initTestWindow(3, 24);
    fill(3);
  }
  // Rows "ABCDEFGHIJ", "KLMNOPQRST", ... with a colour per row.
  static void fill(uint8_t window) {
    // The letters run on from row to row and wrap after Z: row 3 starts at offset 20 with U, row 4
    // at offset 30, which is 4 after the wrap, with E. The colour has the row in its high nibble
    // and the column in its low one, so column 3 of row 2 is 0x23.
    for (int64_t r = 1; r <= win(window).TextHeight; ++r)
      for (int64_t c = 1; c <= win(window).TextWidth; ++c)
        t_PrintSymbol(window, static_cast<uint8_t>('A' + ((r - 1) * 10 + c - 1) % 26),
                      static_cast<uint8_t>(0x10 * r + c % 16), c, r);
  }
  // Writes the record directly, past the checks of the tab calls, so callers must pass a position
  // that suits the test.
  static void at(int64_t column, int64_t row) {
    win(3).TextHpos = column;
    win(3).TextVpos = row;
  }
  static std::pair<int64_t, int64_t> cursor() { return {win(3).TextHpos, win(3).TextVpos}; }
};

}  // namespace

TEST_F(Cursor, RightOnTheLastCellScrollsAndStartsTheLastLine) {
  at(10, 4);
  t_CursorRight(3);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{4}));
  EXPECT_EQ(rowText(3, 1), "KLMNOPQRST");
  EXPECT_EQ(rowText(3, 3), "EFGHIJKLMN");
  EXPECT_EQ(rowText(3, 4), std::string(10, ' '));
}

TEST_F(Cursor, LeftOnTheFirstCellScrollsDownAndEndsTheFirstLine) {
  t_CursorHome(3);
  t_CursorLeft(3);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{10}, int64_t{1}));
  EXPECT_EQ(rowText(3, 1), std::string(10, ' '));
  EXPECT_EQ(rowText(3, 2), "ABCDEFGHIJ");
}

TEST_F(Cursor, ScrollLockKeepsTheTextAndTheCursorOnTheLastLine) {
  // With the lock set, a return on the last line only goes back to column 1; without it the text
  // would move up a row.
  win(3).ScrollLock = true;
  at(5, 4);
  t_Cr(3);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{4}));
  EXPECT_EQ(rowText(3, 1), "ABCDEFGHIJ");
  EXPECT_EQ(rowText(3, 4), "EFGHIJKLMN");
}

TEST_F(Cursor, UpAndDownMoveInsideTheAreaAndScrollAtItsEdges) {
  t_Area(3, 1, 2, 10, 3);
  t_CursorDown(3);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{3}));
  t_CursorDown(3);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{3}));
  EXPECT_EQ(rowText(3, 1), "ABCDEFGHIJ");  // rows outside the area stay
  EXPECT_EQ(rowText(3, 2), "UVWXYZABCD");
  EXPECT_EQ(rowText(3, 3), std::string(10, ' '));
  EXPECT_EQ(rowText(3, 4), "EFGHIJKLMN");
  t_CursorUp(3);
  t_CursorUp(3);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{2}));
  EXPECT_EQ(rowText(3, 2), std::string(10, ' '));
  EXPECT_EQ(rowText(3, 3), "UVWXYZABCD");
}

TEST_F(Cursor, ScrollingAOneLineAreaOnlyBlanksIt) {
  // First and last line are the same, so there is no row to move and only the blanking remains.
  t_Area(3, 1, 2, 10, 2);
  t_ScrollUp(3);
  EXPECT_EQ(rowText(3, 1), "ABCDEFGHIJ");
  EXPECT_EQ(rowText(3, 2), std::string(10, ' '));
  EXPECT_EQ(rowText(3, 3), "UVWXYZABCD");
  t_ScrollDown(3);
  EXPECT_EQ(rowText(3, 3), "UVWXYZABCD");
}

TEST_F(Cursor, ANarrowAreaScrollsOnlyItsOwnColumns) {
  // Only columns 3 to 6 move: row 1 keeps AB and GHIJ and takes MNOP from row 2.
  t_Area(3, 3, 1, 6, 4);
  t_ScrollUp(3);
  EXPECT_EQ(rowText(3, 1), "ABMNOPGHIJ");
  EXPECT_EQ(rowText(3, 4), "EF    KLMN");
  EXPECT_EQ(cellColor(3, 3, 1), 0x23);  // the colours travel with the codes
  t_ScrollDown(3);
  EXPECT_EQ(rowText(3, 1), "AB    GHIJ");
  // Scrolling down brings row 2 its own letters back, while the four cells of row 1 stay lost.
  EXPECT_EQ(rowText(3, 2), "KLMNOPQRST");
}

TEST_F(Cursor, TheCursorLevelNestsAndOnlyItsEdgesDraw) {
  at(2, 2);
  const uint8_t colour = cellColor(3, 2, 2);
  const uint8_t swapped = static_cast<uint8_t>((colour << 4) | (colour >> 4));
  t_CursorOn(3);
  EXPECT_EQ(cellColor(3, 2, 2), swapped);
  t_CursorOn(3);
  t_CursorOff(3);
  EXPECT_EQ(cellColor(3, 2, 2), swapped);
  t_CursorOff(3);
  EXPECT_EQ(cellColor(3, 2, 2), colour);
  EXPECT_EQ(cellPixels(3, 2, 2), expectedCell(24, 'L', colour));
  t_CursorOff(3);  // below 0: the next on only comes back to 0
  // The level went from 0 to -1 and comes back to 0, so unpaired off calls must be made up for
  // before the cursor shows again.
  t_CursorOn(3);
  EXPECT_EQ(cellColor(3, 2, 2), colour);
  EXPECT_EQ(win(3).TextCursorLevel, 0);
  t_CursorOn(3);
  t_CursorReset(3);
  EXPECT_EQ(win(3).TextCursorLevel, 0);
}

TEST_F(Cursor, RectanglesOutsideTheWindowChangeNothingSilently) {
  // Each call breaks one bound: columns reversed, row 5 of 4, column 0, rows reversed, column 11
  // of 10. A bad rectangle is dropped whole, not cut down to the window.
  const auto before = blocks(3);
  CaptureOutput cap;
  t_InvertRect(3, 5, 1, 4, 2);
  t_InvertRect(3, 1, 1, 2, 5);
  t_InvertRect(3, 0, 1, 2, 2);
  t_ClearRect(3, 1, 3, 2, 2);
  t_ClearRect(3, 1, 1, 11, 1);
  EXPECT_EQ(blocks(3), before);
  EXPECT_EQ(cap.text(), "");
}

TEST_F(Cursor, InvertingARectangleTwiceRestoresPictureAndColours) {
  const auto before = blocks(3);
  t_InvertRect(3, 2, 1, 4, 3);
  // Inverting swaps the nibbles, 0x23 to 0x32, inside columns 2 to 4; column 5 just outside keeps
  // 0x25.
  EXPECT_EQ(cellColor(3, 3, 2), 0x32);
  EXPECT_EQ(cellColor(3, 5, 2), 0x25);
  t_InvertRect(3, 2, 1, 4, 3);
  EXPECT_EQ(blocks(3), before);
}

TEST_F(Cursor, ClearingBlanksWithTextColorAndKeepsTheCursor) {
  t_Color(3, 6, 9);
  at(8, 4);
  t_ClearEndOfWindow(3);  // on the last line only the rest of it
  EXPECT_EQ(rowText(3, 4), "EFGHIJK   ");
  EXPECT_EQ(cellColor(3, 9, 4), 0x69);
  EXPECT_EQ(rowText(3, 3), "UVWXYZABCD");
  at(9, 2);
  t_ClearEndOfWindow(3);
  EXPECT_EQ(rowText(3, 2), "KLMNOPQR  ");
  EXPECT_EQ(rowText(3, 3), std::string(10, ' '));
  EXPECT_EQ(cursor(), std::make_pair(int64_t{9}, int64_t{2}));
  t_ClearRect(3, 2, 1, 3, 1);
  EXPECT_EQ(rowText(3, 1), "A  DEFGHIJ");
  EXPECT_EQ(cellPixels(3, 2, 1), expectedCell(24, ' ', 0x69));
}

TEST_F(Cursor, ClearingToTheEndOfLineRightOfTheAreaBlanksNothing) {
  t_Area(3, 1, 1, 5, 4);
  // The cursor stands past the area's last column 5, so the range from 8 to 5 is empty and must
  // not be taken backwards.
  win(3).TextHpos = 8;  // t_Htab bounds by the window, not the area
  const auto before = blocks(3);
  t_ClearEndOfLine(3);
  EXPECT_EQ(blocks(3), before);
}

TEST_F(Cursor, WindowsWithoutTextAreRefusedByName) {
  CaptureOutput cap;
  t_CursorHome(9);
  t_ScrollUp(6);
  t_CursorReset(6);
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"t_CursorHome: Window is not a graphic window.",
                                                   "t_ScrollUp: Window #6 not initialized.",
                                                   "t_CursorReset: Window #6 not initialized."}));
}

// A full-width scroll moves raw bytes; it must leave exactly the picture
// that drawing the moved cells one by one would give.
class FullWidthScroll : public ::testing::TestWithParam<int64_t> {};

// Windows 4 and 5 get the same contents; 4 is scrolled by the call and 5 redrawn cell by cell.
// Codes and colours are computed from row and column, so any source cell can be worked out again
// without reading it back.
TEST_P(FullWidthScroll, EqualsACellByCellRedrawPixelForPixel) {
  const int64_t depth = GetParam();
  for (bool up : {true, false}) {
    for (uint8_t w : {4, 5}) {
      initTestWindow(w, depth, 10, 5);
      t_Color(w, 7, 2);
      for (int64_t r = 1; r <= 5; ++r)
        for (int64_t c = 1; c <= 10; ++c)
          t_PrintSymbol(w, static_cast<uint8_t>(r * 31 + c * 7), static_cast<uint8_t>(r * 37 + c * 11), c, r);
    }
    // The area spans the full width but leaves rows 1 and 5 out, so a move of too many bytes would
    // show there.
    t_Area(4, 1, 2, 10, 4);
    if (up) t_ScrollUp(4);
    else t_ScrollDown(4);
    // Window 5: the same by hand.
    for (int64_t r = 2; r <= 4; ++r) {
      const int64_t source = up ? r + 1 : r - 1;
      for (int64_t c = 1; c <= 10; ++c) {
        // The row that becomes free is 4 when scrolling up and 2 when scrolling down. It has no
        // source inside the area and gets blanks in 0x72, the colour set by t_Color.
        const bool blank = up ? r == 4 : r == 2;
        t_PrintSymbol(5, blank ? 32 : static_cast<uint8_t>(source * 31 + c * 7),
                      blank ? 0x72 : static_cast<uint8_t>(source * 37 + c * 11), c, r);
      }
    }
    EXPECT_EQ(blocks(4), blocks(5)) << (up ? "up" : "down");
  }
}

// The number of bytes in a row depends on the depth, so each depth runs as its own case.
INSTANTIATE_TEST_SUITE_P(Depths, FullWidthScroll, ::testing::Values(1, 4, 8, 16, 24, 32));
