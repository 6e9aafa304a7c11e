// Long data and string lines cost what their length costs: the bytes the
// pseudo-operations allocate in all stay proportional to the line, for
// every data and string pseudo-operation on both processor families.
#include <gtest/gtest.h>

#include <string>

#include "assembler/pseudoops.h"
#include "assembler_testing.h"
#include "tests/allocationmeter.h"

namespace tav {
namespace {

using testing::AllocationMeter;

struct LongLine {
  const char* mnemonic;
  const char* element;  // repeated with commas between
  int64_t bytesPerElement;
};

// 50,000 elements: copying the rest of the line for each element would
// allocate some thousand times the line.
constexpr int64_t kElements = 50000;

TEST(LongLines, AllocateInProportionToTheirLength) {
  const LongLine lines[] = {
      {"DCB", "1", 1},   {"DCW", "1", 2},     {"DCL", "1", 4},     {"DCX", "1", 8},
      {"BCH", "\"A\"", 1}, {"CHR", "\"A\"", 1}, {"STR", "\"A\"", 2}, {"BST", "\"A\"", 2},
  };
  for (const bool family65 : {true, false}) {
    for (const LongLine& l : lines) {
      SCOPED_TRACE(std::string(l.mnemonic) + (family65 ? " 65" : " 68QZ64"));
      asmtest::machine(family65);
      std::string operand = l.element;
      for (int64_t i = 1; i < kElements; ++i) operand += std::string(",") + l.element;
      const Text op(operand);
      const Text mnemonic(l.mnemonic);
      asm_LineResult r;
      int64_t total = 0;
      {
        AllocationMeter meter;
        r = asm_AssembleLine(0x1000, mnemonic, op);
        total = meter.total();
      }
      EXPECT_EQ(asm_ErrorMessage, "");
      EXPECT_EQ(r.Count, kElements * l.bytesPerElement);
      // The listing takes a line or two per element, some hundred bytes each;
      // copying the rest of the line per element would take gigabytes.
      EXPECT_LT(total, 2000 * kElements);
    }
  }
}

}  // namespace
}  // namespace tav
