// Speed of the window image at several sizes and depths, up to window 0 as
// the word processor uses it on a tall screen (960 x 1280 at 24 bit), each
// against a plain copy of the graphic block's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "screen/font.h"
#include "screen/window.h"
#include "tools/diag.h"

namespace {

using namespace tav;

// Window 0 at width x height x depth; false when it cannot be made.
bool makeWindow(int64_t width, int64_t height, int64_t depth) {
  static bool backend = [] {
    platform_setbackend(std::make_unique<HeadlessBackend>());
    t_AutoUpdateRunning = true;  // no redisplay task competing for the lock
    return true;
  }();
  benchmark::DoNotOptimize(backend);
  CaptureOutput quiet;
  t_InitWindow(0, depth, false, width, height, 8, 8, t_EmptyFont(), true);
  t_WindowVisible(0, true);
  return t_WindowReady(0);
}

void BM_WindowImage(benchmark::State& state) {
  const int64_t width = state.range(0), height = state.range(1), depth = state.range(2);
  if (!makeWindow(width, height, depth)) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  for (auto _ : state) {
    std::optional<PlatformImage> image = t_WindowImage(0);
    benchmark::DoNotOptimize(image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * depth / 8);
}

// The anchor: a copy of as many bytes as the graphic block holds.
void BM_WindowImageMemcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0) * state.range(1) * state.range(2) / 8);
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int64_t depth : {24, 32})
    for (auto [w, h] : {std::pair{320, 200}, std::pair{640, 480}, std::pair{960, 1280}}) b->Args({w, h, depth});
}
BENCHMARK(BM_WindowImage)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowImageMemcpy)->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
