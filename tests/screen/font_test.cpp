// Font resources: the shipped screen font, the loader's refusals of short or
// corrupt files, and packed fonts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "screen/font.h"
#include "tools/diag.h"
#include "tools/lzw.h"
#include "tests/temp_folder.h"

using namespace tav;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A header of 16 bytes with the given format, range and cell.
Bytes header(uint8_t headersize, const char* id, uint8_t format, uint8_t start, uint8_t end, uint8_t width,
             uint8_t height) {
  // Bytes 6 to 9 hold Size (0x8010) and the last two hold Reserved (0x1234), both big-endian. The
  // result is 16 bytes long whatever headersize says, so a test can claim a length that the real
  // header contradicts.
  return {headersize, uint8_t(id[0]), uint8_t(id[1]), uint8_t(id[2]), uint8_t(id[3]), format, 0, 0, 0x80, 0x10,
          start,      end,            width,          height,         0x12,           0x34};
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FontFiles : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override { dir = tav::testing::testFolder("tavolia-font-test"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const Bytes& bytes) {
    std::string path = (dir / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a loader opens the returned path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

}  // namespace

TEST(ShippedFont, LoadsWithItsHeaderBlankSpaceAndExactQuarterBlocks) {
  CaptureOutput out;
  t_Font font = t_LoadFontResource("MenloRegular 8x16.font");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(font.HeaderSize, 16);
  EXPECT_EQ(font.Identifier, t_FontIdentifier());
  EXPECT_EQ(font.Format, 2);
  EXPECT_EQ(font.Start, 0);
  EXPECT_EQ(font.End, 255);
  EXPECT_EQ(font.Width, 8);
  EXPECT_EQ(font.Height, 16);
  ASSERT_EQ(font.Data.size(), 256u * 8 * 16);
  // Glyphs lie one after another from code 0, row by row, one byte per pixel, 8 * 16 = 128 bytes
  // each. Pixel (3, 2) of 'A' (65) is at 65 * 128 + 2 * 8 + 3 = 8339.
  auto pixel = [&](int code, int x, int y) { return font.Data[static_cast<size_t>(code * 128 + y * 8 + x)]; };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(32, x, y), 0) << "space at " << x << "," << y;
  // Quadrant bits 8 upper left, 4 upper right, 2 lower left, 1 lower right:
  // the foreground wherever the bit is clear.
  for (int code = 0; code <= 14; ++code) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Picks the bit of the quadrant this pixel lies in. Code 6 = 4 + 2 leaves the upper right
        // and lower left at 0 and fills the other two with 255; code 0 is a full block.
        int bit = (y < 8 ? (x < 4 ? 8 : 4) : (x < 4 ? 2 : 1));
        EXPECT_EQ(pixel(code, x, y), (code & bit) ? 0 : 255) << "code " << code << " at " << x << "," << y;
      }
    }
  }
  // Letters carry ink; the frame's top edge meets the title-tab ends.
  int ink = 0;
  // Counts pixels above half intensity, so the check catches a blank glyph without fixing the
  // letter's exact shape.
  for (int i = 0; i < 128; ++i) ink += font.Data[static_cast<size_t>('A' * 128 + i)] > 128;
  EXPECT_GT(ink, 10);
}

TEST_F(FontFiles, ShortOrCorruptFilesAreRefusedWithOneLine) {
  struct Row {
    std::string what;
    Bytes file;
    std::string line;        // the loader's line; "" = none
    int64_t headersize;
    Bytes identifier;
  };
  // Also the identifier expected when the loader stops before reading one, as with the empty file
  // and the header size of 200 in a file of 100 bytes.
  const Bytes qzfn = {'q', 'z', 'f', 'n'};
  // Glyph data is counted from code 0, not from Start: with End 33 the loader needs 34 * 128 =
  // 4352 bytes, and the row with 4351 is refused although Start is 32. A header with no glyph data
  // at all is accepted silently.
  std::vector<Row> rows = {
      {"empty", {}, "t_LoadFontResource: Could not load file „empty“", 16, qzfn},
      {"header size beyond the file", Bytes{200} + Bytes(99, 0), "t_LoadFontResource: Invalid header size", 200, qzfn},
      {"header shorter than its fields", header(5, "qzfn", 2, 0, 0, 8, 16) + Bytes(128, 1),
       "t_LoadFontResource: Invalid header size", 5, qzfn},
      {"identifier in capitals", header(16, "QZFN", 2, 0, 0, 8, 16) + Bytes(128, 1),
       "t_LoadFontResource: Invalid file type", 16, {'Q', 'Z', 'F', 'N'}},
      {"zero width", header(16, "qzfn", 2, 0, 0, 0, 16) + Bytes(128, 1), "t_LoadFontResource: Invalid glyph size", 16, qzfn},
      {"zero height", header(16, "qzfn", 2, 0, 0, 8, 0) + Bytes(128, 1), "t_LoadFontResource: Invalid glyph size", 16, qzfn},
      {"glyphs shorter than End claims", header(16, "qzfn", 2, 32, 33, 8, 16) + Bytes(34 * 128 - 1, 1),
       "t_LoadFontResource: Glyph data too short", 16, qzfn},
      {"packed glyphs that do not unpack", header(16, "qzfn", 102, 0, 0, 8, 16) + Bytes{200, 1, 2, 3},
       "t_LoadFontResource: Invalid packed data", 16, qzfn},
      {"header only", header(16, "qzfn", 2, 0, 0, 8, 16), "", 16, qzfn},
  };
  for (const Row& row : rows) {
    CaptureOutput out;
    // The second argument is the name quoted in messages, so the empty row passes its own while
    // the file on disk is called "font" for each row.
    t_Font font = t_LoadFontFile(write("font", row.file), row.what == "empty" ? "empty" : "font");
    std::vector<std::string> expected;
    if (!row.line.empty()) expected.push_back(row.line);
    // Comparing the whole list also fails on an extra line, not just on a wrong one.
    EXPECT_EQ(out.lines(), expected) << row.what;
    EXPECT_TRUE(font.Data.empty()) << row.what;
    // Header values read before the refusal stay in the returned font, so the bad sizes 200 and 5
    // are still visible to the caller.
    EXPECT_EQ(font.HeaderSize, row.headersize) << row.what;
    EXPECT_EQ(font.Identifier, row.identifier) << row.what;
  }
}

TEST_F(FontFiles, AMissingFileAddsTheReadersLine) {
  CaptureOutput out;
  t_Font font = t_LoadFontFile((dir / "none.font").string(), "none.font");
  EXPECT_EQ(font, t_EmptyFont());
  // This has to be an ASSERT, because the lines below index into the list.
  ASSERT_EQ(out.lines().size(), 2u);
  // A result of 0 from rfind with start position 0 means the line begins with this text; the error
  // number after it is left open.
  EXPECT_EQ(out.lines()[0].rfind("getbinaryfromfile: Error #", 0), 0u);
  EXPECT_EQ(out.lines()[1], "t_LoadFontResource: Could not load file „none.font“");
}

TEST_F(FontFiles, FieldsAreReadBigEndianAndTheReservedFieldIsOptional) {
  // Two glyphs of 4 x 3 pixels, because End is 1 and code 0 counts even though Start is 1.
  Bytes glyphs(2 * 4 * 3, 7);
  t_Font font = t_LoadFontFile(write("a", header(16, "qzfn", 2, 1, 1, 4, 3) + glyphs), "a");
  // The bytes 00 00 80 10 read in the other order would give 0x10800000.
  EXPECT_EQ(font.Size, 0x8010);
  EXPECT_EQ(font.Reserved, 0x1234);
  EXPECT_EQ(font.Data, glyphs);
  // A 14-byte header: the data begins at 14; a file of 14 bytes has no
  // reserved field at all.
  Bytes h14 = header(14, "qzfn", 2, 0, 0, 2, 2);
  // Cuts off the two reserved bytes. In file "b" the values 1 and 2 then stand where that field
  // would be, yet they belong to the glyph data because the header size says 14.
  h14.resize(14);
  font = t_LoadFontFile(write("b", h14 + Bytes{1, 2, 3, 4}), "b");
  EXPECT_EQ(font.Data, (Bytes{1, 2, 3, 4}));
  CaptureOutput out;
  font = t_LoadFontFile(write("c", h14), "c");
  EXPECT_EQ(font.Reserved, 0);
  EXPECT_TRUE(font.Data.empty());
  EXPECT_EQ(out.text(), "");
}

TEST_F(FontFiles, PackedFontsComeBackUnpacked) {
  // Two blank glyphs and a solid one, 384 bytes, matching End 2. The count constructor is needed
  // to get zero bytes into the string.
  Text glyphs(std::string(2 * 128, '\0') + std::string(128, '\xFF'));
  Bytes stream = lzwpackstream(glyphs);
  t_Font font = t_LoadFontFile(write("p", header(16, "qzfn", 102, 0, 2, 8, 16) + stream), "p");
  // Formats from 100 mark packed data, and unpacking takes the 100 off: 102 becomes 2 and, below,
  // 100 becomes 0 from the same stream.
  EXPECT_EQ(font.Format, 2);
  EXPECT_EQ(std::string(font.Data.begin(), font.Data.end()), glyphs.Elements);
  font = t_LoadFontFile(write("q", header(16, "qzfn", 100, 0, 2, 8, 16) + stream), "q");
  EXPECT_EQ(font.Format, 0);
  EXPECT_EQ(font.Data.size(), glyphs.Elements.size());
}

TEST(UnpackFont, PackedFormatsChangeEvenWithoutDataAndOthersStayIdentical) {
  t_Font packed = t_EmptyFont();
  packed.Format = 102;
  t_Font unpacked = t_UnpackFont(packed);
  // The format drops even with nothing to unpack, so the result is no longer marked as packed.
  EXPECT_EQ(unpacked.Format, 2);
  EXPECT_TRUE(unpacked.Data.empty());
  t_Font plain = t_EmptyFont();
  plain.Format = 2;
  plain.Width = 8;
  // Three bytes do not fill even one row of width 8; a plain font passes through without its data
  // being measured against its size.
  plain.Data = {1, 2, 3};
  EXPECT_EQ(t_UnpackFont(plain), plain);
}
