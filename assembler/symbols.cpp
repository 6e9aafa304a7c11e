// Pelzar's symbol table and forward-reference table; see symbols.h.
#include "assembler/symbols.h"

#include <algorithm>
#include <bit>

#include "assembler/runstate.h"
#include "tools/hostmemory.h"

namespace tav {

namespace {

// FNV-1a over the name's bytes, folded to 32 bits: names are short, and
// every line with a symbol hashes one, so the loop stays inline.
uint32_t hashof(std::string_view name) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : name) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

std::string_view symbolName(int32_t entry) {
  return asm_SymbolTable[static_cast<std::size_t>(entry)].Name.Elements;
}
std::string_view expressionOf(int32_t entry) {
  return asm_UnresolvedTable[static_cast<std::size_t>(entry)].Expression.Elements;
}

// The first entry named so, or -1.
template <class NameOf>
int32_t indexfind(const asm_NameIndex& index, std::string_view name, NameOf nameof) {
  if (index.Slots.empty()) return -1;
  const uint32_t hash = hashof(name);
  const std::size_t mask = index.Slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const asm_NameSlot& slot = index.Slots[i];
    if (slot.Entry < 0) return -1;
    if (slot.Hash == hash && nameof(slot.Entry) == name) return slot.Entry;
  }
}

void indexplace(asm_NameIndex& index, asm_NameSlot slot) {
  const std::size_t mask = index.Slots.size() - 1;
  std::size_t i = slot.Hash & mask;
  while (index.Slots[i].Entry >= 0) i = (i + 1) & mask;
  index.Slots[i] = slot;
}

// Room for entries names without growing: a power of two of slots, at
// most half of them in use. Only an empty index is laid out anew.
void indexreserve(asm_NameIndex& index, std::size_t entries) {
  if (!index.Slots.empty()) return;
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(64, 2 * (entries + 1)));
  index.Slots.reserve(slots);
  preferlargepages(index.Slots.data(), slots * sizeof(asm_NameSlot));
  index.Slots.assign(slots, asm_NameSlot{});
}

// Indexes entry under name unless an earlier entry bears it.
template <class NameOf>
void indexadd(asm_NameIndex& index, std::string_view name, std::size_t entry, NameOf nameof) {
  index.Entries = entry + 1;
  if (indexfind(index, name, nameof) >= 0) return;
  if ((index.Count + 1) * 2 > index.Slots.size()) {
    std::vector<asm_NameSlot> old = std::move(index.Slots);
    const std::size_t slots = std::max<std::size_t>(64, old.size() * 2);
    index.Slots.reserve(slots);
    preferlargepages(index.Slots.data(), slots * sizeof(asm_NameSlot));
    index.Slots.assign(slots, asm_NameSlot{});
    for (const asm_NameSlot& slot : old)
      if (slot.Entry >= 0) indexplace(index, slot);
  }
  indexplace(index, {hashof(name), static_cast<int32_t>(entry)});
  index.Count += 1;
}

// Indexes the entries of the table not indexed yet: none while a run adds
// them one by one, all of them after the index was given back.
template <class Table, class NameOf>
void catchup(asm_NameIndex& index, const Table& table, NameOf nameof) {
  while (index.Entries < table.size()) indexadd(index, nameof(static_cast<int32_t>(index.Entries)), index.Entries, nameof);
}

}  // namespace

void asm_ClearSymbols() { ASM_SYMBOL_STATE(TAV_STATE_RESET) }

void asm_ReleaseSymbolIndexes() {
  asm_SymbolIndex = asm_NameIndex{};
  asm_UnresolvedIndex = asm_NameIndex{};
}

void asm_ReserveSymbols(std::size_t symbols, std::size_t references) {
  // Reserved for more than most sources fill, so no large pages: one of
  // them would make the whole 2 MiB resident when its first entry is written.
  asm_SymbolTable.reserve(symbols);
  asm_UnresolvedTable.reserve(references);
  indexreserve(asm_SymbolIndex, symbols);
  indexreserve(asm_UnresolvedIndex, references);
}

void asm_AddSymbol(const Text& name, int64_t value) {
  catchup(asm_SymbolIndex, asm_SymbolTable, symbolName);
  asm_SymbolTable.push_back({name, value});
  indexadd(asm_SymbolIndex, name.Elements, asm_SymbolTable.size() - 1, symbolName);
}

asm_SymbolLookup asm_FindSymbol(std::string_view name) {
  catchup(asm_SymbolIndex, asm_SymbolTable, symbolName);
  const int32_t entry = indexfind(asm_SymbolIndex, name, symbolName);
  if (entry < 0) return {-1, -1};
  return {entry, asm_SymbolTable[static_cast<std::size_t>(entry)].Value};
}

bool asm_IsReferenced(std::string_view expression) {
  catchup(asm_UnresolvedIndex, asm_UnresolvedTable, expressionOf);
  return indexfind(asm_UnresolvedIndex, expression, expressionOf) >= 0;
}

void asm_RecordUnresolved(const Text& expression, int64_t reservedSize, int64_t pcRelative,
                          int64_t operandAddress) {
  catchup(asm_UnresolvedIndex, asm_UnresolvedTable, expressionOf);
  asm_UnresolvedTable.push_back({expression, static_cast<int64_t>(asm_ListingLines.size()),
                                 reservedSize, pcRelative, operandAddress});
  asm_UnresolvedTable.back().Address = asm_StatementAddress;
  asm_UnresolvedTable.back().SourceLine = asm_StatementLine;
  indexadd(asm_UnresolvedIndex, expression.Elements, asm_UnresolvedTable.size() - 1, expressionOf);
}

void asm_RecordDataElement(const Text& expression, int64_t size, int64_t address) {
  asm_RecordUnresolved(expression, size, 0, address);
  asm_UnresolvedTable.back().Kind = asm_ReferenceKind::DataElement;
}

}  // namespace tav
