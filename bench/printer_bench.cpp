// Printer output speed: bytes appended one at a time (an emulated program's
// output slot) and report lines appended as pieces. The cost per byte must
// not grow with the text already in the buffer: compare the per-item times
// of the ranges.
#include <benchmark/benchmark.h>

#include <string>

#include "screen/printer.h"

namespace {

// Appends state.range(0) single bytes to an empty buffer.
void printerBytes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    tav::p_ResetPrinterState();
    state.ResumeTiming();
    for (int64_t i = 0; i < state.range(0); ++i) tav::p_PrinterAppend(std::string_view("x", 1));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(printerBytes)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 20);

// Appends state.range(0) report lines of 80 characters.
void printerLines(benchmark::State& state) {
  const std::string line = std::string(79, '-') + "\r";
  for (auto _ : state) {
    state.PauseTiming();
    tav::p_ResetPrinterState();
    state.ResumeTiming();
    for (int64_t i = 0; i < state.range(0); ++i) tav::p_PrinterAppend(std::string_view(line));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(printerLines)->Arg(1 << 8)->Arg(1 << 12)->Arg(1 << 16);

}  // namespace
