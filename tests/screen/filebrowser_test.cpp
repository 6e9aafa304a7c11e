// The text-mode file browser on the headless desktop: the box it draws, its
// keys, folder keys, clicks and double clicks, documents handed over while
// it runs, and its result.
#include "screen/filebrowser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "screen/catalog.h"
#include "tests/screen/catalog_fixture.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/hostpaths.h"
#include "tools/strings.h"

namespace tav {
namespace {

using testing::TempHome;

class FileBrowserTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    home_ = std::make_unique<TempHome>();
    f_CatVolumesFolder = home_->root() + "vol/";
    std::filesystem::create_directories(f_CatVolumesFolder + "Stick");
    clock_ = 1000;
    f_CatClock = [this] { return clock_.load(); };
  }
  void TearDown() override {
    f_CatClock = nullptr;
    home_.reset();
    TextWindowTest::TearDown();
  }

  // The box drawn without its loop, on the test thread (top row 5, 10 list rows).
  void open(const std::string& folder, int64_t width = 60, int64_t rows = 10, const std::string& filter = "") {
    CaptureOutput quiet;
    EXPECT_EQ(f_OpenDialog(0, folder, "Öffnen", filter, 5, rows, width, false, true), "");
  }
  // A folder of `n` files named f00, f01, ...
  std::string numbered(int n) {
    const std::string f = home_->root() + "viele/";
    std::filesystem::create_directories(f);
    for (int i = 0; i < n; ++i) testing::writeFile(f + (i < 10 ? "f0" : "f") + std::to_string(i), 1);
    return f;
  }
  int64_t press(int64_t code) {
    CaptureOutput quiet;
    return f_OpenDialogKey(0, code);
  }
  // A click on a text cell of window 0 (the font has 8 x 16 pixel cells).
  void click(int64_t column, int64_t row) {
    t_Event ev;
    ev.Kind = 2;
    ev.Window = 0;
    ev.ClickX = (column - 1) * 8 + 3;
    ev.ClickY = (row - 1) * 16 + 5;
    t_AppendMouseEvent(ev);
  }
  // The browser's path row as drawn: a path longer than the 58 inner
  // columns keeps its first 57 characters and ends in the cut mark (code
  // 191, read back as U+00BF); the row is centred and padded.
  static std::string shownPath(const std::string& path) {
    const std::string fits = charcount(path) > 58 ? left(path, 57) + "\u00BF" : path;
    const int64_t pad = (58 - charcount(fits)) / 2;
    return left(spacestring(pad) + fits + spacestring(58), 58);
  }
  int64_t mouse() {
    CaptureOutput quiet;
    return f_OpenDialogMouse(0, f_CatFrameTop);
  }

  std::unique_ptr<TempHome> home_;
  std::atomic<int64_t> clock_{0};
};

TEST_F(FileBrowserTest, DrawsFramePathCountAndList) {
  open(home_->folder());
  EXPECT_EQ(f_CatFrameTop, 5);
  EXPECT_EQ(f_CatFrameBottom, 18);
  EXPECT_EQ(f_CatVisibleRows, 10);
  EXPECT_EQ(f_CatWidth, 60);
  EXPECT_EQ(f_CatLeftColumn, 31);
  EXPECT_EQ(f_CatSelected, 0);
  // the path centred in the 58 inner columns, inverse (the test's folder
  // may be long enough to be cut, depending on TMPDIR)
  EXPECT_EQ(cells(6, 32, 89), shownPath(home_->folder()));
  EXPECT_NE(rowText(7).find(" 5 Objekte "), std::string::npos);
  for (int64_t k = 0; k < 5; ++k)
    EXPECT_EQ(cells(8 + k, 32, 88), f_CatStr(f_CatItems[static_cast<std::size_t>(k)], 60, false)) << k;
  EXPECT_EQ(cells(13, 32, 89), spacestring(58));
  // frame edges in the outer columns
  EXPECT_NE(cell(31, 10), ' ');
  EXPECT_NE(cell(90, 10), ' ');
  EXPECT_EQ(cell(91, 10), ' ');
}

// A path longer than the row always shows its cut, whatever TMPDIR is.
TEST_F(FileBrowserTest, ALongPathIsCutWithItsMark) {
  const std::string folder = home_->root() + std::string(70, 'x') + "/";
  std::filesystem::create_directories(folder);
  open(folder);
  EXPECT_EQ(cells(6, 32, 89), left(folder, 57) + "\u00BF");
}

TEST_F(FileBrowserTest, GeometryOfOddRequests) {
  struct Row {
    int64_t width, rows;
    int64_t W, bottom, visible;
  };
  for (const Row& r : {Row{50, 10, 60, 18, 10}, Row{40, 10, 40, 18, 10}, Row{80, 3, 80, 11, 3},
                       Row{60, 100, 60, 50, 42}, Row{60, std::numeric_limits<int64_t>::max(), 60, 50, 42}}) {
    SCOPED_TRACE(r.width);
    open(home_->folder(), r.width, r.rows);
    EXPECT_EQ(f_CatWidth, r.W);
    EXPECT_EQ(f_CatLeftColumn, 60 - r.W / 2 + 1);
    EXPECT_EQ(f_CatFrameBottom, r.bottom);
    EXPECT_EQ(f_CatVisibleRows, r.visible);
  }
}

// Rows and widths come from programs as well: any value draws inside the
// window and returns.
TEST_F(FileBrowserTest, ProgramSuppliedRowsStayInsideTheWindow) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  CaptureOutput quiet;
  for (auto [top, rows, width] : {std::tuple{kMax, kMax, kMax}, std::tuple{kMin, kMax, kMin}, std::tuple{kMin, kMin, int64_t{40}},
                                  std::tuple{int64_t{49}, int64_t{10}, int64_t{80}}, std::tuple{int64_t{0}, int64_t{-5}, int64_t{60}}}) {
    EXPECT_EQ(f_OpenDialog(0, home_->folder(), "Öffnen", "", top, rows, width, false, true), "");
    EXPECT_GE(f_CatFrameTop, 1);
    EXPECT_LE(f_CatFrameBottom, 50);
    EXPECT_GE(f_CatVisibleRows, 0);
    press(3);
    press(10);
    click(40, 10);
    mouse();
  }
}

TEST_F(FileBrowserTest, LongPathIsCutAtItsEnd) {
  std::string deep = home_->root();
  while (charcount(deep) < 70) deep += "abcdefghij/";
  std::filesystem::create_directories(deep);
  open(deep, 40);
  const std::string shown = cells(6, 42, 79);  // 38 inner columns
  EXPECT_EQ(shown, left(deep, 37) + charstr(191));
}

TEST_F(FileBrowserTest, MovingKeys) {
  open(numbered(25));  // 25 entries, 10 rows
  struct Step {
    int64_t code;
    int times;
    int64_t selected, first;
  };
  const std::vector<Step> steps = {
      {10, 1, 1, 0},   {11, 1, 0, 0},  {11, 1, 0, 0},  {3, 1, 10, 10}, {3, 1, 20, 15}, {3, 1, 24, 15},
      {3, 1, 24, 15},  {18, 1, 14, 5}, {18, 1, 4, 0},  {18, 1, 0, 0},  {5, 1, 24, 15}, {2, 1, 0, 0},
      {10, 15, 15, 6},  // the list scrolls one row at a time past the last visible row
      {11, 1, 14, 6},  {2, 1, 0, 0},   {'z', 1, 24, 15}, {'f', 1, 0, 0},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < steps[i].times; ++k) EXPECT_EQ(press(steps[i].code), 0);
    EXPECT_EQ(f_CatSelected, steps[i].selected);
    EXPECT_EQ(f_CatFirstVisible, steps[i].first);
  }
  // the list shows from the first visible entry, the selection inverse
  press(5);
  EXPECT_EQ(cells(8, 32, 35), " f15");
  EXPECT_EQ(cells(17, 32, 35), " f24");
}

TEST_F(FileBrowserTest, LettersSelectTheFirstNameAtOrAfterThem) {
  const std::string f = home_->root() + "abc/";
  std::filesystem::create_directories(f);
  for (const char* n : {"Anton", "bert", "Zora"}) testing::writeFile(f + n, 1);
  open(f);
  EXPECT_EQ(press('m'), 0);
  EXPECT_EQ(f_CatSelected, 2);
  EXPECT_EQ(press('B'), 0);
  EXPECT_EQ(f_CatSelected, 1);
  EXPECT_EQ(press('a'), 0);
  EXPECT_EQ(f_CatSelected, 0);
  // no name at or after the letter: as End
  std::filesystem::remove(f + "Zora");
  open(f);
  EXPECT_EQ(press('z'), 0);
  EXPECT_EQ(f_CatSelected, 1);
  // codes the browser does not use come back
  for (int64_t code : {0, 7, 15, 17, 20, 23, 26, 31, 53, 32, 228, 300})
    EXPECT_EQ(press(code), code) << code;
}

// Names sort by their decomposed lower-case form, so a letter must read the
// same key: a name beginning with a precomposed letter stands with its base
// letter and never swallows the later letters.
TEST_F(FileBrowserTest, LettersReadTheSortKeyOfAccentedNames) {
  const std::string f = home_->root() + "akzente/";
  std::filesystem::create_directories(f);
  for (const char* n : {"1a", "Anton", "\u00C4rger", "Birne", "\u00C9cole", "\u00D6l", "U\u0308bersicht", "Zora"})
    testing::writeFile(f + n, 1);
  open(f);
  ASSERT_EQ(f_CatItems.size(), 8u);
  // The first entry whose key is at or after the letter, in the list's order.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"a", "Anton"},           {"b", "Birne"},          {"cde", "\u00C9cole"},
      {"fghijklmno", "\u00D6l"}, {"pqrstu", "U\u0308bersicht"}, {"vwxyz", "Zora"}};
  for (const auto& [letters, name] : rows)
    for (char letter : letters) {
      press(2);  // Home, so every letter starts from the top
      EXPECT_EQ(press(letter), 0);
      EXPECT_EQ(f_CatSelectedName(), name) << letter;
      EXPECT_EQ(press(letter - 32), 0);
      EXPECT_EQ(f_CatSelectedName(), name) << static_cast<char>(letter - 32);
    }
}

TEST_F(FileBrowserTest, FolderKeys) {
  const std::string r = home_->root();
  struct Row {
    int64_t code;
    std::string folder;
  };
  const std::vector<Row> rows = {
      {4, r + "Schreibtisch/"}, {6, r + "Dokumente/"}, {12, r + "Downloads/"}, {16, r + "Bilder/"},
      {19, r + "Musik/"},       {22, r + "Videos/"},   {127, r},             {14, r + "Schreibtisch/"},
      {9, r + "vol/"},          {1, plat_executableDir()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    open(home_->folder());
    press(10);
    EXPECT_EQ(press(row.code), 0);
    EXPECT_EQ(f_CatPath, row.folder);
    EXPECT_EQ(f_CatStatus, 1);
    EXPECT_EQ(f_CatSelected, 0);
  }
  // Tab lists the volumes, links included
  std::filesystem::create_directory_symlink(home_->folder(), r + "vol/Netz");
  open(home_->folder());
  press(9);
  EXPECT_EQ(f_CatCount, 2);
}

TEST_F(FileBrowserTest, ParentOpenAndAccept) {
  const std::string f = home_->folder();
  open(f);
  // entries: Ärger.txt, Ångström.txt, empty.txt, mega.dat, sub
  EXPECT_EQ(press(21), 0);  // a file: right arrow does nothing
  EXPECT_EQ(f_CatPath, f);
  EXPECT_EQ(press(13), 13);  // Return on a file accepts
  press(5);
  EXPECT_EQ(press(21), 0);  // right arrow opens the folder
  EXPECT_EQ(f_CatPath, f + "sub/");
  EXPECT_EQ(f_CatCount, 1);  // inner.txt; the link "up" is an alias
  EXPECT_EQ(press(8), 0);
  EXPECT_EQ(f_CatPath, f);
  press(5);
  EXPECT_EQ(press(13), 0);  // Return on a folder opens it
  EXPECT_EQ(f_CatPath, f + "sub/");
  press(8);
  press(8);
  EXPECT_EQ(f_CatPath, home_->root());

  open("/");
  EXPECT_EQ(press(8), 0);  // the left arrow at "/" stays
  EXPECT_EQ(f_CatPath, "/");

  // an empty folder: Return does nothing, Esc cancels
  open(home_->root() + "Musik/");
  EXPECT_EQ(f_CatCount, 0);
  EXPECT_EQ(press(13), 0);
  EXPECT_EQ(press(27), 27);
  EXPECT_EQ(f_CatSelected, -1);
  EXPECT_EQ(f_CatSelectedName(), "");
}

TEST_F(FileBrowserTest, ClicksAndDoubleClicks) {
  const std::string f = home_->folder();
  open(f);
  // a single click selects the row's entry
  click(40, 10);
  EXPECT_EQ(mouse(), -1);
  EXPECT_EQ(f_CatSelected, 2);
  EXPECT_EQ(f_CatSelectedName(), "empty.txt");
  // a second click 250 ms later is a new single click
  clock_ += 250;
  click(40, 10);
  EXPECT_EQ(mouse(), -1);
  // ... and one 249 ms after that a double click: on a file, 13
  clock_ += 249;
  click(40, 10);
  EXPECT_EQ(mouse(), 13);
  // a double click on a folder opens it
  clock_ += 1000;
  click(40, 12);
  EXPECT_EQ(mouse(), -1);
  clock_ += 100;
  click(40, 12);
  EXPECT_EQ(mouse(), -1);
  EXPECT_EQ(f_CatPath, f + "sub/");
  // ignored: the count row, the frame's own columns, rows past the entries
  for (auto [c, r] : {std::pair{40, 7}, std::pair{31, 8}, std::pair{90, 8}, std::pair{40, 12}, std::pair{40, 5}}) {
    f_CatSelected = 0;
    click(c, r);
    EXPECT_EQ(mouse(), -1);
    EXPECT_EQ(f_CatSelected, 0) << c << "," << r;
  }
  // no click at all
  EXPECT_EQ(mouse(), -1);
  // the path row goes to the parent folder, and at "/" to the volumes
  click(40, 6);
  EXPECT_EQ(mouse(), -1);
  EXPECT_EQ(f_CatPath, f);
  f_CatPath = "/";
  click(40, 6);
  EXPECT_EQ(mouse(), -1);
  EXPECT_EQ(f_CatPath, f_CatVolumesFolder);
}

TEST_F(FileBrowserTest, FindNameTreatsEquivalentFormsAlike) {
  open(home_->folder());
  EXPECT_EQ(f_CatFindName("A\xCC\x8Angstr\xC3\xB6m.txt"), 1);
  EXPECT_EQ(f_CatFindName("\xC3\x85ngstro\xCC\x88m.txt"), 1);  // composed Å, decomposed ö
  EXPECT_EQ(f_CatFindName("Arger.txt"), -1);
  open(home_->folder() + "sub/");  // one entry
  EXPECT_EQ(f_CatFindName("inner.txt"), -1);
}

// ---- the loop -------------------------------------------------------------------

TEST_F(FileBrowserTest, KeysChooseAFile) {
  press(0);  // nothing: the dialog is not open
  const std::string f = home_->folder();
  press(0);
  auto done = start([&] { return f_OpenDialog(0, f, "Öffnen", "", 5, 10, 60, false, false); });
  key("", 125);  // down arrow
  key("", 125);
  ret();
  EXPECT_EQ(finish(done), f + "empty.txt");
  // the box is gone
  for (int64_t r = 5; r <= 18; ++r) EXPECT_EQ(rowText(r), "") << r;

  auto cancel = start([&] { return f_OpenDialog(0, f, "Öffnen", "", 5, 10, 60, false, false); });
  esc();
  EXPECT_EQ(finish(cancel), "");
}

TEST_F(FileBrowserTest, FolderSelectableReturnsTheFolder) {
  const std::string f = home_->folder();
  auto done = start([&] { return f_OpenDialog(0, f, "Ordner", "DIR", 5, 10, 60, true, false); });
  ret();
  EXPECT_EQ(finish(done), f + "sub/");
}

TEST_F(FileBrowserTest, MissingStartFolderListsTheDesktop) {
  testing::writeFile(home_->desktop() + "notiz.txt", 4);
  for (const std::string& start : {std::string(), home_->root() + "fehlt/", home_->folder() + "empty.txt"}) {
    open(start);
    EXPECT_EQ(f_CatPath, home_->desktop());
    EXPECT_EQ(f_CatSelectedName(), "notiz.txt");
  }
}

TEST_F(FileBrowserTest, HandedOverDocumentMovesTheBrowser) {
  const std::string f = home_->folder();
  {
    CaptureOutput quiet;
    t_PostEventFile(f + "mega.dat", 0);
  }
  ret();
  settle();
  auto done = start([&] { return f_OpenDialog(0, home_->desktop(), "Öffnen", "", 5, 10, 60, false, false); });
  EXPECT_EQ(finish(done), f + "mega.dat");

  // a folder handed over shows the folder that contains it
  {
    CaptureOutput quiet;
    t_PostEventFile(f + "sub", 0);
  }
  ret();
  settle();
  auto folder = start([&] { return f_OpenDialog(0, home_->desktop(), "Öffnen", "", 5, 10, 60, true, false); });
  EXPECT_EQ(finish(folder), f + TempHome::kUmlaut);
}

// A document handed over selects the entry of exactly its name, not a
// look-alike beside it written with the same letters composed otherwise, so
// the answer (and whatever a program then does with it) is the file dropped.
TEST_F(FileBrowserTest, AHandedOverTwinSelectsItself) {
  const std::string f = home_->root() + "twins/";
  std::filesystem::create_directories(f);
  const std::string composed = "\u00DCber.txt", decomposed = "U\u0308ber.txt";
  testing::writeFile(f + composed, 1);
  testing::writeFile(f + decomposed, 2);
  for (const std::string& name : {decomposed, composed}) {
    SCOPED_TRACE(name);
    {
      CaptureOutput quiet;
      t_PostEventFile(f + name, 0);
    }
    ret();
    settle();
    auto done = start([&] { return f_OpenDialog(0, home_->desktop(), "\u00D6ffnen", "", 5, 10, 60, false, false); });
    EXPECT_EQ(finish(done), f + name);
  }
}

}  // namespace
}  // namespace tav
