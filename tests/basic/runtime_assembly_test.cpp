// The test suite's whole programs, compiled for the 65VU24, assemble with no
// error against the runtime library: every routine their lines call is
// there. The sample program calls five routines of its test header, which
// a small module of the test data defines (SampleCalls65VU24.asm).
#include <gtest/gtest.h>

#include <string>

#include "run_harness.h"

namespace tav {
namespace {

class RuntimeAssembly : public BasicRunTest, public ::testing::WithParamInterface<const char*> {
 protected:
  int64_t compileAndAssemble(const std::string& file, const std::string& headerFolder, const std::string& extra) {
    return compileAndAssembleFile(2, file, headerFolder, extra);
  }
};

TEST_P(RuntimeAssembly, DataProgramAssemblesWithoutError) {
  EXPECT_EQ(compileAndAssemble(GetParam(), libraryFolder(), ""), 0);
}
INSTANTIATE_TEST_SUITE_P(Programs, RuntimeAssembly, ::testing::Values("structured.bas", "report.bas"));

// Every module of the runtime, called or not, assembles: the whole library
// with all its modules switched on (among them every MULn.INTEGER of the
// STRING element sizes).
TEST_F(RuntimeAssembly, EveryRoutineAssembles) {
  const std::string report = assembleWholeRuntime("CPU 65VU24\rORG $1000\rINS Runtime65VU24.sym.asm\rJMP EXITTOSHELL\r",
                                                  "Runtime65VU24.asm", "LBL VAR\rEQU ENDOFVAR,VAR+$10\r");
  EXPECT_EQ(asm_ErrorCount, 0) << report;
  // An uncalled module's code is in the listing: the modules were on.
  EXPECT_NE(report.find("MUL137.INTEGER"), std::string::npos) << report;
}

TEST_F(RuntimeAssembly, SampleAssemblesWithItsTestModule) {
  EXPECT_EQ(compileAndAssemble("sample.bas", std::string(TAVOLIA_TEST_DATA) + "/runtime/",
                               "INS  SampleCalls65VU24.asm"),
            0);
}

}  // namespace
}  // namespace tav
