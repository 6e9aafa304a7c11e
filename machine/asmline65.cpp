// The 65 monitor's line assembler. Four passes over the description rows, as
// the macro assembler's encoder makes them: sized then three-letter column,
// exact widths first, widened ones after. Bit instructions and the
// separated fields of the block and vector operands are the monitor's own.
#include "machine/asmline65.h"

#include <vector>

#include "cpu65/state.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "vm/mmu.h"

namespace tav {

namespace {

constexpr int64_t kAddressMask = 0xFFFFFF;
const char* const kUnknown = "*** Unknown mnemonic";
const char* const kNoMode = "*** Addressing mode not possible for this mnemonic";
const char* const kTooFar = "*** Address too far away for branch";
const char* const kBadBit = "*** Illegal bit number";
const char* const kBadField = "*** Each field joined by : or > must be in byte-range (00...FF)";

bool isHex(char c) { return hexvaluetable[static_cast<uint8_t>(c)] >= 0; }

// Every number of a line (address, operand, branch target, bit, field) is
// hex digits and nothing else: a typed character that is no digit, a "$"
// included, would otherwise count as 0 and store what was not typed. An
// empty text is no number either.
bool isNumber(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isHex(c)) return false;
  return true;
}

int64_t value(const std::string& digits) { return dec(digits); }

int64_t widthOf(const std::string& argument) { return (static_cast<int64_t>(argument.size()) + 1) / 2; }

// The operand bytes of a typed argument: digit pairs from its end, least
// significant byte first; missing pairs are 0.
std::vector<int64_t> argumentBytes(const std::string& argument, int64_t count) {
  std::vector<int64_t> bytes;
  int64_t end = static_cast<int64_t>(argument.size());
  for (int64_t i = 0; i < count; ++i) {
    const int64_t begin = std::max<int64_t>(0, end - 2);
    bytes.push_back(end > 0 ? value(argument.substr(static_cast<std::size_t>(begin),
                                                     static_cast<std::size_t>(end - begin))) & 0xFF
                            : 0);
    end = begin;
  }
  return bytes;
}

// A row's opcode bytes: a page prefix before the low byte above page 0.
std::vector<int64_t> opcodeBytes(int64_t row) {
  static constexpr int64_t kPagePrefix[4] = {0, 0x42, 0xCB, 0xDB};
  if (row < 0x100) return {row};
  return {kPagePrefix[row >> 8], row & 0xFF};
}

// The bytes where the processor reads them: past $FFFFFF from $000000 on.
void write(int64_t address, const std::vector<int64_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    mmu_SetByte(cpu65_InstructionByte(address, static_cast<int64_t>(i)), bytes[i] & 0xFF, 1);
}

// The signed distance from `from` to `to` in the 24-bit memory that PC runs
// through: past $FFFFFF it goes on at $000000, so a branch near the top of
// memory reaches its bottom and the other way round, as the processor takes
// the branch.
int64_t distance24(int64_t to, int64_t from) {
  const uint64_t d = (tounsigned(to) - tounsigned(from)) & 0xFFFFFF;
  return d >= 0x800000 ? tosigned(d) - 0x1000000 : tosigned(d);
}

// Each field of a block or vector operand is a byte: a bank, or an offset
// in the direct page.
struct Fields {
  std::vector<int64_t> Bytes;  // last field first (the order of the bytes)
  bool InRange = true;         // every field one or two hex digits, leading zeros aside
};

// A field's text as one byte: hex digits only, at most two of them after
// the leading zeros.
bool isByteField(const std::string& field) {
  if (!isNumber(field)) return false;
  const std::size_t first = field.find_first_not_of('0');
  return first == std::string::npos || field.size() - first <= 2;
}

// The fields a:b, a:b>c, a:b>c>d of the block and vector operands; no
// bytes when the separators are missing.
Fields separatedFields(const std::string& argument, int64_t kind) {
  const std::size_t colon = argument.find(':');
  if (colon == std::string::npos) return {};
  std::vector<std::string> fields = {argument.substr(0, colon)};
  std::size_t from = colon + 1;
  for (int64_t k = 33; k <= kind; ++k) {
    const std::size_t gt = argument.find('>', from);
    if (gt == std::string::npos) return {};
    fields.push_back(argument.substr(from, gt - from));
    from = gt + 1;
  }
  fields.push_back(argument.substr(from));
  Fields result;
  for (auto f = fields.rbegin(); f != fields.rend(); ++f) {
    result.InRange = result.InRange && isByteField(*f);
    result.Bytes.push_back(value(*f));
  }
  return result;
}

bool widens(int64_t width, int64_t kind) {
  return (width == 1 && kind >= 2 && kind <= 4) || (width == 2 && kind >= 3 && kind <= 4) ||
         (width == 3 && kind == 4);
}

std::string withoutLeadingZeros(const std::string& s) {
  const std::size_t first = s.find_first_not_of('0');
  if (first == std::string::npos) return s.empty() ? s : "0";
  return s.substr(first);
}

// The line split into its parts.
struct Line {
  int64_t Address = 0;
  std::string Mnemonic;
  std::string Prefix;
  std::string Operand;  // after the prefix
  std::string Argument;
  std::string Suffix;
};

// line := [hex{1,6} ":"] mnemonic ["." (B|L|V|W)] [prefix] argument [suffix]
Line split(const std::string& text, int64_t address) {
  Line l;
  l.Address = address & kAddressMask;
  std::string rest = text;
  const std::size_t colon = rest.find(':');
  if (colon != std::string::npos && colon >= 1 && colon <= 6) {
    if (isNumber(rest.substr(0, colon))) {
      l.Address = value(rest.substr(0, colon)) & kAddressMask;
      rest = rest.substr(colon + 1);
    }
  }
  std::size_t operandStart = std::min<std::size_t>(3, rest.size());
  if (rest.size() >= 5 && rest[3] == '.' && std::string("BLVW").find(rest[4]) != std::string::npos)
    operandStart = 5;
  l.Mnemonic = rest.substr(0, operandStart);
  std::string operand = rest.substr(operandStart);
  if (!operand.empty() && (operand[0] == '#' || operand[0] == '(' || operand[0] == '[')) {
    l.Prefix = operand.substr(0, 1);
    operand = operand.substr(1);
  }
  l.Operand = operand;
  const std::size_t cut = operand.find_first_of("),]");
  l.Argument = operand.substr(0, cut);
  if (cut != std::string::npos) l.Suffix = operand.substr(cut);
  return l;
}

struct Outcome {
  enum Kind { NoMatch, Encoded, Failed } Result = NoMatch;
  std::vector<int64_t> Bytes;  // opcode and operand bytes when encoded
  const char* Message = nullptr;
};

// One row whose mnemonic, prefix and suffix fit: its operand, or no match.
Outcome tryRow(int64_t row, int64_t kind, const std::string& argument, int64_t width, int64_t address,
               int pass) {
  Outcome o;
  auto encode = [&](std::vector<int64_t> operand) {
    o.Result = Outcome::Encoded;
    o.Bytes = opcodeBytes(row);
    o.Bytes.insert(o.Bytes.end(), operand.begin(), operand.end());
    return o;
  };
  auto fail = [&](const char* message) {
    o.Result = Outcome::Failed;
    o.Message = message;
    return o;
  };
  const auto target = [&] { return value(argument); };
  if ((kind == 11 || kind == 12) && width <= 3) {
    if (!isNumber(argument)) return o;
    const int64_t distance = distance24(target(), address);
    if (kind == 11) {
      if (distance < -126 || distance > 129) return fail(kTooFar);
      return encode({(distance - 2) & 0xFF});
    }
    // BRL adds its displacement sign-extended to the whole 24-bit PC: one
    // beyond 16 signed bits would land in another bank. PER only pushes the
    // low 16 bits of its sum, which the wrapped displacement still gives.
    const int64_t displacement = distance - 3;
    const bool pushOnly = cpu65_DescMnemonic[static_cast<std::size_t>(row)] == "PER";
    if (!pushOnly && (displacement < -32768 || displacement > 32767)) return fail(kTooFar);
    const int64_t offset = displacement & 0xFFFF;
    return encode({offset & 0xFF, offset >> 8});
  }
  if (kind >= 32 && kind <= 34) {
    const Fields fields = separatedFields(argument, kind);
    if (fields.Bytes.empty()) return o;
    if (!fields.InRange) return fail(kBadField);
    return encode(fields.Bytes);
  }
  if (kind == 5 || kind == 13) {
    const std::size_t comma = argument.find(',');
    const std::size_t comma2 = comma == std::string::npos ? comma : argument.find(',', comma + 1);
    if (kind == 13) printstring("cpu65_BranchBit");
    if (comma == std::string::npos || (kind == 13 && comma2 == std::string::npos)) return o;
    // RMB and SMB end with their direct-page byte: a second comma is no digit.
    const std::string dpText =
        kind == 5 ? argument.substr(comma + 1) : argument.substr(comma + 1, comma2 - comma - 1);
    if (!isNumber(argument.substr(0, comma)) || !isNumber(dpText) ||
        (kind == 13 && !isNumber(argument.substr(comma2 + 1))))
      return o;
    const uint64_t bit = tounsigned(value(argument.substr(0, comma)));
    const int64_t dp = value(dpText);
    const int64_t opcode = (row & ~int64_t{0x70}) | static_cast<int64_t>((bit & 7) << 4);
    if (kind == 5) {
      if (bit > 7) return fail(kBadBit);
      o.Result = Outcome::Encoded;
      o.Bytes = {opcode, dp & 0xFF};
      return o;
    }
    printstring("cpu65_BranchBit Komma");
    const int64_t offset = distance24(value(argument.substr(comma2 + 1)), address) - 3;
    if (offset < -128 || offset > 127) return fail(kTooFar);
    printstring("cpu65_BranchBit finish");
    if (bit > 7) return fail(kBadBit);
    o.Result = Outcome::Encoded;
    o.Bytes = {opcode, dp & 0xFF, offset & 0xFF};
    return o;
  }
  // Ordinary rows: only the kinds that are plain operand bytes, so a long
  // run of digits never reaches a branch or field row by its width.
  if (kind > 4) return o;
  if (kind > 0 && !isNumber(argument)) return o;
  if (width == kind || (pass >= 2 && widens(width, kind))) return encode(argumentBytes(argument, kind));
  return o;
}

}  // namespace

cpu65_AsmResult cpu65_AsmCommand(int64_t address, const std::string& line) {
  std::string text;
  for (char c : line)
    if (c != ' ') text.push_back(c);
  text = uppertext(Text(text)).Elements;
  if (text.empty()) return {address & kAddressMask, false, "*** Empty line"};
  Line l = split(text, address);
  printparts("cpu65_AsmCommand: '", text, "'", "Mnemonic: '", l.Mnemonic, "', ", "Prefix: '", l.Prefix, "', ",
             "Suffix: '", "', ", "Argument: '", l.Operand, "', Adresse = ", l.Address);

  const char* message = kUnknown;
  const int64_t rows = std::min<int64_t>(cpu65_TableSize, static_cast<int64_t>(cpu65_DescKind.size()));
  std::string argument = l.Argument;
  int64_t width = widthOf(argument);
  for (int pass = 0; pass < 4; ++pass) {
    if (pass == 2) {
      argument = withoutLeadingZeros(argument);
      width = widthOf(argument);
    }
    const auto& column = (pass % 2 == 0) ? cpu65_DescSizedMnemonic : cpu65_DescMnemonic;
    for (int64_t row = 0; row < rows; ++row) {
      const std::string& name = column[static_cast<std::size_t>(row)];
      if (name != l.Mnemonic || name == "???") continue;
      message = kNoMode;
      if (cpu65_DescPrefix[static_cast<std::size_t>(row)] != l.Prefix) continue;
      const int64_t kind = cpu65_DescKind[static_cast<std::size_t>(row)];
      std::string rowArgument = argument;
      std::string rowSuffix = l.Suffix;
      int64_t rowWidth = width;
      if (kind == 5 || kind == 13) {
        printparts("Mnemonic found, Prefix = '", l.Prefix, "', Suffix = '", rowSuffix, "', Argument = '",
                   rowArgument, "'");
        rowArgument += rowSuffix;
        rowSuffix.clear();
        rowWidth = widthOf(rowArgument);
      } else {
        printstring("Prefix found");
      }
      if (cpu65_DescSuffix[static_cast<std::size_t>(row)] != rowSuffix) continue;
      printparts("asm_AsmCommand: Command $", hex(row), ", Adr ", kind,
                 " with matching prefix & suffix found (Pass ", pass, ").");
      const Outcome o = tryRow(row, kind, rowArgument, rowWidth, l.Address, pass);
      if (o.Result == Outcome::Failed) return {l.Address, false, o.Message};
      if (o.Result == Outcome::Encoded) {
        write(l.Address, o.Bytes);
        return {l.Address, true, ""};
      }
    }
  }
  return {l.Address, false, message};
}

}  // namespace tav
