// The 68QZ64 line assembler of the monitor and of the BIOS service
// Assemble: one line with an optional address prefix ("1000: NOP"), bare
// hexadecimal numbers, no symbols or expressions, stored straight into
// memory at cpu_Monitor_SetAdr. It follows the macro assembler's operand
// language and mnemonic table (asmtable68.h) with the dialect of the
// monitor: blanks refused inside an operand, FP registers with one hex
// digit, the instruction's size deciding immediates, branches to absolute
// hexadecimal targets, and short lower-case messages.
//
// Contract
// - Stores only: it never lists and never advances cpu_Monitor_SetAdr (a
//   prefix sets it, unless the line is refused: a refused line leaves the
//   address where it was). A secondary instruction that borrows a primary
//   family raises the address by one for that call and lowers it on every
//   path.
// - The result is empty when the instruction was stored or the line held
//   nothing to assemble, else exactly one message without a line end. The
//   line's stores wait in cpu68_AsmPendingStores and reach memory only when
//   the whole line is accepted: a refused line changes no byte.
// - An empty line (or one holding only "address:") ends the monitor's
//   assembler mode and puts the saved prompt byte back at $33.
// - Addresses wrap as unsigned 64-bit numbers; a refused MMU write is not
//   reported (the caller's disassembly shows what memory holds).
//
//   cpu68_AsmCommand(Text("1000: MOVE.L R1,R2"));   // 93 11 12 at $1000
//   cpu68_AsmCommand(Text("TRAP #10"));   // "*** constant must be in range from 0...F"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/asmtable68.h"
#include "tools/text.h"

namespace tav {

// Set while the monitor's line-assembler mode is on, and the prompt byte of
// VM address $33 that the mode replaced.
inline bool cpu68_MonitorAsmMode = false;
inline uint8_t cpu68_MonitorSavedPrompt = 0;
// Why the current line's operand was refused, where the family's message
// would not say it ("" otherwise); every line starts it empty.
inline std::string cpu68_AsmRefusal;

// One store of the line being assembled: 1, 2, 4 or 8 bytes big-endian.
struct cpu68_AsmStore {
  int64_t Address;
  int64_t Value;
  int Bytes;
};
// The stores of the current line, in the order the encoders made them;
// every line starts it empty, and cpu68_AsmCommand makes them when the line
// is accepted.
inline std::vector<cpu68_AsmStore> cpu68_AsmPendingStores;

// Assembles one line; the result is empty or one short message.
Text cpu68_AsmCommand(const Text& line);

// The readers of the monitor's dialect (upper-case text).
cpu68_AsmOperand cpu68_AsmEffectiveAddress(std::string_view text, int kind, int sizeCode, bool srPermission);
int cpu68_AsmFPRegister(std::string_view text);  // "FP" and one hex digit: 0-15, else -3
// 1-based position of the first comma outside ( ) and < >; 0 when none.
std::size_t cpu68_AsmFindComma(std::string_view text);
// Stores code at address and the #n constant (hex digits, at most limit)
// behind it in the width of the limit. This and the families below add
// their stores to cpu68_AsmPendingStores; cpu68_AsmCommand makes them.
std::string cpu68_AsmConstant(std::string_view text, int code, int64_t limit, int64_t address);

// The instruction families, each storing at cpu_Monitor_SetAdr and giving
// its message (empty when fine).
// unsized: the sizes the operands read at when takesSize is clear (see
// cpu68_AsmUnsizedSizes).
std::string cpu68_Asm1Param(std::string_view text, int code, int kind, bool takesSize, bool sr, int unsized = 192);
std::string cpu68_Asm2Param(std::string_view text, int code, int kind1, int kind2, bool takesSize, bool sr,
                            const cpu68_AsmUnsized& unsized = {});
std::string cpu68_Asm2OptParam(std::string_view text, int code, int kind1, int kind2, bool takesSize, bool sr);
// A third operand VOID is refused where voidThird is false (the bit
// operations, which the processor refuses to write to PC).
std::string cpu68_Asm3Param(std::string_view text, int code, int kind1, int kind2, int kind3, bool required,
                            bool takesSize, bool sr, bool voidThird = true, const cpu68_AsmUnsized& unsized = {});
std::string cpu68_AsmFPListStore(std::string_view text, int code);
std::string cpu68_AsmFPListLoad(std::string_view text, int code);
// B<cc> and DB<cc> from the whole line; SET<cc> from the text after "SET".
std::string cpu68_AsmConditionBranch(std::string_view line, int code, bool decrement);
std::string cpu68_AsmConditionDestination(std::string_view text, int code, bool takesSize);

}  // namespace tav
