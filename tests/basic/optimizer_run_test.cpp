// The optimizer's differential test: every program of the run table and of
// the optimizer's own table runs with @OPTIMIZEOFF and with @OPTIMIZEON and
// must print its expected lines both times. The runner's instruction counts
// of both runs go to standard error ("instructions <target> <program> <off>
// <on>") for the figures of the optimization.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "optimizer_run_programs.h"
#include "run_harness.h"
#include "run_programs.h"

namespace tav {
namespace {

// Ends each line with a newline, so that a failed comparison shows whole texts and an empty last
// line still counts: no lines give an empty string, one empty line gives a newline.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The order, run table, shared table, target's own table, fixes the index by which the tests find
// a program.
std::vector<RunProgram> allPrograms(int64_t target) {
  std::vector<RunProgram> all = runPrograms();
  for (const RunProgram& p : optimizerRunPrograms()) all.push_back(p);
  const std::vector<RunProgram>& own = target == bas_Target68QZ64 ? optimizerRunPrograms68() : optimizerRunPrograms65();
  for (const RunProgram& p : own) all.push_back(p);
  return all;
}

// Both lists are built on the first call and kept, so references into them stay valid while a test
// runs.
const std::vector<RunProgram>& programs(int64_t target) {
  static const std::vector<RunProgram> all65 = allPrograms(bas_Target65VU24);
  static const std::vector<RunProgram> all68 = allPrograms(bas_Target68QZ64);
  return target == bas_Target68QZ64 ? all68 : all65;
}

// Target, program index.
class OptimizerRuns : public BasicRunTest, public ::testing::WithParamInterface<std::tuple<int64_t, std::size_t>> {
 protected:
  // The level goes on a line of its own ahead of the program, so it is in force from the first
  // statement. Source lines end in a carriage return.
  BasicRun runAt(const RunProgram& program, int64_t target, const char* level) {
    std::string source = std::string(level) + "\r";
    for (const std::string& l : program.Source) source += l + "\r";
    return compileAndRunText(source, target);
  }
};

// The plain run is checked against the table first, as the optimized run is then compared with its
// output. A failed ASSERT ends the test, so no output is compared after a failed compilation or
// assembly.
TEST_P(OptimizerRuns, PrintsTheSameOptimized) {
  const auto [target, index] = GetParam();
  const RunProgram& program = programs(target)[index];
  const BasicRun plain = runAt(program, target, "@OPTIMIZEOFF");
  ASSERT_TRUE(plain.Compiled) << plain.Listing;
  ASSERT_TRUE(plain.Assembled) << plain.AssemblyReport;
  EXPECT_EQ(joined(plain.Lines), joined(program.Expected)) << plain.Assembly;
  const BasicRun optimized = runAt(program, target, "@OPTIMIZEON");
  ASSERT_TRUE(optimized.Compiled) << optimized.Listing;
  ASSERT_TRUE(optimized.Assembled) << optimized.AssemblyReport << optimized.Assembly;
  EXPECT_TRUE(optimized.Ran);
  EXPECT_EQ(joined(optimized.Lines), joined(plain.Lines)) << optimized.Assembly;
  // Equal counts pass, as a program may offer the rules nothing to shorten; a single instruction
  // more fails.
  EXPECT_LE(optimized.Instructions, plain.Instructions);
  std::fprintf(stderr, "instructions %d %s %lld %lld\n", static_cast<int>(target), program.Name.c_str(),
               static_cast<long long>(plain.Instructions), static_cast<long long>(optimized.Instructions));
}

// The target in Values, in the range's size and in the name function must agree, or an index would
// pick from the wrong list or run past its end.
INSTANTIATE_TEST_SUITE_P(Programs65, OptimizerRuns,
                         ::testing::Combine(::testing::Values(int64_t{2}),
                                            ::testing::Range<std::size_t>(0, programs(2).size())),
                         [](const auto& info) { return programs(2)[std::get<1>(info.param)].Name; });

INSTANTIATE_TEST_SUITE_P(Programs68, OptimizerRuns,
                         ::testing::Combine(::testing::Values(int64_t{3}),
                                            ::testing::Range<std::size_t>(0, programs(3).size())),
                         [](const auto& info) { return programs(3)[std::get<1>(info.param)].Name; });

}  // namespace
}  // namespace tav
