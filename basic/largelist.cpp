// Memory for large lists; see largelist.h.
#include "basic/largelist.h"

#include <sys/mman.h>

#include <cstdint>

#include "tools/hostmemory.h"

namespace tav {

std::size_t bas_LargeRoom(std::size_t bytes) {
  return (bytes + bas_LargeBytes - 1) & ~(bas_LargeBytes - 1);
}

void* bas_MapLarge(std::size_t bytes) {
  const std::size_t room = bas_LargeRoom(bytes);
  if (room < bytes || room == 0 || room > SIZE_MAX - bas_LargeBytes) throw std::bad_alloc();
  // Mapped one huge page longer, then cut to the aligned part.
  void* p = mmap(nullptr, room + bas_LargeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const auto aligned = (start + bas_LargeBytes - 1) & ~(std::uintptr_t{bas_LargeBytes} - 1);
  if (aligned != start) munmap(p, aligned - start);
  if (const std::size_t after = bas_LargeBytes - (aligned - start); after != 0)
    munmap(reinterpret_cast<void*>(aligned + room), after);
  // Huge pages only where `bytes` fill them: the room behind is touched in
  // small pages, if at all, so a list a little over a huge page does not
  // cost two.
  preferlargepages(reinterpret_cast<void*>(aligned), bytes);
  return reinterpret_cast<void*>(aligned);
}

void bas_UnmapLarge(void* p, std::size_t bytes) {
  if (p != nullptr) munmap(p, bas_LargeRoom(bytes));
}

}  // namespace tav
