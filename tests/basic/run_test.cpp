// Corvanic programs compiled, assembled and run on the 65VU24 through the
// runtime library, their screens compared with the expected lines; the
// runtime's contracts that the table does not show (program end, stores
// cut to the capacity) on their own.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"
#include "run_programs.h"
#include "vm/mmu.h"

namespace tav {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The programs every runtime must run alike: one list of cases, the same
// expected lines on both targets. Program index, optimization line, target.
class RunsTable
    : public BasicRunTest,
      public ::testing::WithParamInterface<std::tuple<std::size_t, const char*, int64_t>> {};

TEST_P(RunsTable, ShowsItsLines) {
  const auto [index, optimize, target] = GetParam();
  const RunProgram& program = runPrograms()[index];
  expectRunShows(optimize, program.Source, target, program.Expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, RunsTable,
                         ::testing::Combine(::testing::Range<std::size_t>(0, runPrograms().size()),
                                            ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEREDUNDANT"),
                                            ::testing::Values(int64_t{2}, int64_t{3})),
                         [](const auto& info) {
                           const std::string o = std::get<1>(info.param);
                           return runPrograms()[std::get<0>(info.param)].Name +
                                  (o == "@OPTIMIZEOFF" ? "_Off" : "_Redundant") +
                                  (std::get<2>(info.param) == 3 ? "_QZ64" : "_VU24");
                         });

class Run65 : public BasicRunTest {};

// An empty program ends with the runtime's prompt on the first row and
// takes the queued key.
TEST_F(Run65, EmptyProgramEndsWithThePrompt) {
  const BasicRun r = compileAndRun({"PROGRAM EMPTY", "BEGIN", "END"}, 2);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran);
  ASSERT_EQ(r.Screen.size(), 1u) << joined(r.Screen) << r.Output;
  EXPECT_EQ(r.Screen[0].rfind(kRunEndPrompt, 0), 0u) << r.Screen[0];
  EXPECT_TRUE(r.Lines.empty());
  EXPECT_GT(r.Instructions, 0);
}

// A COMMAND program (at $8000) ends its run as a PROGRAM does, from its
// END and from EXITCOMMAND, and writes nothing at $1000.
TEST_F(Run65, CommandProgramEndsLikeAProgram) {
  for (const char* last : {"REM nothing more", "EXITCOMMAND"}) {
    const BasicRun r = compileAndRun({"COMMAND TOOL", "BEGIN", "PRINT \"TOOL\"", last, "END"}, 2);
    ASSERT_TRUE(r.Assembled) << r.Listing << r.AssemblyReport;
    EXPECT_TRUE(r.Ran);
    EXPECT_EQ(r.Lines, std::vector<std::string>{"TOOL"}) << last;
    ASSERT_FALSE(r.Screen.empty());
    EXPECT_EQ(r.Screen.back().rfind(kRunEndPrompt, 0), 0u);
    EXPECT_EQ(mmu_PeekByte(0x1000), 0);
  }
}

// A program that never ends is stopped by the watchdog, and the test that
// ran it fails instead of hanging.
TEST_F(Run65, EndlessProgramIsStopped) {
  bool ran = true;
  const auto endless = [&] {
    const BasicRun r = compileAndRun({"PROGRAM LOOP", "BEGIN", "1 GOTO 1", "END"}, 2, 500);
    ran = r.Ran;
  };
  EXPECT_NONFATAL_FAILURE(endless(), "did not end");
  EXPECT_FALSE(ran);
}

// A STRING store writes no byte behind the variable's capacity: the bytes
// after STRING(3) S keep their values.
TEST_F(Run65, StringStoreKeepsTheBytesBehindTheVariable) {
  const BasicRun r = compileAndRun({"PROGRAM FENCE", "STRING(3) S", "BYTE A,B", "BEGIN", "A=11", "B=22",
                                    "S=\"LONGER TEXT\"", "PRINT S;\" \";A;\" \";B", "END"},
                                   2);
  ASSERT_TRUE(r.Assembled) << r.Listing << r.AssemblyReport;
  EXPECT_EQ(r.Lines, std::vector<std::string>{"LON 11 22"});
}

}  // namespace
}  // namespace tav
