// Bitmap graphics on the emulated windows 0-7: single pixels, lines, oval
// outlines and filled ovals drawn straight into a window's graphic block,
// pixels read back, and the block cleared to a palette colour. Graphics and
// text share the block, so both show in one image.
//
// Colour: at 1 and 4 bits the foreground nibble of TextColor; at 8 to 32
// bits RGBColor, which at 24 and 32 bits is combined with the pixel already
// there by DrawingMode (0 copy, 1 blend, 2 opaque, 3 keep alpha, 4 average,
// 5 AND, 6 OR, 7 XOR; other modes draw nothing).
//
// Coordinates are pixels from the top left, 64-bit and untrusted: they come
// from programs on the virtual machines. Pixels outside the block are
// dropped, and the work of a line or an oval follows the part that can fall
// inside the block, so any coordinates return promptly.
// Every routine takes the video lock itself; call from any thread but the
// main thread (which takes the lock to build images).
//
//   t_Color(1, 2, 15);
//   g_Line(1, 0, 0, 199, 367);
//   g_FillOval(1, 10, 10, 50, 30);
//   int64_t c = g_Scrn(1, 20, 20);   // 2
#pragma once

#include <cstdint>

#include "screen/window.h"

namespace tav {

// One pixel in the drawing colour; the pen moves there when it lies inside.
void g_Plot(uint8_t window, int64_t x, int64_t y);
// A line from the pen to (x, y).
void g_LineTo(uint8_t window, int64_t x, int64_t y);
// A line from (x1, y1) to (x2, y2), both ends included; the pen ends at (x2, y2).
void g_Line(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// The outline of the ellipse in the box with corners (x1, y1) and (x2, y2).
void g_DrawOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// The filled ellipse in that box.
void g_FillOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// A coarse colour of one pixel: 15 or 0 at 1 bit, the palette index at 4 bits,
// 15 (some colour) or 0 at 32 bits, 0 otherwise and outside the block.
int64_t g_Scrn(uint8_t window, int64_t x, int64_t y);
// The colour of one pixel; opaque black outside the block and on failure.
t_RGBColor g_ScrnRGB(uint8_t window, int64_t x, int64_t y);

// Fills the first `rows` rows (all of them for rows outside 1..Height-1)
// with palette colour `colour`.
void g_ClearScreen(uint8_t window, uint64_t colour, int64_t rows);

}  // namespace tav
