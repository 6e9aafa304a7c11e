// Corvanic on a realistic mix of statements, as programs are written:
// assignments with INTEGER, LONGINT and STRING expressions, array elements,
// single-line IF with PRINT, block IF/ELSE, WHILE, FOR, CASE, procedure and
// function calls, all inside procedures with parameters and locals.
// Measured at 100,000 and 1,000,000 source lines on both targets, without
// the printer, the .asm file and (unless the third argument says 2) the
// optimizer. Figures: source lines per second (items), the generated lines,
// and the peak memory of one compilation per generated line, taken in a
// child process so that nothing the benchmark process held before counts
// (goal: 200,000 lines/s and at most 40 bytes per generated line, linear in
// the program's size). BM_CompileMixAsB compiles the mix as "B" in the
// word processor does: optimizer at level 2, the report to the printer, the
// .asm file written (goal: 100,000 lines/s, at most 100 bytes per generated
// line, linear to 1,000,000 lines); BM_CompileLongExpression one assignment
// whose expression is that many bytes on one line, with "B"'s options
// (goal: 160 KB in under 0.3 s, in proportion to its length). Both empty the
// printer before each compilation, outside the timing: the reports of the
// benchmarks before would otherwise pile up in it, and every later
// compilation would copy them.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/state.h"
#include "basic_mix.h"
#include "screen/printer.h"
#include "tools/diag.h"

namespace {

const tav::Text& cachedProgram(int lines) {
  static std::map<int, tav::Text> programs;
  auto it = programs.find(lines);
  if (it == programs.end()) it = programs.emplace(lines, basic_MixProgram(lines)).first;
  return it->second;
}

// A compiler set up for the target with empty runtime headers in a folder
// of its own; the folder, removed by the caller.
std::filesystem::path quietCompiler(int64_t target, int64_t level) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavolia_basic_mix_bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Runtime65VU24.hdr.bas").flush();
  std::ofstream(dir / "Runtime68QZ64.hdr.bas").flush();
  tav::bas_SetStandardOptions(target);
  tav::asm_LibraryPath68x = dir.string() + "/";
  tav::asm_LibraryPath65x = dir.string() + "/";
  tav::bas_OptOptimize = level;
  tav::bas_OptPrinter = 0;
  tav::bas_OptAssemblySave = 0;
  return dir;
}

// The printer without the reports of earlier compilations.
void emptyPrinter() { tav::p_SetPrinter(std::string()); }

// Peak resident memory that one compilation adds, in bytes, measured in a
// child: freed memory of the parent is given back first, the high-water
// mark is reset, and the child compiles once. -1 when it cannot be measured.
double peakBytesOfOneCompile(const tav::Text& source, const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(fds[0]);
    tav::bas_Reset();
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = basic_mix::statusKiB("VmRSS:");
    tav::bas_Compile(source, path, 139);
    const int64_t peak = basic_mix::statusKiB("VmHWM:");
    const double bytes = before < 0 || peak < 0 ? -1.0 : static_cast<double>(peak - before) * 1024.0;
    if (write(fds[1], &bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  double bytes = -1;
  if (read(fds[0], &bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) bytes = -1;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return bytes;
}

// Arguments: source lines, target, optimization level.
void BM_CompileMix(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::filesystem::path dir = quietCompiler(state.range(1), state.range(2));
  tav::CaptureOutput quiet;
  const tav::Text& source = cachedProgram(lines);
  const std::string path = (dir / "mix.bas").string();
  // A small compilation first, so that the compiler's code is resident and
  // only the memory a compilation uses is measured.
  tav::bas_Compile(cachedProgram(1000), path, 139);
  const double peak = peakBytesOfOneCompile(source, path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tav::bas_Compile(source, path, 139));
    quiet.clear();
  }
  const auto generated = static_cast<double>(tav::bas_OutputLines.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * lines);
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  state.counters["generated"] = generated;
  state.counters["peakMiB"] = peak / (1024.0 * 1024.0);
  state.counters["bytesPerGenerated"] = peak / generated;
  tav::bas_Reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileMix)
    ->ArgNames({"lines", "target", "opt"})
    ->Args({100000, 2, 0})
    ->Args({100000, 3, 0})
    ->Args({1000000, 2, 0})
    ->Args({1000000, 3, 0})
    ->Args({100000, 2, 2})
    ->Args({100000, 3, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Arguments: source lines, target.
void BM_CompileMixAsB(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::filesystem::path dir = quietCompiler(state.range(1), 2);
  tav::bas_OptPrinter = 1;
  tav::bas_OptAssemblySave = 1;
  tav::CaptureOutput quiet;
  const tav::Text& source = cachedProgram(lines);
  const std::string path = (dir / "mix.bas").string();
  tav::bas_Compile(cachedProgram(1000), path, 139);
  emptyPrinter();
  const double peak = peakBytesOfOneCompile(source, path);
  for (auto _ : state) {
    state.PauseTiming();
    emptyPrinter();
    state.ResumeTiming();
    benchmark::DoNotOptimize(tav::bas_Compile(source, path, 139));
    quiet.clear();
  }
  emptyPrinter();
  const auto generated = static_cast<double>(tav::bas_OutputLines.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * lines);
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  state.counters["generated"] = generated;
  state.counters["peakMiB"] = peak / (1024.0 * 1024.0);
  state.counters["bytesPerGenerated"] = peak / generated;
  tav::bas_Reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileMixAsB)
    ->ArgNames({"lines", "target"})
    ->Args({100000, 2})
    ->Args({100000, 3})
    ->Args({1000000, 2})
    ->Args({1000000, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Arguments: bytes of the expression, target.
void BM_CompileLongExpression(benchmark::State& state) {
  const std::filesystem::path dir = quietCompiler(state.range(1), 2);
  tav::bas_OptPrinter = 1;
  tav::bas_OptAssemblySave = 1;
  tav::CaptureOutput quiet;
  const tav::Text source = basic_mix::longExpressionProgram(static_cast<int>(state.range(0)));
  const std::string path = (dir / "long.bas").string();
  for (auto _ : state) {
    state.PauseTiming();
    emptyPrinter();
    state.ResumeTiming();
    benchmark::DoNotOptimize(tav::bas_Compile(source, path, 139));
    quiet.clear();
  }
  emptyPrinter();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  tav::bas_Reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CompileLongExpression)
    ->ArgNames({"bytes", "target"})
    ->Args({40000, 3})
    ->Args({160000, 2})
    ->Args({160000, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
