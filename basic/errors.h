// Corvanic's compile errors: the message table of codes 100 to 182, the
// operation that reports an error and the one that reports, at the end of a
// compilation, the errors of lines compiled long before.
//
// Contract
// - bas_Error counts the error (bas_ErrorCount, bas_LineErrorCount) and puts
//   a block of lines into the compiler's copy of the source right behind the
//   line being compiled (or behind the previous block of the same line): an
//   empty line, "*** Fehler <code> - <message>", the scanned text behind
//   "    Ausdr.: ", the normalised line behind "    Zeile : ", a caret under
//   character bas_ScanPos of the scanned text (no caret line when
//   bas_ScanPos is 0), for a line of a library that USES brought in
//   "    Datei : " and the library's file (bas_LineUnit), and an empty line. It never stops the compilation and
//   writes nothing else. bas_ErrorSaying does the same with a message of its
//   own in place of the table's, for a cause the table's text would hide.
//
// - bas_LateErrors counts each error and puts its block, made as bas_Error
//   makes it from the line's texts kept in the record, behind the line it
//   belongs to, in one pass over the listing however many there are.
//
//   bas_ScanText = Text("A+B*"); bas_ScanPos = 4;
//   bas_Error(120);   // "*** Fehler 120 - Expression or Parameter missing"
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

// Codes the compiler reports by name.
enum bas_ErrorCode : int64_t {
  bas_ErrSyntax = 100,
  bas_ErrProgramFirst = 101,
  bas_ErrProgramRedefined = 103,
  bas_ErrBeginExpected = 104,
  bas_ErrDuplicateBegin = 105,
  bas_ErrParenthesis = 107,
  bas_ErrTypeNotImplemented = 109,
  bas_ErrExternalWithoutProc = 110,
  bas_ErrNotDefined = 111,
  bas_ErrRedefined = 112,
  bas_ErrEndifWithoutIf = 113,
  bas_ErrElseWithoutIf = 114,
  bas_ErrDuplicateElse = 115,
  bas_ErrEndwhileWithoutWhile = 116,
  bas_ErrCommaExpected = 117,
  bas_ErrArrayWithoutIndex = 118,
  bas_ErrTooComplex = 119,
  bas_ErrMissing = 120,
  bas_ErrNextWithoutFor = 121,
  bas_ErrBracketExpected = 122,
  bas_ErrToExpected = 123,
  bas_ErrUntilWithoutRepeat = 124,
  bas_ErrNestedUses = 125,
  bas_ErrUsesNotFound = 126,
  bas_ErrDuplicateEnd = 127,
  bas_ErrNoMoreVariables = 129,
  bas_ErrNoMoreLoops = 130,
  bas_ErrArrayType = 131,
  bas_ErrIllegalDataType = 132,
  bas_ErrUnitInBlock = 133,
  bas_ErrPointerConversion = 134,
  bas_ErrNameExpected = 135,
  bas_ErrEndcaseWithoutCase = 137,
  bas_ErrOtherwiseWithoutCase = 138,
  bas_ErrDuplicateOtherwise = 139,
  bas_ErrColonWithoutCase = 140,
  bas_ErrDatamemRedefined = 144,
  bas_ErrDataAlreadyDefined = 145,
  bas_ErrPrivatePlace = 146,
  bas_ErrLocalType = 147,
  bas_ErrNoMoreLocals = 148,
  bas_ErrParameterDefinition = 149,
  bas_ErrNoMoreRegisters = 150,
  bas_ErrRegisterPlace = 152,
  bas_ErrNumberForVar = 154,
  bas_ErrArray64K = 155,
  bas_ErrArray4G = 156,
  bas_ErrRegisterReference = 157,
  bas_ErrPointerOperation = 158,
  bas_ErrStringOperation = 159,
  bas_ErrIllegalMeta = 160,
  bas_ErrRegisterType = 161,
  bas_ErrElementReference = 163,
  // Our own, after the table's last: the assembler refuses a string constant
  // beyond the reach of its length byte.
  bas_ErrStringTooLong = 164,
  // The 68QZ64 assembler reads a bare operand of this name as a register,
  // so a jump to a label or procedure of that name cannot be assembled.
  bas_ErrRegisterName = 165,
  // Found at the end of the compilation: the jumps to the end of the block
  // would name a label that no line defines.
  bas_ErrIfWithoutEndif = 166,
  bas_ErrWhileWithoutEndwhile = 167,
  bas_ErrJumpTargetMissing = 168,
  bas_ErrCaseWithoutEndcase = 169,
  // The runtime or the generated program already defines the name: the
  // assembler would refuse it or, worse, take the program's for its own.
  bas_ErrReservedName = 170,
  // The assembler would refuse the second definition.
  bas_ErrDuplicateLabel = 171,
  // A variable's assignment and a call or another statement both fit the
  // statement: the scanned text names the two readings.
  bas_ErrTwoReadings = 172,
  // The assembler reads the character as an operator, so no reference to
  // the name could be resolved.
  bas_ErrNameCharacter = 173,
  // The callee would read and write the variable at the parameter's width.
  bas_ErrVarArgumentType = 174,
  // Found at the end of a routine or of the program: the loop's end would
  // jump to a label that no line defines, or its body would run once.
  bas_ErrForWithoutNext = 175,
  bas_ErrRepeatWithoutUntil = 176,
  // A string holds a character that no code of the running program's
  // character set stands for: its text names the character.
  bas_ErrNoCharacterCode = 177,
  // RETURN there ends the routine: it would give back the frame or the
  // registers of a call that never made them.
  bas_ErrGosubIntoRoutine = 178,
  // OTHERWISE takes every value no branch before it took: a branch behind
  // it would never be reached, and its code jumps to a place no line holds.
  bas_ErrBranchAfterOtherwise = 179,
  // The assembler would refuse the item at a line the person never wrote.
  bas_ErrDataRange = 180,
  // A start of the program's code written as a number that the target
  // cannot take: on the 68QZ64 below the runtime's first instruction (the
  // assembler cannot go back to a lower address), on the 65 targets at
  // $10000 or above (their program addresses are 16 bits wide).
  bas_ErrProgramStart = 181,
  // Only a simple statement can be a part of a single-line IF: any other
  // statement word would be read as an assignment, and refused as one.
  bas_ErrNotInOneLineIf = 182,
};

// Messages of codes 100 to 182, in code order.
inline constexpr std::array<std::string_view, 83> bas_ErrorMessageTable = {
    "Syntax Error",
    "PROGRAM must be first command",
    "BEGIN without PROGRAM",
    "PROGRAM redefined",
    "BEGIN expected",
    "Duplicate BEGIN",
    "':' expected",
    "']' expected",
    "Nested PROCEDURE or FUNCTION",
    "Type not implemented",
    "EXTERNAL without PROCEDURE or FUNCTION",
    "Variable not defined",
    "Variable redefined",
    "ENDIF without IF",
    "ELSE without IF",
    "Duplicate ELSE",
    "ENDWHILE without WHILE",
    "Comma expected",
    "Array is used as a normal Variable without '('",
    "Formula too complex or too many Parameters",
    "Expression or Parameter missing",
    "NEXT without FOR",
    "'[' expected",
    "TO or DOWNTO expected",
    "UNTIL without REPEAT",
    "Nested USES Statements",
    "USES Library File not found",
    "Duplicate END",
    "No more PROCEDURE or FUNCTION can be defined",
    "No more Variable can be defined",
    "No more nested Loops can be defined",
    "Type Definition for Array expected",
    "Illegal DATA-Type",
    "UNIT not allowed between BEGIN END",
    "POINTER cannot be converted automatically",
    "Variable Name expected",
    "Internal Optimizer Error",
    "ENDCASE without CASE",
    "OTHERWISE without CASE",
    "Duplicate OTHERWISE",
    "':' without CASE",
    "Redeclaration of PROCEDURE or FUNCTION",
    "Redeclaration of EXTERNAL PROCEDURE or FUNCTION",
    "Redeclaration of ROMCALL PROCEDURE or FUNCTION",
    "DATAMEM redefined",
    "DATA already defined for End of Program",
    "PRIVATE must between PROCEDURE/FUNCTION and BEGIN",
    "Type Definition for PRIVATE-Variable expected",
    "No more local and PRIVATE Variables can be defined",
    "Parameter Definition for PROCEDURE or FUNCTION expected",
    "No more REGISTER Variables can be defined",
    "Type Definition for REGISTER-Variable expected",
    "REGISTER must between PROCEDURE/FUNCTION and BEGIN",
    "Local Variables not allowed for VAR or PTR Paramater",
    "Parameter must be Variable and not Number",
    "Array must not be larger than 64 KB",
    "Array must not be larger than 4 GB",
    "REGISTER Variables not allowed for VAR or PTR Paramater",
    "Operation not allowed with POINTER",
    "Operation not allowed with STRING",
    "Illegal meta-command",
    "POINTER or STRING not allowed for REGISTER variables",
    "Cannot get POINTER from array with > 65535 elements",
    "PTR parameter is not possible for elements, only for variables",
    "String constant longer than 255 characters",
    "68QZ64 register name not allowed for PROCEDURE, FUNCTION or label",
    "IF without ENDIF",
    "WHILE without ENDWHILE",
    "GOTO or GOSUB target is neither a line number nor a label",
    "CASEOF without ENDCASE",
    "Name is used by the runtime or the generated program",
    "Duplicate line number or label",
    "Statement can be read two ways: rename one of the names",
    "Character not allowed in the name of a PROCEDURE, FUNCTION or label",
    "VAR parameter needs a variable of its own type",
    "FOR without NEXT",
    "REPEAT without UNTIL",
    "Character has no code in the program's character set",
    "GOSUB target lies in a PROCEDURE or FUNCTION with local variables, parameters or REGISTER variables: RETURN there ends the routine",
    "CASE branch after OTHERWISE",
    "DATA item outside the range of its type",
    "Start address outside the starts the target takes",
    "Statement cannot stand in a single-line IF",
};

void bas_Error(int64_t code);
// bas_Error with `message` in place of the code's message ("*** Fehler 126
// - USES Library File could not be read (Permission denied): LIB").
void bas_ErrorSaying(int64_t code, std::string_view message);
// Error 172 with the two readings in place of the scanned text; the scan
// state stays as it was.
void bas_RefuseTwoReadings(const std::string& readings);

// An error of a line that was compiled before: its code, where its block
// goes in the listing (bas_SourceLines.Done; the index the line's own error
// block would have taken), and the texts of the line that bas_Error would
// have read then.
struct bas_LateError {
  int64_t Code = 0;
  std::size_t Position = 0;
  Text ScanText;
  int64_t ScanPos = 0;
  Text NormalLine;
  std::string Message;  // in place of the code's, when not empty
  std::string Unit;     // the library file of the line (bas_LineUnit then)
};
// Reports the errors; those of one position keep their order.
void bas_LateErrors(std::vector<bas_LateError> errors);

}  // namespace tav
