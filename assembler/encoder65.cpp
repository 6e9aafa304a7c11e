// The 65-family instruction encoder, read from the description table.
#include "assembler/encoder65.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "assembler/expr.h"
#include "assembler/listing.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "cpu65/state.h"
#include "cpu65/table.h"
#include "machine/disasm65.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "vm/mmu.h"

namespace tav {

namespace {

struct OperandParts {
  std::string Prefix;  // "#", "(", "[" or empty
  std::string Value;   // the value's text as written
  std::string Suffix;  // from the first ")", "," or "]" outside quotes, upper-cased
};

OperandParts splitOperand(std::string_view operand) {
  OperandParts p;
  std::size_t i = 0;
  if (!operand.empty() && (operand[0] == '#' || operand[0] == '(' || operand[0] == '[')) {
    p.Prefix = std::string(1, operand[0]);
    i = 1;
  }
  bool quoted = false;
  std::size_t end = i;
  for (; end < operand.size(); ++end) {
    const char c = operand[end];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ')' || c == ',' || c == ']')) break;
  }
  p.Value = std::string(operand.substr(i, end - i));
  if (end < operand.size()) p.Suffix = std::move(uppertext(Text(operand.substr(end))).Elements);
  return p;
}

// Bytes the value needs: (hex digits without leading zeros + 1) / 2; a
// negative value counts its 64-bit form.
int64_t valueWidth(int64_t value) {
  const int digits = value == 0 ? 1 : (std::bit_width(static_cast<uint64_t>(value)) + 3) / 4;
  return (digits + 1) / 2;
}

// Whether an ordinary row of operand width k takes a value of width w.
bool fits(int64_t w, int64_t k, bool widen) {
  if (w == k) return true;
  return widen && ((w == 1 && k >= 2 && k <= 4) || (w == 2 && k >= 3 && k <= 4) || (w == 3 && k == 4));
}

// The instruction's listing text: its bytes read back, the byte field, and
// the disassembly with an eight-character mnemonic field.
Text listingText(int64_t address, int64_t length) {
  const Text d = cpu65_DisAsmInstruction(address, -1, -1, 0, 1, true).second;
  const std::string& t = d.Elements;
  std::string s;
  // Made once at its size: every line of a listing passes here.
  s.reserve(static_cast<std::size_t>(std::max<int64_t>(3 * length, asm_ListingBytesWidth)) + t.size() + 8);
  for (int64_t i = 0; i < length; ++i) {
    int64_t b = mmu_GetByte(address + i, 1);
    if (b < 0) b = 0xFF;
    s += static_cast<char>(hexdigits[static_cast<std::size_t>((b >> 4) & 15)]);
    s += static_cast<char>(hexdigits[static_cast<std::size_t>(b & 15)]);
    s += ' ';
  }
  if (static_cast<int64_t>(s.size()) < asm_ListingBytesWidth)
    s.resize(static_cast<std::size_t>(asm_ListingBytesWidth), ' ');
  const std::size_t cut = t.find('.') == 3 ? 5 : 3;
  s.append(t, 0, cut);
  s.append(cut == 5 ? 3 : 5, ' ');
  s.append(t, std::min(cut, t.size()), std::string::npos);
  return Text(std::move(s));
}

// The rows of each mnemonic, per column, in ascending order: built from the
// description table once per set-up of the processor, so a line visits only
// its mnemonic's rows instead of all 1,024 four times.
// Up to seven bytes as one number: the length in the top byte, the bytes
// below in the host's order; equal numbers are equal texts. Longer texts
// have none.
std::optional<uint64_t> packed(std::string_view text) {
  if (text.size() > 7) return std::nullopt;
  uint64_t bytes = 0;
  std::memcpy(&bytes, text.data(), text.size());
  return bytes | static_cast<uint64_t>(text.size()) << 56;
}

// The operand's shape, prefix and suffix, as one number when both are short
// (every row's are): compared in one step instead of as two strings. The
// lengths stand in the top byte, so equal numbers are equal texts.
constexpr uint64_t kLongShape = ~uint64_t{0};
uint64_t shapeOf(std::string_view prefix, std::string_view suffix) {
  if (prefix.size() > 1 || suffix.size() > 6) return kLongShape;
  uint64_t key = (static_cast<uint64_t>(suffix.size()) << 60) | (static_cast<uint64_t>(prefix.size()) << 56);
  if (!prefix.empty()) key |= static_cast<uint64_t>(static_cast<uint8_t>(prefix[0])) << 48;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    key |= static_cast<uint64_t>(static_cast<uint8_t>(suffix[i])) << (8 * i);
  return key;
}

struct MnemonicRow {
  int64_t Row;
  uint64_t Shape;  // shapeOf its prefix and suffix
};

// A column maps a mnemonic to its rows: names of up to seven bytes (all a
// processor has) through a small open-addressed table of their numbers, so a
// lookup hashes no string and compares none; longer names through a short
// list read from the front.
class MnemonicColumn {
 public:
  void clear() {
    Slots.clear();
    Entries.clear();
    Long.clear();
  }
  void add(const std::string& name, int64_t row) {
    const MnemonicRow entry{row, shapeOf(cpu65_DescPrefix[static_cast<std::size_t>(row)],
                                         cpu65_DescSuffix[static_cast<std::size_t>(row)])};
    const auto key = packed(name);
    if (!key) {
      for (auto& [n, rows] : Long)
        if (n == name) return rows.push_back(entry);
      Long.emplace_back(name, std::vector<MnemonicRow>{entry});
      return;
    }
    if ((Entries.size() + 1) * 2 > Slots.size()) grow();
    const std::size_t at = slot(*key);
    if (Slots[at].Entry < 0) {
      Slots[at] = {*key, static_cast<int32_t>(Entries.size())};
      Entries.emplace_back();
    }
    Entries[static_cast<std::size_t>(Slots[at].Entry)].push_back(entry);
  }
  const std::vector<MnemonicRow>& find(const std::string& name) const {
    static const std::vector<MnemonicRow> none;
    if (const auto key = packed(name)) {
      if (Slots.empty()) return none;
      const Slot& s = Slots[slot(*key)];
      return s.Entry < 0 ? none : Entries[static_cast<std::size_t>(s.Entry)];
    }
    for (const auto& [n, rows] : Long)
      if (n == name) return rows;
    return none;
  }

 private:
  struct Slot {
    uint64_t Key = 0;
    int32_t Entry = -1;
  };
  // The slot holding key, or the free one where it would go.
  std::size_t slot(uint64_t key) const {
    const std::size_t mask = Slots.size() - 1;
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (Slots[i].Entry >= 0 && Slots[i].Key != key) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    std::vector<Slot> old = std::move(Slots);
    Slots.assign(std::max<std::size_t>(256, old.size() * 2), Slot{});
    for (const Slot& s : old)
      if (s.Entry >= 0) Slots[slot(s.Key)] = s;
  }
  std::vector<Slot> Slots;                      // a power of two, at most half in use
  std::vector<std::vector<MnemonicRow>> Entries;  // the rows of each name, ascending
  std::vector<std::pair<std::string, std::vector<MnemonicRow>>> Long;
};

struct MnemonicIndex {
  const std::string* Table = nullptr;  // cpu65_DescMnemonic.data() when built
  uint8_t Type = 255;
  MnemonicColumn Sized, Plain;
};

const MnemonicIndex& mnemonicIndex() {
  static MnemonicIndex index;
  if (index.Table != cpu65_DescMnemonic.data() || index.Type != cpu65_CPUType) {
    index.Sized.clear();
    index.Plain.clear();
    for (int64_t row = 0; row < cpu65_TableSize; ++row) {
      const auto r = static_cast<std::size_t>(row);
      index.Sized.add(cpu65_DescSizedMnemonic[r], row);
      index.Plain.add(cpu65_DescMnemonic[r], row);
    }
    index.Table = cpu65_DescMnemonic.data();
    index.Type = cpu65_CPUType;
  }
  return index;
}

// The fields of a block or vector operand written joined, a:b, a:b>c or
// a:b>c>d: each the expression between two joins, evaluated on its own,
// and each a byte (a bank, or an offset in the direct page). Joined by the
// evaluator's general ":" and ">", a field of $100 or more would carry into
// its neighbour; here it is the line's error.
struct JoinedFields {
  bool Joined = false;          // the text has a join outside quotes
  bool Bytes = true;            // every known field lies in $00-$FF
  std::vector<int64_t> Values;  // in the order written (the last is the lowest byte)
};

JoinedFields joinedFields(std::string_view text) {
  JoinedFields f;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size()) {
      if (text[i] == '"') quoted = !quoted;
      // A ">" in front of the whole text selects a byte of the first field.
      if (quoted || i == 0 || (text[i] != ':' && text[i] != '>')) continue;
      f.Joined = true;
    } else if (!f.Joined) {
      return f;
    }
    const asm_Value v = asm_Evaluate(text.substr(start, i - start), true);
    if (!v.Unresolved && static_cast<uint64_t>(v.Value) > 0xFF) f.Bytes = false;
    f.Values.push_back(v.Value);
    start = i + 1;
  }
  return f;
}

asm_LineResult encode(int64_t address, const std::string& mnemonic, const OperandParts& parts, int64_t value,
                      bool unresolved, int64_t width);

}  // namespace

asm_LineResult asm_Asm65xCommand(int64_t address, const Text& mnemonicText, const Text& operand) {
  // Upper-cased by the caller as a rule: copied only when it was not.
  Text raised;
  const std::string& mnemonic =
      isuppertext(mnemonicText) ? mnemonicText.Elements : (raised = uppertext(mnemonicText)).Elements;
  const OperandParts parts = splitOperand(operand.Elements);
  asm_ErrorMessage.clear();
  int64_t value = 0;
  bool unresolved = false;
  int64_t width = 0;
  if (!operand.empty()) {
    if (parts.Value.empty() && !parts.Prefix.empty()) {
      asm_ErrorMessage = "*** Error: Empty argument";
    } else {
      const asm_Value v = asm_Evaluate(parts.Value, true);
      value = v.Value;
      unresolved = v.Unresolved;
      width = valueWidth(value);
    }
  }
  if (!asm_ErrorMessage.empty()) return {1, Text(), false};
  if (cpu65_DescKind.size() != static_cast<std::size_t>(cpu65_TableSize)) {
    asm_ErrorMessage = "*** Error: Unknown mnemonic";
    return {width + 1, Text(), false};
  }

  const asm_LineResult r = encode(address, mnemonic, parts, value, unresolved, width);
  // A forward immediate that fits no row at the placeholder's width takes
  // the mnemonic's one-byte immediate, as a backward value below 256 would;
  // the linker pass refuses a value that then needs more room.
  if (r.Listing.empty() && unresolved && parts.Prefix == "#" && width > 1 &&
      asm_ErrorMessage == "*** Error: Addressing mode not possible for this mnemonic")
    return encode(address, mnemonic, parts, 0xFF, unresolved, 1);
  return r;
}

namespace {

asm_LineResult encode(int64_t address, const std::string& mnemonic, const OperandParts& parts, int64_t value,
                      bool unresolved, int64_t width) {
  // The line's error as the rows leave it, written once at the end: each
  // row visited says its addressing mode is not possible, unless a row
  // failed the line for good (a branch too far, a joined field beyond a
  // byte).
  const char* error = "*** Error: Unknown mnemonic";
  bool failedForGood = false;
  int64_t failedLength = 2;  // what the line reserves then: a branch out of range its length
  std::optional<JoinedFields> fields;  // of a block or vector operand, read at its first row
  const MnemonicIndex& index = mnemonicIndex();
  // The mnemonic's rows of each column, looked up once for all four passes.
  const std::vector<MnemonicRow>& sizedRows = index.Sized.find(mnemonic);
  const std::vector<MnemonicRow>& plainRows = index.Plain.find(mnemonic);
  const uint64_t shape = shapeOf(parts.Prefix, parts.Suffix);
  for (int pass = 0; pass < 4; ++pass) {
    const bool widen = pass >= 2;
    for (const MnemonicRow& entry : pass % 2 == 0 ? sizedRows : plainRows) {
      const int64_t row = entry.Row;
      const auto r = static_cast<std::size_t>(row);
      // A line that failed for good keeps its message.
      if (!failedForGood) error = "*** Error: Addressing mode not possible for this mnemonic";
      if (shape != kLongShape && entry.Shape != kLongShape ? entry.Shape != shape
          : cpu65_DescPrefix[r] != parts.Prefix || cpu65_DescSuffix[r] != parts.Suffix)
        continue;
      const int64_t kind = cpu65_DescKind[r];
      int64_t bytes = -1;       // operand bytes when the row encodes
      uint64_t operandValue = static_cast<uint64_t>(value);
      if (kind == 11 && width <= 3) {
        if (!unresolved) {
          const int64_t d = value - address;
          if (d < -126 || d > 129) {
            error = "*** Error: Address too far away for branch";
            failedForGood = true;
            continue;
          }
          operandValue = static_cast<uint64_t>(d - 2);
        } else {
          operandValue = 0xFF;
        }
        bytes = 1;
      } else if (kind == 12 && width <= 3) {
        const int64_t d = value - (address + 3);
        // BRL adds its displacement sign-extended to the whole 24-bit PC:
        // one beyond 16 signed bits would land in another bank. PER only
        // pushes the low 16 bits of its sum, which the wrapped
        // displacement still gives right.
        if (!unresolved && (d < -32768 || d > 32767) && cpu65_DescMnemonic[r] != "PER") {
          error = "*** Error: Address too far away for branch";
          failedForGood = true;
          failedLength = 3;
          continue;
        }
        operandValue = unresolved ? 0xFFFF : static_cast<uint64_t>(d);
        bytes = 2;
      } else if (kind >= 32 && kind <= 34) {
        bytes = kind - 30;
        if (!fields) fields = joinedFields(parts.Value);
        if (fields->Joined && !fields->Bytes) {
          error = "*** Error: Each field joined by : or > must be in byte-range (0...255)";
          failedForGood = true;
          failedLength = width + 1;
          continue;
        }
        if (unresolved) {
          operandValue = (uint64_t{1} << (8 * bytes)) - 1;
        } else if (fields->Joined) {
          // Its fields, each one byte, at most as many as the operand has.
          if (static_cast<int64_t>(fields->Values.size()) > bytes) continue;
          operandValue = 0;
          for (const int64_t field : fields->Values) operandValue = operandValue << 8 | static_cast<uint64_t>(field);
        } else if (width > bytes) {
          // A single value, as wide as the operand at most (a negative one
          // has no bytes that mean it).
          continue;
        }
      } else if (kind <= 4 && fits(width, kind, widen)) {
        bytes = kind;
      }
      if (bytes < 0 || failedForGood) continue;
      // The linker pass keeps the room the first pass laid out.
      if (asm_LinkerReservedSize >= 0 && bytes != asm_LinkerReservedSize) continue;

      int64_t at = address;
      if (row >= 0x100) mmu_SetByte(at++, row < 0x200 ? 0x42 : row < 0x300 ? 0xCB : 0xDB, 1);
      mmu_SetByte(at++, row & 0xFF, 1);
      for (int64_t i = 0; i < bytes; ++i) mmu_SetByte(at++, static_cast<int64_t>((operandValue >> (8 * i)) & 0xFF), 1);
      asm_ErrorMessage.clear();
      const int64_t length = at - address;
      Text listing = asm_ReportWanted ? listingText(address, length) : asm_UnlistedText();
      // A displacement's reference is checked by its range when the line is
      // assembled again, not by the width of the target's address.
      if (unresolved) asm_RecordUnresolved(Text(parts.Value), bytes, kind == 11 || kind == 12 ? 1 : 0, 0);
      return {length, listing, false};
    }
  }
  asm_ErrorMessage = error;
  return {failedForGood ? failedLength : width + 1, Text(), false};
}

}  // namespace

}  // namespace tav
