// The generated text of the realistic mix (bench/basic_mix.h) and of a long
// expression, compiled with the word processor's options (optimizer at level
// 2, every report section), pinned by hashes: work on the compiler's speed
// must leave the assembly, the report and the optimizer's messages exactly as
// they were. A deliberate change of the generated code updates the rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "basic_fixture.h"
#include "bench/basic_mix.h"

namespace tav {
namespace {

uint64_t fnv1a(std::string_view s) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

// The report without the lines that depend on the clock and on the folder
// the test runs in.
std::string withoutDuration(const std::string& report) {
  std::string out;
  std::size_t start = 0;
  while (start <= report.size()) {
    std::size_t end = report.find('\r', start);
    if (end == std::string::npos) end = report.size();
    const std::string_view line(report.data() + start, end - start);
    if (!line.starts_with("Corvanic Dauer") && !line.starts_with("Verzeichnis"))
      out.append(report, start, end - start + (end < report.size()));
    start = end + 1;
  }
  return out;
}

struct PinnedRow {
  const char* name;
  int64_t target;
  bool longExpression;
  int size;  // source lines, or bytes of the expression
  std::size_t generated;
  uint64_t assembly, report;
};

using MixOutputTest = BasicTest;

TEST_F(MixOutputTest, GeneratedTextStaysAsItWas) {
  const std::vector<PinnedRow> rows = {
      {"mix 65VU24", 2, false, 2500, 19312, 0xc93e4ce944ec2613ull, 0x7bb6b3d946ceab1aull},
      {"mix 68QZ64", 3, false, 2500, 12486, 0xcfe4eb6739a7603eull, 0x583549ef8e10b5d2ull},
      {"long expression 65VU24", 2, true, 3000, 4461, 0x7b2093af113c857dull, 0xbef8f1a306ef766cull},
      {"long expression 68QZ64", 3, true, 3000, 3275, 0x2d286e8ce67adc7eull, 0xe727e90397d496acull},
  };
  for (const PinnedRow& row : rows) {
    SCOPED_TRACE(row.name);
    bas_SetStandardOptions(row.target);
    asm_LibraryPath68x = folder() + "lib/";
    asm_LibraryPath65x = folder() + "lib/";
    bas_OptPrinter = 0;  // the report comes back in the result
    out_.clear();
    const Text source = row.longExpression ? basic_mix::longExpressionProgram(row.size) : basic_mix::program(row.size);
    const bas_CompileResult result = compileText(source, "mix.bas");
    ASSERT_EQ(bas_ErrorCount, 0);
    EXPECT_EQ(readFile("mix.asm"), result.Assembly.Elements);
    EXPECT_EQ(bas_OutputLines.size(), row.generated);
    EXPECT_EQ(fnv1a(result.Assembly.Elements), row.assembly);
    EXPECT_EQ(fnv1a(withoutDuration(result.Report.Elements)), row.report);
    EXPECT_EQ(out_.text(), "");
  }
}

}  // namespace
}  // namespace tav
