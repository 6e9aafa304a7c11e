// The CPU directive: chooses the encoder family and sets the chosen
// processor up so that its tables and memory map fit the source.
#include <string>

#include "assembler/encoder65.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "machine/cop65.h"
#include "machine/cop68.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {

// Looks the name up in a table, sets up the matching processor and records its type, name and
// family. The match is case-sensitive, and an unknown name or a switch between the 65 and 68
// families returns an error before any state changes; another processor of the same family may
// still be chosen.
std::string asm_CPUDirectiveCommand(const std::string& name) {
  struct Row {
    const char* Name;
    uint8_t Type;
    const char* Shown;
  };
  static constexpr Row rows[] = {{"6502", 0, "6502"},     {"65C02", 2, "65c02"}, {"65816", 4, "65816"},
                                 {"65VU24", 5, "65VU24"}, {"68QZ64", 6, "68QZ64"}};
  const Row* row = nullptr;
  for (const Row& r : rows)
    if (name == r.Name) row = &r;
  if (!row) return "*** Error: CPU-type unknown";
  const bool family65 = row->Type <= 5;
  if (asm_CPUType != 255 && (asm_CPUType <= 5) != family65)
    return "*** Error: CPU-type redefined with wrong CPU-family";

  if (family65) {
    cpu65_Init(row->Type, false);
    cpu65_COPInstall();
    cpu65_SizedMnemonics = row->Type == 5;
  } else {
    cpu68_Init(false);
    cpu68_COPInstall();
  }
  asm_CPUType = row->Type;
  asm_CPUName = Text(row->Shown);
  if (family65) {
    asm_Family65 = true;
    asm_unresolvedBits = 16;
  } else {
    asm_Family65 = false;
    // ORG allocates this memory itself only once the CPU type is 6, so an earlier ORG beyond
    // $FFFFFF is made good here.
    if (asm_LocationCounter > 0xFFFFFF) {
      printstring("CPU 68QZ64: mmu_Init for ORG which is not in normal memory space");
      mmu_AllocateHardware(3, 0x1000000, asm_LocationCounter);
    }
    // Raised to 32 at least; a wider setting stays.
    if (asm_unresolvedBits < 32) asm_unresolvedBits = 32;
  }
  return "";
}

}  // namespace tav
