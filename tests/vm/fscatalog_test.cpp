// The catalog services: loading the current folder, the listing in the
// shared text buffer, and one field of one entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The prefix was checked when it was set; a folder on it swapped for a link
// since then lists nothing outside the root. Links that stay inside are
// still followed, with openat2 and with the walk.
TEST_F(CatalogServices, AFolderSwappedForALinkListsNothingOutside) {
  namespace fs = std::filesystem;
  std::ofstream(sandbox_ / "outside" / "ONLYOUTSIDE") << "o";
  fs::create_directories(hostPath("d"));
  fs::create_directories(hostPath("inner"));
  writeHost("d/in.txt", "i");
  writeHost("inner/inner.txt", "i");
  struct Row {
    fs::path target;        // what "d" becomes a link to
    bool loaded;            // FSCatLoad lists a folder
    const char* firstName;  // of the entries it lists
  };
  const std::vector<Row> rows = {
      {sandbox_ / "outside", false, ""},
      {"../outside", false, ""},
      {"inner/../../outside", false, ""},
      {hostPath("inner"), false, ""},  // absolute, though inside: never followed
      {"inner", true, "inner.txt"},
  };
  for (bool walk : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.target.string() + (walk ? " (walk)" : ""));
      FSResolveByWalk = walk;
      FSPrefix = root_;
      ASSERT_TRUE(FSSetPrefix(str(0x3000, root_ + "d/")));
      fs::rename(hostPath("d"), hostPath("d.real"));
      fs::create_directory_symlink(r.target, hostPath("d"));
      CaptureOutput quiet;
      EXPECT_EQ(FSCatLoad(str(0x3100, "")), r.loaded);
      EXPECT_EQ(FSError, r.loaded ? 0 : 11);
      for (const f_CatItem& item : f_CatItems) EXPECT_NE(item.Name, "ONLYOUTSIDE");
      if (r.loaded) {
        ASSERT_EQ(f_CatItems.size(), 1u);
        EXPECT_EQ(f_CatItems[0].Name, r.firstName);
        EXPECT_EQ(f_CatItems[0].Path, root_ + "d/");
        FSCatToBuf();
        const std::string listing = takeBuffer();
        EXPECT_EQ(listing.substr(0, root_.size() + 4), root_ + "d/\r\r");
        EXPECT_EQ(listing.find("ONLYOUTSIDE"), std::string::npos);
      }
      fs::remove(hostPath("d"));
      fs::rename(hostPath("d.real"), hostPath("d"));
    }
  }
  FSResolveByWalk = false;
}

}  // namespace
}  // namespace tav
