// Corvanic's state: every variable of the compiler and of its optimizer, with
// its capacity and start value, and the two resets.
//
// Contract
// - bas_Reset puts the compiler into its start state at the start of every
//   compilation. It leaves alone the options and bas_Target (the word
//   processor sets them; meta-commands change them for the rest of the
//   compilation), bas_ReportWidth, the source's name and folder, and the
//   optimizer's state, which bas_OptimizerReset starts afresh.
// - Every global is declared once, in one of the lists below
//   (tools/modulestate.h: X(type, name, start value, mark)); both resets are
//   made from them, and the state test walks them. The kept ones are marked
//   `keep`. Start values may depend on bas_Target, which comes first.
// - Tables are records appended up to a fixed capacity; going past one is a
//   compile error reported by the statement that tried (errors.h). A table's
//   count is its size.
// - Everything here belongs to the program thread, one compilation at a time.
//
//   bas_SetStandardOptions(3);   // as the word processor does before "B"
//   bas_Reset();
//   bas_GlobalTable.push_back({Text("A"), 2, 0, 2, 0, 0});
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "basic/errors.h"
#include "basic/largelist.h"
#include "basic/linestore.h"
#include "tools/modulestate.h"
#include "tools/text.h"

namespace tav {

// --- capacities -------------------------------------------------------------------
inline constexpr int64_t bas_MaxGlobals = 2047;     // global variables and arrays
inline constexpr int64_t bas_MaxLocals = 255;       // locals, PRIVATE and REGISTER of one procedure
inline constexpr int64_t bas_MaxProcs = 4095;       // procedures and functions
inline constexpr int64_t bas_MaxParams = 30;        // parameters of one procedure
inline constexpr int64_t bas_NestSlots = 127;       // nesting stack entries; 126 open constructs of a kind
inline constexpr int64_t bas_MaxNesting = 126;
inline constexpr int64_t bas_ExprSlots = 31;        // expression and operator stack entries
inline constexpr int64_t bas_SavedArgSlots = 62;    // the factor compiler's save lists
inline constexpr int64_t bas_MaxUsesDepth = 16;     // libraries open inside each other
inline constexpr int64_t bas_TypeCount = 10;        // type codes 0..9
inline constexpr int64_t bas_MaxStringConstant = 255;  // bytes of a string constant behind its length byte

// Targets: 3 the 68QZ64, 2 the 65VU24, anything else the 65C02 form.
inline constexpr int64_t bas_Target68QZ64 = 3;
inline constexpr int64_t bas_Target65VU24 = 2;

// --- target and options (not touched by bas_Reset) --------------------------------
#define BAS_OPTION_STATE(X) \
  X(int64_t, bas_Target, (2), keep)           /* 3 68QZ64, 2 65VU24, 1 65C02 */                         \
  X(int64_t, bas_OptBasLines, (1), keep)      /* 1: source lines go into the output as "BAS  " lines */ \
  X(uint8_t, bas_OptSource, (1), keep)        /* report section: source */                              \
  X(uint8_t, bas_OptList, (1), keep)          /* report section: listing with error lines */            \
  X(uint8_t, bas_OptSymbols, (1), keep)       /* report section: symbols */                             \
  X(uint8_t, bas_OptStatistic, (1), keep)     /* report section: statistics */                          \
  X(uint8_t, bas_OptUnoptimized, (1), keep)   /* report section: generated text before optimization */  \
  X(int64_t, bas_OptOptimize, (2), keep)      /* 0 none, 1 push/pop pairs, 2 peephole optimizer */      \
  X(uint8_t, bas_OptPrinter, (1), keep)       /* the report goes to the virtual printer */              \
  X(uint8_t, bas_OptAssemblySave, (1), keep)  /* the generated text is saved as the ".asm" file */      \
  X(uint8_t, bas_OptCheckStack, (1), keep)    /* procedure frames get a stack check */                  \
  X(uint8_t, bas_OptVariables64, (0), keep)   /* 1: 64-bit variable accesses */
BAS_OPTION_STATE(TAV_STATE_DECLARE)
inline bool bas_Target68() { return bas_Target == bas_Target68QZ64; }


// The options and the target as the word processor sets them before a
// compilation (its "B" action), with the assembler's options reset; target 3
// for the 68QZ64 runtime, anything else gives 2. Tests use it too.
void bas_SetStandardOptions(int64_t target);

// --- types ------------------------------------------------------------------------
// Type codes: 0 NOTYPE, 1 BYTE, 2 INTEGER, 3 POINTER, 4 LONGINT, 5 BOOLEAN,
// 6 STRING, 7 EXTENDED, 8 REAL, 9 DOUBLE. A parameter code adds 100 (PTR) or
// 200 (VAR) and 256 x the parameter's class.
enum bas_TypeCode : int64_t {
  bas_NoType = 0,
  bas_Byte = 1,
  bas_Integer = 2,
  bas_Pointer = 3,
  bas_Longint = 4,
  bas_Boolean = 5,
  bas_String = 6,
  bas_Extended = 7,
  bas_Real = 8,
  bas_Double = 9,
};
// The start values of the type table; sizes for the target set now.
using bas_TypeNameList = std::array<Text, bas_TypeCount>;
using bas_TypeSizeList = std::array<int64_t, bas_TypeCount>;
bas_TypeNameList bas_StartTypeNames();
bas_TypeSizeList bas_StartTypeSizes();
#define BAS_TYPE_STATE(X) \
  X(bas_TypeNameList, bas_TypeNames, (bas_StartTypeNames()), reset)  /* names by code */                \
  X(bas_TypeSizeList, bas_TypeSizes, (bas_StartTypeSizes()), reset)  /* bytes by code; POINTER 24 on the 68QZ64 */           \
  X(int64_t, bas_CurrentType, (0), reset)                            /* type of the expression or variable being compiled */
BAS_TYPE_STATE(TAV_STATE_DECLARE)


// --- global variables -------------------------------------------------------------
struct bas_GlobalVariable {
  Text Name;
  int64_t Type = 0;
  int64_t Address = 0;       // scalar: VAR offset; array: 65 bank, 0 on the 68QZ64
  int64_t ElementSize = 0;   // bytes of one element (STRING: declared length + 1)
  int64_t ElementCount = 0;  // 0 scalar, 1 AUX, else the declared element count
  int64_t ArrayOffset = 0;   // arrays: offset in their bank or array area
};
using bas_GlobalList = std::vector<bas_GlobalVariable>;
using bas_NameIndex = std::unordered_map<Text, int64_t>;
#define BAS_GLOBAL_STATE(X) \
  X(bas_GlobalList, bas_GlobalTable, (), reset)  /* at most bas_MaxGlobals, in declaration order */ \
  X(bas_NameIndex, bas_GlobalIndex, (), reset)   /* name -> index of its first entry */             \
  X(int64_t, bas_VarOffset, (0), reset)          /* VAR bytes used so far */
BAS_GLOBAL_STATE(TAV_STATE_DECLARE)


// --- local variables of the procedure being compiled ------------------------------
struct bas_LocalVariable {
  Text Name;
  int64_t Type = 0;
  int64_t Size = 0;
  int64_t Address = 0;  // class 0 frame offset, 1 VAR offset, 2 register or zero-page offset
  int64_t Class = 0;    // 0 frame, 1 PRIVATE, 2 REGISTER
  // A VAR parameter holds a POINTER to the caller's variable; its loads and
  // stores go through it. The type of that variable, 0 for any other local.
  int64_t Refers = 0;
};
using bas_LocalList = std::vector<bas_LocalVariable>;
// A parameter whose written name began with its kind words (VARMEMQL: the
// VAR parameter MEMQL): the whole text, the parameter and the kind words.
struct bas_KindParameter {
  Text Whole;
  Text Name;
  std::string Kind;
  bool operator==(const bas_KindParameter&) const = default;
};
using bas_KindParameterList = std::vector<bas_KindParameter>;
#define BAS_LOCAL_STATE(X) \
  X(bas_LocalList, bas_LocalTable, (), reset)  /* at most bas_MaxLocals; emptied at each body's END */                     \
  X(bas_KindParameterList, bas_KindParameters, (), reset) /* the routine's parameters named behind kind words */        \
  X(int64_t, bas_LocalSize, (0), reset)        /* frame bytes used so far */                                               \
  X(int64_t, bas_FrameKind, (0), reset)        /* stack-frame kind, 0 none */                                              \
  X(int64_t, bas_NextRegister, (0), reset)     /* next REGISTER: register from 3 (68QZ64), zero-page offset from 0 (65) */ \
  X(int64_t, bas_SavedRegisters, (0), reset)   /* REGISTERs (68QZ64) or bytes (65) the body saved at entry, 0 none */
BAS_LOCAL_STATE(TAV_STATE_DECLARE)


// --- procedures and functions -----------------------------------------------------
inline constexpr int64_t bas_CallDefined = 0xFFFF;   // defined in the source
inline constexpr int64_t bas_CallExternal = 0xFFFE;  // after EXTERNAL
inline constexpr int64_t bas_CallForward = 0xFFFD;   // after FORWARD; below $FFF8 a ROMCALL address

struct bas_Procedure {
  Text Name;
  // Index k: parameter k (1..30); index 0: the result type of a FUNCTION, 0 for a PROCEDURE.
  std::array<int64_t, bas_MaxParams + 1> ParamTypes{};
  std::array<int64_t, bas_MaxParams + 1> ParamSizes{};
  int64_t ParamCount = 0;
  int64_t CallTarget = bas_CallDefined;
};
using bas_ProcedureList = std::vector<bas_Procedure>;
using bas_AssemblerNameIndex = std::unordered_map<std::string, int64_t>;
using bas_ParamNameList = std::array<Text, bas_MaxParams + 1>;
#define BAS_PROCEDURE_STATE(X) \
  X(bas_ProcedureList, bas_ProcTable, (), reset)    /* at most bas_MaxProcs, in declaration order */           \
  X(bas_NameIndex, bas_ProcIndexByName, (), reset)  /* name -> index of its first entry */                     \
  X(bas_AssemblerNameIndex, bas_ProcIndexByAssemblerName, (), reset) /* as the assembler keeps it -> first entry */ \
  X(bas_ParamNameList, bas_ParamNames, (), reset)   /* parameter names of the header being compiled (1..30) */ \
  X(int64_t, bas_ProcIndex, (0), reset)             /* procedure whose header or body is compiled */           \
  X(int64_t, bas_CallProc, (0), reset)              /* procedure being called or whose BEGIN is compiled */    \
  X(int64_t, bas_CallArgCount, (0), reset)          /* arguments of that call compiled so far */               \
  X(int64_t, bas_RuntimeProcCount, (0), reset)      /* procedures before the program header */
BAS_PROCEDURE_STATE(TAV_STATE_DECLARE)


// --- nesting stacks of the structured statements ----------------------------------
// WHILE, REPEAT, IF and FOR keep their innermost open entry at depth - 1,
// CASE at depth (it counts from 1).
struct bas_NestEntry {
  int64_t Number = 0;  // the construct's label number
  int64_t Flag = 0;    // IF: ELSE compiled; CASE: OTHERWISE compiled
  int64_t Items = 0;   // CASE: ':' branches so far
  // The opening line's place in the listing (its error block's) and its
  // normalised text, for the error of a block still open at the end.
  std::size_t Position = 0;
  Text Line;
  bool Refused = false;  // IF: its head was error 172; it closes without code or error
  std::string Unit;      // the opening line's library file (bas_LineUnit)
};
struct bas_ForEntry {
  int64_t Number = 0;
  Text StepAssign;   // texts kept for NEXT
  Text EndTest;
  Text LimitTest;
  int64_t Down = 0;  // 1 for DOWNTO or a negative STEP
  // A step that is no constant is evaluated once per pass into a hidden
  // global (its index; -1 for a constant step), from this expression: the
  // step, or for a negative step its magnitude. The tests and the step
  // assignment read that global.
  int64_t StepTemp = -1;
  Text StepValue;
  bool Refused = false;  // its head had an error (172, its limit's): NEXT closes it without code
  std::size_t Position = 0;  // as in bas_NestEntry
  Text Line;
  std::string Unit;  // as in bas_NestEntry
};
template <typename Entry>
struct bas_Nesting {
  int64_t Count = 0;  // numbers the labels; only grows within a compilation
  int64_t Depth = 0;  // constructs open
  int64_t RoutineBase = 0;  // the depth at the BEGIN of the routine being compiled
  // On the heap, made at start-up: a static image of this many entries,
  // each with texts that point into themselves, is not made alike by every
  // file that includes this header, and the sanitizer build kept an
  // incomplete one.
  std::vector<Entry> Stack = std::vector<Entry>(bas_NestSlots);
};
using bas_StatementNesting = bas_Nesting<bas_NestEntry>;
using bas_ForNesting = bas_Nesting<bas_ForEntry>;
#define BAS_NESTING_STATE(X) \
  X(bas_StatementNesting, bas_While, (), reset)  \
  X(bas_StatementNesting, bas_Repeat, (), reset) \
  X(bas_StatementNesting, bas_If, (), reset)     \
  X(bas_StatementNesting, bas_Case, (), reset)   \
  X(bas_ForNesting, bas_For, (), reset)
BAS_NESTING_STATE(TAV_STATE_DECLARE)


// --- jumps ------------------------------------------------------------------------
// Names are kept as 64-bit hashes of the name the assembler takes (a line
// numbered program defines one per line): two names of one hash would let a
// jump to nowhere pass, to be refused by the assembler as before.
// A GOTO or GOSUB: the hash of its target and its error should no line
// define that name.
struct bas_Jump {
  uint64_t Target = 0;
  bas_LateError Error;
  bool Gosub = false;  // a GOSUB, which comes back by RETURN
};
using bas_JumpList = std::vector<bas_Jump>;
#define BAS_JUMP_STATE(X) \
  X(std::vector<uint64_t>, bas_JumpTargets, (), reset)  /* names line numbers, labels and INLINE lines define */ \
  X(bas_JumpList, bas_Jumps, (), reset)                 /* every GOTO and GOSUB */ \
  X(std::unordered_set<uint64_t>, bas_LabelHashes, (), reset)     /* line numbers and labels defined so far */ \
  X(std::vector<uint64_t>, bas_SourceLabels, (), reset)  /* line numbers and labels in the source's lines, sorted */ \
  X(std::unordered_set<uint64_t>, bas_ReleasingTargets, (), reset) /* names defined where RETURN ends a routine with a frame or registers */ \
  X(std::unordered_set<std::string>, bas_RuntimeNames, (), reset) /* names the target's runtime sources define */ \
  X(bool, bas_ProgramPops, (false), reset)  /* a POP was compiled: a routine of the program may drop a return address */ \
  X(std::vector<bas_LateError>, bas_ReservedHeader, (), reset)    /* error of a header with a reserved name, until its BEGIN */
BAS_JUMP_STATE(TAV_STATE_DECLARE)


// --- expression stacks ------------------------------------------------------------
// Per parenthesis depth: whether an operator of each binary level waits
// (1 none, 2 one waits), and the indexed variable being compiled there.
struct bas_ExprLevel {
  int64_t PendingExp = 0;
  int64_t PendingMul = 0;
  int64_t PendingAdd = 0;
  int64_t PendingCmp = 0;
  int64_t PendingAndOr = 0;
  int64_t IndexVar = 0;
  int64_t IndexOpen = 0;
};
// Lines [Start, End) of the statement that load a numeric constant, or
// that load and negate one ("-1", "-(300)"), with the constant's text; -1
// when there is none.
struct bas_ConstantLines {
  int64_t Start = -1;
  int64_t End = -1;
  Text Digits;
  bool operator==(const bas_ConstantLines&) const = default;
};
struct bas_Operator {
  int64_t Char = 0;  // the operator byte
  int64_t Type = 0;  // type of its left operand
  int64_t Line = 0;  // statement line where its left operand ends
  bas_ConstantLines LeftNegated;  // the left operand, when it is a negated constant
};
struct bas_SavedArgument {
  Text ScanText;
  int64_t Type = 0;
  int64_t ScanPos = 0;
};
using bas_ExprLevelStack = std::array<bas_ExprLevel, bas_ExprSlots>;
using bas_OperatorStack = std::array<bas_Operator, bas_ExprSlots>;
using bas_SavedArgumentStack = std::array<bas_SavedArgument, bas_SavedArgSlots>;
#define BAS_EXPRESSION_STATE(X) \
  X(bas_ExprLevelStack, bas_ExprLevels, {}, reset)          /* by bas_ExprDepth */ \
  X(bas_OperatorStack, bas_Operators, {}, reset)            /* by bas_OpTop */     \
  X(bas_SavedArgumentStack, bas_SavedArguments, (), reset)  /* by bas_ArgDepth */  \
  X(bas_ConstantLines, bas_LastNumber, (), reset)  /* the last constant read without an expected type */ \
  X(bas_ConstantLines, bas_LastNegated, (), reset) /* the last such constant negated */                   \
  X(int64_t, bas_ExprDepth, (0), reset)                                            \
  X(int64_t, bas_OpTop, (0), reset)                                                \
  X(int64_t, bas_ArgDepth, (0), reset)                                             \
  /* An error that ends the expression was reported (119 a stack would have */    \
  /* overflowed, 172, 111 a name): the rest of the expression is given up. */      \
  X(bool, bas_ExprAbandoned, (false), reset)                                       \
  /* Trials (trial.h) open inside each other, and whether the name at the */      \
  /* start of the text tried next is read whole, without its other reading. */    \
  X(int64_t, bas_TrialDepth, (0), reset)                                           \
  X(bool, bas_TrialWholeName, (false), reset)                                     \
  X(int64_t, bas_TrialFirstError, (0), reset) /* the code of the open trial's first error, 0 none */ \
  /* The two readings that the open trial's first error named, when it was 172. */ \
  X(Text, bas_TrialFirstReadings, (), reset)                                      \
  X(int64_t, bas_TwoReadingsCount, (0), reset) /* errors 172 given so far, trials' too */
BAS_EXPRESSION_STATE(TAV_STATE_DECLARE)


// --- scanner (scanner.h) ----------------------------------------------------------
#define BAS_SCANNER_STATE(X) \
  X(Text, bas_ScanText, (), reset)      /* the text being scanned */             \
  X(int64_t, bas_ScanPos, (0), reset)   /* 1-based position in it */             \
  X(int64_t, bas_ScanChar, (0), reset)  /* the byte there, 0 outside the text */ \
  /* The bytes of the longest name declared so far (variable, local, routine): */ \
  /* no longer beginning of a text is looked up as a declared name. */ \
  X(int64_t, bas_LongestDeclaredName, (0), reset)
BAS_SCANNER_STATE(TAV_STATE_DECLARE)


// --- source and output ------------------------------------------------------------
// A list of lines that may grow to millions (a program's lines) or to
// hundreds of thousands (the lines of one statement of 100 KB): large, it
// grows in huge pages mapped for it (largelist.h).
using bas_TextList = std::vector<Text, bas_LargeAllocator<Text>>;

// The compiler's copy of the source as a gap: the lines already taken (the
// last one is the line being compiled, followed by the error lines reported
// for it) and the lines still to come, stored last-first so that the next
// line is at the back and a library's lines go in right behind the current
// one without moving the rest.
struct bas_SourceList {
  bas_TextList Done;
  bas_TextList Pending;  // reversed
};
#define BAS_SOURCE_STATE(X) \
  X(bas_SourceList, bas_SourceLines, (), reset)
BAS_SOURCE_STATE(TAV_STATE_DECLARE)
// Index of the line being compiled (of the last error line reported for it); -1 before the first.
inline int64_t bas_LineIndex() { return static_cast<int64_t>(bas_SourceLines.Done.size()) - 1; }

// A compact line of the statement being compiled. An INLINE line is the
// person's own assembler, which the optimizer leaves as written: the mark
// goes with the line wherever the statement's lines are inserted, moved or
// cut back, up to bas_EndStatement, which notes where it stands in the
// output (bas_InlineLines). A line put in a slot by assignment is the
// compiler's.
struct bas_StatementLine : Text {
  bool Inline = false;
  bas_StatementLine() = default;
  bas_StatementLine(Text line, bool isInline = false)  // NOLINT: a statement line is a text
      : Text(std::move(line)), Inline(isInline) {}
};
using bas_StatementLineList = std::vector<bas_StatementLine, bas_LargeAllocator<bas_StatementLine>>;

// A pair of lines that push and pop the same value, which bas_EndStatement
// leaves out with the optimizer on: it stood before the output line At, in
// the statement numbered Statement (an index of bas_StatementStarts). Lines
// held as written before an INLINE line get it back (driver.cpp).
struct bas_DroppedPair {
  uint64_t At = 0;
  uint64_t Statement = 0;
  std::string First, Second;  // compact
  friend bool operator==(const bas_DroppedPair&, const bas_DroppedPair&) = default;
};

#define BAS_LINE_STATE(X) \
  X(Text, bas_SourceLine, (), reset)                   /* the current line, trimmed */                             \
  X(Text, bas_NormalLine, (), reset)                   /* the current line, normalised */                          \
  X(bas_StatementLineList, bas_StatementLines, (), reset) /* compact lines of the statement being compiled */      \
  X(int64_t, bas_StatementLineCount, (0), reset)       /* how many of them belong to the statement */              \
  X(bas_LineStore, bas_OutputLines, (), reset)         /* all generated lines, laid out */                         \
  X(std::vector<uint64_t>, bas_InlineLines, (), reset) /* indices of the INLINE lines in it, ascending */          \
  X(std::vector<uint64_t>, bas_StatementStarts, (), reset) /* optimizer on: each statement's first line in it */    \
  X(std::vector<bas_DroppedPair>, bas_DroppedPairs, (), reset) /* optimizer on: the pairs left out, in order */     \
  X(std::vector<Text>, bas_DataLines, (), reset)       /* DATA lines collected for the tail (count = size) */      \
  X(Text, bas_LabelColumn, ("         "), reset)       /* nine blanks before every generated line */               \
  X(Text, bas_AssignName, (), reset)                   /* variable on the left of the assignment being compiled */ \
  X(int64_t, bas_StringCount, (0), reset)              /* number of the next string-constant label */              \
  X(int64_t, bas_ReportWidth, (139), keep)             /* report width from the driver's call */                   \
  X(std::string, bas_SourceFileName, (), keep)         /* file name of the source */                               \
  X(std::string, bas_SourceFolder, (), keep)           /* its folder, ending with "/" */
BAS_LINE_STATE(TAV_STATE_DECLARE)


// Libraries whose lines are being compiled, outermost first, each with the
// number of its lines not yet taken; USES refuses a file already here.
struct bas_UsesFile {
  std::string Path;
  int64_t Remaining = 0;
};
using bas_UsesList = std::vector<bas_UsesFile>;
#define BAS_USES_STATE(X) \
  X(bas_UsesList, bas_UsesChain, (), reset) \
  X(std::string, bas_LineUnit, (), reset)  /* the library file the line being compiled comes from; "" for the program's own */
BAS_USES_STATE(TAV_STATE_DECLARE)


// --- program and memory layout ----------------------------------------------------
#define BAS_LAYOUT_STATE(X) \
  X(int64_t, bas_ProgramState, (0), reset)                                         /* 0 none, 1 PROGRAM/COMMAND, 2 main BEGIN, 3 main END */        \
  X(int64_t, bas_ProgramKind, (0), reset)                                          /* 1 after COMMAND */                                            \
  X(int64_t, bas_BlockKind, (0), reset)                                            /* 0 main level, 1/2 after a header, 3 in a body */              \
  X(int64_t, bas_CodeEmitted, (0), reset)                                          /* 1 once a line other than a label went out */                  \
  X(int64_t, bas_StartPending, (0), reset)                                         /* 1 until the 65VU24 program's first instruction went out */   \
  X(int64_t, bas_LeadingJump, (0), reset)                                          /* 1 from the jump over leading procedures to the main label */  \
  X(int64_t, bas_ArrayOffset, (bas_Target == bas_Target68QZ64 ? 0 : 2048), reset)  /* next array offset (2048 on 65 targets, 0 on the 68QZ64) */    \
  X(int64_t, bas_ArrayBank, (bas_Target == bas_Target68QZ64 ? -1 : 1), reset)      /* bank of the next array on 65 targets (1), -1 on the 68QZ64 */ \
  X(int64_t, bas_ArrayMemory, (-1), reset)                                         /* ARRMEM address, -1 none */                                    \
  X(int64_t, bas_VarMemory, (-1), reset)                                           /* VARMEM address, -1 none */                                    \
  X(int64_t, bas_DataMem, (0), reset)                                              /* 1 after DATAMEM */                                            \
  X(int64_t, bas_ArrayAux, (0), reset)                                             /* 1 while an AUX declaration or access is compiled */           \
  X(int64_t, bas_DebugLevel, (127), reset)                                         /* "JSR  DEBUG" before each statement at exactly 128 */          \
  X(int64_t, bas_ListLevel, (128), reset)                                          /* source lines are listed at 128 and above */
BAS_LAYOUT_STATE(TAV_STATE_DECLARE)


// --- errors and statistics --------------------------------------------------------
// The messages of codes 100 and up, as the error table has them.
std::vector<Text> bas_StartErrorMessages();
#define BAS_ERROR_STATE(X) \
  X(int64_t, bas_ErrorCount, (0), reset)                                      /* errors of the compilation; 0: the output may be assembled */ \
  X(int64_t, bas_LineErrorCount, (0), reset)                                  /* errors of the current source line */                         \
  X(std::vector<Text>, bas_ErrorMessages, (bas_StartErrorMessages()), reset)  /* message of code n at n - 100 */                              \
  X(int64_t, bas_StatHeader, (0), reset)                                      /* bytes of the runtime headers read */                         \
  X(int64_t, bas_StatUnits, (0), reset)                                       /* bytes of the other libraries read */                         \
  X(int64_t, bas_StatData, (0), reset)                                        /* bytes of the source */                                       \
  X(int64_t, bas_StartTime, (0), reset)                                       /* milliseconds at the start */                                 \
  X(int64_t, bas_StatDuration, (0), reset)                                    /* milliseconds to the end of the tail */                       \
  /* The ".asm" file could not be written although it should have been; the */                                                                \
  /* word processor must not assemble an older file of that name. */                                                                          \
  X(bool, bas_AssemblySaveFailed, (false), reset)
BAS_ERROR_STATE(TAV_STATE_DECLARE)


// --- optimizer state --------------------------------------------------------------
inline constexpr int64_t bas_OptimizerSlots = 11;
using bas_OptimizerSlotList = std::array<Text, bas_OptimizerSlots>;
// A listing line beside the optimizer's window. Every code line of a
// statement carries its statement's listing line, and a statement may be
// one line of 100 KB, so the slots share the text: moving the window or
// handing a line in copies a pointer, not the text.
class bas_ListingLine {
 public:
  bas_ListingLine() = default;
  bas_ListingLine(Text text)  // NOLINT: a listing line is a text
      : text_(text.empty() ? nullptr : std::make_shared<const Text>(std::move(text))) {}
  const Text& text() const { return text_ ? *text_ : empty_; }
  operator const Text&() const { return text(); }  // NOLINT
  bool empty() const { return !text_; }
  friend bool operator==(const bas_ListingLine& a, const bas_ListingLine& b) {
    return a.text_ == b.text_ || a.text() == b.text();
  }

 private:
  static inline const Text empty_{};
  std::shared_ptr<const Text> text_;
};
using bas_ListingSlotList = std::array<bas_ListingLine, bas_OptimizerSlots>;
// The runtime's routines as the INLINE check follows them
// (basic/optimizer/inline.cpp).
struct bas_Runtime;
#define BAS_OPTIMIZER_STATE(X) \
  X(bas_OptimizerSlotList, bas_OptimizerWindow, (), reset)         /* slots 1..10, 10 newest */                  \
  X(bas_ListingSlotList, bas_OptimizerListingWindow, (), reset)    /* listing lines beside them */               \
  X(Text, bas_OptimizerInputLine, (), reset)                       /* the line handed to the optimizer */        \
  X(bas_ListingLine, bas_OptimizerInputListing, (), reset)         /* and its listing line */                    \
  X(bas_ListingLine, bas_OptimizerLastBasLine, (), reset)          /* the listing line written last */           \
  X(int64_t, bas_OptimizerChanged, (0), reset)                     /* 1 when a rule fired in a pass */           \
  X(bool, bas_OptimizerHeld, (false), reset)                       /* lines go in as written: an INLINE line comes */ \
  X(std::shared_ptr<bas_Runtime>, bas_OptimizerRuntime, (), reset) /* the runtime's source, read where needed */ \
  X(bool, bas_OptimizerRuntimeRead, (false), reset)                /* it was looked for */                      \
  X(int64_t, bas_OptimizerLabelCount, (0), reset)                  /* number of the next label made by a rule */ \
  X(Text, bas_OptimizerOperand1, (), reset)                        /* operands captured by the compare rules */  \
  X(Text, bas_OptimizerOperand2, (), reset)                                                                      \
  X(Text, bas_OptimizerOperand3, (), reset)                                                                      \
  X(std::vector<Text>, bas_StringConstants, (), reset)             /* pooled string constants */                 \
  X(std::vector<int64_t>, bas_StringConstantValues, (), reset)     /* label number of each */                    \
  X(int64_t, bas_StringConstantCount, (0), reset)
BAS_OPTIMIZER_STATE(TAV_STATE_DECLARE)

// --- a FUNCTION's result (results.h) ----------------------------------------------
#define BAS_RESULT_STATE(X) \
  X(int64_t, bas_ResultStart, (-1), reset)  /* output line where the function body being compiled begins, -1 none */ \
  X(int64_t, bas_ResultBody, (-1), reset)   /* output line behind its BEGIN's code, -1 until known */              \
  X(int64_t, bas_ResultFrame, (-1), reset)  /* its frame's bytes, -1 without a frame */                             \
  X(int64_t, bas_ResultProc, (-1), reset)   /* its procedure-table index */                                          \
  X(bool, bas_ResultEnding, (false), reset) /* its END was compiled: its lines are settled after that line */
BAS_RESULT_STATE(TAV_STATE_DECLARE)


// The compiler's whole state but the optimizer's, the lists above in order.
#define BAS_STATE(X)                                                                           \
  BAS_OPTION_STATE(X) BAS_TYPE_STATE(X) BAS_GLOBAL_STATE(X) BAS_LOCAL_STATE(X)                  \
  BAS_PROCEDURE_STATE(X) BAS_NESTING_STATE(X) BAS_JUMP_STATE(X) BAS_EXPRESSION_STATE(X)        \
  BAS_SCANNER_STATE(X)                                                                          \
  BAS_SOURCE_STATE(X) BAS_LINE_STATE(X) BAS_USES_STATE(X) BAS_LAYOUT_STATE(X) BAS_ERROR_STATE(X) \
  BAS_RESULT_STATE(X)


// The compiler's start state, made from BAS_STATE: every global marked
// `reset` to its start value (see the contract above).
void bas_Reset();
// The optimizer's start state, before the first generated line is fed to it,
// made from BAS_OPTIMIZER_STATE.
void bas_OptimizerReset();

}  // namespace tav
