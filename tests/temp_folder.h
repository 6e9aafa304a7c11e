// A folder of the test's own under the temporary folder, made fresh and
// removed with everything in it at the end. A fixed name would be shared:
// ctest runs a suite's tests and its whole-suite run side by side, and one
// process would remove the folder the other is working in (or find it owned
// by another user).
//
//   TempFolder dir("tavolia-qt-panel");
//   std::ofstream(dir.path() / "a.txt") << "x";
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tav::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tav::testing
