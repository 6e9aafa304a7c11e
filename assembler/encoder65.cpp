// The 65-family instruction encoder, read from the description table.
#include "assembler/encoder65.h"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <map>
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
  p.Suffix = uppertext(Text(operand.substr(end))).Elements;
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
  std::string s;
  for (int64_t i = 0; i < length; ++i) {
    const int64_t b = mmu_GetByte(address + i, 1);
    s += hex2(b < 0 ? 0xFF : b) + " ";
  }
  if (static_cast<int64_t>(s.size()) < asm_ListingBytesWidth)
    s.resize(static_cast<std::size_t>(asm_ListingBytesWidth), ' ');
  const Text d = cpu65_DisAsmInstruction(address, -1, -1, 0, 1, true).second;
  const std::size_t cut = d.Elements.find('.') == 3 ? 5 : 3;
  s += d.Elements.substr(0, cut) + std::string(cut == 5 ? 3 : 5, ' ') + d.Elements.substr(std::min(cut, d.Elements.size()));
  return Text(std::move(s));
}

// The rows of each mnemonic, per column, in ascending order: built from the
// description table once per set-up of the processor, so a line visits only
// its mnemonic's rows instead of all 1,024 four times.
// A column maps a mnemonic to its rows. A name of up to seven bytes is one
// number (its length in the top byte, its bytes below), so a lookup is a
// binary search over numbers with no hashing and no string compared; longer
// names, which no processor has, stay in a short list read from the front.
class MnemonicColumn {
 public:
  void clear() {
    Short.clear();
    Long.clear();
  }
  void add(const std::string& name, int64_t row) {
    if (const auto key = packed(name)) Rows[*key].push_back(row);
    else longRows(name).push_back(row);
  }
  // Sorts what add collected into the lookup form.
  void seal() {
    Short.assign(std::make_move_iterator(Rows.begin()), std::make_move_iterator(Rows.end()));
    Rows.clear();
  }
  const std::vector<int64_t>& find(const std::string& name) const {
    static const std::vector<int64_t> none;
    if (const auto key = packed(name)) {
      const auto at = std::lower_bound(Short.begin(), Short.end(), *key,
                                       [](const auto& entry, uint64_t k) { return entry.first < k; });
      return at != Short.end() && at->first == *key ? at->second : none;
    }
    for (const auto& [n, rows] : Long)
      if (n == name) return rows;
    return none;
  }

 private:
  static std::optional<uint64_t> packed(const std::string& name) {
    if (name.size() > 7) return std::nullopt;
    uint64_t key = static_cast<uint64_t>(name.size()) << 56;
    for (std::size_t i = 0; i < name.size(); ++i)
      key |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * (6 - i));
    return key;
  }
  std::vector<int64_t>& longRows(const std::string& name) {
    for (auto& [n, rows] : Long)
      if (n == name) return rows;
    return Long.emplace_back(name, std::vector<int64_t>()).second;
  }
  std::map<uint64_t, std::vector<int64_t>> Rows;  // while adding
  std::vector<std::pair<uint64_t, std::vector<int64_t>>> Short;
  std::vector<std::pair<std::string, std::vector<int64_t>>> Long;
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
    index.Sized.seal();
    index.Plain.seal();
    index.Table = cpu65_DescMnemonic.data();
    index.Type = cpu65_CPUType;
  }
  return index;
}

asm_LineResult encode(int64_t address, const std::string& mnemonic, const OperandParts& parts, int64_t value,
                      bool unresolved, int64_t width);

}  // namespace

asm_LineResult asm_Asm65xCommand(int64_t address, const Text& mnemonicText, const Text& operand) {
  const std::string mnemonic = uppertext(mnemonicText).Elements;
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
  // row visited says its addressing mode is not possible, unless it found a
  // branch too far.
  const char* error = "*** Error: Unknown mnemonic";
  bool failedForGood = false;
  const MnemonicIndex& index = mnemonicIndex();
  // The mnemonic's rows of each column, looked up once for all four passes.
  const std::vector<int64_t>& sizedRows = index.Sized.find(mnemonic);
  const std::vector<int64_t>& plainRows = index.Plain.find(mnemonic);
  for (int pass = 0; pass < 4; ++pass) {
    const bool widen = pass >= 2;
    for (const int64_t row : pass % 2 == 0 ? sizedRows : plainRows) {
      const auto r = static_cast<std::size_t>(row);
      error = "*** Error: Addressing mode not possible for this mnemonic";
      if (cpu65_DescPrefix[r] != parts.Prefix || cpu65_DescSuffix[r] != parts.Suffix) continue;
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
        operandValue = unresolved ? 0xFFFF : static_cast<uint64_t>(value - (address + 3));
        bytes = 2;
      } else if (kind >= 32 && kind <= 34) {
        bytes = kind - 30;
        if (unresolved) operandValue = (uint64_t{1} << (8 * bytes)) - 1;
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
      if (unresolved) asm_RecordUnresolved(Text(parts.Value), bytes, kind == 11 ? 1 : 0, 0);
      return {length, listing, false};
    }
  }
  asm_ErrorMessage = error;
  return {failedForGood ? 2 : width + 1, Text(), false};
}

}  // namespace

}  // namespace tav
