// The 65-family run loop and its interrupt entries. One instruction is one
// step: fetch the opcode at PC (unreadable memory gives $00, BRK), advance
// PC past it (from $FFFFFF to $000000, as every operand byte), run the
// row's body, mask PC. After each step the loop tests the pending state
// (stop, IRQ request, breakpoints, menu and mouse events) once and only then
// takes the slow path that serves them.
//
// The loop is built once per processor type and runs most page-0 rows
// itself (their bodies inlined, PC and the cycles kept in locals) when the
// instruction lies whole in a directly reached page; every other instruction
// (COP, STP, WAI, block moves, across a page end, in a remapped page) goes
// through its handler with PC and the cycles in memory, exactly as
// cpu65_Step runs it. Both give the same registers, memory and cycles.
//
// Contract
// - cpu65_Run sets CallDepth 0, drops a pending IRQ request, sets Running,
//   steps over a $DB at PC (a page-0 STP it stopped on), and runs until
//   Running is cleared or the next instruction's address is a breakpoint
//   ("cpu65_Run: Breakpoint reached"); it returns the instructions run.
// - cpu65_RunFor is the same loop ending also after `limit` instructions.
//
//   cpu65_Init(0, false);  cpu65_PC = 0x400;  int64_t n = cpu65_RunFor(10000);
#pragma once

#include <cstdint>

namespace tav {

int64_t cpu65_Run();
int64_t cpu65_RunFor(int64_t limit);
// One instruction without any of the loop's pending-work handling.
void cpu65_Step();

void cpu65_IRQ();
void cpu65_NMI();
void cpu65_Reset();

}  // namespace tav
