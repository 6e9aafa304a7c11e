// Pelzar's symbol table and forward-reference table; see symbols.h.
#include "assembler/symbols.h"

#include "assembler/runstate.h"

namespace tav {

void asm_ClearSymbols() { ASM_SYMBOL_STATE(TAV_STATE_RESET) }

void asm_AddSymbol(const Text& name, int64_t value) {
  asm_SymbolIndex.try_emplace(name.Elements, static_cast<int64_t>(asm_SymbolTable.size()));
  asm_SymbolTable.push_back({name, value});
}

asm_SymbolLookup asm_FindSymbol(std::string_view name) {
  auto it = asm_SymbolIndex.find(name);
  if (it == asm_SymbolIndex.end()) return {-1, -1};
  return {it->second, asm_SymbolTable[static_cast<std::size_t>(it->second)].Value};
}

bool asm_IsReferenced(std::string_view expression) {
  return asm_UnresolvedIndex.find(expression) != asm_UnresolvedIndex.end();
}

void asm_RecordUnresolved(const Text& expression, int64_t reservedSize, int64_t pcRelative,
                          int64_t operandAddress) {
  asm_UnresolvedIndex.try_emplace(expression.Elements,
                                  static_cast<int64_t>(asm_UnresolvedTable.size()));
  asm_UnresolvedTable.push_back({expression, static_cast<int64_t>(asm_ListingLines.size()),
                                 reservedSize, pcRelative, operandAddress});
}

}  // namespace tav
