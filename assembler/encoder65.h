// The 65-family instruction encoder, the CPU directive and the linker pass.
//
// The encoder knows no instruction of its own: it searches the rows of the
// 65 description table that cpu65_Init built for the CPU directive's type
// (plain and sized mnemonic, operand prefix, suffix, kind), writes the
// row's opcode (with its page prefix) and the operand bytes at the address,
// and lists the line through the 65 disassembler.
//
// Contract
// - Four passes over rows $000-$3FF: sized column exact width, plain column
//   exact width, then both again allowing a wider operand; the first row
//   that fits wins. Failures leave asm_ErrorMessage set, write nothing and
//   record no forward reference.
// - A branch's target must lie within its displacement's reach (BRL's 16
//   bits too: the processor adds them to the whole 24-bit PC); a forward
//   branch is checked so when it is linked. MVN, MVP and the vector
//   operations refuse a value wider than their field.
// - A forward reference takes the width of the placeholder; in the linker
//   pass (asm_LinkerReservedSize >= 0) only rows with exactly the reserved
//   operand width are taken, so a line never shrinks under bytes already
//   laid out behind it.
//
//   asm_SetCPU("65VU24");
//   asm_Asm65xCommand(0x1000, Text("LDA"), Text("#$41"));   // A9 41 at $1000
#pragma once

#include <cstdint>
#include <string>

#include "assembler/hooks.h"
#include "tools/text.h"

namespace tav {

asm_LineResult asm_Asm65xCommand(int64_t address, const Text& mnemonic, const Text& operand);

// The CPU directive: "6502", "65C02", "65816", "65VU24" or "68QZ64"; "" or the error.
std::string asm_CPUDirectiveCommand(const std::string& name);

// Settles asm_UnresolvedTable after the last line.
void asm_Linker();

// The operand width the linker pass holds a re-assembled 65 line to; -1
// outside the linker pass.
inline int64_t asm_LinkerReservedSize = -1;

}  // namespace tav
