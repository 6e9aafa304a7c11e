// Entering and ending menu states.
#include "wordprocessor/menus.h"

#include "tools/strings.h"
#include "tools/textcase.h"
#include "wordprocessor/display.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/macros.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"

namespace tav {

// Keeps TavoliaMenuState and the screen in step as the user moves between editing and the menus. A
// handler first maps its key with TavoliaMenuKey, then asks TavoliaLeaveMenu, which calls
// TavoliaEndMenu or TavoliaEnterMenu itself, so after true the handler has nothing left to do.
// Commands finish through TavoliaMenuRule, where the number of header rows decides whether the
// menu survives.
void TavoliaEnterMenu(int64_t state) {
  TavoliaMenuState = state;
  const bool shown = TavoliaHeaderRows == 9;
  switch (state) {
    case kTavoliaAblage:
      if (shown) TavoliaHelpAblage();
      break;
    case kTavoliaAuswahl:
      if (shown) TavoliaHelpAuswahl();
      break;
    case kTavoliaSuchen:
      if (shown) TavoliaHelpSuchen();
      break;
    case kTavoliaDrucken:
      // One unset end is enough to reset both, so a half-set range is lost; a complete one
      // survives re-entry.
      if (TavoliaPrintFromLine == 0 || TavoliaPrintToLine == 0) {
        TavoliaPrintFromLine = 1;
        TavoliaPrintToLine = TavoliaLineCount;
      }
      if (shown) TavoliaHelpDrucken();
      break;
    case kTavoliaMacro:
      // The list starts right below the header: row 10 when 9 header rows are shown.
      TavoliaMacroFirstRow = TavoliaHeaderRows + 1;
      TavoliaRulerLine = padcentertext(Text(" Macro Editor "), TavoliaScreenColumns, 156);
      if (shown) TavoliaHelpMacro();
      TavoliaMacroList();
      break;
    default:
      break;
  }
  TavoliaStatusLine();
}

void TavoliaEndMenu() {
  TavoliaNormalStyle();
  TavoliaMenuState = kTavoliaEditing;
  if (TavoliaHeaderRows == 9) TavoliaHelpMain();
  TavoliaRedraw();
}

int64_t TavoliaMenuRule(int64_t key) {
  if (TavoliaHeaderRows != 9) TavoliaEndMenu();
  return key;
}

int64_t TavoliaMenuWithoutCommands(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  if (k == 0 || k == 13 || k == 27) {
    TavoliaEndMenu();
    return 0;
  }
  return TavoliaMenuRule(k);
}

bool TavoliaLeaveMenu(int64_t key) {
  int64_t state = -1;
  switch (key) {
    case 0:
    case 13:
    case 27:
      TavoliaEndMenu();
      return true;
    case 15: state = kTavoliaAuswahl; break;
    case 16: state = kTavoliaDrucken; break;
    case 17: state = kTavoliaAblage; break;
    case 26: state = kTavoliaSuchen; break;
    case 28: state = kTavoliaMacro; break;
    default: return false;
  }
  // The open menu's own key must reach its handler: 26 in state 3 gives false, while 16 there
  // enters state 4.
  if (state == TavoliaMenuState) return false;
  TavoliaEnterMenu(state);
  return true;
}

// Negative codes are caught before upperchar sees them and become 0, which TavoliaLeaveMenu treats
// like Esc.
int64_t TavoliaMenuKey(int64_t key) { return key < 0 ? 0 : upperchar(key); }

}  // namespace tav
