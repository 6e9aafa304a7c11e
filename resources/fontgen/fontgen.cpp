// tavolia_fontgen: makes the screen font "MenloRegular 8x16.font" (Format 2,
// 256 glyphs of 8x16 grey bytes), a PNG contact sheet of its glyphs and the
// table of code -> character.
//
// Letters, digits and signs come from a freely licensed TrueType font (DejaVu
// Sans Mono, Debian's fonts-dejavu-core) rendered with FreeType at 13 pixels;
// the block, frame and icon glyphs (codes 0-31, 127-160) are drawn here pixel
// by pixel, so the toolkit's quarter blocks, dialog frames and title tabs
// line up exactly. Codes 161-255 show Latin-1 except where the screen's
// character set puts another character (€ at 164, ≤ at 197, ...).
//
//   tavolia_fontgen /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf resources
// writes resources/"MenloRegular 8x16.font", resources/fontgen/contact-sheet.png
// and resources/fontgen/charmap.txt. The build never runs it: the outputs are
// committed.
#include <ft2build.h>
#include FT_FREETYPE_H

#ifdef TAVOLIA_FONTGEN_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/codetable.h"
#include "tools/text.h"

namespace {

constexpr int kW = 8;
constexpr int kH = 16;
constexpr int kPixelSize = 13;
constexpr int kBaseline = 12;  // rows above the baseline: ascent 12, descent 4

using Glyph = std::array<uint8_t, kW * kH>;

// ---- characters of the codes that come from the TrueType font ----

// The character a code stands for when it comes from the TrueType font; 0
// for codes drawn here. Codes 161-255 follow the system's code table.
char32_t fontcharacter(int code) {
  if (code >= 33 && code <= 126) return static_cast<char32_t>(code);
  return tav::fontcharacter(code);
}

// ---- drawn glyphs ----

struct Canvas {
  Glyph g{};
  void set(int x, int y, uint8_t v = 255) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) g[static_cast<std::size_t>(y * kW + x)] = v;
  }
  void fill(int x0, int y0, int x1, int y1) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y);
  }
  void hline(int y, int x0 = 0, int x1 = kW - 1) { fill(x0, y, x1, y); }
  void vline(int x, int y0 = 0, int y1 = kH - 1) { fill(x, y0, x, y1); }
  // Rows of a picture: '#' foreground, '+' half grey, anything else background.
  void picture(int top, std::initializer_list<const char*> rows) {
    int y = top;
    for (const char* row : rows) {
      for (int x = 0; row[x] && x < kW; ++x) {
        if (row[x] == '#') set(x, y);
        if (row[x] == '+') set(x, y, 128);
      }
      ++y;
    }
  }
};

// Single frame lines run through the cell's centre (column 3, row 7);
// double lines on columns 2 and 5, rows 5 and 9.
constexpr int kMidX = 3, kMidY = 7;
constexpr int kDblX0 = 2, kDblX1 = 5, kDblY0 = 5, kDblY1 = 9;
// A dialog's top edge runs along the top of its row, so the frame's sides
// (full-height lines) meet it without overhang; the title-tab ends join it.
constexpr int kTopY0 = 0, kTopY1 = 3;

Glyph drawn(int code) {
  Canvas c;
  if (code <= 15) {
    // Quarter blocks: the foreground in every quadrant whose bit is clear
    // (8 upper left, 4 upper right, 2 lower left, 1 lower right).
    if (!(code & 8)) c.fill(0, 0, 3, 7);
    if (!(code & 4)) c.fill(4, 0, 7, 7);
    if (!(code & 2)) c.fill(0, 8, 3, 15);
    if (!(code & 1)) c.fill(4, 8, 7, 15);
    return c.g;
  }
  switch (code) {
    case 16:  // empty check box
      c.picture(3, {"########", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "########"});
      break;
    case 17:  // ticked check box
      c.picture(3, {"########", "#......#", "#.....##", "##...#.#", "#.#.#..#", "#..#...#", "#......#", "########"});
      break;
    case 18:  // left end of a title tab: the top edge rising into the tab
      c.hline(kTopY0, 0, 1);
      c.hline(kTopY1, 0, 1);
      c.picture(0, {"......##", ".....###", "....####", "...#####", "...#####", "..######", "..######",
                    "..######", "..######", "..######", "..######", "...#####", "...#####", "....####",
                    ".....###", "......##"});
      break;
    case 19:  // right end of a title tab
      c.hline(kTopY0, 6, 7);
      c.hline(kTopY1, 6, 7);
      c.picture(0, {"##......", "###.....", "####....", "#####...", "#####...", "######..", "######..",
                    "######..", "######..", "######..", "######..", "#####...", "#####...", "####....",
                    "###.....", "##......"});
      break;
    case 20:  // tick
      c.picture(4, {".......#", "......##", ".....##.", "#...##..", "##.##...", ".###....", "..#....."});
      break;
    case 21:  // up arrow
      c.picture(2, {"...#....", "..###...", ".#.#.#..", "#..#..#.", "...#....", "...#....", "...#....",
                    "...#....", "...#....", "...#...."});
      break;
    case 22:  // down arrow
      c.picture(2, {"...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "#..#..#.",
                    ".#.#.#..", "..###...", "...#...."});
      break;
    case 23:  // left arrow
      c.picture(4, {"..#.....", ".#......", "########", ".#......", "..#....."});
      break;
    case 24:  // right arrow
      c.picture(4, {".....#..", "......#.", "########", "......#.", ".....#.."});
      break;
    case 25:  // return
      c.picture(3, {".......#", ".......#", ".......#", "..#....#", ".##....#", "########", ".##.....",
                    "..#....."});
      break;
    case 26:  // triangle up
      c.picture(5, {"...##...", "..####..", ".######.", "########"});
      break;
    case 27:  // triangle down
      c.picture(5, {"########", ".######.", "..####..", "...##..."});
      break;
    case 28:  // triangle left
      c.picture(3, {"......#.", "....###.", "..#####.", "#######.", "..#####.", "....###.", "......#."});
      break;
    case 29:  // triangle right
      c.picture(3, {".#......", ".###....", ".#####..", ".#######", ".#####..", ".###....", ".#......"});
      break;
    case 30:  // disc
      c.picture(4, {"..####..", ".######.", "########", "########", "########", ".######.", "..####.."});
      break;
    case 31:  // diamond
      c.picture(3, {"...##...", "..####..", ".######.", "########", ".######.", "..####..", "...##..."});
      break;
    case 32:  // blank
      break;
    case 127:  // fine hatch
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if ((x + y) % 2 == 0) c.set(x, y);
      break;
    case 128:  // star
      c.picture(3, {"...#....", "#..#..#.", ".#.#.#..", "..###...", "#######.", "..###...", ".#.#.#..",
                    "#..#..#.", "...#...."});
      break;
    case 129:  // coarse hatch
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if ((x / 2 + y / 2) % 2 == 0) c.set(x, y);
      break;
    case 130:  // pointer left
      c.picture(3, {".....##.", "...##...", ".##.....", "#.......", ".##.....", "...##...", ".....##."});
      break;
    case 131:  // three bars
      c.hline(4);
      c.hline(7);
      c.hline(10);
      break;
    case 132:  // pointer right
      c.picture(3, {".##.....", "...##...", ".....##.", ".......#", ".....##.", "...##...", ".##....."});
      break;
    case 133:  // ring
      c.picture(4, {"..####..", ".#....#.", "#......#", "#......#", "#......#", ".#....#.", "..####.."});
      break;
    case 134:  // single corner: down and right
      c.hline(kMidY, kMidX);
      c.vline(kMidX, kMidY);
      break;
    case 135:  // down and left
      c.hline(kMidY, 0, kMidX);
      c.vline(kMidX, kMidY);
      break;
    case 136:  // up and right
      c.hline(kMidY, kMidX);
      c.vline(kMidX, 0, kMidY);
      break;
    case 137:  // up and left
      c.hline(kMidY, 0, kMidX);
      c.vline(kMidX, 0, kMidY);
      break;
    case 138:  // right side of a dialog frame, on the cell's left edge
      c.vline(0);
      c.vline(1);
      break;
    case 139:  // left side of a dialog frame, on the cell's right edge
      c.vline(6);
      c.vline(7);
      break;
    case 140:  // bottom edge of a dialog frame, on the cell's top edge
      c.hline(0);
      c.hline(1);
      break;
    case 141:  // edge on the cell's bottom edge
      c.hline(14);
      c.hline(15);
      break;
    case 142:  // single tees and cross
      c.vline(kMidX);
      c.hline(kMidY, kMidX);
      break;
    case 143:
      c.vline(kMidX);
      c.hline(kMidY, 0, kMidX);
      break;
    case 144:
      c.hline(kMidY);
      c.vline(kMidX, kMidY);
      break;
    case 145:
      c.hline(kMidY);
      c.vline(kMidX, 0, kMidY);
      break;
    case 146:
      c.hline(kMidY);
      c.vline(kMidX);
      break;
    case 147:  // double corners, tees and cross
      c.hline(kDblY0, kDblX0);
      c.vline(kDblX0, kDblY0);
      c.hline(kDblY1, kDblX1);
      c.vline(kDblX1, kDblY1);
      break;
    case 148:
      c.hline(kDblY0, 0, kDblX1);
      c.vline(kDblX1, kDblY0);
      c.hline(kDblY1, 0, kDblX0);
      c.vline(kDblX0, kDblY1);
      break;
    case 149:
      c.hline(kDblY1, kDblX0);
      c.vline(kDblX0, 0, kDblY1);
      c.hline(kDblY0, kDblX1);
      c.vline(kDblX1, 0, kDblY0);
      break;
    case 150:
      c.hline(kDblY1, 0, kDblX1);
      c.vline(kDblX1, 0, kDblY1);
      c.hline(kDblY0, 0, kDblX0);
      c.vline(kDblX0, 0, kDblY0);
      break;
    case 151:  // double tee right
      c.vline(kDblX0);
      c.vline(kDblX1, 0, kDblY0);
      c.vline(kDblX1, kDblY1);
      c.hline(kDblY0, kDblX1);
      c.hline(kDblY1, kDblX1);
      break;
    case 152:  // double tee left
      c.vline(kDblX1);
      c.vline(kDblX0, 0, kDblY0);
      c.vline(kDblX0, kDblY1);
      c.hline(kDblY0, 0, kDblX0);
      c.hline(kDblY1, 0, kDblX0);
      break;
    case 153:  // double tee down
      c.hline(kDblY0);
      c.hline(kDblY1, 0, kDblX0);
      c.hline(kDblY1, kDblX1);
      c.vline(kDblX0, kDblY1);
      c.vline(kDblX1, kDblY1);
      break;
    case 154:  // single horizontal line (also the long dash)
      c.hline(kMidY);
      break;
    case 155:  // double horizontal line
      c.hline(kDblY0);
      c.hline(kDblY1);
      break;
    case 156:  // single vertical line
      c.vline(kMidX);
      break;
    case 157:  // double vertical line
      c.vline(kDblX0);
      c.vline(kDblX1);
      break;
    case 158:  // double cross
      c.hline(kDblY0, 0, kDblX0);
      c.hline(kDblY0, kDblX1);
      c.hline(kDblY1, 0, kDblX0);
      c.hline(kDblY1, kDblX1);
      c.vline(kDblX0, 0, kDblY0);
      c.vline(kDblX0, kDblY1);
      c.vline(kDblX1, 0, kDblY0);
      c.vline(kDblX1, kDblY1);
      break;
    case 159:  // top edge of a dialog frame: a double line meeting the tab ends
      c.hline(kTopY0);
      c.hline(kTopY1);
      break;
    case 160:  // visible blank (shelf)
      c.vline(0, 10, 13);
      c.vline(7, 10, 13);
      c.hline(13);
      break;
    default:
      break;
  }
  return c.g;
}

// Descriptions of the drawn glyphs, for the table.
std::string drawnname(int code) {
  static const char* const kLow[] = {
      "quarter block: all four filled", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "quarter block: all four empty", "check box, empty", "check box, ticked", "title tab, left end",
      "title tab, right end", "tick", "arrow up", "arrow down", "arrow left", "arrow right", "return",
      "triangle up", "triangle down", "triangle left", "triangle right", "disc", "diamond", "blank"};
  static const char* const kHigh[] = {
      "hatch, fine", "star", "hatch, coarse", "pointer left", "three bars", "pointer right", "ring",
      "corner: down and right", "corner: down and left", "corner: up and right", "corner: up and left",
      "dialog frame: right side", "dialog frame: left side", "dialog frame: bottom edge",
      "edge at the bottom of the cell", "tee: vertical and right", "tee: vertical and left",
      "tee: horizontal and down", "tee: horizontal and up", "cross", "double corner: down and right",
      "double corner: down and left", "double corner: up and right", "double corner: up and left",
      "double tee: vertical and right", "double tee: vertical and left", "double tee: horizontal and down",
      "horizontal line (long dash)", "double horizontal line", "vertical line", "double vertical line",
      "double cross", "dialog frame: top edge", "visible blank (shelf)"};
  if (code >= 1 && code <= 14) {
    std::string s = "quarter block: empty";
    if (code & 8) s += " upper-left";
    if (code & 4) s += " upper-right";
    if (code & 2) s += " lower-left";
    if (code & 1) s += " lower-right";
    return s;
  }
  if (code <= 32) return kLow[code];
  return kHigh[code - 127];
}

// ---- output helpers ----


uint32_t crc32(const uint8_t* data, std::size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32(png, crc32(body.data(), body.size()));
}

// An 8-bit grey PNG; the image data is compressed with zlib where it was
// found at build time, else written as stored blocks.
std::vector<uint8_t> greypng(int width, int height, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
  }
  std::vector<uint8_t> z;
#ifdef TAVOLIA_FONTGEN_ZLIB
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  z.resize(size);
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) == Z_OK) {
    z.resize(size);
  } else {
    z.clear();
  }
#endif
  if (z.empty()) {
    // Stored blocks: no compression, no library.
    z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
      a = (a + v) % 65521;
      b = (b + a) % 65521;
    }
    for (std::size_t pos = 0;;) {
      std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
      bool last = pos + n == raw.size();
      z.push_back(last ? 1 : 0);
      z.push_back(static_cast<uint8_t>(n));
      z.push_back(static_cast<uint8_t>(n >> 8));
      z.push_back(static_cast<uint8_t>(~n));
      z.push_back(static_cast<uint8_t>(~n >> 8));
      z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
      pos += n;
      if (last) break;
    }
    put32(z, (b << 16) | a);
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});  // 8 bits, grey, deflate, no filter, no interlace
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

bool writefile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// ---- rendering ----

bool rendered(FT_Face face, char32_t ch, Glyph& glyph) {
  FT_UInt index = FT_Get_Char_Index(face, ch);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  // Centre the advance in the cell; the baseline is fixed.
  const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  const int left = face->glyph->bitmap_left + (kW - advance) / 2;
  const int top = kBaseline - face->glyph->bitmap_top;
  glyph.fill(0);
  for (unsigned row = 0; row < bm.rows; ++row) {
    for (unsigned col = 0; col < bm.width; ++col) {
      int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
      if (x < 0 || x >= kW || y < 0 || y >= kH) continue;  // the rare overhang is cut
      glyph[static_cast<std::size_t>(y * kW + x)] = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <DejaVuSansMono.ttf> <resources folder>\n", argv[0]);
    return 2;
  }
  const std::string ttf = argv[1];
  const std::string resources = argv[2];

  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, ttf.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "cannot open %s\n", ttf.c_str());
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);

  std::vector<Glyph> glyphs(256);
  std::string table = "# Screen font \"MenloRegular 8x16.font\": code -> character.\n"
                      "# Letters and signs rendered from DejaVu Sans Mono at 13 px; the rest drawn by tavolia_fontgen.\n"
                      "# code\tcharacter\tUnicode or description\n";
  int missing = 0;
  for (int code = 0; code < 256; ++code) {
    char32_t ch = fontcharacter(code);
    std::string line = std::to_string(code) + "\t";
    if (ch == 0) {
      glyphs[static_cast<std::size_t>(code)] = drawn(code);
      line += "\tdrawn: " + drawnname(code);
    } else {
      if (!rendered(face, ch, glyphs[static_cast<std::size_t>(code)])) {
        std::fprintf(stderr, "code %d: U+%04X is not in the font\n", code, static_cast<unsigned>(ch));
        ++missing;
      }
      tav::utf8append(line, ch);
      char hex[16];
      std::snprintf(hex, sizeof hex, "\tU+%04X", static_cast<unsigned>(ch));
      line += hex;
    }
    table += line + "\n";
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (missing > 0) return 1;

  // The font file: 16 header bytes, then the glyphs.
  const uint32_t datasize = 256 * kW * kH;
  std::vector<uint8_t> font = {16, 'q', 'z', 'f', 'n', 2};
  put32(font, datasize);
  font.insert(font.end(), {0, 255, kW, kH, 0, 0});
  for (const Glyph& g : glyphs) font.insert(font.end(), g.begin(), g.end());

  // Contact sheet: 16 x 16 glyphs, three times enlarged, dark on light.
  constexpr int kScale = 3, kGap = 2;
  constexpr int cellw = kW * kScale + kGap, cellh = kH * kScale + kGap;
  const int width = 16 * cellw + kGap, height = 16 * cellh + kGap;
  std::vector<uint8_t> sheet(static_cast<std::size_t>(width * height), 160);
  for (int code = 0; code < 256; ++code) {
    const int ox = kGap + (code % 16) * cellw, oy = kGap + (code / 16) * cellh;
    for (int y = 0; y < kH * kScale; ++y)
      for (int x = 0; x < kW * kScale; ++x)
        sheet[static_cast<std::size_t>((oy + y) * width + ox + x)] =
            static_cast<uint8_t>(255 - glyphs[static_cast<std::size_t>(code)][static_cast<std::size_t>((y / kScale) * kW + x / kScale)]);
  }

  bool ok = writefile(resources + "/MenloRegular 8x16.font", font) &&
            writefile(resources + "/fontgen/contact-sheet.png", greypng(width, height, sheet)) &&
            writefile(resources + "/fontgen/charmap.txt", std::vector<uint8_t>(table.begin(), table.end()));
  if (!ok) {
    std::fprintf(stderr, "cannot write into %s\n", resources.c_str());
    return 1;
  }
  return 0;
}
