// The 65-family disassembler, driven by the description table.
#include "machine/disasm65.h"

#include <string>

#include "cpu65/state.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {

namespace {

// Turns one 65-family instruction into text and reports its length in bytes, so a caller can step
// to the next one. The opcode becomes a row number into the shared description tables: mnemonic,
// prefix and suffix are copied from that row, and its kind decides how many operand bytes are read
// and how they are formatted. The line routine puts the address, a breakpoint mark and the raw
// bytes in front of that text.
constexpr int64_t kAddressMask = 0xFFFFFF;

// Exactly `digits` upper-case hex digits of the low 4 × digits bits.
std::string hexDigits(uint64_t value, int digits) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return s;
}

// A cell that cannot be read counts as 0, so a listing runs on through it.
int64_t byteAt(int64_t address) {
  const int64_t b = mmu_GetByte(address, 1);
  return b < 0 ? 0 : b;
}

// Byte i of the instruction at a, where the processor reads it: past
// $FFFFFF the bytes go on at $000000.
int64_t instructionByte(int64_t a, int64_t i) { return byteAt(cpu65_InstructionByte(a, i)); }

// n operand bytes after a, low byte first.
uint64_t operandBytes(int64_t a, int n) {
  uint64_t v = 0;
  // Runs from the highest byte down, so the byte nearest the opcode ends up lowest: 34 12 gives
  // $1234.
  for (int i = n; i >= 1; --i) v = (v << 8) | static_cast<uint64_t>(instructionByte(a, i));
  return v;
}

// The sign and magnitude of a displacement: " 00", "+05", "-8000".
std::string displacementText(int64_t d, int digits) {
  const char sign = d == 0 ? ' ' : (d > 0 ? '+' : '-');
  return sign + hexDigits(static_cast<uint64_t>(d < 0 ? -d : d), digits);
}

std::string relativeText(int64_t target, int64_t d, int digits, int64_t flags, bool wide) {
  if (flags & 1) return displacementText(d, digits);
  if (!wide) return hexDigits(static_cast<uint64_t>(target), 4);
  return hexDigits(static_cast<uint64_t>(target), 6) + " {" + displacementText(d, digits) + "}";
}

// "44:33>22>11" from the bytes 11 22 33 44: the digits of the value, ":"
// after the first byte pair and ">" after each further one.
std::string joinedOffsets(uint64_t value, int bytes) {
  const std::string digits = hexDigits(value, 2 * bytes);
  std::string out = digits.substr(0, 2) + ":" + digits.substr(2, 2);
  for (int i = 2; i < bytes; ++i) out += ">" + digits.substr(static_cast<std::size_t>(2 * i), 2);
  return out;
}

}  // namespace

std::pair<int64_t, Text> cpu65_DisAsmInstruction(int64_t address, int64_t opcode, int64_t operand,
                                                 int64_t flags, int64_t style, bool wide) {
  // Without full tables the row lookups below would run past their ends; length 1 still lets a
  // caller advance.
  if (cpu65_DescKind.size() != static_cast<std::size_t>(cpu65_TableSize)) return {1, Text("??? ")};
  int64_t row = opcode < 0 ? byteAt(address) : (opcode & 0xFF);
  int64_t h = 1;
  int64_t a = address;
  // On CPU type 5 these three opcodes are prefixes: the next byte picks the row within a further
  // page, so $CB $10 becomes row $210. Moving a to that second byte keeps the operand offsets
  // below the same as for unprefixed instructions, while h counts the extra byte.
  if (cpu65_CPUType == 5 && operand < 0 && (row == 0x42 || row == 0xCB || row == 0xDB)) {
    const int64_t page = row == 0x42 ? 0x100 : (row == 0xCB ? 0x200 : 0x300);
    row = page + instructionByte(address, 1);
    h = 2;
    a = cpu65_InstructionByte(address, 1);
  }
  const auto r = static_cast<std::size_t>(row);
  std::string text = (style == 1 ? cpu65_DescSizedMnemonic[r] : cpu65_DescMnemonic[r]) + " " +
                     cpu65_DescPrefix[r];
  // A negative operand means the bytes come from memory; a given one is cut to width by hexDigits.
  auto value = [&](int n) {
    return operand >= 0 ? static_cast<uint64_t>(operand) : operandBytes(a, n);
  };
  const std::string bit = hexDigits(static_cast<uint64_t>((row >> 4) & 7), 1);
  int64_t length = h;
  switch (cpu65_DescKind[r]) {
    case 0: break;
    case 1: text += hexDigits(value(1), 2); length += 1; break;
    case 2: text += hexDigits(value(2), 4); length += 2; break;
    case 3: text += hexDigits(value(3), 6); length += 3; break;
    case 4: text += hexDigits(value(4), 8); length += 4; break;
    case 5: text += bit + "," + hexDigits(value(1), 2); length += 1; break;
    case 11: {
      // The cast makes the byte signed, and the target counts from the end of the instruction: $FE
      // at $1000 is -2, so $1000 + 2 - 2 = $1000.
      const auto d = static_cast<int8_t>(value(1) & 0xFF);
      text += relativeText(cpu65_InstructionByte(a, 2 + d), d, 2, flags, wide);
      length += 1;
      break;
    }
    case 12: {
      const auto d = static_cast<int16_t>(value(2) & 0xFFFF);
      text += relativeText(cpu65_InstructionByte(a, 3 + d), d, 4, flags, wide);
      length += 2;
      break;
    }
    case 13: {
      // A given operand holds the direct-page byte in bits 8-15.
      const uint64_t v = operand >= 0 ? static_cast<uint64_t>(operand)
                                      : (operandBytes(a, 1) << 8) | static_cast<uint64_t>(instructionByte(a, 2));
      const auto d = static_cast<int8_t>(v & 0xFF);
      text += bit + "," + hexDigits(v >> 8, 2) + "," + relativeText(cpu65_InstructionByte(a, 3 + d), d, 2, flags, wide);
      length += 2;
      break;
    }
    case 32: text += joinedOffsets(value(2), 2); length += 2; break;
    case 33: text += joinedOffsets(value(3), 3); length += 3; break;
    case 34: text += joinedOffsets(value(4), 4); length += 4; break;
    default: break;
  }
  text += cpu65_DescSuffix[r];
  // Only an operand read from memory has a service number at a + 1 to look up.
  if (row == 0x02 && operand < 0)
    text += " (" + cpu65_COPNames[static_cast<std::size_t>(instructionByte(a, 1))] + ")";
  return {length, Text(std::move(text))};
}

std::pair<int64_t, Text> cpu65_DisAsmLine(int64_t address, bool wide) {
  const int64_t p = address & kAddressMask;
  // The narrow form shows just the low four digits, $012345 as 2345, though p keeps all 24 bits
  // for reading.
  std::string line = wide ? hexDigits(static_cast<uint64_t>(p), 6) : hexDigits(static_cast<uint64_t>(address), 4);
  auto [length, text] = cpu65_DisAsmInstruction(p, -1, -1, 0, cpu65_SizedMnemonics ? 1 : 0, wide);
  line += cpu65_Breakpoint(p) ? "*" : ":";
  line += ' ';
  // All the instruction's bytes, those after $FFFFFF from $000000 on, as the
  // processor runs them.
  for (int64_t i = 0; i < length; ++i) line += hexDigits(static_cast<uint64_t>(instructionByte(p, i)), 2) + " ";
  // Pads the byte column so the text starts at a fixed place; a narrow three-byte instruction
  // fills 4 + 2 + 9 = 15 of the 23 characters.
  line.resize(wide ? 25 : 23, ' ');
  line += ' ';
  line += text.Elements;
  return {length, Text(std::move(line))};
}

}  // namespace tav
