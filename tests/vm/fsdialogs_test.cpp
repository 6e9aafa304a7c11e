// The file system's dialogs on the headless desktop: the window's text and
// cursor come back, the answer lands at the result address, and the prefix
// follows the chosen folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "screen/catalog.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/hostpaths.h"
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
    FSPicks.clear();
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

// A title and a label a program hands over are its codes: the boxes show
// each at that very code (229 ⁷, 164 €, 240 π), never as the mark of a
// character without one.
TEST_F(FSDialogs, TitlesAndLabelsShowAtTheProgramsCodes) {
  mmu_SetString(0x3000, "Titel \u2077\u20AC\u03C0");
  mmu_SetString(0x3200, "Name\u2077\u03C0:");
  auto shown = [](const std::string& codes) {
    return [codes] { return t_GetScreen(0, "\n").find(codes) != std::string::npos; };
  };
  auto opened = start([] {
    CaptureOutput quiet;
    return FSOpenDialog(0x3000, 0x3100, 0x200, 5, 10);
  });
  // The title is drawn before the list's count.
  EXPECT_TRUE(waitFor(shown(" Objekte")));
  EXPECT_TRUE(shown("Titel \u00E5\u00A4\u00F0")()) << t_GetScreen(0, "\n");
  esc();
  EXPECT_FALSE(finish(opened));
  auto named = start([] {
    CaptureOutput quiet;
    return FSFileDialog(0x3200, 0x3300, 0x200, 20);
  });
  // The label is drawn before the field's preset.
  EXPECT_TRUE(waitFor(shown("vorgabe.txt")));
  EXPECT_TRUE(shown("Name\u00E5\u00F0:")()) << t_GetScreen(0, "\n");
  esc();
  EXPECT_FALSE(finish(named));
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


// A program's open dialog hands on the name the person picked so that it
// opens: a decomposed host name comes composed, and the service finds the
// decomposed entry again.
TEST_F(FSDialogs, OpenDialogsDecomposedPickOpensAndReads) {
  FSPrefix = (root_ / "docs").string() + "/";
  fs::remove(root_ / "docs" / "a.txt");
  std::ofstream(root_ / "docs" / "O\u0308l.txt") << "oel";
  ret();
  auto done = start([] {
    CaptureOutput quiet;
    return FSOpenDialog(0x3000, 0x3100, 0x200, 5, 10);
  });
  ASSERT_TRUE(finish(done));
  EXPECT_EQ(mmu_GetByte(0x200, 1), 6);
  EXPECT_EQ(mmu_GetByte(0x201, 1), 0xD6);  // Ö, one byte
  FSResetFileTable();
  CaptureOutput quiet;
  ASSERT_TRUE(FSOpen(1, 1, 0x200)) << quiet.text();
  EXPECT_EQ(FSSlot(1).Buffer.Elements, "oel");
}

// A save dialog's name joined to the folder shown may step back out of it;
// the folder it then names is the program's only where the person browsed
// there. The root here lies two folders deep in the test's own folder.
TEST_F(FSDialogs, ASavedNameStaysInTheFolderShownOrTheRoot) {
  const fs::path root = root_ / "a" / "b";
  fs::create_directories(root / "sub");
  FSRootFolder = root.string() + "/";
  struct Row {
    std::string preset;
    bool browseUp;       // the person goes up one folder (Option-left) first
    std::string folder;  // where the name lands, relative to the test's folder; "" refused
  };
  const std::vector<Row> rows = {
      {"../x.txt", false, ""},
      {"../../x.txt", false, ""},
      {"sub/../../x.txt", false, ""},
      {"sub/x.txt", false, "a/b/sub/"},
      {"./y.txt", false, "a/b/"},
      {"/z.txt", false, "a/b/"},
      {"w.txt", true, "a/"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.preset);
    FSPrefix = FSRootFolder;
    FSPickedFolders.clear();
    FSPicks.clear();
    mmu_SetString(0x3300, r.preset);
    mmu_SetByte(0x200, 0x55, 1);
    if (r.browseUp) key("", 123, kModOption);
    ret();
    CaptureOutput lines;
    auto saved = start([] { return FSSaveDialog(0x3000, 0x3200, 0x3300, 0x200, 5, 13); });
    const bool accepted = finish(saved);
    FSResetFileTable();
    const bool created = FSCreate(0x200);
    if (r.folder.empty()) {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(FSPrefix, FSRootFolder);
      EXPECT_EQ(mmu_GetByte(0x200, 1), 0);
      EXPECT_FALSE(created);
      EXPECT_NE(lines.text().find("FSSaveDialog: File"), std::string::npos) << lines.text();
      EXPECT_NE(lines.text().find("lies outside"), std::string::npos) << lines.text();
    } else {
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(fs::equivalent(FSPrefix, root_ / r.folder)) << FSPrefix;
      EXPECT_TRUE(created) << lines.text();
      EXPECT_TRUE(fs::exists(root_ / r.folder / pathtofilename(r.preset)));
    }
    // Nothing anywhere else: only the rows' own files beside the root.
    for (const char* name : {"x.txt", "a/x.txt", "a/b/x.txt"}) EXPECT_FALSE(fs::exists(root_ / name)) << name;
    expectScreenBack();
  }
}

// The name a program's dialog hands over reaches the entry the person
// picked, also where a look-alike beside it gives the same bytes (the same
// letters composed otherwise, ¤ for €), where the name holds 127 for a
// character without a code, and where both entries are handed out as that
// name with 127 (Ł and Ń): opening, loading, saving and deleting with that
// answer act on the entry picked and leave the other alone.
TEST_F(FSDialogs, APickReachesTheEntryPickedNotItsTwin) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"\u00DCber.txt", "U\u0308ber.txt"},
      {"\u20ACx.txt", "\u00A4x.txt"},
      {"\u0141odz.txt", "Aodz.txt"},
      {"\u0141odz.txt", "\u0143odz.txt"},
  };
  enum class Act { Open, Load, Save, Delete };
  t_param_highmemory = 0x100000;
  const fs::path folder = root_ / "twins";
  auto content = [&folder](const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const auto& [first, second] : pairs) {
    for (const bool pickFirst : {true, false}) {
      for (const Act act : {Act::Open, Act::Load, Act::Save, Act::Delete}) {
        const std::string& picked = pickFirst ? first : second;
        const std::string& other = pickFirst ? second : first;
        SCOPED_TRACE(picked + " act " + std::to_string(static_cast<int>(act)));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / first) << first;
        std::ofstream(folder / second) << second;
        FSPrefix = folder.string() + "/";
        FSPicks.clear();
        // Down to the entry as the browser lists it, then Return.
        f_CatReset();
        f_CatLoad(FSPrefix, false, false, false, "");
        const auto at = std::find_if(f_CatItems.begin(), f_CatItems.end(),
                                     [&](const f_CatItem& item) { return item.Name == picked; });
        ASSERT_NE(at, f_CatItems.end());
        for (auto k = f_CatItems.begin(); k != at; ++k) key("", 125);
        ret();
        auto done = start([] {
          CaptureOutput quiet;
          return FSOpenDialog(0x3000, 0x3100, 0x200, 5, 10);
        });
        ASSERT_TRUE(finish(done));
        FSResetFileTable();
        CaptureOutput out;
        switch (act) {
          case Act::Open:
            ASSERT_TRUE(FSOpen(1, 1, 0x200)) << out.text();
            EXPECT_EQ(FSSlot(1).Buffer.Elements, picked);
            break;
          case Act::Load: {
            ASSERT_TRUE(FSBinLoad(0x200, 0x1000, 6)) << out.text();
            std::string loaded;
            for (std::size_t i = 0; i < picked.size(); ++i)
              loaded.push_back(static_cast<char>(mmu_GetByte(0x1000 + static_cast<int64_t>(i), 1)));
            EXPECT_EQ(loaded, picked);
            break;
          }
          case Act::Save:
            ASSERT_TRUE(FSBinSave(0x200, 0x1000, 0x1003, 6)) << out.text();
            EXPECT_TRUE(content(picked).starts_with("Filename: ")) << content(picked);
            break;
          case Act::Delete:
            ASSERT_TRUE(FSDelete(0x200)) << out.text();
            EXPECT_FALSE(fs::exists(folder / picked));
            break;
        }
        EXPECT_EQ(content(other), other);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), act == Act::Delete ? 1 : 2);
      }
    }
  }
}

}  // namespace
}  // namespace tav
