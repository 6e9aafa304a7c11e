// Printing and the print preview.
#include "wordprocessor/printing.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "screen/dialogs.h"
#include "screen/graphics.h"
#include "screen/output.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tools/text.h"
#include "wordprocessor/characters.h"
#include "wordprocessor/display.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

constexpr uint8_t kPreview = 1;        // window of the preview
constexpr uint8_t kPaper = 15;         // palette colour of the sheet
constexpr uint8_t kInk = 0;            // palette colour of the glyphs
constexpr int64_t kAllRows = 0;        // g_ClearScreen: every row

// Pixels named as in "a0 b0 a1": a the left, b the right pixel column,
// 0-3 the row in the cell.
consteval uint8_t pixels(std::string_view names) {
  uint8_t mask = 0;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if ((names[i] == 'a' || names[i] == 'b') && names[i + 1] >= '0' && names[i + 1] <= '3') {
      const int bit = (names[i] == 'b' ? 4 : 0) + (names[i + 1] - '0');
      mask = static_cast<uint8_t>(mask | (1u << bit));
    }
  }
  return mask;
}

constexpr uint8_t kSolid = pixels("a0 a1 a2 a3 b0 b1 b2 b3");

constexpr std::array<uint8_t, 256> kGlyphs = [] {
  std::array<uint8_t, 256> g{};  // 0-32: nothing
  const uint8_t solid = kSolid;
  for (int b = 128; b < 256; ++b) g[b] = solid;
  for (int b = '0'; b <= '9'; ++b) g[b] = solid;
  for (int b = 'A'; b <= 'Z'; ++b) g[b] = solid;
  for (int b = 'a'; b <= 'z'; ++b) g[b] = solid;
  for (int b : {int{'#'}, int{'$'}, int{'%'}, int{'&'}, 127, int{'@'}}) g[b] = solid;
  g['!'] = pixels("a0 a1 a3");
  g['"'] = g['^'] = pixels("a0 b0");
  g['\''] = g['`'] = pixels("a0");
  g['('] = pixels("b0 a1 a2 b3");
  g[')'] = pixels("a0 b1 b2 a3");
  g['*'] = pixels("a0 b0 a1 b1");
  g['+'] = pixels("a1 b1 a2 b2");
  g[','] = g['.'] = pixels("a3");
  g['-'] = g['~'] = pixels("a2 b2");
  g[':'] = g[';'] = pixels("a1 a3");
  g['<'] = pixels("b1 a2 b3");
  g['='] = pixels("a1 b1 a3 b3");
  g['>'] = pixels("a1 b2 a3");
  g['?'] = pixels("a0 b1 a2 a3");
  g['['] = g['{'] = pixels("a0 b0 a1 a2 a3 b3");
  g[']'] = g['}'] = pixels("a0 b0 b1 b2 a3 b3");
  g['_'] = pixels("a3 b3");
  g['|'] = pixels("a0 a1 a2 a3");
  return g;
}();

// --- the walk along the printed rows ---

// A row is full once more than the width has been printed in it; a sheet
// once it holds TavoliaLinesPerSheet rows. Printing and the preview both
// walk the range through walkPrint, so the preview shows the rows and
// sheets that print.
struct PrintSteps {
  std::function<void()> sheetBegins;  // a sheet's first row follows: its top margin
  std::function<void()> rowBegins;    // a row of the document's text follows: its left margin
  // One character as it prints (UTF-8) and the columns it takes there: 1,
  // or 0 for a control byte sent as it is.
  std::function<void(std::string_view printed, int64_t columns)> put;
  // A row ends; the next row counter from this one (nextRow).
  std::function<int64_t(int64_t rows)> rowEnds;
};

// The row counter after a row ends: + 1, or 0 when that row filled the sheet.
int64_t nextRow(int64_t rows) { return rows + 1 == TavoliaLinesPerSheet ? 0 : rows + 1; }

// The bytes of a character of several bytes from (line, column) on, along
// the rows of its paragraph.
std::string characterBytes(const TavoliaSpan& c) {
  std::string bytes;
  int64_t line = c.Line, column = c.Column;
  while (static_cast<int64_t>(bytes.size()) < c.Length && line <= TavoliaLineCount) {
    const std::string& row = TavoliaLines[static_cast<size_t>(line)].Elements;
    const size_t from = static_cast<size_t>(column - 1);
    if (from < row.size()) bytes.append(row, from, static_cast<size_t>(c.Length) - bytes.size());
    ++line;
    column = 1;
  }
  return bytes;
}

// A character's bytes as the plain files have them: code 164 the euro
// sign, an escape its character.
std::string printed(std::string_view bytes) {
  if (bytes.size() == 1 && static_cast<uint8_t>(bytes[0]) < 0x80) return std::string(bytes);
  return TavoliaFileString(Text(bytes));
}

void walkPrint(const PrintSteps& steps) {
  const auto [first, last] = TavoliaPrintRange();
  int64_t rows = 0;
  for (int64_t line = first; line <= last; ++line) {
    if (rows == 0) steps.sheetBegins();
    const std::string_view bytes = TavoliaLines[static_cast<size_t>(line)].Elements;
    if (!bytes.empty()) {
      steps.rowBegins();
      int64_t column = 0;
      // A character that began on the row above was printed there; a range
      // that begins inside one begins behind it.
      for (auto i = static_cast<size_t>(TavoliaTailBytes(line)); i < bytes.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        const int64_t at = static_cast<int64_t>(i) + 1;
        const TavoliaSpan c = byte == 27 ? TavoliaCharacterAt(line, at) : TavoliaSpan{0, 0, 1};
        if (c.Length > 1 && c.Line == line && c.Column == at) {
          // An escape prints as its character in one column, on the row where it begins.
          steps.put(printed(characterBytes(c)), 1);
          ++column;
          i += static_cast<size_t>(c.Length) - 1;
        } else if (byte >= 32) {
          steps.put(printed(bytes.substr(i, 1)), 1);
          ++column;
        } else if (TavoliaPrintControlChars == 1) {
          steps.put(bytes.substr(i, 1), 0);
        } else {
          const char letter = static_cast<char>(byte + 64);
          steps.put("^", 1);
          steps.put(std::string_view(&letter, 1), 1);
          column += 2;
        }
        if (i + 1 < bytes.size() && column > TavoliaPrintWidth) {
          rows = steps.rowEnds(rows);
          if (rows == 0) steps.sheetBegins();
          steps.rowBegins();
          column = 0;
        }
      }
    }
    if (line != last) rows = steps.rowEnds(rows);
  }
}

// --- the printer text ---

void appendRepeated(std::string_view piece, int64_t count) {
  for (int64_t i = 0; i < count; ++i) TavoliaPrintPending.append(piece);
}

void handOver() {
  if (TavoliaPrintPending.empty()) return;
  std::string text = p_GetPrinter();
  text += TavoliaPrintPending;
  TavoliaPrintPending.clear();
  p_SetPrinter(text);
}

// --- the preview ---

void previewTitle(int64_t page) { t_WindowTitle(kPreview, "Druckvorschau - Seite " + std::to_string(page)); }

void drawGlyph(char32_t character, int64_t column, int64_t row) {
  const int64_t a = 2 * column, b = a + 1, y = 4 * row;
  if (character == '/') {
    g_Line(kPreview, b, y, a, y + 4);
    return;
  }
  if (character == '\\') {
    g_Line(kPreview, a, y, b, y + 4);
    return;
  }
  const uint8_t glyph = TavoliaPreviewGlyph(character);
  for (int bit = 0; bit < 8; ++bit) {
    if (glyph & (1u << bit)) g_Plot(kPreview, bit < 4 ? a : b, y + (bit & 3));
  }
}

// Where the preview draws next and on which page.
struct PreviewPen {
  int64_t page = 1;
  int64_t row = 0;     // cell row of the current printed row
  int64_t column = 0;  // cell column of the next character
};

// After a printed row: the next cell row, or a new sheet. The next row counter.
int64_t sheetCheck(PreviewPen& pen, int64_t rows) {
  const int64_t next = nextRow(rows);
  if (next != 0) {
    ++pen.row;
    return next;
  }
  t_WindowUpdate(kPreview, true);
  TavoliaNewSheetDialog();
  g_ClearScreen(kPreview, kPaper, kAllRows);
  ++pen.page;
  previewTitle(pen.page);
  return next;
}

// The message box of window 0 goes; the text rows under it come back.
void clearDialog() {
  t_FullArea(0);
  t_ClearRect(0, 18, 12, TavoliaScreenColumns - 18, 16);
  TavoliaDrawTextRows();
}

}  // namespace

uint8_t TavoliaPreviewGlyph(char32_t character) { return character <= 0xFF ? kGlyphs[character] : kSolid; }

std::pair<int64_t, int64_t> TavoliaPrintRange() {
  int64_t first = TavoliaPrintFromLine, last = TavoliaPrintToLine;
  if (first > last) std::swap(first, last);
  const int64_t lines = std::min<int64_t>(TavoliaLineCount, static_cast<int64_t>(TavoliaLines.size()) - 1);
  if (last < 1 || first > lines) return {1, 0};
  return {std::max<int64_t>(first, 1), std::min(last, lines)};
}

void TavoliaNewSheetDialog() {
  t_DialogMessage(0, "Drucken", "Bitte neues Blatt einlegen.", "", t_AnyKeyLine, "!");
  t_GetKey(0);
  clearDialog();
}

int64_t TavoliaPrintLineEnd(int64_t rows, const std::string& lineEnd) {
  TavoliaPrintPending += lineEnd;
  const int64_t next = nextRow(rows);
  if (next != 0) return next;
  TavoliaPrintPending.push_back('\f');
  if (TavoliaPrintPaper == 1) {
    handOver();
    TavoliaNewSheetDialog();
  }
  return next;
}

void TavoliaPrint() {
  const std::string lineEnd = TavoliaPrintLineFeed == 1 ? "\r\n" : "\r";
  TavoliaPrintPending.clear();
  // The printout follows what the printer holds, from the line where that ends.
  const std::string before = p_PrinterViewExists() ? p_GetPrinter() : std::string();
  const int64_t firstLine = p_PrinterLineAt(before, before.size());
  walkPrint({
      .sheetBegins = [&lineEnd] { appendRepeated(lineEnd, TavoliaPrintTopMargin); },
      .rowBegins = [] { appendRepeated(" ", TavoliaPrintLeftMargin); },
      .put = [](std::string_view character, int64_t) { TavoliaPrintPending += character; },
      .rowEnds = [&lineEnd](int64_t rows) { return TavoliaPrintLineEnd(rows, lineEnd); },
  });
  handOver();
  // The printer window stays out of sight until something brings it up: a
  // printout comes to the front at its first line, once all of it is there
  // (never earlier, while a sheet's question waits in window 0 for its key).
  if (p_PrinterSize() > before.size()) p_ShowPrinterLine(firstLine);
}

void TavoliaPrintPreview() {
  t_ColorBorder(kPreview, 0);
  g_ClearScreen(kPreview, kPaper, kAllRows);
  PreviewPen pen;
  previewTitle(pen.page);
  t_WindowVisible(kPreview, true);
  t_Color(kPreview, kInk);
  walkPrint({
      .sheetBegins = [&pen] { pen.row = TavoliaPrintTopMargin; },
      .rowBegins = [&pen] { pen.column = TavoliaPrintLeftMargin; },
      .put =
          [&pen](std::string_view character, int64_t columns) {
            if (columns == 0) return;  // a control byte sent as it is takes no column
            std::size_t i = 0;
            drawGlyph(utf8decode(character, i), pen.column, pen.row);
            pen.column += columns;
          },
      .rowEnds = [&pen](int64_t rows) { return sheetCheck(pen, rows); },
  });
  t_WindowUpdate(kPreview, false);
  t_DialogMessage(0, "Drucken", "Druckvorschau fertig.", "", t_AnyKeyLine, "!");
  t_GetKey(0);
  clearDialog();
  g_ClearScreen(kPreview, kPaper, kAllRows);
  t_WindowVisible(kPreview, false);
}

}  // namespace tav
