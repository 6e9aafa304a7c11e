// Corvanic's trials: where a statement's bytes read two ways, each reading
// is compiled by the compiler's own code, and what it emitted and reported
// is taken back, so that the reading that compiles is the one taken.
//
// Contract
// - A trial compiles a text as an expression from the state it finds and
//   leaves that state as it was: the statement's lines by their count, the
//   error counts (a trial's errors are counted, never listed), the scanner,
//   the expression stacks, the string-constant numbers and the call state.
//   It tells whether the text compiled without an error; its first error
//   decides that, so the rest of the text is given up there.
// - Only the expression compiler runs in a trial: no statement, no table of
//   declarations, no file.
// - Trials nest (a reading tried may hold another place that reads two
//   ways); past bas_MaxTrialDepth a place that reads two ways is refused
//   without trying, so a line of many such places costs no more than a few.
//
//   if (bas_ExpressionCompiles(Text("(B)AND(A>5)"))) ...
#pragma once

#include <cstdint>

#include "tools/text.h"

namespace tav {

inline constexpr int64_t bas_MaxTrialDepth = 3;

// Compiles `text` as a whole expression in a trial; with `wholeName` the
// name it begins with is read whole, without looking for its other reading.
bool bas_ExpressionCompiles(Text text, bool wholeName = false);

}  // namespace tav
