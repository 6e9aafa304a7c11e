// The editing state's keys.
#include "wordprocessor/editkeys.h"

#include "screen/charconv.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "tools/codetable.h"
#include "tools/filetext.h"
#include "tools/strings.h"
#include "wordprocessor/display.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/pasteboard.h"
#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/search.h"
#include "wordprocessor/selection.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"
#include "wordprocessor/typing.h"

namespace tav {

namespace {

int64_t digitKey() {
  const int64_t code = asc(t_GetKey(0));
  return code >= '0' && code <= '9' ? code - '0' : -1;
}

// Esc: 9 header rows, then 2, 1, 0 and 9 again.
void cycleHeader() {
  TavoliaHeaderRows = TavoliaHeaderRows == 0 ? 9 : TavoliaHeaderRows == 9 ? 2 : TavoliaHeaderRows - 1;
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  TavoliaNormalStyle();
  TavoliaMenuState = kTavoliaEditing;
  if (TavoliaHeaderRows == 9) TavoliaHelpMain();
  TavoliaRedraw();
}

// The character a typed key stands for in the document (t_KeyTypedCode):
// the key map's codes of å ¿ – … π are a running program's, not the text's.
// The character of the code `key` for a key that is not the current key
// event.
int64_t typedCharacter(int64_t key) {
  const t_Event event = t_KeyEventCurrentCopy();
  if (event.Value != key || event.FunctionKeyPressed) return key <= 255 ? codecharacter(key) : key;
  return t_KeyTypedCode(event);
}

}  // namespace

int64_t TavoliaDecimalKeys() {
  int64_t number = digitKey();
  if (number < 0) return -1;
  for (int more = 0; more < 2; ++more) {
    const int64_t digit = digitKey();
    if (digit < 0) break;
    number = number * 10 + digit;
  }
  return number;
}

void TavoliaCharacterByCode() {
  const int64_t number = TavoliaDecimalKeys();
  if (number < 0 || number > 255) return;
  TavoliaTypeChar(number);
}

int64_t TavoliaEditKey(int64_t key) {
  switch (key) {
    case 7:
      TavoliaDeleteCharacter(true);
      return 0;
    case 9:
      if (TavoliaInsertMode) TavoliaInsertTab();
      else TavoliaTabRight();
      return 0;
    case 12:
      TavoliaCopy();
      TavoliaClearSelection();
      TavoliaDrawTextRows();
      return 0;
    case 13:
      TavoliaReturn();
      return 0;
    case 14:
      TavoliaFindNext();
      return 0;
    case 15:
      TavoliaEnterMenu(kTavoliaAuswahl);
      return key;
    case 16:
      TavoliaEnterMenu(kTavoliaDrucken);
      return key;
    case 17:
      TavoliaEnterMenu(kTavoliaAblage);
      return key;
    case 20:
      if (TavoliaInsertMode) TavoliaDeleteTab();
      else TavoliaTabLeft();
      return 0;
    case 22:
      TavoliaClearSelection();
      TavoliaInsertPasteboard();
      return 0;
    case 24:
      TavoliaDeleteLeftPart();
      return 0;
    case 26:
      TavoliaEnterMenu(kTavoliaSuchen);
      return key;
    case 27:
      cycleHeader();
      return key;
    case 28:
      TavoliaEnterMenu(kTavoliaMacro);
      return key;
    case 29:
      return key;
    case 30:
      TavoliaCharacterByCode();
      return 0;
    case 31:
      TavoliaInsertMode = !TavoliaInsertMode;
      if (TavoliaHeaderRows >= 4) TavoliaHelpMain();
      TavoliaStatusLine();
      return 0;
    case 127:
      TavoliaBackspace();
      return 0;
    default:
      break;
  }
  if ((key >= 32 && key <= 126) || key >= 128) {
    // A character goes in as its code, one without a code (å, ∂) as its
    // escape, as a plain file brings it.
    const int64_t typed = typedCharacter(key);
    const int64_t code = typed <= 0x10FFFF ? charactercode(static_cast<char32_t>(typed)) : -1;
    if (code >= 0) TavoliaTypeChar(code);
    else TavoliaTypeCharacter(filestringtext(charstr(typed), true));
    return key;
  }
  return key;
}

}  // namespace tav
