// The 65 lo-res and hi-res graphics services: lo-res blocks, two per text
// cell as the colour nibbles of a half-block symbol, and hi-res pixels in
// window 0's graphic block; GR and TEXT switch the ROM's text window.
#include <algorithm>
#include <mutex>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "screen/graphics.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"

namespace tav {

namespace {

constexpr int64_t kLastX = 0xE0, kLastY = 0xE2, kHiResColour = 0xE4;

void setTextWindow(int64_t top) {
  const int64_t cells[] = {0, 80, top, 25, 0, 24};
  for (int64_t i = 0; i < 6; ++i) cpu65_SetDPByte(0x20 + i, cells[i]);
}

int64_t dpWord(int64_t offset) { return cpu65_GetDPByte(offset + 1) * 256 + cpu65_GetDPByte(offset); }

// The point of HPLOT and HPLOTTO: x from Y and X, y from B and A.
int64_t pointX() { return cpu65_Y * 256 + cpu65_X; }
int64_t pointY() { return cpu65_B * 256 + cpu65_A; }

void rememberPoint() {
  cpu65_SetDPByte(kLastX, cpu65_X);
  cpu65_SetDPByte(kLastX + 1, cpu65_Y);
  cpu65_SetDPByte(kLastY, cpu65_A);
  cpu65_SetDPByte(kLastY + 1, cpu65_B);
}

void forgetPoint() {
  for (int64_t i = 0; i < 4; ++i) cpu65_SetDPByte(kLastX + i, 0);
}

}  // namespace

void cpu65_LoResPlot(int64_t x, int64_t y) {
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_Window& w = t_WindowTable[0];
  if (w.TextMemoryStart < 0 || !w.Initialized || !t_MemoryInitialized.load()) {
    printstring("cpu65_LoResPlot: Window not initialized.");
    return;
  }
  x += w.LoResOffsetX;
  y += w.LoResOffsetY;
  if (x < 0 || y < 0 || y >= 2 * w.TextHeight || x >= w.TextWidth) return;
  const int64_t p = w.TextMemoryStart + (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2 + x + w.TextWidth * (y / 2);
  const uint8_t old = t_memory[p];
  const uint8_t f = w.TextColor;
  const uint8_t colour = (y % 2 == 0) ? static_cast<uint8_t>((old & 0x0F) | (f & 0xF0))
                                      : static_cast<uint8_t>((old & 0xF0) | (f >> 4));
  // The block's colour byte is the one just computed: an inverse state that
  // printing left behind would swap its nibbles and move the block into the
  // other half of its cell. The lock keeps that state hidden from others.
  const bool inverse = w.TextInverse;
  w.TextInverse = false;
  t_PrintSymbol(0, 3, colour, x + 1, y / 2 + 1);
  w.TextInverse = inverse;
}

void cpu65_InstallGraphicsCommands() {
  auto& s = cpu65_COPServices;
  s[0x0D] = [] { cpu65_LoResPlot(cpu65_Y, cpu65_A); };
  s[0x0E] = [] {
    const int64_t a = std::min<int64_t>(cpu65_Y, 79), b = std::min<int64_t>(cpu65_GetDPByte(0x2C), 79);
    const int64_t y = std::min<int64_t>(cpu65_A, 47);
    for (int64_t x = std::min(a, b); x <= std::max(a, b); ++x) cpu65_LoResPlot(x, y);
  };
  s[0x0F] = [] {
    const int64_t x = std::min<int64_t>(cpu65_Y, 79);
    const int64_t a = std::min<int64_t>(cpu65_A, 47), b = std::min<int64_t>(cpu65_GetDPByte(0x2D), 47);
    for (int64_t y = std::min(a, b); y <= std::max(a, b); ++y) cpu65_LoResPlot(x, y);
  };
  s[0x10] = [] {
    setTextWindow(20);
    t_Graphic(t_DefaultWindow.load(), true);
  };
  s[0x11] = [] { setTextWindow(0); };
  s[0x15] = [] {
    const int64_t r = t_Scrn(t_DefaultWindow.load(), cpu65_Y, cpu65_A);
    printparts("cpu65_COP_15: Y = ", int64_t{cpu65_Y}, ", A = ", int64_t{cpu65_A}, ", p = ", r);
    cpu65_A = static_cast<uint8_t>(r & 0xFF);
  };
  s[0x46] = [] {
    int64_t fontHeight = 0;
    {
      std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
      fontHeight = t_WindowTable[0].Font.Height;
    }
    g_ClearScreen(0, static_cast<uint64_t>(cpu65_GetDPByte(kHiResColour)), 20 * fontHeight);
    forgetPoint();
  };
  s[0x47] = [] {
    g_ClearScreen(0, static_cast<uint64_t>(cpu65_GetDPByte(kHiResColour)), -1);
    forgetPoint();
  };
  s[0x49] = [] {
    int64_t width = 0, height = 0;
    {
      std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
      width = t_WindowTable[0].Width;
      height = t_WindowTable[0].Height;
    }
    const int64_t x = pointX(), y = pointY();
    if (x >= width || y >= height) {
      cpu65_FlagV = true;
      return;
    }
    t_Color(0, static_cast<uint8_t>(cpu65_GetDPByte(kHiResColour)));
    g_Plot(0, x, y);
    rememberPoint();
    cpu65_FlagV = false;
  };
  s[0x4A] = [] {
    t_Color(0, static_cast<uint8_t>(cpu65_GetDPByte(kHiResColour)));
    g_Line(0, dpWord(kLastX), dpWord(kLastY), pointX(), pointY());
    rememberPoint();
  };
}

}  // namespace tav
