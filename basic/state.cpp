// Corvanic's state and its resets; see state.h.
#include "basic/state.h"

#include "assembler/state.h"
#include "basic/errors.h"

namespace tav {

namespace {

struct TypeRow {
  const char* name;
  int64_t size;
};
constexpr std::array<TypeRow, bas_TypeCount> kTypes = {{
    {"NOTYPE", 0}, {"BYTE", 1}, {"INTEGER", 2}, {"POINTER", 8}, {"LONGINT", 4},
    {"BOOLEAN", 1}, {"STRING", 256}, {"EXTENDED", 8}, {"REAL", 5}, {"DOUBLE", 9},
}};

template <typename Entry>
void resetNesting(bas_Nesting<Entry>& n) {
  n.Count = 0;
  n.Depth = 0;
  n.Stack.fill(Entry{});
}

}  // namespace

void bas_SetStandardOptions(int64_t target) {
  bas_OptBasLines = 1;
  bas_OptSource = bas_OptList = bas_OptSymbols = bas_OptStatistic = bas_OptUnoptimized = 1;
  bas_OptOptimize = 2;
  bas_OptPrinter = 1;
  bas_OptAssemblySave = 1;
  bas_OptCheckStack = 1;
  bas_OptVariables64 = 0;
  asm_ResetDefaults();
  bas_Target = target == bas_Target68QZ64 ? bas_Target68QZ64 : bas_Target65VU24;
}

void bas_Reset() {
  const bool qz = bas_Target == bas_Target68QZ64;
  bas_ArrayOffset = qz ? 0 : 2048;
  bas_ArrayBank = qz ? -1 : 1;
  bas_ArrayMemory = -1;
  bas_VarMemory = -1;
  bas_VarOffset = 0;
  bas_DataMem = 0;
  bas_ArrayAux = 0;
  bas_CodeEmitted = 0;
  bas_BlockKind = 0;
  bas_ProgramKind = 0;
  bas_ProgramState = 0;
  bas_DebugLevel = 127;
  bas_ListLevel = 128;

  bas_ScanText = Text();
  bas_ScanPos = 0;
  bas_ScanChar = 0;
  bas_CurrentType = 0;
  bas_NormalLine = Text();
  bas_SourceLine = Text();
  bas_AssignName = Text();
  bas_LabelColumn = Text("         ");

  bas_ErrorCount = 0;
  bas_LineErrorCount = 0;
  bas_StatHeader = bas_StatUnits = bas_StatData = 0;
  bas_StartTime = bas_StatDuration = 0;
  bas_AssemblySaveFailed = false;
  bas_StringConstantCount = 0;
  bas_StringCount = 0;

  bas_GlobalTable.clear();
  bas_GlobalIndex.clear();
  bas_LocalTable.clear();
  bas_LocalSize = 0;
  bas_FrameKind = 0;
  bas_NextRegister = 0;
  bas_ProcTable.clear();
  bas_ProcIndexByName.clear();
  bas_ParamNames.fill(Text());
  bas_ProcIndex = bas_CallProc = bas_CallArgCount = bas_RuntimeProcCount = 0;

  resetNesting(bas_While);
  resetNesting(bas_Repeat);
  resetNesting(bas_If);
  resetNesting(bas_Case);
  resetNesting(bas_For);

  bas_ExprLevels.fill(bas_ExprLevel{});
  bas_Operators.fill(bas_Operator{});
  bas_SavedArguments.fill(bas_SavedArgument{});
  bas_ExprDepth = bas_OpTop = bas_ArgDepth = 0;
  bas_ExprAbandoned = false;

  bas_SourceLines.Done.clear();
  bas_SourceLines.Pending.clear();
  bas_UsesChain.clear();
  bas_OutputLines.clear();
  bas_StatementLines.clear();
  bas_StatementLineCount = 0;
  bas_DataLines.clear();

  for (int64_t code = 0; code < bas_TypeCount; ++code) {
    bas_TypeNames[code] = Text(kTypes[code].name);
    bas_TypeSizes[code] = kTypes[code].size;
  }
  if (qz) bas_TypeSizes[bas_Pointer] = 24;

  for (int64_t i = 0; i < static_cast<int64_t>(bas_ErrorMessageTable.size()); ++i)
    bas_ErrorMessages[i] = Text(bas_ErrorMessageTable[i]);
}

void bas_OptimizerReset() {
  bas_OptimizerLabelCount = 0;
  bas_OptimizerChanged = 0;
  bas_StringConstantCount = 0;
  bas_OptimizerInputLine = Text();
  bas_OptimizerInputListing = Text();
  bas_OptimizerLastBasLine = Text();
  bas_StringConstantValues.clear();
  bas_StringConstants.clear();
  bas_OptimizerWindow.fill(Text());
  bas_OptimizerListingWindow.fill(Text());
}

}  // namespace tav
