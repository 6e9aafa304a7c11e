// The development-tool keys; see devtools.h.
#include "wordprocessor/devtools.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "assembler/driver.h"
#include "assembler/runstate.h"
#include "assembler/state.h"
#include "convert4d/convert4d.h"
#include "machine/runner.h"
#include "screen/dialogs.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/text.h"
#include "tools/textcase.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

constexpr int64_t kReportWidth = 139;
constexpr uint8_t kCR = 13;

void setAssemblerIdentity() {
  t_ProgramVersion = 411;
  t_ProgramName = "Pelzar";
  t_ProgramLongName = "Assembler";
  t_ProgramCopyright = "© 2026 Tavolia-Team";
}

void titleScreen() {
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  t_TitleScreen(0);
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

void runQuestion(const std::string& prompt, const std::string& objectPath) {
  if (t_AskYesNo(0, prompt, 'J', "/", 'N', true, "> ", true)) run(objectPath, runExecutionMenuHandler);
}

// Disabled tools keep a one-line note until their libraries are here.
void notThereYet(const char* tool) {
  t_DialogMessage(0, tool, "Dieses Werkzeug ist noch nicht eingebaut.", "", "Bitte irgendeine Taste drücken", "!");
  t_GetKey(0);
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
  setAssemblerIdentity();
  titleScreen();
  asm_ResetDefaults();
  const asm_AssembleResult result =
      asm_Assemble(TavoliaDocumentText(), TavoliaFolder + TavoliaFileName, kReportWidth);
  if (asm_ErrorCount == 0) {
    t_Cr(0);
    const std::string& statistics = result.Statistics.Elements;
    const std::size_t cr = statistics.find(static_cast<char>(kCR));
    if (cr != std::string::npos) {
      t_Print(0, Text(statistics.substr(cr + 1)));
      t_Cr(0);
    }
    const std::string objectPath = TavoliaObjectPath(TavoliaFolder, TavoliaFileName);
    if (wroteObject(result, objectPath)) runQuestion("Assembliertes Programm starten   <", objectPath);
  }
  endSteps();
}

void TavoliaCompile() { notThereYet("Basic Compiler"); }

}  // namespace tav
