// Lo-res block graphics made of text cells: two blocks per cell, one above
// the other, in any palette colours (the colour byte holds them, the cell
// holds glyph 3), or four quarter blocks per cell in two colours (the cell's
// code says which quadrants are empty). Both draw through t_PrintSymbol, so
// text and blocks share a window and scroll together.
//
//   t_Graphic(0, true); t_Color(0, 12); t_Plot(0, 5, 7); int64_t c = t_Scrn(0, 5, 7);
#include "screen/output.h"
#include "tools/diag.h"
#include "tools/numbers.h"

namespace tav {

namespace {

constexpr uint8_t kBlockGlyph = 3;

t_Window* checked(const char* routine, uint8_t window) {
  if (!t_CheckWindow(routine, window, true)) return nullptr;
  return &t_WindowTable[window];
}

// One lo-res block in the plotting colour (the foreground of TextColor).
void setBlock(uint8_t window, const t_Window& w, uint8_t plotColour, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= w.TextWidth || y >= 2 * w.TextHeight) return;
  const int64_t column = x + 1, row = y / 2 + 1;
  uint8_t colour = t_CellColor(w, column, row);
  const uint8_t fore = plotColour >> 4;
  colour = (y % 2 == 0) ? uint8_t((colour & 0x0F) | (fore << 4)) : uint8_t((colour & 0xF0) | fore);
  t_PrintSymbol(window, kBlockGlyph, colour, column, row);
}

// offset + scale * value + plus, exactly: a place beyond 64 bits lies
// outside every window, so it becomes -1 (nothing is drawn or read there)
// rather than wrapping into the window.
int64_t blockPlace(int64_t offset, int64_t value, int64_t scale, int64_t plus = 0) {
  const __int128 place = static_cast<__int128>(offset) + static_cast<__int128>(scale) * value + plus;
  return place < 0 || place > INT64_MAX ? -1 : static_cast<int64_t>(place);
}

int64_t readBlock(const t_Window& w, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x > w.TextWidth - 1 || y > 2 * w.TextHeight - 1) return -1;
  const uint8_t colour = t_CellColor(w, x + 1, y / 2 + 1);
  return (y % 2 == 0) ? colour >> 4 : colour & 0x0F;
}

}  // namespace

void t_Graphic(uint8_t window, bool full) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Graphic", window);
  if (!w) return;
  if (full) t_FullArea(window);
  else t_MixedArea(window);
  for (int64_t r = 1; r <= w->TextHeight; ++r) t_FillRow(window, kBlockGlyph, 0, r, 1, w->TextWidth);
}

void t_Plot(uint8_t window, int64_t x, int64_t y) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Plot", window);
  if (!w) return;
  const uint8_t colour = w->TextColor;
  const int64_t ox = w->LoResOffsetX, oy = w->LoResOffsetY;
  switch (w->LoResMode) {
    case 0:
      setBlock(window, *w, colour, blockPlace(ox, x, 1), blockPlace(oy, y, 1));
      break;
    case 1:
      setBlock(window, *w, colour, blockPlace(ox, x, 2), blockPlace(oy, y, 1));
      setBlock(window, *w, colour, blockPlace(ox, x, 2, 1), blockPlace(oy, y, 1));
      break;
    case 2:
      for (int64_t dy : {0, 1})
        for (int64_t dx : {0, 1}) setBlock(window, *w, colour, blockPlace(ox, x, 2, dx), blockPlace(oy, y, 2, dy));
      break;
    case 3:
      t_PlotHalfSize(window, blockPlace(ox, x, 1), blockPlace(oy, y, 1), true);
      break;
    default:
      printstring("t_Plot: Illegal graphic mode.");
  }
}

int64_t t_Scrn(uint8_t window, int64_t x, int64_t y) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_Scrn", window);
  if (!w) return -1;
  const int64_t ox = w->LoResOffsetX, oy = w->LoResOffsetY;
  switch (w->LoResMode) {
    case 0: return readBlock(*w, blockPlace(ox, x, 1), blockPlace(oy, y, 1));
    case 1: return readBlock(*w, blockPlace(ox, x, 2), blockPlace(oy, y, 1));
    case 2: return readBlock(*w, blockPlace(ox, x, 2), blockPlace(oy, y, 2));
    default: return -1;
  }
}

void t_PlotHalfSize(uint8_t window, int64_t x, int64_t y, bool set) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = checked("t_PlotHalfSize", window);
  if (!w) return;
  if (x < 0 || y < 0 || x >= 2 * w->TextWidth || y >= 2 * w->TextHeight) return;
  const int64_t column = x / 2 + 1, row = y / 2 + 1;
  const uint8_t m = t_CellCode(*w, column, row);
  const int64_t q = (x % 2) + 2 * (y % 2);
  printparts("t_PlotHalfSize: PixelByte = ", hex2(m), ", x = ", x, ", y = ", y,
             ", Plot position ", q);
  // Quadrant bits: 8 upper left, 4 upper right, 2 lower left, 1 lower right; a set bit is empty.
  const uint8_t bit = static_cast<uint8_t>(8 >> q);
  uint8_t code = m;
  if (set) {
    if ((m >= 1 && m <= 14) || m == 32) code = static_cast<uint8_t>((m == 32 ? 15 : m) & ~bit);
  } else if (m <= 14) {
    code = static_cast<uint8_t>(m | bit);
    if (code == 15) code = 32;
  }
  t_PrintSymbol(window, code, w->TextColor, column, row);
}

}  // namespace tav
