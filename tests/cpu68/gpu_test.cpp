// Graphics instructions on a headless window 0: the settings and values of
// GPUSET and GPUGET, cells, cursor, lo-res blocks, pixels, lines,
// rectangles and ovals, and the GPU exception while window 0 is not
// initialised or a selector is unknown.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "cpu68_fixture.h"
#include "screen/graphics.h"
#include "screen/window.h"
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
  t_ResetMemoryState();  // no window 0, also after a test that made one
  const std::vector<std::vector<uint8_t>> programs = {
      {0x01, 0x35}, {0x01, 0x34, 0x05}, {0x01, 0x30, 0x01, 0xAE, 0x04}, {0x01, 0x31, 0xAE, 0x02, 0x11},
      {0x01, 0x36, 0x01, 0x01}, {0x01, 0x39, 0x01, 0x01, 0x11}, {0x01, 0x40, 0x01, 0x01},
      {0x01, 0x41, 0x01, 0x01}, {0x01, 0x42, 0x01, 0x01}, {0x01, 0x43, 0x01, 0x01},
      {0x01, 0x44, 0x01, 0x01}, {0x01, 0x45, 0x01, 0x01}, {0x01, 0x46, 0x01, 0x01, 0x11}};
  for (const auto& p : programs) {
    resetCore();
    cpu68_SetReg(1, 0x77);
    exec(p);
    EXPECT_TRUE(took(0xFFA8)) << ::testing::PrintToString(p);
    EXPECT_EQ(reg(1), 0x77) << ::testing::PrintToString(p);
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

// GPUCSET at a column or row the cursor cannot be moved to draws nothing
// (not at the cursor's column or row instead) and leaves the cursor; the
// window's edges themselves draw. GPUCGET answers 255 for the same places.
TEST_F(Cpu68GPU, CellSetOutsideTheWindowDrawsNothing) {
  struct Row {
    int column, row;
    bool inside;
  };
  const Row rows[] = {{0, 2, false},  {21, 2, false}, {5, 0, false},  {5, 11, false}, {21, 11, false},
                      {0, 0, false},  {255, 255, false}, {1, 1, true}, {20, 10, true}, {20, 1, true}};
  for (const Row& r : rows) {
    window();  // 20 x 10
    t_Htab(0, 3);
    t_Vtab(0, 4);
    const std::string before = t_GetScreen(0, "|");
    const uint8_t column = static_cast<uint8_t>(r.column), row = static_cast<uint8_t>(r.row);
    exec({0x01, 0x32, 0x1F, 0x58, 0x1F, column, 0x1F, row});  // GPUCSET 'X',column,row
    EXPECT_EQ(reg(cpu68_RegLastException), 0) << r.column << "," << r.row;
    EXPECT_EQ(reg(cpu68_RegScratch) & 0xFF, 0x58) << r.column << "," << r.row;
    EXPECT_EQ(t_Hpos(0), 3) << r.column << "," << r.row;
    EXPECT_EQ(t_Vpos(0), 4) << r.column << "," << r.row;
    exec({0x01, 0x33, 0x1F, column, 0x1F, row, 0x11});  // GPUCGET column,row,R1
    if (r.inside) {
      EXPECT_EQ(reg(1), 0x58) << r.column << "," << r.row;
    } else {
      EXPECT_EQ(t_GetScreen(0, "|"), before) << r.column << "," << r.row;
      EXPECT_EQ(reg(1), 0xFF) << r.column << "," << r.row;
    }
  }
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

// ---- pixels, lines, rectangles, ovals --------------------------------------------

using Points = std::set<std::pair<int64_t, int64_t>>;

// #word v as an operand.
std::vector<uint8_t> imm(uint16_t v) { return {0x2F, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }

// A 4-bit window 0 of 8 x 4 cells (64 x 64 pixels) cleared to 0, drawing in
// colour 9, the pen at (px, py).
void paletteWindow(int64_t px, int64_t py, int64_t columns = 8, int64_t rows = 4) {
  testing::initTestWindow(0, 4, columns, rows);
  t_Color(0, 9, 0);
  t_VideoGuard g(t_VideoLock);
  t_Window& w = testing::win(0);
  std::fill(t_memory.begin() + w.MemoryStart, t_memory.begin() + w.MemoryStart + w.Width * w.Height / 2, 0);
  w.PositionX = px;
  w.PositionY = py;
}

Points drawn() {
  Points out;
  for (int64_t y = 0; y < testing::win(0).Height; ++y)
    for (int64_t x = 0; x < testing::win(0).Width; ++x)
      if (testing::pixel(0, x, y) != 0) out.insert({x, y});
  return out;
}

std::pair<int64_t, int64_t> pen() {
  t_VideoGuard g(t_VideoLock);
  return {testing::win(0).PositionX, testing::win(0).PositionY};
}

// Every pixel of the box x0..x1, y0..y1 for which keep(x, y) holds.
template <typename F>
Points box(int64_t x0, int64_t y0, int64_t x1, int64_t y1, F keep) {
  Points out;
  for (int64_t y = y0; y <= y1; ++y)
    for (int64_t x = x0; x <= x1; ++x)
      if (keep(x, y)) out.insert({x, y});
  return out;
}

struct ShapeRow {
  const char* name;
  uint8_t index;  // the instruction's second byte
  std::pair<int64_t, int64_t> from;
  std::pair<int64_t, int64_t> to;
  Points expected;
  std::pair<int64_t, int64_t> penAfter;
};

void PrintTo(const ShapeRow& r, std::ostream* os) { *os << r.name; }

class Cpu68GPUShapes : public Cpu68Test, public ::testing::WithParamInterface<ShapeRow> {};

TEST_P(Cpu68GPUShapes, DrawFromThePen) {
  const ShapeRow& r = GetParam();
  paletteWindow(r.from.first, r.from.second);
  exec(cat({{0x01, r.index}, imm(static_cast<uint16_t>(r.to.first)), imm(static_cast<uint16_t>(r.to.second))}));
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
  EXPECT_EQ(drawn(), r.expected);
  EXPECT_EQ(pen(), r.penAfter);
  EXPECT_EQ(testing::pixel(0, r.expected.begin()->first, r.expected.begin()->second), 9u);
}

const auto kAll = [](int64_t, int64_t) { return true; };

INSTANTIATE_TEST_SUITE_P(
    Table, Cpu68GPUShapes,
    ::testing::Values(
        ShapeRow{"plot", 0x40, {20, 20}, {3, 5}, {{3, 5}}, {3, 5}},
        ShapeRow{"line", 0x41, {1, 1}, {4, 1}, box(1, 1, 4, 1, kAll), {4, 1}},
        ShapeRow{"line to the far corner", 0x41, {0, 0}, {0xFFFF, 0xFFFF},
                 box(0, 0, 63, 63, [](int64_t x, int64_t y) { return x == y; }), {0xFFFF, 0xFFFF}},
        ShapeRow{"rectangle", 0x42, {1, 1}, {4, 3},
                 box(1, 1, 4, 3, [](int64_t x, int64_t y) { return x == 1 || x == 4 || y == 1 || y == 3; }),
                 {1, 1}},
        ShapeRow{"filled rectangle upwards", 0x43, {4, 3}, {1, 1}, box(1, 1, 4, 3, kAll), {1, 3}},
        ShapeRow{"filled rectangle past the block", 0x43, {60, 62}, {0xFFFF, 0xFFFF}, box(60, 62, 63, 63, kAll),
                 {0xFFFF, 0xFFFF}}),
    [](const auto& info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

// A corner off the block: each edge still runs between the corners, the
// clipped outline shows, and the pen ends back at the start.
TEST_F(Cpu68GPU, ARectanglePastTheBlockDrawsItsClippedOutline) {
  paletteWindow(100, 100, 20, 10);  // 160 x 160 pixels
  exec(cat({{0x01, 0x42}, imm(200), imm(50)}));  // GPURECT 200,50
  EXPECT_EQ(drawn(), box(100, 50, 159, 100, [](int64_t x, int64_t y) { return x == 100 || y == 50 || y == 100; }));
  EXPECT_EQ(pen(), (std::pair<int64_t, int64_t>{100, 100}));
}

// A line that ends off the block leaves the pen at its end: the next line
// starts there, not at the last pixel shown.
TEST_F(Cpu68GPU, LinesChainThroughAnEndOffTheBlock) {
  paletteWindow(0, 0, 20, 10);
  g_Line(0, 10, 10, 200, 10);
  g_Line(0, 200, 10, 10, 100);
  const Points expected = drawn();
  paletteWindow(0, 0, 20, 10);
  exec(cat({{0x01, 0x40}, imm(10), imm(10)}));   // GPUPLOT 10,10
  exec(cat({{0x01, 0x41}, imm(200), imm(10)}));  // GPULINE 200,10
  exec(cat({{0x01, 0x41}, imm(10), imm(100)}));  // GPULINE 10,100
  EXPECT_EQ(drawn(), expected);
  EXPECT_EQ(pen(), (std::pair<int64_t, int64_t>{10, 100}));
}

// A filled oval leaves the pen at the end of its walk's last line (its
// middle row, from the right column back to the left), whether that line
// lies inside the block or not: across the bottom edge, across the right
// one, and wholly below the block, where nothing is drawn.
TEST_F(Cpu68GPU, AFilledOvalLeavesThePenAtItsLastLine) {
  struct Row {
    const char* name;
    std::pair<int64_t, int64_t> from, to, pen;
  };
  const Row rows[] = {
      {"across the bottom edge", {100, 600}, {300, 700}, {100, 650}},
      {"across the right edge", {600, 100}, {700, 300}, {600, 200}},
      {"below the block", {100, 700}, {300, 800}, {100, 750}},
  };
  for (const Row& r : rows) {
    paletteWindow(r.from.first, r.from.second, 80, 40);  // 640 x 640 pixels
    exec(cat({{0x01, 0x45}, imm(static_cast<uint16_t>(r.to.first)), imm(static_cast<uint16_t>(r.to.second))}));
    EXPECT_EQ(reg(cpu68_RegLastException), 0) << r.name;
    EXPECT_EQ(pen(), r.pen) << r.name;
  }
}

// The ellipse's geometry is the toolkit's: the instruction must hand it the
// box between the pen and its operands.
TEST_F(Cpu68GPU, OvalsUseTheBoxFromThePen) {
  for (uint8_t index : {0x44, 0x45}) {
    paletteWindow(2, 3);
    (index == 0x44 ? g_DrawOval : g_FillOval)(0, 2, 3, 20, 12);
    const Points expected = drawn();
    paletteWindow(2, 3);
    exec(cat({{0x01, index}, imm(20), imm(12)}));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(drawn(), expected) << int{index};
  }
}

TEST_F(Cpu68GPU, PixelColourAndFlags) {
  paletteWindow(0, 0);
  exec(cat({{0x01, 0x40}, imm(30), imm(40)}));  // GPUPLOT 30,40
  cpu68_SetReg(1, -1);
  exec(cat({{0x01, 0x46}, imm(30), imm(40), {0x11}}));  // GPUSCRN 30,40,R1
  EXPECT_EQ(reg(1) & 0xFF, 9);
  EXPECT_EQ(flags(), 0);
  exec(cat({{0x01, 0x46}, imm(0xFFFF), imm(40), {0x11}}));  // outside the block
  EXPECT_EQ(reg(1) & 0xFF, 0);
  EXPECT_EQ(flags(), cpu68_SR_Z);
  EXPECT_EQ(reg(cpu68_RegLastException), 0);
}

}  // namespace
}  // namespace tav
