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
  int64_t ErrorCount = bas_ErrorCount;
  int64_t LineErrorCount = bas_LineErrorCount;
  std::size_t Listing = bas_SourceLines.Done.size();
  int64_t StatementLineCount = bas_StatementLineCount;
  int64_t StringCount = bas_StringCount;
  Text ScanText = bas_ScanText;
  int64_t ScanPos = bas_ScanPos;
  int64_t ScanChar = bas_ScanChar;
  int64_t CurrentType = bas_CurrentType;
  std::vector<bas_ExprLevel> Levels = inUse(bas_ExprLevels, bas_ExprDepth + 1);
  std::vector<bas_Operator> Operators = inUse(bas_Operators, bas_OpTop + 1);
  std::vector<bas_SavedArgument> Saved = inUse(bas_SavedArguments, bas_ArgDepth);
  bas_ConstantLines LastNumber = bas_LastNumber;
  bas_ConstantLines LastNegated = bas_LastNegated;
  int64_t ExprDepth = bas_ExprDepth;
  int64_t OpTop = bas_OpTop;
  int64_t ArgDepth = bas_ArgDepth;
  bool Abandoned = bas_ExprAbandoned;
  int64_t ArrayAux = bas_ArrayAux;
  int64_t CallProc = bas_CallProc;
  int64_t CallArgCount = bas_CallArgCount;

  void rollBack() {
    bas_ErrorCount = ErrorCount;
    bas_LineErrorCount = LineErrorCount;
    bas_SourceLines.Done.resize(Listing);
    bas_StatementLineCount = StatementLineCount;
    bas_StringCount = StringCount;
    bas_ScanText = std::move(ScanText);
    bas_ScanPos = ScanPos;
    bas_ScanChar = ScanChar;
    bas_CurrentType = CurrentType;
    putBack(bas_ExprLevels, Levels);
    putBack(bas_Operators, Operators);
    putBack(bas_SavedArguments, Saved);
    bas_LastNumber = std::move(LastNumber);
    bas_LastNegated = std::move(LastNegated);
    bas_ExprDepth = ExprDepth;
    bas_OpTop = OpTop;
    bas_ArgDepth = ArgDepth;
    bas_ExprAbandoned = Abandoned;
    bas_ArrayAux = ArrayAux;
    bas_CallProc = CallProc;
    bas_CallArgCount = CallArgCount;
  }
};

}  // namespace

bool bas_ExpressionCompiles(const Text& text, bool wholeName) {
  Mark mark;
  bas_TrialDepth += 1;
  bas_TrialWholeName = wholeName;
  bas_ScanText = text;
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
