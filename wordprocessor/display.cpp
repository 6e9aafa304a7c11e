// Placing the cursor, drawing text rows and the full redraw. Rows are drawn
// cell by cell straight into window 0, so a full last row never moves the
// window cursor past the corner and scrolls the window.
#include "wordprocessor/display.h"

#include <algorithm>

#include "screen/dialogs.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/qztools.h"
#include "wordprocessor/characters.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"

namespace tav {

namespace {

// (line, column) positions compared lines first.
bool notBefore(int64_t line, int64_t column, int64_t otherLine, int64_t otherColumn) {
  // Equal positions count as not before, so a selection includes both its begin and its end cell,
  // and one whose ends are equal covers one cell.
  return line > otherLine || (line == otherLine && column >= otherColumn);
}

bool selected(int64_t line, int64_t column) {
  return TavoliaHasSelection() && notBefore(line, column, TavoliaSelBeginLine, TavoliaSelBeginColumn) &&
         notBefore(TavoliaSelEndLine, TavoliaSelEndColumn, line, column);
}

// Draws a line's bytes from screen column `first` of `row`, at most `limit` of them.
void drawBytes(int64_t line, int64_t first, int64_t row, int64_t limit, uint8_t colour) {
  const std::string& bytes = TavoliaLines[static_cast<size_t>(line)].Elements;
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(bytes.size()), limit);
  // Control bytes keep the low four bits of the text colour and get 1 in the high four, which sets
  // them apart from the letters they are drawn as.
  const uint8_t controlColour = static_cast<uint8_t>(0x10 | (colour & 0x0F));
  // Runs of bytes with the same look go out in one call.
  int64_t k = 0;
  // k and j count bytes from 0 while selection columns count from 1, hence the + 1. The first byte
  // always matches its own look, so j moves at least one on and the loop ends.
  while (k < n) {
    const uint8_t b0 = static_cast<uint8_t>(bytes[static_cast<size_t>(k)]);
    const bool control = b0 < 32;
    const bool inverse = selected(line, k + 1);
    std::string run;
    int64_t j = k;
    while (j < n) {
      const uint8_t b = static_cast<uint8_t>(bytes[static_cast<size_t>(j)]);
      if ((b < 32) != control || selected(line, j + 1) != inverse) break;
      // A control byte shows as the character 64 above it: 13 is drawn as 77, "M".
      run.push_back(static_cast<char>(control ? b + 64 : b));
      ++j;
    }
    TavoliaPutCells(first + k, row, run, control ? controlColour : colour, inverse);
    k = j;
  }
}

}  // namespace

bool TavoliaHasSelection() {
  return TavoliaSelBeginLine >= 1 && TavoliaSelEndLine >= 1 &&
         notBefore(TavoliaSelEndLine, TavoliaSelEndColumn, TavoliaSelBeginLine, TavoliaSelBeginColumn);
}

void TavoliaPutCells(int64_t column, int64_t row, const std::string& codes, uint8_t colour, bool inverse) {
  t_VideoGuard guard(t_VideoLock);
  t_Window& w = t_WindowTable[0];
  // Until the window is set up with memory and a font there is nothing to draw on, and the call
  // does nothing.
  if (!t_MemoryInitialized || !w.Initialized || w.TextMemoryStart < 0 || w.Font.Data.empty()) return;
  if (row < 1 || row > w.TextHeight) return;
  // The inverse flag is not an argument of t_PrintSymbols, so it is set in the window for this one
  // call and put back below. All of it happens under t_VideoLock, which TavoliaCurrentInverse also
  // takes, so that function does not read the temporary value.
  const bool was = w.TextInverse;
  w.TextInverse = inverse;
  // The cells that lie inside the row, drawn as one run.
  std::size_t first = 0, end = 0;
  // With column -1 and five codes, the first two fall left of the window: first becomes 2, end 5,
  // and three codes are drawn from column 1. When no cell lies inside the row, end does not exceed
  // first and nothing is drawn.
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int64_t c = column + static_cast<int64_t>(i);
    if (c > w.TextWidth) break;
    if (c < 1) first = i + 1;
    end = i + 1;
  }
  if (end > first)
    t_PrintSymbols(0, reinterpret_cast<const uint8_t*>(codes.data()) + first, static_cast<int64_t>(end - first),
                   colour, column + static_cast<int64_t>(first), row);
  w.TextInverse = was;
}

void TavoliaTell(const std::string& title, const std::string& line1, const std::string& line2) {
  t_DialogMessage(0, title, line1, line2, t_AnyKeyLine, "!");
  t_GetKey(0);
}

void TavoliaClearMessageBox() {
  t_FullArea(0);
  t_ClearRect(0, 18, 12, t_WindowPos(0, 4) - 18, 16);
}

bool TavoliaCurrentInverse() {
  t_VideoGuard guard(t_VideoLock);
  return t_WindowTable[0].TextInverse;
}

void TavoliaStatusStyle() {
  if (t_WideMode) t_Color(0, 5);
  t_Inverse(0);
}

void TavoliaNormalStyle() {
  t_Normal(0);
  if (t_WideMode) t_Color(0, 0);
}

void TavoliaDrawRow(int64_t row) {
  if (row <= TavoliaHeaderRows || row > TavoliaScreenRows) return;
  const int64_t line = row + TavoliaTopLine - TavoliaHeaderRows - 1;
  const uint8_t colour = t_GetColor(0);
  const uint8_t margin = TavoliaShowMargins ? static_cast<uint8_t>((colour & 0xF0) | 5) : colour;
  const int64_t left = TavoliaLeftOffset, width = TavoliaTextWidth, right = TavoliaRightOffset;
  // A negative count gives an empty string, so margins and text that together exceed the screen
  // width need no check of their own.
  auto blanks = [](int64_t n) { return std::string(static_cast<size_t>(std::max<int64_t>(n, 0)), ' '); };

  if (line < 1 || line > TavoliaLineCount) {
    // Below the document a left margin's colour runs on to the row's end.
    uint8_t current = colour;
    int64_t column = 1;
    if (left > 0) {
      TavoliaPutCells(column, row, blanks(left), margin, false);
      column += left;
      current = margin;
    }
    if (right > 0) {
      TavoliaPutCells(column, row, blanks(width), current, false);
      column += width;
      current = margin;
    }
    TavoliaPutCells(column, row, blanks(TavoliaScreenColumns - column + 1), current, false);
    return;
  }

  uint8_t mark = TavoliaLineEndMark;
  if (TavoliaShowPageBreaks && mark != ' ' && TavoliaLinesPerSheet > 0 && line % TavoliaLinesPerSheet == 1)
    mark = '#';
  if (left > 0) TavoliaPutCells(1, row, blanks(left), margin, false);
  const int64_t length = TavoliaLineLength(line);
  drawBytes(line, left + 1, row, width, colour);
  // The mark stands in the last text column, not right behind the text: with width 80 and length
  // 10, 69 blanks follow the text and the mark is in column 80. It is inverse when the position
  // behind the last byte is selected. A full line has no room for it and continues its paragraph.
  if (length < width) {
    TavoliaPutCells(left + length + 1, row, blanks(width - length - 1), colour, false);
    TavoliaPutCells(left + width, row, std::string(1, static_cast<char>(mark)), colour,
                    selected(line, length + 1));
  }
  if (right > 0) TavoliaPutCells(left + width + 1, row, blanks(right), margin, false);
}

void TavoliaDrawTextRows() {
  for (int64_t row = TavoliaHeaderRows + 1; row <= TavoliaScreenRows; ++row) TavoliaDrawRow(row);
}

void TavoliaDrawLine(int64_t line) {
  const int64_t row = line - TavoliaTopLine + TavoliaHeaderRows + 1;
  if (row > TavoliaHeaderRows && row <= TavoliaScreenRows) TavoliaDrawRow(row);
}

void TavoliaDrawLineText(int64_t line) {
  if (line < 1 || line > TavoliaLineCount) return;
  const int64_t column = t_Hpos(0), row = t_Vpos(0);
  drawBytes(line, column, row, TavoliaLineLength(line), t_GetColor(0));
  t_Htab(0, column + TavoliaLineLength(line));
}

TavoliaScroll TavoliaScrollTo(int64_t top, int64_t line, int64_t count) {
  const int64_t rows = TavoliaTextRows();
  const int64_t bottom = top + rows - 1;
  bool moved = false;
  // Pulls the window back when it reaches past the document's end: with 20 rows, top 90 and 100
  // lines, top becomes 81. A document shorter than the window is left where it stands.
  if (count < bottom && count >= rows) {
    top = count - rows + 1;
    moved = true;
  }
  if (line < top) {
    top = line;
    moved = true;
  } else if (line > bottom) {
    top = line - rows + 1;
    moved = true;
  }
  return {std::max<int64_t>(top, 1), moved};
}

void TavoliaPlaceCursor(int64_t column, int64_t line, bool redraw) {
  const int64_t width = TavoliaTextWidth;
  const int64_t rows = TavoliaTextRows();
  bool drawAll = false;
  line = std::clamp<int64_t>(line, 0, TavoliaLineCount);
  if (line == 0 && column != 0) line = 1;

  // A column beyond the line moves on into the following lines.
  auto moveOn = [&] {
    // The end of a short line counts as one position: from column 13 of a line of 10 bytes the
    // cursor goes to column 2 of the next. A full line has no such position, so with width 80
    // column 81 becomes column 1.
    while (column > TavoliaLineLength(line) + 1 || column > width) {
      const int64_t length = TavoliaLineLength(line);
      if (line < TavoliaLineCount) {
        column = column - (length + 1) + (column > width ? 1 : 0);
        ++line;
      } else if (length + 1 < width) {
        column = length + 1;
      } else {
        // A last line with no room behind it gets an empty line after it, so placing the cursor
        // can lengthen the document. The next round of the loop moves into that line.
        TavoliaLines.emplace_back();
        ++TavoliaLineCount;
        drawAll = true;
      }
    }
  };
  if (column != 0) {
    moveOn();
  } else if (line <= 1) {
    column = 1;
  } else {
    --line;
    // At the end of a full line the cursor stands on its last byte, since the column behind it
    // belongs to the next line.
    column = std::min(TavoliaLineLength(line) + 1, width);
  }
  // Never inside a character: to its start on this row, else behind it.
  const TavoliaSpan whole = TavoliaCursorPlace(line, column);
  if (whole.Line != line || whole.Column != column) {
    line = whole.Line;
    column = whole.Column;
    // The place behind a character can lie beyond this row, so the column is carried on once more.
    moveOn();
  }

  line = std::clamp<int64_t>(line, 1, TavoliaLineCount);
  // Scrolling has to wait until here, because moveOn may have changed both the line and the line
  // count.
  const TavoliaScroll scroll = TavoliaScrollTo(TavoliaTopLine, line, TavoliaLineCount);
  drawAll = drawAll || scroll.Moved;
  TavoliaTopLine = scroll.Top;
  TavoliaBottomLine = TavoliaTopLine + rows - 1;

  const int64_t length = TavoliaLineLength(line);
  if (column > length + 1) {
    column = std::min(length + 1, width);
    sysbeep();
  } else if (column < 1) {
    column = 1;
    sysbeep();
  }
  TavoliaCursorColumn = column;
  TavoliaCursorLine = line;
  // The rows are drawn from TavoliaTopLine, so it must be set by now. Without redraw, a caller has
  // to draw the rows itself if they moved.
  if (redraw && drawAll) TavoliaDrawTextRows();
  t_Htab(0, column + TavoliaLeftOffset);
  t_Vtab(0, line - TavoliaTopLine + TavoliaHeaderRows + 1);
}

void TavoliaPlaceWindowCursor(bool redraw) {
  if (TavoliaMenuState == 5) {
    t_Vtab(0, 1);
    t_Htab(0, 7);
  } else {
    TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, redraw);
  }
}

void TavoliaRedraw() {
  TavoliaStatusLine();
  TavoliaDrawTextRows();
  // The rows are already drawn, so the cursor is placed without redraw. This relies on
  // TavoliaTopLine already suiting the cursor line; a scroll here would change it without drawing
  // the rows again.
  TavoliaPlaceWindowCursor(false);
}

}  // namespace tav
