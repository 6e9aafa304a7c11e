// Cursor movements.
#include "wordprocessor/cursorkeys.h"

#include <algorithm>

#include "wordprocessor/characters.h"
#include "wordprocessor/display.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

// A line outside the document reads as 0, so it counts as neither a blank nor a word's byte.
uint8_t byteAt(int64_t line, int64_t column) {
  if (line < 1 || line > TavoliaLineCount) return 0;
  return textbyte(TavoliaLines[static_cast<size_t>(line)], column);
}
bool blankAt(int64_t line, int64_t column) { return byteAt(line, column) == ' '; }
// The column just behind the last byte, where the cursor stands at a line's end; 1 on an empty
// line.
int64_t endOf(int64_t line) { return TavoliaLineLength(line) + 1; }
// Limits only upwards: a column below 1 passes through, so callers bring one of at least 1.
int64_t clampedColumn(int64_t column, int64_t line) { return std::min(column, endOf(line)); }
// Takes the column first, unlike the (line, column) order of the character functions.
void place(int64_t column, int64_t line) { TavoliaPlaceCursor(column, line, true); }

// At column 1 the previous line's end; false on line 1 (nowhere to go).
bool backOverLineStart(int64_t& line, int64_t& column) {
  if (column > 1) return true;
  if (line <= 1) return false;
  --line;
  column = endOf(line);
  return true;
}

// Whether the cursor can stand on `line` near `column`: false for a row that
// lies wholly inside a character begun on an earlier row (an emoji's
// escapes filling a narrow row), where the placement would carry the cursor
// on behind the character, onto a later row.
bool standsOn(int64_t line, int64_t column) {
  // Compares only the row: a character begun on this same row may still move the column back,
  // which counts as standing here.
  return TavoliaCursorPlace(line, clampedColumn(column, line)).Line == line;
}

// The next row in `step`'s direction that the cursor can stand on, rows
// inside a character passed over; 0 when there is none.
int64_t nextRow(int64_t line, int64_t step) {
  // The step has to be 1 or -1; with 0 a row that cannot hold the cursor would be tested for ever.
  for (line += step; line >= 1 && line <= TavoliaLineCount; line += step)
    if (standsOn(line, TavoliaCursorColumn)) return line;
  return 0;
}

void lineDown() {
  const int64_t line = TavoliaCursorLine;
  if (const int64_t below = nextRow(line, 1); below != 0) place(clampedColumn(TavoliaCursorColumn, below), below);
  else place(endOf(line), line);
}

void lineUp() {
  const int64_t line = TavoliaCursorLine;
  if (const int64_t above = nextRow(line, -1); above != 0) place(clampedColumn(TavoliaCursorColumn, above), above);
  else place(1, 1);
}

}  // namespace

void TavoliaCursorLeft() {
  // At column 1 below a full row this is the last character of that row; below a shorter one it is
  // that row's end.
  const TavoliaSpan before = TavoliaCharacterBefore(TavoliaCursorLine, TavoliaCursorColumn);
  if (before.Line == 0) return place(1, 1);
  place(before.Column, before.Line);
}

void TavoliaCursorRight() {
  const int64_t line = TavoliaCursorLine, column = TavoliaCursorColumn;
  const TavoliaSpan here = TavoliaCharacterAt(line, column);
  if (here.Length == 0) return place(column + 1, line);
  // Counts from the character's start, not from the cursor. At a width of 80, a six-byte character
  // at column 78 gives 84, which becomes column 4 of the next row.
  const TavoliaSpan after = TavoliaAdvance(here.Line, here.Column, here.Length);
  place(after.Column, after.Line);
}

// Steps back over blanks, then to the start of the word found. In "ab cd" column 5 leads to 4, and
// column 4 leads to 1.
void TavoliaPrevWord() {
  int64_t line = TavoliaCursorLine, column = TavoliaCursorColumn;
  if (!backOverLineStart(line, column)) return place(1, 1);
  // An empty line above gives column 0 here, which the loop takes as a line without a word and
  // goes on upwards.
  --column;
  for (;;) {
    while (column >= 1 && blankAt(line, column)) --column;
    if (column >= 1) break;
    if (line <= 1) {
      column = 1;
      place(column, line);
      return;
    }
    --line;
    column = endOf(line) - 1;
  }
  while (column > 1 && !blankAt(line, column - 1)) --column;
  place(column, line);
}

// Leaves the current word first, then skips blanks and empty lines: in "ab  cd" column 1 leads to
// 5. A row's end also ends a word, even where the paragraph runs on.
void TavoliaNextWord() {
  int64_t line = TavoliaCursorLine, column = TavoliaCursorColumn;
  while (column < endOf(line) && !blankAt(line, column)) ++column;
  for (;;) {
    if (column >= endOf(line) && line < TavoliaLineCount) {
      ++line;
      column = 1;
    }
    while (column < endOf(line) && blankAt(line, column)) ++column;
    // Another turn comes only at a line's end with a line below, so each one moves down and the
    // loop ends.
    if (column < endOf(line) || line >= TavoliaLineCount) break;
  }
  place(column, line);
}

void TavoliaTabRight() {
  // Starts one column on, so that a cursor already on a stop leaves it.
  int64_t line = TavoliaCursorLine, column = TavoliaCursorColumn + 1;
  while (textbyte(TavoliaTabRuler, column) == '.') ++column;
  // A stop exactly at the line's end is still taken; one beyond it leads to the next line, and no
  // blanks are added.
  if (column > endOf(line)) {
    if (line < TavoliaLineCount) {
      ++line;
      column = 1;
    } else {
      column = endOf(line);
    }
  }
  place(column, line);
}

void TavoliaTabLeft() {
  int64_t line = TavoliaCursorLine, column = TavoliaCursorColumn;
  if (!backOverLineStart(line, column)) return place(1, 1);
  // Steps before testing, so a stop under the cursor is left. With stops at 9 and 17, column 17
  // leads to 9 and column 5 to 1.
  do {
    --column;
  } while (column > 1 && textbyte(TavoliaTabRuler, column) == '.');
  // Coming from below an empty line, the step back reaches 0.
  place(std::max<int64_t>(column, 1), line);
}

void TavoliaScrollUp() {
  if (TavoliaTopLine > 1) {
    --TavoliaTopLine;
    TavoliaDrawTextRows();
  }
  lineUp();
}

void TavoliaScrollDown() {
  const int64_t rows = TavoliaTextRows();
  if (TavoliaLineCount > rows) {
    // The last top line keeps the window filled: 100 lines in 20 rows stop at 81.
    TavoliaTopLine = std::min(TavoliaTopLine + 1, TavoliaLineCount - rows + 1);
    TavoliaDrawTextRows();
  }
  lineDown();
}

void TavoliaPageDown() {
  const int64_t rows = TavoliaTextRows();
  int64_t column = TavoliaCursorColumn;
  // A page down on the last line has no row to go to, so it moves to the line's end.
  if (TavoliaCursorLine == TavoliaLineCount) column = endOf(TavoliaCursorLine);
  const int64_t line = std::min(TavoliaCursorLine + rows, TavoliaLineCount);
  if (TavoliaLineCount > rows) TavoliaTopLine = std::min(TavoliaLineCount - rows + 1, TavoliaTopLine + rows);
  TavoliaDrawTextRows();
  place(clampedColumn(column, line), line);
}

void TavoliaPageUp() {
  const int64_t rows = TavoliaTextRows();
  int64_t column = TavoliaCursorColumn;
  if (TavoliaCursorLine == 1) column = 1;
  // Top line and cursor are limited separately, so near the document's start the cursor may change
  // its row on the screen.
  TavoliaTopLine = std::max<int64_t>(1, TavoliaTopLine - rows);
  const int64_t line = std::max<int64_t>(1, TavoliaCursorLine - rows);
  TavoliaDrawTextRows();
  place(clampedColumn(column, line), line);
}

bool TavoliaControlKey(int64_t key) {
  const int64_t line = TavoliaCursorLine;
  switch (key) {
    case 1: place(1, line); break;
    case 2: place(1, 1); break;
    case 3: TavoliaPageDown(); break;
    case 4: TavoliaNextWord(); break;
    case 5: place(endOf(TavoliaLineCount), TavoliaLineCount); break;
    case 6: place(endOf(line), line); break;
    case 8:
    case 127: TavoliaCursorLeft(); break;
    case 9: TavoliaTabRight(); break;
    case 10: lineDown(); break;
    case 11: lineUp(); break;
    // Return only moves here, to the next line's start; it splits no line.
    case 13:
      if (line < TavoliaLineCount) place(1, line + 1);
      else place(endOf(line), line);
      break;
    case 18: TavoliaPageUp(); break;
    case 19: TavoliaPrevWord(); break;
    case 20: TavoliaTabLeft(); break;
    case 21: TavoliaCursorRight(); break;
    case 23: TavoliaScrollUp(); break;
    case 25: TavoliaScrollDown(); break;
    // Nothing has moved yet, so the caller can still give the key another meaning.
    default: return false;
  }
  return true;
}

}  // namespace tav
