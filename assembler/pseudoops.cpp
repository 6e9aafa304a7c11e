// Pelzar's pseudo-operations; see pseudoops.h.
#include "assembler/pseudoops.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/encoder65.h"
#include "assembler/expr.h"
#include "assembler/listing.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "cpu65/table_rows.h"
#include "tools/numbers.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"
#include "vm/mmu.h"

namespace tav {

namespace {

const Text kComma(",");

int64_t addwrap(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// Evaluates with the quiet flag set and tells whether this evaluation itself
// reported something; an earlier element's message stays when it did not.
struct Evaluated {
  asm_Value Value;
  bool Failed;
};
Evaluated evaluateelement(const Text& text) {
  std::string earlier = std::move(asm_ErrorMessage);
  asm_ErrorMessage.clear();
  asm_Value v = asm_Evaluate(text, true);
  const bool failed = !asm_ErrorMessage.empty();
  if (!failed) asm_ErrorMessage = std::move(earlier);
  return {v, failed};
}

// Stores a value of size bytes in the family's byte order; the byte text
// as the listing shows it.
Text storevalue(int64_t address, int64_t value, int size) {
  Text text;
  if (asm_Family65) {
    for (int i = 0; i < size; ++i) {
      const int64_t b = static_cast<int64_t>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
      mmu_SetByte(addwrap(address, i), b, 1);
      text.Elements += hex2text(b).Elements + " ";
    }
    return text;
  }
  switch (size) {
    case 1:
      mmu_SetByte(address, value, 1);
      text = hex2text(value);
      break;
    case 2:
      mmu_SetWord(address, value, 1);
      text = hex4text(value);
      break;
    case 4:
      mmu_SetLong(address, value, 1);
      text = hex8text(value);
      break;
    default: {
      const int64_t high = static_cast<int64_t>(static_cast<uint64_t>(value) >> 32);
      mmu_SetLong(address, high, 1);
      mmu_SetLong(addwrap(address, 4), value, 1);
      text = concattext(hex8text(high), hex8text(value));
    }
  }
  text.Elements += ' ';
  return text;
}

// ---- data: DCB, DCW, DCL, DCX ----------------------------------------------------

// Whether an element may be stored at address, after its range and
// forward-reference rules; reports why not.
bool acceptelement(const Text& element, const Evaluated& e, int size, int64_t address) {
  const int64_t v = e.Value.Value;
  const bool forward = e.Value.Unresolved && !e.Failed;
  const uint64_t u = static_cast<uint64_t>(v);
  switch (size) {
    case 1:
      if (forward) {
        const uint8_t first = textbyte(element, 1);
        if (first != '<' && first != '>') {
          asm_ErrorMessage =
              "*** Error: DCD.B parameter cannot be an unresolved symbol except with < or > prefix";
          return false;
        }
        asm_RecordDataElement(element, 1, address);
        return true;
      }
      if (u >= 256) {
        asm_ErrorMessage = "*** Error: DCD.B parameter must be in byte-range (0...255)";
        return false;
      }
      return true;
    case 2: {
      const bool inrange = v >= -32768 && v <= 65535;
      if (forward) {
        if (asm_unresolvedBits == 16) {
          asm_RecordDataElement(element, 2, address);
          return true;
        }
        asm_ErrorMessage = "*** Error: DCD.W parameter can be an unresolved symbol only in 16-bit-mode";
        return inrange;
      }
      if (!inrange) {
        asm_ErrorMessage = "*** Error: DCD.W parameter must be in word-range (-32768...65535)";
        return false;
      }
      return true;
    }
    case 4: {
      const bool inrange = u < 0x100000000ULL;
      if (forward) {
        if (asm_unresolvedBits <= 32) {
          asm_RecordDataElement(element, 4, address);
          return true;
        }
        asm_ErrorMessage =
            "*** Error: DCD.L parameter can be an unresolved symbol only in 16, 24 or 32-bit-mode";
        return inrange;
      }
      if (!inrange) {
        asm_ErrorMessage = "*** Error: DCD.L parameter must be in longword-range (0...4294967295)";
        return false;
      }
      return true;
    }
    default:
      if (forward) asm_RecordDataElement(element, 8, address);
      return true;
  }
}

asm_LineResult data(int64_t address, const Text& mnemonic, const Text& operand, int size) {
  if (operand.empty()) return {0, Text(), true};
  static const char* const kNames[] = {"DCD.B", "DCD.W", "", "DCD.L", "", "", "", "DCD.X"};
  const Text name(kNames[size - 1]);
  const int64_t perline = asm_ListingBytesPerLine > 0 ? asm_ListingBytesPerLine : 16;
  std::string listing;
  Text line, bytes, values;
  bool firstline = true;
  int64_t count = 0;
  // Elements are found by position: copying the rest of the line for each
  // would make a long line cost the square of its length.
  const std::string& op = operand.Elements;
  std::size_t at = 0;  // where the rest of the line begins
  bool more = true;
  while (more) {
    // The element ends at the next comma outside quotes; without one, or
    // with one right at its start, the element is the whole rest.
    std::size_t comma = at;
    for (bool quoted = false; comma < op.size(); ++comma) {
      if (op[comma] == '"') quoted = !quoted;
      else if (op[comma] == ',' && !quoted) break;
    }
    Text element;
    if (comma == op.size() || comma == at) {
      element = Text(op.substr(at));
      more = false;
    } else {
      element = Text(op.substr(at, comma - at));
      at = comma + 1;
    }
    if (count % perline == 0) {
      line = asm_ListingAddress(addwrap(address, count));
      bytes = Text();
      values = Text();
    }
    const Evaluated e = evaluateelement(element);
    if (acceptelement(element, e, size, addwrap(address, count))) {
      bytes.Elements += storevalue(addwrap(address, count), e.Value.Value, size).Elements;
      if (!values.empty()) values.Elements += ',';
      values.Elements += hextext(e.Value.Value).Elements;
      count += size;
    }
    if (count % perline == 0 || !more) {
      line.Elements += asm_ListingFields(bytes, name, values).Elements;
      if (firstline) line = asm_ListingLayout(line, mnemonic, operand);
      firstline = false;
      listing += line.Elements;
      if (more) listing += '\r';
    }
  }
  return {count, Text(std::move(listing)), true};
}

// ---- DSB: value,count ------------------------------------------------------------

asm_LineResult block(int64_t address, const Text& operand) {
  auto [valuepart, countpart] = splitunquoted(operand, kComma);
  if (valuepart.empty()) {
    asm_ErrorMessage = "*** Error: DSD.B parameter missing";
    return {};
  }
  if (countpart.empty()) {
    asm_ErrorMessage = "*** Error: DSD.B count missing";
    return {};
  }
  const asm_Value value = asm_Evaluate(valuepart, false);
  const asm_Value count = asm_Evaluate(countpart, false);
  if (value.Unresolved || count.Unresolved) return {};
  const int64_t n = count.Value;
  if (n < 0 || n > asm_MaxBlockBytes) {
    asm_ErrorMessage = "*** Error: DSD.B count must be in range (0...67108864)";
    return {};
  }
  if (n > 0 && !asm_InsideAddressSpace(address, n)) {
    asm_ErrorMessage = asm_OutsideAddressSpaceMessage("DSD.B block");
    return {};
  }
  if (static_cast<uint64_t>(value.Value) >= 256) {
    asm_ErrorMessage = "*** Error: DSD.B parameter must be in byte-range (0...255)";
    return {n, Text(), false};
  }
  const Text hex = hex2text(value.Value);
  for (int64_t i = 0; i < n; ++i) mmu_SetByte(address + i, value.Value, 1);
  Text bytes;
  if (n <= 16) {
    for (int64_t i = 0; i < n; ++i) bytes.Elements += hex.Elements + " ";
  } else {
    bytes = Text(hex.Elements + " (" + std::to_string(n) + " Bytes)");
  }
  return {n, asm_ListingFields(bytes, Text("DSD.B"), Text(hex.Elements + "," + hextext(n).Elements)),
          false};
}

// ---- strings: STR, BST, CHR, BCH ---------------------------------------------------

asm_LineResult strings(int64_t address, const Text& mnemonic, const Text& upper,
                       const Text& operand) {
  if (operand.empty()) {
    asm_ErrorMessage = "*** Error: " + upper.Elements + " parameter missing";
    return {0, Text(), true};
  }
  const bool lengthbyte = upper.Elements == "STR" || upper.Elements == "BST";
  const bool highbit = asm_Family65 && (upper.Elements == "STR" || upper.Elements == "CHR");
  const Text quote("\"");
  std::string listing;
  bool firstline = true;
  int64_t count = 0;
  struct Code {
    uint8_t Code;
    std::size_t Source;  // where in the text its source begins
  };
  std::vector<Code> codes;
  auto addline = [&](Text line) {
    if (firstline) line = asm_ListingLayout(line, mnemonic, operand);
    firstline = false;
    listing += line.Elements;
  };
  // The texts are found by position: copying the rest of the line for each
  // would make a long line cost the square of its length.
  const std::string_view op = operand.Elements;
  std::size_t at = 0;  // where the rest of the line begins
  while (true) {
    // A text in quotes at the start of the rest, else an empty one.
    std::string_view text;
    if (const std::size_t end = matchingend(op.substr(at), quote.Elements, quote.Elements);
        end != std::string_view::npos) {
      text = op.substr(at + 1, end - 2);
      at += end;
    }
    // The text's codes, each with where its source begins, so that the
    // listing shows the text as written beside the bytes stored.
    codes.clear();
    bool uncoded = false;
    for (std::size_t i = 0, length = 0; i < text.size() && codes.size() < 256 && !uncoded; i += length) {
      const int64_t code = asm_StringCodeAt(text, i, length);
      uncoded = code < 0;
      if (!uncoded) codes.push_back({static_cast<uint8_t>(code), i});
    }
    if (uncoded) break;
    if (codes.size() >= 256) {
      asm_ErrorMessage = "*** Error: String too long";
      break;
    }
    const int64_t n = static_cast<int64_t>(codes.size());
    if (lengthbyte) {
      const Text length = hex2text(n);
      mmu_SetByte(addwrap(address, count), n, 1);
      addline(Text(asm_ListingAddress(addwrap(address, count)).Elements +
                   asm_ListingFields(length, Text("DCD.B"), length).Elements));
      count += 1;
      if (n != 0) listing += '\r';
    }
    for (int64_t start = 0; start < n; start += 16) {
      Text line = asm_ListingAddress(addwrap(address, count));
      Text bytes;
      const int64_t stop = std::min<int64_t>(start + 16, n);
      for (int64_t k = start; k < stop; ++k) {
        const uint8_t b = codes[static_cast<std::size_t>(k)].Code | (highbit ? 0x80 : 0);
        mmu_SetByte(addwrap(address, count), b, 1);
        bytes.Elements += hex2text(b).Elements + " ";
        count += 1;
      }
      const std::size_t from = codes[static_cast<std::size_t>(start)].Source;
      const std::size_t to = stop < n ? codes[static_cast<std::size_t>(stop)].Source : text.size();
      const std::string shown(text.substr(from, to - from));
      line.Elements += asm_ListingFields(bytes, Text(highbit ? "CHR" : "BCH"),
                                         Text("\"" + shown + "\"")).Elements;
      addline(std::move(line));
      if (stop < n) listing += '\r';
    }
    if (at == op.size()) break;
    if (op[at] != ',') {
      asm_ErrorMessage = "*** Error: Comma separator expected";
      break;
    }
    at += 1;
    listing += '\r';
  }
  return {count, Text(std::move(listing)), true};
}

// ---- the 16-bit macros of the 65 family ----------------------------------------------

struct MacroInstruction {
  std::vector<uint8_t> Bytes;
  std::string Text;  // mnemonic padded to 9, operand
};

// A macro statement's instructions and the forward reference its operand
// holds (Size 0: none), recorded only once the statement is assembled.
struct MacroExpansion {
  std::vector<MacroInstruction> Instructions;
  Text Forward;
  int64_t Size = 0;
};

std::string zp(int64_t v) { return hex2text(v).Elements; }
std::string abs4(int64_t v) { return hex4text(v).Elements; }

// Loads (LDY/LDA) or stores (STY/STA) Y at v+1 and A at v, indexed by X
// when asked. The zero-page form is taken only when both bytes of the word
// lie in the zero page ($FF would put its high byte at $00, not $100), and
// never in the linker pass: the first pass laid out the absolute form for
// the forward operand (its placeholder is wider than $FE), and the bytes
// behind the line do not move. A byte operand of ,X (STI's always, LDI's
// when a forward operand's selector made it one) has the zero-page form
// alone: its operand is held to $00-$FE, where the word does not wrap, so
// a store and a load with the same operand meet at the same two bytes.
std::vector<MacroInstruction> wordaccess(bool load, int64_t v, bool indexed, bool byteIndexed) {
  const uint64_t u = static_cast<uint64_t>(v);
  const std::string suffix = indexed ? ",X" : "";
  const std::string y = load ? "LDY.B    " : "STY.B    ";
  const std::string a = load ? "LDA.B    " : "STA.B    ";
  if (byteIndexed || (u <= 0xFE && asm_LinkerReservedSize < 0)) {
    // Zero page: LDY/STY zp(,X) = A4/84 (B4/94), LDA/STA = A5/85 (B5/95).
    const uint8_t oy = load ? (indexed ? 0xB4 : 0xA4) : (indexed ? 0x94 : 0x84);
    const uint8_t oa = static_cast<uint8_t>(oy + 1);
    const int64_t next = (v + 1) & 0xFF;
    return {{{oy, static_cast<uint8_t>(next)}, y + zp(next) + suffix},
            {{oa, static_cast<uint8_t>(v)}, a + zp(v) + suffix}};
  }
  // Absolute: LDY/STY = AC/8C (BC), LDA/STA = AD/8D (BD).
  const uint8_t oy = load ? (indexed ? 0xBC : 0xAC) : 0x8C;
  const uint8_t oa = load ? (indexed ? 0xBD : 0xAD) : 0x8D;
  const int64_t next = (v + 1) & 0xFFFF;
  return {{{oy, static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8)}, y + abs4(next) + suffix},
          {{oa, static_cast<uint8_t>(v), static_cast<uint8_t>((v >> 8) & 0xFF)}, a + abs4(v) + suffix}};
}

bool wordrange(int64_t v) { return v >= -32768 && v <= 65535; }

// Evaluates a macro operand.
asm_Value macrovalue(const Text& text) { return asm_Evaluate(text, true); }

// The instructions of a macro statement; empty with asm_ErrorMessage set on failure.
MacroExpansion expandmacro(const std::string& name, const Text& operand) {
  if (name == "PHI") return {{{{0x5A}, "PHY.B"}, {{0x48}, "PHA.B"}}, Text(), 0};
  if (name == "PLI") return {{{{0x68}, "PLA.B"}, {{0x7A}, "PLY.B"}}, Text(), 0};
  const std::string prefix = "*** Error: " + name + ".W ";
  if (operand.empty()) {
    asm_ErrorMessage = prefix + "parameter missing";
    return {};
  }
  const std::string& op = operand.Elements;
  const bool indexed = op.size() >= 2 && uppertext(Text(op.substr(op.size() - 2))).Elements == ",X";
  if (name == "LDI" && op[0] == '(') {
    if (op.back() != ')' || op.size() < 2) {
      asm_ErrorMessage = prefix + "() close parenthesis missing";
      return {};
    }
    const Text inner(op.substr(1, op.size() - 2));
    if (inner.empty()) {
      asm_ErrorMessage = prefix + "() parameter missing";
      return {};
    }
    const asm_Value v = macrovalue(inner);
    if (static_cast<uint64_t>(v.Value) > 0xFF) {
      asm_ErrorMessage = prefix + "() parameter must be in byte-range (0...255)";
      return {};
    }
    // The linker evaluates the recorded text again: the value alone, as
    // for every other forward reference.
    const uint8_t p = static_cast<uint8_t>(v.Value);
    return {{{{0xA0, 0x01}, "LDY.B    #1"},
             {{0xB1, p}, "LDA.B    (" + zp(p) + "),Y"},
             {{0xA8}, "TAY"},
             {{0xB2, p}, "LDA.B    (" + zp(p) + ")"}},
            inner,
            v.Unresolved ? 1 : 0};
  }
  if (name == "LDI" && op[0] == '#') {
    const Text value(op.substr(1));
    if (value.empty()) {
      asm_ErrorMessage = prefix + "# parameter missing";
      return {};
    }
    const asm_Value v = macrovalue(value);
    if (!wordrange(v.Value)) {
      asm_ErrorMessage = prefix + "# parameter must be in word-range (-32768...65535)";
      return {};
    }
    const uint8_t h = static_cast<uint8_t>((v.Value >> 8) & 0xFF);
    const uint8_t l = static_cast<uint8_t>(v.Value & 0xFF);
    return {{{{0xA0, h}, "LDY.B    #" + zp(h)}, {{0xA9, l}, "LDA.B    #" + zp(l)}}, value, v.Unresolved ? 2 : 0};
  }
  const Text address(indexed ? op.substr(0, op.size() - 2) : op);
  if (indexed && address.empty()) {
    asm_ErrorMessage = prefix + ",X parameter missing";
    return {};
  }
  const asm_Value v = macrovalue(address);
  const bool load = name == "LDI";
  // A forward LDI ,X operand behind a selector is a byte: it stands in as
  // $FF, which would lay out the absolute form, while STI with the same
  // operand has the zero-page one. It takes STI's form and rule, in the
  // first pass and in the linker pass, which finds it recorded as a byte.
  const bool byteLoad = load && indexed &&
                        (v.Unresolved ? static_cast<uint64_t>(v.Value) <= 0xFF : asm_LinkerReservedSize == 1);
  const bool byteIndexed = indexed && (!load || byteLoad);
  if (byteIndexed) {
    if (static_cast<uint64_t>(v.Value) > 0xFF) {
      asm_ErrorMessage = prefix + ",X parameter must be in byte-range (0...255)";
      return {};
    }
    // STY has no absolute ,X form: at $FF the high byte's address $100+X
    // would wrap to $00+X, where LDI $FF,X reads it from $100+X. A forward
    // operand behind a selector stands in as $FF; the linker pass, which
    // assembles the line again, sees its value.
    if (v.Value == 0xFF && !v.Unresolved) {
      asm_ErrorMessage =
          prefix + ",X parameter must be in range (0...254): at $FF the word would wrap in the zero page";
      return {};
    }
  } else if (!wordrange(v.Value)) {
    asm_ErrorMessage = prefix + "parameter must be in word-range (-32768...65535)";
    return {};
  }
  return {wordaccess(load, v.Value, indexed, byteIndexed), address, v.Unresolved ? (byteIndexed ? 1 : 2) : 0};
}

// The description table's row of an instruction a macro generates is the
// one source of which processors have it: a macro that needs an
// instruction the chosen processor lacks is refused, since its bytes would
// do something else there (the 6502 runs the 65C02's PHY, PLY and LDA (zp)
// as NOPs).
bool processorhas(const std::string& name, const std::vector<MacroInstruction>& instructions) {
  for (const MacroInstruction& in : instructions) {
    const cpu65_Entry& row = cpu65_EntryTable[in.Bytes.front()];
    if (row.MinCPU <= asm_CPUType) continue;
    std::string needed = row.Mnemonic;
    if (row.Kind != 0)
      needed += std::string(" ") + row.Prefix + (row.Prefix[0] == '#' ? "n" : row.Kind == 1 ? "zp" : "abs") + row.Suffix;
    asm_ErrorMessage = "*** Error: " + name + ".W needs " + needed + ", which CPU " + asm_CPUName.Elements +
                       " does not have";
    return false;
  }
  return true;
}

asm_LineResult macro(int64_t address, const Text& mnemonic, const std::string& name,
                     const Text& operand) {
  const MacroExpansion expansion = expandmacro(name, operand);
  const std::vector<MacroInstruction>& instructions = expansion.Instructions;
  if (instructions.empty() || !processorhas(name, instructions)) return {0, Text(), true};
  if (expansion.Size > 0) asm_RecordUnresolved(expansion.Forward, expansion.Size, 0, 0);
  std::string listing;
  int64_t count = 0;
  for (const MacroInstruction& in : instructions) {
    Text line = asm_ListingAddress(addwrap(address, count));
    Text bytes;
    for (uint8_t b : in.Bytes) {
      mmu_SetByte(addwrap(address, count++), b, 1);
      bytes.Elements += hex2text(b).Elements + " ";
    }
    line.Elements += asm_ListingFields(bytes, Text(in.Text), Text()).Elements;
    if (listing.empty()) line = asm_ListingLayout(line, mnemonic, operand);
    else listing += '\r';
    listing += line.Elements;
  }
  return {count, Text(std::move(listing)), true};
}

}  // namespace

int64_t asm_TopAddress() { return asm_Family65 ? 0xFFFFFF : mmu_topVM; }

bool asm_InsideAddressSpace(int64_t address, int64_t count) {
  const int64_t top = asm_TopAddress();
  return address >= 0 && address <= top && count - 1 <= top - address;
}

std::string asm_OutsideAddressSpaceMessage(const std::string& what) {
  return "*** Error: " + what + " lies beyond the address space ($" + hextext(asm_TopAddress()).Elements + ")";
}

asm_LineResult asm_AssembleLine(int64_t address, const Text& mnemonic, const Text& operand) {
  Text raised;
  const Text& upper = isuppertext(mnemonic) ? mnemonic : (raised = uppertext(mnemonic));
  const std::string& m = upper.Elements;
  if (m.empty()) {
    asm_ErrorMessage = "*** Error: Cannot assemble empty line";
    return {0, concattext(mnemonic, operand), false};
  }
  // Every instruction line passes these tests on its way to the encoder:
  // sizes and bytes of known counts, no string built.
  const std::string_view v = m;
  auto is = [&]<std::size_t N>(const char (&keyword)[N]) {
    if (v.size() != N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (v[i] != keyword[i]) return false;
    return true;
  };
  if (is("DCB") || is("DCD.B")) return data(address, mnemonic, operand, 1);
  if (is("DCW") || is("DCD.W")) return data(address, mnemonic, operand, 2);
  if (is("DCL") || is("DCD.L")) return data(address, mnemonic, operand, 4);
  if (is("DCX") || is("DCD.X")) return data(address, mnemonic, operand, 8);
  if (is("DSB") || is("DSD.B")) return block(address, operand);
  if (asm_Family65 && (v.size() == 3 || (v.size() == 5 && v.substr(3) == ".W"))) {
    for (const char* name : {"LDI", "PHI", "PLI", "STI"})
      if (v.substr(0, 3) == name) return macro(address, mnemonic, name, operand);
  }
  if (is("STR") || is("CHR") || is("BST") || is("BCH"))
    return strings(address, mnemonic, upper, operand);
  asm_EncoderFunction encoder =
      asm_CPUType < 6 ? asm_Encoder65x : asm_CPUType == 6 ? asm_Encoder68QZ64 : nullptr;
  if (encoder) return encoder(address, mnemonic, operand);
  asm_ErrorMessage = "*** Error: CPU-type must be set before assembling CPU-commands";
  return {0, concattext(mnemonic, operand), false};
}

}  // namespace tav
