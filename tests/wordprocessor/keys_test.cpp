// Every cursor key and every key of the editing state as tables of cases:
// a small document, the cursor, one key, then the document, the cursor, the
// result and the menu state.
#include "editor_fixture.h"
#include "screen/events.h"
#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/editkeys.h"
#include "wordprocessor/keyloop.h"
#include "wordprocessor/menus.h"

namespace tav {
namespace {

const std::vector<std::string> kDoc = {"ab cd", "", "  ef gh", "ij"};

struct MoveCase {
  const char* name;
  int64_t key, line, column;
  int64_t wantLine, wantColumn;
  bool known;
  std::vector<std::string> doc = kDoc;
  int64_t width = 120;
};

// abcdefghi😀z at width 10: the emoji's two escapes fill row 2 and end on
// row 3; row 2 lies wholly inside the character.
const std::vector<std::string> kEmojiRow = {"abcdefghi\x1B", "D83D\x1D\x1B" "DE00", "\x1D" "z"};
// ab…cd at width 10, then efghij: the … stands whole in row 1.
const std::vector<std::string> kEllipsisRow = {"ab\x1B" "2026\x1D" "cd", "efghij"};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class ControlKeyTest : public EditorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ControlKeyTest, MovesTheCursor) {
  const MoveCase& c = GetParam();
  setLines(c.doc, c.width);
  TavoliaCursorLine = c.line;
  TavoliaCursorColumn = c.column;
  EXPECT_EQ(TavoliaControlKey(c.key), c.known);
  EXPECT_EQ(cursor(), pos(c.wantLine, c.wantColumn));
  EXPECT_EQ(lines(), c.doc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlKeyTest,
    ::testing::Values(MoveCase{"LineStart", 1, 3, 5, 3, 1, true}, MoveCase{"TextStart", 2, 3, 5, 1, 1, true},
                      MoveCase{"NextWord", 4, 1, 1, 1, 4, true},
                      MoveCase{"NextWordOverEmptyLineAndBlanks", 4, 1, 4, 3, 3, true},
                      MoveCase{"NextWordOnTheLastWord", 4, 4, 1, 4, 3, true},
                      MoveCase{"TextEnd", 5, 1, 1, 4, 3, true}, MoveCase{"LineEnd", 6, 3, 1, 3, 8, true},
                      MoveCase{"LeftAtColumnOneGoesUp", 8, 2, 1, 1, 6, true},
                      MoveCase{"DeleteKeyPassedOnMovesLeft", 127, 1, 3, 1, 2, true},
                      MoveCase{"TabToTheNextStop", 9, 1, 1, 1, 5, true},
                      MoveCase{"TabBeyondTheLastLinesEnd", 9, 4, 1, 4, 3, true},
                      MoveCase{"DownClampsTheColumn", 10, 1, 5, 2, 1, true},
                      MoveCase{"DownOnTheLastLineGoesToItsEnd", 10, 4, 1, 4, 3, true},
                      MoveCase{"UpClampsTheColumn", 11, 3, 6, 2, 1, true},
                      MoveCase{"UpOnLineOneGoesToColumnOne", 11, 1, 4, 1, 1, true},
                      // A row wholly inside a character is passed over.
                      MoveCase{"UpPassesARowInsideACharacter", 11, 3, 3, 1, 3, true, kEmojiRow, 10},
                      MoveCase{"DownPassesARowInsideACharacter", 10, 1, 5, 3, 3, true, kEmojiRow, 10},
                      MoveCase{"DownFromTheCharactersStart", 10, 1, 10, 3, 3, true, kEmojiRow, 10},
                      // A row where the character begins is one to stand on: at its start.
                      MoveCase{"UpIntoACharacterGoesToItsStart", 11, 2, 5, 1, 3, true, kEllipsisRow, 10},
                      MoveCase{"ReturnGoesToTheNextLine", 13, 1, 3, 2, 1, true},
                      MoveCase{"ReturnOnTheLastLineGoesToItsEnd", 13, 4, 1, 4, 3, true},
                      MoveCase{"PrevWordInsideAWord", 19, 3, 7, 3, 6, true},
                      MoveCase{"PrevWordToThePreviousWord", 19, 3, 6, 3, 3, true},
                      MoveCase{"PrevWordOverBlanksAndAnEmptyLine", 19, 3, 3, 1, 4, true},
                      MoveCase{"PrevWordAtTheStart", 19, 1, 1, 1, 1, true},
                      MoveCase{"TabLeftToThePreviousStop", 20, 3, 7, 3, 5, true},
                      MoveCase{"TabLeftAtTheStart", 20, 1, 1, 1, 1, true},
                      MoveCase{"RightPastTheLineEnd", 21, 1, 6, 2, 1, true},
                      MoveCase{"NoKey", -1, 3, 2, 3, 2, false}, MoveCase{"Zero", 0, 3, 2, 3, 2, false},
                      MoveCase{"FindNextIsNoMovement", 14, 3, 2, 3, 2, false},
                      MoveCase{"Typed", 'a', 3, 2, 3, 2, false}, MoveCase{"HighCode", 200, 3, 2, 3, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, PageAndScrollKeysMoveByTheTextArea) {
  std::vector<std::string> many;
  for (int i = 1; i <= 100; ++i) many.push_back("z" + std::to_string(i));
  setLines(many, 120);  // 41 text rows below 9 header rows
  TavoliaControlKey(3);
  EXPECT_EQ(cursor(), pos(42, 1));
  EXPECT_EQ(TavoliaTopLine, 42);
  TavoliaControlKey(3);
  EXPECT_EQ(cursor(), pos(83, 1));
  EXPECT_EQ(TavoliaTopLine, 60);
  TavoliaControlKey(18);
  EXPECT_EQ(cursor(), pos(42, 1));
  EXPECT_EQ(TavoliaTopLine, 19);
  TavoliaControlKey(25);  // scroll down: one more line at the top, the cursor one line down
  EXPECT_EQ(TavoliaTopLine, 20);
  EXPECT_EQ(cursor(), pos(43, 1));
  TavoliaControlKey(23);
  EXPECT_EQ(TavoliaTopLine, 19);
  EXPECT_EQ(cursor(), pos(42, 1));
  EXPECT_EQ(row(10).substr(0, 3), "z19");
  // A document that fits the text area stays at line 1.
  setLines({"a", "bc"}, 120);
  TavoliaCursorLine = 2;
  TavoliaControlKey(3);
  EXPECT_EQ(TavoliaTopLine, 1);
  EXPECT_EQ(cursor(), pos(2, 3));
  TavoliaControlKey(18);
  EXPECT_EQ(cursor(), pos(1, 2));
}

struct EditCase {
  const char* name;
  std::vector<std::string> before;
  int64_t line, column;
  bool insertMode;
  int64_t key;
  std::string keysAfter;  // what t_GetKey reads next (^^)
  std::vector<std::string> after;
  int64_t wantLine, wantColumn;
  int64_t result;
  int64_t state;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditKeyTest : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeyTest, ActsAndPassesOn) {
  const EditCase& c = GetParam();
  setLines(c.before, 120);
  TavoliaCursorLine = c.line;
  TavoliaCursorColumn = c.column;
  TavoliaInsertMode = c.insertMode;
  for (char k : c.keysAfter) {
    t_Event e;
    e.Kind = 1;
    e.Value = static_cast<uint8_t>(k);
    t_AppendKeyEvent(e);
  }
  const int64_t result = program([&] {
    const int64_t passed = TavoliaEditKey(c.key);
    if (passed != 0) TavoliaControlKey(passed);
    return passed;
  });
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(cursor(), pos(c.wantLine, c.wantColumn));
  EXPECT_EQ(TavoliaMenuState, c.state);
  EXPECT_EQ(t_KeyQueueLength(), 0);  // ^^ uses up the key that ends the number
}

const std::vector<std::string> kAbc = {"abc", "def"};
const std::vector<std::string> kTwelve = {"abcdefghijkl"};

INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeyTest,
    ::testing::Values(
        EditCase{"ForwardDelete", kAbc, 1, 2, true, 7, "", {"ac", "def"}, 1, 2, 0, 0},
        EditCase{"TabInsertsBlanks", kAbc, 1, 1, true, 9, "", {"    abc", "def"}, 1, 5, 0, 0},
        EditCase{"TabInOverwriteModeMoves", kAbc, 1, 1, false, 9, "", kAbc, 2, 1, 0, 0},
        // The stops stand every five columns: one just before a stop goes to it, one on it to the next.
        EditCase{"TabInOverwriteModeJustBeforeAStop", kTwelve, 1, 4, false, 9, "", kTwelve, 1, 5, 0, 0},
        EditCase{"TabInOverwriteModeOnAStop", kTwelve, 1, 5, false, 9, "", kTwelve, 1, 10, 0, 0},
        EditCase{"ReturnSplits", kAbc, 1, 2, true, 13, "", {"a", "bc", "def"}, 2, 1, 0, 0},
        EditCase{"FindNextWithNothingToFindTakesAKey", kAbc, 1, 2, true, 14, "x", kAbc, 1, 2, 0, 0},
        EditCase{"Auswahl", kAbc, 1, 2, true, 15, "", kAbc, 1, 2, 15, 2},
        EditCase{"Drucken", kAbc, 1, 2, true, 16, "", kAbc, 1, 2, 16, 4},
        EditCase{"Ablage", kAbc, 1, 2, true, 17, "", kAbc, 1, 2, 17, 1},
        EditCase{"TabDeleteInInsertMode", {"abcdefghi"}, 1, 9, true, 20, "", {"abcdi"}, 1, 5, 0, 0},
        EditCase{"TabLeftInOverwriteMode", {"abcdefghi"}, 1, 9, false, 20, "", {"abcdefghi"}, 1, 5, 0, 0},
        EditCase{"DeleteLeftPart", kAbc, 1, 3, true, 24, "", {"c", "def"}, 1, 1, 0, 0},
        EditCase{"Suchen", kAbc, 1, 2, true, 26, "", kAbc, 1, 2, 26, 3},
        EditCase{"Esc", kAbc, 1, 2, true, 27, "", kAbc, 1, 2, 27, 0},
        EditCase{"MacroEditor", kAbc, 1, 2, true, 28, "", kAbc, 1, 2, 28, 5},
        EditCase{"CodeTwentyNine", kAbc, 1, 2, true, 29, "", kAbc, 1, 2, 29, 0},
        EditCase{"CharacterByTwoDigitsAndAnEnd", kAbc, 1, 1, true, 30, "65x", {"Aabc", "def"}, 1, 2, 0, 0},
        EditCase{"CharacterByThreeDigits", kAbc, 1, 1, true, 30, "065", {"Aabc", "def"}, 1, 2, 0, 0},
        EditCase{"CharacterAboveTwoFiftyFive", kAbc, 1, 1, true, 30, "256", kAbc, 1, 1, 0, 0},
        EditCase{"CharacterByALetter", kAbc, 1, 1, true, 30, "q", kAbc, 1, 1, 0, 0},
        EditCase{"CharacterOverwrites", kAbc, 1, 1, false, 30, "255", {"\xFF" "bc", "def"}, 1, 2, 0, 0},
        // No line holds a line feed or a carriage return: either code is Return.
        EditCase{"CharacterLineFeedIsReturn", kAbc, 1, 2, true, 30, "010", {"a", "bc", "def"}, 2, 1, 0, 0},
        EditCase{"CharacterCarriageReturnIsReturn", kAbc, 1, 2, true, 30, "13x", {"a", "bc", "def"}, 2, 1, 0, 0},
        EditCase{"CharacterReturnInOverwriteMode", kAbc, 1, 2, false, 30, "013", kAbc, 2, 1, 0, 0},
        EditCase{"DeleteKey", kAbc, 1, 2, true, 127, "", {"bc", "def"}, 1, 1, 0, 0},
        EditCase{"DeleteKeyInOverwriteMode", kAbc, 1, 2, false, 127, "", kAbc, 1, 1, 0, 0},
        EditCase{"Typed", kAbc, 1, 4, true, 'x', "", {"abcx", "def"}, 1, 5, 'x', 0},
        EditCase{"TypedHighCode", kAbc, 1, 1, true, 200, "", {"\xC8" "abc", "def"}, 1, 2, 200, 0},
        EditCase{"ControlKeyPassedOn", kAbc, 2, 3, true, 1, "", kAbc, 2, 1, 1, 0},
        EditCase{"NoKey", kAbc, 2, 3, true, -1, "", kAbc, 2, 3, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A typed key goes into the document as the plain file would bring its
// character: a character the screen's font draws its code (the euro sign
// 164, … 191, π 240, AltGr+keypad 7's ⁷ 229), every other one (½ × å,
// the key map's –, in either typing mode) its escape; so the screen shows
// and the saved file holds what was typed.
TEST_F(EditorTest, TypedCharactersGoInAsTheirFileCharacters) {
  struct Row {
    const char* typed;
    int64_t value;
    bool insertMode;
    std::string bytes;
    const char* saved;
  };
  const std::vector<Row> rows = {
      {"\u00d7", 215, true, "a\x1B" "00D7\x1D" "bc", "\u00d7"},
      {"\u00bd", 189, true, "a\x1B" "00BD\x1D" "bc", "\u00bd"},
      {"\u00bc", 188, true, "a\x1B" "00BC\x1D" "bc", "\u00bc"},
      {"\u00fe", 254, false, "a\x1B" "00FE\x1D" "c", "\u00fe"},
      {"\u00e4", 228, true, "a\xE4" "bc", "\u00e4"},
      {"\u20ac", 164, true, "a\xA4" "bc", "\u20ac"},
      {"\u2026", 191, true, "a\xBF" "bc", "\u2026"},
      {"\u03c0", 240, true, "a\xF0" "bc", "\u03c0"},
      {"\u2264", 197, false, "a\xC5" "c", "\u2264"},
      {"\u2013", 154, false, "a\x1B" "2013\x1D" "c", "\u2013"},  // one character typed over one
      // AltGr with keypad 7 and 0: the map's codes, the superscripts drawn there.
      {"7", 229, true, "a\xE5" "bc", "\u2077"},
      {"", 216, true, "a\xD8" "bc", "\u2070"},
      // The key map's codes of å ¿ ª º are a running program's; the text
      // gets the characters.
      {"\u00e5", 176, true, "a\x1B" "00E5\x1D" "bc", "\u00e5"},
      {"\u00bf", 166, true, "a\x1B" "00BF\x1D" "bc", "\u00bf"},
      {"\u00aa", 131, false, "a\x1B" "00AA\x1D" "c", "\u00aa"},
      {"\u00ba", 183, true, "a\x1B" "00BA\x1D" "bc", "\u00ba"},
      {"\u00c5", 197, true, "a\x1B" "00C5\x1D" "bc", "\u00c5"},
      // Keys without a code of their own carry the character itself.
      {"\u201E", 0x201E, true, "a\x1B" "201E\x1D" "bc", "\u201E"},
      {"\u0144", 0x144, true, "a\x1B" "0144\x1D" "bc", "\u0144"},
      {"\U0001F600", 0x1F600, true, "a\x1B" "D83D\x1D\x1B" "DE00\x1D" "bc", "\U0001F600"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.saved);
    setLines({"abc"}, 120);
    TavoliaCursorLine = 1;
    TavoliaCursorColumn = 2;
    TavoliaInsertMode = r.insertMode;
    t_Event e;
    e.Kind = 1;
    e.Value = r.value;
    e.Description = r.typed;
    t_AppendKeyEvent(e);
    t_Event taken;
    ASSERT_TRUE(t_TakeKeyEvent(&taken));
    EXPECT_EQ(TavoliaEditKey(taken.Value), r.value);
    EXPECT_EQ(lines(), std::vector<std::string>{r.bytes});
    EXPECT_EQ(TavoliaFileString(TavoliaDocumentText()), std::string("a") + r.saved + (r.insertMode ? "bc" : "c"));
  }
}

TEST_F(EditorTest, EscCyclesTheHeaderRowsAndTheTextAreaFollows) {
  setLines({"abc"}, 120);
  std::vector<int64_t> seen;
  for (int i = 0; i < 4; ++i) {
    TavoliaEditKey(27);
    seen.push_back(TavoliaHeaderRows);
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{2, 1, 0, 9}));
  TavoliaEditKey(27);
  EXPECT_EQ(row(3).substr(0, 3), "abc");  // 2 header rows: the text starts in row 3
  EXPECT_EQ(TavoliaTextRows(), 48);
}

TEST_F(EditorTest, MenuKeysChangeTheHelpRowsOnlyWhenAllNineAreShown) {
  setLines({"abc"}, 120);
  TavoliaEditKey(26);
  EXPECT_EQ(row(3).substr(0, 13), " Suchen Men\xFC:");
  EXPECT_EQ(row(1).substr(0, 3), " ^Z");
  TavoliaEndMenu();
  TavoliaEditKey(27);  // 2 header rows
  TavoliaEditKey(15);
  EXPECT_EQ(row(1).substr(0, 3), " ^O");
  EXPECT_EQ(row(3).substr(0, 3), "abc");
  EXPECT_EQ(TavoliaMenuState, 2);
}

TEST_F(EditorTest, InsertModeToggleShowsInTheStatusRowAndHelpRows) {
  setLines({"abc"}, 120);
  TavoliaRedraw();
  EXPECT_EQ(row(1)[4], '*');
  EXPECT_EQ(row(4).substr(90, 3), "ein");
  TavoliaEditKey(31);
  EXPECT_FALSE(TavoliaInsertMode);
  EXPECT_EQ(row(4).substr(90, 3), "aus");
  TavoliaEditKey(31);
  EXPECT_TRUE(TavoliaInsertMode);
}

TEST_F(EditorTest, CopyAndPasteALineThroughTheClipboard) {
  setLines({"Zeile eins", "zwei"}, 120);
  TavoliaSelBeginLine = 1;
  TavoliaSelBeginColumn = 1;
  TavoliaSelEndLine = 1;
  TavoliaSelEndColumn = 11;  // with its paragraph end
  EXPECT_EQ(TavoliaEditKey(12), 0);
  EXPECT_EQ(hb_->clipboardText(), "Zeile eins\n");
  EXPECT_FALSE(TavoliaHasSelection());
  TavoliaCursorLine = 2;
  TavoliaCursorColumn = 5;
  EXPECT_EQ(TavoliaEditKey(22), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Zeile eins", "zweiZeile eins", ""}));
  EXPECT_EQ(cursor(), pos(3, 1));
  // The font's characters come in as their codes, every other character as
  // its escape; a copy gives them back.
  hb_->clipboardSetText("π⁷…≤™†½×å¿ðØ∂");
  TavoliaEditKey(22);
  EXPECT_EQ(lines().back(), "\xF0\xE5\xBF\xC5\xA8\xBD\x1b" "00BD\x1d\x1b" "00D7\x1d\x1b" "00E5\x1d\x1b" "00BF\x1d\x1b"
                            "00F0\x1d\x1b" "00D8\x1d\x1b" "2202\x1d");
  TavoliaSelBeginLine = TavoliaSelEndLine = 3;
  TavoliaSelBeginColumn = 1;
  TavoliaSelEndColumn = 48;
  TavoliaEditKey(12);
  EXPECT_EQ(hb_->clipboardText(), "π⁷…≤™†½×å¿ðØ∂");
}

TEST_F(EditorTest, CopyWithoutSelectionKeepsTheClipboard) {
  setLines({"abc", "def"}, 120);
  hb_->clipboardSetText("alt");
  TavoliaEditKey(12);
  EXPECT_EQ(hb_->clipboardText(), "alt");
  TavoliaSelBeginLine = 1;
  TavoliaSelBeginColumn = 2;
  TavoliaSelEndLine = 2;
  TavoliaSelEndColumn = 2;
  TavoliaEditKey(12);
  EXPECT_EQ(hb_->clipboardText(), "bc\nde");
}

TEST(MacroKeys, LettersShareTheirCapitalsEntry) {
  EXPECT_EQ(TavoliaMacroEntry('a'), 'A');
  EXPECT_EQ(TavoliaMacroEntry('A'), 'A');
  EXPECT_EQ(TavoliaMacroEntry(127), 95);
  EXPECT_EQ(TavoliaMacroEntry(1), 1);
  EXPECT_EQ(TavoliaMacroEntry(0), 0);
  EXPECT_EQ(TavoliaMacroEntry(128), 0);
  EXPECT_EQ(TavoliaMacroEntry(-1), 0);
}

}  // namespace
}  // namespace tav
