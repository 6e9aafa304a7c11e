// The top of the 65816's and the 65VU24's memory: an instruction that starts
// at $FFFFFD-$FFFFFF and goes on at $000000 is listed (COP $13, the
// monitor's L), assembled (COP $17) and run with its bytes in the same
// places, so the listing shows the instruction the processor runs there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu65/execute_data.h"
#include "cpu65/run.h"
#include "cpu65/state.h"
#include "cpu65/table_rows.h"
#include "machine/cop65.h"
#include "machine/disasm65.h"
#include "machine/monitor.h"
#include "machine/monitor65.h"
#include "tests/machine/machine_testing.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {
namespace {

constexpr int64_t kStarts[] = {0xFFFFFD, 0xFFFFFE, 0xFFFFFF};
constexpr int64_t kReference = 0x2000;  // where no instruction reaches the wrap

int64_t wrapped(int64_t address) { return address & 0xFFFFFF; }

std::string hex6(int64_t v) { return hexstring(hex6text, v); }

// A machine of the type with the BIOS services, D = $4000, data bank 0.
void machine(int type) {
  cop65TestMachine();
  if (type != 5) {
    CaptureOutput quiet;
    cpu65_Init(type, false);
    cpu65_COPServices.fill(nullptr);
    cpu65_COPInstall();
    cpu65_D = 0x4000;
    cpu65_DBR = 0;
  }
  cpu_MonitorResetState();
  cpu65_SetDPByte(0x9E, 0x00);  // COP $54's result area: $3000
  cpu65_SetDPByte(0x9F, 0x30);
}

// The bytes at start, the ones past $FFFFFF from $000000 on; the eight
// bytes there cleared first.
void place(int64_t start, const std::vector<int>& bytes) {
  for (int64_t i = 0; i < 8; ++i) mmu_SetByte(wrapped(start + i), 0, 1);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    mmu_SetByte(wrapped(start + static_cast<int64_t>(i)), bytes[i], 1);
}

std::vector<int> bytesAt(int64_t start, int64_t n) {
  std::vector<int> v;
  for (int64_t i = 0; i < n; ++i) v.push_back(static_cast<int>(mmu_GetByte(wrapped(start + i), 1)));
  return v;
}

void setCBA(int64_t a) {
  cpu65_A = static_cast<uint8_t>(a);
  cpu65_B = static_cast<uint8_t>(a >> 8);
  cpu65_C = (a >> 16) & 0xFF;
}
int64_t cba() { return ((cpu65_C & 0xFF) << 16) | (int64_t{cpu65_B} << 8) | cpu65_A; }

// One COP service with C/B/A = address; its text.
std::string cop(int command, int64_t address) {
  mmu_SetByte(0x0801, command, 1);
  cpu65_PC = 0x0801;
  setCBA(address);
  CaptureOutput quiet;
  cpu65_COPHook();
  return takeTextBuffer();
}

// COP $17 of a typed line at start: the listing it echoes (empty when
// refused); X holds the length (0 when refused), C/B/A the next address.
std::string assemble(const std::string& typed, int64_t start) {
  for (std::size_t i = 0; i < typed.size(); ++i) mmu_SetByte(0x200 + static_cast<int64_t>(i), typed[i], 1);
  mmu_SetByte(0x200 + static_cast<int64_t>(typed.size()), 13, 1);
  const std::string echo = cop(0x17, start);
  return cpu65_X == 0 ? std::string() : echo;
}

// The monitor's answer to a typed line.
std::string monitor(const std::string& typed) {
  for (std::size_t i = 0; i < typed.size(); ++i) mmu_SetByte(0x200 + static_cast<int64_t>(i), typed[i], 1);
  mmu_SetByte(0x200 + static_cast<int64_t>(typed.size()), 13, 1);
  cpu65_PC = 0x0802;
  CaptureOutput quiet;
  cpu65_COP_1A();
  return takeTextBuffer();
}

// The first two lines of the monitor's L from start.
std::pair<std::string, std::string> listed(int64_t start) {
  const std::string answer = monitor(hex6(start) + "L");
  const std::size_t second = answer.find('\r', 1);
  const std::size_t third = answer.find('\r', second + 1);
  return {answer.substr(1, second - 1), answer.substr(second + 1, third - second - 1)};
}

// The registers and flags an instruction's operand reaches, as text.
std::string registers() {
  return "A=" + hex2(cpu65_A) + " B=" + hex2(cpu65_B) + " C=" + hex(cpu65_C) + " X=" + hex2(cpu65_X) +
         " Y=" + hex2(cpu65_Y) + " Z=" + hex(cpu65_Z) + " P=" + hex2(cpu65_PackStatus());
}

// The registers every run starts with.
void startRegisters() {
  cpu65_A = 0x45;
  cpu65_B = 0x67;
  cpu65_C = 0x89;
  cpu65_X = 0x02;
  cpu65_Y = 0x03;
  cpu65_Z = 0;
  cpu65_UnpackStatus(0x01);  // carry set
}

// Runs the instruction at start in the run loop; PC afterwards. A NOP just
// before it runs first, so that the loop has met the page and takes the
// instruction its own way (a run's first instruction goes to its handler).
int64_t runOne(int64_t start) {
  mmu_SetByte(wrapped(start - 1), 0xEA, 1);
  startRegisters();
  cpu65_PC = wrapped(start - 1);
  CaptureOutput quiet;
  EXPECT_EQ(cpu65_RunFor(2), 2);
  return cpu65_PC;
}

// Every instruction of 2-6 bytes whose operation only moves PC past its
// operands (loads, stores, arithmetic at every width), from the processor's
// own rows: at the top of memory its listing, its COP $13 results, the
// monitor's next line, its assembly and its run agree with each other and
// with the same bytes where nothing wraps.
TEST(Memorytop65, EveryDataInstructionIsListedAssembledAndRunAlike) {
  for (int type : {4, 5}) {
    machine(type);
    int cases = 0;
    for (int entry = 0; entry < cpu65_TableSize; ++entry) {
      const cpu65_Entry row = cpu65_TypeRow(type, entry);
      if (!cpu65_IsDataOp(row.Op) || row.Kind == 0 || (entry >= 0x100 && type != 5)) continue;
      std::vector<int> bytes;
      if (entry >= 0x100) bytes.push_back(entry < 0x200 ? 0x42 : entry < 0x300 ? 0xCB : 0xDB);
      bytes.push_back(entry & 0xFF);
      const std::vector<int> operand = {0x34, 0x12, 0x01, 0x00};
      bytes.insert(bytes.end(), operand.begin(), operand.begin() + cpu65_KindBytes(row.Kind));
      const auto n = static_cast<int64_t>(bytes.size());

      place(kReference, bytes);
      const auto [refLength, refText] = cpu65_DisAsmInstruction(kReference, -1, -1, 0, 1, true);
      ASSERT_EQ(refLength, n) << hex(entry);
      const std::string typed = refText.Elements;
      const std::string refEcho = assemble(typed, kReference);
      ASSERT_EQ(cpu65_X, n) << typed;  // every listed text assembles again
      const std::vector<int> refBytes = bytesAt(kReference, n);
      // An immediate operand goes straight into the registers: where the
      // processor took it from shows in them.
      const bool immediate =
          row.Mode == cpu65_Mode::Imm8 || row.Mode == cpu65_Mode::Imm16 || row.Mode == cpu65_Mode::Imm32;
      place(kReference, bytes);
      startRegisters();
      cpu65_PC = kReference;
      cpu65_Step();
      const std::string refRegisters = registers();

      for (int64_t start : kStarts) {
        SCOPED_TRACE("type " + std::to_string(type) + " " + hex6(start) + ": " + typed);
        const int64_t next = wrapped(start + n);
        place(start, bytes);
        const auto [length, text] = cpu65_DisAsmInstruction(start, -1, -1, 0, 1, true);
        EXPECT_EQ(length, n);
        EXPECT_EQ(text.Elements, typed);

        // COP $13: the listing line with all the bytes, X the length, C/B/A
        // the next instruction's address.
        std::string line = hex6(start) + ": ";
        for (int b : bytes) line += hex2(b) + " ";
        line.resize(25, ' ');
        EXPECT_EQ(cop(0x13, start), line + " " + typed);
        EXPECT_EQ(cpu65_X, n);
        EXPECT_EQ(cba(), next);

        // L lists the same line and goes on at the next instruction.
        const auto [first, second] = listed(start);
        EXPECT_EQ(first, line + " " + typed);
        EXPECT_EQ(second.substr(0, 8), hex6(next) + ": ");

        // The processor runs exactly these bytes.
        if (bytes[0] != 0xDB) {  // a run steps over a $DB it starts on (the STP it stopped on)
          EXPECT_EQ(runOne(start), next);
          if (immediate) {
            EXPECT_EQ(registers(), refRegisters);
          }
        }
        place(start, bytes);
        startRegisters();
        cpu65_PC = start;
        cpu65_Step();
        EXPECT_EQ(cpu65_PC, next);
        if (immediate) {
          EXPECT_EQ(registers(), refRegisters);
        }

        // COP $17 of the listed text stores what it stores where nothing
        // wraps, echoes the same text, and the processor then runs it.
        place(start, {});
        const std::string echo = assemble(typed, start);
        EXPECT_EQ(cpu65_X, n);
        EXPECT_EQ(bytesAt(start, n), refBytes);
        EXPECT_EQ(echo.substr(std::min<std::size_t>(echo.size(), 1 + 25)), refEcho.substr(1 + 25));
        cpu65_PC = start;
        cpu65_Step();
        EXPECT_EQ(cpu65_PC, next);
        ++cases;
        if (HasFailure()) return;  // one row's failures, not a thousand rows'
      }
    }
    EXPECT_GT(cases, 3 * 100) << "type " << type;
  }
}

// Instructions whose effect shows which bytes the processor took: the value
// loaded, where a jump or branch lands, the COP command run. Each is listed,
// run, assembled from its text and run again.
TEST(Memorytop65, ListedInstructionIsTheOneThatRuns) {
  struct Row {
    int Type;
    int64_t Start;
    std::vector<int> Bytes;
    std::string Text;   // as listed
    std::string Typed;  // for COP $17
    int64_t Next;       // PC after the run
    int64_t A;          // A after the run (-1: not looked at)
    int64_t B;          // B after the run (-1: not looked at)
  };
  const std::vector<Row> rows = {
      // 65816
      {4, 0xFFFFFF, {0xA9, 0x12}, "LDA.B #12", "LDA.B #12", 0x000001, 0x12, -1},
      {4, 0xFFFFFE, {0xAD, 0x34, 0x12}, "LDA.B 1234", "LDA.B 1234", 0x000001, 0x5A, -1},
      {4, 0xFFFFFF, {0xAD, 0x34, 0x12}, "LDA.B 1234", "LDA.B 1234", 0x000002, 0x5A, -1},
      {4, 0xFFFFFD, {0xAF, 0x56, 0x34, 0x12}, "LDA.B 123456", "LDA.B 123456", 0x000001, 0x66, -1},
      {4, 0xFFFFFE, {0xAF, 0x56, 0x34, 0x12}, "LDA.B 123456", "LDA.B 123456", 0x000002, 0x66, -1},
      {4, 0xFFFFFF, {0xAF, 0x56, 0x34, 0x12}, "LDA.B 123456", "LDA.B 123456", 0x000003, 0x66, -1},
      {4, 0xFFFFFD, {0xFF, 0xAD, 0x34, 0x12}, "SBC.B 1234AD,X", "SBC.B 1234AD,X", 0x000001, 0x01, -1},
      {4, 0xFFFFFC, {0xAD, 0x34, 0x12}, "LDA.B 1234", "LDA.B 1234", 0xFFFFFF, 0x5A, -1},
      {4, 0xFFFFFF, {0x5C, 0x00, 0x30, 0x00}, "JMP.L 003000", "JMP.L 003000", 0x003000, -1, -1},
      {4, 0xFFFFFF, {0x80, 0x04}, "BRA.B 000005 {+04}", "BRA.B 000005", 0x000005, -1, -1},
      {4, 0xFFFFFE, {0x82, 0x05, 0x00}, "BRA.W 000006 {+0005}", "BRA.W 000006", 0x000006, -1, -1},
      // 65VU24: the prefix's second byte and the operands past the wrap
      {5, 0xFFFFFF, {0xAD, 0x34, 0x12}, "LDA.B 1234", "LDA.B 1234", 0x000002, 0x5A, -1},
      {5, 0xFFFFFD, {0x42, 0xA9, 0x34, 0x12}, "LDA.L 1234", "LDA.L 1234", 0x000001, 0x5A, 0x5B},
      {5, 0xFFFFFE, {0x42, 0xA9, 0x34, 0x12}, "LDA.L 1234", "LDA.L 1234", 0x000002, 0x5A, 0x5B},
      {5, 0xFFFFFF, {0x42, 0xA9, 0x34, 0x12}, "LDA.L 1234", "LDA.L 1234", 0x000003, 0x5A, 0x5B},
      {5, 0xFFFFFF, {0x02, 0x54}, "COP #54 (HEXBYTE$)", "COP #54", 0x000001, -1, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("type " + std::to_string(r.Type) + " " + hex6(r.Start) + ": " + r.Text);
    machine(r.Type);
    mmu_SetByte(0x1234, 0x5A, 1);
    mmu_SetByte(0x1235, 0x5B, 1);
    mmu_SetByte(0x123456, 0x66, 1);
    mmu_SetByte(0x1234AF, 0x44, 1);  // SBC at X = 2, carry set: $45 - $44 = $01
    mmu_SetByte(0x3000, 0, 1);
    const auto n = static_cast<int64_t>(r.Bytes.size());
    std::string line = hex6(r.Start) + ": ";
    for (int b : r.Bytes) line += hex2(b) + " ";
    line.resize(25, ' ');
    line += " " + r.Text;

    for (bool typed : {false, true}) {
      SCOPED_TRACE(typed ? "assembled by COP $17" : "placed");
      if (typed) {
        place(r.Start, {});
        EXPECT_EQ(assemble(r.Typed, r.Start), "\x1E" + line);
        EXPECT_EQ(bytesAt(r.Start, n), r.Bytes);
      } else {
        place(r.Start, r.Bytes);
      }
      EXPECT_EQ(cop(0x13, r.Start), line);
      EXPECT_EQ(cpu65_X, n);
      EXPECT_EQ(cba(), wrapped(r.Start + n));
      EXPECT_EQ(listed(r.Start).second.substr(0, 8), hex6(wrapped(r.Start + n)) + ": ");

      EXPECT_EQ(runOne(r.Start), r.Next);
      if (r.A >= 0) {
        EXPECT_EQ(cpu65_A, r.A);
      }
      if (r.B >= 0) {
        EXPECT_EQ(cpu65_B, r.B);
      }
      if (r.Bytes[0] == 0x02) {
        EXPECT_EQ(mmu_GetByte(0x3000, 1), '4');  // COP $54 wrote hex2(A), "45"
      }
    }
  }
}

}  // namespace
}  // namespace tav
