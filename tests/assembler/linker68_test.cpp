// The linker pass for the 68QZ64: operand fields patched in place, forward
// branches assembled again with the width they reserved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/symbols.h"
#include "assembler_testing.h"
#include "cpu68/machine.h"
#include "cpu68/run.h"
#include "cpu68/state.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {
namespace {

using asmtest::fields;
using asmtest::memory;

// Where V is worked out for an immediate's table: known before the line,
// or forward under each placeholder size and the processor's own. In a
// shape "&" stands for the row's line and "%" for V's value.
const std::vector<std::pair<std::string, std::vector<std::string>>> kContexts = {
    {"known", {"@UNRESOLVED16", "EQU V,%", "&"}},
    {"16", {"@UNRESOLVED16", "&", "EQU V,%"}},
    {"32", {"@UNRESOLVED32", "&", "EQU V,%"}},
    {"64", {"@UNRESOLVED64", "&", "EQU V,%"}},
    {"CPU", {"@UNRESOLVED16", "CPU 68QZ64", "&", "EQU V,%"}},
};

std::vector<std::string> shaped(const std::vector<std::string>& shape, const std::string& line,
                                const std::string& value) {
  std::vector<std::string> lines;
  for (std::string l : shape) {
    if (l == "&") l = line;
    if (const std::size_t at = l.find('%'); at != std::string::npos) l.replace(at, 1, value);
    lines.push_back(l);
  }
  return lines;
}

// Whether a row refused in `refused` ("all", or the forward contexts named
// one by one) is refused in `context`.
bool refusedIn(const std::string& refused, const std::string& context) {
  return refused == "all" || (context != "known" && (" " + refused + " ").find(" " + context + " ") != std::string::npos);
}

class Linker68 : public ::testing::Test {
 protected:
  void SetUp() override {
    asmtest::machine(false);
    asm_OptSymbols = 0;
    asm_OptStatistic = 0;
    asm_OptSource = 0;
  }
  void assemble(const std::vector<std::string>& lines) {
    std::string s = "ORG $1000\r";
    for (const std::string& l : lines) s += l + "\r";
    CaptureOutput quiet;
    asm_Assemble(Text(s), "/nowhere/t.asm", 139);
  }
  // Assembles a table row's line in one context. True when nothing is left
  // to run: the row is refused there, which must be by one line (the range
  // message when V is known, the linker's when it comes later), or it was
  // refused where it must not be.
  bool assembleOrRefuse(const std::vector<std::string>& shape, const std::string& line, const std::string& value,
                        bool refused, const std::string& context) {
    assemble(shaped(shape, line, value));
    const std::vector<std::string> e = errors();
    if (!refused) {
      EXPECT_TRUE(e.empty()) << e[0];
      return !e.empty();
    }
    EXPECT_EQ(e.size(), 1u);
    if (e.empty()) return true;
    if (context == "known") EXPECT_NE(e[0].find("-range: "), std::string::npos) << e[0];
    else EXPECT_TRUE(e[0].starts_with("*** Linker Error: Symbol 'V' value (" + value + ") is outside the range ")) << e[0];
    return true;
  }
  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const std::string& e : asm_ListingLines)
      if (e.starts_with("***")) out.emplace_back(e);
    return out;
  }
  static std::string listed(int64_t address) {
    const std::string prefix = hex10text(address).Elements + ":";
    for (const std::string& e : asm_ListingLines)
      if (e.starts_with(prefix) && e.size() > 20) return fields(Text(e));
    return "";
  }
};

TEST_F(Linker68, PatchesOperandFieldsInPlace) {
  assemble({"MOVE.L LATER,R1", "MOVE.L #:L:LATER,R2", "MOVE.X :X:LATER(R3),R4", "LBL LATER", "NOP"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(memory(0x1000, 5), "93 BE 10 17 11");
  EXPECT_EQ(memory(0x1005, 7), "93 3F 00 00 10 17 12");
  EXPECT_EQ(memory(0x100C, 11), "D3 93 00 00 00 00 00 00 10 17 14");
  EXPECT_EQ(listed(0x1000), "1000: 93 BE 1017 11 | MOVE.L 1017,R1");
  const std::string line(asm_ListingLines[3]);
  ASSERT_GT(line.size(), 103u);
  EXPECT_EQ(line.substr(100, 3), "// ");
}

TEST_F(Linker68, IndexedDisplacementKeepsItsBaseRegister) {
  assemble({"MOVE.L LATER-$1000(R3,R2),R1", "LBL LATER"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(memory(0x1000, 5), "93 B2 30 05 11");  // 12-bit field: base R3, displacement $005
}

TEST_F(Linker68, ValuesWiderThanTheirRoomAreReported) {
  assemble({"MOVE.L :B:LATER,R1", "MOVE.L :B:LATER(R1,R2),R1", "ORG $2000", "LBL LATER"});
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0], "*** Linker Error: Symbol 'LATER' size (2 bytes) is greater than the reserved size (1 byte): \"LATER\"");
  EXPECT_EQ(e[1], "*** Linker Error: Symbol 'LATER' size (2 bytes) is greater than the reserved size (1 byte): \"LATER\"");
  EXPECT_EQ(asm_ErrorCount, 2);
}

TEST_F(Linker68, ForwardBranchesAreAssembledAgainWithTheirWidth) {
  assemble({"BRA NEAR", "BEQ.W NEAR", "BNE FAR", "LBL NEAR", "NOP", "DCB 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
            "ORG $1200", "LBL FAR"});
  EXPECT_EQ(memory(0x1000, 3), "06 00 07");
  EXPECT_EQ(memory(0x1003, 4), "46 04 00 03");
  EXPECT_EQ(listed(0x1000), "1000: 06 00 07 | BRA.B 0000100A {+7}");
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 1u);
  // The message has no "Error" to turn into "Linker Error".
  EXPECT_EQ(e[0], "*** Illegal address for byte-branch: \"BNEFAR\"");
}

// A negative constant defined after its use: where the field reserved for
// it is narrower than the size the processor reads the immediate at, the
// value would arrive zero-extended, so the line is refused; so is a value
// below the size's signed bound. Where it fits, the low bits are the value.
// The refusal names the range the field and the size leave.
TEST_F(Linker68, NegativeForwardImmediatesNeverChangeTheirValue) {
  struct Row {
    std::string line;
    std::string result;  // the instruction's bytes, or the linker's message
  };
  const auto outside = [](const std::string& symbol, const std::string& value, const std::string& range,
                          const std::string& room) {
    return "*** Linker Error: Symbol '" + symbol + "' value (" + value + ") is outside the range " + range +
           " of the reserved size " + room + ": \"" + symbol + "\"";
  };
  const Row rows[] = {
      {"MOVE.X #NEG,R1", outside("NEG", "-$64", "$0...$FFFF", "(2 bytes)")},
      {"MOVE.X #MIN,R1", outside("MIN", "-$80000000", "$0...$FFFF", "(2 bytes)")},
      {"ADD.X #MINUSONE,R1", outside("MINUSONE", "-$1", "$0...$FFFF", "(2 bytes)")},
      {"MOVE.X #:X:NEG,R1", "D3 4F FF FF FF FF FF FF FF 9C 11"},
      {"MOVE.L #NEG,R1", outside("NEG", "-$64", "$0...$FFFF", "(2 bytes)")},  // a word field under 16-bit placeholders
      {"MOVE.W #NEG,R1", "53 2F FF 9C 11"},
      {"MOVE.W #MIN16,R1", "53 2F 80 00 11"},
      {"MOVE.W #BELOW16,R1", outside("BELOW16", "-$8001", "-$8000...$FFFF", "(2 bytes)")},
      {"MOVE.L #:L:NEG,R1", "93 3F FF FF FF 9C 11"},
      {"MOVE.X #POS,R1", "D3 2F 00 64 11"},
      // Overrides narrower than the instruction: a negative value never fits.
      {"ADD.X #:L:MINUSONE,R1", outside("MINUSONE", "-$1", "$0...$FFFFFFFF", "(4 bytes)")},
      {"MOVE.X #:B:BELOW8,R1", outside("BELOW8", "-$81", "$0...$FF", "(1 byte)")},
      {"MOVE.L #:W:NEG,R1", outside("NEG", "-$64", "$0...$FFFF", "(2 bytes)")},
      {"MOVE.W #:B:MINUSONE,R1", outside("MINUSONE", "-$1", "$0...$FF", "(1 byte)")},
      {"MOVE.X #:B:POS,R1", "D3 1F 64 11"},
      // As wide as the instruction or wider: down to the signed bound of the
      // narrower of the two.
      {"MOVE.B #:B:MIN8,R1", "13 1F 80 11"},
      {"MOVE.B #:B:BELOW8,R1", outside("BELOW8", "-$81", "-$80...$FF", "(1 byte)")},
      {"MOVE.B #:W:NEG,R1", "13 2F FF 9C 11"},
      {"MOVE.B #:W:BELOW8,R1",
       "*** Linker Error: Symbol 'BELOW8' value (-$81) is outside the range -$80...$FF of the size .B: \"BELOW8\""},
      {"MOVE.W #:W:MIN16,R1", "53 2F 80 00 11"},
      {"MOVE.W #:W:BELOW16,R1", outside("BELOW16", "-$8001", "-$8000...$FFFF", "(2 bytes)")},
      {"MOVE.L #:L:MIN,R1", "93 3F 80 00 00 00 11"},
      {"MOVE.L #:L:BELOW32,R1", outside("BELOW32", "-$80000001", "-$80000000...$FFFFFFFF", "(4 bytes)")},
      {"MOVE.X #:X:BELOW32,R1", "D3 4F FF FF FF FF 7F FF FF FF 11"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    assemble({"@UNRESOLVED16", r.line, "EQU NEG,-100", "EQU MIN,-$80000000", "EQU MINUSONE,-1", "EQU POS,100",
              "EQU MIN8,-$80", "EQU BELOW8,-$81", "EQU MIN16,-$8000", "EQU BELOW16,-$8001",
              "EQU BELOW32,-$80000001"});
    const std::vector<std::string> e = errors();
    if (r.result.starts_with("***")) {
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(e[0], r.result);
      EXPECT_EQ(asm_ErrorCount, 1);
    } else {
      EXPECT_TRUE(e.empty()) << (e.empty() ? "" : e[0]);
      EXPECT_EQ(memory(0x1000, static_cast<int>((r.result.size() + 1) / 3)), r.result);
    }
  }
}

// A forward displacement is added sign-extended from its field, so a value
// at the top of the field's width would turn negative (and one below it
// positive): it links only inside the field's signed range, and the message
// says that range. An address field is read zero-extended: a negative
// value has no place in it.
TEST_F(Linker68, ForwardDisplacementsKeepTheirSign) {
  struct Row {
    std::string placeholders, line, value;
    std::string result;  // the instruction's bytes, or the linker's message
  };
  const std::string off = "*** Linker Error: Symbol 'OFF' ";
  const Row rows[] = {
      {"", "MOVE.X :B:OFF(R2),R1", "$7F", "D3 62 7F 11"},
      {"", "MOVE.X :B:OFF(R2),R1", "-$80", "D3 62 80 11"},
      {"", "MOVE.X :B:OFF(R2),R1", "$80",
       off + "value ($80) is outside the signed range -$80...$7F of the reserved size (1 byte)"},
      {"", "MOVE.X :B:OFF(R2),R1", "-$81",
       off + "value (-$81) is outside the signed range -$80...$7F of the reserved size (1 byte)"},
      {"", "MOVE.X :B:OFF(R2),R1", "$100", off + "size (2 bytes) is greater than the reserved size (1 byte)"},
      {"", "MOVE.X :W:OFF(R2),R1", "$7FFF", "D3 72 7F FF 11"},
      {"", "MOVE.X :W:OFF(R2),R1", "-$8000", "D3 72 80 00 11"},
      {"", "MOVE.X :W:OFF(R2),R1", "$8000",
       off + "value ($8000) is outside the signed range -$8000...$7FFF of the reserved size (2 bytes)"},
      {"", "MOVE.X OFF(PC),R1", "$FFFF",
       off + "value ($FFFF) is outside the signed range -$8000...$7FFF of the reserved size (2 bytes)"},
      {"@UNRESOLVED16", "JMP OFF(PC)", "$8000",
       off + "value ($8000) is outside the signed range -$8000...$7FFF of the reserved size (2 bytes)"},
      {"@UNRESOLVED32", "MOVE.X OFF(R2),R1", "$7FFFFFFF", "D3 82 7F FF FF FF 11"},
      {"@UNRESOLVED32", "MOVE.X OFF(R2),R1", "$80000000",
       off + "value ($80000000) is outside the signed range -$80000000...$7FFFFFFF of the reserved size (4 bytes)"},
      {"", "MOVE.X :L:OFF(R2),R1", "-$80000001",
       off + "value (-$80000001) is outside the signed range -$80000000...$7FFFFFFF of the reserved size (4 bytes)"},
      {"@UNRESOLVED64", "MOVE.X OFF(R2),R1", "$80000000", "D3 92 00 00 00 00 80 00 00 00 11"},
      {"", "MOVE.X OFF(R3,R2),R1", "$800",
       off + "value ($800) is outside the signed range -$800...$7FF of the reserved size (2 bytes)"},
      {"", "MOVE.X OFF(R3,R2),R1", "-$800", "D3 B2 38 00 11"},
      {"", "MOVE.X OFF,R1", "-1", off + "value (-$1) is outside the range $0...$FFFF of the reserved size (2 bytes)"},
      {"", "MOVE.X OFF,R1", "$FFFF", "D3 BE FF FF 11"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.placeholders + " " + r.line + " with OFF = " + r.value);
    // A run keeps the placeholder width of the run before it.
    const std::vector<std::string> lines = {r.placeholders.empty() ? "@UNRESOLVED16" : r.placeholders, r.line,
                                            "EQU OFF," + r.value};
    assemble(lines);
    const std::vector<std::string> e = errors();
    if (r.result.rfind("***", 0) == 0) {
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(e[0], r.result + ": \"OFF\"");
      EXPECT_EQ(asm_ErrorCount, 1);
    } else {
      EXPECT_TRUE(e.empty()) << (e.empty() ? "" : e[0]);
      EXPECT_EQ(memory(0x1000, static_cast<int>((r.result.size() + 1) / 3)), r.result);
    }
  }
}

// The processor has no 8-byte memory-indirect mode: under 64-bit
// placeholders a forward (label) reserves a long, which runs, and a value
// that needs more is a linker error like any value too wide for its room.
TEST_F(Linker68, ForwardIndirectAddressesReserveALong) {
  assemble({"@UNRESOLVED64", "JMP (LATER)", "MOVE.X LATER,R1", "LBL LATER", "NOP"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(memory(0x1000, 6), "C0 CF 00 00 10 11");
  EXPECT_EQ(memory(0x1006, 11), "D3 DE 00 00 00 00 00 00 10 11 11");
  assemble({"@UNRESOLVED64", "JMP (LATER)", "EQU LATER,$123456789A"});
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], "*** Linker Error: Symbol 'LATER' size (5 bytes) is greater than the reserved size (4 bytes): \"LATER\"");
  assemble({"@UNRESOLVED64", "JMP (:X:LATER)", "LBL LATER"});
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0], "*** Indirect address (:X:LATER) cannot reserve 8 bytes: JMP(:X:LATER)");
}

// One rule for every immediate, known at once or defined after its line
// under each placeholder width: a value that the instruction's size keeps
// (below 2^size, or negative and signed at the size) and that its width
// override, or the field reserved for it, holds (below 2^width; a negative
// one only in a field at least as wide as the size) is the value the
// processor works with; any other is refused, never cut. Each accepted line
// runs one step on the core.
TEST_F(Linker68, ImmediatesAreTheValueWrittenOrRefused) {
  struct Row {
    std::string line;   // V stands for the value
    std::string value;
    uint64_t result;    // R1 at the instruction's size after the step
    // Where the line is refused: "all", or the placeholder widths under
    // which the reserved field cannot hold the value ("CPU" is the 4-byte
    // default of CPU 68QZ64).
    std::string refused;
  };
  const Row rows[] = {
      // Each override's top, and one past it, in a wider instruction and in
      // one of its own size.
      {"MOVE.X #:B:V,R1", "$FF", 0xFF, ""},
      {"MOVE.X #:B:V,R1", "$100", 0, "all"},
      {"MOVE.W #:B:V,R1", "$FF", 0xFF, ""},
      {"MOVE.B #:B:V,R1", "$FF", 0xFF, ""},
      {"MOVE.X #:W:V,R1", "$FFFF", 0xFFFF, ""},
      {"MOVE.X #:W:V,R1", "$10000", 0, "all"},
      {"MOVE.X #:W:V,R1", "$FFFE", 0xFFFE, ""},
      {"MOVE.W #:W:V,R1", "$FFFF", 0xFFFF, ""},
      {"MOVE.X #:L:V,R1", "$FFFFFFFF", 0xFFFFFFFF, ""},
      {"MOVE.X #:L:V,R1", "$100000000", 0, "all"},
      {"AND.X #:L:V,R1", "$FFFFFFFF", 0xFFFFFFFF, ""},
      {"MOVE.L #:L:V,R1", "$FFFFFFFF", 0xFFFFFFFF, ""},
      // An override wider than the size: the size bounds the value.
      {"MOVE.B #:W:V,R1", "$100", 0, "all"},
      {"MOVE.B #:X:V,R1", "-$80", 0x80, ""},
      {"MOVE.B #:X:V,R1", "-$81", 0, "all"},
      // Each size's range ends without an override.
      {"MOVE.B #V,R1", "$FF", 0xFF, ""},
      {"MOVE.B #V,R1", "$100", 0, "all"},
      {"MOVE.B #V,R1", "-$80", 0x80, ""},
      {"MOVE.B #V,R1", "-$81", 0, "all"},
      {"MOVE.W #V,R1", "$FFFF", 0xFFFF, ""},
      {"MOVE.W #V,R1", "$10000", 0, "all"},
      {"MOVE.W #V,R1", "-$8000", 0x8000, ""},
      {"MOVE.W #V,R1", "-$8001", 0, "all"},
      {"MOVE.W #V,R1", "-$9", 0xFFF7, ""},
      {"MOVE.L #V,R1", "$FFFFFFFF", 0xFFFFFFFF, "16"},
      {"MOVE.L #V,R1", "$100000000", 0, "all"},
      {"MOVE.L #V,R1", "-$80000000", 0x80000000, "16"},
      {"MOVE.L #V,R1", "-$80000001", 0, "all"},
      {"MOVE.X #V,R1", "$7FFFFFFFFFFFFFFF", 0x7FFFFFFFFFFFFFFF, "16 32 CPU"},
      {"MOVE.X #V,R1", "-$8000000000000000", 0x8000000000000000, "16 32 CPU"},
      {"MOVE.X #V,R1", "-$9", 0xFFFFFFFFFFFFFFF7, "16 32 CPU"},
  };
  for (const Row& r : rows) {
    const int size = std::string("BWLX").find(r.line[r.line.find('.') + 1]);
    const uint64_t mask = size == 3 ? ~uint64_t{0} : (uint64_t{1} << (8 << size)) - 1;
    for (const auto& [context, shape] : kContexts) {
      SCOPED_TRACE(r.line + " with V = " + r.value + " (" + context + ")");
      if (assembleOrRefuse(shape, r.line, r.value, refusedIn(r.refused, context), context)) continue;
      cpu68_ResetState();
      cpu68_BuildHandlers_Core00();
      cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
      cpu68_SetReg(cpu68_RegSP, 0x20000);
      cpu68_SetReg(1, static_cast<int64_t>(r.line.starts_with("AND") ? ~uint64_t{0} : 0x5A5A5A5A5A5A5A5AULL));
      cpu68_SetReg(cpu68_RegPC, 0x1000);
      cpu68_SetReg(cpu68_RegLastException, 0);
      {
        CaptureOutput quiet;  // the step's trace line
        cpu68_Step();
      }
      EXPECT_EQ(cpu68_Reg(cpu68_RegLastException), 0);
      EXPECT_EQ(hex(static_cast<int64_t>(static_cast<uint64_t>(cpu68_Reg(1)) & mask)),
                hex(static_cast<int64_t>(r.result)));
    }
  }
}

// MMUSET keeps a long of its source, every GPUC instruction a byte of each
// operand, though none takes a size suffix: those immediates follow the
// same rule at .L and .B, known or forward, so a value past the width is
// refused and a negative one is its bytes at that width. An accepted MMUSET runs one step and the page
// entry holds the value; an accepted GPUCHAR or GPUCSET shows its fields.
TEST_F(Linker68, NarrowUnsizedImmediatesAreTheValueWrittenOrRefused) {
  struct Row {
    std::string line;  // V stands for the value
    std::string value;
    uint64_t entry;        // MMUSET: the page entry after the step
    std::string bytes;     // GPUCHAR known: the instruction's bytes
    std::string refused;   // as in the table above
  };
  const Row rows[] = {
      {"MMUSET #V,(R3)", "$FFFFFFFF", 0xFFFFFFFF, "", "16"},
      {"MMUSET #V,(R3)", "$FFFFFFFE", 0xFFFFFFFE, "", "16"},
      {"MMUSET #V,(R3)", "$100000000", 0, "", "all"},
      {"MMUSET #V,(R3)", "$100000005", 0, "", "all"},
      {"MMUSET #V,(R3)", "-$80000000", 0x80000000, "", "16"},
      {"MMUSET #V,(R3)", "-$7FFFFFFF", 0x80000001, "", "16"},
      {"MMUSET #V,(R3)", "-$80000001", 0, "", "all"},
      {"GPUCHAR #V", "$FF", 0, "01 34 1F FF", ""},
      {"GPUCHAR #V", "$FE", 0, "01 34 1F FE", ""},
      {"GPUCHAR #V", "$100", 0, "", "all"},
      {"GPUCHAR #V", "$141", 0, "", "all"},
      {"GPUCHAR #V", "-$80", 0, "01 34 1F 80", ""},
      {"GPUCHAR #V", "-$7F", 0, "01 34 1F 81", ""},
      {"GPUCHAR #V", "-$81", 0, "", "all"},
      {"GPUCSET #V,#5,#2", "$FF", 0, "01 32 1F FF 05 02", ""},
      {"GPUCSET #V,#5,#2", "$141", 0, "", "all"},
      {"GPUCSET #V,#5,#2", "-$81", 0, "", "all"},
      // Every GPUC operand is a byte, the first as the others: -9 is $F7.
      {"GPUCHLIN #V,#119,#0", "-9", 0, "01 37 1F F7 1F 77 00", ""},
      {"GPUCHLIN #V,#119,#0", "$F7", 0, "01 37 1F F7 1F 77 00", ""},
      {"GPUCHLIN #0,#V,#0", "$1F7", 0, "", "all"},
      {"GPUCPLOT #V,#0", "$FF", 0, "01 36 1F FF 00", ""},
      {"GPUCPLOT #V,#0", "$101", 0, "", "all"},
      {"GPUCVLIN #1,#2,#V", "-$100", 0, "", "all"},
      {"GPUCGET #V,#1,R2", "$100", 0, "", "all"},
  };
  constexpr int64_t kPage = 0x500;  // a page no test touches
  for (const Row& r : rows) {
    for (const auto& [context, shape] : kContexts) {
      SCOPED_TRACE(r.line + " with V = " + r.value + " (" + context + ")");
      if (assembleOrRefuse(shape, r.line, r.value, refusedIn(r.refused, context), context)) continue;
      if (r.line.starts_with("GPU")) {
        if (context == "known") {
          EXPECT_EQ(memory(0x1000, static_cast<int64_t>(r.bytes.size() + 1) / 3), r.bytes);
        }
        continue;
      }
      const uint32_t before = mmu_GetEntry(kPage);
      cpu68_ResetState();
      cpu68_BuildHandlers_Core00();
      cpu68_SetReg(cpu68_RegSR, cpu68_SR_S);
      cpu68_SetReg(cpu68_RegSP, 0x20000);
      cpu68_SetReg(3, kPage);
      cpu68_SetReg(cpu68_RegPC, 0x1000);
      cpu68_SetReg(cpu68_RegLastException, 0);
      {
        CaptureOutput quiet;
        cpu68_Step();
      }
      const uint32_t entry = mmu_GetEntry(kPage);
      mmu_SetEntry(kPage, before);
      EXPECT_EQ(cpu68_Reg(cpu68_RegLastException), 0);
      EXPECT_EQ(hex(entry), hex(static_cast<int64_t>(r.entry)));
    }
  }
}

TEST_F(Linker68, UndefinedNamesAreUnresolved) {
  assemble({"MOVE.L NOWHERE,R1", "JMP NOWHERE"});
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0], "*** Linker Error: Symbol could not be resolved: \"NOWHERE\"");
  EXPECT_EQ(asm_ErrorCount, 2);
}

}  // namespace
}  // namespace tav
