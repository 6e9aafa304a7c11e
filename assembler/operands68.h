// The 68QZ64 operand language: one operand of assembler source as its
// operand byte and extension, register names and lists, size suffixes,
// forward references and the #n constants. The operand bytes are those of
// the processor's mode-byte table; this file only reads source text.
//
// Contract
// - Operand texts come without blanks (the driver's line cleaner); kinds are
//   0 unrestricted, 1 source, 2 destination, 3 address, 4 register list.
// - asm_Asm68QZ64EffectiveAddress writes no memory; it may record one
//   forward reference and may leave an immediate's range message in
//   asm_ErrorMessage. An illegal operand is Byte -3.
// - An unresolved value takes its reserved width with an all-ones
//   placeholder; the indexed form d(Rb,Rx) keeps its base register in the
//   top nibble of the placeholder, so the linker can merge the value in.
// - An immediate is the value written or refused (cpu68_AsmImmediateFits):
//   it must fit the instruction's size, unsigned or signed, and its width
//   override: $FF under :B: is 255 in any size, a negative value needs an
//   override at least as wide as the size (-8 to -1 are quick anywhere).
//   A refusal leaves the range message of the size or override it left;
//   the linker refuses a forward one whose reserved field or size cannot
//   hold it. A known d(Rb,Rx) displacement must fit 60 bits signed.
// - The memory-indirect (v) takes at most 4 bytes, the most the processor
//   reads it from: a known value that needs 8 is refused with its message,
//   an unresolved one reserves a long even under 64-bit placeholders.
//
//   auto op = asm_Asm68QZ64EffectiveAddress("-4(R2)", 1, 0xC0, false, 0x1002);
//   // op.Byte 0x62, op.Value 0xFC, op.ExtensionSize 0
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "assembler/expr.h"
#include "machine/asmtable68.h"

namespace tav {

// Operand byte (-3 when illegal), extension value and its size code (-1
// without one).
using asm_Operand68 = cpu68_AsmOperand;

int asm_Asm68QZ64Register(std::string_view text);    // 0-15 or -3
int asm_Asm68QZ64FPRegister(std::string_view text);  // 0-15 or -3
// (remaining text, size code or -1); upper-cases the remaining text.
std::pair<std::string, int> asm_Asm68QZ64SizeSuffix(std::string_view text, int defaultSize);
int64_t asm_Asm68QZ64RegisterMask(std::string_view text);    // or -3
int64_t asm_Asm68QZ64FPRegisterMask(std::string_view text);  // or -3
// 1-based position of the first comma outside quotes, ( ) and < >; 0 if none.
std::size_t asm_Asm68QZ64FindComma(std::string_view text);
// Evaluates quietly; an unresolved value records a forward reference.
asm_Value asm_Asm68QZ64Value(std::string_view text, int sizeCode, int pcRelative, int64_t operandAddress);
asm_Operand68 asm_Asm68QZ64EffectiveAddress(std::string_view text, int kind, int sizeCode,
                                            bool srPermission, int64_t extensionAddress);
// Stores the secondary code at address and the #n constant behind it.
std::string asm_Asm68QZ64Constant(std::string_view text, int code, int64_t limit, int64_t address);
// Stores an extension in the width its size code names; the bytes stored.
int asm_Asm68QZ64StoreArgument(int64_t value, int64_t address, int sizeCode);
// The name of an operand kind in messages.
std::string asm_Asm68QZ64KindName(int kind);
// Whether an operand that is the bare name alone is read as something else
// than the address of a symbol (in any letter case): a register, VOID, SR,
// CCR or USP. A label or routine of such a name cannot be jumped to or
// called by name.
bool asm_Asm68QZ64NamesRegister(std::string_view name);

}  // namespace tav
