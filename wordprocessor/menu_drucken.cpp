// The Drucken & Lineal (print and ruler) menu, menu state 4: the ruler row's
// mode and the tab stops, the print options and range, and "P", which prints
// to the virtual printer or shows the preview.
#include <string>

#include "screen/dialogs.h"
#include "screen/lineinput.h"
#include "screen/output.h"
#include "tools/textsearch.h"
#include "wordprocessor/display.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/printing.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"
#include "wordprocessor/statusline.h"

namespace tav {

namespace {

// The menu changes shared option variables and redraws the status line to show them. The ruler row
// shows a copy of the tab or scale ruler, so a change of mode or tab stops has to copy it again.
// X, the tab keys and P close the menu themselves and return their key; the other commands leave
// that decision to TavoliaMenuRule.
void rulerForMode() { TavoliaRulerLine = TavoliaRulerMode == 1 ? TavoliaTabRuler : TavoliaScaleRuler; }

// An input in help row 7 behind its option's text, preset with the value;
// the number typed. `accept` says whether it replaces the value.
template <typename Accept>
void inputOption(int64_t wideColumn, int64_t narrowColumn, int64_t maxCharacters, int64_t& value, Accept accept) {
  t_Vtab(0, 7);
  t_Htab(0, t_WideMode ? wideColumn : narrowColumn);
  const std::string typed = t_InputForm(0, "", std::to_string(value), false, 0, maxCharacters);
  const int64_t number = texttoint(stringtotext(typed, false));
  // Takes text and number, because a check on the number alone could not tell an empty input from
  // a typed 0.
  if (accept(typed, number)) value = number;
  TavoliaStatusLine();
}

void toggle(uint8_t& option) {
  // A value other than 1 becomes 1, so the option holds 0 or 1 afterwards.
  option = option == 1 ? 0 : 1;
  TavoliaStatusLine();
}

}  // namespace

int64_t TavoliaDruckenMenu(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  if (TavoliaLeaveMenu(k)) return 0;
  const bool shown = TavoliaHeaderRows == 9;
  switch (k) {
    case 'X':
      TavoliaRulerMode = 1 - TavoliaRulerMode;
      rulerForMode();
      TavoliaStatusLine();
      TavoliaEndMenu();
      return k;
    case '+':
    case '-':
      // Edits the tab ruler in either mode; the copy below shows the change only in mode 1.
      TavoliaTabRuler = settextbyte(TavoliaTabRuler, TavoliaCursorColumn, k == '+' ? '!' : '.');
      rulerForMode();
      TavoliaEndMenu();
      return k;
    case '*':
      TavoliaBuildRuler();
      TavoliaStatusLine();
      break;
    case 'F':
      // Works only while the nine header rows are shown; otherwise F changes nothing.
      if (shown) toggle(TavoliaPrintLineFeed);
      break;
    case 'C': toggle(TavoliaPrintControlChars); break;
    case 'R': toggle(TavoliaPrintPaper); break;
    case 'D':
      TavoliaPrinterChoice = TavoliaPrinterChoice + 1 == 2 ? 0 : TavoliaPrinterChoice + 1;
      TavoliaStatusLine();
      break;
    case 'Z':
      inputOption(15, 15, 5, TavoliaLinesPerSheet, [](const std::string&, int64_t n) { return n > 0; });
      break;
    case 'L':
      // A typed 0 is a valid margin; only an empty input keeps the old one.
      inputOption(47, 37, 2, TavoliaPrintLeftMargin, [](const std::string& s, int64_t) { return !s.empty(); });
      break;
    case 'T':
      inputOption(76, 56, 2, TavoliaPrintTopMargin, [](const std::string& s, int64_t) { return !s.empty(); });
      break;
    case 'B':
      // Three characters allow up to 999, so 256 and above are refused here and the old width
      // stays.
      inputOption(103, 73, 3, TavoliaPrintWidth, [](const std::string&, int64_t n) { return n >= 1 && n <= 255; });
      break;
    case 'A':
      TavoliaPrintFromLine = TavoliaCursorLine;
      TavoliaStatusLine();
      break;
    case 'E':
      TavoliaPrintToLine = TavoliaCursorLine;
      TavoliaStatusLine();
      break;
    case 'P':
      if (TavoliaPrinterChoice != 0) TavoliaPrint();
      else TavoliaPrintPreview();
      // A range marked with A and E holds for one print or preview; both ends return to 0.
      TavoliaPrintFromLine = TavoliaPrintToLine = 0;
      TavoliaEndMenu();
      return k;
    case '?':
      TavoliaHeaderRows = 9;
      TavoliaHelpDrucken();
      TavoliaRedraw();
      break;
    default: break;
  }
  return TavoliaMenuRule(k);
}

}  // namespace tav
