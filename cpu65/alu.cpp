// Multiply and divide of the 65VU24 (alu.h) and the slow memory path
// (addressing.h); the other operations are inline.
#include "cpu65/alu.h"

namespace tav {

uint8_t cpu65_ReadByteSlow(int64_t address) {
  const int64_t v = mmu_GetByte(address, 1);
  return v < 0 ? 0 : static_cast<uint8_t>(v);
}

void cpu65_WriteByteSlow(int64_t address, uint8_t value) { mmu_SetByte(address, value, 1); }

void cpu65_Alu_MUL16(uint64_t m) {
  const uint64_t p = cpu65_AW() * (m & 0xFFFF);
  cpu65_SetAW(p);
  cpu65_C = static_cast<int64_t>(p >> 16);
  cpu65_FlagC = p > 0xFFFF;
  cpu65_FlagZ = (p & 0xFFFF) == 0;
  cpu65_FlagN = (p & 0x8000) != 0;
}

void cpu65_Alu_MUL32(uint64_t m) {
  const uint64_t p = cpu65_AL() * (m & 0xFFFFFFFF);  // fits in 64 bits
  cpu65_SetAL(p & 0xFFFFFFFF);
  cpu65_X = static_cast<uint8_t>(p >> 32);
  cpu65_Y = static_cast<uint8_t>(p >> 40);
  cpu65_Z = static_cast<int64_t>(p >> 48);
  cpu65_FlagC = (p >> 32) != 0;
  cpu65_FlagZ = (p & 0xFFFFFFFF) == 0;
  cpu65_FlagN = (p & 0x80000000) != 0;
}

void cpu65_Alu_DIV8(uint64_t m) {
  m &= 0xFF;
  if (m == 0) {
    cpu65_A = 0xFF;
    cpu65_B = 0xFF;
    cpu65_FlagC = cpu65_FlagZ = cpu65_FlagN = true;
    return;
  }
  const uint64_t q = cpu65_A / m;
  const uint64_t r = cpu65_A % m;
  cpu65_A = static_cast<uint8_t>(q);
  cpu65_B = static_cast<uint8_t>(r);
  cpu65_FlagC = r != 0;
  cpu65_FlagZ = q == 0;
  cpu65_FlagN = (q & 0x80) != 0;
}

void cpu65_Alu_DIV16(uint64_t m) {
  m &= 0xFFFF;
  if (m == 0) {
    cpu65_A = 0xFF;
    cpu65_B = 0xFF;
    cpu65_C = 0xFFFF;
    cpu65_FlagC = cpu65_FlagZ = cpu65_FlagN = true;
    return;
  }
  const uint64_t a = cpu65_AW();
  const uint64_t q = a / m;
  const uint64_t r = a % m;
  cpu65_SetAW(q);
  cpu65_C = static_cast<int64_t>(r);
  cpu65_FlagC = r != 0;
  cpu65_FlagZ = q == 0;
  cpu65_FlagN = (q & 0x8000) != 0;
}

void cpu65_Alu_DIV32(uint64_t m) {
  m &= 0xFFFFFFFF;
  if (m == 0) {
    cpu65_SetAL(0xFFFFFFFF);
    cpu65_SetXL(0xFFFFFFFF);
    cpu65_FlagC = cpu65_FlagZ = cpu65_FlagN = true;
    return;
  }
  const uint64_t a = cpu65_AL();
  const uint64_t q = a / m;
  const uint64_t r = a % m;
  cpu65_SetAL(q);
  cpu65_SetXL(r);
  cpu65_FlagC = r != 0;
  cpu65_FlagZ = q == 0;
  cpu65_FlagN = (q & 0x80000000) != 0;
}

}  // namespace tav
