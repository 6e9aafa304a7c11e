// The development-tool keys; see devtools.h.
#include "wordprocessor/devtools.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "assembler/driver.h"
#include "assembler/hooks.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "basic/build.h"
#include "basic/driver.h"
#include "basic/memoryfit.h"
#include "basic/state.h"
#include "convert4d/convert4d.h"
#include "machine/runner.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tools/filetext.h"
#include "tools/hostfiles.h"
#include "tools/numbers.h"
#include "tools/text.h"
#include "tools/textcase.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

constexpr int64_t kReportWidth = 139;
constexpr uint8_t kCR = 13;

constexpr const char* kCopyright = "© 2026 Tavolia-Team";

void setIdentity(int64_t version, const char* name, const char* longName) {
  t_ProgramVersion = version;
  t_ProgramName = name;
  t_ProgramLongName = longName;
  t_ProgramCopyright = kCopyright;
}

void titleScreen() {
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  t_TitleScreen(0);
}

// The assembler's title screen, shown before every assembly.
void assemblerTitle() {
  setIdentity(411, "Pelzar", "Assembler");
  titleScreen();
}

// A heading line: the title centred in "-" one column narrower than the text.
Text heading(const char* title) { return padcentertext(stringtoutf8(title), TavoliaTextWidth - 1, '-'); }

// Back to the document: cursor home, everything drawn, the file's name as title.
void endSteps() {
  TavoliaPlaceCursor(1, 1, true);
  TavoliaRedraw();
  t_WindowTitle(0, TavoliaFileName);
}

void wrongExtension(const std::string& title, const std::string& line) {
  TavoliaTell(title, line);
  TavoliaClearMessageBox();
  endSteps();
}

// The object file is run only when this assembly wrote it: a name the
// assembler writes no object for (".asm" alone), a folder it could not write
// to, or an OBJ directive naming another file would leave a missing or stale
// file at the place the question offers.
bool wroteObject(const asm_AssembleResult& result, const std::string& objectPath) {
  if (result.ObjectPath.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(result.ObjectPath, objectPath, ec) && !ec;
}

// The end steps draw the document over window 0: a refusal's line stays,
// with the line that asks for a key under it, until a key, Stop (Alt+Pause)
// or the desktop's quit, which is left to the key loop. The menu
// "Ausführung" takes choices for the time of the wait, so that Stop
// reaches it, and drops them after it as a run's end does.
void waitAfterRefusal() {
  t_Print(0, std::string(t_AnyKeyLine) + " ");
  t_ExecutionMenuOpen();
  t_GetKeyOrStop(0);
  t_ExecutionMenuClose();
}

// The run question after a clean assembly; J (or Return) runs the object
// file of the document's name, when this assembly wrote it.
void offerRun(const asm_AssembleResult& result, const std::string& prompt) {
  const std::string objectPath = TavoliaObjectPath(TavoliaFolder, TavoliaFileName);
  if (!wroteObject(result, objectPath)) return;
  if (!t_AskYesNo(0, prompt, 'J', "/", 'N', true, "> ", true)) return;
  if (!run(objectPath, runExecutionMenuHandler)) waitAfterRefusal();
}

// The assembler's statistics from their second line on (the first names the
// folder), then a line end; nothing when they hold no line end. A name's
// escape shows as its character's code or the mark, never acts.
void printAssemblerStatistics(const asm_AssembleResult& result) {
  const std::string& statistics = result.Statistics.Elements;
  const std::size_t cr = statistics.find(static_cast<char>(kCR));
  if (cr == std::string::npos) return;
  t_Print(0, textfilestring(Text(statistics.substr(cr + 1))));
  t_Cr(0);
}

void printLine(const std::string& line) {
  t_Print(0, line);
  t_Cr(0);
}

// A byte count as "0000012A = 298 Bytes".
std::string byteCount(int64_t bytes) { return hex8(bytes) + " = " + formatnumber(bytes, ' ', 1, true) + " Bytes"; }

void printCompilerStatistics() {
  printLine("Verzeichnis      = " + TavoliaFolder);
  printLine("Corvanic Datei   = " + TavoliaFileName);
  printLine("Corvanic Fehler  = " + std::to_string(bas_ErrorCount));
  printLine("Corvanic Dauer   = " + formatnumber(bas_StatDuration, ' ', 1, true) + " ms.");
  printLine("Corvanic Header  = $" + byteCount(bas_StatHeader));
  printLine("Corvanic UNITs   = $" + byteCount(bas_StatUnits));
  printLine("Corvanic Daten   = $" + byteCount(bas_StatData));
}

// The printer's text as it stands before a tool adds its report.
std::size_t printerEnd() { return p_PrinterSize(); }

// A tool that ended with errors has listed them in the printer window,
// which the desktop keeps out of sight: it comes up at the first error line
// ("***" at a line's start) of the report added after `reportStart`.
void showFirstError(std::size_t reportStart) {
  if (!p_PrinterViewExists()) return;
  const std::string text = p_GetPrinter();
  // A report that cleared the printer first starts at its top.
  if (reportStart > text.size()) reportStart = 0;
  // A report without a marked line shows its end.
  std::size_t at = text.size();
  for (std::size_t i = reportStart; i < text.size(); ++i) {
    const bool lineStart = i == 0 || text[i - 1] == '\r' || text[i - 1] == '\n';
    if (lineStart && text.compare(i, 3, "***") == 0) {
      at = i;
      break;
    }
  }
  p_ShowPrinterLine(p_PrinterLineAt(text, at));
}

// @ASSEMBLYEDIT keeps a hand-edited file, so this compilation wrote none:
// the file of that name is assembled, and the person told that it is not
// made from this source; without one there is nothing to assemble or run.
// A file just written that cannot be read back is said so too: its empty
// text would assemble as a program that does nothing.
bool generatedSourceTold(const std::string& name, bool kept, bool read) {
  if (!kept) {
    if (read) return true;
    TavoliaTell("Basic Compiler", "Die Pelzar-Datei " + name + " kann nicht gelesen werden.");
    TavoliaClearMessageBox();
    return false;
  }
  if (!read) {
    TavoliaTell("Basic Compiler", "@ASSEMBLYEDIT: keine Pelzar-Datei " + name + " geschrieben,",
                "und es gibt keine zum Assemblieren.");
    TavoliaClearMessageBox();
    return false;
  }
  printLine("*** " + name + " ist nicht aus dieser Quelle neu geschrieben (@ASSEMBLYEDIT).");
  return true;
}

// A number of bytes as the statistics write it: "47.104 Bytes".
std::string bytes(int64_t n) { return formatnumber(n, ' ', 1, true) + " Bytes"; }

// A 65VU24 program that does not fit its memory: one message, put ahead of
// the assembler's report (printed from `assemblyStart` on), where the
// first error is looked for, since the thousands of link errors of a
// program past 64 KB say nothing of the cause.
void tellTooLarge(const bas_MemoryFit& fit, std::size_t assemblyStart) {
  const std::string message = "*** Programm zu groß für den 65VU24: es braucht " + bytes(fit.Used) +
                              ", Platz ist für " + bytes(fit.Limit) + "\r" +
                              "    (Code, Laufzeit und Variablen unter $" + hex4(fit.Top) + ", abzüglich " +
                              bytes(fit.StackMin) + " für die Stacks).\r" +
                              "    Bitte für den 68QZ64 kompilieren: \"Ja\" bei \"68QZ64 Runtime benutzen?\".\r\r";
  if (!p_PrinterViewExists()) return;
  std::string text = p_GetPrinter();
  text.insert(std::min(assemblyStart, text.size()), message);
  p_SetPrinter(std::move(text));
}

}  // namespace

bool TavoliaHasExtension(const std::string& fileName, const std::string& extension) {
  const std::string tail = fileName.size() <= 4 ? fileName : fileName.substr(fileName.size() - 4);
  return lowertext(Text(tail)).Elements == extension;
}

std::string TavoliaObjectPath(const std::string& folder, const std::string& fileName) {
  const std::string stem = fileName.size() <= 4 ? std::string() : fileName.substr(0, fileName.size() - 4);
  return folder + stem + ".obj";
}

void TavoliaConvert4D() {
  const Text source = TavoliaDocumentText();
  TavoliaPlaceCursor(1, 1, true);
  Text top = heading(" 4D Source ");
  top.Elements += "\r\r";
  TavoliaInsertText(top, false);
  Text bottom = heading(" Swift Source ");
  bottom.Elements.insert(bottom.Elements.begin(), static_cast<char>(kCR));
  TavoliaLoadText(bottom, false);
  Text swift = Convert4DToSwift(source);
  swift.Elements.insert(swift.Elements.begin(), static_cast<char>(kCR));
  TavoliaLoadText(swift, false);
  TavoliaCursorLine = 1;
  TavoliaCursorColumn = 1;
  TavoliaModified = true;
  TavoliaRedraw();
  t_WindowTitle(0, TavoliaFileName);
}

void TavoliaAssemble() {
  if (!TavoliaHasExtension(TavoliaFileName, ".asm")) {
    wrongExtension("Assembler", "Assembler-Datei muss Endung [.asm] haben.");
    return;
  }
  assemblerTitle();
  asm_ResetDefaults();
  const std::size_t reportStart = printerEnd();
  const asm_AssembleResult result =
      asm_Assemble(TavoliaDocumentText(), TavoliaFolder + TavoliaFileName, kReportWidth);
  if (asm_ErrorCount == 0) {
    t_Cr(0);
    printAssemblerStatistics(result);
    offerRun(result, "Assembliertes Programm starten   <");
  }
  endSteps();
  if (asm_ErrorCount != 0) showFirstError(reportStart);
}

void TavoliaCompile() {
  if (!TavoliaHasExtension(TavoliaFileName, ".bas")) {
    wrongExtension("Basic Compiler", "Basic-Datei muss Endung [.bas] haben.");
    return;
  }
  const uint8_t answer = t_DialogYesNoCancel(0, "68QZ64 Runtime benutzen?", "  Ja = 68QZ64 RunTime benutzen",
                                             "Nein = 65VU24 RunTime benutzen");
  if (answer == 0) {
    endSteps();
    return;
  }
  const bool qz = answer == 1;
  setIdentity(405, "Corvanic", "Basic Compiler");
  titleScreen();
  bas_SetStandardOptions(bas_Target65VU24);  // with the assembler's defaults
  (void)asm_SetCPU(qz ? "68QZ64" : "65VU24");
  bas_Target = qz ? bas_Target68QZ64 : bas_Target65VU24;
  const std::size_t reportStart = printerEnd();
  std::size_t assemblyStart = 0;
  const bas_Build build =
      bas_CompileAndAssemble(TavoliaDocumentText(), TavoliaFolder + TavoliaFileName, kReportWidth,
                             [&assemblyStart](bool kept, bool readable) {
                               assemblerTitle();
                               if (!generatedSourceTold(bas_OutputFileName(TavoliaFileName), kept, readable))
                                 return false;
                               assemblyStart = printerEnd();
                               return true;
                             });
  if (!build.Compiled) {
    endSteps();
    showFirstError(reportStart);
    return;
  }
  if (!build.Assembled) {
    endSteps();
    return;
  }
  const asm_AssembleResult& result = build.Assembly;
  const bas_MemoryFit fit = qz ? bas_MemoryFit{} : bas_MemoryFit65VU24();
  const bool tooLarge = fit.Known && !fit.Fits;
  if (tooLarge) tellTooLarge(fit, assemblyStart);
  if (result.Statistics.Elements.find(static_cast<char>(kCR)) != std::string::npos) {
    t_Cr(0);
    printCompilerStatistics();
    printAssemblerStatistics(result);
  }
  if (asm_ErrorCount == 0 && !tooLarge) {
    offerRun(result, "Kompiliertes Programm starten   <");
    t_Cr(0);
  }
  endSteps();
  if (asm_ErrorCount != 0 || tooLarge) showFirstError(reportStart);
}

}  // namespace tav
