// What both 68QZ64 assemblers share: the mnemonic table (how a mnemonic is
// matched, its operand form and kinds, whether it takes a size suffix) and
// the readers that are the same in the macro assembler and the monitor's
// line assembler: registers, size suffixes, register lists, conditions and
// the store of an extension. The opcode of every row is an index of the
// processor's entry table.
//
// Contract
// - Readers take text in any letter case and never fail: -3 (or -1 for a
//   size suffix) marks what is not theirs.
// - The extension stores write through the MMU with access mode 1 and do
//   not look at its result; addresses wrap as unsigned 64-bit numbers.
//
//   const cpu68_AsmRow* r = cpu68_AsmMatch("MOVE.L R1,R2");   // the MOVE row
//   cpu68_AsmRegisterMask("<R0,3,5,SP>");                    // 0x4029
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tav {

enum class cpu68_AsmForm : uint8_t {
  None, One, Two, TwoOpt, Three, ThreeOpt, Constant, List, FPList, Link, Unlink, Rewrite, Branch, DBranch, Set,
};

// One mnemonic. Entry is the entry-table index (for sized ones its .B
// index); the kinds are the assembler's, which restrict more than the
// processor reads.
struct cpu68_AsmRow {
  const char* Name;
  bool Exact;
  cpu68_AsmForm Form;
  uint16_t Entry;
  uint8_t K1 = 0, K2 = 0, K3 = 0;
  bool Sized = false;
  int64_t Limit = 0;
};

// The rows in the order they are tried: exact ones first, then prefixes,
// longer before shorter, with DB and B at the very end.
const std::vector<const cpu68_AsmRow*>& cpu68_AsmSearchOrder();
// The first row that an upper-cased line matches; nullptr when none.
const cpu68_AsmRow* cpu68_AsmMatch(std::string_view upperLine);
// Whether the row's operands may name SR at every size.
bool cpu68_AsmSRPermission(const cpu68_AsmRow& row);

int cpu68_AsmRegister(std::string_view text);  // 0-15 or -3
// (remaining text, upper-cased; size code or -1 for an illegal suffix).
std::pair<std::string, int> cpu68_AsmSizeSuffix(std::string_view text, int defaultSize);
int64_t cpu68_AsmRegisterMask(std::string_view text);    // 16-bit mask or -3
int64_t cpu68_AsmFPRegisterMask(std::string_view text);  // or -3
// (condition number or -3, letters used); form 0 SET, 1 B, 2 DB.
std::pair<int, int> cpu68_AsmCondition(std::string_view text, int form);

// The bytes an extension takes: 1, 2, 4 or 8.
int cpu68_AsmExtensionBytes(int64_t value, int sizeCode);
// Stores an extension in the width cpu68_AsmExtensionBytes names.
int cpu68_AsmStoreExtension(int64_t value, int64_t address, int sizeCode);
// The same, announcing every 8-byte store with one line on standard output.
int cpu68_AsmStoreArgument(int64_t value, int64_t address, int sizeCode);

// address + n as the wrapping unsigned sum.
inline int64_t cpu68_AsmAt(int64_t address, int64_t n) {
  return static_cast<int64_t>(static_cast<uint64_t>(address) + static_cast<uint64_t>(n));
}

}  // namespace tav
