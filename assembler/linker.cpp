// The linker pass: after the last line every forward reference is
// evaluated again, checked against the room its line reserved, and its
// line assembled again at the old address; failures become linker error
// lines inserted behind the statement.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/encoder65.h"
#include "assembler/expr.h"
#include "assembler/listing.h"
#include "assembler/pseudoops.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/textsearch.h"

namespace tav {

namespace {

// The statement's source text, behind the "// " of the comment column.
std::string sourceOf(const Text& element) {
  const std::size_t from = static_cast<std::size_t>(std::max<int64_t>(asm_ListingCommentColumn + 3, 0));
  if (element.Elements.size() <= from) return "";
  const std::string s = element.Elements.substr(from);
  return s.substr(0, s.find('\r'));
}

// "LDA $12", "LDA.W #1", "INX": the mnemonic and the operand behind its blank.
std::pair<std::string, std::string> splitSource(const std::string& s) {
  std::size_t n = s.size();
  if (s.size() >= 4 && s[3] == ' ') n = 3;
  else if (s.size() >= 6 && s[5] == ' ') n = 5;
  if (s.size() < 4) n = s.size();
  return {s.substr(0, n), n < s.size() ? s.substr(n + 1) : ""};
}

void link65(const asm_Unresolved& u, int64_t x, int64_t value) {
  Text& element = asm_ListingLines[static_cast<std::size_t>(x)];
  const int64_t address = dectext(Text(element.Elements.substr(0, 10)));
  const std::string source = sourceOf(element);
  const int64_t width = (static_cast<int64_t>(hextext(value).Elements.size()) + 1) / 2;
  if (u.ReservedSize < width && u.PCRelative != 1 && !source.starts_with("DC")) {
    asm_InsertLinkerError("*** Linker Error: Symbol '" + u.Expression.Elements + "' size (" +
                              std::to_string(width) + " bytes) is greater than the reserved size (" +
                              std::to_string(u.ReservedSize) + " bytes)",
                          u.Expression, x);
    return;
  }
  const auto [mnemonic, operand] = splitSource(source);
  asm_LinkerReservedSize = u.ReservedSize;
  const asm_LineResult r = asm_AssembleLine(address, Text(mnemonic), Text(operand));
  asm_LinkerReservedSize = -1;
  if (!asm_ErrorMessage.empty()) {
    std::string message = asm_ErrorMessage;
    if (const std::size_t at = message.find("Error"); at != std::string::npos)
      message.replace(at, 5, "Linker Error");
    asm_InsertLinkerError(message, Text(mnemonic + operand), x);
  } else if (r.Count == 0) {
    asm_InsertLinkerError("*** Linker Error: Symbol could not be linked", u.Expression, x);
  } else if (r.MultiLine) {
    element = r.Listing;
  } else {
    std::string line = element.Elements.substr(0, 13) + r.Listing.Elements;
    if (static_cast<int64_t>(line.size()) < asm_ListingCommentColumn)
      line.resize(static_cast<std::size_t>(asm_ListingCommentColumn), ' ');
    if (element.Elements.size() > static_cast<std::size_t>(asm_ListingCommentColumn))
      line += element.Elements.substr(static_cast<std::size_t>(asm_ListingCommentColumn));
    if (asm_ListingWidth > 0 && static_cast<int64_t>(line.size()) > asm_ListingWidth)
      line.resize(static_cast<std::size_t>(asm_ListingWidth));
    element = Text(std::move(line));
  }
}

}  // namespace

void asm_Linker() {
  printstring("*** Linker is starting...");
  // The listing is passed along element by element, so every element an
  // entry touches, and the one after it, is the last of the list: error
  // lines are then appended rather than inserted into the middle, and a
  // source with many failing references stays linear.
  std::vector<Text> pending = std::move(asm_ListingLines);
  asm_ListingLines.clear();
  asm_ListingLines.reserve(pending.size());
  std::size_t taken = 0;
  auto bring = [&](int64_t upto) {
    while (static_cast<int64_t>(asm_ListingLines.size()) <= upto && taken < pending.size())
      asm_ListingLines.push_back(std::move(pending[taken++]));
  };
  const std::size_t entries = asm_UnresolvedTable.size();
  for (std::size_t i = 0; i < entries; ++i) {
    const asm_Unresolved u = asm_UnresolvedTable[i];
    const int64_t x = u.ListingLine + asm_LinkerLineShift;
    bring(x + 1);
    asm_ErrorMessage.clear();
    if (x < 0 || x >= static_cast<int64_t>(asm_ListingLines.size())) continue;
    const asm_Value v = asm_Evaluate(u.Expression, false);
    if (v.Unresolved) {
      asm_InsertLinkerError("*** Linker Error: Symbol could not be resolved", u.Expression, x);
      continue;
    }
    if (asm_Family65) {
      link65(u, x, v.Value);
    } else {
      // The 68QZ64's re-assembly comes with its encoder.
      asm_InsertLinkerError("*** Linker Error: Symbol could not be linked", u.Expression, x);
    }
  }
  bring(INT64_MAX - 1);
}

}  // namespace tav
