// Host paths: splitting, path kinds, folders, renaming, deleting and locking.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tools/diag.h"
#include "tests/asuser.h"
#include "tests/home_override.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tests/temp_folder.h"

using namespace tav;
namespace fs = std::filesystem;
using tav::testing::HomeOverride;

namespace {

// A fresh folder per test, removed afterwards (locks taken off first).
class HostFolder : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    dir = tav::testing::testFolder("tavolia-paths").string() + "/";
  }
  void TearDown() override {
    for (auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file()) lockfile(entry.path().string(), false);
    fs::remove_all(dir);
  }
  std::string file(const std::string& name, const std::string& content = "x") {
    std::ofstream(dir + name) << content;
    return dir + name;
  }
  static std::string content(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

bool startswith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

TEST(PathSplitting, FolderNameExtensionAndBaseName) {
  struct Row {
    std::string path, folder, name, extension, base;
  };
  std::vector<Row> rows = {
      {"/Users/user/Brief.txt", "/Users/user/", "Brief.txt", "txt", "Brief"},
      {"Brief.txt", "", "Brief.txt", "txt", "Brief"},
      {"/Users/user/", "/Users/user/", "", "", ""},
      {"archive.tar.gz", "", "archive.tar.gz", "gz", "archive.tar"},
      {"/a.b/readme", "/a.b/", "readme", "", "readme"},
      {".profile", "", ".profile", "profile", ""},
      {"name.", "", "name.", "", "name"},
      {"", "", "", "", ""},
      {"/home/jörg/Übersicht.äöü", "/home/jörg/", "Übersicht.äöü", "äöü", "Übersicht"},
      // A "." or "/" carrying a combining mark is a character of its own, no separator.
      {"x/y.\u0301z", "x/", "y.\u0301z", "", "y.\u0301z"},
      {"a/\u0301b", "", "a/\u0301b", "", "a/\u0301b"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(pathtofolderpath(row.path), row.folder) << row.path;
    EXPECT_EQ(pathtofilename(row.path), row.name) << row.path;
    EXPECT_EQ(pathextension(row.path), row.extension) << row.path;
    EXPECT_EQ(pathtobasename(row.path), row.base) << row.path;
  }
}

TEST_F(HostFolder, TestpathTellsNothingFileAndFolder) {
  std::string f = file("a.txt");
  fs::create_directory(dir + "sub");
  fs::create_symlink(f, dir + "link");
  fs::create_symlink(dir + "gone", dir + "dangling");
  EXPECT_EQ(testpath(""), -1);
  EXPECT_EQ(testpath(dir + "missing"), 0);
  EXPECT_EQ(testpath(f), 1);
  EXPECT_EQ(testpath(dir + "sub"), 2);
  EXPECT_EQ(testpath(dir + "sub/"), 2);
  EXPECT_EQ(testpath(dir + "link"), 1);
  EXPECT_EQ(testpath(dir + "dangling"), 0);
  EXPECT_EQ(testpath(std::string("a\0b", 3)), 0);
}

TEST_F(HostFolder, RenameRefusesFoldersTakenNamesAndNamesThatLeaveTheFolder) {
  std::string brief = file("Brief.txt", "brief");
  std::string other = file("Other.txt", "other");
  fs::create_directory(dir + "sub");
  CaptureOutput out;
  EXPECT_EQ(renamefile(dir + "sub", "x"), -1);
  EXPECT_EQ(renamefile(dir + "missing", "x"), -1);
  EXPECT_EQ(renamefile(brief, "Other.txt"), -2);
  EXPECT_EQ(out.text(), "");  // refusals write nothing
  struct Row {
    std::string name;
    int64_t result;  // -2: the target is an existing folder, no line; 0: a failed move, one line
  };
  // Out of the folder to a name nobody else uses.
  const std::string away = "../" + fs::path(dir).parent_path().filename().string() + "-elsewhere";
  std::vector<Row> rows = {
      {"", -2}, {".", -2}, {"..", -2}, {away, 0}, {"sub/x", 0}, {std::string("a\0b", 3), 0},
  };
  for (const Row& row : rows) {
    out.clear();
    EXPECT_EQ(renamefile(brief, row.name), row.result) << row.name;
    ASSERT_EQ(out.lines().size(), row.result == 0 ? 1u : 0u) << row.name;
    if (row.result == 0) {
      EXPECT_TRUE(startswith(out.lines()[0], "renamefile: Error #")) << out.lines()[0];
    }
  }
  EXPECT_EQ(content(brief), "brief");
  EXPECT_EQ(content(other), "other");
  EXPECT_FALSE(fs::exists(dir + "x"));
  EXPECT_FALSE(fs::exists(dir + "sub/x"));
}

TEST_F(HostFolder, RenameMovesWithinTheFolderAndNeverReplacesAnotherFile) {
  std::string brief = file("Brief.txt", "brief");
  EXPECT_EQ(renamefile(brief, "Brief 2.txt"), 1);
  EXPECT_EQ(content(dir + "Brief 2.txt"), "brief");
  EXPECT_EQ(testpath(brief), 0);
  // A change of case alone goes on to the move.
  EXPECT_EQ(renamefile(dir + "Brief 2.txt", "BRIEF 2.txt"), 1);
  EXPECT_EQ(content(dir + "BRIEF 2.txt"), "brief");
  // Here case is significant: a file named like it in other letters is
  // another file that takes the name, and the move must not replace it; so
  // does a link that leads nowhere.
  std::string lower = file("brief 2.txt", "another");
  fs::create_symlink("nirgends", dir + "link");
  CaptureOutput out;
  EXPECT_EQ(renamefile(dir + "BRIEF 2.txt", "brief 2.txt"), -2);
  EXPECT_EQ(renamefile(dir + "BRIEF 2.txt", "link"), -2);
  EXPECT_EQ(out.text(), "");  // taken names write nothing
  EXPECT_EQ(content(lower), "another");
  EXPECT_EQ(content(dir + "BRIEF 2.txt"), "brief");
  EXPECT_TRUE(fs::is_symlink(dir + "link"));
  EXPECT_FALSE(fs::exists(dir + "nirgends"));
}

TEST_F(HostFolder, DeleteRemovesFilesOnly) {
  std::string f = file("a.txt");
  fs::create_directory(dir + "sub");
  EXPECT_EQ(deletefile(dir + "sub"), -1);
  EXPECT_TRUE(fs::is_directory(dir + "sub"));
  EXPECT_EQ(deletefile(dir + "missing"), -1);
  EXPECT_EQ(deletefile(f), 1);
  EXPECT_FALSE(fs::exists(f));
}

// Locking takes every write permission away and unlocking gives the owner's
// back, which the file's owner may do without privileges; a locked file is
// neither deleted, renamed nor replaced, although the system would let its
// owner delete and rename it.
TEST_F(HostFolder, LockedFilesStayUntilUnlockedForTheirOwner) {
  const std::string f = file("a.txt", "bleibt");
  const std::string g = file("b.txt");
  ::chmod(f.c_str(), 0664);
  ::chmod(g.c_str(), 0600);
  fs::create_directory(dir + "sub");
  const std::string result = tav::testing::asOrdinaryUser(dir, [&]() -> std::string {
    CaptureOutput out;
    auto mode = [](const std::string& p) {
      struct stat st;
      return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    if (lockfile(dir + "sub", true) != -1) return "a folder was locked";
    if (lockfile(f, true) != 1 || lockfile(g, true) != 1) return "lock failed: " + out.text();
    if (mode(f) != 0444 || mode(g) != 0400) return "locked modes " + std::to_string(mode(f)) + " " + std::to_string(mode(g));
    if (!islocked(f) || islocked(dir + "sub")) return "islocked";
    out.clear();
    if (deletefile(f) != 0 || renamefile(f, "c.txt") != 0) return "a locked file was deleted or renamed";
    if (setstringtofile(f, "neu") == 0) return "a locked file was replaced";
    const std::vector<std::string> lines = out.lines();
    if (lines.size() != 3 || !startswith(lines[0], "deletefile: Error #1: ") ||
        !startswith(lines[1], "renamefile: Error #1: "))
      return "lines: " + out.text();
    if (content(f) != "bleibt" || !fs::exists(f)) return "the locked file changed";
    if (lockfile(f, false) != 1 || lockfile(g, false) != 1) return "unlock failed";
    if (mode(f) != 0644 || mode(g) != 0600) return "unlocked modes " + std::to_string(mode(f)) + " " + std::to_string(mode(g));
    if (renamefile(f, "c.txt") != 1 || deletefile(dir + "c.txt") != 1) return "the unlocked file stayed";
    return "";
  });
  EXPECT_EQ(result, "");
}

TEST_F(HostFolder, CreatedirectoryMakesMissingFoldersAboveIt) {
  EXPECT_EQ(createdirectory(dir + "a/b/c"), 0);
  EXPECT_TRUE(fs::is_directory(dir + "a/b/c"));
  EXPECT_EQ(createdirectory(dir + "a/b/c/"), 0);  // already there
  std::string f = file("plain");
  CaptureOutput out;
  EXPECT_EQ(createdirectory(f + "/inner"), -1);
  EXPECT_EQ(createdirectory(f), -1);
  ASSERT_EQ(out.lines().size(), 2u);
  EXPECT_TRUE(startswith(out.lines()[0], "createdirectory: Error #")) << out.lines()[0];
}

TEST_F(HostFolder, PreferencesFolderLivesUnderTheHomesConfigFolder) {
  HomeOverride homeOverride(dir + "home");
  EXPECT_EQ(homedirectory(), dir + "home/");
  EXPECT_EQ(preferencesfolder(), dir + "home/.config/Tavolia/");
  EXPECT_TRUE(createpreferencesfolder("Tavolia"));
  EXPECT_TRUE(fs::is_directory(dir + "home/.config/Tavolia"));
  // A plain file of that name counts as there, and nothing is created.
  file("home/.config/Other");
  EXPECT_TRUE(createpreferencesfolder("Other"));
  EXPECT_TRUE(fs::is_regular_file(dir + "home/.config/Other"));
  // A file where a folder above must go: false, with createdirectory's line.
  setenv("HOME", (dir + "home/.config/Other").c_str(), 1);
  CaptureOutput out;
  EXPECT_FALSE(createpreferencesfolder("Tavolia"));
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_TRUE(startswith(out.lines()[0], "createdirectory: Error #")) << out.lines()[0];
  setenv("HOME", (dir + "slashed///").c_str(), 1);
  EXPECT_EQ(homedirectory(), dir + "slashed/");
}

TEST(HostErrorDescription, NamesThePathInPlainDoubleQuotes) {
  // The text also goes into dialogs, whose 8-bit characters have no German
  // quotation marks; a NUL in the path never reaches a line.
  EXPECT_EQ(hosterrordescription(ENOENT, "brief.txt"), "2: No such file or directory (\"brief.txt\")");
  EXPECT_EQ(hosterrordescription(EACCES, std::string("a\0b", 3)), "13: Permission denied (\"a?b\")");
}
