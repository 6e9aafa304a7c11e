// Host memory hints; see hostmemory.h.
#include "tools/hostmemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tav {

void preferlargepages(const void* p, std::size_t bytes) {
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  if (p == nullptr || bytes < kLargePage) return;
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Whole pages around the region: the advice is per page and changes only
  // how pages are backed, so the neighbours of a partial page keep their bytes.
  const auto begin = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes + page - 1) & ~(page - 1);
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace tav
