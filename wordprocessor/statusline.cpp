// Status row, option values in the help rows, character count.
#include "wordprocessor/statusline.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "screen/charconv.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/output.h"
#include "tools/strings.h"
#include "wordprocessor/display.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

// Draws the status row and, while the header is nine rows high, the option values of the current
// menu state. Every write goes through put and padTo, which hand back the next free column, so
// fields are chained across a row. They take the style in force, so callers choose the style
// first. A full redraw goes from option values to file name, positions and ruler;
// TavoliaStatusPositions can also run alone and shows the count TavoliaCountChars last stored.
// Columns come in pairs, one for wide mode and one for narrow.
int64_t wideOr(int64_t wide, int64_t narrow) { return t_WideMode ? wide : narrow; }

// Writes codes at (column, row) in the current style; the column after them.
int64_t put(int64_t column, int64_t row, const std::string& codes) {
  // One byte fills one cell, so codes must already be in the screen's one-byte character set;
  // UTF-8 names pass through t_ScreenText first.
  TavoliaPutCells(column, row, codes, t_GetColor(0), TavoliaCurrentInverse());
  return column + static_cast<int64_t>(codes.size());
}
int64_t putNumber(int64_t column, int64_t row, int64_t n) { return put(column, row, std::to_string(n)); }
// Blanks from the column up to (not including) `to`, as t_PrintTab does.
int64_t padTo(int64_t column, int64_t row, int64_t to) {
  if (column < to) put(column, row, std::string(static_cast<size_t>(to - column), ' '));
  return std::max(column, to);
}
// The + 1 makes the last column part of the cleared range, since padTo stops before its bound.
void clearRest(int64_t column, int64_t row) { padTo(column, row, TavoliaScreenColumns + 1); }
const std::string& offOn(bool on) { return TavoliaOffOnNames[on ? 1 : 0]; }

void selectionValues() {
  int64_t n = 0;
  if (TavoliaHasSelection())
    n = TavoliaSelEndLine > TavoliaSelBeginLine ? TavoliaSelEndLine - TavoliaSelBeginLine + 1 : 1;
  std::string s = std::to_string(n) + " Zeilen (Zeile " + std::to_string(TavoliaSelBeginLine) + ", Spalte " +
                  std::to_string(TavoliaSelBeginColumn) + " bis Zeile " + std::to_string(TavoliaSelEndLine) +
                  ", Spalte " + std::to_string(TavoliaSelEndColumn) + ")";
  clearRest(put(11, 2, s), 2);
}

void markerValues() {
  const int64_t limit = wideOr(100, 60);
  int64_t column = 9, written = 0;
  // The limit is tested before a marker is written, so the last one may run past it. In narrow
  // mode, five-digit line numbers take 8 cells each: after marker 7, 64 cells are written and
  // markers 8 and 9 are left out.
  for (int digit = 0; digit < 10 && written < limit; ++digit) {
    TavoliaStatusStyle();
    column = put(column, 2, std::string(1, static_cast<char>('0' + digit)));
    TavoliaNormalStyle();
    std::string rest = "=" + std::to_string(TavoliaMarkers[static_cast<size_t>(digit)]) + " ";
    column = put(column, 2, rest);
    written += 1 + static_cast<int64_t>(rest.size());
  }
  clearRest(column, 2);
}

void optionValues() {
  switch (TavoliaMenuState) {
    case 0:
      put(wideOr(91, 60), 4, offOn(TavoliaInsertMode));
      break;
    case 1: {
      const int64_t limit = wideOr(119, 79);
      std::string folder = t_ScreenText(TavoliaDisplayName(TavoliaFolder)).Elements;
      // A folder that is too long keeps its first 119 or 79 cells plus one mark for the cut, 120
      // or 80 in all.
      if (static_cast<int64_t>(folder.size()) > limit) folder = folder.substr(0, static_cast<size_t>(limit)) + '\xBF';
      clearRest(put(1, 2, folder), 2);
      // The padding wipes leftover digits when the width goes from three digits to two.
      padTo(putNumber(wideOr(47, 37), 7, TavoliaTextWidth), 7, wideOr(51, 41));
      put(wideOr(79, 56), 7, offOn(TavoliaShowMargins));
      put(wideOr(115, 77), 7, offOn(TavoliaShowLineEnds));
      break;
    }
    case 2:
      selectionValues();
      put(wideOr(19, 15), 8, offOn(TavoliaInsertMode));
      break;
    case 3:
      markerValues();
      clearRest(put(13, 4, TavoliaSearchText.Elements), 4);
      clearRest(put(13, 5, TavoliaReplaceText.Elements), 5);
      // Inverted: the row shows "ein" when case matters, while the global is true when it is
      // ignored.
      put(wideOr(17, 16), 7, offOn(!TavoliaIgnoreCase));
      put(wideOr(50, 34), 7, offOn(TavoliaShowPageBreaks));
      break;
    case 4:
      clearRest(put(15, 2, "Zeile " + std::to_string(TavoliaPrintFromLine) + " bis Zeile " +
                               std::to_string(TavoliaPrintToLine)),
                2);
      put(13, 4, TavoliaRulerNames[TavoliaRulerMode == 1 ? 1 : 0]);
      put(16, 6, offOn(TavoliaPrintLineFeed != 0));
      put(wideOr(45, 35), 6, offOn(TavoliaPrintControlChars != 0));
      put(wideOr(73, 53), 6, TavoliaPaperNames[TavoliaPrintPaper != 0 ? 1 : 0]);
      putNumber(wideOr(108, 78), 6, TavoliaPrinterChoice);
      putNumber(15, 7, TavoliaLinesPerSheet);
      putNumber(wideOr(47, 37), 7, TavoliaPrintLeftMargin);
      putNumber(wideOr(76, 56), 7, TavoliaPrintTopMargin);
      putNumber(wideOr(103, 73), 7, TavoliaPrintWidth);
      break;
    default:
      break;
  }
}

}  // namespace

// NFKC joins a letter and its combining accent, so "u" plus a diaeresis becomes one "ü" and can
// take one cell. It also replaces compatibility forms, so the result may differ from the real file
// name and is for display only. If ICU fails, the name comes back unchanged.
std::string TavoliaDisplayName(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return utf8;
  icu::UnicodeString composed = nfkc->normalize(icu::UnicodeString::fromUTF8(utf8), status);
  if (U_FAILURE(status)) return utf8;
  std::string out;
  composed.toUTF8String(out);
  return out;
}

void TavoliaStatusLine() {
  if (TavoliaHeaderRows == 0) return;
  if (TavoliaHeaderRows == 9) {
    TavoliaNormalStyle();
    optionValues();
  }
  TavoliaStatusStyle();
  t_CursorHome(0);
  std::string name = t_ScreenText(TavoliaDisplayName(TavoliaFileName)).Elements;
  name = name.substr(0, static_cast<size_t>(wideOr(75, 35)));
  // The blanks erase the old menu mark and asterisk, which TavoliaStatusPositions writes only when
  // they apply. The padding runs over columns 85 to 89 (45 to 49 in narrow mode), where the cursor
  // column is shown, so the positions must be drawn afterwards.
  padTo(put(1, 1, "      =" + name), 1, wideOr(90, 50));
  TavoliaStatusPositions();
  // TavoliaStatusPositions ends in the normal style, so the status style is set again for the
  // ruler.
  TavoliaStatusStyle();
  TavoliaDrawRuler();
  TavoliaNormalStyle();
}

void TavoliaStatusPositions() {
  if (TavoliaHeaderRows != 0) {
    TavoliaStatusStyle();
    t_CursorHome(0);
    static const char* const marks[] = {"", " ^Q", " ^O", " ^Z", " ^P", " ^\xD6"};
    if (TavoliaMenuState >= 1 && TavoliaMenuState <= 5) put(1, 1, marks[TavoliaMenuState]);
    if (TavoliaInsertMode) put(5, 1, "*");
    put(7, 1, TavoliaModified ? ":" : "\xB7");
    const int64_t sheetLength = std::max<int64_t>(TavoliaLinesPerSheet, 1);
    int64_t column = wideOr(85, 45);
    // Each field is padded to the start of the next; a number too long for its field pushes the
    // later ones right.
    column = padTo(put(column, 1, "P=" + std::to_string(TavoliaCursorColumn)), 1, wideOr(91, 51));
    column = padTo(put(column, 1, "Z=" + std::to_string(TavoliaCursorLine)), 1, wideOr(101, 61));
    column = padTo(put(column, 1, "S=" + std::to_string((TavoliaCursorLine - 1) / sheetLength + 1)), 1,
                   wideOr(109, 69));
    column = put(column, 1, "L=" + std::to_string(TavoliaCharCount));
    if (column != TavoliaScreenColumns) clearRest(column, 1);
    TavoliaNormalStyle();
  }
  // Done without a header too, so the cursor is placed even when no row was drawn.
  TavoliaPlaceWindowCursor(true);
}

// Adds up the line lengths plus one for each paragraph end, and stores the total for the status
// row. A column or row of 0 counts without drawing.
int64_t TavoliaCountChars(int64_t column, int64_t row) {
  if (TavoliaLineCount < 1) {
    TavoliaCharCount = 0;
  } else {
    const bool keyWaiting = t_KeyEventPending;
    const int64_t width = TavoliaTextWidth;
    int64_t sum = 0;
    for (int64_t line = 1; line <= TavoliaLineCount; ++line) {
      const int64_t length = TavoliaLines[static_cast<size_t>(line)].size();
      // A full line continues its paragraph and adds no end. At width 120, lines of 120, 30 and 0
      // give 120 + 31 + 1 = 152, and 151 after the final subtraction.
      sum += length + (length < width ? 1 : 0);
      // With a key waiting when the count began, a long document gives up after a million lines:
      // the previous count stays and nothing is drawn.
      if (keyWaiting && line % 1000000 == 0) return TavoliaCharCount;
    }
    TavoliaCharCount = sum - 1;
  }
  if (column != 0 && row != 0) {
    const int64_t end = put(column, row, std::to_string(TavoliaCharCount));
    if (end != TavoliaScreenColumns) clearRest(end, row);
  }
  return TavoliaCharCount;
}

}  // namespace tav
