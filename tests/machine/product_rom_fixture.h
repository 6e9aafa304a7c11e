// A text window with both machines' product ROMs and a folder of the
// test's own for the objects it assembles; the 68QZ64's core threads end
// with the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "tests/screen/textwindow_fixture.h"
#include "tests/temp_folder.h"

namespace tav {

inline const std::string kProductRom = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";

class ProductRomTest : public TextWindowTest {
 protected:
  explicit ProductRomTest(const std::string& tag) : folder_(tag) {}

  void SetUp() override {
    TextWindowTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.path().string() + "/";
    cpu65_ROMFolder = kProductRom;
    cpu68_ROMFolder = kProductRom;
  }
  void TearDown() override {
    cpu68_JoinCoreThreads();
    TextWindowTest::TearDown();
  }

  testing::TempFolder folder_;
  std::string dir_;  // folder_'s path with a closing "/"
};

}  // namespace tav
