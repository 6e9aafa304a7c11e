// The file system's dialogs on the headless desktop: the window's text and
// cursor come back, the answer lands at the result address, and the prefix
// follows the chosen folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/screen/textwindow_fixture.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

class FSDialogs : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    CaptureOutput quiet;
    mmu_ResetMap();
    ASSERT_TRUE(mmu_Init(6, 16));
    root_ = tav::testing::testFolder("tav_fsdialogs");
    fs::create_directories(root_ / "docs");
    std::ofstream(root_ / "docs" / "a.txt") << "a";
    FSRootFolder = root_.string() + "/";
    FSPrefix = FSRootFolder;
    FSPickedFolders.clear();
    t_Htab(0, 1);
    t_Vtab(0, 30);
    t_Print(0, "Programmtext");
    t_Htab(0, 7);
    t_Vtab(0, 31);
    mmu_SetString(0x3000, "Titel");
    mmu_SetString(0x3100, "");
    mmu_SetString(0x3200, "Name:");
    mmu_SetString(0x3300, "vorgabe.txt");
    mmu_SetByte(0x200, 0x55, 1);
  }
  void TearDown() override {
    fs::remove_all(root_);
    TextWindowTest::TearDown();
  }
  void expectScreenBack() {
    EXPECT_EQ(cells(30, 1, 12), "Programmtext");
    EXPECT_EQ(t_Hpos(0), 7);
    EXPECT_EQ(t_Vpos(0), 31);
  }
  fs::path root_;
};

TEST_F(FSDialogs, OpenDialogMovesThePrefixToTheChosenFolder) {
  FSPrefix = (root_ / "docs").string() + "/";
  ret();
  auto done = start([] {
    CaptureOutput quiet;
    return FSOpenDialog(0x3000, 0x3100, 0x200, 5, 10);
  });
  EXPECT_TRUE(finish(done));
  EXPECT_EQ(mmu_GetString(0x200), "a.txt");
  EXPECT_EQ(FSPrefix, (root_ / "docs").string() + "/");
  EXPECT_EQ(FSError, 0);
  expectScreenBack();
}

TEST_F(FSDialogs, EscWritesTheEmptyStringAndKeepsThePrefix) {
  esc();
  auto done = start([] {
    CaptureOutput quiet;
    return FSOpenDialog(0x3000, 0x3100, 0x200, 5, 10);
  });
  EXPECT_FALSE(finish(done));
  EXPECT_EQ(mmu_GetByte(0x200, 1), 0);
  EXPECT_EQ(FSPrefix, root_.string() + "/");
  EXPECT_EQ(FSError, 0);
  expectScreenBack();
}

TEST_F(FSDialogs, SaveAndNameDialogs) {
  ret();
  auto saved = start([] {
    CaptureOutput quiet;
    return FSSaveDialog(0x3000, 0x3200, 0x3300, 0x200, 5, 13);
  });
  EXPECT_TRUE(finish(saved));
  EXPECT_EQ(mmu_GetString(0x200), "vorgabe.txt");
  EXPECT_EQ(FSPrefix, root_.string() + "/");
  expectScreenBack();

  FSPrefix = "unchanged/";
  type("x");
  ret();
  auto named = start([] {
    CaptureOutput quiet;
    return FSFileDialog(0x3200, 0x3300, 0x200, 20);
  });
  EXPECT_TRUE(finish(named));
  EXPECT_EQ(mmu_GetString(0x200), "vorgabe.txtx");
  EXPECT_EQ(FSPrefix, "unchanged/");
  expectScreenBack();
}

// The name box a program opens (as the ROM BASIC's rename does, with its
// field of 64 characters) shows a preset longer than its field cut, and
// Return on it unedited gives the whole preset back.
TEST_F(FSDialogs, APresetLongerThanTheFieldComesBackWhole) {
  const std::string name = "Eine Sitzung über Zuständigkeiten für Bürgerbüros und Straßenämter.txt";  // 70
  mmu_SetString(0x3200, "Neuer Name:");
  mmu_SetString(0x3300, name);
  ret();
  auto named = start([] {
    CaptureOutput quiet;
    return FSFileDialog(0x3200, 0x3300, 0x200, 20);
  });
  EXPECT_TRUE(finish(named));
  EXPECT_EQ(mmu_GetString(0x200), name);
  expectScreenBack();
}

}  // namespace
}  // namespace tav
