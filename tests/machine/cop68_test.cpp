// The 68QZ64 BIOS: the installer, the dispatcher's routing and failures,
// the development services (what the dispatcher hands to the monitor and
// the line assembler, and what it does with their answers), the slots, and
// the file-system commands, both one by one and from a program on core 0
// that round-trips a file in a temporary root.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "machine/asmline68.h"
#include "machine/cop68.h"
#include "machine/disasm68.h"
#include "machine/monitor.h"
#include "machine/monitor68.h"
#include "machine_testing.h"
#include "screen/events.h"
#include "screen/printer.h"
#include "tests/assembled_object.h"
#include "tests/cpu68/cpu68_fixture.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/numbers.h"
#include "vm/filesystem.h"
#include "vm/fsservices.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kIllegalVector = 0xFF90;

// Core 0 with its table and known exception handlers (no core threads), the
// services installed, window 0 a headless text window.
class Cop68 : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    CaptureOutput quiet;
    mmu_Init(6, 16);
    mmu_ClearCpuMemory();
    cpu68_ResetState();
    cpu68_BuildHandlers_Core00();
    for (int64_t v = 0xFE00; v < 0x10000; v += 8) cpu68_TestPoke64(v, handlerFor(v));
    cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
    cpu68_SetReg(cpu68_RegSP, kStack);
    cpu68_COPInstall();
    cpu_TextBufferClear();
    p_ClearPrinterBuffer();
    cpu_Monitor_SetAdr = 0;
    cpu68_MonitorAsmMode = false;
  }

  // The COP hook as the instruction calls it (PC on the command byte at
  // kCode + 2); the lines printed meanwhile.
  static std::vector<std::string> cop(int command) {
    CaptureOutput out;
    copUncaptured(command);
    return out.lines();
  }
  static void copUncaptured(int command) {
    cpu68_TestPoke(kCode, {0x01, 0x01, static_cast<uint8_t>(command)});
    cpu68_SetReg(cpu68_RegPC, kCode + 2);
    cpu68_SetReg(cpu68_RegLastException, 0);
    cpu68_COPHook(0);
  }
  static int64_t reg(int i) { return cpu68_Reg(i); }
  static void setReg(int i, int64_t v) { cpu68_SetReg(i, v); }
  static int64_t flags() { return cpu68_Reg(cpu68_RegSR) & 15; }
  // The typed line at $0200.
  static void typed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      mmu_SetByte(0x200 + static_cast<int64_t>(i), static_cast<uint8_t>(bytes[i]), 1);
  }
};

constexpr int64_t N = cpu68_SR_N, Z = cpu68_SR_Z, V = cpu68_SR_V, C = cpu68_SR_C;

TEST_F(Cop68, InstallerNamesHookAndCounters) {
  cpu68_ResetState();
  cpu68_OpcodeCounters[0x13] = 5;
  cpu68_OpcodeCounters[0x101] = 7;
  cpu68_COPInstall();
  EXPECT_EQ(cpu68_OpcodeCounters[0x13], 0);
  EXPECT_EQ(cpu68_OpcodeCounters[0x101], 7);
  struct Row {
    int n;
    const char* name;
  };
  for (const Row& r : {Row{0x00, "Monitor"}, Row{0x02, "WriteText"}, Row{0x06, "RegInfo"}, Row{0x07, "(Illegal)"},
                       Row{0x21, "PutSlot#1"}, Row{0x27, "PutSlot#7"}, Row{0x28, "(Illegal)"},
                       Row{0x31, "GetSlot#1"}, Row{0x37, "GetSlot#7"}, Row{0x80, "FSGetError"},
                       Row{0x81, "FSGetPrefix"}, Row{0x9E, "FSBinRun"}, Row{0x9F, "FSFileInfo"},
                       Row{0xA0, "(Illegal)"}, Row{0xFF, "(Illegal)"}})
    EXPECT_EQ(cpu68_COPNames[r.n], r.name) << r.n;
  int named = 0;
  for (const std::string& name : cpu68_COPNames) named += name != "(Illegal)";
  EXPECT_EQ(named, 53);
  // The disassembler shows the names; the hook reaches the dispatcher.
  cpu68_TestPoke(0x2000, {0x01, 0x01, 0x23});
  EXPECT_EQ(cpu68_DisAsmLine(0x2000, 110).second.Elements.substr(53), "COP      #23 (PutSlot#3)");
  setReg(0, 'Q');
  CaptureOutput out;
  cop(0x02);
  EXPECT_EQ(takeTextBuffer(), "Q");
}

TEST_F(Cop68, CommandsWithoutServiceRaiseIllegalInstruction) {
  struct Row {
    int command;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {0x07, {"cpu68_Coprocessor: Unknown command #07."}},
      {0x9F, {"cpu68_Coprocessor: Unknown command #9F."}},
      {0xA0, {"cpu68_Coprocessor: Unknown command #A0."}},
      {0x25, {}},  // a slot the machine names but does not serve
      {0x36, {}},
  };
  for (const Row& r : rows) {
    std::vector<std::string> lines = cop(r.command);
    std::vector<std::string> own;
    for (const std::string& l : lines)
      if (l.rfind("cpu68_Exception", 0) != 0) own.push_back(l);
    EXPECT_EQ(own, r.lines) << r.command;
    EXPECT_EQ(reg(cpu68_RegLastException), -3) << r.command;
    EXPECT_EQ(reg(cpu68_RegPC), handlerFor(kIllegalVector)) << r.command;
    // The frame holds the PC after the command byte.
    EXPECT_EQ(cpu68_TestPeek64(reg(cpu68_RegSP) + 8), kCode + 3) << r.command;
    setReg(cpu68_RegSP, kStack);
  }
}

TEST_F(Cop68, UnreadableCommandByteAndOtherCores) {
  setReg(cpu68_RegPC, kUnmapped);
  {
    CaptureOutput quiet;
    cpu68_COPHook(0);
  }
  EXPECT_EQ(reg(cpu68_RegLastException), -1);
  EXPECT_EQ(reg(cpu68_RegPC), handlerFor(0xFF80));

  // A core above 3 changes nothing; core 2's PC is its own.
  cpu68_Coprocessor(4);
  cpu68_TestPoke(0x3000, {0x02});
  cpu68_SetCoreRegister(2, cpu68_RegPC, 0x3000);
  setReg(cpu68_RegPC, kCode);
  cpu68_SetCoreRegister(2, 0, 'Z');
  cpu68_Coprocessor(2);
  EXPECT_EQ(cpu68_GetCoreRegister(2, cpu68_RegPC), 0x3001);
  EXPECT_EQ(reg(cpu68_RegPC), kCode);
  EXPECT_EQ(takeTextBuffer(), "Z");
}

// Through the real instruction: COP in supervisor mode reaches the
// dispatcher and the core goes on after the command byte.
TEST_F(Cop68, TheInstructionCallsTheDispatcher) {
  cpu68_TestPoke(kCode, {0x01, 0x01, 0x02, 0x00});
  setReg(cpu68_RegPC, kCode);
  setReg(0, 0x141);
  CaptureOutput quiet;
  cpu68_Step();
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);
  EXPECT_EQ(takeTextBuffer(), "A");
}

TEST_F(Cop68, ReadTextFlagsAndTheBitsItKeeps) {
  const int64_t keep = cpu68_SR_S | C | cpu68_SR_Bit63;
  setReg(cpu68_RegSR, keep | N);
  cop(0x01);
  EXPECT_EQ(reg(0), 0);
  EXPECT_EQ(flags(), Z | V | C);
  EXPECT_EQ(reg(cpu68_RegSR) & cpu68_SR_Bit63, 0);  // clearing a flag clears bit 63
  EXPECT_NE(reg(cpu68_RegSR) & cpu68_SR_S, 0);

  cpu_TextBufferAppend("\xC1" "a");
  setReg(cpu68_RegSR, cpu68_SR_S | V | Z);
  cop(0x01);
  EXPECT_EQ(reg(0), 0xC1);
  EXPECT_EQ(flags(), N);
  cop(0x01);
  EXPECT_EQ(reg(0), 'a');
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(cpu_TextBufferLength(), 0);
}

TEST_F(Cop68, HexDumpLinesAndItsBound) {
  cpu68_TestPoke(0x1008, {0x41, 0x42});
  setReg(0, 0x1008);
  setReg(1, 0x1017);
  cop(0x03);
  const std::string dump = takeTextBuffer();
  EXPECT_EQ(dump, cpu_MonitorDumpLine(0x1008, 8, 16, 6).Elements + "\r" +
                      cpu_MonitorDumpLine(0x1010, 8, 16, 6).Elements);
  EXPECT_EQ(dump.substr(0, 18), "0000001008: 41 42 ");
  EXPECT_EQ(reg(0), 0x1018);

  cpu_TextBufferAppend("old");
  setReg(0, 0x2000);
  setReg(1, 0x1FFF);
  cop(0x03);
  EXPECT_EQ(cpu_TextBufferLength(), 0);
  EXPECT_EQ(reg(0), 0x2000);

  // A 40-bit range stops at the answer limit; R0 is where it stopped.
  setReg(0, 0);
  setReg(1, 0xFFFFFFFFFF);
  cop(0x03);
  const std::string big = takeTextBuffer();
  EXPECT_LE(static_cast<int64_t>(big.size()), cpu_MonitorAnswerLimit + 32);
  EXPECT_EQ(big.substr(big.size() - std::string(cpu_MonitorTooLarge).size()), cpu_MonitorTooLarge);
  EXPECT_GT(reg(0), 0);
  EXPECT_EQ(reg(0) % 16, 0);
  EXPECT_EQ(big.find("\r" + hex10text(reg(0)).Elements + ":"), std::string::npos);
  EXPECT_NE(big.find("\r" + hex10text(reg(0) - 16).Elements + ":"), std::string::npos);

  // The end + 1 wraps instead of overflowing.
  setReg(0, -1);
  setReg(1, -1);
  cop(0x03);
  EXPECT_EQ(reg(0), 0);
}

// A range that passes from $FFFFFFFFFFFFFFFF to 0 is dumped to its end,
// and R0 then stands behind it.
TEST_F(Cop68, HexDumpOfARangeThatWrapsShowsEveryLine) {
  cpu68_TestPoke(0x20, {0x42});
  setReg(0, static_cast<int64_t>(0xFFFFFFFFFFFFFF00ull));
  setReg(1, 0x20);
  cop(0x03);
  const std::string dump = takeTextBuffer();
  std::string expected;
  for (int64_t a = -256; a < 0x20; a += 16) expected += cpu_MonitorDumpLine(a, 16, 16, 6).Elements + "\r";
  expected += cpu_MonitorDumpLine(0x20, 1, 16, 6).Elements;
  EXPECT_EQ(dump, expected);
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\r'), 18);
  EXPECT_EQ(reg(0), 0x21);
}

TEST_F(Cop68, DisAsmReplacesTheBufferWithOneLine) {
  cpu_TextBufferAppend("old");
  setReg(0, 0x1000);
  cpu68_TestPoke(0x1000, {0x00});
  setReg(cpu68_RegSR, cpu68_SR_S | N | Z | V);
  // The COP sits elsewhere so that the NOP at $1000 stays.
  cpu68_TestPoke(0x1100, {0x01, 0x01, 0x04});
  setReg(cpu68_RegPC, 0x1102);
  cpu68_COPHook(0);
  const std::string width = std::to_string(t_WindowPos(t_DefaultWindow.load(), 6));
  EXPECT_EQ(takeTextBuffer(), cpu68_DisAsmLine(0x1000, t_WindowPos(t_DefaultWindow.load(), 6)).second.Elements)
      << width;
  EXPECT_EQ(reg(0), 0x1001);
  EXPECT_EQ(reg(1), 1);
  EXPECT_EQ(flags(), V);  // N and Z cleared, V kept
}

// DisAsm at the top of the signed and the unsigned address range: the
// address after the instruction wraps as an unsigned number (the sanitizer
// build checks that nothing overflows on the way).
TEST_F(Cop68, DisAsmAtTheTopOfTheAddressSpaceWraps) {
  struct Row {
    uint64_t address, next;
    const char* shown;
  };
  const Row rows[] = {{0x7FFFFFFFFFFFFFFE, 0x7FFFFFFFFFFFFFFF, "FFFFFFFFFE: --"},
                      {0x7FFFFFFFFFFFFFFF, 0x8000000000000000, "FFFFFFFFFF: --"},
                      {0xFFFFFFFFFFFFFFFF, 0, "FFFFFFFFFF: --"}};
  cpu68_TestPoke(0x1100, {0x01, 0x01, 0x04});
  for (const Row& r : rows) {
    setReg(0, tosigned(r.address));
    setReg(cpu68_RegPC, 0x1102);
    cpu68_COPHook(0);
    EXPECT_EQ(tounsigned(reg(0)), r.next) << r.shown;
    EXPECT_EQ(reg(1), 1) << r.shown;
    EXPECT_TRUE(takeTextBuffer().starts_with(r.shown)) << r.shown;
  }
}

TEST_F(Cop68, MonitorHandsOverTheLineAt0200) {
  struct Row {
    std::string memory;
    std::string line;
  };
  const std::vector<Row> rows = {
      {"1000.100F\r", "1000.100F"},
      {"a\xE4" "b\rrest", "a\xC3\xA4" "b"},  // each byte the character of that code
      {"\r", ""},
      {std::string(300, 'x'), std::string(256, 'x')},  // at most 256 bytes
  };
  for (const Row& r : rows) {
    typed(r.memory);
    const std::vector<std::string> lines = cop(0x00);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "cpu68_COP_1A: Monitor Zeile = '" + r.line + "'");
  }
}

// Assemble: the blank-free upper-case line goes to the line assembler at
// R0; in the monitor's assembler mode a stored instruction is listed in
// place of the typed line, otherwise the answer ends in a bell.
TEST_F(Cop68, AssembleRoutesOnTheAssemblerMode) {
  cpu_Monitor_SetAdr = 0x4321;
  typed("   \r");
  setReg(0, 0x1000);
  setReg(cpu68_RegSR, cpu68_SR_S);
  cop(0x05);
  EXPECT_EQ(flags(), V);
  EXPECT_EQ(reg(0), 0x4321);
  EXPECT_EQ(cpu_TextBufferLength(), 0);

  cpu68_TestPoke(0x4000, {0x00});  // what "NOP" stores
  typed("n o p\r");
  setReg(0, 0x4000);
  cop(0x05);
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x4000);
  EXPECT_EQ(reg(0), 0x4000);
  EXPECT_EQ(takeTextBuffer(), "\x07\r");

  cpu68_MonitorAsmMode = true;
  cpu68_TestPoke(0x4000, {0x00});
  cpu_TextBufferAppend("x");
  setReg(0, 0x4000);
  cop(0x05);
  const int64_t width = t_WindowPos(t_DefaultWindow.load(), 6);
  EXPECT_EQ(takeTextBuffer(), "x\x1E\x1A" + cpu68_DisAsmLine(0x4000, width).second.Elements);
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x4001);
  EXPECT_EQ(reg(0), 0x4001);
  cpu68_MonitorAsmMode = false;
}

TEST_F(Cop68, RegInfoShowsW16AsThePC) {
  cpu68_TestPoke64(0x10, 0x2000);
  setReg(cpu68_RegPC, 0x2000);
  const std::string expected = cpu68_RegInfoText(0);
  cpu_TextBufferAppend("old");
  const std::vector<std::string> lines = cop(0x06);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);
  EXPECT_EQ(takeTextBuffer(), expected);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], expected);
}

TEST_F(Cop68, OutputSlotsTakeEightBitCodes) {
  for (int64_t v : {int64_t{'A'}, int64_t{0x141}, int64_t{0xE4}, int64_t{13}, int64_t{7}, int64_t{12}}) {
    setReg(0, v);
    cop(0x21);
  }
  const std::string rule = std::string(31, '_') + " (Seitenumbruch) " + std::string(31, '_');
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "AA\xC3\xA4\r" + rule);
  p_ClearPrinterBuffer();
  const int64_t lastUpdate = p_PrinterLastUpdate.load();
  setReg(0, 12);
  cop(0x21);
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "\r" + rule);
  EXPECT_TRUE(printerSawChange(lastUpdate));

  CaptureOutput out;
  for (int64_t v : {int64_t{'H'}, int64_t{0xE9}, int64_t{13}, int64_t{1}, int64_t{0x10C}}) {
    setReg(0, v);
    copUncaptured(0x23);
  }
  EXPECT_EQ(out.text(), "H\xC3\xA9\n^A\n" + std::string(31, '-') + " (Seitenumbruch) " + std::string(31, '-') + "\n");
}

// The 8-bit codes stand for the characters the screen shows at them, both
// ways: 164 €, 154 the long dash –, 229 ⁷; a pasted character without a
// code reads as 127.
TEST_F(Cop68, SlotsTurnCodesIntoTheScreensCharactersAndBack) {
  for (int64_t v : {53, 32, 164, 32, 154, 32, 229, 32, 0xE4}) {
    setReg(0, v);
    cop(0x21);
  }
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "5 € – ⁷ ä");
  CaptureOutput out;
  for (int64_t v : {53, 32, 164, 32, 191}) {
    setReg(0, v);
    copUncaptured(0x23);
  }
  EXPECT_EQ(out.text(), "5 € …");

  hb_->runOnMainSync([] { platform_backend()->clipboardSetText(""); });
  for (int64_t v : {164, 154, 240}) {
    setReg(0, v);
    cop(0x22);
  }
  std::string pasteboard;
  hb_->runOnMainSync([&pasteboard] { pasteboard = platform_backend()->clipboardText(); });
  EXPECT_EQ(pasteboard, "€–π");
  hb_->runOnMainSync([] { platform_backend()->clipboardSetText("5 € – … å∂"); });
  std::vector<int64_t> read;
  for (int i = 0; i < 10; ++i) {
    cop(0x32);
    read.push_back(reg(0));
  }
  EXPECT_EQ(read, (std::vector<int64_t>{53, 32, 164, 32, 154, 32, 191, 32, 127, 127}));

  // What was printed reads back as its codes.
  p_InitPrinter();
  p_PrinterAppend(std::string_view("€–"));
  ASSERT_TRUE(waitFor([] { return p_GetPrinter() == "€–"; }));
  cop(0x31);
  EXPECT_EQ(reg(0), 164);
  cop(0x31);
  EXPECT_EQ(reg(0), 154);
}

TEST_F(Cop68, InputSlotsKeysFirstThenTheirSource) {
  // The pasteboard: characters appended by PutSlot#2, taken by GetSlot#2.
  hb_->runOnMainSync([] { platform_backend()->clipboardSetText(""); });
  cop(0x32);
  EXPECT_EQ(reg(0), 0xFF);
  EXPECT_EQ(flags() & (N | Z), N);
  for (int64_t v : {int64_t{'X'}, int64_t{10}, int64_t{0xE4}}) {
    setReg(0, v);
    cop(0x22);
  }
  cop(0x32);
  EXPECT_EQ(reg(0), 'X');
  EXPECT_EQ(flags() & (N | Z), 0);
  cop(0x32);
  EXPECT_EQ(reg(0), 13);
  cop(0x32);
  EXPECT_EQ(reg(0), 0xE4);
  EXPECT_EQ(flags() & (N | Z), N);
  cop(0x32);
  EXPECT_EQ(reg(0), 0xFF);

  // The printer window's text, taken a character at a time.
  p_InitPrinter();
  p_PrinterAppend(std::string_view("B\n"));
  ASSERT_TRUE(waitFor([] { return p_GetPrinter() == "B\n"; }));
  cop(0x31);
  EXPECT_EQ(reg(0), 'B');
  EXPECT_EQ(p_GetPrinter(), "\n");
  EXPECT_EQ(p_PrinterBufferCopy().Elements, "\n");
  cop(0x31);
  EXPECT_EQ(reg(0), 13);
  cop(0x31);
  EXPECT_EQ(reg(0), 0xFF);
  EXPECT_EQ(flags() & (N | Z), N);

  // A key typed meanwhile comes first on both.
  p_SetPrinter("P");
  type("k");
  settle();
  cop(0x31);
  EXPECT_EQ(reg(0), 'k');
  EXPECT_EQ(p_GetPrinter(), "P");
  type("m");
  settle();
  cop(0x32);
  EXPECT_EQ(reg(0), 'm');
}

// GetSlot#1 reads what was printed, whether the printer's view shows it yet
// or not, a character at a time; nothing goes missing. The update task does
// not run in the table, so the view lags exactly as the row says.
TEST_F(Cop68, PrinterSlotReadsWhatWasPrintedBeforeTheViewShowsIt) {
  struct Row {
    const char* what;
    std::string shown;    // the view's text
    std::string buffer;   // the buffer as the view last showed it
    std::string printed;  // PutSlot#1 since (codes AND $FF)
    std::vector<int64_t> read;
  };
  const std::vector<Row> rows = {
      {"behind a view showing X", "X", "X", "YZ", {'X', 'Y', 'Z', 0xFF}},
      {"nothing printed since", "X", "X", "", {'X', 0xFF}},
      {"a report joined to the view", "RX", "X", "", {'R', 'X', 0xFF}},
      {"an empty view", "", "", "Q\xE4\r", {'Q', 0xE4, 13, 0xFF}},
      {"two behind", "AB", "AB", "CD", {'A', 'B', 'C', 'D', 0xFF}},
  };
  p_StopPrinterUpdate();
  for (const Row& r : rows) {
    p_SetPrinter(r.shown);
    {
      std::lock_guard<std::mutex> lock(p_PrinterMutex);
      p_PrinterBuffer.Elements = r.buffer;
    }
    p_PrinterModified = false;
    for (char c : r.printed) {
      setReg(0, static_cast<uint8_t>(c));
      cop(0x21);
    }
    for (std::size_t i = 0; i < r.read.size(); ++i) {
      cop(0x31);
      EXPECT_EQ(reg(0), r.read[i]) << r.what << " #" << i;
    }
    EXPECT_EQ(p_GetPrinter(), "") << r.what;
    EXPECT_EQ(p_PrinterBufferCopy().Elements, "") << r.what;
  }
}

// With the update task running, what is printed is read back in order and
// whole, however the task's refreshes fall between the calls.
TEST_F(Cop68, PrinterSlotLosesNothingWhileTheViewUpdates) {
  p_InitPrinter();
  std::deque<int64_t> waiting;
  for (int i = 0; i < 300; ++i) {
    const int64_t c = 'a' + i % 26;
    setReg(0, c);
    cop(0x21);
    waiting.push_back(c);
    if (i % 3 == 0) continue;  // now and then a character stays behind
    cop(0x31);
    ASSERT_EQ(reg(0), waiting.front()) << i;
    waiting.pop_front();
  }
  for (; !waiting.empty(); waiting.pop_front()) {
    cop(0x31);
    ASSERT_EQ(reg(0), waiting.front()) << waiting.size() << " left";
  }
  cop(0x31);
  EXPECT_EQ(reg(0), 0xFF);
}

// The printer's text is taken alike by both machines: what a 65 program
// took, a 68QZ64 program after it does not read again, whether the view
// had shown it or not.
TEST_F(Cop68, PrinterSlotTakenByThe65IsGoneForThe68QZ64) {
  p_InitPrinter();
  cpu65_COPInstall();
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "the view showed it" : "the view lags");
    if (!shown) p_StopPrinterUpdate();
    for (char c : {'A', 'B'}) {
      setReg(0, c);
      cop(0x21);
    }
    if (shown) {
      ASSERT_TRUE(waitFor([] { return p_GetPrinter() == "AB" && !p_PrinterModified.load(); }));
    }
    cpu65_COPServices[0x31]();
    EXPECT_EQ(cpu65_A, 'A' | 0x80);
    cop(0x31);
    EXPECT_EQ(reg(0), 'B');
    // Empty now for both: the 65 reads 0 (bit 7 set), the 68QZ64 $FF.
    cpu65_COPServices[0x31]();
    EXPECT_EQ(cpu65_A, 0x80);
    cop(0x31);
    EXPECT_EQ(reg(0), 0xFF);
    EXPECT_EQ(p_GetPrinter(), "");
    EXPECT_EQ(p_PrinterBufferCopy().Elements, "");
  }
}

class Cop68Files : public Cop68 {
 protected:
  void SetUp() override {
    Cop68::SetUp();
    root_ = freshTestFolder("tav_cop68");
    useRoot();
  }
  void TearDown() override {
    cpu68_JoinCoreThreads();
    fs::remove_all(root_);
    Cop68::TearDown();
  }
  void useRoot() { useFileSystemRoot(root_); }
  static int64_t name(int64_t address, const std::string& text) { return vmString(address, text); }
  std::string host(const std::string& n) { return hostFile(root_ / n); }
  // The lines assembled (the object saved in the root) and run on core 0
  // from $1000 for at most `steps` instructions, R5 = -1 before: the
  // programs leave 0 there, or $DEAD where a command failed.
  void runProgram(const std::vector<std::string>& lines, int64_t steps) {
    const asm_AssembleResult r = assembleObject(root_.string() + "/", "probe", lines);
    ASSERT_EQ(asm_ErrorCount, 0) << r.Report.Elements;
    useRoot();  // the processor directive started the machine in the product root
    setReg(cpu68_RegSR, cpu68_SR_S);
    setReg(cpu68_RegSP, kStack);
    setReg(cpu68_RegPC, 0x1000);
    setReg(5, -1);
    CaptureOutput quiet;
    cpu68_RunFor(steps);
  }
  fs::path root_;
};

// The arguments come from the block at $0000: 64-bit addresses, single
// bytes; a flag result is Z with V kept, a word result Z and V.
TEST_F(Cop68Files, ArgumentsFlagsAndResults) {
  cpu68_TestPoke64(0x00, name(0x2000, "a.txt"));
  setReg(cpu68_RegSR, cpu68_SR_S | N | V);
  cop(0x89);  // FSCreate
  EXPECT_EQ(flags(), Z | V);
  EXPECT_TRUE(fs::exists(root_ / "a.txt"));

  mmu_SetByte(0x08, 0x13, 1);  // file 3 (AND 15)
  mmu_SetByte(0x09, 1, 1);     // read-write
  cop(0x8A);                   // FSOpen
  EXPECT_EQ(flags(), Z | V);
  mmu_SetByte(0x00, 3, 1);
  mmu_SetByte(0x01, 129, 1);
  mmu_SetString(0x200, "3");
  cop(0x8E);  // FSSetInfo: the length
  EXPECT_EQ(flags(), Z);
  cpu68_TestPoke64(0x00, name(0x2100, "xyz"));
  mmu_SetByte(0x08, 3, 1);
  cop(0x95);  // FSWriteStr
  EXPECT_EQ(flags(), Z);
  mmu_SetByte(0x00, 3, 1);
  cop(0x90);  // FSReadByte at the end
  EXPECT_EQ(flags(), V);
  cop(0x80);  // FSGetError
  EXPECT_EQ(mmu_GetByte(0, 1), 23);
  EXPECT_EQ(flags(), V);
  mmu_SetByte(0x00, 3, 1);
  mmu_SetByte(0x01, 129, 1);
  cop(0x8D);  // FSGetInfo: the length
  EXPECT_EQ(flags(), Z);
  EXPECT_EQ(mmu_GetString(0x200), "3");
  mmu_SetByte(0x00, 3, 1);
  cop(0x8B);  // FSClose
  EXPECT_EQ(flags() & Z, Z);
  EXPECT_EQ(host("a.txt"), "xyz");

  // FSDelete alone takes its name's address as the 32-bit word at $0000;
  // the word after it is no part of it. One that reaches no memory is
  // refused as such, the file kept.
  mmu_SetLong(0x00, 0x4000000, 1);
  mmu_SetLong(0x04, 0x2000, 1);
  EXPECT_EQ(cop(0x98), std::vector<std::string>{"FSDelete: Name at $4000000 could not be read (no memory there)."});
  EXPECT_EQ(flags() & Z, 0);
  EXPECT_EQ(FSError, FSErrorNotStored);
  EXPECT_TRUE(fs::exists(root_ / "a.txt"));
  mmu_SetLong(0x00, 0x2000, 1);
  mmu_SetLong(0x04, 0xFFFFFFFF, 1);
  EXPECT_EQ(cop(0x98), std::vector<std::string>{});
  EXPECT_EQ(flags() & Z, Z);
  EXPECT_FALSE(fs::exists(root_ / "a.txt"));

  // Prefix: read back; a prefix of 256 characters or more gives FSError 15.
  cpu68_TestPoke64(0x00, 0x3000);
  cop(0x81);
  EXPECT_EQ(flags() & (N | Z), Z);
  EXPECT_EQ(mmu_GetString(0x3000), FSPrefix);
  FSPrefix = std::string(300, 'p');
  cop(0x81);
  EXPECT_EQ(flags() & (N | Z), 0);
  EXPECT_EQ(FSError, 15);
  EXPECT_EQ(mmu_GetString(0x3000), std::string(255, 'p'));
  // Past the end of main memory ($3FFFFFF) only a part lands, on an unmapped
  // page nothing: a failure either way.
  FSPrefix = "/data/";
  for (int64_t address : {int64_t{0x3FFFFFC}, int64_t{0x4000000}}) {
    SCOPED_TRACE(address);
    cpu68_TestPoke64(0x00, address);
    cop(0x81);
    EXPECT_EQ(flags() & (N | Z), 0);
    EXPECT_EQ(FSError, FSErrorNotStored);
  }
}

TEST_F(Cop68Files, BinRunSetsThePCOnlyForA68QZ64Program) {
  cpu68_TestPoke(0x5000, {0x00, 0x01, 0x02});
  cpu68_TestPoke64(0x00, name(0x2000, "prog.obj"));
  cpu68_TestPoke64(0x08, 0x5000);
  cpu68_TestPoke64(0x10, 0x5002);
  cop(0x9D);  // FSBinSave
  EXPECT_EQ(flags() & Z, Z);
  mmu_SetByte(0x5000, 0xFF, 1);
  cpu68_TestPoke64(0x08, 0x6000);
  cop(0x9E);  // FSBinRun at $6000
  EXPECT_EQ(flags() & Z, Z);
  EXPECT_EQ(reg(cpu68_RegPC), 0x6000);
  EXPECT_EQ(mmu_GetByte(0x6002, 1), 0x02);

  std::ofstream(root_ / "other.obj", std::ios::binary)
      << "Filename: other.obj\rStart   : 00001000\rEnd     : 00001000\rLength  : 00000001\rCPU     : 65x\r\r"
         "00001000: 60 ";
  cpu68_TestPoke64(0x00, name(0x2000, "other.obj"));
  cop(0x9E);
  EXPECT_EQ(flags() & Z, 0);
  EXPECT_EQ(reg(cpu68_RegPC), kCode + 3);
}

// A program on core 0 deletes a file whose name's address it stored as a
// 32-bit word at $0000, over what an earlier service left there.
TEST_F(Cop68Files, AProgramDeletesByA32BitNameAddress) {
  std::ofstream(root_ / "gone.txt") << "x";
  const std::vector<std::string> lines = {
      "CPU 68QZ64", "ORG $1000",  "MOVE.X #$FFFFFFFFFFFFFFFF,0", "MOVE.L #NAME,0",    "COP FSDelete",
      "BNE.W FAIL", "CLR.X R5",   "STOP",                        "LBL FAIL",          "MOVE.X #$DEAD,R5",
      "STOP",       "LBL NAME",   "DCB 8",                       "BCH \"gone.txt\""};
  runProgram(lines, 1000);
  EXPECT_EQ(reg(5), 0);
  EXPECT_FALSE(fs::exists(root_ / "gone.txt"));
}

// A program on core 0 creates a file, writes it, and reads it back byte by
// byte: the commands as a program uses them, with their names.
TEST_F(Cop68Files, AProgramRoundTripsAFile) {
  const std::vector<std::string> lines = {
      "CPU 68QZ64",       "ORG $1000",         "MOVE.X #NAME,0",   "COP FSCreate",     "BNE.W FAIL",
      "MOVE.B #1,8",      "MOVE.B #1,9",       "COP FSOpen",       "BNE.W FAIL",         "MOVE.B #1,0",       "MOVE.B #129,1",    "MOVE.B #1,$200",   "MOVE.B #$38,$201",
      "COP FSSetInfo",    "BNE.W FAIL",         "MOVE.X #TEXT,0",
      "MOVE.B #1,8",      "COP FSWriteStr",   "BNE.W FAIL",         "MOVE.B #1,0",      "COP FSClose",
      "BNE.W FAIL",         "MOVE.X #NAME,0",    "MOVE.B #2,8",      "MOVE.B #0,9",      "COP FSOpen",
      "BNE.W FAIL",         "LEA $3000,R2",      "LBL READ",         "MOVE.B #2,0",      "COP FSReadByte",
      "BVS DONE",         "BNE.W FAIL",          "MOVE.B 1,R0",      "MOVE.B R0,(R2)+",  "BRA READ",
      "LBL DONE",         "MOVE.B #0,(R2)",    "MOVE.B #2,0",      "COP FSClose",      "CLR.X R5",
      "STOP",             "LBL FAIL",          "MOVE.X #$DEAD,R5", "STOP",             "LBL NAME",
      "DCB 9",            "BCH \"probe.txt\"", "LBL TEXT",         "DCB 8",            "BCH \"Gr\xFC\xDF" "e 68\"",
  };
  runProgram(lines, 10000);
  EXPECT_EQ(reg(5), 0);
  EXPECT_EQ(host("probe.txt"), "Gr\xFC\xDF" "e 68");
  std::string read;
  for (int64_t a = 0x3000; mmu_GetByte(a, 1) > 0; ++a) read.push_back(static_cast<char>(mmu_GetByte(a, 1)));
  EXPECT_EQ(read, "Gr\xFC\xDF" "e 68");
}

}  // namespace
}  // namespace tav
