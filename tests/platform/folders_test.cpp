/*
 * Checks where preferences and user folders are looked up, and how main-thread steps run on the
 * headless backend. Each folder test builds a throwaway home, points the process at it with
 * HomeOverride and then compares the paths the platform calls give back. The backend tests install
 * a backend of their own and pass it steps that record their order, their thread or their depth.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/home_override.h"
#include "tests/temp_folder.h"

using namespace tav;
using tav::testing::HomeOverride;
using tav::testing::TempFolder;

TEST(PlatformFolders, PreferencesAndUserDirsFollowHomeAndXdg) {
  namespace fs = std::filesystem;
  TempFolder folder("tavolia-home-test");
  const fs::path& home = folder.path();
  ASSERT_FALSE(home.empty());
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Schreibtisch");
  fs::create_directories(home / "Musik");
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before any lookup reads it. Its entries cover a path under $HOME, an absolute path and a
  // folder that does not exist.
  std::ofstream(home / ".config" / "user-dirs.dirs")
      << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"" << (home / "Musik").string()
      << "\"\nXDG_DOCUMENTS_DIR=\"/tavolia-no-such-folder/Docs\"\n";
  HomeOverride homeOverride(home.string());
  EXPECT_EQ(plat_preferencesDir(), home.string() + "/.config/Tavolia/");
  EXPECT_EQ(plat_userDir("DESKTOP"), home.string() + "/Schreibtisch");
  EXPECT_EQ(plat_userDir("MUSIC"), home.string() + "/Musik");
  // A listed folder that is not there, and an unlisted key: the home folder.
  EXPECT_EQ(plat_userDir("DOCUMENTS"), home.string());
  EXPECT_EQ(plat_userDir("VIDEOS"), home.string());
}

TEST(PlatformFolders, DesktopFallsBackToHomeWhenTheFolderIsMissing) {
  namespace fs = std::filesystem;
  TempFolder folder("tavolia-home-fresh");
  const fs::path& home = folder.path();
  ASSERT_FALSE(home.empty());
  HomeOverride homeOverride(home.string());
  // A fresh account: no user-dirs.dirs, no ~/Desktop.
  EXPECT_EQ(plat_userDir("DESKTOP"), home.string());
  // The listed Desktop folder is missing too.
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  // The list names ~/Schreibtisch, which was never created, so the answer is the home folder
  // itself and not the missing path.
  EXPECT_EQ(plat_userDir("DESKTOP"), home.string());
  // Once ~/Desktop exists, the unlisted desktop is that folder.
  fs::remove(home / ".config" / "user-dirs.dirs");
  fs::create_directories(home / "Desktop");
  EXPECT_EQ(plat_userDir("DESKTOP"), home.string() + "/Desktop");
}

TEST(HeadlessBackend, RunOnMainSyncRunsOnTheMainThreadInOrder) {
  auto* hb = new HeadlessBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(hb));
  hb->startMainThread();
  std::vector<int> seen;
  // This step may still be waiting when the next call is made. The synchronous step queued behind
  // it returns only after both have run, so `seen` can be read below without a lock.
  plat_runOnMainAsync([&] { seen.push_back(1); });
  bool onMain = false;
  plat_runOnMainSync([&] {
    seen.push_back(2);
    onMain = plat_isMainThread();
  });
  EXPECT_TRUE(onMain);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(plat_isMainThread());
  hb->stopMainThread();
}

TEST(HeadlessBackend, NestedMainThreadStepsRunInPlaceWithoutALoop) {
  auto* hb = new HeadlessBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(hb));
  hb->startMainThread();
  hb->stopMainThread();  // from now on steps run in place
  int depth = 0;
  std::thread other([&] {
    // With the loop stopped, a step that was queued for it would leave `other` waiting and the
    // join would hang. Run in place, the outer step sets depth to 1 and the nested one to 2.
    plat_runOnMainSync([&] {
      depth = 1;
      plat_runOnMainSync([&] { depth = 2; });
    });
  });
  other.join();
  EXPECT_EQ(depth, 2);
}
