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

// The bytes of page 1 while SP lies in it and the page is reached directly:
// then a push or pull of several bytes takes one page check.
[[gnu::always_inline]] inline uint8_t* cpu65_StackPage(int64_t sp) {
  if (sp < 0x100 || sp > 0x1FF) return nullptr;
  return cpu65_DirectByte(0x100);
}

// Pushes the low `bytes` bytes of value, most significant first.
[[gnu::always_inline]] inline void cpu65_PushValue(uint64_t value, int bytes) {
  const int64_t sp = cpu65_SP;
  if (uint8_t* page = cpu65_StackPage(sp)) [[likely]] {
    for (int i = bytes - 1; i >= 0; --i)
      mmu_detail::StoreByte(page + ((sp - (bytes - 1 - i)) & 0xFF),
                            static_cast<uint8_t>(value >> (8 * i)));
    cpu65_SP = 0x100 | ((sp - bytes) & 0xFF);
    return;
  }
  for (int i = bytes - 1; i >= 0; --i) {
    cpu65_WriteByte(cpu65_SP, static_cast<uint8_t>(value >> (8 * i)));
    cpu65_SP = cpu65_StackDown(cpu65_SP);
  }
}
// Pulls Bytes bytes, least significant first.
template <int Bytes>
[[gnu::always_inline]] inline int64_t cpu65_PullValue() {
  const int64_t sp = cpu65_SP;
  int64_t v = 0;
  if (const uint8_t* page = cpu65_StackPage(sp)) [[likely]] {
    for (int i = 0; i < Bytes; ++i)
      v |= int64_t{mmu_detail::LoadByte(page + ((sp + 1 + i) & 0xFF))} << (8 * i);
    cpu65_SP = 0x100 | ((sp + Bytes) & 0xFF);
    return v;
  }
  for (int i = 0; i < Bytes; ++i) {
    cpu65_SP = cpu65_StackUp(cpu65_SP);
    v |= int64_t{cpu65_ReadByte(cpu65_SP)} << (8 * i);
  }
  return v;
}

[[gnu::always_inline]] inline void cpu65_PushByte(uint8_t value) { cpu65_PushValue(value, 1); }
[[gnu::always_inline]] inline uint8_t cpu65_PullByte() {
  return static_cast<uint8_t>(cpu65_PullValue<1>());
}
[[gnu::always_inline]] inline int64_t cpu65_Pull16() { return cpu65_PullValue<2>(); }
[[gnu::always_inline]] inline int64_t cpu65_Pull32() { return cpu65_PullValue<4>(); }

}  // namespace tav
