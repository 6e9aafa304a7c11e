// Pelzar's pseudo-operations: every statement the driver does not handle
// itself comes here, first pass and linker pass alike.
//
//   DCB/DCD.B, DCW/DCD.W, DCL/DCD.L, DCX/DCD.X  values, comma-separated
//   DSB/DSD.B value,count                        a filled block
//   STR, BST, CHR, BCH "text",...                strings (STR/BST with a length byte;
//                                                STR/CHR set bit 7 on the 65 family)
//   LDI.W, STI.W, PHI.W, PLI.W                   16-bit macros of the 65 family
// Anything else goes to the encoder of the chosen processor (hooks.h).
//
// Contract
// - The 65 family stores multi-byte values low byte first, the 68QZ64 high
//   byte first; every write goes through the MMU with access mode 1.
// - Failures go to asm_ErrorMessage. Data statements skip a bad element and
//   go on; strings stop at the first failure; macros and DSB store nothing.
// - A string's text escape is stored as the code a running program gets for
//   its character (asm_StringCodeAt), and the length byte counts codes.
// - No statement does unbounded work: a DSB count is 0 to 64 MiB and its
//   block must lie inside the address space.
// - A forward reference is recorded in asm_UnresolvedTable with the room it
//   was given. LDI and STI take the zero-page form only for a known word
//   that lies whole in the zero page ($00-$FE), so a forward operand keeps
//   its absolute form when it is linked.
//
//   asm_LineResult r = asm_AssembleLine(0x1000, Text("DCB"), Text("1,2,3"));
//   // r.Count 3, bytes 01 02 03 at $1000, r.Listing one DCD.B line
#pragma once

#include <cstdint>
#include <string>

#include "assembler/hooks.h"
#include "tools/text.h"

namespace tav {

// The most bytes one DSB or ORG gap may fill: the machine's 64 MiB.
inline constexpr int64_t asm_MaxBlockBytes = 0x4000000;

// The highest address a statement may store at: the 65 family's is that of
// its 24-bit address space, the 68QZ64's that of the machine's memory.
int64_t asm_TopAddress();
// Whether count bytes from address lie from 0 to asm_TopAddress().
bool asm_InsideAddressSpace(int64_t address, int64_t count);
// "*** Error: <what> lies beyond the address space ($<top>)".
std::string asm_OutsideAddressSpaceMessage(const std::string& what);

asm_LineResult asm_AssembleLine(int64_t address, const Text& mnemonic, const Text& operand);

}  // namespace tav
