// A temporary root for the file system's services: the root folder inside a
// sandbox folder that also holds an "outside" folder the services must
// never reach, VM memory of the 68QZ64 size, and fresh slots.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "screen/window.h"
#include "tools/diag.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"
#include "tests/temp_folder.h"

namespace tav {

class FSServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    mmu_ResetMap();
    ASSERT_TRUE(mmu_Init(6, 16));
    namespace fs = std::filesystem;
    // Its prefixes must fit the file system's 255 bytes under a long TMPDIR.
    sandbox_ = tav::testing::shortTestFolder("tav_fs");
    fs::create_directories(sandbox_ / "root" / "sub");
    fs::create_directories(sandbox_ / "outside");
    std::ofstream(sandbox_ / "outside" / "secret.txt") << "secret";
    root_ = (sandbox_ / "root").string() + "/";
    FSRootFolder = root_;
    FSPrefix = root_;
    FSPickedFolders.clear();
    FSPicks.clear();
    FSResetFileTable();
    FSError = 0;
    t_param_highmemory = 0x100000;
  }
  void TearDown() override { std::filesystem::remove_all(sandbox_); }

  // Writes a VM string at address and returns the address.
  static int64_t str(int64_t address, const std::string& text) {
    mmu_SetString(address, text);
    return address;
  }
  std::string hostPath(const std::string& name) const { return root_ + name; }
  void writeHost(const std::string& name, const std::string& bytes) const {
    std::ofstream(hostPath(name), std::ios::binary) << bytes;
  }
  std::string readHost(const std::string& name) const {
    std::ifstream in(hostPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every path below the sandbox outside the root, with its content: what
  // the services must leave alone.
  std::string outsideListing() const {
    std::string listing;
    for (const auto& e : std::filesystem::recursive_directory_iterator(sandbox_)) {
      const std::string p = e.path().string();
      if (p.starts_with(root_)) continue;
      listing += p + "\n";
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        listing += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
      }
    }
    return listing;
  }

  std::filesystem::path sandbox_;
  std::string root_;
};

}  // namespace tav
