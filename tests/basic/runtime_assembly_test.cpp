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
  // Compiles the data file for the 65VU24 and assembles its .asm, with the
  // line extra after the runtime's include; the assembler's error count.
  int64_t compileAndAssemble(const std::string& file, const std::string& headerFolder, const std::string& extra) {
    const std::string source = readFile(std::string(TAVOLIA_TEST_DATA) + "/" + file);
    std::string text = source;
    for (char& c : text)
      if (c == '\n') c = '\r';
    CaptureOutput out;
    bas_SetStandardOptions(2);
    bas_Target = 2;
    asm_SetCPU("65VU24");
    asm_LibraryPath65x = libraryFolder();
    asm_LibraryPath68x = headerFolder;
    bas_OptPrinter = 0;
    bas_Compile(Text(text), (dir_ / "prog.bas").string(), 139);
    std::string listing;
    for (const Text& t : bas_SourceLines.Done) listing += t.Elements + "\n";
    EXPECT_EQ(bas_ErrorCount, 0) << listing;
    std::string assembly = readFile(dir_ / "prog.asm");
    const std::string include = "INS  Runtime65VU24.asm";
    const std::size_t at = assembly.find(include);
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

TEST_P(RuntimeAssembly, DataProgramAssemblesWithoutError) {
  EXPECT_EQ(compileAndAssemble(GetParam(), libraryFolder(), ""), 0);
}
INSTANTIATE_TEST_SUITE_P(Programs, RuntimeAssembly, ::testing::Values("structured.bas", "report.bas"));

TEST_F(RuntimeAssembly, SampleAssemblesWithItsTestModule) {
  EXPECT_EQ(compileAndAssemble("sample.bas", std::string(TAVOLIA_TEST_DATA) + "/runtime/",
                               "INS  SampleCalls65VU24.asm"),
            0);
}

}  // namespace
}  // namespace tav
