// cpu65_Init: registers, flags, mask and result for each type, the missing
// ROM line, the kept cycle counter, and the BRK menu item retitled at the
// same position on every initialisation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cpu65_fixture.h"
#include "vm/programfiles.h"
#include "platform/headless/headless.h"
#include "screen/menuitems.h"
#include "vm/filesystem.h"
#include "vm/vmstrings.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

// Each field gets a value that init should not leave behind, so a register or flag it skipped
// would show. This is redone inside the loop because the previous pass has already cleared them.
// The cycle counter, the BRK halt and the mnemonic switch must come through unchanged, while the
// COP name must fall back to its default.
TEST(Cpu65Init, ClearsRegistersAndKeepsRunState) {
  for (int type = 0; type <= 5; ++type) {
    cpu65_PC = 0x1234;
    cpu65_A = cpu65_B = cpu65_X = cpu65_Y = 0x55;
    cpu65_C = cpu65_Z = cpu65_D = cpu65_DBR = 0x1200;
    cpu65_SP = 0x1FF;
    cpu65_FlagC = cpu65_FlagZ = cpu65_FlagI = cpu65_FlagD = true;
    cpu65_FlagV = cpu65_FlagN = cpu65_FlagE = true;
    cpu65_Cycles = 777;
    cpu65_HaltedOnBRK = true;
    cpu65_SizedMnemonics = false;
    cpu65_COPNames[5] = "Test";
    CaptureOutput out;
    EXPECT_FALSE(cpu65_Init(type, false));
    EXPECT_EQ(cpu65_CPUType, type);
    // Types 0 to 3 address 64 KiB, types 4 and 5 address 16 MiB.
    EXPECT_EQ(cpu65_AddressMask, type < 4 ? 0xFFFF : 0xFFFFFF);
    EXPECT_EQ(cpu65_PC, 0);
    // The OR is 0 only when all four registers are 0, so one check covers them.
    EXPECT_EQ(cpu65_A | cpu65_B | cpu65_X | cpu65_Y, 0);
    EXPECT_EQ(cpu65_C | cpu65_Z | cpu65_D | cpu65_DBR, 0);
    EXPECT_EQ(cpu65_SP, 256);
    EXPECT_FALSE(cpu65_FlagC || cpu65_FlagZ || cpu65_FlagI || cpu65_FlagD || cpu65_FlagV ||
                 cpu65_FlagN || cpu65_FlagE);
    EXPECT_EQ(cpu65_Cycles, 777);
    EXPECT_TRUE(cpu65_HaltedOnBRK);
    EXPECT_FALSE(cpu65_SizedMnemonics);
    EXPECT_EQ(cpu65_COPNames[5], "???");
    // Init leaves this switch alone, so the test sets it back to true itself; otherwise later
    // tests in the same process would inherit false.
    cpu65_SizedMnemonics = true;
  }
}

// The first init gives a known start; the slot and the text buffer are then changed by hand, so
// the second init has something to undo.
TEST(Cpu65Init, ResetsTheFileSlotsAndTheTextBuffer) {
  cpu65_TestInit(5);
  FSSlot(3).FileIsOpen = true;
  FSSlot(3).BufferModified = true;
  cpu_TextBufferAppend("ABC");
  cpu65_TestInit(5);
  EXPECT_EQ(FSFileTable.size(), 16u);
  EXPECT_FALSE(FSSlot(3).FileIsOpen);
  EXPECT_EQ(FSSlot(3).Position, -1);
  EXPECT_EQ(cpu_TextBufferLength(), 0);
  EXPECT_FALSE(FSPrefix.empty());
  EXPECT_EQ(FSPrefix.back(), '/');
}

// A missing ROM makes the result false, but the machine is still usable: the stack pointer, the
// mnemonic table and the breakpoints are checked after the failure. The stack pointer is set to 5
// first, so that 256 can only come from this init.
TEST(Cpu65Init, MissingRomPrintsItsLineAfterInitialisingEverything) {
  // A folder without the ROM (the build puts one into the resources folder).
  cpu65_ROMFolder = ::testing::TempDir() + "no_rom_here/";
  CaptureOutput out;
  cpu65_SP = 5;
  EXPECT_FALSE(cpu65_Init(5, true));
  ASSERT_FALSE(out.lines().empty());
  EXPECT_EQ(out.lines().back(), "cpu65_Init: Halvex65 file not found");
  EXPECT_EQ(cpu65_SP, 256);
  EXPECT_EQ(cpu65_DescMnemonic[0x42], "Q#Z");
  EXPECT_FALSE(cpu65_Breakpoint(0));
}

// A ROM file that exists but does not load is a failure, like a missing one.
TEST(Cpu65Init, RomResultSaysWhetherTheImageWasLoaded) {
  namespace fs = std::filesystem;
  cpu65_TestInit(5);
  const fs::path dir = tav::testing::testFolder("tav_cpu65rom");
  ASSERT_FALSE(dir.empty());
  const std::string good = (dir / "good.obj").string();
  const std::string empty = (dir / "empty.obj").string();
  // The image lands at its object's own start (the product ROM's $D000).
  mmu_SetByte(0xD000, 0xA9, 1);
  mmu_SetByte(0xD001, 0x42, 1);
  {
    CaptureOutput quiet;
    ASSERT_FALSE(cpu_SaveBinHex(good, 0xD000, 2, "65x", 5).empty());
  }
  // Clears the two bytes that were just saved, so that finding them again proves they came from
  // the file.
  mmu_SetByte(0xD000, 0, 1);
  mmu_SetByte(0xD001, 0, 1);
  std::ofstream(empty, std::ios::binary).close();

  CaptureOutput out;
  EXPECT_TRUE(cpu65_LoadROM(good));
  EXPECT_EQ(cpu65_TestPeek(0xD000), 0xA9);
  EXPECT_EQ(cpu65_TestPeek(0xD001), 0x42);
  // The captured lines are emptied before each load, because the comparison below expects exactly
  // one line from that load alone.
  out.clear();
  EXPECT_FALSE(cpu65_LoadROM(empty));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu_LoadBinary: File is empty."});
  out.clear();
  EXPECT_FALSE(cpu65_LoadROM((dir / "missing.obj").string()));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu65_Init: Halvex65 file not found"});
  fs::remove_all(dir);
}

// The test-only reset returns every global to its value at program start;
// with the tables gone again, running is refused with a line instead of
// calling an empty handler.
TEST(Cpu65Init, ResetStateEmptiesEverythingAndRunningIsRefused) {
  cpu65_TestInit(5);
  cpu65_A = 7;
  cpu65_C = 0x1234;
  cpu65_SP = 0x1F0;
  cpu65_FlagE = true;
  cpu65_Cycles = 99;
  cpu65_CallDepth = 3;
  cpu65_IRQRequest = true;
  cpu65_IRQCountdown = 40;
  cpu65_HaltedOnBRK = true;
  cpu65_SizedMnemonics = false;
  cpu65_PrefixCounters[0x1A1] = 5;
  // A hook that does nothing replaces the default, so the step of one byte further down shows that
  // the reset put the default back.
  cpu65_COPHook = [] {};
  cpu65_SetBreakpoint(0x1000, true);
  cpu65_ResetState();
  EXPECT_EQ(cpu65_A, 0);
  EXPECT_EQ(cpu65_C, 0);
  EXPECT_EQ(cpu65_SP, 256);
  EXPECT_FALSE(cpu65_FlagE);
  EXPECT_EQ(cpu65_Cycles, 0);
  EXPECT_EQ(cpu65_CallDepth, 0);
  EXPECT_EQ(cpu65_PendingWord(), 0u);
  EXPECT_EQ(cpu65_IRQCountdown, 0);
  EXPECT_FALSE(cpu65_HaltedOnBRK);
  EXPECT_TRUE(cpu65_SizedMnemonics);
  EXPECT_EQ(cpu65_PrefixCounters[0x1A1], 0);
  EXPECT_TRUE(cpu65_DescMnemonic.empty());
  EXPECT_EQ(cpu65_HandlerTable[0xEA], nullptr);
  EXPECT_FALSE(cpu65_Breakpoint(0x1000));
  EXPECT_EQ(cpu65_AddressMask, 0xFFFF);
  // the default COP hook steps over the signature byte
  cpu65_COPHook();
  // The reset left the program counter at 0; with the empty hook still in place it would stay
  // there.
  EXPECT_EQ(cpu65_PC, 1);

  CaptureOutput out;
  EXPECT_EQ(cpu65_Run(), 0);
  EXPECT_EQ(cpu65_RunFor(10), 0);
  cpu65_Step();
  EXPECT_EQ(cpu65_PC, 1);
  // One line per refused call, in call order, and the program counter has not moved from 1.
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{
                "cpu65_Run: The processor has no instruction table yet (cpu65_Init first).",
                "cpu65_RunFor: The processor has no instruction table yet (cpu65_Init first).",
                "cpu65_Step: The processor has no instruction table yet (cpu65_Init first)."}));
}

// The platform owns the backend through the unique_ptr; the raw pointer is kept only to drive it.
// Positions count from 0, so BRK is item 1 and Stop is item 2.
TEST(Cpu65Init, TwoInitsRetitleTheSameMenuPosition) {
  auto* backend = new HeadlessBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(backend));
  backend->startMainThread();
  PlatformMenuItem execution;
  execution.title = "Execution";
  for (const char* title : {"Run", "BRK", "Stop"}) {
    PlatformMenuItem item;
    item.title = title;
    execution.items.push_back(item);
  }
  backend->menuSet({execution});
  cpu65_BRKMenuItemKnown = false;  // as at program start
  cpu65_TestInit(5);
  EXPECT_EQ(t_MenuItemTitle("Execution", 1), "BRK-Calls Trace");
  // With this title no item is called BRK any more, so the second init can only succeed by using
  // the position it remembered.
  t_MenuItemTitle("Execution", 1, "Something else");
  cpu65_TestInit(0);
  EXPECT_EQ(t_MenuItemTitle("Execution", 1), "BRK-Calls Trace");
  EXPECT_EQ(t_MenuItemTitle("Execution", 2), "Stop");
  backend->stopMainThread();
}

TEST(Cpu65Init, WithoutAnExecutionMenuNothingIsLookedUp) {
  auto* backend = new HeadlessBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(backend));
  backend->startMainThread();
  backend->menuSet(t_MainMenuDefinition());
  // Forgetting the position makes init look for the menu again, which must not print a line when
  // there is none.
  cpu65_BRKMenuItemKnown = false;
  CaptureOutput out;
  cpu65_Init(5, false);
  EXPECT_EQ(out.text().find("Menu not found"), std::string::npos) << out.text();
  backend->stopMainThread();
}

}  // namespace
}  // namespace tav
