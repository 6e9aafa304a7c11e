// VM strings, catalog information in memory, and the shared text buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/diag.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

using namespace tav;

namespace {

class VMStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_ResetMap();
    CaptureOutput quiet;
    ASSERT_TRUE(mmu_Init(6, 16));
    for (int64_t i = 0; i < 0x400; ++i) mmu_SetByte(kAt + i, 0xEE, 1);
    FSError = 0;
  }
  static constexpr int64_t kAt = 0x3000;

  static std::vector<int64_t> bytesAt(int64_t address, int count) {
    std::vector<int64_t> out;
    for (int i = 0; i < count; ++i) out.push_back(mmu_GetByte(address + i, 1));
    return out;
  }
};

}  // namespace

TEST_F(VMStringTest, LatinTextRoundTrips) {
  mmu_SetString(kAt, "Grüße aus Köln");
  EXPECT_EQ(mmu_GetByte(kAt, 1), 14);
  EXPECT_EQ(mmu_GetByte(kAt + 3, 1), 0xFC);  // ü as one byte
  EXPECT_EQ(mmu_GetString(kAt), "Grüße aus Köln");
  EXPECT_EQ(FSError, 0);
}

// A program gets one byte per character: the text composed first, so a
// decomposed accent stays on its letter; then the code that stands for the
// character on the screen, the euro sign as 164 as in the documents. A
// character with no code of its own is 127, the mark the listing shows,
// never a low byte that names another file (Ł is no A, ě no ESC).
TEST_F(VMStringTest, CharactersAreComposedThenGivenTheirOwnCode) {
  struct Row {
    std::string text;
    std::vector<int64_t> bytes;  // length byte first
  };
  const std::vector<Row> rows = {
      {"\u20ACuro", {4, 164, 'u', 'r', 'o'}},
      {"O\u0308l", {2, 0xD6, 'l'}},                  // decomposed Ö
      {"\u00D6l", {2, 0xD6, 'l'}},                   // composed Ö
      {"e\u0301x", {2, 0xE9, 'x'}},                  // é
      {"\u00A4", {1, 164}},                         // ¤ stays 164
      {"\u0085\u00A0", {2, 0x85, 0xA0}},            // a control and the no-break space are themselves
      {"\u0141odz", {4, 127, 'o', 'd', 'z'}},        // Ł: not A
      {"\u011B\u010D\u0100", {3, 127, 127, 127}},   // ě č Ā: not ESC, CR, NUL
      {"\u0152uvre", {5, 127, 'u', 'v', 'r', 'e'}},  // Œ: the screen writes letters for it
      {"\u00C6", {1, 127}},                         // Æ: the same
      {"\u2019\u201C", {2, 127, 127}},              // ’ “: look-alikes of ´ and "
      {"\u03A9", {1, 127}},                         // beyond the screen's set
      {"q\u0323x", {2, 127, 'x'}},                  // a mark that does not compose
      {std::string("a\xFF" "b"), {3, 'a', 127, 'b'}},  // no UTF-8
  };
  for (const Row& r : rows) {
    mmu_SetString(kAt, r.text);
    EXPECT_EQ(bytesAt(kAt, static_cast<int>(r.bytes.size())), r.bytes) << r.text;
  }
}

TEST_F(VMStringTest, LongTextsAreCutAt255WithAnError) {
  mmu_SetString(kAt, std::string(255, 'a'));
  EXPECT_EQ(mmu_GetByte(kAt, 1), 255);
  EXPECT_EQ(mmu_GetString(kAt), std::string(255, 'a'));
  EXPECT_EQ(FSError, 0);

  mmu_SetString(kAt, std::string(250, 'b') + std::string(50, 'c'));
  EXPECT_EQ(mmu_GetByte(kAt, 1), 255);
  EXPECT_EQ(mmu_GetString(kAt), std::string(250, 'b') + std::string(5, 'c'));
  EXPECT_EQ(mmu_GetByte(kAt + 256, 1), 0xEE);  // nothing beyond the 255th
  EXPECT_EQ(FSError, 176);
}

TEST_F(VMStringTest, EmptyAndMissingStrings) {
  mmu_SetString(kAt, "");
  EXPECT_EQ(bytesAt(kAt, 2), (std::vector<int64_t>{0, 0xEE}));
  EXPECT_EQ(mmu_GetString(kAt), "");
  mmu_SetByte(0, 3, 1);
  EXPECT_EQ(mmu_GetString(0), "");  // address 0 stands for no string
  CaptureOutput cap;
  EXPECT_EQ(mmu_GetString(0x4000000), "");   // unmapped length byte
  EXPECT_EQ(mmu_GetString(-5), "");          // out of the address space
  EXPECT_EQ(cap.lines().size(), 1u);         // the range line of that read
}

TEST_F(VMStringTest, UnreadableBytesAreLeftOut) {
  // The last two characters would lie past the end of cpu_memory's map.
  const int64_t at = 0x3FFFFFD;
  mmu_SetByte(at, 4, 1);
  mmu_SetByte(at + 1, 'x', 1);
  mmu_SetByte(at + 2, 'y', 1);
  EXPECT_EQ(mmu_GetString(at), "xy");
}

TEST_F(VMStringTest, CatInfoWritesStringsAndFlags) {
  f_CatItem item;
  item.Name = "demo.obj";
  item.Size = 123456;
  item.KindNum = 0x102;
  item.ReadOnly = true;
  item.ModifiedStr = "01.02.2026 10:11:12";

  struct Row {
    int64_t type;
    std::vector<int64_t> bytes;
  };
  const std::vector<Row> rows = {
      {1, {8, 'd', 'e', 'm', 'o'}},
      {4, {0x02, 0xFF, 0xFF, 0xFF, 0xEE}},
      {5, {6, '1', '2', '3', '4'}},
      {8, {0x00, 0xFF, 0xFF, 0xFF, 0xEE}},
      {11, {0x01, 0xFF, 0xFF, 0xFF, 0xEE}},
      {10, {19, '0', '1', '.', '0'}},
  };
  for (const Row& r : rows) {
    for (int64_t i = 0; i < 8; ++i) mmu_SetByte(kAt + i, 0xEE, 1);
    FSError = 99;
    EXPECT_TRUE(cpu_CatInfo(item, r.type, kAt)) << r.type;
    EXPECT_EQ(bytesAt(kAt, 5), r.bytes) << r.type;
    EXPECT_EQ(FSError, 0);
  }
  EXPECT_TRUE(cpu_CatInfo(item, 5, kAt));
  EXPECT_EQ(mmu_GetString(kAt), "123456");
}

TEST_F(VMStringTest, CatInfoRefusesUnknownTypes) {
  f_CatItem item;
  for (int64_t type : {0, 14}) {
    CaptureOutput cap;
    EXPECT_FALSE(cpu_CatInfo(item, type, kAt));
    EXPECT_EQ(bytesAt(kAt, 5), (std::vector<int64_t>{0, 0, 0, 0, 0xEE}));
    EXPECT_EQ(FSError, 7);
    EXPECT_EQ(cap.lines(), std::vector<std::string>{"cpu_CatInfo: Illegal info type #" +
                                                    std::to_string(type) + "."});
  }
}

TEST(TextBuffer, IsFirstInFirstOut) {
  cpu_TextBufferClear();
  EXPECT_EQ(cpu_TextBufferTake(), -1);
  cpu_TextBufferAppend("AB\r");
  cpu_TextBufferAppendByte(0xFF);
  EXPECT_EQ(cpu_TextBufferLength(), 4);
  EXPECT_EQ(cpu_TextBufferTake(), 0x41);
  cpu_TextBufferAppend("C");
  EXPECT_EQ(cpu_TextBufferTake(), 0x42);
  EXPECT_EQ(cpu_TextBufferTake(), 0x0D);
  EXPECT_EQ(cpu_TextBufferTake(), 0xFF);
  EXPECT_EQ(cpu_TextBufferTake(), 'C');
  EXPECT_EQ(cpu_TextBufferTake(), -1);

  cpu_TextBufferAppend("old");
  cpu_TextBufferReplace("new");
  EXPECT_EQ(cpu_TextBufferTake(), 'n');
  cpu_TextBufferClear();
  EXPECT_EQ(cpu_TextBufferLength(), 0);
  EXPECT_EQ(cpu_TextBufferTake(), -1);
}
