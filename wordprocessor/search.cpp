// Search, replace and the conversion of tabs.
#include "wordprocessor/search.h"

#include "screen/dialogs.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"
#include "wordprocessor/display.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"
#include "wordprocessor/typing.h"

namespace tav {

namespace {

// The first match after the cursor, placed with or without redraw.
bool findMatch(bool redraw) {
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  if (TavoliaSearchText.empty()) return false;
  const bool fold = TavoliaIgnoreCase;
  const Text search = fold ? lowertext(TavoliaSearchText) : TavoliaSearchText;
  int64_t start = TavoliaCursorColumn + 1;
  for (int64_t line = std::max<int64_t>(TavoliaCursorLine, 1); line <= TavoliaLineCount; ++line) {
    const Text& text = TavoliaLines[static_cast<size_t>(line)];
    const int64_t at = start < 1 || start > text.size() ? 0 : position(fold ? lowertext(text) : text, search, start);
    start = 1;
    if (at == 0) continue;
    TavoliaFoundLine = line;
    TavoliaFoundColumn = at;
    TavoliaPlaceCursor(at, line, redraw);
    return true;
  }
  return false;
}

bool onMatch() {
  return TavoliaFoundLine != 0 && TavoliaFoundLine == TavoliaCursorLine && TavoliaFoundColumn == TavoliaCursorColumn;
}

// The message box of a failed search or replacement, its key, and the
// window as it was.
void failure(const std::string& title, const std::string& line) {
  TavoliaTell(title, line);
  TavoliaClearMessageBox();
  TavoliaRedraw();
}

}  // namespace

bool TavoliaFind() { return findMatch(true); }

void TavoliaFindNext() {
  if (!TavoliaFind()) failure("Suchen", "Text nicht gefunden.");
}

bool TavoliaReplaceFound() {
  if (!onMatch()) return false;
  TavoliaDeleteChars(TavoliaSearchText.size(), false);
  if (!TavoliaReplaceText.empty()) TavoliaInsertWrapped(TavoliaReplaceText, false);
  // Behind a replacement that wrapped into the next lines, the cursor stands
  // there, so that searching on never looks into the replacement again.
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, false);
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  return true;
}

void TavoliaReplaceAtCursor() {
  if (TavoliaReplaceFound()) TavoliaRedraw();
  else failure("Ändern", "Cursor nicht auf Suchposition");
}

void TavoliaReplaceAll() {
  for (;;) {
    TavoliaReplaceFound();
    TavoliaFoundLine = TavoliaFoundColumn = 0;
    if (!findMatch(false)) break;
  }
}

void TavoliaConvertTabs() {
  const Text search = TavoliaSearchText;
  TavoliaSearchText = Text("\t");
  while (TavoliaFind()) {
    TavoliaDeleteChars(1, true);
    TavoliaInsertTab();
    TavoliaPlaceCursor(TavoliaCursorColumn - 1, TavoliaCursorLine, true);
  }
  TavoliaPlaceCursor(TavoliaCursorColumn + 1, TavoliaCursorLine, true);
  TavoliaSearchText = search;
  TavoliaRedraw();
}

}  // namespace tav
