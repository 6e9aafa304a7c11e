// The 68QZ64 conditional instructions: B<cc>, DB<cc> and SET<cc>.
#include <string>

#include "assembler/encoder68.h"
#include "assembler/operands68.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "machine/asmtable68.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

// Writes conditional instructions into virtual memory at asm_Asm68QZ64Address as an opcode byte, a
// condition byte and then a displacement or a destination operand. Branches and destinations have
// an encoder each; both take the condition as a number, refuse a negative one before writing, and
// return an error text, or an empty string on success. Bytes stored before a later check fails
// stay in memory.
std::pair<int, int> asm_Asm68QZ64Condition(std::string_view text, int form) {
  return cpu68_AsmCondition(text, form);
}

namespace {
// The first two characters of a text, only the first when the second is ".".
std::string shownCondition(std::string_view text) {
  if (text.size() >= 2 && text[1] == '.') return std::string(text.substr(0, 1));
  return std::string(text.substr(0, 2));
}
}  // namespace

std::string asm_Asm68QZ64ConditionBranch(std::string_view text, int code, bool decrement, int condition) {
  const int64_t at = asm_Asm68QZ64Address;
  if (condition < 0) return "*** Illegal condition for branch '" + shownCondition(text) + "'";
  mmu_SetByte(at + 1, condition, 1);
  auto [rest, size] = asm_Asm68QZ64SizeSuffix(text, 0);
  if (size < 0) return "*** Illegal argument length '" + std::string(text.substr(0, 2)) + "'";
  // The size reader upper-cases; the target keeps the case it was written in.
  std::string target(text.substr(text.size() - rest.size()));
  if (decrement) {
    // The position counts from one and is zero when there is no comma. With the comma as third
    // character it is 3: two characters name the register and the target starts right behind the
    // comma.
    const std::size_t comma = asm_Asm68QZ64FindComma(target);
    if (comma == 0) return "*** Missing second argument";
    const int r = asm_Asm68QZ64Register(target.substr(0, comma - 1));
    if (r < 0 || r > 13) return "*** Illegal register";
    // The register goes above the condition in the same byte, replacing the one stored earlier:
    // register 3 with condition 5 gives $35.
    mmu_SetByte(at + 1, r * 16 + condition, 1);
    target = target.substr(comma);
  }
  const asm_Value v = asm_Asm68QZ64Value(target, size, 1, 1);
  if (!asm_ErrorMessage.empty()) return asm_ErrorMessage;
  if (v.Unresolved) {
    mmu_SetByte(at, code + size, 1);
    return "";
  }
  const int64_t d = static_cast<int64_t>(static_cast<uint64_t>(v.Value) - static_cast<uint64_t>(at));
  const int64_t h = asm_LinkerBranchSizeHint;
  // The stored displacement counts from the end of the instruction, three bytes on in the byte
  // form, so -125 to 130 here becomes -128 to 127.
  const bool byteReach = d >= -125 && d <= 130;
  int form;
  // Size 0 may grow: unless the hint is 0, a target 200 bytes ahead takes the word form, with 196
  // stored.
  if (size == 0 && byteReach) {
    form = 0;
  } else if (h == 0) {
    if (!byteReach) return "*** Illegal address for byte-branch";
    form = 0;
  } else if ((d >= -32764 && d <= 32771 && size <= 64) || h == 64) {
    // The word form is chosen only where it reaches; a branch just beyond
    // takes the long form rather than an error.
    if (d < -32764 || d > 32771) return "*** Illegal address for word-branch";
    form = 64;
  } else {
    if (size > 128 || d < -0x7FFFFFFDLL || d > 0x80000002LL) return "*** Illegal address for branch";
    if (d < -0x7FFFFFFALL) return "*** Illegal address for long-branch";
    form = 128;
  }
  // Forms 0, 64 and 128 give 1, 2 and 4 displacement bytes.
  const int bytes = 1 << (form >> 6);
  const uint64_t field = static_cast<uint64_t>(d - (2 + bytes));
  if (form == 0) mmu_SetByte(at + 2, static_cast<int64_t>(field & 0xFF), 1);
  else if (form == 64) mmu_SetWord(at + 2, static_cast<int64_t>(field & 0xFFFF), 1);
  else mmu_SetLong(at + 2, static_cast<int64_t>(field & 0xFFFFFFFF), 1);
  mmu_SetByte(at, code + form, 1);
  return "";
}

std::string asm_Asm68QZ64ConditionDestination(std::string_view text, int code, bool takesSize, int condition) {
  const int64_t at = asm_Asm68QZ64Address;
  if (condition < 0) return "*** Illegal condition '" + shownCondition(text) + "'";
  int size = 0;
  std::string operand(text);
  if (takesSize) {
    auto [rest, s] = asm_Asm68QZ64SizeSuffix(text, 0);
    if (s < 0) return "*** Illegal argument length '" + std::string(text.substr(0, 2)) + "'";
    size = s;
    operand = rest;
  } else if (!operand.empty() && operand[0] == '.') {
    // The listing writes SET<cc>.B: the byte is SET's only size.
    auto [rest, s] = asm_Asm68QZ64SizeSuffix(text, 0);
    if (s != 0) return "*** Illegal argument length '" + std::string(text.substr(0, 2)) + "'";
    operand = rest;
  }
  mmu_SetByte(at, code + size, 1);
  mmu_SetByte(at + 1, condition, 1);
  // Extension bytes start at the fourth byte, behind opcode, condition and addressing-mode byte.
  const asm_Operand68 op = asm_Asm68QZ64EffectiveAddress(operand, 2, size, false, at + 3);
  printstring("asm_Asm68QZ64ConditionDestination: EA = " + hex2(op.Byte));
  // A message from the operand reader is more exact than the general one below, so it goes first.
  if (op.Byte < 0 && !asm_ErrorMessage.empty()) return asm_ErrorMessage;
  if (op.Byte < 0 || !cpu68_AsmSetDestination(op.Byte)) return "*** Illegal adressing-mode for destination";
  mmu_SetByte(at + 2, op.Byte, 1);
  if (op.ExtensionSize >= 0) asm_Asm68QZ64StoreArgument(op.Value, at + 3, static_cast<int>(op.ExtensionSize));
  return "";
}

}  // namespace tav
