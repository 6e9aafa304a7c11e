// Whether a compiled program fits the 65VU24's memory, read from the
// assembly of its generated text that has just run. The runtime lays the
// three stacks out above the program at its first use of them and ends the
// run when less than RT.MINFREE bytes lie free below RT.MEMTOP (the ROM);
// a program larger still passes the 16-bit address fields and its link
// fails line by line. The word processor asks here first, so that such a
// program is told once why.
//
// Contract
// - Reads the assembler's symbol table and start address as the last run
//   left them: RT.MEMTOP, RT.MINFREE, RT.END (the runtime's end) and
//   ENDOFVAR (the variables' end). Known is false when the run did not
//   define them all (not a compiled 65VU24 program, or it ended early).
// - Used: the bytes from the first ORG to the higher of RT.END and
//   ENDOFVAR; Limit: the bytes from there to RT.MEMTOP less RT.MINFREE.
//   The program fits exactly when Used <= Limit, the test the runtime's
//   start-up makes.
//
//   asm_Assemble(generated, path, 139);
//   const bas_MemoryFit fit = bas_MemoryFit65VU24();
//   if (fit.Known && !fit.Fits) tell(fit.Used, fit.Limit);
#pragma once

#include <cstdint>

namespace tav {

struct bas_MemoryFit {
  bool Known = false;
  bool Fits = true;
  int64_t Used = 0;
  int64_t Limit = 0;
  int64_t Top = 0;       // RT.MEMTOP
  int64_t StackMin = 0;  // RT.MINFREE
};

bas_MemoryFit bas_MemoryFit65VU24();

}  // namespace tav
