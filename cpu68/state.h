// 68QZ64 machine state: the four cores' register files, the status-word bits,
// the shared counters, names and hooks, and the per-core handler tables, as
// module-level globals that the loops, the handlers, the machine services,
// the monitor and the assembler use.
//
// Contract
// - Each core has 40 signed 64-bit words (cpu68_Reg* names the special
//   ones). Every word is read and written whole with relaxed atomic accesses
//   (plain moves on x86-64): core 0's file is used by the thread running core
//   0, each of cores 1-3 by its own thread, and any of them by core 0's CORE
//   instructions and by other subsystems through cpu68_GetCoreRegister and
//   cpu68_SetCoreRegister.
// - R (and S where an exception sets it) changes only through the atomic bit
//   operations cpu68_SetSRBits and cpu68_ClearSRBits: a stop, a continue or
//   a start from another thread is never undone by a core's own write of
//   SR. A core thread never sets its own R: its starter does. Only core 0's
//   handlers write SR whole from a value read before (its flags); nothing
//   but core 0's own thread stops core 0 while it runs.
// - Before the first machine start every word of every core is 0 and core
//   0's table raises Illegal Instruction for every opcode.
//
//   cpu68_SetCoreRegister(0, cpu68_RegPC, 0x1000);
//   int64_t sr = cpu68_GetCoreRegister(0, cpu68_RegSR);
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace tav {

// --- register words -------------------------------------------------------------
inline constexpr int cpu68_RegisterWords = 40;
inline constexpr int cpu68_RegSP = 14;            // active stack pointer
inline constexpr int cpu68_RegPC = 15;            // address of the next byte to fetch
inline constexpr int cpu68_RegFP0 = 16;           // FP0-FP15: words 16-31, bit patterns of doubles
inline constexpr int cpu68_RegSR = 32;            // status word
inline constexpr int cpu68_RegUSP = 33;           // user SP, parked while in supervisor mode
inline constexpr int cpu68_RegSSP = 34;           // supervisor SP, parked while in user mode
inline constexpr int cpu68_RegInstruction = 35;   // address of the instruction being executed
inline constexpr int cpu68_RegLevel = 36;         // JSR/RTS level (call depth)
inline constexpr int cpu68_RegOperandByte = 37;   // low byte of the instruction word
inline constexpr int cpu68_RegLastException = 38; // number of the last exception taken
inline constexpr int cpu68_RegScratch = 39;       // flag-only results (TST, CMP, TAS, ...)

// --- status word bits -------------------------------------------------------------
inline constexpr int64_t cpu68_SR_S = int64_t{1} << 31;       // supervisor
inline constexpr int64_t cpu68_SR_Mask = int64_t{31} << 26;   // interrupt mask, bits 30-26
inline constexpr int64_t cpu68_SR_R = int64_t{1} << 25;       // running
inline constexpr int64_t cpu68_SR_E = int64_t{1} << 24;       // internal exceptions masked
inline constexpr int64_t cpu68_SR_N = 8;
inline constexpr int64_t cpu68_SR_Z = 4;
inline constexpr int64_t cpu68_SR_V = 2;
inline constexpr int64_t cpu68_SR_C = 1;
inline constexpr int64_t cpu68_SR_Bit63 = static_cast<int64_t>(uint64_t{1} << 63);

// --- module state ---------------------------------------------------------------------
// The register files of cores 0-3 (cpu68_Registers_Core00 .. _Core03).
inline int64_t cpu68_Registers[4][cpu68_RegisterWords] = {};
inline int64_t (&cpu68_Registers_Core00)[cpu68_RegisterWords] = cpu68_Registers[0];
inline int64_t (&cpu68_Registers_Core01)[cpu68_RegisterWords] = cpu68_Registers[1];
inline int64_t (&cpu68_Registers_Core02)[cpu68_RegisterWords] = cpu68_Registers[2];
inline int64_t (&cpu68_Registers_Core03)[cpu68_RegisterWords] = cpu68_Registers[3];
// Set by machine start before the threads of cores 1-3 start; they run while it is set.
inline std::atomic<bool> cpu68_CoresRunning{false};
// Counts the machine's starts: a core thread serves the start that made it
// and ends once a later start has begun, even one that stopped waiting for it.
inline std::atomic<uint64_t> cpu68_MachineNumber{0};
// How long a restart (CORERUN) waits for a core's thread to leave its old
// run, and a machine start for the threads of the start before, until it
// gives up on a thread held outside the machine (a blocked standard output).
inline std::atomic<int64_t> cpu68_CoreThreadGuardMs{10000};
// Executions per primary opcode counted by the run, trace and call loops (program thread).
inline std::array<int64_t, 512> cpu68_OpcodeCounters{};
// Names of the operand kinds for the assembler's messages: entries 1-4 set by machine start.
inline std::array<std::string, 10> cpu68_OperandKindNames;
// Called by COP with the executing core's number; the BIOS installer replaces it.
inline std::function<void(int64_t)> cpu68_COPHook = [](int64_t) {};
// Called by the loops right after they took a menu event; the program runner replaces it.
inline std::function<void()> cpu68_MenuEventHook = [] {};
// Folder in which machine start looks for the ROM image; empty: the resources folder.
inline std::string cpu68_ROMFolder;
// Instructions each core has fetched, counted by every loop and the step in
// the core's own thread (relaxed atomic accesses).
inline int64_t cpu68_Fetched[4] = {};
// cpu68_Fetched of each core when it last took an exception, and the PC it
// took from the vector: an exception raised while fetch cpu68_EntryFetched + 1
// runs at cpu68_EntryPC comes from the first instruction of that exception's
// handler. cpu68_NoEntry while none was taken.
inline constexpr int64_t cpu68_NoEntry = INT64_MIN;
inline int64_t cpu68_EntryFetched[4] = {cpu68_NoEntry, cpu68_NoEntry, cpu68_NoEntry, cpu68_NoEntry};
inline int64_t cpu68_EntryPC[4] = {};

// --- handler tables ---------------------------------------------------------------------
using cpu68_Handler = void (*)();
inline constexpr int cpu68_TableSize = 512;  // primary opcodes 0x000-0x0FF, secondary 0x100-0x1FF
void cpu68_IllegalEntry();
void cpu68_IllegalEntry_Core01();
void cpu68_IllegalEntry_Core02();
void cpu68_IllegalEntry_Core03();
using cpu68_HandlerTable = std::array<cpu68_Handler, cpu68_TableSize>;
constexpr cpu68_HandlerTable cpu68_TableOf(cpu68_Handler entry) {
  cpu68_HandlerTable t{};
  t.fill(entry);
  return t;
}
// Core 0's table: all illegal until the first machine start builds it.
inline cpu68_HandlerTable cpu68_Handlers_Core00 = cpu68_TableOf(&cpu68_IllegalEntry);
// The tables of cores 1-3: every entry raises Illegal Instruction on that core.
inline constexpr cpu68_HandlerTable cpu68_Handlers_Core01 = cpu68_TableOf(&cpu68_IllegalEntry_Core01);
inline constexpr cpu68_HandlerTable cpu68_Handlers_Core02 = cpu68_TableOf(&cpu68_IllegalEntry_Core02);
inline constexpr cpu68_HandlerTable cpu68_Handlers_Core03 = cpu68_TableOf(&cpu68_IllegalEntry_Core03);

// --- register access ----------------------------------------------------------------------
inline int64_t cpu68_Word(int core, int index) {
  return __atomic_load_n(&cpu68_Registers[core][index], __ATOMIC_RELAXED);
}
// Wakes the threads of cores 1-3, which sleep until their Running bit is set.
void cpu68_SignalCores();
inline void cpu68_SetWord(int core, int index, int64_t value) {
  __atomic_store_n(&cpu68_Registers[core][index], value, __ATOMIC_RELAXED);
  // Every way a core is started goes through here: its thread wakes at once.
  if (core != 0 && index == cpu68_RegSR && (value & cpu68_SR_R)) cpu68_SignalCores();
}
// Sets or clears bits of a core's SR as one atomic step; the SR before.
inline int64_t cpu68_SetSRBits(int core, int64_t bits) {
  const int64_t before = __atomic_fetch_or(&cpu68_Registers[core][cpu68_RegSR], bits, __ATOMIC_SEQ_CST);
  if (core != 0 && (bits & cpu68_SR_R)) cpu68_SignalCores();
  return before;
}
inline int64_t cpu68_ClearSRBits(int core, int64_t bits) {
  return __atomic_fetch_and(&cpu68_Registers[core][cpu68_RegSR], ~bits, __ATOMIC_SEQ_CST);
}
// Core 0's words, for the handlers.
inline int64_t cpu68_Reg(int index) { return cpu68_Word(0, index); }
inline void cpu68_SetReg(int index, int64_t value) { cpu68_SetWord(0, index, value); }
// The access mode of core 0's memory accesses: 1 in supervisor mode.
inline int64_t cpu68_AccessMode() { return (cpu68_Reg(cpu68_RegSR) >> 31) & 1; }

// Word index of a core; -1 for a core above 3 or an index above 39.
int64_t cpu68_GetCoreRegister(uint64_t core, uint64_t index);
// Ignored for a core above 3 or an index above 39.
void cpu68_SetCoreRegister(uint64_t core, uint64_t index, int64_t value);

// Every global above back to its initial value (no core thread may run).
void cpu68_ResetState();

}  // namespace tav
