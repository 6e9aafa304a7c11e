// Corvanic's meta-commands; see meta.h.
#include "basic/meta.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "assembler/state.h"
#include "basic/errors.h"
#include "basic/state.h"
#include "screen/printer.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

// One command: the option byte or word it sets and the value; PRINTERCLEAR
// sets nothing and clears the printer.
struct MetaCommand {
  // Must be upper case without spaces, the form bas_MetaCommand gives a command before it compares
  // the two.
  std::string_view name;
  // A row sets byte or word and leaves the other null; with both null it is taken as the printer
  // clear, so a new option row needs one of them.
  uint8_t* byte;
  int64_t* word;
  // Narrowed to 8 bits when stored through byte, so such a row can hold 0 to 255 only.
  int64_t value;
};

// The size must equal the number of rows: more rows do not compile, while fewer leave rows with an
// empty name and null pointers, which an empty command would match.
const std::array<MetaCommand, 32>& commands() {
  static const std::array<MetaCommand, 32> table = {{
      {"ASMBINARYOFF", &asm_OptBinary, nullptr, 0},
      {"ASMBINARYON", &asm_OptBinary, nullptr, 1},
      {"ASMLISTOFF", &asm_OptList, nullptr, 0},
      {"ASMLISTON", &asm_OptList, nullptr, 1},
      {"ASMSOURCEOFF", &asm_OptSource, nullptr, 0},
      {"ASMSOURCEON", &asm_OptSource, nullptr, 1},
      {"ASMSTATISTICOFF", &asm_OptStatistic, nullptr, 0},
      {"ASMSTATISTICON", &asm_OptStatistic, nullptr, 1},
      {"ASMSYMBOLSOFF", &asm_OptSymbols, nullptr, 0},
      {"ASMSYMBOLSON", &asm_OptSymbols, nullptr, 1},
      {"ASSEMBLYSAVE", &bas_OptAssemblySave, nullptr, 1},
      {"ASSEMBLYEDIT", &bas_OptAssemblySave, nullptr, 0},
      {"LISTOFF", &bas_OptList, nullptr, 0},
      {"LISTON", &bas_OptList, nullptr, 1},
      {"PRINTEROFF", &bas_OptPrinter, nullptr, 0},
      {"PRINTERON", &bas_OptPrinter, nullptr, 1},
      {"PRINTERCLEAR", nullptr, nullptr, 0},
      {"SOURCEOFF", &bas_OptSource, nullptr, 0},
      {"SOURCEON", &bas_OptSource, nullptr, 1},
      {"STATISTICOFF", &bas_OptStatistic, nullptr, 0},
      {"STATISTICON", &bas_OptStatistic, nullptr, 1},
      {"SYMBOLSOFF", &bas_OptSymbols, nullptr, 0},
      {"SYMBOLSON", &bas_OptSymbols, nullptr, 1},
      {"UNOPTIMIZEDOFF", &bas_OptUnoptimized, nullptr, 0},
      {"UNOPTIMIZEDON", &bas_OptUnoptimized, nullptr, 1},
      {"OPTIMIZEOFF", nullptr, &bas_OptOptimize, 0},
      {"OPTIMIZEREDUNDANT", nullptr, &bas_OptOptimize, 1},
      {"OPTIMIZEON", nullptr, &bas_OptOptimize, 2},
      {"CHECKSTACKOVERFLOWON", &bas_OptCheckStack, nullptr, 1},
      {"CHECKSTACKOVERFLOWOFF", &bas_OptCheckStack, nullptr, 0},
      {"VARIABLES64BIT", &bas_OptVariables64, nullptr, 1},
      {"VARIABLES32BIT", &bas_OptVariables64, nullptr, 0},
  }};
  return table;
}

}  // namespace

// Looks the whole command up, not a prefix, so the order of the rows does not matter. "Optimize
// On" becomes OPTIMIZEON and stores 2 in bas_OptOptimize.
void bas_MetaCommand(const Text& command) {
  const Text c = uppertext(replacetext(command, Text(" "), Text(), 1, true));
  for (const MetaCommand& m : commands()) {
    if (c.Elements != m.name) continue;
    if (m.byte != nullptr) *m.byte = static_cast<uint8_t>(m.value);
    else if (m.word != nullptr) *m.word = m.value;
    else p_SetPrinter("");
    return;
  }
  // Reached only when no row has matched, so an unknown command changes none of the options.
  bas_Error(bas_ErrIllegalMeta);
}

}  // namespace tav
