// Glyph output against a plain rendering: random glyphs, colours, inverse
// and cells (edges and refused cells included), one per call or a row's
// run per call, at every depth and in fonts
// of several sizes, with two windows whose fonts share a size and glyph
// bytes changed in place between draws. After every call both blocks of
// both windows must equal a copy kept by drawing each pixel from the blend
// formulas, bytes the glyph does not own left as they were.
#include <random>

#include "tests/screen/output_testing.h"

using namespace tav;
using namespace tav::testing;

namespace {

struct FontSize {
  int64_t width, height;
};

// What the test expects a window to hold: its graphic block and both text planes.
struct Copy {
  std::vector<uint8_t> pixels, codes, colours;
};

Copy snapshot(const t_Window& w) {
  t_VideoGuard g(t_VideoLock);
  const int64_t cells = w.TextWidth * w.TextHeight;
  const int64_t bytes = w.Width * w.Height * w.BitDepth / 8;
  auto at = [](int64_t i) { return t_memory.begin() + i; };
  return Copy{{at(w.MemoryStart), at(w.MemoryStart + bytes)},
              {at(t_CharPlane(w)), at(t_CharPlane(w) + cells)},
              {at(t_ColorPlane(w)), at(t_ColorPlane(w) + cells)}};
}

// Pixel (x, y) of the copy set to grey level g blended from colours f and b.
void plainPixel(Copy& copy, const t_Window& w, int64_t x, int64_t y, unsigned g, unsigned f, unsigned b) {
  const uint32_t v = expectedPixel(w.BitDepth, g, f, b);
  uint8_t* row = copy.pixels.data() + y * (w.Width * w.BitDepth / 8);
  switch (w.BitDepth) {
    case 1: {
      const uint8_t mask = uint8_t(0x80 >> (x % 8));
      row[x / 8] = v ? uint8_t(row[x / 8] | mask) : uint8_t(row[x / 8] & ~mask);
      break;
    }
    case 4:
      row[x / 2] = x % 2 == 0 ? uint8_t((row[x / 2] & 0x0F) | (v << 4)) : uint8_t((row[x / 2] & 0xF0) | v);
      break;
    case 8: row[x] = uint8_t(v); break;
    case 16: row[2 * x + 1] = uint8_t(v); break;
    case 24:
    case 32: {
      uint8_t* p = row + (w.BitDepth / 8) * x + (w.BitDepth == 32 ? 1 : 0);
      p[0] = uint8_t(v >> 16);
      p[1] = uint8_t(v >> 8);
      p[2] = uint8_t(v);
      break;
    }
  }
}

// What t_PrintSymbol(window, symbol, colour, column, row) must do to the
// copy; false for a cell it refuses.
bool plainPrint(Copy& copy, const t_Window& w, uint8_t symbol, uint8_t colour, int64_t column, int64_t row) {
  if (column < 1 || row < 1 || column > w.TextWidth || row > w.TextHeight) return false;
  unsigned f = colour >> 4, b = colour & 0x0F;
  if (w.TextInverse) std::swap(f, b);
  const t_Font& font = w.Font;
  const std::size_t glyph = static_cast<std::size_t>(font.Width * font.Height);
  if (symbol >= font.Start && symbol <= font.End && (symbol + 1u) * glyph <= font.Data.size())
    for (int64_t y = 0; y < font.Height; ++y)
      for (int64_t x = 0; x < font.Width; ++x)
        plainPixel(copy, w, (column - 1) * font.Width + x, (row - 1) * font.Height + y,
                   font.Data[symbol * glyph + static_cast<std::size_t>(y * font.Width + x)], f, b);
  const std::size_t cell = static_cast<std::size_t>((row - 1) * w.TextWidth + column - 1);
  copy.codes[cell] = symbol;
  copy.colours[cell] = static_cast<uint8_t>(f * 16 + b);
  return true;
}

class GlyphAgainstPlainRendering : public ::testing::TestWithParam<int64_t> {};

}  // namespace

TEST_P(GlyphAgainstPlainRendering, EveryCallLeavesBothWindowsAsThePlainRenderingDoes) {
  const int64_t depth = GetParam();
  if (!plat_isMainThread()) {
    // Tasks of an earlier test still reach the desktop being replaced: they end first.
    EXPECT_TRUE(stopbackgroundprocesses());
    platform_setbackend(std::make_unique<HeadlessBackend>());
  }
  t_AutoUpdateRunning = true;  // no redisplay task
  std::mt19937 random(static_cast<uint32_t>(depth) * 7919u);
  auto below = [&](int64_t n) { return static_cast<int64_t>(random() % static_cast<uint64_t>(n)); };
  // 8 x 16 is the system font's; 16 x 17 is too big to be kept rendered.
  for (FontSize size : {FontSize{8, 16}, FontSize{16, 16}, FontSize{3, 5}, FontSize{1, 1}, FontSize{17, 9},
                        FontSize{16, 17}, FontSize{5, 2}}) {
    SCOPED_TRACE("font " + std::to_string(size.width) + " x " + std::to_string(size.height));
    // Windows are at least 32 pixels each way; whole bytes per pixel row at 1 and 4 bit.
    const int64_t columns = 8 * ((32 + 8 * size.width - 1) / (8 * size.width));
    const int64_t lines = (32 + size.height - 1) / size.height;
    for (uint8_t window : {2, 3}) {
      t_Font font = t_EmptyFont();
      font.Format = 2;
      font.Start = static_cast<uint8_t>(below(40));
      font.End = static_cast<uint8_t>(255 - below(40));
      font.Width = size.width;
      font.Height = size.height;
      font.Data.resize(static_cast<std::size_t>(256 * size.width * size.height));
      for (uint8_t& byte : font.Data) byte = static_cast<uint8_t>(random());
      // Half the second window's glyphs equal the first's: same bytes, other font.
      if (window == 3) {
        const t_Font& other = win(2).Font;
        std::copy(other.Data.begin(), other.Data.begin() + other.Data.size() / 2, font.Data.begin());
      }
      CaptureOutput quiet;
      t_InitWindow(window, depth, false, columns * size.width, lines * size.height, 8, 8, font, true);
      ASSERT_TRUE(win(window).Initialized);
      win(window).TextRedirectOutput = 1;
      // Bytes no glyph owns (the first of each pixel at 16 and 32 bit) hold noise.
      t_VideoGuard g(t_VideoLock);
      const t_Window& w = win(window);
      for (int64_t i = 0; i < w.Width * w.Height * depth / 8; ++i)
        t_memory[static_cast<std::size_t>(w.MemoryStart + i)] = static_cast<uint8_t>(random());
    }
    Copy copies[2] = {snapshot(win(2)), snapshot(win(3))};
    for (int step = 0; step < 600; ++step) {
      const uint8_t window = static_cast<uint8_t>(2 + below(2));
      t_Window& w = win(window);
      if (below(8) == 0) {  // a glyph byte changed in place, as a program may do
        t_VideoGuard g(t_VideoLock);
        w.Font.Data[static_cast<std::size_t>(below(static_cast<int64_t>(w.Font.Data.size())))] =
            static_cast<uint8_t>(random());
      }
      w.TextInverse = below(4) == 0;
      // One cell, or a run of cells through the row form (past the edge at times).
      const int64_t count = below(3) == 0 ? 1 + below(columns + 2) : 1;
      std::vector<uint8_t> symbols;
      for (int64_t i = 0; i < count; ++i) symbols.push_back(static_cast<uint8_t>(below(256)));
      // Few colour pairs, as real text uses, and now and then any.
      const uint8_t colour = static_cast<uint8_t>(below(4) == 0 ? below(256) : 0x0F + 0x10 * below(3));
      // Mostly cells inside, edges often, now and then one outside.
      const int64_t column = below(10) == 0 ? (below(2) == 0 ? 0 : columns + 1)
                             : below(4) == 0 ? columns
                                             : 1 + below(columns);
      const int64_t row = below(20) == 0 ? lines + 1 : below(4) == 0 ? lines : 1 + below(lines);
      std::vector<std::string> refused;
      for (int64_t i = 0; i < count; ++i)
        if (!plainPrint(copies[window - 2], w, symbols[static_cast<std::size_t>(i)], colour, column + i, row))
          refused.push_back("t_PrintSymbol: Window #" + std::to_string(window) + " illegal coordinates (x = " +
                            std::to_string(column + i) + ", y = " + std::to_string(row) + ").");
      {
        CaptureOutput output;
        if (count == 1) t_PrintSymbol(window, symbols[0], colour, column, row);
        else t_PrintSymbols(window, symbols.data(), count, colour, column, row);
        ASSERT_EQ(output.lines(), refused) << "step " << step;
      }
      for (uint8_t v : {2, 3}) {
        const Copy now = snapshot(win(v));
        ASSERT_EQ(now.pixels, copies[v - 2].pixels) << "step " << step << ", window " << int(v);
        ASSERT_EQ(now.codes, copies[v - 2].codes) << "step " << step << ", window " << int(v);
        ASSERT_EQ(now.colours, copies[v - 2].colours) << "step " << step << ", window " << int(v);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, GlyphAgainstPlainRendering, ::testing::Values(1, 4, 8, 16, 24, 32),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

TEST(GlyphRows, FillingARowReachesEveryCellOfTheRangeAndNoOther) {
  initTestWindow(2, 8, 600, 2);  // wider than one piece of the filling
  struct Range {
    int64_t from, to;
  };
  for (Range r : {Range{2, 513}, Range{1, 600}, Range{5, 5}, Range{300, 299}, Range{257, 258}}) {
    t_ClearGraphicBlock(2);
    t_FillRow(2, 'x', 0x0F, 1, r.from, r.to);
    std::string expected(600, ' ');
    for (int64_t c = r.from; c <= r.to; ++c) expected[static_cast<std::size_t>(c - 1)] = 'x';
    EXPECT_EQ(rowText(2, 1), expected) << r.from << ".." << r.to;
    EXPECT_EQ(rowText(2, 2), std::string(600, ' '));
    if (r.from <= r.to) {
      EXPECT_EQ(cellPixels(2, r.to, 1), expectedCell(8, 'x', 0x0F));
    }
  }
}
