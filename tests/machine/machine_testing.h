// Helpers of the machine tests: the text buffer taken as bytes, and a 65
// machine with its BIOS services and the direct page at $4000.
#pragma once

#include <cstdint>
#include <string>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "tools/diag.h"
#include "vm/vmstrings.h"

namespace tav {

// Everything in cpu_TextBuffer, which is left empty.
inline std::string takeTextBuffer() {
  std::string bytes;
  for (int64_t b = cpu_TextBufferTake(); b >= 0; b = cpu_TextBufferTake()) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// A 65VU24 without ROM, its services installed, D = $4000, data bank 0.
inline void cop65TestMachine() {
  CaptureOutput quiet;
  cpu65_Init(5, false);
  cpu65_COPServices.fill(nullptr);
  cpu65_COPInstall();
  cpu65_D = 0x4000;
  cpu65_DBR = 0;
}

}  // namespace tav
