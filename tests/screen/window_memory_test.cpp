// The toolkit's memory set-up, the window table after it, the palette, the
// overlapping byte move and the memory report.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "screen/menuitems.h"
#include "windowsystem_fixture.h"

namespace tav {
namespace {

// Checks the toolkit's memory set-up and what builds on it: the menu-action table, the removal of
// menu items, the overlapping byte move and the memory report. The fixture leaves memory not yet
// set up, so a test calls t_InitMemory or t_EnsureInitMemory itself, or lets t_InitWindow run
// first and reads the report afterwards. Tests that check printed lines create CaptureOutput
// before that first call, since the set-up prints only once. The palette test alone needs no
// fixture.
PlatformMenuItem titled(const char* title) {
  PlatformMenuItem m;
  m.title = title;
  return m;
}

using MemorySetUpTest = WindowSystemTest;

TEST_F(MemorySetUpTest, FillsMemoryWithFFAndResetsEveryRecordOnce) {
  CaptureOutput out;
  t_InitMemory();
  ASSERT_TRUE(t_MemoryInitialized);
  // 16 MiB plus 15 bytes: the highest address the program may use stays 0xFFFFFF, yet the extra
  // bytes must be filled with 0xFF too.
  EXPECT_EQ(t_memory.size(), 0x100000Fu);
  EXPECT_TRUE(std::all_of(t_memory.begin(), t_memory.end(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(t_param_highmemory, 0xFFFFFF);
  for (int n = 0; n < 8; ++n) {
    // record() returns a copy taken under t_VideoLock, so the checks below hold no lock.
    t_Window w = record(n);
    EXPECT_FALSE(w.Initialized);
    EXPECT_TRUE(w.VerticalBlank);
    EXPECT_EQ(w.MemoryStart, -1);
    EXPECT_EQ(w.TextMemoryStart, -1);
    EXPECT_EQ(w.RefreshRate, 30);
    EXPECT_EQ(w.TextRedirectOutput, 1);
    EXPECT_EQ(w.RGBColorBorder, (t_RGBColor{255, 0, 0, 0}));
    EXPECT_EQ(w.Font, t_EmptyFont());
  }
  EXPECT_EQ(out.lines().front(), "t_InitMemory: Start.");
  EXPECT_EQ(out.lines().back(), "t_InitMemory: End.");
  // The menu-action rows: 200-231, then 110-114, Action = Tag.
  ASSERT_EQ(t_MenuActionTable.size(), 37u);
  EXPECT_EQ(t_MenuActionTable.front().Tag, 200);
  // Tags 200 to 231 make 32 rows, indices 0 to 31, so 110 starts at index 32 and five more rows
  // give 37.
  EXPECT_EQ(t_MenuActionTable[31].Tag, 231);
  EXPECT_EQ(t_MenuActionTable[32].Tag, 110);
  EXPECT_EQ(t_MenuActionTable.back().Tag, 114);
  EXPECT_EQ(hb_->textViewFont(8), "DejaVu Sans Mono 12");

  out.clear();
  // A marker unlike the 0xFF fill: a second set-up that ran in full would overwrite it, print
  // again and add rows to the table.
  t_memory[5] = 1;
  t_InitMemory();
  t_EnsureInitMemory();
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(t_memory[5], 1);
  EXPECT_EQ(t_MenuActionTable.size(), 37u);
}

TEST_F(MemorySetUpTest, ConcurrentFirstCallsCreateTheTableOnce) {
  CaptureOutput out;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([] { t_EnsureInitMemory(); });
  // Every thread must be joined before the output and the table are read.
  for (auto& t : threads) t.join();
  EXPECT_TRUE(t_MemoryInitialized);
  auto lines = out.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "t_InitMemory: Start."), 1);
  EXPECT_EQ(t_MenuActionTable.size(), 37u);
}

TEST_F(MemorySetUpTest, RemovesTheStandardEditAndWindowItemsItDoesNotWant) {
  std::vector<PlatformMenuItem> menus(2);
  menus[0].title = "Edit";
  // The untitled last item has to go as well; of these four only "Copy" stays.
  for (const char* t : {"Copy", "Emoji & Symbols", "Start Dictation…", ""}) menus[0].items.push_back(titled(t));
  menus[1].title = "Window";
  for (const char* t : {"Minimize", "Tile Window to Left of Screen"}) menus[1].items.push_back(titled(t));
  // The menus must be in place before t_InitMemory, which edits the platform's menus as part of
  // its one run.
  hb_->menuSet(menus);
  CaptureOutput out;
  t_InitMemory();
  auto now = hb_->menuGet();
  ASSERT_EQ(now[0].items.size(), 1u);
  EXPECT_EQ(now[0].items[0].title, "Copy");
  ASSERT_EQ(now[1].items.size(), 1u);
  EXPECT_EQ(now[1].items[0].title, "Minimize");
  auto lines = out.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*** Found Window Menu Item Tile Window to Left of Screen"),
            lines.end());
}

TEST_F(MemorySetUpTest, WithTheProgramsOwnMenuNoLookupMisses) {
  // The German menus alone: no "Edit" or "Window" menu to search, and no
  // line about one that is missing.
  hb_->menuSet(t_MainMenuDefinition());
  CaptureOutput out;
  t_InitMemory();
  EXPECT_EQ(out.text().find("not found"), std::string::npos) << out.text();
  EXPECT_EQ(hb_->menuGet().size(), t_MainMenuDefinition().size());
}

TEST(Palette, EntriesAndOutOfRangeIndices) {
  EXPECT_EQ(t_PaletteColor(5), (t_RGBColor{255, 0x54, 0x54, 0x54}));
  EXPECT_EQ(t_PaletteColor(7), (t_RGBColor{255, 0x00, 0x80, 0xFF}));
  EXPECT_EQ(t_PaletteColor(15), (t_RGBColor{255, 0xFF, 0xFF, 0xFF}));
  // Indices just outside 0 to 15, on either side, give black with a leading 255 instead of reading
  // past the table.
  EXPECT_EQ(t_PaletteColor(16), (t_RGBColor{255, 0, 0, 0}));
  EXPECT_EQ(t_PaletteColor(-1), (t_RGBColor{255, 0, 0, 0}));
  // The first member lands in the lowest byte: 1 + 2·256 + 3·65536 + 4·16777216.
  EXPECT_EQ(t_RGBColorValue(t_RGBColor{1, 2, 3, 4}), 0x04030201u);
}

TEST_F(MemorySetUpTest, MoveMemoryBlockHandlesOverlapBothWays) {
  t_InitMemory();
  // Puts 1 to 12 at addresses 100 to 111; refilled before each case because a move changes the
  // bytes.
  auto fill = [] {
    for (int i = 0; i < 12; ++i) t_memory[100 + i] = static_cast<uint8_t>(i + 1);
  };
  fill();
  // Source, destination, count. Copying upwards byte by byte would smear the first 1 over the
  // whole range; the 12 at 111 lies outside the move and must stay.
  t_MoveMemoryBlock(100, 101, 10);
  EXPECT_EQ(std::vector<uint8_t>(t_memory.begin() + 100, t_memory.begin() + 112),
            (std::vector<uint8_t>{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
  fill();
  t_MoveMemoryBlock(101, 100, 10);
  EXPECT_EQ(std::vector<uint8_t>(t_memory.begin() + 100, t_memory.begin() + 112),
            (std::vector<uint8_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12}));
  fill();
  t_MoveMemoryBlock(100, 105, 0);
  // A zero or negative count moves nothing, so address 105 keeps its 6.
  t_MoveMemoryBlock(100, 105, -3);
  t_MoveMemoryBlock(t_MemorySize - 2, 0, 5);  // past the end: refused
  EXPECT_EQ(t_memory[105], 6);
  EXPECT_EQ(t_memory[0], 0xFF);
}

TEST_F(MemorySetUpTest, ReportWithoutWindowsHasTheTopLineAndTheFreeMemory) {
  EXPECT_EQ(t_MemoryMap(""),
            "00FF.FFFF           = Oberste Speicheradresse (t_param_topMemory) (16.384 K)\r"
            "0000.0000-00FF.FFFF = Freier Anwenderspeicher (t_param_highmemory) (16.384 K)");
}

TEST_F(MemorySetUpTest, ReportOfTheWordProcessorsTwoWindows) {
  t_InitWindow(0, 24, 120, 50, 8, "MenloRegular 8x16.font");
  t_InitWindow(1, 4, true, 200, 368, 16, 16, t_EmptyFont(), true);
  // Blocks stack downwards from the top in whole 4 K pages. Window 0 needs 960 x 800 x 3 =
  // 2,304,000 bytes, 2,250 K, which rounds up to 2,252 K; window 1 needs 200 x 368 / 2 = 36,800
  // bytes, so 36 K. With its empty font window 1 has no text line. The sizes below the top line
  // add up to 16,384 K.
  EXPECT_EQ(t_MemoryMap(""),
            "00FF.FFFF           = Oberste Speicheradresse (t_param_topMemory) (16.384 K)\r"
            "00DC.D000-00FF.FFFF = Grafik Fenster #0: 960 x 800 Pixeln x 24 Bit (2.252 K)\r"
            "00DC.A000-00DC.CFFF = Text   Fenster #0: 120 x 50 Zeichen (12 K)\r"
            "00DC.1000-00DC.9FFF = Grafik Fenster #1: 200 x 368 Pixeln x 4 Bit (36 K)\r"
            "0000.0000-00DC.0FFF = Freier Anwenderspeicher (t_param_highmemory) (14.084 K)");
  EXPECT_EQ(t_MemoryMap("$").substr(0, 10), "$00FF.FFFF");
}

TEST_F(MemorySetUpTest, ReportHasNoFreeLineAboveBlocksThatReachTheTop) {
  initTextWindow(0, 8, 10, 4);  // 80 x 64 pixels, 5,120 bytes
  initTextWindow(1, 8, 10, 4);
  // Window 0 again: window 1 moves up to $FFFFFF; window 0 below it.
  t_InitWindow(0, 8, true, 64, 64, 0, 0, t_EmptyFont(), true);
  std::string map = t_MemoryMap("");
  // Three blocks, the top line and the free user memory: nothing more.
  EXPECT_EQ(std::count(map.begin(), map.end(), '\r'), 4) << map;
  EXPECT_EQ(record(1).MemoryEnd, 0xFFFFFF);
}

}  // namespace
}  // namespace tav
