// Glyph output: character codes into cells of an emulated window. The code
// and its colour byte go into the text block, and the glyph of the
// window's grey font is blended from the two palette colours into the
// graphic block at the window's depth.
//
// This is the busiest path of all screen output, so the blend is looked up,
// not computed: for each of the 256 (foreground, background) pairs a row of
// 256 entries holds, per grey level g, the finished pixel values of every
// depth (red, green, blue; grey; the 1-bit bit; the 4-bit palette index).
// The table is built once, on first use, with exactly the integer formulas
// of the blend. At 8 bit and deeper a glyph rendered once with the table is
// kept and then copied row by row; a run of cells of one row is drawn under
// one hold of the video lock.
//
//   t_PrintSymbol(0, 'A', 0x0F, 1, 1);   // black A on white in cell (1, 1)
//   t_PrintSymbols(0, codes, 80, 0x0F, 1, 2);   // 80 codes into row 2
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>

#include "screen/charconv.h"
#include "screen/output.h"
#include "tools/cpufeatures.h"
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

// Never destroyed, like the glyph cache: the program's task may still be
// drawing while the process exits.
const BlendRow& blendRow(unsigned fore, unsigned back) {
  static const std::array<BlendRow, 256>& table = *buildBlendTable().release();
  return table[fore * 16 + back];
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

// Renders a glyph into its slot and marks the slot as holding it.
[[gnu::noinline]] void fillSlot(GlyphSlot& slot, GlyphSlotKey& slotKey, const GlyphSlotKey& key,
                                const uint8_t* glyph, unsigned fore, unsigned back) {
  const int64_t fw = key.width, fh = key.height, depth = key.depth;
  const BlendRow& blend = blendRow(fore, back);
  const int64_t rowLength = fw * bytesPerPixel(depth);
  std::memset(slot.pixels, 0, static_cast<std::size_t>(rowLength * fh));
  switch (depth) {
    case 24: renderRows<24>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
    case 32: renderRows<32>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
    case 8: renderRows<8>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
    default: renderRows<16>(slot.pixels, rowLength, 0, glyph, fw, fh, blend); break;
  }
  std::memcpy(slot.grey, glyph, static_cast<std::size_t>(fw * fh));
  slotKey = key;
}

// One cached glyph into one cell.
struct CellDraw {
  uint8_t* cell;          // the cell's first byte
  int64_t stride;         // bytes from one pixel row to the next
  const uint8_t* glyph;   // the font's grey bytes of the glyph
  int64_t width, height;  // of the glyph, in pixels
  int64_t depth;          // 8, 16, 24 or 32
};

// 16 and 32 bytes as one value, which the compiler keeps in a vector
// register where the target has one that wide (and in several where not).
// They are only ever copied through memory, never passed by value, so the
// same code compiles with and without AVX2.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Bytes32 = uint8_t __attribute__((vector_size(32)));

// memcmp(a, b, n) == 0 for the short runs of a glyph's bytes.
[[gnu::always_inline]] inline bool sameBytes(const uint8_t* a, const uint8_t* b, std::size_t n) {
  Bytes32 diff{};
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    Bytes32 x, y;
    std::memcpy(&x, a + i, 32);
    std::memcpy(&y, b + i, 32);
    diff |= x ^ y;
  }
  uint64_t words[4];
  std::memcpy(words, &diff, 32);
  uint64_t rest = words[0] | words[1] | words[2] | words[3];
  for (; i < n; ++i) rest |= a[i] ^ b[i];
  return rest == 0;
}

// A piece of a row from src into dst; with Keep the bytes marked in `kept`
// stay as they were.
template <typename Piece, bool Keep>
[[gnu::always_inline]] inline void putPiece(uint8_t* dst, const uint8_t* src, const Piece& kept) {
  Piece v;
  std::memcpy(&v, src, sizeof v);
  if constexpr (Keep) {
    Piece old;
    std::memcpy(&old, dst, sizeof old);
    v |= old & kept;
  }
  std::memcpy(dst, &v, sizeof v);
}

// A row of `bytes` bytes in pieces of one size, the last overlapping its
// predecessor: the pixel size divides the row and the piece, so the kept
// bytes line up there too.
template <typename Piece, bool Keep>
[[gnu::always_inline]] inline void putPieces(uint8_t* dst, const uint8_t* src, int64_t bytes, const Piece& kept) {
  constexpr int64_t size = sizeof(Piece);
  int64_t at = 0;
  for (; at + size <= bytes; at += size) putPiece<Piece, Keep>(dst + at, src + at, kept);
  if (at < bytes) putPiece<Piece, Keep>(dst + bytes - size, src + bytes - size, kept);
}

// The rows of a cached glyph, `bytes` bytes each, into a cell; with Keep
// the first byte of each pixel (at 16 and 32 bit) stays. Bytes and Rows,
// when not 0, are the row length and the row count known to the compiler.
template <bool Keep, int64_t Bytes, int64_t Rows>
[[gnu::always_inline]] inline void putRows(uint8_t* dst, int64_t stride, const uint8_t* src, int64_t bytes,
                                           int64_t rows, int64_t depth) {
  if constexpr (Bytes != 0) bytes = Bytes;
  if constexpr (Rows != 0) rows = Rows;
  const int64_t bpp = bytesPerPixel(depth);
  Bytes32 kept32{};
  if constexpr (Keep)
    for (int i = 0; i < 32; i += static_cast<int>(bpp)) kept32[i] = 0xFF;
  Bytes16 kept16;
  std::memcpy(&kept16, &kept32, 16);
#pragma GCC unroll 16
  for (int64_t y = 0; y < rows; ++y, dst += stride, src += bytes) {
    if (bytes >= 32) {
      putPieces<Bytes32, Keep>(dst, src, bytes, kept32);
    } else if (bytes >= 16) {
      putPieces<Bytes16, Keep>(dst, src, bytes, kept16);
    } else {
      for (int64_t i = 0; i < bytes; ++i)
        if (!Keep || i % bpp != 0) dst[i] = src[i];
    }
  }
}

// Draws the slot into the cell when its grey bytes are the glyph's; false
// when they are not. Rows of 8 x 16 glyphs (the system font's) at 24 and 32
// bit have their length and count known to the compiler.
[[gnu::always_inline]] inline bool drawIfCurrent(const CellDraw& d, const GlyphSlot& slot) {
  if (d.width == 8 && d.height == 16 && (d.depth == 24 || d.depth == 32)) {
    if (!sameBytes(slot.grey, d.glyph, 128)) return false;
    if (d.depth == 24) putRows<false, 24, 16>(d.cell, d.stride, slot.pixels, 0, 0, d.depth);
    else putRows<true, 32, 16>(d.cell, d.stride, slot.pixels, 0, 0, d.depth);
    return true;
  }
  if (!sameBytes(slot.grey, d.glyph, static_cast<std::size_t>(d.width * d.height))) return false;
  const int64_t bytes = d.width * bytesPerPixel(d.depth);
  if (d.depth == 16 || d.depth == 32) putRows<true, 0, 0>(d.cell, d.stride, slot.pixels, bytes, d.height, d.depth);
  else putRows<false, 0, 0>(d.cell, d.stride, slot.pixels, bytes, d.height, d.depth);
  return true;
}

#if defined(__x86_64__)
// The same code with AVX2: 32 bytes compared, and a row of 32 bytes
// blended, by one instruction each.
[[gnu::target("avx2")]] bool drawIfCurrentAvx2(const CellDraw& d, const GlyphSlot& slot) {
  return drawIfCurrent(d, slot);
}
#else
bool drawIfCurrentAvx2(const CellDraw&, const GlyphSlot&) { return false; }
#endif

bool cacheable(int64_t depth, int64_t fw, int64_t fh) {
  return (depth == 8 || depth == 16 || depth == 24 || depth == 32) && fw >= 1 && fh >= 1 &&
         fw <= kCachedGreyBytes && fh <= kCachedGreyBytes && fw * fh <= kCachedGreyBytes;
}

// Draws glyphs at 8, 16, 24 or 32 bit in one size and colour pair from
// their slots, rendering a glyph there first when its slot holds something
// else.
struct CachedGlyphs {
  GlyphCache& cache = glyphCache();
  bool avx2 = cpuhasavx2();
  unsigned fore, back;
  GlyphSlotKey key;
  unsigned way;  // colours and depths share a code's slot at first by way of a small hash

  CachedGlyphs(int64_t width, int64_t height, int64_t depth, unsigned f, unsigned b)
      : fore(f),
        back(b),
        key{static_cast<uint16_t>(width), static_cast<uint16_t>(height), static_cast<uint8_t>(depth),
            static_cast<uint8_t>(f * 16 + b)},
        way((key.colour * 167u + key.depth) % (kGlyphSlots / 256)) {}

  void draw(const CellDraw& d, uint8_t symbol) {
    const std::size_t index = way * 256 + symbol;
    GlyphSlot& slot = cache.slots[index];
    if (cache.keys[index] == key && (avx2 ? drawIfCurrentAvx2(d, slot) : drawIfCurrent(d, slot))) return;
    fillSlot(slot, cache.keys[index], key, d.glyph, fore, back);
    if (avx2) drawIfCurrentAvx2(d, slot);
    else drawIfCurrent(d, slot);
  }
};

void writeRedirected(uint8_t symbol) {
  std::string ch;
  utf8append(ch, symbol);
  printraw(ch);
}

// The lines of refused calls, kept apart from the drawing path.
[[gnu::cold, gnu::noinline]] void refuseWindow(uint8_t window) {
  printparts("t_PrintSymbol: Window #", window, " not initialized.");
}

[[gnu::cold, gnu::noinline]] void refuseCell(uint8_t window, int64_t column, int64_t row) {
  printparts("t_PrintSymbol: Window #", window, " illegal coordinates (x = ", column, ", y = ", row, ").");
}

[[gnu::cold, gnu::noinline]] void refuseFont(const t_Font& font) {
  const t_Font copy = t_UnpackFont(font);
  if (copy.Format == 0 || copy.Format == 2)
    printstring("t_PrintSymbol: Font format must be uncompressed grey for text-printing.");
  else
    printstring("t_PrintSymbol: Illegal font format.");
}

// A window's text block: both planes and the cells they hold.
struct TextPlanes {
  int64_t start, width, height, colours, plane, memory;

  explicit TextPlanes(const t_Window& w)
      : start(w.TextMemoryStart),
        width(w.TextWidth),
        height(w.TextHeight),
        colours(w.TextMemoryStart + (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2),
        plane((w.TextMemoryEnd - w.TextMemoryStart + 1) / 2),
        memory(static_cast<int64_t>(t_memory.size())) {}

  // The cell's offset in each plane; -1 for a cell outside the window's
  // cells or the block.
  int64_t offset(int64_t column, int64_t row) const {
    if (start < 0 || column < 1 || row < 1 || column > width || row > height) return -1;
    const int64_t off = (row - 1) * width + (column - 1);
    if (off >= plane || colours + off >= memory) return -1;
    return off;
  }
};

// The pixel row where row `row` of cells begins, or nothing when the
// window's depth is unknown or the row's cells do not all lie inside
// t_memory (a damaged record draws nothing).
uint8_t* cellRow(const t_Window& w, int64_t row) {
  const int64_t stride = rowBytes(w), fh = w.Font.Height;
  if (stride == 0) return nullptr;
  const int64_t first = w.MemoryStart + fh * (row - 1) * stride;
  const int64_t last = w.MemoryStart + fh * row * stride - 1;
  if (w.MemoryStart < 0 || first < 0 || last >= static_cast<int64_t>(t_memory.size())) return nullptr;
  return t_memory.data() + first;
}

// What t_PrintSymbol does, for the codes of a run of cells (column + i,
// row) of one window, the lock held: the window is looked at once, each
// cell checked and drawn in turn, with every line a call per cell gives.
// Inlined into both callers, so that a single cell needs no loop.
[[gnu::always_inline]] inline void printCells(uint8_t window, const uint8_t* codes, int64_t count, uint8_t colour,
                                               int64_t column, int64_t row) {
  t_Window& w = t_WindowTable[window];
  if (!t_MemoryInitialized || !w.Initialized || w.TextMemoryStart < 0) {
    for (int64_t i = 0; i < count; ++i) {
      if (w.TextRedirectOutput == 2) writeRedirected(codes[i]);
      else if (w.TextRedirectOutput == 1) refuseWindow(window);
    }
    return;
  }
  if (w.TextRedirectOutput != 1) {
    for (int64_t i = 0; i < count && w.TextRedirectOutput == 2; ++i) writeRedirected(codes[i]);
    return;
  }
  const t_Font& font = w.Font;
  if (font.Data.empty()) {
    for (int64_t i = 0; i < count; ++i) refuseWindow(window);
    return;
  }
  unsigned fore = colour >> 4, back = colour & 0x0F;
  if (w.TextInverse) std::swap(fore, back);
  const uint8_t stored = static_cast<uint8_t>(fore * 16 + back);
  // Everything the loop reads, read once: its stores into t_memory might
  // otherwise be taken to change the record.
  const TextPlanes text(w);
  const int64_t fw = font.Width, fh = font.Height, depth = w.BitDepth, width = w.Width;
  const int64_t stride = rowBytes(w), bpp = bytesPerPixel(depth);
  const uint8_t first = font.Start, last = font.End;
  const bool grey = font.Format == 2;
  const uint8_t* data = font.Data.data();
  const uint64_t dataSize = font.Data.size();
  uint8_t* memory = t_memory.data();
  // Products in 128 bits: columns and rows from programs may be huge.
  const bool rowFits = static_cast<__int128>(fh) * row <= w.Height;
  // A damaged record's sizes below 1 would pass the width tests: no pixels.
  const uint64_t glyphSize = fw >= 1 && fh >= 1 ? static_cast<uint64_t>(fw) * static_cast<uint64_t>(fh) : 0;
  std::optional<CachedGlyphs> cached;
  if (cacheable(depth, fw, fh)) cached.emplace(fw, fh, depth, fore, back);
  uint8_t* cells = nullptr;  // found with the first glyph drawn
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t symbol = codes[i];
    const int64_t c = column + i;
    // Columns and rows below 1 would address bytes before the window's blocks.
    const int64_t off = text.offset(c, row);
    if (off < 0 || !rowFits || static_cast<__int128>(fw) * c > width) {
      refuseCell(window, c, row);
      continue;
    }
    if (symbol >= first && symbol <= last) {
      if (!grey) {
        refuseFont(font);
      } else if (glyphSize > 0 && (uint64_t(symbol) + 1) * glyphSize <= dataSize) {
        // Glyph bytes beyond the data are never read: such a code draws no pixels.
        if (!cells) cells = cellRow(w, row);
        const uint8_t* glyph = data + symbol * glyphSize;
        const int64_t x0 = fw * (c - 1);
        if (cells && cached) {
          cached->draw(CellDraw{cells + x0 * bpp, stride, glyph, fw, fh, depth}, symbol);
        } else if (cells) {
          const BlendRow& blend = blendRow(fore, back);
          switch (depth) {
            case 24: renderRows<24>(cells, stride, x0, glyph, fw, fh, blend); break;
            case 32: renderRows<32>(cells, stride, x0, glyph, fw, fh, blend); break;
            case 8: renderRows<8>(cells, stride, x0, glyph, fw, fh, blend); break;
            case 16: renderRows<16>(cells, stride, x0, glyph, fw, fh, blend); break;
            case 4: renderRows<4>(cells, stride, x0, glyph, fw, fh, blend); break;
            case 1: renderRows<1>(cells, stride, x0, glyph, fw, fh, blend); break;
            default: break;
          }
        }
      }
    }
    memory[text.start + off] = symbol;
    memory[text.colours + off] = stored;
  }
}

}  // namespace

int64_t t_CharPlane(const t_Window& w) { return w.TextMemoryStart; }

int64_t t_ColorPlane(const t_Window& w) { return TextPlanes(w).colours; }

int64_t t_CellOffset(const t_Window& w, int64_t column, int64_t row) { return TextPlanes(w).offset(column, row); }

uint8_t t_CellCode(const t_Window& w, int64_t column, int64_t row) {
  const TextPlanes text(w);
  const int64_t off = text.offset(column, row);
  return off < 0 ? 0 : t_memory[text.start + off];
}

uint8_t t_CellColor(const t_Window& w, int64_t column, int64_t row) {
  const TextPlanes text(w);
  const int64_t off = text.offset(column, row);
  return off < 0 ? 0 : t_memory[text.colours + off];
}

void t_PrintSymbol(uint8_t window, uint8_t symbol, uint8_t colour, int64_t column, int64_t row) {
  if (window >= t_GraphicWindowCount) {
    printstring("t_PrintSymbol: Window is not a graphic window.");
    return;
  }
  t_VideoGuard guard(t_VideoLock);
  printCells(window, &symbol, 1, colour, column, row);
}

void t_PrintSymbols(uint8_t window, const uint8_t* codes, int64_t count, uint8_t colour, int64_t column,
                    int64_t row) {
  if (count > 0 && column > INT64_MAX - (count - 1)) count = INT64_MAX - column + 1;
  if (window >= t_GraphicWindowCount) {
    for (int64_t i = 0; i < count; ++i) printstring("t_PrintSymbol: Window is not a graphic window.");
    return;
  }
  t_VideoGuard guard(t_VideoLock);
  printCells(window, codes, count, colour, column, row);
}

void t_FillRow(uint8_t window, uint8_t symbol, uint8_t colour, int64_t row, int64_t from, int64_t to) {
  constexpr int64_t kPiece = 256;  // cells per call, so that no range needs a buffer of its size
  std::array<uint8_t, kPiece> codes;
  codes.fill(symbol);
  for (int64_t c = from; c <= to; c += kPiece) {
    const uint64_t left = static_cast<uint64_t>(to) - static_cast<uint64_t>(c);  // cells after c
    t_PrintSymbols(window, codes.data(), left < kPiece ? static_cast<int64_t>(left) + 1 : kPiece, colour, c, row);
    if (left < kPiece) break;
  }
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
