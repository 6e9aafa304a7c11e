// Corvanic speed: source lines per second compiling a generated program of
// 10,000 lines with 500 procedures and 2,000 global variables, without the
// optimizer, the printer or the .asm file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/state.h"
#include "tools/diag.h"

namespace {

const tav::Text& program() {
  static const tav::Text text = [] {
    std::string s = "PROGRAM BENCH\r";
    int lines = 1;
    for (int g = 0; g < 2000; ++g, ++lines) s += "INTEGER G" + std::to_string(g) + "\r";
    for (int p = 0; p < 500; ++p) {
      s += "PROCEDURE P" + std::to_string(p) + "\rBEGIN\r";
      for (int k = 0; k < 10; ++k) s += "  G" + std::to_string((p * 10 + k) % 2000) + " = G" + std::to_string(k) + " + 1\r";
      s += "END\r";
      lines += 13;
    }
    s += "BEGIN\r";
    for (int n = 0; lines < 9999; ++n, ++lines) s += std::to_string(n * 10) + " LOOP" + std::to_string(n) + ":\r";
    s += "END\r";
    return tav::Text(s);
  }();
  return text;
}

void BM_CompileLines(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavolia_basic_bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Runtime65VU24.hdr.bas").flush();
  tav::bas_SetStandardOptions(2);
  tav::asm_LibraryPath68x = dir.string() + "/";
  tav::bas_OptOptimize = 0;
  tav::bas_OptPrinter = 0;
  tav::bas_OptAssemblySave = 0;
  tav::CaptureOutput quiet;
  const tav::Text& source = program();
  for (auto _ : state) benchmark::DoNotOptimize(tav::bas_Compile(source, (dir / "bench.bas").string(), 139));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileLines)->Unit(benchmark::kMillisecond);

}  // namespace
