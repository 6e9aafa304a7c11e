// Linked into every test program: the person's home and the XDG folders
// under it (preferences, caches, the data folder where the virtual file
// system keeps programs' files, the runtime folder) are a fresh temporary
// folder for the run, set before any test runs, so no test reads or writes
// the real home; what
// the toolkit, the window manager or the X server keep under HOME goes there
// too. Tests that choose their own HOME or XDG folders still may.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

struct TemporaryHome {
  std::string folder;
  pid_t owner = ::getpid();

  TemporaryHome() {
    // A test program started again by its own tests (a death test's child)
    // keeps its parent's folder, which the parent removes.
    if (const char* inherited = std::getenv("TAVOLIA_TEST_HOME"); inherited && *inherited) {
      point(inherited);
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tavolia-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      // The person's home is never the fallback.
      std::fprintf(stderr, "no temporary home folder could be made in %s\n", pattern.c_str());
      std::_Exit(1);
    }
    folder = pattern;
    point(folder);
    ::setenv("TAVOLIA_TEST_HOME", folder.c_str(), 1);
  }
  ~TemporaryHome() {
    // A child the tests forked leaves the folder to the process that made it.
    if (folder.empty() || ::getpid() != owner) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  static void point(const std::string& home) {
    ::setenv("HOME", home.c_str(), 1);
    for (const auto& [variable, below] : {std::pair{"XDG_CONFIG_HOME", "/.config"},
                                          std::pair{"XDG_CACHE_HOME", "/.cache"},
                                          std::pair{"XDG_DATA_HOME", "/.local/share"},
                                          std::pair{"XDG_STATE_HOME", "/.local/state"}}) {
      const std::string path = home + below;
      std::error_code ec;
      std::filesystem::create_directories(path, ec);
      ::setenv(variable, path.c_str(), 1);
    }
    // Qt falls back to a shared /tmp/runtime-<user> without one, and leaves
    // it behind; it must be private to its owner.
    const std::string runtime = home + "/.runtime";
    std::error_code ec;
    std::filesystem::create_directories(runtime, ec);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
};

const TemporaryHome g_home;

}  // namespace
