// Memory manager: the page size, the standard maps of both processors, the
// mapping of further memory kinds, and the memories behind the page table.
// The accessors themselves are inline in mmu.h; here live only their slow
// paths (the logged range failure, page-table bytes and I/O slots).
//
//   mmu_Init(5, 8);                                   // 65 family: t_memory 1:1
//   mmu_AllocateHardware(3, 0x1000000, 0x2000000);    // ROM at $2000000
#include "vm/mmu.h"

#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include "screen/window.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/text.h"
#include "vm/ioslots.h"

namespace tav {

namespace {

std::once_flag cpuMemoryOnce;
std::once_flag romMemoryOnce;
std::once_flag terminalMemoryOnce;

// The memories hold $FF until written, 80 MiB of it, and filling them by
// hand cost the first machine start half a second. Instead one small block of
// $FF bytes is kept in a memory file, and every stretch of the memory maps
// that block privately: untouched bytes read as $FF from the one shared block,
// and a page is copied only when it is first written. Where the system
// refuses the mapping, the memory is an ordinary array filled by hand.
constexpr int64_t kFFBlockSize = 0x40000;  // 256 KiB; both memory sizes are multiples
bool cpuMemoryMapped = false;               // cpu_memory maps the block (else a plain array)

int ffBlockFile() {
  const int fd = ::memfd_create("tavolia-ff", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (::ftruncate(fd, kFFBlockSize) == 0) {
    void* block = ::mmap(nullptr, kFFBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (block != MAP_FAILED) {
      std::memset(block, 0xFF, kFFBlockSize);
      ::munmap(block, kFFBlockSize);
      return fd;
    }
  }
  ::close(fd);
  return -1;
}

uint8_t* mappedFF(int64_t size) {
  static const int fd = ffBlockFile();
  if (fd < 0) return nullptr;
  const auto bytes = static_cast<size_t>(size);
  void* area = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(area);
  for (int64_t at = 0; at < size; at += kFFBlockSize) {
    if (::mmap(start + at, kFFBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
      ::munmap(area, bytes);
      return nullptr;
    }
  }
  return start;
}

// size bytes of $FF, created once per memory and never freed; mapped tells
// which of the two ways it was made.
uint8_t* memoryOfFF(int64_t size, bool& mapped) {
  static_assert(mmu_CpuMemorySize % kFFBlockSize == 0 && mmu_RomMemorySize % kFFBlockSize == 0);
  if (uint8_t* area = mappedFF(size)) {
    mapped = true;
    return area;
  }
  mapped = false;
  auto* plain = new uint8_t[size];
  std::memset(plain, 0xFF, size);
  return plain;
}

// 65536 gives "65.536".
std::string withDots(int64_t value) { return formatnumber(value, 32, 1, true); }

}  // namespace

namespace mmu_detail {

int64_t RangeFailure(const char* name, int64_t address) {
  printparts(name, ": Address not in virtual address range ($", textstring(hex16text(address)),
             ")");
  return -1;
}

int64_t GetByteOther(uint32_t entry, uint64_t offset, int64_t mode) {
  const uint32_t kind = entry & 7;
  if (kind != mmu_KindPageTable && kind != mmu_KindIO) return -1;
  if ((entry & (mmu_UserRead << ((mode & 1) * 2))) == 0) return -2;
  if (kind == mmu_KindPageTable) {
    if (offset >= static_cast<uint64_t>(mmu_PageTableBytesServed)) return -1;
    const uint32_t word = mmu_GetEntry(static_cast<int64_t>(offset / 4));
    return (word >> (8 * (3 - (offset & 3)))) & 0xFF;
  }
  if (offset >= static_cast<uint64_t>(mmu_IOMemorySize)) return -1;
  return mmu_SlotRead(static_cast<int64_t>(offset >> 16), static_cast<int64_t>(offset & 0xFFFF));
}

}  // namespace mmu_detail

// 8-byte values off their alignment are read as the aligned words around
// them, so every memory starts and ends on a multiple of 8.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ % 8 == 0);
static_assert(mmu_CpuMemorySize % 8 == 0 && mmu_RomMemorySize % 8 == 0 && mmu_TerminalMemoryServed % 8 == 0);

void mmu_EnsureCpuMemory() {
  std::call_once(cpuMemoryOnce, [] {
    cpu_memory = memoryOfFF(mmu_CpuMemorySize, cpuMemoryMapped);
    mmu_KindMemory[mmu_KindCpu] = cpu_memory;
    mmu_KindSize[mmu_KindCpu] = mmu_CpuMemorySize;
  });
}

void mmu_EnsureRomMemory() {
  std::call_once(romMemoryOnce, [] {
    bool mapped = false;
    rom_memory = memoryOfFF(mmu_RomMemorySize, mapped);
    mmu_KindMemory[mmu_KindRom] = rom_memory;
    mmu_KindSize[mmu_KindRom] = mmu_RomMemorySize;
  });
}

namespace {

void bindTerminalMemory() {
  t_EnsureInitMemory();
  // t_memory is never resized after its set-up, so its bytes stay put.
  mmu_KindMemory[mmu_KindTerminal] = t_memory.data();
  mmu_KindSize[mmu_KindTerminal] = mmu_TerminalMemoryServed;
}

}  // namespace

void mmu_EnsureTerminalMemory() { std::call_once(terminalMemoryOnce, bindTerminalMemory); }

bool mmu_UseOwnTerminalMemory() {
  bool own = false;
  std::call_once(terminalMemoryOnce, [&] {
    // Anonymous pages cost nothing until they are written. Lives as long as
    // the process, like t_memory.
    void* bytes = mmap(nullptr, static_cast<std::size_t>(mmu_TerminalMemoryServed), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) {
      bindTerminalMemory();
      return;
    }
    mmu_KindMemory[mmu_KindTerminal] = static_cast<uint8_t*>(bytes);
    mmu_KindSize[mmu_KindTerminal] = mmu_TerminalMemoryServed;
    own = true;
  });
  return own;
}

bool mmu_Init(int64_t cpu, int64_t pageBits) {
  if (pageBits < 8 || pageBits > 32) {
    printraw("mmu_Init: Illegal page-size (" + std::to_string(pageBits) + " bit)");
    return false;
  }
  mmu_PageBits = pageBits;
  mmu_PageMask = (int64_t{1} << pageBits) - 1;
  mmu_topVM = (mmu_VirtualPages << pageBits) - 1;
  printparts("mmu_Init: MMU-page-size:    ", pageBits, " bit (", withDots(int64_t{1} << pageBits),
             " bytes), ", withDots(mmu_VirtualPages), " total pages = ",
             withDots((mmu_topVM + 1) >> 30), " giga-bytes virtual memory");

  if (cpu >= 0 && cpu <= 5) {
    mmu_EnsureTerminalMemory();
    const int64_t count = mmu_TerminalMemoryServed >> pageBits;
    printparts("mmu_Init: Available Memory: ", count, " pages t_memory (", count,
               " pages initialized), CPU65VU24");
    printparts("mmu_Init: Terminal-Memory:  ", textstring(hex6text(0)), "-",
               textstring(hex6text(0xFFFFFF)));
    for (int64_t i = 0; i < count; ++i)
      mmu_SetEntry(i, static_cast<uint32_t>(i << 8) | mmu_EntryTerminal);
    return true;
  }
  if (cpu == 6) {
    mmu_EnsureCpuMemory();
    // Kind-3 entries may be written by the 68QZ64's own MMU instructions.
    mmu_EnsureRomMemory();
    const int64_t count = mmu_CpuMemorySize >> pageBits;
    printparts("mmu_Init: Available Memory: ", withDots(count),
               " pages cpu_memory (256 pages initialized), CPU68QZ64");
    printparts("mmu_Init: CPU-Memory:       ", textstring(hex10text(0)), "-",
               textstring(hex10text(0x3FFFFFF)));
    for (int64_t i = 0; i < count; ++i)
      mmu_SetEntry(i, static_cast<uint32_t>(i << 8) | mmu_EntryCpu);
    return true;
  }
  printraw("mmu_Init: Illegal cpu (" + std::to_string(cpu) + ")");
  return false;
}

bool mmu_AllocateHardware(int64_t kind, int64_t size, int64_t start) {
  static constexpr const char* names[] = {"t_memory", "rom_memory", "mmu_memory", "io_memory"};
  static constexpr uint32_t entryValues[] = {mmu_EntryTerminal, mmu_EntryRom, mmu_EntryPageTable,
                                             mmu_EntryIO};
  if (kind < 2 || kind > 5) {
    printraw("mmu_Init: Illegal hardware index (" + std::to_string(kind) + ")");
    return false;
  }
  if (start < 0x10000) {
    printraw("mmu_Init: Start address must be greater than $FFFF ($" + textstring(hextext(start)) +
             ")");
    return false;
  }
  const int64_t pages = size >> mmu_PageBits;
  const int64_t first = start >> mmu_PageBits;
  // Each entry names its physical page in 24 bits, and the table ends
  // somewhere: a mapping that passes either would write outside the table or
  // alias pages, so it is refused whole.
  if (pages > 0 && (first + pages > mmu_PageTableEntries || pages > mmu_VirtualPages)) {
    printraw("mmu_Init: Hardware pages beyond the page table ($" + textstring(hextext(start)) +
             ", " + std::to_string(pages) + " pages)");
    return false;
  }
  const int64_t index = kind - 2;
  mmu_HardwareStart[index] = start;
  if (kind == mmu_KindTerminal) mmu_EnsureTerminalMemory();
  if (kind == mmu_KindRom) mmu_EnsureRomMemory();
  const std::string name = names[index];
  for (int64_t k = 0; k < pages; ++k) {
    mmu_SetEntry(first + k, static_cast<uint32_t>(k << 8) | entryValues[index]);
    printparts("mmu_AllocateHardware: ", name, " start = $", textstring(hextext(start)),
               ", Index #", k, ", page ", textstring(hex6text(first + k)), "/", pages,
               " set with ", name, ".");
  }
  if (kind == mmu_KindIO) mmu_InstallSlotHandlers();
  return true;
}

void mmu_ClearCpuMemory() {
  mmu_EnsureCpuMemory();
  // Fresh zero pages in place of the old ones: nothing to write, and the
  // memory a program leaves behind goes back to the system. The range stays
  // mapped throughout, so a concurrent reader sees old or new bytes.
  if (cpuMemoryMapped &&
      ::mmap(cpu_memory, mmu_CpuMemorySize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
             0) == cpu_memory)
    return;
  std::memset(cpu_memory, 0, mmu_CpuMemorySize);
}

void mmu_ResetMap() {
  // Handing the table's pages back to the kernel zeroes them without
  // touching (and so committing) the untouched ones.
  const uintptr_t begin = reinterpret_cast<uintptr_t>(mmu_memory);
  const uintptr_t end = begin + sizeof mmu_memory;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t innerBegin = (begin + page - 1) & ~(page - 1);
  const uintptr_t innerEnd = end & ~(page - 1);
  std::memset(mmu_memory, 0, innerBegin - begin);
  std::memset(reinterpret_cast<void*>(innerEnd), 0, end - innerEnd);
  if (madvise(reinterpret_cast<void*>(innerBegin), innerEnd - innerBegin, MADV_DONTNEED) != 0)
    std::memset(reinterpret_cast<void*>(innerBegin), 0, innerEnd - innerBegin);
  mmu_PageBits = 8;
  mmu_PageMask = 0xFF;
  mmu_topVM = 0xFFFFFFFF;
  for (int64_t& s : mmu_HardwareStart) s = -1;
}

}  // namespace tav
