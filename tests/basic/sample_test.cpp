// A whole program using every statement of the language, compiled against
// the test runtime header on both targets, without and with the optimizer:
// no error, and the saved .asm file equals the golden one of its target.
#include <gtest/gtest.h>

#include <string>

#include "assembler/state.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

class SampleTest : public BasicTest, public ::testing::WithParamInterface<int64_t> {};

// The saved text with CR line ends, as a golden file keeps it: one LF per CR.
std::string withLineFeeds(std::string s) {
  for (char& c : s)
    if (c == '\r') c = '\n';
  return s;
}

TEST_P(SampleTest, CompilesToItsGoldenText) {
  const int64_t target = GetParam();
  useTarget(target);
  asm_LibraryPath68x = std::string(TAVOLIA_TEST_DATA) + "/runtime/";
  asm_LibraryPath65x = asm_LibraryPath68x;
  compileText(dataFile("sample.bas"), "sample.bas");
  std::string source;
  for (const std::string& l : listing()) source += l + "\n";
  EXPECT_EQ(bas_ErrorCount, 0) << source;
  const std::string golden = target == 3 ? "sample_68QZ64.asm" : "sample_65VU24.asm";
  EXPECT_EQ(withLineFeeds(readFile("sample.asm")), dataText(golden));
}

// The same program through the peephole optimizer, as the word processor
// compiles it.
TEST_P(SampleTest, OptimizedCompilesToItsGoldenText) {
  const int64_t target = GetParam();
  useTarget(target);
  bas_OptOptimize = 2;
  asm_LibraryPath68x = std::string(TAVOLIA_TEST_DATA) + "/runtime/";
  asm_LibraryPath65x = asm_LibraryPath68x;
  compileText(dataFile("sample.bas"), "sample.bas");
  EXPECT_EQ(bas_ErrorCount, 0);
  const std::string golden = target == 3 ? "sample_68QZ64_optimized.asm" : "sample_65VU24_optimized.asm";
  EXPECT_EQ(withLineFeeds(readFile("sample.asm")), dataText(golden));
}

INSTANTIATE_TEST_SUITE_P(Targets, SampleTest, ::testing::Values(2, 3));

}  // namespace
}  // namespace tav
