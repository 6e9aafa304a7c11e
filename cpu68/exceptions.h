// 68QZ64 exceptions: traps, interrupts and internal faults of a core all
// enter through one routine per core. It decides whether the exception is
// masked, switches to supervisor mode, saves the frame (instruction address,
// PC, SP, SR from the top down) on the supervisor stack and loads PC from the
// exception's vector; each step is logged on standard output.
//
// Contract
// - Numbers 0-15 are TRAP #n ($FF00 + 8n), 16-47 interrupt n - 16 ($FE00 +
//   8i, masked while i is below the mask), -1 to -6 the internal faults
//   ($FF80 .. $FFA8, masked while SR.E is set), anything else a Hardware
//   Exception ($FFF0).
// - An exception that cannot be taken stops its core (R cleared) with one
//   line and changes nothing else: its frame does not fit on the stack, or
//   it is a fault (no TRAP, no interrupt) of the first instruction of the
//   handler the core entered last (an illegal word at the vector's address,
//   an unreadable vector's PC). Taking it would only raise the next one.
// - Raising is a plain call: the caller ends its instruction afterwards.
//
//   if (code < 0) return cpu68_Exception(code);
#pragma once

#include <cstdint>

namespace tav {

// The routine of core 0-3 (a core above 3 is ignored).
void cpu68_ExceptionOn(int core, int64_t n);
void cpu68_Exception(int64_t n);
void cpu68_Exception_Core01(int64_t n);
void cpu68_Exception_Core02(int64_t n);
void cpu68_Exception_Core03(int64_t n);

// Raises code on core 0 when it is negative.
inline void cpu68_Raise(int64_t code) {
  if (code < 0) cpu68_Exception(code);
}

}  // namespace tav
