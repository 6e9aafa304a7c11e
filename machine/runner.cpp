// The program runner; see runner.h.
#include "machine/runner.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cpu65/run.h"
#include "cpu65/state.h"
#include "cpu68/exceptions.h"
#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "machine/cop65.h"
#include "machine/cop68.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/menuitems.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"

namespace tav {

namespace {

// The memory both machines' windows live in: the 65's whole address space.
constexpr int64_t kTerminalBytes = 0x1000000;

// The 65VU24's addresses have 24 bits.
constexpr uint64_t k65LastAddress = 0xFFFFFF;

// The ROM's reset path that a 65 run patches.
constexpr int64_t k65RomStart = 0xF800;
constexpr int64_t k65SkippedCode = 0xFA43;   // three NOPs
constexpr int64_t k65RunPath = 0xFA9E;       // JSR $FC58, JSR start, STP
constexpr int64_t k65TextScreen = 0xFC58;

// The 68QZ64 ROM's start-up code that a run patches.
constexpr int64_t k68RomArea = 0xC000;
constexpr int64_t k68RunPath = 0xC03B;  // JSR.X start, STOP
// The data stack RD of a 68QZ64 program starts at the top of main memory and
// grows down towards the program's variables; the ROM leaves RD alone.
constexpr int64_t k68DataStackTop = 0x4000000;
constexpr int k68RegRD = 13;

// A refusal is said where the person looks: the default window, and
// standard output with the console that copies it.
void failure(const char* message) {
  const uint8_t w = t_DefaultWindow.load();
  t_Print(w, std::string(message));
  t_Cr(w);
  printstring(message);
}

// The last four characters of the name (all of a shorter name than five),
// in lower case, are ".obj".
bool endsInObj(const std::string& name) {
  const std::string tail = name.size() < 5 ? name : name.substr(name.size() - 4);
  return lowertext(Text(tail)).Elements == ".obj";
}

// Window 0's title for the time of a run: set on construction, put back on
// every way out. For the same time the screens are live: the processor
// writes the video memory directly, so the auto-update task redisplays at
// the windows' rates instead of waiting for changes.
class RunTitle {
 public:
  explicit RunTitle(const std::string& baseName) : saved_(t_WindowTitle(0)) {
    t_WindowTitle(0, baseName + " (Zum Abbrechen bitte " + t_StopKeyName + " drücken)");
    t_VideoLive.fetch_add(1);
    t_VideoChanged();
  }
  ~RunTitle() {
    restore();
    t_VideoLive.fetch_sub(1);
    t_VideoChanged();  // the last picture of the run is drawn too
  }
  RunTitle(const RunTitle&) = delete;
  RunTitle& operator=(const RunTitle&) = delete;
  void restore() {
    if (restored_) return;
    restored_ = true;
    t_WindowTitle(0, saved_);
  }

 private:
  std::string saved_;
  bool restored_ = false;
};

// Clears the first 16 MiB of t_memory, which blanks every window too.
void clearTerminalMemory() {
  t_EnsureInitMemory();
  t_VideoGuard guard(t_VideoLock);
  const auto n = static_cast<std::ptrdiff_t>(std::min<std::size_t>(kTerminalBytes, t_memory.size()));
  std::fill(t_memory.begin(), t_memory.begin() + n, uint8_t{0});
}

// The 65 ROM's text screen is 80 columns wide; the default window may be
// wider. Its characters start blank, so the cells the ROM never reaches
// read (and copy, with Alt+C) as blanks rather than as byte 0; their
// colours stay those of the cleared memory.
void blankDefaultWindowText() {
  const uint8_t w = t_DefaultWindow.load();
  if (w >= t_GraphicWindowCount) return;
  t_VideoGuard guard(t_VideoLock);
  const t_Window& window = t_WindowTable[w];
  if (!window.Initialized || window.TextMemoryStart < 0) return;
  const int64_t start = window.TextMemoryStart;
  const int64_t cells = (window.TextMemoryEnd - start + 1) / 2;
  if (cells <= 0 || static_cast<std::size_t>(start + cells) > t_memory.size()) return;
  std::fill(t_memory.begin() + start, t_memory.begin() + start + cells, uint8_t{' '});
}

// The 65 ROM's run path: skip the monitor, prepare the text screen, call
// the program, stop when it returns. Written straight into t_memory, which
// the 65 sees one to one (the MMU keeps the ROM from being written).
void patch65RunPath(int64_t start) {
  const uint8_t stub[] = {
      0xEA, 0xEA, 0xEA,                                        // at $FA43
      0x20, static_cast<uint8_t>(k65TextScreen & 0xFF), static_cast<uint8_t>(k65TextScreen >> 8),
      0x20, static_cast<uint8_t>(start & 0xFF), static_cast<uint8_t>((start >> 8) & 0xFF),
      0x42, 0x40,                                              // STP of the 65VU24
  };
  t_VideoGuard guard(t_VideoLock);
  if (t_memory.size() < static_cast<std::size_t>(k65RunPath + 8)) return;
  std::copy(stub, stub + 3, t_memory.begin() + k65SkippedCode);
  std::copy(stub + 3, std::end(stub), t_memory.begin() + k65RunPath);
}

void patch68RunPath(int64_t start) {
  mmu_SetWord(k68RunPath, 0x80DE, 1);       // JSR.X with a 64-bit address
  mmu_SetExtended(k68RunPath + 2, start, 1);
  mmu_SetWord(k68RunPath + 10, 0x0102, 1);  // STOP
}

// Window 0 and the default window as the word processor expects them back.
void restoreWindowState() {
  if (t_WideMode)
    t_Color(0, 0, 15);
  else
    t_Color(0, 12, 0);
  t_ColorBorder(0, 5);
  const uint8_t w = t_DefaultWindow.load();
  t_FullArea(w);
  t_Normal(w);
  t_CursorReset(w);
  t_DisplayMode(w, 0);
}

// The object file's name with ".obj" made sure of; "" after the message
// when no such file exists.
std::string existingObject(const std::string& objectName, const char* notFound) {
  std::string name = objectName;
  if (!endsInObj(name)) name += ".obj";
  if (testpath(name) == 1) return name;
  failure(notFound);
  return "";
}

// Times the run loop, then puts the window back and prints the speed line.
// The menu "Ausführung" serves the run for exactly the time of its loop:
// the choices it has not taken when the loop ends go with it.
template <typename Loop>
void runAndReport(Loop loop, RunTitle& title, const char* cpuName) {
  struct ExecutionMenu {
    ExecutionMenu() { t_ExecutionMenuOpen(); }
    ~ExecutionMenu() { t_ExecutionMenuClose(); }
  };
  std::optional<ExecutionMenu> menu(std::in_place);
  const auto t0 = std::chrono::steady_clock::now();
  const int64_t n = loop();
  const auto t1 = std::chrono::steady_clock::now();
  menu.reset();
  const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count();
  restoreWindowState();
  title.restore();
  printstring(std::string("CPU ") + cpuName + ": " + run_SpeedFigures(n, us));
}

// Why a loaded program cannot run, as the tail of the failure line; "" when
// it loaded whole and holds at least one byte. Only a file that loaded whole
// is a program of any processor: its bytes are all in place, and there is
// at least one to start at.
std::string refusal(const cpu_LoadedBinary& program, const std::string& name, const char* cpuName,
                    uint64_t lastAddress) {
  if (program.CPUName != cpuName) return "program has wrong cpu-type";
  const std::string file = pathtofilename(name);
  // The loader's failures that still name the processor: data that are no
  // hex digits (with the start), or no data section at all.
  if (program.FileName.empty()) return file + (program.Start >= 0 ? " has invalid binary data" : " holds no data");
  if (program.Stopped) return file + " could not be stored whole";
  if (tounsigned(program.End) + 1 == tounsigned(program.Start)) return file + " holds no data";
  // Bytes past the processor's last address are no part of its memory,
  // whatever the memory map let the loader store there.
  if (tounsigned(program.End) > lastAddress) return file + " could not be stored whole";
  return "";
}

// A refused program leaves the memory as the run's start cleared it: what
// the loader stored before it gave up must not show in a window or be
// taken for a program by the next look at the memory.
void refuse(const std::string& cause, const char* machine, bool cpuMemoryToo) {
  clearTerminalMemory();
  if (cpuMemoryToo) mmu_ClearCpuMemory();
  else blankDefaultWindowText();
  failure((std::string("*** Could not run ") + machine + " program, " + cause).c_str());
}

void printStartLine(const std::string& baseName, int64_t start, HexFormatter digits) {
  printparts(baseName, " starting at address $", hexstring(digits, start),
             ", end of corvanic-memory = $", hexstring(digits, t_param_highmemory.load()));
}

}  // namespace

std::string run_SpeedFigures(int64_t instructions, int64_t microseconds) {
  const int64_t us = std::max<int64_t>(microseconds, 1);
  return formatreal(32, 1, 1, true, static_cast<double>(instructions) / static_cast<double>(us)) +
         " MIPS, " + formatnumber(instructions, 32, 1, true) + " instructions, " +
         formatnumber(std::max<int64_t>(microseconds, 0) / 1000, 32, 1, true) + " ms. ";
}

bool run(const std::string& objectName, const run_MenuHandler& menuHandler) {
  std::string name = objectName;
  if (endsInObj(name)) name.resize(name.size() - 4);
  name += ".obj";
  if (testpath(name) != 1) {
    failure("*** run: Object file does not exist");
    return false;
  }
  // The header alone says which machine: the program is stored only once
  // that machine has been prepared, and a file no machine takes stores nothing.
  const std::string cpu = cpu_ProgramFileCPU(name);
  if (cpu == "65x") return run65x(name, menuHandler);
  if (cpu == "68QZ64") {
    const bool ran = run68QZ64(name, menuHandler);
    const uint8_t w = t_DefaultWindow.load();
    if (t_Hpos(w) != 1) t_Cr(w);
    return ran;
  }
  failure("*** run: Object file with unknown cpu-type");
  return false;
}

bool run65x(const std::string& objectName, const run_MenuHandler& menuHandler) {
  const std::string name =
      existingObject(objectName, "*** Could not run 65x program, object file not found");
  if (name.empty()) return false;
  RunTitle title(pathtobasename(name));
  clearTerminalMemory();
  blankDefaultWindowText();
  if (!cpu65_Init(5, true)) {
    failure("*** Could not run 65x program, Halvex65 file not found");
    return false;
  }
  cpu65_COPInstall();
  const cpu_LoadedBinary program = cpu_LoadBinary(name, -1, 5);
  if (const std::string cause = refusal(program, name, "65x", k65LastAddress); !cause.empty()) {
    refuse(cause, "65x", false);
    return false;
  }
  // The ROM calls the program with a 16-bit JSR.
  if (program.Start > 0xFFFF) {
    refuse("start address above $FFFF", "65x", false);
    return false;
  }
  printStartLine(pathtobasename(name), program.Start, hex6text);
  if ((program.Start & ~int64_t{0x7FF}) != k65RomStart) patch65RunPath(program.Start);
  cpu65_MenuEventHook = menuHandler;
  cpu65_Reset();
  runAndReport([] { return cpu65_Run(); }, title, "65VU24");
  return true;
}

bool run68QZ64(const std::string& objectName, const run_MenuHandler& menuHandler) {
  const std::string name =
      existingObject(objectName, "*** Could not run 68QZ64 program, object file not found");
  if (name.empty()) return false;
  RunTitle title(pathtobasename(name));
  clearTerminalMemory();
  mmu_ClearCpuMemory();
  // Every core stops on every way out once the machine has started, so no
  // core that the program set running goes on after its run.
  struct StopCores {
    ~StopCores() { cpu68_StopAllCores(); }
  } stopCores;
  if (!cpu68_Init(true)) {
    failure("*** Could not run 68QZ64 program, Halvex68 file not found");
    return false;
  }
  cpu68_COPInstall();
  const cpu_LoadedBinary program = cpu_LoadBinary(name, -1, 6);
  if (const std::string cause = refusal(program, name, "68QZ64", UINT64_MAX); !cause.empty()) {
    refuse(cause, "68QZ64", true);
    return false;
  }
  printStartLine(pathtobasename(name), program.Start, hex8text);
  if ((program.Start & ~int64_t{0x3FFF}) != k68RomArea) patch68RunPath(program.Start);
  cpu68_MenuEventHook = menuHandler;
  cpu68_Reset();
  cpu68_SetReg(k68RegRD, k68DataStackTop);
  runAndReport([] { return cpu68_Run(); }, title, "68QZ64");
  return true;
}

void runExecutionMenuHandler() {
  const t_MenuEvent event = t_MenuEventCurrentCopy();
  if (event.MenuTitle != t_ExecutionMenuTitle) return;
  if (event.ItemTitle == "Stop") {
    cpu65_Running = false;
    cpu68_StopAllCores();
  } else if (event.ItemTitle == "Reset") {
    cpu65_Reset();
    cpu68_Reset();
  } else if (event.ItemTitle == "NMI") {
    // The two machines share one memory map, set for the one that runs: the
    // other's interrupt frame would be pushed into the running program's
    // memory. Only the running machine takes the interrupt.
    if (cpu65_Running)
      cpu65_NMI();
    else
      cpu68_Exception(47);
  }
}

}  // namespace tav
