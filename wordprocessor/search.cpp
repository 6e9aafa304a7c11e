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

// The column of the cursor's line where a search from the cursor begins:
// one byte behind the cursor, so that a match at the cursor itself is passed
// over and, behind a replacement, the search never looks into it again.
int64_t searchStart(int64_t cursorColumn) { return cursorColumn + 1; }

// The first match after the cursor, placed with or without redraw.
bool findMatch(bool redraw) {
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  if (TavoliaSearchText.empty()) return false;
  const Match m = nextMatch(TavoliaLines, TavoliaLineCount, TavoliaCursorLine, searchStart(TavoliaCursorColumn));
  if (m.Line == 0) return false;
  TavoliaFoundLine = m.Line;
  TavoliaFoundColumn = m.Column;
  TavoliaPlaceCursor(m.Column, m.Line, redraw);
  return true;
}

bool onMatch() {
  return TavoliaFoundLine != 0 && TavoliaFoundLine == TavoliaCursorLine && TavoliaFoundColumn == TavoliaCursorColumn;
}

// Whether lines 1 to TavoliaLineCount have the shape that every edit gives
// a paragraph: full lines, then a shorter one.
bool cutAtTheWidth() {
  for (int64_t line = 1; line < TavoliaLineCount; ++line)
    if (TavoliaLineLength(line) != TavoliaTextWidth) return false;
  return TavoliaLineLength(TavoliaLineCount) < TavoliaTextWidth;
}

// Every replacement in the paragraph of lines 1 to TavoliaLineCount, shaped
// as cutAtTheWidth says, from the match at column `column` of line 1 on,
// exactly as one replacement and one search at a time would make them, but
// building the replaced paragraph once. After each replacement the
// paragraph would be cut at the width again, so its rows are taken as they
// then lie: byte k of it (from 0) in row k / width + 1, column
// k % width + 1. Each row is searched with the search's own match routine,
// the row before it alongside as the lines around it would have it.
// `follow` (line, line count) learns each place the cursor would stop.
template <typename Follow>
void replaceInParagraph(int64_t column, const Follow& follow) {
  const size_t width = static_cast<size_t>(TavoliaTextWidth);
  std::string old;
  for (int64_t line = 1; line <= TavoliaLineCount; ++line) old += TavoliaLines[static_cast<size_t>(line)].Elements;
  const std::string& search = TavoliaSearchText.Elements;
  const std::string& replacement = TavoliaReplaceText.Elements;
  // The paragraph so far is `done` followed by the old bytes from `kept` on.
  std::string done;
  size_t kept = 0;
  const auto rowCount = [&] { return static_cast<int64_t>((done.size() + old.size() - kept) / width) + 1; };
  const auto row = [&](int64_t r) {
    size_t from = static_cast<size_t>(r - 1) * width;
    std::string bytes;
    if (from < done.size()) bytes = done.substr(from, width);
    if (bytes.size() < width) bytes.append(old, kept + from + bytes.size() - done.size(), width - bytes.size());
    return Text(std::move(bytes));
  };
  std::vector<Text> rows(3);  // an empty line, the row before, the row searched
  size_t match = static_cast<size_t>(column - 1);  // in the paragraph so far
  int64_t cursorLine = 1, cursorColumn = column;
  for (;;) {
    // The old bytes up to the match stay; the match gives way to the replacement.
    const size_t unchanged = match - done.size();
    done.append(old, kept, unchanged);
    kept += unchanged + search.size();
    done += replacement;
    cursorLine = static_cast<int64_t>(done.size() / width) + 1;
    cursorColumn = static_cast<int64_t>(done.size() % width) + 1;
    follow(cursorLine, rowCount());

    bool found = false;
    int64_t start = searchStart(cursorColumn);
    for (int64_t r = cursorLine; r <= rowCount() && !found; ++r, start = 1) {
      rows[1] = r > cursorLine ? std::move(rows[2]) : r > 1 ? row(r - 1) : Text();
      rows[2] = row(r);
      const Match m = nextMatch(rows, 2, 2, start);
      if (m.Line == 0) continue;
      match = static_cast<size_t>(r - 1) * width + static_cast<size_t>(m.Column - 1);
      follow(r, rowCount());
      found = true;
    }
    if (!found) break;
  }
  done.append(old, kept);
  std::vector<Text> lines(1);
  TavoliaCutParagraph(done, lines);
  TavoliaLines = std::move(lines);
  TavoliaLineCount = static_cast<int64_t>(TavoliaLines.size()) - 1;
  TavoliaCursorLine = cursorLine;
  TavoliaCursorColumn = cursorColumn;
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  TavoliaModified = true;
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
// document with its lines from the match on, its replaced form built in one
// pass, and the document's line list is rebuilt once. The window's first
// line follows the cursor through every step as it would in the whole
// document.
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
    const auto follow = [&](int64_t line, int64_t lines) {
      top = TavoliaScrollTo(top, above + line, above + lines + below).Top;
    };
    const auto followCursor = [&] { follow(TavoliaCursorLine, TavoliaLineCount); };
    TavoliaFoundLine = 1;
    TavoliaFoundColumn = m.Column;
    TavoliaPlaceCursor(m.Column, 1, false);
    followCursor();
    if (cutAtTheWidth()) {
      replaceInParagraph(m.Column, follow);
    } else {
      // Lines of other shapes (a full last line of the document) go the
      // slow way, each replacement rewrapping the rest of the paragraph.
      for (;;) {
        if (TavoliaReplaceFound()) followCursor();
        TavoliaFoundLine = TavoliaFoundColumn = 0;
        if (!findMatch(false)) break;
        followCursor();
      }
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
