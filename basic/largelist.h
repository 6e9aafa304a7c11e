// Memory for the lists of one compilation that can grow to many megabytes
// (the lines of one long statement, the blocks of the line store): room of
// 2 MiB and more is a mapping of its own in huge pages. A huge page costs
// one fault where small pages cost one for every 4 KiB, and the mapping goes
// back to the system whole when it is freed, so neither its pages nor its
// advice stay behind in the heap, where the small blocks that a later
// compilation put there would get a huge page each.
//
// Contract
// - bas_MapLarge(bytes) gives room for `bytes` rounded up to whole huge
//   pages (bas_LargeRoom), aligned to one, in huge pages as far as `bytes`
//   fill them; bas_UnmapLarge(p, bytes), with the same bytes, gives it
//   back. std::bad_alloc when the system refuses.
// - bas_LargeAllocator<T> allocates as std::allocator does below
//   bas_LargeBytes and maps from there on.
//
//   std::vector<Text, bas_LargeAllocator<Text>> lines;   // grows in huge pages
#pragma once

#include <cstddef>
#include <new>

namespace tav {

inline constexpr std::size_t bas_LargeBytes = std::size_t{1} << 21;  // one huge page

std::size_t bas_LargeRoom(std::size_t bytes);
void* bas_MapLarge(std::size_t bytes);
void bas_UnmapLarge(void* p, std::size_t bytes);

template <typename T>
class bas_LargeAllocator {
 public:
  using value_type = T;

  bas_LargeAllocator() = default;
  template <typename U>
  bas_LargeAllocator(const bas_LargeAllocator<U>&) noexcept {}  // NOLINT: rebinding keeps no state

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < bas_LargeBytes) return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    return static_cast<T*>(bas_MapLarge(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < bas_LargeBytes)
      ::operator delete(p, std::align_val_t{alignof(T)});
    else
      bas_UnmapLarge(p, bytes);
  }

  friend bool operator==(const bas_LargeAllocator&, const bas_LargeAllocator&) { return true; }
};

}  // namespace tav
