// A negated literal is 0 minus the literal in 64 bits, as every statement of
// both processor families reads its operand; a literal wider than 64 bits is
// refused with its sign as without.
#include <gtest/gtest.h>

#include <string>

#include "assembler_testing.h"

namespace tav {
namespace {

using asmtest::kFamilies;
using asmtest::Family;

// "-L" is 0 - L in 64 bits for every literal L of at most 64 bits, hex or
// decimal, as every statement reads its operand; the width test looks at the
// digits only. Each row's line, with "%" standing for the operand, gives the
// same object with the negated literal, with 0 minus it and with the value
// written out.
TEST(NegatedLiterals, AreZeroMinusTheLiteralInEveryStatement) {
  struct Row {
    const char* Line;
    const char* Negated;
    const char* Value;  // the same number written out
    bool Family65;
    bool Family68;
  };
  const Row rows[] = {
      {"DCX %", "-$FFFFFFFFFFFFFFFF", "1", true, true},
      {"DCX %", "-$91F38EC35EBEC7ED", "$6E0C713CA1413813", true, true},
      {"DCX %", "-18446744073709551615", "1", true, true},
      {"DCX %", "-$8000000000000001", "$7FFFFFFFFFFFFFFF", true, true},
      {"DCX %", "-$8000000000000000", "$8000000000000000", true, true},
      {"DCB %", "-$FFFFFFFFFFFFFFFF", "1", true, true},
      {"DCB %", "<-$FFFFFFFFFFFFFF01", "$FF", true, true},
      {"DCW %", "-$FFFFFFFFFFFF8000", "$8000", true, true},
      {"EQU V,%\rDCX V", "-$FFFFFFFFFFFFFFFE", "2", true, true},
      {"LDA #%", "-$FFFFFFFFFFFFFFFF", "1", true, false},
      {"MOVE.X #%,R1", "-$FFFFFFFFFFFFFFFF", "1", false, true},
      {"MOVE.X #%,R1", "-18446744073709551000", "616", false, true},
  };
  for (const Family& family : kFamilies) {
    for (const Row& r : rows) {
      if (!(family.Is65 ? r.Family65 : r.Family68)) continue;
      SCOPED_TRACE(std::string(family.Name) + ": " + r.Line + " with " + r.Negated);
      const auto objectWith = [&](const std::string& operand, std::string& errors) {
        std::string line = r.Line;
        line.replace(line.find('%'), 1, operand);
        return asmtest::objectOf({family.Directive, "ORG $1000", line}, errors);
      };
      std::string errorsValue, errorsNegated, errorsZeroMinus;
      const Text value = objectWith(r.Value, errorsValue);
      ASSERT_EQ(errorsValue, "");
      ASSERT_FALSE(value.empty());
      EXPECT_EQ(objectWith(r.Negated, errorsNegated).Elements, value.Elements);
      EXPECT_EQ(errorsNegated, "");
      std::string zeroMinus = r.Negated;
      zeroMinus.insert(zeroMinus[0] == '<' ? 1 : 0, "0");
      EXPECT_EQ(objectWith(zeroMinus, errorsZeroMinus).Elements, value.Elements);
      EXPECT_EQ(errorsZeroMinus, "");
    }
  }
}

// A literal wider than 64 bits stays refused with or without its sign.
TEST(NegatedLiterals, WiderThan64BitsAreRefusedWithTheirSign) {
  for (const Family& family : kFamilies) {
    for (const std::string literal : {"$10000000000000000", "18446744073709551616"}) {
      const std::string message = literal[0] == '$' ? "*** Error: Hexadecimal value wider than 64 bits"
                                                     : "*** Error: Decimal value wider than 64 bits";
      for (const std::string& operand : {literal, "-" + literal}) {
        SCOPED_TRACE(std::string(family.Name) + ": DCX " + operand);
        std::string errors;
        EXPECT_TRUE(asmtest::objectOf({family.Directive, "ORG $1000", "DCX " + operand}, errors).empty());
        EXPECT_EQ(errors, message + ": DCX" + operand + "\n");
      }
    }
  }
}

}  // namespace
}  // namespace tav
