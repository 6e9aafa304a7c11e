// The Ablage (file) menu, menu state 1: the document-file commands, the
// host-file commands, two display switches, the about screen, quitting and
// the hand-over to the development tools.
#include "wordprocessor/ablage.h"

#include "screen/appdelegate.h"
#include "screen/catalog.h"
#include "screen/charconv.h"
#include "screen/dialogs.h"
#include "screen/filebrowser.h"
#include "screen/output.h"
#include "screen/savedialog.h"
#include "tools/hostpaths.h"
#include "tools/text.h"
#include "wordprocessor/devtools.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/mainprogram.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

bool helpShown() { return TavoliaHeaderRows == 9; }

// The browser of the host-file commands: every entry, files only.
std::string choosefile(const std::string& title) {
  return f_OpenDialog(0, TavoliaDialogFolder(), title, "", 5, TavoliaScreenRows - 10, TavoliaDialogWidth, false,
                      false);
}

// Control codes in a host name would act on the window when printed.
std::string printable(const std::string& s) {
  std::string out;
  for (char32_t c : t_Utf8Scalars(s)) utf8append(out, c < 32 ? U'?' : c);
  return out;
}

// The end of every command but a menu switch: the menu stays open after a
// command whose result is not 0 while the help rows are shown.
int64_t finish(int64_t code) {
  if (TavoliaQuitRequested) return code;
  if (code == 0) {
    TavoliaEndMenu();
    return 0;
  }
  return TavoliaMenuRule(code);
}

void helpAndRedraw() {
  if (helpShown()) TavoliaHelpAblage();
  TavoliaRedraw();
}

void newDocument() {
  if (TavoliaSaveQuestion("Neuer Text") == 0) return;
  TavoliaNewText();
  TavoliaSetWindowTitle();
}

void quit() {
  if (TavoliaSaveQuestion("Beenden") == 0) return;
  TavoliaQuitRequested = true;
  TavoliaNewText();
  TavoliaSetWindowTitle();
}

}  // namespace

bool TavoliaPlatformQuit() {
  TavoliaFrontForQuestion();
  // A desktop that repeats its signal while the question shows wants the
  // process gone; once the question is away, a signal asks again.
  struct QuestionShowing {
    QuestionShowing() { t_QuitQuestionShowing(true); }
    ~QuestionShowing() { t_QuitQuestionShowing(false); }
  } showing;
  quit();
  if (!TavoliaQuitRequested) TavoliaEndMenu();
  return TavoliaQuitRequested;
}

namespace {

void setFolder() {
  const std::string path =
      f_OpenDialog(0, TavoliaFolder, "Prefix setzen", "DIR", 5, TavoliaScreenRows - 10, TavoliaDialogWidth, true, false);
  // Esc keeps the folder: an empty one would send later saves to the
  // program's working folder.
  if (!path.empty()) TavoliaFolder = path;
  helpAndRedraw();
}

void about() {
  TavoliaAbout();
  t_Cr(0);
  t_Print(0, std::string(t_AnyKeyLine) + " ");
  t_GetKey(0);
}

}  // namespace

void TavoliaLockFile(bool lock) {
  const std::string title = lock ? "Datei schützen" : "Datei entschützen";
  const std::string path = choosefile(title);
  if (path.empty()) return;
  if (lockfile(path, lock) != 1)
    TavoliaTell(title, lock ? "Die Datei konnte nicht geschützt werden." : "Die Datei konnte nicht entschützt werden.");
}

void TavoliaRenameFile() {
  const std::string path = choosefile("Datei umbenennen");
  if (path.empty()) return;
  helpAndRedraw();
  const std::string name = f_NameDialog(0, "Neuer Name:", f_CatSelectedName(), 12, TavoliaDialogWidth, false);
  if (name.empty()) return;
  const int64_t result = renamefile(path, name);
  if (result == -2) TavoliaTell("Datei umbenennen", "Dieser Name ist schon vergeben.");
  else if (result != 1) TavoliaTell("Datei umbenennen", "Die Datei konnte nicht umbenannt werden.");
}

void TavoliaDeleteFile() {
  const std::string path = choosefile("Datei löschen");
  if (path.empty()) return;
  if (deletefile(path) != 1) TavoliaTell("Datei löschen", "Die Datei konnte nicht gelöscht werden.");
}

void TavoliaCatalog() {
  const std::string folder = TavoliaFolder.empty() ? userfolder("DESKTOP") + "/" : TavoliaFolder;
  t_Area(0, 1, TavoliaHeaderRows + 1, TavoliaScreenColumns, TavoliaScreenRows);
  t_CursorHome(0);
  t_ClearEndOfWindow(0);
  f_CatReset();
  f_CatLoad(folder, false, false, false, "");
  if (f_CatStatus == 1 && !f_CatItems.empty()) {
    t_Print(0, stringtotext(f_CatHeader(true, 80, false), false));
    t_Cr(0);
    t_Area(0, 1, TavoliaHeaderRows + 3, TavoliaScreenColumns, TavoliaScreenRows);
    // A screen holds as many entries as the rows below the titles, less the
    // cursor's row. Each further screen starts the count where the first did:
    // two rows more would scroll entries away before anyone saw them.
    const int64_t page = TavoliaScreenRows - TavoliaHeaderRows - 1;
    int64_t counter = 2;
    for (size_t i = 0; i < f_CatItems.size(); ++i) {
      t_Print(0, stringtotext(printable(f_CatStr(f_CatItems[i], 80, false)), false));
      t_Cr(0);
      if (++counter == page) {
        t_GetKey(0);
        counter = 2;
      }
    }
  }
  t_GetKey(0);
  t_Area(0, 1, 1, TavoliaScreenColumns, TavoliaScreenRows);
}

int64_t TavoliaAblageMenu(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  switch (k) {
    case 13:
    case 27: return finish(0);
    case 15: TavoliaEnterMenu(kTavoliaAuswahl); return 0;
    case 16: TavoliaEnterMenu(kTavoliaDrucken); return 0;
    case 26: TavoliaEnterMenu(kTavoliaSuchen); return 0;
    case 28: TavoliaEnterMenu(kTavoliaMacro); return 0;
    case '+':
    case '-':
      TavoliaLockFile(k == '+');
      helpAndRedraw();
      return finish(k);
    case '4': TavoliaConvert4D(); return finish(0);
    case '?':
      TavoliaHeaderRows = 9;
      helpAndRedraw();
      return finish(0);
    case 'A': TavoliaAssemble(); return finish(0);
    case 'B': TavoliaCompile(); return finish(0);
    case 'C': TavoliaCatalog(); return finish(k);
    case 'D':
      TavoliaRenameFile();
      helpAndRedraw();
      return finish(k);
    case 'H': TavoliaAppend(); return finish(0);
    case 'I': TavoliaInsert(); return finish(0);
    case 'K': TavoliaOpenWin(); return finish(0);
    case 'N': newDocument(); return finish(0);
    case 'O': TavoliaOpenDialog(); return finish(0);
    case 'P': setFolder(); return finish(k);
    case 'Q': quit(); return finish(0);
    case 'R':
      TavoliaShowMargins = !TavoliaShowMargins;
      TavoliaRedraw();
      return finish(k);
    case 'S': TavoliaSave(); return finish(0);
    case 'T': TavoliaChangeTextWidth(); return finish(0);
    case 'U': TavoliaSaveAs(); return finish(0);
    case 'W': TavoliaSaveAsTavoKompressed(); return finish(0);
    case 'X':
      TavoliaDeleteFile();
      helpAndRedraw();
      return finish(k);
    case 'Y':
      TavoliaShowLineEnds = !TavoliaShowLineEnds;
      TavoliaLineEndMark = TavoliaShowLineEnds ? '<' : ' ';
      TavoliaRedraw();
      return finish(k);
    case 220: about(); return finish(0);
    default: return finish(k);
  }
}

}  // namespace tav
