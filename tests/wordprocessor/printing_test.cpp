// Printing into the virtual printer's text, the print preview's pixels in
// window 1, and the keys of the Drucken & Lineal menu.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "editor_fixture.h"
#include "program_fixture.h"
#include "screen/charconv.h"
#include "screen/graphics.h"
#include "screen/lineinput.h"
#include "screen/printer.h"
#include "tests/temp_folder.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/editkeys.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/printing.h"

namespace tav {
namespace {

class PrintTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Window 1 as the main program sets it up for the preview.
    t_InitWindow(1, 4, true, 200, 368, 16, 16, t_EmptyFont(), true);
    p_SetPrinter("");
    TavoliaPrintLeftMargin = 0;
    TavoliaPrintTopMargin = 0;
  }
  void printLines(const std::vector<std::string>& document) {
    setLines(document);
    TavoliaPrintFromLine = 1;
    TavoliaPrintToLine = TavoliaLineCount;
    TavoliaPrint();
  }
  static bool screenHas(const std::string& text) { return t_GetScreen(0, "\r").find(text) != std::string::npos; }

  // Runs the preview on a thread of its own (it waits for keys in its
  // dialogs); `atEnd` looks at window 1 while the final dialog waits,
  // `atSheet` while a new-sheet dialog does. Each dialog gets one key: a
  // sheet's dialog is over once window 1's title names the next page (set
  // after the dialog has gone), so a busy machine never sees one dialog
  // twice and hands its key to a later one. The thread is bounded: one that
  // does not end fails the test and is ended as a person would.
  void preview(const std::function<void()>& atEnd, const std::function<void()>& atSheet = nullptr) {
    testing::ProgramThread<void> run(hb_, [] { TavoliaPrintPreview(); });
    int64_t page = 1;
    bool reached = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!run.ended() && std::chrono::steady_clock::now() < until) {
      if (screenHas("Druckvorschau fertig.")) {
        reached = true;
        break;
      }
      if (screenHas("Bitte neues Blatt einlegen.") && !t_KeyEventPending) {
        ++sheetDialogs_;
        if (atSheet) atSheet();
        const std::string next = "Druckvorschau - Seite " + std::to_string(++page);
        t_KeyEventPostString(" ");
        hb_->waitUntil([&] { return run.ended() || hb_->windowTitle(1) == next; });
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (reached) {
      atEnd();
      t_KeyEventPostString(" ");
    }
    // Past the driver's own limit the preview has had its time: it is ended at once.
    run.get(reached ? HeadlessBackend::kHangGuardMs : 0);
    ASSERT_TRUE(reached) << "the preview did not reach its final dialog";
  }
  // Pixels set (ink, colour 0) in the cell of printed column c, row r, as "a0 b0 ..." in
  // the order a0-a3, b0-b3; with `below` also "a4"/"b4", the first row of the cell below.
  static std::string cell(int64_t c, int64_t r, bool below = false) {
    std::string out;
    for (int side = 0; side < 2; ++side) {
      for (int y = 0; y < (below ? 5 : 4); ++y) {
        if (g_Scrn(1, 2 * c + side, 4 * r + y) != 0) continue;
        if (!out.empty()) out += ' ';
        out += (side == 0 ? 'a' : 'b');
        out += static_cast<char>('0' + y);
      }
    }
    return out;
  }

  // The glyph bits of the cell of printed column c, row r (as TavoliaPreviewGlyph gives them).
  static uint8_t cellBits(int64_t c, int64_t r) {
    uint8_t bits = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (g_Scrn(1, 2 * c + (bit < 4 ? 0 : 1), 4 * r + (bit & 3)) == 0)
        bits = static_cast<uint8_t>(bits | (1u << bit));
    return bits;
  }
  // Window 1 as rows of cells, one glyph's bits per char; blank cells at a
  // row's end and blank rows at the sheet's end left out.
  static std::vector<std::string> previewSheet() {
    constexpr int64_t kColumns = 100, kRows = 92;
    std::vector<std::string> rows;
    for (int64_t r = 0; r < kRows; ++r) {
      std::string row;
      for (int64_t c = 0; c < kColumns; ++c) row.push_back(static_cast<char>(cellBits(c, r)));
      rows.push_back(row.substr(0, row.find_last_not_of('\0') + 1));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  int sheetDialogs_ = 0;
};

// The printer text as the preview would draw it: sheets at each form feed,
// rows at each CR, one cell per character with its glyph (a control
// character the printer gets as it is takes none); blank cells at a row's
// end and blank rows at a sheet's end left out.
std::vector<std::vector<std::string>> printedSheets(const std::string& text) {
  std::vector<std::vector<std::string>> sheets(1);
  std::string row;
  auto endRow = [&] {
    sheets.back().push_back(row.substr(0, row.find_last_not_of('\0') + 1));
    row.clear();
  };
  auto endSheet = [&] {
    while (!sheets.back().empty() && sheets.back().back().empty()) sheets.back().pop_back();
  };
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = utf8decode(text, i);
    if (c == '\r') {
      endRow();
    } else if (c == '\f') {
      endSheet();
      sheets.emplace_back();
    } else if (c >= 32) {
      row.push_back(static_cast<char>(TavoliaPreviewGlyph(c)));
    }
  }
  endRow();
  endSheet();
  return sheets;
}

// A document printed with options: the printer text.
struct PrintCase {
  const char* name;
  std::vector<std::string> document;
  std::function<void()> options;
  std::string printed;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintTextTest : public PrintTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintTextTest, PrinterText) {
  setLines(GetParam().document);
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = TavoliaLineCount;
  if (GetParam().options) GetParam().options();
  TavoliaPrint();
  EXPECT_EQ(p_GetPrinter(), GetParam().printed);
}

std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTextTest,
    ::testing::Values(
        // A row wraps only once more than the width is printed: 81, 81, 38.
        PrintCase{"TwoHundredAtWidthEighty", {letters(200)}, nullptr,
                  letters(200).substr(0, 81) + "\r" + letters(200).substr(81, 81) + "\r" + letters(200).substr(162)},
        PrintCase{"ControlBytesAsThey", {"A\x02" "BC"}, [] { TavoliaPrintWidth = 2; }, "A\x02" "BC"},
        PrintCase{"ControlBytesAsCaretLetter", {"A\x02" "BC"},
                  [] {
                    TavoliaPrintWidth = 2;
                    TavoliaPrintControlChars = 0;
                  },
                  "A^B\rBC"},
        PrintCase{"ThreeLinesPerSheetEndless", {"L1", "L2", "L3", "L4"},
                  [] {
                    TavoliaLinesPerSheet = 3;
                    TavoliaPrintTopMargin = 1;
                  },
                  "\rL1\rL2\rL3\r\f\rL4"},
        PrintCase{"WrapBeginsASheet", {"abcdefghij"},
                  [] {
                    TavoliaLinesPerSheet = 2;
                    TavoliaPrintTopMargin = 1;
                    TavoliaPrintWidth = 3;
                  },
                  "\rabcd\refgh\r\f\rij"},
        PrintCase{"MarginsAndLineFeed", {"ab", "", "c"},
                  [] {
                    TavoliaPrintLeftMargin = 2;
                    TavoliaPrintTopMargin = 1;
                    TavoliaPrintLineFeed = 1;
                  },
                  "\r\n  ab\r\n\r\n  c"},
        PrintCase{"Latin1BytesAsCharacters", {"\xE4\x7F"}, nullptr, "\xC3\xA4\x7F"},
        // Code 164 is the euro sign; an escape prints as its character.
        PrintCase{"EuroAndEscapesAsTheirCharacters", {"Preis 5 \xA4 \x1B" "2013\x1D Gr\xFC\xDF" "e"}, nullptr,
                  "Preis 5 € – Grüße"},
        PrintCase{"AnEscapeTakesOneColumn", {"ab\x1B" "2013\x1D" "cd"}, [] { TavoliaPrintWidth = 2; }, "ab–\rcd"},
        // At width 10 the dash stands over rows 1 and 2, the emoji over rows 3 and 4.
        PrintCase{"AWrappedEscapePrintsOnTheRowWhereItBegins",
                  {"abcdefgh\x1B" "2", "013\x1D" "ij", "x\x1B" "D83D\x1D\x1B" "DE", "00\x1D" "y"},
                  [] { TavoliaTextWidth = 10; }, "abcdefgh–\rij\rx😀\ry"},
        // A range that begins inside a character begins behind it: the euro
        // sign over rows 1 and 2, the emoji over rows 2, 3 and 4.
        PrintCase{"ARangeBeginningOnATailBeginsBehindIt", {"abcdefgh\x1B" "2", "0AC\x1D" "x"},
                  [] {
                    TavoliaTextWidth = 10;
                    TavoliaPrintFromLine = TavoliaPrintToLine = 2;
                  },
                  "x"},
        PrintCase{"ARangeBeginningOnATailOfThreeRows",
                  {"abcdefghi\x1B", "D83D\x1D\x1B" "DE00", "\x1D" "y"},
                  [] {
                    TavoliaTextWidth = 10;
                    TavoliaPrintFromLine = 2;
                  },
                  "\ry"},
        PrintCase{"ReversedRange", {"1", "2", "3"},
                  [] {
                    TavoliaPrintFromLine = 3;
                    TavoliaPrintToLine = 2;
                  },
                  "2\r3"},
        PrintCase{"RangeBeyondTheDocument", {"1", "2", "3"},
                  [] {
                    TavoliaPrintFromLine = -4;
                    TavoliaPrintToLine = 99;
                  },
                  "1\r2\r3"},
        PrintCase{"RangeOutsideTheDocument", {"1", "2", "3"},
                  [] {
                    TavoliaPrintFromLine = 7;
                    TavoliaPrintToLine = 9;
                  },
                  ""},
        PrintCase{"UnsetRange", {"1"}, [] { TavoliaPrintFromLine = TavoliaPrintToLine = 0; }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, AppendsToWhatThePrinterHolds) {
  p_SetPrinter("Bericht\r");
  printLines({"x"});
  EXPECT_EQ(p_GetPrinter(), "Bericht\rx");
}

TEST_F(PrintTest, SingleSheetsAskOncePerFullSheet) {
  TavoliaLinesPerSheet = 3;
  TavoliaPrintTopMargin = 1;
  TavoliaPrintPaper = 1;
  t_KeyEventPostString("   ");
  printLines({"L1", "L2", "L3", "L4"});
  EXPECT_EQ(p_GetPrinter(), "\rL1\rL2\rL3\r\f\rL4");
  EXPECT_EQ(t_KeyQueueLength(), 2) << "one new-sheet dialog took one key";
  EXPECT_FALSE(screenHas("Bitte neues Blatt")) << "the dialog is painted over";
}

// The preview's glyphs, as the pixels each cell gets (a control byte takes
// the cells it prints in: PreviewRowsTest).
TEST_F(PrintTest, PreviewGlyphPixels) {
  const std::vector<std::pair<char, std::string>> glyphs = {
      {' ', ""},
      {'!', "a0 a1 a3"},
      {'"', "a0 b0"},
      {'^', "a0 b0"},
      {'#', "a0 a1 a2 a3 b0 b1 b2 b3"},
      {'7', "a0 a1 a2 a3 b0 b1 b2 b3"},
      {'@', "a0 a1 a2 a3 b0 b1 b2 b3"},
      {'q', "a0 a1 a2 a3 b0 b1 b2 b3"},
      {'\x7F', "a0 a1 a2 a3 b0 b1 b2 b3"},
      {'\xE9', "a0 a1 a2 a3 b0 b1 b2 b3"},
      {'\'', "a0"},
      {'`', "a0"},
      {'(', "a1 a2 b0 b3"},
      {')', "a0 a3 b1 b2"},
      {'*', "a0 a1 b0 b1"},
      {'+', "a1 a2 b1 b2"},
      {',', "a3"},
      {'.', "a3"},
      {'-', "a2 b2"},
      {'~', "a2 b2"},
      {':', "a1 a3"},
      {';', "a1 a3"},
      {'<', "a2 b1 b3"},
      {'=', "a1 a3 b1 b3"},
      {'>', "a1 a3 b2"},
      {'?', "a0 a2 a3 b1"},
      {'[', "a0 a1 a2 a3 b0 b3"},
      {'{', "a0 a1 a2 a3 b0 b3"},
      {']', "a0 a3 b0 b1 b2 b3"},
      {'}', "a0 a3 b0 b1 b2 b3"},
      {'_', "a3 b3"},
      {'|', "a0 a1 a2 a3"},
  };
  std::string line;
  for (const auto& [ch, pixels] : glyphs) line.push_back(ch);
  setLines({line, "/", "\\"});
  TavoliaPrintWidth = 100;
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = 3;
  preview([&] {
    for (size_t i = 0; i < glyphs.size(); ++i)
      EXPECT_EQ(cell(static_cast<int64_t>(i), 0), glyphs[i].second) << "byte " << int(uint8_t(glyphs[i].first));
    // The slashes are the toolkit's lines from one top corner to the other
    // side's corner of the cell below.
    EXPECT_EQ(cell(0, 1, true), "a3 a4 b0 b1 b2");
    EXPECT_EQ(cell(0, 2, true), "a0 a1 b2 b3 b4");
    EXPECT_EQ(t_WindowTitle(1), "Druckvorschau - Seite 1");
    EXPECT_TRUE(hb_->windowVisible(1));
  });
  EXPECT_EQ(sheetDialogs_, 0) << "one sheet: only the final dialog";
  EXPECT_FALSE(hb_->windowVisible(1));
  EXPECT_EQ(cell(0, 0), "") << "window 1 is cleared at the end";
}

TEST_F(PrintTest, PreviewOfAFullStopBetweenLetters) {
  setLines({"A.b"});
  TavoliaPrintLeftMargin = 3;
  TavoliaPrintTopMargin = 2;
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = 1;
  preview([&] {
    EXPECT_EQ(cell(3, 2), "a0 a1 a2 a3 b0 b1 b2 b3");
    EXPECT_EQ(cell(4, 2), "a3");
    EXPECT_EQ(cell(5, 2), "a0 a1 a2 a3 b0 b1 b2 b3");
    EXPECT_EQ(cell(2, 2) + cell(6, 2) + cell(3, 1) + cell(3, 3), "");
  });
}

TEST_F(PrintTest, PreviewAsksForEachNewSheetWhateverThePaper) {
  setLines({"a", "b", "c"});
  TavoliaLinesPerSheet = 2;
  TavoliaPrintPaper = 0;
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = 3;
  preview([&] {
    EXPECT_EQ(t_WindowTitle(1), "Druckvorschau - Seite 2");
    EXPECT_EQ(cell(0, 0), "a0 a1 a2 a3 b0 b1 b2 b3") << "line 3 on the new sheet";
    EXPECT_EQ(cell(0, 1), "");
  });
  EXPECT_EQ(sheetDialogs_, 1);
}

// Width 10, the euro sign over rows 1 and 2: the preview of row 2 alone
// begins behind it, with the x.
TEST_F(PrintTest, PreviewOfARangeBeginningOnATailBeginsBehindIt) {
  setLines({"abcdefgh\x1B" "2", "0AC\x1D" "x"}, 10);
  TavoliaPrintFromLine = TavoliaPrintToLine = 2;
  preview([&] {
    EXPECT_EQ(cell(0, 0), "a0 a1 a2 a3 b0 b1 b2 b3");
    EXPECT_EQ(cell(1, 0) + cell(2, 0) + cell(3, 0) + cell(4, 0) + cell(0, 1), "");
  });
}

// The preview draws the rows and sheets that print: a document printed,
// then previewed with the same options. The printer text is pinned too, so
// a fault of the walk they share fails here as well.
struct PreviewCase {
  const char* name;
  std::vector<std::string> document;  // rows as the editor keeps them at text width 120
  std::function<void()> options;
  std::string printed;
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class PreviewRowsTest : public PrintTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewRowsTest, AreThePrintersRowsAndSheets) {
  setLines(GetParam().document);
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = TavoliaLineCount;
  if (GetParam().options) GetParam().options();
  TavoliaPrint();
  ASSERT_EQ(p_GetPrinter(), GetParam().printed);
  std::vector<std::vector<std::string>> previewed;
  preview([&] { previewed.push_back(previewSheet()); }, [&] { previewed.push_back(previewSheet()); });
  EXPECT_EQ(previewed, printedSheets(GetParam().printed));
}

// „Zitat“ und „Zitat“ ... (8 pairs, 171 bytes) as the editor wraps it at
// 120 bytes: 65 characters in its first row, the sixth pair's word cut.
std::vector<std::string> zitate() {
  std::string paragraph = "\x1B" "201E\x1DZitat\x1B" "201C\x1D";
  for (int i = 1; i < 8; ++i) paragraph += " und \x1B" "201E\x1DZitat\x1B" "201C\x1D";
  return wrapped({paragraph}, 120);
}

const std::string kZitatePrinted = "„Zitat“ und „Zitat“ und „Zitat“ und „Zitat“ und „Zitat“ und „Zita\r"
                                   "t“ und „Zitat“ und „Zitat“";

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewRowsTest,
    ::testing::Values(
        PreviewCase{"AnEscapeTakesOneCell", {"ab\x1B" "2013\x1D" "cd"}, [] { TavoliaPrintWidth = 2; }, "ab–\rcd"},
        PreviewCase{"QuotationsOnOneSheet", zitate(), [] { TavoliaLinesPerSheet = 2; }, kZitatePrinted},
        // At text width 10 the dash stands over rows 1 and 2: the preview
        // draws it where it begins, and row 2 from behind it.
        PreviewCase{"AnEscapeOverARowEnd", {"abcdefgh\x1B" "2", "013\x1D" "ij"}, [] { TavoliaTextWidth = 10; },
                    "abcdefgh–\rij"},
        PreviewCase{"AControlByteAsCaretAndLetter", {"A\x07" "BC"},
                    [] {
                      TavoliaPrintWidth = 2;
                      TavoliaPrintControlChars = 0;
                    },
                    "A^G\rBC"},
        PreviewCase{"AControlByteAsItIsTakesNoCell", {"A\x07" "BCD"}, [] { TavoliaPrintWidth = 2; },
                    "A\x07" "BC\rD"},
        // Width 5: a row holds six characters, the seventh begins the next.
        PreviewCase{"WrapAtTheWidth", {"abcdefg", "hijklm", "nopqrstuvwxyz"}, [] { TavoliaPrintWidth = 5; },
                    "abcdef\rg\rhijklm\rnopqrs\rtuvwxy\rz"},
        // Three rows a sheet below a margin row, and a wrap that begins a sheet.
        PreviewCase{"RowsAfterANewSheet", {"a", "b", "c", "d", "e", "fghijklm", "n"},
                    [] {
                      TavoliaLinesPerSheet = 3;
                      TavoliaPrintTopMargin = 1;
                      TavoliaPrintLeftMargin = 2;
                      TavoliaPrintWidth = 3;
                    },
                    "\r  a\r  b\r  c\r\f\r  d\r  e\r  fghi\r\f\r  jklm\r  n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the menu ---

class DruckenMenuTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    setLines({"eins", "zwei", "drei"});
    TavoliaEnterMenu(kTavoliaDrucken);
  }
};

TEST_F(DruckenMenuTest, TogglesStayInTheMenuWithHelpRows) {
  TavoliaDruckenMenu('f');
  TavoliaDruckenMenu('c');
  TavoliaDruckenMenu('r');
  EXPECT_EQ(TavoliaPrintLineFeed, 1);
  EXPECT_EQ(TavoliaPrintControlChars, 0);
  EXPECT_EQ(TavoliaPrintPaper, 1);
  TavoliaDruckenMenu('D');
  EXPECT_EQ(TavoliaPrinterChoice, 1);
  TavoliaDruckenMenu('D');
  EXPECT_EQ(TavoliaPrinterChoice, 0) << "D twice is the preview again";
  EXPECT_EQ(TavoliaMenuState, kTavoliaDrucken);
}

TEST_F(DruckenMenuTest, LineFeedWithoutHelpRowsEndsTheMenuUntouched) {
  TavoliaHeaderRows = 2;
  EXPECT_EQ(TavoliaDruckenMenu('F'), 'F');
  EXPECT_EQ(TavoliaPrintLineFeed, 0);
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
}

// An option's input line: what is typed after the preset is cleared, and the value after.
struct InputCase {
  const char* name;
  char key;
  std::string typed;
  int64_t* option;
  int64_t before, after;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class DruckenInputTest : public DruckenMenuTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(DruckenInputTest, TakesOnlyValidValues) {
  *GetParam().option = GetParam().before;
  t_KeyEventPostString(std::string(5, '\x7F') + GetParam().typed + "\r");
  TavoliaDruckenMenu(GetParam().key);
  EXPECT_EQ(*GetParam().option, GetParam().after);
  EXPECT_FALSE(t_KeyEventPending);
  EXPECT_EQ(TavoliaMenuState, kTavoliaDrucken);
}

INSTANTIATE_TEST_SUITE_P(
    Options, DruckenInputTest,
    ::testing::Values(InputCase{"LinesPerSheet", 'Z', "66", &TavoliaLinesPerSheet, 80, 66},
                      InputCase{"LinesPerSheetZero", 'Z', "0", &TavoliaLinesPerSheet, 80, 80},
                      InputCase{"LeftMargin", 'L', "5", &TavoliaPrintLeftMargin, 9, 5},
                      InputCase{"LeftMarginEmpty", 'L', "", &TavoliaPrintLeftMargin, 9, 9},
                      InputCase{"TopMarginZero", 'T', "0", &TavoliaPrintTopMargin, 6, 0},
                      InputCase{"Width", 'B', "255", &TavoliaPrintWidth, 80, 255},
                      InputCase{"WidthTooWide", 'B', "256", &TavoliaPrintWidth, 80, 80},
                      InputCase{"WidthZero", 'B', "0", &TavoliaPrintWidth, 80, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DruckenMenuTest, RangeFromCursorThenPrintResetsIt) {
  EXPECT_EQ(TavoliaPrintFromLine, 1) << "entering sets the whole document";
  EXPECT_EQ(TavoliaPrintToLine, 3);
  TavoliaCursorLine = 3;
  TavoliaDruckenMenu('a');
  TavoliaCursorLine = 2;
  TavoliaDruckenMenu('e');
  TavoliaDruckenMenu('D');
  EXPECT_EQ(TavoliaDruckenMenu('P'), 'P');
  EXPECT_EQ(p_GetPrinter(), "zwei\rdrei") << "the reversed range";
  EXPECT_EQ(TavoliaPrintFromLine, 0);
  EXPECT_EQ(TavoliaPrintToLine, 0);
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
}

TEST_F(DruckenMenuTest, RulerModeAndTabStops) {
  TavoliaCursorColumn = 3;
  TavoliaDruckenMenu('+');
  EXPECT_EQ(textbyte(TavoliaTabRuler, 3), '!');
  EXPECT_EQ(TavoliaMenuState, kTavoliaEditing);
  TavoliaEnterMenu(kTavoliaDrucken);
  TavoliaDruckenMenu('X');
  EXPECT_EQ(TavoliaRulerMode, 1);
  EXPECT_EQ(TavoliaRulerLine, TavoliaTabRuler);
  TavoliaEnterMenu(kTavoliaDrucken);
  TavoliaDruckenMenu('-');
  EXPECT_EQ(textbyte(TavoliaTabRuler, 3), '.');
  EXPECT_EQ(TavoliaRulerLine, TavoliaTabRuler);
}

// The whole program: the three-lines-per-sheet example typed and set in the menu.
class PrintProgramTest : public ProgramTest {};

TEST_F(PrintProgramTest, SingleSheetsThroughTheMenu) {
  start();
  const std::string clear(5, '\x7F');
  Keys script = text("L1\rL2\rL3\rL4");
  script.push_back(ctrl('P'));
  for (const std::string& k : {"Z" + clear + "3\r", "T" + clear + "1\r", "L" + clear + "0\r", std::string("RDP")}) {
    Keys more = text(k);
    script.insert(script.end(), more.begin(), more.end());
  }
  script.push_back(key(" "));  // the one new-sheet dialog
  ASSERT_TRUE(keys(script)) << screenRows(1, 50);
  EXPECT_EQ(hb_->textViewText(9), "\rL1\rL2\rL3\r\f\rL4");
  // The dialog is painted over, and its key typed no blank.
  for (int line = 1; line <= 4; ++line)
    EXPECT_EQ(screenRows(9 + line, 9 + line).substr(0, 3), "L" + std::to_string(line) + " ");
  EXPECT_EQ(screenRows(14, 14), "\n");
}

// Every code 161-255 is one character on every path: the file, the
// printout, the preview, the word processor's copy and Alt+C of the window
// give the character the font draws (the 22 codes written out here apart
// from the program's table), and every other code its Latin-1 character
// (164 €; 176 180 181 keep ° ´ µ, whose look-alikes the font draws).
TEST_F(PrintTest, EachCodeIsTheFontsCharacterOnEveryPath) {
  const std::map<int, const char*> fontCharacters = {
      {161, "∈"}, {164, "€"}, {168, "™"}, {170, "⁴"}, {173, "≠"}, {184, "•"}, {186, "⁶"}, {188, "⁹"},
      {189, "†"}, {191, "…"}, {197, "≤"}, {198, "≥"}, {208, "∏"}, {215, "⁵"}, {216, "⁰"}, {221, "∑"},
      {222, "∫"}, {229, "⁷"}, {230, "⁸"}, {240, "π"}, {253, "√"}, {254, "∆"}, {255, "∞"}};
  std::string codes, characters;
  for (int c = 161; c <= 255; ++c) {
    codes.push_back(static_cast<char>(c));
    if (fontCharacters.count(c)) characters += fontCharacters.at(c);
    else utf8append(characters, static_cast<char32_t>(c));
  }
  setLines({codes});
  TavoliaPrintWidth = 100;
  TavoliaPrintFromLine = TavoliaPrintToLine = 1;
  TavoliaPrint();
  EXPECT_EQ(p_GetPrinter(), characters);
  const std::vector<std::string> printedSheet = printedSheets(p_GetPrinter()).front();

  testing::TempFolder folder{"tavolia-codes"};
  TavoliaFolder = folder.path().string() + "/";
  TavoliaFileName = "codes.txt";
  ASSERT_TRUE(TavoliaSave());
  std::ifstream saved(TavoliaFolder + "codes.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), characters);

  TavoliaSelBeginLine = TavoliaSelEndLine = 1;
  TavoliaSelBeginColumn = 1;
  TavoliaSelEndColumn = 95;
  TavoliaEditKey(12);
  EXPECT_EQ(hb_->clipboardText(), characters);

  TavoliaRedraw();
  EXPECT_NE(t_ConvertScreenText(t_GetScreen(0, "\r")).find(characters), std::string::npos);

  preview([&] { EXPECT_EQ(previewSheet(), printedSheet); });
}

}  // namespace
}  // namespace tav
