// The development-tool keys on a headless window 0: "A" from the document
// to the statistics, the run question and the running program; names that
// fail the check; assemblies that must not offer a run; "4" with its two
// headings; and the start-up that installs the BIOS and the library folders.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "document_lines.h"
#include "files.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "basic/state.h"
#include "convert4d/convert4d.h"
#include "cpu65/state.h"
#include "cpu68/machine.h"
#include "machine/cop65.h"
#include "screen/dialogs.h"
#include "screen/printer.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/diag.h"
#include "tools/threads.h"
#include "vm/filesystem.h"
#include "wordprocessor/devtools.h"
#include "wordprocessor/document.h"
#include "wordprocessor/printing.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/startup.h"
#include "wordprocessor/state.h"
#include "tests/temp_folder.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const std::string kRunQuestion = "Assembliertes Programm starten   <J/N>";

// Prints HELLO in window 0 through the ROM's PrintChar, then waits for a
// key, so its output can be seen while it runs.
const std::vector<std::string> kHelloAndWait = {
    "CPU 65VU24", "ORG $1000",   "LBL START", "LDX #0",     "LBL LOOP", "LDA MSG,X",   "BEQ WAIT",
    "COP #$02",   "INX",         "BNE LOOP",  "LBL WAIT",   "COP #$06", "CMP #$FF",    "BEQ WAIT",
    "RTS",        "LBL MSG",     "BCH \"HELLO\"", "DCB 0"};

class DevTools : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    t_Color(0, 0, 15);
    t_WideMode = true;
    TavoliaResetState();
    TavoliaNewText();
    p_ResetPrinterState();
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.path().string() + "/";
    TavoliaFolder = dir_;
    cpu65_ROMFolder = std::string(TAVOLIA_SOURCE_DIR) + "/resources/";
    t_WindowTitle(0, "Tavolia");
  }
  void TearDown() override {
    // The processor cores, the printer update and the window update the
    // test started end with it.
    TavoliaStopMachines();
    EXPECT_TRUE(stopbackgroundprocesses());
    TextWindowTest::TearDown();
  }

  // A document of these lines, cursor at line 1, column 1.
  static void setLines(const std::vector<std::string>& lines) { setDocumentLines(lines, TavoliaTextWidth); }
  static std::vector<std::string> lines() { return documentLines(); }
  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int64_t r = 1; r <= kRows; ++r) rows.push_back(rowText(r));
    return rows;
  }
  // A row without the blanks and cleared cells behind its text.
  std::string shown(int64_t row) {
    std::string s = cells(row, 1, kColumns);
    s.erase(s.find_last_not_of(std::string(" \0", 2)) + 1);
    return s;
  }
  bool shows(const std::string& text) {
    for (const std::string& r : screen())
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  // The number (from 1) of the printer's first line at or after line
  // `from` that starts with `start`; 0 when there is none.
  static int64_t printerLine(const std::string& start, int64_t from = 1) {
    const std::string text = p_GetPrinter();
    int64_t line = 1;
    for (std::size_t at = 0; at <= text.size(); ++line) {
      const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
      if (line >= from && text.compare(at, start.size(), start) == 0) return line;
      at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return 0;
  }
  static int64_t printerLineCount() {
    const std::string text = p_GetPrinter();
    int64_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++lines;
    return lines;
  }
  // The printer window is in front, showing `line` at its top. A printer
  // that never came up fails here, and the test goes on to its end.
  void expectPrinterShows(int64_t line) {
    EXPECT_GT(line, 0);
    ASSERT_TRUE(hb_->windowVisible(9)) << "the printer window is not shown";
    const auto order = hb_->windowOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 9);
    EXPECT_EQ(hb_->textViewShownLine(9), line) << p_GetPrinter();
  }

  // Back in the document: its first line in the first text row, the cursor
  // at its start and the file's name as the title.
  void expectDocument(const std::string& firstLine) {
    EXPECT_EQ(rowText(10).substr(0, firstLine.size()), firstLine);
    EXPECT_EQ(TavoliaCursorLine, 1);
    EXPECT_EQ(TavoliaCursorColumn, 1);
    EXPECT_EQ(t_WindowTitle(0), TavoliaFileName);
  }

  testing::TempFolder folder_{"tavolia-devtools"};
  std::string dir_;
};

TEST(DevToolNames, ExtensionCheckAndObjectFile) {
  struct Row {
    std::string name;
    bool assembles;
    std::string object;
  };
  const std::vector<Row> rows = {
      {"x.asm", true, "/f/x.obj"},
      {"x.ASM", true, "/f/x.obj"},
      {"prog.AsM", true, "/f/prog.obj"},
      {".asm", true, "/f/.obj"},
      {"asm", false, "/f/.obj"},
      {"", false, "/f/.obj"},
      {"x.asm.txt", false, "/f/x.asm.obj"},
      {"x.bas", false, "/f/x.obj"},
      {"x.asmx", false, "/f/x..obj"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TavoliaHasExtension(row.name, ".asm"), row.assembles) << row.name;
    EXPECT_EQ(TavoliaObjectPath("/f/", row.name), row.object) << row.name;
  }
  EXPECT_TRUE(TavoliaHasExtension("Prog.BAS", ".bas"));
}

// Source in the document, statistics and run question in window 0, J runs
// the object, its output shows, and the document comes back.
TEST_F(DevTools, AssembleShowsStatisticsAndRunsTheProgramOnJ) {
  setLines(kHelloAndWait);
  TavoliaFileName = "x.asm";
  CaptureOutput out;
  auto running = start([] { TavoliaAssemble(); });
  ASSERT_TRUE(waitFor([&] { return shows(kRunQuestion); })) << ::testing::PrintToString(screen());

  // The title screen names the assembler; the statistics follow from their
  // second line on, the folder line left out.
  EXPECT_EQ(t_ProgramName, "Pelzar");
  EXPECT_EQ(t_ProgramVersion, 411);
  EXPECT_FALSE(shows("Verzeichnis"));
  const std::vector<std::string> rows = screen();
  size_t first = 0;
  while (first < rows.size() && rows[first] != "Pelzar Datei     = x.asm") ++first;
  ASSERT_LT(first, rows.size()) << ::testing::PrintToString(rows);
  EXPECT_EQ(rows[first - 1], "");
  EXPECT_EQ(rows[first + 1], "Pelzar Fehler    = 0");
  EXPECT_TRUE(std::regex_match(rows[first + 2], std::regex("Pelzar Dauer     = [0-9.]+ ms\\.")));
  EXPECT_EQ(rows[first + 3], "Pelzar CPU       = 65VU24");
  size_t question = first;
  while (question < rows.size() && rows[question] != kRunQuestion) ++question;
  ASSERT_LT(question, rows.size());
  EXPECT_EQ(rows[question - 2].substr(0, 19), "Programm Ende    = ");
  EXPECT_EQ(rows[question - 1], "");

  // The object file is there before the answer.
  const std::string object = readFile(dir_ + "x.obj");
  EXPECT_NE(object.find("CPU     : 65x"), std::string::npos) << object;
  EXPECT_NE(p_GetPrinter().find(" Pelzar Statistik "), std::string::npos);

  key("J");
  ASSERT_TRUE(waitFor([&] { return shown(1) == "HELLO"; })) << ::testing::PrintToString(screen());
  key("x");
  finish(running);
  EXPECT_NE(out.text().find("x starting at address $001000"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("CPU 65VU24: "), std::string::npos);
  expectDocument("CPU 65VU24");
}

TEST_F(DevTools, AssembleAnsweredNReturnsToTheDocumentWithoutARun) {
  setLines(kHelloAndWait);
  TavoliaFileName = "x.asm";
  CaptureOutput out;
  auto running = start([] { TavoliaAssemble(); });
  ASSERT_TRUE(waitFor([&] { return shows(kRunQuestion); }));
  key("n");
  finish(running);
  EXPECT_EQ(out.text().find("CPU 65VU24: "), std::string::npos);
  EXPECT_FALSE(t_KeyEventPending.load());
  EXPECT_TRUE(fs::exists(dir_ + "x.obj"));
  EXPECT_FALSE(shows(kRunQuestion));
  expectDocument("CPU 65VU24");
  EXPECT_EQ(lines(), kHelloAndWait);
  EXPECT_FALSE(TavoliaModified);
  EXPECT_FALSE(hb_->windowVisible(9));  // a clean assembly leaves the printer where it is
}

// The errors are listed in the printer window, which comes up at the first
// error of this assembly (a second one's report follows the first's).
TEST_F(DevTools, AssemblyErrorsGoToThePrinterAndWriteNoObject) {
  setLines({"CPU 65VU24", "ORG $1000", "LDA #1", "FROB #2", "RTS", "FROB #3"});
  TavoliaFileName = "bad.asm";
  CaptureOutput out;
  program([] { TavoliaAssemble(); });
  EXPECT_NE(p_GetPrinter().find("*** Error: "), std::string::npos) << p_GetPrinter();
  EXPECT_FALSE(fs::exists(dir_ + "bad.obj"));
  EXPECT_FALSE(shows("Pelzar Fehler"));
  EXPECT_FALSE(shows("Assembliertes Programm"));
  expectDocument("CPU 65VU24");
  const int64_t first = printerLine("*** ");
  expectPrinterShows(first);

  hb_->windowHide(9);
  const int64_t reportLine = printerLineCount();  // the next report starts on the last line
  program([] { TavoliaAssemble(); });
  const int64_t again = printerLine("*** ", reportLine);
  EXPECT_GT(again, reportLine);
  expectPrinterShows(again);
}

// A printout after an error run: the printer window, left at the error or
// closed behind window 0 again, comes to the front at the printout's first
// line once all of it is there. Sheet by sheet, the new-sheet question waits
// in window 0, which stays in front until the question has its key.
struct PrintoutRow {
  const char* name;
  bool backToWindowZero;  // window 0 brought to the front again (Alt+0, a click)
  int64_t paper;          // TavoliaPrintPaper: 1 sheet by sheet
};
void PrintTo(const PrintoutRow& row, std::ostream* os) { *os << row.name; }

class PrintoutAfterAnErrorRun : public DevTools, public ::testing::WithParamInterface<PrintoutRow> {};

TEST_P(PrintoutAfterAnErrorRun, ComesToTheFrontAtItsFirstLine) {
  const PrintoutRow& row = GetParam();
  setLines({"CPU 65VU24", "ORG $1000", "FROB #2"});
  TavoliaFileName = "bad.asm";
  {
    CaptureOutput out;
    program([] { TavoliaAssemble(); });
  }
  const int64_t error = printerLine("*** ");
  expectPrinterShows(error);
  if (row.backToWindowZero) hb_->windowFront(0);

  setLines({"Liebe Oma,", "", "wie geht es Dir?", "Dein Max"});
  TavoliaPrintTopMargin = 0;
  TavoliaPrintLeftMargin = 0;
  TavoliaLinesPerSheet = 2;
  TavoliaPrintPaper = row.paper;
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = TavoliaLineCount;
  const int64_t first = printerLineCount();  // the printout starts on the report's last line
  auto running = start([] { TavoliaPrint(); });
  if (row.paper == 1) {
    ASSERT_TRUE(waitFor([&] { return shows("Bitte neues Blatt einlegen."); })) << ::testing::PrintToString(screen());
    const auto order = hb_->windowOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 0) << "the printer came up over the question";
    key(" ");
  }
  finish(running);
  EXPECT_FALSE(shows("Bitte neues Blatt einlegen."));
  EXPECT_FALSE(t_KeyEventPending.load()) << "the question left its key";
  ASSERT_GT(first, error);
  EXPECT_EQ(printerLine("Liebe Oma,"), first) << p_GetPrinter();
  expectPrinterShows(first);
  EXPECT_NE(p_GetPrinter().find("Dein Max"), std::string::npos) << p_GetPrinter();
}

INSTANTIATE_TEST_SUITE_P(
    Paper, PrintoutAfterAnErrorRun,
    ::testing::Values(PrintoutRow{"ContinuousBehindWindowZero", true, 0},
                      PrintoutRow{"ContinuousOverTheError", false, 0},
                      PrintoutRow{"SheetBySheetBehindWindowZero", true, 1}),
    [](const ::testing::TestParamInfo<PrintoutRow>& info) { return std::string(info.param.name); });

// Names without ".asm": the dialog, any key, nothing assembled.
TEST_F(DevTools, WrongExtensionShowsTheDialogAndAssemblesNothing) {
  for (const std::string name : {"x.txt", "", "asm"}) {
    setLines(kHelloAndWait);
    TavoliaFileName = name;
    auto running = start([] { TavoliaAssemble(); });
    ASSERT_TRUE(waitFor([&] {
      return shows("Assembler-Datei muss Endung [.asm] haben.") && shows("Bitte irgendeine Taste drücken");
    })) << name << ::testing::PrintToString(screen());
    key(" ");
    finish(running);
    EXPECT_EQ(p_GetPrinter(), "") << name;
    EXPECT_TRUE(fs::is_empty(dir_)) << name;
    EXPECT_FALSE(shows("Assembler-Datei")) << name;
    expectDocument("CPU 65VU24");
  }
}

// An assembly that wrote no object at the offered place asks nothing: a J
// typed ahead stays in the queue and no program runs, not even the stale
// one lying there. An object that could not be written is an error, which
// the printer shows.
TEST_F(DevTools, NoRunQuestionWithoutAFreshObjectFile) {
  struct Row {
    const char* what;
    std::string folder, name;
    std::vector<std::string> source;
    const char* error;  // the printer's line shown, or nullptr
  };
  const std::vector<Row> rows = {
      {"name .asm alone", dir_, ".asm", kHelloAndWait, nullptr},
      {"missing folder", dir_ + "gone/", "x.asm", kHelloAndWait,
       "*** Error: Objectfile could not be saved in non existing path"},
      {"OBJ names another file", dir_, "x.asm", {"OBJ other", "CPU 65VU24", "ORG $1000", "RTS"}, nullptr},
  };
  // A runnable program that the question would otherwise start.
  std::ofstream(dir_ + ".obj") << "stale";
  std::ofstream(dir_ + "x.obj") << "stale";
  for (const Row& row : rows) {
    setLines(row.source);
    TavoliaFolder = row.folder;
    TavoliaFileName = row.name;
    t_ResetEvents();
    key("J");
    settle();
    CaptureOutput out;
    program([] { TavoliaAssemble(); });
    EXPECT_TRUE(t_KeyEventPending.load()) << row.what;
    EXPECT_EQ(out.text().find("run:"), std::string::npos) << row.what;
    EXPECT_EQ(out.text().find("CPU 65VU24: "), std::string::npos) << row.what;
    EXPECT_EQ(asm_ErrorCount, row.error ? 1 : 0) << row.what;
    if (row.error) expectPrinterShows(printerLine(row.error));
    EXPECT_EQ(readFile(dir_ + ".obj"), "stale") << row.what;
    EXPECT_EQ(readFile(dir_ + "x.obj"), "stale") << row.what;
    expectDocument(row.source[0]);
  }
  EXPECT_TRUE(fs::exists(dir_ + "other.obj"));
}

const std::string kCompiledRunQuestion = "Kompiliertes Programm starten   <J/N>";
const std::string kRuntimeQuestion = "68QZ64 Runtime benutzen?";
const std::vector<std::string> kEmptyProgram = {"PROGRAM T", "BEGIN", "END"};

// "B" against a runtime of the test's own: empty symbol file and header, a
// program end that prints ENDE and waits for a key, and on the 65VU24 the
// stacks' start that a program calls first, which has nothing to lay out.
class Compile : public DevTools {
 protected:
  void SetUp() override {
    DevTools::SetUp();
    const std::string lib = dir_ + "lib/";
    fs::create_directories(lib);
    for (const char* target : {"65VU24", "68QZ64"}) {
      writeFile(lib + "Runtime" + target + ".sym.asm", "");
      writeFile(lib + "Runtime" + target + ".hdr.bas", "");
    }
    writeFile(lib + "Runtime65VU24.asm",
              "LBL RT.STACKINIT\rRTS\rLBL EXITTOSHELL\rLDX #0\rLBL STUB.LOOP\rLDA STUB.MSG,X\rBEQ STUB.WAIT\rCOP #$02\rINX\rBNE STUB.LOOP\r"
              "LBL STUB.WAIT\rCOP #$06\rCMP #$FF\rBEQ STUB.WAIT\rRTS\rLBL STUB.MSG\rBCH \"ENDE\"\rDCB 0");
    writeFile(lib + "Runtime68QZ64.asm", "LBL EXITTOSHELL\rRTS");
    asm_LibraryPath65x = asm_LibraryPath68x = lib;
  }

  // Ctrl-Q B up to the runtime question, answered with the key.
  testing::ProgramThread<void> compileAnswering(const std::string& answer) {
    auto running = start([] { TavoliaCompile(); });
    // The whole box, its key line drawn last.
    EXPECT_TRUE(waitFor([&] {
      return shows(kRuntimeQuestion) && shows("  Ja = 68QZ64 RunTime benutzen") &&
             shows("Nein = 65VU24 RunTime benutzen") && shows("Ja [Return], Nein, Abbrechen [Esc]");
    })) << ::testing::PrintToString(screen());
    if (answer == "esc")
      esc();
    else
      key(answer);
    return running;
  }
  // The screen's rows with a folder line that runs on over the full width
  // joined to the rows it runs on to: a long path is one line again.
  std::vector<std::string> screenLines() {
    std::vector<std::string> joined;
    bool runsOn = false;
    for (int64_t r = 1; r <= kRows; ++r) {
      const std::string row = rowText(r);
      if (runsOn) joined.back() += row;
      else joined.push_back(row);
      runsOn = joined.back().starts_with("Verzeichnis      = ") && t_ScrnAsc(0, kColumns, r) > 32;
    }
    return joined;
  }
  // The row that reads exactly so; rows.size() when none does.
  static size_t rowOf(const std::vector<std::string>& rows, const std::string& text) {
    size_t i = 0;
    while (i < rows.size() && rows[i] != text) ++i;
    return i;
  }
};

// Nein: the 65VU24. The statistics of both tools, the run question, J runs
// the object and the document comes back unchanged.
TEST_F(Compile, NeinCompilesForThe65VU24ShowsTheStatisticsAndRunsOnJ) {
  setLines(kEmptyProgram);
  TavoliaFileName = "x.bas";
  CaptureOutput out;
  auto running = compileAnswering("n");
  ASSERT_TRUE(waitFor([&] { return shows(kCompiledRunQuestion); })) << ::testing::PrintToString(screen());

  const std::vector<std::string> rows = screenLines();
  const size_t first = rowOf(rows, "Verzeichnis      = " + dir_);
  ASSERT_LT(first + 8, rows.size()) << ::testing::PrintToString(rows);
  EXPECT_EQ(rows[first - 1], "");
  EXPECT_EQ(rows[first + 1], "Corvanic Datei   = x.bas");
  EXPECT_EQ(rows[first + 2], "Corvanic Fehler  = 0");
  EXPECT_TRUE(std::regex_match(rows[first + 3], std::regex("Corvanic Dauer   = [0-9.]+ ms\\."))) << rows[first + 3];
  EXPECT_EQ(rows[first + 4], "Corvanic Header  = $00000000 = 0 Bytes");
  EXPECT_EQ(rows[first + 5], "Corvanic UNITs   = $00000000 = 0 Bytes");
  EXPECT_EQ(rows[first + 6], "Corvanic Daten   = $00000013 = 19 Bytes");
  // The assembler's statistics follow without their folder line; the file
  // it names is the generated one.
  EXPECT_EQ(rows[first + 7], "Pelzar Datei     = x.asm");
  EXPECT_EQ(rows[first + 8], "Pelzar Fehler    = 0");
  EXPECT_EQ(rowOf(rows, "Verzeichnis      = " + dir_ + "x.bas"), rows.size());
  EXPECT_LT(first + 8, rowOf(rows, kCompiledRunQuestion));

  // The assembler's identity stands last; the compiler's report and the
  // assembler's are both in the printer window.
  EXPECT_EQ(t_ProgramName, "Pelzar");
  EXPECT_EQ(bas_Target, 2);
  const std::string generated = readFile(dir_ + "x.asm");
  EXPECT_NE(generated.find("ORG  $1000\r"), std::string::npos) << generated;
  EXPECT_NE(generated.find("INS  Runtime65VU24.asm"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ + "x.obj"));
  const std::string printer = p_GetPrinter();
  EXPECT_NE(printer.find(" STRING-Konstanten "), std::string::npos) << printer;
  EXPECT_LT(printer.find(" STRING-Konstanten "), printer.find(" Pelzar Statistik "));

  key("J");
  ASSERT_TRUE(waitFor([&] { return shown(1) == "ENDE"; })) << ::testing::PrintToString(screen());
  key("x");
  finish(running);
  EXPECT_NE(out.text().find("x starting at address $001000"), std::string::npos) << out.text();
  expectDocument("PROGRAM T");
  EXPECT_EQ(lines(), kEmptyProgram);
  EXPECT_FALSE(TavoliaModified);
}

// Ja chooses the 68QZ64: its header and its ORG; N leaves without a run.
TEST_F(Compile, JaCompilesForThe68QZ64) {
  setLines(kEmptyProgram);
  TavoliaFileName = "Prog.BAS";
  CaptureOutput out;
  auto running = compileAnswering("j");
  ASSERT_TRUE(waitFor([&] { return shows(kCompiledRunQuestion); })) << ::testing::PrintToString(screen());
  EXPECT_TRUE(shows("Corvanic Datei   = Prog.BAS"));
  key("n");
  finish(running);
  EXPECT_EQ(bas_Target, 3);
  const std::string generated = readFile(dir_ + "Prog.asm");
  EXPECT_NE(generated.find("ORG$10000\r"), std::string::npos) << generated;
  EXPECT_NE(generated.find("INSRuntime68QZ64.asm"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ + "Prog.obj"));
  EXPECT_EQ(out.text().find("CPU 68QZ64: "), std::string::npos);
  expectDocument("PROGRAM T");
}

// Esc at the runtime question: nothing compiled, only the cursor and the
// title change.
TEST_F(Compile, EscAtTheRuntimeQuestionCompilesNothing) {
  setLines(kEmptyProgram);
  TavoliaCursorLine = 3;
  TavoliaCursorColumn = 2;
  TavoliaFileName = "x.bas";
  t_ProgramName = "Tavolia";
  auto running = compileAnswering("esc");
  finish(running);
  EXPECT_FALSE(fs::exists(dir_ + "x.asm"));
  EXPECT_EQ(p_GetPrinter(), "");
  EXPECT_EQ(t_ProgramName, "Tavolia");
  EXPECT_FALSE(shows(kRuntimeQuestion));
  expectDocument("PROGRAM T");
  EXPECT_FALSE(TavoliaModified);
}

// A compile error ends "B" after the compilation: its error block is in the
// printer window, nothing is written, assembled or offered.
TEST_F(Compile, ACompileErrorStopsAfterTheCompilation) {
  setLines({"PROGRAM T", "BEGIN", "A=1", "END"});
  TavoliaFileName = "x.bas";
  writeFile(dir_ + "x.obj", "stale");
  auto running = compileAnswering("n");
  finish(running);
  EXPECT_EQ(bas_ErrorCount, 1);
  const std::string printer = p_GetPrinter();
  EXPECT_NE(printer.find("*** Fehler 111 - Variable not defined"), std::string::npos) << printer;
  EXPECT_EQ(printer.find("Pelzar"), std::string::npos);
  expectPrinterShows(printerLine("*** Fehler 111"));
  EXPECT_FALSE(fs::exists(dir_ + "x.asm"));
  EXPECT_EQ(readFile(dir_ + "x.obj"), "stale");
  EXPECT_EQ(t_ProgramName, "Corvanic");
  EXPECT_FALSE(shows("Corvanic Fehler"));
  EXPECT_FALSE(shows("Kompiliertes Programm"));
  expectDocument("PROGRAM T");
}

// The printer's source and listing show the document as its printout does:
// each code the character the font draws (164 €, 191 …, 197 ≤, 163 £, 180
// ´ whose look-alike it draws, and 154 the control character the plain
// file holds), an escape its character (“, listed though refused).
TEST_F(Compile, ThePrintersSourceAndListingShowTheDocumentAsItPrints) {
  setLines({"PROGRAM T", "BEGIN", "PRINT \"5 \xA4 \xA3 \xBF \xB4 \xC5 \x9A\"", "PRINT \"\x1B" "201C\x1D\"", "END"});
  TavoliaPrintFromLine = 1;
  TavoliaPrintToLine = TavoliaLineCount;
  TavoliaPrint();
  const std::string printout = p_GetPrinter();
  const std::vector<std::string> lines = {"PRINT \"5 \u20ac \u00a3 \u2026 \u00b4 \u2264 \u009a\"", "PRINT \"\u201c\""};
  for (const std::string& line : lines) ASSERT_NE(printout.find(line), std::string::npos) << printout;
  p_SetPrinter("");
  TavoliaFileName = "x.bas";
  auto running = compileAnswering("n");
  finish(running);
  EXPECT_EQ(bas_ErrorCount, 1);
  const std::string printer = p_GetPrinter();
  const std::size_t listing = printer.find(" Corvanic Listing ");
  const std::size_t symbols = printer.find(" Corvanic Symbole ");
  ASSERT_LT(listing, symbols) << printer;
  const std::string source = printer.substr(0, listing), listed = printer.substr(listing, symbols - listing);
  for (const std::string& shown : {source, listed})
    for (const std::string& line : lines) EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
}

// The generated file cannot be written (a folder stands in its place): "B"
// stops like after an error, and the stale object is neither made nor run.
TEST_F(Compile, AnUnwritableGeneratedFileStopsAfterTheCompilation) {
  setLines(kEmptyProgram);
  TavoliaFileName = "x.bas";
  fs::create_directories(dir_ + "x.asm");
  writeFile(dir_ + "x.obj", "stale");
  t_ResetEvents();
  CaptureOutput out;
  auto running = compileAnswering("n");
  key("J");  // typed ahead: no question may take it
  finish(running);
  EXPECT_EQ(bas_ErrorCount, 0);
  EXPECT_TRUE(bas_AssemblySaveFailed);
  EXPECT_NE(p_GetPrinter().find("*** Pelzar-Datei nicht gesichert: " + dir_ + "x.asm"), std::string::npos)
      << p_GetPrinter();
  expectPrinterShows(printerLine("*** Pelzar-Datei"));
  EXPECT_EQ(t_ProgramName, "Corvanic");
  EXPECT_FALSE(shows("Corvanic Fehler"));
  EXPECT_EQ(readFile(dir_ + "x.obj"), "stale");
  EXPECT_EQ(out.text().find("run:"), std::string::npos);
  EXPECT_TRUE(t_KeyEventPending.load());
  expectDocument("PROGRAM T");
}

// Names without ".bas": the dialog, any key, nothing compiled.
TEST_F(Compile, WrongExtensionShowsTheDialogAndCompilesNothing) {
  for (const std::string name : {"x.asm", "", "bas", "x.bas.txt"}) {
    setLines(kEmptyProgram);
    TavoliaFileName = name;
    auto running = start([] { TavoliaCompile(); });
    ASSERT_TRUE(waitFor([&] {
      return shows("Basic-Datei muss Endung [.bas] haben.") && shows("Bitte irgendeine Taste drücken");
    })) << name << ::testing::PrintToString(screen());
    EXPECT_TRUE(shows("Basic Compiler")) << name;
    key(" ");
    finish(running);
    EXPECT_EQ(p_GetPrinter(), "") << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << name;  // lib/
    EXPECT_FALSE(shows("Basic-Datei")) << name;
    EXPECT_FALSE(shows(kRuntimeQuestion)) << name;
    expectDocument("PROGRAM T");
  }
}

// "B" against the runtime library of the source tree, for a program whose
// variables do not fit the 65VU24's memory below its ROM with room for the
// stacks: one fixed 48,640 bytes of them, the other past 64 KB, where the
// link fails line by line. "B" ends with one message ahead of the
// assembler's report, where the printer window comes up, and offers no
// run; the 68QZ64 takes the same program.
TEST_F(Compile, A65VU24ProgramTooLargeForItsMemoryIsToldOnceFirst) {
  asm_LibraryPath65x = asm_LibraryPath68x = std::string(TAVOLIA_SOURCE_DIR) + "/resources/CorvanicLibrary/";
  const auto program = [](int strings) {
    std::vector<std::string> lines = {"PROGRAM GROSS"};
    for (int k = 0; k < strings; k += 10) {
      std::string line = "STRING(255) S" + std::to_string(k);
      for (int i = k + 1; i < std::min(k + 10, strings); ++i) line += ",S" + std::to_string(i);
      lines.push_back(line);
    }
    for (const char* l : {"INTEGER LAST", "PROCEDURE SHOW", "BEGIN", "PRINT LAST", "END", "BEGIN", "LAST=1", "SHOW", "END"})
      lines.push_back(l);
    return lines;
  };
  const std::regex first("\\*\\*\\* Programm zu groß für den 65VU24: es braucht ([0-9.]+) Bytes, "
                         "Platz ist für 47\\.104 Bytes");
  for (const int strings : {190, 250}) {
    SCOPED_TRACE(strings);
    const std::size_t before = p_PrinterSize();
    const int64_t fromLine = printerLineCount();
    setLines(program(strings));
    TavoliaFileName = "x.bas";
    fs::remove(dir_ + "x.obj");
    CaptureOutput out;
    auto running = compileAnswering("n");
    ASSERT_TRUE(waitFor([&] {
      return shows(kCompiledRunQuestion) || running.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    const bool offered = shows(kCompiledRunQuestion);
    if (offered) key("n");
    finish(running);
    EXPECT_FALSE(offered);
    EXPECT_EQ(bas_ErrorCount, 0);
    EXPECT_EQ(asm_ErrorCount != 0, strings == 250);
    EXPECT_EQ(out.text().find("run:"), std::string::npos);

    const std::string printer = p_GetPrinter();
    const std::size_t at = printer.find("*** Programm zu groß", before);
    ASSERT_NE(at, std::string::npos) << printer.substr(before, 2000);
    const std::string line = printer.substr(at, printer.find('\r', at) - at);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, first)) << line;
    EXPECT_GT(std::stoll(std::regex_replace(m[1].str(), std::regex("\\."), "")), 47104);
    const std::string rest = "\r    (Code, Laufzeit und Variablen unter $D000, abzüglich 2.048 Bytes für die Stacks).\r"
                             "    Bitte für den 68QZ64 kompilieren: \"Ja\" bei \"68QZ64 Runtime benutzen?\".\r";
    EXPECT_EQ(printer.substr(at + line.size(), rest.size()), rest);
    // Once, after the compiler's report and ahead of the assembler's with
    // its link errors: the first error line, where the window comes up.
    EXPECT_EQ(printer.find("*** Programm zu groß", at + 1), std::string::npos);
    EXPECT_LT(printer.find(" Pelzar Quellcode (nicht optimiert) ", before), at);
    EXPECT_NE(printer.find(" Pelzar Quellcode ", at), std::string::npos);
    EXPECT_EQ(printerLine("***", fromLine), printerLine("*** Programm zu groß", fromLine));
    EXPECT_EQ(printer.find("*** Linker Error: ", at) != std::string::npos, strings == 250);
    expectPrinterShows(printerLine("*** Programm zu groß", fromLine));
    expectDocument("PROGRAM GROSS");
  }

  // The 68QZ64 offers the run.
  const std::size_t before = p_PrinterSize();
  auto running = compileAnswering("j");
  ASSERT_TRUE(waitFor([&] { return shows(kCompiledRunQuestion); })) << ::testing::PrintToString(screen());
  key("n");
  finish(running);
  EXPECT_EQ(p_GetPrinter().find("*** Programm zu groß", before), std::string::npos);
}

const std::string k4DHeading = std::string(54, '-') + " 4D Source " + std::string(54, '-');
const std::string kSwiftHeading = std::string(52, '-') + " Swift Source " + std::string(53, '-');

TEST_F(DevTools, Convert4DOnAnEmptyDocument) {
  TavoliaFileName = "leer.txt";
  CaptureOutput out;
  const Text swift = Convert4DToSwift(Text());
  TavoliaConvert4D();
  std::vector<std::string> expected = {k4DHeading, "", "", "", kSwiftHeading, ""};
  // The converter's lines, CR-separated, with the rest as a last line.
  std::string rest = swift.Elements;
  for (size_t cr = rest.find('\r'); cr != std::string::npos; cr = rest.find('\r')) {
    expected.push_back(rest.substr(0, cr));
    rest.erase(0, cr + 1);
  }
  expected.push_back(rest);
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(k4DHeading.size(), 119u);
  EXPECT_EQ(kSwiftHeading.size(), 119u);
  EXPECT_EQ(TavoliaCursorLine, 1);
  EXPECT_EQ(TavoliaCursorColumn, 1);
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(rowText(10), k4DHeading + "<");
  EXPECT_EQ(t_WindowTitle(0), "leer.txt");
}

TEST_F(DevTools, Convert4DAppendsTheSwiftTextBelowTheCode) {
  setLines({"If (a=1)", "b:=2 // two", "End if"});
  TavoliaCursorLine = 3;
  TavoliaCursorColumn = 4;
  TavoliaFileName = "m.4d";
  CaptureOutput out;
  const Text swift = Convert4DToSwift(Text("If (a=1)\rb:=2 // two\rEnd if"));
  TavoliaConvert4D();
  const std::vector<std::string> all = lines();
  ASSERT_GE(all.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 7),
            (std::vector<std::string>{k4DHeading, "", "If (a=1)", "b:=2 // two", "End if", "", kSwiftHeading}));
  EXPECT_EQ(all[7], "");
  std::string appended;
  for (size_t i = 8; i < all.size(); ++i) appended += all[i] + (i + 1 < all.size() ? "\r" : "");
  EXPECT_EQ(appended, swift.Elements);
  EXPECT_NE(appended.find("b = 2 // two"), std::string::npos) << appended;
  EXPECT_EQ(TavoliaCursorLine, 1);
  EXPECT_EQ(TavoliaCursorColumn, 1);
  EXPECT_TRUE(TavoliaModified);
}

TEST(DevToolStartUp, MachinesComeUpWithTheirServicesAndLibraryFolders) {
  asm_LibraryPath65x = asm_LibraryPath68x = "/stale/";
  cpu65_COPHook = [] {};
  CaptureOutput quiet;
  TavoliaStartMachines();
  EXPECT_EQ(cpu65_CPUType, 5);
  ASSERT_NE(cpu65_COPHook.target<void (*)()>(), nullptr);
  EXPECT_EQ(*cpu65_COPHook.target<void (*)()>(), &cpu65_Coprocessor);
  EXPECT_EQ(cpu65_COPNames[0x02], "PrintChar");
  // The libraries are read where they are installed; programs' files go to
  // the person's data folder.
  EXPECT_EQ(FSRootFolder, FSDataFolder());
  EXPECT_EQ(asm_LibraryPath65x, FSLibraryFolder());
  EXPECT_EQ(asm_LibraryPath68x, FSLibraryFolder());
  EXPECT_NE(FSLibraryFolder(), FSRootFolder);
  cpu68_Shutdown();
}

}  // namespace
}  // namespace tav
