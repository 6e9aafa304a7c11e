// 65-family state (state.h): initialisation, status byte, breakpoints, NOP.
#include "cpu65/state.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "cpu65/addressing.h"
#include "cpu65/handlers.h"
#include "platform/platform.h"
#include "screen/menuitems.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "tools/hostpaths.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "vm/vmstrings.h"

namespace tav {

void cpu65_DefaultCOPHook() { cpu65_PC += 1; }

void cpu65_NOP() { cpu65_Cycles += 2; }

void cpu65_EmptyHandler() {}

// --- status -------------------------------------------------------------------------

std::string cpu65_StatusLetters(uint8_t p) {
  static const char letters[] = "nvxbdizc";
  std::string s(8, '.');
  for (int i = 0; i < 8; ++i)
    if (p & (0x80 >> i)) s[i] = letters[i];
  return s;
}

// --- breakpoints ----------------------------------------------------------------------

bool cpu65_Breakpoint(int64_t address) {
  if (!cpu65_Breakpoints.Bits || address < 0 || address > 0xFFFFFF) return false;
  return (cpu65_Breakpoints.Bits[address >> 6] >> (address & 63)) & 1;
}

void cpu65_SetBreakpoint(int64_t address, bool on) {
  if (!cpu65_Breakpoints.Bits || address < 0 || address > 0xFFFFFF) return;
  uint64_t& word = cpu65_Breakpoints.Bits[address >> 6];
  const uint64_t bit = uint64_t{1} << (address & 63);
  if (((word & bit) != 0) == on) return;
  word ^= bit;
  cpu65_Breakpoints.Count += on ? 1 : -1;
  cpu65_RunFlags.BreakpointsSet = cpu65_Breakpoints.Count != 0;
}

void cpu65_ClearBreakpoints() {
  if (!cpu65_Breakpoints.Bits) {
    auto* bits = static_cast<uint64_t*>(std::calloc(cpu65_BreakpointWords, sizeof(uint64_t)));
    if (!bits) throw std::bad_alloc();
    cpu65_Breakpoints.Bits.reset(bits);
  } else if (cpu65_Breakpoints.Count != 0) {
    std::memset(cpu65_Breakpoints.Bits.get(), 0, cpu65_BreakpointWords * sizeof(uint64_t));
  }
  cpu65_Breakpoints.Count = 0;
  cpu65_RunFlags.BreakpointsSet = false;
}

// --- initialisation ----------------------------------------------------------------------

namespace {
void clearRegisters() {
  cpu65_PC = 0;
  cpu65_A = cpu65_B = 0;
  cpu65_C = 0;
  cpu65_X = cpu65_Y = 0;
  cpu65_Z = 0;
  cpu65_D = 0;
  cpu65_DBR = 0;
  cpu65_SP = 256;
  cpu65_FlagC = cpu65_FlagZ = cpu65_FlagI = cpu65_FlagD = false;
  cpu65_FlagV = cpu65_FlagN = cpu65_FlagE = false;
}
}  // namespace

bool cpu65_Init(int64_t cpuType, bool loadROM) {
  const uint8_t type = static_cast<uint8_t>(cpuType < 0 ? 0 : cpuType > 5 ? 5 : cpuType);
  cpu_TextBufferClear();
  FSResetFileTable();
  FSInitPrefix(5);
  if (!p_PrinterRunning.load()) p_StartPrinterUpdate();
  mmu_Init(5, 8);
  cpu65_UpdateDirectMemory();
  cpu65_CPUType = type;
  cpu65_BuildTables(type);
  cpu65_ClearBreakpoints();
  cpu65_COPNames.fill("???");
  cpu65_AddressMask = type < 4 ? 0xFFFF : 0xFFFFFF;
  clearRegisters();
  // Only a menu "Execution" has the BRK item; the desktop program's run menu
  // is "Ausführung" without one, and asking for it would only report a miss.
  if (t_MenuFind("Execution")) {
    if (!cpu65_BRKMenuItemKnown) {
      cpu65_BRKMenuItem = t_MenuItemIndex("Execution", "BRK");
      cpu65_BRKMenuItemKnown = true;
    }
    t_MenuItemTitle("Execution", cpu65_BRKMenuItem, "BRK-Calls Trace");
  }
  if (!loadROM) return false;
  return cpu65_LoadROM((cpu65_ROMFolder.empty() ? plat_resourcesDir() : cpu65_ROMFolder) + "Halvex65.obj");
}

// A ROM file that exists but cannot be loaded is a failure too: the runner
// must not start a machine without its ROM. The loader prints its own line.
bool cpu65_LoadROM(const std::string& path) {
  if (testpath(path) != 1) {
    printstring("cpu65_Init: Halvex65 file not found");
    return false;
  }
  // The image goes where its object says: the product ROM starts at $D000
  // with the BASIC interpreter below the monitor's 2 KiB at $F800.
  const cpu_LoadedBinary loaded = cpu_LoadBinary(path, -1, 5);
  return loaded.Start >= 0 && loaded.End >= 0;
}

void cpu65_ResetState() {
  clearRegisters();
  cpu65_RunFlags = cpu65_RunState{};
  cpu65_CPUType = 0;
  cpu65_AddressMask = 0xFFFF;
  cpu65_Cycles = 0;
  cpu65_CallDepth = 0;
  cpu65_IRQCountdown = 0;
  cpu65_IRQLastTime = 0;
  cpu65_IRQLastLog = 0;
  cpu65_CurrentOpcode = 0;
  cpu65_HaltedOnBRK = false;
  cpu65_SizedMnemonics = true;
  cpu65_DirectMemory = nullptr;
  cpu65_ForgetDirectPages();
  cpu65_COPHook = cpu65_DefaultCOPHook;
  cpu65_MenuEventHook = [] {};
  cpu65_MouseEventHook = [] {};
  cpu65_ClearTables(nullptr);
  cpu65_PrefixCounters.fill(0);
  cpu65_COPNames.fill(std::string());
  cpu65_BRKMenuItem = 0;
  cpu65_BRKMenuItemKnown = false;
  cpu65_ROMFolder.clear();
  cpu65_Breakpoints.Bits.reset();
  cpu65_Breakpoints.Count = 0;
}

}  // namespace tav
