// The conversion, negation/PEEK, string-constant and store rule groups, one
// row per rule with the lines before and after, and rows where a rule must
// not fire; for both targets where a group serves both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer_core_fixture.h"

namespace tav {
namespace {

using Group = bool (*)();

// One rule check. Equal before and after lists mean that the group must leave the lines alone. The
// after list may not be longer than before, because expectedWindow subtracts the two sizes as
// unsigned numbers.
struct RuleRow {
  const char* name;
  int64_t target;
  Group group;
  std::vector<std::string> before;  // the newest slots, slot 10 last
  std::vector<std::string> after;   // the same slots after one call
  // Compared in full, so an empty list demands that the rule prints nothing.
  std::vector<std::string> said;    // lines on standard output
};

// Makes a single call of the group per row, so a row shows the result of one pass and not of
// repeated passes until nothing changes.
void runRows(const std::vector<RuleRow>& rows) {
  for (const RuleRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Stands before fillWindow because it resets the compiler's and the optimizer's state as well
    // as choosing the target. A row therefore does not build on what the row before it left.
    OptimizerCoreTest::useTarget(row.target);
    OptimizerCoreTest::fillWindow(row.before);
    CaptureOutput cap;
    const bool fired = row.group();
    // The whole window is compared, not just the rewritten lines. With three lines before and two
    // after, slot 1 must be empty, NOP1 to NOP7 must stand in slots 2 to 8 and the two new lines
    // in slots 9 and 10.
    EXPECT_EQ(OptimizerCoreTest::window(), OptimizerCoreTest::expectedWindow(row.before.size(), row.after));
    // The return value must agree with the window: true for a rewrite, false when the lines stayed
    // as they were.
    EXPECT_EQ(fired, row.before != row.after);
    std::vector<std::string> said = cap.lines();
    // Drops one empty last entry, so the rows list only the printed text.
    if (!said.empty() && said.back().empty()) said.pop_back();
    EXPECT_EQ(said, row.said);
    // window() reads slots 1 to 10 only, so a rule that shifts lines one slot too far, into slot
    // 0, would show up just here.
    EXPECT_TRUE(bas_OptimizerWindow[0].empty());
  }
}

constexpr int64_t k65 = bas_Target65VU24;
constexpr int64_t k68 = bas_Target68QZ64;

using OptimizerCoreRulesTest = OptimizerCoreTest;

// The numbers in the row names are those of the rules. Several rules share their first lines, and
// the pop at the end decides between them: a constant 7 made BOOLEAN becomes LDA#1 before a
// BOOLEAN pop, while before a BYTE pop the constant stays and only the three lines behind it
// shrink to JSRBOOL.BYTE.
TEST_F(OptimizerCoreRulesTest, Conversions) {
  const Group g = bas_OptimizerConversions;
  // The high word of a LONGINT lies two bytes above its address, so VAR+12 becomes VAR+14 and 7
  // becomes 9. VAR+X has no number to add 2 to, so its lines stay.
  const std::string hi = "JSRHIWORD";
  // In rules 12 and 13 the load and the LDX count must fit together: LDA goes with LDX#1 and LDI
  // with LDX#2, and LDI with LDX#1 is left alone. The last row holds known instructions behind LBL
  // and BAS, so a match has to begin at the first character of a line.
  runRows({
      {"1 byte constant to INTEGER", k65, g, {"LDA#5", "JSRPUSH.BYTE", "JSRBYTE2INTEGER"}, {"LDI#5", "JSRPUSH.INTEGER"}, {}},
      {"2 high word", k65, g, {"JSRLDMEM.LONGINT", "DCWVAR+12", hi}, {"LDIVAR+14"}, {}},
      {"2 high word, plain address", k65, g, {"JSRLDMEM.LONGINT", "DCW7", hi}, {"LDI9"}, {}},
      {"2 high word, symbolic offset stays", k65, g, {"JSRLDMEM.LONGINT", "DCWVAR+X", hi}, {"JSRLDMEM.LONGINT", "DCWVAR+X", hi}, {}},
      {"3 constant 0 to BOOLEAN", k65, g, {"LDA#0", "JSRPUSH.BYTE", "JSRBYTE2BOOLEAN", "JSRPOP.BOOLEAN"}, {"LDA#0"}, {}},
      {"3 constant 7 to BOOLEAN", k65, g, {"LDA#7", "JSRPUSH.BYTE", "JSRBYTE2BOOLEAN", "JSRPOP.BOOLEAN"}, {"LDA#1"}, {}},
      {"3 needs the BOOLEAN pop; 6.1 takes the BYTE pop", k65, g,
       {"LDA#5", "JSRPUSH.BYTE", "JSRBYTE2BOOLEAN", "JSRPOP.BYTE"}, {"LDA#5", "JSRBOOL.BYTE"}, {}},
      {"3 not without a pop", k65, g, {"LDA#5", "JSRPUSH.BYTE", "JSRBYTE2BOOLEAN", "JSRPRINT"},
       {"LDA#5", "JSRPUSH.BYTE", "JSRBYTE2BOOLEAN", "JSRPRINT"}, {}},
      {"4.1", k65, g, {"JSRPUSH.BOOLEAN", "JSRBOOLEAN2BYTE", "JSRPOP.BYTE"}, {}, {}},
      {"4.2", k65, g, {"JSRPUSH.BOOLEAN", "JSRBOOLEAN2INTEGER", "JSRPOP.INTEGER"}, {"LDY#0"}, {}},
      {"4.3", k65, g, {"JSRPUSH.BOOLEAN", "JSRBOOLEAN2LONGINT", "JSRPOP.LONGINT"}, {"LDY#0", "JSRCLR.LONGINT"}, {}},
      {"4.4", k65, g, {"JSRPUSH.BOOLEAN", "JSRBOOLEAN2EXTENDED", "JSRPOP.EXTENDED"}, {"LDY#0", "JSRCLR.EXTENDED"}, {}},
      {"4 wrong pop", k65, g, {"JSRPUSH.BOOLEAN", "JSRBOOLEAN2INTEGER", "JSRPOP.BYTE"},
       {"JSRPUSH.BOOLEAN", "JSRBOOLEAN2INTEGER", "JSRPOP.BYTE"}, {}},
      {"5", k65, g, {"JSRPUSH.BYTE", "JSRPOP.BOOLEAN"}, {"JSRBOOL.BYTE"}, {}},
      {"6.1 BOOLEAN pop", k65, g, {"JSRPUSH.BYTE", "JSRBYTE2BOOLEAN", "JSRPOP.BOOLEAN"}, {"JSRBOOL.BYTE"}, {}},
      {"6.2", k65, g, {"JSRPUSH.BYTE", "JSRBYTE2INTEGER", "JSRPOP.INTEGER"}, {"LDY#0"}, {}},
      {"6.3", k65, g, {"JSRPUSH.BYTE", "JSRBYTE2LONGINT", "JSRPOP.LONGINT"}, {"LDY#0", "JSRCLR.LONGINT"}, {}},
      {"6.4", k65, g, {"JSRPUSH.BYTE", "JSRBYTE2EXTENDED", "JSRPOP.EXTENDED"}, {"LDY#0", "JSRCLR.EXTENDED"}, {}},
      {"7.1", k65, g, {"JSRPUSH.INTEGER", "JSRINTEGER2BOOLEAN", "JSRPOP.BYTE"}, {"JSRBOOL.INTEGER"}, {}},
      {"7.2", k65, g, {"JSRPUSH.INTEGER", "JSRINTEGER2BYTE", "JSRPOP.BYTE"}, {}, {}},
      {"7.3", k65, g, {"JSRPUSH.INTEGER", "JSRINTEGER2LONGINT", "JSRPOP.LONGINT"}, {"JSRCLR.LONGINT"}, {}},
      {"7.4", k65, g, {"JSRPUSH.INTEGER", "JSRINTEGER2EXTENDED", "JSRPOP.EXTENDED"}, {"JSRCLR.EXTENDED"}, {}},
      {"8.1", k65, g, {"JSRPUSH.LONGINT", "JSRLONGINT2BOOLEAN", "JSRPOP.BOOLEAN"}, {"JSRBOOL.LONGINT"}, {}},
      {"8.2", k65, g, {"JSRPUSH.LONGINT", "JSRLONGINT2BYTE", "JSRPOP.BYTE"}, {}, {"Optimierung: 30"}},
      {"8.3", k65, g, {"JSRPUSH.LONGINT", "JSRLONGINT2INTEGER", "JSRPOP.INTEGER"}, {}, {"Optimierung: 29"}},
      {"8.4", k65, g, {"JSRPUSH.LONGINT", "JSRLONGINT2EXTENDED", "JSRPOP.EXTENDED"}, {"JSRCLR.LONGTEMP"}, {}},
      {"9.1", k65, g, {"JSRPUSH.EXTENDED", "JSREXTENDED2BOOLEAN", "JSRPOP.BOOLEAN"}, {"JSRBOOL.EXTENDED"}, {}},
      {"9.2", k65, g, {"JSRPUSH.EXTENDED", "JSREXTENDED2BYTE", "JSRPOP.BYTE"}, {}, {}},
      {"9.3", k65, g, {"JSRPUSH.EXTENDED", "JSREXTENDED2INTEGER", "JSRPOP.INTEGER"}, {}, {}},
      {"9.4", k65, g, {"JSRPUSH.EXTENDED", "JSREXTENDED2LONGINT", "JSRPOP.LONGINT"}, {}, {}},
      {"10", k65, g, {"JSRPUSH.INTEGER", "JSRINTEGER2BYTE"}, {"JSRPUSH.BYTE"}, {}},
      {"11 without waiting for a pop", k65, g, {"JSRPUSH.BYTE", "JSRBYTE2INTEGER"}, {"LDY#0", "JSRPUSH.INTEGER"}, {}},
      {"12.1", k65, g, {"LDA#5", "STZZP.LONGINT+2", "LDX#1", "JSRINTEGER"}, {"LDI#5"}, {"Optimierung: 19"}},
      {"12.2", k65, g, {"LDA#5", "STZZP.LONGINT+2", "LDX#1", "JSRLONGINT"}, {"JSRLDNUM.LONGINT", "DCL5"},
       {"Optimierung: 20"}},
      {"13", k65, g, {"LDI#300", "STZZP.LONGINT+2", "LDX#2", "JSRLONGINT"}, {"JSRLDNUM.LONGINT", "DCL300"},
       {"Optimierung: 18"}},
      {"13 not with LDX#1", k65, g, {"LDI#300", "STZZP.LONGINT+2", "LDX#1", "JSRLONGINT"},
       {"LDI#300", "STZZP.LONGINT+2", "LDX#1", "JSRLONGINT"}, {}},
      {"labels, listing and empty lines never match", k65, g, {"LBLJSRPUSH.BYTE", "BASJSRPUSH.BYTE", "", "JSRPOP.BYTE"},
       {"LBLJSRPUSH.BYTE", "BASJSRPUSH.BYTE", "", "JSRPOP.BYTE"}, {}},
  });
}

// Negation is done modulo 65536: 5 gives 65536-5=65531, 0 must give 0 and not 65536, and 32768
// gives itself. STR.3 is a label without a known number, so it can't be negated here.
TEST_F(OptimizerCoreRulesTest, NegationAndPeek) {
  const Group g = bas_OptimizerNegPeek;
  // A word at VAR+6 has its low byte at VAR+6 and its high byte at VAR+7, which is why the byte
  // loads and the two zero stores use these addresses.
  runRows({
      {"1.1 low byte", k65, g, {"LDIVAR+6", "JSRLOBYTE"}, {"LDAVAR+6"}, {}},
      {"1.2 high byte", k65, g, {"LDIVAR+6", "JSRHIBYTE"}, {"LDAVAR+7"}, {}},
      {"1 other call", k65, g, {"LDIVAR+6", "JSRPRINT"}, {"LDIVAR+6", "JSRPRINT"}, {}},
      {"2 store zero", k65, g, {"LDI#0", "STIVAR+6"}, {"STZVAR+6", "STZVAR+7"}, {}},
      {"2 not for another constant", k65, g, {"LDI#1", "STIVAR+6"}, {"LDI#1", "STIVAR+6"}, {}},
      {"3.1 negation", k65, g, {"LDI#5", "JSRNEG.INTEGER"}, {"LDI#65531"}, {}},
      {"3.1 negation of 0 stays in range", k65, g, {"LDI#0", "JSRNEG.INTEGER"}, {"LDI#0"}, {}},
      {"3.1 negation of 32768", k65, g, {"LDI#32768", "JSRNEG.INTEGER"}, {"LDI#32768"}, {}},
      {"3.1 not of an address", k65, g, {"LDI#STR.3", "JSRNEG.INTEGER"}, {"LDI#STR.3", "JSRNEG.INTEGER"}, {}},
      {"3.2 peek", k65, g, {"LDI#49152", "JSRPEEK"}, {"LDA49152"}, {}},
      {"3.3 call", k65, g, {"LDI#768", "JSRCALL"}, {"JSR768"}, {}},
      {"listing line", k65, g, {"BASLDI#5", "JSRNEG.INTEGER"}, {"BASLDI#5", "JSRNEG.INTEGER"}, {}},
  });
}

TEST_F(OptimizerCoreRulesTest, LoadAndStore) {
  const Group g = bas_OptimizerLoadZero;
  // The group looks at slots 5 and 6; the four newer slots hold lines no rule knows.
  const std::vector<std::string> rest = {"X7", "X8", "X9", "X10"};
  // Two lines and the four of rest make six, which fillWindow puts into slots 5 to 10, so the pair
  // lands where the group looks. The after lists go through it too, so a pair cut to one line
  // counts as six lines becoming five.
  auto with = [&](std::vector<std::string> two) {
    two.insert(two.end(), rest.begin(), rest.end());
    return two;
  };
  // A word constant keeps only its low byte: 300 is 256+44, so LDA#44. LDA#0010 begins with LDA#0
  // and must still not count as zero, so the whole line has to be compared.
  runRows({
      {"1 store of what was loaded", k65, g, with({"LDAVAR+4", "STAVAR+4"}), with({"LDAVAR+4"}), {"Optimierung: 4"}},
      {"2 load of what was stored", k65, g, with({"STAVAR+4", "LDAVAR+4"}), with({"STAVAR+4"}), {}},
      {"1 not for another address", k65, g, with({"LDAVAR+4", "STAVAR+6"}), with({"LDAVAR+4", "STAVAR+6"}), {}},
      {"3 store of zero", k65, g, with({"LDA#0", "STAVAR+4"}), with({"STZVAR+4"}), {}},
      {"3 needs exactly LDA#0", k65, g, with({"LDA#0010", "STAVAR+4"}), with({"LDA#0010", "STAVAR+4"}), {}},
      {"4 low byte of a word", k65, g, with({"LDIVAR+4", "STAVAR+6"}), with({"LDAVAR+4", "STAVAR+6"}), {}},
      {"4 low byte of a word constant", k65, g, with({"LDI#300", "STAVAR+6"}), with({"LDA#44", "STAVAR+6"}), {}},
      {"4 not of an address constant", k65, g, with({"LDI#STR.2", "STAVAR+6"}), with({"LDI#STR.2", "STAVAR+6"}), {}},
      {"empty and listing lines", k65, g, with({"", "BASLDA#0"}), with({"", "BASLDA#0"}), {}},
  });
}

// The string constant n with its characters, as the factor compiler makes it.
std::vector<std::string> constant(int n, const std::string& chars, int64_t target) {
  const std::string k = std::to_string(n);
  // The load is the only one of the six lines that differs between the targets.
  const std::string load = target == k68 ? "MOVE.X#:L:STR." + k + ",R0" : "LDI#STR." + k;
  // The jump skips the characters, which lie between the code lines. In the window the jump stands
  // in slot 5 and the load in slot 10. The length is taken from chars, so a constant with a wrong
  // length has to be written out by hand.
  return {"JMPSTR.END." + k, "LBLSTR." + k, "DCB" + std::to_string(chars.size()), "BCH\"" + chars + "\"",
          "LBLSTR.END." + k, load};
}

TEST_F(OptimizerCoreRulesTest, StringConstants) {
  const Group g = bas_OptimizerStrings;
  // Each accepted constant shrinks from six lines to between one and four. The character \xE4 must
  // come out as 228, so its code has to be read as unsigned. For three stars the result holds the
  // code 42 and the count 3.
  runRows({
      {"1 empty, 65", k65, g, constant(3, "", k65), {"JSRSTR.NIL"}, {}},
      {"1 empty, 68", k68, g, constant(3, "", k68), {"JSRSTR.NIL"}, {}},
      {"3 one character, 65", k65, g, constant(3, "A", k65), {"LDA#65", "JSRCHAR"}, {}},
      {"3 one character, 68", k68, g, constant(3, "A", k68), {"MOVE.B#65,R0", "JSRCHAR"}, {}},
      {"3 a character above 127", k65, g, constant(3, "\xE4", k65), {"LDA#228", "JSRCHAR"}, {}},
      {"4 repeated, 65", k65, g, constant(3, "***", k65), {"LDA#42", "JSRPUSH.BYTE", "LDA#3", "JSRREPEATASC"}, {}},
      {"4 repeated, 68", k68, g, constant(3, "***", k68), {"PUSHD.B#42", "MOVE.B#3,R0", "JSRREPEATASC"}, {}},
      {"a slot out of place", k65, g, {"JMPSTR.END.3", "LBLX", "DCB2", "BCH\"AB\"", "LBLSTR.END.3", "LDI#STR.3"},
       {"JMPSTR.END.3", "LBLX", "DCB2", "BCH\"AB\"", "LBLSTR.END.3", "LDI#STR.3"}, {}},
      {"a length that does not fit the characters", k65, g,
       {"JMPSTR.END.3", "LBLSTR.3", "DCB5", "BCH\"AB\"", "LBLSTR.END.3", "LDI#STR.3"},
       {"JMPSTR.END.3", "LBLSTR.3", "DCB5", "BCH\"AB\"", "LBLSTR.END.3", "LDI#STR.3"}, {}},
  });
}

// A jump of the program to its own label STR.X, STR.END or STR.ENDX, with an
// unreached constant behind it whose own jump is gone, and labels of two
// constants: no constant, the lines stay.
TEST_F(OptimizerCoreRulesTest, StringConstantsAreOnlyTheGeneratorsNumberedLines) {
  const Group g = bas_OptimizerStrings;
  std::vector<RuleRow> rows;
  for (const int64_t target : {k65, k68}) {
    // A single letter is a case that the group rewrites when all six lines belong together, so a
    // match that is too loose would turn these lines into a JSRCHAR call and fail the row.
    const std::vector<std::string> c = constant(3, "Y", target);
    for (const char* jump : {"JMPSTR.X", "JMPSTR.END", "JMPSTR.ENDX", "JMPSTR.END.X", "JMPSTR.END.4"}) {
      std::vector<std::string> lines = c;
      // Only the jump is exchanged; the other five lines remain those of constant 3. JMPSTR.END.4
      // has a proper number, but of another constant.
      lines[0] = jump;
      rows.push_back({jump, target, g, lines, lines, {}});
    }
    std::vector<std::string> mixed = c;
    mixed[5] = target == k68 ? "MOVE.X#:L:STR.4,R0" : "LDI#STR.4";
    rows.push_back({"another constant's load", target, g, mixed, mixed, {}});
    // Starts again from the intact constant, so that this row too has one wrong line and not two.
    mixed = c;
    mixed[4] = "LBLSTR.END.X";
    rows.push_back({"the program's label at the end", target, g, mixed, mixed, {}});
  }
  runRows(rows);
}

// Calls the group directly and not through runRows, because that would reset the state before each
// window, and here the pool has to last from one window to the next.
TEST_F(OptimizerCoreRulesTest, EqualStringConstantsShareTheFirst) {
  for (int64_t target : {k65, k68}) {
    SCOPED_TRACE(target);
    useTarget(target);
    // The first ABC enters the pool and stays inline.
    fillWindow(constant(4, "ABC", target));
    EXPECT_FALSE(bas_OptimizerStrings());
    EXPECT_EQ(window(), expectedWindow(6, constant(4, "ABC", target)));
    // Seen again while it still stands there, it is not made to point at itself.
    EXPECT_FALSE(bas_OptimizerStrings());
    EXPECT_EQ(window(), expectedWindow(6, constant(4, "ABC", target)));
    // AB and ABCD are other constants, not prefixes of ABC.
    for (const char* other : {"AB", "ABCD"}) {
      // Both constants carry the number 5. The pool is searched by the characters, so AB and ABCD
      // still become entries of their own.
      fillWindow(constant(5, other, target));
      EXPECT_FALSE(bas_OptimizerStrings());
    }
    // The same characters under a new number: all six lines give way to one load of constant 4,
    // the first with this text.
    fillWindow(constant(9, "ABC", target));
    EXPECT_TRUE(bas_OptimizerStrings());
    // On the 68 target the load of a shared constant is written without the :L: that the load
    // behind an inline constant has.
    EXPECT_EQ(window(), expectedWindow(6, {target == k68 ? "MOVE.X#STR.4,R0" : "LDI#STR.4"}));
    fillWindow(constant(10, "AB", target));
    EXPECT_TRUE(bas_OptimizerStrings());
    EXPECT_EQ(window(), expectedWindow(6, {target == k68 ? "MOVE.X#STR.5,R0" : "LDI#STR.5"}));
    // ABC, AB and ABCD make three entries; the repeats numbered 9 and 10 must not add any. The
    // assertion stops the test before entry 0 is read from a pool of the wrong size.
    ASSERT_EQ(bas_StringConstantCount, 3);
    EXPECT_EQ(bas_StringConstants[0].Elements, "ABC");
    // The pool keeps the number of the constant that came first, and a later load takes its label
    // from it: 4 gives STR.4.
    EXPECT_EQ(bas_StringConstantValues[0], 4);
  }
}

}  // namespace
}  // namespace tav
