// Block and memory-manager handlers of core 0 (secondary.h). The block
// instructions move byte by byte through the MMU and stop at the first
// failed access, which bounds them by the mapped memory; the memory-manager
// instructions are privileged and test that before reading any operand.
#include <algorithm>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/secondary.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {

namespace {

// Writes the byte from the lower to the higher address, both included.
int64_t fill(int64_t a, int64_t b, int64_t value, int64_t access) {
  const uint64_t lo = std::min<uint64_t>(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
  const uint64_t hi = std::max<uint64_t>(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
  for (uint64_t at = lo;; ++at) {
    const int64_t r = mmu_SetByte(static_cast<int64_t>(at), value, access);
    if (r != 0) return r;
    if (at == hi) return 0;
  }
}

cpu68_Decoded first(int size, int kind, int64_t access) {
  return cpu68_DecodeOperand(cpu68_Reg(cpu68_RegOperandByte) & 0xFF, size, kind, access);
}

}  // namespace

void cpu68_CMD00_10D() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginOperands(access)) return;
  const cpu68_Operands o = cpu68_DecodeAddressAddress<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  cpu68_Raise(fill(o.Location[0], o.Location[1], 0, access));
}

void cpu68_CMD00_10E() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginOperands(access)) return;
  const cpu68_Operands o = cpu68_DecodeSourceAddressAddress<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  cpu68_Raise(fill(o.Location[1], o.Location[2], o.Value[0] & 0xFF, access));
}

void cpu68_CMD00_10F() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginOperands(access)) return;
  const cpu68_Operands o = cpu68_DecodeSourceAddressAddress<cpu68_SizeX>(access);
  if (o.Error) return cpu68_Exception(o.Error);
  const int64_t n = o.Value[0];
  if (n < 1) return;
  const uint64_t from = static_cast<uint64_t>(o.Location[1]), to = static_cast<uint64_t>(o.Location[2]);
  // Overlapping ranges copy correctly: backward when the target lies above.
  const bool backward = from < to;
  for (uint64_t i = 0; i < static_cast<uint64_t>(n); ++i) {
    const uint64_t k = backward ? static_cast<uint64_t>(n) - 1 - i : i;
    const int64_t b = mmu_GetByte(static_cast<int64_t>(from + k), access);
    if (b < 0) return cpu68_Exception(b);
    const int64_t r = mmu_SetByte(static_cast<int64_t>(to + k), b, access);
    if (r != 0) return cpu68_Exception(r);
  }
}

void cpu68_CMD00_110() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Decoded value = first(cpu68_SizeL, cpu68_KindSource, access);
  const cpu68_Decoded entry = cpu68_DecodeNext<cpu68_SizeX>(cpu68_KindAddress, access);
  if (value.Error) return cpu68_Exception(value.Error);
  if (entry.Error) return cpu68_Exception(entry.Error);
  if (static_cast<uint64_t>(entry.Location) >= 0x1000000) return cpu68_Exception(-5);
  mmu_SetEntry(entry.Location, static_cast<uint32_t>(value.Value));
}

void cpu68_CMD00_111() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Decoded entry = first(cpu68_SizeX, cpu68_KindAddress, access);
  const cpu68_Decoded target = cpu68_DecodeNext<cpu68_SizeL>(cpu68_KindDestination, access);
  if (entry.Error) return cpu68_Exception(entry.Error);
  if (target.Error) return cpu68_Exception(target.Error);
  if (static_cast<uint64_t>(entry.Location) > 0xFFFFFF) return cpu68_Exception(-5);
  cpu68_Raise(cpu68_SetResultLongNZ(mmu_GetEntry(entry.Location), target.Location, access));
}

void cpu68_CMD00_112() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Decoded bits = first(cpu68_SizeB, cpu68_KindSource, access);
  if (bits.Error) return cpu68_Exception(bits.Error);
  if (bits.Value < 8 || bits.Value > 32 || !mmu_Init(6, bits.Value)) cpu68_Exception(-5);
}

void cpu68_CMD00_113() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Decoded kind = first(cpu68_SizeB, cpu68_KindSource, access);
  const cpu68_Decoded size = cpu68_DecodeNext<cpu68_SizeL>(cpu68_KindSource, access);
  const cpu68_Decoded start = cpu68_DecodeNext<cpu68_SizeX>(cpu68_KindAddress, access);
  for (const cpu68_Decoded& d : {kind, size, start})
    if (d.Error) return cpu68_Exception(d.Error);
  const uint64_t at = static_cast<uint64_t>(start.Location);
  if (at < 0x10000 || at >= 0x10000000000 || !mmu_AllocateHardware(kind.Value, size.Value, start.Location))
    cpu68_Exception(-5);
}

void cpu68_CMD00_114() {
  const int64_t access = cpu68_AccessMode();
  if (!cpu68_BeginPrivileged(access)) return;
  const cpu68_Operands o = cpu68_DecodeSourceDestination<cpu68_SizeX>(access);
  printparts("cpu68_CMD00_114: Source = ", o.Value[0], ", DestinationAddr = ", o.Location[1], ", error = ",
             o.Error);
  if (o.Error) return cpu68_Exception(o.Error);
  const int64_t selector = o.Value[0];
  int64_t value;
  if (selector == 0) value = mmu_PageBits;
  else if (selector == 1) value = 0;
  else if (selector >= 2 && selector <= 5) value = mmu_HardwareStart[selector - 2];
  else return cpu68_Exception(-5);
  cpu68_Raise(cpu68_SetResultExtendedNZ(value, o.Location[1], access));
}

}  // namespace tav
