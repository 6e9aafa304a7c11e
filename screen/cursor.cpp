// Cursor, scrolling and clearing inside a window's text area. Moves keep the
// cursor in the area by scrolling it; a full-width area scrolls by moving
// whole rows of both text planes and of the graphic block, a narrower one by
// redrawing its cells through t_PrintSymbol; blank rows go a row per call.
// The cursor itself is one inverted cell, shown while TextCursorLevel is
// above 0.
//
//   t_Cr(0);            // first area column, next line, scrolling at the end
//   t_CursorOn(0); ...; t_CursorOff(0);
#include <algorithm>

#include "screen/output.h"

namespace tav {

namespace {

// Entry check shared by the routines below: null when t_CheckWindow refuses the window, and the
// caller then returns without touching anything. Callers take t_VideoLock first, since the pointer
// leads into the shared window table. They also call one another with the lock held, which works
// because it is a recursive mutex.
t_Window* checked(const char* routine, uint8_t window, bool needsText = true) {
  if (!t_CheckWindow(routine, window, needsText)) return nullptr;
  return &t_WindowTable[window];
}

void blankRow(uint8_t window, t_Window& w, int64_t row, int64_t from, int64_t to) {
  t_FillRow(window, 32, w.TextColor, row, from, to);
}

// Redraws cell (c, r) with the code and colour stored in cell (c, source row).
void copyCell(uint8_t window, t_Window& w, int64_t c, int64_t r, int64_t sourceRow) {
  // The drawing follows w.TextInverse, so callers set it first: off for a plain copy, on to invert
  // a cell in place.
  t_PrintSymbol(window, t_CellCode(w, c, sourceRow), t_CellColor(w, c, sourceRow), c, r);
}

// Only an area spanning all columns may be moved as whole rows; in a narrower one such a move
// would drag along the cells beside it.
bool fullWidth(const t_Window& w) {
  return w.TextFirstColumn == 1 && w.TextLastColumn == w.TextWidth;
}

// A move of count bytes between from and to stays inside the graphic block.
bool insideBlock(const t_Window& w, int64_t from, int64_t to, int64_t count) {
  if (count < 1) return true;
  // The end is inclusive, hence the -1 here and in the comparisons below.
  const int64_t end = std::min(w.MemoryEnd, static_cast<int64_t>(t_memory.size()) - 1);
  return w.MemoryStart >= 0 && from >= w.MemoryStart && to >= w.MemoryStart &&
         from + count - 1 <= end && to + count - 1 <= end;
}

// Both text planes hold every cell of rows first to last.
bool rowsInPlanes(const t_Window& w, int64_t first, int64_t last) {
  // Testing the first and the last cell covers everything between them, as rows lie TextWidth
  // bytes apart.
  return t_CellOffset(w, 1, first) >= 0 && t_CellOffset(w, w.TextWidth, last) >= 0;
}

}  // namespace

void t_CursorHome(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorHome", window);
  if (!w) return;
  w->TextHpos = w->TextFirstColumn;
  w->TextVpos = w->TextFirstLine;
}

void t_CursorEnd(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorEnd", window);
  if (!w) return;
  w->TextHpos = w->TextLastColumn;
  w->TextVpos = w->TextLastLine;
}

void t_CursorDown(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorDown", window);
  if (!w) return;
  // The row goes one past the area for a moment and is then taken back, so the cursor stays on the
  // last line while the text moves up. With ScrollLock set the text stays too.
  if (++w->TextVpos > w->TextLastLine) {
    t_ScrollUp(window);
    --w->TextVpos;
  }
}

void t_CursorUp(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorUp", window);
  if (!w) return;
  if (--w->TextVpos < w->TextFirstLine) {
    t_ScrollDown(window);
    ++w->TextVpos;
  }
}

void t_CursorRight(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorRight", window);
  if (!w) return;
  // Stepping off the last column continues at the start of the next line, so in the area's last
  // cell this scrolls.
  if (++w->TextHpos > w->TextLastColumn) t_Cr(window);
}

void t_CursorLeft(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorLeft", window);
  if (!w) return;
  // From the first column the cursor wraps to the end of the line above; in the area's first cell
  // this scrolls the text down.
  if (--w->TextHpos < w->TextFirstColumn) {
    w->TextHpos = w->TextLastColumn;
    t_CursorUp(window);
  }
}

void t_Cr(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Cr", window);
  if (!w) return;
  w->TextHpos = w->TextFirstColumn;
  if (++w->TextVpos > w->TextLastLine) {
    t_ScrollUp(window);
    --w->TextVpos;
  }
}

// Moves lines F+1 to L up by one and blanks line L. The cursor fields are left alone; callers
// correct the row themselves.
void t_ScrollUp(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* wp = checked("t_ScrollUp", window);
  if (!wp || wp->ScrollLock) return;
  t_Window& w = *wp;
  const int64_t F = w.TextFirstLine, L = w.TextLastLine;
  if (F < 1 || L > w.TextHeight || F > L) return;  // an area outside the window moves nothing
  if (fullWidth(w)) {
    const int64_t W = w.TextWidth;
    const int64_t off = t_CellOffset(w, 1, F);
    // Planes and graphic block are checked separately, so either move can be skipped while the
    // other still runs.
    if (L > F && rowsInPlanes(w, F, L)) {
      t_MoveMemoryBlock(t_CharPlane(w) + off + W, t_CharPlane(w) + off, W * (L - F));
      t_MoveMemoryBlock(t_ColorPlane(w) + off + W, t_ColorPlane(w) + off, W * (L - F));
    }
    const int64_t FH = w.Font.Height, FW = w.Font.Width, BD = w.BitDepth, M = w.MemoryStart;
    const int64_t S = (FH * BD * w.Width) / 8;
    const int64_t A = M + (FH * BD * F * w.Width) / 8;
    const int64_t E = M + (BD * ((FH * L - 1) * w.Width + FW * w.TextLastColumn)) / 8;
    if (insideBlock(w, A, A - S, E - A)) t_MoveMemoryBlock(A, A - S, E - A);
  } else {
    // Inverse video must be off during the copy, or each moved cell would be drawn inverted.
    const bool inverse = w.TextInverse;
    w.TextInverse = false;
    // Top to bottom, so that each row is read before it is overwritten.
    for (int64_t r = F; r < L; ++r)
      for (int64_t c = w.TextFirstColumn; c <= w.TextLastColumn; ++c) copyCell(window, w, c, r, r + 1);
    w.TextInverse = inverse;
  }
  blankRow(window, w, L, w.TextFirstColumn, w.TextLastColumn);
}

void t_ScrollDown(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* wp = checked("t_ScrollDown", window);
  if (!wp || wp->ScrollLock) return;
  t_Window& w = *wp;
  const int64_t F = w.TextFirstLine, L = w.TextLastLine;
  if (F < 1 || L > w.TextHeight || F > L) return;
  if (fullWidth(w)) {
    const int64_t W = w.TextWidth;
    const int64_t off = t_CellOffset(w, 1, F);
    if (L > F && rowsInPlanes(w, F, L)) {
      t_MoveMemoryBlock(t_CharPlane(w) + off, t_CharPlane(w) + off + W, W * (L - F));
      t_MoveMemoryBlock(t_ColorPlane(w) + off, t_ColorPlane(w) + off + W, W * (L - F));
    }
    const int64_t FH = w.Font.Height, FW = w.Font.Width, BD = w.BitDepth, M = w.MemoryStart;
    const int64_t S = (FH * BD * w.Width) / 8;
    // Here A is the start of row F and E the end of row L-1; the block lands one text row lower.
    // With the numbers from t_ScrollUp, 117760 bytes go from M to M + 5120.
    const int64_t A = M + (FH * BD * w.Width * (F - 1)) / 8;
    const int64_t E = M + (BD * (FW * w.TextLastColumn + w.Width * (FH * (L - 1) - 1))) / 8;
    if (insideBlock(w, A, A + S, E - A)) t_MoveMemoryBlock(A, A + S, E - A);
  } else {
    const bool inverse = w.TextInverse;
    w.TextInverse = false;
    for (int64_t r = L; r > F; --r)
      for (int64_t c = w.TextFirstColumn; c <= w.TextLastColumn; ++c) copyCell(window, w, c, r, r - 1);
    w.TextInverse = inverse;
  }
  blankRow(window, w, F, w.TextFirstColumn, w.TextLastColumn);
}

void t_ClearEndOfLine(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_ClearEndOfLine", window);
  if (!w) return;
  // A cursor right of the area (after t_Htab into a narrowed area) blanks nothing.
  blankRow(window, *w, w->TextVpos, w->TextHpos, w->TextLastColumn);
}

void t_ClearEndOfWindow(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_ClearEndOfWindow", window);
  if (!w) return;
  const int64_t h = w->TextHpos, v = w->TextVpos;
  t_ClearEndOfLine(window);
  // The cursor's line is blanked from the cursor on, the lines below it across the full area
  // width.
  for (int64_t r = v + 1; r <= w->TextLastLine; ++r)
    blankRow(window, *w, r, w->TextFirstColumn, w->TextLastColumn);
  w->TextHpos = h;
  w->TextVpos = v;
}

void t_ClearRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_ClearRect", window);
  if (!w) return;
  // Coordinates count window cells from 1, independent of the text area. A rectangle reaching
  // outside the window is refused whole, not clipped.
  if (left < 1 || left > right || right > w->TextWidth || top < 1 || top > bottom ||
      bottom > w->TextHeight)
    return;
  for (int64_t r = top; r <= bottom; ++r) blankRow(window, *w, r, left, right);
}

void t_InvertRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_InvertRect", window);
  if (!w) return;
  if (left < 1 || left > right || right > w->TextWidth || top < 1 || top > bottom ||
      bottom > w->TextHeight)
    return;
  const bool inverse = w->TextInverse;
  // Each cell is redrawn from its own stored code and colour with inverse video on; the window's
  // own setting is put back afterwards.
  w->TextInverse = true;
  for (int64_t r = top; r <= bottom; ++r)
    for (int64_t c = left; c <= right; ++c) copyCell(window, *w, c, r, r);
  w->TextInverse = inverse;
}

void t_CursorDraw(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorDraw", window);
  if (!w) return;
  // Showing and hiding are the same call, so the cursor must not move between the two, or a
  // different cell is inverted. A position outside the window draws nothing.
  t_InvertRect(window, w->TextHpos, w->TextVpos, w->TextHpos, w->TextVpos);
}

void t_CursorOn(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorOn", window);
  if (!w) return;
  // Calls nest: only the step from 0 to 1 draws, and only the step from 1 to 0 in t_CursorOff
  // removes it.
  if (w->TextCursorLevel++ == 0) t_CursorDraw(window);
}

void t_CursorOff(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorOff", window);
  if (!w) return;
  // The level may fall below 0: after one surplus call it is -1, and the next t_CursorOn only
  // brings it back to 0 without showing a cursor.
  if (w->TextCursorLevel-- == 1) t_CursorDraw(window);
}

void t_CursorReset(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_CursorReset", window, false);
  if (!w) return;
  // Only the count is cleared; a cell that is inverted at this moment stays so on the screen.
  w->TextCursorLevel = 0;
}

}  // namespace tav
