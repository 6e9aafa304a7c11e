// Pelzar's listing lines; see listing.h.
#include "assembler/listing.h"

#include <algorithm>

#include "assembler/runstate.h"
#include "assembler/state.h"
#include "tools/numbers.h"

namespace tav {

namespace {

// Only ever lengthens: text already at or past the width stays as it is, and a zero or negative
// width adds nothing.
void padto(std::string& s, int64_t width) {
  if (width > 0 && static_cast<int64_t>(s.size()) < width)
    s.append(static_cast<std::size_t>(width) - s.size(), ' ');
}

}  // namespace

Text asm_ListingAddress(int64_t address) {
  Text t = hex10text(address);
  t.Elements += ":  ";
  return t;
}

Text asm_ListingFields(const Text& bytes, const Text& mnemonic, const Text& operand) {
  std::string s = bytes.Elements;
  // A negative width means no limit. At 51 columns and three characters a byte, 17 bytes fit and
  // the rest are dropped.
  if (asm_ListingBytesWidth >= 0 && static_cast<int64_t>(s.size()) > asm_ListingBytesWidth)
    s.resize(static_cast<std::size_t>(asm_ListingBytesWidth));
  padto(s, asm_ListingBytesWidth);
  s += mnemonic.Elements;
  // Without an operand the mnemonic stays unpadded, so the line carries no trailing blanks.
  if (operand.empty()) return Text(std::move(s));
  // The target counts from the start of s, so a mnemonic too long for its field pushes the operand
  // right instead of being cut.
  padto(s, asm_ListingBytesWidth + asm_ListingMnemonicWidth);
  s += operand.Elements;
  return Text(std::move(s));
}

// The copy is an rvalue, so this calls the overload below rather than itself, and the caller's
// text survives.
Text asm_ListingLayout(const Text& listing, const Text& source, const Text& operand) {
  return asm_ListingLayout(Text(listing), source, operand);
}

void asm_DropCutEscape(std::string& s) {
  // A whole escape takes six bytes. One ending exactly at the cut starts six from the end, outside
  // the five searched, and is kept.
  const std::size_t escape = s.find('\x1B', s.size() > 5 ? s.size() - 5 : 0);
  if (escape != std::string::npos) s.resize(escape);
}

Text asm_ListingLayout(Text&& listing, const Text& source, const Text& operand) {
  if (source.empty()) return std::move(listing);
  std::string s = std::move(listing.Elements);
  // The line is made in the room it ends with: nearly every statement passes here.
  s.reserve(std::max<std::size_t>(s.size(), static_cast<std::size_t>(std::max<int64_t>(asm_ListingCommentColumn, 0))) +
            source.Elements.size() + operand.Elements.size() + 4);
  // Taken before the cut, because the "=" tail below is reckoned from the uncut length.
  const int64_t before = static_cast<int64_t>(s.size());
  if (asm_ListingCommentColumn >= 0 && before > asm_ListingCommentColumn) {
    s.resize(static_cast<std::size_t>(asm_ListingCommentColumn));
    asm_DropCutEscape(s);
  }
  if (source.Elements != "BAS") {
    padto(s, asm_ListingCommentColumn);
    s += "// ";
    s += source.Elements;
    if (!operand.empty()) {
      if (asm_Family65) s += ' ';
      s += operand.Elements;
    }
    return Text(std::move(s));
  }
  // A line of BASIC source passed through by the compiler, framed by "=".
  s += "// ";
  // "// " and the blank behind the rule take the other four columns.
  if (asm_ListingBytesWidth > 4) s.append(static_cast<std::size_t>(asm_ListingBytesWidth - 4), '=');
  s += ' ';
  s += operand.Elements;
  s += ' ';
  // With width 120, before 13, byte field 51 and operand 20, the tail is 35.
  const int64_t tail = asm_ListingWidth - before - 1 - asm_ListingBytesWidth - operand.size();
  if (tail > 0) s.append(static_cast<std::size_t>(tail), '=');
  return Text(std::move(s));
}

void asm_ListingBlankLine() {
  if (!asm_ListingLines.empty() && asm_ListingLines.length(asm_ListingLines.size() - 1) != 0) asm_ListingLines.push_back();
}

void asm_InsertLinkerError(const std::string& message, const Text& text, int64_t index) {
  const std::string line = message + ": \"" + text.Elements + "\"";
  const int64_t next = index + 1;
  const auto at = static_cast<std::size_t>(std::clamp<int64_t>(next, 0, static_cast<int64_t>(asm_ListingLines.size())));
  // An empty element already there serves as the closing blank, making the shift 2 instead of 3.
  if (next >= static_cast<int64_t>(asm_ListingLines.size()) ||
      asm_ListingLines.length(static_cast<std::size_t>(next)) != 0) {
    asm_ListingLines.insert(at, "");
    asm_LinkerLineShift += 1;
  }
  // Both go in at the same place, so the later insert ends up in front: blank, message, blank.
  asm_ListingLines.insert(at, line);
  asm_ListingLines.insert(at, "");
  asm_ErrorCount += 1;
  asm_LinkerLineShift += 2;
}

}  // namespace tav
