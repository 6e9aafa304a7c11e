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
// - An expression's trial runs only the expression compiler. A statement's
//   trial runs a statement's own code and rolls back, beside that, the
//   tables it appends to (by their sizes), the nestings and the routine's
//   and the program's state. No statement that reads a file, ends a routine
//   or defines a label is tried.
// - Trials nest (a reading tried may hold another place that reads two
//   ways); past bas_MaxTrialDepth a place that reads two ways is refused
//   without trying, so a line of many such places costs no more than a few.
//
//   if (bas_ExpressionCompiles(Text("(B)AND(A>5)"))) ...
#pragma once

#include <cstdint>
#include <functional>

#include "tools/text.h"

namespace tav {

inline constexpr int64_t bas_MaxTrialDepth = 3;

// Compiles `statement` with `compile`, a statement's own code reading
// bas_ScanText, in a trial: true where it compiled without an error, or
// where its first error was that it reads two ways (it compiles then too).
bool bas_StatementCompiles(Text statement, const std::function<void()>& compile);
// The same, with the readings that such a first error 172 named (empty
// where it compiled without one or did not compile).
struct bas_TrialOutcome {
  bool Compiled = false;
  Text Refusal;
};
bas_TrialOutcome bas_TryStatement(Text statement, const std::function<void()>& compile);
// Compiles with `compile` as the compiler does, in place; where that
// reported an error, everything it did and reported is taken back and the
// answer is false. (Where the first reading of a statement usually
// compiles, this costs nothing beside it; its other readings are then
// tried.)
bool bas_CompiledOrUndone(const std::function<void()>& compile);

// Compiles `text` as a whole expression in a trial; with `wholeName` the
// name it begins with is read whole, without looking for its other reading.
bool bas_ExpressionCompiles(Text text, bool wholeName = false);

}  // namespace tav
