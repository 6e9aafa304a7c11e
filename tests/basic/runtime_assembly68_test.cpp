// The test suite's whole programs, compiled for the 68QZ64, assemble with
// no error against the runtime library: every routine their lines call is
// there. The sample program calls five routines of its test header, which
// a small module of the test data defines (SampleCalls68QZ64.asm).
#include <gtest/gtest.h>

#include <string>

#include "run_harness.h"

namespace tav {
namespace {

class RuntimeAssembly68 : public BasicRunTest, public ::testing::WithParamInterface<const char*> {
 protected:
  int64_t compileAndAssemble(const std::string& file, const std::string& headerFolder, const std::string& extra) {
    return compileAndAssembleFile(3, file, headerFolder, extra);
  }
};

TEST_P(RuntimeAssembly68, DataProgramAssemblesWithoutError) {
  EXPECT_EQ(compileAndAssemble(GetParam(), libraryFolder(), ""), 0);
}
INSTANTIATE_TEST_SUITE_P(Programs, RuntimeAssembly68, ::testing::Values("structured.bas", "report.bas"));

// Every module of the runtime, called or not, assembles: the whole library
// with all its modules switched on, in the frame a program gives it.
TEST_F(RuntimeAssembly68, EveryRoutineAssembles) {
  const std::string report = assembleWholeRuntime(
      "CPU 68QZ64\rORG $10000\rINS Runtime68QZ64.sym.asm\rJMP EXITTOSHELL\r", "Runtime68QZ64.asm",
      "LBL VAR\rEQU ENDOFVAR,VAR+$10\rEQU ARRAY,ENDOFVAR\rEQU ENDOFARRAY,ARRAY+0\r");
  EXPECT_EQ(asm_ErrorCount, 0) << report;
  // An uncalled module's code is in the listing: the modules were on.
  EXPECT_NE(report.find("LSL.X"), std::string::npos) << report;
}

TEST_F(RuntimeAssembly68, SampleAssemblesWithItsTestModule) {
  EXPECT_EQ(compileAndAssemble("sample.bas", std::string(TAVOLIA_TEST_DATA) + "/runtime/",
                               "INS  SampleCalls68QZ64.asm"),
            0);
}

}  // namespace
}  // namespace tav
