// The 65 COP dispatcher, its installer and the direct-page helpers.
#include <gtest/gtest.h>

#include <vector>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine/disasm65.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

// Checks how a COP command byte in emulated memory leads to a silent no-op, a stop with a message,
// an unknown-command report or a call through the service table, and how the direct-page and text
// helpers treat memory. CPU registers and the service table are globals, so the fixture
// reinitialises the CPU and empties the table before each test. Dispatching tests run
// cpu65_COPInstall first, then compare registers and captured output.
class Cop65 : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    cpu65_Init(5, false);
    cpu65_COPServices.fill(nullptr);
  }
  static void poke(int64_t address, std::vector<int> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], 1);
  }
  // Dispatches a COP at $1000 with the given command byte, as the COP
  // instruction calls the hook: PC on the command byte.
  static std::vector<std::string> cop(int command) {
    // The COP opcode sits at $1000 and its command byte at $1001, so a dispatch that consumes the
    // command leaves PC at $1002.
    poke(0x1000, {0x02, command, 0xEA});
    cpu65_PC = 0x1001;
    CaptureOutput out;
    cpu65_COPHook();
    return out.lines();
  }
};

TEST_F(Cop65, InstallerNamesAndCounters) {
  // A nonzero seed makes the later zero prove that installing clears the counters.
  cpu65_PrefixCounters[0x123] = 7;
  EXPECT_EQ(cpu65_COPNames[0x02], "???");
  cpu65_COPInstall();
  EXPECT_EQ(cpu65_PrefixCounters[0x123], 0);
  struct Row { int n; const char* name; };
  for (const Row& r : {Row{0x00, "NOP"}, Row{0x02, "PrintChar"}, Row{0x1A, "Monitor"},
                       Row{0x27, "PutSlot#7"}, Row{0x28, "Illegal"}, Row{0x30, "IN#"},
                       Row{0x37, "GetSlot#7"}, Row{0x4E, "CPX#Str"}, Row{0x5A, "NanoSeconds"},
                       Row{0x5B, "Illegal"}, Row{0x7E, "Illegal"}, Row{0x7F, "STP"},
                       Row{0x80, "FSError"}, Row{0x9E, "FSBinRun"}, Row{0x9F, "FSFileInfo"},
                       Row{0xA0, "???"}, Row{0xFF, "???"}})
    EXPECT_EQ(cpu65_COPNames[static_cast<std::size_t>(r.n)], r.name) << r.n;
}

TEST_F(Cop65, StopsDoNothingAndUnknownCommands) {
  cpu65_COPInstall();
  struct Row {
    int command;
    std::vector<std::string> lines;
    bool stops;
  };
  // 0x9F has a name but no service here, so it is reported just like the unnamed 0xA0, and neither
  // stops the CPU.
  const std::vector<Row> rows = {
      {0x00, {"cpu65_COP_00: Open Explorer Window and stop execution"}, true},
      {0x04, {"cpu65_COP_04: Illegal COP command"}, true},
      {0x7F, {"cpu65_COP_7F: STOP instruction"}, true},
      {0x1B, {}, false},
      {0x27, {}, false},
      {0x9F, {"cpu65_Coprocessor: Unknown command #9F."}, false},
      {0xA0, {"cpu65_Coprocessor: Unknown command #A0."}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    cpu65_A = 0x11;
    cpu65_FlagZ = true;
    cpu65_Running = true;
    EXPECT_EQ(cop(r.command), r.lines);
    EXPECT_EQ(cpu65_PC, 0x1002);
    EXPECT_EQ(cpu65_Running, !r.stops);
    EXPECT_EQ(cpu65_A, 0x11);
    EXPECT_TRUE(cpu65_FlagZ);
  }
}

TEST_F(Cop65, CommandByteAtTheTopWraps) {
  cpu65_COPInstall();
  // PC is 24 bits wide: stepping past $FFFFFF must give 0, not 0x1000000.
  mmu_SetByte(0xFFFFFF, 0x1B, 1);
  cpu65_PC = 0xFFFFFF;
  cpu65_Coprocessor();
  EXPECT_EQ(cpu65_PC, 0);
}

TEST_F(Cop65, ServiceRowsAreCalled) {
  cpu65_COPInstall();
  cpu65_COPServices[0x23] = [] { cpu65_A = 0x42; };
  cop(0x23);
  EXPECT_EQ(cpu65_A, 0x42);
}

TEST_F(Cop65, DirectPageCellsWrapInsideThePage) {
  cpu65_D = 0x3000;
  // The long at offset 0xFE takes $30FE, $30FF, then $3000 and $3001, low byte first.
  poke(0x30FE, {0x11, 0x22});
  poke(0x3000, {0x33, 0x44});
  EXPECT_EQ(cpu65_GetDPLong(0xFE), 0x44332211);
  cpu65_SetDPLong(0xFF, 0xA1B2C3D4);
  EXPECT_EQ(mmu_GetByte(0x30FF, 1), 0xD4);
  EXPECT_EQ(mmu_GetByte(0x3000, 1), 0xC3);
  EXPECT_EQ(mmu_GetByte(0x3002, 1), 0xA1);
  cpu65_SetDP24(0x10, 0x123456);
  // Only three bytes were written, so the fourth is masked off.
  EXPECT_EQ(cpu65_GetDPLong(0x10) & 0xFFFFFF, 0x123456);
  cpu65_SetDPByte(0x1FF, 0x99);  // offsets are one byte
  EXPECT_EQ(mmu_GetByte(0x30FF, 1), 0x99);
}

TEST_F(Cop65, MemoryTextAndFileNames) {
  // 0xC5 is 'E' with the high bit set, which the text helper strips.
  poke(0x2000, {'D', 0xC5, 'M', 'O', '.', 'F', 'P', 'B', 'A', 'S'});
  EXPECT_EQ(cpu65_MemoryText(0x2000, 4), "DEMO");
  EXPECT_EQ(cpu65_MemoryText(0, 4), "");
  EXPECT_EQ(cpu65_MemoryText(0x2000, 0), "");
  EXPECT_EQ(cpu65_MemoryFileName(0x2000, 10, "fpbas"), "DEMO.fpbas");
  EXPECT_EQ(cpu65_MemoryFileName(0x2000, 4, "fpbas"), "DEMO.fpbas");
  // Starting at the dot leaves ".FPBAS", which has no stem, so the result is empty.
  EXPECT_EQ(cpu65_MemoryFileName(0x2004, 6, "fpbas"), "");
  EXPECT_EQ(cpu65_MemoryFileName(0x2000, 4, ""), "DEMO");
  EXPECT_EQ(cpu65_MemoryText(0xFFFFFE, INT64_MAX).size(), 0x1000000u);  // bounded
}

}  // namespace
}  // namespace tav
