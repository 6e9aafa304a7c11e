// 68QZ64 loops: run, trace, call and step on core 0 in the calling thread,
// the run routines of cores 1-3, and the monitor's core-number wrappers.
//
// Contract
// - One instruction: word 35 = PC; read the 16-bit word at PC in SR.S's
//   access mode; word 37 = its low byte; PC += 2 (also after a failed read);
//   then call the handler of its high byte, or raise the fetch failure
//   (Illegal Instruction in the loops, Address Error in cpu68_Step).
// - Run, trace and call set the level (word 36) to 1, word 38 to 0 and R;
//   after each instruction they take at most one menu event (and call the
//   menu hook) and one mouse event (hiding a window whose close box was
//   hit), and count the opcode. Run ends when R is clear; trace and call
//   also when the level reaches 0 or an exception left word 38 non-zero.
// - cpu68_RunFor is the run loop that also ends after `limit` instructions,
//   clearing R then; tests and benchmarks use it to bound a program.
//
//   cpu68_SetCoreRegister(0, cpu68_RegPC, 0x1000);  int64_t n = cpu68_RunFor(10000);
#pragma once

#include <cstdint>

namespace tav {

int64_t cpu68_Run();
int64_t cpu68_RunFor(int64_t limit);
int64_t cpu68_Trace();
int64_t cpu68_Call();
void cpu68_Step();

int64_t cpu68_Run_Core01();
int64_t cpu68_Run_Core02();
int64_t cpu68_Run_Core03();

// -1 for a core above 3; trace and call run core 0 whatever the number.
int64_t cpu68_RunCore(uint64_t core);
int64_t cpu68_TraceCore(uint64_t core);
int64_t cpu68_CallCore(uint64_t core);

// The loop of a core thread: instructions of core 1-3 until its R is clear
// or the machine of start `machine` (cpu68_MachineNumber) is no longer the
// current one, without counting or events.
void cpu68_RunCoreThreadLoop(int core, uint64_t machine);

}  // namespace tav
