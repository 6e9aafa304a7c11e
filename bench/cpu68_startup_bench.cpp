// The first 68QZ64 start in a process, as the word processor pays it at every
// start: cpu68_Init(false) with nothing of the machine set up yet. Only a
// fresh process shows that cost, so every iteration starts this executable
// again; the child runs only its own benchmark, which times its first
// cpu68_Init, prints the nanoseconds on a marked line and ends the process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

#include "cpu68/machine.h"
#include "tools/diag.h"

namespace tav {
namespace {

constexpr const char* kChildVariable = "TAVOLIA_BENCH_FIRST_CPU68_INIT";
constexpr const char* kMarker = "first-cpu68-init-ns ";

// In the child: the first cpu68_Init of the process, timed once.
void BM_Cpu68FirstInitChild(benchmark::State& state) {
  for (auto _ : state) {
  }
  OutputSink previous = setoutputsink([](std::string_view) {});
  const auto start = std::chrono::steady_clock::now();
  cpu68_Init(false);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  cpu68_JoinCoreThreads();
  setoutputsink(previous);
  std::printf("%s%lld\n", kMarker, static_cast<long long>(ns));
  std::fflush(stdout);
  std::_Exit(0);
}

// In the parent: one fresh process per iteration, its own figure as the time.
void BM_Cpu68FirstInit(benchmark::State& state) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    state.SkipWithError("no path to this executable");
    return;
  }
  self[n] = 0;
  const std::string command = std::string(kChildVariable) + "=1 '" + self +
                              "' --benchmark_filter='^Cpu68FirstInitChild/' 2>/dev/null";
  for (auto _ : state) {
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) {
      state.SkipWithError("cannot start the child process");
      return;
    }
    long long ns = -1;
    char line[512];
    while (std::fgets(line, sizeof line, child))
      if (std::strncmp(line, kMarker, std::strlen(kMarker)) == 0) ns = std::atoll(line + std::strlen(kMarker));
    ::pclose(child);
    if (ns < 0) {
      state.SkipWithError("the child gave no figure");
      return;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
  }
}

// Registered by name in the child only, so a normal run lists just the parent.
const bool registered = [] {
  if (std::getenv(kChildVariable))
    benchmark::RegisterBenchmark("Cpu68FirstInitChild", BM_Cpu68FirstInitChild)->Iterations(1);
  else
    benchmark::RegisterBenchmark("BM_Cpu68FirstInit", BM_Cpu68FirstInit)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace tav
