// The catalog services: loading the current folder, the listing in the
// shared text buffer, and one field of one entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/vm/output_lines.h"
#include "fs_fixture.h"
#include "screen/catalog.h"
#include "tools/text.h"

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

  // A character without a code in the prefix gives 127, as in every name
  // a program gets (U+6587 gives $7F, not its low byte $87).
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
  EXPECT_EQ(lastLine(out), "FSCatInfo: Entry #2 does not exist.");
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


// Each name FSCatInfo hands out opens with FSOpen the very file it was
// listed for: composed, decomposed and euro names included, while a "¤"
// name stays reachable as it always was; the listing carries the same bytes.
TEST_F(CatalogServices, HandedOutNamesOpenTheirFiles) {
  struct Row {
    std::string host;     // the name on the disk
    std::string program;  // the bytes the program gets, as Latin-1 characters
  };
  const std::vector<Row> rows = {
      {"\u00C4pfel.txt", "\u00C4pfel.txt"},
      {"U\u0308bersicht.txt", "\u00DCbersicht.txt"},
      {"\u20ACuro.txt", "\u00A4uro.txt"},
      {"\u00A4.txt", "\u00A4.txt"},
  };
  for (const Row& r : rows) writeHost(r.host, r.host);
  CaptureOutput out;
  ASSERT_TRUE(FSCatLoad(str(0x3000, "")));
  ASSERT_EQ(f_CatItems.size(), rows.size());
  ASSERT_TRUE(FSCatToBuf());
  const std::string listing = takeBuffer();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::string host = f_CatItems[k].Name;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.host == host; });
    ASSERT_NE(row, rows.end()) << host;
    ASSERT_TRUE(FSCatInfo(static_cast<int64_t>(k), 1, 0x3100));
    EXPECT_EQ(mmu_GetString(0x3100), row->program);
    EXPECT_NE(listing.find(stringtotext(row->program, false).Elements), std::string::npos) << host;
    FSResetFileTable();
    ASSERT_TRUE(FSOpen(1, 1, 0x3100)) << out.text();
    EXPECT_EQ(FSSlot(1).Buffer.Elements, host);
  }
}

// Twins that differ only in composition: a program gets both as the same
// bytes, which open the composed one; no writer makes or replaces a
// look-alike; and where only look-alikes stand, none of them is meant.
TEST_F(CatalogServices, EquivalentTwinsAreOneNameToAProgram) {
  const std::string composed = "\u00D6l.txt", decomposed = "O\u0308l.txt";
  writeHost(composed, "nfc");
  writeHost(decomposed, "nfd");
  CaptureOutput out;
  ASSERT_TRUE(FSCatLoad(str(0x3000, "")));
  ASSERT_EQ(f_CatItems.size(), 2u);
  ASSERT_TRUE(FSCatInfo(0, 1, 0x3100));
  ASSERT_TRUE(FSCatInfo(1, 1, 0x3200));
  EXPECT_EQ(mmu_GetString(0x3100), "\u00D6l.txt");
  EXPECT_EQ(mmu_GetString(0x3200), "\u00D6l.txt");
  ASSERT_TRUE(FSOpen(1, 1, 0x3100)) << out.text();
  EXPECT_EQ(FSSlot(1).Buffer.Elements, "nfc");
  EXPECT_FALSE(FSCreate(0x3100));
  EXPECT_EQ(FSError, 17);

  // Only the decomposed one: the composed bytes reach it, and every writer
  // of a new name takes it as taken.
  std::filesystem::remove(hostPath(composed));
  FSResetFileTable();
  ASSERT_TRUE(FSOpen(1, 1, 0x3100)) << out.text();
  EXPECT_EQ(FSSlot(1).Buffer.Elements, "nfd");
  FSResetFileTable();
  writeHost("alt.txt", "alt");
  EXPECT_FALSE(FSCreate(0x3100));
  EXPECT_EQ(FSError, 17);
  EXPECT_FALSE(FSBinSave(0x3100, 0x1000, 0x1001, 6));
  EXPECT_EQ(FSError, 17);
  EXPECT_FALSE(FSRename(str(0x3300, "alt.txt"), 0x3100));
  EXPECT_EQ(FSError, 17);
  EXPECT_EQ(readHost(decomposed), "nfd");
  EXPECT_EQ(readHost("alt.txt"), "alt");
  EXPECT_FALSE(std::filesystem::exists(hostPath(composed)));

  // Two look-alikes and no exact entry (KÄ with the Kelvin sign, and with
  // Ä decomposed): neither is opened, and none is added.
  writeHost("\u212A\u00C4.txt", "kelvin");
  writeHost("KA\u0308.txt", "umlaut");
  str(0x3400, "K\u00C4.txt");
  FSResetFileTable();
  EXPECT_FALSE(FSOpen(1, 1, 0x3400));
  EXPECT_EQ(FSError, 6);
  EXPECT_FALSE(FSCreate(0x3400));
  EXPECT_EQ(FSError, 17);
  EXPECT_FALSE(std::filesystem::exists(hostPath("K\u00C4.txt")));
  EXPECT_EQ(readHost("\u212A\u00C4.txt"), "kelvin");
  EXPECT_EQ(readHost("KA\u0308.txt"), "umlaut");

  // A new name with 164 is "¤", as it always was.
  EXPECT_TRUE(FSCreate(str(0x3500, "\u00A4neu.txt"))) << out.text();
  EXPECT_TRUE(std::filesystem::exists(hostPath("\u00A4neu.txt")));
}

// A name with a character that has no code of its own (Ł, Œ, ě, č, å) is
// handed out with 127 there, the listing's mark for it, and π with its
// code 240: that name reaches the file it was handed out for through every
// service that takes an existing file's name, never the twin whose name
// holds the character's low byte or the Latin-1 character of the code.
TEST_F(CatalogServices, AHandedOutNameReachesItsFileNeverATwin) {
  struct Row {
    std::string host;    // the file the program was handed the name of
    std::string twin;    // a file whose name holds the low byte or the code's Latin-1 character
    std::string handed;  // the program's bytes for host
  };
  const std::vector<Row> rows = {
      {"\u0141odz.txt", "Aodz.txt", "\x7Fodz.txt"},
      {"\u0152uvre.txt", "Ruvre.txt", "\x7Fuvre.txt"},
      {"\u011Bx.txt", "\x1Bx.txt", "\x7Fx.txt"},
      {"\u010Dx.txt", "\rx.txt", "\x7Fx.txt"},
      {"Sm\u00E5land.txt", "Sm\u2077land.txt", "Sm\x7Fland.txt"},
      {"\u03C0.txt", "\u00F0.txt", "\xF0.txt"},
  };
  enum class Act { Open, Load, Info, Lock, Delete, Rename, Save, Create, RenameTo };
  struct Service {
    Act act;
    std::function<bool(int64_t name)> call;
  };
  const std::vector<Service> services = {
      {Act::Open, [](int64_t a) { return FSOpen(1, 1, a); }},
      {Act::Load, [](int64_t a) { return FSBinLoad(a, 0x1000, 6); }},
      {Act::Info, [](int64_t a) { return FSBinInfo(a, 3, 0x3700); }},
      {Act::Lock, [](int64_t a) { return FSLock(a, 1) && FSLock(a, 0); }},
      {Act::Delete, [](int64_t a) { return FSDelete(a); }},
      {Act::Rename, [](int64_t a) { return FSRename(a, str(0x3600, "neu.txt")); }},
      {Act::Save, [](int64_t a) { return FSBinSave(a, 0x1000, 0x1003, 6); }},
      {Act::Create, [](int64_t a) { return FSCreate(a); }},
      {Act::RenameTo, [](int64_t a) { return FSRename(str(0x3600, "other.txt"), a); }},
  };
  for (const Row& r : rows) {
    for (const Service& s : services) {
      SCOPED_TRACE(r.host + " act " + std::to_string(static_cast<int>(s.act)));
      for (const auto& e : std::filesystem::directory_iterator(root_)) std::filesystem::remove_all(e.path());
      writeHost(r.host, "host");
      writeHost(r.twin, "twin");
      writeHost("other.txt", "other");
      CaptureOutput out;
      ASSERT_TRUE(FSCatLoad(str(0x3000, "")));
      const auto listed = std::find_if(f_CatItems.begin(), f_CatItems.end(),
                                       [&](const f_CatItem& item) { return item.Name == r.host; });
      ASSERT_NE(listed, f_CatItems.end());
      ASSERT_TRUE(FSCatInfo(listed - f_CatItems.begin(), 1, 0x3100));
      std::string handed;
      for (unsigned char c : r.handed) utf8append(handed, c);
      ASSERT_EQ(mmu_GetString(0x3100), handed);
      FSResetFileTable();
      out.clear();
      const bool done = s.call(0x3100);
      switch (s.act) {
        case Act::Open:
          ASSERT_TRUE(done) << out.text();
          EXPECT_EQ(FSSlot(1).Buffer.Elements, "host");
          break;
        case Act::Load:
          ASSERT_TRUE(done) << out.text();
          EXPECT_EQ(mmu_GetLong(0x1000, 1), 0x686F7374);  // "host"
          break;
        case Act::Info:  // read, and found no program file in it
          EXPECT_FALSE(done);
          EXPECT_EQ(FSError, 13) << out.text();
          EXPECT_EQ(mmu_GetString(0x3700), "4");
          break;
        case Act::Lock:
          EXPECT_TRUE(done) << out.text();
          break;
        case Act::Delete:
          EXPECT_TRUE(done) << out.text();
          EXPECT_FALSE(std::filesystem::exists(hostPath(r.host)));
          break;
        case Act::Rename:
          EXPECT_TRUE(done) << out.text();
          EXPECT_EQ(readHost("neu.txt"), "host");
          break;
        case Act::Save:
          EXPECT_TRUE(done) << out.text();
          EXPECT_TRUE(readHost(r.host).starts_with("Filename: ")) << readHost(r.host);
          break;
        case Act::Create:
        case Act::RenameTo:  // the name is taken by the file it stands for
          EXPECT_FALSE(done);
          EXPECT_EQ(FSError, 17) << out.text();
          EXPECT_EQ(readHost(r.host), "host");
          break;
      }
      EXPECT_EQ(readHost(r.twin), "twin");
      EXPECT_EQ(readHost("other.txt"), "other");
    }
  }
}

// A name holding 127 that no entry is handed out as reaches nothing and
// makes nothing (FSError 6 from every service, the folder as it was), also
// where an entry of its low byte or of another character stands; and one
// that two entries are handed out as reaches neither.
TEST_F(CatalogServices, A127NameNoEntryOrTwoAreHandedOutAsReachesNothing) {
  using Call = std::function<bool(int64_t name)>;
  const std::vector<std::pair<const char*, Call>> services = {
      {"FSOpen", [](int64_t a) { return FSOpen(1, 1, a); }},
      {"FSCreate", [](int64_t a) { return FSCreate(a); }},
      {"FSDelete", [](int64_t a) { return FSDelete(a); }},
      {"FSLock", [](int64_t a) { return FSLock(a, 1); }},
      {"FSRename from", [](int64_t a) { return FSRename(a, str(0x3600, "neu.txt")); }},
      {"FSRename to", [](int64_t a) { return FSRename(str(0x3600, "other.txt"), a); }},
      {"FSBinInfo", [](int64_t a) { return FSBinInfo(a, 3, 0x3700); }},
      {"FSBinLoad", [](int64_t a) { return FSBinLoad(a, 0x1000, 6); }},
      {"FSBinSave", [](int64_t a) { return FSBinSave(a, 0x1000, 0x1003, 6); }},
      {"FSBinRun", [](int64_t a) { return FSBinRun(a, 0x1000, "68QZ64", 6); }},
  };
  auto folder = [this] {
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
      entries.push_back(e.path().string() + "=" + (e.is_regular_file() ? readHost(e.path().string().substr(root_.size())) : ""));
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  std::filesystem::create_directories(hostPath("\u0141odz"));
  std::filesystem::create_directories(hostPath("\u0143odz"));
  writeHost("\u0141odz/a.txt", "L");
  writeHost("\u0143odz/a.txt", "N");
  writeHost("\u0141x.txt", "L");
  writeHost("\u0143x.txt", "N");
  writeHost("Ax.txt", "A");
  writeHost("Sm\u2077land.txt", "sup");
  std::filesystem::create_directories(hostPath("sub"));
  writeHost("other.txt", "other");
  const std::vector<std::string> names = {
      "\x7Fneu.txt",         // no entry at all
      "Sm\x7Fland.txt",      // only one handed out as another name (Sm\xE5land.txt)
      "\x7Fx.txt",           // two: Łx.txt and Ńx.txt
      "\x7Fodz/a.txt",       // two folders
      "sub/\x7Fneu.txt",     // in a folder below
  };
  const std::vector<std::string> before = folder();
  for (const std::string& name : names) {
    std::string chars;
    for (unsigned char c : name) utf8append(chars, c);
    for (const auto& [service, call] : services) {
      SCOPED_TRACE(chars + " " + service);
      FSResetFileTable();
      str(0x3100, chars);
      CaptureOutput out;
      EXPECT_FALSE(call(0x3100));
      EXPECT_EQ(FSError, 6) << out.text();
      EXPECT_EQ(folder(), before);
    }
  }
}

}  // namespace
}  // namespace tav
