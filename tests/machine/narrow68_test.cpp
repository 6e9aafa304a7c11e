// Immediates of the unsized 68QZ64 instructions whose operand the
// processor's table decodes narrower than .X (MMUSET's long, the GPU
// coordinates' words, every GPUC operand's byte): Pelzar (the value known,
// and forward through the linker) and the monitor's line assembler read
// each such immediate at that width, so the widest value and a negative
// one that fits are taken as the instruction works with them, and one past
// the width is refused, whether or not the instruction would cut it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/listing.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu68/table.h"
#include "machine/asmline68.h"
#include "machine/asmtable68.h"
#include "machine/disasm68.h"
#include "machine/monitor.h"
#include "screen/window.h"
#include "tests/cpu68/cpu68_fixture.h"
#include "tests/screen/output_testing.h"
#include "tools/numbers.h"

namespace tav {
namespace {

// One source operand of an unsized instruction narrower than .X, with the
// instruction's operands as text: the operand under test is "#V".
struct Narrow {
  const cpu68_Entry* Entry;
  int Operand;
  std::vector<std::string> Texts;
  std::string line(const std::string& value) const {
    std::string s = std::string(Entry->Mnemonic) + " ";
    for (std::size_t i = 0; i < Texts.size(); ++i) {
      if (i > 0) s += ",";
      s += static_cast<int>(i) == Operand ? "#" + value : Texts[i];
    }
    return s;
  }
};

// From the processor's table, the one source of what each operand is.
std::vector<Narrow> narrowOperands() {
  std::vector<Narrow> out;
  for (const cpu68_Entry& e : cpu68_EntryTable) {
    // LINK's frame size is no operand of the unsized forms: its own form
    // reads it, and the processor subtracts it whole.
    if (e.Sized || e.Op == cpu68_Op::Illegal || e.Op == cpu68_Op::LINK) continue;
    for (int i = 0; i < 3; ++i) {
      const cpu68_Operand& o = e.Signature.Operands[i];
      if (o.Arg != cpu68_Arg::Source || o.Size >= cpu68_SizeX) continue;
      Narrow n{&e, i, {}};
      for (const cpu68_Operand& p : e.Signature.Operands) {
        switch (p.Arg) {
          case cpu68_Arg::Source: n.Texts.push_back("#5"); break;
          case cpu68_Arg::Destination: n.Texts.push_back("R4"); break;
          case cpu68_Arg::Address: n.Texts.push_back("(R3)"); break;
          case cpu68_Arg::RegisterPair: n.Texts.push_back("SP,R13"); break;
          default: break;
        }
      }
      out.push_back(n);
    }
  }
  return out;
}

class Narrow68 : public Cpu68Test {
 protected:
  // Pelzar's errors for the line with V known before it or defined after it.
  static int64_t pelzarErrors(const std::string& line, const std::string& value, bool forward) {
    std::string s = "@UNRESOLVED64\rCPU 68QZ64\rORG $1000\r";
    s += forward ? line + "\rEQU V," + value + "\r" : "EQU V," + value + "\r" + line + "\r";
    asm_ResetDefaults();
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    asm_ListingLines.clear();
    CaptureOutput quiet;
    asm_Assemble(Text(s), "/nowhere/t.asm", 139);
    return asm_ErrorCount;
  }
};

// Pelzar's error lines of the last assembly, for a failure's message.
std::string errorLines() {
  std::string out;
  for (const std::string& e : asm_ListingLines)
    if (e.starts_with("***")) out += e + "\n";
  return out;
}

TEST_F(Narrow68, AssemblersReadNarrowImmediatesAtTheTablesWidth) {
  const std::vector<Narrow> operands = narrowOperands();
  ASSERT_GE(operands.size(), 30u);
  for (const Narrow& n : operands) {
    const int size = n.Entry->Signature.Operands[n.Operand].Size;
    SCOPED_TRACE(n.line("V"));
    const int bits = 8 * cpu68_SizeBytes(size);
    const uint64_t top = (uint64_t{1} << bits) - 1;
    const std::string topText = "$" + hex(tosigned(top));
    const std::string pastText = "$" + hex(tosigned(top + 1));
    // The most negative value the width holds signed, and one below it.
    const std::string lowText = "-$" + hex(tosigned((top + 1) / 2));
    const std::string belowText = "-$" + hex(tosigned((top + 1) / 2 + 1));
    for (const std::string& taken : {topText, lowText}) {
      EXPECT_EQ(pelzarErrors(n.line("V"), taken, false), 0) << taken << "\n" << errorLines();
      EXPECT_EQ(pelzarErrors(n.line("V"), taken, true), 0) << taken << "\n" << errorLines();
    }
    for (const std::string& refused : {pastText, belowText}) {
      EXPECT_GT(pelzarErrors(n.line("V"), refused, false), 0) << refused << ", V known";
      EXPECT_GT(pelzarErrors(n.line("V"), refused, true), 0) << refused << ", V forward";
    }
    CaptureOutput quiet;
    cpu_Monitor_SetAdr = 0x3000;
    EXPECT_TRUE(cpu68_AsmCommand(Text(n.line(hex(tosigned(top))))).empty()) << "monitor";
    EXPECT_FALSE(cpu68_AsmCommand(Text(n.line(hex(tosigned(top + 1))))).empty()) << "monitor";
  }
}

}  // namespace
}  // namespace tav
