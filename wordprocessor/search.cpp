// Search, replace and the conversion of tabs.
#include "wordprocessor/search.h"

#include "screen/dialogs.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/textcase.h"
#include "tools/textsearch.h"
#include "wordprocessor/characters.h"
#include "wordprocessor/display.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"
#include "wordprocessor/typing.h"

namespace tav {

namespace {

// The first match in lines[from..count], searched in line `from` from
// column `start` on and in the lines below from column 1; {0, 0} for none.
// A match begins and ends between characters: the digits of an escape
// (ESC 2013 GS, the dash) are no year, and an escape in the search text
// finds only a whole escape of the document.
struct Match {
  int64_t Line;
  int64_t Column;
};
Match nextMatch(const std::vector<Text>& lines, int64_t count, int64_t from, int64_t start) {
  const bool fold = TavoliaIgnoreCase;
  const Text search = fold ? lowertext(TavoliaSearchText) : TavoliaSearchText;
  for (int64_t line = std::max<int64_t>(from, 1); line <= count; ++line) {
    const Text& text = lines[static_cast<size_t>(line)];
    if (start >= 1 && start <= text.size()) {
      const Text folded = fold ? lowertext(text) : Text();
      const Text& searched = fold ? folded : text;
      for (int64_t at = position(searched, search, start); at != 0; at = position(searched, search, at + 1)) {
        if (TavoliaCharacterBoundary(lines, count, line, at) &&
            TavoliaCharacterBoundary(lines, count, line, at + search.size()))
          return {line, at};
      }
    }
    start = 1;
  }
  return {0, 0};
}

// The first match after the cursor, placed with or without redraw.
bool findMatch(bool redraw) {
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  if (TavoliaSearchText.empty()) return false;
  const Match m = nextMatch(TavoliaLines, TavoliaLineCount, TavoliaCursorLine, TavoliaCursorColumn + 1);
  if (m.Line == 0) return false;
  TavoliaFoundLine = m.Line;
  TavoliaFoundColumn = m.Column;
  TavoliaPlaceCursor(m.Column, m.Line, redraw);
  return true;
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

// Replace-all one paragraph at a time: a replacement rewraps only the rest
// of its paragraph, so each paragraph with a match is lifted out of the
// document with its lines from the match on, edited there by the same
// steps as one replacement at a time, and the document's line list is
// rebuilt once. The window's first line follows the cursor through every
// step as it would in the whole document.
void TavoliaReplaceAll() {
  TavoliaReplaceFound();
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  if (TavoliaSearchText.empty()) return;
  Match m = nextMatch(TavoliaLines, TavoliaLineCount, TavoliaCursorLine, TavoliaCursorColumn + 1);
  if (m.Line == 0) return;

  std::vector<Text> document = std::move(TavoliaLines);
  const int64_t count = TavoliaLineCount;
  std::vector<Text> rebuilt;
  rebuilt.reserve(document.size());
  size_t taken = 0;  // document lines before this one are in `rebuilt`
  int64_t top = TavoliaTopLine;
  int64_t cursorLine = 0, cursorColumn = 0;
  while (m.Line != 0) {
    // The match's line up to the end of its paragraph (a line shorter
    // than the width), or of the document.
    int64_t last = m.Line;
    while (last < count && document[static_cast<size_t>(last)].size() >= TavoliaTextWidth) ++last;
    for (; taken < static_cast<size_t>(m.Line); ++taken) rebuilt.push_back(std::move(document[taken]));
    TavoliaLines.assign(1, Text());
    for (int64_t l = m.Line; l <= last; ++l) TavoliaLines.push_back(std::move(document[static_cast<size_t>(l)]));
    TavoliaLineCount = last - m.Line + 1;

    // Lines above and below the piece, for the cursor's place in the document.
    const int64_t above = static_cast<int64_t>(rebuilt.size()) - 1;
    const int64_t below = count - last;
    const auto follow = [&] {
      top = TavoliaScrollTo(top, above + TavoliaCursorLine, above + TavoliaLineCount + below).Top;
    };
    TavoliaFoundLine = 1;
    TavoliaFoundColumn = m.Column;
    TavoliaPlaceCursor(m.Column, 1, false);
    follow();
    for (;;) {
      if (TavoliaReplaceFound()) follow();
      TavoliaFoundLine = TavoliaFoundColumn = 0;
      if (!findMatch(false)) break;
      follow();
    }
    cursorLine = above + TavoliaCursorLine;
    cursorColumn = TavoliaCursorColumn;
    for (size_t l = 1; l < TavoliaLines.size(); ++l) rebuilt.push_back(std::move(TavoliaLines[l]));
    taken = static_cast<size_t>(last) + 1;
    m = nextMatch(document, count, last + 1, 1);
  }
  for (; taken < document.size(); ++taken) rebuilt.push_back(std::move(document[taken]));
  TavoliaLines = std::move(rebuilt);
  TavoliaLineCount = static_cast<int64_t>(TavoliaLines.size()) - 1;
  TavoliaCursorLine = cursorLine;
  TavoliaCursorColumn = cursorColumn;
  TavoliaTopLine = top;
  TavoliaBottomLine = top + TavoliaTextRows() - 1;
  t_Htab(0, cursorColumn + TavoliaLeftOffset);
  t_Vtab(0, cursorLine - top + TavoliaHeaderRows + 1);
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
