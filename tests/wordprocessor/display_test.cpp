// Placing the cursor, drawing text rows, the character count, mouse clicks,
// the ruler and the tab keys.
#include "editor_fixture.h"
#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/input.h"
#include "wordprocessor/statusline.h"
#include "wordprocessor/typing.h"

namespace tav {
namespace {

// Checks how the word processor turns columns, lines and clicks into cursor positions and screen
// cells. The checks set up a small document, set the shared Tavolia globals they need, call one or
// two editor functions and read the result back from those globals or the screen. Screen rows and
// columns count from 1, and with nine header rows the top line of the view is on row 10. Document
// columns count from 1 too, and a line shorter than the text width has one more position behind
// its last byte, the paragraph end.
struct PlaceCase {
  const char* name;
  std::vector<std::string> lines;
  int64_t column, line;
  // Line comes before column here, the reverse of the inputs above, because the pair is compared
  // with cursor().
  int64_t wantLine, wantColumn;
  int64_t lineCount;
  int beeps;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlaceCursorTest : public EditorTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceCursorTest, ResolvesTheColumn) {
  const PlaceCase& c = GetParam();
  // At width 10 a line of ten bytes is full: it has no paragraph end, and its text goes on in the
  // next line.
  setLines(c.lines, 10);
  TavoliaPlaceCursor(c.column, c.line, true);
  EXPECT_EQ(cursor(), std::make_pair(c.wantLine, c.wantColumn));
  EXPECT_EQ(TavoliaLineCount, c.lineCount);
  EXPECT_EQ(bells_, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceCursorTest,
    ::testing::Values(
        PlaceCase{"RightPastAShortLineGoesToTheNextLine", {"abc", "def"}, 5, 1, 2, 1, 2, 0},
        PlaceCase{"RightPastALineOneShortLandsOnColumnTwo", {"abcdefghi", "def"}, 11, 1, 2, 2, 2, 0},
        PlaceCase{"RightPastAFullLineLandsOnColumnOne", {"abcdefghij", "def"}, 11, 1, 2, 1, 2, 0},
        PlaceCase{"PastAFullLastLineAppendsALine", {"abcdefghij"}, 11, 1, 2, 1, 2, 0},
        PlaceCase{"PastALastLineOneShortAppendsALine", {"abcdefghi"}, 11, 1, 2, 1, 2, 0},
        PlaceCase{"PastAShortLastLineStopsAtItsEnd", {"abc"}, 6, 1, 1, 4, 1, 0},
        PlaceCase{"ColumnZeroIsThePreviousLinesEnd", {"abc", "de"}, 0, 2, 1, 4, 2, 0},
        PlaceCase{"ColumnZeroAfterAFullLineIsItsLastColumn", {"abcdefghij", "de"}, 0, 2, 1, 10, 2, 0},
        PlaceCase{"ColumnZeroOnLineOneWithoutBell", {"abc"}, 0, 1, 1, 1, 1, 0},
        PlaceCase{"NegativeColumnRingsTheBell", {"abc"}, -3, 1, 1, 1, 1, 1},
        PlaceCase{"LineBeyondTheDocument", {"abc", "de"}, 1, 9, 2, 1, 2, 0},
        PlaceCase{"LineZero", {"abc"}, 2, 0, 1, 2, 1, 0},
        PlaceCase{"ColumnBeyondTheWidthOnAShortLastLine", {"abc"}, 500, 1, 1, 4, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ScrollingKeepsTheCursorInViewAndShortDocumentsAtTheTop) {
  std::vector<std::string> many;
  for (int i = 1; i <= 100; ++i) many.push_back("z" + std::to_string(i));
  setLines(many, 120);
  const int64_t rows = TavoliaTextRows();  // 41
  TavoliaPlaceCursor(1, 60, true);
  EXPECT_EQ(TavoliaTopLine, 60 - rows + 1);
  EXPECT_EQ(row(50).substr(0, 3), "z60");
  TavoliaPlaceCursor(1, 5, true);
  EXPECT_EQ(TavoliaTopLine, 5);
  EXPECT_EQ(row(10).substr(0, 2), "z5");
  // A document that just fills the text area keeps its last line on the bottom row.
  many.resize(static_cast<size_t>(rows));
  setLines(many, 120);
  TavoliaTopLine = 3;
  TavoliaPlaceCursor(1, rows, true);
  EXPECT_EQ(TavoliaTopLine, 1);
  // A shorter one is never scrolled away from line 1.
  setLines({"a", "b"}, 120);
  TavoliaPlaceCursor(1, 2, true);
  EXPECT_EQ(TavoliaTopLine, 1);
}

TEST_F(EditorTest, ACharacterCountIsLineLengthsPlusParagraphEnds) {
  struct Row {
    std::vector<std::string> lines;
    int64_t count;
  };
  // "ab" and "c" give 2 + 1 bytes and one paragraph end, 4 in all. The full line "abcdefghij" adds
  // no end, so 10 + 1 stays 11.
  for (const Row& r : {Row{{"ab", "c"}, 4}, Row{{""}, 0}, Row{{"abcdefghij", "k"}, 11}, Row{{"a", "", "b"}, 4}}) {
    setLines(r.lines, 10);
    EXPECT_EQ(TavoliaCountChars(0, 0), r.count);
  }
  TavoliaLineCount = 0;
  EXPECT_EQ(TavoliaCountChars(0, 0), 0);
}

TEST_F(EditorTest, TheCountIsPrintedAtItsPlaceAndTheRestOfTheRowCleared) {
  setLines({"Gr\xFC\xDF" "e"}, 120);
  TavoliaPutCells(100, 1, std::string(21, 'x'), t_GetColor(0), false);
  TavoliaCountChars(111, 1);
  // The substring covers columns 100 to 120: eleven x up to 110 stay, the count is at 111, and the
  // nine cells behind it are blanked.
  EXPECT_EQ(row(1).substr(99, 21), "xxxxxxxxxxx5         ");
}

TEST_F(EditorTest, ARowShowsMarginsTextControlBytesAndTheParagraphEndMark) {
  // The literal is split because "\x01c" would be read as one hex escape. Byte 1 is drawn as A,
  // the letter 64 codes higher.
  setLines({std::string("ab\x01") + "c", "klmnopqrst"}, 10);
  TavoliaHeaderRows = 9;
  TavoliaDrawTextRows();
  // Width 10 on 120 columns: 55 margin columns either side.
  EXPECT_EQ(row(10), std::string(55, ' ') + "abAc     <" + std::string(55, ' '));
  EXPECT_EQ(row(11), std::string(55, ' ') + "klmnopqrst" + std::string(55, ' '));
  // The low four bits of a colour are the background, the high four the foreground.
  EXPECT_EQ(colour(1, 10) & 0x0F, 5);           // margin background
  EXPECT_EQ(colour(56, 10), 0x0F);              // black on white
  EXPECT_EQ(colour(58, 10), 0x1F);              // a control byte in colour 1
  EXPECT_EQ(colour(66, 12) & 0x0F, 5);          // below the document the margin colour runs on
  TavoliaShowMargins = false;
  TavoliaLineEndMark = ' ';
  TavoliaDrawTextRows();
  EXPECT_EQ(colour(1, 10), 0x0F);
  EXPECT_EQ(row(10).substr(55, 10), "abAc      ");
}

TEST_F(EditorTest, TheSelectionIsInverseWithItsParagraphEnd) {
  setLines({"abc", "def"}, 120);
  TavoliaSelBeginLine = 1;
  TavoliaSelBeginColumn = 2;
  TavoliaSelEndLine = 1;
  // Column 4 is the paragraph end of "abc", so the mark in column 120 turns inverse along with
  // "bc".
  TavoliaSelEndColumn = 4;
  TavoliaDrawTextRows();
  EXPECT_EQ(colour(1, 10), 0x0F);
  EXPECT_EQ(colour(2, 10), 0xF0);
  EXPECT_EQ(colour(3, 10), 0xF0);
  EXPECT_EQ(colour(120, 10), 0xF0);  // the selected paragraph end's mark
  EXPECT_EQ(colour(1, 11), 0x0F);
}

TEST_F(EditorTest, PageBreaksMarkTheFirstLineOfEachSheet) {
  setLines({"a", "b", "c", "d", "e"}, 120);
  TavoliaShowPageBreaks = true;
  TavoliaLinesPerSheet = 2;
  TavoliaDrawTextRows();
  std::string marks;
  for (int64_t r = 10; r <= 14; ++r) marks.push_back(row(r)[119]);
  EXPECT_EQ(marks, "#<#<#");
}

TEST_F(EditorTest, ClicksPlaceTheCursorSelectOrDeselect) {
  setLines({"abc", "defgh"}, 120);
  TavoliaCursorLine = 2;
  TavoliaCursorColumn = 4;
  auto click = [](int64_t column, int64_t r, uint64_t mods) {
    t_Event e;
    t_SetEventModifiers(e, mods);
    {
      // The click function gets only a column and a row, so the modifiers travel in the shared
      // current event. The inner block ends the lock before the click is handled.
      std::lock_guard lock(t_MouseEventLock);
      t_MouseEventCurrent = e;
    }
    return TavoliaMouseClick(column, r);
  };
  // Right of a short line's end: its paragraph end.
  EXPECT_FALSE(click(50, 10, 0));
  EXPECT_EQ(cursor(), pos(1, 4));
  // Shift-click above the cursor selects from there to the cursor.
  TavoliaCursorLine = 2;
  TavoliaCursorColumn = 4;
  EXPECT_TRUE(click(2, 10, kModShift));
  EXPECT_EQ((std::vector<int64_t>{TavoliaSelBeginLine, TavoliaSelBeginColumn, TavoliaSelEndLine, TavoliaSelEndColumn}),
            (std::vector<int64_t>{1, 2, 2, 4}));
  EXPECT_TRUE(click(1, 11, kModCommand));
  EXPECT_FALSE(TavoliaHasSelection());
  // Below the document, and on help rows: nothing.
  EXPECT_FALSE(click(1, 20, 0));
  EXPECT_EQ(cursor(), pos(2, 1));
  EXPECT_FALSE(click(3, 4, 0));
}

TEST_F(EditorTest, DefaultRulersAndOffsetsFollowTheWidth) {
  setLines({""}, 120);
  EXPECT_EQ(TavoliaScaleRuler.Elements.substr(0, 20), "L...!....1....!....2");
  EXPECT_EQ(TavoliaScaleRuler.Elements.substr(105, 15), "....1....!....R");
  // Column 115 is the last stop: column 120 has none, though 5, 10 and so on do.
  EXPECT_EQ(TavoliaTabRuler.Elements.substr(110, 10), "....!.....");
  EXPECT_EQ(TavoliaRulerLine, TavoliaScaleRuler);
  // The columns left over are halved, and an odd one goes to the right: 120 - 79 = 41 gives 20 and
  // 21.
  for (auto [width, left, right] : {std::tuple{80, 20, 20}, std::tuple{79, 20, 21}, std::tuple{120, 0, 0}}) {
    setLines({""}, width);
    EXPECT_EQ(TavoliaLeftOffset, left) << width;
    EXPECT_EQ(TavoliaRightOffset, right) << width;
  }
}

TEST_F(EditorTest, TabKeysOfInsertModeFollowTheStops) {
  struct Row {
    int64_t column;
    int64_t blanks;       // inserted by ^I at that column of an empty line
  };
  for (Row r : {Row{1, 4}, Row{5, 5}, Row{118, 3}}) {
    // The line is filled up to the cursor, so the growth in length is exactly the blanks inserted.
    // From column 5, itself a stop, the tab goes on to 10.
    setLines({std::string(static_cast<size_t>(r.column - 1), 'a')}, 120);
    TavoliaCursorColumn = r.column;
    TavoliaInsertTab();
    EXPECT_EQ(TavoliaLineLength(1) + TavoliaLineLength(2), r.column - 1 + r.blanks) << r.column;
  }
  // From 118 the cursor passes the last column and moves on to the next line.
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  EXPECT_EQ(cursor(), pos(2, 1));

  struct Delete {
    int64_t column;
    std::string left;
    int64_t cursor;
  };
  // Deleting runs back to the stop before the cursor: from 9 to 5 removes "efgh". Column 3 has no
  // stop before it, so the deletion ends at column 1.
  for (Delete d : {Delete{9, "abcdi", 5}, Delete{3, "cdefghi", 1}}) {
    setLines({"abcdefghi"}, 120);
    TavoliaCursorColumn = d.column;
    TavoliaDeleteTab();
    EXPECT_EQ(lines(), std::vector<std::string>{d.left}) << d.column;
    EXPECT_EQ(TavoliaCursorColumn, d.cursor);
  }
}

TEST_F(EditorTest, ARulerClickTogglesAStopThatTheTabKeyUsesAtOnce) {
  setLines({""}, 120);
  TavoliaHeaderRows = 9;
  EXPECT_TRUE(TavoliaMouseClick(5, 9));
  EXPECT_EQ(textbyte(TavoliaTabRuler, 5), '.');
  EXPECT_EQ(textbyte(TavoliaScaleRuler, 5), '!');  // the scale shows the stops as built
  TavoliaInsertTab();
  // With the stop at 5 gone, the tab from column 1 reaches 10, which takes nine blanks.
  EXPECT_EQ(TavoliaLineLength(1), 9);
  EXPECT_TRUE(TavoliaMouseClick(5, 9));
  EXPECT_EQ(textbyte(TavoliaTabRuler, 5), '!');
}

}  // namespace
}  // namespace tav
