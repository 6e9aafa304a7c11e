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
//   The person's lines may read any register the lines before them left,
//   so the window they meet ends with every register live: while
//   bas_OptimizerHeld is set, bas_OptimizerAddLine runs no pass, and the
//   driver sets it for the lines before an INLINE line that its window
//   holds, back to the last jump or return, which therefore go out as the
//   compiler wrote them; the lines before those it flushes first, as a
//   program of their own.
// - A rule group returns true when it changed the window; the block pass
//   ends at the first group that does.
//
//   bas_OptimizerReset();
//   for (each compact line) { bas_OptimizerInputLine = line; bas_OptimizerAddLine(); }
//   bas_OptimizerFlush();
#pragma once

#include <cstdint>
#include <string_view>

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
bool bas_Optimizer68Compare();        // compare-and-branch on slots 7-10
bool bas_Optimizer68Memory();         // memory and arithmetic rules

}  // namespace tav
