// The 65 file-system commands: arguments from the direct page, flags from
// the file system's results, results at the fixed addresses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine_testing.h"
#include "tools/diag.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Runs the file-system commands against real host files: a test puts arguments into direct-page
// cells, cop() executes one command, and the test checks flags, memory and the file under root_.
// Within a test the commands share the file system's state, so their order matters: a file is
// created, opened, given a length, written and closed before its bytes are compared on the host.
class Cop65Files : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    cpu65_Init(5, false);
    cpu65_COPServices.fill(nullptr);
    cpu65_COPInstall();
    root_ = freshTestFolder("tav_cop65");
    useFileSystemRoot(root_);
    // With the direct page at $4000 the arguments stay clear of the results, which commands leave
    // at fixed addresses such as $0000, $0001 and $0200.
    cpu65_D = 0x4000;
  }
  void TearDown() override { fs::remove_all(root_); }

  // COP with the command byte at $1001, as the COP instruction calls the hook.
  std::vector<std::string> cop(int command) {
    mmu_SetByte(0x1000, 0x02, 1);
    mmu_SetByte(0x1001, command, 1);
    cpu65_PC = 0x1001;
    CaptureOutput out;
    cpu65_COPHook();
    return out.lines();
  }
  static void dpLong(int64_t offset, int64_t value) { cpu65_SetDPLong(offset, value); }
  static void dpByte(int64_t offset, int64_t value) { cpu65_SetDPByte(offset, value); }
  static int64_t name(int64_t address, const std::string& text) { return vmString(address, text); }
  std::string host(const std::string& n) { return hostFile(root_ / n); }

  fs::path root_;
};

TEST_F(Cop65Files, CreateOpenWriteReadBackToTheEnd) {
  dpLong(0x00, name(0x2000, "hallo.txt"));
  cop(0x89);  // FSCreate
  EXPECT_TRUE(cpu65_FlagZ);
  dpByte(0x04, 17);  // slot 1
  dpByte(0x05, 1);   // read-write
  cop(0x8A);         // FSOpen
  EXPECT_TRUE(cpu65_FlagZ);
  mmu_SetString(0x200, "2");
  dpByte(0x00, 1);
  dpByte(0x01, 129);
  cop(0x8E);  // FSSetInfo length 2
  EXPECT_TRUE(cpu65_FlagZ);
  dpLong(0x00, name(0x2100, "Hi"));
  dpByte(0x04, 1);
  cop(0x95);  // FSWriteStr
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_FALSE(cpu65_FlagV);
  dpByte(0x00, 1);
  cop(0x8B);  // FSClose
  EXPECT_EQ(host("hallo.txt"), "Hi");

  dpLong(0x00, 0x2000);
  dpByte(0x04, 2);
  dpByte(0x05, 0);
  cop(0x8A);
  std::string read;
  // One read more than the file has bytes: the first two give H and i, the third clears Z and ends
  // the loop before its 0 byte is appended.
  for (int i = 0; i < 3; ++i) {
    dpByte(0x00, 2);
    cop(0x90);  // FSReadByte
    if (!cpu65_FlagZ) break;
    read.push_back(static_cast<char>(mmu_GetByte(1, 1)));
  }
  EXPECT_EQ(read, "Hi");
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_EQ(mmu_GetByte(1, 1), 0);
  // FSError reports the latest result, so it has to follow the failed read; after the successful
  // delete below it gives 0.
  cop(0x80);  // FSError
  EXPECT_FALSE(cpu65_FlagZ);
  EXPECT_EQ(mmu_GetByte(0, 1), 23);

  // rename and delete
  dpLong(0x00, 0x2000);
  dpLong(0x04, name(0x2200, "neu.txt"));
  cop(0x99);
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_EQ(host("neu.txt"), "Hi");
  dpLong(0x00, 0x2200);
  cop(0x98);
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_FALSE(fs::exists(root_ / "neu.txt"));
  cop(0x80);
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_EQ(mmu_GetByte(0, 1), 0);
}

// Entry number 16777216 is $01000000, whose low 24 bits are 0. Cut to 24 bits like an address it
// would name entry 0, which exists, and the command would succeed.
TEST_F(Cop65Files, CatInfoTakesAll32BitsOfTheEntry) {
  std::ofstream(root_ / "a") << "x";
  dpLong(0x00, name(0x2000, ""));
  cop(0x83);
  ASSERT_TRUE(cpu65_FlagZ);
  dpLong(0x00, 0x01000000);
  dpByte(0x04, 1);
  EXPECT_EQ(cop(0x85), std::vector<std::string>{"FSCatInfo: Entry #16777216 does not exist."});
  EXPECT_FALSE(cpu65_FlagZ);
  dpLong(0x00, 0);
  cop(0x85);
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_EQ(mmu_GetString(0x200), "a");
}

TEST_F(Cop65Files, BinRunContinuesAtTheStartOnlyForA65Program) {
  CaptureOutput quiet;
  // Both files have to be there, since a missing one would fail the run too and hide why p68.obj
  // is refused.
  ASSERT_FALSE(cpu_SaveBinHex((root_ / "p68.obj").string(), 0x3000, 4, "68QZ64", 6).empty());
  ASSERT_FALSE(cpu_SaveBinHex((root_ / "p65.obj").string(), 0x3000, 4, "65x", 5).empty());
  dpLong(0x00, name(0x2000, "p68.obj"));
  dpLong(0x04, 0x3000);
  cop(0x9E);
  EXPECT_FALSE(cpu65_FlagZ);
  EXPECT_EQ(cpu65_PC, 0x1002);
  dpLong(0x00, name(0x2000, "p65.obj"));
  cop(0x9E);
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_EQ(cpu65_PC, 0x3000);
}

// $FF002000 without its top byte is $2000, where the name stands; the created file shows that it
// was found there.
TEST_F(Cop65Files, AddressesAreCutTo24Bits) {
  dpLong(0x00, 0xFF000000 | name(0x2000, "x.bin"));
  cop(0x89);
  EXPECT_TRUE(cpu65_FlagZ);
  EXPECT_TRUE(fs::exists(root_ / "x.bin"));
}

}  // namespace
}  // namespace tav
