// Test windows for the text output tests: a synthetic grey font whose
// glyphs hold every grey level at known places, small windows made with the
// pixel form of t_InitWindow, pixel reads in the layout of each depth, and
// the blend written out plainly (per pixel, no tables) to check against.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/threads.h"

namespace tav::testing {

constexpr int64_t kFontW = 8, kFontH = 16;

// Glyph byte of code c at (x, y); code 32 is blank so cleared cells stay background.
inline uint8_t glyphByte(int c, int x, int y) {
  if (c == 32) return 0;
  return static_cast<uint8_t>((c * 37 + x * 29 + y * 13) & 0xFF);
}

inline t_Font testFont(uint8_t start = 0, uint8_t end = 255) {
  t_Font f = t_EmptyFont();
  f.Format = 2;
  f.Start = start;
  f.End = end;
  f.Width = kFontW;
  f.Height = kFontH;
  f.Data.resize(256 * kFontW * kFontH);
  for (int c = 0; c < 256; ++c)
    for (int y = 0; y < kFontH; ++y)
      for (int x = 0; x < kFontW; ++x) f.Data[(c * kFontH + y) * kFontW + x] = glyphByte(c, x, y);
  return f;
}

// Window of columns x rows cells of the test font, silent.
inline void initTestWindow(uint8_t window, int64_t depth, int64_t columns = 10, int64_t rows = 4,
                           const t_Font& font = testFont()) {
  // A fresh desktop whose main thread is the test's own, as in a process of
  // its own: desktop steps then run inline, however deeply they nest.
  // Tasks of an earlier test still reach the desktop being replaced: they end first.
  if (!plat_isMainThread()) {
    EXPECT_TRUE(stopbackgroundprocesses());
    platform_setbackend(std::make_unique<HeadlessBackend>());
  }
  CaptureOutput quiet;
  // Test windows are never redisplayed: claim the auto-update task's flag so
  // initialisation starts none that would print into a later capture.
  t_AutoUpdateRunning = true;
  t_InitWindow(window, depth, false, columns * kFontW, rows * kFontH, 8, 8, font, true);
  ASSERT_TRUE(t_WindowTable[window].Initialized);
  // Initialisation keeps these from an earlier use of the window: start afresh.
  t_VideoGuard g(t_VideoLock);
  t_Window& w = t_WindowTable[window];
  w.TextInverse = false;
  w.TextDisplayMode = 0;
  w.TextCursorLevel = 0;
  w.TextRedirectOutput = 1;
}

inline t_Window& win(uint8_t window) { return t_WindowTable[window]; }

// The raw value of pixel (x, y): bit, nibble, grey, or 0xRRGGBB.
inline uint32_t pixel(uint8_t window, int64_t x, int64_t y) {
  t_VideoGuard g(t_VideoLock);
  const t_Window& w = t_WindowTable[window];
  const uint8_t* m = t_memory.data() + w.MemoryStart;
  switch (w.BitDepth) {
    case 1: return (m[y * (w.Width / 8) + x / 8] >> (7 - x % 8)) & 1;
    case 4: {
      uint8_t b = m[y * (w.Width / 2) + x / 2];
      return x % 2 == 0 ? b >> 4 : b & 0x0F;
    }
    case 8: return m[y * w.Width + x];
    case 16: return m[2 * (y * w.Width + x) + 1];
    case 24: {
      const uint8_t* p = m + 3 * (y * w.Width + x);
      return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    case 32: {
      const uint8_t* p = m + 4 * (y * w.Width + x) + 1;
      return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  return 0xDEADBEEF;
}

// The blend of grey level g between palette colours f (foreground) and b.
inline uint32_t expectedPixel(int64_t depth, unsigned g, unsigned f, unsigned b) {
  auto ch = [g](unsigned fore, unsigned back) { return g * fore / 255 + (255 - g) * back / 255; };
  const auto& P = t_Palette;
  unsigned r = ch(P.Red[f], P.Red[b]), gr = ch(P.Green[f], P.Green[b]), bl = ch(P.Blue[f], P.Blue[b]);
  switch (depth) {
    case 1: return (r + gr + bl) / 3 >= 128 ? 1 : 0;
    case 4: {
      if (r == gr && gr == bl) {
        unsigned s = r + gr + bl;
        return s < 192 ? 0 : s < 384 ? 5 : s < 576 ? 10 : 15;
      }
      long best = -1, bestIndex = 0;
      for (int i = 0; i < 16; ++i) {
        long d = (long(P.Red[i]) - r) * (long(P.Red[i]) - r) +
                 (long(P.Green[i]) - gr) * (long(P.Green[i]) - gr) +
                 (long(P.Blue[i]) - bl) * (long(P.Blue[i]) - bl);
        if (i == 0) d = std::min(d, 65535L);
        if (best < 0 || d < best) {
          best = d;
          bestIndex = i;
        }
      }
      return static_cast<uint32_t>(bestIndex);
    }
    case 8:
    case 16: {
      unsigned yf = (P.Red[f] + P.Green[f] + P.Blue[f]) / 3, yb = (P.Red[b] + P.Green[b] + P.Blue[b]) / 3;
      return ch(yf, yb);
    }
    default: return r << 16 | gr << 8 | bl;
  }
}

// The pixels of one cell, row by row.
inline std::vector<uint32_t> cellPixels(uint8_t window, int64_t column, int64_t row) {
  std::vector<uint32_t> out;
  for (int64_t y = 0; y < kFontH; ++y)
    for (int64_t x = 0; x < kFontW; ++x)
      out.push_back(pixel(window, (column - 1) * kFontW + x, (row - 1) * kFontH + y));
  return out;
}

// What a cell must show for a glyph drawn with a colour byte (no inverse).
inline std::vector<uint32_t> expectedCell(int64_t depth, int code, uint8_t colour) {
  std::vector<uint32_t> out;
  for (int y = 0; y < kFontH; ++y)
    for (int x = 0; x < kFontW; ++x)
      out.push_back(expectedPixel(depth, glyphByte(code, x, y), colour >> 4, colour & 0x0F));
  return out;
}

inline uint8_t cellCode(uint8_t window, int64_t column, int64_t row) {
  t_VideoGuard g(t_VideoLock);
  return t_CellCode(t_WindowTable[window], column, row);
}

inline uint8_t cellColor(uint8_t window, int64_t column, int64_t row) {
  t_VideoGuard g(t_VideoLock);
  return t_CellColor(t_WindowTable[window], column, row);
}

// What a window shows: every cell's code and colour, then the pixel rows
// (spare bytes of rounded-down blocks left out).
inline std::vector<uint8_t> blocks(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  const t_Window& w = t_WindowTable[window];
  std::vector<uint8_t> out;
  const int64_t cells = w.TextWidth * w.TextHeight;
  out.insert(out.end(), t_memory.begin() + t_CharPlane(w), t_memory.begin() + t_CharPlane(w) + cells);
  out.insert(out.end(), t_memory.begin() + t_ColorPlane(w), t_memory.begin() + t_ColorPlane(w) + cells);
  const int64_t bytes = w.Height * w.Width * w.BitDepth / 8;
  out.insert(out.end(), t_memory.begin() + w.MemoryStart, t_memory.begin() + w.MemoryStart + bytes);
  return out;
}

// Row r of the character plane as a string of codes.
inline std::string rowText(uint8_t window, int64_t row) {
  std::string s;
  for (int64_t c = 1; c <= win(window).TextWidth; ++c) s.push_back(static_cast<char>(cellCode(window, c, row)));
  return s;
}

}  // namespace tav::testing
