// The key loop and its dispatch by menu state.
#include "wordprocessor/keyloop.h"

#include "screen/appdelegate.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/lineinput.h"
#include "screen/output.h"
#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/display.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/editkeys.h"
#include "wordprocessor/input.h"
#include "wordprocessor/macros.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"

namespace tav {

namespace {

// Each turn of the loop waits for one key, first serves a macro, a pending file or a click, then
// sends the key to the handler that the menu state selects. A handler's 0 means the key is used
// up; another value goes on to the cursor keys, or redraws the list in the macro menu.
int64_t dispatch(int64_t key) {
  switch (TavoliaMenuState) {
    case kTavoliaAblage: return TavoliaAblageMenu(key);
    case kTavoliaAuswahl: return TavoliaAuswahlMenu(key);
    case kTavoliaSuchen: return TavoliaSearchMenu(key);
    case kTavoliaDrucken: return TavoliaDruckenMenu(key);
    case kTavoliaMacro: return TavoliaMacroMenu(key);
    default: return TavoliaEditKey(key);
  }
}

void takeClick() {
  auto [column, row] = t_GetMouseText(0);
  if (column < 0) {
    // A click in another window would keep the wait from ever sleeping.
    if (t_MouseEventPending) t_TakeMouseEvent();
    return;
  }
  if (!TavoliaMouseClick(column, row)) return;
  TavoliaRedraw();
}

}  // namespace

int64_t TavoliaMacroEntry(int64_t key) {
  if (key >= 1 && key <= 95) return key;
  // Command-a (97) gives 65, the entry of Command-A; 127 gives 95, the last macro.
  if (key >= 96 && key <= 127) return key - 32;
  return 0;
}

void TavoliaKeyLoop() {
  for (;;) {
    TavoliaStatusStyle();
    int64_t column = 0, row = 0;
    if (TavoliaHeaderRows != 0) {
      column = t_WideMode ? 111 : 71;
      row = 1;
    }
    int64_t key = TavoliaWaitKey(column, row);
    TavoliaNormalStyle();

    const int64_t entry = TavoliaMacroEntry(key);
    if (entry != 0 && t_KeyEventCurrentCopy().CommandPressed) {
      if (static_cast<size_t>(entry) < TavoliaMacros.size())
        t_KeyEventPostString(TavoliaFileString(TavoliaMacros[static_cast<size_t>(entry)]));
      // Cleared even when the table is too short for the entry, so the Command key's own code
      // never reaches a handler.
      key = 0;
    }
    // Opened before the dispatch, so this turn's key already meets the state the opening left.
    if (t_EventFilePending) {
      TavoliaFrontForQuestion();
      TavoliaOpen(t_GetEventFile());
    }
    if (t_MouseEventPending) takeClick();

    const int64_t passed = dispatch(key);
    if (passed != 0) {
      if (TavoliaMenuState == kTavoliaMacro) TavoliaMacroList();
      else TavoliaControlKey(passed);
    }
    if (TavoliaQuitRequested) break;
    // The desktop's quit runs the Ablage quit, after the key that came with it.
    if (t_TakeQuitRequest() && TavoliaPlatformQuit()) {
      t_QuitWithProgram();
      break;
    }
    TavoliaStatusPositions();
    if (TavoliaQuitRequested) break;
  }
}

}  // namespace tav
