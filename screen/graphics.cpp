// Bitmap graphics: pixels, lines and ovals in a window's graphic block.
//
// Small figures are walked step by step exactly as the drawing rules say
// (a line in equal steps of its longer axis, an oval by its angle), which
// fixes every pixel. Coordinates come from programs, though, and a line
// from -2^62 to 2^62 or an oval of radius 10^9 would take years that way:
// long lines walk only the steps whose points can fall inside the block,
// and large ovals are drawn from the curve's equations column by column
// (row by row when filled), visiting only columns and rows that show.
#include "screen/graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "tools/diag.h"

namespace tav {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Beyond these the figures are drawn by the bounded ways described above.
constexpr uint64_t kExactLineSteps = uint64_t{1} << 14;
constexpr double kExactOvalSteps = double(uint64_t{1} << 20);

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
int64_t trunc64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return kMax;
  if (v <= -9.2233720368547758e18) return kMin;
  return static_cast<int64_t>(v);
}

int64_t clamp128(__int128 v) {
  if (v > kMax) return kMax;
  if (v < kMin) return kMin;
  return static_cast<int64_t>(v);
}
int64_t sub(int64_t a, int64_t b) { return clamp128(static_cast<__int128>(a) - b); }

double absdiff(int64_t a, int64_t b) {
  __int128 d = static_cast<__int128>(b) - a;
  return static_cast<double>(d < 0 ? -d : d);
}

// The window checks of the graphic routines; the caller holds the video lock.
t_Window* graphicwindow(const char* routine, uint8_t window) {
  if (window >= t_GraphicWindowCount) {
    printparts(routine, ": Window is not a graphic window.");
    return nullptr;
  }
  t_Window& w = t_WindowTable[window];
  if (!t_MemoryInitialized || !w.Initialized) {
    printparts(routine, ": Graphic window #", static_cast<int>(window), " not initialized.");
    return nullptr;
  }
  return &w;
}

bool inside(const t_Window& w, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < w.Width && y < w.Height; }

// Index in t_memory of the first byte of pixel (x, y) at depths of 8 bits
// and more; -1 when the block's bytes would leave t_memory.
int64_t pixelindex(const t_Window& w, int64_t x, int64_t y, int64_t bytes) {
  int64_t i = w.MemoryStart + (y * w.Width + x) * bytes;
  if (w.MemoryStart < 0 || i < 0 || i + bytes > static_cast<int64_t>(t_memory.size())) return -1;
  return i;
}
int64_t packedindex(const t_Window& w, int64_t x, int64_t y, int64_t perbyte) {
  int64_t i = w.MemoryStart + y * (w.Width / perbyte) + x / perbyte;
  if (w.MemoryStart < 0 || i < 0 || i >= static_cast<int64_t>(t_memory.size())) return -1;
  return i;
}

uint8_t grey(t_RGBColor c) { return static_cast<uint8_t>((c.Red + c.Green + c.Blue) / 3); }

// Sets pixel (x, y) of a checked window; the caller holds the video lock.
void plot(t_Window& w, int64_t x, int64_t y) {
  if (!inside(w, x, y)) return;
  const t_RGBColor c = w.RGBColor;
  switch (w.BitDepth) {
    case 1: {
      int64_t i = packedindex(w, x, y, 8);
      if (i < 0) break;
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      if (w.TextColor >= 144) t_memory[i] |= bit; else t_memory[i] &= static_cast<uint8_t>(~bit);
      break;
    }
    case 4: {
      int64_t i = packedindex(w, x, y, 2);
      if (i < 0) break;
      uint8_t fore = w.TextColor >> 4;
      t_memory[i] = x % 2 == 0 ? static_cast<uint8_t>((t_memory[i] & 0x0F) | fore << 4)
                               : static_cast<uint8_t>((t_memory[i] & 0xF0) | fore);
      break;
    }
    case 8: {
      int64_t i = pixelindex(w, x, y, 1);
      if (i >= 0) t_memory[i] = grey(c);
      break;
    }
    case 16: {
      int64_t i = pixelindex(w, x, y, 2);
      if (i < 0) break;
      t_memory[i] = c.Alpha;
      t_memory[i + 1] = grey(c);
      break;
    }
    case 24:
    case 32: {
      const int64_t bytes = w.BitDepth / 8;
      int64_t i = pixelindex(w, x, y, bytes);
      if (i < 0 || w.DrawingMode < 0 || w.DrawingMode > 7) break;
      uint8_t* p = &t_memory[i];
      uint8_t* rgb = bytes == 4 ? p + 1 : p;
      const uint8_t fresh[3] = {c.Red, c.Green, c.Blue};
      for (int k = 0; k < 3; ++k) {
        const unsigned n = fresh[k], o = rgb[k];
        unsigned out = n;
        switch (w.DrawingMode) {
          case 1:
            out = bytes == 4 ? n * c.Alpha / 255 + o * (255u - c.Alpha) / 255 : (n + o) / 2;
            break;
          case 4: out = (n + o) / 2; break;
          case 5: out = n & o; break;
          case 6: out = n | o; break;
          case 7: out = n ^ o; break;
          default: break;  // 0, 2, 3: the new channel
        }
        rgb[k] = static_cast<uint8_t>(out);
      }
      if (bytes == 4 && w.DrawingMode == 0) p[0] = c.Alpha;
      if (bytes == 4 && w.DrawingMode == 2) p[0] = 255;
      break;
    }
    default:
      printparts("g_Plot: Illegal bit depth (", w.BitDepth, ").");
      break;
  }
  w.PositionX = x;
  w.PositionY = y;
}

void plot(t_Window& w, double x, double y) { plot(w, trunc64(x), trunc64(y)); }

// Coordinate of step i of a line from a over a distance d in n steps,
// a + i * d / n rounded as the walk rounds (+ 0.5, truncated toward zero),
// computed exactly: far from zero a double could not tell pixels apart.
int64_t linepoint(int64_t a, __int128 d, uint64_t n, uint64_t i) {
  const unsigned __int128 prod = static_cast<unsigned __int128>(i) * static_cast<unsigned __int128>(d < 0 ? -d : d);
  const __int128 q = static_cast<__int128>(prod / n), r = static_cast<__int128>(prod % n), nn = n;
  // value = base + f / (2n) with 0 <= f < 2n
  __int128 base = d < 0 ? a - q : a + q;
  __int128 f = d < 0 ? nn - 2 * r : 2 * r + nn;
  if (f < 0) {
    base -= 1;
    f += 2 * nn;
  } else if (f >= 2 * nn) {
    base += 1;
    f -= 2 * nn;
  }
  return clamp128(base < 0 && f > 0 ? base + 1 : base);
}

// A line of a checked window; the caller holds the video lock.
void line(t_Window& w, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const __int128 dx = static_cast<__int128>(x2) - x1, dy = static_cast<__int128>(y2) - y1;
  const unsigned __int128 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const uint64_t n = static_cast<uint64_t>(std::max(ax, ay));  // at most 2^64 - 1
  if (n > 0) plot(w, static_cast<double>(x1) + 0.5, static_cast<double>(y1) + 0.5);
  if (n > 1) {
    if (n <= kExactLineSteps) {
      const double sx = static_cast<double>(dx) / static_cast<double>(n);
      const double sy = static_cast<double>(dy) / static_cast<double>(n);
      double fx = static_cast<double>(x1) + sx, fy = static_cast<double>(y1) + sy;
      for (uint64_t i = 1; i < n; ++i) {
        plot(w, fx + 0.5, fy + 0.5);
        fx += sx;
        fy += sy;
      }
    } else {
      // Only the steps near the block: the longer axis moves one pixel a
      // step, so the block's extent on it bounds the walk.
      const bool alongx = ax >= ay;
      const __int128 a = alongx ? x1 : y1, extent = alongx ? w.Width : w.Height;
      const bool up = (alongx ? dx : dy) > 0;
      // a + i (or a - i) within [-1, extent]
      __int128 lo = up ? -1 - a : a - extent, hi = up ? extent - a : a + 1;
      lo = std::max<__int128>(lo, 1);
      hi = std::min<__int128>(hi, static_cast<__int128>(n) - 1);
      for (__int128 k = lo; k <= hi; ++k) {
        const uint64_t i = static_cast<uint64_t>(k);
        plot(w, linepoint(x1, dx, n, i), linepoint(y1, dy, n, i));
      }
    }
  }
  plot(w, x2, y2);
  // The pen stands at the line's end also where that lies off the block,
  // so that the next line goes on from there.
  w.PositionX = x2;
  w.PositionY = y2;
}

// Calls fn(i) for every i in [lo, hi] that lies in [a0, a1] or [b0, b1],
// ascending and once each.
template <typename F>
void forunion(int64_t lo, int64_t hi, int64_t a0, int64_t a1, int64_t b0, int64_t b1, F fn) {
  if (a0 > b0) {
    std::swap(a0, b0);
    std::swap(a1, b1);
  }
  auto run = [&](int64_t from, int64_t to) {
    from = std::max(from, lo);
    to = std::min(to, hi);
    for (int64_t i = from; from <= to; ++i) {
      fn(i);
      if (i == to) break;
    }
  };
  if (b0 <= a1) {  // overlapping or touching: one run
    run(a0, std::max(a1, b1));
  } else {
    run(a0, a1);
    run(b0, b1);
  }
}

// The bounds of the cells that truncation maps to c: [c, c+1), (c-1, c], or (-1, 1) for 0.
double cellfloor(int64_t c) { return c > 0 ? static_cast<double>(c) : static_cast<double>(c) - 1; }
double cellceil(int64_t c) { return c < 0 ? static_cast<double>(c) : static_cast<double>(c) + 1; }

// Oval parameters shared by the outline and the filled oval.
struct Oval {
  double rx, ry, cx, cy;
  int64_t u, v;
};

// The radii (the outline's box counts its last pixel: extra 1), the centre
// from the first corner, also when it is the larger one, and the sums
// about which the quarter is mirrored.
Oval makeoval(int64_t x1, int64_t y1, int64_t x2, int64_t y2, double extra) {
  Oval o;
  o.rx = (absdiff(x1, x2) + extra) * 0.5;
  o.ry = (absdiff(y1, y2) + extra) * 0.5;
  o.cx = static_cast<double>(x1) + o.rx;
  o.cy = static_cast<double>(y1) + o.ry;
  o.u = trunc64(2 * o.cx);
  o.v = trunc64(2 * o.cy);
  return o;
}

// Nothing of the oval can show: its box, with a margin for rounding far
// from zero, misses the block.
bool offblock(const t_Window& w, const Oval& o) {
  const double mx = 4 + 0x1p-48 * (std::fabs(o.cx) + o.rx), my = 4 + 0x1p-48 * (std::fabs(o.cy) + o.ry);
  return o.cx + o.rx + mx < 0 || o.cx - o.rx - mx > static_cast<double>(w.Width) || o.cy + o.ry + my < 0 ||
         o.cy - o.ry - my > static_cast<double>(w.Height);
}

void mirrored(t_Window& w, const Oval& o, int64_t px, int64_t py) {
  plot(w, px, py);
  plot(w, sub(o.u, px), py);
  plot(w, px, sub(o.v, py));
  plot(w, sub(o.u, px), sub(o.v, py));
}

// The quarter from the top of the oval to its right end, walked by angle.
void outlinewalk(t_Window& w, const Oval& o) {
  const double m = std::max(o.rx, o.ry);
  const double step = (kPi / 4) / (m * m);
  int64_t lastx = -1, lasty = -1;
  for (double t = -kPi / 2; t <= 0; t += step) {
    int64_t px = trunc64(std::cos(t) * o.rx + o.cx), py = trunc64(std::sin(t) * o.ry + o.cy);
    if (px == lastx && py == lasty) continue;
    mirrored(w, o, px, py);
    lastx = px;
    lasty = py;
  }
}

// The same quarter for large ovals: for every column that shows (itself or
// mirrored), the rows the curve passes in it, in the walk's order.
void outlinecolumns(t_Window& w, const Oval& o) {
  const int64_t W = w.Width, H = w.Height;
  const int64_t c0 = trunc64(o.cx), c1 = trunc64(o.cx + o.rx);
  forunion(c0, c1, 0, W - 1, sub(o.u, W - 1), o.u, [&](int64_t c) {
    double xa = std::max(cellfloor(c) - o.cx, 0.0), xb = std::min(cellceil(c) - o.cx, o.rx);
    if (xa > xb) return;
    double ta = -std::acos(std::clamp(xa / o.rx, 0.0, 1.0)), tb = -std::acos(std::clamp(xb / o.rx, 0.0, 1.0));
    int64_t r0 = trunc64(std::sin(ta) * o.ry + o.cy), r1 = trunc64(std::sin(tb) * o.ry + o.cy);
    forunion(r0, r1, 0, H - 1, sub(o.v, H - 1), o.v, [&](int64_t r) { mirrored(w, o, c, r); });
  });
}

// One row of the upper half and its mirror in the lower half.
void fillrows(t_Window& w, const Oval& o, int64_t col, int64_t row) {
  const int64_t H = w.Height;
  if (row >= 0 && row < H) line(w, col, row, sub(o.u, col), row);
  int64_t mirror = sub(o.v, row);
  if (mirror != row && mirror >= 0 && mirror < H) line(w, col, mirror, sub(o.u, col), mirror);
}

constexpr t_RGBColor kOpaqueBlack{255, 0, 0, 0};

// The colour of pixel (x, y) of a checked window; opaque black outside.
t_RGBColor readpixel(const t_Window& w, int64_t x, int64_t y) {
  if (!inside(w, x, y)) return kOpaqueBlack;
  switch (w.BitDepth) {
    case 1: {
      int64_t i = packedindex(w, x, y, 8);
      if (i < 0) return kOpaqueBlack;
      return t_PaletteColor((t_memory[i] >> (7 - x % 8)) & 1 ? 15 : 0);
    }
    case 4: {
      int64_t i = packedindex(w, x, y, 2);
      if (i < 0) return kOpaqueBlack;
      return t_PaletteColor(x % 2 == 0 ? t_memory[i] >> 4 : t_memory[i] & 0x0F);
    }
    case 8: {
      int64_t i = pixelindex(w, x, y, 1);
      if (i < 0) return kOpaqueBlack;
      return t_RGBColor{0, t_memory[i], t_memory[i], t_memory[i]};
    }
    case 16: {
      int64_t i = pixelindex(w, x, y, 2);
      if (i < 0) return kOpaqueBlack;
      return t_RGBColor{t_memory[i], t_memory[i + 1], t_memory[i + 1], t_memory[i + 1]};
    }
    case 24: {
      int64_t i = pixelindex(w, x, y, 3);
      if (i < 0) return kOpaqueBlack;
      return t_RGBColor{0, t_memory[i], t_memory[i + 1], t_memory[i + 2]};
    }
    case 32: {
      int64_t i = pixelindex(w, x, y, 4);
      if (i < 0) return kOpaqueBlack;
      return t_RGBColor{t_memory[i], t_memory[i + 1], t_memory[i + 2], t_memory[i + 3]};
    }
    default: return kOpaqueBlack;
  }
}

}  // namespace

void g_Plot(uint8_t window, int64_t x, int64_t y) {
  t_VideoGuard g(t_VideoLock);
  if (t_Window* w = graphicwindow("g_Plot", window)) plot(*w, x, y);
}

void g_Line(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  t_VideoGuard g(t_VideoLock);
  if (t_Window* w = graphicwindow("g_Line", window)) line(*w, x1, y1, x2, y2);
}

void g_LineTo(uint8_t window, int64_t x, int64_t y) {
  t_VideoGuard g(t_VideoLock);
  if (t_Window* w = graphicwindow("g_LineTo", window)) line(*w, w->PositionX, w->PositionY, x, y);
}

void g_DrawOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (window >= t_GraphicWindowCount) {
    printstring("g_DrawOval: Window is not a graphic window.");
    return;
  }
  t_VideoGuard g(t_VideoLock);
  // One line for a window that is not ready, not one per point.
  t_Window* w = graphicwindow("g_Plot", window);
  if (!w) return;
  const Oval o = makeoval(x1, y1, x2, y2, 1);
  if (offblock(*w, o)) return;
  const double m = std::max(o.rx, o.ry);
  if (2 * m * m <= kExactOvalSteps)
    outlinewalk(*w, o);
  else
    outlinecolumns(*w, o);
}

void g_FillOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (window >= t_GraphicWindowCount) {
    printstring("g_FillOval: Window is not a graphic window.");
    return;
  }
  t_VideoGuard g(t_VideoLock);
  t_Window* w = graphicwindow("g_Line", window);
  if (!w) return;
  const Oval o = makeoval(x1, y1, x2, y2, 0);
  const bool off = offblock(*w, o);
  // The pen ends where the walk's last line ends, inside the block or not,
  // as after a line: its row (or that row's mirror, drawn after it) from
  // the left column to the mirrored one.
  const auto penAtLastLine = [&](int64_t col, int64_t row) {
    const int64_t mirror = sub(o.v, row);
    w->PositionX = sub(o.u, col);
    w->PositionY = mirror;
  };
  if (2 * o.ry <= kExactOvalSteps) {
    const double step = o.ry == 0 ? kPi / 4 : (kPi / 4) / o.ry;
    int64_t last = -1, lastCol = 0;
    for (double t = -kPi / 2; t <= 0; t += step) {
      int64_t row = trunc64(std::sin(t) * o.ry + (o.cy + 0.5));
      if (row == last) continue;
      int64_t col = trunc64(std::cos(t) * o.rx + (o.cx + 0.5) - 0.5);
      if (!off) fillrows(*w, o, col, row);
      last = row;
      lastCol = col;
    }
    penAtLastLine(lastCol, last);
    return;
  }
  // Large: only the rows that show, each with the column where the walk
  // would first reach it; the walk ends on the middle row.
  const auto columnOf = [&](int64_t row) {
    double s = std::clamp((cellfloor(row) - o.cy - 0.5) / o.ry, -1.0, 0.0);
    double t = std::asin(s);
    return trunc64(std::cos(t) * o.rx + (o.cx + 0.5) - 0.5);
  };
  const int64_t H = w->Height;
  const int64_t r0 = trunc64(o.cy - o.ry + 0.5), r1 = trunc64(o.cy + 0.5);
  if (!off) forunion(r0, r1, 0, H - 1, sub(o.v, H - 1), o.v, [&](int64_t row) { fillrows(*w, o, columnOf(row), row); });
  penAtLastLine(columnOf(r1), r1);
}

t_RGBColor g_ScrnRGB(uint8_t window, int64_t x, int64_t y) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = graphicwindow("g_Scrn", window);
  return w ? readpixel(*w, x, y) : kOpaqueBlack;
}

int64_t g_Scrn(uint8_t window, int64_t x, int64_t y) {
  t_VideoGuard g(t_VideoLock);
  t_Window* w = graphicwindow("g_Scrn", window);
  if (!w || !inside(*w, x, y)) return 0;
  switch (w->BitDepth) {
    case 1: return readpixel(*w, x, y).Red != 0 ? 15 : 0;
    case 4: {
      int64_t i = packedindex(*w, x, y, 2);
      if (i < 0) return 0;
      return x % 2 == 0 ? t_memory[i] >> 4 : t_memory[i] & 0x0F;
    }
    case 32: {
      t_RGBColor c = readpixel(*w, x, y);
      return c.Red != 0 || c.Green != 0 || c.Blue != 0 ? 15 : 0;
    }
    default: return 0;
  }
}

void g_ClearScreen(uint8_t window, uint64_t colour, int64_t rows) {
  t_VideoGuard g(t_VideoLock);
  t_Window* wp = graphicwindow("g_ClearScreen", window);
  if (!wp) return;
  const t_Window& w = *wp;
  const int64_t r = rows > 0 && rows < w.Height ? rows : w.Height;
  const t_RGBColor pc = t_PaletteColor(colour <= 15 ? static_cast<int64_t>(colour) : -1);
  int64_t bytes;  // per row
  switch (w.BitDepth) {
    case 1: bytes = w.Width / 8; break;
    case 4: bytes = w.Width / 2; break;
    case 8: case 16: case 24: case 32: bytes = w.Width * (w.BitDepth / 8); break;
    default: return;
  }
  const int64_t start = w.MemoryStart, count = r * bytes;
  if (start < 0 || count <= 0 || start + count > static_cast<int64_t>(t_memory.size())) return;
  uint8_t* p = t_memory.data() + start;
  switch (w.BitDepth) {
    case 1: std::fill(p, p + count, colour != 0 ? 255 : 0); break;
    case 4: std::fill(p, p + count, static_cast<uint8_t>((colour % 16) * 17)); break;
    case 8: std::fill(p, p + count, grey(pc)); break;
    case 16:
      for (int64_t i = 0; i < count; i += 2) {
        p[i] = 255;
        p[i + 1] = grey(pc);
      }
      break;
    case 24:
      for (int64_t i = 0; i < count; i += 3) {
        p[i] = pc.Red;
        p[i + 1] = pc.Green;
        p[i + 2] = pc.Blue;
      }
      break;
    case 32:
      for (int64_t i = 0; i < count; i += 4) {
        p[i] = 255;
        p[i + 1] = pc.Red;
        p[i + 2] = pc.Green;
        p[i + 3] = pc.Blue;
      }
      break;
  }
}

}  // namespace tav
