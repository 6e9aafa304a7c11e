// Handlers of core 0 that have one form only: program flow (JSR, JMP,
// SETcc, TRAP, COP, LINK, UNLINK and the returns), blocks and the memory
// manager, revision, clock, random and suspend, graphics, core control and
// floating point. Each is named after its table index; handlers.cpp puts
// them in the table.
#pragma once

#include <cstdint>

#include "cpu68/table.h"

namespace tav {

// --- program flow (flow.cpp) ---
void cpu68_CMD00_80();   // JSR.X
void cpu68_CMD00_C0();   // JMP.X
void cpu68_CMD00_0F();   // SETcc
void cpu68_CMD00_100();  // TRAP
void cpu68_CMD00_101();  // COP
void cpu68_CMD00_105();  // LINK
void cpu68_CMD00_106();  // UNLINK
void cpu68_CMD00_107();  // RTS
void cpu68_CMD00_108();  // RTE
void cpu68_CMD00_109();  // RTD
void cpu68_CMD00_10A();  // RTR

// --- blocks and the memory manager (blocks.cpp) ---
void cpu68_CMD00_10D();  // CLRBLK
void cpu68_CMD00_10E();  // SETBLK
void cpu68_CMD00_10F();  // MOVEBLK
void cpu68_CMD00_110();  // MMUSET
void cpu68_CMD00_111();  // MMUGET
void cpu68_CMD00_112();  // MMUBITS
void cpu68_CMD00_113();  // MMUALLOC
void cpu68_CMD00_114();  // MMUINFO

// --- revision, clock, random, suspend (clock.cpp) ---
// CPUREV stores $0000000400000004, FPCLR 0: the destination := the constant.
void cpu68_CMD00_11F(int64_t constant);
void cpu68_CMD00_120();  // GETCLOCK
void cpu68_CMD00_121();  // SETCLOCK
void cpu68_CMD00_122();  // SECONDS
void cpu68_CMD00_123();  // MILLISEC
void cpu68_CMD00_124();  // MICROSEC
void cpu68_CMD00_125();  // NANOSEC
void cpu68_CMD00_126();  // RANDOM
void cpu68_CMD00_127();  // RANDSEED
void cpu68_CMD00_128();  // SUSPEND
// Seconds since 1 January 2001, 00:00:00 GMT.
double cpu68_AbsoluteTime();
// GETCLOCK's packing of a local date and time (weekday 1 = Sunday).
int64_t cpu68_PackClock(int64_t year, int64_t month, int64_t day, int64_t weekday, int64_t hour,
                        int64_t minute, int64_t second);

// --- core control (cores.cpp) ---
void cpu68_CMD00_160();  // CORERUN
// CORESTOP and CORECONT: the core routine given.
void cpu68_CMD00_161(void (*routine)(uint64_t));
void cpu68_CMD00_163();  // CORENUM
void cpu68_CMD00_164();  // CORESR

// --- graphics in window 0 (gpu.cpp) ---
void cpu68_CMD00_130();  // GPUSET
void cpu68_CMD00_131();  // GPUGET
void cpu68_CMD00_132();  // GPUCSET
void cpu68_CMD00_133();  // GPUCGET
void cpu68_CMD00_134();  // GPUCHAR
void cpu68_CMD00_135();  // GPUCRSR
void cpu68_CMD00_136();  // GPUCPLOT
void cpu68_CMD00_137();  // GPUCHLIN
void cpu68_CMD00_138();  // GPUCVLIN
void cpu68_CMD00_139();  // GPUCSCRN
void cpu68_CMD00_140();  // GPUPLOT
void cpu68_CMD00_141();  // GPULINE
void cpu68_CMD00_142();  // GPURECT
void cpu68_CMD00_143();  // GPUFRECT
void cpu68_CMD00_144();  // GPUOVAL
void cpu68_CMD00_145();  // GPUFOVAL
void cpu68_CMD00_146();  // GPUSCRN

// --- floating point (fp.cpp) ---
// INTTOFP, FPTOINT and every FP operation of two operands, a function, FPCMP
// and FPTST, by the row's operation.
void cpu68_FPOperation(cpu68_Op op);

}  // namespace tav
