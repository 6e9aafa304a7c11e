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
  // Compiles the data file for the 68QZ64 (its USES found in headerFolder)
  // and assembles its .asm, with the line extra after the runtime's
  // include; the assembler's error count.
  int64_t compileAndAssemble(const std::string& file, const std::string& headerFolder, const std::string& extra) {
    std::string text = readFile(std::string(TAVOLIA_TEST_DATA) + "/" + file);
    for (char& c : text)
      if (c == '\n') c = '\r';
    CaptureOutput out;
    bas_SetStandardOptions(3);
    bas_Target = 3;
    asm_SetCPU("68QZ64");
    asm_LibraryPath65x = libraryFolder();  // the assembler's includes
    asm_LibraryPath68x = headerFolder;
    bas_OptPrinter = 0;
    bas_Compile(Text(text), (dir_ / "prog.bas").string(), 139);
    std::string listing;
    for (const Text& t : bas_SourceLines.Done) listing += t.Elements + "\n";
    EXPECT_EQ(bas_ErrorCount, 0) << listing;
    std::string assembly = readFile(dir_ / "prog.asm");
    // The include's line; the optimizer's writer leaves it without blanks.
    const std::string include = "Runtime68QZ64.asm";
    const std::size_t at = assembly.rfind(include);
    EXPECT_NE(at, std::string::npos);
    if (!extra.empty() && at != std::string::npos)
      assembly.insert(at + include.size(), "\r" + std::string(9, ' ') + extra);
    asm_OptPrinter = 0;
    asm_OptBinarySave = 0;
    const asm_AssembleResult r = asm_Assemble(Text(assembly), (dir_ / "prog.asm").string(), 139);
    std::string report = r.Report.Elements;
    for (char& c : report)
      if (c == '\r') c = '\n';
    if (asm_ErrorCount != 0) ADD_FAILURE() << report;
    return asm_ErrorCount;
  }
};

TEST_P(RuntimeAssembly68, DataProgramAssemblesWithoutError) {
  EXPECT_EQ(compileAndAssemble(GetParam(), libraryFolder(), ""), 0);
}
INSTANTIATE_TEST_SUITE_P(Programs, RuntimeAssembly68, ::testing::Values("structured.bas", "report.bas"));

// Every module of the runtime, called or not, assembles: the whole library
// with all its modules switched on, in the frame a program gives it.
TEST_F(RuntimeAssembly68, EveryRoutineAssembles) {
  const std::string source = "CPU 68QZ64\rORG $10000\rINS Runtime68QZ64.sym.asm\rJMP EXITTOSHELL\r@MODULESON\r"
                             "INS Runtime68QZ64.asm\rLBL VAR\rEQU ENDOFVAR,VAR+$10\rEQU ARRAY,ENDOFVAR\r"
                             "EQU ENDOFARRAY,ARRAY+0\r";
  CaptureOutput out;
  asm_ResetDefaults();
  asm_LibraryPath65x = libraryFolder();
  asm_LibraryPath68x = libraryFolder();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 0;
  const asm_AssembleResult r = asm_Assemble(Text(source), (dir_ / "all.asm").string(), 139);
  std::string report = r.Report.Elements;
  for (char& c : report)
    if (c == '\r') c = '\n';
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
