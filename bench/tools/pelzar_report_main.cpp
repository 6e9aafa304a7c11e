// Assembles one Pelzar source as "A" in the word processor does, for the
// whole-process comparison with a peer assembler writing its listing
// (bench/pelzar_vs_64tass.sh) and for callgrind and heaptrack: the options
// after asm_ResetDefaults (printer on, listing on, object file written), the
// report width of the word processor, the printer's view on a headless
// desktop whose main thread is not the assembling one.
//
//   pelzar_report /tmp/p.asm                 # the object lands in /tmp/p.obj
//   pelzar_report /tmp/p.asm /tmp/p.printer  # the printer's text afterwards, too
//
// Exit status 1 when the source had errors or could not be read.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "vm/mmu.h"

int main(int argc, char** argv) {
  using namespace tav;
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: pelzar_report source.asm [printer.txt]\n");
    return 2;
  }
  const std::string path = argv[1];
  if (testpath(path) != 1) {
    std::fprintf(stderr, "pelzar_report: %s not found\n", path.c_str());
    return 1;
  }
  // The word processor has its screen memory (16 MiB, which the 65 family
  // shares) long before "A": not part of the run, so the assembly gets
  // memory of its own that costs only what the program fills.
  mmu_UseOwnTerminalMemory();
  auto* desktop = new HeadlessBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(desktop));
  desktop->startMainThread();
  int64_t errors = 0;
  {
    // The assembler's trace lines are of no interest here.
    CaptureOutput quiet;
    // The document's text as the word processor hands it over: its bytes,
    // in a text made for the call.
    asm_ResetDefaults();
    asm_Assemble(gettextfromfile(path), path, 139);
    errors = asm_ErrorCount;
  }
  if (argc == 3) {
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << p_GetPrinter();
    if (!out) {
      std::fprintf(stderr, "pelzar_report: could not write %s\n", argv[2]);
      return 1;
    }
  }
  std::fflush(stdout);
  // The desktop's main thread ends with the process.
  std::_Exit(errors == 0 ? 0 : 1);
}
