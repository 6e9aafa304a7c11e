// The document on window 0: the layout of header rows, text rows and
// margins; placing the cursor with scrolling and the bell; drawing text
// rows with the selection and the paragraph-end mark; the full redraw.
//
// Window 0 rows: 1 status row (TavoliaHeaderRows >= 1), 2-8 help rows
// (9 header rows), the ruler in row TavoliaHeaderRows (>= 2), then the text
// rows. Document line L stands in row L - TavoliaTopLine + TavoliaHeaderRows
// + 1, document column C in screen column C + TavoliaLeftOffset.
//
//   TavoliaCursorColumn += 3;
//   TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
#pragma once

#include <cstdint>
#include <string>

namespace tav {

// Sets the cursor, pulls it into the document (column 0 is the end of the
// previous line; a column beyond a line moves on into the next lines),
// scrolls, rings the bell for a column it had to cut back, and moves the
// window cursor there. With redraw, the text rows are drawn when they move.
void TavoliaPlaceCursor(int64_t column, int64_t line, bool redraw);
// The first line shown once the cursor stands on `line` (1..count) of a
// document of `count` lines, the window's first line having been `top`
// (TavoliaPlaceCursor's scrolling); whether the text rows moved.
struct TavoliaScroll {
  int64_t Top;
  bool Moved;
};
TavoliaScroll TavoliaScrollTo(int64_t top, int64_t line, int64_t count);
// Draws one text row (window row).
void TavoliaDrawRow(int64_t row);
// Draws every text row.
void TavoliaDrawTextRows();
// Draws the row of document line `line` when it is on screen.
void TavoliaDrawLine(int64_t line);
// Prints a document line's bytes at the window cursor, which moves past them.
void TavoliaDrawLineText(int64_t line);
// The window cursor for the next key: row 1, column 7 in the macro editor,
// otherwise at the document cursor (TavoliaPlaceCursor with `redraw`).
void TavoliaPlaceWindowCursor(bool redraw);
// Status line, every text row, then the cursor (row 1, column 7 in the macro editor).
void TavoliaRedraw();

// A message box in window 0 with "Bitte irgendeine Taste drücken", and the
// key that closes it. The box stays until the caller redraws.
void TavoliaTell(const std::string& title, const std::string& line1, const std::string& line2 = "");
// The rows a message box covered, cleared to the background in the full area.
void TavoliaClearMessageBox();

// The status style (foreground 5 in the wide layout, inverse) and the normal one.
void TavoliaStatusStyle();
void TavoliaNormalStyle();

// Cells of window 0 written directly from column `column` of `row`, codes as
// given (no control codes), in `colour` and inverse or not; cells beyond the
// window's last column are dropped. The window cursor does not move.
void TavoliaPutCells(int64_t column, int64_t row, const std::string& codes, uint8_t colour, bool inverse);
// Whether window 0 prints inverse now.
bool TavoliaCurrentInverse();

// A selection exists: both lines set and the end not before the begin.
bool TavoliaHasSelection();

}  // namespace tav
