// Compiles the realistic mix (bench/basic_mix.h) of a given number of source
// lines once for a target, for counting host instructions with callgrind or
// looking at memory with heaptrack, beside BM_CompileMix. Prints the
// generated lines, a hash of the generated text (it must not change when the
// compiler is made faster), the peak resident memory the compilation added
// and its bytes per generated line, and the compilation's wall and CPU time
// (on a busy machine the CPU time is the figure to compare).
//
//   basic_mix_count 100000 2      # 65VU24
//   basic_mix_count 1000000 3     # 68QZ64
//   basic_mix_count 100000 3 B    # with "B"'s options: optimizer 2, printer on, .asm written
//   basic_mix_count 160000 3 X    # one assignment whose expression has that many bytes, "B"'s options
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/state.h"
#include "bench/basic_mix.h"
#include "screen/printer.h"
#include "tools/diag.h"

namespace {

// CPU time of the process so far, user and system, in seconds.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tav;
  const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int64_t target = argc > 2 ? std::atoll(argv[2]) : 2;
  const std::string mode = argc > 3 ? argv[3] : "";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tavolia_basic_mix_count_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Runtime65VU24.hdr.bas").flush();
  std::ofstream(dir / "Runtime68QZ64.hdr.bas").flush();
  bas_SetStandardOptions(target);
  asm_LibraryPath68x = dir.string() + "/";
  asm_LibraryPath65x = dir.string() + "/";
  const bool asB = mode == "B" || mode == "X";
  bas_OptOptimize = asB ? 2 : 0;
  bas_OptPrinter = asB ? 1 : 0;
  bas_OptAssemblySave = asB ? 1 : 0;
  const std::string path = (dir / "mix.bas").string();
  const Text source = mode == "X" ? basic_mix::longExpressionProgram(lines) : basic_MixProgram(lines);
  int64_t before = 0;
  double seconds = 0;
  double cpu = 0;
  bas_CompileResult result;
  {
    CaptureOutput quiet;
    // A small compilation first, as the benchmark does, so that the
    // compiler's code is resident and only the compilation's memory counts.
    bas_Compile(basic_MixProgram(1000), path, 139);
    p_SetPrinter(std::string());  // the printer as before the first report
    bas_Reset();
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    before = basic_mix::statusKiB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    result = bas_Compile(source, path, 139);
    cpu = cpuSeconds() - cpuStart;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const int64_t peak = basic_mix::statusKiB("VmHWM:");
  const auto generated = static_cast<double>(bas_OutputLines.size());
  std::printf("errors %lld generated %.0f hash %016llx bytes %zu\n", static_cast<long long>(bas_ErrorCount),
              generated, static_cast<unsigned long long>(fnv1a(result.Assembly.Elements)),
              result.Assembly.Elements.size());
  std::printf("peak %.1f MiB, %.1f bytes per generated line, %.0f lines/s, %.3f s; CPU %.3f s, %.0f lines/s of CPU\n",
              (peak - before) / 1024.0, (peak - before) * 1024.0 / generated, lines / seconds, seconds, cpu,
              lines / cpu);
  std::filesystem::remove_all(dir);
  return bas_ErrorCount == 0 ? 0 : 1;
}
