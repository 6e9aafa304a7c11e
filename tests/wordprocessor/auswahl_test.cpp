// The Auswahl menu: marking the selection by keys, its commands on the
// selection, the whole document to the clipboard, a character by its code,
// and the rule that keeps the menu open only while the help rows are shown.
#include "editor_fixture.h"
#include "program_fixture.h"
#include "screen/lineinput.h"
#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/document.h"
#include "wordprocessor/menus.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

// The menu opened on a document, then the keys as the key loop hands them over.
class AuswahlTest : public EditorTest {
 protected:
  void open(const Lines& doc, int64_t width = 120) {
    setLines(doc, width);
    TavoliaEnterMenu(kTavoliaAuswahl);
  }
  static int64_t press(int64_t key) {
    const int64_t passed = TavoliaAuswahlMenu(key);
    if (passed != 0) TavoliaControlKey(passed);
    return passed;
  }
  static std::array<int64_t, 4> selection() {
    return {TavoliaSelBeginLine, TavoliaSelBeginColumn, TavoliaSelEndLine, TavoliaSelEndColumn};
  }
};

TEST_F(AuswahlTest, BeginMoveEndSelectsAndCopyPutsItOnTheClipboard) {
  open({"Hallo Welt", "zwei"});
  press(4);  // ^D, the next word: the menu passes cursor keys on
  press('a');
  EXPECT_EQ(TavoliaMenuState, 2);
  press(10);  // down
  press('e');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{1, 7, 2, 5}));
  press('c');
  EXPECT_EQ(hb_->clipboardText(), "Welt\nzwei\n");
  EXPECT_TRUE(TavoliaHasSelection());
  press(12);  // ^L: copy, then nothing selected
  EXPECT_FALSE(TavoliaHasSelection());
  EXPECT_EQ(hb_->clipboardText(), "Welt\nzwei\n");
}

TEST_F(AuswahlTest, EndBeforeTheBeginSwapsThem) {
  open({"abcdef"});
  TavoliaCursorColumn = 5;
  press('A');
  TavoliaCursorColumn = 2;
  press('E');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{1, 2, 1, 5}));
}

TEST_F(AuswahlTest, AllOnAnEmptyDocumentSelectsItsParagraphEnd) {
  open({""});
  press('t');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{1, 1, 1, 1}));
  press('o');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{0, 0, 0, 0}));
}

TEST_F(AuswahlTest, CutAndPasteWithTheMenuKeys) {
  open({"eins zwei drei"});
  TavoliaSelBeginLine = TavoliaSelEndLine = 1;
  TavoliaSelBeginColumn = 6;
  TavoliaSelEndColumn = 10;  // "zwei "
  press('x');
  EXPECT_EQ(lines(), Lines{"eins drei"});
  EXPECT_EQ(hb_->clipboardText(), "zwei ");
  press(6);  // ^F, the line end
  press('v');
  EXPECT_EQ(lines(), Lines{"eins dreizwei "});
  // "V" pastes over a selection, ^V inserts beside it.
  TavoliaSelBeginLine = TavoliaSelEndLine = 1;
  TavoliaSelBeginColumn = 1;
  TavoliaSelEndColumn = 4;
  TavoliaCursorColumn = 1;
  press(22);
  EXPECT_EQ(lines(), Lines{"zwei eins dreizwei "});
  EXPECT_TRUE(TavoliaHasSelection());
  TavoliaSelBeginColumn = 1;
  TavoliaSelEndColumn = 5;
  press('b');
  EXPECT_EQ(lines(), Lines{"eins dreizwei "});
}

struct CommandCase {
  const char* name;
  int64_t key;
  Lines doc;
  Lines after;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class AuswahlCommandTest : public AuswahlTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AuswahlCommandTest, ActsOnTheWholeSelection) {
  const CommandCase& c = GetParam();
  open(c.doc, 10);
  press('t');
  press(c.key);
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(TavoliaMenuState, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AuswahlCommandTest,
    ::testing::Values(CommandCase{"Upper", 'g', {"stra\xDF" "e", ""}, {"STRASSE", ""}},
                      CommandCase{"UpperRewrapsAtTheWidth", 'G', {"gro\xDF" "e \xDF\xDF", "x"},
                                  {"GROSSE SSS", "S", "X"}},
                      CommandCase{"Lower", 'k', {"ABC \xC4"}, {"abc \xE4"}},
                      CommandCase{"Capitals", 'm', {"ein satz"}, {"Ein Satz"}},
                      CommandCase{"Left", 'l', {"  ab", " cd "}, {"ab", "cd"}},
                      CommandCase{"Center", 'z', {" ab "}, {"   ab"}},
                      CommandCase{"Right", 'r', {" ab "}, {"       ab"}},
                      CommandCase{"Normal", 'n', {" a   b "}, {"a b"}},
                      CommandCase{"Delete", 'b', {"abc", "def"}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuswahlTest, WholeDocumentAndEmptyClipboard) {
  open({"a", "b"});
  press('s');
  EXPECT_EQ(hb_->clipboardText(), "a\nb");
  press('w');
  EXPECT_EQ(hb_->clipboardText(), "");
  press('*');
  EXPECT_FALSE(TavoliaInsertMode);
}

struct CodeCase {
  const char* name;
  std::string keys;  // after "#"
  std::string typed;
  std::size_t left;  // keys not read
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class AuswahlCodeTest : public AuswahlTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(AuswahlCodeTest, TypesTheLowEightBitsOfTheDecimalCode) {
  const CodeCase& c = GetParam();
  open({""});
  t_KeyEventPostString(c.keys);
  EXPECT_EQ(press('#'), '#');
  EXPECT_EQ(lines(), Lines{c.typed});
  EXPECT_EQ(static_cast<std::size_t>(t_KeyQueueLength()), c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuswahlCodeTest,
                         ::testing::Values(CodeCase{"TwoDigitsAndADroppedKey", "65xy", "A", 1},
                                           CodeCase{"ThreeDigitsAtOnce", "255y", "\xFF", 1},
                                           CodeCase{"OneDigit", "7x", "\x07", 0},
                                           CodeCase{"AboveTwoFiftyFive", "300", ",", 0},
                                           CodeCase{"NoDigit", "xy", "", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RuleCase {
  const char* name;
  int64_t key;
  int64_t headerRows;
  int64_t result;
  int64_t stateAfter;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class AuswahlRuleTest : public AuswahlTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(AuswahlRuleTest, StaysOpenOnlyWithTheHelpRows) {
  const RuleCase& c = GetParam();
  setLines({"abc"});
  TavoliaHeaderRows = c.headerRows;
  TavoliaEnterMenu(kTavoliaAuswahl);
  EXPECT_EQ(program([&] { return TavoliaAuswahlMenu(c.key); }), c.result);
  EXPECT_EQ(TavoliaMenuState, c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuswahlRuleTest,
                         ::testing::Values(RuleCase{"CommandStays", 'a', 9, 'A', 2},
                                           RuleCase{"CommandWithoutHelpRowsEnds", 'a', 2, 'A', 0},
                                           RuleCase{"UnknownKeyStays", 'q', 9, 'Q', 2},
                                           RuleCase{"UnknownKeyWithoutHelpRowsEnds", 'q', 0, 'Q', 0},
                                           RuleCase{"CursorKeyStays", 21, 9, 21, 2},
                                           RuleCase{"ReturnEnds", 13, 9, 0, 0},
                                           RuleCase{"EscEnds", 27, 9, 0, 0},
                                           RuleCase{"HelpShowsTheRowsAndEnds", '?', 2, 0, 0},
                                           RuleCase{"ToDrucken", 16, 9, 0, 4},
                                           RuleCase{"ToAblage", 17, 2, 0, 1},
                                           RuleCase{"ToSuchen", 26, 9, 0, 3},
                                           RuleCase{"ToTheMacroEditor", 28, 9, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuswahlTest, HelpKeyShowsAllNineHeaderRows) {
  setLines({"abc"});
  TavoliaHeaderRows = 0;
  TavoliaEnterMenu(kTavoliaAuswahl);
  TavoliaAuswahlMenu('?');
  EXPECT_EQ(TavoliaHeaderRows, 9);
  EXPECT_EQ(TavoliaMenuState, 0);
}

TEST_F(AuswahlTest, SwitchingToDruckenSetsAnUnsetPrintRange) {
  open({"a", "b", "c"});
  TavoliaAuswahlMenu(16);
  EXPECT_EQ(TavoliaPrintFromLine, 1);
  EXPECT_EQ(TavoliaPrintToLine, 3);
}

// --- on the running program ---

TEST_F(ProgramTest, StrasseSelectedAndUpperCasedThroughTheMenu) {
  start();
  ASSERT_TRUE(keys("Die straße"));
  ASSERT_TRUE(keys({ctrl('o'), key("t"), key("g"), esc()}));
  EXPECT_EQ(TavoliaDocumentString(), "DIE STRASSE");
  EXPECT_EQ(TavoliaMenuState, 0);
  EXPECT_EQ(screenRows(10, 10).substr(0, 11), "DIE STRASSE");
}

}  // namespace
}  // namespace tav
