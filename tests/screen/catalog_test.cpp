// The host-folder catalog on a temporary folder: status, count, order and
// filters of a load, the item of one path, and the exact header and lines.
#include "screen/catalog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/screen/catalog_fixture.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/strings.h"

namespace tav {
namespace {

using testing::TempHome;

// Tests that run the catalog on a folder they have just built and compare its global state and its
// text lines with literal expectations. A test that touches the disk first creates a TempHome,
// then calls load(), which fills f_CatItems and sets f_CatStatus, f_CatCount and f_CatPath;
// names() reduces the list to its names so that order and filtering can be compared at once. These
// globals outlive a test, so each load() starts with a reset. The line tests pass items, loaded or
// built by hand, to f_CatStr and compare every column.
std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const f_CatItem& item : f_CatItems) out.push_back(item.Name);
  return out;
}

// Screen codes 128-255 as the characters U+0080-U+00FF.
std::string sc(int code) { return charstr(code); }
// What a folder shows in the type column when f_CatStr may use the screen's glyphs; in ASCII mode
// the same four columns read "DIR ". A volume differs in its first glyph, 129 instead of 130.
const std::string kFolderType = sc(130) + sc(131) + sc(131) + sc(132);

// Loads into an empty list. f_CatLoad alone appends to what is there, so a test that wants exactly
// one folder's entries has to come through here.
void load(const std::string& path, bool recursive = false, bool invisible = false, bool aliases = false,
          const std::string& filter = "") {
  f_CatReset();
  f_CatLoad(path, recursive, invisible, aliases, filter);
}

TEST(Catalog, LoadSortsAndFilters) {
  TempHome home;
  const std::string f = home.folder();
  struct Row {
    bool invisible, aliases;
    std::string filter;
    std::vector<std::string> names;
  };
  // The order is not that of the bytes: those would put the decomposed name (first byte 0x41)
  // before the composed one (0xC3) and the latter behind "sub". The filter rows show that types
  // are separated by commas, that "text" matches TEXT in lower case, and that a filter matching
  // nothing is still a successful load with count 0.
  const std::vector<Row> rows = {
      {false, false, "", {TempHome::kUmlaut, TempHome::kDecomposed, "empty.txt", "mega.dat", "sub"}},
      {true, true, "", {".hidden", TempHome::kUmlaut, TempHome::kDecomposed, "empty.txt", "link", "mega.dat", "sub"}},
      {false, false, "DIR", {"sub"}},
      {false, true, "DIR,SYM", {"link", "sub"}},
      {false, false, "text", {TempHome::kUmlaut, TempHome::kDecomposed, "empty.txt"}},
      {false, false, "PDF ", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.filter);
    load(f, false, r.invisible, r.aliases, r.filter);
    EXPECT_EQ(f_CatStatus, 1);
    EXPECT_EQ(names(), r.names);
    EXPECT_EQ(f_CatCount, static_cast<int64_t>(r.names.size()));
    EXPECT_EQ(f_CatPath, f);
    // The filter is kept as it was passed, so "text" stays in lower case although it matched TEXT.
    EXPECT_EQ(f_CatFilter, r.filter);
  }
}

// The item for "link" must describe the link and not the folder it leads to: kind number 3 and
// type "SYM ", where following it would give 2 and "DIR ".
TEST(Catalog, ItemsDescribeThePathItself) {
  TempHome home;
  const std::string f = home.folder();
  load(f, false, true, true);
  // The loop below indexes f_CatItems by row, so a shorter list has to end the test here instead
  // of being read past its end.
  ASSERT_EQ(f_CatItems.size(), 7u);
  struct Row {
    std::string name, kind;
    int64_t kindNum, size;
    std::string type, creator;
    bool invisible, alias;
  };
  const std::vector<Row> rows = {
      {".hidden", "NSFileTypeRegular", 1, 5, "????", "????", true, false},
      {TempHome::kUmlaut, "NSFileTypeRegular", 1, 1023, "TEXT", "????", false, false},
      {TempHome::kDecomposed, "NSFileTypeRegular", 1, 1024, "TEXT", "????", false, false},
      {"empty.txt", "NSFileTypeRegular", 1, 0, "TEXT", "????", false, false},
      {"link", "NSFileTypeSymbolicLink", 3, -1, "SYM ", "----", false, true},
      {"mega.dat", "NSFileTypeRegular", 1, 1 << 20, "????", "????", false, false},
      {"sub", "NSFileTypeDirectory", 2, -1, "DIR ", "----", false, false},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const f_CatItem& item = f_CatItems[i];
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(item.Name, r.name);
    EXPECT_EQ(item.Path, f);
    EXPECT_EQ(item.Kind, r.kind);
    EXPECT_EQ(item.KindNum, r.kindNum);
    // A size of -1 in the table means "not compared": what a folder or a link reports as its size
    // depends on the file system.
    if (r.size >= 0) {
      EXPECT_EQ(item.Size, r.size);
    }
    EXPECT_EQ(item.FileType, r.type);
    EXPECT_EQ(item.FileCreator, r.creator);
    EXPECT_EQ(item.Invisible, r.invisible);
    EXPECT_EQ(item.Alias, r.alias);
    EXPECT_FALSE(item.ExtHidden);
    EXPECT_FALSE(item.ReadOnly);
    // The string is in local time and matches only because TempHome sets the time zone to UTC. For
    // "link" it also relies on the fixture setting the time of the link itself.
    EXPECT_EQ(item.ModifiedStr, "05.03.2021 14:22:10");
    EXPECT_EQ(std::chrono::system_clock::to_time_t(item.Modified), testing::kFixedTime);
  }
}

TEST(Catalog, FailuresLeaveThePreviousFolder) {
  TempHome home;
  load(home.folder());
  CaptureOutput out;
  load(home.folder() + "nichts/");
  EXPECT_EQ(f_CatStatus, -2);
  // A path that exists but is a file fails like a missing one, with the same status and the same
  // message.
  load(home.folder() + "empty.txt");
  EXPECT_EQ(f_CatStatus, -2);
  load("");
  EXPECT_EQ(f_CatStatus, -2);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"f_CatLoad: Path '" + home.folder() + "nichts/' does not exist.",
                                                  "f_CatLoad: Path '" + home.folder() + "empty.txt' does not exist.",
                                                  "f_CatLoad: Path '' does not exist."}));
  // The list is empty because load() resets it before the attempt, while f_CatPath survives both
  // the reset and the failure and still names the last folder that loaded.
  EXPECT_TRUE(f_CatItems.empty());
  EXPECT_EQ(f_CatPath, home.folder());

  // A failed lookup returns an item with empty Name and Path, which is how a caller can tell it
  // from a real one.
  f_CatItem missing = f_FileAttributes(home.folder() + "nichts");
  EXPECT_EQ(missing.Name, "");
  EXPECT_EQ(missing.Path, "");
  EXPECT_EQ(out.lines().back(), "f_FileAttributes: Error #" + hosterrordescription(ENOENT, home.folder() + "nichts"));

  // An empty folder is a successful load.
  load(home.root() + "Musik/");
  EXPECT_EQ(f_CatStatus, 1);
  EXPECT_EQ(f_CatCount, 0);
  EXPECT_EQ(f_CatPath, home.root() + "Musik/");
}

TEST(Catalog, RecursiveLoadVisitsEachFolderOnce) {
  TempHome home;
  const std::string f = home.folder();
  load(f, true, false, true);
  EXPECT_EQ(f_CatStatus, 1);
  // "link" comes first and is the folder "sub": its entries are listed
  // under it, and neither "sub" again nor the loop "up" back to the top.
  std::vector<std::string> paths;
  // Path ends in a slash, so Path + Name is the full name. It records the route taken,
  // "link/inner.txt", not the resolved "sub/inner.txt".
  for (const f_CatItem& item : f_CatItems) paths.push_back(item.Path + item.Name);
  EXPECT_EQ(paths, (std::vector<std::string>{f + TempHome::kUmlaut, f + TempHome::kDecomposed, f + "empty.txt",
                                             f + "link", f + "link/inner.txt", f + "link/up", f + "mega.dat",
                                             f + "sub"}));
  EXPECT_EQ(f_CatPath, f);
  // Six visible entries of the top folder and two under "link"; a folder already visited keeps its
  // own line and loses just its contents.
  EXPECT_EQ(f_CatCount, 8);
}

TEST(Catalog, LoadingAddsToWhatIsThere) {
  TempHome home;
  load(home.folder(), false, false, false, "DIR");
  // Called directly, without the reset in load(). The new entry goes behind the old one, although
  // "inner.txt" would sort before "sub", and the count covers both loads.
  f_CatLoad(home.folder() + "sub/", false, false, false, "");
  EXPECT_EQ(names(), (std::vector<std::string>{"sub", "inner.txt"}));
  EXPECT_EQ(f_CatCount, 2);
}

TEST(Catalog, VolumesFolderKeepsFoldersAndLinksOnly) {
  TempHome home;
  const std::string v = home.root() + "vol/";
  std::filesystem::create_directories(v + "Stick");
  std::filesystem::create_directory_symlink(home.folder(), v + "Netz");
  testing::writeFile(v + "datei.txt", 1);
  // Has to be set before the load. For this folder neither the filter "PDF" nor aliases = false
  // applies: the folder and the link stay, and the regular file is dropped.
  f_CatVolumesFolder = v;
  CaptureOutput out;
  load(v, false, false, false, "PDF");
  EXPECT_EQ(names(), (std::vector<std::string>{"Netz", "Stick"}));
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "f_CatLoad: Volume „datei.txt“ of type „NSFileTypeRegular“ ignored",
                             "f_CatLoad: Volume „Netz“ of type „NSFileTypeSymbolicLink“ added to list",
                             "f_CatLoad: Volume „Stick“ of type „NSFileTypeDirectory“ added to list"}));
  EXPECT_EQ(f_CatStr(f_CatItems[1], 40, false).substr(0, 17), " Stick           ");
  EXPECT_NE(f_CatStr(f_CatItems[1], 40, false).find(sc(129) + sc(131) + sc(131) + sc(132)), std::string::npos);
  EXPECT_NE(f_CatStr(f_CatItems[1], 40, true).find(" VOL "), std::string::npos);
}

// ---- lines ------------------------------------------------------------------

TEST(Catalog, HeaderAtEveryWidth) {
  const std::string rule = sc(156);
  struct Row {
    int64_t width;
    bool ascii;
    std::string text;
  };
  // A width of 100 has no layout of its own and gets the one for 60. In ASCII the umlauts are
  // spelled out, and at width 40 the size heading shrinks to "Gr." so that the longer "Aenderung"
  // still ends in column 37.
  const std::vector<Row> rows = {
      {40, false, " Name            Typ   Größe Änderung"},
      {40, true, " Name            Typ   Gr.  Aenderung"},
      {60, false, " Name                             Typ    Größe   Änderung"},
      {60, true, " Name                             Typ  Groesse  Aenderung"},
      {80, false, " Name                                               Typ     Größe    Änderung"},
      {80, true, " Name                                               Typ   Groesse   Aenderung"},
      {100, false, " Name                             Typ    Größe   Änderung"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.width);
    EXPECT_EQ(f_CatHeader(false, r.width, r.ascii), r.text);
    EXPECT_EQ(charcount(r.text), r.width == 40 ? 37 : r.width == 80 ? 77 : 57);
    // The underline follows the requested width, not the text: at width 100 it has 97 characters
    // under a header of 57.
    EXPECT_EQ(f_CatHeader(true, r.width, r.ascii), r.text + "\r" + repeatstring(r.ascii ? "-" : rule, r.width - 3));
  }
}

TEST(Catalog, LinesAtEveryWidth) {
  TempHome home;
  load(home.folder());
  ASSERT_EQ(f_CatItems.size(), 5u);
  // References into the list, so no load or reset may come before their last use below. Index 2 is
  // "empty.txt".
  const f_CatItem& umlaut = f_CatItems[0];
  const f_CatItem& decomposed = f_CatItems[1];
  const f_CatItem& mega = f_CatItems[3];
  const f_CatItem& sub = f_CatItems[4];
  struct Row {
    const f_CatItem* item;
    int64_t width;
    std::string line;
  };
  // The unit changes at 1024: 1023 bytes stay "B", 1024 become "1 KB" and 1 << 20 becomes "1 MB".
  // Folders leave the size blank, and width 40 drops the century from the date.
  const std::vector<Row> rows = {
      {&umlaut, 40, " Ärger.txt       TEXT 023 B  05.03.21"},
      {&umlaut, 60, " Ärger.txt                        TEXT 1023 B  05.03.2021"},
      {&umlaut, 80, " Ärger.txt                                          TEXT  1023 B   05.03.2021"},
      // the decomposed name shows as the composed one, whose Å the font
      // cannot draw (its 197 is ≤): the mark of a missing character, one
      // column, so the columns stay in line
      {&decomposed, 40, " \x7Fngström.txt    TEXT   1 KB 05.03.21"},
      {&decomposed, 80, " \x7Fngström.txt                                       TEXT     1 KB  05.03.2021"},
      {&mega, 60, " mega.dat                         ????    1 MB 05.03.2021"},
      {&sub, 40, " sub             " + kFolderType + "        05.03.21"},
      {&sub, 60, " sub                              " + kFolderType + "         05.03.2021"},
      {&sub, 80, " sub                                                " + kFolderType + "           05.03.2021"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    std::string line = f_CatStr(*r.item, r.width, false);
    EXPECT_EQ(line, r.line);
    // Counts characters, not bytes, since an umlaut or a glyph takes two bytes of UTF-8 but one
    // column.
    EXPECT_EQ(charcount(line), (r.width == 40 ? 40 : r.width == 80 ? 80 : 60) - 3);
  }
  EXPECT_EQ(f_CatStr(sub, 40, true), " sub             DIR         05.03.21");
}

TEST(Catalog, MarksHiddenExtensionsAndLongNames) {
  f_CatItem item;
  item.Name = "Brief.txt";
  item.Path = "/tmp/";
  item.KindNum = 1;
  item.FileType = "TEXT";
  // One and a half KB, shown below as "1 KB": the size is cut, not rounded.
  item.Size = 1536;
  item.ModifiedStr = "05.03.2021 14:22:10";
  item.ReadOnly = true;
  item.ExtHidden = true;
  EXPECT_EQ(f_CatStr(item, 40, true), "*Brief           TEXT   1 KB 05.03.21");
  EXPECT_EQ(f_CatStr(item, 40, false), sc(128) + "Brief           TEXT   1 KB 05.03.21");

  // The extension is too long to hide, so it stays although ExtHidden is still set, and the 16
  // characters are cut to the 15 of the name column. With ReadOnly off, the first column is blank
  // again.
  item.Name = "Programm.langext";  // extension of 7 characters
  item.ReadOnly = false;
  CaptureOutput out;
  EXPECT_EQ(f_CatStr(item, 40, true), " Programm.langex TEXT   1 KB 05.03.21");
  EXPECT_EQ(out.lines(), std::vector<std::string>{"f_CatStr: Extension too long to hide."});
}

// Locked as lockfile locks: a file its owner may not write.
TEST(Catalog, LockedFileReadsAsReadOnly) {
  TempHome home;
  const std::string p = home.folder() + "empty.txt";
  CaptureOutput quiet;
  ASSERT_EQ(lockfile(p, true), 1);
  EXPECT_TRUE(f_FileAttributes(p).ReadOnly);
  lockfile(p, false);
  EXPECT_FALSE(f_FileAttributes(p).ReadOnly);
  ::chmod(p.c_str(), 0444);  // locked by any other way of taking write permission away
  EXPECT_TRUE(f_FileAttributes(p).ReadOnly);
  ::chmod(p.c_str(), 0200);
  // Write permission alone decides: with mode 0200 the owner may write but not read, and the file
  // does not count as read-only.
  EXPECT_FALSE(f_FileAttributes(p).ReadOnly);
  EXPECT_FALSE(f_FileAttributes(home.folder() + "sub").ReadOnly);
}

TEST(Catalog, DesktopFromTheUserFolders) {
  TempHome home;
  EXPECT_EQ(f_CatDesktop(), home.desktop());
  // The call above also stores its result here, so this check has to follow it. The folder name
  // comes from the fixture's user-dirs.dirs, not from a fixed "Desktop".
  EXPECT_EQ(f_CatDesktopPath, home.desktop());
}

}  // namespace
}  // namespace tav
