// The 65VU24 program's size against its memory; see memoryfit.h.
#include "basic/memoryfit.h"

#include <algorithm>

#include "assembler/runstate.h"
#include "assembler/symbols.h"

namespace tav {

bas_MemoryFit bas_MemoryFit65VU24() {
  const asm_SymbolLookup top = asm_FindSymbol("RT.MEMTOP");
  const asm_SymbolLookup stacks = asm_FindSymbol("RT.MINFREE");
  const asm_SymbolLookup runtimeEnd = asm_FindSymbol("RT.END");
  const asm_SymbolLookup varEnd = asm_FindSymbol("ENDOFVAR");
  bas_MemoryFit fit;
  if (top.Index < 0 || stacks.Index < 0 || runtimeEnd.Index < 0 || varEnd.Index < 0) return fit;
  fit.Known = true;
  fit.Top = top.Value;
  fit.StackMin = stacks.Value;
  // Symbol values are the run's own 64-bit numbers: the differences are
  // taken without overflow and a program below its start counts as none.
  const auto span = [](int64_t from, int64_t to) {
    return to > from ? static_cast<int64_t>(static_cast<uint64_t>(to) - static_cast<uint64_t>(from)) : 0;
  };
  fit.Used = span(asm_StartAddress, std::max(runtimeEnd.Value, varEnd.Value));
  const int64_t room = span(asm_StartAddress, top.Value);
  fit.Limit = room > stacks.Value ? room - stacks.Value : 0;
  fit.Fits = fit.Used <= fit.Limit;
  return fit;
}

}  // namespace tav
