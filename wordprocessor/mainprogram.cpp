// The main program of the program thread: window 0 (the word processor's
// 120-column text window) and window 1 (the print preview), the word
// processor's start-up, and the end of the thread.
#include "wordprocessor/mainprogram.h"

#include "screen/appdelegate.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/font.h"
#include "screen/output.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tools/hostpaths.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/keyloop.h"
#include "wordprocessor/macros.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/startup.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {
constexpr const char* kFontFile = "MenloRegular 8x16.font";

// Screens up to 1400 pixels high get 50 rows; taller ones 80.
int64_t screenrows() { return t_WindowPos(0, 16) <= 1400 ? 50 : 80; }

// The options' start values; the layout that mainprogram chose stays.
void startValues() {
  const int64_t columns = TavoliaScreenColumns, rows = TavoliaScreenRows, dialogWidth = TavoliaDialogWidth;
  TavoliaResetState();
  TavoliaScreenColumns = columns;
  TavoliaScreenRows = rows;
  TavoliaDialogWidth = dialogWidth;
  TavoliaTextWidth = columns;
  TavoliaMacroLastRow = t_WindowPos(0, 7);
}

// The first document: one handed over by the desktop, the argument, or,
// after a key on the title screen, a new text. A document that cannot be
// read leaves the new text.
void firstDocument(const std::string& document) {
  if (t_EventFilePending || !document.empty()) {
    TavoliaNewText();
    TavoliaOpen(t_EventFilePending ? t_GetEventFile() : document);
    return;
  }
  t_Cr(0);
  t_Print(0, std::string(t_AnyKeyLine) + " ");
  t_GetKey(0);
  TavoliaNewText();
  TavoliaSetWindowTitle();
}
}  // namespace

void TavoliaSetIdentity() {
  t_ProgramVersion = 485;
  t_ProgramName = "Tavolia";
  t_ProgramLongName = "Wordprocessor";
  t_ProgramCopyright = "© 2026 Tavolia-Team";
}

void TavoliaSetWindowTitle() { t_WindowTitle(0, t_ProgramName + " " + t_ProgramCopyright); }

void TavoliaMain(const std::string& document) {
  TavoliaSetIdentity();
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  t_TitleScreen(0);
  startValues();
  TavoliaSetWindowTitle();
  createpreferencesfolder("Tavolia");
  p_InitPrinter();
  TavoliaMacroStartUp();
  TavoliaStartMachines();
  firstDocument(document);

  TavoliaNormalStyle();
  TavoliaMenuState = kTavoliaEditing;
  if (TavoliaHeaderRows == 9) TavoliaHelpMain();
  TavoliaRedraw();
  t_ProgramTakesQuit = true;
  TavoliaKeyLoop();
  t_ProgramTakesQuit = false;
  // A later start hands its files to this copy: without the word processor
  // it would be unreachable, so window 0's close box ends it.
  t_WindowZeroEndsProcess = true;
  TavoliaMacroFinish();
}

void TavoliaAbout() {
  TavoliaSetIdentity();
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  t_TitleScreen(0);
}

void mainprogram() {
  // However the program thread ends (its last step is t_QuitProgram, which
  // unwinds the stack), the processor cores it started end with it.
  struct MachinesStopAtEnd {
    ~MachinesStopAtEnd() { TavoliaStopMachines(); }
  } machinesStopAtEnd;
  t_WideMode = true;
  TavoliaScreenColumns = 120;
  TavoliaScreenRows = screenrows();
  t_InitWindow(0, 24, TavoliaScreenColumns, TavoliaScreenRows, 8, kFontFile);
  t_Color(0, 0, 15);
  TavoliaDialogWidth = 80;
  t_InitWindow(1, 4, true, 200, 368, 16, 16, t_EmptyFont(), true);
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  t_WindowCenter(0);
  t_WindowFront(0);
  TavoliaMain("");
  TavoliaSetWindowTitle();
  TavoliaAbout();
  t_QuitProgram(0);
}

}  // namespace tav
