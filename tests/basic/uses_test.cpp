// USES: the library search, the inserted lines, the missing file, cycles
// and depth, and the byte counts of the statistics.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "assembler/state.h"
#include "basic/state.h"
#include "basic_fixture.h"
#include "tests/asuser.h"
#include "tests/fifo_guard.h"
#include "tests/memory_limited_child.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "vm/filesystem.h"

namespace tav {
namespace {

class UsesTest : public BasicTest {
 protected:
  int count(const std::string& line) {
    const std::vector<std::string> l = listing();
    return static_cast<int>(std::count(l.begin(), l.end(), line));
  }
};

// The file system's root (the person's data folder, where programs save
// their own units) comes before the installed libraries.
TEST_F(UsesTest, SearchOrderFromThe68QZ64FolderToTheSourceFolderThenWithBas) {
  asm_LibraryPath68x = folder() + "l68/";
  asm_LibraryPath65x = folder() + "l65/";
  const std::string savedRoot = FSRootFolder;
  FSRootFolder = folder() + "root/";
  for (const char* dir : {"l68/CorvanicLibrary", "l65/CorvanicLibrary", "root"})
    std::filesystem::create_directories(dir_ / dir);
  writeFile("l68/Runtime65VU24.hdr.bas", "");
  const std::vector<std::string> order = {
      "root/LIB", "l68/LIB", "l68/CorvanicLibrary/LIB", "l65/LIB", "l65/CorvanicLibrary/LIB", "LIB",
      "root/LIB.bas", "l68/LIB.bas", "l68/CorvanicLibrary/LIB.bas", "l65/LIB.bas", "l65/CorvanicLibrary/LIB.bas",
      "LIB.bas"};
  for (std::size_t i = 0; i < order.size(); ++i) writeFile(order[i], "W" + std::to_string(i) + ":\r");
  // A folder of that name is no candidate.
  std::filesystem::create_directories(dir_ / "l68" / "DIR");
  for (std::size_t i = 0; i < order.size(); ++i) {
    compile({"USES LIB"});
    EXPECT_EQ(bas_ErrorCount, 0);
    EXPECT_EQ(listing(), (std::vector<std::string>{"USES LIB", "W" + std::to_string(i) + ":"})) << order[i];
    std::filesystem::remove(dir_ / order[i]);
  }
  compile({"USES LIB"});
  FSRootFolder = savedRoot;
  EXPECT_EQ(errors(), std::vector<int64_t>{126});
}

// Only a regular file is a library: a device or a pipe (which would be read
// without end) is not found, at once, and the search goes on to the next
// place.
TEST_F(UsesTest, DevicesAndPipesAreNotFound) {
  asm_LibraryPath68x = folder() + "l68/";
  asm_LibraryPath65x = folder() + "l65/";
  const std::string savedRoot = FSRootFolder;
  FSRootFolder = folder() + "root/";
  for (const char* dir : {"l68", "root"}) std::filesystem::create_directories(dir_ / dir);
  writeFile("l68/Runtime65VU24.hdr.bas", "");
  testing::FifoGuard pipe(path("root/PIPED"));
  ASSERT_TRUE(pipe.Made());
  for (const std::string& name : {std::string("/dev/null"), std::string("PIPED"), path("root/PIPED")}) {
    SCOPED_TRACE(name);
    out_.clear();
    compile({"USES " + name});
    EXPECT_EQ(errors(), std::vector<int64_t>{126});
    const std::vector<std::string> lines = out_.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "USES-Path not found: '" + name + "'."), lines.end());
  }
  writeFile("l68/PIPED", "P:\r");
  compile({"USES PIPED"});
  FSRootFolder = savedRoot;
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{"USES PIPED", "P:"}));
  EXPECT_FALSE(pipe.Fired()) << "USES waited on the pipe";
}

// A library larger than any source (64 MiB), the runtime header included,
// is refused before any of it is read: error 126 naming it as written and
// the cause in the listing (what the desktop shows), and a line naming the
// file in full.
// Sparse files, so the sizes cost no disk; each compile runs in a child with
// little memory, where a reader that took the file in would die of
// std::bad_alloc.
TEST_F(UsesTest, LibrariesLargerThanASourceAreRefusedBeforeTheyAreRead) {
  struct Row {
    std::string file;  // made sparse, of `size` bytes
    std::uintmax_t size;
    std::vector<std::string> program;
    std::string written;  // the name as the USES line gives it
  };
  const std::vector<Row> rows = {
      {"lib/OVER.bas", kSourceFileLimit + 1, {"USES OVER", "BEGIN", "END"}, "OVER"},
      {"huge.bas", std::uintmax_t{3} << 30, {"USES " + path("huge.bas"), "BEGIN", "END"}, path("huge.bas")},
      {"lib/Runtime65VU24.hdr.bas", std::uintmax_t{3} << 30, {"PROGRAM P", "BEGIN", "END"}, "Runtime65VU24.hdr.bas"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    writeFile(r.file, "");
    if (::truncate(path(r.file).c_str(), static_cast<off_t>(r.size)) != 0)
      GTEST_SKIP() << "the temporary folder takes no file of " << r.size << " bytes";
    const testing::LimitedOutcome outcome = testing::runWithLittleMemory([&]() -> std::string {
      out_.clear();
      std::string source;
      for (const std::string& l : r.program) source += l + "\r";
      compileText(Text(source));
      std::string report;
      if (errors() != std::vector<int64_t>{126}) report += "errors other than one 126; ";
      if (count("*** Fehler 126 - USES Library File could not be read: " + r.written + " (over 64 MiB)") != 1)
        report += "the listing does not say why; ";
      const std::string said = "USES-Path is too large (over 64 MiB): '" + path(r.file) + "'.";
      const std::vector<std::string> lines = out_.lines();
      if (std::find(lines.begin(), lines.end(), said) == lines.end()) report += "no line: " + said;
      return report;
    });
    EXPECT_TRUE(outcome.Passed) << outcome.Report;
    std::filesystem::remove(dir_ / r.file);
  }
}

// A library that is found but may not be read is error 126 naming it as
// written and the cause, never an empty library; the reader's line names
// the file in full. The runtime header likewise. Run as an ordinary user,
// whom the permission bits stop.
TEST_F(UsesTest, ALibraryThatMayNotBeReadIsError126SayingWhy) {
  writeFile("lib/SECRET.bas", "PROCEDURE HIDDEN\r");
  ::chmod(path("lib/SECRET.bas").c_str(), 0);
  ::chmod(path("lib/Runtime68QZ64.hdr.bas").c_str(), 0);
  EXPECT_EQ(testing::asOrdinaryUser(folder(), [&]() -> std::string {
              std::string bad;
              struct Case {
                int64_t target;
                std::vector<std::string> program;
                std::string written;
                std::string file;
              };
              for (const Case& c : {Case{2, {"USES SECRET", "BEGIN", "END"}, "SECRET", "lib/SECRET.bas"},
                                    Case{3, {"PROGRAM P", "BEGIN", "END"}, "Runtime68QZ64.hdr.bas",
                                         "lib/Runtime68QZ64.hdr.bas"}}) {
                useTarget(c.target);
                out_.clear();
                std::string source;
                for (const std::string& l : c.program) source += l + "\r";
                compileText(Text(source));
                if (errors() != std::vector<int64_t>{126}) bad += c.written + ": errors other than one 126; ";
                if (count("*** Fehler 126 - USES Library File could not be read: " + c.written +
                          " (Permission denied)") != 1)
                  bad += c.written + ": the listing does not say why; ";
                const std::vector<std::string> lines = out_.lines();
                const std::string said = "getstringfromheldfile: Error #" + hosterrordescription(EACCES, path(c.file));
                if (std::find(lines.begin(), lines.end(), said) == lines.end()) bad += "no line: " + said + "; ";
              }
              return bad;
            }),
            "");
}

TEST_F(UsesTest, AnAbsoluteNameIsTakenAsItIs) {
  writeFile("elsewhere.txt", "E:\r");
  compile({"USES " + path("elsewhere.txt")});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{"USES " + path("elsewhere.txt"), "E:"}));
}

TEST_F(UsesTest, LibraryLinesCompileRightAfterTheUsesLine) {
  writeFile("UNITX.bas", "UNIT\rDATA BYTE 9\rINNER:\r");
  compile({"USES UNITX", "OUTER:", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{"USES UNITX", "UNIT", "DATA BYTE 9", "INNER:", "OUTER:", "BEGIN", "END"}));
  EXPECT_EQ(bas_DataLines, std::vector<Text>{Text("DCB  9")});
}

TEST_F(UsesTest, MissingLibraryIsError126WithItsCaretAndADiagnosticLine) {
  compile({"USES NOPE", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 1);
  EXPECT_EQ(listing(), (std::vector<std::string>{"USES NOPE", "", "*** Fehler 126 - USES Library File not found",
                                                  "    Ausdr.: USESNOPE", "    Zeile : USESNOPE",
                                                  std::string(16, ' ') + "^", "", "BEGIN", "END"}));
  const std::vector<std::string> lines = out_.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "USES-Path not found: 'NOPE'."), lines.end());
  EXPECT_FALSE(exists("prog.asm"));
}

TEST_F(UsesTest, MissingRuntimeHeaderHeadsTheListing) {
  std::filesystem::remove(dir_ / "lib" / "Runtime65VU24.hdr.bas");
  compile({"PROGRAM P", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 1);
  const std::vector<std::string> l = listing();
  ASSERT_GE(l.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 7),
            (std::vector<std::string>{"", "*** Fehler 126 - USES Library File not found",
                                      "    Ausdr.: USESRuntime65VU24.hdr.bas", "    Zeile : USESRuntime65VU24.hdr.bas",
                                      std::string(16, ' ') + "^", "", "PROGRAM P"}));
  const std::vector<std::string> lines = out_.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "USES-Path not found: 'Runtime65VU24.hdr.bas'."), lines.end());
  EXPECT_FALSE(exists("prog.asm"));
}

TEST_F(UsesTest, CyclesAreError125AndInsertNothing) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    int labels;  // library labels compiled
  };
  const std::vector<Case> cases = {
      {{{"A.bas", "A1:\rUSES A\r"}}, 1},
      {{{"A.bas", "A1:\rUSES B\r"}, {"B.bas", "B1:\rUSES A.bas\r"}}, 2},
      {{{"A.bas", "USES B\rA1:\r"}, {"B.bas", "USES C\rB1:\r"}, {"C.bas", "USES A\rC1:\r"}}, 3},
  };
  for (const Case& c : cases) {
    for (const auto& [name, text] : c.files) writeFile(name, text);
    compile({"USES A", "BEGIN", "END"});
    EXPECT_EQ(errors(), std::vector<int64_t>{125}) << c.files.size();
    EXPECT_EQ(count("A1:") + count("B1:") + count("C1:"), c.labels);
    EXPECT_EQ(count("END"), 1);
  }
}

TEST_F(UsesTest, TheSameLibraryTwiceInARowIsNoCycle) {
  writeFile("U.bas", "U1:\r");
  writeFile("V.bas", "USES U\rUSES U\r");
  compile({"USES V", "USES U", "BEGIN", "END"});
  // Compiled three times: the label's second and third definition are
  // refused as such, not as a cycle.
  EXPECT_EQ(errors(), (std::vector<int64_t>{171, 171}));
  EXPECT_EQ(count("U1:"), 3);
}

TEST_F(UsesTest, SixteenLevelsDeepAndNoDeeper) {
  for (int n = 1; n <= 17; ++n)
    writeFile("L" + std::to_string(n) + ".bas", "USES L" + std::to_string(n + 1) + "\rK" + std::to_string(n) + ":\r");
  writeFile("L18.bas", "K18:\r");
  compile({"USES L1", "BEGIN", "END"});
  EXPECT_EQ(errors(), std::vector<int64_t>{125});
  EXPECT_EQ(count("K16:"), 1);
  EXPECT_EQ(count("K17:"), 0);
  EXPECT_EQ(count("K1:"), 1);
}

TEST_F(UsesTest, RuntimeHeadersAndUnitsAreCountedApart) {
  writeFile("lib/Runtime65VU24.hdr.bas", "' runtime\r");
  writeFile("UNITA.bas", "UNIT\r");
  writeFile("Runtime2.hdr.bas", "' x\r");
  compile({"USES UNITA", "USES Runtime2.hdr.bas", "USES Runtime2.hdr", "BEGIN", "END"});
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_EQ(bas_StatHeader, 10 + 4);   // the name as written decides
  EXPECT_EQ(bas_StatUnits, 5 + 4);
}

}  // namespace
}  // namespace tav
