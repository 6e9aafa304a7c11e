// The 68QZ64 optimizer rules, one row per rule with its input and output
// lines and rows where it must not fire: register rules over adjacent slots
// and at the window's edges, memory and arithmetic rules, compare-and-branch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer_window.h"

namespace tav {
namespace {

using V = std::vector<std::string>;

// A row whose rule must not fire: the window stays as it is.
RuleRow still(std::string name, bool (*group)(), const Slots& before, V printed = {}) {
  // The window is copied into both places, before and after, so the row demands that the group
  // leaves the slots alone. A message in printed does not contradict this: several rows below
  // expect text from a rule that looked at the lines and then declined. The function has the same
  // name as its counterpart for the 65 targets; the unnamed namespace keeps the two apart when
  // both are linked into one program.
  return {std::move(name), group, before, before, false, std::move(printed)};
}

// Text expected when a load into R0 and the store from R0 differ in size and the pair cannot be
// joined. Both lines have to be passed exactly as they stand in the window, in window order,
// because they are quoted unchanged: 'MOVE.WR3,R0' & 'MOVE.BR0,VAR+2'. Pairs that are kept for
// another reason, such as a destination indexed by R0, expect no message.
std::string mismatch(const std::string& a, const std::string& b) {
  return "bas_OptimizerOptimizeBlock: Type mismatch for '" + a + "' & '" + b + "'";
}

// The parameter brings its own rule group, so Pairs, Edges, Memory and Compare run through the one
// test body below. A row calls a single group and not the whole optimizer, which means that a line
// another group could still improve is expected here in its half-finished form.
class Optimizer68Rules : public ::testing::TestWithParam<RuleRow> {};
TEST_P(Optimizer68Rules, RewritesTheWindow) { checkRule(GetParam()); }


// A push and a pop of the same register and size cancel, since the register still holds the value.
// A constant load followed by a mask becomes one load in the size of the mask, with the constant
// already cut: 1000 & $FF is 232, 70000 & $FFFF is 4464, and $12345678 & $FF is $78, or 120. A
// symbol has no value to cut, so it is taken over only when the mask covers the full size of its
// load: $FFFF over a .W load passes, $FF does not. Load and mask must name the same register.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Optimizer68Rules,
    ::testing::Values(
        RuleRow{"PushPopSameOperand", bas_Optimizer68Pairs, place(3, {"PUSHD.XR0", "POPD.XR0"}), moved(3, {}, 2, 2), true},
        still("PushPopOtherRegister", bas_Optimizer68Pairs, place(3, {"PUSHD.WR0", "POPD.WR1"})),
        RuleRow{"ByteConstantWordMask", bas_Optimizer68Pairs, place(4, {"MOVE.B#200,R0", "AND.W#$FF,R0"}),
                moved(4, {"MOVE.W#200,R0"}, 1, 2), true},
        RuleRow{"MaskWiderThanTheLoad", bas_Optimizer68Pairs, place(6, {"MOVE.B#1,R0", "AND.W#$FFFF,R0"}),
                moved(6, {"MOVE.W#1,R0"}, 1, 2), true},
        RuleRow{"ByteConstantLongMask", bas_Optimizer68Pairs, place(9, {"MOVE.B#7,R0", "AND.L#$FF,R0"}),
                moved(9, {"MOVE.L#7,R0"}, 1, 2), true},
        RuleRow{"ByteConstantWideMask", bas_Optimizer68Pairs, place(1, {"MOVE.B#7,R0", "AND.X#$FF,R0"}),
                moved(1, {"MOVE.X#7,R0"}, 1, 2), true},
        RuleRow{"WordConstantLongMask", bas_Optimizer68Pairs, place(2, {"MOVE.W#300,R0", "AND.L#$FFFF,R0"}),
                moved(2, {"MOVE.L#300,R0"}, 1, 2), true},
        RuleRow{"WordConstantWideMask", bas_Optimizer68Pairs, place(2, {"MOVE.W#300,R0", "AND.X#$FFFF,R0"}),
                moved(2, {"MOVE.X#300,R0"}, 1, 2), true},
        RuleRow{"LongConstantWideMask", bas_Optimizer68Pairs, place(5, {"MOVE.L#70000,R0", "AND.X#$FFFFFFFF,R0"}),
                moved(5, {"MOVE.X#70000,R0"}, 1, 2), true},
        // B=1000/E: the narrowing push left R0 wide, the mask cuts it.
        RuleRow{"WordConstantCutByByteMask", bas_Optimizer68Pairs, place(3, {"MOVE.W#1000,R0", "AND.X#$FF,R0"}),
                moved(3, {"MOVE.X#232,R0"}, 1, 2), true},
        RuleRow{"LongConstantCutByWordMask", bas_Optimizer68Pairs, place(3, {"MOVE.L#70000,R0", "AND.X#$FFFF,R0"}),
                moved(3, {"MOVE.X#4464,R0"}, 1, 2), true},
        RuleRow{"LongConstantCutByByteMask", bas_Optimizer68Pairs, place(3, {"MOVE.L#$12345678,R0", "AND.X#$FF,R0"}),
                moved(3, {"MOVE.X#120,R0"}, 1, 2), true},
        RuleRow{"SymbolUnderAWiderMask", bas_Optimizer68Pairs, place(3, {"MOVE.W#STR.3,R0", "AND.X#$FFFF,R0"}),
                moved(3, {"MOVE.X#STR.3,R0"}, 1, 2), true},
        still("SymbolUnderANarrowerMask", bas_Optimizer68Pairs, place(3, {"MOVE.W#STR.3,R0", "AND.X#$FF,R0"})),
        still("SameWidthMask", bas_Optimizer68Pairs, place(5, {"MOVE.W#5,R0", "AND.W#$FF,R0"})),
        still("MaskOfAVariable", bas_Optimizer68Pairs, place(5, {"MOVE.BVAR+2,R0", "AND.W#$FF,R0"})),
        still("MaskIntoOtherRegister", bas_Optimizer68Pairs, place(5, {"MOVE.B#2,R0", "AND.W#$FF,R1"}))),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Edges, Optimizer68Rules,
    ::testing::Values(
        RuleRow{"LowByteOfLong", bas_Optimizer68Edges, place(1, {"MOVE.LVAR+16,R0", "MOVE.BR0,VAR+3"}),
                moved(1, {"MOVE.BVAR+16+3,VAR+3"}, 1, 2), true},
        RuleRow{"LowByteOfWord", bas_Optimizer68Edges, place(1, {"MOVE.WVAR+4,R0", "MOVE.BR0,VAR+2"}),
                moved(1, {"MOVE.BVAR+4+1,VAR+2"}, 1, 2), true},
        RuleRow{"LowByteOfWide", bas_Optimizer68Edges, place(1, {"MOVE.XVAR+8,R0", "MOVE.BR0,VAR+2"}),
                moved(1, {"MOVE.BVAR+8+7,VAR+2"}, 1, 2), true},
        RuleRow{"LowWordOfLong", bas_Optimizer68Edges, place(1, {"MOVE.LVAR+8,R0", "MOVE.WR0,VAR+2"}),
                moved(1, {"MOVE.WVAR+8+2,VAR+2"}, 1, 2), true},
        RuleRow{"LowWordOfWide", bas_Optimizer68Edges, place(1, {"MOVE.XVAR+8,R0", "MOVE.WR0,VAR+2"}),
                moved(1, {"MOVE.WVAR+8+6,VAR+2"}, 1, 2), true},
        RuleRow{"LowLongOfWide", bas_Optimizer68Edges, place(1, {"MOVE.XARRAY+8,R0", "MOVE.LR0,VAR+2"}),
                moved(1, {"MOVE.LARRAY+8+4,VAR+2"}, 1, 2), true},
        // B=300 with BYTE B: the immediate is narrowed to its value, never given an offset.
        RuleRow{"ImmediateNarrowedToByte", bas_Optimizer68Edges, place(1, {"MOVE.W#300,R0", "MOVE.BR0,VAR+3"}),
                moved(1, {"MOVE.B#44,VAR+3"}, 1, 2), true},
        RuleRow{"NegativeImmediateNarrowed", bas_Optimizer68Edges, place(1, {"MOVE.W#-1,R0", "MOVE.BR0,VAR+3"}),
                moved(1, {"MOVE.B#255,VAR+3"}, 1, 2), true},
        RuleRow{"HexImmediateNarrowedToWord", bas_Optimizer68Edges, place(1, {"MOVE.L#$12345678,R0", "MOVE.WR0,VAR+0"}),
                moved(1, {"MOVE.W#22136,VAR+0"}, 1, 2), true},
        still("SymbolicImmediateKept", bas_Optimizer68Edges, place(1, {"MOVE.W#STR.3,R0", "MOVE.BR0,VAR+3"}),
              {mismatch("MOVE.W#STR.3,R0", "MOVE.BR0,VAR+3")}),
        // B=T(I) with an INTEGER array T: "(R1,R0*#2)+1" is no operand.
        still("IndexedSourceKept", bas_Optimizer68Edges, place(1, {"MOVE.W(R1,R0*#2),R0", "MOVE.BR0,VAR+2"}),
              {mismatch("MOVE.W(R1,R0*#2),R0", "MOVE.BR0,VAR+2")}),
        still("IndirectWordKept", bas_Optimizer68Edges, place(1, {"MOVE.W(R3),R0", "MOVE.BR0,VAR+2"}),
              {mismatch("MOVE.W(R3),R0", "MOVE.BR0,VAR+2")}),
        still("IndirectLongKept", bas_Optimizer68Edges, place(1, {"MOVE.L(R3),R0", "MOVE.BR0,VAR+2"}),
              {mismatch("MOVE.L(R3),R0", "MOVE.BR0,VAR+2")}),
        still("FrameVariableKept", bas_Optimizer68Edges, place(1, {"MOVE.W8(RC),R0", "MOVE.BR0,VAR+2"}),
              {mismatch("MOVE.W8(RC),R0", "MOVE.BR0,VAR+2")}),
        // REGISTER variables: "R3+1" is no operand.
        still("RegisterSourceKept", bas_Optimizer68Edges, place(1, {"MOVE.WR3,R0", "MOVE.BR0,VAR+2"}),
              {mismatch("MOVE.WR3,R0", "MOVE.BR0,VAR+2")}),
        RuleRow{"MoveThroughR0", bas_Optimizer68Edges, place(1, {"MOVE.WVAR+4,R0", "MOVE.WR0,VAR+8"}),
                moved(1, {"MOVE.WVAR+4,VAR+8"}, 1, 2), true},
        RuleRow{"RegisterThroughR0", bas_Optimizer68Edges, place(1, {"MOVE.LR4,R0", "MOVE.LR0,R5"}),
                moved(1, {"MOVE.LR4,R5"}, 1, 2), true},
        // The destination is addressed through the R0 that the load set.
        still("MoveThroughR0IntoIndexed", bas_Optimizer68Edges, place(1, {"MOVE.WVAR+4,R0", "MOVE.WR0,(R1,R0*#2)"})),
        still("MoveThroughR0SizesDiffer", bas_Optimizer68Edges, place(1, {"MOVE.WVAR+4,R0", "MOVE.LR0,VAR+8"}),
              {mismatch("MOVE.WVAR+4,R0", "MOVE.LR0,VAR+8")}),
        RuleRow{"MoveAndPush", bas_Optimizer68Edges, place(1, {"MOVE.W#5,R0", "PUSHD.WR0"}), moved(1, {"PUSHD.W#5"}, 1, 2),
                true},
        still("MoveAndPushOtherSize", bas_Optimizer68Edges, place(1, {"MOVE.W#5,R0", "PUSHD.LR0"})),
        RuleRow{"MoveAndCompare", bas_Optimizer68Edges, place(1, {"MOVE.WVAR+4,R0", "CMP.W#10,R0"}),
                moved(1, {"CMP.W#10,VAR+4"}, 1, 2), true},
        still("MoveAndCompareOtherSize", bas_Optimizer68Edges, place(1, {"MOVE.WVAR+4,R0", "CMP.L#10,R0"})),
        RuleRow{"ZeroStore", bas_Optimizer68Edges, place(1, {"MOVE.W#0,VAR+4"}), moved(1, {"CLR.WVAR+4"}, 0, 1), true},
        RuleRow{"ZeroIntoR0", bas_Optimizer68Edges, place(1, {"MOVE.B#0,R0"}), moved(1, {"CLR.BR0"}, 0, 1), true},
        still("NonZeroStore", bas_Optimizer68Edges, place(1, {"MOVE.W#05,VAR+4"})),
        RuleRow{"ExchangeTwice", bas_Optimizer68Edges, place(9, {"EXG.XRD,-8(RC)", "EXG.XRD,-8(RC)"}), moved(9, {}, 2, 2),
                true},
        still("ExchangeOnce", bas_Optimizer68Edges, place(9, {"EXG.XRD,-4(RC)", "EXG.XRD,-8(RC)"})),
        RuleRow{"PushByteAsWord", bas_Optimizer68Edges, place(9, {"PUSHD.BR0", "JSRBYTE2INTEGER"}),
                moved(9, {"AND.W#$FF,R0", "PUSHD.WR0"}, 0, 2), true},
        RuleRow{"PushByteAsLong", bas_Optimizer68Edges, place(9, {"PUSHD.B#3", "JSRBYTE2LONGINT"}),
                moved(9, {"AND.L#$FF,R0", "PUSHD.LR0"}, 0, 2), true},
        RuleRow{"PushByteAsWide", bas_Optimizer68Edges, place(9, {"PUSHD.BR0", "JSRBYTE2EXTENDED"}),
                moved(9, {"AND.X#$FF,R0", "PUSHD.XR0"}, 0, 2), true},
        RuleRow{"PushWordAsByte", bas_Optimizer68Edges, place(9, {"PUSHD.WR0", "JSRINTEGER2BYTE"}),
                moved(9, {"PUSHD.BR0"}, 1, 2), true},
        RuleRow{"PushWordAsLong", bas_Optimizer68Edges, place(9, {"PUSHD.WR0", "JSRINTEGER2LONGINT"}),
                moved(9, {"AND.L#$FFFF,R0", "PUSHD.LR0"}, 0, 2), true},
        RuleRow{"PushWordAsWide", bas_Optimizer68Edges, place(9, {"PUSHD.WR0", "JSRINTEGER2EXTENDED"}),
                moved(9, {"AND.X#$FFFF,R0", "PUSHD.XR0"}, 0, 2), true},
        RuleRow{"PushLongAsByte", bas_Optimizer68Edges, place(9, {"PUSHD.LR0", "JSRLONGINT2BYTE"}),
                moved(9, {"PUSHD.BR0"}, 1, 2), true},
        RuleRow{"PushLongAsWord", bas_Optimizer68Edges, place(9, {"PUSHD.LR0", "JSRLONGINT2INTEGER"}),
                moved(9, {"PUSHD.WR0"}, 1, 2), true},
        RuleRow{"PushLongAsWide", bas_Optimizer68Edges, place(9, {"PUSHD.LR0", "JSRLONGINT2EXTENDED"}),
                moved(9, {"AND.X#$FFFFFFFF,R0", "PUSHD.XR0"}, 0, 2), true},
        RuleRow{"PushWideAsByte", bas_Optimizer68Edges, place(9, {"PUSHD.XR0", "JSREXTENDED2BYTE"}),
                moved(9, {"PUSHD.BR0"}, 1, 2), true},
        RuleRow{"PushWideAsWord", bas_Optimizer68Edges, place(9, {"PUSHD.XR0", "JSREXTENDED2INTEGER"}),
                moved(9, {"PUSHD.WR0"}, 1, 2), true},
        RuleRow{"PushWideAsLong", bas_Optimizer68Edges, place(9, {"PUSHD.XR0", "JSREXTENDED2LONGINT"}),
                moved(9, {"PUSHD.LR0"}, 1, 2), true},
        still("PushOfOtherSize", bas_Optimizer68Edges, place(9, {"PUSHD.WR0", "JSRBYTE2INTEGER"}))),
    [](const auto& info) { return info.param.name; });

// Load, add and store collapse into one memory operation only if both addresses and the sizes
// agree. With a constant address, PEEK and POKE need no register. With a converted variable
// address, the address goes through R0, where the AND does the work of the conversion call; the
// value to be stored must therefore not depend on R0. The POKE and PEEK messages can appear
// although the window stays, as PokeWideVariableConvertedAddress shows. In the operand rules the
// left value never has to leave R0, so the push, the pop and the detour over R1 go. SUB and DIVU
// are matched in a longer form that restores left and right to their order.
INSTANTIATE_TEST_SUITE_P(
    Memory, Optimizer68Rules,
    ::testing::Values(
        RuleRow{"AddIntoMemory", bas_Optimizer68Memory, place(8, {"MOVE.WVAR+4,R0", "ADD.W#1,R0", "MOVE.WR0,VAR+4"}),
                moved(8, {"ADD.W#1,VAR+4"}, 2, 3), true},
        still("AddIntoOtherVariable", bas_Optimizer68Memory, place(8, {"MOVE.WVAR+4,R0", "ADD.W#1,R0", "MOVE.WR0,VAR+6"})),
        RuleRow{"SubtractFromMemory", bas_Optimizer68Memory,
                place(8, {"MOVE.LVAR+4,R0", "SUB.LVAR+12,R0", "MOVE.LR0,VAR+4"}), moved(8, {"SUB.LVAR+12,VAR+4"}, 2, 3),
                true},
        still("SubtractOtherSize", bas_Optimizer68Memory, place(8, {"MOVE.LVAR+4,R0", "SUB.W#1,R0", "MOVE.LR0,VAR+4"})),
        RuleRow{"BlockMove", bas_Optimizer68Memory,
                place(5, {"MOVE.XVAR+0,R0", "MOVE.XVAR+8,R1", "MOVE.XVAR+16,R2", "MOVE.XR0,VAR+40", "MOVE.XR1,VAR+48",
                          "MOVE.XR2,VAR+56"}),
                moved(5, {"MOVEBLK#24,VAR+0,VAR+40"}, 5, 6), true},
        RuleRow{"BlockMoveScattered", bas_Optimizer68Memory,
                place(5, {"MOVE.XVAR+0,R0", "MOVE.XVAR+80,R1", "MOVE.XVAR+16,R2", "MOVE.XR0,VAR+40", "MOVE.XR1,VAR+8",
                          "MOVE.XR2,VAR+56"}),
                moved(5, {"MOVEBLK#24,VAR+0,VAR+40"}, 5, 6), true},
        still("BlockMoveTwoRegisters", bas_Optimizer68Memory,
              place(5, {"MOVE.XVAR+0,R0", "MOVE.XVAR+8,R1", "MOVE.XVAR+16,R1", "MOVE.XR0,VAR+40", "MOVE.XR1,VAR+48",
                        "MOVE.XR2,VAR+56"})),
        RuleRow{"PokeConstantConvertedAddress", bas_Optimizer68Memory,
                place(7, {"PUSHD.W#53280", "JSRINTEGER2EXTENDED", "MOVE.B#7,R0", "JSRPOKE"}),
                moved(7, {"MOVE.B#7,53280"}, 3, 4), true,
                {"POKE Optimierung: #addr = '#53280', arg = '#7', size = '.W'"}},
        RuleRow{"PokeVariableConvertedAddress", bas_Optimizer68Memory,
                place(7, {"PUSHD.WVAR+2", "JSRINTEGER2EXTENDED", "MOVE.BVAR+5,R0", "JSRPOKE"}),
                moved(7, {"MOVE.WVAR+2,R0", "AND.X#$FFFF,R0", "MOVE.BVAR+5,(R0)"}, 1, 4), true,
                {"POKE Optimierung: #addr = 'VAR+2', arg = 'VAR+5', size = '.W'"}},
        still("PokeWideVariableConvertedAddress", bas_Optimizer68Memory,
              place(7, {"PUSHD.XVAR+2", "JSRLONGINT2EXTENDED", "MOVE.BVAR+5,R0", "JSRPOKE"}),
              {"POKE Optimierung: #addr = 'VAR+2', arg = 'VAR+5', size = '.X'"}),
        still("PokeAfterPushNoConversion", bas_Optimizer68Memory,
              place(7, {"PUSHD.WVAR+2", "JSRPUSH.EXTENDED", "MOVE.BVAR+5,R0", "JSRPOKE"})),
        RuleRow{"PokeConstantWideAddress", bas_Optimizer68Memory, place(8, {"PUSHD.X#$D020", "MOVE.B#7,R0", "JSRPOKE"}),
                moved(8, {"MOVE.B#7,$D020"}, 2, 3), true, {"POKE Optimierung: #addr = '$D020', arg = '#7'"}},
        RuleRow{"PokeVariableWideAddress", bas_Optimizer68Memory, place(8, {"PUSHD.XVAR+16", "MOVE.B#7,R0", "JSRPOKE"}),
                moved(8, {"MOVE.B#7,(VAR+16)"}, 2, 3), true, {"POKE Optimierung: #addr = 'VAR+16', arg = '#7'"}},
        RuleRow{"PeekConstantConvertedAddress", bas_Optimizer68Memory,
                place(7, {"PUSHD.W#49152", "JSRINTEGER2EXTENDED", "POPD.XR0", "JSRPEEK"}),
                moved(7, {"MOVE.B49152,R0"}, 3, 4), true, {"PEEK Optimierung: #addr = '49152', size = '.W'"}},
        RuleRow{"PeekVariableConvertedAddress", bas_Optimizer68Memory,
                place(7, {"PUSHD.LVAR+1", "JSRLONGINT2EXTENDED", "POPD.XR0", "JSRPEEK"}),
                moved(7, {"MOVE.LVAR+1,R0", "AND.X#$FFFFFFFF,R0", "MOVE.B(R0),R0"}, 1, 4), true},
        RuleRow{"PeekConstantWideAddress", bas_Optimizer68Memory, place(9, {"MOVE.X#$C000,R0", "JSRPEEK"}),
                moved(9, {"MOVE.B$C000,R0"}, 1, 2), true, {"PEEK Optimierung: addr = #'$C000', size = '.X'"}},
        RuleRow{"PeekVariableWideAddress", bas_Optimizer68Memory, place(9, {"MOVE.XVAR+8,R0", "JSRPEEK"}),
                moved(9, {"MOVE.B(VAR+8),R0"}, 1, 2), true, {"PEEK Optimierung: addr = 'VAR+8', size = '.X'"}},
        // "((R1,R0*#8))" and "(0(RC))" are no operands.
        still("PeekIndexedWideAddress", bas_Optimizer68Memory, place(9, {"MOVE.X(R1,R0*#8),R0", "JSRPEEK"})),
        still("PeekFrameWideAddress", bas_Optimizer68Memory, place(9, {"MOVE.X0(RC),R0", "JSRPEEK"})),
        still("PokeFrameWideAddress", bas_Optimizer68Memory, place(8, {"PUSHD.X8(RC)", "MOVE.B#7,R0", "JSRPOKE"})),
        RuleRow{"PokeRegisterWideAddress", bas_Optimizer68Memory, place(8, {"PUSHD.XR3", "MOVE.BVAR+2,R0", "JSRPOKE"}),
                moved(8, {"MOVE.BVAR+2,(R3)"}, 2, 3), true, {"POKE Optimierung: #addr = 'R3', arg = 'VAR+2'"}},
        // The value would be read through the address now in R0.
        still("PokeValueThroughR0", bas_Optimizer68Memory,
              place(7, {"PUSHD.WVAR+2", "JSRINTEGER2EXTENDED", "MOVE.B(R1,R0),R0", "JSRPOKE"}),
              {"POKE Optimierung: #addr = 'VAR+2', arg = '(R1,R0)', size = '.W'"}),
        still("PeekOfWordLoad", bas_Optimizer68Memory, place(9, {"MOVE.WVAR+8,R0", "JSRPEEK"})),
        RuleRow{"AddOperandDirect", bas_Optimizer68Memory,
                place(7, {"PUSHD.WR0", "MOVE.WVAR+6,R0", "POPD.WR1", "ADD.WR1,R0"}), moved(7, {"ADD.WVAR+6,R0"}, 3, 4),
                true},
        still("AddOperandOtherSize", bas_Optimizer68Memory,
              place(7, {"PUSHD.WR0", "MOVE.LVAR+6,R0", "POPD.WR1", "ADD.WR1,R0"})),
        RuleRow{"SubtractOperandDirect", bas_Optimizer68Memory,
                place(5, {"PUSHD.LR0", "MOVE.L#9,R0", "PUSHD.LR0", "POPD.LR1", "POPD.LR0", "SUB.LR1,R0"}),
                moved(5, {"SUB.L#9,R0"}, 5, 6), true},
        still("SubtractOperandPoppedElsewhere", bas_Optimizer68Memory,
              place(5, {"PUSHD.LR0", "MOVE.L#9,R0", "PUSHD.LR0", "POPD.LR1", "POPD.LR2", "SUB.LR1,R0"})),
        RuleRow{"MultiplyOperandDirect", bas_Optimizer68Memory,
                place(7, {"PUSHD.XR0", "MOVE.XR4,R0", "POPD.XR1", "MULU.XR1,R0"}), moved(7, {"MULU.XR4,R0"}, 3, 4), true},
        RuleRow{"DivideOperandDirect", bas_Optimizer68Memory,
                place(5, {"PUSHD.WR0", "MOVE.WVAR+2,R0", "PUSHD.WR0", "POPD.WR1", "POPD.WR0", "DIVU.WR1,R0"}),
                moved(5, {"DIVU.WVAR+2,R0"}, 5, 6), true},
        RuleRow{"DivideKeepsRemainderRegister", bas_Optimizer68Memory,
                place(5, {"PUSHD.WR0", "MOVE.WVAR+2,R0", "PUSHD.WR0", "POPD.WR1", "POPD.WR0", "DIVU.WR1,R0,R0"}),
                moved(5, {"DIVU.WVAR+2,R0,R0"}, 5, 6), true}),
    [](const auto& info) { return info.param.name; });

// The six comparisons, each before a branch when false (BEQ) and when true (BNE).
std::vector<RuleRow> compareRows() {
  // One comparison: the letters that follow JSR in the name of the runtime call, then the branch
  // that replaces BEQ, which is taken when the comparison is false, and the one that replaces BNE,
  // taken when it is true.
  struct Case {
    const char* call;
    const char* whenFalse;
    const char* whenTrue;
  };
  // CMP subtracts the operand from R0, and the carry reports a borrow. With R0=3 and operand 5 the
  // subtraction borrows, so a false CGE leaves through BCS. This is the reverse of the 65 targets,
  // where the same case needs BCC, so the two tables must not be copied from each other. The
  // branches are the unsigned ones, and in a pair one is the exact opposite of the other. CLE and
  // CGR need BHI and BLS, which test carry and zero together, so one branch is enough here.
  const Case cases[] = {{"CEQ", "BNE", "BEQ"}, {"CNE", "BEQ", "BNE"}, {"CGE", "BCS", "BCC"},
                        {"CLS", "BCC", "BCS"}, {"CLE", "BHI", "BLS"}, {"CGR", "BLS", "BHI"}};
  // Two rows for each of the six comparisons, then two special cases and four rows that must stay,
  // which makes 18.
  std::vector<RuleRow> rows;
  for (const Case& c : cases) {
    // The suffix belongs to the operand size: .INTEGER goes with the .W lines of the first row.
    // The second row works on .L and builds its own call with .LONGINT. The std::string around the
    // first literal is needed because two character pointers cannot be added.
    const std::string call = std::string("JSR") + c.call + ".INTEGER";
    // BEQ after the call means "leave if false". For CGE the four lines become CMP.W#5,R0 and
    // BCSWHILE.2. The push can go because the left operand is still in R0 once the constant is no
    // longer loaded there. Four lines read and two left give the 2, 4 at the end.
    rows.push_back({std::string(c.call) + "BranchWhenFalse", bas_Optimizer68Compare,
                    place(7, {"PUSHD.WR0", "MOVE.W#5,R0", call, "BEQWHILE.2"}),
                    moved(7, {"CMP.W#5,R0", std::string(c.whenFalse) + "WHILE.2"}, 2, 4), true});
    // The same four lines with BNE, "leave if true", so the branch comes from the other column:
    // CGE now gives BCCELSE.7. Size, operand and label differ from the row above on purpose.
    // Between them the two rows cover .W and .L, a constant and a variable, and the labels WHILE
    // and ELSE for every comparison.
    rows.push_back({std::string(c.call) + "BranchWhenTrue", bas_Optimizer68Compare,
                    place(7, {"PUSHD.LR0", "MOVE.LVAR+8,R0", std::string("JSR") + c.call + ".LONGINT", "BNEELSE.7"}),
                    moved(7, {"CMP.LVAR+8,R0", std::string(c.whenTrue) + "ELSE.7"}, 2, 4), true});
  }
  // The right operand may also be a register, and a CASE label carries two numbers, which have to
  // survive the rewrite together. CEQ before BEQ leaves when the values differ, hence BNE.
  rows.push_back({"RegisterOperandCase", bas_Optimizer68Compare,
                  place(7, {"PUSHD.BR0", "MOVE.BR3,R0", "JSRCEQ.BYTE", "BEQCASE.1.2"}),
                  moved(7, {"CMP.BR3,R0", "BNECASE.1.2"}, 2, 4), true});
  // Without a branch the truth value itself is wanted, so the comparison call has to stay, and
  // with it the push that supplies its left operand. Only the conversion after it is dropped: four
  // lines become three.
  rows.push_back({"TruthValueKept", bas_Optimizer68Compare,
                  place(7, {"PUSHD.WR0", "MOVE.W#5,R0", "JSRCGE.INTEGER", "JSRBOOL.INTEGER"}),
                  moved(7, {"PUSHD.WR0", "MOVE.W#5,R0", "JSRCGE.INTEGER"}, 1, 4), true});
  // Apart from the label these lines have the shape that is rewritten above, with BNE and a .W
  // constant. The name of the branch target therefore takes part in the decision, and THEN is not
  // among the accepted ones.
  rows.push_back(still("ThenLabel", bas_Optimizer68Compare,
                       place(7, {"PUSHD.WR0", "MOVE.W#5,R0", "JSRCGE.INTEGER", "BNETHEN.1"})));
  // ENDWHILE contains WHILE, which is accepted at the start of a label. The row fails if the label
  // is merely searched for that word instead of being compared from its beginning.
  rows.push_back(still("EndWhileLabel", bas_Optimizer68Compare,
                       place(7, {"PUSHD.WR0", "MOVE.W#5,R0", "JSRCGE.INTEGER", "BEQENDWHILE.1"})));
  // The right operand is read through an address register. The rule takes constants, variables and
  // plain registers in the rows above, but leaves this form to the runtime call.
  rows.push_back(still("IndirectOperand", bas_Optimizer68Compare,
                       place(7, {"PUSHD.WR0", "MOVE.W(R1),R0", "JSRCGE.INTEGER", "BEQWHILE.2"})));
  // The last three lines match and the first does not: R0 is copied to R1, not pushed. The rule
  // has to check all four slots, or it would delete a move whose result may still be needed.
  rows.push_back(still("NoPushBefore", bas_Optimizer68Compare,
                       place(7, {"MOVE.WR0,R1", "MOVE.W#5,R0", "JSRCGE.INTEGER", "BEQWHILE.2"})));
  return rows;
}

// ValuesIn takes the finished vector, since the rows come from a loop and cannot be listed as
// arguments. The test names contain the call letters, for example
// Compare/Optimizer68Rules.RewritesTheWindow/CGEBranchWhenFalse, so a second entry for the same
// comparison in the table would produce a duplicate name, which googletest rejects.
INSTANTIATE_TEST_SUITE_P(Compare, Optimizer68Rules, ::testing::ValuesIn(compareRows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tav
