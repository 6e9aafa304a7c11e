// Long data and string lines cost what their length costs: the bytes the
// pseudo-operations allocate in all stay proportional to the line, for
// every data and string pseudo-operation on both processor families. So do
// includes: a run's allocations grow in proportion to the files it includes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/driver.h"
#include "assembler/pseudoops.h"
#include "assembler_testing.h"
#include "tests/allocationmeter.h"
#include "tests/temp_folder.h"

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

// Lines "INS part.asm" by the thousand, each including a one-line file, with
// the report and without: eight times the includes allocate about eight
// times the bytes. Copying the whole line table for each include would
// allocate some sixty times as much.
TEST(ManyIncludes, AllocateInProportionToTheirNumber) {
  const tav::testing::TempFolder folder("tav-includes");
  ASSERT_FALSE(folder.path().empty());
  const std::filesystem::path& dir = folder.path();
  const std::string part = (dir / "part.asm").string();
  std::ofstream(part, std::ios::binary) << "DCB 1";
  for (const bool report : {true, false}) {
    SCOPED_TRACE(report ? "report" : "no report");
    const auto allocated = [&](int64_t includes) {
      std::string source;
      for (int64_t i = 0; i < includes; ++i) source += "INS " + part + "\r";
      asmtest::machine(true);
      asm_ReportWanted = report;
      const Text text(source);
      int64_t total = 0;
      {
        CaptureOutput quiet;
        AllocationMeter meter;
        asm_Assemble(text, (dir / "main.asm").string(), 139);
        total = meter.total();
      }
      EXPECT_EQ(asm_ErrorCount, 0);
      EXPECT_EQ(asm_LocationCounter, includes);
      return total;
    };
    const int64_t few = allocated(500);
    const int64_t many = allocated(4000);
    EXPECT_LT(many, 2 * 8 * few) << few << " bytes for 500 includes, " << many << " for 4000";
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace tav
