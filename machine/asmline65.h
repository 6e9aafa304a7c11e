// The 65 monitor's one-line assembler: a typed line such as "1000:LDA#41"
// becomes the instruction's bytes in memory, found in the processor's
// description table alone. Only hex digits are values; there are no symbols.
//
// Contract
// - Blanks are removed and the line upper-cased. A line starts with an
//   address only when every character before its first ':' is a hex digit
//   (one to six of them); otherwise the whole line is the instruction, so
//   "ADC.V12:34>56>78" keeps its mnemonic.
// - Every number (address, operand, branch target, bit, field) is hex
//   digits alone: a line with any other character where a number is read,
//   "$" included, or without the operand its row needs, matches no row.
// - The width of a value is the number of typed digits (leading zeros count)
//   until the widening passes, which drop them.
// - The bytes past $FFFFFF go on at $000000, where the processor reads them,
//   and a branch's distance is counted through that wrap as the processor
//   takes it.
// - On failure nothing is written; the message is one of "*** Empty line",
//   "*** Unknown mnemonic", "*** Addressing mode not possible for this
//   mnemonic", "*** Address too far away for branch", "*** Illegal bit number".
//
//   cpu65_AsmResult r = cpu65_AsmCommand(0x300, "1000:LDA#41");  // A9 41 at $1000
#pragma once

#include <cstdint>
#include <string>

namespace tav {

struct cpu65_AsmResult {
  int64_t Address = 0;  // where the instruction was (or would have been) assembled
  bool Ok = false;
  std::string Message;  // empty on success
};

cpu65_AsmResult cpu65_AsmCommand(int64_t address, const std::string& line);

}  // namespace tav
