// What operator new hands out while an AllocationMeter lives: the bytes in
// all, and the most held at once. For tests of work that must stay linear
// in its input or bounded whatever the input's length, measured in bytes
// rather than in time.
//
// Include this header in exactly one source file of a test binary: it
// replaces the binary's global operator new and delete (new[] and delete[],
// the sized and the nothrow forms reach them through the library's own
// definitions; the sized delete is given here).
//
//   AllocationMeter meter;
//   work();
//   EXPECT_LT(meter.total(), 64 * input.size());
#pragma once

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tav::testing {

inline std::atomic<bool> g_metering{false};   // a meter is running
inline std::atomic<int64_t> g_total{0};       // bytes handed out while it runs
inline std::atomic<int64_t> g_held{0};        // those, less what was given back meanwhile
inline std::atomic<int64_t> g_mostheld{0};    // the highest g_held reached

class AllocationMeter {
 public:
  AllocationMeter() {
    g_total = 0;
    g_held = 0;
    g_mostheld = 0;
    g_metering = true;
  }
  ~AllocationMeter() { g_metering = false; }
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  int64_t total() const { return g_total; }
  int64_t mostheld() const { return g_mostheld; }
};

}  // namespace tav::testing

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  if (tav::testing::g_metering) {
    const auto n = static_cast<int64_t>(malloc_usable_size(p));
    tav::testing::g_total += n;
    const int64_t held = tav::testing::g_held += n;
    int64_t most = tav::testing::g_mostheld;
    while (held > most && !tav::testing::g_mostheld.compare_exchange_weak(most, held)) {
    }
  }
  return p;
}

void operator delete(void* p) noexcept {
  if (p != nullptr && tav::testing::g_metering)
    tav::testing::g_held -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
// The library takes temporary buffers (stable_sort) with the nothrow form and
// gives them back with the sized one: both must come from the meter's heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
