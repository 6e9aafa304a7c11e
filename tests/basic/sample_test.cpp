// A whole program using every statement of the language, compiled against
// the test runtime header on both targets, without and with the optimizer:
// no error, and the saved .asm file equals the golden one of its target.
#include <gtest/gtest.h>

#include <string>

#include "assembler/state.h"
#include "basic/reserved.h"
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

// Every label that the compiler and its optimizer number for themselves in
// the sample (which has every statement) is one that a program's label may
// not take, on both targets and at both levels: a family that the code
// generator writes without taking it from the list of families shows up
// here. The sample's own names carry no digits.
class SampleLabels : public BasicTest {};

TEST_F(SampleLabels, EveryNumberedLabelIsRefusedAsALabelOfTheProgram) {
  int64_t numbered = 0;
  for (const char* golden :
       {"sample_65VU24.asm", "sample_65VU24_optimized.asm", "sample_68QZ64.asm", "sample_68QZ64_optimized.asm"}) {
    const std::string text = dataText(golden);
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      at = end + 1;
      line.erase(0, line.find_first_not_of(' '));
      if (line.rfind("LBL", 0) != 0) continue;
      std::string name = line.substr(3);
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      const bool digits = name.find_first_of("0123456789") != std::string::npos;
      numbered += digits ? 1 : 0;
      EXPECT_EQ(bas_GeneratedLabelShape(name), digits) << golden << ": " << name;
    }
  }
  EXPECT_GT(numbered, 100);
}

INSTANTIATE_TEST_SUITE_P(Targets, SampleTest, ::testing::Values(2, 3));

}  // namespace
}  // namespace tav
