// A temporary home for the catalog, browser and save-dialog tests: HOME
// points at it, its XDG user folders exist, the time zone is UTC, and a
// folder "Ordner" holds a small catalog: umlauts, a decomposed name, a
// hidden file, a link to a folder, a subfolder, sizes 0, 1023, 1024 and
// 1 MiB and fixed modification times. Removed again at the end.
//
//   TempHome home;  f_CatLoad(home.folder(), ...);
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "screen/catalog.h"
#include "tests/home_override.h"
#include "tests/temp_folder.h"

namespace tav::testing {

// 5 March 2021, 14:22:10 UTC.
constexpr std::time_t kFixedTime = 1614954130;

inline void writeFile(const std::string& path, std::size_t size, std::time_t mtime = kFixedTime) {
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'x');
  }
  struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline void setTime(const std::string& path, std::time_t mtime = kFixedTime) {
  struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class TempHome {
 public:
  // The decomposed Å (A + combining ring) and the composed Ä, as file names.
  static constexpr const char* kDecomposed = "A\xCC\x8Angstr\xC3\xB6m.txt";  // Ångström.txt
  static constexpr const char* kUmlaut = "\xC3\x84rger.txt";                  // Ärger.txt

  TempHome() {
    root_ = folder_.path().string();
    home_.emplace(root_);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    namespace fs = std::filesystem;
    fs::create_directories(root_ + "/.config");
    std::ofstream dirs(root_ + "/.config/user-dirs.dirs");
    for (const char* d : {"DESKTOP=Schreibtisch", "DOCUMENTS=Dokumente", "DOWNLOAD=Downloads", "PICTURES=Bilder",
                          "MUSIC=Musik", "VIDEOS=Videos"}) {
      std::string s = d;
      std::string key = s.substr(0, s.find('=')), name = s.substr(s.find('=') + 1);
      dirs << "XDG_" << key << "_DIR=\"$HOME/" << name << "\"\n";
      fs::create_directories(root_ + "/" + name);
    }
    dirs.close();
    const std::string f = folder();
    fs::create_directories(f + "sub");
    writeFile(f + kUmlaut, 1023);
    writeFile(f + kDecomposed, 1024);
    writeFile(f + ".hidden", 5);
    writeFile(f + "empty.txt", 0);
    writeFile(f + "mega.dat", 1 << 20);
    writeFile(f + "sub/inner.txt", 3);
    fs::create_directory_symlink(f + "sub", f + "link");
    fs::create_directory_symlink(f, f + "sub/up");  // a loop back to the folder
    setTime(f + "sub");
    setTime(f + "link");
    f_CatResetState();
  }
  ~TempHome() {
    home_.reset();
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  std::string root() const { return root_ + "/"; }
  std::string folder() const { return root_ + "/Ordner/"; }
  std::string desktop() const { return root_ + "/Schreibtisch/"; }

 private:
  TempFolder folder_{"tavolia-home"};
  std::string root_;
  std::optional<HomeOverride> home_;
};

}  // namespace tav::testing
