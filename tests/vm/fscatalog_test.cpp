// The catalog services: loading the current folder, the listing in the
// shared text buffer, and one field of one entry.
#include <gtest/gtest.h>

#include <string>

#include "fs_fixture.h"
#include "screen/catalog.h"

namespace tav {
namespace {

std::string takeBuffer() {
  std::string bytes;
  for (int64_t b = cpu_TextBufferTake(); b >= 0; b = cpu_TextBufferTake())
    bytes.push_back(static_cast<char>(b));
  return bytes;
}

class CatalogServices : public FSServicesTest {
 protected:
  void SetUp() override {
    FSServicesTest::SetUp();
    f_CatResetState();
    std::filesystem::remove(hostPath("sub"));
  }
  void TearDown() override {
    f_CatResetState();
    FSServicesTest::TearDown();
  }
};

TEST_F(CatalogServices, ListingLayout) {
  writeHost("b.txt", "12");
  writeHost("A.obj", "1");
  writeHost("c", "");
  CaptureOutput quiet;
  ASSERT_TRUE(FSCatLoad(str(0x3000, "")));
  ASSERT_EQ(f_CatItems.size(), 3u);
  cpu_TextBufferReplace("old");
  ASSERT_TRUE(FSCatToBuf());
  std::string expected = root_ + "\r\r" + f_CatHeader(true, 80, false) + "\r";
  for (const char* name : {"A.obj", "b.txt", "c"}) {
    if (expected.back() != '\r') expected += '\r';
    expected += f_CatStr(f_FileAttributes(hostPath(name)), 80, false);
  }
  EXPECT_EQ(takeBuffer(), stringtotext(expected, false).Elements);
  EXPECT_EQ(FSError, 0);
}

TEST_F(CatalogServices, StatesAndFailures) {
  CaptureOutput quiet;
  cpu_TextBufferReplace("kept");
  EXPECT_FALSE(FSCatToBuf());
  EXPECT_EQ(FSError, 12);
  EXPECT_EQ(takeBuffer(), "kept");

  ASSERT_TRUE(FSCatLoad(str(0x3000, "")));  // an empty folder
  EXPECT_FALSE(FSCatToBuf());
  EXPECT_EQ(FSError, 0);
  EXPECT_EQ(takeBuffer(), root_ + "\r\r");

  FSPrefix = root_ + "missing/";
  EXPECT_FALSE(FSCatLoad(0x3000));
  EXPECT_EQ(FSError, 11);

  // A character above U+00FF in the prefix becomes the byte 127.
  std::filesystem::create_directories(hostPath("\xE6\x96\x87"));
  FSPrefix = root_ + "\xE6\x96\x87/";
  ASSERT_TRUE(FSCatLoad(0x3000));
  FSCatToBuf();
  EXPECT_EQ(takeBuffer(), root_ + "\x7F/\r\r");
}

TEST_F(CatalogServices, InfoOfOneEntry) {
  writeHost("one", "x");
  writeHost("two", "xy");
  CaptureOutput out;
  ASSERT_TRUE(FSCatLoad(str(0x3000, "")));
  EXPECT_TRUE(FSCatInfo(1, 5, 0x200));
  EXPECT_EQ(mmu_GetString(0x200), "2");
  EXPECT_FALSE(FSCatInfo(2, 1, 0x200));
  EXPECT_EQ(FSError, 14);
  EXPECT_EQ(out.lines().back(), "FSCatInfo: Entry #2 does not exist.");
  EXPECT_FALSE(FSCatInfo(-1, 1, 0x200));
  EXPECT_FALSE(FSCatInfo(0, 14, 0x200));
  EXPECT_EQ(FSError, 7);
}

TEST_F(CatalogServices, FilterReplacesWhatTheSelectorShowed) {
  writeHost("p.obj", "");
  writeHost("t.txt", "");
  CaptureOutput quiet;
  f_CatFirstVisible = 5;
  f_CatSelected = 3;
  const std::string type = f_FileAttributes(hostPath("t.txt")).FileType;
  ASSERT_TRUE(FSCatLoad(str(0x3000, type)));
  ASSERT_EQ(f_CatItems.size(), 1u);
  EXPECT_EQ(f_CatItems[0].Name, "t.txt");
  EXPECT_EQ(f_CatFirstVisible, 0);
  EXPECT_EQ(f_CatSelected, -1);
}

}  // namespace
}  // namespace tav
