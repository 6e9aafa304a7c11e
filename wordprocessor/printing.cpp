// Printing and the print preview.
#include "wordprocessor/printing.h"

#include <algorithm>
#include <array>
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

constexpr std::array<uint8_t, 256> kGlyphs = [] {
  std::array<uint8_t, 256> g{};  // 0-32: nothing
  const uint8_t solid = pixels("a0 a1 a2 a3 b0 b1 b2 b3");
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

// --- the printer text ---

// A character's bytes as the plain files have them: code 164 the euro
// sign, an escape its character.
void appendCharacter(std::string_view bytes) { TavoliaPrintPending += TavoliaFileString(Text(bytes)); }

void appendByte(uint8_t byte) {
  if (byte < 0x80) TavoliaPrintPending.push_back(static_cast<char>(byte));
  else appendCharacter(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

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

void drawGlyph(uint8_t byte, int64_t column, int64_t row) {
  const int64_t a = 2 * column, b = a + 1, y = 4 * row;
  if (byte == '/') {
    g_Line(kPreview, b, y, a, y + 4);
    return;
  }
  if (byte == '\\') {
    g_Line(kPreview, a, y, b, y + 4);
    return;
  }
  const uint8_t glyph = kGlyphs[byte];
  for (int bit = 0; bit < 8; ++bit) {
    if (glyph & (1u << bit)) g_Plot(kPreview, bit < 4 ? a : b, y + (bit & 3));
  }
}

// Where the preview draws next and on which page.
struct PreviewPen {
  int64_t page = 1;
  int64_t rows = 0;  // rows of the sheet done
  int64_t row = 0;   // cell row of the current printed row
};

// After a printed row: the next cell row, or a new sheet.
void sheetCheck(PreviewPen& pen) {
  if (pen.rows + 1 != TavoliaLinesPerSheet) {
    ++pen.row;
    ++pen.rows;
    return;
  }
  t_WindowUpdate(kPreview, true);
  TavoliaNewSheetDialog();
  g_ClearScreen(kPreview, kPaper, kAllRows);
  pen.row = TavoliaPrintTopMargin;
  ++pen.page;
  previewTitle(pen.page);
  pen.rows = 0;
}

// The message box of window 0 goes; the text rows under it come back.
void clearDialog() {
  t_FullArea(0);
  t_ClearRect(0, 18, 12, TavoliaScreenColumns - 18, 16);
  TavoliaDrawTextRows();
}

}  // namespace

uint8_t TavoliaPreviewGlyph(uint8_t byte) { return kGlyphs[byte]; }

std::pair<int64_t, int64_t> TavoliaPrintRange() {
  int64_t first = TavoliaPrintFromLine, last = TavoliaPrintToLine;
  if (first > last) std::swap(first, last);
  const int64_t lines = std::min<int64_t>(TavoliaLineCount, static_cast<int64_t>(TavoliaLines.size()) - 1);
  if (last < 1 || first > lines) return {1, 0};
  return {std::max<int64_t>(first, 1), std::min(last, lines)};
}

void TavoliaNewSheetDialog() {
  t_DialogMessage(0, "Drucken", "Bitte neues Blatt einlegen.", "", "Bitte irgendeine Taste drücken", "!");
  t_GetKey(0);
  clearDialog();
}

int64_t TavoliaPrintLineEnd(int64_t rows, const std::string& lineEnd) {
  TavoliaPrintPending += lineEnd;
  if (rows + 1 != TavoliaLinesPerSheet) return rows + 1;
  TavoliaPrintPending.push_back('\f');
  if (TavoliaPrintPaper == 1) {
    handOver();
    TavoliaNewSheetDialog();
  }
  return 0;
}

void TavoliaPrint() {
  const auto [first, last] = TavoliaPrintRange();
  const std::string lineEnd = TavoliaPrintLineFeed == 1 ? "\r\n" : "\r";
  auto topMargin = [&] { appendRepeated(lineEnd, TavoliaPrintTopMargin); };
  auto leftMargin = [] { appendRepeated(" ", TavoliaPrintLeftMargin); };
  TavoliaPrintPending.clear();
  int64_t rows = 0;
  for (int64_t line = first; line <= last; ++line) {
    if (rows == 0) topMargin();
    const std::string_view bytes = TavoliaLines[static_cast<size_t>(line)].Elements;
    if (!bytes.empty()) {
      leftMargin();
      int64_t column = 0;
      // A character that began on the row above was printed there; a range
      // that begins inside one begins behind it.
      for (auto i = static_cast<size_t>(TavoliaTailBytes(line)); i < bytes.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        const TavoliaSpan c = byte == 27 ? TavoliaCharacterAt(line, static_cast<int64_t>(i) + 1) : TavoliaSpan{0, 0, 1};
        if (c.Length > 1 && c.Line == line && c.Column == static_cast<int64_t>(i) + 1) {
          // An escape prints as its character in one column, on the row where it begins.
          appendCharacter(characterBytes(c));
          ++column;
          i += static_cast<size_t>(c.Length) - 1;
        } else if (byte >= 32) {
          appendByte(byte);
          ++column;
        } else if (TavoliaPrintControlChars == 1) {
          appendByte(byte);
        } else {
          appendByte('^');
          appendByte(static_cast<uint8_t>(byte + 64));
          column += 2;
        }
        if (i + 1 < bytes.size() && column > TavoliaPrintWidth) {
          rows = TavoliaPrintLineEnd(rows, lineEnd);
          if (rows == 0) topMargin();
          leftMargin();
          column = 0;
        }
      }
    }
    if (line != last) rows = TavoliaPrintLineEnd(rows, lineEnd);
  }
  handOver();
}

void TavoliaPrintPreview() {
  const auto [first, last] = TavoliaPrintRange();
  t_ColorBorder(kPreview, 0);
  g_ClearScreen(kPreview, kPaper, kAllRows);
  PreviewPen pen;
  previewTitle(pen.page);
  t_WindowVisible(kPreview, true);
  t_Color(kPreview, kInk);
  for (int64_t line = first; line <= last; ++line) {
    if (pen.rows == 0) pen.row = TavoliaPrintTopMargin;
    const std::string_view bytes = TavoliaLines[static_cast<size_t>(line)].Elements;
    if (!bytes.empty()) {
      int64_t column = TavoliaPrintLeftMargin, characters = 0;
      // A range that begins inside a character begins behind it.
      const auto start = static_cast<size_t>(line == first ? TavoliaTailBytes(line) : 0);
      for (std::size_t i = start; i < bytes.size(); ++i) {
        drawGlyph(static_cast<uint8_t>(bytes[i]), column, pen.row);
        ++characters;
        if (i + 1 < bytes.size() && characters > TavoliaPrintWidth) {
          sheetCheck(pen);
          column = TavoliaPrintLeftMargin;
          characters = 0;
        } else {
          ++column;
        }
      }
    }
    if (line != last) sheetCheck(pen);
  }
  t_WindowUpdate(kPreview, false);
  t_DialogMessage(0, "Drucken", "Druckvorschau fertig.", "", "Bitte irgendeine Taste drücken", "!");
  t_GetKey(0);
  clearDialog();
  g_ClearScreen(kPreview, kPaper, kAllRows);
  t_WindowVisible(kPreview, false);
}

}  // namespace tav
