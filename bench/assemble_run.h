// One Pelzar run per benchmark iteration on a generated source, without
// printer or object file, counted in source lines.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "assembler/driver.h"
#include "assembler/state.h"
#include "tools/diag.h"
#include "vm/mmu.h"

namespace tav {

// `cpuType` 0 leaves the processor to the source's own CPU line; otherwise
// memory is laid out for that processor once and the run starts on it.
// Without `reportWanted` no listing, symbols or report text are built, as
// for the build-time assembler.
inline void benchAssemble(benchmark::State& state, const Text& source, int64_t cpuType,
                          const std::string& path, bool reportWanted = true) {
  static int64_t mappedFor = -1;
  if (cpuType != 0 && mappedFor != cpuType) {
    CaptureOutput quiet;
    benchmark::DoNotOptimize(mmu_Init(cpuType, 8));
    mappedFor = cpuType;
  }
  for (auto _ : state) {
    CaptureOutput quiet;
    asm_ResetDefaults();
    if (cpuType != 0) {
      asm_Family65 = cpuType != 6;
      asm_CPUType = cpuType;
    }
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    asm_ReportWanted = reportWanted;
    asm_AssembleResult r = asm_Assemble(source, path, 139);
    benchmark::DoNotOptimize(r.Report.Elements.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("lines");
}

}  // namespace tav
