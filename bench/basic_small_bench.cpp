// Corvanic on a small program: a 7-line program compiled against the real
// runtime library of each target, as the word processor's "B" compiles it
// (its options, the optimizer on; no printer, no .asm file written). The
// runtime's names are taken from its sources once and kept with their
// bytes while the sources hold those bytes, so the later compiles read the
// sources but only the first splits them into names:
// - BM_CompileSmallProgram: the second and later compiles.
// - BM_CompileSmallProgramFirst: each compile as the first, the runtime's
//   sources changed before it (outside the timing).
// - BM_ReadRuntimeNames / ...First: what reading the runtime's names alone
//   costs a compile, kept and read anew (goal: kept, under 0.3 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/reserved.h"
#include "basic/state.h"
#include "tools/diag.h"

namespace {

const tav::Text kSmallProgram(
    "PROGRAM SMALL\r"
    "INTEGER I\r"
    "BEGIN\r"
    "FOR I=1 TO 10\r"
    "PRINT I\r"
    "NEXT\r"
    "END\r");

const char* runtimeName(int64_t target) { return target == 3 ? "Runtime68QZ64" : "Runtime65VU24"; }

// A copy of the runtime library in a folder of its own, so that its sources
// can be touched; removed by the caller.
std::filesystem::path libraryCopy(const char* folder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy(std::filesystem::path(TAVOLIA_SOURCE_DIR) / "resources" / "CorvanicLibrary", dir,
                        std::filesystem::copy_options::recursive);
  return dir;
}

void setUpCompiler(int64_t target, const std::filesystem::path& library) {
  tav::bas_SetStandardOptions(target);
  tav::asm_LibraryPath65x = library.string() + "/";
  tav::asm_LibraryPath68x = library.string() + "/";
  tav::bas_OptPrinter = 0;
  tav::bas_OptAssemblySave = 0;
}

// New bytes for the target's runtime sources, different at each call: a
// comment line at their end that counts the calls, so the kept names no
// longer belong to them.
void touchRuntime(const std::filesystem::path& library, int64_t target) {
  static uint64_t count = 0;
  static std::map<std::string, std::uintmax_t> original;  // each source's size as copied
  ++count;
  for (const char* suffix : {".asm", ".sym.asm"}) {
    const std::string path = (library / (std::string(runtimeName(target)) + suffix)).string();
    const auto it = original.try_emplace(path, std::filesystem::file_size(path)).first;
    std::filesystem::resize_file(path, it->second);
    std::ofstream(path, std::ios::app | std::ios::binary) << "; " << count << "\r";
  }
}

void BM_CompileSmallProgram(benchmark::State& state) {
  const int64_t target = state.range(0);
  const std::filesystem::path library = libraryCopy("tavolia_basic_small_bench");
  setUpCompiler(target, library);
  tav::CaptureOutput quiet;
  const std::string source = (library / "small.bas").string();
  tav::bas_Compile(kSmallProgram, source, 139);
  for (auto _ : state) benchmark::DoNotOptimize(tav::bas_Compile(kSmallProgram, source, 139));
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  std::filesystem::remove_all(library);
}
BENCHMARK(BM_CompileSmallProgram)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_CompileSmallProgramFirst(benchmark::State& state) {
  const int64_t target = state.range(0);
  const std::filesystem::path library = libraryCopy("tavolia_basic_small_bench");
  setUpCompiler(target, library);
  tav::CaptureOutput quiet;
  const std::string source = (library / "small.bas").string();
  for (auto _ : state) {
    state.PauseTiming();
    touchRuntime(library, target);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tav::bas_Compile(kSmallProgram, source, 139));
  }
  state.counters["errors"] = static_cast<double>(tav::bas_ErrorCount);
  std::filesystem::remove_all(library);
}
BENCHMARK(BM_CompileSmallProgramFirst)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ReadRuntimeNames(benchmark::State& state) {
  const int64_t target = state.range(0);
  const bool first = state.range(1) != 0;
  const std::filesystem::path library = libraryCopy("tavolia_basic_small_bench");
  const std::string header = (library / (std::string(runtimeName(target)) + ".hdr.bas")).string();
  tav::CaptureOutput quiet;
  tav::bas_ReadRuntimeNames(header);
  for (auto _ : state) {
    state.PauseTiming();
    tav::bas_RuntimeNames.clear();
    if (first) touchRuntime(library, target);
    state.ResumeTiming();
    tav::bas_ReadRuntimeNames(header);
  }
  state.counters["names"] = static_cast<double>(tav::bas_RuntimeNames.size());
  std::filesystem::remove_all(library);
}
BENCHMARK(BM_ReadRuntimeNames)
    ->ArgsProduct({{2, 3}, {0, 1}})
    ->ArgNames({"target", "first"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
