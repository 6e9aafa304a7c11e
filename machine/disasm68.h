// The 68QZ64 disassembler: the machine code at a VM address as text. The
// opcode, its mnemonic, size and operand signature come from the
// processor's entry table and the operand bytes from its mode-byte table;
// what is kept here is only how they are shown.
//
// One decode leaves two texts in module-level strings: the bytes read in
// hex groups (one group per fetch, "--" for an unreadable byte, which
// decodes as $FF) and the mnemonic field (9 characters) with its operands
// and, at the end, the target notes of PC-relative operands. Memory is only
// read; nothing is reported except the two diagnostic lines of the
// list-to-memory MOVEM forms.
//
// Contract
// - The caller sets cpu68_DisAsmAddress; afterwards it points behind the
//   instruction, so the length is the difference (taken unsigned: the
//   address wraps from $7FFFFFFFFFFFFFFF on, as every program value does).
// - Two decodes must not overlap: they share the strings.
//
//   cpu68_DisAsmAddress = 0x1000;        // 93 11 12 at $1000
//   cpu68_DisAsmInstruction();           // text "MOVE.L   R1,R2", hex "93 11 12 "
//   auto [n, line] = cpu68_DisAsmLine(0x1000, 110);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "cpu68/table.h"
#include "tools/text.h"

namespace tav {

inline int64_t cpu68_DisAsmAddress = 0;      // next byte to read
inline std::string cpu68_DisAsmHexText;      // the bytes read, in fetch groups
inline std::string cpu68_DisAsmText;         // mnemonic field, operands, target notes
inline std::string cpu68_DisAsmComment;      // the target notes while decoding

// BIOS command names shown behind a COP number; "Illegal" until the BIOS
// installer writes them.
extern std::array<std::string, 256> cpu68_COPNames;

// Whether an operation's operands may name SR at every size (shared with
// the assembler, whose instructions of these operations take the same
// permission).
constexpr bool cpu68_TakesSRPermission(cpu68_Op op) {
  using O = cpu68_Op;
  return op == O::AND || op == O::CLR || op == O::CMP || op == O::EOR || op == O::EXG ||
         op == O::MOVE || op == O::OR || op == O::TST || op == O::BITCHG || op == O::BITCLR ||
         op == O::BITSET || op == O::BITTST;
}

// One fetch of count (1-8) bytes as a big-endian value.
uint64_t cpu68_DisAsmFetch(int count);
// Appends the size suffix to the text and makes it the 9-character field.
void cpu68_DisAsmSize(int sizeCode);
// Reads a condition byte and appends its name (form 0 SET, 1 branch, 2 DB).
int cpu68_DisAsmCondition(int form);
// Appends a branch target and its displacement note.
void cpu68_DisAsmTarget(int64_t displacement);
std::string cpu68_DisAsmRegList();
std::string cpu68_DisAsmFPRegList();
// One operand of kind 1 (source), 2 (destination) or 3 (address). cut: the
// instruction works on the operand cut to sizeCode, so an immediate field
// that holds more is shown as the value the instruction takes.
std::string cpu68_DisAsmOperand(int kind, int sizeCode, bool srPermission, bool cut = false);
void cpu68_DisAsmInstruction();
// The listing line for a window of the given width: (length, line).
std::pair<int64_t, Text> cpu68_DisAsmLine(int64_t address, int64_t windowWidth);

}  // namespace tav
