// The compiler driver: header and tail lines per target, the runtime header,
// the line loop, the .asm file and two compilations in a row.
#include <gtest/gtest.h>

#include "basic/driver.h"
#include "basic/state.h"
#include "basic_fixture.h"

namespace tav {
namespace {

const std::string col(9, ' ');

using DriverTest = BasicTest;

TEST_F(DriverTest, EmptyProgramOnEachTarget) {
  struct Case {
    int64_t target;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {2,
       {";        prog.asm\r", col + "ORG  $1000", col + "INS  Runtime65VU24.sym.asm\r", col + "JMPEXITTOSHELL",
        "\r" + col + "LBL  DATA", col + "LBL  ENDOFDATA\r", col + "LBL  STARTRUNTIME",
        col + "INS  Runtime65VU24.asm", "", col + "LBL  VAR", col + "EQU  ENDOFVAR,VAR+$0"}},
      {3,
       {";        prog.asm\r", col + "ORG  $10000", col + "INS  Runtime68QZ64.sym.asm\r", col + "JMPEXITTOSHELL",
        "\r" + col + "LBL  DATA", col + "LBL  ENDOFDATA\r", col + "LBL  STARTRUNTIME",
        col + "INS  Runtime68QZ64.asm", "", col + "LBL  VAR", col + "EQU  ENDOFVAR,VAR+$0",
        col + "EQU  ARRAY,ENDOFVAR", col + "EQU  ENDOFARRAY,ARRAY+0"}},
      {1,
       {";        prog.asm\r", col + "ORG  $1000", col + "EQU  IOBUFPRODOS,$BF00", col + "INS  Runtime65c02.sym.asm\r",
        col + "JMPEXITTOSHELL", "\r" + col + "LBL  DATA", col + "LBL  ENDOFDATA\r", col + "LBL  STARTRUNTIME",
        col + "INS  Runtime65c02.asm", "", col + "LBL  VAR", col + "EQU  ENDOFVAR,VAR+$0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    useTarget(c.target);
    bas_OptBasLines = 0;
    compileText(Text());
    EXPECT_EQ(bas_ErrorCount, 0);
    EXPECT_EQ(output(), c.lines);

    // With listing lines the runtime header's USES line is listed as "BAS  " alone.
    bas_OptBasLines = 1;
    compileText(Text());
    std::vector<std::string> withListing = c.lines;
    withListing.insert(withListing.begin() + (c.target == 1 ? 4 : 3), "BAS  ");
    EXPECT_EQ(output(), withListing);
  }
}

TEST_F(DriverTest, CommandProgramEndsWithTheJumpToItsStart) {
  for (int64_t target : {2, 3}) {
    useTarget(target);
    compile({"COMMAND C", "BEGIN", "END"});
    EXPECT_EQ(bas_ErrorCount, 0);
    const std::vector<std::string> all = output();
    // The 68QZ64 command stays at the program's start: $8000 lies below it.
    // The 65VU24's first instruction there lays out its stacks.
    std::vector<std::string> expected{"BAS  ",          "BAS  COMMAND C", col + "ORG  $8000", col + "JSR  RT.STACKINIT",
                                      col + "JMP  PROGRAM", "BAS  BEGIN",     col + "LBL  PROGRAM", "BAS  END"};
    if (target == 3)
      expected = {"BAS  ", "BAS  COMMAND C", col + "JMPPROGRAM", "BAS  BEGIN", col + "LBLPROGRAM", "BAS  END"};
    // The 65VU24 ends a COMMAND's run in its runtime before the jump (the
    // tail's own end too).
    if (target == 2) {
      for (const char* line : {"JSR  EXITTOSHELL", "JMP  $1000", "JSREXITTOSHELL"}) expected.push_back(col + line);
    } else {
      expected.push_back(col + "JMP$1000");
    }
    EXPECT_EQ(body(), expected);
    // The tail's jump is written compact on both targets.
    EXPECT_NE(std::find(all.begin(), all.end(), col + "JMP$1000"), all.end());
  }
}

TEST_F(DriverTest, OutputFileNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"prog.bas", "prog.asm"}, {"prog.BAS", "prog.asm"}, {"prog.Bas", "prog.asm"},
      {"prog", "prog.asm"},     {".bas", ".asm"},         {"bas", "bas.asm"},
      {"prog.txt", "prog.txt.asm"}};
  for (const auto& [source, asmName] : cases) EXPECT_EQ(bas_OutputFileName(source), asmName) << source;

  compile({"PROGRAM P", "BEGIN", "END"}, "prog.BAS");
  EXPECT_TRUE(exists("prog.asm"));
  EXPECT_EQ(output().front(), ";        prog.asm\r");
}

TEST_F(DriverTest, AssemblyFileIsUtf8JoinedWithCrWithoutFinalCr) {
  // The document's bytes stand for U+0000-U+00FF: "\xF6" is an o-umlaut.
  const bas_CompileResult ok = compile({"PROGRAM Gr\xF6\xDF" "e", "BEGIN", "END"});
  ASSERT_EQ(bas_ErrorCount, 0);
  const std::string file = readFile("prog.asm");
  EXPECT_EQ(file, texttostring(ok.Assembly));
  EXPECT_NE(file.find("BAS  PROGRAM Gr\xC3\xB6\xC3\x9F" "e"), std::string::npos);  // UTF-8
  EXPECT_NE(file.back(), '\r');
  std::string joined;
  for (const std::string& l : output()) joined += l + "\r";
  joined.pop_back();
  EXPECT_EQ(ok.Assembly.Elements, joined);
}

TEST_F(DriverTest, ErrorsLeaveAnOlderAssemblyFileUntouched) {
  writeFile("prog.asm", "old");
  const bas_CompileResult r = compile({"PROGRAM P", "BEGIN", "END", "END"});
  EXPECT_EQ(bas_ErrorCount, 1);
  EXPECT_TRUE(r.Assembly.empty());
  EXPECT_EQ(readFile("prog.asm"), "old");
  EXPECT_FALSE(bas_AssemblySaveFailed);
}

TEST_F(DriverTest, SaveOptionOffWritesNothing) {
  bas_OptAssemblySave = 0;
  const bas_CompileResult r = compile({"PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_FALSE(r.Assembly.empty());
  EXPECT_FALSE(exists("prog.asm"));
}

TEST_F(DriverTest, FailedWriteIsRecordedAndReported) {
  // A folder in the file's place cannot be replaced by the file.
  std::filesystem::create_directories(dir_ / "prog.asm");
  const bas_CompileResult r = compile({"PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_TRUE(bas_AssemblySaveFailed);
  EXPECT_NE(r.Report.Elements.find("*** Pelzar-Datei nicht gesichert: " + path("prog.asm") + "\r"), std::string::npos);
  bool said = false;
  for (const std::string& l : out_.lines()) said = said || l == "bas_Compile: Pelzar file not written: " + path("prog.asm");
  EXPECT_TRUE(said);

  // The next compilation starts without the flag.
  std::filesystem::remove_all(dir_ / "prog.asm");
  compile({"PROGRAM P", "BEGIN", "END"});
  EXPECT_FALSE(bas_AssemblySaveFailed);
}

TEST_F(DriverTest, BlankCommentAndListedOffLinesLeaveTheListing) {
  compile({"PROGRAM P", "", "   ' a comment", "// another", "LISTOFF", "10", "LISTON", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{"PROGRAM P", "BEGIN", "END"}));
  // Listed-off lines still compile; LISTON and LISTOFF get no listing line.
  EXPECT_EQ(body(), (std::vector<std::string>{"BAS  ", "BAS  PROGRAM P", col + "JSR  RT.STACKINIT", col + "JMP  PROGRAM",
                                               col + "LBL  LINE.10",
                                               "BAS  BEGIN", col + "LBL  PROGRAM", "BAS  END", col + "JMP  EXITTOSHELL"}));
}

TEST_F(DriverTest, ErrorLinesStayInTheListingEvenWhileListedOff) {
  compile({"LISTOFF", "BEGIN", "BEGIN", "LISTON"});
  EXPECT_EQ(bas_ErrorCount, 1);
  // The error block's closing line took the faulty line's place in the
  // removal, so the line and its error stay visible.
  EXPECT_EQ(listing(), (std::vector<std::string>{"BEGIN", "", "*** Fehler 105 - Duplicate BEGIN", "    Ausdr.: BEGIN",
                                                  "    Zeile : BEGIN", "            ^"}));
}

TEST_F(DriverTest, OptimizerFeedDropsCommentsAndBlankLinesAndKeepsListingLinesOnce) {
  bas_OptOptimize = 2;
  compile({"PROGRAM P", "BEGIN", "END", "END"});  // one error: no optimizer pass
  EXPECT_EQ(output().front(), ";        prog.asm\r");

  compile({"PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_EQ(output(), (std::vector<std::string>{
                          col + "ORG  $1000", col + "INS  Runtime65VU24.sym.asm", "BAS  PROGRAM P",
                          col + "JSR  RT.STACKINIT", col + "JMP  PROGRAM",
                          "BAS  BEGIN", col + "LBL  PROGRAM", "BAS  END", col + "JMP  EXITTOSHELL",
                          // the END's jump and the tail's: the second cannot be reached
                          col + "LBL  DATA", col + "LBL  ENDOFDATA", col + "LBL  STARTRUNTIME",
                          col + "INS  Runtime65VU24.asm", col + "LBL  VAR", col + "EQU  ENDOFVAR,VAR+$0"}));
}

TEST_F(DriverTest, RepeatedSourceTextIsListedAgain) {
  bas_OptOptimize = 2;
  compile({"PROGRAM P", "BEGIN", "PRINT 1", "PRINT 1", "END"});
  ASSERT_EQ(bas_ErrorCount, 0);
  int listed = 0;
  for (const std::string& l : output()) listed += l.rfind("BAS  PRINT 1", 0) == 0;
  EXPECT_EQ(listed, 2);
}

TEST_F(DriverTest, TwoCompilationsInARowAreIdentical) {
  const Text source = dataFile("skeleton.bas");
  writeFile("UNITA.bas", "UNIT\rDATA BYTE 1\r");
  bas_OptOptimize = 2;
  const bas_CompileResult first = compileText(source);
  const std::vector<std::string> firstListing = listing();
  const int64_t units = bas_StatUnits;
  const bas_CompileResult second = compileText(source);
  EXPECT_EQ(first.Assembly, second.Assembly);
  EXPECT_EQ(firstListing, listing());
  EXPECT_EQ(units, bas_StatUnits);
  EXPECT_GT(units, 0);
  EXPECT_EQ(bas_StatData, source.size());
  // The statistics differ at most in the duration line.
  auto withoutDuration = [](std::string s) {
    std::size_t at = s.find("Corvanic Dauer");
    return s.erase(at, s.find('\r', at) - at);
  };
  EXPECT_EQ(withoutDuration(first.Statistics.Elements), withoutDuration(second.Statistics.Elements));
}

}  // namespace
}  // namespace tav
