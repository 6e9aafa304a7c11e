// Linked into every test program: the person's data folder, where the
// virtual file system keeps programs' files, is a fresh temporary folder for
// the run, so no test writes into the real ~/.local/share. Tests that choose
// their own XDG_DATA_HOME or HOME still may.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TemporaryDataHome {
  std::string folder;
  pid_t owner = ::getpid();

  TemporaryDataHome() {
    // A test program started again by its own tests (a death test's child)
    // keeps its parent's folder, which the parent removes.
    if (const char* inherited = std::getenv("TAVOLIA_TEST_DATA_HOME"); inherited && *inherited) {
      ::setenv("XDG_DATA_HOME", inherited, 1);
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "tavolia-data-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    ::setenv("TAVOLIA_TEST_DATA_HOME", folder.c_str(), 1);
  }
  ~TemporaryDataHome() {
    // A child the tests forked leaves the folder to the process that made it.
    if (folder.empty() || ::getpid() != owner) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

const TemporaryDataHome g_dataHome;

}  // namespace
