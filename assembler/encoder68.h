// The 68QZ64 instruction encoder of Pelzar: the mnemonic table, the
// operand-carrying instruction families, the branches and SET<cc>. The
// opcode of every mnemonic is an index of the processor's entry table; the
// table here holds only what the assembler needs besides it (how the
// mnemonic is matched, its operand form and kinds, whether it takes a size
// suffix, and the mnemonics that are rewritten to others). The SR
// permission is the processor-side one the disassembler also uses.
//
// Contract
// - asm_Asm68QZ64Command writes the instruction at the address through the
//   MMU, reads it back with the disassembler for the listing and returns
//   the length the disassembler decoded; a line with a message returns 0
//   bytes and no listing (bytes stored before the error stay).
// - A line that fails takes back the forward references it recorded, so
//   the linker never patches bytes the next line owns.
// - When the run's report is read and the mnemonic took letters that a
//   blank separated in the statement's source line (CLR C is CLRC), the
//   warning is left in asm_WarningMessage; the driver lists it.
//
//   asm_Asm68QZ64Command(0x1000, Text("MOV"), Text("E.LR1,R2"));   // 93 11 12
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "assembler/hooks.h"
#include "machine/monitor.h"
#include "tools/text.h"

namespace tav {

// The address the family encoders write at: the monitor's store address,
// which both 68QZ64 assemblers share.
inline int64_t& asm_Asm68QZ64Address = cpu_Monitor_SetAdr;

asm_LineResult asm_Asm68QZ64Command(int64_t address, const Text& mnemonic, const Text& operand);

// (condition number or -3, letters used); form 0 SET, 1 B, 2 DB.
std::pair<int, int> asm_Asm68QZ64Condition(std::string_view text, int form);
std::string asm_Asm68QZ64ConditionBranch(std::string_view text, int code, bool decrement, int condition);
std::string asm_Asm68QZ64ConditionDestination(std::string_view text, int code, bool takesSize, int condition);

}  // namespace tav
