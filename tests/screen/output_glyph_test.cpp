// Glyph output: blending at every depth, the text planes, inverse, edges,
// font ranges and formats, and redirected output.
#include "tests/screen/output_testing.h"

using namespace tav;
using namespace tav::testing;

namespace {

// Draws single symbols into small test windows and compares the pixels, the stored codes and the
// stored colours with expected values. A BlendCase gives GlyphBlend one depth, colour byte and
// inverse setting; the colour byte holds the glyph colour in its high four bits and the background
// in its low four. The Glyph tests then vary font, position, redirection or window, and
// initTestWindow runs before a test changes its window.
struct BlendCase {
  int64_t depth;
  uint8_t colour;
  bool inverse;
};

class GlyphBlend : public ::testing::TestWithParam<BlendCase> {};

}  // namespace

TEST_P(GlyphBlend, EveryPixelIsTheBlendOfItsGreyLevelAndTheTextPlanesHoldCodeAndColour) {
  const BlendCase& p = GetParam();
  initTestWindow(2, p.depth);
  win(2).TextInverse = p.inverse;
  // Inverse output stores the colour byte with its halves swapped, so 0xC3 is kept as 0x3C and the
  // expected pixels must be computed from the swapped value.
  const uint8_t stored = p.inverse ? uint8_t((p.colour << 4) | (p.colour >> 4)) : p.colour;
  for (int code = 0; code < 256; ++code) {  // every grey level at many places
    t_PrintSymbol(2, static_cast<uint8_t>(code), p.colour, 3, 2);
    ASSERT_EQ(cellPixels(2, 3, 2), expectedCell(p.depth, code, stored)) << "code " << code;
    ASSERT_EQ(cellCode(2, 3, 2), code);
    ASSERT_EQ(cellColor(2, 3, 2), stored);
  }
  // Neighbouring cells share bytes at 1 and 4 bit: they stay background.
  const uint8_t cleared = win(2).TextColor;
  EXPECT_EQ(cellPixels(2, 2, 2), expectedCell(p.depth, 32, cleared));
  EXPECT_EQ(cellPixels(2, 4, 2), expectedCell(p.depth, 32, cleared));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, GlyphBlend,
    ::testing::Values(BlendCase{1, 0xF0, false}, BlendCase{1, 0x0F, false}, BlendCase{1, 0xC3, true},
                      BlendCase{4, 0x0F, false}, BlendCase{4, 0x9B, false}, BlendCase{4, 0x1E, true},
                      BlendCase{8, 0x0F, false}, BlendCase{8, 0x87, true}, BlendCase{16, 0x3C, false},
                      BlendCase{24, 0x0F, false}, BlendCase{24, 0x9B, false}, BlendCase{24, 0xC0, true},
                      BlendCase{32, 0x5A, false}, BlendCase{32, 0x0F, true}),
    [](const auto& info) {
      // Test names must be unique and alphanumeric, so the colour appears in decimal: 0xC3 inverse
      // at depth 1 becomes Depth1Colour195Inverse.
      return "Depth" + std::to_string(info.param.depth) + "Colour" + std::to_string(info.param.colour) +
             (info.param.inverse ? "Inverse" : "");
    });

// The rows hold both ends of each band of 64 levels. The expected index is grey / 64 * 5 in whole
// numbers: 191 gives 2 * 5 = 10, and 192 gives 15.
TEST(Glyph, FourBitGreysFallIntoBrightnessBands) {
  initTestWindow(2, 4);
  struct Row {
    uint8_t grey;
    uint32_t index;
  };
  // White on black: each channel is the grey level itself.
  for (Row r : {Row{0, 0}, Row{63, 0}, Row{64, 5}, Row{127, 5}, Row{128, 10}, Row{191, 10},
                Row{192, 15}, Row{255, 15}}) {
    {
      // The font is changed under t_VideoLock, and the inner scope releases the guard before
      // t_PrintSymbol is called.
      t_VideoGuard g(t_VideoLock);
      auto& data = win(2).Font.Data;
      // Glyphs lie end to end with one grey byte per pixel, so this range is exactly glyph 1, the
      // code printed below.
      std::fill(data.begin() + 1 * kFontW * kFontH, data.begin() + 2 * kFontW * kFontH, r.grey);
    }
    t_PrintSymbol(2, 1, 0xF0, 1, 1);
    EXPECT_EQ(pixel(2, 0, 0), r.index) << int(r.grey);
    EXPECT_EQ(pixel(2, 7, 15), r.index) << int(r.grey);
  }
}

TEST(Glyph, OneBitWhiteOnBlackSetsTheBitFromGreyLevel128) {
  initTestWindow(2, 1);
  for (uint8_t grey : {127, 128}) {
    {
      t_VideoGuard g(t_VideoLock);
      auto& data = win(2).Font.Data;
      std::fill(data.begin() + 1 * kFontW * kFontH, data.begin() + 2 * kFontW * kFontH, grey);
    }
    t_PrintSymbol(2, 1, 0xF0, 1, 1);
    // The whole glyph has one grey level, so a single pixel inside the cell is enough to show on
    // which side of the threshold it fell.
    EXPECT_EQ(pixel(2, 3, 3), grey >= 128 ? 1u : 0u);
  }
}

TEST(Glyph, DrawingInverseTwiceRestoresPictureAndColourPlane) {
  initTestWindow(2, 24);
  win(2).TextInverse = true;
  t_PrintSymbol(2, 'A', 0xC0, 1, 1);
  EXPECT_EQ(cellColor(2, 1, 1), 0x0C);
  EXPECT_EQ(cellPixels(2, 1, 1), expectedCell(24, 'A', 0x0C));  // black glyph on green
  // Passing the stored colour back in swaps it a second time: 0xC0 became 0x0C and now returns to
  // 0xC0.
  t_PrintSymbol(2, 'A', cellColor(2, 1, 1), 1, 1);
  EXPECT_EQ(cellColor(2, 1, 1), 0xC0);
  EXPECT_EQ(cellPixels(2, 1, 1), expectedCell(24, 'A', 0xC0));
}

TEST(Glyph, CellsOutsideTheWindowAreRefusedAndLeaveBothBlocksUntouched) {
  initTestWindow(2, 24);
  t_PrintSymbol(2, 'R', 0x0F, 10, 4);  // right and bottom edges exactly on the window's
  EXPECT_EQ(cellCode(2, 10, 4), 'R');
  const auto before = blocks(2);
  struct Row {
    int64_t column, row;
  };
  // The first four rows are one step outside each edge. The two huge values would overflow 64 bits
  // when multiplied by the glyph width or height, so a range check made on the wrapped pixel
  // position could accept them.
  for (Row r : {Row{11, 1}, Row{1, 5}, Row{0, 1}, Row{1, 0}, Row{-3, 2}, Row{2, -1}, Row{INT64_MAX / 4, 1},
                Row{1, INT64_MAX / 8}}) {
    CaptureOutput cap;
    t_PrintSymbol(2, 'X', 0x0F, r.column, r.row);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"t_PrintSymbol: Window #2 illegal coordinates (x = " +
                                                    std::to_string(r.column) + ", y = " +
                                                    std::to_string(r.row) + ")."});
  }
  EXPECT_EQ(blocks(2), before);
}

TEST(Glyph, ACodeOutsideTheFontIsStoredButDrawsNoPixels) {
  initTestWindow(2, 24, 10, 4, testFont(32, 126));
  t_PrintSymbol(2, 'B', 0x0F, 1, 1);
  const auto pixels = cellPixels(2, 1, 1);
  // Code 13 lies below the font's first code 32 and 200 above its last code 126. The first cell
  // therefore keeps the picture of 'B' while its stored code changes, and the second stays blank.
  t_PrintSymbol(2, 13, 0x0F, 1, 1);
  t_PrintSymbol(2, 200, 0x0F, 2, 1);
  EXPECT_EQ(cellPixels(2, 1, 1), pixels);
  EXPECT_EQ(cellPixels(2, 2, 1), expectedCell(24, 32, win(2).TextColor));
  EXPECT_EQ(t_ScrnAsc(2, 1, 1), 13);
  EXPECT_EQ(t_ScrnAsc(2, 2, 1), 200);
}

TEST(Glyph, GlyphsBeyondShortFontDataAreNeverRead) {
  t_Font f = testFont();
  f.Data.resize(66 * kFontW * kFontH);  // glyphs 0-65 only, though End says 255
  initTestWindow(2, 24, 10, 4, f);
  // 'A' is code 65, the last glyph with data; 'B' is 66 and would start exactly where the data
  // ends, so only its code is stored.
  t_PrintSymbol(2, 'A', 0x0F, 1, 1);
  t_PrintSymbol(2, 'B', 0x0F, 2, 1);
  EXPECT_EQ(cellPixels(2, 1, 1), expectedCell(24, 'A', 0x0F));
  EXPECT_EQ(cellPixels(2, 2, 1), expectedCell(24, 32, win(2).TextColor));
  EXPECT_EQ(cellCode(2, 2, 1), 'B');
}

TEST(Glyph, FontsThatAreNotGreyAreReportedPerSymbol) {
  struct Row {
    int64_t format;
    std::string message;
  };
  for (const Row& r : {Row{0, "t_PrintSymbol: Font format must be uncompressed grey for text-printing."},
                       Row{7, "t_PrintSymbol: Illegal font format."}}) {
    initTestWindow(2, 24);
    const auto pixels = cellPixels(2, 1, 1);
    // The format is changed after the window is set up, so the failure arises in t_PrintSymbol
    // itself. Printing twice shows that the message is repeated for each symbol, and the code is
    // stored although nothing is drawn.
    win(2).Font.Format = r.format;
    CaptureOutput cap;
    t_PrintSymbol(2, 'Q', 0x0F, 1, 1);
    t_PrintSymbol(2, 'Q', 0x0F, 1, 1);
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{r.message, r.message}));
    EXPECT_EQ(cellPixels(2, 1, 1), pixels);
    EXPECT_EQ(cellCode(2, 1, 1), 'Q');
  }
}

TEST(Glyph, RedirectedOutputGoesToStandardOutputOrNowhere) {
  initTestWindow(2, 24);
  const auto before = blocks(2);
  {
    win(2).TextRedirectOutput = 2;
    CaptureOutput cap;
    t_PrintSymbol(2, 'A', 0x0F, 1, 1);
    t_PrintSymbol(2, 0xE4, 0x0F, 99, 99);  // no coordinates check: nothing is drawn
    // Code 0xE4 comes out as the two UTF-8 bytes C3 A4. The exact match also proves that position
    // 99, 99 produced no message.
    EXPECT_EQ(cap.text(), "A\xC3\xA4");
  }
  {
    win(2).TextRedirectOutput = 0;
    CaptureOutput cap;
    t_PrintSymbol(2, 'A', 0x0F, 1, 1);
    EXPECT_EQ(cap.text(), "");
  }
  EXPECT_EQ(blocks(2), before);
  win(2).TextRedirectOutput = 1;
}

TEST(Glyph, WindowsThatCannotTakeTextAreRefused) {
  initTestWindow(2, 24);
  CaptureOutput cap;
  t_PrintSymbol(8, 'A', 0x0F, 1, 1);
  t_PrintSymbol(6, 'A', 0x0F, 1, 1);  // never initialised
  // The short form must report once and under the same routine name as the full form.
  t_PrintSymbol(6, 'A');
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"t_PrintSymbol: Window is not a graphic window.",
                                                   "t_PrintSymbol: Window #6 not initialized.",
                                                   "t_PrintSymbol: Window #6 not initialized."}));
}

TEST(Glyph, ShortFormsDrawAtTheCursorOrTheGivenCellWithTextColor) {
  initTestWindow(2, 8);
  t_Color(2, 0, 15);
  t_Htab(2, 4);
  t_Vtab(2, 3);
  // Without a position the symbol goes to the cursor cell, column 4 and row 3; with one, the
  // column comes before the row.
  t_PrintSymbol(2, 'k');
  t_PrintSymbol(2, 'm', 2, 1);
  EXPECT_EQ(cellCode(2, 4, 3), 'k');
  EXPECT_EQ(cellColor(2, 4, 3), 0x0F);
  EXPECT_EQ(cellCode(2, 2, 1), 'm');
  EXPECT_EQ(t_Hpos(2), 4);  // the cursor does not move
  EXPECT_EQ(cellPixels(2, 2, 1), expectedCell(8, 'm', 0x0F));
}
