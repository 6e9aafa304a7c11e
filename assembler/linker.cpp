// The linker pass: after the last line every forward reference is
// evaluated again, checked against the room its line reserved, and its
// line assembled again at the old address; failures become linker error
// lines inserted behind the statement.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/encoder65.h"
#include "assembler/expr.h"
#include "assembler/listing.h"
#include "assembler/pseudoops.h"
#include "assembler/runstate.h"
#include "assembler/scanner.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "machine/asmtable68.h"
#include "machine/disasm68.h"
#include "tools/textcase.h"
#include "vm/mmu.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

// Whether an entry's statement is assembled again whole, so that its own
// rules judge all its values at once (a data line its ranges, a branch its
// displacement's width): every 65-family statement, and a 68QZ64 data line
// or PC-relative operand. A plain 68QZ64 operand is patched in its field.
bool assembledWhole(const asm_Unresolved& u) {
  return asm_Family65 || u.Kind == asm_ReferenceKind::DataElement || u.PCRelative != 0;
}

// The statement assembled again at its old address, now that every symbol is known.
asm_LineResult assembleAgain(int64_t address, const Text& mnemonic, const Text& operand) {
  ++asm_LinkerAssemblies;
  return asm_AssembleLine(address, mnemonic, operand);
}

// The statement's source text, behind the "// " of the comment column.
std::string sourceOf(std::string_view element) {
  const std::size_t from = static_cast<std::size_t>(std::max<int64_t>(asm_ListingCommentColumn + 3, 0));
  if (element.size() <= from) return "";
  const std::string_view s = element.substr(from);
  return std::string(s.substr(0, s.find('\r')));
}

// "LDA $12", "LDA.W #1", "INX": the mnemonic and the operand behind its blank.
std::pair<std::string, std::string> splitSource(const std::string& s) {
  std::size_t n = s.size();
  if (s.size() >= 4 && s[3] == ' ') n = 3;
  else if (s.size() >= 6 && s[5] == ' ') n = 5;
  if (s.size() < 4) n = s.size();
  return {s.substr(0, n), n < s.size() ? s.substr(n + 1) : ""};
}

// The statement of a 65-family forward reference as its listing element
// shows it behind "// " (mnemonic, blank, operand), split again: read from
// its listing element when the run lays one out, else from its source line.
asm_Statement statementOf(const asm_Unresolved& u, std::string_view element) {
  if (asm_ReportWanted) {
    auto [mnemonic, operand] = splitSource(sourceOf(element));
    return {Text(std::move(mnemonic)), Text(std::move(operand))};
  }
  return asm_SplitStatement(trimtext(asm_CleanLine(asm_SourceLineText(u.SourceLine), true)));
}

void link65(const asm_Unresolved& u, int64_t x, int64_t value) {
  const bool listed = asm_ReportWanted;
  // Read once: every forward reference of a listed run passes here.
  const std::string old = listed ? asm_ListingLines[static_cast<std::size_t>(x)] : std::string();
  const int64_t address = listed ? dectext(Text(old.substr(0, 10))) : u.Address;
  const asm_Statement statement = statementOf(u, old);
  // Bytes the value needs: its hex digits without leading zeros, halved up.
  const int digits = value == 0 ? 1 : (std::bit_width(static_cast<uint64_t>(value)) + 3) / 4;
  const int64_t width = (digits + 1) / 2;
  // Data lines and the word macros test their values' ranges themselves
  // when assembled again (a negative word is one of them).
  const Text upper = uppertext(statement.Mnemonic);
  const std::string_view m = upper.Elements;
  const bool rangedItself =
      u.Kind == asm_ReferenceKind::DataElement || m.substr(0, 3) == "LDI" || m.substr(0, 3) == "STI";
  if (u.ReservedSize < width && u.PCRelative != 1 && !rangedItself) {
    asm_InsertLinkerError("*** Linker Error: Symbol '" + u.Expression.Elements + "' size (" +
                              std::to_string(width) + " bytes) is greater than the reserved size (" +
                              std::to_string(u.ReservedSize) + " bytes)",
                          u.Expression, x);
    return;
  }
  asm_LinkerReservedSize = u.ReservedSize;
  const asm_LineResult r = assembleAgain(address, statement.Mnemonic, statement.Operand);
  asm_LinkerReservedSize = -1;
  if (!asm_ErrorMessage.empty()) {
    std::string message = asm_ErrorMessage;
    if (const std::size_t at = message.find("Error"); at != std::string::npos)
      message.replace(at, 5, "Linker Error");
    asm_InsertLinkerError(message, concattext(statement.Mnemonic, statement.Operand), x);
  } else if (r.Count == 0) {
    asm_InsertLinkerError("*** Linker Error: Symbol could not be linked", u.Expression, x);
  } else if (!listed) {
    // Nobody reads the listing: the 65 family keeps no elements then.
  } else if (r.MultiLine) {
    asm_ListingLines.set(static_cast<std::size_t>(x), r.Listing);
  } else {
    // Made in one piece.
    const auto column = static_cast<std::size_t>(asm_ListingCommentColumn);
    std::string line;
    std::size_t size = std::min<std::size_t>(old.size(), 13) + r.Listing.Elements.size();
    if (static_cast<int64_t>(size) < asm_ListingCommentColumn) size = column;
    if (old.size() > column) size += old.size() - column;
    line.reserve(size);
    line.append(old.substr(0, 13));
    line += r.Listing.Elements;
    if (static_cast<int64_t>(line.size()) < asm_ListingCommentColumn) line.resize(column, ' ');
    if (old.size() > column) line.append(old.substr(column));
    if (asm_ListingWidth > 0 && static_cast<int64_t>(line.size()) > asm_ListingWidth)
      line.resize(static_cast<std::size_t>(asm_ListingWidth));
    asm_ListingLines.set(static_cast<std::size_t>(x), line);
  }
}

// The range a value must lie in to mean itself in a forward operand's
// field, as the processor reads the field.
struct FieldRange {
  bool Checked = false;  // the extended immediates and the 8-byte fields take any value
  bool Signed = false;   // displacements are sign-extended, addresses zero-extended
  int Bits = 0;
};

FieldRange rangeOf(int64_t mode, int bytes, bool indexed) {
  if (indexed) return {true, true, 8 * bytes - 4};
  if (bytes == 8) return {};
  // d(Rn) and d(PC): the processor adds the field sign-extended.
  if (mode >= 0x60 && mode <= 0x9F) return {true, true, 8 * bytes};
  // Absolute and memory-indirect addresses are read zero-extended.
  if (mode >= 0xAE && mode <= 0xDF && (mode & 15) >= 14) return {true, false, 8 * bytes};
  return {};
}

// Writes an operand field in place; the message of a value the field cannot
// hold, empty when it fits. A value wider than the field still leaves its
// low bytes there (the line is in error); one of the wrong sign, and any
// value refused by an indexed field, leaves the placeholder. The indexed
// forms d(Rb,Rx) keep their base register in the top nibble: the value
// goes into the field below it.
std::string patch68(const asm_Unresolved& u, int64_t value) {
  const int64_t r = u.ReservedSize;
  const int64_t m = mmu_GetByte(u.OperandAddress - 1, 1);
  const bool indexed = m >= 0xA0 && m <= 0xDF && (m & 15) <= 13;
  const int bytes = r == 0 ? 1 : r == 64 ? 2 : r == 128 ? 4 : 8;
  const std::string room = bytes == 1 ? "(1 byte)" : "(" + std::to_string(bytes) + " bytes)";
  const std::string symbol = "*** Linker Error: Symbol '" + u.Expression.Elements + "' ";
  // Bytes the value needs: its hex digits without leading zeros, halved up.
  const int64_t width = (static_cast<int64_t>(hextext(value).Elements.size()) + 1) / 2;
  const std::string wider = symbol + "size (" + std::to_string(width) + " bytes) is greater than the reserved size " + room;
  const FieldRange range = rangeOf(m, bytes, indexed);
  std::string message;
  if (range.Checked) {
    const int64_t low = range.Signed ? -(int64_t{1} << (range.Bits - 1)) : 0;
    const int64_t high = range.Signed ? (int64_t{1} << (range.Bits - 1)) - 1 : (int64_t{1} << range.Bits) - 1;
    const auto shown = [](int64_t v) {
      return v < 0 ? "-$" + hextext(static_cast<int64_t>(0 - static_cast<uint64_t>(v))).Elements
                   : "$" + hextext(v).Elements;
    };
    if (value > 0 && width > bytes) message = wider;
    else if (value < low || value > high)
      // The value has the bytes but not the sign the field is read with.
      return symbol + "value (" + shown(value) + ") is outside the " + (range.Signed ? "signed " : "") + "range " +
             shown(low) + "..." + shown(high) + " of the reserved size " + room;
    if (indexed && !message.empty()) return message;
  } else if (bytes < 8 && value >= 0 && width > bytes) {
    message = wider;
  }
  if (indexed) {
    const uint64_t field = (uint64_t{1} << range.Bits) - 1;
    uint64_t old = 0;
    for (int i = 0; i < bytes; ++i) {
      const int64_t b = mmu_GetByte(u.OperandAddress + i, 1);
      old = (old << 8) | static_cast<uint64_t>(b < 0 ? 0xFF : b);
    }
    value = static_cast<int64_t>((old & ~field) | (static_cast<uint64_t>(value) & field));
  }
  if (bytes == 1) mmu_SetByte(u.OperandAddress, value, 1);
  else if (bytes == 2) mmu_SetWord(u.OperandAddress, value, 1);
  else if (bytes == 4) mmu_SetLong(u.OperandAddress, value, 1);
  else mmu_SetExtended(u.OperandAddress, value, 1);
  return message;
}

// The message for a forward immediate whose value the processor would not
// read as written (see cpu68_AsmImmediateFits), naming the range that the
// field and the instruction's size leave; empty when the value fits.
std::string immediateRefusal(const asm_Unresolved& u, int64_t value) {
  const int size = static_cast<int>(u.ImmediateSize), field = static_cast<int>(u.ReservedSize);
  if (cpu68_AsmImmediateFits(value, size, field)) return "";
  const cpu68_AsmImmediateRange range = cpu68_AsmImmediateRangeOf(size, field);
  const auto shown = [](int64_t v) {
    return v < 0 ? "-$" + hextext(static_cast<int64_t>(0 - static_cast<uint64_t>(v))).Elements
                 : "$" + hextext(v).Elements;
  };
  // Where the field is the narrower, its width bounds the range, else the size.
  const int bytes = 1 << ((std::min(field, size) >> 6) & 3);
  const std::string of = field <= size ? "the reserved size " + (bytes == 1 ? std::string("(1 byte)")
                                                                             : "(" + std::to_string(bytes) + " bytes)")
                                       : std::string("the size .") + "BWLX"[size >> 6 & 3];
  return "*** Linker Error: Symbol '" + u.Expression.Elements + "' value (" + shown(value) + ") is outside the range " +
         shown(range.Low) + "...$" + hextext(static_cast<int64_t>(range.High)).Elements + " of " + of;
}

void link68(const asm_Unresolved& u, int64_t x, int64_t value) {
  const std::size_t ix = static_cast<std::size_t>(x);
  // Expanded once for the reads below; the element is read again after a
  // call that may have changed it.
  const std::string listed = asm_ListingLines[ix];
  const int64_t address = dectext(Text(listed.substr(0, 10)));
  const std::string source = sourceOf(listed);
  asm_LinkerBranchSizeHint = u.ReservedSize;
  // An instruction's operand field is patched in place; a data line, and
  // a branch whose displacement depends on its width, are assembled again.
  if (!assembledWhole(u)) {
    // The placeholder stays in a refused field.
    if (u.ImmediateSize >= 0) {
      if (const std::string refused = immediateRefusal(u, value); !refused.empty()) {
        asm_InsertLinkerError(refused, u.Expression, x);
        return;
      }
    }
    if (const std::string refused = patch68(u, value); !refused.empty())
      asm_InsertLinkerError(refused, u.Expression, x);
    const std::string line = asm_ListingLines[ix];
    cpu68_DisAsmAddress = address;
    cpu68_DisAsmText.clear();
    cpu68_DisAsmHexText.clear();
    cpu68_DisAsmInstruction();
    std::string text = hex10text(address).Elements + ":  " + cpu68_DisAsmHexText;
    text.resize(13 + static_cast<std::size_t>(std::max<int64_t>(asm_ListingBytesWidth, 0)), ' ');
    text += cpu68_DisAsmText;
    if (line.size() > text.size()) text += line.substr(text.size());
    asm_ListingLines.set(ix, text);
    return;
  }
  const std::size_t cut = source.size() > 3 && source[3] == '.' ? 5 : 3;
  const std::string mnemonic = source.substr(0, std::min(cut, source.size()));
  const std::string operand = source.size() > cut ? source.substr(cut) : "";
  const asm_LineResult r = assembleAgain(address, Text(mnemonic), Text(operand));
  if (!asm_ErrorMessage.empty()) {
    std::string message = asm_ErrorMessage;
    if (const std::size_t at = message.find("Error"); at != std::string::npos) message.replace(at, 5, "Linker Error");
    asm_InsertLinkerError(message, Text(source), x);
    // A failed line has no listing of its own: the statement's line stays.
    if (!r.Listing.empty()) asm_ListingLines.set(ix, r.Listing);
  } else if (r.Count == 0) {
    asm_InsertLinkerError("*** Linker Error: Symbol could not be linked", u.Expression, x);
    if (!r.Listing.empty()) asm_ListingLines.set(ix, r.Listing);
  } else if (r.MultiLine) {
    asm_ListingLines.set(ix, r.Listing);
  } else {
    const std::string element = asm_ListingLines[ix];
    std::string line = hex10text(address).Elements + ":  " + r.Listing.Elements;
    line.resize(static_cast<std::size_t>(std::max<int64_t>(asm_ListingCommentColumn, 0)), ' ');
    if (element.size() > line.size()) line += element.substr(line.size());
    asm_ListingLines.set(ix, line);
  }
}

}  // namespace

void asm_Linker() {
  printstring("*** Linker is starting...");
  // The listing is passed along element by element, so every element an
  // entry touches, and the one after it, is the last of the list: error
  // lines are then appended rather than inserted into the middle, and a
  // source with many failing references stays linear.
  const std::vector<asm_ListingPiece> pending = asm_ListingLines.takepieces();
  // As much room as the run gave the list, which the report's sections fill next.
  asm_ListingLines.reserve(pending.capacity());
  std::size_t taken = 0;
  int64_t statementElement = -1;  // the element of the entry before
  bool statementLinked = false;   // its statement was assembled again whole
  auto bring = [&](int64_t upto) {
    while (static_cast<int64_t>(asm_ListingLines.size()) <= upto && taken < pending.size())
      asm_ListingLines.appendpiece(pending[taken++]);
  };
  const std::size_t entries = asm_UnresolvedTable.size();
  for (std::size_t i = 0; i < entries; ++i) {
    const asm_Unresolved u = asm_UnresolvedTable[i];
    // Two references of one statement (DCW A,B) share its element: lines
    // the first one inserted lie behind it, not in front of it.
    const bool sameStatement = i > 0 && u.ListingLine == asm_UnresolvedTable[i - 1].ListingLine &&
                               u.SourceLine == asm_UnresolvedTable[i - 1].SourceLine &&
                               u.Address == asm_UnresolvedTable[i - 1].Address;
    const int64_t x = sameStatement ? statementElement : u.ListingLine + asm_LinkerLineShift;
    statementElement = x;
    if (!sameStatement) statementLinked = false;
    bring(x + 1);
    asm_ErrorMessage.clear();
    // Unread, the 65 family's statements keep no listing elements.
    const bool listed = asm_ReportWanted || !asm_Family65;
    if (listed && (x < 0 || x >= static_cast<int64_t>(asm_ListingLines.size()))) continue;
    const asm_Value v = asm_Evaluate(u.Expression, false);
    if (v.Unresolved) {
      asm_InsertLinkerError("*** Linker Error: Symbol could not be resolved", u.Expression, x);
      continue;
    }
    // A statement assembled again whole takes all its values at once, by
    // its first reference that resolves: once per statement on both
    // families, so a line of many forward references costs time linear in
    // its length and reports each of its errors once.
    const bool whole = assembledWhole(u);
    if (whole && statementLinked) continue;
    if (asm_Family65) link65(u, x, v.Value);
    else link68(u, x, v.Value);
    if (whole) statementLinked = true;
  }
  bring(INT64_MAX - 1);
}

}  // namespace tav
