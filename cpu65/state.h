// 65-family processor state: registers, flags, machine state, hooks, the
// description columns, the handler table and the breakpoints, as module-level
// globals that the run loop, the instruction bodies, the BIOS services, the
// monitor and the assemblers read and write directly.
//
// Contract
// - cpu65_Init(type, loadROM) configures the machine as processor type 0-5
//   (6502, 6502 with bit instructions, 65C02, 65C02 with bit instructions,
//   65816, 65VU24): file slots and prefix, the 65 memory map, both tables,
//   cleared registers, the retitled BRK menu item and, when asked, the ROM.
// - The status byte P is built on demand (cpu65_PackStatus); the flags are
//   separate Bools. There are no M/X width flags: the width is in the opcode.
// - The stack wraps inside page 1 while SP lies in $100-$1FF.
//
//   cpu65_Init(2, false);            // a 65C02, no ROM
//   cpu65_PC = 0x0400;  cpu65_RunFor(1000);
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// --- registers ----------------------------------------------------------------
inline int64_t cpu65_PC = 0;     // program counter, 24 bits; bits 16-23 the program bank
inline uint8_t cpu65_A = 0;      // accumulator bits 0-7
inline uint8_t cpu65_B = 0;      // accumulator bits 8-15
inline int64_t cpu65_C = 0;      // accumulator bits 16-31 (0..$FFFF)
inline uint8_t cpu65_X = 0;      // index bits 0-7
inline uint8_t cpu65_Y = 0;      // index bits 8-15, and the 8-bit Y register
inline int64_t cpu65_Z = 0;      // index bits 16-31 (0..$FFFF)
inline int64_t cpu65_D = 0;      // direct-page base address
inline int64_t cpu65_SP = 256;   // stack pointer, 24 bits
inline int64_t cpu65_DBR = 0;    // data bank × 65536

// --- flags (P = N V 1 0 D I Z C) ----------------------------------------------
inline bool cpu65_FlagC = false;  // carry, bit 0
inline bool cpu65_FlagZ = false;  // zero, bit 1
inline bool cpu65_FlagI = false;  // interrupt disable, bit 2
inline bool cpu65_FlagD = false;  // decimal, bit 3
inline bool cpu65_FlagV = false;  // overflow, bit 6
inline bool cpu65_FlagN = false;  // negative, bit 7
inline bool cpu65_FlagE = false;  // wide index for the indexed modes; not part of P

// --- machine state --------------------------------------------------------------
// What makes the run loop leave its fast path, side by side so that one load
// tests all of it (cpu65_PendingWord): running (normally set), an interrupt
// request, breakpoints present. The first two bytes are 0 on the fast path,
// where the loop ORs in the word of the event queues' flags
// (t_RunLoopEventWord, which has its flags there) before its one compare.
struct cpu65_RunState {
  bool IRQRequest = false;      // pending interrupt request, served after an instruction
  bool Unused = false;
  bool BreakpointsSet = false;  // some breakpoint bit is set
  bool Running = false;         // the run loop goes on while it is set
};
static_assert(sizeof(cpu65_RunState) == sizeof(uint32_t));
inline cpu65_RunState cpu65_RunFlags;
inline bool& cpu65_Running = cpu65_RunFlags.Running;
inline bool& cpu65_IRQRequest = cpu65_RunFlags.IRQRequest;
// The four flags as one word; equal to cpu65_RunningOnly while nothing is pending.
inline uint32_t cpu65_PendingWord() {
  uint32_t word;
  std::memcpy(&word, &cpu65_RunFlags, sizeof word);
  return word;
}
inline constexpr uint32_t cpu65_RunningOnly =
    std::bit_cast<uint32_t>(cpu65_RunState{.Running = true});
inline uint8_t cpu65_CPUType = 0;           // processor type 0-5 of the last cpu65_Init
inline int64_t cpu65_AddressMask = 0xFFFF;  // the run loop ANDs PC with it after each instruction
// Where byte i of an instruction that starts at `start` lies: the bytes run
// on through $FFFFFF to $000000. The processor moves PC by this rule after
// the opcode and after every operand byte, and the disassembler and the line
// assembler place an instruction's bytes by it, so that the three agree at
// the top of memory. (On the 16-bit types PC stays within $FFFF, so no
// instruction of theirs reaches the wrap.)
constexpr int64_t cpu65_InstructionByte(int64_t start, int64_t i) {
  return static_cast<int64_t>((static_cast<uint64_t>(start) + static_cast<uint64_t>(i)) & 0xFFFFFF);
}
// Grows by every instruction's cycles; never reset. During a run the loop
// adds them up in a local and brings PC and this up to date before anything
// else can look (a handler, a hook, the slow path, the run's end).
inline int64_t cpu65_Cycles = 0;
inline int64_t cpu65_CallDepth = 0;         // open JSR/JSL calls of the current run
inline int64_t cpu65_IRQCountdown = 0;      // instructions still to pass before the IRQ is served
inline int64_t cpu65_IRQLastTime = 0;       // time of the last served IRQ in microseconds
inline int64_t cpu65_IRQLastLog = 0;        // time stamp of the IRQ report in milliseconds
inline int64_t cpu65_CurrentOpcode = 0;     // opcode byte being executed
inline bool cpu65_HaltedOnBRK = false;      // the last run stopped on a byte 0 or unreadable memory
inline bool cpu65_SizedMnemonics = true;    // the listing shows sized mnemonics
// t_memory's bytes while the MMU has 256-byte pages, else null: the
// instruction bodies' direct path to memory (cpu65_DirectByte). Set by
// cpu65_Init, at the start of every run and step, and after every call out
// of an instruction or the run loop (COP, menu and mouse hooks), the only
// ways in which the page size can change under a running program.
inline uint8_t* cpu65_DirectMemory = nullptr;
// The pages of the 65 map (256 bytes each, 24-bit addresses) found to have
// the standard entry, so that an access tests one flag instead of the page
// table (and the byte's load, from cpu65_DirectMemory, does not wait for the
// test). A page is entered on its first access and all are forgotten
// whenever the map may have changed: with cpu65_DirectMemory (start of every
// run and step, every call out of an instruction or the run loop) and after
// an access to an I/O or page-table page, the only accesses that can remap
// memory.
struct cpu65_DirectPageSet {
  bool Direct[0x10000] = {};       // per page: reached directly through cpu65_DirectMemory
  uint16_t Entered[0x10000] = {};  // the pages whose flag is set, in order of entry
  int64_t Count = 0;               // entries of Entered in use
};
inline cpu65_DirectPageSet cpu65_DirectPages;
inline std::string cpu65_ROMFolder;          // folder of "Halvex65.obj"; empty: the resources folder

// --- hooks ----------------------------------------------------------------------
using cpu65_Hook = std::function<void()>;
void cpu65_DefaultCOPHook();                  // steps over the COP signature byte
inline cpu65_Hook cpu65_COPHook = cpu65_DefaultCOPHook;  // called by COP with PC on the command byte
inline cpu65_Hook cpu65_MenuEventHook = [] {};           // after the run loop took a menu event
inline cpu65_Hook cpu65_MouseEventHook = [] {};          // after the run loop took a mouse event

// --- tables -----------------------------------------------------------------------
inline constexpr int cpu65_TableSize = 1024;  // page × 256 + byte, pages 0-3
using cpu65_Handler = void (*)();

// The description columns (one row per handler entry); empty before the first init.
inline std::vector<std::string> cpu65_DescMnemonic;       // "LDA", "OLA", "@MV", "???"
inline std::vector<std::string> cpu65_DescSizedMnemonic;  // "LDA.B", "ORA.L", "BRK", "???"
inline std::vector<uint8_t> cpu65_DescMinCPU;             // lowest type that has the row
inline std::vector<std::string> cpu65_DescPrefix;         // "", "#", "(" or "["
inline std::vector<std::string> cpu65_DescSuffix;         // "", ",X", "),Y", "],X", ...
inline std::vector<uint8_t> cpu65_DescKind;               // operand kind

// The handlers; all null before the first init.
inline std::array<cpu65_Handler, cpu65_TableSize> cpu65_HandlerTable{};
// Executions through the prefixes, per entry; zeroed by the COP installer.
inline std::array<int64_t, cpu65_TableSize> cpu65_PrefixCounters{};
// Names of the COP commands shown by the disassembler.
inline std::array<std::string, 256> cpu65_COPNames;
// Menu position of "Execution" / "BRK", taken on first use and then kept.
inline int64_t cpu65_BRKMenuItem = 0;
inline bool cpu65_BRKMenuItemKnown = false;  // cpu65_BRKMenuItem has been taken

// --- breakpoints --------------------------------------------------------------------
// One bit per 24-bit address (2 MiB), created by the first cpu65_Init and
// cleared by every one. The run loop stops before an instruction whose
// address has its bit set.
// The bits come zeroed from calloc: fresh pages from the system are zero
// already, so a process that never sets a breakpoint never touches them.
struct cpu65_FreeBits {
  void operator()(uint64_t* bits) const { std::free(bits); }
};
struct cpu65_BreakpointSet {
  std::unique_ptr<uint64_t[], cpu65_FreeBits> Bits;  // 2^24 bits; null before the first init
  int64_t Count = 0;                 // bits set; the run loop looks only while nonzero
};
inline cpu65_BreakpointSet cpu65_Breakpoints;
inline constexpr int64_t cpu65_BreakpointWords = (1 << 24) / 64;

bool cpu65_Breakpoint(int64_t address);              // false for an address beyond 24 bits
void cpu65_SetBreakpoint(int64_t address, bool on);  // ignored beyond 24 bits or before init
void cpu65_ClearBreakpoints();

// --- status and stack -------------------------------------------------------------
// N V 1 0 D I Z C. Inline: PHP, PLP, BRK, REP and SEP use them on the hot path.
inline uint8_t cpu65_PackStatus() {
  return static_cast<uint8_t>((cpu65_FlagN ? 0x80 : 0) | (cpu65_FlagV ? 0x40 : 0) | 0x20 |
                              (cpu65_FlagD ? 0x08 : 0) | (cpu65_FlagI ? 0x04 : 0) |
                              (cpu65_FlagZ ? 0x02 : 0) | (cpu65_FlagC ? 0x01 : 0));
}
// Sets N V D I Z C; bits 5 and 4 are ignored.
inline void cpu65_UnpackStatus(uint8_t p) {
  cpu65_FlagN = (p & 0x80) != 0;
  cpu65_FlagV = (p & 0x40) != 0;
  cpu65_FlagD = (p & 0x08) != 0;
  cpu65_FlagI = (p & 0x04) != 0;
  cpu65_FlagZ = (p & 0x02) != 0;
  cpu65_FlagC = (p & 0x01) != 0;
}
std::string cpu65_StatusLetters(uint8_t p);  // "nvxbdizc" with "." for clear bits

// --- initialisation -------------------------------------------------------------------
// False without loadROM, and when the ROM image is missing or fails to load.
bool cpu65_Init(int64_t cpuType, bool loadROM);
// Loads the ROM image at its object's own start (the product ROM: $D000);
// false (and a line) when the file is missing
// or the loader refuses it.
bool cpu65_LoadROM(const std::string& path);
// Every global of this module back to its value at program start: empty
// tables (no instruction can run until the next cpu65_Init), default hooks,
// zero counters, no breakpoint set. For tests only; cpu65_Init keeps the run
// state, hooks and counters that it is meant to keep.
void cpu65_ResetState();
// Adds 2 cycles; serves NOP, every "???" row and the vacant entries.
void cpu65_NOP();
// Does nothing; fills the table before it is built.
void cpu65_EmptyHandler();

}  // namespace tav
