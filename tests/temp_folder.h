// A folder of the test's own under the temporary folder, made fresh and
// removed with everything in it at the end. A fixed name would be shared:
// ctest runs a suite's tests and its whole-suite run side by side, and one
// process would remove the folder the other is working in (or find it owned
// by another user).
//
//   TempFolder dir("tavolia-qt-panel");
//   std::ofstream(dir.path() / "a.txt") << "x";
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace tav::testing {

// A fresh folder of the running test's own, "<tag>_<test name>-XXXXXX" under
// the temporary folder, made by mkdtemp. Always one level: a parameterised
// test's name holds "/", which would otherwise make a folder inside another
// that removing the inner one leaves behind. Remove it with remove_all (or
// hold it in a TempFolder); an empty path when it could not be made.
//
//   root_ = testFolder("tav_fs");   ...   std::filesystem::remove_all(root_);
inline std::filesystem::path testFolder(const std::string& tag) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? test->name() : "outside-a-test";
  std::replace(name.begin(), name.end(), '/', '_');
  // A long parameter list must not take the name past what a folder allows.
  if (name.size() > 80) name.resize(80);
  std::string pattern = (std::filesystem::temp_directory_path() / (tag + "_" + name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The same without the test's name, "<tag>-XXXXXX": for tests whose paths
// must stay short under a long temporary folder (the file system's prefix
// keeps 255 bytes).
inline std::filesystem::path shortTestFolder(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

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
