// Graphics handlers of core 0 (secondary.h): text cells, cursor, lo-res
// blocks, pixels, lines, rectangles and ovals, and the settings of window 0
// through the screen toolkit. Every one
// decodes its operands first and then raises GPU Exception while window 0
// is not initialised; a selector outside the tables raises it too.
#include <algorithm>
#include <mutex>
#include <utility>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/secondary.h"
#include "screen/graphics.h"
#include "screen/output.h"
#include "screen/window.h"
#include "vm/mmu.h"

namespace tav {

namespace {

constexpr int64_t kGPUException = -6;

bool windowReady() {
  std::lock_guard lock(t_VideoLock);
  return t_WindowTable[0].Initialized;
}

// Decodes the form, then checks window 0; false when an exception was raised.
template <typename Form>
bool operands(int64_t access, Form form, cpu68_Operands& o) {
  if (!cpu68_BeginOperands(access)) return false;
  o = form(access);
  if (o.Error) {
    cpu68_Exception(o.Error);
    return false;
  }
  if (!windowReady()) {
    cpu68_Exception(kGPUException);
    return false;
  }
  return true;
}

// The pen of window 0 as it stands before a drawing.
std::pair<int64_t, int64_t> pen() {
  std::lock_guard lock(t_VideoLock);
  return {t_WindowTable[0].PositionX, t_WindowTable[0].PositionY};
}

// The x, y operands of the pixel forms (0-65535); false when an exception was raised.
bool point(int64_t& x, int64_t& y) {
  cpu68_Operands o;
  if (!operands(cpu68_AccessMode(), cpu68_DecodeSourceSource<cpu68_SizeW>, o)) return false;
  x = o.Value[0];
  y = o.Value[1];
  return true;
}

// A value 0-15 as it is, anything else 255.
int64_t colourOr255(int64_t v) { return v >= 0 && v <= 15 ? v : 255; }

}  // namespace

void cpu68_CMD00_130() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceAddress<cpu68_SizeX>, o)) return;
  const int64_t v = o.Value[0];
  switch (o.Location[1]) {
    case 4: return t_Color(0, static_cast<uint8_t>((v >> 4) & 15), static_cast<uint8_t>(v & 15));
    case 6: return t_Htab(0, v & 0xFF);
    case 7: return t_Vtab(0, v & 0xFF);
    case 16: return t_ColorBorder(t_DefaultWindow.load(), v & 15);
    default: break;
  }
  std::lock_guard lock(t_VideoLock);
  t_Window& w = t_WindowTable[0];
  switch (o.Location[1]) {
    case 5: w.TextInverse = v == 255; break;
    case 8: w.TextFirstColumn = v & 0xFF; break;
    case 9: w.TextLastColumn = v & 0xFF; break;
    case 10: w.TextFirstLine = v & 0xFF; break;
    case 11: w.TextLastLine = v & 0xFF; break;
    case 20:
      w.RGBColor = t_RGBColor{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
      break;
    case 22: w.PositionX = v & 0xFFFF; break;
    case 23: w.PositionY = v & 0xFFFF; break;
    default: cpu68_Exception(kGPUException); break;
  }
}

void cpu68_CMD00_131() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeAddressDestination<cpu68_SizeX>, o)) return;
  const int64_t selector = o.Location[0];
  int64_t value = 0;
  if (selector == 6) {
    value = t_Hpos(0);
  } else if (selector == 7) {
    value = t_Vpos(0);
  } else {
    std::lock_guard lock(t_VideoLock);
    const t_Window& w = t_WindowTable[0];
    const int64_t base = std::max<int64_t>(mmu_HardwareStart[mmu_KindTerminal - 2], 0);
    switch (selector) {
      case 0: value = 0; break;
      case 1: value = base + w.TextMemoryStart; break;
      case 2: value = w.TextWidth; break;
      case 3: value = w.TextHeight; break;
      case 4: value = w.TextColor; break;
      case 5: value = w.TextInverse ? 255 : 0; break;
      case 8: value = w.TextFirstColumn; break;
      case 9: value = w.TextLastColumn; break;
      case 10: value = w.TextFirstLine; break;
      case 11: value = w.TextLastLine; break;
      case 12: value = w.Font.Width; break;
      case 13: value = w.Font.Height; break;
      case 17: value = base + w.MemoryStart; break;
      case 18: value = w.Width; break;
      case 19: value = w.Height; break;
      case 20: value = t_RGBColorARGB(w.RGBColor); break;
      case 22: value = w.PositionX; break;
      case 23: value = w.PositionY; break;
      default: return cpu68_Exception(kGPUException);
    }
  }
  cpu68_Raise(cpu68_SetResultExtendedNZ(value, o.Location[1], access));
}

void cpu68_CMD00_132() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceSourceSource<cpu68_SizeB>, o)) return;
  // The cell the cursor would be moved to; a place outside the window
  // draws nothing, where moving there and back would draw at the cursor.
  // The cursor itself never moves.
  int64_t column = 0, row = 0;
  if (t_TabCell(0, o.Value[1], o.Value[2], column, row))
    t_PrintSymbol(0, static_cast<uint8_t>(o.Value[0]), column, row);
  cpu68_SetResultByteNZ(o.Value[0], cpu68_LocScratch, access);
}

void cpu68_CMD00_133() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceSourceDestination<cpu68_SizeB>, o)) return;
  const int64_t c = t_ScrnAsc(0, o.Value[0], o.Value[1]);
  cpu68_Raise(cpu68_SetResultByteNZ(c < 0 || c > 255 ? 255 : c, o.Location[2], access));
}

void cpu68_CMD00_134() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginOperands(access)) return;
  const cpu68_Decoded c =
      cpu68_Decode<cpu68_SizeB>(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, cpu68_KindSource, access);
  if (c.Error) return cpu68_Exception(c.Error);
  if (!windowReady()) return cpu68_Exception(kGPUException);
  t_Print(0, Text(std::string(1, static_cast<char>(c.Value))));
  cpu68_SetResultByteNZ(c.Value, cpu68_LocScratch, access);
}

void cpu68_CMD00_135() {
  if (!windowReady()) return cpu68_Exception(kGPUException);
  t_CursorDraw(0);
}

void cpu68_CMD00_136() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceSource<cpu68_SizeB>, o)) return;
  t_Plot(0, o.Value[0], o.Value[1]);
}

void cpu68_CMD00_137() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceSourceSource<cpu68_SizeB>, o)) return;
  for (int64_t x = o.Value[0]; x <= o.Value[1]; ++x) t_Plot(0, x, o.Value[2]);
}

void cpu68_CMD00_138() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceSourceSource<cpu68_SizeB>, o)) return;
  for (int64_t y = o.Value[0]; y <= o.Value[1]; ++y) t_Plot(0, o.Value[2], y);
}

void cpu68_CMD00_139() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceSourceDestination<cpu68_SizeB>, o)) return;
  cpu68_Raise(cpu68_SetResultByteNZ(colourOr255(t_Scrn(0, o.Value[0], o.Value[1])), o.Location[2], access));
}

void cpu68_CMD00_140() {
  int64_t x, y;
  if (point(x, y)) g_Plot(0, x, y);
}

void cpu68_CMD00_141() {
  int64_t x, y;
  if (point(x, y)) g_LineTo(0, x, y);
}

void cpu68_CMD00_142() {
  int64_t x, y;
  if (!point(x, y)) return;
  const auto [px, py] = pen();
  g_Line(0, px, py, x, py);
  g_LineTo(0, x, y);
  g_LineTo(0, px, y);
  g_LineTo(0, px, py);
}

void cpu68_CMD00_143() {
  int64_t x, y;
  if (!point(x, y)) return;
  const auto [px, py] = pen();
  int64_t height = 0;
  {
    std::lock_guard lock(t_VideoLock);
    height = t_WindowTable[0].Height;
  }
  // The pen may come from anywhere; rows outside the block draw nothing,
  // so only the block's rows are walked, and then the last row when it lies
  // outside, for the pen to end where the whole walk leaves it.
  const int64_t bottom = std::max(y, py);
  const int64_t last = std::min(bottom, height - 1);
  for (int64_t r = std::max<int64_t>(std::min(y, py), 0); r <= last; ++r) g_Line(0, px, r, x, r);
  if (bottom > last || bottom < 0) g_Line(0, px, bottom, x, bottom);
}

void cpu68_CMD00_144() {
  int64_t x, y;
  if (!point(x, y)) return;
  const auto [px, py] = pen();
  g_DrawOval(0, px, py, x, y);
}

void cpu68_CMD00_145() {
  int64_t x, y;
  if (!point(x, y)) return;
  const auto [px, py] = pen();
  g_FillOval(0, px, py, x, y);
}

void cpu68_CMD00_146() {
  const int64_t access = cpu68_AccessMode();
  cpu68_Operands o;
  if (!operands(access, cpu68_DecodeSourceSourceDestination<cpu68_SizeW>, o)) return;
  cpu68_Raise(cpu68_SetResultByteNZ(colourOr255(g_Scrn(0, o.Value[0], o.Value[1])), o.Location[2], access));
}

}  // namespace tav
