// Corvanic programs on the 65VU24 and on the 68QZ64, compiled, assembled and run end to end
// through the runtime library: the sieve of primes below 10,000 and the
// recursive LONGINT factorial. Each iteration is one whole run (memory
// cleared, ROM loaded, program to its end); the counter "instructions" is
// the runner's count of the run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/hooks.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/state.h"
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
  const std::string dir = std::filesystem::temp_directory_path().string() + "/";
  std::string source;
  for (const std::string& l : lines) source += l + "\r";
  CaptureOutput quiet;
  bas_SetStandardOptions(target);  // resets the assembler's defaults too
  bas_Target = target;
  asm_SetCPU(target == 3 ? "68QZ64" : "65VU24");
  asm_LibraryPath65x = std::string(TAVOLIA_SOURCE_DIR) + "/resources/CorvanicLibrary/";
  asm_LibraryPath68x = asm_LibraryPath65x;
  bas_OptPrinter = 0;
  bas_Compile(Text(source), dir + name + ".bas", 139);
  if (bas_ErrorCount != 0) return "";
  std::ifstream in(dir + name + ".asm", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 1;
  const asm_AssembleResult r = asm_Assemble(Text(text.str()), dir + name + ".asm", 139);
  return asm_ErrorCount == 0 ? r.ObjectPath : std::string();
}

// The instruction count of the runner's speed line.
double instructions(const std::string& output) {
  const std::size_t at = output.rfind("MIPS, ");
  if (at == std::string::npos) return 0;
  double n = 0;
  for (std::size_t i = at + 6; i < output.size(); ++i) {
    if (output[i] == '.') continue;
    if (output[i] < '0' || output[i] > '9') break;
    n = n * 10 + (output[i] - '0');
  }
  return n;
}

void runProgram(benchmark::State& state, const std::string& name, const std::vector<std::string>& lines,
                int64_t target) {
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
    count = instructions(out.text());
  }
  state.counters["instructions"] = count;
}

void BM_BasicSieve65(benchmark::State& state) { runProgram(state, "bench_sieve", kSieve, 2); }
BENCHMARK(BM_BasicSieve65)->Unit(benchmark::kMillisecond);

void BM_BasicFactorial65(benchmark::State& state) { runProgram(state, "bench_factorial", kFactorial, 2); }
BENCHMARK(BM_BasicFactorial65)->Unit(benchmark::kMillisecond);

void BM_BasicSieve68(benchmark::State& state) { runProgram(state, "bench_sieve68", kSieve, 3); }
BENCHMARK(BM_BasicSieve68)->Unit(benchmark::kMillisecond);

void BM_BasicFactorial68(benchmark::State& state) { runProgram(state, "bench_factorial68", kFactorial, 3); }
BENCHMARK(BM_BasicFactorial68)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
