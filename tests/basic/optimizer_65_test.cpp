// The optimizer rules of the 65 targets that look at fixed slots: increments,
// decrements and shifts, LONGINT and register variables, calls, DOKE and
// POKE, and the compare-and-branch rules that need no room. One row per rule
// with its input and output lines, and rows where it must not fire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer_window.h"

namespace tav {
namespace {

using V = std::vector<std::string>;

// Builds a row for input that must come through unchanged: the same slots serve as the window
// before and after, and the false says that no rule fires. The messages in printed are the ones
// expected even so, and the default is an empty list. The two numbers at the end of a RuleRow,
// which other rows use for the counter behind the OPT labels, are left out here, so a row that
// needs them has to be written out in full.
RuleRow still(std::string name, bool (*group)(), const Slots& before, V printed = {}) {
  // The values are matched to the RuleRow members by position, so a new member in the middle of
  // that struct would shift them. The window is passed twice by name and not moved, because a
  // moved-from first copy would leave nothing for the second; name and printed are used once and
  // can be moved.
  return {std::move(name), group, before, before, false, std::move(printed)};
}

// One fixture serves the four lists below. A row carries the function of its rule group, so
// IncDec, Longint, Calls and CompareWithoutRoom share a single test body, and a new rule needs a
// new row but no new test. Googletest builds the full test name from the list, the fixture and the
// row, as in IncDec/Optimizer65Rules.RewritesTheWindow/ByteIncrement, so a row name has to be
// unique within its list and keep to letters and digits.
class Optimizer65Rules : public ::testing::TestWithParam<RuleRow> {};
TEST_P(Optimizer65Rules, RewritesTheWindow) { checkRule(GetParam()); }

// A LONGINT plus one as ten lines: load the variable, push it, build the constant 1, add, store.
// The constant is spread over A=1, Y=0 and two zeroed bytes at ZP.LONGINT+2 and +3, so the rule
// has to recognise four lines as one number. Entries 1 and 9, counted from 0, are the addresses
// read and written. The rule depends on these two being equal, which is why the rows below change
// just them. Placed from slot 1, the ten lines reach slot 10, so the sequence cannot start any
// later in the windows used here.
const V kLongintIncrement = {"JSRLDMEM.LONGINT", "DCWVAR+20",         "JSRPUSH.LONGINT",  "LDA#1",
                             "LDY#0",            "STZZP.LONGINT+2",   "STZZP.LONGINT+3",  "JSRADD.LONGINT",
                             "JSRSTMEM.LONGINT", "DCWVAR+20"};

// Gives a copy of a line list with one entry replaced. The list comes in by value, so the shared
// constants stay as they are for the next row, and calls can be nested to change two entries. The
// index counts from 0 within the list and is not a slot number: entry 9 of a list placed from slot
// 1 sits in slot 10. It is not checked, so an index past the end is undefined behaviour.
V withSlot(V lines, std::size_t index, std::string text) {
  lines[index] = std::move(text);
  return lines;
}

// In moved, the last two numbers are the lines saved and the lines read: five lines that become
// four give 1, 5. The two closing numbers of a row are the label counter before and after, so 3, 4
// goes with OPT.3. An increment touches the high byte only when the low one wraps: $00FF gives low
// 0, BNE falls through, and the result is $0100. The decrement tests the low byte first, since it
// borrows at 0: $0100 becomes $00FF. Halving rotates the high byte first so that its lowest bit
// enters the low byte: 300 is $012C and becomes $0096, or 150.
INSTANTIATE_TEST_SUITE_P(
    IncDec, Optimizer65Rules,
    ::testing::Values(
        RuleRow{"IntegerIncrement", bas_OptimizerIncDec,
                place(6, {"LDIVAR+12", "JSRPUSH.INTEGER", "LDI#1", "JSRADD.INTEGER", "STIVAR+12"}),
                moved(6, {"INCVAR+12", "BNEOPT.3", "INCVAR+13", "LBLOPT.3"}, 1, 5), true, {}, 3, 4},
        still("IntegerIncrementStoredElsewhere", bas_OptimizerIncDec,
              place(6, {"LDIVAR+12", "JSRPUSH.INTEGER", "LDI#1", "JSRADD.INTEGER", "STIVAR+14"})),
        RuleRow{"IntegerDecrement", bas_OptimizerIncDec,
                place(6, {"LDIZP.REGISTER+2", "JSRPUSH.INTEGER", "LDI#1", "JSRSUB.INTEGER", "STIZP.REGISTER+2"}),
                moved(6, {"LDAZP.REGISTER+2", "BNEOPT.7", "DECZP.REGISTER+3", "LBLOPT.7", "DECZP.REGISTER+2"}, 0, 5),
                true, {}, 7, 8},
        RuleRow{"IntegerTimesTwo", bas_OptimizerIncDec,
                place(6, {"LDIZP.REGISTER+4", "JSRPUSH.INTEGER", "LDI#2", "JSRMUL.INTEGER", "STIZP.REGISTER+4"}),
                moved(6, {"CLC", "ROLZP.REGISTER+4", "ROLZP.REGISTER+5"}, 2, 5), true},
        RuleRow{"IntegerHalved", bas_OptimizerIncDec,
                place(6, {"LDIVAR+12", "JSRPUSH.INTEGER", "LDI#2", "JSRDIV.INTEGER", "STIVAR+12"}),
                moved(6, {"CLC", "RORVAR+13", "RORVAR+12"}, 2, 5), true},
        still("IntegerPlusTwoStays", bas_OptimizerIncDec,
              place(6, {"LDIVAR+12", "JSRPUSH.INTEGER", "LDI#2", "JSRADD.INTEGER", "STIVAR+12"})),
        RuleRow{"ByteIncrement", bas_OptimizerIncDec,
                place(6, {"LDAVAR+3", "JSRPUSH.BYTE", "LDA#1", "JSRADD.BYTE", "STAVAR+3"}), moved(6, {"INCVAR+3"}, 4, 5),
                true},
        RuleRow{"ByteDecrement", bas_OptimizerIncDec,
                place(6, {"LDAVAR+3", "JSRPUSH.BYTE", "LDA#1", "JSRSUB.BYTE", "STAVAR+3"}), moved(6, {"DECVAR+3"}, 4, 5),
                true},
        RuleRow{"ByteTimesTwo", bas_OptimizerIncDec,
                place(6, {"LDAZP.REGISTER+1", "JSRPUSH.BYTE", "LDA#2", "JSRMUL.BYTE", "STAZP.REGISTER+1"}),
                moved(6, {"ASLZP.REGISTER+1"}, 4, 5), true},
        RuleRow{"ByteHalved", bas_OptimizerIncDec,
                place(6, {"LDAZP.REGISTER+5", "JSRPUSH.BYTE", "LDA#2", "JSRDIV.BYTE", "STAZP.REGISTER+5"}),
                moved(6, {"LSRZP.REGISTER+5"}, 4, 5), true},
        still("ByteIncrementStoredElsewhere", bas_OptimizerIncDec,
              place(6, {"LDAVAR+3", "JSRPUSH.BYTE", "LDA#1", "JSRADD.BYTE", "STAVAR+4"})),
        RuleRow{"LongintIncrement", bas_OptimizerIncDec, place(1, kLongintIncrement),
                moved(1, {"INCVAR+20", "BNEOPT.0", "INCVAR+21", "BNEOPT.0", "INCVAR+22", "BNEOPT.0", "INCVAR+23",
                          "LBLOPT.0"},
                      2, 10),
                true, {"Optimierung: 101a", "Optimierung: 101b"}, 0, 1},
        RuleRow{"LongintRegisterIncrement", bas_OptimizerIncDec,
                place(1, withSlot(withSlot(kLongintIncrement, 1, "DCWZP.REGISTER+8"), 9, "DCWZP.REGISTER+8")),
                moved(1, {"INCZP.REGISTER+8", "BNEOPT.2", "INCZP.REGISTER+9", "BNEOPT.2", "INCZP.REGISTER+10",
                          "BNEOPT.2", "INCZP.REGISTER+11", "LBLOPT.2"},
                      2, 10),
                true, {"Optimierung: 101a", "Optimierung: 101c"}, 2, 3},
        still("LongintIncrementOfTwoVariables", bas_OptimizerIncDec,
              place(1, withSlot(kLongintIncrement, 9, "DCWVAR+24"))),
        still("LongintIncrementOfFrameVariable", bas_OptimizerIncDec,
              place(1, withSlot(withSlot(kLongintIncrement, 1, "DCW8"), 9, "DCW8"))),
        RuleRow{"IntegerPlusOne", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#1", "JSRADD.INTEGER"}),
                moved(5, {"JSRADD1.INTEGER"}, 2, 3), true},
        RuleRow{"IntegerMinusOne", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#1", "JSRSUB.INTEGER"}),
                moved(5, {"JSRSUB1.INTEGER"}, 2, 3), true},
        RuleRow{"IntegerTimesThree", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#3", "JSRMUL.INTEGER"}),
                moved(5, {"JSRMUL3.INTEGER"}, 2, 3), true},
        RuleRow{"IntegerByNine", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#9", "JSRDIV.INTEGER"}),
                moved(5, {"JSRDIV9.INTEGER"}, 2, 3), true},
        still("IntegerTimesTen", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#10", "JSRMUL.INTEGER"})),
        RuleRow{"IntegerModSeven", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#7", "JSRMOD.INTEGER"}),
                moved(5, {"JSRMOD7.INTEGER"}, 2, 3), true},
        RuleRow{"IntegerModTwo", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#2", "JSRMOD.INTEGER"}),
                moved(5, {"JSRMOD2.INTEGER"}, 2, 3), true},
        still("IntegerModThree", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#3", "JSRMOD.INTEGER"})),
        RuleRow{"IntegerTimes256", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#256", "JSRMUL.INTEGER"}),
                moved(5, {"TAY", "LDA#0"}, 1, 3), true},
        RuleRow{"IntegerBy256", bas_OptimizerIncDec, place(5, {"JSRPUSH.INTEGER", "LDI#256", "JSRDIV.INTEGER"}),
                moved(5, {"TYA", "LDY#0"}, 1, 3), true},
        RuleRow{"BytePlusVariable", bas_OptimizerIncDec, place(5, {"JSRPUSH.BYTE", "LDAVAR+3", "JSRADD.BYTE"}),
                moved(5, {"CLC", "ADCVAR+3"}, 1, 3), true},
        RuleRow{"ByteMinusConstant", bas_OptimizerIncDec, place(5, {"JSRPUSH.BYTE", "LDA#5", "JSRSUB.BYTE"}),
                moved(5, {"SEC", "SBC#5"}, 1, 3), true},
        RuleRow{"ByteTimesTwoInA", bas_OptimizerIncDec, place(5, {"JSRPUSH.BYTE", "LDA#2", "JSRMUL.BYTE"}),
                moved(5, {"ASL"}, 2, 3), true},
        RuleRow{"ByteByFourInA", bas_OptimizerIncDec, place(5, {"JSRPUSH.BYTE", "LDA#4", "JSRDIV.BYTE"}),
                moved(5, {"LSR", "LSR"}, 1, 3), true},
        RuleRow{"ByteTimesEightInA", bas_OptimizerIncDec, place(5, {"JSRPUSH.BYTE", "LDA#8", "JSRMUL.BYTE"}),
                moved(5, {"ASL", "ASL", "ASL"}, 0, 3), true},
        still("ByteTimesThreeInA", bas_OptimizerIncDec, place(5, {"JSRPUSH.BYTE", "LDA#3", "JSRMUL.BYTE"})),
        still("ByteModTwoInA", bas_OptimizerIncDec, place(5, {"JSRPUSH.BYTE", "LDA#2", "JSRMOD.BYTE"}))),
    [](const auto& info) { return info.param.name; });

// Adds the register variables at +0 and +4 into the one at +8. A LONGINT takes four bytes, so the
// three do not overlap and the sum can be stored byte by byte without spoiling an operand that is
// still to be read. Entry 4 is the address of the second operand; SumWithAGlobal points it at
// VAR+4 and expects the calls to stay, so one operand outside the registers is enough to stop the
// rule.
const V kRegisterSum = {"JSRLDMEM.LONGINT", "DCWZP.REGISTER+0", "JSRPUSH.LONGINT",  "JSRLDMEM.LONGINT",
                        "DCWZP.REGISTER+4", "JSRADD.LONGINT",   "JSRSTMEM.LONGINT", "DCWZP.REGISTER+8"};

// RegisterSum states its result with place, not moved, because the byte-wise addition is longer
// than the window part it replaces: the eight slots begin with the ADC of the second byte and run
// to the store of the fourth. The loads, adds and stores must keep this order, as the carry passes
// from one ADC to the next. Times 65536 moves the low word up: 3 becomes $00030000, with A and Y
// stored at ZP.LONGINT+2 and then cleared. The INTEGER form can drop its conversion, because the
// upper word is overwritten anyway. A BYTE load sets no Y, and that row stays.
INSTANTIATE_TEST_SUITE_P(
    Longint, Optimizer65Rules,
    ::testing::Values(
        RuleRow{"RegisterSum", bas_OptimizerLongint, place(1, kRegisterSum),
                place(1, {"ADCZP.REGISTER+5", "STAZP.REGISTER+9", "LDAZP.REGISTER+2", "ADCZP.REGISTER+6",
                          "STAZP.REGISTER+10", "LDAZP.REGISTER+3", "ADCZP.REGISTER+7", "STAZP.REGISTER+11"}),
                true, {"Optimierung: 99"}},
        still("SumWithAGlobal", bas_OptimizerLongint, place(1, withSlot(kRegisterSum, 4, "DCWVAR+4"))),
        RuleRow{"LongintTimes65536", bas_OptimizerLongint,
                place(7, {"JSRPUSH.LONGINT", "JSRLDNUM.LONGINT", "DCL65536", "JSRMUL.LONGINT"}),
                moved(7, {"STIZP.LONGINT+2", "LDA#0", "TAY"}, 1, 4), true},
        still("LongintTimes65537", bas_OptimizerLongint,
              place(7, {"JSRPUSH.LONGINT", "JSRLDNUM.LONGINT", "DCL65537", "JSRMUL.LONGINT"})),
        RuleRow{"IntegerTimes65536", bas_OptimizerLongint,
                place(6, {"JSRPUSH.INTEGER", "JSRINTEGER2LONGINT", "JSRLDNUM.LONGINT", "DCL65536", "JSRMUL.LONGINT"}),
                moved(6, {"STIZP.LONGINT+2", "LDA#0", "TAY"}, 2, 5), true},
        still("ByteTimes65536", bas_OptimizerLongint,
              place(6, {"JSRPUSH.BYTE", "JSRBYTE2LONGINT", "JSRLDNUM.LONGINT", "DCL65536", "JSRMUL.LONGINT"}))),
    [](const auto& info) { return info.param.name; });

// POKE needs one byte and DOKE two, so LDIVAR+4 shrinks to LDAVAR+4 for the first and stays whole
// for the second; a byte load before DOKE stops the rule. The address must be a constant, since it
// becomes the operand of the store. 1000 is 3*256+232, hence LDA#232, while STR.3 has no number
// that could be cut. A negated call address is taken modulo 65536: 65536-151 gives 65385. An
// INTEGER sits in A (low) and Y (high), so the low byte needs no code and the high byte takes one
// TYA.
INSTANTIATE_TEST_SUITE_P(
    Calls, Optimizer65Rules,
    ::testing::Values(
        RuleRow{"PokeByteConstant", bas_OptimizerCalls, place(6, {"LDI#53280", "JSRPUSH.INTEGER", "LDA#1", "JSRPOKE"}),
                moved(6, {"LDA#1", "STA53280"}, 2, 4), true},
        RuleRow{"PokeIntegerValue", bas_OptimizerCalls, place(6, {"LDI#768", "JSRPUSH.INTEGER", "LDIVAR+4", "JSRPOKE"}),
                moved(6, {"LDAVAR+4", "STA768"}, 2, 4), true},
        // POKE 53280,1000: the INTEGER constant is cut to the byte POKE stores.
        RuleRow{"PokeWideConstantCut", bas_OptimizerCalls,
                place(6, {"LDI#53280", "JSRPUSH.INTEGER", "LDI#1000", "JSRPOKE"}), moved(6, {"LDA#232", "STA53280"}, 2, 4),
                true},
        still("PokeSymbolicConstantKept", bas_OptimizerCalls,
              place(6, {"LDI#53280", "JSRPUSH.INTEGER", "LDI#STR.3", "JSRPOKE"})),
        RuleRow{"PokeFrameValue", bas_OptimizerCalls,
                place(6, {"LDI#768", "JSRPUSH.INTEGER", "JSRLDLOC.INTEGER", "DCW4", "JSRPOKE"}),
                moved(6, {"JSRLDLOC.INTEGER", "DCW4", "STA768"}, 2, 5), true},
        RuleRow{"DokeIntegerValue", bas_OptimizerCalls, place(6, {"LDI#768", "JSRPUSH.INTEGER", "LDIVAR+4", "JSRDOKE"}),
                moved(6, {"LDIVAR+4", "STI768"}, 2, 4), true},
        RuleRow{"DokeFrameValue", bas_OptimizerCalls,
                place(6, {"LDI#768", "JSRPUSH.INTEGER", "JSRLDLOC.INTEGER", "DCW4", "JSRDOKE"}),
                moved(6, {"JSRLDLOC.INTEGER", "DCW4", "STI768"}, 2, 5), true},
        still("PokeToVariableAddress", bas_OptimizerCalls,
              place(6, {"LDIVAR+2", "JSRPUSH.INTEGER", "LDA#1", "JSRPOKE"})),
        still("DokeOfByteLoad", bas_OptimizerCalls, place(6, {"LDI#768", "JSRPUSH.INTEGER", "LDA#1", "JSRDOKE"})),
        RuleRow{"VoidSequence", bas_OptimizerCalls, place(8, {"STZZP.LONGINT+2", "LDX#4", "JSRVOID"}), moved(8, {}, 3, 3),
                true},
        still("VoidAfterOtherStore", bas_OptimizerCalls, place(8, {"STZZP.LONGINT+3", "LDX#4", "JSRVOID"})),
        RuleRow{"CallNegatedConstant", bas_OptimizerCalls, place(7, {"LDA#151", "JSRNEG.BYTE", "LDY#0", "JSRCALL"}),
                moved(7, {"JSR65385"}, 3, 4), true},
        still("CallOfVariable", bas_OptimizerCalls, place(7, {"LDAVAR+1", "JSRNEG.BYTE", "LDY#0", "JSRCALL"})),
        RuleRow{"TestAfterComparison", bas_OptimizerCalls, place(8, {"JSRCEQ.BYTE", "CMP#0", "BEQELSE.3"}),
                moved(8, {"JSRCEQ.BYTE", "BEQELSE.3"}, 1, 3), true, {"Optimierung: 45"}},
        still("TestBeforeWhileBranch", bas_OptimizerCalls, place(8, {"JSRCEQ.BYTE", "CMP#0", "BEQWHILE.3"})),
        RuleRow{"LowByte", bas_OptimizerCalls, place(10, {"JSRLOBYTE"}), moved(10, {}, 1, 1), true},
        RuleRow{"HighByte", bas_OptimizerCalls, place(10, {"JSRHIBYTE"}), moved(10, {"TYA"}, 0, 1), true},
        still("HighWordStays", bas_OptimizerCalls, place(10, {"JSRHIWORD"}))),
    [](const auto& info) { return info.param.name; });

// None of these results is longer than its input, so nothing has to be pushed out of the window.
// An INTEGER is compared high byte first: 300 is 1*256+44, giving CPY#1 and CMP#44, and -1 gives
// 255 twice. For bytes, CMP sets the carry when A is greater or equal, so a false CGE leaves
// through BCC. A false CLE means strictly greater, and no single branch tests that: BEQ first
// skips to OPT.0, then BCS leaves. That label raises the counter from 0 to 1, whereas the row
// without a label keeps 5, 5. Before JSRBOOL the comparison call remains and just the conversion
// goes.
INSTANTIATE_TEST_SUITE_P(
    CompareWithoutRoom, Optimizer65Rules,
    ::testing::Values(
        RuleRow{"IntegerEqualBranchWhenFalse", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.INTEGER", "LDI#300", "JSRCEQ.INTEGER", "BEQELSE.4"}),
                moved(7, {"CPY#1", "BNEELSE.4", "CMP#44", "BNEELSE.4"}, 0, 4), true, {}, 5, 5},
        RuleRow{"IntegerNotEqualOfMinusOne", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.INTEGER", "LDI#-1", "JSRCNE.INTEGER", "BNEWHILE.1"}),
                moved(7, {"CPY#255", "BNEWHILE.1", "CMP#255", "BNEWHILE.1"}, 0, 4), true},
        RuleRow{"IntegerRegisterNotEqual", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.INTEGER", "LDIZP.REGISTER+6", "JSRCNE.INTEGER", "BNEWHILE.1"}),
                moved(7, {"CPYZP.REGISTER+7", "BNEWHILE.1", "CMPZP.REGISTER+6", "BNEWHILE.1"}, 0, 4), true},
        RuleRow{"IntegerTruthValue", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.INTEGER", "LDIVAR+2", "JSRCGR.INTEGER", "JSRBOOL.BYTE"}),
                moved(7, {"JSRPUSH.INTEGER", "LDIVAR+2", "JSRCGR.INTEGER"}, 1, 4), true},
        still("IntegerOfFrameVariable", bas_OptimizerCompareInteger,
              place(7, {"JSRPUSH.INTEGER", "LDIARRAY+2", "JSRCEQ.INTEGER", "BEQELSE.4"})),
        still("IntegerBeforeJump", bas_OptimizerCompareInteger,
              place(7, {"JSRPUSH.INTEGER", "LDI#3", "JSRCEQ.INTEGER", "JMPELSE.4"})),
        still("IntegerStringComparison", bas_OptimizerCompareInteger,
              place(7, {"JSRPUSH.INTEGER", "LDI#3", "JSRCEQ.STRING", "BEQELSE.4"})),
        RuleRow{"ByteGreaterOrEqualBranchWhenFalse", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDAZP.REGISTER+3", "JSRCGE.BYTE", "BEQUNTIL.1"}),
                moved(7, {"CMPZP.REGISTER+3", "BCCUNTIL.1"}, 2, 4), true},
        RuleRow{"ByteEqual", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDAVAR+9", "JSRCEQ.BYTE", "BNECASE.2"}), moved(7, {"CMPVAR+9", "BEQCASE.2"}, 2, 4),
                true},
        RuleRow{"ByteNotEqual", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDA#07", "JSRCNE.BYTE", "BEQELSE.2"}), moved(7, {"CMP#7", "BEQELSE.2"}, 2, 4),
                true},
        RuleRow{"ByteLessBranchWhenTrue", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDA#9", "JSRCLS.BYTE", "BNEWHILE.2"}), moved(7, {"CMP#9", "BCCWHILE.2"}, 2, 4),
                true},
        RuleRow{"ByteLessOrEqualBranchWhenTrue", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDA#9", "JSRCLE.BYTE", "BNENEXT.3"}),
                moved(7, {"CMP#9", "BCCNEXT.3", "BEQNEXT.3", "LBLOPT.4"}, 0, 4), true, {}, 4, 5},
        RuleRow{"ByteLessOrEqualBranchWhenFalse", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDA#9", "JSRCLE.BYTE", "BEQELSE.3"}),
                moved(7, {"CMP#9", "BEQOPT.0", "BCSELSE.3", "LBLOPT.0"}, 0, 4), true, {"Optimierung: 74"}, 0, 1},
        RuleRow{"ByteGreaterBranchWhenFalse", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDA#9", "JSRCGR.BYTE", "BEQELSE.3"}),
                moved(7, {"CMP#9", "BCCELSE.3", "BEQELSE.3", "LBLOPT.0"}, 0, 4), true, {}, 0, 1},
        RuleRow{"ByteTruthValue", bas_OptimizerCompareInteger,
                place(7, {"JSRPUSH.BYTE", "LDA#9", "JSRCGR.BYTE", "JSRBOOL.BYTE"}),
                moved(7, {"JSRPUSH.BYTE", "LDA#9", "JSRCGR.BYTE"}, 1, 4), true},
        still("ByteOfIntegerComparison", bas_OptimizerCompareInteger,
              place(7, {"JSRPUSH.BYTE", "LDA#9", "JSRCGR.INTEGER", "BEQELSE.3"}))),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tav
