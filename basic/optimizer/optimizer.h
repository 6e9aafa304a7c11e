// Corvanic's peephole optimizer: a window of the ten newest compact lines,
// the block pass over it, and the rule groups the pass calls.
//
// Contract
// - Every operation works on the optimizer's variables in basic/state.h
//   (bas_OptimizerWindow, its listing twin, the input lines, the changed
//   flag, the label count and the captured operands); none reports a failure.
// - bas_OptimizerAddLine takes bas_OptimizerInputLine into slot 10 and runs
//   the block pass until no rule fires; the oldest line leaves through
//   bas_OptimizerWriteLine into bas_OutputLines.
// - bas_OptimizerAddInlineLine writes an INLINE line out as it stands,
//   after the window was emptied as at the program's end: the rules work
//   on the compiler's lines only, and none reaches into or across the
//   person's own assembler, whose registers and flags they know nothing of.
//   The person's lines may read any register and flag the lines before
//   them left, so no rule may change what one holds when they start: while
//   bas_OptimizerHeld is set, bas_OptimizerAddLine runs only the rules that
//   leave every register and flag as the lines they replace left them, and
//   the driver sets it for the lines before an INLINE line that its window
//   holds, from the nearest statement whose lines leave every register and
//   flag the same however they began (bas_InlineLinesLeaveTheSame), else
//   back to the last jump or return; the lines before those it flushes
//   first, as a program of their own.
// - A rule group returns true when it changed the window; the block pass
//   ends at the first group that does.
//
//   bas_OptimizerReset();
//   for (each compact line) { bas_OptimizerInputLine = line; bas_OptimizerAddLine(); }
//   bas_OptimizerFlush();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The window and its writer.
void bas_OptimizerAddLine();
// Ten empty lines added: every line still in the window is written.
void bas_OptimizerFlush();
// The laid-out INLINE line, with its listing line bas_OptimizerInputListing.
void bas_OptimizerAddInlineLine(std::string_view laidOut);
void bas_OptimizerDeleteLine(int64_t n);
void bas_OptimizerDeleteLines(int64_t first, int64_t last);
void bas_OptimizerWriteLine();
void bas_OptimizerOptimizeBlock();
// The pass over held lines: only the rules that leave every register and
// flag as the lines they replace left them.
void bas_OptimizerOptimizeHeldBlock();

// Registers and flags as bits: A, X and Y on the 65 targets; R0 and R1 on
// the 68QZ64 in four parts each, as a byte, word, long or whole write
// reaches them (bits 0-7, 8-15, 16-31, 32-63); then N, Z, C and V.
inline constexpr uint32_t bas_RegA = 1, bas_RegX = 2, bas_RegY = 4;
inline constexpr uint32_t bas_RegR0 = 0x0F, bas_RegR1 = 0xF0;
inline constexpr uint32_t bas_FlagN = 0x100, bas_FlagZ = 0x200, bas_FlagC = 0x400, bas_FlagV = 0x800;
// The registers and flags the person's lines (compact) read before they
// write them (inline.cpp); past a jump, call, return, label or an
// instruction not known there, all they have not written.
uint32_t bas_InlineLinesRead(const std::vector<std::string>& lines);
// Whether compact code lines leave the `needed` registers and flags the
// same where those `differing` may differ when the lines begin (memory
// holding the same): each needed one is at the end computed from what was
// the same. A jump, a return, or a branch on a flag that may differ ends
// the proof (inline.cpp).
bool bas_InlineLinesLeaveTheSame(const std::vector<std::string>& lines, uint32_t needed,
                                 uint32_t differing = 0xFFFFFFFF);
// The registers and flags where the lines begin from which the `needed`
// ones at their end are computed.
uint32_t bas_InlineLinesNeedBefore(const std::vector<std::string>& lines, uint32_t needed);
// How a compact line leads on, and the label it names: a label where paths
// meet (a string's is met from its jump only), a jump (a jump over a
// string's data is none), a branch, a call, a return, or none of these.
enum class bas_LineFlow { Other, Label, Jump, Branch, Call, Return };
bas_LineFlow bas_InlineLineFlow(const std::string& line, std::string& name);

// Rule groups of the 65 targets, in the order the block pass calls them.
bool bas_OptimizerIncDec();           // increments, decrements and shifts
bool bas_OptimizerLongint();          // LONGINT and register variables
bool bas_OptimizerCompareInteger();   // compare-and-branch, 65 targets
bool bas_OptimizerCalls();            // calls, DOKE and POKE
bool bas_OptimizerConversions();      // conversions
bool bas_OptimizerNegPeek();          // negation and PEEK
// Both targets.
bool bas_OptimizerStrings();          // string constants and stores
// 65 targets, at the end of the pass.
bool bas_OptimizerLoadZero();

// The 68QZ64's rule steps, in the order the block pass calls them.
bool bas_Optimizer68Pairs();          // register rules over adjacent slots anywhere
bool bas_Optimizer68Edges();          // register rules on slots 1-2 and 9-10
bool bas_Optimizer68Kept();           // the operand forms that keep R1 and the flags
bool bas_Optimizer68Compare();        // compare-and-branch on slots 7-10
bool bas_Optimizer68Memory();         // memory and arithmetic rules

}  // namespace tav
