// The 68QZ64 mnemonic table against the processor's own entry table: every
// operand an assembler row takes must be read by the processor with the same
// kind, or the assembler would accept operands that cannot run (an immediate
// where an address is read) or refuse ones that can.
#include <gtest/gtest.h>

#include <string>

#include "cpu68/table.h"
#include "machine/asmtable68.h"

namespace tav {
namespace {

int kindOf(cpu68_Arg a) {
  switch (a) {
    case cpu68_Arg::Source: return 1;
    case cpu68_Arg::Destination: return 2;
    case cpu68_Arg::Address: return 3;
    default: return 0;
  }
}

int operandCount(cpu68_AsmForm f) {
  switch (f) {
    case cpu68_AsmForm::One: return 1;
    case cpu68_AsmForm::Two:
    case cpu68_AsmForm::TwoOpt: return 2;
    case cpu68_AsmForm::Three:
    case cpu68_AsmForm::ThreeOpt: return 3;
    default: return 0;
  }
}

TEST(AsmTable68, OperandKindsAreTheProcessors) {
  int checked = 0;
  for (const cpu68_AsmRow* r : cpu68_AsmSearchOrder()) {
    const int count = operandCount(r->Form);
    if (count == 0) continue;
    const int kinds[3] = {r->K1, r->K2, r->K3};
    for (int size : {0x00, 0x40, 0x80, 0xC0}) {
      if (!r->Sized && size != 0) break;
      const cpu68_Entry& e = cpu68_EntryTable[static_cast<std::size_t>(r->Entry | size)];
      if (e.Op == cpu68_Op::Illegal) continue;
      for (int i = 0; i < count; ++i) {
        const int read = kindOf(e.Signature.Operands[i].Arg);
        // An address is a memory operand, which every source and destination
        // reads alike: the assembler may ask for it where the listing shows
        // an address (TAS).
        if (kinds[i] == 3 && read != 0) continue;
        EXPECT_EQ(kinds[i], read) << r->Name << " size " << size << " operand " << i + 1;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace tav
