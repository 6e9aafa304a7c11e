// Corvanic's reserved names: the names that the runtime library of the
// target and the generated program around it already define, which a
// PROCEDURE, FUNCTION or label of the program may not take (the assembler
// would refuse the second definition, or take the program's for the
// runtime's own: a PROCEDURE EXITTOSHELL would be where every program ends).
//
// Contract
// - bas_ReadRuntimeNames reads the names that the runtime's sources beside a
//   runtime header define (its ".asm" and ".sym.asm": every LBL, MDL and
//   EQU) into bas_RuntimeNames; a source that is missing adds nothing, one
//   that is no regular file, more than kSourceFileLimit bytes or cannot be
//   read adds nothing and says so in a line. Each source's names are kept
//   with the bytes they came from and used again while the file holds those
//   very bytes (its size and times cannot tell every change), so a compile
//   after the first reads the sources but splits none of them.
// - bas_NameReserved: the name is one of those, or one of the names the
//   driver writes around the program (bas_GeneratedNames). Names are
//   compared as the assembler keeps them (bas_AssemblerName).
// - bas_GeneratedLabelShape: the name, as the assembler keeps it, is spelt
//   as the labels that the code generator and the optimizer number for
//   themselves (FOR.3, WHILE.DO0, CASE.1.2, OPT.7, LINE.10, ...), whichever
//   target and level write them: a label of the program may not take it.
// - bas_WordsAfterCalls: the statement words that the simple statements
//   test after the calls (PRINT, GOTO, NEXT, REM, ...). A word marked
//   Leading takes every statement that begins with it (PRINTA is a PRINT,
//   REMARK a comment); the others must stand alone.
// - bas_LeadingWordOf: the Leading word the statement begins with, or "".
// - bas_TakesOverStatement: a procedure of that name would begin a
//   statement word (every PRINT would be read as its call), begins with
//   a Leading word (its call would be read as that statement once the
//   blanks are gone: PRINTLINE is PRINT LINE), or is a statement word of
//   the line compiler (FOR, REPEAT, BYTE). Compared exactly, as the
//   statement is.
// - bas_UnreadableNameAt: where a procedure's or label's name stops being a
//   symbol that the assembler reads back (A@B at 2, its "@"; 1X at 1, a
//   number); 0 when it is one.
// - bas_WrittenName: a procedure's or label's name as the program's
//   definition and every reference to it are written, cut to the 31 bytes
//   the assembler keeps of a definition (it does not cut a reference).
// - Variables take no assembler name: they may have any of these names.
//
//   bas_ReadRuntimeNames(".../Runtime65VU24.hdr.bas");
//   bas_NameReserved("EXITTOSHELL");   // true
//   bas_GeneratedLabelShape("case.1.2");   // true
//   bas_TakesOverStatement("PRI");         // true; "PRINTLINE" true, "NEXTSTEP" false
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// The bytes of a name that Pelzar keeps.
inline constexpr std::size_t bas_AssemblerNameLength = 31;
// A name as the assembler keeps it: upper-cased and cut to 31 bytes.
std::string bas_AssemblerName(std::string_view name);
void bas_ReadRuntimeNames(const std::string& headerPath);
bool bas_NameReserved(std::string_view name);
bool bas_GeneratedLabelShape(std::string_view name);
struct bas_StatementWord {
  std::string_view Word;
  bool Leading;
  bool NeedsOperand = false;  // the word alone is no statement (GOTO, GOSUB)
};
extern const std::array<bas_StatementWord, 17> bas_WordsAfterCalls;
std::string_view bas_LeadingWordOf(std::string_view statement);
// The word alone is a whole statement: a statement word that needs no operand.
bool bas_StatementWordAlone(std::string_view word);
bool bas_TakesOverStatement(std::string_view name);
// Error 170's text for a routine of that name, "" when its calls are read
// as calls: the statement words it begins ("begins like the statement
// GOSUB, GOTO"), the word it begins with ("begins with the statement
// PRINT"), or the line compiler's statement it is ("is the statement FOR").
std::string bas_TakeOverReason(std::string_view name);
// Error 170's text for a name the runtime or the generated program defines,
// or one spelt as the compiler's numbered labels; "" for any other name.
std::string bas_ReservedReason(std::string_view name);
int64_t bas_UnreadableNameAt(std::string_view name);
std::string bas_WrittenName(std::string_view name);

}  // namespace tav
