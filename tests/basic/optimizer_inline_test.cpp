// INLINE lines in the optimizer's stream: the person's own assembler is
// written out as it stands, and no rule of any group fires into it or across
// it, since the window is emptied before one arrives. One row per rule group
// of both targets, each a pattern that group rewrites when every line is the
// compiler's; with the lines marked "!" the same lines come out unchanged.
// And the mark itself: the compiler notes an INLINE line as the person's
// wherever its statement puts it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "basic/emit.h"
#include "basic/optimizer/optimizer.h"
#include "basic_fixture.h"
#include "optimizer_core_fixture.h"
#include "tools/textcase.h"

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
