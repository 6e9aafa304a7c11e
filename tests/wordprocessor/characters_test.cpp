// Characters above U+00FF in the document: each is one escape of six bytes
// (an emoji two), the rows wrap by bytes, so one may stand over two rows.
// One table of edits on a small letter at width 10, each checked by the
// document's rows and by the bytes of the file saved afterwards.
#include <functional>

#include "editor_fixture.h"
#include "files.h"
#include "platform/platform.h"
#include "screen/events.h"
#include "tests/temp_folder.h"
#include "wordprocessor/characters.h"
#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/editkeys.h"
#include "wordprocessor/input.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/search.h"
#include "wordprocessor/selection.h"
#include "wordprocessor/typing.h"

namespace tav {
namespace {

// The letter's rows at width 10. – stands over rows 1 and 2 (cells 9, 10,
// then 1-4), ’ over rows 3 and 4, “ begins row 6, 😀 (two escapes) over
// rows 7 and 8; … stands whole in row 3 and „ in row 5.
const std::vector<std::string> kLetter = {
    "abcdefgh\x1B" "2",  "013\x1D" "ij",               // abcdefgh–ij
    "x\x1B" "2026\x1D\x1B" "20", "19\x1Dy",            // x…’y
    "\x1B" "201E\x1D" "2026", "\x1B" "201C\x1D",       // „2026“
    "a\x1B" "D83D\x1D\x1B" "DE", "00\x1D" "b",         // a😀b
};
const std::string kSaved = "abcdefgh–ij\rx…’y\r„2026“\ra😀b";

// The rows a document's file text makes at width 10: each paragraph cut
// after every tenth byte, its rest (maybe empty) ending it.
std::vector<std::string> rowsOf(const std::string& file) {
  const std::string bytes = stringtotext(file, true).Elements;
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = std::min(bytes.find('\r', from), bytes.size());
    std::size_t at = from;
    for (; end - at >= 10; at += 10) rows.push_back(bytes.substr(at, 10));
    rows.push_back(bytes.substr(at, end - at));
    if (end == bytes.size()) return rows;
    from = end + 1;
  }
}

// A key as the key loop hands it on: the editing state first, then the
// movements it passes back.
void key(int64_t code) {
  if (const int64_t passed = TavoliaEditKey(code); passed != 0) TavoliaControlKey(passed);
}

// The selection from (1, 8), the h, to (line, column), cut (Auswahl X).
std::function<void()> cutTo(int64_t line, int64_t column) {
  return [=] {
    TavoliaSelBeginLine = 1;
    TavoliaSelBeginColumn = 8;
    TavoliaSetSelectionEnd(column, line);
    TavoliaAuswahlMenu('X');
  };
}

// A Shift-click on (line, column) from the cursor, then the cut (Auswahl X).
std::function<void()> shiftClickCutTo(int64_t line, int64_t column) {
  return [=] {
    t_Event e;
    t_SetEventModifiers(e, kModShift);
    {
      std::lock_guard lock(t_MouseEventLock);
      t_MouseEventCurrent = e;
    }
    TavoliaMouseClick(TavoliaLeftOffset + column, TavoliaHeaderRows + line);
    TavoliaAuswahlMenu('X');
  };
}

std::function<void()> replaceAll(const std::string& search, const std::string& replacement) {
  return [=] {
    TavoliaSearchText = stringtotext(search, true);
    TavoliaReplaceText = stringtotext(replacement, true);
    TavoliaReplaceAll();
  };
}

const Text kDash = stringtotext("–", true);

struct Row {
  std::string name;
  int64_t line, column;  // the cursor is placed here first
  bool insert;
  std::function<void()> edit;
  std::string saved;                    // the file afterwards
  std::pair<int64_t, int64_t> cursor = {0, 0};  // {0, 0}: not checked
  std::string clipboard = "\x01";       // "\x01": not checked
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

std::vector<Row> rows() {
  std::vector<Row> r = {
      {"LeftFromBehindTheWrappedDash", 2, 5, true, [] { key(8); }, kSaved, {1, 9}},
      {"RightOverTheWrappedDash", 1, 9, true, [] { key(21); }, kSaved, {2, 5}},
      {"RightOverTheEmoji", 7, 2, true, [] { key(21); }, kSaved, {8, 4}},
      {"LeftOverTheEmoji", 8, 4, true, [] { key(8); }, kSaved, {7, 2}},
      {"DownIntoTheDashThenTyping", 1, 2, true, [] { key(10); key('Q'); }, "abcdefgh–Qij\rx…’y\r„2026“\ra😀b", {2, 6}},
      {"DownIntoTheDashThenReturn", 1, 2, true, [] { key(10); key(13); }, "abcdefgh–\rij\rx…’y\r„2026“\ra😀b", {3, 1}},
      {"LineStartInsideTheDashThenTyping", 2, 3, true, [] { key(1); key('Q'); }, "abcdefgh–Qij\rx…’y\r„2026“\ra😀b", {2, 6}},
      {"ClickInsideTheDashThenTyping", 1, 1, true,
       [] { TavoliaMouseClick(TavoliaLeftOffset + 2, TavoliaHeaderRows + 2); key('Q'); },
       "abcdefgh–Qij\rx…’y\r„2026“\ra😀b", {2, 6}},
      {"ClickOnTheDashsSecondCellGoesToItsStart", 1, 1, true,
       [] { TavoliaMouseClick(TavoliaLeftOffset + 10, TavoliaHeaderRows + 1); }, kSaved, {1, 9}},
      {"ReturnInOverwriteModeOntoTheDashsRow", 1, 3, false, [] { key(13); }, kSaved, {2, 5}},
      {"CtrlXBehindTheWrappedDash", 2, 5, true, [] { key(24); }, "abcdefghij\rx…’y\r„2026“\ra😀b", {1, 9}},
      {"CtrlTBehindTheEllipsis", 3, 8, true, [] { key(20); }, "abcdefgh–ij\rx’y\r„2026“\ra😀b", {3, 2}},
      {"BackspaceBehindTheEmoji", 8, 4, true, [] { key(127); }, "abcdefgh–ij\rx…’y\r„2026“\rab", {7, 2}},
      {"DeleteOnTheEmojisSecondHalf", 7, 8, true, [] { key(7); }, "abcdefgh–ij\rx…’y\r„2026“\rab", {7, 2}},
      {"BackspaceAtAParagraphStartJoins", 3, 1, true, [] { key(127); }, "abcdefgh–ijx…’y\r„2026“\ra😀b", {2, 7}},
      {"OverwriteXOverTheEllipsis", 3, 2, false, [] { key('X'); }, "abcdefgh–ij\rxX’y\r„2026“\ra😀b", {3, 3}},
      {"OverwriteXOverTheWrappedApostrophe", 3, 8, false, [] { key('X'); }, "abcdefgh–ij\rx…Xy\r„2026“\ra😀b", {3, 9}},
      {"OverwriteADashOverOneLetter", 7, 1, false, [] { TavoliaTypeCharacter(kDash); },
       "abcdefgh–ij\rx…’y\r„2026“\r–😀b", {7, 7}},
      {"OverwriteADashOverTheEmoji", 7, 2, false, [] { TavoliaTypeCharacter(kDash); },
       "abcdefgh–ij\rx…’y\r„2026“\ra–b", {7, 8}},
      {"InsertADash", 2, 5, true, [] { TavoliaTypeCharacter(kDash); }, "abcdefgh––ij\rx…’y\r„2026“\ra😀b", {3, 1}},
      {"ReplaceAllOfTheEllipsisDigits", 1, 1, true, replaceAll("2026", "2027"),
       "abcdefgh–ij\rx…’y\r„2027“\ra😀b", {0, 0}},
      {"ReplaceAllOfTheQuoteDigitsIgnoringCase", 1, 1, true, replaceAll("201e", "X"), kSaved, {0, 0}},
      {"ReplaceAllOfTheEmojiDigits", 1, 1, true, replaceAll("D83D", "X"), kSaved, {0, 0}},
      {"ReplaceAllOfAWholeEscape", 1, 1, true, replaceAll("…", "..."), "abcdefgh–ij\rx...’y\r„2026“\ra😀b", {0, 0}},
      // A match runs over row ends: a character that wraps is found whole.
      {"ReplaceAllOfAWrappedEscape", 1, 1, true, replaceAll("’", "'"), "abcdefgh–ij\rx…'y\r„2026“\ra😀b", {0, 0}},
      {"FindNextPassesTheEllipsis", 1, 1, true,
       [] { TavoliaSearchText = Text("2026"); key(14); }, kSaved, {5, 7}},
      {"TextKopieren", 1, 1, true, [] { TavoliaAuswahlMenu('S'); }, kSaved, {1, 1},
       "abcdefgh–ij\nx…’y\n„2026“\na😀b"},
  };
  // Backspace and Delete with the cursor placed on each cell of the
  // wrapped dash: on its first row it goes to the dash's start, on the
  // second behind the dash.
  const std::vector<std::pair<int64_t, int64_t>> cells = {{1, 9}, {1, 10}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
  for (const auto& [line, column] : cells) {
    const bool atStart = line == 1;
    const std::string cell = std::to_string(line) + "_" + std::to_string(column);
    r.push_back({"BackspaceAt" + cell, line, column, true, [] { key(127); },
                 atStart ? "abcdefg–ij\rx…’y\r„2026“\ra😀b" : "abcdefghij\rx…’y\r„2026“\ra😀b",
                 atStart ? std::pair<int64_t, int64_t>{1, 8} : std::pair<int64_t, int64_t>{1, 9}});
    r.push_back({"DeleteAt" + cell, line, column, true, [] { key(7); },
                 atStart ? "abcdefghij\rx…’y\r„2026“\ra😀b" : "abcdefgh–j\rx…’y\r„2026“\ra😀b",
                 atStart ? std::pair<int64_t, int64_t>{1, 9} : std::pair<int64_t, int64_t>{2, 5}});
    r.push_back({"CutEndingAt" + cell, 1, 1, true, cutTo(line, column), "abcdefgij\rx…’y\r„2026“\ra😀b",
                 {1, 8}, "h–"});
    r.push_back({"ShiftClickCutEndingAt" + cell, 1, 8, true, shiftClickCutTo(line, column),
                 "abcdefgij\rx…’y\r„2026“\ra😀b", {1, 8}, "h–"});
  }
  return r;
}

class CharacterTest : public EditorTest, public ::testing::WithParamInterface<Row> {
 protected:
  testing::TempFolder dir_{"tavolia-characters"};
};

TEST_P(CharacterTest, EditKeepsEveryCharacterWhole) {
  const Row& r = GetParam();
  setLines(kLetter, 10);
  ASSERT_EQ(TavoliaFileString(TavoliaDocumentText()), kSaved);
  TavoliaFolder = dir_.path().string() + "/";
  TavoliaFileName = "brief.txt";
  TavoliaInsertMode = r.insert;
  hb_->clipboardSetText("\x01");
  TavoliaPlaceCursor(r.column, r.line, true);
  program([&] { r.edit(); });
  // Where the key loop shows the cursor before the next key.
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  EXPECT_EQ(lines(), rowsOf(r.saved));
  if (r.cursor.first != 0) {
    EXPECT_EQ(cursor(), r.cursor);
  }
  if (r.clipboard != "\x01") {
    EXPECT_EQ(hb_->clipboardText(), r.clipboard);
  }
  ASSERT_TRUE(TavoliaSave());
  EXPECT_EQ(readFile(TavoliaFolder + "brief.txt"), r.saved);
}

INSTANTIATE_TEST_SUITE_P(Edits, CharacterTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// The routine itself at the far ends: a surrogate pair over three rows at
// width 10 is found from its last byte, eleven back across two row starts,
// and a lone ESC or an escape with a non-hex digit is a byte of its own.
TEST_F(EditorTest, CharacterAtFindsTheStartFromAnyByte) {
  setLines({"abcdefghi\x1B", "D83D\x1D\x1B" "DE00", "\x1D" "z\x1Bq", "\x1B" "20G3\x1D"}, 10);
  for (int64_t column = 1; column <= 10; ++column) {
    SCOPED_TRACE(column);
    const TavoliaSpan c = TavoliaCharacterAt(2, column);
    EXPECT_EQ(std::make_tuple(c.Line, c.Column, c.Length), std::make_tuple(1, 10, 12));
  }
  const TavoliaSpan last = TavoliaCharacterAt(3, 1);
  EXPECT_EQ(std::make_tuple(last.Line, last.Column, last.Length), std::make_tuple(1, 10, 12));
  const TavoliaSpan z = TavoliaCharacterAt(3, 2);
  EXPECT_EQ(std::make_tuple(z.Line, z.Column, z.Length), std::make_tuple(3, 2, 1));
  const TavoliaSpan lone = TavoliaCharacterAt(3, 3);
  EXPECT_EQ(std::make_tuple(lone.Line, lone.Column, lone.Length), std::make_tuple(3, 3, 1));
  const TavoliaSpan broken = TavoliaCharacterAt(4, 3);
  EXPECT_EQ(std::make_tuple(broken.Line, broken.Column, broken.Length), std::make_tuple(4, 3, 1));
  // Placed inside it the cursor goes behind it, on row 3.
  TavoliaPlaceCursor(5, 2, false);
  EXPECT_EQ(cursor(), pos(3, 2));
}

// The same question asked of a paragraph's bytes as one string gives the
// same character as asked of its rows, from every byte, and a piece that
// holds the reach on each side of the byte answers as the whole.
TEST_F(EditorTest, CharacterInBytesAgreesWithTheRows) {
  const std::string paragraph = "ab\x1B" "2026\x1D\x1B" "D83D\x1D\x1B" "DE00\x1D" "c\x1B" "20\x1B" "20AC\x1D"
                                "\x1B" "DE00\x1D\x1B" "D83D\x1D" "d\x1B" "2013";
  for (const int64_t width : {3, 10, 11, 12}) {
    SCOPED_TRACE(width);
    setLines(wrapped({paragraph}, width), width);
    for (size_t k = 0; k < paragraph.size(); ++k) {
      SCOPED_TRACE(k);
      const int64_t line = 1 + static_cast<int64_t>(k) / width, column = 1 + static_cast<int64_t>(k) % width;
      const TavoliaSpan rows = TavoliaCharacterAt(line, column);
      const TavoliaByteSpan bytes = TavoliaCharacterInBytes(paragraph, k);
      EXPECT_EQ(static_cast<int64_t>(bytes.Start), (rows.Line - 1) * width + rows.Column - 1);
      EXPECT_EQ(static_cast<int64_t>(bytes.Length), rows.Length);
      EXPECT_EQ(TavoliaBoundaryInBytes(paragraph, k),
                TavoliaCharacterBoundary(TavoliaLines, TavoliaLineCount, line, column));
      const size_t from = k - std::min<size_t>(k, TavoliaCharacterReach);
      const TavoliaByteSpan piece =
          TavoliaCharacterInBytes(std::string_view(paragraph).substr(from, 2 * TavoliaCharacterReach + 1), k - from);
      EXPECT_EQ(from + piece.Start, bytes.Start);
      EXPECT_EQ(piece.Length, bytes.Length);
    }
  }
  EXPECT_TRUE(TavoliaBoundaryInBytes(paragraph, paragraph.size()));
  EXPECT_EQ(TavoliaCharacterInBytes(paragraph, paragraph.size()).Length, 0u);
}

// ESC and four hex digits with no GS behind them are six bytes of their own:
// the letter standing where the GS would be does not close a character.
TEST_F(EditorTest, AnEscapeWithoutItsGsIsBytesOfItsOwn) {
  setLines({"ab\x1B" "1234xyz"}, 20);
  for (int64_t column = 3; column <= 8; ++column) {
    SCOPED_TRACE(column);
    const TavoliaSpan c = TavoliaCharacterAt(1, column);
    EXPECT_EQ(std::make_tuple(c.Line, c.Column, c.Length), std::make_tuple(1, column, 1));
  }
  TavoliaInsertMode = true;
  TavoliaPlaceCursor(9, 1, true);
  key(127);  // Backspace behind the x
  EXPECT_EQ(lines(), std::vector<std::string>{"ab\x1B" "1234yz"});
  EXPECT_EQ(cursor(), pos(1, 8));
}

}  // namespace
}  // namespace tav
