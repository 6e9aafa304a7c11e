// A Corvanic program compiled and assembled into an object file, for the
// benchmarks that run programs on the machines end to end, and the
// instruction count of the runner's speed line.
//
//   const std::string object = corvanicObject("bench_fib", lines, 3);  // "" on failure
//   CaptureOutput out; run(object, [] {}); runInstructions(out.text());
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/hooks.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "basic/driver.h"
#include "basic/state.h"
#include "tools/diag.h"
#include "tools/text.h"

namespace tav {

// The object file of the program in the temporary folder; "" on failure.
// target: 2 the 65VU24, 3 the 68QZ64.
inline std::string corvanicObject(const std::string& name, const std::vector<std::string>& lines, int64_t target) {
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
inline double runInstructions(const std::string& output) {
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

}  // namespace tav
