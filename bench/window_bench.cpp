// Speed of the window image: window 0 as the word processor uses it on a
// tall screen, 120 x 80 cells of 8 x 16 pixels at 24 bit (960 x 1280).
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "screen/font.h"
#include "screen/window.h"
#include "tools/diag.h"

namespace {

void BM_WindowImage24Bit120x80(benchmark::State& state) {
  using namespace tav;
  static bool ready = [] {
    CaptureOutput quiet;
    platform_setbackend(std::make_unique<HeadlessBackend>());
    t_AutoUpdateRunning = true;  // no redisplay task competing for the lock
    t_InitWindow(0, 24, false, 960, 1280, 8, 8, t_EmptyFont(), true);
    t_WindowVisible(0, true);
    return t_WindowReady(0);
  }();
  if (!ready) {
    state.SkipWithError("window 0 could not be initialised");
    return;
  }
  for (auto _ : state) {
    std::optional<PlatformImage> image = t_WindowImage(0);
    benchmark::DoNotOptimize(image);
  }
  t_VideoGuard g(t_VideoLock);
  state.counters["us_per_image"] =
      benchmark::Counter(static_cast<double>(t_WindowTable[0].UpdateDuration));
}
BENCHMARK(BM_WindowImage24Bit120x80)->Unit(benchmark::kMicrosecond);

}  // namespace
