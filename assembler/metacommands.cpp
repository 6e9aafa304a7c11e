// Pelzar's meta-commands; see metacommands.h.
#include "assembler/metacommands.h"

#include <cstdint>
#include <string>

#include "assembler/runstate.h"
#include "assembler/state.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "tools/textcase.h"

namespace tav {

namespace {

// Commands that set or clear one option byte.
struct OptionCommand {
  const char* Name;
  // Points at the global option itself, so a match changes the setting directly.
  uint8_t* Option;
  uint8_t Value;
};

// Names are upper case without blanks, the form the command is brought to before comparison. Two
// names sharing an option write opposite values to it.
const OptionCommand kOptionCommands[] = {
    {"BINARYOFF", &asm_OptBinary, 0},        {"BINARYON", &asm_OptBinary, 1},
    {"BINARYSAVE", &asm_OptBinarySave, 1},   {"BINARYEDIT", &asm_OptBinarySave, 0},
    {"DECIMALOFF", &asm_OptDecimal, 0},      {"DECIMALON", &asm_OptDecimal, 1},
    {"LISTOFF", &asm_OptList, 0},            {"LISTON", &asm_OptList, 1},
    {"PRINTEROFF", &asm_OptPrinter, 0},      {"PRINTERON", &asm_OptPrinter, 1},
    {"SOURCEOFF", &asm_OptSource, 0},        {"SOURCEON", &asm_OptSource, 1},
    {"STATISTICOFF", &asm_OptStatistic, 0},  {"STATISTICON", &asm_OptStatistic, 1},
    {"SYMBOLSOFF", &asm_OptSymbols, 0},      {"SYMBOLSON", &asm_OptSymbols, 1},
    {"MODULESAUTO", &asm_OptModulesAuto, 1}, {"MODULESON", &asm_OptModulesAuto, 0},
};

}  // namespace

void asm_MetaCommand(const Text& command) {
  std::string c;
  // Blanks inside the command go too, but other white space such as a tab stays and prevents a
  // match.
  for (char ch : command.Elements)
    if (ch != ' ') c += ch;
  c = uppertext(Text(c)).Elements;
  for (const OptionCommand& o : kOptionCommands) {
    // Compares contents, and the whole name: "LISTO" matches nothing.
    if (c == o.Name) {
      *o.Option = o.Value;
      return;
    }
  }
  if (c == "PRINTERCLEAR") {
    p_SetPrinter("");
  } else if (c == "UNRESOLVED16") {
    asm_unresolvedBits = 16;
    printstring("asm_unresolvedBits = 16");
  } else if (c == "UNRESOLVED24") {
    asm_unresolvedBits = 24;
  } else if (c == "UNRESOLVED32") {
    asm_unresolvedBits = 32;
  } else if (c == "UNRESOLVED64") {
    asm_unresolvedBits = 64;
  } else {
    // An empty command ends here as well. The message shows the command without blanks and in
    // upper case, so "list of" is reported as LISTOF. A recognised command leaves asm_ErrorMessage
    // untouched here.
    asm_ErrorMessage = "*** Error: Illegal meta-command: " + c;
  }
}

}  // namespace tav
