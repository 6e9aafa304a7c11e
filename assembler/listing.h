// Pelzar's listing lines. Every listing line of the assembler has one shape:
//
//   columns 0-12    address: 10 hex digits, ":" and two blanks
//   13-63           byte field (asm_ListingBytesWidth): "xx " per byte
//   64-72           mnemonic field (asm_ListingMnemonicWidth)
//   73-             operand
//   100-            "// " and the statement's source (asm_ListingCommentColumn)
//
// The phases deliver the part from column 13 on (asm_ListingFields); the
// driver puts the address in front and finishes the line with
// asm_ListingLayout. The linker reads lines back in this shape.
//
//   Text l = asm_ListingAddress(0x1000);                     // "0000001000:  "
//   l.Elements += asm_ListingFields(Text("A9 10 "), Text("LDA.B"), Text("#10")).Elements;
//   asm_ListingLines.push_back(asm_ListingLayout(l, Text("LDA"), Text("#$10")));
#pragma once

#include <cstdint>
#include <string>

#include "tools/text.h"

namespace tav {

// "0000001000:  "
Text asm_ListingAddress(int64_t address);
// Byte text padded (or cut) to the byte field, then the mnemonic, padded to
// its field when an operand follows.
Text asm_ListingFields(const Text& bytes, const Text& mnemonic, const Text& operand);
// Finishes listing text L with the source S and operand O: "// " and the
// source from the comment column (for the 65 family mnemonic, blank and
// operand), or the "=" rule of a BAS line.
Text asm_ListingLayout(const Text& listing, const Text& source, const Text& operand);
// The same, the listing text taken over.
Text asm_ListingLayout(Text&& listing, const Text& source, const Text& operand);
// The listing text of a statement whose listing nobody reads
// (asm_ReportWanted clear): not empty, so the statement still counts as one
// that assembled without error.
inline Text asm_UnlistedText() { return Text("-"); }
// Appends an empty element unless the listing is empty or already ends with one.
// After s was cut to a column: leaves out a text escape (ESC hhhh GS) the
// cut split, whose first bytes alone would show as other characters.
void asm_DropCutEscape(std::string& s);
void asm_ListingBlankLine();
// Inserts a linker error behind element index: an empty line, the message
// with ": " and the quoted text, an empty line; counts the error and the
// shift of later elements.
void asm_InsertLinkerError(const std::string& message, const Text& text, int64_t index);

}  // namespace tav
