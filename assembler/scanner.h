// Pelzar's scanner: cleans a source line and splits a statement into
// mnemonic and operand.
//
// The assembler has no columns and no label field. Outside double quotes
// blanks mean nothing and a ';', a '\'' or "//" starts a comment; inside
// quotes every byte counts. A statement is a mnemonic of three letters (five
// when the fourth is ".", but for the directives INS, ASM and OBJ, whose
// file name may begin with ".") directly followed by its operand:
//   ORG$1000      -> ORG   $1000
//   LDA.W#$10     -> LDA.W #$10
//   MOVE.LR0,R1   -> MOV   E.LR0,R1   (the 68QZ64 encoder joins them again)
//   INS../x.asm   -> INS   ../x.asm
//
//   asm_CleanLine(Text("LDA #$10 ; load"), true);   // "LDA#$10"
#pragma once

#include <string_view>

#include "tools/text.h"

namespace tav {

// The line without its comment; blanks outside quotes dropped when asked.
Text asm_CleanLine(std::string_view line, bool removeBlanks);
inline Text asm_CleanLine(const Text& line, bool removeBlanks) {
  return asm_CleanLine(std::string_view(line.Elements), removeBlanks);
}

struct asm_Statement {
  Text Mnemonic;  // as written
  Text Operand;   // trimmed
};

// Splits a cleaned, trimmed line.
asm_Statement asm_SplitStatement(const Text& cleaned);
// The mnemonic part of a cleaned, trimmed line, as written.
std::string_view asm_StatementMnemonic(std::string_view cleaned);

}  // namespace tav
