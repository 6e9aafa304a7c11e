// Assembling a short program into an object file, as the tests and
// benchmarks that run programs on the machines need it: the assembler's
// defaults, no printer, the object file saved beside <dir><name>.asm.
//
//   const asm_AssembleResult r = assembleObject(dir, "loop", {"ORG $1000", "BRA *"});
//   if (asm_ErrorCount == 0) run(r.ObjectPath);
#pragma once

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "tools/diag.h"
#include "tools/text.h"

namespace tav {

// The lines joined with the assembler's CR line ends and assembled quietly;
// asm_ErrorCount tells whether it succeeded.
inline asm_AssembleResult assembleObject(const std::string& dir, const std::string& name,
                                         const std::vector<std::string>& lines) {
  std::string source;
  for (const std::string& l : lines) source += l + "\r";
  CaptureOutput quiet;
  asm_ResetDefaults();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 1;
  return asm_Assemble(Text(source), dir + name + ".asm", 139);
}

}  // namespace tav
