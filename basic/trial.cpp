// Corvanic's trials; see trial.h.
#include "basic/trial.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "basic/expression.h"
#include "basic/state.h"

namespace tav {

namespace {

// Everything an expression's compilation changes, as it stood before the
// trial. The listing and the statement's lines only grow during it, so their
// counts are their marks; of the expression stacks only the entries in use
// are kept, those above are written before they are read.
template <typename Entry, std::size_t N>
std::vector<Entry> inUse(const std::array<Entry, N>& stack, int64_t count) {
  const auto n = static_cast<std::size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(N)));
  return std::vector<Entry>(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(n));
}

template <typename Entry, std::size_t N>
void putBack(std::array<Entry, N>& stack, std::vector<Entry>& kept) {
  std::move(kept.begin(), kept.end(), stack.begin());
}

struct Mark {
  int64_t ErrorCount = 0, LineErrorCount = 0, StatementLineCount = 0, StringCount = 0;
  int64_t ScanPos = 0, ScanChar = 0, CurrentType = 0;
  bas_ConstantLines LastNumber, LastNegated;
  int64_t ExprDepth = 0, OpTop = 0, ArgDepth = 0;
  bool Abandoned = false;
  int64_t ArrayAux = 0, CallProc = 0, CallArgCount = 0;
  std::size_t Listing = bas_SourceLines.Done.size();
  std::vector<bas_ExprLevel> Levels = inUse(bas_ExprLevels, bas_ExprDepth + 1);
  std::vector<bas_Operator> Operators = inUse(bas_Operators, bas_OpTop + 1);
  std::vector<bas_SavedArgument> Saved = inUse(bas_SavedArguments, bas_ArgDepth);

  // Each kept value with its global.
  template <typename Fn>
  void each(Fn fn) {
    fn(ErrorCount, bas_ErrorCount);
    fn(LineErrorCount, bas_LineErrorCount);
    fn(StatementLineCount, bas_StatementLineCount);
    fn(StringCount, bas_StringCount);
    fn(ScanPos, bas_ScanPos);
    fn(ScanChar, bas_ScanChar);
    fn(CurrentType, bas_CurrentType);
    fn(LastNumber, bas_LastNumber);
    fn(LastNegated, bas_LastNegated);
    fn(ExprDepth, bas_ExprDepth);
    fn(OpTop, bas_OpTop);
    fn(ArgDepth, bas_ArgDepth);
    fn(Abandoned, bas_ExprAbandoned);
    fn(ArrayAux, bas_ArrayAux);
    fn(CallProc, bas_CallProc);
    fn(CallArgCount, bas_CallArgCount);
  }

  // The statement's text is kept by moving it aside for the trial's own.
  Text ScanText;

  explicit Mark(Text tried) : ScanText(std::exchange(bas_ScanText, std::move(tried))) {
    each([](auto& kept, const auto& global) { kept = global; });
  }

  void rollBack() {
    each([](auto& kept, auto& global) { global = std::move(kept); });
    bas_ScanText = std::move(ScanText);
    bas_SourceLines.Done.resize(Listing);
    putBack(bas_ExprLevels, Levels);
    putBack(bas_Operators, Operators);
    putBack(bas_SavedArguments, Saved);
  }
};

}  // namespace

bool bas_ExpressionCompiles(Text text, bool wholeName) {
  Mark mark(std::move(text));
  bas_TrialDepth += 1;
  bas_TrialWholeName = wholeName;
  bas_CurrentType = 0;
  bas_ArgDepth = 0;
  bas_CompileExpression();
  const bool compiled = bas_ErrorCount == mark.ErrorCount && !bas_ExprAbandoned;
  bas_TrialWholeName = false;
  bas_TrialDepth -= 1;
  mark.rollBack();
  return compiled;
}

}  // namespace tav
