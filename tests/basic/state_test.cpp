// The compiler's start state: bas_Reset per target, what it leaves alone,
// the error-message table and the optimizer's reset.
#include <gtest/gtest.h>

#include <unordered_set>

#include "basic/declarations.h"
#include "basic/emit.h"
#include "basic/errors.h"
#include "basic/expression.h"
#include "basic/forloop.h"
#include "basic/linecompiler.h"
#include "basic/scanner.h"
#include "basic/state.h"
#include "basic/statements.h"
#include "basic/trial.h"
#include "tests/modulestate_check.h"
#include "text_printer.h"

namespace tav {

// What the reset check needs of the compiler's records: equality, and a way
// to change one.
bool operator==(const bas_GlobalVariable& a, const bas_GlobalVariable& b) {
  // A field missing from one of these comparisons could change unnoticed in both the reset and the
  // trial tests, so a member added to a compiler record belongs in its operator too.
  return a.Name == b.Name && a.Type == b.Type && a.Address == b.Address && a.ElementSize == b.ElementSize &&
         a.ElementCount == b.ElementCount && a.ArrayOffset == b.ArrayOffset;
}
bool operator==(const bas_LocalVariable& a, const bas_LocalVariable& b) {
  return a.Name == b.Name && a.Type == b.Type && a.Size == b.Size && a.Address == b.Address && a.Class == b.Class;
}
bool operator==(const bas_Procedure& a, const bas_Procedure& b) {
  return a.Name == b.Name && a.ParamTypes == b.ParamTypes && a.ParamSizes == b.ParamSizes &&
         a.ParamCount == b.ParamCount && a.CallTarget == b.CallTarget;
}
bool operator==(const bas_NestEntry& a, const bas_NestEntry& b) {
  return a.Number == b.Number && a.Flag == b.Flag && a.Items == b.Items && a.Position == b.Position &&
         a.Line == b.Line;
}
bool operator==(const bas_LateError& a, const bas_LateError& b) {
  return a.Code == b.Code && a.Position == b.Position && a.ScanText == b.ScanText && a.ScanPos == b.ScanPos &&
         a.NormalLine == b.NormalLine;
}
bool operator==(const bas_Jump& a, const bas_Jump& b) { return a.Target == b.Target && a.Error == b.Error; }
bool operator==(const bas_ForEntry& a, const bas_ForEntry& b) {
  return a.Number == b.Number && a.StepAssign == b.StepAssign && a.EndTest == b.EndTest &&
         a.LimitTest == b.LimitTest && a.Down == b.Down && a.StepTemp == b.StepTemp && a.StepValue == b.StepValue;
}
template <typename Entry>
bool operator==(const bas_Nesting<Entry>& a, const bas_Nesting<Entry>& b) {
  // The stack is compared slot by slot over its whole length, not just up to Depth, so text left
  // behind in a slot that is no longer open counts as a difference.
  return a.Count == b.Count && a.Depth == b.Depth && a.Stack == b.Stack;
}
bool operator==(const bas_ExprLevel& a, const bas_ExprLevel& b) {
  return a.PendingExp == b.PendingExp && a.PendingMul == b.PendingMul && a.PendingAdd == b.PendingAdd &&
         a.PendingCmp == b.PendingCmp && a.PendingAndOr == b.PendingAndOr && a.IndexVar == b.IndexVar &&
         a.IndexOpen == b.IndexOpen;
}
bool operator==(const bas_Operator& a, const bas_Operator& b) {
  return a.Char == b.Char && a.Type == b.Type && a.Line == b.Line;
}
bool operator==(const bas_SavedArgument& a, const bas_SavedArgument& b) {
  return a.ScanText == b.ScanText && a.Type == b.Type && a.ScanPos == b.ScanPos;
}
bool operator==(const bas_SourceList& a, const bas_SourceList& b) { return a.Done == b.Done && a.Pending == b.Pending; }
bool operator==(const bas_UsesFile& a, const bas_UsesFile& b) { return a.Path == b.Path && a.Remaining == b.Remaining; }

template <typename Entry>
void tav_perturb(bas_Nesting<Entry>& n) {
  // Changing Depth and the last slot separately shows up a reset that only sets Depth back, as
  // well as one that clears just the lower part of the stack. Number is used because both the
  // plain nesting entries and the FOR entries have it.
  ++n.Depth;
  ++n.Stack[bas_NestSlots - 1].Number;
}
void tav_perturb(bas_ExprLevel& e) { ++e.IndexOpen; }
void tav_perturb(bas_Operator& o) { ++o.Line; }
void tav_perturb(bas_ConstantLines& c) { ++c.End; }
template <typename T>
void tav_perturb(std::unordered_set<T>& s) {
  // Inserting a key that is already there would change nothing, so the key is moved on from its
  // default value until the set lacks it. This needs a tav_perturb for T that keeps reaching new
  // values, or the loop would not end.
  T key{};
  while (s.contains(key)) tav_perturb(key);
  s.insert(key);
}
void tav_perturb(bas_SavedArgument& a) { ++a.ScanPos; }
// One changed half is enough, since the comparison above looks at both Done and Pending.
void tav_perturb(bas_SourceList& l) { l.Pending.emplace_back("x"); }
void tav_perturb(bas_LineStore& s) { s.push_back(Text("x")); }
// The mark is appended to the present text instead of replacing it, so the result differs from the
// old line whatever that held, even if it was empty.
void tav_perturb(bas_ListingLine& l) { l = Text(l.text().Elements + '\x01'); }
// The runtime's routines are only ever held, never looked into here: any
// pointer shows whether the reset let go of it.
void tav_perturb(std::shared_ptr<bas_Runtime>& r) {
  static char held;
  // The pointer is the address of a static char, so it is not null but must never be dereferenced.
  // The empty deleter is needed because the default one would try to delete an object that was
  // never allocated.
  r = std::shared_ptr<bas_Runtime>(reinterpret_cast<bas_Runtime*>(&held), [](bas_Runtime*) {});
}
// The store cannot be copied; its lines can.
std::vector<Text> tav_snapshot(const bas_LineStore& s) {
  std::vector<Text> lines;
  // Lines are copied by index in their stored order, so a snapshot shows a changed order as well
  // as a changed or missing line.
  for (std::size_t i = 0; i < s.size(); ++i) lines.push_back(s[i]);
  return lines;
}

namespace {

// Every global of the compiler's lists, for both kinds of target: the reset
// brings back each one marked `reset` and leaves the options and the target.
TEST(BasicState, ResetRestoresEveryGlobalOfTheLists) {
  for (int64_t target : {bas_Target65VU24, bas_Target68QZ64}) {
    SCOPED_TRACE(target);
    // The target has to be set before the reset, because some start values, such as the pointer
    // size and the array offset, depend on it.
    bas_SetStandardOptions(target);
    TAV_EXPECT_RESET_COMPLETE(BAS_STATE, bas_Reset());
    TAV_EXPECT_RESET_COMPLETE(BAS_OPTIMIZER_STATE, bas_OptimizerReset());
  }
  // The compiler's state is global to the test process, so the target is put back for the tests
  // that run after this one.
  bas_SetStandardOptions(bas_Target65VU24);
}

TEST(BasicState, ResetStartValuesPerTarget) {
  struct Case {
    int64_t target;
    int64_t pointerSize;
    int64_t arrayOffset;
    int64_t arrayBank;
  };
  // Targets 1 and 2 share their start values; only target 3 has 24-byte pointers and an array
  // offset of 0.
  for (const Case& c : {Case{3, 24, 0, -1}, Case{2, 8, 2048, 1}, Case{1, 8, 2048, 1}}) {
    SCOPED_TRACE(c.target);
    // The target is assigned directly because bas_SetStandardOptions(1) would store 2, and then
    // target 1 itself would never reach the reset.
    bas_Target = c.target;
    // Leftovers of an earlier compilation.
    bas_GlobalTable.push_back({Text("A"), 2, 0, 2, 0, 0});
    // The name goes into the index as well as the table: both must come back empty, or the index
    // would point at an entry that is gone.
    bas_GlobalIndex[Text("A")] = 0;
    bas_ProcTable.emplace_back();
    bas_While.Depth = 5;
    // Slot 3 is filled without raising the Depth of bas_For, so the check below proves that the
    // reset clears slots whether or not they count as open.
    bas_For.Stack[3].EndTest = Text("X");
    bas_ArrayMemory = 5;
    bas_VarMemory = 7;
    // The values from here on differ from the start values expected below, for example 128 against
    // 127 and 3 against 128, so a reset that skipped one of them would fail.
    bas_DebugLevel = 128;
    bas_ListLevel = 3;
    bas_ErrorCount = 4;
    bas_StatUnits = 99;
    bas_SourceLines.Done.push_back(Text("x"));
    bas_UsesChain.push_back({"a", 1});
    bas_Reset();

    // Index 3 is the type code of POINTER, the one size this test expects to differ between
    // targets.
    EXPECT_EQ(bas_TypeSizes[3], c.pointerSize);
    EXPECT_EQ(bas_ArrayOffset, c.arrayOffset);
    EXPECT_EQ(bas_ArrayBank, c.arrayBank);
    EXPECT_EQ(bas_ArrayMemory, -1);
    EXPECT_EQ(bas_VarMemory, -1);
    EXPECT_EQ(bas_DebugLevel, 127);
    EXPECT_EQ(bas_ListLevel, 128);
    EXPECT_EQ(bas_LabelColumn, Text("         "));
    EXPECT_EQ(bas_ErrorCount, 0);
    EXPECT_EQ(bas_StatUnits, 0);
    EXPECT_TRUE(bas_GlobalTable.empty());
    EXPECT_TRUE(bas_GlobalIndex.empty());
    EXPECT_TRUE(bas_ProcTable.empty());
    EXPECT_TRUE(bas_SourceLines.Done.empty());
    EXPECT_TRUE(bas_UsesChain.empty());
    EXPECT_EQ(bas_While.Depth, 0);
    EXPECT_TRUE(bas_For.Stack[3].EndTest.empty());
  }
}

TEST(BasicState, TypeTable) {
  // The target matters for the row POINTER: its size is 8 here but would be 24 on target 3.
  bas_Target = 2;
  bas_Reset();
  const std::vector<std::pair<std::string, int64_t>> types = {
      {"NOTYPE", 0}, {"BYTE", 1}, {"INTEGER", 2}, {"POINTER", 8}, {"LONGINT", 4},
      {"BOOLEAN", 1}, {"STRING", 256}, {"EXTENDED", 8}, {"REAL", 5}, {"DOUBLE", 9}};
  // A type's code is its position in the list, so the order of the rows is part of what is tested:
  // INTEGER is code 2 with 2 bytes, REAL code 8 with 5 bytes.
  for (std::size_t code = 0; code < types.size(); ++code) {
    EXPECT_EQ(bas_TypeNames[code].Elements, types[code].first);
    EXPECT_EQ(bas_TypeSizes[code], types[code].second);
  }
}

TEST(BasicState, CapacitiesOfTheTablesAndStacks) {
  EXPECT_EQ(bas_MaxGlobals, 2047);
  EXPECT_EQ(bas_MaxLocals, 255);
  EXPECT_EQ(bas_MaxProcs, 4095);
  EXPECT_EQ(bas_MaxParams, 30);
  EXPECT_EQ(bas_MaxNesting, 126);
  // The stack has one slot more than bas_MaxNesting: 126 blocks may be open and the 127th is
  // refused with error 130. ParamTypes likewise has 31 places for 30 parameters.
  EXPECT_EQ(bas_While.Stack.size(), 127u);
  EXPECT_EQ(bas_Operators.size(), 31u);
  EXPECT_EQ(bas_ExprLevels.size(), 31u);
  EXPECT_EQ(bas_SavedArguments.size(), 62u);
  EXPECT_EQ(bas_Procedure{}.ParamTypes.size(), 31u);
}

TEST(BasicState, ResetLeavesOptionsAndFillsTheMessages) {
  // The standard value is 2, so a reset that wrongly restored the standard options would turn this
  // 1 into a 2 and fail.
  bas_OptOptimize = 1;
  bas_OptList = 0;
  bas_Target = 3;
  bas_ReportWidth = 80;
  // Slot 83 lies just past the last message checked below, so the leftover text can only disappear
  // if the reset also clears slots that hold no message.
  bas_ErrorMessages[83] = Text("left over");
  bas_StringConstants = {Text("S")};
  bas_Reset();
  EXPECT_EQ(bas_OptOptimize, 1);
  EXPECT_EQ(bas_OptList, 0);
  EXPECT_EQ(bas_Target, 3);
  EXPECT_EQ(bas_ReportWidth, 80);
  // The number in the listing is the index plus 100: message 68 is printed as error 168, and an
  // open FOR, message 75, as error 175. Moving a message therefore changes the number that users
  // and other tests see.
  EXPECT_EQ(bas_ErrorMessages[0], Text("Syntax Error"));
  EXPECT_EQ(bas_ErrorMessages[22], Text("'[' expected"));
  EXPECT_EQ(bas_ErrorMessages[63], Text("PTR parameter is not possible for elements, only for variables"));
  EXPECT_EQ(bas_ErrorMessages[64], Text("String constant longer than 255 characters"));
  EXPECT_EQ(bas_ErrorMessages[68], Text("GOTO or GOSUB target is neither a line number nor a label"));
  EXPECT_EQ(bas_ErrorMessages[69], Text("CASEOF without ENDCASE"));
  EXPECT_EQ(bas_ErrorMessages[70], Text("Name is used by the runtime or the generated program"));
  EXPECT_EQ(bas_ErrorMessages[71], Text("Duplicate line number or label"));
  EXPECT_EQ(bas_ErrorMessages[72], Text("Statement can be read two ways: rename one of the names"));
  EXPECT_EQ(bas_ErrorMessages[73], Text("Character not allowed in the name of a PROCEDURE, FUNCTION or label"));
  EXPECT_EQ(bas_ErrorMessages[74], Text("VAR parameter needs a variable of its own type"));
  EXPECT_EQ(bas_ErrorMessages[75], Text("FOR without NEXT"));
  EXPECT_EQ(bas_ErrorMessages[76], Text("REPEAT without UNTIL"));
  EXPECT_EQ(bas_ErrorMessages[77], Text("Character has no code in the program's character set"));
  EXPECT_EQ(bas_ErrorMessages[78], Text("GOSUB target lies in a PROCEDURE or FUNCTION with local variables, parameters "
                                         "or REGISTER variables: RETURN there ends the routine"));
  EXPECT_EQ(bas_ErrorMessages[79], Text("CASE branch after OTHERWISE"));
  EXPECT_EQ(bas_ErrorMessages[80], Text("DATA item outside the range of its type"));
  EXPECT_EQ(bas_ErrorMessages[81], Text("Start address outside the starts the target takes"));
  EXPECT_EQ(bas_ErrorMessages[82], Text("Statement cannot stand in a single-line IF"));
  EXPECT_TRUE(bas_ErrorMessages[83].empty());  // back to its start value too
  EXPECT_EQ(bas_ErrorMessages.size(), 100u);
  EXPECT_EQ(bas_StringConstants.size(), 1u);  // the optimizer's own reset clears it
}

TEST(BasicState, StandardOptionsAreTheWordProcessors) {
  // These three start with values other than the standard ones, so the expectations below can only
  // hold if the call really writes them.
  bas_OptOptimize = 0;
  bas_OptVariables64 = 1;
  bas_OptPrinter = 0;
  bas_SetStandardOptions(3);
  EXPECT_EQ(bas_Target, 3);
  EXPECT_EQ(bas_OptOptimize, 2);
  EXPECT_EQ(bas_OptVariables64, 0);
  EXPECT_EQ(bas_OptPrinter, 1);
  EXPECT_EQ(bas_OptAssemblySave, 1);
  EXPECT_EQ(bas_OptBasLines, 1);
  // Target 1 is accepted as an argument but stored as 2.
  bas_SetStandardOptions(1);
  EXPECT_EQ(bas_Target, 2);
}

TEST(BasicState, OptimizerResetEmptiesWindowsAndPool) {
  bas_OptimizerWindow[4] = Text("LDA#0");
  bas_OptimizerListingWindow[10] = Text("BASX");
  bas_OptimizerLabelCount = 9;
  // The pool of string constants is spread over three globals, the texts, their values and the
  // count, which have to be emptied together to stay in step.
  bas_StringConstants.push_back(Text("S"));
  bas_StringConstantValues.push_back(3);
  bas_StringConstantCount = 1;
  bas_OptimizerOperand1 = Text("left over");
  bas_OptimizerReset();
  for (const Text& t : bas_OptimizerWindow) EXPECT_TRUE(t.empty());
  for (const Text& t : bas_OptimizerListingWindow) EXPECT_TRUE(t.empty());
  EXPECT_EQ(bas_OptimizerWindow.size(), 11u);
  EXPECT_EQ(bas_OptimizerLabelCount, 0);
  EXPECT_TRUE(bas_StringConstants.empty());
  EXPECT_TRUE(bas_StringConstantValues.empty());
  EXPECT_EQ(bas_StringConstantCount, 0);
  EXPECT_TRUE(bas_OptimizerOperand1.empty());  // a rule's scratch starts empty too
}

// A line through the line compiler, ended as the driver ends it.
void compileLine(const std::string& source) {
  bas_SourceLine = Text(source);
  bas_NormalLine = bas_NormalizeLine(bas_SourceLine);
  bas_SourceLines.Done.push_back(bas_SourceLine);
  // The count must start at zero for each line, because it decides below whether the statement is
  // ended: after an error bas_EndStatement is not called.
  bas_LineErrorCount = 0;
  bas_CompileLine(bas_NormalLine);
  if (bas_LineErrorCount == 0) bas_EndStatement();
}

// The globals a trial may leave written past what is in use: the
// expression stacks above their depth, the statement's lines past its
// count. Their used parts are compared apart.
bool writtenPastUse(std::string_view name) {
  // The names are matched as text, as the macro below spells them with #name. If one of these
  // globals is renamed here must follow, or the check would compare it in full, unused slots
  // included.
  for (const std::string_view n : {"bas_ExprLevels", "bas_Operators", "bas_SavedArguments", "bas_StatementLines"})
    if (name == n) return true;
  return false;
}

// Each saved_ copy comes from TAV_CHECK_SAVE, so both macros have to be expanded over the same
// list and in the same scope. For the exempt names the comparison is skipped at run time but must
// still compile, hence the operators for their entry types.
#define TRIAL_CHECK_SAME(type, name, start, mark) \
  EXPECT_TRUE(writtenPastUse(#name) || name == saved_##name) << #name " was changed by the trial";

// Inside a routine's body, with blocks of every kind open and a statement
// half compiled, a statement tried by compiling it (declaring, opening and
// closing blocks, jumping, failing half way) leaves every global of the
// compiler as it found it.
TEST(BasicState, AStatementTrialLeavesEveryGlobalAsItFoundIt) {
  struct Trial {
    std::string Statement;
    void (*Compile)();
  };
  // The texts have no blanks, as after normalizing. Where the function belongs to one keyword,
  // that keyword is already gone: bas_CompileWHILE gets X<3, while bas_CompileSimpleStatement gets
  // GOTOWEITER whole.
  const std::vector<Trial> trials = {
      {"INTEGERNEU,ZWEI", bas_CompileVAR},           {"STRING(5)S2", bas_CompileVAR},
      {"INTEGERX=5", bas_CompileVAR},                {"INTEGERFELD(3)", bas_CompileARRAY},
      {"I=1TO10STEPN", bas_CompileFORHead},          {"I=1TOUNBEKANNT", bas_CompileFORHead},
      {"X=1THENPRINT1ELSEPRINT2", bas_CompileIF},    {"X=1", bas_CompileIF},
      {"X<3", bas_CompileWHILE},                     {"X=3", bas_CompileUNTIL},
      {"GOTOWEITER", bas_CompileSimpleStatement},    {"GOSUBNIRGENDS", bas_CompileSimpleStatement},
      {"PRINTX;\"A\";UNBEKANNT", bas_CompileSimpleStatement}, {"NEXT", bas_CompileSimpleStatement},
      {"INLINELBLHIER", bas_CompileSimpleStatement}, {"X=N+", bas_CompileSimpleStatement},
      {"DATABYTE1,2,3", bas_CompileDATA},            {"DATASTRING\"A\",B", bas_CompileDATA},
      {"CASEOF", bas_CompileCASEOF},
  };
  for (const int64_t target : {bas_Target65VU24, bas_Target68QZ64}) {
    bas_SetStandardOptions(target);
    bas_Reset();
    // Only WEITER is announced as a label, so the trials jump both to a known name and, with
    // NIRGENDS, to one that was not.
    bas_PrescanLabels({Text("WEITER:")});
    // The order builds the nesting: globals first, then a procedure with a parameter and a local
    // variable, and after BEGIN the blocks, none of which is closed again. The trials therefore
    // start with a routine and several stacks in use.
    for (const char* l : {"INTEGER X,N", "ARRAY INTEGER A(4)", "PROCEDURE P(Q:INTEGER)", "INTEGER L", "BEGIN",
                          "REPEAT", "FOR I=1 TO N STEP N", "WHILE X<2", "IF X=1", "X=2"})
      compileLine(l);
    // A statement half compiled: its first lines out, a string numbered.
    bas_ScanText = Text("\"ABC\"+STR$(X)");
    // The buffer, count and type are cleared by hand because the expression is compiled directly
    // and not through compileLine. No bas_EndStatement follows, so its lines stay pending while
    // the trials run.
    bas_StatementLines.clear();
    bas_StatementLineCount = 0;
    bas_CurrentType = 0;
    bas_CompileExpression();
    for (const Trial& t : trials) {
      SCOPED_TRACE(std::to_string(target) + " " + t.Statement);
      // The copies are taken anew for each trial, so a difference is reported for the trial that
      // caused it and not for those after it.
      BAS_STATE(TAV_CHECK_SAVE)
      const std::vector<Text> lines(bas_StatementLines.begin(), bas_StatementLines.begin() + bas_StatementLineCount);
      // The result is ignored on purpose: some trials compile and others fail, and the state has
      // to be the same afterwards in both cases.
      bas_StatementCompiles(Text(t.Statement), t.Compile);
      BAS_STATE(TRIAL_CHECK_SAME)
      EXPECT_EQ(std::vector<Text>(bas_StatementLines.begin(), bas_StatementLines.begin() + bas_StatementLineCount), lines);
      // bas_ExprDepth and bas_OpTop are the index of the topmost entry and so are included, while
      // bas_ArgDepth is a count: at 0 the first two loops still compare slot 0 and the last
      // compares nothing.
      for (int64_t d = 0; d <= bas_ExprDepth; ++d)
        EXPECT_TRUE(bas_ExprLevels[static_cast<std::size_t>(d)] == saved_bas_ExprLevels[static_cast<std::size_t>(d)]);
      for (int64_t d = 0; d <= bas_OpTop; ++d)
        EXPECT_TRUE(bas_Operators[static_cast<std::size_t>(d)] == saved_bas_Operators[static_cast<std::size_t>(d)]);
      for (int64_t d = 0; d < bas_ArgDepth; ++d)
        EXPECT_TRUE(bas_SavedArguments[static_cast<std::size_t>(d)] == saved_bas_SavedArguments[static_cast<std::size_t>(d)]);
    }
  }
  // Without this the open blocks and the procedure P would still be there for the next test.
  bas_SetStandardOptions(bas_Target65VU24);
  bas_Reset();
}

}  // namespace
}  // namespace tav
