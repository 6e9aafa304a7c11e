// Immediates of the unsized 68QZ64 instructions that are wider than the
// width the processor's table gives their operand. Each such operand of the
// table runs on core 0 twice, once with a value one bit too wide for that
// width and once with that value cut to the width: where both runs leave
// the same machine, the processor cuts the value, and exactly there Pelzar
// (the value known, and forward through the linker) and the monitor's line
// assembler refuse it; everywhere else they take it as written.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int64_t kPage = 0x20000;  // (R3): a page entry, an address above the first 64 KiB
// The values an operand is tried with, cut to its width: the first with
// which the instruction runs without an exception (a column, row,
// character or count; a page size in bits).
constexpr uint64_t kLows[] = {2, 0x10};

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
    if (e.Sized || e.Op == cpu68_Op::Illegal) continue;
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

// What one instruction leaves: core 0's registers (PC as "the next
// instruction" or where it went), window 0's memory and the page table.
struct Machine {
  std::vector<int64_t> Registers;
  std::vector<uint8_t> Video;
  std::vector<uint32_t> Pages;
  bool operator==(const Machine&) const = default;
};

class Narrow68 : public Cpu68Test {
 protected:
  Machine run(const std::vector<uint8_t>& bytes) {
    // The page table as SetUp made it (memory itself is not compared).
    mmu_ResetMap();
    mmu_Init(6, 16);
    resetCore();
    // A 4-bit window 0 of pixels in colours 1 and 2, drawing in colour 9.
    testing::initTestWindow(0, 4, 20, 10);
    t_Color(0, 9, 0);
    {
      t_VideoGuard g(t_VideoLock);
      t_Window& w = testing::win(0);
      std::fill(t_memory.begin() + w.MemoryStart, t_memory.begin() + w.MemoryStart + w.Width * w.Height / 2, 0x12);
      w.PositionX = 0;
      w.PositionY = 0;
    }
    cpu68_SetReg(3, kPage);
    exec(bytes);
    Machine m;
    for (int i = 0; i < cpu68_RegisterWords; ++i) {
      int64_t v = cpu68_Reg(i);
      if (i == cpu68_RegPC && v == kCode + static_cast<int64_t>(bytes.size())) v = -1;
      // The instruction word's low byte is the operand's mode byte.
      if (i == cpu68_RegOperandByte) v = 0;
      m.Registers.push_back(v);
    }
    {
      t_VideoGuard g(t_VideoLock);
      // Window 0's pixels and its text block (a generous stretch of it).
      const t_Window& w = testing::win(0);
      const auto block = [&](int64_t start, int64_t n) {
        const int64_t end = std::min<int64_t>(start + n, static_cast<int64_t>(t_memory.size()));
        m.Video.insert(m.Video.end(), t_memory.begin() + start, t_memory.begin() + end);
      };
      block(w.MemoryStart, w.Width * w.Height / 2);
      block(w.TextMemoryStart, 0x10000);
    }
    for (int64_t p = 0; p < 0x1000; ++p) m.Pages.push_back(mmu_GetEntry(p));
    m.Pages.push_back(mmu_GetEntry(kPage));
    return m;
  }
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

TEST_F(Narrow68, AssemblersRefuseExactlyTheImmediatesTheProcessorCuts) {
  const std::vector<Narrow> operands = narrowOperands();
  ASSERT_GE(operands.size(), 30u);
  int cutting = 0;
  for (const Narrow& n : operands) {
    const int size = n.Entry->Signature.Operands[n.Operand].Size;
    SCOPED_TRACE(n.line("V"));
    // The instruction with the value cut to the width, as Pelzar makes it,
    // and the same with the whole value in the field that holds it.
    uint64_t low = 0;
    std::vector<uint8_t> cut;
    Machine narrow;
    for (uint64_t candidate : kLows) {
      ASSERT_EQ(pelzarErrors(n.line("V"), "$" + hex(tosigned(candidate)), false), 0) << errorLines();
      const int64_t length = cpu68_DisAsmLine(0x1000, 120).first;
      cut.clear();
      for (int64_t a = 0x1000; a < 0x1000 + length; ++a) cut.push_back(static_cast<uint8_t>(mmu_GetByte(a, 1)));
      narrow = run(cut);
      low = candidate;
      if (narrow.Registers[cpu68_RegLastException] == 0) break;
    }
    EXPECT_EQ(narrow.Registers[cpu68_RegLastException], 0) << "no value the instruction takes";
    const uint64_t wide = (uint64_t{1} << (8 * cpu68_SizeBytes(size))) + low;
    SCOPED_TRACE("V = $" + hex(tosigned(wide)));
    // The operands before the one under test take one byte each.
    const std::size_t at = 2 + static_cast<std::size_t>(n.Operand);
    ASSERT_GT(cut.size(), at);
    ASSERT_EQ(cut[at], low < 8 ? low : 0x1F);  // the quick form or a byte
    const cpu68_AsmOperand op = cpu68_AsmImmediateOperand(wide);
    std::vector<uint8_t> whole(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(at));
    whole.push_back(static_cast<uint8_t>(op.Byte));
    for (uint8_t b : be(static_cast<uint64_t>(op.Value), cpu68_SizeBytes(static_cast<int>(op.ExtensionSize))))
      whole.push_back(b);
    const std::ptrdiff_t used = low < 8 ? 1 : 2;
    whole.insert(whole.end(), cut.begin() + static_cast<std::ptrdiff_t>(at) + used, cut.end());
    const bool cuts = run(whole) == narrow;
    cutting += cuts;

    const std::string value = "$" + hex(tosigned(wide));
    EXPECT_EQ(pelzarErrors(n.line("V"), value, false) > 0, cuts) << "Pelzar, V known";
    EXPECT_EQ(pelzarErrors(n.line("V"), value, true) > 0, cuts) << "Pelzar, V forward";
    CaptureOutput quiet;
    cpu_Monitor_SetAdr = 0x3000;
    EXPECT_EQ(!cpu68_AsmCommand(Text(n.line(hex(tosigned(wide))))).empty(), cuts) << "monitor";
  }
  // MMUSET's page entry, GPUCHAR's and GPUCSET's character.
  EXPECT_GE(cutting, 3);
}

}  // namespace
}  // namespace tav
