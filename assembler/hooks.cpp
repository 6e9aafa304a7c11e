// Where the processor-specific parts of Pelzar plug in; see hooks.h.
#include "assembler/hooks.h"

namespace tav {

std::string asm_SetCPU(const std::string& name) {
  if (asm_CPUDirective) return asm_CPUDirective(name);
  return "*** Error: CPU-type unknown";
}

}  // namespace tav
