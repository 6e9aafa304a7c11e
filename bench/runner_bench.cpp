// The program runner's own speed figure: whole runs of run65x and
// run68QZ64 (memory cleared, ROM loaded, program run to its end) on a
// page-0 loop, on a loop of 65VU24 .L instructions and on a 68QZ64 loop
// over registers; the counter "MIPS" is the figure the runner prints in its
// speed line.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/assembled_object.h"
#include "tools/diag.h"

namespace tav {
namespace {

// 16 x 256 x 256 passes of the body, counted by page-0 instructions only.
std::vector<std::string> loopSource(const std::string& body) {
  return {"CPU 65VU24", "ORG $0300",  "LDA #16", "STA $80", "LBL OUTER", "LDY #0", "LBL MID",
          "LDX #0",     "LBL INNER", body,      "DEX",      "BNE INNER", "DEY",    "BNE MID",
          "DEC $80",    "BNE OUTER", "RTS"};
}

// 4,000,000 passes of two register instructions, the count and the branch.
const std::vector<std::string> kLoop68 = {"CPU 68QZ64",  "ORG $1000",   "MOVE.X #4000000,R1", "CLR.X R2",
                                          "LBL LOOP",    "ADD.X R1,R2", "EOR.X R2,R3",        "SUB.X #1,R1",
                                          "BNE LOOP",    "RTS"};

// The object file of the source, assembled once per name; "" when it fails.
std::string sourceObject(const std::string& name, const std::vector<std::string>& lines) {
  static HeadlessBackend* backend = [] {
    auto* b = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(b));
    b->startMainThread();
    return b;
  }();
  (void)backend;
  const std::string dir = std::filesystem::temp_directory_path().string() + "/";
  const asm_AssembleResult r = assembleObject(dir, name, lines);
  return asm_ErrorCount == 0 ? r.ObjectPath : std::string();
}

std::string loopObject(const std::string& name, const std::string& body) {
  return sourceObject(name, loopSource(body));
}

// The MIPS figure of the speed line ("CPU 65VU24: 123,4 MIPS, ...").
double printedMips(const std::string& output, const std::string& cpu) {
  const std::string head = "CPU " + cpu + ": ";
  const std::size_t at = output.find(head);
  if (at == std::string::npos) return 0;
  std::string figure;
  for (std::size_t i = at + head.size(); i < output.size() && output[i] != ' '; ++i) {
    if (output[i] == ',') figure += '.';
    else if (output[i] != '.') figure += output[i];
  }
  return std::atof(figure.c_str());
}

void runLoop(benchmark::State& state, const std::string& name, const std::string& body) {
  const std::string object = loopObject(name, body);
  if (object.empty()) {
    state.SkipWithError("the loop does not assemble");
    return;
  }
  cpu65_ROMFolder = std::string(TAVOLIA_BUILT_ROMS) + "/test/";
  double mips = 0;
  for (auto _ : state) {
    CaptureOutput out;
    run65x(object, [] {});
    mips += printedMips(out.text(), "65VU24");
  }
  state.counters["MIPS"] = mips / static_cast<double>(state.iterations());
}

void BM_RunnerPageZeroLoop(benchmark::State& state) { runLoop(state, "bench_page0", "ADC #$01"); }
BENCHMARK(BM_RunnerPageZeroLoop)->Unit(benchmark::kMillisecond);

void BM_RunnerLongLoop(benchmark::State& state) { runLoop(state, "bench_long", "ADC.L #$01020304"); }
BENCHMARK(BM_RunnerLongLoop)->Unit(benchmark::kMillisecond);

void BM_Runner68QZ64RegisterLoop(benchmark::State& state) {
  const std::string object = sourceObject("bench_68", kLoop68);
  if (object.empty()) {
    state.SkipWithError("the loop does not assemble");
    return;
  }
  cpu68_ROMFolder = std::string(TAVOLIA_BUILT_ROMS) + "/";
  double mips = 0;
  for (auto _ : state) {
    CaptureOutput out;
    run68QZ64(object, [] {});
    mips += printedMips(out.text(), "68QZ64");
  }
  state.counters["MIPS"] = mips / static_cast<double>(state.iterations());
  cpu68_JoinCoreThreads();
}
BENCHMARK(BM_Runner68QZ64RegisterLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
