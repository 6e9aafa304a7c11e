// The line input editor driven by keys typed through the headless desktop.
#include "screen/lineinput.h"

#include <gtest/gtest.h>

#include "screen/dialogs.h"
#include "screen/output.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/diag.h"

namespace tav {
namespace {

using LineInputTest = TextWindowTest;

// The field holds the euro sign as the code the font draws it at, and the
// characters above U+00FF as escapes.
const std::string kEuroCode = "\u00A4";
const std::string kDash = "\x1b" "2013" "\x1d";
const std::string kPair = "\x1b" "D83D" "\x1d" "\x1b" "DE00" "\x1d";  // an emoji

// ---- modes ----------------------------------------------------------------------

struct ModeRow {
  int64_t mode;
  std::string keys;  // typed one by one; '^' stands for Home
  std::string result;
};
void PrintTo(const ModeRow& r, std::ostream* os) { *os << "mode " << r.mode << " keys " << r.keys; }

class InputModes : public TextWindowTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(InputModes, AcceptOnlyWhatTheModeAllows) {
  const ModeRow& r = GetParam();
  for (char c : r.keys) {
    if (c == '^') {
      key("", 115);  // Home
    } else {
      type(std::string(1, c));
    }
  }
  ret();
  std::string result = program([&] { return t_InputForm(0, "Zahl: ", "", false, r.mode, 20); });
  EXPECT_EQ(result, r.result);
  EXPECT_TRUE(record().InputFinished);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputModes,
    ::testing::Values(ModeRow{3, "1.5E-3", "1,5e-3"}, ModeRow{3, "1,2,3", "1,23"},
                      ModeRow{3, "2e5e", "2e5"}, ModeRow{3, "4-", "4"}, ModeRow{3, "-x7", "-7"},
                      ModeRow{2, "-5-", "-5"}, ModeRow{2, "5^-^-", "--5"}, ModeRow{2, "a1", "1"},
                      ModeRow{4, "-3-7-", "3-7"}, ModeRow{0, "Ab c!", "Ab c!"}));

TEST_F(LineInputTest, FieldNeverReachesTheLastColumn) {
  t_Htab(0, kColumns - 4 - 6);
  type("abcdefg");
  ret();
  std::string result = program([] { return t_InputForm(0, "Name: ", "", false, 0, 50); });
  EXPECT_EQ(result, "abcd");
  EXPECT_EQ(cells(1, kColumns - 4, kColumns - 1), "abcd");
  EXPECT_EQ(cell(kColumns, 1), ' ');
}

TEST_F(LineInputTest, MaxCharactersBoundsTypingAndTheInitialText) {
  type("xyz");
  ret();
  // The full field takes no key; left as it was, it stands for its whole preset.
  EXPECT_EQ(program([] { return t_InputForm(0, "", "abcdef", false, 0, 4); }), "abcdef");
  EXPECT_EQ(record().InputString, "abcd");
  EXPECT_EQ(cells(1, 1, 5), "abcd ");
  t_Cr(0);
  type("xyz");
  ret();
  EXPECT_EQ(program([] { return t_InputForm(0, "", "ab", false, 0, 4); }), "abxy");
}

// A preset longer than its field shows cut. Return on it unedited gives
// the whole preset back, as it was handed in; an edited piece of it is
// refused with a message (which takes a key) and the result is empty, as
// after Esc. A value typed into the emptied field, and an edited preset
// that fits, are taken as they are.
TEST_F(LineInputTest, APresetLongerThanTheFieldComesBackWholeOrNotAtAll) {
  const std::string longer = std::string(67, 'x') + "\x1b" "0416" "\x1d";  // 67 x and Ж: 73 > 70
  std::string cyrillic;
  for (int i = 0; i < 20; ++i) cyrillic += "\x1b" "0416" "\x1d";  // 20 x Ж, 11 of them fit
  const std::string fits(70, 'a'), past(71, 'a');
  struct Row {
    const char* what;
    std::string preset;
    std::function<void()> keys;  // before Return
    std::string result;          // "" and refused: the message comes first
    bool refused;
  };
  const auto backspaces = [this](int n) {
    return [this, n] {
      for (int i = 0; i < n; ++i) key("\x7f", 51);
    };
  };
  const auto none = [] {};
  const std::vector<Row> rows = {
      {"escape past the end unedited", longer, none, longer, false},
      {"escapes unedited", cyrillic, none, cyrillic, false},
      {"one past the field unedited", past, none, past, false},
      {"cursor moved only", cyrillic, [this] { key("", 123), key("", 115); }, cyrillic, false},
      {"escape past the end edited", longer, backspaces(1), "", true},
      {"escapes edited", cyrillic, [this] { key("", 115), type("y"); }, "", true},
      {"one past the field edited", past, backspaces(1), "", true},
      {"at the field's length edited", fits, backspaces(1), std::string(69, 'a'), false},
      {"emptied and typed anew", cyrillic, [this] { ctrl('z'), type("neu"); }, "neu", false},
      {"emptied by backspaces and typed anew", past, [this, backspaces] { backspaces(70)(), type("neu"); }, "neu",
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    t_Vtab(0, 1);
    t_Htab(0, 1);
    r.keys();
    ret();
    auto done = start([&] { return t_InputForm(0, "", r.preset, false, 0, 70); });
    if (r.refused) {
      // The message's first line, or the field's end without it; the key
      // goes in either way, so that no wait is left behind.
      const auto shown = [this] { return rowText(13).find("als das Feld") != std::string::npos; };
      ASSERT_TRUE(waitFor([&] { return shown() || done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
      EXPECT_TRUE(shown()) << "the field ended without the message";
      EXPECT_NE(t_GetScreen(0, "\n").find("Eingabe zu lang"), std::string::npos);
      type(" ");
    }
    EXPECT_EQ(finish(done), r.result);
    for (int64_t row = 12; row <= 16; ++row) EXPECT_EQ(rowText(row), "") << "the message's box is gone";
  }
  // Esc still cancels.
  esc();
  EXPECT_EQ(program([&] { return t_InputForm(0, "", past, false, 0, 70); }), "");
}

// ---- moves and clearing ----------------------------------------------------------------

TEST_F(LineInputTest, WordMovesCrossBlanksOneAtATime) {
  t_InputForm(0, "", "ab  cd", true, 0, 40);
  std::vector<int64_t> left;
  for (int i = 0; i < 3; ++i) {
    t_InputEdit(0, 19);
    left.push_back(record().InputCursorPos);
  }
  EXPECT_EQ(left, (std::vector<int64_t>{4, 3, 0}));
  std::vector<int64_t> right;
  for (int i = 0; i < 4; ++i) {
    t_InputEdit(0, 4);
    right.push_back(record().InputCursorPos);
  }
  EXPECT_EQ(right, (std::vector<int64_t>{3, 4, 6, 6}));
}

TEST_F(LineInputTest, KeysMoveTheCursorAndInsertThere) {
  ctrl('S');
  ctrl('S');
  type("X");
  key("", 115);  // Home
  type("<");
  key("", 119);  // End
  type(">");
  key("", 123);  // Left
  key("", 123);
  key("", 51);   // Backspace
  ret();
  EXPECT_EQ(program([] { return t_InputForm(0, "", "ab  cd", false, 0, 40); }), "<ab X d>");
}

TEST_F(LineInputTest, ClearingKeys) {
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, uint16_t>> keys;
    std::string result;
    bool finished;
  };
  const std::vector<Row> rows = {
      {"Ctrl-X deletes up to the cursor", {{"\x13", 127}, {"\x18", 127}, {"\r", 36}}, "mm", true},
      {"Ctrl-Z clears the field", {{"\x1a", 127}, {"q", 127}, {"\r", 36}}, "q", true},
      {"Esc cancels", {{"\x1b", 53}}, "", false},
      {"Backspace at the start changes nothing", {{"", 115}, {"\x7f", 51}, {"\r", 36}}, "abc mm", true},
      {"Forward delete at the end changes nothing", {{"", 117}, {"\r", 36}}, "abc mm", true},
      {"Forward delete takes the character behind", {{"", 115}, {"", 117}, {"\r", 36}}, "bc mm", true},
      {"Return on an emptied field", {{"\x1a", 127}, {"\r", 36}}, "", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    t_Htab(0, 1);
    for (const auto& [chars, code] : r.keys) key(chars, code);
    std::string result = program([] { return t_InputForm(0, "> ", "abc mm", false, 0, 40); });
    EXPECT_EQ(result, r.result);
    EXPECT_EQ(record().InputFinished, r.finished);
    t_Window w = record();
    // The cells the field no longer uses are blank.
    std::string shown = cells(w.InputVpos, w.InputHpos, w.InputHpos + 5);
    EXPECT_EQ(shown, (r.result + "      ").substr(0, 6));
  }
}

// ---- decimal code entry ---------------------------------------------------------------

TEST_F(LineInputTest, DecimalCodeEntry) {
  struct Row {
    int64_t mode;
    std::string typed;  // after code 30
    std::string result;
  };
  const std::vector<Row> rows = {
      {0, "65x", "A"},          // two digits, the third key ends it and is used up
      {0, "123", "{"},          // three digits at most
      {0, "7x", ""},            // control codes only in mode 1
      {1, "7x", "\x07"},
      {0, "x", ""},             // no digit: the key is used up
      {0, "300", ""},           // above 255: dropped
      {0, "228", "\u00E4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    t_Cr(0);
    key("\x1e");
    type(r.typed);
    ret();
    std::string result = program([&] { return t_InputForm(0, "", "", false, r.mode, 10); });
    EXPECT_EQ(result, r.result);
  }
}

TEST_F(LineInputTest, ControlCodesInTheFieldShowAsLettersAndTheModeEndsAtZero) {
  t_InputForm(0, "", "", true, 1, 10);
  t_InputInsert(0, 7);
  t_InputInsert(0, 'a');
  t_Window w = record();
  EXPECT_EQ(cell(w.InputHpos, w.InputVpos), 'G');
  EXPECT_EQ(cell(w.InputHpos + 1, w.InputVpos), 'a');
  EXPECT_EQ(w.TextDisplayMode, 0);
  EXPECT_EQ(t_InputGetString(0), "\x07" "a");
}

// ---- characters above U+00FF ----------------------------------------------------------

// Typed – … „ € and an emoji go in as the document holds them: … and € as
// the codes the font draws them at (191, 164), the others as escapes, the
// key map's code of – (154) never; number fields take none.
TEST_F(LineInputTest, TypedCharactersGoInAsTheDocumentHoldsThem) {
  type("a");
  key("\u2013", 44, kModOption);      // the key map gives 154
  key("\u2026", 47, kModOption);      // 191
  key("\u201E", 9, kModOption);       // no code of its own
  key("\u20AC", 14, kModOption);      // 164
  key("\U0001F600", 0);
  ret();
  const std::string result = program([] { return t_InputForm(0, "", "", false, 0, 40); });
  const std::string ellipsis = "\u00BF", quote = "\x1b" "201E" "\x1d";
  EXPECT_EQ(result, "a" + kDash + ellipsis + quote + kEuroCode + kPair);
  EXPECT_EQ(t_InputUnescapeText(result), "a\u2013\u2026\u201E\u20AC\U0001F600");
  t_Cr(0);
  type("1");
  key("\u2013", 44, kModOption);
  key("\u201E", 9, kModOption);
  ret();
  EXPECT_EQ(program([] { return t_InputForm(0, "", "", false, 2, 40); }), "1");
}

// A key's own character from U+00A0 to U+00FF goes in as itself, not as
// the code the key map gives a running program (å 176, ¿ 166, ª 131, º 183):
// as its escape where the font draws another character at its number (å ¿
// ª º Å), as its code where it draws it (é); AltGr with keypad 7 keeps the
// map's 229, the ⁷ drawn there, the euro sign its 164.
TEST_F(LineInputTest, TypedLatin1CharactersGoInAsThemselves) {
  key("\u00E5", 0);                     // ring then a
  key("\u00BF", 27, kModOption | kModShift);
  key("\u00AA", 4, kModOption);
  key("\u00BA", 38, kModOption);
  key("\u00C5", 0, kModShift);          // ring then A
  key("7", 89, kModOption);
  key("\u20AC", 14, kModOption);
  key("\u00E9", 19);
  ret();
  const std::string result = program([] { return t_InputForm(0, "", "", false, 0, 40); });
  EXPECT_EQ(result, "\x1b" "00E5\x1d\x1b" "00BF\x1d\x1b" "00AA\x1d\x1b" "00BA\x1d\x1b" "00C5\x1d\u00E5" + kEuroCode +
                        "\u00E9");
  EXPECT_EQ(t_InputUnescapeText(result), "å¿ªºÅ⁷€é");
  EXPECT_EQ(t_InputEscapeText("åx⁷…€¤"), "\x1b" "00E5\x1d" "x\u00E5\u00BF" + kEuroCode + "\x1b" "00A4\x1d");
}

// CR LF is one character of the field: the cursor, Backspace, Delete and
// what is put in find the escapes beside it as they find them elsewhere.
TEST_F(LineInputTest, ACrLfPairIsOneCharacterBesideAnEscape) {
  const std::string preset = "Zeile1\r\n" + kDash + "b";
  struct Row {
    const char* what;
    std::vector<int64_t> codes;
    std::string result;
    int64_t cursor;
  };
  const Row rows[] = {
      {"Backspace", {127}, "Zeile1\r\n" + kDash, 13},
      {"Left, y", {8, 'y'}, "Zeile1\r\n" + kDash + "yb", 14},
      {"Left twice, Backspace takes the pair", {8, 8, 127}, "Zeile1" + kDash + "b", 6},
      {"Left twice, Delete", {8, 8, 7}, "Zeile1\r\nb", 7},
      {"Left twice, Right, x", {8, 8, 21, 'x'}, "Zeile1\r\n" + kDash + "xb", 14},
      {"Left three times, Delete", {8, 8, 8, 7}, "Zeile1" + kDash + "b", 6},
      {"Left three times, Backspace", {8, 8, 8, 127}, "Zeile\r\n" + kDash + "b", 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    t_Cr(0);
    t_InputForm(0, "", preset, true, 0, 40);
    EXPECT_EQ(record().InputCursorPos, 14);
    for (int64_t code : r.codes) t_InputEdit(0, code);
    EXPECT_EQ(t_InputGetString(0), r.result);
    EXPECT_EQ(record().InputCursorPos, r.cursor);
  }
  // An LF put in behind a CR joins it: the cursor stands behind the pair.
  t_Cr(0);
  t_InputForm(0, "", "a\rb", true, 1, 40);
  t_InputEdit(0, 8);
  t_InputInsert(0, 10);
  t_InputInsert(0, 'x');
  EXPECT_EQ(t_InputGetString(0), "a\r\nxb");
  // The field's length counts the pair once.
  EXPECT_EQ(t_InputLeft("a\r\n" + kDash + "b", 8), "a\r\n" + kDash);
  EXPECT_EQ(t_InputLeft("a\r\n" + kDash + "b", 7), "a\r\n");
}

// A preset's control codes are drawn as letters, as its escapes are: a form
// feed, a vertical tab or a Ctrl-Z in it never clears the window, the rest
// of it, or the field's row.
TEST_F(LineInputTest, APresetsControlCodesAreDrawnNotActedOn) {
  t_Print(0, "oben");
  t_Vtab(0, 3);
  t_Htab(0, 1);
  t_Print(0, "Feld-Zeile");
  t_Vtab(0, 5);
  t_Htab(0, 1);
  t_Print(0, "unten");
  t_Vtab(0, 3);
  t_Htab(0, 1);
  t_InputForm(0, "Name: ", "x\x0B\x0C\x1Ay", true, 0, 40);
  EXPECT_EQ(cells(1, 1, 6), "oben  ");
  EXPECT_EQ(cells(3, 1, 12), "Name: xKLZy ");
  EXPECT_EQ(cells(5, 1, 6), "unten ");
  EXPECT_EQ(record().TextDisplayMode, 0);
  EXPECT_EQ(t_InputGetString(0), "x\x0B\x0C\x1Ay");
}

// The cursor steps over an escape, Backspace and Delete take it whole, and
// the initial text is never cut inside one.
TEST_F(LineInputTest, AnEscapeIsEditedAsOneCharacter) {
  t_InputForm(0, "", "a" + kDash + "b" + kPair + "c", true, 0, 40);
  std::vector<int64_t> left, right;
  for (int i = 0; i < 6; ++i) {
    t_InputEdit(0, 8);
    left.push_back(record().InputCursorPos);
  }
  EXPECT_EQ(left, (std::vector<int64_t>{20, 8, 7, 1, 0, 0}));
  for (int i = 0; i < 6; ++i) {
    t_InputEdit(0, 21);
    right.push_back(record().InputCursorPos);
  }
  EXPECT_EQ(right, (std::vector<int64_t>{1, 7, 8, 20, 21, 21}));
  t_InputEdit(0, 8);
  t_InputEdit(0, 127);  // the emoji
  EXPECT_EQ(t_InputGetString(0), "a" + kDash + "bc");
  EXPECT_EQ(record().InputCursorPos, 8);
  t_InputEdit(0, 2);
  t_InputEdit(0, 21);
  t_InputEdit(0, 7);  // the dash
  EXPECT_EQ(t_InputGetString(0), "abc");
  EXPECT_EQ(record().InputCursorPos, 1);
  EXPECT_EQ(cells(1, 1, 22), "abc" + std::string(19, ' '));
  t_Cr(0);
  EXPECT_EQ(t_InputForm(0, "", "ab" + kDash, true, 0, 7), "ab");
  t_Cr(0);
  EXPECT_EQ(t_InputForm(0, "", "ab" + kDash, true, 0, 8), "ab" + kDash);
  EXPECT_EQ(t_InputLeft("a" + kPair + "b", 12), "a");
  EXPECT_EQ(t_InputLeft("a" + kPair + "b", 13), "a" + kPair);
}

// ---- clipboard ----------------------------------------------------------------------------

TEST_F(LineInputTest, CopyPutsTheRealCharacterOnTheClipboard) {
  ctrl('L');
  ret();
  std::string field = "x\x1b" "00E9\x1dy";
  EXPECT_EQ(program([&] { return t_InputForm(0, "", field, false, 0, 20); }), field);
  EXPECT_EQ(hb_->clipboardText(), "x\u00E9y");
}

TEST_F(LineInputTest, PasteKeepsTheFieldOpenAndTheTextIntact) {
  hb_->clipboardSetText("a\u20ACb");
  ctrl('V');
  type("c");
  ret();
  std::string result = program([] { return t_InputForm(0, "", "", false, 0, 40); });
  EXPECT_EQ(result, "a" + kEuroCode + "bc");
  EXPECT_TRUE(record().InputFinished);
  EXPECT_EQ(t_InputUnescapeText(result), "a\u20ACbc");
}

TEST_F(LineInputTest, PasteTakesOnlyTheFirstLine) {
  for (const char* clip : {"eins\nzwei", "eins\r\nzwei", "eins\rzwei"}) {
    SCOPED_TRACE(clip);
    t_Cr(0);
    hb_->clipboardSetText(clip);
    ctrl('V');
    ret();
    EXPECT_EQ(program([] { return t_InputForm(0, "", "", false, 0, 40); }), "eins");
  }
}

TEST_F(LineInputTest, PasteFollowsTheModeAndTheLength) {
  hb_->clipboardSetText("1\u20AC2.5x");
  ctrl('V');
  ret();
  EXPECT_EQ(program([] { return t_InputForm(0, "", "", false, 3, 40); }), "12,5");
  t_Cr(0);
  hb_->clipboardSetText("ab\u2013");  // the escape does not fit whole: left out
  ctrl('V');
  ret();
  EXPECT_EQ(program([] { return t_InputForm(0, "", "", false, 0, 6); }), "ab");
}

// A ¤ pasted into a field that holds a text is the euro sign's 164, as in
// the document the text goes into; a file name's field keeps it ¤ (its
// escape), and the next field set up holds a text again.
TEST_F(LineInputTest, APastedCurrencySignIsTheEuroSignOutsideNames) {
  struct Row {
    const char* what;
    bool name;
    std::string field;
  };
  const std::vector<Row> rows = {
      {"a name", true, "5\x1b" "00A4\x1d" + kEuroCode},
      {"a text", false, "5" + kEuroCode + kEuroCode},
  };
  hb_->clipboardSetText("5\u00A4\u20AC");
  for (const Row& r : rows) {
    t_Cr(0);
    const std::string field = program([&] {
      t_InputForm(0, "", "", true, 0, 40);
      if (r.name) t_InputHoldsName(0);
      t_InputEdit(0, 22);
      return t_InputGetString(0);
    });
    EXPECT_EQ(field, r.field) << r.what;
  }
}

// ---- escapes ---------------------------------------------------------------------------------

TEST(InputEscapes, EscapeAndUnescape) {
  struct Row {
    std::string clip, field;
  };
  const std::vector<Row> rows = {
      {"", ""},
      {"\u00E9a", "\u00E9a"},
      {"\u20AC", kEuroCode},
      {"\u00A4", "\x1b" "00A4" "\x1d"},  // a name's own ¤ stays ¤
      {"a\u2013b", "a" + kDash + "b"},
      {"a\nb", "a\rb"},
      {"\U0001F600", kPair},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(t_InputEscapeText(r.clip), r.field) << r.clip;
    if (r.clip.find('\n') == std::string::npos) {
      EXPECT_EQ(t_InputUnescapeText(r.field), r.clip);
    }
  }
}

TEST(InputEscapes, UnescapeEdgeCases) {
  struct Row {
    std::string field, clip;
  };
  const std::vector<Row> rows = {
      {"\x1b" "00e9" "\x1d", "\u00E9"},                 // lower-case digits
      {"x\x1b" "00E9", "x\x1b" "00E9"},                 // no GS: unchanged
      {"\x1b\x1d", "\x1b\x1d"},                          // ESC GS: kept as it stands
      {"\x1b" "D800" "\x1d", std::string(1, '\0')},      // a lone surrogate is no character
      {"\x1b" "41\x1d\x1b" "42\x1d", "AB"},
      {"\x1b" "100000041" "\x1d", std::string(1, '\0')},  // beyond 32 bits: invalid, not "A"
      {"\x1b" "10000D83D" "\x1d\x1b" "DE00" "\x1d", std::string(1, '\0') + std::string(1, '\0')},
  };
  for (const Row& r : rows) EXPECT_EQ(t_InputUnescapeText(r.field), r.clip);
}

// ---- typed text --------------------------------------------------------------------------------

TEST(KeyEventPostString, PostsOneKeyPerCharacter) {
  t_ResetEvents();
  t_KeyEventPostString("a\u00E9\r\n");
  ASSERT_EQ(t_KeyQueueLength(), 3);
  std::vector<int64_t> values;
  t_Event e;
  while (t_TakeKeyEvent(&e)) {
    values.push_back(e.Value);
    EXPECT_EQ(e.Kind, 1);
    EXPECT_EQ(e.Window, 1);
    EXPECT_EQ(e.Index, 0);
    EXPECT_EQ(e.Mods, 0);
  }
  EXPECT_EQ(values, (std::vector<int64_t>{'a', 0xE9, 13}));
  EXPECT_FALSE(t_KeyEventPending.load());
}

TEST(KeyEventPostString, EmptyTextLeavesThePendingFlag) {
  t_ResetEvents();
  t_KeyEventPending = true;
  t_KeyEventPostString("");
  EXPECT_TRUE(t_KeyEventPending.load());
  EXPECT_EQ(t_KeyQueueLength(), 0);
}

// ---- accessors and failures -----------------------------------------------------------------------

TEST_F(LineInputTest, SetStringKeepsTheCursorAndDrawsNothing) {
  t_InputForm(0, "", "abc", true, 0, 10);
  t_InputSetString(0, "xy");
  EXPECT_EQ(t_InputGetString(0), "xy");
  EXPECT_EQ(record().InputCursorPos, 3);
  EXPECT_EQ(cells(1, 1, 3), "abc");
  EXPECT_EQ(t_InputGetMaxCharacters(0), 10);
  t_InputEdit(0, 31);
  EXPECT_EQ(record().InputCursorPos, 2);  // clamped by the next step
}

TEST_F(LineInputTest, BadWindowsAreReported) {
  int64_t n = uninitialisedWindow();
  if (n < 0) GTEST_SKIP() << "every window is initialised";
  uint8_t w = static_cast<uint8_t>(n);
  std::string nr = std::to_string(n);
  CaptureOutput out;
  EXPECT_EQ(t_InputForm(8, "", "", true, 0, 5), "");
  t_InputEdit(w, 'a');
  t_InputInsert(w, 'a');
  EXPECT_EQ(t_InputGetString(9), "");
  t_InputSetString(w, "x");
  EXPECT_EQ(t_InputGetMaxCharacters(w), 0);
  EXPECT_EQ(ownLines(out), (std::vector<std::string>{
                               "t_InputForm: Window is not a graphic window.",
                               "t_InputEdit: Window #" + nr + " not initialized.",
                               "t_InputInsert: Window #" + nr + " not initialized.",
                               "t_InputGetString: Window is not a graphic window.",
                               "t_InputSetString: Window #" + nr + " not initialized.",
                               "t_InputGetMaxCharacters: Window #" + nr + " not initialized."}));
}

}  // namespace
}  // namespace tav
