// Printing the document: into the virtual printer window's text, or as a
// preview of the sheets in graphic window 1. Both print the lines
// TavoliaPrintFromLine..TavoliaPrintToLine with the print options of
// state.h: top margin rows at the head of each sheet, left margin blanks
// before each row, a row wrapped once more than TavoliaPrintWidth columns
// are printed in it, TavoliaLinesPerSheet rows per sheet. A character takes
// one column (an escape too, printed as its character on the row where it
// begins), a control byte two as "^" and its letter, or none when it goes
// to the printer as it is. The preview walks the range the same way and
// draws each printed column as one cell, so its rows and sheets are the
// printout's. The printed text is built here and handed to the printer in
// whole lines: at the end, and before the new-sheet dialog so that the sheet
// shows complete while it waits. Once all of it is there, the printer
// window comes to the front with the printout's first line at its top.
//
//   TavoliaPrintFromLine = 1; TavoliaPrintToLine = TavoliaLineCount;
//   TavoliaPrint();             // or TavoliaPrintPreview()
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tav {

// TavoliaPrintPending (state.h): the printed text not yet handed to the
// printer window (UTF-8).

// The print range as far as it lies in the document, the ends in order;
// first > last when nothing of it does (also for an unset range).
std::pair<int64_t, int64_t> TavoliaPrintRange();

// Prints the range into the virtual printer window and shows the printout.
void TavoliaPrint();
// Draws the range sheet by sheet in window 1, 2 x 4 pixels per character.
void TavoliaPrintPreview();
// Ends one printed row with `lineEnd`; after the sheet's last row also a
// form feed and, on single sheets, the new-sheet dialog. The next row
// counter: `rows` + 1, or 0 when a sheet began.
int64_t TavoliaPrintLineEnd(int64_t rows, const std::string& lineEnd);
// Asks in window 0 for a new sheet, waits for a key and repaints the text rows.
void TavoliaNewSheetDialog();

// The preview glyph of a character as it prints: bits 0-3 the left pixel
// column of a cell's rows 0-3, bits 4-7 the right one; a character above
// U+00FF a solid cell. '/' and '\' are lines into the cell below.
uint8_t TavoliaPreviewGlyph(char32_t character);

}  // namespace tav
