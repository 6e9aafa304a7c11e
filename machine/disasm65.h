// The 65-family disassembler: one instruction at a VM address as text, read
// from the processor's description table alone (it knows no mnemonic of its
// own), and the monitor's listing line with address, breakpoint mark and
// bytes. Nothing in memory changes; unreadable bytes count as 0. An
// instruction's bytes are read where the processor reads them: past $FFFFFF
// they go on at $000000, and the listing line shows them all.
//
//   auto [length, text] = cpu65_DisAsmInstruction(0xC000, -1, -1, 0, 1, false);
//   // A9 00 at $C000: (2, "LDA.B #00")
//   auto [n, line] = cpu65_DisAsmLine(0xC000, false);
//   // "C000: A9 00             LDA.B #00"
#pragma once

#include <cstdint>
#include <utility>

#include "tools/text.h"

namespace tav {

// opcode / operand: -1 reads them from memory, else the values to use (a
// given operand follows no prefix and shows no COP name). flags bit 0: a
// relative operand as its displacement only. style: 0 plain, 1 sized
// mnemonics. wide: 24-bit branch targets with the displacement note.
std::pair<int64_t, Text> cpu65_DisAsmInstruction(int64_t address, int64_t opcode, int64_t operand,
                                                 int64_t flags, int64_t style, bool wide);

// The listing line: address, "*" on a breakpoint else ":", the bytes, the
// instruction from column 25 (wide: 27).
std::pair<int64_t, Text> cpu65_DisAsmLine(int64_t address, bool wide);

}  // namespace tav
