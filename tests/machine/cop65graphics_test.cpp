// The 65 graphics services on a headless window 0.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine_testing.h"
#include "screen/graphics.h"
#include "tests/screen/textwindow_fixture.h"
#include "vm/mmu.h"

namespace tav {
namespace {

// Draws blocks, points and lines through the COP hook and checks them in window 0's text memory,
// the direct page or the flags. A test loads registers and direct-page cells, then runs one
// command with PC on its byte at $1001. Coordinates count from 0 in the registers but from 1 in
// colourOf() and cell().
class Cop65Graphics : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    cop65TestMachine();
    for (int64_t o = 0; o < 256; ++o) cpu65_SetDPByte(o, 0);
    t_Color(0, 9, 0);  // foreground 9: blocks take colour 9
  }
  static void cop(int command) {
    mmu_SetByte(0x1001, command, 1);
    cpu65_PC = 0x1001;
    CaptureOutput quiet;
    cpu65_COPHook();
  }
  // The colour byte of a text cell.
  static int64_t colourOf(int64_t column, int64_t row) {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    const t_Window& w = t_WindowTable[0];
    // The text block holds characters in its first half and colours in its second, row by row;
    // column 4, row 4 lies 3 + 3 * TextWidth bytes into the colours.
    return t_memory[w.TextMemoryStart + (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2 + (column - 1) +
                    w.TextWidth * (row - 1)];
  }
};

// Two blocks share a text cell, one per nibble: block rows 6 and 7 both fall in text row 4 (7 / 2
// + 1). Plotting row 7 must leave the high nibble as it was.
TEST_F(Cop65Graphics, PlotSetsOneNibble) {
  const int64_t before = colourOf(4, 4);
  cpu65_Y = 3;
  cpu65_A = 7;  // odd: the lower block, the low nibble
  cop(0x0D);
  EXPECT_EQ(colourOf(4, 4), (before & 0xF0) | 9);
  EXPECT_EQ(cell(4, 4), 3);
  cpu65_A = 6;
  cop(0x0D);
  EXPECT_EQ(colourOf(4, 4), 0x99);
}

TEST_F(Cop65Graphics, LinesClipToTheGrid) {
  // Block columns 10 to 90 are cut at 79, so text columns 11 to 80 change and their neighbours
  // don't.
  cpu65_Y = 90;
  cpu65_SetDPByte(0x2C, 10);
  cpu65_A = 60;  // row 47: the lower block of text row 24
  cop(0x0E);
  for (int64_t column : {11, 50, 80}) EXPECT_EQ(colourOf(column, 24) & 0x0F, 9) << column;
  EXPECT_NE(colourOf(10, 24) & 0x0F, 9);
  EXPECT_NE(colourOf(81, 24) & 0x0F, 9);

  cpu65_Y = 2;
  cpu65_A = 5;
  cpu65_SetDPByte(0x2D, 2);
  cop(0x0F);  // rows 2 to 5 at column 2: cells 3 and 4 (rows 2-3, 4-5)
  EXPECT_EQ(colourOf(3, 2), 0x99);
  EXPECT_EQ(colourOf(3, 3), 0x99);
  EXPECT_NE(colourOf(3, 1) & 0x0F, 9);
}

TEST_F(Cop65Graphics, GrAndTextSetTheWindowCells) {
  cop(0x10);
  const int64_t gr[] = {0, 80, 20, 25, 0, 24};
  for (int64_t i = 0; i < 6; ++i) EXPECT_EQ(cpu65_GetDPByte(0x20 + i), gr[i]);
  cop(0x11);
  const int64_t text[] = {0, 80, 0, 25, 0, 24};
  for (int64_t i = 0; i < 6; ++i) EXPECT_EQ(cpu65_GetDPByte(0x20 + i), text[i]);
}

TEST_F(Cop65Graphics, ScrnOutsideGivesFF) {
  cpu65_Y = 200;
  cpu65_A = 200;
  CaptureOutput out;
  // Written out because cop() would swallow the line checked below; p = -1 becomes $FF in the
  // 8-bit A.
  mmu_SetByte(0x1001, 0x15, 1);
  cpu65_PC = 0x1001;
  cpu65_COPHook();
  EXPECT_EQ(cpu65_A, 0xFF);
  EXPECT_EQ(out.lines().back(), "cpu65_COP_15: Y = 200, A = 200, p = -1");
}

TEST_F(Cop65Graphics, HiResPointsAndLines) {
  int64_t width = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    width = t_WindowTable[0].Width;
  }
  cpu65_SetDPByte(0xE4, 12);
  cpu65_X = 10;
  cpu65_Y = 0;
  cpu65_A = 20;
  cpu65_B = 0;
  cop(0x49);  // HPLOT (10, 20)
  EXPECT_FALSE(cpu65_FlagV);
  EXPECT_EQ(cpu65_GetDPByte(0xE0), 10);
  EXPECT_EQ(cpu65_GetDPByte(0xE2), 20);
  // X takes the low byte of x and Y the high byte. Width is the first value outside, so the stored
  // point stays.
  cpu65_X = static_cast<uint8_t>(width & 0xFF);
  cpu65_Y = static_cast<uint8_t>(width >> 8);
  cop(0x49);  // x = Width: outside
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_EQ(cpu65_GetDPByte(0xE0), 10);
  cpu65_X = 14;
  cpu65_Y = 0;
  cop(0x4A);  // HPLOTTO from (10, 20) to (14, 20)
  EXPECT_EQ(cpu65_GetDPByte(0xE0), 14);
  cop(0x47);  // HFill2
  for (int64_t i = 0; i < 4; ++i) EXPECT_EQ(cpu65_GetDPByte(0xE0 + i), 0);
}

}  // namespace
}  // namespace tav
