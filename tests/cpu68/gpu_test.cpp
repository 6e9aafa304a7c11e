// Graphics instructions on a headless window 0: the settings and values of
// GPUSET and GPUGET, cells, cursor and lo-res blocks, and the GPU exception
// while window 0 is not initialised or a selector is unknown.
#include <gtest/gtest.h>

#include "cpu68_fixture.h"
#include "tests/screen/output_testing.h"

namespace tav {
namespace {

class Cpu68GPU : public Cpu68Test {
 protected:
  void window() {
    testing::initTestWindow(0, 24, 20, 10);
    out.clear();
  }
};

TEST_F(Cpu68GPU, EveryInstructionNeedsWindowZero) {
  const std::vector<std::vector<uint8_t>> programs = {
      {0x01, 0x35}, {0x01, 0x34, 0x05}, {0x01, 0x30, 0x01, 0xAE, 0x04}, {0x01, 0x31, 0xAE, 0x02, 0x11},
      {0x01, 0x36, 0x01, 0x01}, {0x01, 0x39, 0x01, 0x01, 0x11}};
  for (const auto& p : programs) {
    resetCore();
    exec(p);
    EXPECT_TRUE(took(0xFFA8)) << ::testing::PrintToString(p);
  }
}

TEST_F(Cpu68GPU, SettingsAndValues) {
  window();
  exec({0x01, 0x30, 0x1F, 0x1E, 0xAE, 0x04});  // GPUSET #$1E,4: colours
  EXPECT_EQ(testing::win(0).TextColor, 0x1E);
  exec({0x01, 0x31, 0xAE, 0x04, 0x11});  // GPUGET 4,R1
  EXPECT_EQ(reg(1), 0x1E);
  exec({0x01, 0x31, 0xAE, 0x02, 0x11});  // text width
  EXPECT_EQ(reg(1), 20);
  exec({0x01, 0x30, 0x3F, 0x80, 0x11, 0x22, 0x33, 0xAE, 20});  // GPUSET #$80112233,20
  exec({0x01, 0x31, 0xAE, 20, 0x11});
  EXPECT_EQ(reg(1), 0x80112233);
  exec({0x01, 0x30, 0x3F, 0x00, 0x01, 0x23, 0x45, 0xAE, 22});  // pen x, cut to 16 bits
  exec({0x01, 0x31, 0xAE, 22, 0x11});
  EXPECT_EQ(reg(1), 0x2345);
  exec({0x01, 0x30, 0x1F, 0xFF, 0xAE, 0x05});  // inverse on
  exec({0x01, 0x31, 0xAE, 0x05, 0x11});
  EXPECT_EQ(reg(1), 255);
  exec({0x01, 0x31, 0xAE, 14, 0x11});  // no such value
  EXPECT_TRUE(took(0xFFA8));
  exec({0x01, 0x30, 0x01, 0xAE, 3});  // no such setting
  EXPECT_TRUE(took(0xFFA8));
}

TEST_F(Cpu68GPU, CellsAndCursor) {
  window();
  t_Htab(0, 3);
  t_Vtab(0, 4);
  exec({0x01, 0x32, 0x1F, 0x41, 0x05, 0x02});  // GPUCSET 'A',5,2
  EXPECT_EQ(t_ScrnAsc(0, 5, 2), 0x41);
  EXPECT_EQ(t_Hpos(0), 3);
  EXPECT_EQ(t_Vpos(0), 4);
  EXPECT_EQ(reg(cpu68_RegScratch) & 0xFF, 0x41);
  exec({0x01, 0x33, 0x05, 0x02, 0x11});  // GPUCGET 5,2,R1
  EXPECT_EQ(reg(1), 0x41);
  exec({0x01, 0x33, 0x1F, 200, 0x1F, 200, 0x11});  // outside the text area
  EXPECT_EQ(reg(1), 0xFF);
  EXPECT_EQ(flags(), cpu68_SR_N);
  exec({0x01, 0x34, 0x1F, 0x5A});  // GPUCHAR 'Z' at the cursor
  EXPECT_EQ(t_ScrnAsc(0, 3, 4), 0x5A);
  EXPECT_EQ(t_Hpos(0), 4);
  exec({0x01, 0x35});  // GPUCRSR
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
}

TEST_F(Cpu68GPU, LoResRunsRiseOrDrawNothing) {
  window();
  const std::string before = t_GetScreen(0, "|");
  exec({0x01, 0x37, 0x1F, 10, 0x05, 0x02});  // GPUCHLIN 10,5,2: the end below the start
  exec({0x01, 0x38, 0x1F, 10, 0x05, 0x02});  // GPUCVLIN likewise
  EXPECT_EQ(t_GetScreen(0, "|"), before);
  exec({0x01, 0x39, 0x1F, 250, 0x1F, 250, 0x11});  // GPUCSCRN outside
  EXPECT_EQ(reg(1), 0xFF);
  exec({0x01, 0x36, 0x02, 0x03});  // GPUCPLOT 2,3
  exec({0x01, 0x39, 0x02, 0x03, 0x11});
  EXPECT_EQ(reg(1), t_Scrn(0, 2, 3) >= 0 && t_Scrn(0, 2, 3) <= 15 ? t_Scrn(0, 2, 3) : 255);
}

}  // namespace
}  // namespace tav
