// Where the processor-specific parts of Pelzar plug in: one instruction
// encoder per processor family, the CPU directive and the linker pass.
// Each hook is empty until its part installs it; the core then answers as
// the system does without that part:
// - no encoder for the chosen family: "*** Error: CPU-type must be set
//   before assembling CPU-commands" (the line takes no bytes);
// - no CPU directive: every CPU name is "*** Error: CPU-type unknown";
// - no linker pass: every forward reference becomes the linker error
//   "*** Linker Error: Symbol could not be linked", so no object file is
//   written with placeholders in it.
//
// An encoder returns what asm_AssembleLine returns (pseudoops.h); it writes
// its bytes at the address through the MMU and reports into asm_ErrorMessage.
//
//   asm_Encoder65x = asm_Asm65xCommand;    // installed by the 65-family part
#pragma once

#include <cstdint>
#include <string>

#include "tools/text.h"

namespace tav {

// The result of one statement: bytes taken, listing text and whether that
// text is a finished listing element of its own (one or more lines).
struct asm_LineResult {
  int64_t Count = 0;
  Text Listing;
  bool MultiLine = false;
};

using asm_EncoderFunction = asm_LineResult (*)(int64_t address, const Text& mnemonic,
                                               const Text& operand);
using asm_CPUDirectiveFunction = std::string (*)(const std::string& name);
using asm_LinkerFunction = void (*)();

asm_LineResult asm_Asm65xCommand(int64_t address, const Text& mnemonic, const Text& operand);
asm_LineResult asm_Asm68QZ64Command(int64_t address, const Text& mnemonic, const Text& operand);
std::string asm_CPUDirectiveCommand(const std::string& name);
void asm_Linker();

inline asm_EncoderFunction asm_Encoder65x = asm_Asm65xCommand;  // 65-family instructions (CPU types 0-5)
inline asm_EncoderFunction asm_Encoder68QZ64 = asm_Asm68QZ64Command;  // 68QZ64 instructions (CPU type 6)
inline asm_CPUDirectiveFunction asm_CPUDirective = asm_CPUDirectiveCommand;  // "" or the error
inline asm_LinkerFunction asm_LinkerPass = asm_Linker;    // settles asm_UnresolvedTable after the last line

// The CPU directive through its hook (the name upper-cased by the caller).
std::string asm_SetCPU(const std::string& name);

}  // namespace tav
