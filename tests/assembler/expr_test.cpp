// The evaluator: constants, selectors, operators worked left to right,
// errors and the placeholders of forward references.
#include "assembler/expr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/runstate.h"
#include "assembler/state.h"
#include "assembler/symbols.h"

namespace tav {
namespace {

// Checks the expression evaluator and the symbol table it reads, both of which work on global
// state. Each Row holds an expression, the settings to evaluate it under, and the value,
// unresolved flag and error text expected back. The table test loads the settings into the
// globals, evaluates the text and compares all three results. The two tests after it build their
// own symbols and check lookup rules, including lookups made after the symbol indexes were
// released. Every test clears the symbols first, because they outlive a single test.
struct Row {
  std::string text;
  // Signed 64 bits, so a result with the top bit set is written as a negative number:
  // $FFFFFFFFFFFFFFFF is expected as -1.
  int64_t value;
  // True means that value is a placeholder and not a result. An error alone does not set it:
  // "10/0" reports its message but still counts as resolved, with value 0.
  bool unresolved;
  // Compared as a whole string; an empty one demands that no message was left.
  std::string message;
  // With false, an unresolved symbol leaves "*** Symbol could not be resolved"; with true, a plain
  // forward reference such as LATER leaves no message.
  bool quiet = true;
  // Selects the placeholder width for unresolved results: 16 gives 0xFFFF, 24 gives 0xFFFFFF, 32
  // gives 0xFFFFFFFF, and 64 gives five bytes, 0xFFFFFFFFFF. A leading < or > brings it down to
  // 255 whatever the setting.
  int64_t bits = 16;
  bool decimal = true;
};

const int64_t kMin = INT64_MIN;

// Operators have no precedence, so 2+3*4 is (2+3)*4 = 20. Between operands, : and > both join as
// 1*256+2 = 258, while < joins as 1*65536+2 = 65538. In front, < and > pick a byte of the finished
// result: >ABC+1 is the high byte of $1235, $12, not $12+1. Too-wide literals keep their low 64
// bits, so 100000000000000000000 leaves 0x6BC75E2D63100000 beside the error.
const std::vector<Row> kRows = {
    // hexadecimal
    {"$FF", 255, false, ""},
    {"$ff", 255, false, ""},
    {"$", 0, false, "*** Error: Illegal character in hexadecimal value"},
    {"$1G", 1, false, "*** Error: Illegal character in hexadecimal value"},
    {"$FFFFFFFFFFFFFFFF", -1, false, ""},
    {"$10000000000000000", 0, false, "*** Error: Hexadecimal value wider than 64 bits"},
    {"$0000000000000000000001", 1, false, ""},
    {"<$10000000000001234", 0x34, false, "*** Error: Hexadecimal value wider than 64 bits"},
    // decimal, on and off
    {"100", 100, false, ""},
    {"100", 0, false, "*** Error: Decimal values not allowed", true, 16, false},
    {"12A", 12, false, "*** Error: Illegal character in decimal value"},
    {"18446744073709551615", -1, false, ""},
    {"18446744073709551616", 0, false, "*** Error: Decimal value wider than 64 bits"},
    {"99999999999999999999", 0x6BC75E2D630FFFFF, false, "*** Error: Decimal value wider than 64 bits"},
    {"100000000000000000000", 0x6BC75E2D63100000, false, "*** Error: Decimal value wider than 64 bits"},
    {"0000000000000000000000012", 12, false, ""},
    // A leading "-" is 0 minus the literal in 64 bits, for every literal
    // that fits them; only the digits decide whether it does.
    {"-$8000000000000000", kMin, false, ""},
    {"-$7FFFFFFFFFFFFFFF", kMin + 1, false, ""},
    {"-$8000000000000001", INT64_MAX, false, ""},
    {"-$FFFFFFFFFFFFFFFF", 1, false, ""},
    {"-$91F38EC35EBEC7ED", static_cast<int64_t>(0 - 0x91F38EC35EBEC7EDULL), false, ""},
    {"-$10000000000000000", 0, false, "*** Error: Hexadecimal value wider than 64 bits"},
    {"-9223372036854775808", kMin, false, ""},
    {"-9223372036854775809", INT64_MAX, false, ""},
    {"-18446744073709551615", 1, false, ""},
    {"-18446744073709551616", 0, false, "*** Error: Decimal value wider than 64 bits"},
    {"-$8000000000000001+2", kMin + 1, false, ""},
    {"<-$FFFFFFFFFFFFFFFE", 2, false, ""},
    {">-$FFFFFFFFFFFFFF00", 1, false, ""},
    {"0-$8000000000000001", INT64_MAX, false, ""},
    {"-$8000000000000000-1", INT64_MAX, false, ""},
    {"-1*$8000000000000001", INT64_MAX, false, ""},
    {"-", 0, false, "*** Error: Illegal character in decimal value"},
    {"-", 0, false, "*** Error: Decimal values not allowed", true, 16, false},
    // character constants
    {"\"AB\"", 0x4142, false, ""},
    {"\"\"", 0, false, ""},
    {"\"ABCDEFGHIJKLMNOP\"", 0x494A4B4C4D4E4F50, false, ""},
    {"\"ABCDEFGHIJKLMNOPQ\"", 255, true, "*** Error: Illegal length (17) for character-value"},
    {"\"", 255, true, "*** Error: Quotation mark missing for character-byte-value"},
    {"<\"", 255, true, "*** Error: Quotation mark missing for character-byte-value"},
    {"\"A\"+1", 0x42, false, ""},
    {"\"a;b\"", 0x613B62, false, ""},
    // selectors
    {"<$1234", 0x34, false, ""},
    {">$1234", 0x12, false, ""},
    {"<\"AB\"", 0x4142, false, ""},
    {">ABC+1", 0x12, false, ""},
    {"<", 0xFFFF, true, "*** Error: Illegal character in symbol"},
    // signs and operators, strictly left to right
    {"-5", -5, false, ""},
    {"+5", 5, false, ""},
    {"2+3*4", 20, false, ""},
    {"1:2", 258, false, ""},
    {"1>2", 258, false, ""},
    {"1<2", 65538, false, ""},
    {"$12:$34", 0x1234, false, ""},
    {"7%3", 1, false, ""},
    {"7\\3", 1, false, ""},
    {"-7%3", -1, false, ""},
    {"-7/2", -3, false, ""},
    {"$F0&$3C", 0x30, false, ""},
    {"$F0|$0F", 0xFF, false, ""},
    {"$FF^$0F", 0xF0, false, ""},
    {"10-ABC", 10 - 0x1234, false, ""},
    {"$7FFFFFFFFFFFFFFF+1", kMin, false, ""},
    {"$8000000000000000/$FFFFFFFFFFFFFFFF", kMin, false, ""},
    {"$8000000000000000%$FFFFFFFFFFFFFFFF", 0, false, ""},
    {"10/0", 0, false, "*** Error: Division by zero"},
    {"10%0+3", 3, false, "*** Error: Division by zero"},
    {"10\\0", 0, false, "*** Error: Division by zero"},
    // bad operators
    {"*5", 0xFFFF, true, "*** Error: Illegal prefix-symbol #42 ('*') found"},
    {"(1)", 0xFFFFFF, true, "*** Error: Illegal prefix-symbol #40 ('(') found", true, 24},
    {"5+", 0xFFFF, true, "*** Error: Illegal suffix-symbol #43 ('+') found"},
    {"1#2", 255, true, "*** Error: Illegal symbol #35 ('#') found"},
    {"1(2+3", 255, true, "*** Error: Illegal symbol #40 ('(') found"},
    {"1++2", 0xFFFF, true, "*** Error: Empty symbol"},
    {"1++2", 0xFFFF, true, "*** Symbol could not be resolved", false},
    {"+\"A", 0xFFFF, true, "*** Error: Illegal character in symbol"},
    // symbols and forward references
    {"abc", 0x1234, false, ""},
    {"AB", 0xFFFF, true, ""},
    {"LATER", 0xFFFF, true, ""},
    {"LATER", 0xFFFFFF, true, "", true, 24},
    {"LATER", 0xFFFFFFFF, true, "", true, 32},
    {"LATER", 0xFFFFFFFFFF, true, "", true, 64},
    {"<LATER", 255, true, "", true, 64},
    {">LATER", 255, true, ""},
    {"LATER+1", 0xFFFF, true, ""},
    {"LATER", 0xFFFF, true, "*** Symbol could not be resolved", false},
    {"ABC+LATER", 0xFFFFFFFF, true, "*** Symbol could not be resolved", false, 32},
};

// Uses EXPECT checks, so a failing row does not stop the rows behind it.
TEST(Evaluate, Table) {
  for (const Row& r : kRows) {
    // Rebuilt for each row, so no row depends on the ones before it.
    asm_ClearSymbols();
    asm_AddSymbol(Text("ABC"), 0x1234);
    // Together with ABC this makes the row "AB" a real test: it is a prefix of both names and must
    // still stay unresolved.
    asm_AddSymbol(Text("ABCD"), 7);
    asm_unresolvedBits = r.bits;
    asm_OptDecimal = r.decimal ? 1 : 0;
    // Rows expecting an empty message need this, or an error left by an earlier row could be taken
    // for theirs.
    asm_ErrorMessage.clear();
    const asm_Value v = asm_Evaluate(r.text, r.quiet);
    // Several rows share the same text, so the trace adds the quiet flag and the width to tell
    // them apart in a failure report.
    SCOPED_TRACE(r.text + (r.quiet ? " (quiet)" : "") + " bits " + std::to_string(r.bits));
    EXPECT_EQ(v.Value, r.value);
    EXPECT_EQ(v.Unresolved, r.unresolved);
    EXPECT_EQ(asm_ErrorMessage, r.message);
  }
}

TEST(Evaluate, FirstDefinitionWinsAndNamesCompareWhole) {
  asm_ClearSymbols();
  asm_AddSymbol(Text("TWICE"), 1);
  asm_AddSymbol(Text("TWICE"), 2);
  asm_AddSymbol(Text("ABC"), 3);
  EXPECT_EQ(asm_FindSymbol("TWICE").Index, 0);
  // The lower-case spelling must find the upper-case entry, and the value must be 1 from the first
  // definition, not 2 from the second.
  EXPECT_EQ(asm_Evaluate("twice", false).Value, 1);
  // A shorter name must not match ABC, and the next check does the same for a longer one. A miss
  // shows as -1 in both Index and Value.
  EXPECT_EQ(asm_FindSymbol("AB").Index, -1);
  EXPECT_EQ(asm_FindSymbol("ABCD").Value, -1);
}

// Releasing the indexes must lose no symbols or recorded references: later lookups give the same
// answers as before.
TEST(Symbols, LookupsAfterTheIndexesWereGivenBack) {
  asm_ClearSymbols();
  asm_AddSymbol(Text("TWICE"), 1);
  asm_AddSymbol(Text("ONCE"), 2);
  asm_AddSymbol(Text("TWICE"), 3);
  // Recorded before the release, so that the reference check at the end shows the record survived
  // it.
  asm_RecordUnresolved(Text("LATER"), 2, 0, 0);
  asm_ReleaseSymbolIndexes();
  EXPECT_EQ(asm_FindSymbol("TWICE").Index, 0);  // the first definition still wins
  EXPECT_EQ(asm_FindSymbol("ONCE").Value, 2);
  EXPECT_EQ(asm_FindSymbol("NEVER").Index, -1);
  // The lookups above worked on released indexes; this second release makes the following add
  // start from that state too.
  asm_ReleaseSymbolIndexes();
  asm_AddSymbol(Text("NEW"), 4);  // added behind the entries indexed anew
  // The duplicate TWICE keeps its own slot, so 0, 1 and 2 are taken and NEW lands at 3.
  EXPECT_EQ(asm_FindSymbol("NEW").Index, 3);
  EXPECT_EQ(asm_FindSymbol("TWICE").Value, 1);
  EXPECT_TRUE(asm_IsReferenced("LATER"));
  // ONCE is defined but was never recorded as unresolved, so a definition alone does not count as
  // a reference.
  EXPECT_FALSE(asm_IsReferenced("ONCE"));
}

}  // namespace
}  // namespace tav
