// The window image: pixels of every bit depth, the opaque alpha, and the
// cases that give no image.
#include <gtest/gtest.h>

#include "screen/views.h"
#include "windowsystem_fixture.h"

namespace tav {
namespace {

struct DepthCase {
  int64_t depth;
  std::vector<uint8_t> bytes;  // written at the start of the graphic block
  uint32_t pixel0, pixel1;     // the first two pixels of the top row
};

class WindowImageDepth : public WindowSystemTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(WindowImageDepth, ShowsTheBlocksBytesAsOpaquePixels) {
  const DepthCase& c = GetParam();
  t_InitWindow(2, c.depth, true, 32, 40, 0, 0, t_EmptyFont(), true);
  t_WindowVisible(2, true);
  int64_t m = record(2).MemoryStart;
  for (std::size_t i = 0; i < c.bytes.size(); ++i) t_memory[m + i] = c.bytes[i];
  std::optional<PlatformImage> image = t_WindowImage(2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->height, 40);
  ASSERT_EQ(image->pixels.size(), 32u * 40u);
  EXPECT_EQ(image->pixels[0], c.pixel0);
  EXPECT_EQ(image->pixels[1], c.pixel1);
  for (uint32_t p : image->pixels) ASSERT_EQ(p >> 24, 0xFFu);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, WindowImageDepth,
    ::testing::Values(
        // 1 bit: the leftmost pixel is the high bit; 1 is palette 15, 0 palette 0.
        DepthCase{1, {0x80}, 0xFFFFFFFF, 0xFF000000},
        // 4 bit: high nibble first, palette colours.
        DepthCase{4, {0x1F}, 0xFFFF0000, 0xFFFFFFFF},
        DepthCase{4, {0x27}, 0xFF000080, 0xFF0080FF},
        DepthCase{8, {0x40, 0xC0}, 0xFF404040, 0xFFC0C0C0},
        // 16 bit: the first byte of a pixel is not shown.
        DepthCase{16, {0x99, 0x40, 0x00, 0x7F}, 0xFF404040, 0xFF7F7F7F},
        DepthCase{24, {1, 2, 3, 4, 5, 6}, 0xFF010203, 0xFF040506},
        // 32 bit: the stored alpha has no effect.
        DepthCase{32, {0, 255, 0, 0, 0x10, 1, 2, 3}, 0xFFFF0000, 0xFF010203}));

using WindowImageTest = WindowSystemTest;

TEST_F(WindowImageTest, RowsFollowEachOtherTopRowFirst) {
  t_InitWindow(0, 24, true, 32, 32, 0, 0, t_EmptyFont(), true);
  t_WindowVisible(0, true);
  int64_t m = record(0).MemoryStart;
  t_memory[m + 3 * 32] = 0xAB;  // pixel (0, 1)
  std::optional<PlatformImage> image = t_WindowImage(0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels[32], 0xFFAB0000u);
  EXPECT_EQ(image->pixels[0], 0xFF000000u);
}

// Every pixel of deep images whose pixel counts leave every remainder of the
// wide conversion steps (8 and 16 pixels), filled with varied bytes.
TEST_F(WindowImageTest, DeepImagesConvertEveryPixelUpToTheLast) {
  for (int64_t depth : {24, 32}) {
    for (int64_t width : {32, 33, 35, 39, 41, 47}) {  // times 33 rows: remainders 0, 1, 3, 7, 9, 15 of 16
      t_InitWindow(1, depth, true, width, 33, 0, 0, t_EmptyFont(), true);
      t_WindowVisible(1, true);
      const int64_t pixels = width * 33, m = record(1).MemoryStart, bytes = pixels * depth / 8;
      for (int64_t i = 0; i < bytes; ++i) t_memory[m + i] = static_cast<uint8_t>(i * 151 + depth + width);
      std::optional<PlatformImage> image = t_WindowImage(1);
      ASSERT_TRUE(image);
      ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(pixels));
      for (int64_t p = 0; p < pixels; ++p) {
        const uint8_t* px = &t_memory[m + p * depth / 8 + (depth == 32 ? 1 : 0)];
        const uint32_t want = 0xFF000000u | uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
        ASSERT_EQ(image->pixels[p], want) << "depth " << depth << ", width " << width << ", pixel " << p;
      }
    }
  }
}

TEST_F(WindowImageTest, NoImageBeforeMemoryHiddenOrUninitialised) {
  CaptureOutput out;
  EXPECT_FALSE(t_WindowImage(0));
  EXPECT_EQ(out.text(), "");
  t_InitWindow(3, 8, true, 32, 32, 0, 0, t_EmptyFont(), true);
  t_WindowVisible(3, true);
  ASSERT_TRUE(t_WindowImage(3));
  t_Window before = record(3);
  EXPECT_GT(before.UpdateFinished, 0);
  t_WindowVisible(3, false);
  {
    t_VideoGuard g(t_VideoLock);
    t_WindowTable[3].UpdateFinished = 77;
  }
  out.clear();
  EXPECT_FALSE(t_WindowImage(3));
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(record(3).UpdateFinished, 77);
  EXPECT_EQ(record(3).UpdateDuration, 0);  // hiding zeroes it
  EXPECT_FALSE(t_WindowImage(4));
  EXPECT_EQ(out.text(), "t_WindowImage: Graphic window #4 not initialized.\n");
}

TEST_F(WindowImageTest, PasteboardImageNeedsAView) {
  t_InitWindow(0, 8, true, 32, 32, 0, 0, t_EmptyFont(), true);
  t_WindowVisible(0, true);
  EXPECT_FALSE(t_WindowNSImage(8));
  std::optional<PlatformImage> image = t_WindowNSImage(0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32);
  hb_->setViewPresent(0, false);
  EXPECT_FALSE(t_WindowNSImage(0));
}

TEST_F(WindowImageTest, ViewsShowTheImageAndKeepItWhileTheWindowIsHidden) {
  t_InstallPlatformHandlers();
  t_InitWindow(0, 24, true, 32, 32, 0, 0, t_EmptyFont(), true);
  t_WindowVisible(0, true);
  t_memory[record(0).MemoryStart] = 0x42;
  std::optional<PlatformImage> shown = hb_->snapshotView(0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixels[0], 0xFF420000u);
  EXPECT_TRUE(record(0).VerticalBlank);
  // A hidden window: the view keeps what it showed.
  t_WindowVisible(0, false);
  shown = hb_->snapshotView(0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixels[0], 0xFF420000u);
  EXPECT_TRUE(record(0).VerticalBlank);
}

}  // namespace
}  // namespace tav
