// The driver: directives, includes, modules, meta-commands, the error block
// of a line and the object file.
#include "assembler/driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembler/hooks.h"
#include "assembler/metacommands.h"
#include "assembler/object.h"
#include "assembler/symbols.h"
#include "assembler_testing.h"
#include "tests/asuser.h"
#include "tests/fifo_guard.h"
#include "tests/memory_limited_child.h"
#include "tools/diag.h"
#include "tools/hostfiles.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "vm/filesystem.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using asmtest::fields;
using asmtest::memory;

// A source of lines joined with CR.
Text source(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r";
  return Text(s);
}

asm_AssembleResult assemble(const std::vector<std::string>& lines, const std::string& path = "/nowhere/t.asm") {
  return asm_Assemble(source(lines), path, 139);
}

// The run's listing: the report's listing section without its title (the
// tests switch the symbol and statistics sections off).
std::vector<Text> run() {
  std::vector<Text> out;
  for (std::size_t i = 2; i < asm_ListingLines.size(); ++i) out.emplace_back(asm_ListingLines[i]);
  return out;
}

std::vector<std::string> listed() {
  std::vector<std::string> out;
  for (const Text& e : run()) out.push_back(fields(e));
  return out;
}

// The error lines of the listing ("*** ...: line").
std::vector<std::string> errors() {
  std::vector<std::string> out;
  for (const std::string& e : asm_ListingLines)
    if (e.starts_with("***")) out.emplace_back(e);
  return out;
}

class TempDir {
 public:
  TempDir() {
    path_ = folder_.path().string() + "/";
  }
  const std::string& path() const { return path_; }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ + name, std::ios::binary) << text;
    return path_ + name;
  }

 private:
  testing::TempFolder folder_{"tavolia-pelzar"};
  std::string path_;
};

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    asmtest::machine(true);
    asm_OptSymbols = 0;
    asm_OptStatistic = 0;
  }
  void TearDown() override {
    asm_CPUDirective = asm_CPUDirectiveCommand;
    asm_LinkerPass = asm_Linker;
  }
  CaptureOutput out_;
};

TEST_F(Driver, OrgFillsGapsAndRefusesToGoBack) {
  assemble({"ORG $1000", "DCB 1,2", "ORG $1004", "ORG $0FFF", "ORG $1010", "DCB 3"});
  EXPECT_EQ(memory(0x1000, 4), "01 02 00 00");
  EXPECT_EQ(memory(0x1004, 13), "00 00 00 00 00 00 00 00 00 00 00 00 03");
  const std::vector<std::string> l = listed();
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "0: | ORG 1000");
  EXPECT_EQ(l[2], "1002: 00 00 | DSD.B 00,2");
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Error: ORG must be >= current address ($1004): ORG$0FFF"});
  EXPECT_NE(std::find(l.begin(), l.end(), "1004: 00 (12 Bytes) | DSD.B 00,C"), l.end());
  EXPECT_EQ(asm_StartAddress, 0x1000);
  EXPECT_EQ(asm_LocationCounter, 0x1011);
}

TEST_F(Driver, OrgBeforeCodeMovesTheStartAlsoDownward) {
  assemble({"ORG $2000", "ORG $1000", "DCB 7"});
  EXPECT_EQ(asm_StartAddress, 0x1000);
  EXPECT_EQ(memory(0x1000, 1), "07");
  assemble({"DCB 9"});
  EXPECT_EQ(asm_StartAddress, 0);
  EXPECT_EQ(memory(0, 1), "09");
}

TEST_F(Driver, OrgGapsThatWouldFillTooMuchAreErrors) {
  assemble({"ORG $1000", "DCB 1", "ORG $FFFFFFF0", "DCB 2"});
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "*** Error: ORG gap of $FFFFEFEF bytes exceeds the memory ($4000000 bytes): ORG$FFFFFFF0"});
  EXPECT_EQ(asm_LocationCounter, 0x1002);
  asmtest::machine(false);
  assemble({"ORG $FFFFFFFE", "DCB 1", "ORG $100000002"});
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "*** Error: ORG gap lies beyond the address space ($FFFFFFFF): ORG$100000002"});
}

TEST_F(Driver, SymbolsAndTheirDuplicates) {
  assemble({"EQU A=5", "EQU A,5", "EQU A,6", "LBL HERE", "DCB 0", "LBL HERE", "EQU B,LATER",
            "LBL " + std::string(40, 'L')});
  EXPECT_EQ(asm_FindSymbol("A").Value, 5);
  EXPECT_EQ(asm_FindSymbol("HERE").Value, 0);
  EXPECT_EQ(asm_FindSymbol("B").Value, 0xFFFF);  // defined with the placeholder
  EXPECT_EQ(asm_FindSymbol(std::string(31, 'L')).Index, 3);
  EXPECT_EQ(asm_FindSymbol(std::string(40, 'L')).Index, -1);
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "*** Error: Duplicate symbol (with different value): EQUA,6",
                          "*** Error: Duplicate label (with different value): LBLHERE",
                          "*** Symbol could not be resolved: EQUB,LATER",
                      }));
  EXPECT_EQ(asm_ErrorCount, 3);
  EXPECT_EQ(listed()[0], "0: | EQU A,5");
  EXPECT_EQ(listed()[1], "0: |");  // the repeated definition adds nothing
}

TEST_F(Driver, CommentsAndQuotes) {
  assemble({"BCH \"a;b\" ; comment", "BCH \"c'd\" ' comment", "BCH \"e//f\" // comment", "DCB 8/2"});
  EXPECT_EQ(memory(0, 11), "61 3B 62 63 27 64 65 2F 2F 66 04");
  EXPECT_EQ(asm_ErrorCount, 0);
}

std::string lastCPU;
std::string fakeCPU(const std::string& name) {
  lastCPU = name;
  return name == "6510" ? "*** Error: CPU-type unknown" : "";
}

TEST_F(Driver, CpuDirective) {
  assemble({"CPU 65c02", "CPU 6510", "CPU X"});
  EXPECT_EQ(listed()[0], "0: | CPU 65C02");
  EXPECT_EQ(asm_CPUName.Elements, "65c02");
  // "CPU X" is no directive: an instruction the 65 family does not know.
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "*** Error: CPU-type unknown: CPU6510",
                          "*** Error: Unknown mnemonic: CPUX",
                      }));
  // The directive reaches whatever the hook holds.
  const asm_CPUDirectiveFunction saved = asm_CPUDirective;
  asm_CPUDirective = fakeCPU;
  assemble({"CPU 6510"});
  asm_CPUDirective = saved;
  EXPECT_EQ(lastCPU, "6510");
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Error: CPU-type unknown: CPU6510"});
}

TEST_F(Driver, ErrorBlockOfALine) {
  assemble({"DCB 1,300", "@BOGUS"});
  const std::vector<Text> asm_ListingLines = run();
  ASSERT_EQ(asm_ListingLines.size(), 9u);
  // Listed once with its source split, once with the cleaned line.
  EXPECT_EQ(asm_ListingLines[0].Elements.substr(100), "// DCB 1,300");
  EXPECT_EQ(asm_ListingLines[1].Elements.substr(100), "// DCB1,300");
  EXPECT_EQ(fields(asm_ListingLines[1]), "0: |");  // a data statement's own element stands apart
  EXPECT_EQ(asm_ListingLines[2].Elements, "");
  EXPECT_EQ(asm_ListingLines[3].Elements,
            "*** Error: DCD.B parameter must be in byte-range (0...255): DCB1,300");
  EXPECT_EQ(asm_ListingLines[4].Elements, "");
  // A meta-command has no listing line; its block starts at the comment column.
  EXPECT_EQ(asm_ListingLines[5].Elements, std::string(100, ' ') + "// @BOGUS");
  EXPECT_EQ(asm_ListingLines[7].Elements, "*** Error: Illegal meta-command: BOGUS: @BOGUS");
}

TEST_F(Driver, BytesTakenAfterAnErrorShowAsFFInTheErrorBlockOnly) {
  assemble({"DSB 256,2", "DSB 256,1000"});
  EXPECT_EQ(asm_LocationCounter, 1002);
  const std::vector<Text> asm_ListingLines = run();
  ASSERT_EQ(asm_ListingLines.size(), 8u);
  EXPECT_EQ(asm_ListingLines[0].Elements.substr(0, 13 + 51 + 3),
            "0000000000:  FF FF " + std::string(45, ' ') + "???");
  EXPECT_EQ(asm_ListingLines[4].Elements.substr(0, 13 + 51 + 3),
            "0000000002:  " + [] { std::string s; for (int i = 0; i < 17; ++i) s += "FF "; return s; }() + "???");
}

int linkerRuns = 0;
void fakeLinker() { ++linkerRuns; }

TEST_F(Driver, ModulesAreAssembledWhenCalledAndUndefined) {
  asm_LinkerPass = fakeLinker;  // leaves the reference's listing alone
  assemble({"DCW PRINT", "MDL PRINT", "DCB 1", "MDE", "MDL UNUSED", "DCB 2", "INS nothing.asm", "MDE",
            "MDL PRINT", "DCB 3", "MDE", "DCB 4"});
  EXPECT_EQ(asm_FindSymbol("PRINT").Value, 2);
  EXPECT_EQ(asm_FindSymbol("UNUSED").Index, -1);
  EXPECT_EQ(memory(2, 2), "01 04");
  const std::vector<Text> asm_ListingLines = run();
  const std::string header = asm_ListingLines[1].Elements;
  EXPECT_EQ(header, "0000000002:  // " + std::string(47, '-') + " MDL PRINT " + std::string(65, '-'));
  EXPECT_EQ(fields(asm_ListingLines[3]), "3: | MDE");
  EXPECT_EQ(asm_ListingLines.size(), 5u);
}

TEST_F(Driver, ModulesOnAssemblesEveryModule) {
  assemble({"@MODULESON", "MDL A", "DCB 1", "MDE", "MDL A", "DCB 2", "MDE"});
  EXPECT_EQ(memory(0, 2), "01 02");
  EXPECT_EQ(asm_SymbolTable.size(), 2u);
  EXPECT_EQ(asm_FindSymbol("A").Value, 0);
}

TEST_F(Driver, IncludesAreSearchedAndInsertedBehindTheirLine) {
  TempDir dir;
  fs::create_directories(dir.path() + "lib65/CorvanicLibrary");
  fs::create_directories(dir.path() + "lib68");
  dir.write("lib65/CorvanicLibrary/a.asm", "DCB $A1\rINS \"b c.asm\"\rDCB $A2");
  dir.write("lib68/b c.asm", "DCB $B1\n");
  asm_LibraryPath65x = dir.path() + "lib65/";
  asm_LibraryPath68x = dir.path() + "lib68/";
  const asm_AssembleResult r = assemble({"DCB 1", "INS a.asm", "DCB 2", "ASM missing.asm"});
  EXPECT_EQ(memory(0, 5), "01 A1 B1 A2 02");
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Error: Library could not be loaded: missing.asm: ASMmissing.asm"});
  const std::vector<std::string> lines = out_.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "INS-Path not found: '" + dir.path() + "lib68/CorvanicLibrary/missing.asm'"),
            lines.end());
  EXPECT_EQ(asm_SourceByteCount, 38 + 29 + 8);
  // The bare name in the current folder wins over the libraries.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  dir.write("a.asm", "DCB $CC");
  assemble({"INS a.asm"});
  fs::current_path(before);
  EXPECT_EQ(memory(0, 1), "CC");
}

// An include is a text as a document's file is: a UTF-8 byte-order mark in
// front is no part of its first line, and one that is no UTF-8 reads as
// Windows-1252, so a Latin-1 file's umlauts are their own codes.
TEST_F(Driver, IncludesAreReadAsTextsOfOtherPrograms) {
  struct Row {
    const char* name;
    std::string file, stored;
  };
  const std::vector<Row> rows = {
      {"marked", "\xEF\xBB\xBF" "DCB $A1\rDCB $A2", "A1 A2"},
      {"Latin-1", "BCH \"Gr\xFC\xDF\"", "47 72 FC DF"},
      {"UTF-8", "BCH \"Gr\xC3\xBC\xC3\x9F\"", "47 72 FC DF"},
      {"UTF-8 behind its mark", "\xEF\xBB\xBF" "BCH \"Gr\xC3\xBC\xC3\x9F\"", "47 72 FC DF"},
      {"Windows-1252", "BCH \"\x80\"", "A4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string file = dir.write("inc.asm", row.file);
    assemble({"INS " + file});
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(memory(0, row.stored.size() / 3 + 1), row.stored);
  }
}

// Programs keep their own include files in the file system's root (the
// person's data folder); the installed libraries are found as before.
TEST_F(Driver, IncludesInTheFileSystemRootAreFound) {
  TempDir dir;
  fs::create_directories(dir.path() + "data");
  fs::create_directories(dir.path() + "lib");
  dir.write("data/own.asm", "DCB $0A");
  dir.write("lib/unit.asm", "DCB $0B");
  const std::string savedRoot = FSRootFolder;
  FSRootFolder = dir.path() + "data/";
  asm_LibraryPath65x = asm_LibraryPath68x = dir.path() + "lib/";
  assemble({"INS own.asm", "INS unit.asm"});
  FSRootFolder = savedRoot;
  EXPECT_EQ(memory(0, 2), "0A 0B");
  EXPECT_EQ(asm_ErrorCount, 0);
}

// A document's includes beside it are found whatever the working directory
// is; an included file's own includes are looked for beside it first.
TEST_F(Driver, IncludesBesideTheirFileComeFirst) {
  TempDir dir;
  fs::create_directories(dir.path() + "doc/parts");
  fs::create_directories(dir.path() + "elsewhere");
  fs::create_directories(dir.path() + "lib65");
  const std::string main = dir.write("doc/main.asm", "");
  dir.write("doc/part.asm", "DCB $D1\rINS parts/inner.asm");
  dir.write("doc/parts/inner.asm", "DCB $D2\rINS helper.asm");
  dir.write("doc/parts/helper.asm", "DCB $D3");
  dir.write("elsewhere/part.asm", "DCB $EE");
  dir.write("elsewhere/helper.asm", "DCB $EE");
  dir.write("lib65/helper.asm", "DCB $EE");
  asm_LibraryPath65x = dir.path() + "lib65/";
  asm_LibraryPath68x = dir.path() + "lib68/";
  const fs::path before = fs::current_path();
  fs::current_path(dir.path() + "elsewhere");
  assemble({"INS part.asm", "INS \"part.asm\""}, main);
  fs::current_path(before);
  EXPECT_EQ(memory(0, 6), "D1 D2 D3 D1 D2 D3");
  EXPECT_EQ(asm_ErrorCount, 0);
  // Not found anywhere: the message still names the last place tried.
  out_.clear();
  assemble({"INS gone.asm"}, main);
  EXPECT_EQ(out_.lines(), std::vector<std::string>{"INS-Path not found: '" + dir.path() +
                                                   "lib68/CorvanicLibrary/gone.asm'"});
}

// Only a regular file is an include: a device or a pipe is not found (it
// would be read without end), at once, and the search goes on to the next
// place, where a file of that name is taken.
TEST_F(Driver, IncludesOfDevicesAndPipesAreNotFound) {
  TempDir dir;
  fs::create_directories(dir.path() + "doc");
  fs::create_directories(dir.path() + "lib65");
  const std::string main = dir.write("doc/main.asm", "");
  testing::FifoGuard pipe(dir.path() + "doc/p.fifo");
  ASSERT_TRUE(pipe.Made());
  asm_LibraryPath65x = dir.path() + "lib65/";
  asm_LibraryPath68x = dir.path() + "lib68/";
  struct Row {
    std::string line;
    std::string notFound;  // the last place tried
  };
  const std::vector<Row> rows = {
      {"ASM /dev/null", dir.path() + "lib68/CorvanicLibrary//dev/null"},
      {"INS p.fifo", dir.path() + "lib68/CorvanicLibrary/p.fifo"},
      {"ASM " + dir.path() + "doc/p.fifo", dir.path() + "lib68/CorvanicLibrary/" + dir.path() + "doc/p.fifo"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    out_.clear();
    assemble({"DCB 1", r.line, "DCB 2"}, main);
    EXPECT_EQ(memory(0, 2), "01 02");
    EXPECT_EQ(asm_ErrorCount, 1);
    EXPECT_EQ(out_.lines(), std::vector<std::string>{"INS-Path not found: '" + r.notFound + "'"});
  }
  dir.write("lib65/p.fifo", "DCB $F1");
  assemble({"INS p.fifo"}, main);
  EXPECT_EQ(memory(0, 1), "F1");
  EXPECT_EQ(asm_ErrorCount, 0);
  EXPECT_FALSE(pipe.Fired()) << "an include waited on the pipe";
}

// An include larger than any source (64 MiB) is refused before any of it is
// read, naming the file, and the search stops there: a smaller file of that
// name further on is not taken in its place. Sparse files, so the sizes cost
// no disk; each run in a child with little memory, where a reader that took
// the file in would die of std::bad_alloc.
TEST_F(Driver, IncludesLargerThanASourceAreRefusedBeforeTheyAreRead) {
  TempDir dir;
  fs::create_directories(dir.path() + "doc");
  fs::create_directories(dir.path() + "lib65");
  const std::string main = dir.write("doc/main.asm", "");
  asm_LibraryPath65x = dir.path() + "lib65/";
  asm_LibraryPath68x = dir.path() + "lib68/";
  struct Row {
    std::string file;     // made sparse, of `size` bytes
    std::uintmax_t size;
    std::string line;
  };
  const std::vector<Row> rows = {
      {"lib65/over.asm", kSourceFileLimit + 1, "INS over.asm"},
      {"doc/huge.asm", std::uintmax_t{3} << 30, "ASM huge.asm"},
      {"doc/huge2.asm", std::uintmax_t{3} << 30, "ASM " + dir.path() + "doc/huge2.asm"},
  };
  dir.write("lib65/huge.asm", "DCB $EE");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    dir.write(r.file, "");
    if (::truncate((dir.path() + r.file).c_str(), static_cast<off_t>(r.size)) != 0)
      GTEST_SKIP() << "the temporary folder takes no file of " << r.size << " bytes";
    const testing::LimitedOutcome outcome = testing::runWithLittleMemory([&]() -> std::string {
      CaptureOutput out;
      assemble({"DCB 1", r.line, "DCB 2"}, main);
      std::string report;
      if (memory(0, 2) != "01 02") report += "assembled " + memory(0, 2) + "; ";
      // The listing's line is cut to the report's width: the file's whole
      // path is in the line on standard output.
      const std::vector<std::string> e = errors();
      const std::string refused = "*** Error: Library could not be loaded: " + r.line.substr(4) + " (over 64 MiB): ";
      if (e.size() != 1 || !e[0].starts_with(refused.substr(0, 139)))
        report += "errors: " + (e.empty() ? "none" : e[0].substr(0, 100)) + "; ";
      const std::vector<std::string> said = {"INS-Path is too large (over 64 MiB): '" + dir.path() + r.file + "'"};
      if (out.lines() != said) report += "said: " + (out.lines().empty() ? "nothing" : out.lines()[0]);
      return report;
    });
    EXPECT_TRUE(outcome.Passed) << outcome.Report;
  }
}

// An include that is found but may not be read is an error naming it as
// written and the cause, never an empty file: nothing of it is assembled,
// the lines around it are, and the reader's line names the file in full.
// Run as an ordinary user, whom the permission bits stop.
TEST_F(Driver, AnIncludeThatMayNotBeReadIsAnError) {
  TempDir dir;
  const std::string main = dir.write("b.asm", "");
  const std::string secret = dir.write("secret.asm", "LDA #$42\rSTA $2000\r");
  ::chmod(secret.c_str(), 0);
  EXPECT_EQ(testing::asOrdinaryUser(dir.path(), [&]() -> std::string {
              out_.clear();
              assemble({"CPU 6502", "ORG $1000", "ASM secret.asm", "NOP"}, main);
              std::string bad;
              if (asm_LocationCounter != 0x1001 || memory(0x1000, 1) != "EA")
                bad += "assembled up to $" + hextext(asm_LocationCounter).Elements + "; ";
              const std::vector<std::string> said = {
                  "*** Error: Library could not be loaded: secret.asm (Permission denied): ASMsecret.asm"};
              if (asm_ErrorCount != 1 || errors() != said)
                bad += "errors: " + std::to_string(asm_ErrorCount) + (errors().empty() ? "" : " " + errors()[0]) + "; ";
              const std::vector<std::string> lines = out_.lines();
              const std::string line = "getstringfromheldfile: Error #" + hosterrordescription(EACCES, secret);
              if (std::find(lines.begin(), lines.end(), line) == lines.end()) bad += "said: " + out_.text();
              return bad;
            }),
            "");
}

// An include through a link to a file that is gone names that cause, and
// the line on standard output names the link, not the last folder searched.
TEST_F(Driver, AnIncludeThroughALinkToNothingSaysSo) {
  TempDir dir;
  const std::string main = dir.write("b.asm", "");
  const std::string link = dir.path() + "vanished.asm";
  ASSERT_EQ(::symlink((dir.path() + "gone.asm").c_str(), link.c_str()), 0);
  assemble({"CPU 6502", "ORG $1000", "ASM vanished.asm", "NOP"}, main);
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "*** Error: Library could not be loaded: vanished.asm (link to a missing file): ASMvanished.asm"});
  const std::vector<std::string> lines = out_.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "INS-Path could not be reached: " + hosterrordescription(ENOENT, link)),
            lines.end())
      << out_.text();
}

// Includes by the thousand, each with its own include, are read in order
// behind their lines.
TEST_F(Driver, ManyIncludesKeepTheirOrder) {
  TempDir dir;
  const std::string main = dir.write("main.asm", "");
  const std::string a = "DCB $A1\rINS " + dir.path() + "b.asm\rDCB $A2", b = "DCB $B1";
  dir.write("a.asm", a);
  dir.write("b.asm", b);
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    lines.push_back("DCB " + std::to_string(i % 200));
    lines.push_back("INS " + dir.path() + "a.asm");
  }
  assemble(lines, main);
  EXPECT_EQ(asm_ErrorCount, 0);
  EXPECT_EQ(asm_LocationCounter, 3000 * 4);
  EXPECT_EQ(memory(0, 8), "00 A1 B1 A2 01 A1 B1 A2");
  EXPECT_EQ(memory(4 * 2999, 4), hex2text(2999 % 200).Elements + " A1 B1 A2");
  EXPECT_EQ(asm_SourceByteCount, static_cast<int64_t>(source(lines).size() + 3000 * (a.size() + b.size())));
}

TEST_F(Driver, IncludeCyclesAndDeepChainsAreRefused) {
  TempDir dir;
  const std::string main = dir.write("main.asm", "");
  dir.write("a.asm", "DCB 1\rINS " + dir.path() + "b.asm");
  dir.write("b.asm", "DCB 2\rINS " + dir.path() + "a.asm\rINS " + main);
  assemble({"INS " + dir.path() + "a.asm", "INS " + dir.path() + "a.asm"}, main);
  EXPECT_EQ(memory(0, 4), "01 02 01 02");
  EXPECT_EQ(asm_ErrorCount, 4);  // each b refuses a and the main source
  // The listing cuts its lines at the report's width (139 here), so how much
  // of the second path shows depends on the temporary folder's length.
  const std::string refusal =
      "*** Error: Library could not be loaded: " + dir.path() + "a.asm: INS" + dir.path() + "a.asm";
  EXPECT_EQ(errors()[0], refusal.substr(0, 139));

  // A chain of 40 files: the 33rd level is refused.
  for (int i = 0; i < 40; ++i)
    dir.write("d" + std::to_string(i) + ".asm", "DCB 1\rINS " + dir.path() + "d" + std::to_string(i + 1) + ".asm");
  assemble({"INS " + dir.path() + "d0.asm"}, main);
  EXPECT_EQ(asm_LocationCounter, 32);
  EXPECT_EQ(asm_ErrorCount, 1);
}

TEST_F(Driver, BasLinesAreFramed) {
  assemble({"BAS 10 PRINT \"HI\""});
  const std::string line = run()[0].Elements;
  EXPECT_EQ(line, "0000000000:  // " + std::string(47, '=') + " 10PRINT\"HI\" " + std::string(139 - 13 - 1 - 51 - 11, '='));
  EXPECT_EQ(line.size(), 139u);
}

TEST(MetaCommand, EveryCommandSetsItsOption) {
  struct Row {
    const char* command;
    uint8_t* option;
    uint8_t value;
  };
  const Row rows[] = {
      {"BINARYOFF", &asm_OptBinary, 0},      {"BINARY ON", &asm_OptBinary, 1},
      {"binaryedit", &asm_OptBinarySave, 0}, {"BINARYSAVE", &asm_OptBinarySave, 1},
      {"DECIMALOFF", &asm_OptDecimal, 0},    {"DECIMALON", &asm_OptDecimal, 1},
      {" LIST OFF", &asm_OptList, 0},        {"LISTON", &asm_OptList, 1},
      {"PRINTEROFF", &asm_OptPrinter, 0},    {"PRINTERON", &asm_OptPrinter, 1},
      {"SOURCEOFF", &asm_OptSource, 0},      {"SOURCEON", &asm_OptSource, 1},
      {"STATISTICOFF", &asm_OptStatistic, 0}, {"STATISTICON", &asm_OptStatistic, 1},
      {"SYMBOLSOFF", &asm_OptSymbols, 0},    {"SYMBOLSON", &asm_OptSymbols, 1},
      {"MODULESON", &asm_OptModulesAuto, 0}, {"MODULESAUTO", &asm_OptModulesAuto, 1},
  };
  for (const Row& r : rows) {
    *r.option = 1 - r.value;
    asm_ErrorMessage.clear();
    asm_MetaCommand(Text(r.command));
    EXPECT_EQ(*r.option, r.value) << r.command;
    EXPECT_EQ(asm_ErrorMessage, "") << r.command;
  }
  CaptureOutput out;
  for (int bits : {24, 32, 64, 16}) {
    asm_MetaCommand(Text("UNRESOLVED" + std::to_string(bits)));
    EXPECT_EQ(asm_unresolvedBits, bits);
  }
  EXPECT_EQ(out.lines(), std::vector<std::string>({"asm_unresolvedBits = 16"}));
  asm_MetaCommand(Text("LIST-OFF"));
  EXPECT_EQ(asm_ErrorMessage, "*** Error: Illegal meta-command: LIST-OFF");
  asm_MetaCommand(Text(""));
  EXPECT_EQ(asm_ErrorMessage, "*** Error: Illegal meta-command: ");
}

TEST(ObjectFile, Names) {
  const std::pair<std::string, std::string> rows[] = {
      {"test.ASM", "test.obj"}, {"prog", "prog.obj"}, {"x.obj", "x.obj"}, {".asm", ""},
      {"a.b.Obj", "a.b.obj"},   {"ab", "ab.obj"},     {"dir/p.asm", "dir/p.obj"}, {"", ""},
  };
  for (const auto& [name, expected] : rows) EXPECT_EQ(asm_ObjectFileName(name), expected) << name;
}

TEST_F(Driver, ObjectFileIsWrittenOnlyByAnErrorFreeRun) {
  TempDir dir;
  asm_OptBinarySave = 1;
  const std::string path = dir.path() + "prog.asm";
  asm_AssembleResult r = asm_Assemble(source({"ORG $1000", "DCB 1,2,3"}), path, 139);
  const std::string object =
      "Filename: prog.obj\rStart   : 00001000\rEnd     : 00001002\rLength  : 00000003\rCPU     : 65x\r\r"
      "00001000: 01 02 03 ";
  EXPECT_EQ(r.ObjectText.Elements, object);
  EXPECT_EQ(r.ObjectPath, dir.path() + "prog.obj");
  EXPECT_EQ(getstringfromfile(r.ObjectPath), object);
  const std::vector<std::string> lines = out_.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Save ObjectFile 1: '', #-1'"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Save ObjectFile 2: '" + dir.path() + "', #2'"), lines.end());

  // A run with errors leaves the old file alone and returns no object text.
  r = asm_Assemble(source({"ORG $1000", "DCB 300"}), path, 139);
  EXPECT_TRUE(r.ObjectText.empty());
  EXPECT_EQ(r.ObjectPath, "");
  EXPECT_EQ(getstringfromfile(dir.path() + "prog.obj"), object);

  // An empty source still writes an (empty) object file.
  r = asm_Assemble(Text(""), dir.path() + "empty.asm", 139);
  EXPECT_EQ(testpath(dir.path() + "empty.obj"), 1);
  EXPECT_TRUE(r.ObjectText.empty());

  // @BINARYEDIT keeps the object text but writes nothing.
  r = asm_Assemble(source({"@BINARYEDIT", "DCB 1"}), dir.path() + "edit.asm", 139);
  EXPECT_FALSE(r.ObjectText.empty());
  EXPECT_EQ(testpath(dir.path() + "edit.obj"), 0);
}

TEST_F(Driver, ObjDirectiveNamesTheFileAndItsFolder) {
  TempDir dir;
  asm_OptBinarySave = 1;
  asm_AssembleResult r = asm_Assemble(source({"OBJ " + dir.path() + "out.ASM", "DCB 1"}), "/nowhere/p.asm", 139);
  EXPECT_EQ(r.ObjectPath, dir.path() + "out.obj");
  // A quoted name loses its quotes, as an include's does.
  r = asm_Assemble(source({"OBJ \"" + dir.path() + "q x\"", "DCB 1"}), "/nowhere/p.asm", 139);
  EXPECT_EQ(r.ObjectPath, dir.path() + "q x.obj");
  EXPECT_EQ(testpath(dir.path() + "q x.obj"), 1);
  // An object that cannot be written is an error of the run, listed.
  r = asm_Assemble(source({"OBJ " + dir.path() + "no/such/x", "DCB 1"}), "/nowhere/p.asm", 139);
  EXPECT_EQ(r.ObjectPath, "");
  EXPECT_EQ(asm_ErrorCount, 1);
  EXPECT_TRUE(r.ObjectText.empty());
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Error: Objectfile could not be saved in non existing path: " +
                                               dir.path() + "no/such/"});
  r = asm_Assemble(source({"DCB 1"}), "p.asm", 139);
  EXPECT_EQ(asm_ErrorCount, 1);
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Error: Objectfile could not be saved in empty path"});
  assemble({"OBJ"});
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Error: OBJ filename empty: OBJ"});
}

// An OBJ line whose name is nothing is a save into no path, counted; a
// source named only ".asm" still writes nothing without a word.
TEST_F(Driver, AnObjLineNamingNothingIsAnError) {
  TempDir dir;
  asm_OptBinarySave = 1;
  for (const std::string obj : {"OBJ \"\"", "OBJ .asm"}) {
    const asm_AssembleResult r = assemble({obj, "DCB 1"}, dir.path() + "p.asm");
    EXPECT_EQ(asm_ErrorCount, 1) << obj;
    EXPECT_EQ(errors(), std::vector<std::string>{"*** Error: Objectfile could not be saved in empty path"}) << obj;
    EXPECT_EQ(r.ObjectPath, "") << obj;
  }
  const asm_AssembleResult r = assemble({"DCB 1"}, dir.path() + ".asm");
  EXPECT_EQ(asm_ErrorCount, 0);
  EXPECT_EQ(r.ObjectPath, "");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The header holds a start of 32 bits: a 68QZ64 program placed above them
// is refused, one that only runs past them is written and loads back where
// it was assembled.
TEST_F(Driver, AnObjectStartsWithinTheHeadersThirtyTwoBits) {
  TempDir dir;
  asmtest::machine(false);
  ASSERT_TRUE(mmu_Init(6, 16));
  asm_OptBinarySave = 1;
  const std::string path = dir.path() + "high.asm";
  asm_AssembleResult r = assemble({"CPU 68QZ64", "ORG $100002000", "DCB 1"}, path);
  EXPECT_EQ(asm_ErrorCount, 1);
  EXPECT_EQ(errors(),
            std::vector<std::string>{"*** Error: Objectfile cannot hold a start above $FFFFFFFF: $0100002000"});
  EXPECT_TRUE(r.ObjectText.empty());
  EXPECT_EQ(r.ObjectPath, "");
  EXPECT_TRUE(fs::is_empty(dir.path()));

  r = assemble({"CPU 68QZ64", "ORG $FFFFFFFE", "DCB 1,2,3,4"}, path);
  EXPECT_EQ(asm_ErrorCount, 0);
  ASSERT_EQ(r.ObjectPath, dir.path() + "high.obj");
  ASSERT_TRUE(mmu_Init(6, 16));  // memory afresh: what follows is the load's
  CaptureOutput quiet;
  const cpu_LoadedBinary loaded = cpu_LoadBinary(r.ObjectPath, -1, 6);
  EXPECT_EQ(loaded.CPUName, "68QZ64");
  EXPECT_EQ(loaded.Start, 0xFFFFFFFE);
  EXPECT_EQ(loaded.End, 0x100000001);
  EXPECT_FALSE(loaded.Stopped);
  EXPECT_EQ(asmtest::bytesAt(0xFFFFFFFE, 4), (std::vector<int64_t>{1, 2, 3, 4}));
}

// A folder that is there but takes no file: the write itself fails, and
// that is an error of the run too.
TEST_F(Driver, AnObjectFileThatCannotBeWrittenIsAnError) {
  TempDir dir;
  fs::create_directories(dir.path() + "closed");
  ::chmod((dir.path() + "closed").c_str(), 0555);
  asm_OptBinarySave = 1;
  EXPECT_EQ(testing::asOrdinaryUser(dir.path(), [&]() -> std::string {
              const asm_AssembleResult r = assemble({"DCB 1"}, dir.path() + "closed/p.asm");
              std::string bad;
              const std::vector<std::string> said = {"*** Error: Objectfile could not be saved: " + dir.path() +
                                                     "closed/p.obj (Permission denied)"};
              if (asm_ErrorCount != 1 || errors() != said)
                bad += "errors: " + std::to_string(asm_ErrorCount) + (errors().empty() ? "" : " " + errors()[0]) + "; ";
              if (!r.ObjectPath.empty() || !r.ObjectText.empty()) bad += "object given: " + r.ObjectPath;
              return bad;
            }),
            "");
}

TEST_F(Driver, ForwardReferencesFailWithoutALinker) {
  asm_LinkerPass = nullptr;
  asm_OptBinarySave = 1;
  TempDir dir;
  const asm_AssembleResult r = asm_Assemble(source({"DCW LATER", "LBL LATER"}), dir.path() + "f.asm", 139);
  EXPECT_EQ(asm_ErrorCount, 1);
  EXPECT_EQ(errors(), std::vector<std::string>{"*** Linker Error: Symbol could not be linked: \"LATER\""});
  EXPECT_TRUE(r.ObjectText.empty());
  EXPECT_EQ(testpath(dir.path() + "f.obj"), 0);
}

TEST_F(Driver, TheLinkerHookRunsOnlyForForwardReferences) {
  linkerRuns = 0;
  asm_LinkerPass = fakeLinker;
  assemble({"DCB 1"});
  EXPECT_EQ(linkerRuns, 0);
  assemble({"DCW LATER"});
  asm_LinkerPass = asm_Linker;
  EXPECT_EQ(linkerRuns, 1);
  EXPECT_EQ(asm_ErrorCount, 0);
}

}  // namespace
}  // namespace tav
