// Corvanic's line compiler: one normalised source line at a time, from its
// meta-command, debug call, listing line, line number and label to the
// statement its keyword selects.
//
// Contract
// - bas_CompileLine starts the statement afresh (scan text = the line,
//   no statement lines) and leaves its compact lines in bas_StatementLines;
//   the debug call and the "BAS  " listing line go to bas_OutputLines at
//   once. Errors go through bas_Error; the line always runs to its end.
// - Keywords are compared byte for byte in upper case, most of them as
//   prefixes, in one fixed order (FORWARD before FOR, DATAMEM before DATA).
//   A statement that a prefix keyword or type name begins but that assigns
//   a variable in scope or calls a routine whose name is longer (BYTES=5,
//   BYTESWAP) is that assignment or call; where the bytes behind the
//   keyword begin a declared name as well it is error 172.
// - A label that the assembler would take for another label or routine
//   (upper-cased, cut to 31 characters) is error 171, one spelt as the
//   labels the compiler numbers for itself error 170; its definition is
//   written cut to 31 characters, as every jump to it.
// - USES inserts the library's lines right behind the current line, found
//   under the library folders of both machines and the source's folder;
//   a library already being compiled, or one 16 levels deep, is error 125.
//
//   bas_SourceLine = Text("10 PRINT X");
//   bas_CompileLine(bas_NormalizeLine(bas_SourceLine));   // LBLLINE.10, ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

void bas_CompileLine(const Text& line);

// A statement that is no keyword statement and no declaration (also the
// parts of a single-line IF): procedure calls, INLINE, PRINT, GOSUB, GOTO,
// NEXT, RETURN and the EXIT statements, POP, comments and the assignment
// (simplestatements.cpp). A reference argument of a call is not compiled
// yet and is a syntax error. Calls are looked for first; a call takes
// nothing behind its name (without parameters) or its last argument:
// anything there is error 119, as the statement may be another one that
// merely begins with the name.
void bas_CompileSimpleStatement();

// The statement DATA type items in bas_ScanText ("DATABYTE1,2"): the items
// as assembler lines of the data area (or in place after DATAMEM).
void bas_CompileDATA();

// The statement's leading name: its longest run of routine-name bytes.
std::size_t bas_LeadingNameLength(const std::string& statement);
// Of the routines whose names begin the statement within its leading name,
// the one with the longest name, or -1: AB is AB's call beside an A.
int64_t bas_LongestRoutineBeginning(const std::string& statement, std::size_t run);
// The leading name is a variable or array in scope and "=" follows it, or
// its index in parentheses and "=": the statement assigns it.
bool bas_AssignsVariable(const std::string& statement, std::size_t run);

// The words of the line compiler's statements, in the order it tries them.
std::vector<std::string_view> bas_StatementKeywords();
// The keyword row or type name that would take the statement, prefix or
// whole ("REPEAT", "FOR", "BYTE"), or "".
std::string_view bas_KeywordStatement(std::string_view statement);
// The word of the line compiler's statement or declaration that takes the
// statement where no assignment of a variable in scope and no call of a
// longer routine name reads it ("RESULT", "FOR", "END", "BYTE"), or "" for a
// simple statement (RESULTAT=1 beside a variable RESULTAT).
std::string_view bas_LineStatementWord(const std::string& statement);

// Whether the line being compiled comes from a runtime header
// ("Runtime....hdr.bas"), directly or through a library it uses: the
// runtime's own names, not the program's.
bool bas_InRuntimeHeader();

// The address of VARMEM, ARRMEM and ROMCALL: "$" and hex digits, else decimal.
int64_t bas_AddressValue(const Text& text);

// Recognises a type name at the start of the text: sets bas_CurrentType
// (0 when none) and returns the rest.
Text bas_ParseTypeName(const Text& text);

}  // namespace tav
