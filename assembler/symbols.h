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
#include <vector>

#include "tools/modulestate.h"
#include "tools/text.h"

namespace tav {

struct asm_Symbol {
  Text Name;      // upper-cased, at most 31 bytes as the driver cuts it
  int64_t Value;  // signed 64 bits
};

// What a forward reference stands in, as its recorder knows it: an operand
// of an instruction (the 65 family's word macros included), or one element
// of a data line (DCB, DCW, DCL, DCX), which the linker assembles again
// whole so that the line's own range rules judge the value.
enum class asm_ReferenceKind : uint8_t { Operand, DataElement };

// One forward reference.
struct asm_Unresolved {
  Text Expression;         // the operand text as written in the cleaned line (LABEL+1)
  int64_t ListingLine;     // index of the statement's listing element when recorded
  int64_t ReservedSize;    // bytes (1, 2, 4, 8; 1-4 for the 65 encoder) or the 68QZ64 size code
  int64_t PCRelative;      // 1 for branch displacements
  int64_t OperandAddress;  // 68QZ64: VM address of the operand field to patch; a data element's address
  // 68QZ64: for an immediate, the size code at which the processor reads it;
  // -1 otherwise. The linker takes only a value that the field and the size
  // both keep as it is.
  int64_t ImmediateSize = -1;
  int64_t Address = 0;         // location counter at the start of the statement
  std::size_t SourceLine = 0;  // the statement's index in asm_SourceLines
  asm_ReferenceKind Kind = asm_ReferenceKind::Operand;
};

struct asm_SymbolLookup {
  int64_t Index;  // -1 when absent
  int64_t Value;  // -1 when absent
};

// An index from names to the first entry of a table that bears them: open
// addressing over entry numbers, the names themselves staying in the table,
// so an entry costs eight bytes here and no allocation of its own.
struct asm_NameSlot {
  uint32_t Hash = 0;   // low bits of the name's hash
  int32_t Entry = -1;  // entry of the table, -1 for a free slot
};
struct asm_NameIndex {
  std::vector<asm_NameSlot> Slots;  // a power of two of them, at most half in use
  std::size_t Count = 0;            // slots in use
  std::size_t Entries = 0;          // entries of the table looked at so far, from the first
};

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
// Room for so many symbols and forward references, tables and indexes,
// before the first is added: a long source's tables then never move and its
// indexes never rehash as they fill. The tables' room costs nothing until
// used; the indexes (16 bytes per symbol or reference of room) are laid out.
void asm_ReserveSymbols(std::size_t symbols, std::size_t references);
// Gives back the indexes' memory once a run is over: they are made again
// from the tables at the next lookup, which after a run is rare, while a
// long source's indexes are megabytes held beside its report.
void asm_ReleaseSymbolIndexes();
// Appends a symbol (no test for an earlier one).
void asm_AddSymbol(const Text& name, int64_t value);
// The first entry whose name equals name byte for byte.
asm_SymbolLookup asm_FindSymbol(std::string_view name);
// Whether a forward reference was recorded with exactly this expression text.
bool asm_IsReferenced(std::string_view expression);
// Records a forward reference in an operand of the statement now being assembled.
void asm_RecordUnresolved(const Text& expression, int64_t reservedSize, int64_t pcRelative,
                          int64_t operandAddress);
// Records a forward reference in an element of the data statement now being
// assembled: size bytes (1, 2, 4, 8) at address.
void asm_RecordDataElement(const Text& expression, int64_t size, int64_t address);

}  // namespace tav
