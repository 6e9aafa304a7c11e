// Glyph output: one character code into one cell of an emulated window. The
// code and its colour byte go into the text block, and the glyph of the
// window's grey font is blended from the two palette colours into the
// graphic block at the window's depth.
//
// This is the busiest path of all screen output, so the blend is looked up,
// not computed: for each of the 256 (foreground, background) pairs a row of
// 256 entries holds, per grey level g, the finished pixel values of every
// depth (red, green, blue; grey; the 1-bit bit; the 4-bit palette index).
// A glyph then costs one table row and its 128 pixel writes. The table is
// built once, on first use, with exactly the integer formulas of the blend.
//
//   t_PrintSymbol(0, 'A', 0x0F, 1, 1);   // black A on white in cell (1, 1)
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

#include "screen/charconv.h"
#include "screen/output.h"
#include "tools/diag.h"

namespace tav {

namespace {

struct BlendEntry {
  uint8_t red, green, blue;  // 24 and 32 bit
  uint8_t grey;              // 8 and 16 bit
  uint8_t bit;               // 1 bit: 1 light
  uint8_t nibble;            // 4 bit: palette index
};

using BlendRow = std::array<BlendEntry, 256>;

uint8_t blendChannel(unsigned g, unsigned fore, unsigned back) {
  return static_cast<uint8_t>(g * fore / 255 + (255 - g) * back / 255);
}

// Nearest palette index of a colour: greys by brightness band, others by
// squared distance, ties keeping the lower index.
uint8_t nearestPaletteIndex(unsigned r, unsigned g, unsigned b) {
  if (r == g && g == b) {
    unsigned sum = r + g + b;
    return sum < 192 ? 0 : sum < 384 ? 5 : sum < 576 ? 10 : 15;
  }
  auto dist = [&](int i) {
    int dr = int(t_Palette.Red[i]) - int(r), dg = int(t_Palette.Green[i]) - int(g),
        db = int(t_Palette.Blue[i]) - int(b);
    return dr * dr + dg * dg + db * db;
  };
  int best = 0;
  int bestDist = std::min(dist(0), 65535);
  for (int i = 1; i < 16; ++i) {
    int d = dist(i);
    if (d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return static_cast<uint8_t>(best);
}

std::unique_ptr<std::array<BlendRow, 256>> buildBlendTable() {
  auto table = std::make_unique<std::array<BlendRow, 256>>();
  for (int f = 0; f < 16; ++f) {
    for (int b = 0; b < 16; ++b) {
      unsigned rf = t_Palette.Red[f], gf = t_Palette.Green[f], bf = t_Palette.Blue[f];
      unsigned rb = t_Palette.Red[b], gb = t_Palette.Green[b], bb = t_Palette.Blue[b];
      unsigned yf = (rf + gf + bf) / 3, yb = (rb + gb + bb) / 3;
      BlendRow& row = (*table)[f * 16 + b];
      for (unsigned g = 0; g < 256; ++g) {
        BlendEntry& e = row[g];
        e.red = blendChannel(g, rf, rb);
        e.green = blendChannel(g, gf, gb);
        e.blue = blendChannel(g, bf, bb);
        e.grey = blendChannel(g, yf, yb);
        e.bit = (unsigned(e.red) + e.green + e.blue) >= 384 ? 1 : 0;
        e.nibble = nearestPaletteIndex(e.red, e.green, e.blue);
      }
    }
  }
  return table;
}

const BlendRow& blendRow(unsigned fore, unsigned back) {
  static const std::unique_ptr<std::array<BlendRow, 256>> table = buildBlendTable();
  return (*table)[fore * 16 + back];
}

// Bytes per pixel row of the graphic block, by depth (0 for an unknown depth).
int64_t rowBytes(const t_Window& w) {
  switch (w.BitDepth) {
    case 1: return w.Width / 8;
    case 4: return w.Width / 2;
    case 8: return w.Width;
    case 16: return 2 * w.Width;
    case 24: return 3 * w.Width;
    case 32: return 4 * w.Width;
    default: return 0;
  }
}

// The pixels of one glyph at one depth; the depth is settled once per glyph,
// not once per row.
template <int Depth>
void renderRows(uint8_t* cell, int64_t stride, int64_t x0, const uint8_t* glyph, int64_t fw, int64_t fh,
                const BlendRow& blend) {
  for (int64_t y = 0; y < fh; ++y) {
    const uint8_t* src = glyph + y * fw;
    uint8_t* line = cell + y * stride;
    if constexpr (Depth == 24) {
      // Red, green and blue lie first in an entry: four bytes are copied at
      // once and the fourth is overwritten by the next pixel; the last pixel
      // of the row takes exactly three, so the next cell stays untouched.
      uint8_t* p = line + 3 * x0;
      static_assert(offsetof(BlendEntry, red) == 0 && offsetof(BlendEntry, blue) == 2 && sizeof(BlendEntry) >= 4);
      for (int64_t x = 0; x + 1 < fw; ++x, p += 3) std::memcpy(p, &blend[src[x]], 4);
      if (fw > 0) std::memcpy(p, &blend[src[fw - 1]], 3);
    } else if constexpr (Depth == 32) {
      uint8_t* p = line + 4 * x0 + 1;  // the first byte of a pixel keeps what it held
      for (int64_t x = 0; x < fw; ++x, p += 4) std::memcpy(p, &blend[src[x]], 3);
    } else if constexpr (Depth == 8) {
      uint8_t* p = line + x0;
      for (int64_t x = 0; x < fw; ++x) p[x] = blend[src[x]].grey;
    } else if constexpr (Depth == 16) {
      uint8_t* p = line + 2 * x0 + 1;
      for (int64_t x = 0; x < fw; ++x) p[2 * x] = blend[src[x]].grey;
    } else if constexpr (Depth == 4) {
      int64_t x = 0;
      if (x0 % 2 != 0 && fw > 0) {  // a cell starting in the middle of a byte
        uint8_t& byte = line[x0 / 2];
        byte = uint8_t((byte & 0xF0) | blend[src[0]].nibble);
        x = 1;
      }
      // Whole bytes: two pixels at a time.
      for (; x + 1 < fw; x += 2)
        line[(x0 + x) / 2] = uint8_t((blend[src[x]].nibble << 4) | blend[src[x + 1]].nibble);
      if (x < fw) {
        uint8_t& byte = line[(x0 + x) / 2];
        byte = uint8_t((byte & 0x0F) | (blend[src[x]].nibble << 4));
      }
    } else if constexpr (Depth == 1) {
      for (int64_t x = 0; x < fw; ++x) {
        int64_t px = x0 + x;
        uint8_t mask = uint8_t(0x80 >> (px % 8));
        uint8_t& byte = line[px / 8];
        byte = blend[src[x]].bit ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
      }
    }
  }
}

// Rendered glyphs. At 8 bit and deeper a glyph's pixels depend only on its
// grey bytes, its size, the two colours and the depth, so a glyph rendered
// once can be copied row by row into any cell. A slot keeps the grey bytes
// it was rendered from and is used only while they still equal the font's:
// a font changed in place, replaced or belonging to another window can never
// bring back stale pixels, and nothing has to be told when a font changes.
// The palette is constant. Slots are guarded by t_VideoLock like t_memory.
constexpr int64_t kCachedGreyBytes = 256;                    // 8 x 16 and 16 x 16 glyphs fit
constexpr int64_t kCachedPixelBytes = 4 * kCachedGreyBytes;  // at 32 bit
constexpr int kGlyphSlots = 2048;                            // 256 codes in 8 colour/depth ways

struct GlyphSlotKey {
  uint16_t width = 0, height = 0;
  uint8_t depth = 0;  // 0: never filled
  uint8_t colour = 0;  // foreground * 16 + background, after inverse
  bool operator==(const GlyphSlotKey&) const = default;
};

struct GlyphSlot {
  uint8_t grey[kCachedGreyBytes];    // the glyph's bytes the pixels came from
  uint8_t pixels[kCachedPixelBytes];  // rows of width * bytes per pixel, no gaps
};

struct GlyphCache {
  std::array<GlyphSlotKey, kGlyphSlots> keys;
  // Left uninitialised: a slot's bytes are read only after its key is set.
  std::unique_ptr<GlyphSlot[]> slots{new GlyphSlot[kGlyphSlots]};
};

// Never destroyed, like t_memory: a task still drawing at exit finds it intact.
GlyphCache& glyphCache() {
  static GlyphCache& cache = *new GlyphCache;
  return cache;
}

int64_t bytesPerPixel(int64_t depth) { return depth / 8; }

// Sixteen bytes as one value, which the compiler keeps in a vector register
// where the target has them (and in two words where not).
using Bytes16 = uint8_t __attribute__((vector_size(16)));

Bytes16 load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, 16);
  return v;
}

void store16(uint8_t* p, Bytes16 v) { std::memcpy(p, &v, 16); }

// The bytes of a pixel row a glyph leaves as they were (0xFF), sixteen at a
// time: the first byte of each pixel at 16 and 32 bit, none otherwise.
Bytes16 keptBytes(int64_t depth) {
  Bytes16 kept{};
  if (depth == 16 || depth == 32)
    for (int i = 0; i < 16; i += static_cast<int>(depth / 8)) kept[i] = 0xFF;
  return kept;
}

// One cached row of `bytes` bytes into a cell row; with Keep the kept bytes
// stay. From 16 bytes on the row goes in 16-byte pieces, the last one
// overlapping its predecessor: the pixel size divides the row and 16, so
// the kept bytes line up there too. Bytes, when not 0, is `bytes` known to
// the compiler.
template <bool Keep, int64_t Bytes>
inline void putRow(uint8_t* dst, const uint8_t* src, int64_t bytes, Bytes16 kept, int64_t bpp) {
  if constexpr (Bytes != 0) bytes = Bytes;
  auto piece = [&](int64_t at) {
    Bytes16 v = load16(src + at);
    if constexpr (Keep) v |= load16(dst + at) & kept;
    store16(dst + at, v);
  };
  if (bytes >= 16) {
    int64_t at = 0;
    for (; at + 16 <= bytes; at += 16) piece(at);
    if (at < bytes) piece(bytes - 16);
  } else {
    for (int64_t i = 0; i < bytes; ++i)
      if (!Keep || i % bpp != 0) dst[i] = src[i];
  }
}

template <bool Keep, int64_t Bytes>
void putRows(uint8_t* dst, int64_t stride, const uint8_t* src, int64_t bytes, int64_t rows, int64_t depth) {
  const Bytes16 kept = keptBytes(depth);
  const int64_t bpp = bytesPerPixel(depth);
  for (int64_t y = 0; y < rows; ++y, dst += stride, src += bytes) putRow<Keep, Bytes>(dst, src, bytes, kept, bpp);
}

// The cached rows of a glyph, `bytes` bytes each, into the cell at dst.
void putGlyph(uint8_t* dst, int64_t stride, const uint8_t* src, int64_t bytes, int64_t rows, int64_t depth) {
  const bool keep = depth == 16 || depth == 32;
  // Glyphs 8 pixels wide (the system font's) at 24 and 32 bit come first.
  if (bytes == 24 && !keep) putRows<false, 24>(dst, stride, src, bytes, rows, depth);
  else if (bytes == 32 && keep) putRows<true, 32>(dst, stride, src, bytes, rows, depth);
  else if (keep) putRows<true, 0>(dst, stride, src, bytes, rows, depth);
  else putRows<false, 0>(dst, stride, src, bytes, rows, depth);
}

// memcmp(a, b, n) == 0, sixteen bytes at a time: glyphs are short.
bool sameBytes(const uint8_t* a, const uint8_t* b, std::size_t n) {
  Bytes16 diff{};
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) diff |= load16(a + i) ^ load16(b + i);
  uint64_t rest[2];
  std::memcpy(rest, &diff, 16);
  for (; i < n; ++i) rest[0] |= a[i] ^ b[i];
  return (rest[0] | rest[1]) == 0;
}

// The cached pixels of a glyph at 8, 16, 24 or 32 bit, rendering them
// first when the slot holds something else.
const uint8_t* cachedGlyph(const uint8_t* glyph, int64_t fw, int64_t fh, int64_t depth, uint8_t symbol,
                           unsigned fore, unsigned back, const BlendRow& blend) {
  GlyphCache& cache = glyphCache();
  const uint8_t colour = static_cast<uint8_t>(fore * 16 + back);
  // Colours and depths share a code's slot at first by way of a small hash.
  const unsigned way = (colour * 167u + static_cast<unsigned>(depth)) % (kGlyphSlots / 256);
  const std::size_t index = way * 256 + symbol;
  const GlyphSlotKey key{static_cast<uint16_t>(fw), static_cast<uint16_t>(fh), static_cast<uint8_t>(depth),
                         colour};
  GlyphSlot& slot = cache.slots[index];
  const std::size_t greyBytes = static_cast<std::size_t>(fw * fh);
  if (cache.keys[index] == key && sameBytes(slot.grey, glyph, greyBytes)) return slot.pixels;
  const int64_t rowLength = fw * bytesPerPixel(depth);
  std::memset(slot.pixels, 0, static_cast<std::size_t>(rowLength * fh));
  switch (depth) {
    case 24: renderRows<24>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
    case 32: renderRows<32>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
    case 8: renderRows<8>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
    default: renderRows<16>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
  }
  std::memcpy(slot.grey, glyph, greyBytes);
  cache.keys[index] = key;
  return slot.pixels;
}

bool cacheable(int64_t depth, int64_t fw, int64_t fh) {
  return (depth == 8 || depth == 16 || depth == 24 || depth == 32) && fw >= 1 && fh >= 1 &&
         fw <= kCachedGreyBytes && fh <= kCachedGreyBytes && fw * fh <= kCachedGreyBytes;
}

// Draws the glyph's pixels; the cell lies inside the window (checked).
void renderGlyph(const t_Window& w, const uint8_t* glyph, uint8_t symbol, unsigned fore, unsigned back,
                 int64_t column, int64_t row) {
  const int64_t fw = w.Font.Width, fh = w.Font.Height;
  const int64_t x0 = fw * (column - 1), y0 = fh * (row - 1);
  const int64_t stride = rowBytes(w);
  if (stride == 0) return;
  // The whole cell must lie inside t_memory; a damaged record draws nothing.
  const int64_t first = w.MemoryStart + y0 * stride;
  const int64_t last = w.MemoryStart + (y0 + fh) * stride - 1;
  if (w.MemoryStart < 0 || first < 0 || last >= static_cast<int64_t>(t_memory.size())) return;
  uint8_t* cell = t_memory.data() + first;
  const BlendRow& blend = blendRow(fore, back);
  if (cacheable(w.BitDepth, fw, fh)) {
    const uint8_t* pixels = cachedGlyph(glyph, fw, fh, w.BitDepth, symbol, fore, back, blend);
    const int64_t bpp = bytesPerPixel(w.BitDepth);
    putGlyph(cell + x0 * bpp, stride, pixels, fw * bpp, fh, w.BitDepth);
    return;
  }
  switch (w.BitDepth) {
    case 24: renderRows<24>(cell, stride, x0, glyph, fw, fh, blend); break;
    case 32: renderRows<32>(cell, stride, x0, glyph, fw, fh, blend); break;
    case 8: renderRows<8>(cell, stride, x0, glyph, fw, fh, blend); break;
    case 16: renderRows<16>(cell, stride, x0, glyph, fw, fh, blend); break;
    case 4: renderRows<4>(cell, stride, x0, glyph, fw, fh, blend); break;
    case 1: renderRows<1>(cell, stride, x0, glyph, fw, fh, blend); break;
    default: break;
  }
}

void writeRedirected(uint8_t symbol) {
  std::string ch;
  utf8append(ch, symbol);
  printraw(ch);
}

}  // namespace

int64_t t_CharPlane(const t_Window& w) { return w.TextMemoryStart; }

int64_t t_ColorPlane(const t_Window& w) {
  return w.TextMemoryStart + (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2;
}

int64_t t_CellOffset(const t_Window& w, int64_t column, int64_t row) {
  if (w.TextMemoryStart < 0 || column < 1 || row < 1 || column > w.TextWidth ||
      row > w.TextHeight)
    return -1;
  const int64_t plane = (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2;
  const int64_t off = (row - 1) * w.TextWidth + (column - 1);
  if (off >= plane || t_ColorPlane(w) + off >= static_cast<int64_t>(t_memory.size())) return -1;
  return off;
}

uint8_t t_CellCode(const t_Window& w, int64_t column, int64_t row) {
  int64_t off = t_CellOffset(w, column, row);
  return off < 0 ? 0 : t_memory[t_CharPlane(w) + off];
}

uint8_t t_CellColor(const t_Window& w, int64_t column, int64_t row) {
  int64_t off = t_CellOffset(w, column, row);
  return off < 0 ? 0 : t_memory[t_ColorPlane(w) + off];
}

void t_PrintSymbol(uint8_t window, uint8_t symbol, uint8_t colour, int64_t column, int64_t row) {
  if (window >= t_GraphicWindowCount) {
    printstring("t_PrintSymbol: Window is not a graphic window.");
    return;
  }
  t_VideoGuard guard(t_VideoLock);
  t_Window& w = t_WindowTable[window];
  if (!t_MemoryInitialized || !w.Initialized || w.TextMemoryStart < 0) {
    if (w.TextRedirectOutput == 2) writeRedirected(symbol);
    else if (w.TextRedirectOutput == 1) printparts("t_PrintSymbol: Window #", window, " not initialized.");
    return;
  }
  if (w.TextRedirectOutput == 2) {
    writeRedirected(symbol);
    return;
  }
  if (w.TextRedirectOutput != 1) return;
  if (w.Font.Data.empty()) {
    printparts("t_PrintSymbol: Window #", window, " not initialized.");
    return;
  }
  unsigned fore = colour >> 4, back = colour & 0x0F;
  if (w.TextInverse) std::swap(fore, back);
  // Columns and rows below 1 would address bytes before the window's blocks.
  const int64_t off = t_CellOffset(w, column, row);
  // The products in 128 bits: columns and rows from programs may be huge.
  if (column < 1 || row < 1 || static_cast<__int128>(w.Font.Width) * column > w.Width ||
      static_cast<__int128>(w.Font.Height) * row > w.Height || off < 0) {
    printparts("t_PrintSymbol: Window #", window, " illegal coordinates (x = ", column, ", y = ",
               row, ").");
    return;
  }
  if (symbol >= w.Font.Start && symbol <= w.Font.End) {
    if (w.Font.Format != 2) {
      t_Font copy = t_UnpackFont(w.Font);
      if (copy.Format == 0 || copy.Format == 2)
        printstring("t_PrintSymbol: Font format must be uncompressed grey for text-printing.");
      else
        printstring("t_PrintSymbol: Illegal font format.");
    } else {
      const uint64_t glyphSize = static_cast<uint64_t>(w.Font.Width * w.Font.Height);
      // Glyph bytes beyond the data are never read: such a code draws no pixels.
      if (glyphSize > 0 && (uint64_t(symbol) + 1) * glyphSize <= w.Font.Data.size())
        renderGlyph(w, w.Font.Data.data() + symbol * glyphSize, symbol, fore, back, column, row);
    }
  }
  t_memory[t_CharPlane(w) + off] = symbol;
  t_memory[t_ColorPlane(w) + off] = static_cast<uint8_t>(fore * 16 + back);
}

void t_PrintSymbol(uint8_t window, uint8_t symbol) {
  t_VideoGuard guard(t_VideoLock);
  if (!t_CheckWindow("t_PrintSymbol", window, true)) return;
  const t_Window& w = t_WindowTable[window];
  t_PrintSymbol(window, symbol, w.TextColor, w.TextHpos, w.TextVpos);
}

void t_PrintSymbol(uint8_t window, uint8_t symbol, int64_t column, int64_t row) {
  t_VideoGuard guard(t_VideoLock);
  if (!t_CheckWindow("t_PrintSymbol", window, true)) return;
  t_PrintSymbol(window, symbol, t_WindowTable[window].TextColor, column, row);
}

}  // namespace tav
