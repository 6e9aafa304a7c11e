// The program runner end to end on a headless window 0: programs assembled
// by Pelzar, run on the tests' tiny ROM (exact instruction counts) or on the
// product ROM; the menu "Ausführung" during an endless loop; the failure
// messages; and the product ROM's fixed entry points and monitor loop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu65/run.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "machine/cop65.h"
#include "machine/cop68.h"
#include "machine/disasm68.h"
#include "cpu68/exceptions.h"
#include "machine/runner.h"
#include "screen/events.h"
#include "screen/views.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/hostfiles.h"
#include "tools/numbers.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"
#include "tests/assembled_object.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const std::string kTestRom = std::string(TAVOLIA_BUILT_ROMS) + "/test/";
const std::string kProductRom = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
const std::string kRunningTitle = " (Zum Abbrechen bitte Alt+Pause drücken)";

// The HELLO program: five characters through COP $23 (PutSlot#3), a
// forward LDA MSG,X and BEQ DONE.
const std::vector<std::string> kHello = {
    "CPU 65VU24", "ORG $1000", "LBL START", "LDX #0", "LBL LOOP", "LDA MSG,X", "BEQ DONE",
    "COP #$23", "INX", "BNE LOOP", "LBL DONE", "RTS", "LBL MSG", "BCH \"HELLO\"", "DCB 0"};

// The 68QZ64 HELLO: LEA, a MOVE.B (R1)+ loop, COP PutSlot#3, RTS.
const std::vector<std::string> kHello68 = {
    "CPU 68QZ64", "ORG $1000",    "LEA MSG,R1",       "LBL LOOP", "MOVE.B (R1)+,R0", "BEQ DONE",
    "COP PutSlot#3", "BRA LOOP", "LBL DONE",         "RTS",      "LBL MSG",         "BCH \"HELLO\"", "DCB 0"};

int64_t count(const std::string& text, const std::string& what) {
  int64_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Runner : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.path().string() + "/";
    cpu65_ROMFolder = kTestRom;
    t_WindowTitle(0, "Dokument");
    t_Print(0, std::string("\x0C"));
  }
  void TearDown() override {
    TextWindowTest::TearDown();
  }

  // Assembles the lines as dir/<name>.asm; the object's path.
  std::string assemble(const std::string& name, const std::vector<std::string>& lines) {
    const asm_AssembleResult r = assembleObject(dir_, name, lines);
    EXPECT_EQ(asm_ErrorCount, 0) << r.Report.Elements;
    return r.ObjectPath;
  }

  // A BinHex object file written by hand: any processor name, any start.
  std::string object(const std::string& name, const std::string& cpu, int64_t start) {
    const std::string text = "Filename: " + name + "\rStart   : " + hex8text(start).Elements +
                             "\rEnd     : " + hex8text(start).Elements + "\rLength  : 00000001\rCPU     : " +
                             cpu + "\r\r" + hex8text(start).Elements + ": 60 ";
    std::ofstream(dir_ + name, std::ios::binary) << text;
    return dir_ + name;
  }

  std::string title() { return t_WindowTitle(0); }
  // The prompt loop both product ROMs keep: the banner and "*"; a line typed
  // with a correction and answered by the test's Monitor service ("=" and
  // the line); then "GO", after which the ROM leaves the loop. runSome runs
  // the processor a bounded while.
  void monitorSession(const std::string& banner, const std::function<void()>& runSome) {
    runSome();
    EXPECT_EQ(shown(1), banner);
    EXPECT_EQ(shown(2), "*");
    type("AX");
    key("\x08", 51);  // backspace takes the X back
    type("B");
    ret();
    settle();
    runSome();
    EXPECT_EQ(shown(2), "*AB");
    EXPECT_EQ(shown(3), "=AB");
    EXPECT_EQ(shown(4), "*");
    type("GO");
    ret();
    settle();
    runSome();
    EXPECT_EQ(shown(5), "=GO");
  }
  // A row's text without the blanks and the cleared (0) cells behind it.
  std::string shown(int64_t row) {
    std::string s = cells(row, 1, kColumns);
    s.erase(s.find_last_not_of(std::string(" \0", 2)) + 1);
    return s;
  }

  testing::TempFolder folder_{"tavolia-runner"};
  std::string dir_;
};

TEST_F(Runner, HelloThroughStandardOutputWithAnExactInstructionCount) {
  const std::string obj = assemble("hello", kHello);
  ASSERT_EQ(obj, dir_ + "hello.obj");
  CaptureOutput out;
  // The name without ".obj" and in upper case finds the same file.
  EXPECT_TRUE(program([&] { return run(dir_ + "hello.OBJ", runExecutionMenuHandler); }));
  const std::string text = out.text();
  EXPECT_NE(text.find("hello starting at address $001000, end of corvanic-memory = $" +
                      hexstring(hex6text, t_param_highmemory.load()) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CPU Reset. PC = "), std::string::npos);
  EXPECT_NE(text.find(", Reset vector = 00FA41\n"), std::string::npos);
  EXPECT_EQ(count(text, "HELLO"), 1);
  // ROM: 9 instructions before the program; the program: LDX, five times
  // LDA BEQ COP INX BNE, then LDA BEQ RTS; then the STP of the start stub,
  // which stops on itself.
  const std::regex speed("CPU 65VU24: [0-9.]+,[0-9] MIPS, 39 instructions, [0-9.]+ ms\\. \n");
  EXPECT_TRUE(std::regex_search(text, speed)) << text;
  EXPECT_EQ(cpu65_PC, 0xFAA4);
  EXPECT_LT(text.find("HELLO"), text.find("CPU 65VU24: "));
  EXPECT_EQ(title(), "Dokument");
  EXPECT_FALSE(cpu65_Running);
}

// An object file saved as UTF-16 with its byte-order mark, in either byte
// order, runs: `run` reads its processor as the loader reads the file.
TEST_F(Runner, AnObjectFileInUtf16WithItsMarkRuns) {
  std::ifstream in(assemble("hello", kHello), std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "little-endian" : "big-endian");
    std::string utf16 = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) {
      utf16 += little ? c : '\0';
      utf16 += little ? '\0' : c;
    }
    std::ofstream(dir_ + "wide.obj", std::ios::binary) << utf16;
    CaptureOutput out;
    program([&] { run(dir_ + "wide.obj", runExecutionMenuHandler); });
    EXPECT_EQ(count(out.text(), "HELLO"), 1) << out.text();
    EXPECT_NE(out.text().find("wide starting at address $001000"), std::string::npos) << out.text();
  }
}

TEST_F(Runner, ProductRomPreparesTheScreenForPrintChar) {
  std::vector<std::string> lines = kHello;
  lines[7] = "COP #$02";  // PrintChar
  const std::string obj = assemble("hello", lines);
  cpu65_ROMFolder = kProductRom;
  t_Print(0, std::string("old text"));
  CaptureOutput out;
  program([&] { run(obj, runExecutionMenuHandler); });
  EXPECT_EQ(shown(1), "HELLO");
  EXPECT_EQ(shown(2), "");
  // The text window of the ROM: 80 x 25, black on white, the cursor after
  // the last character.
  EXPECT_EQ(cpu65_GetDPByte(0x21), 80);
  EXPECT_EQ(cpu65_GetDPByte(0x23), 25);
  EXPECT_EQ(cpu65_GetDPByte(0x24), 5);
  EXPECT_EQ(cpu65_GetDPByte(0x25), 0);
  EXPECT_EQ(cpu65_GetDPByte(0x30), 0xF0);
  EXPECT_EQ(cpu65_GetDPByte(0x36) + 256 * cpu65_GetDPByte(0x37), 0xFDF0);
  EXPECT_EQ(cpu65_GetDPByte(0x38) + 256 * cpu65_GetDPByte(0x39), 0xFD1B);
  EXPECT_NE(out.text().find("CPU 65VU24: "), std::string::npos);
  EXPECT_EQ(title(), "Dokument");
  // Beside and below the ROM's 80 x 25 the window holds blanks, not byte 0.
  for (int64_t row = 1; row <= kRows; ++row)
    for (int64_t column = row <= 25 ? 81 : 1; column <= kColumns; ++column)
      ASSERT_EQ(cell(column, row), 32) << column << ", " << row;
}

// On a window that the auto-update task redisplays, the picture after a
// run is the window as the program left it, though the program printed
// after the run's first picture was taken.
TEST_F(Runner, AfterTheRunThePictureShowsTheWindowAsTheProgramLeftIt) {
  std::vector<std::string> lines = kHello;
  lines[7] = "COP #$02";  // PrintChar
  const std::string obj = assemble("hello", lines);
  cpu65_ROMFolder = kProductRom;
  platform_handlers().viewImage = t_ViewImage;
  {
    CaptureOutput quiet;
    openTextWindow({.columns = kColumns, .rows = kRows, .glyphBits = 0x80, .autoUpdate = true});
  }
  t_WindowVisible(0, true);
  {
    // The picture before the run is one grey, which the run clears.
    t_VideoGuard guard(t_VideoLock);
    const t_Window& w = t_WindowTable[0];
    std::fill(t_memory.begin() + w.MemoryStart, t_memory.begin() + w.MemoryEnd + 1, uint8_t{0x55});
  }
  ASSERT_TRUE(hb_->snapshotView(0));
  CaptureOutput out;
  program([&] { run(obj, runExecutionMenuHandler); });
  EXPECT_EQ(shown(1), "HELLO");
  const auto current = [&] {
    const std::optional<PlatformImage> picture = hb_->viewImage(0), window = t_WindowImage(0);
    return picture && window && picture->pixels == window->pixels;
  };
  EXPECT_TRUE(waitFor(current));
}

// An endless loop after one "@": Stop, Reset and NMI from the menu
// "Ausführung" reach it between two instructions; other menus do nothing.
TEST_F(Runner, MenuEventsDuringAnEndlessLoop) {
  const std::string obj =
      assemble("loop", {"CPU 65VU24", "ORG $0300", "LDA #$40", "COP #$23", "LBL LOOP", "BRA LOOP"});
  CaptureOutput out;
  auto running = start([&] { run(obj, runExecutionMenuHandler); });
  const auto choose = [](const std::string& menu, const std::string& item) {
    t_MenuEvent e;
    e.Kind = 3;
    e.MenuTitle = menu;
    e.ItemTitle = item;
    t_AppendMenuEvent(e);
  };
  const auto seen = [&](const std::string& what, int64_t n) {
    return waitFor([&] { return count(out.text(), what) >= n; });
  };
  ASSERT_TRUE(seen("@", 1));
  EXPECT_EQ(title(), "loop" + kRunningTitle);

  choose("Ausführung", "NMI");
  ASSERT_TRUE(seen("CPU NMI. PC = 000304, NMI vector = 00F802\nN", 1)) << out.text();

  choose("Ausführung", "Reset");
  ASSERT_TRUE(seen("CPU Reset. PC = ", 2));
  ASSERT_TRUE(seen("@", 2)) << out.text();

  choose("Fenster", "Stop");
  choose("Ausführung", "Pause");
  ASSERT_TRUE(waitFor([] { return t_MenuQueueLength() == 0; }));
  EXPECT_EQ(running.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

  choose("Ausführung", "Stop");
  finish(running);
  const std::string text = out.text();
  EXPECT_EQ(count(text, "CPU Reset. PC = "), 2);
  EXPECT_EQ(count(text, "CPU NMI."), 1);
  EXPECT_EQ(count(text, "CPU 65VU24: "), 1);
  EXPECT_EQ(title(), "Dokument");
}

TEST_F(Runner, FailuresAreOneLineInTheWindowAndKeepTheTitle) {
  fs::create_directory(dir_ + "folder.obj");
  const std::string hello = assemble("hello", kHello);
  struct Row {
    const char* what;
    std::function<bool()> call;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"missing object", [&] { return run(dir_ + "nothing", runExecutionMenuHandler); },
       "*** run: Object file does not exist"},
      {"folder", [&] { return run(dir_ + "folder", runExecutionMenuHandler); },
       "*** run: Object file does not exist"},
      {"unknown cpu", [&] { return run(object("z.obj", "Z80", 0x1000), runExecutionMenuHandler); },
       "*** run: Object file with unknown cpu-type"},
      {"missing 65 object", [&] { return run65x(dir_ + "nothing", runExecutionMenuHandler); },
       "*** Could not run 65x program, object file not found"},
      {"missing ROM",
       [&] {
         cpu65_ROMFolder = dir_;
         const bool ran = run(hello, runExecutionMenuHandler);
         cpu65_ROMFolder = kTestRom;
         return ran;
       },
       "*** Could not run 65x program, Halvex65 file not found"},
      {"wrong cpu", [&] { return run65x(object("q.obj", "68QZ64", 0x1000), runExecutionMenuHandler); },
       "*** Could not run 65x program, program has wrong cpu-type"},
      {"above $FFFF", [&] { return run(object("far.obj", "65x", 0x10000), runExecutionMenuHandler); },
       "*** Could not run 65x program, start address above $FFFF"},
      {"missing 68QZ64 object", [&] { return run68QZ64(dir_ + "nothing", runExecutionMenuHandler); },
       "*** Could not run 68QZ64 program, object file not found"},
      {"missing 68QZ64 ROM",
       [&] {
         cpu68_ROMFolder = dir_;
         return run(object("q.obj", "68QZ64", 0x1000), runExecutionMenuHandler);
       },
       "*** Could not run 68QZ64 program, Halvex68 file not found"},
  };
  for (const Row& row : rows) {
    t_Print(0, std::string("\x0C"));
    CaptureOutput out;
    // The caller learns of the refusal, and standard output has its line.
    EXPECT_FALSE(program(row.call)) << row.what;
    EXPECT_EQ(shown(1), row.message) << row.what;
    EXPECT_NE(out.text().find(row.message + "\n"), std::string::npos) << row.what << out.text();
    EXPECT_EQ(t_Vpos(0), 2) << row.what;
    EXPECT_EQ(title(), "Dokument") << row.what;
    EXPECT_EQ(out.text().find("CPU 65VU24: "), std::string::npos) << row.what;
    EXPECT_EQ(out.text().find("starting at address"), std::string::npos) << row.what;
  }
}

TEST(RunnerSpeed, FiguresOfTheSpeedLine) {
  struct Row {
    int64_t instructions, microseconds;
    std::string text;
  };
  const std::vector<Row> rows = {
      {2500000, 1000000, "2,5 MIPS, 2.500.000 instructions, 1.000 ms. "},
      {39, 999, "0,0 MIPS, 39 instructions, 0 ms. "},
      // Shorter than a microsecond: counted as one, never a division by zero.
      {39, 0, "39,0 MIPS, 39 instructions, 0 ms. "},
      {0, 0, "0,0 MIPS, 0 instructions, 0 ms. "},
      {123456000, 2000, "61.728,0 MIPS, 123.456.000 instructions, 2 ms. "},
  };
  for (const Row& row : rows)
    EXPECT_EQ(run_SpeedFigures(row.instructions, row.microseconds), row.text) << row.text;
}

// The committed ROM is the one the build assembles from its source, and its
// fixed entry points hold what the runner and the services rely on.
TEST(RunnerRom, CommittedRomIsTheAssembledOneWithItsEntryPoints) {
  const std::string committed = getstringfromfile(kProductRom + "Halvex65.obj");
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(committed, getstringfromfile(std::string(TAVOLIA_BUILT_ROMS) + "/Halvex65.obj"));
  EXPECT_EQ(committed.substr(0, committed.find("\r\r")),
            "Filename: Halvex65.obj\rStart   : 0000D000\rEnd     : 0000FFFF\rLength  : 00003000\r"
            "CPU     : 65x");

  CaptureOutput quiet;
  cpu65_ROMFolder = kProductRom;
  ASSERT_TRUE(cpu65_Init(5, true));
  const auto bytes = [](int64_t address, int64_t n) {
    std::string s;
    for (int64_t i = 0; i < n; ++i) s += (i ? " " : "") + hex2text(mmu_GetByte(address + i, 1)).Elements;
    return s;
  };
  struct Row {
    int64_t address;
    std::string bytes;
  };
  const std::vector<Row> rows = {
      {0xF973, "02 21 60"}, {0xF976, "02 22 60"}, {0xF979, "02 23 60"}, {0xF985, "02 27 60"},
      {0xF9A3, "02 31 60"}, {0xF9A6, "02 32 60"}, {0xF9B5, "02 37 60"},
      {0xF988, "02 02 60"}, {0xF99D, "02 02 60"},  // slots 8-15: the screen
      {0xF9B8, "4C 1B FD"}, {0xF9CD, "4C 1B FD"},  // and the keyboard
      {0xE000, "4C"}, {0xE003, "4C"},              // BASIC's cold and warm start
      {0xFDF0, "02 02 60"},                         // screen output
      {0xFA43, "4C 00 F8"},                         // the jump a run replaces: to the monitor
      {0xFA9E, "20 58 FC 20 2B F8 42 40"},          // text screen, monitor, STP
      {0xFC58, "02 11"},                            // TEXT first
  };
  for (const Row& row : rows)
    EXPECT_EQ(bytes(row.address, static_cast<int64_t>(row.bytes.size() + 1) / 3), row.bytes)
        << hex4text(row.address).Elements;
  // Reset, NMI and IRQ vectors point into the ROM.
  for (int64_t v : {0xFFFA, 0xFFFC, 0xFFFE})
    EXPECT_GE(mmu_GetByte(v + 1, 1), 0xF8) << v;
}

// Without a run's patch, reset shows the banner and the monitor prompt; a
// typed line goes to COP $1A, its answer is printed, and a set V continues
// at the PC cell.
TEST_F(Runner, ProductRomMonitorPromptLoop) {
  CaptureOutput quiet;
  cpu65_ROMFolder = kProductRom;
  ASSERT_TRUE(cpu65_Init(5, true));
  cpu65_COPInstall();
  cpu65_COPServices[0x1A] = [] {
    std::string typed;
    for (int64_t a = 0x200; mmu_GetByte(a, 1) != 13 && a < 0x300; ++a)
      typed += static_cast<char>(mmu_GetByte(a, 1));
    cpu_TextBufferReplace("\r=" + typed);
    if (typed == "GO") {
      cpu65_SetDP24(0x3A, 0x0300);
      cpu65_FlagV = true;
    }
  };
  mmu_SetByte(0x300, 0x02, 1);  // COP $7F: the BIOS's STP
  mmu_SetByte(0x301, 0x7F, 1);
  cpu65_Reset();
  monitorSession("Halvex65", [] { EXPECT_GT(cpu65_RunFor(20000), 0); });
  EXPECT_FALSE(cpu65_Running);
  EXPECT_EQ(cpu65_PC, 0x302);
}

// A BinHex object's text with any data section (the lines after the header).
std::string binHex(const std::string& name, const std::string& cpu, int64_t start, const std::string& data) {
  return "Filename: " + name + "\rStart   : " + hex8text(start).Elements + "\rEnd     : " +
         hex8text(start).Elements + "\rLength  : 00000001\rCPU     : " + cpu + "\r" + data;
}

// `count` bytes `byte` from `start` as BinHex data lines, 16 to a line.
std::string dataLines(int64_t start, int64_t count, const std::string& byte) {
  std::string text = "\r";
  text.reserve(static_cast<std::size_t>(count) * 3 + static_cast<std::size_t>(count / 16 + 1) * 11);
  for (int64_t i = 0; i < count; i += 16) {
    text += hex8text(start + i).Elements + ":";
    for (int64_t k = i; k < std::min(count, i + 16); ++k) text += " " + byte;
    text += "\r";
  }
  return text;
}

// `run` reads the processor from the header alone: a 16 MiB file no machine
// takes (raw bytes, or an object of another processor over window 0's
// text) stores nothing, so window 0 keeps its text, after a 65 run too,
// which leaves the 65's memory map (window memory one to one) in place.
TEST_F(Runner, UnknownProcessorLeavesWindowZerosTextAsItWas) {
  const std::string hello = assemble("hello", kHello);
  {
    CaptureOutput quiet;
    program([&] { run(hello, runExecutionMenuHandler); });
  }
  int64_t text = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    text = t_WindowTable[0].TextMemoryStart;
  }
  struct Row {
    const char* file;
    std::string bytes;
  };
  const std::vector<Row> rows = {
      {"raw.obj", std::string(16 << 20, 'E')},
      {"z80.obj", binHex("z80.obj", "Z80", text, dataLines(text, 16 << 20, "45"))},
  };
  for (const Row& row : rows) {
    std::ofstream(dir_ + row.file, std::ios::binary) << row.bytes;
    t_Print(0, std::string("\x0C"));
    t_Print(0, std::string("Erste Zeile\rZweite Zeile\r"));
    const std::string before = t_GetScreen(0, "|");
    CaptureOutput out;
    program([&] { run(dir_ + row.file, runExecutionMenuHandler); });
    fs::remove(dir_ + row.file);
    EXPECT_EQ(shown(1), "Erste Zeile") << row.file;
    EXPECT_EQ(shown(2), "Zweite Zeile") << row.file;
    EXPECT_EQ(shown(3), "*** run: Object file with unknown cpu-type") << row.file;
    for (int64_t r = 4; r <= kRows; ++r) EXPECT_EQ(rowText(r), "") << row.file << " row " << r;
    EXPECT_EQ(out.text().find("cpu_LoadBinary"), std::string::npos) << row.file;
  }
}

// The 68QZ64 road: the product ROM's start-up calls the program through
// the patched $C03B and stops the core when it returns; the BIOS is
// installed; every core is stopped when the run ends.
class Runner68 : public Runner {
 protected:
  void SetUp() override {
    Runner::SetUp();
    cpu68_ROMFolder = kProductRom;
  }
  void TearDown() override {
    cpu68_JoinCoreThreads();
    Runner::TearDown();
  }
  static bool anyCoreRunning() {
    for (uint64_t core = 0; core < 4; ++core)
      if (cpu68_GetCoreRegister(core, cpu68_RegSR) & cpu68_SR_R) return true;
    return false;
  }
};

// Only a file that loaded whole and holds a byte runs; each other one is
// refused by the machine its header names, with the file and the cause.
TEST_F(Runner68, FilesThatDidNotLoadWholeAreRefusedWithTheirCause) {
  struct Row {
    const char* file;
    std::string text;
    std::string message;
    bool smallPages = false;  // the 68QZ64's map of 256-byte pages before, which the 65's keeps above 16 MiB
  };
  const std::vector<Row> rows = {
      {"top.obj", binHex("top.obj", "65x", 0xFFFF00, dataLines(0xFFFF00, 512, "EA")),
       "*** Could not run 65x program, top.obj could not be stored whole", true},
      {"none.obj", binHex("none.obj", "68QZ64", 0xFFFFFFFF, "\rFFFFFFFF: 01 07 "),
       "*** Could not run 68QZ64 program, none.obj could not be stored whole"},
      {"cut.obj", binHex("cut.obj", "65x", 0x1000, dataLines(0x1000, 17 << 20, "EA")),
       "*** Could not run 65x program, cut.obj could not be stored whole"},
      {"empty.obj", binHex("empty.obj", "65x", 0x1000, "\r"),
       "*** Could not run 65x program, empty.obj holds no data"},
      {"empty68.obj", binHex("empty68.obj", "68QZ64", 0x1000, "\r"),
       "*** Could not run 68QZ64 program, empty68.obj holds no data"},
      {"zero.obj", binHex("zero.obj", "65x", 0, "\r"), "*** Could not run 65x program, zero.obj holds no data"},
      {"nodata.obj", binHex("nodata.obj", "68QZ64", 0x1000, ""),
       "*** Could not run 68QZ64 program, nodata.obj holds no data"},
      {"bad.obj", binHex("bad.obj", "65x", 0x1000, "\r00001000: EA 6G "),
       "*** Could not run 65x program, bad.obj has invalid binary data"},
      {"bad68.obj", binHex("bad68.obj", "68QZ64", 0, "\r00000000: 00 X0 "),
       "*** Could not run 68QZ64 program, bad68.obj has invalid binary data"},
  };
  for (const Row& row : rows) {
    std::ofstream(dir_ + row.file, std::ios::binary) << row.text;
    t_Print(0, std::string("\x0C"));
    if (row.smallPages) {
      CaptureOutput quiet;
      ASSERT_TRUE(mmu_Init(6, 8));
    }
    CaptureOutput out;
    // A file let through would run on (NOPs, or the ROM's monitor after an
    // exception): the menu stops such a run, so the row fails, and at once.
    auto running = start([&] { return run(dir_ + row.file, runExecutionMenuHandler); });
    const auto ended = [&running] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    ASSERT_TRUE(waitFor([&] {
      if (ended()) return true;
      if (out.text().find("starting at address") != std::string::npos && t_MenuQueueLength() == 0) {
        t_MenuEvent stop;
        stop.Kind = 3;
        stop.MenuTitle = "Ausführung";
        stop.ItemTitle = "Stop";
        t_AppendMenuEvent(stop);
      }
      return false;
    })) << row.file;
    EXPECT_FALSE(finish(running)) << row.file;
    fs::remove(dir_ + row.file);
    EXPECT_EQ(shown(1), row.message) << row.file;
    EXPECT_NE(out.text().find(row.message + "\n"), std::string::npos) << row.file << out.text();
    EXPECT_EQ(shown(2), "") << row.file;  // nothing the loader stored shows
    EXPECT_EQ(title(), "Dokument") << row.file;
    EXPECT_EQ(out.text().find("starting at address"), std::string::npos) << row.file;
    EXPECT_EQ(out.text().find(" MIPS, "), std::string::npos) << row.file;
    EXPECT_FALSE(anyCoreRunning()) << row.file;
  }
}

TEST_F(Runner68, HelloPrintsItsOutputAndTheSpeedLine) {
  const std::string obj = assemble("hello", kHello68);
  ASSERT_EQ(obj, dir_ + "hello.obj");
  cpu68_COPHook = [](int64_t) {};  // the run installs the services itself
  CaptureOutput out;
  program([&] { run(dir_ + "hello", runExecutionMenuHandler); });
  const std::string text = out.text();
  EXPECT_NE(text.find("hello starting at address $00001000, end of corvanic-memory = $" +
                      hexstring(hex8text, t_param_highmemory.load()) + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(count(text, "HELLO"), 1);
  // ROM: MOVE SP, JSR INIT, the nine instructions of INIT, BRA, JSR.X;
  // the program: LEA, five times MOVE.B BEQ COP BRA, then MOVE.B BEQ RTS;
  // then the STOP of the start stub.
  const std::regex speed("CPU 68QZ64: [0-9.]+,[0-9] MIPS, 38 instructions, [0-9.]+ ms\\. \n");
  EXPECT_TRUE(std::regex_search(text, speed)) << text;
  EXPECT_LT(text.find("HELLO"), text.find("CPU 68QZ64: "));
  EXPECT_EQ(cpu68_GetCoreRegister(0, cpu68_RegPC), 0xC047);  // after the stub's STOP
  EXPECT_EQ(cpu68_COPNames[0x23], "PutSlot#3");
  EXPECT_EQ(title(), "Dokument");
  EXPECT_FALSE(anyCoreRunning());
  EXPECT_EQ(t_Hpos(0), 1);
}

// The program finds its data stack RD at the top of main memory: a push
// there and a pop back work, and RD is where it started after the run.
TEST_F(Runner68, TheProgramFindsItsDataStackAtTheTopOfMemory) {
  const std::string obj = assemble("stack", {"CPU 68QZ64", "ORG $1000", "MOVE.X #$1234,R0", "PUSHD.X R0",
                                             "CLR.X R0", "POPD.X R1", "RTS"});
  CaptureOutput out;
  program([&] { run(obj, runExecutionMenuHandler); });
  EXPECT_EQ(cpu68_GetCoreRegister(0, 13), 0x4000000);
  EXPECT_EQ(cpu68_GetCoreRegister(0, 1), 0x1234);
  EXPECT_EQ(mmu_GetExtended(0x4000000 - 8, 1).Value, 0x1234);
}

// A program that starts core 1 on a worker and waits 20 ms (time enough for
// its thread to take it up): the core either runs the worker, which marks
// a byte, or stops at once with one line when it cannot take the exception
// its first instruction raises; the run's output stays small, and the run's
// end stops the core in any case.
TEST_F(Runner68, EveryCoreStopsWhenTheRunEnds) {
  const std::string obj =
      assemble("cores", {"CPU 68QZ64", "ORG $1000", "CORERUN #1,WORKER", "SUSPEND #20000000", "RTS",
                         "LBL WORKER", "MOVE.B #1,$3000", "LBL SPIN", "BRA SPIN"});
  CaptureOutput out;
  program([&] { run(obj, runExecutionMenuHandler); });
  EXPECT_NE(out.text().find("cpu68_CORERUN: Starting _Core01"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("CPU 68QZ64: "), std::string::npos);
  EXPECT_FALSE(anyCoreRunning());
  EXPECT_NE(out.text().find("cpu68_Core01: Core started"), std::string::npos);
  EXPECT_TRUE(waitFor([&] { return out.text().find("cpu68_Core01: Core stopped") != std::string::npos; }));
  const std::string text = out.text();
  const bool workerRan = mmu_GetByte(0x3000, 1) == 1;
  const std::regex stopped("cpu68_Exception: _Core01 stopped: Illegal Instruction at \\$[0-9A-F]{16} could not be taken");
  EXPECT_TRUE(workerRan || std::regex_search(text, stopped)) << text.substr(0, 4096);
  EXPECT_LT(text.size(), 4096u) << text.substr(0, 4096);
}

// Core 0's exception that cannot be taken (its stack moved off memory)
// stops it with one line, which ends the run.
TEST_F(Runner68, AnExceptionCore0CannotTakeEndsTheRun) {
  const std::string obj =
      assemble("fault", {"CPU 68QZ64", "ORG $1000", "MOVE.X #$8000000,SP", "DCB $20,$00", "RTS"});
  CaptureOutput out;
  program([&] { run(obj, runExecutionMenuHandler); });
  const std::string text = out.text();
  EXPECT_NE(text.find("cpu68_Exception: _Core00 stopped: Illegal Instruction at $0000000000001007 could not be "
                      "taken, its frame could not be saved on the stack.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CPU 68QZ64: "), std::string::npos);
  EXPECT_FALSE(anyCoreRunning());
  EXPECT_LT(text.size(), 4096u);
}

// Stop from the menu "Ausführung" ends an endless 68QZ64 loop.
TEST_F(Runner68, StopFromTheMenuEndsTheRun) {
  const std::string obj =
      assemble("loop", {"CPU 68QZ64", "ORG $2000", "MOVE.B #$40,R0", "COP #$23", "LBL LOOP", "BRA LOOP"});
  CaptureOutput out;
  auto running = start([&] { run(obj, runExecutionMenuHandler); });
  ASSERT_TRUE(waitFor([&] { return count(out.text(), "@") >= 1; }));
  t_MenuEvent e;
  e.Kind = 3;
  e.MenuTitle = "Ausführung";
  e.ItemTitle = "Stop";
  t_AppendMenuEvent(e);
  finish(running);
  EXPECT_EQ(count(out.text(), "CPU 68QZ64: "), 1);
  EXPECT_FALSE(anyCoreRunning());
  EXPECT_EQ(title(), "Dokument");
}

TEST_F(Runner68, FailuresStopTheCoresToo) {
  CaptureOutput out;
  program([&] { run68QZ64(object("z.obj", "65x", 0x1000), runExecutionMenuHandler); });
  EXPECT_EQ(shown(1), "*** Could not run 68QZ64 program, program has wrong cpu-type");
  EXPECT_FALSE(anyCoreRunning());
  EXPECT_EQ(title(), "Dokument");
}

// The committed 68QZ64 ROM is the one the build assembles, and its fixed
// addresses hold what the runner and the monitor rely on.
TEST(RunnerRom, Committed68QZ64RomIsTheAssembledOneWithItsEntryPoints) {
  const std::string committed = getstringfromfile(kProductRom + "Halvex68.obj");
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(committed, getstringfromfile(std::string(TAVOLIA_BUILT_ROMS) + "/Halvex68.obj"));
  EXPECT_EQ(committed.substr(0, committed.find("\r\r")),
            "Filename: Halvex68.obj\rStart   : 0000C000\rEnd     : 0000FFFF\rLength  : 00004000\r"
            "CPU     : 68QZ64");

  CaptureOutput quiet;
  cpu68_ROMFolder = kProductRom;
  ASSERT_TRUE(cpu68_Init(true));
  cpu68_JoinCoreThreads();
  const auto bytes = [](int64_t address, int64_t n) {
    std::string s;
    for (int64_t i = 0; i < n; ++i) s += (i ? " " : "") + hex2text(mmu_GetByte(address + i, 1)).Elements;
    return s;
  };
  const auto word = [](int64_t address) { return mmu_GetExtended(address, 1).Value; };
  EXPECT_EQ(word(0xFFF8), 0xC000);
  EXPECT_EQ(bytes(0xC000, 5), "D3 2F C0 00 1E");  // MOVE.X #$C000,SP first
  EXPECT_EQ(bytes(0xC03B, 2), "80 DE");            // JSR.X with a 64-bit address ...
  EXPECT_EQ(bytes(0xC045, 2), "01 02");            // ... and STOP
  EXPECT_GE(word(0xC03D), 0xC047);
  EXPECT_LT(word(0xC03D), 0xF200);
  // The slots: a JMP with a word address into the ROM at every 4 bytes.
  for (int64_t a = 0xF200; a < 0xF2A0; a += a == 0xF21C ? 0x64 : 4) {
    EXPECT_EQ(bytes(a, 2), "C0 BE") << hex4text(a).Elements;
    EXPECT_GE(mmu_GetWord(a + 2, 1), 0xC000) << hex4text(a).Elements;
  }
  // Every exception vector (interrupts, TRAPs, faults, reset) points at
  // code in the ROM.
  for (int64_t v = 0xFE00; v < 0x10000; v += 8) {
    EXPECT_GE(word(v), 0xC000) << hex4text(v).Elements;
    EXPECT_LT(word(v), 0xF200) << hex4text(v).Elements;
  }
  // The supervisor stack is set before anything is pushed.
  cpu68_Reset();
  cpu68_Step();
  EXPECT_EQ(cpu68_GetCoreRegister(0, cpu68_RegSP), 0xC000);
}

// Without a run's patch, reset shows the banner and the prompt; a typed
// line goes to COP $00, its answer is printed, and a set V calls the
// procedure pointer at $38.
TEST_F(Runner68, ProductRomMonitorPromptLoop) {
  CaptureOutput quiet;
  ASSERT_TRUE(cpu68_Init(true));
  cpu68_COPInstall();
  cpu68_COPHook = [](int64_t core) {
    const int64_t pc = cpu68_GetCoreRegister(0, cpu68_RegPC);
    if (mmu_GetByte(pc, 1) != 0x00) return cpu68_Coprocessor(core);
    cpu68_SetCoreRegister(0, cpu68_RegPC, pc + 1);
    std::string typed;
    for (int64_t a = 0x200; mmu_GetByte(a, 1) != 13 && a < 0x300; ++a)
      typed += static_cast<char>(mmu_GetByte(a, 1));
    cpu_TextBufferReplace("\r=" + typed);
    if (typed == "GO") {
      mmu_SetExtended(0x38, 0x5000, 1);
      cpu68_SetCoreRegister(0, cpu68_RegSR, cpu68_GetCoreRegister(0, cpu68_RegSR) | cpu68_SR_V);
    }
  };
  mmu_SetWord(0x5000, 0x0102, 1);  // STOP
  cpu68_Reset();
  monitorSession("Halvex68", [] { EXPECT_GT(cpu68_RunFor(20000), 0); });
  EXPECT_EQ(cpu68_GetCoreRegister(0, cpu68_RegPC), 0x5002);
  EXPECT_FALSE(cpu68_GetCoreRegister(0, cpu68_RegSR) & cpu68_SR_R);
}

// The ROM's prompt loop with the real BIOS and monitor: a dump line and a
// line assembled in "!" mode, whose typed text the listing replaces.
TEST_F(Runner68, ProductRomMonitorAnswersThroughTheBios) {
  CaptureOutput quiet;
  cpu68_ROMFolder = kProductRom;
  ASSERT_TRUE(cpu68_Init(true));
  cpu68_COPInstall();
  cpu68_Reset();
  for (int64_t i = 0; i < 4; ++i) mmu_SetByte(0x3000 + i, 0x41 + i, 1);
  const auto runSome = [] { EXPECT_GT(cpu68_RunFor(200000), 0); };
  runSome();
  type("3000.3003");
  ret();
  settle();
  runSome();
  EXPECT_EQ(shown(2), "*3000.3003");
  EXPECT_EQ(shown(3).substr(0, 23), "0000003000: 41 42 43 44");
  EXPECT_EQ(shown(3).substr(shown(3).size() - 4), "ABCD");
  type("!");
  ret();
  settle();
  runSome();
  type("1000:NOP");
  ret();
  settle();
  runSome();
  EXPECT_EQ(shown(4), "*!");
  EXPECT_EQ(shown(5), "0000001000: 00                                       NOP");
  EXPECT_EQ(shown(6), "!");
  EXPECT_EQ(mmu_GetByte(0x1000, 1), 0);
}

// An NMI brings the prompt back without keeping the interrupted code's
// frame: the stack stands where it stood, however many come.
TEST_F(Runner68, ProductRomNmiLeavesTheStackAsItWas) {
  CaptureOutput quiet;
  cpu68_ROMFolder = kProductRom;
  ASSERT_TRUE(cpu68_Init(true));
  cpu68_COPInstall();
  cpu68_Reset();
  EXPECT_GT(cpu68_RunFor(200000), 0);
  cpu68_Exception(47);
  EXPECT_GT(cpu68_RunFor(200000), 0);
  const int64_t sp = cpu68_GetCoreRegister(0, cpu68_RegSP);
  for (int i = 0; i < 3; ++i) {
    cpu68_Exception(47);
    EXPECT_GT(cpu68_RunFor(200000), 0);
    EXPECT_EQ(cpu68_GetCoreRegister(0, cpu68_RegSP), sp) << "NMI " << i;
  }
}

}  // namespace
}  // namespace tav
