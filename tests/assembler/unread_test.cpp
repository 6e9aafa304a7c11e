// A run whose report nobody reads (asm_ReportWanted clear, the build-time
// assembler) lays out no listing but must still come to the same object,
// error count and statistics as a run with its report, forward references,
// linker errors and includes alike; and source lines are cut at every CR
// and LF as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "tools/diag.h"

namespace tav {
namespace {

// Assembles each sample source twice, with and without a wanted report, and compares what both
// runs leave behind. The helper assemble gathers error count, object text, statistics and report
// into one Outcome, which the parameterized test checks field by field. A further test pins error
// counts for chosen samples, so that the comparison covers failing as well as clean runs. The last
// two tests call asm_ResetRun and asm_AddSourceLines directly to check how text is cut into lines
// and which file each line belongs to.
struct Outcome {
  int64_t Errors;
  std::string Object;
  std::string Statistics;  // without the duration line
  std::string Report;
};

// The settings follow asm_ResetDefaults because that call restores the options and would undo
// them.
Outcome assemble(const std::string& source, bool reportWanted) {
  CaptureOutput quiet;
  asm_ResetDefaults();
  asm_OptPrinter = 0;
  asm_OptBinarySave = 0;
  asm_ReportWanted = reportWanted;
  const asm_AssembleResult r = asm_Assemble(Text(source), "/nowhere/unread.asm", 139);
  std::string statistics;
  std::size_t from = 0;
  const std::string& s = r.Statistics.Elements;
  // With no final CR, end becomes the size and from passes it, which ends the loop: for "A\rB"
  // from goes 0, 2, 4.
  while (from < s.size()) {
    std::size_t end = s.find('\r', from);
    if (end == std::string::npos) end = s.size();
    const std::string line = s.substr(from, end - from);
    // The duration varies from run to run and would make equal runs look different.
    if (!line.starts_with("Pelzar Dauer")) statistics += line + "\n";
    from = end + 1;
  }
  return {asm_ErrorCount, r.ObjectText.Elements, statistics, r.Report.Elements};
}

struct Case {
  const char* Name;
  const char* Source;
};

// TheCasesCoverFailuresAndSuccesses picks rows by index, so a new row belongs at the end. The
// names become test names and must be unique, of letters, digits and underscores.
const Case kCases[] = {
    {"BranchesAndZeroPageConstants",
     "CPU 65816\rORG $12000\rLBL A\rLDX Z\rBEQ F\rLDA $123456\rBNE A\rLBL F\rEQU Z,$12\r"
     "ORG $13000\rSTA Z,X\rBRA A2\rLBL A2\r"},
    {"DataMacrosAndStrings",
     "CPU 65VU24\rORG $1000\rDCW F,F+1\rDCB <F,>F\rLDI W\rSTR \"ab;c\"\rLBL F\rEQU W,$1234\r"},
    {"LinkerErrors",
     "CPU 65816\rORG $1000\rLDA #BIG\rJMP NONE\rBNE FAR\rDSB 0,300\rLBL FAR\rEQU BIG,$123456\r"},
    {"LineErrorsAndMetaCommands",
     "@LISTOFF\rCPU 65816\rORG $1000\rXYZ 1\rLDA F\rORG $10\r@NONSENSE\rLBL F\rLBL F\r@LISTON\r"},
    {"SixtyEightQZ64",
     "CPU 68QZ64\rORG $1000\rMOVE.L #F,R0\rBRA F\rDCD.L F\rLBL F\rNOP\rJMP NONE\r"},
    // Data lines whose bytes fill the listing's byte field, forward at both ends.
    {"LongDataLines68",
     "CPU 68QZ64\r@UNRESOLVED16\rORG $1000\rDCB <F,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,>F\r"
     "DCW F,2,3,4,5,6,7,8,9,F\rEQU F,$ABCD\r"},
    {"ModulesOnlyWhenCalled",
     "CPU 6502\rORG $1000\rJSR SUB\rMDL UNUSED\rNOP\rMDE\rMDL SUB\rRTS\rMDE\r"},
    {"ModulesNestedOrLeftOpen",
     "CPU 6502\rORG $1000\rJSR SUB\rMDL UNUSED\rMDL INNER\rMDE INNER\rMDL SUB\rRTS\rMDE SUB\rMDL OPEN\rNOP\r"},
    {"PastTheTopAndMacrosThe6502Lacks",
     "CPU 6502\rORG $FFFFFC\rPHI.W\rLDI.W #1\rDCB 1,2\rNOP\r"},
};

class Unread : public ::testing::TestWithParam<Case> {};

TEST_P(Unread, SameObjectErrorsAndStatisticsWithoutAListing) {
  const Outcome read = assemble(GetParam().Source, true);
  const Outcome unread = assemble(GetParam().Source, false);
  EXPECT_EQ(unread.Errors, read.Errors);
  EXPECT_EQ(unread.Object, read.Object);
  EXPECT_EQ(unread.Statistics, read.Statistics);
  // The two reports must differ in this way, or the equalities above would compare two runs of the
  // same kind.
  EXPECT_FALSE(read.Report.empty());
  EXPECT_TRUE(unread.Report.empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, Unread, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Unread, TheCasesCoverFailuresAndSuccesses) {
  EXPECT_EQ(assemble(kCases[0].Source, false).Errors, 0);
  EXPECT_GT(assemble(kCases[2].Source, false).Errors, 0);
  EXPECT_GT(assemble(kCases[3].Source, false).Errors, 0);
  // One error is for MDL INNER inside the skipped UNUSED, the other for OPEN, which has no MDE.
  EXPECT_EQ(assemble(kCases[7].Source, false).Errors, 2);
  // PHI.W fails on the 6502 and stores nothing, LDI.W #1 fills the four bytes $FFFFFC to $FFFFFF,
  // then DCB and NOP each lie past the top: three errors.
  EXPECT_EQ(assemble(kCases[8].Source, false).Errors, 3);
}

TEST(SourceLines, EveryCrAndLfEndsALine) {
  // CR LF counts as two line ends, hence the empty line after "a"; the final "d" needs no end to
  // count.
  asm_ResetRun(Text("a\r\nb\rc\n\nd"), "", 139);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < asm_SourceLines.size(); ++i) lines.emplace_back(asm_SourceLineText(i));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b", "c", "", "d"}));
  asm_ResetRun(Text("x\r"), "", 139);
  EXPECT_EQ(asm_SourceLines.size(), 1u);
  asm_ResetRun(Text(), "", 139);
  EXPECT_TRUE(asm_SourceLines.empty());
}

TEST(SourceLines, IncludedFilesKeepTheirOwnLines) {
  // Files without a last line end, an empty one, one of only a line end.
  asm_ResetRun(Text("a\rbb"), "", 139);
  for (const char* contents : {"", "x\ny\n", "\r", "zz"}) {
    // The main source is file 0, so these become files 1 to 4. The entry must be in the list
    // before asm_AddSourceLines is given its index.
    asm_SourceFiles.push_back({"", 0, 1, std::make_shared<const std::string>(contents)});
    asm_AddSourceLines(static_cast<int32_t>(asm_SourceFiles.size() - 1));
  }
  std::vector<std::pair<std::string, int32_t>> lines;
  for (std::size_t i = 0; i < asm_SourceLines.size(); ++i)
    lines.emplace_back(asm_SourceLineText(i), asm_SourceLineFile(i));
  // File 1 is empty and adds no line, so the numbers jump from 0 to 2, while the lone CR of file 3
  // gives one empty line.
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, int32_t>>{
                       {"a", 0}, {"bb", 0}, {"x", 2}, {"y", 2}, {"", 3}, {"zz", 4}}));
  // An index one past the last line yields empty text.
  EXPECT_EQ(asm_SourceLineText(asm_SourceLines.size()), "");
}

}  // namespace
}  // namespace tav
