// What the word processor does with the selection: setting its end, deleting
// it, pasting over it, changing the case of its letters and aligning its
// lines. The selection is (TavoliaSelBeginLine, TavoliaSelBeginColumn) to
// (TavoliaSelEndLine, TavoliaSelEndColumn), both ends included; a column of
// length + 1 is the line's paragraph end. Copying lives in pasteboard.h.
//
//   TavoliaSelBeginLine = 1; TavoliaSelBeginColumn = 1;
//   TavoliaSetSelectionEnd(4, 2);     // orders the two ends
//   TavoliaUpperSelection();          // "straße" -> "STRASSE", rewrapped at the width
//   TavoliaRedraw();
#pragma once

#include <cstdint>

namespace tav {

// All four selection globals to 0.
void TavoliaClearSelection();
// The end becomes (line, column); an end before the begin swaps the two.
// An end inside a character takes the whole character.
void TavoliaSetSelectionEnd(int64_t column, int64_t line);
// The selection as it stands in today's document, which every command on
// the selection takes through this: an end below the last line becomes the
// document's end, a column past a line's paragraph end that paragraph end;
// then the begin goes to the start of the character it lies in, the end to
// that character's last byte.
void TavoliaWholeSelection();
// Removes the selected bytes and paragraph ends, the cursor goes to where the
// selection began (with redraw), and the selection is cleared.
void TavoliaDeleteSelection();
// Deletes the selection, then inserts the clipboard's text at the cursor.
void TavoliaPaste();

// Case of the selected bytes. A line that grows beyond the text width ("ß"
// becomes "SS") is rewrapped with the rest of its paragraph; the selection
// still covers the converted bytes. The caller redraws.
void TavoliaUpperSelection();
void TavoliaLowerSelection();
void TavoliaCapitalizeSelection();

// Alignment of the selected lines (or the cursor line without a selection);
// only lines shorter than the text width change, each first trimmed.
void TavoliaAlignNormal();  // runs of blanks inside made one
void TavoliaAlignLeft();
void TavoliaAlignRight();   // ends in column TavoliaTextWidth - 1
void TavoliaAlignCenter();

}  // namespace tav
