// Text output speed: glyphs per second of t_PrintSymbol at 24 and 4 bit, and
// a full redraw of a 120 x 80 cell window (the word processor's screen) a
// cell per call, the same with the lock held around it (as the word
// processor draws), and a row per call, against a copy of the block.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "screen/output.h"
#include "screen/window.h"
#include "tools/diag.h"

namespace {

tav::t_Font benchFont() {
  tav::t_Font f = tav::t_EmptyFont();
  f.Format = 2;
  f.Start = 0;
  f.End = 255;
  f.Width = 8;
  f.Height = 16;
  f.Data.resize(256 * 8 * 16);
  for (std::size_t i = 0; i < f.Data.size(); ++i) f.Data[i] = static_cast<uint8_t>(i * 37 + i / 8 * 13);
  return f;
}

// Window 0 of 120 x 80 cells at the given depth, silently, without auto-update.
void setUp(int64_t depth) {
  tav::CaptureOutput quiet;
  tav::t_AutoUpdateRunning = true;  // no redisplay task competes for the lock
  tav::t_InitWindow(0, depth, false, 120 * 8, 80 * 16, 8, 8, benchFont(), true);
}

void glyphs(benchmark::State& state) {
  setUp(state.range(0));
  int64_t n = 0;
  for (auto _ : state) {
    tav::t_PrintSymbol(0, static_cast<uint8_t>(n), static_cast<uint8_t>(n * 7), n % 120 + 1,
                       n / 120 % 80 + 1);
    ++n;
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(glyphs)->Arg(24)->Arg(4)->Name("t_PrintSymbol/glyphs_at_depth");

// Every cell of window 0 once, a call per cell.
void redrawEveryCell() {
  for (int64_t r = 1; r <= 80; ++r)
    for (int64_t c = 1; c <= 120; ++c) tav::t_PrintSymbol(0, static_cast<uint8_t>(r * 120 + c), 0x0F, c, r);
}

void fullRedraw(benchmark::State& state) {
  setUp(state.range(0));
  for (auto _ : state) redrawEveryCell();
  state.SetItemsProcessed(state.iterations() * 120 * 80);
}
BENCHMARK(fullRedraw)->Arg(24)->Arg(32)->Name("t_PrintSymbol/full_redraw_120x80")->Unit(benchmark::kMicrosecond);

// The same redraw with the video lock held around it, as the word
// processor's screen redraw calls it.
void fullRedrawLocked(benchmark::State& state) {
  setUp(state.range(0));
  for (auto _ : state) {
    tav::t_VideoGuard guard(tav::t_VideoLock);
    redrawEveryCell();
  }
  state.SetItemsProcessed(state.iterations() * 120 * 80);
}
BENCHMARK(fullRedrawLocked)->Arg(24)->Arg(32)->Name("t_PrintSymbol/full_redraw_locked_120x80")->Unit(benchmark::kMicrosecond);

// The same redraw a row of cells per call, as the toolkit's redraw loops
// draw (t_SetScreen, clearing, lo-res graphics).
void fullRedrawRows(benchmark::State& state) {
  setUp(state.range(0));
  std::vector<uint8_t> codes(120);
  for (auto _ : state) {
    for (int64_t r = 1; r <= 80; ++r) {
      for (int64_t c = 1; c <= 120; ++c) codes[static_cast<std::size_t>(c - 1)] = static_cast<uint8_t>(r * 120 + c);
      tav::t_PrintSymbols(0, codes.data(), 120, 0x0F, 1, r);
    }
  }
  state.SetItemsProcessed(state.iterations() * 120 * 80);
}
BENCHMARK(fullRedrawRows)->Arg(24)->Arg(32)->Name("t_PrintSymbols/full_redraw_120x80")->Unit(benchmark::kMicrosecond);

// The anchor: a plain copy of as many bytes as the redraw writes.
void redrawMemcpy(benchmark::State& state) {
  const std::size_t bytes = std::size_t{120 * 8} * (80 * 16) * static_cast<std::size_t>(state.range(0)) / 8;
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(redrawMemcpy)->Arg(24)->Arg(32)->Name("memcpy/full_redraw_block_120x80")->Unit(benchmark::kMicrosecond);

}  // namespace
