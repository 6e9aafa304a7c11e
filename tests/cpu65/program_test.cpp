// A self-checking program: CRC-32 over 4096 bytes, written for the 6502
// (type 0) and again with 65C02 instructions (type 2), compared with the
// value computed here.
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

void runCrc(int type, bool cmos) {
  cpu65_TestInit(type);
  const std::vector<uint8_t> data = testData();
  cpu65_TestPoke(kData, data);
  Asm65 a(0x0400);
  crcProgram(a, cmos);
  a.place();
  cpu65_SetBreakpoint(a.address("done"), true);
  cpu65_PC = 0x0400;
  CaptureOutput out;
  const int64_t count = cpu65_RunFor(10'000'000);
  EXPECT_LT(count, 10'000'000);
  EXPECT_EQ(cpu65_PC, a.address("done"));
  const uint32_t result = static_cast<uint32_t>(cpu65_TestPeek(0x10)) |
                          static_cast<uint32_t>(cpu65_TestPeek(0x11)) << 8 |
                          static_cast<uint32_t>(cpu65_TestPeek(0x12)) << 16 |
                          static_cast<uint32_t>(cpu65_TestPeek(0x13)) << 24;
  EXPECT_EQ(result, crc32(data));
}

TEST(Cpu65Program, Crc32On6502) { runCrc(0, false); }

TEST(Cpu65Program, Crc32On65C02With65C02Instructions) {
  runCrc(2, true);
  EXPECT_EQ(cpu65_TestPeek(0x22), 0);
}

}  // namespace
}  // namespace tav
