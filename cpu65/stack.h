// The 65-family stack: a push writes at SP and then decrements SP, a pull
// first increments SP and then reads there. While SP lies in $100-$1FF both
// wrap inside page 1; elsewhere SP moves over the whole 24-bit range.
// Multi-byte values go high byte first and come back low byte first.
//
//   cpu65_PushByte(0x12);  uint8_t b = cpu65_PullByte();   // 0x12
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"

namespace tav {

inline int64_t cpu65_StackDown(int64_t sp) {
  return (sp >= 0x100 && sp <= 0x1FF) ? (0x100 | ((sp - 1) & 0xFF)) : ((sp - 1) & 0xFFFFFF);
}
inline int64_t cpu65_StackUp(int64_t sp) {
  return (sp >= 0x100 && sp <= 0x1FF) ? (0x100 | ((sp + 1) & 0xFF)) : ((sp + 1) & 0xFFFFFF);
}

inline void cpu65_PushByte(uint8_t value) {
  cpu65_WriteByte(cpu65_SP, value);
  cpu65_SP = cpu65_StackDown(cpu65_SP);
}
inline uint8_t cpu65_PullByte() {
  cpu65_SP = cpu65_StackUp(cpu65_SP);
  return cpu65_ReadByte(cpu65_SP);
}
// Pushes the low `bytes` bytes of value, most significant first.
inline void cpu65_PushValue(uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) cpu65_PushByte(static_cast<uint8_t>(value >> (8 * i)));
}
inline int64_t cpu65_Pull16() {
  const int64_t lo = cpu65_PullByte();
  return lo | (int64_t{cpu65_PullByte()} << 8);
}
inline int64_t cpu65_Pull32() {
  const int64_t lo = cpu65_Pull16();
  return lo | (cpu65_Pull16() << 16);
}

}  // namespace tav
