// The slow memory path of the 65 family (addressing.h).
#include "cpu65/alu.h"

namespace tav {

uint8_t cpu65_ReadByteSlow(int64_t address) {
  const int64_t v = mmu_GetByte(address, 1);
  return v < 0 ? 0 : static_cast<uint8_t>(v);
}

void cpu65_WriteByteSlow(int64_t address, uint8_t value) { mmu_SetByte(address, value, 1); }

}  // namespace tav
