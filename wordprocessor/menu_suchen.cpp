// The Suchen (search) menu, menu state 3: find and replace, the search and
// replacement texts, the case option, tab conversion, the ten line markers
// and the jumps to a column, a line or a sheet.
#include <algorithm>
#include <string>

#include "screen/dialogs.h"
#include "screen/lineinput.h"
#include "screen/output.h"
#include "tools/encodings.h"
#include "tools/qztools.h"
#include "tools/strings.h"
#include "tools/text.h"
#include "wordprocessor/display.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/search.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"

namespace tav {

namespace {

// The search or replacement text edited in its help row (9 header rows only).
// The field holds the text's bytes as the document holds them (code 164 the
// euro sign, escapes for the characters above U+00FF), so what is typed or
// pasted there finds and puts in exactly the document's bytes.
bool editText(Text& text, int64_t row) {
  if (TavoliaHeaderRows != 9) {
    sysbeep();
    return false;
  }
  t_Vtab(0, row);
  t_Htab(0, 13);
  const std::string edited = t_InputForm(0, "", latin1toutf8(text.Elements), false, 0, 70);
  if (!edited.empty()) text = stringtotext(edited, true);
  TavoliaStatusLine();
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  return true;
}

// A number typed over its field in the status row; 0 when nothing was read.
int64_t numberInput(int64_t wideColumn, int64_t narrowColumn, int64_t preset, int64_t maxCharacters) {
  TavoliaStatusStyle();
  t_Vtab(0, 1);
  t_Htab(0, t_WideMode ? wideColumn : narrowColumn);
  return texttoint(stringtotext(t_InputForm(0, "", std::to_string(preset), false, 0, maxCharacters), false));
}

int64_t linesPerSheet() { return std::max<int64_t>(TavoliaLinesPerSheet, 1); }

// "P", "Z" and "#": the cursor to a column of its line, to a line, to a sheet.
void jump(int64_t key) {
  if (TavoliaHeaderRows == 0) return;
  if (key == 'P') {
    const int64_t column = numberInput(87, 47, TavoliaCursorColumn, 2);
    if (column >= 1 && column <= TavoliaTextWidth) TavoliaPlaceCursor(column, TavoliaCursorLine, true);
  } else if (key == 'Z') {
    const int64_t line = numberInput(93, 53, TavoliaCursorLine, 5);
    if (line >= 1 && line <= TavoliaLineCount) TavoliaPlaceCursor(1, line, true);
  } else {
    const int64_t sheets = TavoliaLineCount / linesPerSheet() + 1;
    const int64_t sheet = numberInput(103, 63, TavoliaCursorLine / linesPerSheet() + 1, 5);
    if (sheet >= 1 && sheet <= sheets) TavoliaPlaceCursor(1, linesPerSheet() * (sheet - 1) + 1, true);
  }
}

bool isDigit(int64_t code) { return code >= '0' && code <= '9'; }

// The command's end: back to editing, the key passed on.
int64_t toEditing(int64_t key) {
  TavoliaEndMenu();
  return key;
}

}  // namespace

int64_t TavoliaSearchMenu(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  if (TavoliaLeaveMenu(k)) return 0;
  switch (k) {
    case 14:
    case 'S':
      TavoliaFindNext();
      break;
    case '?':
      TavoliaHeaderRows = 9;
      TavoliaHelpSuchen();
      TavoliaRedraw();
      break;
    case 'A':
      if (t_DialogYesNoCancel(0, "Alles ändern", "Wirklich alles ändern?", "") == 1) TavoliaReplaceAll();
      TavoliaRedraw();
      break;
    case 'C':
      if (!editText(TavoliaReplaceText, 5)) return toEditing(k);
      break;
    case 'E':
      TavoliaReplaceAtCursor();
      break;
    case 'F':
      if (!editText(TavoliaSearchText, 4)) return toEditing(k);
      break;
    case 'G':
      TavoliaIgnoreCase = !TavoliaIgnoreCase;
      TavoliaStatusLine();
      break;
    case 'M': {
      const int64_t digit = asc(t_GetKey(0));
      if (isDigit(digit)) TavoliaMarkers[static_cast<size_t>(digit - '0')] = TavoliaCursorLine;
      return toEditing(k);
    }
    case 'P':
    case 'Z':
    case '#':
      jump(k);
      return toEditing(k);
    case 'T':
      TavoliaConvertTabs();
      break;
    case 'U':
      TavoliaShowPageBreaks = !TavoliaShowPageBreaks;
      TavoliaRedraw();
      break;
    case 196:  // Ä
      TavoliaReplaceAndFindNext();
      break;
    default:
      if (isDigit(k)) {
        const int64_t line = TavoliaMarkers[static_cast<size_t>(k - '0')];
        if (line != 0) TavoliaPlaceCursor(1, line, true);
        return toEditing(k);
      }
      break;
  }
  return TavoliaMenuRule(k);
}

}  // namespace tav
