// Text attributes, colours, areas and positions: the fields of a window
// record that say how the next character will look and where it will go.
// Nothing here redraws; a change takes effect with the next character.
//
//   t_Color(0, 0, 15);        // black on white
//   t_Area(0, 10, 1, 60, 20); t_Htab(0, 1);   // column 10, the area's first
#include <algorithm>
#include <optional>

#include "screen/output.h"

namespace tav {

namespace {
t_Window* checked(const char* routine, uint8_t window, bool needsText) {
  if (!t_CheckWindow(routine, window, needsText)) return nullptr;
  return &t_WindowTable[window];
}
}  // namespace

void t_Color(uint8_t window, uint8_t foreground, uint8_t background) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Color", window, false);
  if (!w) return;
  w->TextColor = static_cast<uint8_t>(foreground * 16 + background % 16);
  w->RGBColor = t_PaletteColor(foreground % 16);
}

void t_Color(uint8_t window, uint8_t foreground) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Color", window, false);
  if (!w) return;
  w->TextColor = static_cast<uint8_t>((foreground * 16) % 256 | (w->TextColor & 0x0F));
  w->RGBColor = t_PaletteColor(foreground % 16);
}

void t_ColorByte(uint8_t window, uint8_t colour) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Color", window, false);
  if (!w) return;
  w->TextColor = colour;
  w->RGBColor = t_PaletteColor(colour / 16);
}

uint8_t t_GetColor(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_GetColor", window, false);
  return w ? w->TextColor : 0;
}

void t_Inverse(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  if (t_Window* w = checked("t_Inverse", window, false)) w->TextInverse = true;
}

void t_Normal(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  if (t_Window* w = checked("t_Normal", window, false)) w->TextInverse = false;
}

void t_Reverse(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  if (t_Window* w = checked("t_Reverse", window, false)) w->TextInverse = !w->TextInverse;
}

void t_DisplayMode(uint8_t window, int64_t mode) {
  t_VideoGuard g(t_VideoLock);
  if (t_Window* w = checked("t_DisplayMode", window, false)) w->TextDisplayMode = mode;
}

void t_Area(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Area", window, false);
  if (!w) return;
  if (left > 0 && left <= right && right <= w->TextWidth) {
    w->TextFirstColumn = left;
    w->TextLastColumn = right;
  }
  if (top > 0 && top <= bottom && bottom <= w->TextHeight) {
    w->TextFirstLine = top;
    w->TextLastLine = bottom;
  }
  t_CursorHome(window);
}

void t_FullArea(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_FullArea", window, false);
  if (!w) return;
  w->TextFirstColumn = 1;
  w->TextLastColumn = w->TextWidth;
  w->TextFirstLine = 1;
  w->TextLastLine = w->TextHeight;
}

void t_MixedArea(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_MixedArea", window, false);
  if (!w) return;
  w->TextFirstColumn = 1;
  w->TextLastColumn = w->TextWidth;
  // A window of fewer than five lines keeps its whole height as the area.
  w->TextFirstLine = std::max<int64_t>(1, w->TextHeight - 4);
  w->TextLastLine = w->TextHeight;
}

namespace {

// The cursor column that t_Htab(column) sets; none when it refuses the
// column. Compared before adding, so that no column from a program can wrap.
std::optional<int64_t> tabColumn(const t_Window& w, int64_t column) {
  if (column >= 1 && column - 1 <= w.TextWidth - w.TextFirstColumn) return w.TextFirstColumn + column - 1;
  return std::nullopt;
}

// The cursor row that t_Vtab(row) sets; none when it refuses the row.
std::optional<int64_t> tabRow(const t_Window& w, int64_t row) {
  if (row >= 1 && row <= w.TextHeight) return row;
  return std::nullopt;
}

}  // namespace

void t_Htab(uint8_t window, int64_t column) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Htab", window, true);
  if (!w) return;
  if (const auto h = tabColumn(*w, column)) w->TextHpos = *h;
}

void t_Vtab(uint8_t window, int64_t row) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Vtab", window, true);
  if (!w) return;
  if (const auto v = tabRow(*w, row)) w->TextVpos = *v;
}

bool t_TabCell(uint8_t window, int64_t column, int64_t row, int64_t& cellColumn, int64_t& cellRow) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_TabCell", window, true);
  if (!w) return false;
  const auto h = tabColumn(*w, column);
  const auto v = tabRow(*w, row);
  if (!h || !v) return false;
  cellColumn = *h;
  cellRow = *v;
  return true;
}

int64_t t_Hpos(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Hpos", window, true);
  return w ? w->TextHpos - w->TextFirstColumn + 1 : 0;
}

int64_t t_Vpos(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Vpos", window, true);
  return w ? w->TextVpos : 0;
}

int64_t t_ScrnAsc(uint8_t window, int64_t column, int64_t row) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_ScrnAsc", window, true);
  if (!w) return -1;
  return t_CellOffset(*w, column, row) < 0 ? -1 : t_CellCode(*w, column, row);
}

}  // namespace tav
