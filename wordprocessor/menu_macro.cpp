// The macro editor, menu state 5: the list of the 95 macros below the header
// rows, a selection moved by the cursor keys, editing and deleting entries,
// and loading, saving, importing and exporting macro files.
#include "screen/filebrowser.h"
#include "screen/savedialog.h"
#include "tools/hostpaths.h"
#include "tools/textcase.h"
#include "wordprocessor/display.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/macros.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"

namespace tav {

namespace {

// The document's folder when it is one, else the Desktop.
std::string dialogFolder() {
  if (testpath(TavoliaFolder) == 2) return TavoliaFolder;
  return userfolder("DESKTOP") + "/";
}

int64_t dialogRows() { return TavoliaScreenRows - 10; }

// The ruler row shows the ruler of the current mode again instead of the list's title.
void rulerBack() { TavoliaRulerLine = TavoliaRulerMode == 1 ? TavoliaTabRuler : TavoliaScaleRuler; }

// Leaving for editing also puts the ruler back: the title belongs to this menu.
void endMenu() {
  rulerBack();
  TavoliaEndMenu();
}

// Back from a file dialog that painted over the help rows and the list.
void repaint() {
  if (TavoliaHeaderRows == 9) TavoliaHelpMacro();
  TavoliaMacroList();
  TavoliaStatusLine();
}

// Moves the selection and the first shown macro together.
void moveBoth(int64_t by) {
  TavoliaMacroCurrent += by;
  TavoliaMacroTop += by;
  TavoliaMacroClamp();
}

int64_t pageRows() { return TavoliaMacroLastRow - TavoliaMacroFirstRow + 1; }

void switchTo(int64_t state) {
  rulerBack();
  TavoliaEnterMenu(state);
}

}  // namespace

int64_t TavoliaMacroMenu(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  switch (k) {
    case 0:
      endMenu();
      return 0;
    case 2:
      TavoliaMacroCurrent = 1;
      TavoliaMacroTop = 1;
      break;
    case 3: moveBoth(pageRows()); break;
    case 5:
      TavoliaMacroCurrent = 96;
      TavoliaMacroTop = 96 + TavoliaMacroFirstRow - TavoliaMacroLastRow - 1;
      break;
    case 7:
    case 127:
      if (TavoliaMacroCurrent >= 1 && static_cast<size_t>(TavoliaMacroCurrent) < TavoliaMacros.size())
        TavoliaMacros[static_cast<size_t>(TavoliaMacroCurrent)] = Text();
      break;
    case 9: {
      const std::string path = f_OpenDialog(0, dialogFolder(), "Macro importieren", "DIR,txt,text", 5,
                                            dialogRows(), TavoliaDialogWidth, false, false);
      if (!path.empty()) TavoliaMacroLoad(path);
      repaint();
      break;
    }
    case 10:
      TavoliaMacroCurrent += 1;
      TavoliaMacroClamp();
      break;
    case 11:
      TavoliaMacroCurrent -= 1;
      TavoliaMacroClamp();
      break;
    case 12: TavoliaMacroLoad(TavoliaMacroFile()); break;
    case 13:
      TavoliaStatusStyle();
      TavoliaMacroEdit();
      TavoliaNormalStyle();
      break;
    case 15: switchTo(kTavoliaAuswahl); return 0;
    case 16: switchTo(kTavoliaDrucken); return 0;
    case 17: switchTo(kTavoliaAblage); return 0;
    case 18: moveBoth(-pageRows()); break;
    case 19: TavoliaMacroSave(TavoliaMacroFile()); break;
    case 21: {
      const std::string path = f_SaveDialog(0, dialogFolder(), "Macro exportieren", "Exportieren:", "", 5,
                                            dialogRows(), TavoliaDialogWidth, false);
      if (!path.empty()) TavoliaMacroSave(path);
      repaint();
      break;
    }
    case 23: moveBoth(-1); break;
    case 24: TavoliaMacros.assign(96, Text()); break;
    case 25: moveBoth(1); break;
    case 26: switchTo(kTavoliaSuchen); return 0;
    case 27:
      endMenu();
      return 0;
    case '?':
      TavoliaHeaderRows = 9;
      TavoliaMacroFirstRow = 10;
      TavoliaRulerLine = padcentertext(Text(" Macro Editor "), TavoliaScreenColumns, 156);
      TavoliaHelpMacro();
      TavoliaStatusLine();
      TavoliaMacroList();
      break;
    default: break;
  }
  if (TavoliaHeaderRows != 0) {
    TavoliaMacroList();
    return k;
  }
  endMenu();
  return k;
}

}  // namespace tav
