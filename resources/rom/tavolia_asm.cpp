// tavolia_asm: assembles one Pelzar source into its object file at build
// time (the ROM images are made this way).
//
//   tavolia_asm Halvex65.asm build/resources/Halvex65.obj
//
// The object's header names the source (Halvex65.asm gives "Halvex65.obj");
// the output is written only after an error-free run. On errors the report
// goes to standard error and the exit status is 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "vm/mmu.h"

int main(int argc, char** argv) {
  using namespace tav;
  if (argc != 3) {
    std::cerr << "usage: tavolia_asm source.asm object.obj\n";
    return 2;
  }
  const std::string source = argv[1];
  const std::string object = argv[2];
  if (testpath(source) != 1) {
    std::cerr << "tavolia_asm: " << source << " not found\n";
    return 1;
  }
  // No windows here: the 65 family's memory need not be the toolkit's. Every
  // byte of an object is written by the run, so its first contents never show.
  mmu_UseOwnTerminalMemory();
  // Read once into one buffer, which both runs share as it lies.
  const auto text = std::make_shared<const std::string>(gettextfromfile(source).Elements);
  // The report is read only when the run fails: the first run lays out no
  // listing, and a failed one is assembled again with its report.
  auto assemble = [&](bool report) {
    asm_ResetDefaults();
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    asm_ReportWanted = report;
    return asm_Assemble(text, source, 139);
  };
  asm_AssembleResult r;
  {
    // The assembler's trace lines are of no interest unless it fails.
    CaptureOutput quiet;
    r = assemble(false);
  }
  if (asm_ErrorCount != 0 || r.ObjectText.empty()) {
    CaptureOutput trace;
    r = assemble(true);
    std::string report = r.Report.Elements;
    for (char& c : report)
      if (c == '\r') c = '\n';
    std::cerr << trace.text() << report << "\ntavolia_asm: " << asm_ErrorCount << " error(s) in "
              << source << "\n";
    return 1;
  }
  std::ofstream out(object, std::ios::binary | std::ios::trunc);
  out << r.ObjectText.Elements;
  out.close();
  if (!out) {
    std::cerr << "tavolia_asm: could not write " << object << "\n";
    return 1;
  }
  std::fflush(stdout);
  // Background tasks the machine's start left running end with the process.
  std::_Exit(0);
}
