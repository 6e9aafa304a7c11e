// Corvanic's state: every variable of the compiler and of its optimizer, with
// its capacity and start value, and the two resets.
//
// Contract
// - bas_Reset puts the compiler into its start state at the start of every
//   compilation. It leaves alone the options and bas_Target (the word
//   processor sets them; meta-commands change them for the rest of the
//   compilation), bas_ReportWidth, the source's name and folder, and the
//   optimizer's state, which bas_OptimizerReset starts afresh.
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
#include <string>
#include <unordered_map>
#include <vector>

#include "basic/linestore.h"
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
inline int64_t bas_Target = 2;            // 3 68QZ64, 2 65VU24, 1 65C02
inline bool bas_Target68() { return bas_Target == bas_Target68QZ64; }
inline int64_t bas_OptBasLines = 1;       // 1: source lines go into the output as "BAS  " lines
inline uint8_t bas_OptSource = 1;         // report section: source
inline uint8_t bas_OptList = 1;           // report section: listing with error lines
inline uint8_t bas_OptSymbols = 1;        // report section: symbols
inline uint8_t bas_OptStatistic = 1;      // report section: statistics
inline uint8_t bas_OptUnoptimized = 1;    // report section: generated text before optimization
inline int64_t bas_OptOptimize = 2;       // 0 none, 1 push/pop pairs, 2 peephole optimizer
inline uint8_t bas_OptPrinter = 1;        // the report goes to the virtual printer
inline uint8_t bas_OptAssemblySave = 1;   // the generated text is saved as the ".asm" file
inline uint8_t bas_OptCheckStack = 1;     // procedure frames get a stack check
inline uint8_t bas_OptVariables64 = 0;    // 1: 64-bit variable accesses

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
inline std::array<Text, bas_TypeCount> bas_TypeNames;      // names by code, filled by bas_Reset
inline std::array<int64_t, bas_TypeCount> bas_TypeSizes{};  // bytes by code; POINTER 24 on the 68QZ64
inline int64_t bas_CurrentType = 0;                         // type of the expression or variable being compiled

// --- global variables -------------------------------------------------------------
struct bas_GlobalVariable {
  Text Name;
  int64_t Type = 0;
  int64_t Address = 0;       // scalar: VAR offset; array: 65 bank, 0 on the 68QZ64
  int64_t ElementSize = 0;   // bytes of one element (STRING: declared length + 1)
  int64_t ElementCount = 0;  // 0 scalar, 1 AUX, else the declared element count
  int64_t ArrayOffset = 0;   // arrays: offset in their bank or array area
};
inline std::vector<bas_GlobalVariable> bas_GlobalTable;         // at most bas_MaxGlobals, in declaration order
inline std::unordered_map<Text, int64_t> bas_GlobalIndex;       // name -> index of its first entry
inline int64_t bas_VarOffset = 0;                               // VAR bytes used so far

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
inline std::vector<bas_LocalVariable> bas_LocalTable;    // at most bas_MaxLocals; emptied at each body's END
inline int64_t bas_LocalSize = 0;                        // frame bytes used so far
inline int64_t bas_FrameKind = 0;                        // stack-frame kind, 0 none
inline int64_t bas_NextRegister = 0;                     // next REGISTER: register from 3 (68QZ64), zero-page offset from 0 (65)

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
inline std::vector<bas_Procedure> bas_ProcTable;             // at most bas_MaxProcs, in declaration order
inline std::unordered_map<Text, int64_t> bas_ProcIndexByName; // name -> index of its first entry
inline std::array<Text, bas_MaxParams + 1> bas_ParamNames;    // parameter names of the header being compiled (1..30)
inline int64_t bas_ProcIndex = 0;                             // procedure whose header or body is compiled
inline int64_t bas_CallProc = 0;                              // procedure being called or whose BEGIN is compiled
inline int64_t bas_CallArgCount = 0;                          // arguments of that call compiled so far
inline int64_t bas_RuntimeProcCount = 0;                      // procedures before the program header

// --- nesting stacks of the structured statements ----------------------------------
// WHILE, REPEAT, IF and FOR keep their innermost open entry at depth - 1,
// CASE at depth (it counts from 1).
struct bas_NestEntry {
  int64_t Number = 0;  // the construct's label number
  int64_t Flag = 0;    // IF: ELSE compiled; CASE: OTHERWISE compiled
  int64_t Items = 0;   // CASE: ':' branches so far
};
struct bas_ForEntry {
  int64_t Number = 0;
  Text StepAssign;   // texts kept for NEXT
  Text EndTest;
  Text LimitTest;
  int64_t Down = 0;  // 1 for DOWNTO or a negative STEP
};
template <typename Entry>
struct bas_Nesting {
  int64_t Count = 0;  // numbers the labels; only grows within a compilation
  int64_t Depth = 0;  // constructs open
  std::array<Entry, bas_NestSlots> Stack{};
};
inline bas_Nesting<bas_NestEntry> bas_While;
inline bas_Nesting<bas_NestEntry> bas_Repeat;
inline bas_Nesting<bas_NestEntry> bas_If;
inline bas_Nesting<bas_NestEntry> bas_Case;
inline bas_Nesting<bas_ForEntry> bas_For;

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
struct bas_Operator {
  int64_t Char = 0;  // the operator byte
  int64_t Type = 0;  // type of its left operand
  int64_t Line = 0;  // statement line where its left operand ends
};
struct bas_SavedArgument {
  Text ScanText;
  int64_t Type = 0;
  int64_t ScanPos = 0;
};
inline std::array<bas_ExprLevel, bas_ExprSlots> bas_ExprLevels{};   // by bas_ExprDepth
inline std::array<bas_Operator, bas_ExprSlots> bas_Operators{};     // by bas_OpTop
inline std::array<bas_SavedArgument, bas_SavedArgSlots> bas_SavedArguments;  // by bas_ArgDepth
inline int64_t bas_ExprDepth = 0;
inline int64_t bas_OpTop = 0;
inline int64_t bas_ArgDepth = 0;
// A stack of the expression would have overflowed: error 119 was reported
// and the rest of the expression is given up.
inline bool bas_ExprAbandoned = false;

// --- scanner (scanner.h) ----------------------------------------------------------
inline Text bas_ScanText;       // the text being scanned
inline int64_t bas_ScanPos = 0;  // 1-based position in it
inline int64_t bas_ScanChar = 0; // the byte there, 0 outside the text

// --- source and output ------------------------------------------------------------
// The compiler's copy of the source as a gap: the lines already taken (the
// last one is the line being compiled, followed by the error lines reported
// for it) and the lines still to come, stored last-first so that the next
// line is at the back and a library's lines go in right behind the current
// one without moving the rest.
struct bas_SourceList {
  std::vector<Text> Done;
  std::vector<Text> Pending;  // reversed
};
inline bas_SourceList bas_SourceLines;
// Index of the line being compiled (of the last error line reported for it); -1 before the first.
inline int64_t bas_LineIndex() { return static_cast<int64_t>(bas_SourceLines.Done.size()) - 1; }

inline Text bas_SourceLine;                     // the current line, trimmed
inline Text bas_NormalLine;                     // the current line, normalised
inline std::vector<Text> bas_StatementLines;    // compact lines of the statement being compiled
inline int64_t bas_StatementLineCount = 0;      // how many of them belong to the statement
inline bas_LineStore bas_OutputLines;           // all generated lines, laid out
inline std::vector<Text> bas_DataLines;         // DATA lines collected for the tail (count = size)
inline Text bas_LabelColumn;                    // nine blanks before every generated line
inline Text bas_AssignName;                     // variable on the left of the assignment being compiled
inline int64_t bas_StringCount = 0;             // number of the next string-constant label
inline int64_t bas_ReportWidth = 139;           // report width from the driver's call
inline std::string bas_SourceFileName;          // file name of the source
inline std::string bas_SourceFolder;            // its folder, ending with "/"

// Libraries whose lines are being compiled, outermost first, each with the
// number of its lines not yet taken; USES refuses a file already here.
struct bas_UsesFile {
  std::string Path;
  int64_t Remaining = 0;
};
inline std::vector<bas_UsesFile> bas_UsesChain;

// --- program and memory layout ----------------------------------------------------
inline int64_t bas_ProgramState = 0;  // 0 none, 1 PROGRAM/COMMAND, 2 main BEGIN, 3 main END
inline int64_t bas_ProgramKind = 0;   // 1 after COMMAND
inline int64_t bas_BlockKind = 0;     // 0 main level, 1/2 after a header, 3 in a body
inline int64_t bas_CodeEmitted = 0;   // 1 once a line other than a label went out
inline int64_t bas_ArrayOffset = 0;   // next array offset (2048 on 65 targets, 0 on the 68QZ64)
inline int64_t bas_ArrayBank = 0;     // bank of the next array on 65 targets (1), -1 on the 68QZ64
inline int64_t bas_ArrayMemory = -1;  // ARRMEM address, -1 none
inline int64_t bas_VarMemory = -1;    // VARMEM address, -1 none
inline int64_t bas_DataMem = 0;       // 1 after DATAMEM
inline int64_t bas_ArrayAux = 0;      // 1 while an AUX declaration or access is compiled
inline int64_t bas_DebugLevel = 127;  // "JSR  DEBUG" before each statement at exactly 128
inline int64_t bas_ListLevel = 128;   // source lines are listed at 128 and above

// --- errors and statistics --------------------------------------------------------
inline int64_t bas_ErrorCount = 0;          // errors of the compilation; 0: the output may be assembled
inline int64_t bas_LineErrorCount = 0;      // errors of the current source line
inline std::vector<Text> bas_ErrorMessages = std::vector<Text>(100);  // message of code n at n - 100
inline int64_t bas_StatHeader = 0;          // bytes of the runtime headers read
inline int64_t bas_StatUnits = 0;           // bytes of the other libraries read
inline int64_t bas_StatData = 0;            // bytes of the source
inline int64_t bas_StartTime = 0;           // milliseconds at the start
inline int64_t bas_StatDuration = 0;        // milliseconds to the end of the tail
// The ".asm" file could not be written although it should have been; the
// word processor must not assemble an older file of that name.
inline bool bas_AssemblySaveFailed = false;

// --- optimizer state --------------------------------------------------------------
inline constexpr int64_t bas_OptimizerSlots = 11;
inline std::array<Text, bas_OptimizerSlots> bas_OptimizerWindow;         // slots 1..10, 10 newest
inline std::array<Text, bas_OptimizerSlots> bas_OptimizerListingWindow;  // listing lines beside them
inline Text bas_OptimizerInputLine;          // the line handed to the optimizer
inline Text bas_OptimizerInputListing;       // and its listing line
inline Text bas_OptimizerLastBasLine;        // the listing line written last
inline int64_t bas_OptimizerChanged = 0;     // 1 when a rule fired in a pass
inline int64_t bas_OptimizerLabelCount = 0;  // number of the next label made by a rule
inline Text bas_OptimizerOperand1;           // operands captured by the compare rules
inline Text bas_OptimizerOperand2;
inline Text bas_OptimizerOperand3;
inline std::vector<Text> bas_StringConstants;        // pooled string constants
inline std::vector<int64_t> bas_StringConstantValues; // label number of each
inline int64_t bas_StringConstantCount = 0;

// The compiler's start state; see the contract above.
void bas_Reset();
// The optimizer's start state, before the first generated line is fed to it.
void bas_OptimizerReset();

}  // namespace tav
