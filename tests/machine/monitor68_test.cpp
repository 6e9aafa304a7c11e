// The 68QZ64 monitor on a headless 120-column window 0: typed lines and the
// exact bytes they leave in the text buffer (assembler mode, listing, step
// and trace, registers, slots, the opcode list), the cells it writes for the
// ROM, and the bounds of answers and range commands over the whole 40-bit
// address space.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/asmline68.h"
#include "machine/monitor.h"
#include "machine/monitor68.h"
#include "tests/machine/machine_testing.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {
namespace {

constexpr int64_t kStack = 0x8000;

void poke(int64_t address, const std::vector<int>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], 1);
}

// A listing line of the 120-column window: address and bytes in 52
// columns, a blank, the instruction.
std::string listed(const std::string& fields, const std::string& instruction) {
  return fields + std::string(52 - fields.size(), ' ') + " " + instruction;
}

std::string h16(uint64_t v) {
  static const char* const digits = "0123456789ABCDEF";
  std::string s;
  for (int i = 15; i >= 0; --i) s += digits[(v >> (4 * i)) & 15];
  return s;
}

class Monitor68 : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    CaptureOutput quiet;
    // 64 KiB pages from an empty table, whatever ran before in this process.
    mmu_ResetMap();
    mmu_Init(6, 16);
    mmu_ClearCpuMemory();
    cpu68_ResetState();
    cpu68_BuildHandlers_Core00();
    cpu68_SetWord(0, cpu68_RegSR, cpu68_SR_S);
    cpu68_SetWord(0, cpu68_RegSP, kStack);
    cpu_MonitorResetState();
    cpu68_MonitorAsmMode = false;
    cpu_TextBufferClear();
  }
  static std::string type(const std::string& line, int64_t core = 0) {
    CaptureOutput quiet;
    cpu68_Monitor(core, Text(line));
    return takeTextBuffer();
  }
};

TEST_F(Monitor68, AssemblerModeReplacesTypedLinesByTheirListing) {
  mmu_SetByte(0x33, ']', 1);
  EXPECT_EQ(type("! anything after is ignored"), "");
  EXPECT_TRUE(cpu68_MonitorAsmMode);
  EXPECT_EQ(mmu_GetByte(0x33, 1), '!');

  EXPECT_EQ(type("1000: NOP"), "\x1E\x1A" + listed("0000001000: 00", "NOP"));
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1001);
  EXPECT_EQ(type("move.l r1,r2"), "\x1E\x1A" + listed("0000001001: 93 11 12", "MOVE.L   R1,R2"));
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1004);
  EXPECT_EQ(type("MOVE ( R1 ),R2"), "*** illegal adressing-mode for parameter 1");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1004);

  EXPECT_EQ(type(""), "");
  EXPECT_FALSE(cpu68_MonitorAsmMode);
  EXPECT_EQ(mmu_GetByte(0x33, 1), ']');
  // Out of the mode the same line is monitor keys again.
  EXPECT_EQ(type("10+20"), "=30");
}

TEST_F(Monitor68, ListShowsARangeOrTwentyInstructions) {
  poke(0x1000, {0x00, 0x93, 0x11, 0x12, 0x00});
  EXPECT_EQ(type("1000.1003L"),
            "\r" + listed("0000001000: 00", "NOP") + "\r" + listed("0000001001: 93 11 12", "MOVE.L   R1,R2"));
  EXPECT_EQ(cpu_MonitorDumpAdr, 0x1004);
  // A range of one address still lists its instruction.
  EXPECT_EQ(type("1001.1001L"), "\r" + listed("0000001001: 93 11 12", "MOVE.L   R1,R2"));

  const std::string twenty = type("2000L");
  EXPECT_EQ(std::count(twenty.begin(), twenty.end(), '\r'), 20);
  EXPECT_TRUE(twenty.starts_with("\r" + listed("0000002000: 00", "NOP")));
  EXPECT_EQ(cpu_MonitorDumpAdr, 0x2014);
  // Without a number the listing goes on where it stopped.
  EXPECT_TRUE(type("L").starts_with("\r" + listed("0000002014: 00", "NOP")));
}

// L from the top of the signed range lists on across $8000000000000000,
// the addresses counted unsigned (the sanitizer build checks the way).
TEST_F(Monitor68, ListRunsOnPastTheTopOfTheSignedRange) {
  const std::string listing = type("7FFFFFFFFFFFFFFEL");
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\r'), 20);
  EXPECT_TRUE(listing.starts_with("\r" + listed("FFFFFFFFFE: --", "???"))) << listing.substr(0, 80);
  EXPECT_NE(listing.find("\r" + listed("0000000000: --", "???")), std::string::npos);
  EXPECT_EQ(tounsigned(cpu_MonitorDumpAdr), uint64_t{0x8000000000000012});
}

TEST_F(Monitor68, RegisterDisplayIsByteExact) {
  for (int n = 0; n <= 13; ++n) cpu68_SetWord(0, n, n * 0x11);
  cpu68_SetWord(0, cpu68_RegUSP, 0x7000);
  cpu68_SetWord(0, cpu68_RegPC, 0x1234);
  cpu68_SetWord(0, cpu68_RegSR, cpu68_SR_S | (int64_t{5} << 26) | cpu68_SR_Z | cpu68_SR_C);
  const std::string supervisor =
      "R0=" + h16(0) + " R1=" + h16(0x11) + " R2=" + h16(0x22) + " R3=" + h16(0x33) + "\r" +
      "R4=" + h16(0x44) + " R5=" + h16(0x55) + " R6=" + h16(0x66) + " R7=" + h16(0x77) + "\r" +
      "R8=" + h16(0x88) + " R9=" + h16(0x99) + " RA=" + h16(0xAA) + " RB=" + h16(0xBB) + "\r" +
      "RC=" + h16(0xCC) + " RD=" + h16(0xDD) + "\x11SSP\x11=" + h16(kStack) + "usp=" + h16(0x7000) + "\r" +
      "PC=" + h16(0x1234) + " SR=" + h16(0x94000005) + "  I=05  SSR=\x11S\x11re  CCR=n\x11Z\x11v\x11" "C\x11  Core=0";
  EXPECT_EQ(type("#"), "\r" + supervisor);
  EXPECT_EQ(type("\x05"), "\r" + supervisor);
  EXPECT_EQ(cpu68_RegInfoText(0), supervisor);

  // User mode: the parked supervisor pointer in lower case before USP.
  cpu68_SetWord(0, cpu68_RegSSP, 0x9000);
  cpu68_SetWord(0, cpu68_RegSR, cpu68_SR_R | cpu68_SR_N);
  const std::string user = cpu68_RegInfoText(0);
  EXPECT_NE(user.find("RD=" + h16(0xDD) + "ssp=" + h16(0x9000) + "\x11USP\x11=" + h16(kStack) + "\r"),
            std::string::npos);
  EXPECT_TRUE(user.ends_with("  I=00  SSR=s\x11R\x11" "e  CCR=\x11N\x11zvc  Core=0"));

  cpu68_SetWord(2, 0, 0x42);
  EXPECT_TRUE(type("2#").ends_with("  Core=2"));
  EXPECT_TRUE(type("#", 3).ends_with("  Core=3"));
  EXPECT_EQ(type("5#"), "\r*** Illegal CPU core\x07");
}

TEST_F(Monitor68, FloatingPointDisplayIsByteExact) {
  cpu68_SetWord(0, cpu68_RegFP0, std::bit_cast<int64_t>(1.5));
  cpu68_SetWord(0, cpu68_RegFP0 + 1, std::bit_cast<int64_t>(-2.0));
  cpu68_SetWord(0, cpu68_RegFP0 + 15, std::bit_cast<int64_t>(1234567.25));
  auto field = [](const std::string& v) { return v + std::string(21 - v.size(), ' '); };
  std::string expected = "\rFP0=" + field("1,5") + " FP1=" + field("-2") + " FP2=" + field("0") + "\r";
  for (int n = 3; n <= 14; ++n) {
    expected += "FP" + std::string(1, "0123456789ABCDEF"[n]) + "=" + field("0");
    expected += n % 3 == 2 ? "\r" : " ";
  }
  expected += "FPF=" + field("1234567,25") + " Core=0";
  EXPECT_EQ(type("\x06"), expected);
}

TEST_F(Monitor68, StepExecutesOneInstructionAndShowsTheNext) {
  poke(0x1000, {0x93, 0x11, 0x12, 0x00});
  cpu68_SetWord(0, 1, 5);
  const std::string answer = type("1000S");
  EXPECT_EQ(cpu68_Word(0, 2), 5);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0x1003);
  EXPECT_EQ(answer, "\r" + listed("0000001003: 00", "NOP") + "\r" + cpu68_RegInfoText(0));
  // Cursor cells for the ROM: column and row of window 0, from 0.
  EXPECT_EQ(mmu_GetByte(0x24, 1), 0);
  EXPECT_EQ(mmu_GetByte(0x25, 1), 0);

  cpu68_SetWord(0, cpu68_RegSR, cpu68_SR_S | cpu68_SR_R);
  EXPECT_EQ(type("1000S"), "\r*** Stepping not available while running cpu-code\x07");
  EXPECT_EQ(type("1000T"), "\r*** Tracing not available while running cpu-code\x07");
}

TEST_F(Monitor68, TraceRunsUntilTheRoutineReturns) {
  poke(0x1000, {0x93, 0x11, 0x12, 0x01, 0x07});  // MOVE.L R1,R2; RTS
  mmu_SetExtended(kStack, 0x3000, 1);
  cpu68_SetWord(0, 1, 9);
  const std::string answer = type("1000T");
  EXPECT_EQ(cpu68_Word(0, 2), 9);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0x3000);
  EXPECT_EQ(answer, "\r" + listed("0000003000: 00", "NOP") + "\r" + cpu68_RegInfoText(0));
}

TEST_F(Monitor68, GoOnARunningCoreSetsTheProcedurePointer) {
  cpu68_SetWord(0, cpu68_RegSR, cpu68_SR_S | cpu68_SR_R);
  EXPECT_EQ(type("2000G"), "");
  EXPECT_EQ(mmu_GetExtended(0x38, 1).Value, 0x2000);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSR), cpu68_SR_S | cpu68_SR_R | cpu68_SR_V);
  EXPECT_EQ(cpu_MonitorDumpAdr, 0x2000);
}

TEST_F(Monitor68, CallOnAStoppedCoreRunsTheRoutine) {
  poke(0x1000, {0x93, 0x11, 0x12, 0x01, 0x07});  // MOVE.L R1,R2; RTS
  mmu_SetExtended(kStack, 0x3000, 1);
  cpu68_SetWord(0, 1, 7);
  EXPECT_EQ(type("1000G"), "");
  EXPECT_EQ(cpu68_Word(0, 2), 7);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegPC), 0x3000);
  EXPECT_EQ(cpu68_Word(0, cpu68_RegSR) & cpu68_SR_V, 0);
}

TEST_F(Monitor68, SlotsSetTheVectors) {
  struct Row {
    const char* line;
    const char* answer;
    int64_t cell;
    int64_t value;
  };
  const std::vector<Row> rows = {
      {"3\x0B", "", 0x48, 0xF28C},
      {"0\x0B", "", 0x48, 0xF280},
      {"7\x10", "", 0x40, 0xF21C},
      {"8\x0B", "\r*** Illegal input slot\x07", 0x48, 0xF280},
      {"\x0B", "\r*** Illegal input slot\x07", 0x48, 0xF280},
      {"\x10", "\r*** Illegal output slot\x07", 0x40, 0xF21C},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(type(r.line), r.answer) << r.line;
    EXPECT_EQ(mmu_GetExtended(r.cell, 1).Value, r.value) << r.line;
  }
}

TEST_F(Monitor68, KeysOfTheTable) {
  struct Row {
    const char* line;
    std::string answer;
  };
  const std::vector<Row> rows = {
      {"10+20", "=30"},
      {"@", "\x0C"},
      {"i", "\x0F"},
      {"N", "\x0E"},
      {"\x01" "5+5", "\r*** Error: Illegal character '^A' (1) in line.\x07=A"},
      {"~", "\r*** Error: Illegal character '~' (7E) in line.\x07"},
      {"12H34", "\r" + cpu_MonitorDumpLine(0x1234, 1, 16, 6).Elements},
      {"1000: 41 42", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(type(r.line), r.answer) << r.line;
  EXPECT_EQ(mmu_GetByte(0x1000, 1), 0x41);
  EXPECT_EQ(mmu_GetByte(0x1001, 1), 0x42);
  const std::string map = type("1234x");
  EXPECT_FALSE(map.empty());
  EXPECT_EQ(map, type("X"));
}

// Every 64-bit number is a number (none is a flag of its own): a group
// of up to 16 digits stores its bytes as typed, a longer one its digit
// pairs; an address or calculator number of more than 16 digits is
// refused, and the rest of its line with it.
TEST_F(Monitor68, TypedNumbersAreStoredAsTypedOrRefused) {
  const std::string tooLong = cpu_MonitorNumberTooLong;
  struct Row {
    const char* line;
    std::string answer;
    std::vector<int> stored;  // at $2000, then $EE left as it was
    int64_t next;             // the store address after the line
  };
  const std::vector<Row> rows = {
      {"2000: 8899AABBCCDDEEFF", "", {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, 0x2008},
      {"2000: 7F99AABBCCDDEEFF", "", {0x7F, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, 0x2008},
      {"2000: FFFFFFFFFFFFFFFF 8000000000000000", "",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x2010},
      {"2000: 000102030405060708090A", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0x200B},
      {"2000: 0102030405060708090A0B0C0D0E0F10", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0x2010},
      {"2000: ABCDEF0123456789ABC", "", {0x0A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, 0x200A},
      {"0000000000002000: 42", "", {0x42}, 0x2001},
      {"00000000000002000: 42", tooLong, {}, 0x1234},
      {"10000000000002000: 42", tooLong, {}, 0x1234},
      {"2000: 41 10000000000002000: 42", tooLong, {0x41}, 0x2001},
      {"1FFFFFFFFFFFFFFFF+1", tooLong, {}, 0x1234},
      {"1+1FFFFFFFFFFFFFFFF 2000: 42", tooLong, {}, 0x1234},
      {"FFFFFFFFFFFFFFFF+2", "=1", {}, 0x1234},
  };
  for (const Row& r : rows) {
    for (int64_t i = 0; i < 17; ++i) mmu_SetByte(0x2000 + i, 0xEE, 1);
    cpu_Monitor_SetAdr = 0x1234;
    cpu_MonitorDumpAdr = 0x100;
    EXPECT_EQ(type(r.line), r.answer) << r.line;
    std::vector<int> stored;
    for (std::size_t i = 0; i <= r.stored.size(); ++i)
      stored.push_back(static_cast<int>(mmu_GetByte(0x2000 + static_cast<int64_t>(i), 1)));
    std::vector<int> expected = r.stored;
    expected.push_back(0xEE);
    EXPECT_EQ(stored, expected) << r.line;
    EXPECT_EQ(cpu_Monitor_SetAdr, r.next) << r.line;
  }
}

TEST_F(Monitor68, OpcodeListNamesEveryDefinedOpcode) {
  mmu_SetLong(0, 0x11223344, 1);
  const std::string list = type("$");
  EXPECT_TRUE(list.starts_with("\rNOP       "));
  EXPECT_EQ((list.size() - 1) % 10, 0u);
  EXPECT_EQ(list.find('?'), std::string::npos);
  std::vector<std::string> entries;
  for (std::size_t i = 1; i < list.size(); i += 10) entries.push_back(list.substr(i, 10));
  auto has = [&](const std::string& e) { return std::find(entries.begin(), entries.end(), e) != entries.end(); };
  EXPECT_TRUE(has(" Bcc.B    "));
  EXPECT_TRUE(has(" DBcc.B   "));
  EXPECT_TRUE(has("SETcc     "));
  EXPECT_TRUE(has(" MOVE.B   "));
  EXPECT_TRUE(has(" RTS      "));
  EXPECT_FALSE(has(" BRA.B    "));
  EXPECT_EQ(mmu_GetLong(0, 1), 0x11223344);
}

// A range runs from its start up to its end as signed numbers: one that
// passes from $FFFFFFFFFFFFFFFF to 0 shows every line, on both sides of the
// wrap, and the next empty line goes on behind its end.
TEST_F(Monitor68, DumpOfARangeThatWrapsShowsEveryLine) {
  poke(0, {0x41});
  poke(0x20, {0x42});
  struct Row {
    const char* line;
    std::size_t lines;
    std::string first, last;  // the first and the last line's address and first byte
    int64_t next;             // the current address afterwards
  };
  const std::vector<Row> rows = {
      {"FFFFFFFFFFFFFF00.20", 19, "FFFFFFFF00: --", "0000000020: 42", 0x21},
      {"FFFFFFFFFFFFFFF0.10", 3, "FFFFFFFFF0: --", "0000000010: 00", 0x11},
      {"FFFFFFFFFFFFFFE0.FFFFFFFFFFFFFFFF", 2, "FFFFFFFFE0: --", "FFFFFFFFF0: --", 0},
      {"FFFFFFFFFFFFFFFF.0", 2, "FFFFFFFFFF: --", "0000000000: 41", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const std::string dump = type(r.line);
    std::vector<std::string> lines;
    for (std::size_t at = 1; at <= dump.size();) {
      const std::size_t end = std::min(dump.find('\r', at), dump.size());
      lines.push_back(dump.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(lines.size(), r.lines) << dump;
    EXPECT_EQ(lines.front().substr(0, 14), r.first);
    EXPECT_EQ(lines.back().substr(0, 14), r.last);
    EXPECT_EQ(cpu_MonitorDumpAdr, r.next);
  }
  // Every address of the first row once, in order, across the wrap.
  const std::string dump = type("FFFFFFFFFFFFFF00.20");
  for (int64_t a = -256; a <= 0x20; a += 16)
    EXPECT_NE(dump.find("\r" + hex10text(a).Elements + ":"), std::string::npos) << a;
  // A huge range that wraps stops at the answer limit, past the wrap, and
  // the current address is the first one not shown.
  const std::string tooLarge = cpu_MonitorTooLarge;
  const std::string huge = type("FFFFFFFFFFFFFF00.7FFFFFFFFFFFFFFF");
  EXPECT_TRUE(huge.ends_with(tooLarge));
  EXPECT_LE(static_cast<int64_t>(huge.size()), cpu_MonitorAnswerLimit + 1 + static_cast<int64_t>(tooLarge.size()));
  EXPECT_NE(huge.find("\r0000000000: 41"), std::string::npos);
  EXPECT_GT(cpu_MonitorDumpAdr, 0x1000);
  EXPECT_EQ(cpu_MonitorDumpAdr % 16, 0);
  EXPECT_EQ(huge.find("\r" + hex10text(cpu_MonitorDumpAdr).Elements + ":"), std::string::npos);
  EXPECT_NE(huge.find("\r" + hex10text(cpu_MonitorDumpAdr - 16).Elements + ":"), std::string::npos);
}

// One answer is at most 1 MiB and ends visibly; range commands over the
// whole 40-bit space cost what mapped memory costs.
TEST_F(Monitor68, AnswersAndRangesAreBounded) {
  const std::string tooLarge = cpu_MonitorTooLarge;
  const std::string listing = type("0.FFFFFFFFFFL");
  EXPECT_TRUE(listing.ends_with(tooLarge));
  EXPECT_LE(static_cast<int64_t>(listing.size()), cpu_MonitorAnswerLimit + static_cast<int64_t>(tooLarge.size()));
  const std::string dump = type("0.FFFFFFFFFF");
  EXPECT_TRUE(dump.ends_with(tooLarge));
  EXPECT_LE(static_cast<int64_t>(dump.size()), cpu_MonitorAnswerLimit + 1 + static_cast<int64_t>(tooLarge.size()));

  poke(0x123456, {0x41});
  poke(0x3FFFFFF, {0x41});
  EXPECT_EQ(type("41<0.FFFFFFFFFF\x13"), "\r00123456:\r03FFFFFF:");
  EXPECT_EQ(type("0<0.FFFFFFFFFFV"), "");
  // From unmapped memory nothing is moved; the bell sounds once.
  EXPECT_EQ(type("0<4000000.FFFFFFFFFFM"), "");
  EXPECT_EQ(mmu_GetByte(0, 1), 0);
}

}  // namespace
}  // namespace tav
