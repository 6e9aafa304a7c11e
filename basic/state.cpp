// Corvanic's state and its resets; see state.h.
#include "basic/state.h"

#include "assembler/state.h"
#include "basic/errors.h"

namespace tav {

namespace {

// Supplies the compiler's start values and resets: standard options, type names and sizes, and
// error messages. The target has to be chosen before bas_Reset runs, since the reset keeps
// bas_Target and derives type sizes and array layout from it. The optimizer's state restarts
// through a separate call.
struct TypeRow {
  const char* name;
  int64_t size;
};
// A row's place is its type code, so the order must match bas_TypeCode; STRING's 256 is a length
// byte plus 255 characters.
constexpr std::array<TypeRow, bas_TypeCount> kTypes = {{
    {"NOTYPE", 0}, {"BYTE", 1}, {"INTEGER", 2}, {"POINTER", 8}, {"LONGINT", 4},
    {"BOOLEAN", 1}, {"STRING", 256}, {"EXTENDED", 8}, {"REAL", 5}, {"DOUBLE", 9},
}};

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

bas_TypeNameList bas_StartTypeNames() {
  bas_TypeNameList names;
  for (int64_t code = 0; code < bas_TypeCount; ++code) names[code] = Text(kTypes[code].name);
  return names;
}

bas_TypeSizeList bas_StartTypeSizes() {
  bas_TypeSizeList sizes{};
  for (int64_t code = 0; code < bas_TypeCount; ++code) sizes[code] = kTypes[code].size;
  // Has to follow the loop, which would otherwise put the table's 8 back.
  if (bas_Target == bas_Target68QZ64) sizes[bas_Pointer] = 24;
  return sizes;
}

std::vector<Text> bas_StartErrorMessages() {
  // Room for codes 100 to 199: error 172 sits at index 72, codes past the table's end stay empty,
  // and the table must not exceed 100 rows.
  std::vector<Text> messages(100);
  for (std::size_t i = 0; i < bas_ErrorMessageTable.size(); ++i) messages[i] = Text(bas_ErrorMessageTable[i]);
  return messages;
}

void bas_Reset() {
  BAS_STATE(TAV_STATE_RESET)
  // The count of pooled string constants is part of the report; a
  // compilation that never reaches the optimizer shows none.
  bas_StringConstantCount = 0;
}

void bas_OptimizerReset() { BAS_OPTIMIZER_STATE(TAV_STATE_RESET) }

}  // namespace tav
