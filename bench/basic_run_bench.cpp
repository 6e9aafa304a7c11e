// Corvanic programs on the 65VU24 and on the 68QZ64, compiled, assembled and run end to end
// through the runtime library: the sieve of primes below 10,000, the
// recursive LONGINT factorial and 20,000 GOSUBs 200 deep (each with its
// stack check). Each iteration is one whole run (memory
// cleared, ROM loaded, program to its end); the counter "instructions" is
// the runner's count of the run.
//
// What a FUNCTION's RESULT costs, with the optimizer on: 10,000 calls of a
// function with a frame whose RESULT is its last statement (Tail: the value
// goes back in the accumulator as it always did), is followed by a
// statement (After: it is stored into the function's place and read back at
// its END) or follows that statement (Before: the same work with the RESULT
// last, so After - Before is what the place costs); and FIB(15), a
// recursive function whose every return comes straight from a RESULT
// (RecursiveTail: 1,973 calls, no place either). "per_call" divides the
// instructions by the calls. InlineLoop: 2,000 turns of a loop that ends in
// an INLINE line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "corvanic_program.h"
#include "cpu65/state.h"
#include "cpu68/state.h"
#include "machine/runner.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/events.h"
#include "screen/font.h"
#include "screen/window.h"
#include "tests/text_window.h"
#include "tools/diag.h"

namespace tav {
namespace {

const std::vector<std::string> kSieve = {
    "@OPTIMIZEREDUNDANT", "PROGRAM SIEVE", "INTEGER I,J,N", "BEGIN", "FOR I=2 TO 9999", "POKE 24576+I,1", "NEXT",
    "FOR I=2 TO 99", "IF PEEK(24576+I)=1", "J=I*I", "WHILE J<10000", "POKE 24576+J,0", "J=J+I", "ENDWHILE", "ENDIF",
    "NEXT", "FOR I=2 TO 9999", "IF PEEK(24576+I)=1 THEN N=N+1", "NEXT", "PRINT N", "END"};

const std::vector<std::string> kFactorial = {
    "@OPTIMIZEREDUNDANT", "PROGRAM FACTORIAL", "FUNCTION FACT(N:LONGINT):LONGINT", "BEGIN",
    "IF N<=1", "RESULT 1", "ELSE", "RESULT N*FACT(N-1)", "ENDIF", "END", "BEGIN", "PRINT FACT(10)", "END"};

const std::vector<std::string> kGosub = {
    "@OPTIMIZEREDUNDANT", "PROGRAM GOSUBS", "INTEGER I,D", "LONGINT N", "BEGIN", "N=0", "FOR I=1 TO 100", "D=0",
    "GOSUB TIEF", "N=N+D", "NEXT", "PRINT N", "EXITPROGRAM", "TIEF:", "D=D+1", "IF D<200 THEN GOSUB TIEF", "RETURN",
    "END"};

// A headless window 0 for the programs' output, made once.
void headlessWindow() {
  static bool ready = [] {
    useHeadlessDesktop(true);
    openTextWindow();
    return true;
  }();
  (void)ready;
}

// The object file of the program, compiled and assembled once; "" on failure.
// target: 2 the 65VU24, 3 the 68QZ64.
std::string programObject(const std::string& name, const std::vector<std::string>& lines, int64_t target) {
  headlessWindow();
  return corvanicObject(name, lines, target);
}

void runProgram(benchmark::State& state, const std::string& name, const std::vector<std::string>& lines,
                int64_t target, int calls = 0) {
  const std::string object = programObject(name, lines, target);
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
  if (calls > 0) state.counters["per_call"] = count / calls;
}

constexpr int kCalls = 10000;

std::vector<std::string> resultProgram(const std::vector<std::string>& body) {
  std::vector<std::string> lines = {"PROGRAM RESULTS", "INTEGER G,I,S", "FUNCTION F(N:INTEGER):INTEGER", "BEGIN"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.insert(lines.end(), {"END", "BEGIN", "FOR I=1 TO " + std::to_string(kCalls), "S=F(I)", "NEXT", "PRINT S;G",
                             "END"});
  return lines;
}

const std::vector<std::string> kTail = resultProgram({"RESULT N*2"});
const std::vector<std::string> kAfter = resultProgram({"RESULT N*2", "G=G+1"});
const std::vector<std::string> kBefore = resultProgram({"G=G+1", "RESULT N*2"});

const std::vector<std::string> kFib = {"PROGRAM FIBONACCI", "FUNCTION FIB(N:INTEGER):INTEGER", "BEGIN", "IF N<2",
                                       "RESULT N", "ELSE", "RESULT FIB(N-1)+FIB(N-2)", "ENDIF", "END", "BEGIN",
                                       "PRINT FIB(15)", "END"};
constexpr int kFibCalls = 1973;  // FIB(15) calls FIB 2 * FIB(16) - 1 times

// A loop whose last statement before NEXT is an INLINE line, with the
// optimizer on: the lines before it are optimized as any others, only
// without changing what it finds in the registers and flags.
const std::vector<std::string> kInlineLoop = {"@OPTIMIZEON", "PROGRAM INLINELOOP", "INTEGER I,B,S", "BEGIN",
                                              "FOR I=1 TO 2000", "B=B+1", "S=S+B", "INLINE NOP", "NEXT",
                                              "PRINT S", "END"};

void BM_BasicSieve65(benchmark::State& state) { runProgram(state, "bench_sieve", kSieve, 2); }
BENCHMARK(BM_BasicSieve65)->Unit(benchmark::kMillisecond);

void BM_BasicFactorial65(benchmark::State& state) { runProgram(state, "bench_factorial", kFactorial, 2); }
BENCHMARK(BM_BasicFactorial65)->Unit(benchmark::kMillisecond);

void BM_BasicGosub65(benchmark::State& state) { runProgram(state, "bench_gosub", kGosub, 2); }
BENCHMARK(BM_BasicGosub65)->Unit(benchmark::kMillisecond);

void BM_BasicSieve68(benchmark::State& state) { runProgram(state, "bench_sieve68", kSieve, 3); }
BENCHMARK(BM_BasicSieve68)->Unit(benchmark::kMillisecond);

void BM_BasicFactorial68(benchmark::State& state) { runProgram(state, "bench_factorial68", kFactorial, 3); }
BENCHMARK(BM_BasicFactorial68)->Unit(benchmark::kMillisecond);

void BM_BasicGosub68(benchmark::State& state) { runProgram(state, "bench_gosub68", kGosub, 3); }
BENCHMARK(BM_BasicGosub68)->Unit(benchmark::kMillisecond);

void BM_ResultTail65(benchmark::State& state) { runProgram(state, "bench_result_tail", kTail, 2, kCalls); }
BENCHMARK(BM_ResultTail65)->Unit(benchmark::kMillisecond);
void BM_ResultAfter65(benchmark::State& state) { runProgram(state, "bench_result_after", kAfter, 2, kCalls); }
BENCHMARK(BM_ResultAfter65)->Unit(benchmark::kMillisecond);
void BM_ResultBefore65(benchmark::State& state) { runProgram(state, "bench_result_before", kBefore, 2, kCalls); }
BENCHMARK(BM_ResultBefore65)->Unit(benchmark::kMillisecond);

void BM_ResultTail68(benchmark::State& state) { runProgram(state, "bench_result_tail68", kTail, 3, kCalls); }
BENCHMARK(BM_ResultTail68)->Unit(benchmark::kMillisecond);
void BM_ResultAfter68(benchmark::State& state) { runProgram(state, "bench_result_after68", kAfter, 3, kCalls); }
BENCHMARK(BM_ResultAfter68)->Unit(benchmark::kMillisecond);
void BM_ResultBefore68(benchmark::State& state) { runProgram(state, "bench_result_before68", kBefore, 3, kCalls); }
BENCHMARK(BM_ResultBefore68)->Unit(benchmark::kMillisecond);

void BM_ResultRecursiveTail65(benchmark::State& state) { runProgram(state, "bench_result_fib", kFib, 2, kFibCalls); }
BENCHMARK(BM_ResultRecursiveTail65)->Unit(benchmark::kMillisecond);
void BM_ResultRecursiveTail68(benchmark::State& state) { runProgram(state, "bench_result_fib68", kFib, 3, kFibCalls); }
BENCHMARK(BM_ResultRecursiveTail68)->Unit(benchmark::kMillisecond);

void BM_InlineLoop65(benchmark::State& state) { runProgram(state, "bench_inline_loop", kInlineLoop, 2); }
BENCHMARK(BM_InlineLoop65)->Unit(benchmark::kMillisecond);
void BM_InlineLoop68(benchmark::State& state) { runProgram(state, "bench_inline_loop68", kInlineLoop, 3); }
BENCHMARK(BM_InlineLoop68)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
