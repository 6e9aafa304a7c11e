// Pelzar on a generated source of directives and data: lines per second of
// a whole run (pass, listing, symbols, statistics and report text, no
// printer, no file), at 20,000 and 200,000 lines, so the growth between
// the two shows whether the run stays linear in the source's length.
#include <benchmark/benchmark.h>

#include <string>

#include "assembler/driver.h"
#include "assembler/state.h"
#include "tools/diag.h"
#include "vm/mmu.h"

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
  static const bool mapped = [] {
    CaptureOutput quiet;
    return mmu_Init(5, 8);
  }();
  benchmark::DoNotOptimize(mapped);
  const Text source = generate(state.range(0));
  for (auto _ : state) {
    CaptureOutput quiet;
    asm_ResetDefaults();
    asm_Family65 = true;
    asm_CPUType = 5;
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    asm_AssembleResult r = asm_Assemble(source, "/tmp/bench.asm", 139);
    benchmark::DoNotOptimize(r.Report.Elements.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("lines");
}
BENCHMARK(BM_AssembleDirectivesAndData)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
