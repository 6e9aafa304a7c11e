// The monitors' file commands driven by typed keys in their dialogs: files
// written and read back in a temporary root, Esc, the name rules, the range
// error; and the memory map of a machine with window 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <fstream>
#include <string>

#include <unistd.h>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine/monitor.h"
#include "machine/monitor65.h"
#include "screen/events.h"
#include "screen/menuitems.h"
#include "tests/machine/machine_testing.h"
#include "tests/screen/textwindow_fixture.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr std::optional<int64_t> kNoNumber;

class MonitorFiles : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    CaptureOutput quiet;
    cpu65_Init(5, false);
    cpu_MonitorResetState();
    cpu65_D = 0x4000;
    cpu65_DBR = 0;
    root_ = tav::testing::testFolder("tav_monitorfiles");
    FSRootFolder = root_.string() + "/";
    FSPrefix = FSRootFolder;
    FSPickedFolders.clear();
    FSPicks.clear();
    for (int64_t i = 0; i < 0x100; ++i) mmu_SetByte(0x1000 + i, i, 1);
  }
  void TearDown() override {
    fs::remove_all(root_);
    TextWindowTest::TearDown();
  }
  // One 65 monitor line run as the program thread; its answer.
  std::string line65(const std::string& typed) {
    for (std::size_t i = 0; i < typed.size(); ++i) mmu_SetByte(0x200 + static_cast<int64_t>(i), static_cast<uint8_t>(typed[i]), 1);
    mmu_SetByte(0x200 + static_cast<int64_t>(typed.size()), 13, 1);
    auto done = start([] {
      CaptureOutput quiet;
      cpu65_COP_1A();
      return takeTextBuffer();
    });
    return finish(done);
  }
  // A routine of the core with the range start.end typed before its key
  // (kNoNumber where nothing was typed).
  template <typename F>
  std::string command(std::optional<int64_t> first, std::optional<int64_t> last, F routine) {
    cpu_MonitorParam2 = first;
    cpu_MonitorParam1 = last;
    auto done = start([&] {
      CaptureOutput quiet;
      routine();
      return takeTextBuffer();
    });
    return finish(done);
  }
  int64_t fileSize(const std::string& name) {
    std::error_code ec;
    const auto n = fs::file_size(root_ / name, ec);
    return ec ? -1 : static_cast<int64_t>(n);
  }
  fs::path root_;
};

TEST_F(MonitorFiles, SixtyFiveWriteAndReadBack) {
  type("prog");
  ret();
  EXPECT_EQ(line65("1000.100FW"), "\rWrite 001000.00100F: prog.bin");
  EXPECT_GT(fileSize("prog.bin"), 16);
  ret();  // the only file is selected
  EXPECT_EQ(line65("2000R"), "\rRead 002000.00200F: prog.bin");
  for (int64_t i = 0; i < 16; ++i) EXPECT_EQ(mmu_GetByte(0x2000 + i, 1), i);
  EXPECT_EQ(cpu_MonitorDumpAdr, 0x2000);
  // W without a start does nothing; an end below the start is refused.
  EXPECT_EQ(line65("W"), "");
  EXPECT_EQ(line65("1000.FFFW"), "\r*** End address must be greater than start address\x07");
}

TEST_F(MonitorFiles, SixtyFiveEscCancels) {
  esc();
  EXPECT_EQ(line65("1000 R"), "\rCancel.");  // the dump before it is gone
  esc();
  EXPECT_EQ(line65("1000.10FFW"), "\rCancel.");
}

TEST_F(MonitorFiles, RawWriteNamesAndRange) {
  type("test");
  ret();
  EXPECT_EQ(command(0x1000, 0x10FF, [] { cpu_Monitor_17(6); }), "\rWrite 00001000.000010FF: test.bin");
  EXPECT_EQ(fileSize("test.bin"), 256);
  type("Test.BIN");
  ret();
  EXPECT_EQ(command(0x1000, 0x1000, [] { cpu_Monitor_17(6); }), "\rWrite 00001000.00001000: Test.bin");
  EXPECT_EQ(fileSize("Test.bin"), 1);
  type(".bin");
  ret();
  EXPECT_EQ(command(0x1000, 0x10FF, [] { cpu_Monitor_17(6); }), "\rCancel");
  // Only a start typed: the error, no dialog.
  EXPECT_EQ(command(0x1000, kNoNumber, [] { cpu_Monitor_17(6); }),
            "\r*** End address must be greater than start address\x07");
  EXPECT_FALSE(cpu_MonitorParam2);
}

TEST_F(MonitorFiles, BinHexWriteKeepsObj) {
  type("x.OBJ");
  ret();
  EXPECT_EQ(command(0x1000, 0x100F, [] { cpu_Monitor_57("68QZ64", 6); }), "\rWrite 00001000.0000100F: x.OBJ");
  EXPECT_GT(fileSize("x.OBJ"), 16);
  type("y.txt");
  ret();
  EXPECT_EQ(command(0x1000, 0x100F, [] { cpu_Monitor_57("68QZ64", 6); }), "\rWrite 00001000.0000100F: y.txt.bin");
}

// During a run the menu "Ausführung"'s Stop (and the desktop's quit, which
// stops the run with it) ends the 65 monitor's R and W dialogs as Esc does:
// nothing is read or written, and the choice stays for the run loop.
TEST_F(MonitorFiles, SixtyFiveStopDuringTheDialogCancels) {
  for (const std::string typed : {"1000 R", "1000.10FFW"}) {
    SCOPED_TRACE(typed);
    t_ExecutionMenuOpen();
    for (std::size_t i = 0; i < typed.size(); ++i)
      mmu_SetByte(0x200 + static_cast<int64_t>(i), static_cast<uint8_t>(typed[i]), 1);
    mmu_SetByte(0x200 + static_cast<int64_t>(typed.size()), 13, 1);
    auto done = start([] {
      CaptureOutput quiet;
      cpu65_COP_1A();
      return takeTextBuffer();
    });
    ASSERT_TRUE(waitFor([] { return t_GetScreen(0, "\n").find(" Objekte") != std::string::npos; }));
    t_MenuEvent stop;
    stop.Kind = 3;
    stop.MenuTitle = t_ExecutionMenuTitle;
    stop.ItemTitle = "Stop";
    ASSERT_TRUE(t_AppendExecutionEvent(stop));
    // Woken by the choice, the dialog ends at once; a busy machine is given
    // a few seconds, and a dialog deaf to it ends the test there.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the dialog is deaf to Stop";
    EXPECT_EQ(finish(done), "\rCancel.");
    EXPECT_TRUE(t_RunInterruptWaiting());
    t_ExecutionMenuClose();
    EXPECT_TRUE(namesIn(root_).empty());
  }
}

TEST_F(MonitorFiles, ReadRawAtItsDefaultAndEsc) {
  {
    std::ofstream(root_ / "raw.bin", std::ios::binary) << "ABCD";
  }
  ret();
  EXPECT_EQ(command(kNoNumber, kNoNumber, [] { cpu_Monitor_52(6); }), "\rRead 00001000.00001003: raw.bin");
  EXPECT_EQ(cpu_MonitorDumpAdr, 0x1000);
  EXPECT_EQ(mmu_GetByte(0x1000, 1), 'A');
  cpu_TextBufferAppend("earlier answer");
  esc();
  auto done = start([] {
    CaptureOutput quiet;
    cpu_Monitor_52(6);
    return takeTextBuffer();
  });
  EXPECT_EQ(finish(done), "\rCancel.");
}

// R answers with the last byte stored and says from where on the file's
// bytes were dropped: on the 65 those past $FFFFFF, on the 68QZ64 those
// from the unmapped page after $3FFFFFF on.
TEST_F(MonitorFiles, ReadAcrossTheTopOfMemoryEndsAtTheLastByteStored) {
  {
    std::ofstream(root_ / "top.bin", std::ios::binary) << std::string(32, 'T');
    // The 65's memory alone: an earlier test's pages above it are gone.
    CaptureOutput quiet;
    mmu_ResetMap();
    ASSERT_TRUE(mmu_Init(5, 8));
  }
  ret();
  EXPECT_EQ(line65("FFFFF0R"),
            "\rRead FFFFF0.FFFFFF: top.bin\r*** The bytes of file \"top.bin\" from $01000000 on could not be stored.\x07");
  EXPECT_EQ(mmu_GetByte(0xFFFFFF, 1), 'T');
  {
    CaptureOutput quiet;
    mmu_ResetMap();
    ASSERT_TRUE(mmu_Init(6, 16));
  }
  ret();
  EXPECT_EQ(command(kNoNumber, 0x3FFFFF0, [] { cpu_Monitor_52(6); }),
            "\rRead 03FFFFF0.03FFFFFF: top.bin\r*** The bytes of file \"top.bin\" from $04000000 on could not be "
            "stored.\x07");
  // A file that fits to its last byte says nothing more.
  ret();
  EXPECT_EQ(command(kNoNumber, 0x3FFFFE0, [] { cpu_Monitor_52(6); }), "\rRead 03FFFFE0.03FFFFFF: top.bin");
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, 1), 'T');
}

// Only "no number" means the file's own address: a typed address is used
// as typed, and one where no memory is, 2^63 or more included, is refused
// by R and W with its number, before any dialog, and changes nothing.
TEST_F(MonitorFiles, TypedAddressesWithoutMemoryAreRefused) {
  {
    std::ofstream(root_ / "raw.bin", std::ios::binary) << "ABCD";
    // The 68QZ64's memory: 64 MiB from 0, nothing mapped above.
    CaptureOutput quiet;
    mmu_ResetMap();
    ASSERT_TRUE(mmu_Init(6, 16));
  }
  struct Row {
    std::optional<int64_t> first, last;  // typed before the key
    bool read;                           // R, else W
    const char* answer;
  };
  const int64_t high = static_cast<int64_t>(0xFFFFFFFFFFFFFFFEull);
  const Row rows[] = {
      {kNoNumber, high, true, "\r*** No memory at address FFFFFFFFFFFFFFFE\x07"},
      {kNoNumber, 0x100000000, true, "\r*** No memory at address 0000000100000000\x07"},
      {kNoNumber, 0x4000000, true, "\r*** No memory at address 04000000\x07"},
      {static_cast<int64_t>(0xFFFFFFFFFFFFFFF0ull), static_cast<int64_t>(0xFFFFFFFFFFFFFFFFull), false,
       "\r*** No memory at address FFFFFFFFFFFFFFF0\x07"},
      {0x3FFFFF0, 0x4000001, false, "\r*** No memory at address 04000001\x07"},
      {0x1000, high, false, "\r*** No memory at address FFFFFFFFFFFFFFFE\x07"},
      {high, kNoNumber, false, "\r*** End address must be greater than start address\x07"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.answer);
    mmu_SetByte(0x1000, 0x55, 1);
    mmu_SetByte(0x3FFFFFF, 0x66, 1);
    // An Escape typed ahead: a dialog would take it and answer "Cancel";
    // the refusal comes before any dialog and leaves it unread.
    esc();
    const std::string answer = r.read ? command(r.first, r.last, [] { cpu_Monitor_52(6); })
                                      : command(r.first, r.last, [] { cpu_Monitor_17(6); });
    EXPECT_EQ(answer, r.answer);
    EXPECT_EQ(t_KeyQueueLength(), 1) << "a dialog took the key typed ahead";
    t_TakeKeyEvent();
    EXPECT_EQ(mmu_GetByte(0x1000, 1), 0x55);
    EXPECT_EQ(mmu_GetByte(0x3FFFFFF, 1), 0x66);
    EXPECT_EQ(namesIn(root_), std::vector<std::string>{"raw.bin"});
  }
  // No number still reads at the file's own address, a typed one as typed.
  ret();
  EXPECT_EQ(command(kNoNumber, kNoNumber, [] { cpu_Monitor_52(6); }), "\rRead 00001000.00001003: raw.bin");
  ret();
  EXPECT_EQ(command(kNoNumber, 0, [] { cpu_Monitor_52(6); }), "\rRead 00000000.00000003: raw.bin");
  EXPECT_EQ(mmu_GetByte(0, 1), 'A');
}

TEST_F(MonitorFiles, MemoryMapListsWindowZeroFirstByAddress) {
  CaptureOutput quiet;
  const int64_t saved = mmu_HardwareStart[0];
  ASSERT_TRUE(mmu_AllocateHardware(2, 0, 0x8000000));  // t_memory seen at $8000000, no pages mapped
  const std::string map = cpu_MonitorMemoryMap("");
  mmu_HardwareStart[0] = saved;
  EXPECT_NE(map.find("Freier cpu-Anwenderspeicher (64 M)"), std::string::npos) << map;
  EXPECT_NE(map.find("            = Oberste virtuelle Speicheradresse ("), std::string::npos) << map;
  EXPECT_NE(map.find(" = Grafikfenster #0: 960 x 800 Pixel x 8 Bit ("), std::string::npos) << map;
  EXPECT_NE(map.find(" = Textfenster   #0: 120 x 50 Zeichen ("), std::string::npos) << map;
  EXPECT_NE(map.find("0008000000-"), std::string::npos) << map;
  EXPECT_NE(map.find(" = Freier Terminal-Speicher ("), std::string::npos) << map;
  // Highest address first.
  std::vector<std::string> starts;
  for (std::size_t at = 0; at < map.size();) {
    starts.push_back(map.substr(at, 10));
    const std::size_t cr = map.find('\r', at);
    at = cr == std::string::npos ? map.size() : cr + 1;
  }
  EXPECT_TRUE(std::is_sorted(starts.rbegin(), starts.rend())) << map;
}

}  // namespace
}  // namespace tav
