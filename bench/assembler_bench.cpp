// Pelzar on a generated source of directives and data: lines per second of
// a whole run (pass, listing, symbols, statistics and report text, no
// printer, no file), at 20,000 and 200,000 lines, so the growth between
// the two shows whether the run stays linear in the source's length.
#include <benchmark/benchmark.h>

#include <string>

#include "assemble_run.h"

namespace {

using namespace tav;

// Groups of ten lines: labels, constants with expressions, backward
// references, data of every width, strings, a small block and comments.
Text generate(int64_t lines) {
  std::string s = "; generated\rORG $1000\r";
  for (int64_t i = 0; s.size() < 64 || i * 10 < lines; ++i) {
    const std::string n = std::to_string(i);
    s += "LBL L" + n + "\r";
    s += "EQU C" + n + ",$10+" + n + "*2 ; constant\r";
    s += "DCB 1,2,3,<L" + n + ",>L" + n + "\r";
    s += "DCW L" + n + ",C" + n + ",$1234\r";
    s += "DCL $12345678,L" + n + "+4\r";
    s += "DCX $1122334455667788\r";
    s += "STR \"Hallo, Welt\"\r";
    s += "BCH \"x;y\",\"z\" // two texts\r";
    s += "DSB $EA,3\r";
    s += "DCB C" + n + "&$7F\r";
  }
  return Text(s);
}

void BM_AssembleDirectivesAndData(benchmark::State& state) {
  benchAssemble(state, generate(state.range(0)), 5, "/tmp/bench.asm");
}
BENCHMARK(BM_AssembleDirectivesAndData)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Groups of ten 65VU24 lines with a backward branch, forward references
// (a constant in an indexed operand and a branch) that the linker pass
// settles, and wide instructions from the extended pages.
Text generate65(int64_t lines) {
  std::string s = "CPU 65VU24\rORG $1000\r";
  for (int64_t i = 0; i * 10 < lines; ++i) {
    const std::string n = std::to_string(i);
    s += "LBL L" + n + "\r";
    s += "LDA #$12\r";
    s += "STA $2000,X ; store\r";
    s += "LDA C" + n + ",X\r";
    s += "BEQ F" + n + "\r";
    s += "LDA.W #$1234\r";
    s += "ADC.L $123456\r";
    s += "BNE L" + n + "\r";
    s += "LBL F" + n + "\r";
    s += "EQU C" + n + ",$1234\r";
  }
  return Text(s);
}

void BM_Assemble65Instructions(benchmark::State& state) {
  benchAssemble(state, generate65(state.range(0)), 0, "/tmp/bench65.asm");
}
BENCHMARK(BM_Assemble65Instructions)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
