// What a FUNCTION's RESULT costs per call, in emulated instructions, on the
// 65VU24 and on the 68QZ64 with the optimizer on: 10,000 calls of
// - Tail: RESULT is the last statement (its value goes back in the
//   accumulator as it always did);
// - After: the same RESULT followed by a statement (G=G+1): the value is
//   stored into the function's place and read back at its END;
// - Before: that statement first, then RESULT: the same work as After with
//   the RESULT last, so After - Before is what the place costs.
// Each function has a frame (its parameter). The counter "instructions" is
// the runner's count of the whole run; "per_call" divides it by the calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "corvanic_program.h"
#include "cpu65/state.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/events.h"
#include "screen/window.h"
#include "tests/text_window.h"
#include "tools/diag.h"

namespace tav {
namespace {

constexpr int kCalls = 10000;

std::vector<std::string> program(const std::vector<std::string>& body) {
  std::vector<std::string> lines = {"PROGRAM RESULTS", "INTEGER G,I,S", "FUNCTION F(N:INTEGER):INTEGER", "BEGIN"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.insert(lines.end(), {"END", "BEGIN", "FOR I=1 TO " + std::to_string(kCalls), "S=F(I)", "NEXT", "PRINT S;G",
                             "END"});
  return lines;
}

const std::vector<std::string> kTail = program({"RESULT N*2"});
const std::vector<std::string> kAfter = program({"RESULT N*2", "G=G+1"});
const std::vector<std::string> kBefore = program({"G=G+1", "RESULT N*2"});

void headlessWindow() {
  static bool ready = [] {
    useHeadlessDesktop(true);
    openTextWindow();
    return true;
  }();
  (void)ready;
}

void runProgram(benchmark::State& state, const std::string& name, const std::vector<std::string>& lines,
                int64_t target) {
  headlessWindow();
  const std::string object = corvanicObject(name, lines, target);
  if (object.empty()) {
    state.SkipWithError("the program does not compile or assemble");
    return;
  }
  cpu65_ROMFolder = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
  cpu68_ROMFolder = cpu65_ROMFolder;
  double count = 0;
  for (auto _ : state) {
    t_Event key;
    key.Value = 13;
    t_AppendKeyEvent(key);  // the key that the program's end waits for
    CaptureOutput out;
    run(object, [] {});
    count = runInstructions(out.text());
  }
  state.counters["instructions"] = count;
  state.counters["per_call"] = count / kCalls;
}

void BM_ResultTail65(benchmark::State& state) { runProgram(state, "bench_result_tail", kTail, 2); }
BENCHMARK(BM_ResultTail65)->Unit(benchmark::kMillisecond);
void BM_ResultAfter65(benchmark::State& state) { runProgram(state, "bench_result_after", kAfter, 2); }
BENCHMARK(BM_ResultAfter65)->Unit(benchmark::kMillisecond);
void BM_ResultBefore65(benchmark::State& state) { runProgram(state, "bench_result_before", kBefore, 2); }
BENCHMARK(BM_ResultBefore65)->Unit(benchmark::kMillisecond);

void BM_ResultTail68(benchmark::State& state) { runProgram(state, "bench_result_tail68", kTail, 3); }
BENCHMARK(BM_ResultTail68)->Unit(benchmark::kMillisecond);
void BM_ResultAfter68(benchmark::State& state) { runProgram(state, "bench_result_after68", kAfter, 3); }
BENCHMARK(BM_ResultAfter68)->Unit(benchmark::kMillisecond);
void BM_ResultBefore68(benchmark::State& state) { runProgram(state, "bench_result_before68", kBefore, 3); }
BENCHMARK(BM_ResultBefore68)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
