// Text-mode dialogs driven by keys typed through the headless desktop.
#include "screen/dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "screen/lineinput.h"
#include "screen/output.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/diag.h"

namespace tav {
namespace {

using DialogTest = TextWindowTest;

// These tests answer text dialogs with simulated keys and then read the screen cells and the
// window record to see what was drawn, cleared and restored. Where only the result matters, the
// key is queued first and program() runs the dialog to its end. Where the waiting state matters,
// start() leaves the dialog running, the test waits until cursorLevel() is 1, types or posts a
// request, and collects the answer with finish(). Dialog settings are global, so tests that depend
// on them call t_ResetDialogState first.
constexpr int64_t kLeftSide = 139, kRightSide = 138, kBottom = 140, kTop = 159;

// ---- yes / no / cancel ------------------------------------------------------

struct AnswerRow {
  std::string key;
  // 1 is yes, 2 is no and 0 is cancel.
  uint8_t answer;
};
// GoogleTest calls this to describe a parameter. The key is printed as a number because Return and
// Esc have no visible form.
void PrintTo(const AnswerRow& r, std::ostream* os) { *os << "key " << int(r.key[0]) << " answer " << int(r.answer); }

class YesNoCancelKeys : public TextWindowTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(YesNoCancelKeys, AnswersAndClearsTheBand) {
  t_ResetDialogState();
  // Queued before the dialog starts, so the dialog finds its answer waiting and the test needs no
  // second step.
  key(GetParam().key);
  uint8_t answer = program([] { return t_DialogYesNoCancel(0, "Frage", "Zeile eins", "Zeile zwei"); });
  EXPECT_EQ(answer, GetParam().answer);
  // The cleared band is wider than the box: columns 18 to 102, which is 85 cells, around a box
  // from 30 to 90.
  for (int64_t row = 12; row <= 16; ++row)
    EXPECT_EQ(cells(row, 18, kColumns - 18), std::string(kColumns - 35, ' ')) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(
    EitherCase, YesNoCancelKeys,
    ::testing::Values(AnswerRow{"j", 1}, AnswerRow{"J", 1}, AnswerRow{"\r", 1}, AnswerRow{" ", 1},
                      AnswerRow{"n", 2}, AnswerRow{"N", 2}, AnswerRow{"a", 0}, AnswerRow{"A", 0},
                      AnswerRow{"\x1b", 0}));

TEST_F(DialogTest, YesNoCancelWaitsOnOtherKeysWithTheBoxShown) {
  auto dialog = start([] { return t_DialogYesNoCancel(0, "Sichern", "Text geändert.", "Sichern?"); });
  // The cursor is switched on while the dialog waits for a key, so level 1 means that the box is
  // complete and a key can be typed.
  ASSERT_TRUE(waitFor([&] { return cursorLevel() == 1; }));
  type("x");
  settle();
  // An empty queue alone would only show that "x" was taken. The cursor being on again shows that
  // the dialog has rejected it and is waiting once more, so the cells can be read.
  ASSERT_TRUE(waitFor([&] { return t_KeyQueueLength() == 0 && cursorLevel() == 1; }));

  // Box columns 30 to 90 of rows 12 to 16; the bottom row has no corners.
  EXPECT_EQ(cell(30, 12), kLeftSide);
  EXPECT_EQ(cell(90, 12), kRightSide);
  for (int64_t row = 13; row <= 15; ++row) {
    EXPECT_EQ(cell(30, row), kLeftSide);
    EXPECT_EQ(cell(90, row), kRightSide);
  }
  EXPECT_EQ(cell(30, 16), ' ');
  EXPECT_EQ(cell(31, 16), kBottom);
  EXPECT_EQ(cell(89, 16), kBottom);
  EXPECT_EQ(cell(90, 16), ' ');
  EXPECT_EQ(cells(13, 37, 50), "Text geändert.");
  EXPECT_EQ(cell(33, 14), '?');
  EXPECT_EQ(cells(14, 37, 44), "Sichern?");
  EXPECT_EQ(cells(15, 37, 70), "Ja [Return], Nein, Abbrechen [Esc]");
  EXPECT_NE(rowText(12).find("Sichern"), std::string::npos);

  type("n");
  EXPECT_EQ(finish(dialog), 2);
  for (int64_t row = 12; row <= 16; ++row)
    EXPECT_EQ(cells(row, 18, 102), std::string(85, ' ')) << "row " << row;
}

// ---- message box --------------------------------------------------------------

TEST_F(DialogTest, MessageCutsLinesAndMarkAndLeavesTheCursorOnTheMark) {
  // Longer than the box has room for: 52 characters fit in columns 37 to 88, which leaves column
  // 89 blank before the right side in column 90.
  std::string longline(60, 'x');
  t_DialogMessage(0, "Hinweis", longline, "zwei", "drei", "?!#");
  EXPECT_EQ(cells(13, 37, 88), std::string(52, 'x'));
  EXPECT_EQ(cell(89, 13), ' ');
  EXPECT_EQ(cell(90, 13), kRightSide);
  // The mark is cut to two characters, so the "#" is dropped.
  EXPECT_EQ(cells(14, 33, 34), "?!");
  EXPECT_EQ(cell(35, 14), ' ');
  EXPECT_EQ(cells(14, 38, 41), "zwei");  // a two-character mark shifts line 2 by one
  EXPECT_EQ(cells(15, 37, 40), "drei");
  // The text area is the whole window again after the box, but the cursor stays on the mark in
  // column 33 of row 14.
  t_Window w = record();
  EXPECT_EQ(w.TextHpos, 33);
  EXPECT_EQ(w.TextVpos, 14);
  EXPECT_EQ(w.TextFirstColumn, 1);
  EXPECT_EQ(w.TextLastColumn, kColumns);
  EXPECT_EQ(w.TextFirstLine, 1);
  EXPECT_EQ(w.TextLastLine, kRows);
}

TEST_F(DialogTest, MessageWithOneCharacterMarkAlignsAllLines) {
  t_DialogMessage(0, "T", "eins", "zwei", "drei", "!");
  EXPECT_EQ(cells(13, 37, 40), "eins");
  EXPECT_EQ(cells(14, 37, 40), "zwei");
  EXPECT_EQ(cells(15, 37, 40), "drei");
}

// A box quoting a text shows each character at its code or as the mark 127
// (å, ½), and a control code in it (a name's ESC or GS) as the mark too: it
// starts no escape and clears nothing.
TEST_F(DialogTest, MessageShowsItsLinesCharactersAndControlCodesAsTheMark) {
  // The literals are split after \x1B because a hex escape takes in every hex digit that follows,
  // and "a", "b" and "E" are hex digits. The e with a combining accent must come out as one cell,
  // like its composed form.
  t_DialogMessage(0, "T\x1B" "ab", "a\x1B" "bc\x1D" "d", "H\u00E5kan\u00BD \u03C0 \u20AC", "e\u0301\x1B" "E", "!");
  EXPECT_EQ(cells(13, 37, 43), "a\x7F" "bc\x7F" "d ");
  EXPECT_EQ(cells(14, 37, 47), "H\x7F" "kan\x7F \u00F0 \u00A4 ");
  EXPECT_EQ(cells(15, 37, 40), "\u00E9\x7F" "E ");
  EXPECT_NE(rowText(12).find(" T\x7F" "ab "), std::string::npos) << rowText(12);
  // An ESC acted upon could have changed the display mode; 0 shows that it was treated as text.
  EXPECT_EQ(record().TextDisplayMode, 0);
}

// ---- title tab and frame -------------------------------------------------------

struct TitleRow {
  std::string title;
  int64_t width;
  std::vector<int64_t> codes;  // the cells from the cursor on
};
void PrintTo(const TitleRow& r, std::ostream* os) { *os << "'" << r.title << "' width " << r.width; }

class DialogTitleCells : public TextWindowTest, public ::testing::WithParamInterface<TitleRow> {};

TEST_P(DialogTitleCells, FillsTheTabFromTheCursor) {
  const TitleRow& r = GetParam();
  t_Vtab(0, 5);
  t_Htab(0, 10);
  t_DialogTitle(0, r.title, r.width);
  // The tab starts at the cursor, column 10 of row 5, so code i belongs in column 10 + i.
  for (std::size_t i = 0; i < r.codes.size(); ++i)
    EXPECT_EQ(cell(10 + static_cast<int64_t>(i), 5), r.codes[i]) << "cell " << i;
}

// Builds the expected cells: l cells of top line, the opening 18, the text, the closing 19 and r
// cells of top line. The tab is therefore l + r + 2 cells longer than the text, and the blank
// added at the end catches a tab that runs too far.
std::vector<int64_t> tab(int64_t l, const std::string& s, int64_t r) {
  std::vector<int64_t> v(l, kTop);
  v.push_back(18);
  for (char c : s) v.push_back(static_cast<unsigned char>(c));
  v.push_back(19);
  v.insert(v.end(), r, kTop);
  v.push_back(' ');  // nothing beyond the tab
  return v;
}

// The smallest tab has four cells, so width 2 draws the same as width 4. At width 10 the ends and
// two blanks leave six characters, "Langer". "Abc" at width 20 takes 7 cells and leaves 13, split
// into 6 on the left and 7 on the right: the odd cell goes to the right.
INSTANTIATE_TEST_SUITE_P(
    Widths, DialogTitleCells,
    ::testing::Values(TitleRow{"Titel", 4, tab(0, "  ", 0)}, TitleRow{"Titel", 2, tab(0, "  ", 0)},
                      TitleRow{"Langer Titel", 10, tab(0, " Langer ", 0)},
                      TitleRow{"Ab", 20, tab(7, " Ab ", 7)}, TitleRow{"Abc", 20, tab(6, " Abc ", 7)}));

TEST_F(DialogTest, FrameDrawsSidesAndBottomAndMakesTheInsideTheArea) {
  // A mode other than the default, so that the check at the end can tell whether the frame
  // preserves it.
  t_DisplayMode(0, 3);
  t_Print(0, std::string(10 * kColumns, 'z'));  // rows 1-10; the inside must lose them
  t_Dialog(0, "Box", 10, 3, 20, 7);
  EXPECT_EQ(cell(10, 3), kLeftSide);
  EXPECT_EQ(cell(20, 3), kRightSide);
  // Nine cells between the sides: one of top line, 18, the title with a blank on either side, 19
  // and one more of top line.
  EXPECT_EQ(cells(3, 11, 19), std::string("\u009F\u0012 Box \u0013\u009F"));
  for (int64_t row = 4; row <= 6; ++row) {
    EXPECT_EQ(cell(10, row), kLeftSide);
    EXPECT_EQ(cells(row, 11, 19), std::string(9, ' '));
    EXPECT_EQ(cell(20, row), kRightSide);
  }
  // The bottom line leaves out its corners, so what was on the screen there stays.
  EXPECT_EQ(cell(10, 7), 'z');
  for (int64_t c = 11; c <= 19; ++c) EXPECT_EQ(cell(c, 7), kBottom);
  EXPECT_EQ(cell(20, 7), 'z');
  // The frame becomes the text area: columns 11 to 19 and rows 4 to 6, with the cursor in its
  // first cell, so that later output lands inside the box.
  t_Window w = record();
  EXPECT_EQ(w.TextFirstColumn, 11);
  EXPECT_EQ(w.TextLastColumn, 19);
  EXPECT_EQ(w.TextFirstLine, 4);
  EXPECT_EQ(w.TextLastLine, 6);
  EXPECT_EQ(w.TextHpos, 11);
  EXPECT_EQ(w.TextVpos, 4);
  EXPECT_EQ(w.TextDisplayMode, 3);
}

// With the bottom directly under the top no row is left for an inside. The frame is still drawn,
// and the text in row 10 shows that nothing else is cleared in its place.
TEST_F(DialogTest, FrameWithoutInsideRowsKeepsTheRestOfTheWindow) {
  t_Vtab(0, 10);
  t_Htab(0, 1);
  t_Print(0, std::string("bleibt"));
  t_Dialog(0, "", 10, 5, 20, 6);
  EXPECT_EQ(cell(10, 5), kLeftSide);
  EXPECT_EQ(cell(20, 5), kRightSide);
  EXPECT_EQ(cell(11, 6), kBottom);
  EXPECT_EQ(cell(19, 6), kBottom);
  EXPECT_EQ(cells(10, 1, 6), "bleibt");
  EXPECT_EQ(record().TextDisplayMode, 0);
}

TEST_F(DialogTest, FrameWithTopNotAboveBottomDrawsNothingAndKeepsTheWindow) {
  t_Area(0, 5, 5, 50, 20);
  t_DisplayMode(0, 1);
  t_Window before = record();
  std::string screen = t_GetScreen(0, "");
  // Equal top and bottom are refused, and so is the next call, whose rows are fine but whose left
  // column 20 lies right of its right column 10.
  t_Dialog(0, "Nichts", 10, 8, 20, 8);
  t_Dialog(0, "Nichts", 20, 8, 10, 12);
  t_Window after = record();
  EXPECT_EQ(t_GetScreen(0, ""), screen);
  EXPECT_EQ(after.TextFirstColumn, before.TextFirstColumn);
  EXPECT_EQ(after.TextLastColumn, before.TextLastColumn);
  EXPECT_EQ(after.TextFirstLine, before.TextFirstLine);
  EXPECT_EQ(after.TextLastLine, before.TextLastLine);
  EXPECT_EQ(after.TextDisplayMode, 1);
}

TEST_F(DialogTest, FrameRefusesBadWindows) {
  int64_t w = uninitialisedWindow();
  // The second refusal needs a window that was never set up; a negative number means there is
  // none, and the test cannot run.
  if (w < 0) GTEST_SKIP() << "every window is initialised";
  CaptureOutput out;
  t_Dialog(8, "x", 1, 1, 10, 10);
  t_Dialog(static_cast<uint8_t>(w), "x", 1, 1, 10, 10);
  EXPECT_EQ(ownLines(out), (std::vector<std::string>{
                               "t_Dialog: Window is not a graphic window.",
                               "t_Dialog: Window #" + std::to_string(w) + " not initialized."}));
}

// ---- one-line question ------------------------------------------------------------

struct AskRow {
  bool defaultYes;
  std::string key;
  bool answer;
};
void PrintTo(const AskRow& r, std::ostream* os) {
  *os << (r.defaultYes ? "default yes" : "no default") << " key " << int(r.key[0]);
}

class AskYesNoKeys : public TextWindowTest, public ::testing::WithParamInterface<AskRow> {};

// The echo is the letter of the answer, not the key pressed: "x" with a default of yes shows "J",
// and Return without a default shows "N".
TEST_P(AskYesNoKeys, AnswersByTheDefaultRule) {
  const AskRow& r = GetParam();
  key(r.key);
  bool answer = program([&] { return t_AskYesNo(0, "Weiter? ", 'J', "/", 'N', r.defaultYes, ": ", true); });
  EXPECT_EQ(answer, r.answer);
  EXPECT_EQ(rowText(1), std::string("Weiter? J/N: ") + (r.answer ? "J" : "N"));
  EXPECT_EQ(record().TextVpos, 2);  // the echo ends the line
}

// With a default of yes, any key tried here except n, N and Esc means yes. Without it, j and J
// mean yes and the others mean no, Return included.
INSTANTIATE_TEST_SUITE_P(
    WithAndWithoutDefault, AskYesNoKeys,
    ::testing::Values(AskRow{true, "\r", true}, AskRow{true, "x", true}, AskRow{true, "n", false},
                      AskRow{true, "N", false}, AskRow{true, "\x1b", false}, AskRow{false, "j", true},
                      AskRow{false, "J", true}, AskRow{false, "\r", false},
                      AskRow{false, "\x1b", false}, AskRow{false, "x", false}));

TEST_F(DialogTest, AskYesNoWithoutEchoPrintsNothingAfterTheQuestion) {
  key("j");
  EXPECT_TRUE(program([] { return t_AskYesNo(0, "Ok? ", 'j', "/", 'n', false, "", false); }));
  // Without the echo the prompt text and the line end are left out too, so the cursor stays in row
  // 1.
  EXPECT_EQ(rowText(1), "Ok? j/n");
  EXPECT_EQ(record().TextVpos, 1);
}

// ---- key wait -----------------------------------------------------------------------

TEST_F(DialogTest, GetKeySkipsNegativeValuesAndTakesTheOldest) {
  t_Event skipped;
  skipped.Kind = 1;
  skipped.Value = -1;
  t_Event first = skipped, second = skipped;
  first.Value = 0x00E4;
  second.Value = 'q';
  // The event with value -1 is queued first, so the first t_GetKey has to drop it and go on to the
  // "ä" behind it.
  t_AppendKeyEvent(skipped);
  t_AppendKeyEvent(first);
  t_AppendKeyEvent(second);
  EXPECT_EQ(program([] { return t_GetKey(0); }), "ä");
  EXPECT_EQ(program([] { return t_GetKey(0); }), "q");
  // The flag must be down once the last event is taken.
  EXPECT_FALSE(t_KeyEventPending.load());
  EXPECT_EQ(cursorLevel(), 0);
}

// The desktop's quit ends a question, a line of input or a key wait as Esc
// ends it, and leaves the request for the program's key loop, which asks
// about unsaved work in their place; one that comes while it waits wakes it.
TEST_F(DialogTest, AQuitRequestEndsEveryWaitAsEsc) {
  struct Wait {
    const char* name;
    // Each wait turns its result into a string so that four different return types fit one table.
    std::function<std::string()> run;
    std::string answer;
  };
  // The answers are those of Esc, not the defaults: yes/no gives "n" although its default is yes,
  // and the input gives an empty string, not the "alt" it was opened with.
  const std::vector<Wait> waits = {
      {"key", [] { return t_GetKey(0); }, "\x1b"},
      {"yes/no/cancel", [] { return std::to_string(t_DialogYesNoCancel(0, "Frage", "eins", "zwei")); }, "0"},
      {"yes/no", [] { return std::string(t_AskYesNo(0, "Weiter? ", 'J', "/", 'N', true, "> ", false) ? "j" : "n"); },
       "n"},
      {"input", [] { return t_InputForm(0, "", "alt", false, 0, 20); }, ""},
  };
  for (const Wait& wait : waits) {
    SCOPED_TRACE(wait.name);
    auto running = start(wait.run);
    // The request has to arrive during the wait; posted earlier, it would not show that a sleeping
    // dialog is woken.
    ASSERT_TRUE(waitFor([&] { return cursorLevel() == 1; }));
    t_PostQuitRequest();
    // Woken by the request, the wait ends at once; a busy machine is given
    // a few seconds, and one wait deaf to it ends the test (the hang guard's
    // Escape would give the same answer and pass it on to the next wait).
    ASSERT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the wait is deaf to the quit";
    ASSERT_EQ(finish(running), wait.answer);
    // The wait must not use up the request. Taking it here shows that it is still there and clears
    // the way for the next row.
    EXPECT_TRUE(t_TakeQuitRequest());
  }
}

// ---- title screen -------------------------------------------------------------------------

TEST_F(DialogTest, TitleScreenShowsTheVersionWithAPoint) {
  t_ResetDialogState();
  // Set after the reset, which would otherwise put its own values back. The version is in
  // hundredths: 405 is shown as 4.05.
  t_ProgramVersion = 405;
  t_ProgramName = "Tavolia";
  t_TitleScreen(0);
  std::string line1 = "T a v o l i a   4.05";
  // The spaced name takes 13 cells, the gap 3 and the version 4. These 20 cells start at 60 - 20 /
  // 2 = 50.
  EXPECT_EQ(cells(3, 50, 69), line1);
  EXPECT_EQ(rowText(1), std::string(kColumns, '*'));
  EXPECT_EQ(rowText(7), std::string(kColumns, '*'));
  for (int64_t row = 2; row <= 6; ++row) {
    EXPECT_EQ(cells(row, 1, 10), std::string(10, '*')) << row;
    EXPECT_EQ(cells(row, 111, 120), std::string(10, '*')) << row;
  }
  EXPECT_NE(rowText(5).find("Programm " + t_ProgramCopyright), std::string::npos);
  // The cursor ends in column 1 of row 8, just under the banner of seven rows, with inverse off so
  // that the program's own text starts plain.
  t_Window w = record();
  EXPECT_EQ(w.TextHpos, 1);
  EXPECT_EQ(w.TextVpos, 8);
  EXPECT_FALSE(w.TextInverse);
}

TEST_F(DialogTest, WideTitleScreenCarriesTheEditionWord) {
  t_ResetDialogState();
  // Only the mode is changed here; the name and version expected below are the ones
  // t_ResetDialogState leaves.
  t_WideMode = true;
  t_TitleScreen(0);
  std::string expected = "V e n d r i x   1.00   P r o f i";
  // Centred by the same sum: 32 characters start at 60 - 16 = 44 and end at 59 - 16 + 32 = 75.
  EXPECT_EQ(cells(3, 60 - static_cast<int64_t>(expected.size()) / 2,
                  59 - static_cast<int64_t>(expected.size()) / 2 + static_cast<int64_t>(expected.size())),
            expected);
  // t_WideMode is global and would otherwise stay on for tests that run later in the same process.
  t_ResetDialogState();
}

}  // namespace
}  // namespace tav
