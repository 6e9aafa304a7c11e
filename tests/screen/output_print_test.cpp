// Printing: control codes, display modes, escapes, redirection, the print
// pause, and reading and writing a window's text.
#include <atomic>
#include <functional>
#include <thread>

#include "platform/headless/headless.h"
#include "screen/dialogs.h"
#include "tests/screen/output_testing.h"
#include "tools/qztools.h"

using namespace tav;
using namespace tav::testing;

namespace {

class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ResetEvents();
    initTestWindow(3, 24, 30, 6);
    t_Color(3, 0, 15);
  }
  void TearDown() override { t_ResetEvents(); }
  static std::pair<int64_t, int64_t> cursor() { return {win(3).TextHpos, win(3).TextVpos}; }
  static void print(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    t_Print(3, Text(s));
  }
};

}  // namespace

TEST_F(Print, ACarriageReturnStartsTheNextLine) {
  print({65, 13, 66});
  EXPECT_EQ(cellCode(3, 1, 1), 65);
  EXPECT_EQ(cellCode(3, 1, 2), 66);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{2}, int64_t{2}));
  EXPECT_EQ(cellPixels(3, 1, 2), expectedCell(24, 66, 0x0F));
}

TEST_F(Print, DisplayModesShiftCodesOrShowControlCodes) {
  struct Row {
    const char* name;
    int64_t mode;
    int code;
    int drawn;
    uint8_t colour;  // of the drawn cell
  };
  const Row rows[] = {
      {"mode 1 shifts printable codes up", 1, 65, 193, 0x0F},
      {"mode 1 leaves 128 and above", 1, 200, 200, 0x0F},
      {"mode 2 maps capitals down", 2, 65, 1, 0x0F},
      {"mode 2 maps small letters up", 2, 97, 129, 0x0F},
      {"mode 3 shows control codes inverse", 3, 7, 71, 0xF0},
      {"mode 4 shows control codes in red", 4, 5, 69, 0x1F},
      {"mode 99 draws control codes as glyphs", 99, 13, 13, 0x0F},
      {"an unknown mode draws codes as they are", 7, 65, 65, 0x0F},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int beeps = 0;
    setsoundhooks({nullptr, nullptr, [&] { ++beeps; }, nullptr});
    t_Vtab(3, 1);
    t_Htab(3, 1);
    t_DisplayMode(3, r.mode);
    print({r.code});
    EXPECT_EQ(cellCode(3, 1, 1), r.drawn);
    EXPECT_EQ(cellColor(3, 1, 1), r.colour);
    EXPECT_EQ(cellPixels(3, 1, 1), expectedCell(24, r.drawn, r.colour));
    EXPECT_EQ(cursor(), std::make_pair(int64_t{2}, int64_t{1}));
    EXPECT_EQ(win(3).TextDisplayMode, r.mode);
    EXPECT_FALSE(win(3).TextInverse);
    EXPECT_EQ(win(3).TextColor, 0x0F);
    EXPECT_EQ(beeps, 0);
    setsoundhooks({});
  }
}

TEST_F(Print, ControlCodesSwitchModesAndAttributes) {
  print({20, 65});
  EXPECT_EQ(cellCode(3, 1, 1), 193);
  print({31, 65, 19, 65});
  EXPECT_EQ(cellCode(3, 2, 1), 1);
  EXPECT_EQ(cellCode(3, 3, 1), 65);
  print({15, 'i', 14, 'n', 17, 'r', 17});
  EXPECT_EQ(cellColor(3, 4, 1), 0xF0);
  EXPECT_EQ(cellColor(3, 5, 1), 0x0F);
  EXPECT_EQ(cellColor(3, 6, 1), 0xF0);
  EXPECT_FALSE(win(3).TextInverse);
}

TEST_F(Print, ControlCodesMoveClearAndScroll) {
  t_Print(3, std::string("abc\rdef\rghi"));
  print({8, 8, 30, 28, 29});  // left twice, up, right, clear to end of line
  EXPECT_EQ(rowText(3, 2).substr(0, 3), "de ");
  EXPECT_EQ(cursor(), std::make_pair(int64_t{3}, int64_t{2}));
  print({25, 10, 26});  // home, down, column 1 and clear the line
  EXPECT_EQ(rowText(3, 2).substr(0, 3), "   ");
  print({23});  // scroll up
  EXPECT_EQ(rowText(3, 1).substr(0, 3), "   ");
  EXPECT_EQ(rowText(3, 2).substr(0, 3), "ghi");
  print({22});  // scroll down
  EXPECT_EQ(rowText(3, 3).substr(0, 3), "ghi");
  print({12});  // home and clear the window
  EXPECT_EQ(t_GetScreen(3, "\r"), "");
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{1}));
  t_Print(3, std::string("xy"));
  print({18, 'z'});  // to the area's first column
  EXPECT_EQ(rowText(3, 1).substr(0, 2), "zy");
  print({0, 1, 9, 16, 21, 24});  // no action at all
  EXPECT_EQ(cursor(), std::make_pair(int64_t{2}, int64_t{1}));
}

TEST_F(Print, TheBellRingsForCode7) {
  int beeps = 0;
  setsoundhooks({nullptr, nullptr, [&] { ++beeps; }, nullptr});
  print({7, 7});
  EXPECT_EQ(beeps, 2);
  setsoundhooks({});
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{1}));
}

TEST_F(Print, EscapeSequencesSetColoursAndEndTheEscape) {
  print({27, 65});
  EXPECT_EQ(win(3).TextColor, 0x1F);
  EXPECT_EQ(win(3).TextDisplayMode, 0);
  print({27, 88});
  EXPECT_EQ(win(3).TextColor, 0x18);
  EXPECT_EQ(win(3).TextDisplayMode, 0);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{1}, int64_t{1}));
  EXPECT_EQ(t_GetScreen(3, "\r"), "");
  print({27, 13});  // control codes do not act in escape mode
  EXPECT_EQ(cellCode(3, 1, 1), 13);
  EXPECT_EQ(win(3).TextDisplayMode, 99);
  print({'a'});  // an unlisted code is drawn and the escape goes on
  EXPECT_EQ(cellCode(3, 2, 1), 'a');
  EXPECT_EQ(win(3).TextDisplayMode, 99);
  print({79});
  EXPECT_EQ(win(3).TextColor, 0xF8);
  EXPECT_EQ(win(3).TextDisplayMode, 0);
}

TEST_F(Print, EscapeCursorMovesAndTabs) {
  struct Row {
    int64_t column;
    int escape;
    int64_t toColumn, toRow;
  };
  const Row rows[] = {
      {1, 105, 11, 1}, {10, 105, 21, 1}, {1, 106, 21, 1},
      {5, 107, 1, 2},   // column 41 lies beyond the window
      {25, 105, 1, 2},  // 31 lies beyond the 30 columns: clear and next line
      {4, 101, 30, 6},  {4, 102, 30, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.escape);
    t_Print(3, std::string("\x0C"));  // home and clear
    t_Print(3, std::string(r.column - 1, 'x'));
    print({27, r.escape});
    EXPECT_EQ(cursor(), std::make_pair(r.toColumn, r.toRow));
    EXPECT_EQ(win(3).TextDisplayMode, 0);
  }
  t_Print(3, std::string("\x0C"));
  t_Print(3, std::string(24, 'x'));
  print({27, 105});  // the cleared rest of the line stays blank
  EXPECT_EQ(t_GetScreen(3, "\r"), std::string(24, 'x'));
}

TEST_F(Print, EscapeTabsFillWithBlanks) {
  t_Print(3, std::string("ab"));
  t_Color(3, 6, 3);
  print({27, 105});
  EXPECT_EQ(rowText(3, 1).substr(0, 11), "ab         ");
  EXPECT_EQ(cellColor(3, 5, 1), 0x63);
}

TEST_F(Print, EscapeBorderCodesColourTheBorder) {
  for (int code : {110, 113, 125, 127}) {
    print({27, code});
    EXPECT_EQ(win(3).RGBColorBorder, t_PaletteColor((code - 110) & 15)) << code;
    EXPECT_EQ(win(3).TextDisplayMode, 0);
  }
}

// A text prints each character at the code the screen shows it by, one
// without a code as the mark 127: never at its Latin-1 number (å is not ⁷,
// ½ not †), never as '?'.
TEST_F(Print, TextsPrintEachCharacterAtItsCodeOrTheMark) {
  struct Row {
    const char* text;
    std::vector<int> cells;
  };
  const std::vector<Row> rows = {
      {"\u20AC \u00A4", {164, 32, 164}},               // € and ¤ read as 164
      {"\u00E4\u00DF\u00F8", {228, 223, 248}},         // Latin-1 letters that keep their codes
      {"\u2077\u03C0\u2026\u2260", {229, 240, 191, 173}},  // the font's own characters
      {"\u00E5\u00BD\u00F0\u00C5", {127, 127, 127, 127}},  // Latin-1 without a code (å ½ ð Å)
      {"\u2013\u2202\U0001F600x", {127, 127, 127, 'x'}},  // above U+00FF without a code
      {"e\u0301a", {233, 'a'}},                         // a mark composes onto its letter
      {"q\u0308a", {127, 'a'}},                         // one that cannot is one character
      {"\u00B0\u00B4\u00B5", {176, 180, 181}},         // the look-alikes keep their codes
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    t_Print(3, std::string("\x0C"));
    t_Print(3, std::string(r.text));
    for (std::size_t i = 0; i < r.cells.size(); ++i)
      EXPECT_EQ(cellCode(3, static_cast<int64_t>(i) + 1, 1), r.cells[i]) << i;
    EXPECT_EQ(cellCode(3, static_cast<int64_t>(r.cells.size()) + 1, 1), 32);
    EXPECT_EQ(cursor(), std::make_pair(static_cast<int64_t>(r.cells.size()) + 1, int64_t{1}));
  }
}

TEST_F(Print, RedirectedOutputWritesCharactersAndStillMovesTheCursor) {
  const auto before = blocks(3);
  t_RedirectOutput(3, 2);
  {
    CaptureOutput cap;
    print({65, 66, 13});
    EXPECT_EQ(cap.text(), "AB\r");
  }
  EXPECT_EQ(blocks(3), before);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{3}, int64_t{1}));
  t_RedirectOutput(3, 0);
  {
    CaptureOutput cap;
    print({65, 7, 13});
    EXPECT_EQ(cap.text(), "");
  }
  EXPECT_EQ(blocks(3), before);
  t_RedirectOutput(3, 1);
}

TEST_F(Print, CharSpacesAndTabs) {
  t_PrintChar(3, 13);  // no control codes here
  EXPECT_EQ(cellCode(3, 1, 1), 13);
  t_PrintSpc(3, 3);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{5}, int64_t{1}));
  t_PrintSpc(3, -2);
  t_PrintTab(3, 8, '.');
  EXPECT_EQ(rowText(3, 1).substr(0, 8), "\r   ... ");
  t_PrintTab(3, 5, 46);  // left of the cursor: nothing
  EXPECT_EQ(cursor(), std::make_pair(int64_t{8}, int64_t{1}));
}

TEST_F(Print, PrintingWithoutFontOrWindowIsRefused) {
  CaptureOutput cap;
  t_Print(3, Text("A"));
  {
    t_VideoGuard g(t_VideoLock);
    win(3).Font.Data.clear();
  }
  t_Print(3, Text("A"));
  t_Print(9, Text("A"));
  t_PrintControl(6, 13);
  t_PrintChar(6, 65);  // each routine names itself
  t_PrintSpc(6, 2);
  t_PrintTab(6, 5, 'x');
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"t_Print: Window #3 has no text font.",
                                                   "t_Print: Window is not a graphic window.",
                                                   "t_PrintControl: Window #6 not initialized.",
                                                   "t_PrintChar: Window #6 not initialized.",
                                                   "t_PrintSpc: Window #6 not initialized.",
                                                   "t_PrintTab: Window #6 not initialized."}));
}

TEST_F(Print, GetScreenTrimsBlanksAndEmptyTrailingRows) {
  EXPECT_EQ(t_GetScreen(3, "\r"), "");
  t_Vtab(3, 2);
  t_Print(3, std::string("Wort  "));
  EXPECT_EQ(t_GetScreen(3, "\r"), "\rWort");
  const std::string all = t_GetScreen(3, "");
  EXPECT_EQ(all.size(), 30u * 6u);
  EXPECT_EQ(all.substr(30, 6), "Wort  ");
  EXPECT_EQ(t_GetScreen(3, "|"), std::string(30, ' ') + "|Wort" + std::string(26, ' ') + "|" +
                                     std::string(30, ' ') + "|" + std::string(30, ' ') + "|" +
                                     std::string(30, ' ') + "|" + std::string(30, ' ') + "|");
  t_PrintSymbol(3, 0xC4, 0x0F, 1, 1);
  EXPECT_EQ(t_GetScreen(3, "\r").substr(0, 3), "\xC3\x84\r");
}

TEST_F(Print, SetScreenFillsRowsFromTheTopLeftAndLeavesTheCursor) {
  t_Htab(3, 5);
  t_SetScreen(3, std::string(31, 'a') + "\xC3\xA4");
  EXPECT_EQ(rowText(3, 1), std::string(30, 'a'));
  EXPECT_EQ(cellCode(3, 1, 2), 'a');
  EXPECT_EQ(cellCode(3, 2, 2), 0xE4);
  EXPECT_EQ(cursor(), std::make_pair(int64_t{5}, int64_t{1}));
  CaptureOutput cap;
  t_SetScreen(3, std::string(30 * 6 + 1, 'b'));
  EXPECT_EQ(cap.lines(), std::vector<std::string>{"t_PrintSymbol: Window #3 illegal coordinates (x = 1, y = 7)."});
}

// Control-S queued last while printing pauses at the next carriage return.
class PrintPause : public Print {
 protected:
  static t_Event key(int64_t value) {
    t_Event e;
    e.Kind = 1;
    e.Value = value;
    return e;
  }
  void startPrinting() {
    done = false;
    printer = std::thread([this] {
      t_Print(3, std::string("A\rB"));
      done = true;
    });
  }
  // The pause has begun once the queued keys are gone and the output stands after "A".
  static bool paused() { return t_KeyQueueLength() == 0 && cellCode(3, 1, 1) == 'A'; }
  std::atomic<bool> done{false};
  std::thread printer;
};

TEST_F(PrintPause, AKeyResumesAndIsConsumed) {
  t_AppendKeyEvent(key('x'));
  t_AppendKeyEvent(key(19));
  startPrinting();
  auto* hb = static_cast<HeadlessBackend*>(platform_backend());
  ASSERT_TRUE(hb->waitUntil([] { return paused(); }));
  EXPECT_FALSE(done);
  EXPECT_EQ(cellCode(3, 1, 2), ' ');
  t_AppendKeyEvent(key('k'));
  ASSERT_TRUE(hb->waitUntil([&] { return done.load(); }));
  printer.join();
  EXPECT_EQ(cellCode(3, 1, 2), 'B');
  EXPECT_EQ(t_KeyQueueLength(), 0);
  EXPECT_FALSE(t_KeyEventPending);
  EXPECT_EQ(t_KeyEventCurrentCopy().Value, 'k');
}

TEST_F(PrintPause, AMenuChoiceResumesAndStaysQueued) {
  t_AppendKeyEvent(key(19));
  startPrinting();
  auto* hb = static_cast<HeadlessBackend*>(platform_backend());
  ASSERT_TRUE(hb->waitUntil([] { return paused(); }));
  t_MenuEvent m;
  m.Kind = 3;
  m.ItemTitle = "Sichern";
  t_AppendMenuEvent(m);
  ASSERT_TRUE(hb->waitUntil([&] { return done.load(); }));
  printer.join();
  EXPECT_EQ(t_MenuQueueLength(), 1);
  EXPECT_EQ(cellCode(3, 1, 2), 'B');
}

TEST_F(PrintPause, ControlSNotQueuedLastDoesNotPause) {
  t_AppendKeyEvent(key(19));
  t_AppendKeyEvent(key('x'));
  t_Print(3, std::string("A\rB"));
  EXPECT_EQ(t_KeyQueueLength(), 2);
  EXPECT_EQ(cellCode(3, 1, 2), 'B');
}

// ---- counts from programs ----------------------------------------------------------------

namespace {

// Windows 1 and 2 made alike and prepared alike; `huge` runs on window 1 and
// `reference` on window 2, and both must leave the same cells, pixels,
// cursor and area.
void expectSameOutcome(const std::function<void(uint8_t)>& prepare, const std::function<void(uint8_t)>& huge,
                       const std::function<void(uint8_t)>& reference) {
  for (uint8_t w : {1, 2}) {
    initTestWindow(w, 24, 10, 4);
    t_Color(w, 0, 15);
    t_Print(w, std::string("Zeile eins\rZeile zwei\rdrei"));
    prepare(w);
  }
  huge(1);
  reference(2);
  EXPECT_EQ(blocks(1), blocks(2));
  for (auto field : {&t_Window::TextHpos, &t_Window::TextVpos, &t_Window::TextFirstColumn,
                     &t_Window::TextLastColumn, &t_Window::TextFirstLine, &t_Window::TextLastLine})
    EXPECT_EQ(win(1).*field, win(2).*field);
  EXPECT_EQ(win(1).TextDisplayMode, win(2).TextDisplayMode);
}

// A count of at least 200 (past any settling in a 10 x 4 window) that
// leaves the same remainder as `count` by `period`.
int64_t likeCount(int64_t count, int64_t period) { return 200 + (count - 200) % period; }

void repeatChar(uint8_t w, int64_t count, uint8_t code) {
  for (int64_t i = 0; i < count; ++i) t_PrintChar(w, code);
}

}  // namespace

TEST(ProgramCounts, HugeSpacesAndTabsEndLikeTheirRemainder) {
  struct Row {
    const char* name;
    std::function<void(uint8_t)> prepare;
    int64_t period;  // columns of the area
  };
  const std::vector<Row> rows = {
      {"full area", [](uint8_t) {}, 10},
      {"narrow area", [](uint8_t w) { t_Area(w, 3, 2, 7, 3); t_Htab(w, 2); }, 5},
      {"cursor below the area", [](uint8_t w) { t_Area(w, 1, 1, 10, 2); t_Vtab(w, 4); t_Htab(w, 6); }, 10},
      {"cursor right of the area", [](uint8_t w) { t_Area(w, 2, 1, 6, 4); t_Htab(w, 8); }, 5},
      {"shifted display mode", [](uint8_t w) { t_DisplayMode(w, 1); }, 10},
      {"escape before the fill", [](uint8_t w) { t_DisplayMode(w, 99); }, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    expectSameOutcome(row.prepare, [](uint8_t w) { t_PrintSpc(w, INT64_MAX); },
                      [&](uint8_t w) { repeatChar(w, likeCount(INT64_MAX, row.period), 32); });
    // The fill code 'R' is also an escape that sets the background colour.
    int64_t hpos = 0;
    expectSameOutcome(row.prepare, [&](uint8_t w) { hpos = win(w).TextHpos; t_PrintTab(w, INT64_MAX, 'R'); },
                      [&](uint8_t w) { repeatChar(w, likeCount(INT64_MAX - hpos, row.period), 'R'); });
    expectSameOutcome(row.prepare, [](uint8_t w) { t_PrintTab(w, INT64_MIN, 'x'); }, [](uint8_t) {});
  }
}

TEST(ProgramCounts, HugeCountsToStandardOutputAreRefusedWithALine) {
  initTestWindow(1, 24, 10, 4);
  t_RedirectOutput(1, 2);
  CaptureOutput cap;
  t_PrintSpc(1, INT64_MAX);
  t_PrintTab(1, INT64_MAX, 'x');
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"t_PrintSpc: Count too large (9223372036854775807).",
                                                   "t_PrintTab: Count too large (9223372036854775806)."}));
  cap.clear();
  t_PrintSpc(1, 3);
  EXPECT_EQ(cap.text(), "   ");
}

TEST(ProgramCounts, DialogsReachingFarOutsideTheWindowEndLikeTheirRemainder) {
  struct Row {
    int64_t left, right;
  };
  // Sides inside, a right side on the last column (every row then moves the
  // cursor on), and sides outside the window.
  const std::vector<Row> rows = {{2, 9}, {3, 10}, {-5, 20}, {0, 10}, {10, 30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.left) + ".." + std::to_string(row.right));
    expectSameOutcome([](uint8_t) {}, [&](uint8_t w) { t_Dialog(w, "T", row.left, -5, row.right, 10'000'000); },
                      [&](uint8_t w) { t_Dialog(w, "T", row.left, -5, row.right, 5 + likeCount(10'000'000 - 5, 10)); });
    const int64_t above = likeCount(INT64_MAX, 10);  // rows INT64_MIN + 1 to 0
    const int64_t below = likeCount(INT64_MAX - 5, 10);  // rows 5 to INT64_MAX - 1
    expectSameOutcome([](uint8_t) {}, [&](uint8_t w) { t_Dialog(w, "T", row.left, INT64_MIN, row.right, INT64_MAX); },
                      [&](uint8_t w) { t_Dialog(w, "T", row.left, -above, row.right, 5 + below); });
  }
  // Sides as far apart as they can be: the title's width must not wrap.
  initTestWindow(1, 24, 10, 4);
  t_Dialog(1, "T", INT64_MIN, 1, INT64_MAX, 3);
  EXPECT_EQ(win(1).TextDisplayMode, 0);
}
