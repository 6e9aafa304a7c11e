// Virtual file system core: slots, the root folder choice, and the commands
// $80-$82 with the prefix kept inside the root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/vm/output_lines.h"
#include "platform/platform.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/text.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    mmu_ResetMap();
    ASSERT_TRUE(mmu_Init(6, 16));
    // Its prefixes must fit the file system's 255 bytes under a long TMPDIR.
    root_ = tav::testing::shortTestFolder("tavolia_fs");
    fs::create_directories(root_ / "sub");
    FSRootFolder = root_.string() + "/";
    FSPrefix = FSRootFolder;
    FSPickedFolders.clear();
    FSPicks.clear();
    FSError = 0;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(FileSystemTest, SixteenFreshSlotsNamedByTheLowFourBits) {
  FSFileTable.clear();
  FSResetFileTable();
  ASSERT_EQ(FSFileTable.size(), 16u);
  for (const cpu_File& f : FSFileTable) {
    EXPECT_EQ(f.Position, -1);
    EXPECT_FALSE(f.FileIsOpen || f.BufferModified);
    EXPECT_TRUE(f.Buffer.empty());
  }
  EXPECT_EQ(&FSSlot(17), &FSFileTable[1]);
  EXPECT_EQ(&FSSlot(16), &FSFileTable[0]);
  EXPECT_EQ(&FSSlot(0), &FSFileTable[0]);
  FSSlot(2).BufferModified = true;
  FSResetFileTable();  // dropped without writing back
  EXPECT_FALSE(FSSlot(2).BufferModified);
}

// Programs' files go to the person's data folder, made at the first start;
// the runtime libraries stay where the program is installed.
TEST_F(FileSystemTest, RootIsTheDataFolderMadeAtTheFirstStart) {
  const std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  struct Row {
    const char* xdg;  // nullptr: unset
    std::string root;
  };
  const std::string base = root_.string();
  for (const Row& r : {Row{nullptr, base + "/home/.local/share/Tavolia/"},
                       Row{"relative/data", base + "/home/.local/share/Tavolia/"},
                       Row{"/XDG", base + "/xdg/Tavolia/"}}) {
    SCOPED_TRACE(r.xdg ? r.xdg : "(unset)");
    fs::remove_all(root_ / "home");
    fs::remove_all(root_ / "xdg");
    ::setenv("HOME", (base + "/home").c_str(), 1);
    if (!r.xdg) ::unsetenv("XDG_DATA_HOME");
    else if (std::string(r.xdg) == "/XDG") ::setenv("XDG_DATA_HOME", (base + "/xdg").c_str(), 1);
    else ::setenv("XDG_DATA_HOME", r.xdg, 1);
    CaptureOutput quiet;
    FSInitPrefix(5);
    EXPECT_EQ(FSRootFolder, r.root);
    EXPECT_EQ(FSPrefix, r.root);
    EXPECT_TRUE(fs::is_directory(r.root));
    FSInitPrefix(6);  // the second start finds it
    EXPECT_EQ(FSRootFolder, r.root);
  }
  ::setenv("HOME", savedHome.c_str(), 1);
  if (savedXdg.empty()) ::unsetenv("XDG_DATA_HOME");
  else ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);

  const fs::path beside = fs::path(plat_executableDir()) / "CorvanicLibrary";
  const bool existed = fs::exists(beside);
  if (!existed) {
    EXPECT_EQ(FSLibraryFolder(), plat_resourcesDir() + (plat_resourcesDir().ends_with("/") ? "" : "/") +
                                     "CorvanicLibrary/");
    fs::create_directories(beside);
  }
  std::string dir = plat_executableDir();
  if (!dir.ends_with("/")) dir += "/";
  EXPECT_EQ(FSLibraryFolder(), dir + "CorvanicLibrary/");
  if (!existed) fs::remove(beside);
}

TEST_F(FileSystemTest, ErrorCommandWritesTheLowByte) {
  FSError = 0x117;
  EXPECT_FALSE(FSErrorCommand());
  EXPECT_EQ(mmu_GetByte(0, 1), 0x17);
  FSError = 0;
  EXPECT_TRUE(FSErrorCommand());
  EXPECT_EQ(mmu_GetByte(0, 1), 0);
}

TEST_F(FileSystemTest, GetPrefixCutsALongPrefixAt255) {
  EXPECT_TRUE(FSGetPrefix(0x2000));
  EXPECT_EQ(mmu_GetString(0x2000), FSPrefix);
  EXPECT_EQ(FSError, 0);
  FSPrefix = "/" + std::string(299, 'a');
  EXPECT_FALSE(FSGetPrefix(0x2000));
  EXPECT_EQ(FSError, 15);
  EXPECT_EQ(mmu_GetByte(0x2000, 1), 255);
  EXPECT_EQ(mmu_GetString(0x2000), FSPrefix.substr(0, 255));
  // Characters, not scalars: a letter with its accent is one.
  std::string accented = "/";
  for (int i = 0; i < 131; ++i) accented += "e\u0301";
  FSPrefix = accented;
  EXPECT_TRUE(FSGetPrefix(0x2000));
  EXPECT_EQ(FSError, 0);
  EXPECT_EQ(mmu_GetByte(0x2000, 1), 132);
  for (int i = 0; i < 124; ++i) FSPrefix += "\u00e9";  // 256 characters
  EXPECT_FALSE(FSGetPrefix(0x2000));
  EXPECT_EQ(FSError, 15);
  EXPECT_EQ(mmu_GetByte(0x2000, 1), 255);
  EXPECT_EQ(mmu_GetByte(0x2000 + 255, 1), 0xE9);
}

// A prefix that does not land whole is a failure with its own error number
// and line, however much of it landed: across the end of the 68QZ64's
// memory ($3FFFFFF), on an unmapped page, past the virtual address range.
TEST_F(FileSystemTest, GetPrefixFailsWhenThePrefixIsNotStoredWhole) {
  struct Row {
    int64_t Address;
    std::size_t Length;  // of the prefix, in characters
    bool Stored;
    int64_t Error;
  };
  const std::vector<Row> rows = {
      {0x4000000 - 256, 255, true, 0},             // its last byte the last of memory
      {0x4000000 - 256, 300, false, 15},           // too long, the first 255 stored whole
      {0x4000000 - 255, 255, false, FSErrorNotStored},  // one byte past the end
      {0x4000000 - 1, 20, false, FSErrorNotStored},     // only the length byte stored
      {0x4000000, 20, false, FSErrorNotStored},         // nothing stored
      {0x4000000, 300, false, FSErrorNotStored},        // nothing stored outweighs too long
      {INT64_MAX, 20, false, FSErrorNotStored},         // no address at all, none after it
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.Address) + " / " + std::to_string(r.Length));
    FSPrefix = "/" + std::string(r.Length - 1, 'p');
    FSError = 0;
    CaptureOutput out;
    EXPECT_EQ(FSGetPrefix(r.Address), r.Stored);
    EXPECT_EQ(FSError, r.Error);
    const std::string line = "FSGetPrefix: Prefix could not be stored at $" + textstring(hextext(r.Address)) + ".";
    const std::vector<std::string> lines = out.lines();
    EXPECT_EQ(!lines.empty() && lines.back() == line, r.Error == FSErrorNotStored);
  }
}

TEST_F(FileSystemTest, SetPrefixAcceptsOnlyPlacesInsideTheRoot) {
  struct Row { std::string Prefix; bool Accepted; };
  const std::string r = FSRootFolder;
  const std::string outside = fs::temp_directory_path().string() + "/";
  fs::create_directory_symlink(fs::temp_directory_path(), root_ / "link");
  const Row rows[] = {
      {r, true},
      {r + "sub/", true},
      {r + "sub/name", true},     // names run on from "name"
      {r + "new/", true},         // not there yet, still inside
      {r + "sub/../", true},
      {r + "../", false},
      {r + "sub/../../", false},
      {r.substr(0, r.size() - 1), false},  // names would land beside the root
      {r + "link/", false},       // a link leading out
      {outside, false},
      {"relative/", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Prefix);
    FSPrefix = r;
    mmu_SetString(0x3000, row.Prefix);
    CaptureOutput out;
    FSError = 99;
    EXPECT_EQ(FSSetPrefix(0x3000), row.Accepted);
    if (row.Accepted) {
      EXPECT_EQ(FSPrefix, row.Prefix);
      EXPECT_EQ(FSError, 0);
      EXPECT_TRUE(out.lines().empty());
    } else {
      EXPECT_EQ(FSPrefix, r);
      EXPECT_EQ(FSError, 6);
      EXPECT_EQ(out.lines(), std::vector<std::string>{
                                 "FSSetPrefix: Prefix \xE2\x80\x9E" + row.Prefix +
                                 "\xE2\x80\x9C lies outside the file system's root folder."});
    }
  }
}

// The prefix reaches a program as every name does (a character without a
// code of its own as 127, π as 240), and FSSetPrefix of exactly what
// FSGetPrefix gave leads back into that folder, however deep, never into a
// twin whose name holds the character's low byte or the Latin-1 character
// of the code. A prefix holding 127 that no folder, or two folders, are
// handed out as names none.
TEST_F(FileSystemTest, APrefixAProgramWasHandedLeadsBackToItsFolder) {
  struct Row {
    std::string folder;   // the prefix's folder below the root
    std::string twin;     // beside it
    std::string handed;   // what FSGetPrefix gives below the root
  };
  const std::vector<Row> rows = {
      {"\u0141odz/", "Aodz/", "\x7Fodz/"},
      {"Sm\u00E5land/", "Sm\u2077land/", "Sm\x7Fland/"},
      {"Sm\u00E5land/\u00C6r\u00F8/", "Sm\u2077land/", "Sm\x7Fland/\x7Fr\xF8/"},
      {"\u03C0/", "\u00F0/", "\xF0/"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.folder);
    fs::remove_all(root_);
    fs::create_directories(root_ / r.folder);
    fs::create_directories(root_ / r.twin);
    FSPrefix = FSRootFolder + r.folder;
    ASSERT_TRUE(FSGetPrefix(0x3000));
    const std::string handed = mmu_GetString(0x3000);
    std::string expected = FSRootFolder;
    for (unsigned char c : r.handed) utf8append(expected, c);
    EXPECT_EQ(handed, expected);
    FSPrefix = FSRootFolder;
    CaptureOutput out;
    EXPECT_TRUE(FSSetPrefix(0x3000)) << out.text();
    EXPECT_EQ(FSError, 0);
    EXPECT_EQ(FSPrefix, FSRootFolder + r.folder);
  }
  // 127 that no folder is handed out as, and that two are.
  fs::remove_all(root_);
  fs::create_directories(root_ / "\u0141odz");
  fs::create_directories(root_ / "\u0143odz");
  fs::create_directories(root_ / "Aodz");
  for (const std::string& handed : {FSRootFolder + "\x7Fx/", FSRootFolder + "\x7Fodz/"}) {
    SCOPED_TRACE(handed);
    mmu_SetString(0x3000, handed);
    FSPrefix = FSRootFolder;
    CaptureOutput out;
    EXPECT_FALSE(FSSetPrefix(0x3000));
    EXPECT_EQ(FSError, 6);
    EXPECT_EQ(FSPrefix, FSRootFolder);
    ASSERT_EQ(out.lines().size(), 1u);
    EXPECT_TRUE(firstLine(out).starts_with("FSSetPrefix: Name \xE2\x80\x9E")) << out.text();
  }
}

TEST_F(FileSystemTest, APickedFolderIsAllowedToo) {
  const fs::path picked = tav::testing::testFolder("tavolia_picked");
  ASSERT_FALSE(picked.empty());
  mmu_SetString(0x3000, picked.string() + "/");
  CaptureOutput out;
  EXPECT_FALSE(FSSetPrefix(0x3000));
  FSPickedFolders.push_back(picked.string() + "/");
  EXPECT_TRUE(FSSetPrefix(0x3000));
  fs::remove_all(picked);
}

}  // namespace
}  // namespace tav
