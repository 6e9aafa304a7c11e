// Assemble and run from the document as a person does it, in the whole
// program: open a source file, type the program, save it with Ctrl-Q S,
// assemble it with Ctrl-Q A, answer the run question and watch it run; for
// the 65VU24 and the 68QZ64.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "program_fixture.h"
#include "screen/dialogs.h"
#include "screen/printer.h"
#include "tools/diag.h"
#include "wordprocessor/state.h"

namespace tav {
namespace {

const std::string kRunQuestion = "Assembliertes Programm starten   <J/N>";

// Prints HELLO through the 65 ROM's PrintChar, then waits for a key.
const std::vector<std::string> kHello65 = {
    "CPU 65VU24", "ORG $1000", "LBL START", "LDX #0",   "LBL LOOP", "LDA MSG,X", "BEQ WAIT", "COP #$02", "INX",
    "BNE LOOP",   "LBL WAIT",  "COP #$06",  "CMP #$FF", "BEQ WAIT", "RTS",       "LBL MSG",  "BCH \"HELLO\"", "DCB 0"};

// Writes HELLO68 through slot 3 (standard output) and ends.
const std::vector<std::string> kHello68 = {
    "CPU 68QZ64",     "ORG $1000",      "LBL START",  "LEA MSG,R1", "LBL LOOP", "MOVE.B (R1)+,R0",
    "BEQ DONE",       "COP PutSlot#3",  "BRA LOOP",   "LBL DONE",   "RTS",      "LBL MSG",
    "BCH \"HELLO68\"", "DCB 0"};

class AssembleFromTheDocument : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    dir_ = home_ + "/src/";
    std::filesystem::create_directories(dir_);
  }

  // Opens the empty file (x.asm unless named) as the desktop hands it over,
  // types the lines and saves them with Ctrl-Q S.
  void typeAndSave(const std::vector<std::string>& lines, const std::string& name = "x.asm") {
    writeFile(dir_ + name, "");
    hb_->injectOpenFile(dir_ + name);
    hb_->runOnMainSync([] {});
    ASSERT_TRUE(hb_->waitUntil([] { return !t_EventFilePending && caughtUp(); }));
    Keys script;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) script.push_back(ret());
      const Keys typed = text(lines[i]);
      script.insert(script.end(), typed.begin(), typed.end());
    }
    script.push_back(ctrl('q'));
    script.push_back(key("s"));
    ASSERT_TRUE(keys(script));
    std::string saved;
    for (size_t i = 0; i < lines.size(); ++i) saved += (i > 0 ? "\r" : "") + lines[i];
    ASSERT_EQ(readFile(dir_ + name), saved);
    ASSERT_FALSE(TavoliaModified);
  }

  // Ctrl-Q A up to the run question.
  void assemble() {
    ASSERT_TRUE(hb_->runKeyScript(0, {ctrl('q'), key("a")},
                                  [] { return screenRows(1, 50).find(kRunQuestion) != std::string::npos; }))
        << screenRows(1, 50);
    EXPECT_NE(screenRows(1, 50).find("Pelzar Fehler    = 0"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "x.obj"));
  }

  std::string dir_;
};

TEST_F(AssembleFromTheDocument, A65VU24ProgramRunsOnJAndTheDocumentComesBack) {
  start();
  typeAndSave(kHello65);
  assemble();
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")},
                                [] { return screenRows(1, 1).substr(0, 5) == "HELLO"; }))
      << screenRows(1, 50);
  ASSERT_TRUE(keys({key("x")}));
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 65VU24");
  EXPECT_EQ(t_WindowTitle(0), "x.asm");
  EXPECT_FALSE(TavoliaModified);
}

TEST_F(AssembleFromTheDocument, NReturnsToTheDocumentWithoutARun) {
  start();
  typeAndSave(kHello65);
  assemble();
  ASSERT_TRUE(keys({key("n")}));
  EXPECT_EQ(screenRows(1, 50).find(kRunQuestion), std::string::npos);
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 65VU24");
}

TEST_F(AssembleFromTheDocument, A68QZ64ProgramRunsOnJ) {
  start();
  CaptureOutput out;
  typeAndSave(kHello68);
  assemble();
  ASSERT_TRUE(keys({key("j")})) << screenRows(1, 50);
  EXPECT_NE(out.text().find("CPU 68QZ64: "), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("HELLO68"), std::string::npos);
  EXPECT_LT(out.text().find("HELLO68"), out.text().find("CPU 68QZ64: "));
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 68QZ64");
}

const std::string kCompiledRunQuestion = "Kompiliertes Programm starten   <J/N>";

// Ten lines as a person types them: a loop, a sum and two lines of output.
const std::vector<std::string> kSum = {"PROGRAM ZEHN", "INTEGER I,S",   "BEGIN",
                                       "S=0",          "FOR I=1 TO 10", "S=S+I",
                                       "NEXT",         "PRINT \"SUMME \";S", "PRINT \"FERTIG\"",
                                       "END"};

// How often `what` occurs in `text`.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

bool shows(const std::string& text) { return screenRows(1, 50).find(text) != std::string::npos; }

// The rows of window 0 without their trailing blanks and cleared cells.
std::vector<std::string> rowsShown() {
  std::vector<std::string> rows;
  std::istringstream in(screenRows(1, 50));
  for (std::string row; std::getline(in, row);) {
    row.erase(row.find_last_not_of(std::string(" \0", 2)) + 1);
    rows.push_back(row);
  }
  return rows;
}
// The index of the first row that reads exactly so; the row count when none does.
size_t rowOf(const std::string& text) {
  const std::vector<std::string> rows = rowsShown();
  return static_cast<size_t>(std::find(rows.begin(), rows.end(), text) - rows.begin());
}

// Ctrl-Q B up to the runtime question, then the answer's key.
class CompileFromTheDocument : public AssembleFromTheDocument {
 protected:
  [[nodiscard]] bool compileAnswering(const PlatformKeyEvent& answer) {
    // The whole box, its key line drawn last.
    return hb_->runKeyScript(0, {ctrl('q'), key("b")},
                             [] {
                               return shows("68QZ64 Runtime benutzen?") && shows("Nein = 65VU24 RunTime benutzen") &&
                                      shows("Ja [Return], Nein, Abbrechen [Esc]");
                             }) &&
           hb_->runKeyScript(0, {answer},
                             [] { return shows(kCompiledRunQuestion) || caughtUp(); });
  }
};

TEST_F(CompileFromTheDocument, NeinCompilesForThe65VU24AndJRunsTheProgram) {
  start();
  typeAndSave(kSum, "x.bas");
  ASSERT_TRUE(compileAnswering(key("n"))) << screenRows(1, 50);
  ASSERT_TRUE(shows(kCompiledRunQuestion)) << screenRows(1, 50) << p_GetPrinter();
  // A long folder's path runs on over full rows: read as the text it is.
  std::string rows;
  for (const std::string& row : rowsShown()) {
    const size_t width = static_cast<size_t>(std::count_if(row.begin(), row.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    rows += width < 120 ? row + "\n" : row;
  }
  const std::vector<std::string> lines = {"Verzeichnis      = " + dir_, "Corvanic Datei   = x.bas",
                                          "Corvanic Fehler  = 0", "Corvanic Dauer   = ",
                                          "Corvanic Header  = $0000", "Corvanic UNITs   = $00000000 = 0 Bytes",
                                          "Corvanic Daten   = $0000005F = 95 Bytes", "Pelzar Datei     = x.asm",
                                          "Pelzar Fehler    = 0", kCompiledRunQuestion};
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = rows.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << rows;
    at = found + line.size();
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ + "x.asm"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "x.obj"));

  // J: the program's lines in window 0, then the runtime's closing line
  // waits for a key, and the document comes back unchanged.
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, [] { return shows("*** Programmende: bitte eine Taste"); }))
      << screenRows(1, 50);
  const size_t sum = rowOf("SUMME 55");
  ASSERT_LT(sum, rowsShown().size()) << screenRows(1, 50);
  EXPECT_EQ(rowOf("FERTIG"), sum + 1);
  EXPECT_EQ(rowOf("*** Programmende: bitte eine Taste"), sum + 2);
  ASSERT_TRUE(keys({key("x")})) << screenRows(1, 50);
  EXPECT_EQ(screenRows(10, 10).substr(0, 12), "PROGRAM ZEHN");
  EXPECT_EQ(t_WindowTitle(0), "x.bas");
  EXPECT_FALSE(TavoliaModified);
  EXPECT_EQ(TavoliaCursorLine, 1);
}

// "Ja" compiles the same program for the 68QZ64 and runs it with the same
// lines on the screen.
TEST_F(CompileFromTheDocument, JaCompilesForThe68QZ64AndJRunsTheProgram) {
  start();
  typeAndSave(kSum, "x.bas");
  ASSERT_TRUE(compileAnswering(key("j"))) << screenRows(1, 50);
  ASSERT_TRUE(shows(kCompiledRunQuestion)) << screenRows(1, 50) << p_GetPrinter();
  EXPECT_TRUE(shows("Corvanic Fehler  = 0")) << screenRows(1, 50);
  EXPECT_TRUE(shows("Pelzar Fehler    = 0")) << screenRows(1, 50);
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, [] { return shows("*** Programmende: bitte eine Taste"); }))
      << screenRows(1, 50);
  const size_t sum = rowOf("SUMME 55");
  ASSERT_LT(sum, rowsShown().size()) << screenRows(1, 50);
  EXPECT_EQ(rowOf("FERTIG"), sum + 1);
  EXPECT_EQ(rowOf("*** Programmende: bitte eine Taste"), sum + 2);
  ASSERT_TRUE(keys({key("x")})) << screenRows(1, 50);
  EXPECT_EQ(screenRows(10, 10).substr(0, 12), "PROGRAM ZEHN");
  EXPECT_FALSE(TavoliaModified);
}

// Return takes the run question's default, yes.
TEST_F(CompileFromTheDocument, ReturnAtTheRunQuestionRunsToo) {
  start();
  typeAndSave({"PROGRAM EINS", "BEGIN", "PRINT 6*7", "END"}, "x.bas");
  ASSERT_TRUE(compileAnswering(key("n")));
  ASSERT_TRUE(shows(kCompiledRunQuestion)) << screenRows(1, 50) << p_GetPrinter();
  ASSERT_TRUE(hb_->runKeyScript(0, {ret()}, [] { return shows("*** Programmende: bitte eine Taste"); }))
      << screenRows(1, 50);
  EXPECT_EQ(rowOf("42") + 1, rowOf("*** Programmende: bitte eine Taste")) << screenRows(1, 50);
  ASSERT_TRUE(keys({key(" ")}));
  EXPECT_EQ(screenRows(10, 10).substr(0, 12), "PROGRAM EINS");
}

// A compile error ends "B" after the compilation: the error block stands in
// the printer window, nothing was generated, and the document is back.
TEST_F(CompileFromTheDocument, ACompileErrorStopsWithItsErrorBlockInThePrinter) {
  start();
  typeAndSave({"PROGRAM F", "BEGIN", "X=1", "END"}, "x.bas");
  ASSERT_TRUE(compileAnswering(key("n")));
  ASSERT_TRUE(caughtUp());
  const std::string printer = p_GetPrinter();
  EXPECT_NE(printer.find("*** Fehler 111 - Variable not defined"), std::string::npos) << printer;
  EXPECT_NE(printer.find("    Zeile : X=1"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "x.asm"));
  EXPECT_FALSE(shows("Corvanic Fehler"));
  EXPECT_FALSE(shows(kCompiledRunQuestion));
  EXPECT_EQ(screenRows(10, 10).substr(0, 9), "PROGRAM F");
  EXPECT_EQ(t_WindowTitle(0), "x.bas");
}

// The generated file cannot be written (a folder stands at its place): "B"
// stops after the compilation, the object file lying there is not run.
TEST_F(CompileFromTheDocument, AnUnwritableGeneratedFileStopsAfterTheCompilation) {
  start();
  CaptureOutput out;
  typeAndSave({"PROGRAM EINS", "BEGIN", "PRINT 1", "END"}, "x.bas");
  std::filesystem::create_directories(dir_ + "x.asm");
  writeFile(dir_ + "x.obj", "stale");
  ASSERT_TRUE(compileAnswering(key("n")));
  ASSERT_TRUE(caughtUp());
  EXPECT_NE(p_GetPrinter().find("*** Pelzar-Datei nicht gesichert: " + dir_ + "x.asm"), std::string::npos);
  EXPECT_FALSE(shows(kCompiledRunQuestion));
  EXPECT_EQ(readFile(dir_ + "x.obj"), "stale");
  EXPECT_EQ(out.text().find("run:"), std::string::npos);
  EXPECT_EQ(screenRows(10, 10).substr(0, 12), "PROGRAM EINS");
}

// @ASSEMBLYEDIT keeps the .asm file that is there (hand-edited): "B"
// assembles it and says, above the run question, that it is not made from
// this source. Without one it says so in a box and offers no run, so the
// object file lying there does not run as this program.
const std::vector<std::string> kNew = {"@ASSEMBLYEDIT", "PROGRAM NEU", "BEGIN", "PRINT \"NEUES PROGRAMM\"", "END"};
const std::string kNotRewritten = "*** x.asm ist nicht aus dieser Quelle neu geschrieben (@ASSEMBLYEDIT).";

TEST_F(CompileFromTheDocument, AssemblyEditAssemblesTheKeptFileAndSaysItIsNotThisSources) {
  start();
  typeAndSave({"PROGRAM ALT", "BEGIN", "PRINT \"ALTES PROGRAMM\"", "END"}, "x.bas");
  ASSERT_TRUE(compileAnswering(key("n")));
  ASSERT_TRUE(shows(kCompiledRunQuestion)) << screenRows(1, 50) << p_GetPrinter();
  EXPECT_FALSE(shows(kNotRewritten));
  ASSERT_TRUE(keys({key("n")}));
  const std::string kept = readFile(dir_ + "x.asm");
  typeAndSave(kNew, "x.bas");
  ASSERT_TRUE(compileAnswering(key("n")));
  ASSERT_TRUE(shows(kCompiledRunQuestion)) << screenRows(1, 50) << p_GetPrinter();
  const size_t notice = rowOf(kNotRewritten);
  ASSERT_LT(notice, rowsShown().size()) << screenRows(1, 50);
  EXPECT_EQ(readFile(dir_ + "x.asm"), kept);
  ASSERT_TRUE(keys({key("n")}));
  EXPECT_EQ(screenRows(10, 10).substr(0, 13), "@ASSEMBLYEDIT");
}

TEST_F(CompileFromTheDocument, AssemblyEditWithoutAnAsmFileSaysSoAndRunsNothing) {
  start();
  CaptureOutput out;
  typeAndSave(kNew, "x.bas");
  writeFile(dir_ + "x.obj", "stale");
  // The box waits for a key.
  ASSERT_TRUE(hb_->runKeyScript(0, {ctrl('q'), key("b")}, [] { return shows("68QZ64 Runtime benutzen?"); }));
  // The box, or what shows instead: the run question, or the document's
  // key wait without a word.
  ASSERT_TRUE(hb_->runKeyScript(0, {key("n")}, [] {
    return shows("@ASSEMBLYEDIT: keine Pelzar-Datei x.asm geschrieben,") || shows(kCompiledRunQuestion) ||
           caughtUp();
  })) << screenRows(1, 50);
  ASSERT_TRUE(shows("@ASSEMBLYEDIT: keine Pelzar-Datei x.asm geschrieben,")) << screenRows(1, 50);
  EXPECT_FALSE(shows(kCompiledRunQuestion));
  ASSERT_TRUE(keys({key("x")}));
  EXPECT_FALSE(shows("keine Pelzar-Datei"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "x.asm"));
  EXPECT_EQ(readFile(dir_ + "x.obj"), "stale");
  EXPECT_EQ(out.text().find("run:"), std::string::npos);
  EXPECT_EQ(screenRows(10, 10).substr(0, 13), "@ASSEMBLYEDIT");
  EXPECT_EQ(t_WindowTitle(0), "x.bas");
}

// A document that is no ".bas" file gets the dialog; a key closes it.
TEST_F(CompileFromTheDocument, WrongExtensionShowsItsDialog) {
  start();
  typeAndSave({"PROGRAM EINS", "BEGIN", "END"}, "x.txt");
  ASSERT_TRUE(hb_->runKeyScript(0, {ctrl('q'), key("b")},
                                [] { return shows("Basic-Datei muss Endung [.bas] haben."); }))
      << screenRows(1, 50);
  EXPECT_FALSE(shows("68QZ64 Runtime benutzen?"));
  ASSERT_TRUE(keys({key(" ")}));
  EXPECT_FALSE(shows("Basic-Datei muss Endung"));
  EXPECT_EQ(screenRows(10, 10).substr(0, 12), "PROGRAM EINS");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "x.asm"));
}

// Ctrl-Q 4: the typed 4D code under its heading, the Swift text appended.
TEST_F(AssembleFromTheDocument, FourConvertsTheTyped4DCode) {
  start();
  ASSERT_TRUE(keys("$i:=1"));
  ASSERT_TRUE(keys({ctrl('q'), key("4")}));
  ASSERT_GE(TavoliaLineCount, 6);
  const std::string heading4D = TavoliaLines[1].Elements;
  EXPECT_EQ(heading4D.size(), 119u);
  EXPECT_NE(heading4D.find(" 4D Source "), std::string::npos);
  EXPECT_EQ(TavoliaLines[3].Elements, "$i:=1");
  EXPECT_NE(TavoliaLines[5].Elements.find(" Swift Source "), std::string::npos);
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(TavoliaCursorLine, 1);
  EXPECT_EQ(screenRows(10, 10).substr(0, 5), "-----");
}

// The menu "Ausführung" with no program running: each choice does nothing,
// and the next run is not hit by it (Stop would end it after one
// instruction, Reset or NMI throw it to the ROM's monitor).
struct NoRunChoice {
  const char* item;
  bool qz;  // the program runs on the 68QZ64, else on the 65VU24
};

class ExecutionWithoutARun : public AssembleFromTheDocument, public ::testing::WithParamInterface<NoRunChoice> {};

TEST_P(ExecutionWithoutARun, TheChoiceDoesNothingAndTheNextRunPrintsItsOutput) {
  start();
  typeAndSave(GetParam().qz ? kHello68 : kHello65);
  ASSERT_TRUE(hb_->injectMenuChoice({"Ausführung", GetParam().item}));
  hb_->runOnMainSync([] {});
  EXPECT_EQ(t_MenuQueueLength(), 0);
  EXPECT_TRUE(caughtUp());
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), GetParam().qz ? "CPU 68QZ64" : "CPU 65VU24");
  CaptureOutput out;
  assemble();
  if (GetParam().qz) {
    ASSERT_TRUE(keys({key("j")})) << screenRows(1, 50);
    EXPECT_NE(out.text().find("HELLO68"), std::string::npos) << out.text();
  } else {
    ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, [] { return screenRows(1, 1).substr(0, 5) == "HELLO"; }))
        << screenRows(1, 50);
    ASSERT_TRUE(keys({key("x")}));
  }
  EXPECT_EQ(out.text().find("CPU NMI"), std::string::npos) << out.text();
  // The 65's run starts with the reset of its own.
  EXPECT_EQ(count(out.text(), "CPU Reset"), GetParam().qz ? 0u : 1u) << out.text();
  EXPECT_EQ(count(out.text(), "CPU 68QZ64: ") + count(out.text(), "CPU 65VU24: "), 1u) << out.text();
}

INSTANTIATE_TEST_SUITE_P(Items, ExecutionWithoutARun,
                         ::testing::Values(NoRunChoice{"Stop", true}, NoRunChoice{"Reset", true},
                                           NoRunChoice{"NMI", true}, NoRunChoice{"Stop", false},
                                           NoRunChoice{"Reset", false}, NoRunChoice{"NMI", false}),
                         [](const ::testing::TestParamInfo<NoRunChoice>& info) {
                           return std::string(info.param.item) + (info.param.qz ? "68QZ64" : "65VU24");
                         });

// The desktop's quit (here its menu item, Alt+Q) while a program loops for
// ever: the run is stopped as Stop stops it, what the program printed stays,
// and the quit goes on with the save question for the changed document;
// Esc keeps the program and the document.
class QuitDuringARun : public AssembleFromTheDocument, public ::testing::WithParamInterface<bool> {};

TEST_P(QuitDuringARun, StopsTheRunAndAsksTheSaveQuestion) {
  const bool qz = GetParam();
  start();
  const std::vector<std::string> loop =
      qz ? std::vector<std::string>{"CPU 68QZ64", "ORG $2000", "MOVE.B #$40,R0", "COP #$23", "LBL LOOP", "BRA LOOP"}
         : std::vector<std::string>{"CPU 65VU24", "ORG $1000", "LDA #$40", "COP #$23", "LBL LOOP", "BRA LOOP"};
  typeAndSave(loop);
  ASSERT_TRUE(keys({ret()}));  // changed, so the quit asks
  ASSERT_TRUE(TavoliaModified);
  CaptureOutput out;
  assemble();
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, [&] { return count(out.text(), "@") >= 1; })) << out.text();
  ASSERT_TRUE(hb_->injectMenuChoice({"Tavolia", "Tavolia beenden"}));
  ASSERT_TRUE(hb_->waitUntil([] { return shows("Aktuellen Text vorher speichern?"); }))
      << screenRows(1, 50);
  const std::string text = out.text();
  const std::string speed = qz ? "CPU 68QZ64: " : "CPU 65VU24: ";
  EXPECT_EQ(count(text, speed), 1u) << text;
  EXPECT_LT(text.find("@"), text.find(speed)) << text;
  ASSERT_TRUE(keys({esc()}));
  EXPECT_FALSE(shows("Aktuellen Text vorher speichern?"));
  EXPECT_FALSE(t_ProgramEnded.load());
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(TavoliaLines[1].Elements, loop[0]);
}

INSTANTIATE_TEST_SUITE_P(Targets, QuitDuringARun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "68QZ64" : "65VU24");
                         });

// A program the runner refuses: its line stays on window 0 until a key, and
// only then do the end steps draw the document over it; standard output (and
// the console that copies it) has the line too. The one cause an assembled
// program can still meet: the assembler itself refuses bytes past $FFFFFF,
// and the runner's other causes are its own tests'.
struct RefusedRow {
  const char* name;
  std::vector<std::string> lines;
  const char* line;
};

void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.name; }

class RefusedRun : public AssembleFromTheDocument, public ::testing::WithParamInterface<RefusedRow> {};

// The program waits for a key with its cursor shown in window 0.
bool cursorShown() {
  t_VideoGuard guard(t_VideoLock);
  return t_WindowTable[0].TextCursorLevel > 0;
}

TEST_P(RefusedRun, LeavesItsLineUntilAKey) {
  start();
  CaptureOutput out;
  typeAndSave(GetParam().lines);
  assemble();
  const std::string line = GetParam().line;
  // The program either waits for the key with the line shown, or has gone
  // back to the document.
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, [&] { return (shows(line) && cursorShown()) || caughtUp(); }))
      << screenRows(1, 50);
  EXPECT_TRUE(shows(line)) << screenRows(1, 50);
  // The line under it names the key it waits for.
  EXPECT_TRUE(shows(t_AnyKeyLine)) << screenRows(1, 50);
  EXPECT_FALSE(caughtUp());
  EXPECT_NE(out.text().find(line + "\n"), std::string::npos) << out.text();
  // The key goes to the wait, not into the document.
  ASSERT_TRUE(keys({key("x")})) << screenRows(1, 50);
  EXPECT_FALSE(shows(line));
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 65VU24");
  EXPECT_EQ(t_WindowTitle(0), "x.asm");
  EXPECT_FALSE(TavoliaModified);
}

// The desktop's quit ends the wait after a refusal, and the word processor
// goes on with its quit: here the save question of the changed document.
TEST_F(AssembleFromTheDocument, TheQuitEndsTheWaitAfterARefusal) {
  start();
  typeAndSave({"CPU 65VU24", "ORG $20000", "RTS"});
  ASSERT_TRUE(keys({ret()}));  // changed, so the quit asks and the test process stays
  assemble();
  const std::string line = "*** Could not run 65x program, start address above $FFFF";
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, [&] { return (shows(line) && cursorShown()) || caughtUp(); }))
      << screenRows(1, 50);
  ASSERT_FALSE(caughtUp());
  // A quit that goes through after a failure ends the program thread, not
  // the test process.
  hb_->runOnMainSync([] { platform_handlers().willTerminate = nullptr; });
  ASSERT_TRUE(hb_->injectMenuChoice({"Tavolia", "Tavolia beenden"}));
  ASSERT_TRUE(hb_->waitUntil([] { return shows("Aktuellen Text vorher speichern?"); }, 10000))
      << screenRows(1, 50);
  ASSERT_TRUE(keys({esc()}));
  EXPECT_FALSE(t_ProgramEnded.load());
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 65VU24");
}

// Stop (Alt+Pause) ends the wait after a refusal as a key does, and is
// gone with it: nothing is left for the key loop or the next run.
TEST_F(AssembleFromTheDocument, StopEndsTheWaitAfterARefusal) {
  start();
  typeAndSave({"CPU 65VU24", "ORG $20000", "RTS"});
  assemble();
  const std::string line = "*** Could not run 65x program, start address above $FFFF";
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, [&] { return (shows(line) && cursorShown()) || caughtUp(); }))
      << screenRows(1, 50);
  ASSERT_FALSE(caughtUp());
  ASSERT_TRUE(hb_->injectMenuChoice({"Ausführung", "Stop"}));
  ASSERT_TRUE(hb_->waitUntil([] { return caughtUp(); }, 10000)) << screenRows(1, 50);
  EXPECT_FALSE(shows(line));
  EXPECT_EQ(screenRows(10, 10).substr(0, 10), "CPU 65VU24");
  EXPECT_EQ(t_MenuQueueLength(), 0);
  EXPECT_FALSE(TavoliaModified);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RefusedRun,
    ::testing::Values(
        RefusedRow{"StartAboveFFFF",
                   {"CPU 65VU24", "ORG $20000", "LDA #65", "COP #$02", "LBL WAIT", "COP #$06", "CMP #$FF",
                    "BEQ WAIT", "RTS"},
                   "*** Could not run 65x program, start address above $FFFF"}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

// A program's file dialog ends on the menu "Ausführung"'s Stop and on the
// desktop's quit (Alt+Q; SIGTERM, SIGHUP and the session's end take the same
// way) as Esc ends it, and the run ends at once after it: the program loops
// for ever once the dialog has answered, so only the stop ends it.
struct DialogRow {
  const char* name;
  bool qz;             // the program runs on the 68QZ64, else on the 65VU24
  const char* service;  // the dialog's COP
  bool quit;           // Alt+Q, else Stop
};

void PrintTo(const DialogRow& row, std::ostream* os) { *os << row.name; }

class StopInAProgramsDialog : public AssembleFromTheDocument, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(StopInAProgramsDialog, EndsTheDialogAndTheRun) {
  const DialogRow& row = GetParam();
  start();
  const std::string cop = std::string("COP #") + row.service;
  typeAndSave({row.qz ? "CPU 68QZ64" : "CPU 65VU24", "ORG $2000", cop, "LBL LOOP", "BRA LOOP"});
  ASSERT_TRUE(keys({ret()}));  // changed, so the quit asks and the test process stays
  CaptureOutput out;
  assemble();
  const std::string speed = row.qz ? "CPU 68QZ64: " : "CPU 65VU24: ";
  // The dialog stands once its list is drawn, or (the name alone) once it
  // waits for a key during the run.
  const bool nameAlone = std::string(row.service) == "$88";
  const auto dialogShown = [&] {
    return nameAlone ? cursorShown() && t_WindowTitle(0).find("Zum Abbrechen") != std::string::npos
                     : shows(" Objekte");
  };
  ASSERT_TRUE(hb_->runKeyScript(0, {key("j")}, dialogShown)) << screenRows(1, 50);
  // A quit that goes through after a failure (the save question answered
  // "N" on the way back) ends the program thread, not the test process.
  if (row.quit) hb_->runOnMainSync([] { platform_handlers().willTerminate = nullptr; });
  ASSERT_TRUE(hb_->injectMenuChoice(row.quit ? std::vector<std::string>{"Tavolia", "Tavolia beenden"}
                                             : std::vector<std::string>{"Ausführung", "Stop"}));
  ASSERT_TRUE(hb_->waitUntil([&] { return out.text().find(speed) != std::string::npos; }, 2000))
      << screenRows(1, 50);
  if (row.quit) {
    ASSERT_TRUE(hb_->waitUntil([] { return shows("Aktuellen Text vorher speichern?"); })) << screenRows(1, 50);
    ASSERT_TRUE(keys({esc()}));
  } else {
    ASSERT_TRUE(hb_->waitUntil(caughtUp)) << screenRows(1, 50);
  }
  EXPECT_FALSE(dialogShown());
  EXPECT_EQ(count(out.text(), speed), 1u) << out.text();
  EXPECT_TRUE(TavoliaModified);
}

INSTANTIATE_TEST_SUITE_P(Services, StopInAProgramsDialog,
                         ::testing::Values(DialogRow{"Open68QZ64Stop", true, "$86", false},
                                           DialogRow{"Open68QZ64AltQ", true, "$86", true},
                                           DialogRow{"Save68QZ64Stop", true, "$87", false},
                                           DialogRow{"File68QZ64AltQ", true, "$88", true},
                                           DialogRow{"Open65VU24Stop", false, "$86", false},
                                           DialogRow{"Save65VU24AltQ", false, "$87", true}),
                         [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tav
