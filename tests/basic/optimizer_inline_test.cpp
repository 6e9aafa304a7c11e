// INLINE lines in the optimizer's stream: the person's own assembler is
// written out as it stands, and no rule of any group fires into it or across
// it, since the window is emptied before one arrives. One row per rule group
// of both targets, each a pattern that group rewrites when every line is the
// compiler's; with the lines marked "!" the same lines come out unchanged.
// And the mark itself: the compiler notes an INLINE line as the person's
// wherever its statement puts it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "assembler/state.h"
#include "basic/emit.h"
#include "basic/optimizer/optimizer.h"
#include "basic_fixture.h"
#include "optimizer_core_fixture.h"
#include "tools/textcase.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

using V = std::vector<std::string>;

constexpr int64_t k65 = bas_Target65VU24;
constexpr int64_t k68 = bas_Target68QZ64;

// Feeds the lines as the driver does: a line written "!X" is the INLINE
// line X, any other the compiler's; then the flush. The written lines,
// back in compact form.
V run(const V& lines) {
  for (const std::string& l : lines) {
    if (l.starts_with('!')) {
      bas_OptimizerInputLine = Text();
      bas_OptimizerAddInlineLine(bas_LayoutLine(Text(l.substr(1))).Elements);
    } else {
      bas_OptimizerInputLine = Text(l);
      bas_OptimizerAddLine();
    }
  }
  bas_OptimizerFlush();
  V out;
  for (const Text& t : bas_OutputLines) out.push_back(bas_CompactLine(trimtext(t)).Elements);
  return out;
}

V unmarked(V lines) {
  for (std::string& l : lines)
    if (l.starts_with('!')) l.erase(0, 1);
  return lines;
}

struct Row {
  const char* name;
  int64_t target;
  V lines;      // "!" marks an INLINE line
  V optimized;  // what the same lines give, none of them marked
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::vector<Row>& rows() {
  static const std::vector<Row> all = {
      // Both targets: the block pass's own rules and the string constants.
      {"PushPop", k65, {"JSRPUSH.INTEGER", "!JSRPOP.INTEGER"}, {}},
      {"PushPop68", k68, {"PUSHD.XR0", "!POPD.XR0"}, {}},
      {"AfterJump", k65, {"JMPWEITER", "!LDA#0"}, {"JMPWEITER"}},
      {"AfterJump68", k68, {"JMPWEITER", "!MOVE.W#1,R0"}, {"JMPWEITER"}},
      {"CallBeforeReturn", k65, {"JSRDRUCKE", "!RTS"}, {"JMPDRUCKE"}},
      {"StringConstant", k65, {"JMPSTR.END.3", "LBLSTR.3", "DCB1", "BCH\"A\"", "LBLSTR.END.3", "!LDI#STR.3"},
       {"LDA#65", "JSRCHAR"}},
      {"StringConstant68", k68,
       {"JMPSTR.END.3", "LBLSTR.3", "DCB1", "BCH\"A\"", "LBLSTR.END.3", "!MOVE.X#:L:STR.3,R0"},
       {"MOVE.B#65,R0", "JSRCHAR"}},
      // The 65 targets' groups.
      {"StoreOfZero", k65, {"!LDA#0", "!STAVAR+0", "!STAVAR+1"}, {"STZVAR+0", "STAVAR+1"}},
      {"StoreOfZeroInto", k65, {"LDA#0", "!STAVAR+0"}, {"STZVAR+0"}},
      {"StoreOfZeroFrom", k65, {"!LDA#0", "STAVAR+0"}, {"STZVAR+0"}},
      {"AfterInlineJump", k65, {"!JMPWEITER", "LDA#0"}, {"JMPWEITER"}},
      {"LowByteOfWord", k65, {"!LDI#300", "!STAVAR+0", "!TYA", "!STAVAR+1"}, {"LDA#44", "STAVAR+0", "TYA", "STAVAR+1"}},
      {"Increment", k65,
       {"!LDIVAR+0", "!JSRPUSH.INTEGER", "!LDI#1", "!JSRADD.INTEGER", "!STIVAR+0", "!STIVAR+2"},
       {"INCVAR+0", "BNEOPT.0", "INCVAR+1", "LBLOPT.0", "STIVAR+2"}},
      {"DoubledInPlace", k65, {"LDIVAR+12", "!JSRPUSH.INTEGER", "!LDI#2", "!JSRMUL.INTEGER", "!STIVAR+12"},
       {"CLC", "ROLVAR+12", "ROLVAR+13"}},
      {"Longint", k65, {"JSRPUSH.LONGINT", "JSRLDNUM.LONGINT", "DCL65536", "!JSRMUL.LONGINT"},
       {"STIZP.LONGINT+2", "LDA#0", "TAY"}},
      {"Compare", k65, {"JSRPUSH.INTEGER", "LDI#300", "JSRCEQ.INTEGER", "!BEQELSE.4"},
       {"CPY#1", "BNEELSE.4", "CMP#44", "BNEELSE.4"}},
      {"Poke", k65, {"LDI#53280", "JSRPUSH.INTEGER", "LDA#1", "!JSRPOKE"}, {"LDA#1", "STA53280"}},
      {"Conversion", k65, {"JSRPUSH.INTEGER", "!JSRINTEGER2BYTE"}, {"JSRPUSH.BYTE"}},
      {"Peek", k65, {"LDI#49152", "!JSRPEEK"}, {"LDA49152"}},
      // The 68QZ64's steps.
      {"RegisterPair", k68, {"MOVE.B#200,R0", "!AND.W#$FF,R0"}, {"MOVE.W#200,R0"}},
      {"R0AfterStore", k68, {"MOVE.WVAR+0,R0", "!MOVE.WR0,VAR+2", "!ADD.W#1,R0", "!MOVE.WR0,VAR+4"},
       {"MOVE.WVAR+0,VAR+2", "ADD.W#1,R0", "MOVE.WR0,VAR+4"}},
      {"R0AfterCompare", k68, {"MOVE.WVAR+0,R0", "!CMP.W#7,R0", "!MOVE.WR0,VAR+2"},
       {"CMP.W#7,VAR+0", "MOVE.WR0,VAR+2"}},
      {"R0FromInline", k68, {"!MOVE.WVAR+4,R0", "MOVE.WR0,VAR+8"}, {"MOVE.WVAR+4,VAR+8"}},
      {"ZeroStore68", k68, {"!MOVE.W#0,VAR+4"}, {"CLR.WVAR+4"}},
      {"Compare68", k68, {"PUSHD.WR0", "MOVE.W#5,R0", "JSRCEQ.INTEGER", "!BEQWHILE.2"},
       {"CMP.W#5,R0", "BNEWHILE.2"}},
      {"Memory68", k68, {"MOVE.WVAR+4,R0", "ADD.W#1,R0", "!MOVE.WR0,VAR+4"}, {"ADD.W#1,VAR+4"}},
      {"BlockMove68", k68,
       {"MOVE.XVAR+0,R0", "MOVE.XVAR+8,R1", "MOVE.XVAR+16,R2", "MOVE.XR0,VAR+40", "MOVE.XR1,VAR+48",
        "!MOVE.XR2,VAR+56"},
       {"MOVEBLK#24,VAR+0,VAR+40"}},
  };
  return all;
}

class OptimizerInlineRows : public OptimizerCoreTest, public ::testing::WithParamInterface<Row> {};

TEST_P(OptimizerInlineRows, NoRuleFiresIntoOrAcrossAnInlineLine) {
  const Row& row = GetParam();
  CaptureOutput quiet;
  useTarget(row.target);
  EXPECT_EQ(run(row.lines), unmarked(row.lines));
  useTarget(row.target);
  EXPECT_EQ(run(unmarked(row.lines)), row.optimized) << "the same lines as the compiler's";
}

INSTANTIATE_TEST_SUITE_P(Groups, OptimizerInlineRows, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Which statements before an INLINE line leave every register and flag the
// same however they began, so that the lines before them may be optimized:
// each row's lines as the compiler writes them, and whether they do. The 65
// runtime's routines are followed through the runtime's source.
struct SameRow {
  const char* name;
  int64_t target;
  V lines;
  bool same;
};

void PrintTo(const SameRow& row, std::ostream* os) { *os << row.name; }

const std::vector<SameRow>& sameRows() {
  static const std::vector<SameRow> all = {
      // A sum through the runtime: PUSH.INTEGER and ADD.INTEGER load X with
      // the stack's step and compute A, Y and every flag from memory.
      {"SumThroughTheRuntime", k65, {"LDIVAR+4", "JSRPUSH.INTEGER", "LDIVAR+2", "JSRADD.INTEGER", "STIVAR+4"}, true},
      {"PushOnly", k65, {"LDIVAR+4", "JSRPUSH.INTEGER"}, true},
      // A store of a constant leaves X, Y, C and V as they came.
      {"ConstantStore", k65, {"LDA#5", "STAVAR+2"}, false},
      {"ConstantWord", k65, {"LDI#5", "STIVAR+2"}, false},
      // A routine that moves the stack by X keeps the X it was given.
      {"RoutineReadingX", k65, {"LDA#1", "JSRES.RESERVE"}, false},
      {"UnknownRoutine", k65, {"LDIVAR+4", "JSRNOSUCH.ROUTINE"}, false},
      // Paths from elsewhere meet at a label.
      {"LabelBetween", k65, {"LDIVAR+4", "JSRPUSH.INTEGER", "LBLWEITER", "STIVAR+6"}, false},
      // A branch out goes on as the lines it leaves where its flag is the
      // same; where the flag may differ, so may the way.
      {"BranchOnAComparison", k65, {"LDIVAR+4", "JSRPUSH.INTEGER", "CPY#7", "BCCOPT.1"}, true},
      {"BranchOnACarryCameIn", k65, {"LDY#0", "LDA#0", "LDX#0", "BCCOPT.1", "CLC", "CLV"}, false},
      // A string's data is jumped over: its end label is met from here only.
      {"StringJumpedOver", k65,
       {"JMPSTR.END.3", "LBLSTR.3", "DCB1", "BCH\"A\"", "LBLSTR.END.3", "LDI#STR.3", "JSRPUSH.INTEGER"}, true},
      // A value pulled that was pushed before the lines began.
      {"PullOfEarlierPush", k65, {"LDIVAR+4", "JSRPUSH.INTEGER", "PLA"}, false},
      {"PushAndPull", k65, {"LDIVAR+4", "JSRPUSH.INTEGER", "PHA", "LDA#1", "PLA"}, true},
      // X copied from A, and A from X that came in.
      {"CopyFromLoaded", k65, {"LDIVAR+4", "JSRPUSH.INTEGER", "TAX"}, true},
      {"AllSetAnew", k65, {"LDY#0", "LDA#0", "LDX#0", "CLC", "CLV"}, true},
      {"CopyFromCameIn", k65, {"LDY#0", "TXA", "LDX#0", "CLC", "CLV"}, false},
      {"Sum68", k68,
       {"MOVE.WVAR+4,R0", "PUSHD.WR0", "MOVE.WVAR+2,R0", "POPD.WR1", "ADD.WR1,R0", "MOVE.WR0,VAR+4"}, true},
      {"SumKeptInR1_68", k68, {"MOVE.WVAR+4,R0", "MOVE.WR0,R1", "ADD.WVAR+2,R0", "MOVE.WR0,VAR+4"}, true},
      // Memory added to memory leaves R0 and R1 as they came.
      {"SumInMemory68", k68, {"ADD.WVAR+2,VAR+4"}, false},
      {"CopyThroughR0_68", k68, {"MOVE.WVAR+2,R0", "MOVE.WR0,VAR+4"}, false},
      // An address in R1 that came in.
      {"AddressInR1_68", k68, {"MOVE.W(R1),R0", "MOVE.W#0,R1", "ADD.WR1,R0"}, false},
      // The runtime's routines are followed on the 68QZ64 too, into the
      // machine's own printing; a routine it does not hold is not.
      {"PrintCall68", k68, {"MOVE.WVAR+4,R0", "MOVE.WR0,R1", "ADD.WR1,R0", "JSRPRINTL.INTEGER"}, true},
      {"UnknownRoutine68", k68, {"MOVE.WVAR+4,R0", "MOVE.WR0,R1", "ADD.WR1,R0", "JSRNOSUCH.ROUTINE"}, false},
      // A byte's sum leaves the word's high byte as it came.
      {"ByteSum68", k68, {"MOVE.BVAR+4,R0", "MOVE.BR0,R1", "ADD.BR1,R0"}, false},
      // The pushed word comes back as it went.
      {"PushedAndPopped68", k68, {"MOVE.WVAR+4,R0", "PUSHD.WR0", "CLR.WR0", "POPD.WR1", "ADD.WR1,R0"}, true},
      {"PoppedFromBefore68", k68, {"MOVE.WVAR+4,R0", "POPD.WR1", "ADD.WR1,R0"}, false},
      // A value that may differ stored and loaded again still may.
      {"StoredAndLoaded68", k68, {"MOVE.WR1,VAR+6", "MOVE.WVAR+4,R0", "MOVE.WR0,R1", "ADD.WVAR+6,R0"}, false},
      {"BranchOnASum68", k68, {"MOVE.WVAR+4,R0", "MOVE.WR0,R1", "ADD.WR1,R0", "BCCNEXT.0"}, true},
      {"BranchOnACarryCameIn68", k68, {"MOVE.WVAR+4,R0", "MOVE.WR0,R1", "BCCNEXT.0", "ADD.WR1,R0"}, false},
  };
  return all;
}

class InlineLinesLeaveTheSame : public OptimizerCoreTest, public ::testing::WithParamInterface<SameRow> {};

constexpr uint32_t kFlags = bas_FlagN | bas_FlagZ | bas_FlagC | bas_FlagV;
constexpr uint32_t kEvery65 = bas_RegA | bas_RegX | bas_RegY | kFlags;
constexpr uint32_t kEvery68 = bas_RegR0 | bas_RegR1 | kFlags;
constexpr uint32_t kWordR0 = 0x03, kWordR1 = 0x30;  // the parts a word reaches
constexpr uint32_t kWords68 = kWordR0 | kWordR1 | kFlags;

TEST_P(InlineLinesLeaveTheSame, AsTheirRegistersAndFlagsAreSet) {
  const SameRow& row = GetParam();
  useTarget(row.target);
  asm_LibraryPath65x = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
  asm_LibraryPath68x = asm_LibraryPath65x;
  // The 68QZ64's rows compute words: what is read of R0 and R1 is their words.
  EXPECT_EQ(bas_InlineLinesLeaveTheSame(row.lines, row.target == k68 ? kWords68 : kEvery65), row.same);
}

// A number too long for any address, in the person's lines or in a runtime
// of their own beside the program, is no address: the check goes on and
// tells what it can.
TEST_F(OptimizerCoreTest, NumbersTooLongForAnAddressAreNone) {
  useTarget(bas_Target65VU24);
  testing::TempFolder folder("tavolia_inline_numbers");
  ASSERT_FALSE(folder.path().empty());
  std::ofstream(folder.path() / "Runtime65VU24.asm")
      << "EQU RT.BIG,$FFFFFFFFFFFFFFFFFFFFFFFF\nMDL BIG\nLBL BIG\nLDA #1\nSTA RT.BIG\n"
         "STA RT.BIG+99999999999999999999\nLDX #0\nCLC\nCLV\nRTS\nMDE\n";
  bas_SourceFolder = folder.path().string() + "/";
  EXPECT_TRUE(bas_InlineLinesLeaveTheSame({"LDI#1", "STIVAR+99999999999999999999", "JSRBIG"}, kEvery65));
  EXPECT_FALSE(bas_InlineLinesLeaveTheSame({"STIVAR+99999999999999999999", "JSRBIG"}, kEvery65));
}

// Only what the person's lines read has to be the same: a constant's store
// leaves A and its flags, not X.
TEST_F(OptimizerCoreTest, OnlyWhatIsReadNeedsToBeTheSame) {
  useTarget(bas_Target65VU24);
  EXPECT_TRUE(bas_InlineLinesLeaveTheSame({"LDA#5", "STAVAR+2"}, bas_RegA | bas_FlagN | bas_FlagZ));
  EXPECT_FALSE(bas_InlineLinesLeaveTheSame({"LDA#5", "STAVAR+2"}, bas_RegA | bas_RegX));
  EXPECT_TRUE(bas_InlineLinesLeaveTheSame({"LDA#5", "STAVAR+2"}, 0));
}

// What the person's lines read of what the lines before them left: what
// they read before they write it, and past a jump, call, label or unknown
// line all they have not written.
struct ReadRow {
  const char* name;
  int64_t target;
  V lines;
  uint32_t read;
};

void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }

class InlineLinesRead : public OptimizerCoreTest, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(InlineLinesRead, WhatTheyReadBeforeTheyWriteIt) {
  const ReadRow& row = GetParam();
  useTarget(row.target);
  EXPECT_EQ(bas_InlineLinesRead(row.lines), row.read);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InlineLinesRead,
    ::testing::ValuesIn(std::vector<ReadRow>{
        {"Nothing", k65, {"NOP"}, 0},
        {"StoreOfX", k65, {"STXVAR+4"}, bas_RegX},
        {"LoadThenStore", k65, {"LDA#0", "STAVAR+0", "STYVAR+1"}, bas_RegY},
        {"Status", k65, {"PHP", "PLA", "AND#$C3", "STAVAR+4"}, kFlags},
        {"IndexedByY", k65, {"LDA(ESP),Y"}, bas_RegY},
        {"SumWithCarry", k65, {"LDA#1", "ADCVAR+0"}, bas_FlagC},
        {"Call", k65, {"LDA#1", "JSRPUSH.BYTE"}, kEvery65 & ~(bas_RegA | bas_FlagN | bas_FlagZ)},
        {"Label", k65, {"LBLHIER", "NOP"}, kEvery65},
        {"Nothing68", k68, {"NOP"}, 0},
        {"StatusRegister68", k68, {"MOVE.BSR,VAR+1"}, kFlags},
        {"R1Stored68", k68, {"MOVE.WR1,VAR+4"}, kWordR1},
        {"R0Long68", k68, {"MOVE.LR0,VAR+4"}, 0x07},
        {"R0Written68", k68, {"MOVE.W#0,R0", "ADD.WR0,R1"}, kWordR1},
        {"R0WrittenInPart68", k68, {"MOVE.W#0,R0", "MOVE.XR0,VAR+8"}, bas_RegR0 & ~kWordR0},
        {"Address68", k68, {"MOVE.W(R1),R0"}, bas_RegR1},
        {"Branch68", k68, {"MOVE.W#0,R0", "BEQHIER"}, kEvery68 & ~(kWordR0 | bas_FlagN | bas_FlagZ)},
    }),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Rows, InlineLinesLeaveTheSame, ::testing::ValuesIn(sameRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the runtime's source no call is followed: the lines may leave
// anything.
TEST_F(OptimizerCoreTest, WithoutTheRuntimeSourceNoCallIsFollowed) {
  useTarget(bas_Target65VU24);
  asm_LibraryPath65x = "/nonexistent/";
  asm_LibraryPath68x = "/nonexistent/";
  EXPECT_FALSE(
      bas_InlineLinesLeaveTheSame({"LDIVAR+4", "JSRPUSH.INTEGER", "LDIVAR+2", "JSRADD.INTEGER", "STIVAR+4"}, kEvery65));
}

// A program's INLINE lines in the shapes that move a statement's lines: the
// main program's label put before the first, a line number, both branches
// of a one-line IF, and a branch too long for a short jump.
TEST_F(BasicTest, TheCompilerNotesEachInlineLineWhereItStands) {
  for (const int64_t target : {k65, k68}) {
    SCOPED_TRACE(target);
    useTarget(target);
    CaptureOutput quiet;
    const bas_CompileResult r =
        compile({"PROCEDURE Q", "BEGIN", "INLINE JSR PUSH.INTEGER", "END", "BYTE B", "BEGIN", "INLINE LDA #0",
                 "10 INLINE STA VAR+0", "IF B=0 THEN INLINE NOP ELSE INLINE STA VAR+1", "IF B=1 THEN INLINE DSB 200",
                 "B=B+1", "END"});
    ASSERT_EQ(bas_ErrorCount, 0) << r.Report.Elements;
    V noted;
    for (const uint64_t at : bas_InlineLines) noted.push_back(bas_CompactLine(trimtext(bas_OutputLines[at])).Elements);
    EXPECT_EQ(noted, (V{"JSRPUSH.INTEGER", "LDA#0", "STAVAR+0", "NOP", "STAVAR+1", "DSB200"}));
  }
}

}  // namespace
}  // namespace tav
