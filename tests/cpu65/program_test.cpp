// A self-checking program: CRC-32 over 4096 bytes, written for the 6502
// (type 0), again with 65C02 instructions (type 2) and once more with the
// 65VU24's 32-bit instructions (type 5), compared with the value computed
// here.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu65_fixture.h"

namespace tav {
namespace {

constexpr int64_t kData = 0x3000;
constexpr int kLength = 4096;

std::vector<uint8_t> testData() {
  std::vector<uint8_t> data(kLength);
  uint32_t x = 12345;
  for (uint8_t& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return data;
}

uint32_t crc32(const std::vector<uint8_t>& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint8_t b : data) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
  }
  return ~crc;
}

// The 32-bit little-endian value at an address.
uint32_t cell32(int64_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | cpu65_TestPeek(at + i);
  return v;
}

// Zero page: CRC at $10-$13 (low byte first), pointer $20/$21, count $22/$23.
void crcProgram(Asm65& a, bool cmos) {
  a.b({0xA9, 0xFF, 0x85, 0x10, 0x85, 0x11, 0x85, 0x12, 0x85, 0x13});  // CRC = $FFFFFFFF
  a.b({0xA9, kData & 0xFF, 0x85, 0x20, 0xA9, kData >> 8, 0x85, 0x21});
  a.b({0xA9, kLength & 0xFF, 0x85, 0x22, 0xA9, kLength >> 8, 0x85, 0x23});
  a.label("byte");
  if (cmos)
    a.b({0xB2, 0x20});  // LDA ($20)
  else
    a.b({0xA0, 0x00, 0xB1, 0x20});  // LDY #0, LDA ($20),Y
  a.b({0x45, 0x10, 0x85, 0x10});    // EOR $10, STA $10
  if (cmos) a.b({0xDA});            // PHX (kept across the bit loop)
  a.b({0xA2, 0x08});                // LDX #8
  a.label("bit");
  a.b({0x46, 0x13, 0x66, 0x12, 0x66, 0x11, 0x66, 0x10});  // LSR/ROR the CRC
  a.branch(0x90, "nox");                                   // BCC
  a.b({0xA5, 0x13, 0x49, 0xED, 0x85, 0x13, 0xA5, 0x12, 0x49, 0xB8, 0x85, 0x12});
  a.b({0xA5, 0x11, 0x49, 0x83, 0x85, 0x11, 0xA5, 0x10, 0x49, 0x20, 0x85, 0x10});
  a.label("nox");
  a.b({0xCA});
  a.branch(0xD0, "bit");
  if (cmos) a.b({0xFA});  // PLX
  a.b({0xE6, 0x20});      // INC $20
  a.branch(0xD0, "nohi");
  a.b({0xE6, 0x21});
  a.label("nohi");
  a.b({0xA5, 0x22});
  a.branch(0xD0, "declo");
  a.b({0xC6, 0x23});
  a.label("declo");
  a.b({0xC6, 0x22, 0xA5, 0x22, 0x05, 0x23});  // DEC $22, LDA $22, ORA $23
  if (cmos) {
    a.branch(0xF0, "fin");
    a.branch(0x80, "byte");  // BRA
  } else {
    a.branch(0xD0, "byte");
  }
  a.label("fin");
  a.b({0xA2, 0x03});
  a.label("xor");
  a.b({0xB5, 0x10, 0x49, 0xFF, 0x95, 0x10, 0xCA});  // LDA $10,X  EOR #$FF  STA $10,X  DEX
  a.branch(0x10, "xor");                            // BPL
  if (cmos) a.b({0x9C, 0x22, 0x00});                // STZ $0022
  a.label("done");
  a.b({0xEA});
}

// Places the program at $0400 and runs it, bounded, to its label "done".
void runToDone(Asm65& a) {
  a.place();
  cpu65_SetBreakpoint(a.address("done"), true);
  cpu65_PC = 0x0400;
  CaptureOutput out;
  const int64_t count = cpu65_RunFor(10'000'000);
  EXPECT_LT(count, 10'000'000);
  EXPECT_EQ(cpu65_PC, a.address("done"));
}

void runCrc(int type, bool cmos) {
  cpu65_TestInit(type);
  const std::vector<uint8_t> data = testData();
  cpu65_TestPoke(kData, data);
  Asm65 a(0x0400);
  crcProgram(a, cmos);
  runToDone(a);
  EXPECT_EQ(cell32(0x10), crc32(data));
}

TEST(Cpu65Program, Crc32On6502) { runCrc(0, false); }

TEST(Cpu65Program, Crc32On65C02With65C02Instructions) {
  runCrc(2, true);
  EXPECT_EQ(cpu65_TestPeek(0x22), 0);
}

// The same CRC with the 65VU24's .L instructions: the CRC lives in C:B:A,
// the data pointer is a 24-bit direct-page pointer, the count a 16-bit cell.
// At the end DIV.L splits the CRC by 10007 and MUL.L and ADC.L put it back
// together, so the product, the quotient and the remainder are checked too.
TEST(Cpu65Program, Crc32On65VU24WithWideInstructions) {
  cpu65_TestInit(5);
  const std::vector<uint8_t> data = testData();
  cpu65_TestPoke(kData, data);
  Asm65 a(0x0400);
  a.b({0x42, 0xA1, 0xFF, 0xFF, 0xFF, 0xFF});     // LDA.L #$FFFFFFFF
  a.b({0x42, 0x95, 0x10});                       // STA.L $10
  a.b({0x42, 0xA1, kData & 0xFF, kData >> 8, 0, 0});  // LDA.L #data
  a.b({0x42, 0x95, 0x20});                       // STA.L $20 (pointer)
  a.b({0x42, 0xA3, kLength & 0xFF, kLength >> 8});  // LDA.W #length
  a.b({0x42, 0x97, 0x24});                       // STA.W $24 (count)
  a.label("byte");
  a.b({0x42, 0xB5, 0x10});                       // LDA.L $10
  a.b({0xCB, 0xB4, 0x20});                       // EOR.B [$20],X   (X = 0)
  a.b({0xA2, 0x08});                             // LDX #8
  a.label("bit");
  a.b({0x42, 0x36});                             // LSR.L
  a.branch(0x90, "nox");                         // BCC
  a.b({0x42, 0x41, 0x20, 0x83, 0xB8, 0xED});     // EOR.L #$EDB88320
  a.label("nox");
  a.b({0xCA});                                   // DEX
  a.branch(0xD0, "bit");                         // BNE
  a.b({0x42, 0x95, 0x10});                       // STA.L $10
  a.b({0xCB, 0xE9, 0x20});                       // INC.L $20
  a.b({0xCB, 0xF4, 0x24});                       // DEC.W $24
  a.branch(0xD0, "byte");                        // BNE
  a.b({0x42, 0xB5, 0x10});                       // LDA.L $10
  a.b({0x42, 0x41, 0xFF, 0xFF, 0xFF, 0xFF});     // EOR.L #$FFFFFFFF
  a.b({0x42, 0x95, 0x10});                       // STA.L $10: the CRC
  a.b({0xDB, 0x65, 0x17, 0x27, 0x00, 0x00});     // DIV.L #10007
  a.b({0x42, 0x94, 0x14});                       // STX.L $14: the remainder
  a.b({0xDB, 0x64, 0x17, 0x27, 0x00, 0x00});     // MUL.L #10007
  a.b({0x18, 0x42, 0x75, 0x14});                 // CLC, ADC.L $14
  a.b({0x42, 0x95, 0x18});                       // STA.L $18: CRC again
  a.label("done");
  a.b({0xEA});
  runToDone(a);
  const uint32_t crc = crc32(data);
  EXPECT_EQ(cell32(0x10), crc);
  EXPECT_EQ(cell32(0x14), crc % 10007);
  EXPECT_EQ(cell32(0x18), crc);
  EXPECT_EQ(cell32(0x20), static_cast<uint32_t>(kData + kLength));
}

}  // namespace
}  // namespace tav
