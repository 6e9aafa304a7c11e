// Pelzar on a generated 68QZ64 source: lines per second of a whole run
// (instructions of every operand form, branches backward and forward,
// forward references settled by the linker pass, listing and report).
#include <benchmark/benchmark.h>

#include <string>

#include "assemble_run.h"

namespace {

using namespace tav;

// Groups of ten lines.
Text generate(int64_t lines) {
  std::string s = "; generated\rORG $1000\r";
  for (int64_t i = 0; i * 10 < lines; ++i) {
    const std::string n = std::to_string(i);
    s += "LBL L" + n + "\r";
    s += "MOVE.L R1,R2\r";
    s += "ADD.W #$1234,-4(R3)\r";
    s += "MOVE.X (R1,R2*R3),$12(R4,R5)\r";
    s += "CMP.B #5,(L" + n + ")\r";
    s += "PUSH.L R7\r";
    s += "BNE L" + n + "\r";
    s += "BEQ.W N" + n + "\r";
    s += "FPADD FP1,FP2\r";
    s += "LBL N" + n + "\r";
  }
  return Text(s);
}

void BM_Assemble68QZ64(benchmark::State& state) {
  benchAssemble(state, generate(state.range(0)), 6, "/tmp/bench68.asm");
}
BENCHMARK(BM_Assemble68QZ64)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
