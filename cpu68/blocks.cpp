// Block and memory-manager handlers of core 0 (secondary.h). The block
// instructions move as the byte-by-byte definition says, a page run at a time
// where memory is plain, and stop at the first failed access, which bounds
// them by the mapped memory; the memory-manager
// instructions are privileged and test that before reading any operand.
#include <algorithm>

#include "cpu68/decode.h"
#include "cpu68/exceptions.h"
#include "cpu68/secondary.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {

namespace {

// Other cores may touch the same memory, so a run is moved with relaxed
// accesses: whole words where both ends share their alignment, else bytes.
using Word = uint64_t __attribute__((may_alias));

void storeByte(uint8_t* p, uint8_t v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }
uint8_t loadByte(const uint8_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
bool wordAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 7) == 0; }

void fillRun(uint8_t* p, uint64_t n, uint8_t value) {
  uint64_t i = 0;
  for (; i < n && !wordAligned(p + i); ++i) storeByte(p + i, value);
  const uint64_t word = value * 0x0101010101010101ULL;
  for (; i + 8 <= n; i += 8) __atomic_store_n(reinterpret_cast<Word*>(p + i), word, __ATOMIC_RELAXED);
  for (; i < n; ++i) storeByte(p + i, value);
}

// In the order the byte loop would take, so overlapping runs come out alike.
void copyRun(uint8_t* to, const uint8_t* from, uint64_t n, bool backward) {
  const bool words = ((reinterpret_cast<uintptr_t>(to) ^ reinterpret_cast<uintptr_t>(from)) & 7) == 0;
  if (!backward) {
    uint64_t i = 0;
    if (words) {
      for (; i < n && !wordAligned(from + i); ++i) storeByte(to + i, loadByte(from + i));
      for (; i + 8 <= n; i += 8)
        __atomic_store_n(reinterpret_cast<Word*>(to + i),
                         __atomic_load_n(reinterpret_cast<const Word*>(from + i), __ATOMIC_RELAXED), __ATOMIC_RELAXED);
    }
    for (; i < n; ++i) storeByte(to + i, loadByte(from + i));
    return;
  }
  uint64_t left = n;  // bytes 0 .. left-1 are still to move
  if (words) {
    for (; left > 0 && !wordAligned(from + left); --left) storeByte(to + left - 1, loadByte(from + left - 1));
    for (; left >= 8; left -= 8)
      __atomic_store_n(reinterpret_cast<Word*>(to + left - 8),
                       __atomic_load_n(reinterpret_cast<const Word*>(from + left - 8), __ATOMIC_RELAXED),
                       __ATOMIC_RELAXED);
  }
  for (; left > 0; --left) storeByte(to + left - 1, loadByte(from + left - 1));
}

// Writes the byte from the lower to the higher address, both included, a
// page at a time where the memory is plain; a byte the accessor refuses
// stops it with the bytes before it written.
int64_t fill(int64_t a, int64_t b, int64_t value, int64_t access) {
  const uint64_t lo = std::min<uint64_t>(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
  const uint64_t hi = std::max<uint64_t>(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
  for (uint64_t at = lo;;) {
    const mmu_Run run = mmu_DirectRun<true>(static_cast<int64_t>(at), access);
    if (run.Count > 0) {
      // Counted as the bytes after this one, so a range over all 2^64
      // addresses cannot wrap to an empty run.
      const uint64_t after = hi - at;
      const uint64_t n = run.Count - 1 < after ? run.Count : after + 1;
      fillRun(run.Bytes, n, static_cast<uint8_t>(value));
      if (at + (n - 1) == hi) return 0;
      at += n;
      continue;
    }
    const int64_t r = mmu_SetByte(static_cast<int64_t>(at), value, access);
    if (r != 0) return r;
    if (at == hi) return 0;
    ++at;
  }
}

// Copies n bytes from `from` to `to`: backward when the target lies above,
// so overlapping ranges copy correctly, in runs where both sides are plain
// memory within one page, and byte by byte through the accessors elsewhere,
// stopping at the first failed read or write.
int64_t move(uint64_t from, uint64_t to, uint64_t n, int64_t access) {
  const bool backward = from < to;
  const uint64_t mask = static_cast<uint64_t>(mmu_PageMask);
  uint64_t done = 0;
  while (done < n) {
    const uint64_t left = n - done;
    if (!backward) {
      const mmu_Run src = mmu_DirectRun<false>(static_cast<int64_t>(from + done), access);
      const mmu_Run dst = mmu_DirectRun<true>(static_cast<int64_t>(to + done), access);
      if (src.Count > 0 && dst.Count > 0) {
        const uint64_t chunk = std::min({left, src.Count, dst.Count});
        copyRun(dst.Bytes, src.Bytes, chunk, false);
        done += chunk;
        continue;
      }
    } else {
      // The run that ends at the last byte still to move, within its page
      // on both sides.
      const uint64_t lastFrom = from + left - 1, lastTo = to + left - 1;
      const uint64_t chunk = std::min({left, (lastFrom & mask) + 1, (lastTo & mask) + 1});
      const mmu_Run src = mmu_DirectRun<false>(static_cast<int64_t>(lastFrom - (chunk - 1)), access);
      const mmu_Run dst = mmu_DirectRun<true>(static_cast<int64_t>(lastTo - (chunk - 1)), access);
      if (src.Count >= chunk && dst.Count >= chunk) {
        copyRun(dst.Bytes, src.Bytes, chunk, true);
        done += chunk;
        continue;
      }
    }
    const uint64_t k = backward ? left - 1 : done;
    const int64_t b = mmu_GetByte(static_cast<int64_t>(from + k), access);
    if (b < 0) return b;
    const int64_t r = mmu_SetByte(static_cast<int64_t>(to + k), b, access);
    if (r != 0) return r;
    ++done;
  }
  return 0;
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
  const int64_t r = move(static_cast<uint64_t>(o.Location[1]), static_cast<uint64_t>(o.Location[2]),
                         static_cast<uint64_t>(n), access);
  if (r != 0) cpu68_Exception(r);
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
