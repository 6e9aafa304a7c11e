// Memory manager and memory accessors: one paged virtual address space of
// 2^24 pages over five memory kinds, shared by both virtual processors, the
// BIOS services, the monitors, the assembler and the program files.
//
// Contract
// - A page-table entry holds the physical page in bits 31-8, the permission
//   bits 7 (privileged read), 6 (privileged write), 5 (user read), 4 (user
//   write) and the memory kind in bits 2-0 (0 unmapped, 1 cpu_memory,
//   2 t_memory, 3 rom_memory, 4 the page table as bytes, 5 the I/O slots).
// - Readers return the value zero-extended; writers return 0. Both return -1
//   for an address outside 0..mmu_topVM (the only failure that prints a
//   line), an unmapped page, a kind the accessor does not serve or a value
//   that runs past the end of its memory, and -2 when the permission bits
//   refuse the access. Only bit 0 of the access mode counts (1 privileged).
// - Only the first byte's address is translated; the further bytes of a
//   value follow in the same physical memory. A failed write writes nothing.
// - Memory bytes and page-table entries are read and written with relaxed
//   atomic accesses (plain moves on x86-64; a value on a multiple of its
//   width as one access of the whole word), so the program thread, the
//   further processor cores and the main thread's drawing may touch them at
//   the same time. The page size and mmu_topVM change only through mmu_Init,
//   which callers run while no other core executes.
//
//   mmu_Init(6, 16);                       // 68QZ64: cpu_memory from 0
//   mmu_SetLong(0x1000, 0x11223344, 1);    // 0 = written
//   int64_t b = mmu_GetByte(0x1003, 1);    // 0x44
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace tav {

// --- memory kinds and entry values -----------------------------------------
inline constexpr uint32_t mmu_KindUnmapped = 0;
inline constexpr uint32_t mmu_KindCpu = 1;        // cpu_memory, 64 MiB
inline constexpr uint32_t mmu_KindTerminal = 2;   // t_memory, first 16 MiB
inline constexpr uint32_t mmu_KindRom = 3;        // rom_memory, 16 MiB
inline constexpr uint32_t mmu_KindPageTable = 4;  // the page table, read as bytes
inline constexpr uint32_t mmu_KindIO = 5;         // eight I/O slots of 64 KiB

inline constexpr uint32_t mmu_EntryCpu = 0xF1;        // all access, cpu_memory
inline constexpr uint32_t mmu_EntryTerminal = 0xF2;   // all access, t_memory
inline constexpr uint32_t mmu_EntryRom = 0xF3;        // all access, rom_memory
inline constexpr uint32_t mmu_EntryPageTable = 0xC4;  // privileged only
inline constexpr uint32_t mmu_EntryIO = 0xC5;         // privileged only

inline constexpr uint32_t mmu_PrivilegedRead = 0x80;
inline constexpr uint32_t mmu_PrivilegedWrite = 0x40;
inline constexpr uint32_t mmu_UserRead = 0x20;
inline constexpr uint32_t mmu_UserWrite = 0x10;

inline constexpr int64_t mmu_PageTableEntries = 0x4000000;  // entries of mmu_memory
inline constexpr int64_t mmu_VirtualPages = 0x1000000;      // pages of the address space
inline constexpr int64_t mmu_CpuMemorySize = 0x4000000;
inline constexpr int64_t mmu_RomMemorySize = 0x1000000;
inline constexpr int64_t mmu_TerminalMemoryServed = 0x1000000;  // t_memory offsets 0..$FFFFFF
inline constexpr int64_t mmu_PageTableBytesServed = 0x40000;    // the first 65,536 entries
inline constexpr int64_t mmu_IOMemorySize = 0x80000;

// --- module state -----------------------------------------------------------
// The page table. Its zero pages come from the kernel on first touch, so the
// 256 MiB cost nothing until entries are written. Use mmu_GetEntry and
// mmu_SetEntry where another core may run.
inline uint32_t mmu_memory[mmu_PageTableEntries];
inline uint8_t* cpu_memory = nullptr;   // 64 MiB of $FF, created by the first mmu_Init(6, ...)
inline uint8_t* rom_memory = nullptr;   // 16 MiB of $FF, created with cpu_memory or by mapping kind 3
inline int64_t mmu_PageBits = 8;        // page size exponent, 8..32
inline int64_t mmu_PageMask = 0xFF;     // page size - 1
inline int64_t mmu_topVM = 0xFFFFFFFF;  // highest virtual address: (2^24 << mmu_PageBits) - 1
// Start last given to mmu_AllocateHardware for the kinds 2, 3, 4 and 5 (index
// kind - 2); -1 until that kind was allocated.
inline int64_t mmu_HardwareStart[4] = {-1, -1, -1, -1};
// Storage of each kind for the accessors that move bytes (kinds 1-3), and the
// number of bytes they serve from it; 0 marks a kind they do not serve or
// whose memory does not exist yet.
inline uint8_t* mmu_KindMemory[8] = {};
inline uint64_t mmu_KindSize[8] = {};

// --- memory manager -----------------------------------------------------------
// Page size and standard map for a processor: cpu 0-5 the 65 family
// (t_memory one to one), 6 the 68QZ64 (cpu_memory one to one). Never clears
// the page table. False for a page size outside 8..32 or another cpu.
bool mmu_Init(int64_t cpu, int64_t pageBits);
// Maps memory kind 2-5 from its physical page 0 at the page of start.
// False for another kind, a start below $10000, or pages beyond the table.
bool mmu_AllocateHardware(int64_t kind, int64_t size, int64_t start);
// Sets all of cpu_memory to 0.
void mmu_ClearCpuMemory();
// Makes sure cpu_memory and rom_memory exist (each created once, all $FF).
void mmu_EnsureCpuMemory();
void mmu_EnsureRomMemory();
// Binds kind 2 to the toolkit's t_memory, setting that up first when needed.
void mmu_EnsureTerminalMemory();
// For a process without windows (the build-time assembler), before anything
// binds kind 2: 16 MiB of its own, zero until written, taken from the system
// page by page as they are first touched, instead of the toolkit's windows
// and their 16 MiB of $FF. False when kind 2 was already bound (or no memory
// could be had, and it took t_memory after all).
bool mmu_UseOwnTerminalMemory();
// For tests: an empty page table, page size 8, no hardware starts; the
// memories keep their contents.
void mmu_ResetMap();

// Page-table entry of a virtual page, safe beside running cores.
inline uint32_t mmu_GetEntry(int64_t index) {
  return __atomic_load_n(&mmu_memory[index], __ATOMIC_RELAXED);
}
inline void mmu_SetEntry(int64_t index, uint32_t entry) {
  __atomic_store_n(&mmu_memory[index], entry, __ATOMIC_RELAXED);
}

// --- accessors ------------------------------------------------------------------
struct mmu_ExtendedValue {
  int64_t Value;   // the 64-bit value, or the status again on failure
  int64_t Status;  // 0, -1 or -2
};

int64_t mmu_GetByte(int64_t address, int64_t mode);
int64_t mmu_GetWord(int64_t address, int64_t mode);
int64_t mmu_GetLong(int64_t address, int64_t mode);
mmu_ExtendedValue mmu_GetExtended(int64_t address, int64_t mode);
int64_t mmu_SetByte(int64_t address, int64_t value, int64_t mode);
int64_t mmu_SetWord(int64_t address, int64_t value, int64_t mode);
int64_t mmu_SetLong(int64_t address, int64_t value, int64_t mode);
int64_t mmu_SetExtended(int64_t address, int64_t value, int64_t mode);
int64_t mmu_GetWordLittleEndin(int64_t address, int64_t mode);
int64_t mmu_GetLongLittleEndian(int64_t address, int64_t mode);
int64_t mmu_SetLongLittleEndian(int64_t address, int64_t value, int64_t mode);
// Monitor peek (0 for any failure) and poke, both privileged.
int64_t mmu_PeekByte(int64_t address);
int64_t mmu_PokeByte(int64_t address, int64_t value);

// --- the inlined fast path ---------------------------------------------------------
namespace mmu_detail {

// Prints the range line for the accessor and gives -1.
[[gnu::cold, gnu::noinline]] int64_t RangeFailure(const char* name, int64_t address);
// mmu_GetByte of a page whose kind the byte movers do not serve (0, 4-7).
[[gnu::noinline]] int64_t GetByteOther(uint32_t entry, uint64_t offset, int64_t mode);

inline uint8_t LoadByte(const uint8_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
inline void StoreByte(uint8_t* p, uint8_t v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }

// Where Width bytes at address live, or why they cannot be reached.
struct Place {
  uint8_t* Bytes;  // first byte, when Status is 0
  int64_t Status;  // 0, -1 or -2
};

template <int Width, bool Write>
[[gnu::always_inline]] inline Place Locate(int64_t address, int64_t mode, const char* name) {
  if (static_cast<uint64_t>(address) > static_cast<uint64_t>(mmu_topVM)) [[unlikely]]
    return {nullptr, RangeFailure(name, address)};
  const uint32_t entry = mmu_GetEntry(address >> mmu_PageBits);
  const uint32_t kind = entry & 7;
  const uint64_t size = mmu_KindSize[kind];
  if (size == 0) [[unlikely]] return {nullptr, -1};
  const uint32_t allow = (Write ? mmu_UserWrite : mmu_UserRead) << ((mode & 1) * 2);
  if ((entry & allow) == 0) [[unlikely]] return {nullptr, -2};
  const uint64_t offset = (static_cast<uint64_t>(entry >> 8) << mmu_PageBits) |
                          (static_cast<uint64_t>(address) & static_cast<uint64_t>(mmu_PageMask));
  if (offset + Width > size) [[unlikely]] return {nullptr, -1};
  return {mmu_KindMemory[kind] + offset, 0};
}

// The byte loops are spelled out by index packs: the compiler keeps a loop
// of atomic loads rolled, and unrolled they run side by side.
template <int Width, bool Big, std::size_t... I>
[[gnu::always_inline]] inline uint64_t Load(const uint8_t* p, std::index_sequence<I...>) {
  return ((static_cast<uint64_t>(LoadByte(p + I)) << (8 * (Big ? Width - 1 - I : I))) | ...);
}
template <int Width, bool Big, std::size_t... I>
[[gnu::always_inline]] inline void Store(uint8_t* p, uint64_t v, std::index_sequence<I...>) {
  (StoreByte(p + I, static_cast<uint8_t>(v >> (8 * (Big ? Width - 1 - I : I)))), ...);
}

// A value whose bytes lie on a multiple of its width is one relaxed atomic
// load or store of the whole word and a byte swap where the host's order
// differs: as free of races as the byte accesses, since an aligned word
// access is one access for the other cores. Values off their alignment keep
// the byte loops, but for 8-byte reads.
template <int Width>
using Word = std::conditional_t<Width == 2, uint16_t, std::conditional_t<Width == 4, uint32_t, uint64_t>>;
// The memories are byte arrays: their words are read through types that may
// alias them.
typedef uint16_t __attribute__((may_alias)) AliasedWord2;
typedef uint32_t __attribute__((may_alias)) AliasedWord4;
typedef uint64_t __attribute__((may_alias)) AliasedWord8;
template <int Width>
[[gnu::always_inline]] inline Word<Width> LoadWord(const uint8_t* p) {
  if constexpr (Width == 2) return __atomic_load_n(reinterpret_cast<const AliasedWord2*>(p), __ATOMIC_RELAXED);
  else if constexpr (Width == 4) return __atomic_load_n(reinterpret_cast<const AliasedWord4*>(p), __ATOMIC_RELAXED);
  else return __atomic_load_n(reinterpret_cast<const AliasedWord8*>(p), __ATOMIC_RELAXED);
}
template <int Width>
[[gnu::always_inline]] inline void StoreWord(uint8_t* p, Word<Width> v) {
  if constexpr (Width == 2) __atomic_store_n(reinterpret_cast<AliasedWord2*>(p), v, __ATOMIC_RELAXED);
  else if constexpr (Width == 4) __atomic_store_n(reinterpret_cast<AliasedWord4*>(p), v, __ATOMIC_RELAXED);
  else __atomic_store_n(reinterpret_cast<AliasedWord8*>(p), v, __ATOMIC_RELAXED);
}

template <int Width, bool Big>
[[gnu::always_inline]] inline Word<Width> ToMemoryOrder(Word<Width> v) {
  if constexpr (Big == (std::endian::native == std::endian::big)) return v;
  else if constexpr (Width == 2) return __builtin_bswap16(v);
  else if constexpr (Width == 4) return __builtin_bswap32(v);
  else return __builtin_bswap64(v);
}

template <int Width>
[[gnu::always_inline]] inline bool Aligned(const uint8_t* p) {
  return (reinterpret_cast<uintptr_t>(p) & (Width - 1)) == 0;
}

// An 8-byte value off its alignment: the two aligned words that hold its
// bytes, each read as one relaxed access, shifted together; the eight byte
// loads cost half again as much. (For narrower values the byte loads are as
// cheap.) The words stay inside the memory, whose start and size are
// multiples of 8.
template <bool Big>
[[gnu::always_inline]] inline uint64_t LoadSplit8(const uint8_t* p) {
  const unsigned skew = static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 7);  // 1..7
  const uint8_t* word = p - skew;
  // On this little-endian host the value's first byte ends up the lowest.
  const uint64_t v = LoadWord<8>(word) >> (8 * skew) | LoadWord<8>(word + 8) << (64 - 8 * skew);
  return ToMemoryOrder<8, Big>(v);
}

template <int Width, bool Big>
[[gnu::always_inline]] inline uint64_t LoadValue(const uint8_t* p) {
  if constexpr (Width > 1) {
    if (Aligned<Width>(p)) [[likely]]
      return ToMemoryOrder<Width, Big>(LoadWord<Width>(p));
    if constexpr (Width == 8 && std::endian::native == std::endian::little) return LoadSplit8<Big>(p);
  }
  return Load<Width, Big>(p, std::make_index_sequence<Width>{});
}

template <int Width, bool Big>
[[gnu::always_inline]] inline void StoreValue(uint8_t* p, uint64_t v) {
  if constexpr (Width > 1) {
    if (Aligned<Width>(p)) [[likely]] {
      StoreWord<Width>(p, ToMemoryOrder<Width, Big>(static_cast<Word<Width>>(v)));
      return;
    }
  }
  Store<Width, Big>(p, v, std::make_index_sequence<Width>{});
}

template <int Width, bool Big>
[[gnu::always_inline]] inline int64_t Read(int64_t address, int64_t mode, const char* name) {
  const Place place = Locate<Width, false>(address, mode, name);
  if (place.Status != 0) return place.Status;
  return static_cast<int64_t>(LoadValue<Width, Big>(place.Bytes));
}

template <int Width, bool Big>
[[gnu::always_inline]] inline int64_t Write(int64_t address, int64_t value, int64_t mode,
                                            const char* name) {
  const Place place = Locate<Width, true>(address, mode, name);
  if (place.Status != 0) return place.Status;
  StoreValue<Width, Big>(place.Bytes, static_cast<uint64_t>(value));
  return 0;
}

}  // namespace mmu_detail

inline int64_t mmu_GetByte(int64_t address, int64_t mode) {
  if (static_cast<uint64_t>(address) > static_cast<uint64_t>(mmu_topVM)) [[unlikely]]
    return mmu_detail::RangeFailure("mmu_GetByte", address);
  const uint32_t entry = mmu_GetEntry(address >> mmu_PageBits);
  const uint32_t kind = entry & 7;
  const uint64_t offset = (static_cast<uint64_t>(entry >> 8) << mmu_PageBits) |
                          (static_cast<uint64_t>(address) & static_cast<uint64_t>(mmu_PageMask));
  const uint64_t size = mmu_KindSize[kind];
  if (size == 0) [[unlikely]] return mmu_detail::GetByteOther(entry, offset, mode);
  if ((entry & (mmu_UserRead << ((mode & 1) * 2))) == 0) [[unlikely]] return -2;
  if (offset >= size) [[unlikely]] return -1;
  return mmu_detail::LoadByte(mmu_KindMemory[kind] + offset);
}
inline int64_t mmu_GetWord(int64_t address, int64_t mode) {
  return mmu_detail::Read<2, true>(address, mode, "mmu_GetWord");
}
inline int64_t mmu_GetLong(int64_t address, int64_t mode) {
  return mmu_detail::Read<4, true>(address, mode, "mmu_GetLong");
}
inline mmu_ExtendedValue mmu_GetExtended(int64_t address, int64_t mode) {
  const mmu_detail::Place place =
      mmu_detail::Locate<8, false>(address, mode, "mmu_GetExtended");
  if (place.Status != 0) return {place.Status, place.Status};
  return {static_cast<int64_t>(mmu_detail::LoadValue<8, true>(place.Bytes)), 0};
}
inline int64_t mmu_SetByte(int64_t address, int64_t value, int64_t mode) {
  return mmu_detail::Write<1, true>(address, value, mode, "mmu_SetByte");
}
inline int64_t mmu_SetWord(int64_t address, int64_t value, int64_t mode) {
  return mmu_detail::Write<2, true>(address, value, mode, "mmu_SetWord");
}
inline int64_t mmu_SetLong(int64_t address, int64_t value, int64_t mode) {
  return mmu_detail::Write<4, true>(address, value, mode, "mmu_SetLong");
}
inline int64_t mmu_SetExtended(int64_t address, int64_t value, int64_t mode) {
  return mmu_detail::Write<8, true>(address, value, mode, "mmu_SetExtended");
}
inline int64_t mmu_GetWordLittleEndin(int64_t address, int64_t mode) {
  return mmu_detail::Read<2, false>(address, mode, "mmu_GetWordLittleEndin");
}
inline int64_t mmu_GetLongLittleEndian(int64_t address, int64_t mode) {
  return mmu_detail::Read<4, false>(address, mode, "mmu_GetLongLittleEndian");
}
inline int64_t mmu_SetLongLittleEndian(int64_t address, int64_t value, int64_t mode) {
  return mmu_detail::Write<4, false>(address, value, mode, "mmu_SetLongLittleEndian");
}
// The bytes from address to the end of its page, when they are plain memory
// that the mode may read (or, with Write, write): where they lie and how many
// there are. Count 0 where a byte must go through the accessors instead
// (outside the address space, unmapped, refused, page-table or I/O memory),
// so that the accessor reports what is wrong. The block instructions move
// such runs at once rather than looking up every byte.
struct mmu_Run {
  uint8_t* Bytes = nullptr;
  uint64_t Count = 0;
};
template <bool Write>
inline mmu_Run mmu_DirectRun(int64_t address, int64_t mode) {
  if (static_cast<uint64_t>(address) > static_cast<uint64_t>(mmu_topVM)) return {};
  const uint32_t entry = mmu_GetEntry(address >> mmu_PageBits);
  const uint32_t kind = entry & 7;
  const uint64_t size = mmu_KindSize[kind];
  if (size == 0) return {};
  const uint32_t allow = (Write ? mmu_UserWrite : mmu_UserRead) << ((mode & 1) * 2);
  if ((entry & allow) == 0) return {};
  const uint64_t inPage = static_cast<uint64_t>(address) & static_cast<uint64_t>(mmu_PageMask);
  const uint64_t offset = (static_cast<uint64_t>(entry >> 8) << mmu_PageBits) | inPage;
  if (offset >= size) return {};
  const uint64_t toPageEnd = static_cast<uint64_t>(mmu_PageMask) - inPage + 1;
  return {mmu_KindMemory[kind] + offset, std::min(toPageEnd, size - offset)};
}

inline int64_t mmu_PeekByte(int64_t address) {
  const int64_t b = mmu_GetByte(address, 1);
  return b > 0 ? b : 0;
}
inline int64_t mmu_PokeByte(int64_t address, int64_t value) {
  return mmu_SetByte(address, value, 1);
}

}  // namespace tav
