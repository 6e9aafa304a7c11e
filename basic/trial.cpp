// Corvanic's trials; see trial.h.
#include "basic/trial.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "basic/expression.h"
#include "basic/reserved.h"
#include "basic/state.h"
#include "tools/text.h"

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
  int64_t ArrayAux = 0, CallProc = 0, CallArgCount = 0, TwoReadingsCount = 0;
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
    fn(TwoReadingsCount, bas_TwoReadingsCount);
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

// A nesting's counters and the entries a statement may write: the one it
// opens (at the depth, or above it where the stack counts from 1, as
// CASEOF's does) and the innermost open one, which ELSE marks and a close
// leaves in place.
template <typename Entry>
struct NestingMark {
  bas_Nesting<Entry>& Nesting;
  int64_t Count = Nesting.Count, Depth = Nesting.Depth, RoutineBase = Nesting.RoutineBase;
  std::vector<Entry> Near;

  explicit NestingMark(bas_Nesting<Entry>& n) : Nesting(n) {
    for (int64_t d = Depth - 1; d <= Depth + 1; ++d)
      if (d >= 0 && d < static_cast<int64_t>(n.Stack.size())) Near.push_back(n.Stack[static_cast<std::size_t>(d)]);
  }

  void rollBack() {
    std::size_t k = 0;
    for (int64_t d = Depth - 1; d <= Depth + 1; ++d)
      if (d >= 0 && d < static_cast<int64_t>(Nesting.Stack.size()))
        Nesting.Stack[static_cast<std::size_t>(d)] = std::move(Near[k++]);
    Nesting.Count = Count;
    Nesting.Depth = Depth;
    Nesting.RoutineBase = RoutineBase;
  }
};

// The index entries that name a table's entries from its mark on: only
// those are looked at, so a rollback costs what the trial added.
template <typename Table, typename Index, typename Key>
void unindex(const Table& table, std::size_t mark, Index& index, Key key) {
  for (std::size_t i = mark; i < table.size(); ++i) {
    const auto it = index.find(key(table[i]));
    if (it != index.end() && it->second == static_cast<int64_t>(i)) index.erase(it);
  }
}

template <typename Table>
void cut(Table& table, std::size_t mark) {
  table.resize(std::min(mark, table.size()));
}

// Everything a statement's compilation changes beyond an expression's: the
// tables it appends to by their sizes, the nestings, the layout and the
// routine's state. Statements that read a file (USES), end a routine or a
// program (BEGIN, END) or define a label are never tried: they report
// late errors or touch what no mark holds.
struct StatementMark {
  std::size_t Globals = bas_GlobalTable.size(), Locals = bas_LocalTable.size(), Kinds = bas_KindParameters.size(),
              Procs = bas_ProcTable.size(), Data = bas_DataLines.size(), Jumps = bas_Jumps.size(),
              Targets = bas_JumpTargets.size(), Reserved = bas_ReservedHeader.size();
  int64_t VarOffset = 0, LongestName = 0, LocalSize = 0, FrameKind = 0, NextRegister = 0, SavedRegisters = 0;
  int64_t ProcIndex = 0, RuntimeProcCount = 0, ProgramState = 0, ProgramKind = 0, BlockKind = 0, CodeEmitted = 0;
  int64_t StartPending = 0, LeadingJump = 0, ArrayOffset = 0, ArrayBank = 0, ArrayMemory = 0, VarMemory = 0;
  int64_t DataMem = 0, DebugLevel = 0, ListLevel = 0;
  Text AssignName;
  NestingMark<bas_NestEntry> While{bas_While}, Repeat{bas_Repeat}, If{bas_If}, Case{bas_Case};
  NestingMark<bas_ForEntry> For{bas_For};

  template <typename Fn>
  void each(Fn fn) {
    fn(VarOffset, bas_VarOffset);
    fn(LongestName, bas_LongestDeclaredName);
    fn(LocalSize, bas_LocalSize);
    fn(FrameKind, bas_FrameKind);
    fn(NextRegister, bas_NextRegister);
    fn(SavedRegisters, bas_SavedRegisters);
    fn(ProcIndex, bas_ProcIndex);
    fn(RuntimeProcCount, bas_RuntimeProcCount);
    fn(ProgramState, bas_ProgramState);
    fn(ProgramKind, bas_ProgramKind);
    fn(BlockKind, bas_BlockKind);
    fn(CodeEmitted, bas_CodeEmitted);
    fn(StartPending, bas_StartPending);
    fn(LeadingJump, bas_LeadingJump);
    fn(ArrayOffset, bas_ArrayOffset);
    fn(ArrayBank, bas_ArrayBank);
    fn(ArrayMemory, bas_ArrayMemory);
    fn(VarMemory, bas_VarMemory);
    fn(DataMem, bas_DataMem);
    fn(DebugLevel, bas_DebugLevel);
    fn(ListLevel, bas_ListLevel);
    fn(AssignName, bas_AssignName);
  }

  StatementMark() {
    each([](auto& kept, const auto& global) { kept = global; });
  }

  void rollBack() {
    each([](auto& kept, auto& global) { global = std::move(kept); });
    unindex(bas_GlobalTable, Globals, bas_GlobalIndex, [](const bas_GlobalVariable& g) { return g.Name; });
    unindex(bas_ProcTable, Procs, bas_ProcIndexByName, [](const bas_Procedure& p) { return p.Name; });
    unindex(bas_ProcTable, Procs, bas_ProcIndexByAssemblerName,
            [](const bas_Procedure& p) { return bas_AssemblerName(p.Name.Elements); });
    cut(bas_GlobalTable, Globals);
    cut(bas_ProcTable, Procs);
    cut(bas_LocalTable, Locals);
    cut(bas_KindParameters, Kinds);
    cut(bas_DataLines, Data);
    cut(bas_Jumps, Jumps);
    cut(bas_JumpTargets, Targets);
    cut(bas_ReservedHeader, Reserved);
    While.rollBack();
    Repeat.rollBack();
    If.rollBack();
    Case.rollBack();
    For.rollBack();
  }
};

// Compiles in a trial over the marks taken: the first error's code, 0 when
// there was none. The caller rolls the marks back.
// The readings of a first error 172 go to `readings`.
template <typename Compile>
int64_t firstErrorOfTrial(Compile compile, Text* readings = nullptr) {
  bas_TrialDepth += 1;
  const bool wholeName = std::exchange(bas_TrialWholeName, false);
  const int64_t outer = std::exchange(bas_TrialFirstError, 0);
  Text outerReadings = std::exchange(bas_TrialFirstReadings, Text());
  compile();
  const int64_t first = std::exchange(bas_TrialFirstError, outer);
  Text own = std::exchange(bas_TrialFirstReadings, std::move(outerReadings));
  if (readings != nullptr) *readings = first == bas_ErrTwoReadings ? std::move(own) : Text();
  bas_TrialWholeName = wholeName;
  bas_TrialDepth -= 1;
  return first;
}

}  // namespace

bool bas_StatementCompiles(Text statement, const std::function<void()>& compile) {
  return bas_TryStatement(std::move(statement), compile).Compiled;
}

bas_TrialOutcome bas_TryStatement(Text statement, const std::function<void()>& compile) {
  StatementMark statementMark;
  Mark mark(std::move(statement));
  bas_ScanPos = 0;
  // A reading that is itself refused for reading two ways compiles, twice;
  // its 172 is kept for the place being decided to see whether it is its
  // own.
  bas_TrialOutcome outcome;
  const int64_t first = firstErrorOfTrial(compile, &outcome.Refusal);
  mark.rollBack();
  statementMark.rollBack();
  outcome.Compiled = first == 0 || first == bas_ErrTwoReadings;
  return outcome;
}

bool bas_CompiledOrUndone(const std::function<void()>& compile) {
  StatementMark statementMark;
  Mark mark(bas_ScanText);
  compile();
  if (bas_ErrorCount == mark.ErrorCount) return true;
  mark.rollBack();
  statementMark.rollBack();
  return false;
}

bool bas_ExpressionCompiles(Text text, bool wholeName) {
  Mark mark(std::move(text));
  bas_CurrentType = 0;
  bas_ArgDepth = 0;
  bool compiled = false;
  firstErrorOfTrial([&] {
    bas_TrialWholeName = wholeName;
    bas_CompileExpression();
    compiled = bas_ErrorCount == mark.ErrorCount && !bas_ExprAbandoned;
  });
  mark.rollBack();
  return compiled;
}

}  // namespace tav
