// Pelzar's symbol table and forward-reference table.
//
// Contract
// - asm_SymbolTable holds the symbols in the order of definition, names
//   upper-cased; nothing is ever removed or changed during a run. Entries are
//   appended only through asm_AddSymbol, which keeps the lookup index, so a
//   lookup costs one hash probe however long the table is. A name may stand
//   twice (modules with automatic assembly off); lookups find the first.
// - asm_UnresolvedTable holds one entry per forward reference, in the order
//   of recording; asm_RecordUnresolved gives it the index that the current
//   statement's listing element will get.
//
//   asm_AddSymbol(Text("START"), 0x1000);
//   asm_FindSymbol("START").Value;        // 0x1000
//   asm_FindSymbol("NONE").Index;         // -1
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/modulestate.h"
#include "tools/text.h"

namespace tav {

struct asm_Symbol {
  Text Name;      // upper-cased, at most 31 bytes as the driver cuts it
  int64_t Value;  // signed 64 bits
};

// One forward reference.
struct asm_Unresolved {
  Text Expression;         // the operand text as written in the cleaned line (LABEL+1)
  int64_t ListingLine;     // index of the statement's listing element when recorded
  int64_t ReservedSize;    // bytes (1, 2, 4, 8; 1-4 for the 65 encoder) or the 68QZ64 size code
  int64_t PCRelative;      // 1 for branch displacements
  int64_t OperandAddress;  // 68QZ64: VM address of the operand field to patch
  // 68QZ64: for an immediate without width override, the size code at which
  // the processor reads it; -1 otherwise. A negative value in a narrower field
  // would be read zero-extended, so the linker refuses it.
  int64_t ImmediateSize = -1;
};

struct asm_SymbolLookup {
  int64_t Index;  // -1 when absent
  int64_t Value;  // -1 when absent
};

// Hashing of names that also takes string_views, so lookups need no copy.
struct asm_NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using asm_NameIndex = std::unordered_map<std::string, int64_t, asm_NameHash, std::equal_to<>>;

// The tables of a run, declared once in this list (tools/modulestate.h);
// asm_ClearSymbols is made from it.
using asm_SymbolList = std::vector<asm_Symbol>;
using asm_UnresolvedList = std::vector<asm_Unresolved>;
#define ASM_SYMBOL_STATE(X) \
  X(asm_SymbolList, asm_SymbolTable, (), reset)          /* the symbols of the run */                 \
  X(asm_NameIndex, asm_SymbolIndex, (), reset)           /* name -> first entry of asm_SymbolTable */ \
  X(asm_UnresolvedList, asm_UnresolvedTable, (), reset)  /* the forward references of the run */      \
  X(asm_NameIndex, asm_UnresolvedIndex, (), reset)       /* expression -> entries recorded with it */
ASM_SYMBOL_STATE(TAV_STATE_DECLARE)

// Empties both tables and their indexes.
void asm_ClearSymbols();
// Appends a symbol (no test for an earlier one).
void asm_AddSymbol(const Text& name, int64_t value);
// The first entry whose name equals name byte for byte.
asm_SymbolLookup asm_FindSymbol(std::string_view name);
// Whether a forward reference was recorded with exactly this expression text.
bool asm_IsReferenced(std::string_view expression);
// Records a forward reference for the statement now being assembled.
void asm_RecordUnresolved(const Text& expression, int64_t reservedSize, int64_t pcRelative,
                          int64_t operandAddress);

}  // namespace tav
