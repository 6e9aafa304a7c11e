// The Auswahl (selection) menu, menu state 2: marking the selection and the
// selection commands (copy, cut, paste, delete, alignment, case), the whole
// document to the clipboard, the insert mode and a character by its code.
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/editkeys.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/pasteboard.h"
#include "wordprocessor/selection.h"
#include "wordprocessor/state.h"
#include "wordprocessor/typing.h"

namespace tav {

namespace {

// A command on the selection, then the window drawn again.
void redrawn(void (*command)()) {
  command();
  TavoliaRedraw();
}

}  // namespace

int64_t TavoliaAuswahlMenu(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  if (TavoliaLeaveMenu(k)) return 0;
  switch (k) {
    case 'A':
      TavoliaSelBeginLine = TavoliaCursorLine;
      TavoliaSelBeginColumn = TavoliaCursorColumn;
      TavoliaRedraw();
      break;
    case 'E':
      TavoliaSetSelectionEnd(TavoliaCursorColumn, TavoliaCursorLine);
      TavoliaRedraw();
      break;
    case 'T':
      TavoliaSelBeginLine = TavoliaSelBeginColumn = 1;
      TavoliaSetSelectionEnd(TavoliaLineLength(TavoliaLineCount) + 1, TavoliaLineCount);
      TavoliaRedraw();
      break;
    case 12:
      TavoliaCopy();
      redrawn(TavoliaClearSelection);
      break;
    case 'O':
      redrawn(TavoliaClearSelection);
      break;
    case 'C':
      TavoliaCopy();
      break;
    case 'X':
      TavoliaCopy();
      redrawn(TavoliaDeleteSelection);
      break;
    case 'V':
      redrawn(TavoliaPaste);
      break;
    case 22:
      redrawn(TavoliaInsertPasteboard);
      break;
    case 'B':
      redrawn(TavoliaDeleteSelection);
      break;
    case 'L':
      redrawn(TavoliaAlignLeft);
      break;
    case 'Z':
      redrawn(TavoliaAlignCenter);
      break;
    case 'R':
      redrawn(TavoliaAlignRight);
      break;
    case 'N':
      redrawn(TavoliaAlignNormal);
      break;
    case 'K':
      redrawn(TavoliaLowerSelection);
      break;
    case 'G':
      redrawn(TavoliaUpperSelection);
      break;
    case 'M':
      redrawn(TavoliaCapitalizeSelection);
      break;
    case 'S':
      TavoliaSetPasteboardString(TavoliaDocumentString());
      break;
    case 'W':
      TavoliaSetPasteboardString("");
      break;
    case '*':
      TavoliaInsertMode = !TavoliaInsertMode;
      break;
    case '#': {
      // The number's low 8 bits: "#300" types the byte 44.
      const int64_t code = TavoliaDecimalKeys();
      if (code >= 0) TavoliaTypeChar(code);
      break;
    }
    case '?':
      TavoliaHeaderRows = 9;
      TavoliaHelpAuswahl();
      TavoliaRedraw();
      TavoliaEndMenu();
      return 0;
    default:
      break;
  }
  return TavoliaMenuRule(k);
}

}  // namespace tav
