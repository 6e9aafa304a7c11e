// Search, replace and the conversion of tabs.
#include "wordprocessor/search.h"

#include <algorithm>
#include <array>
#include <utility>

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

// Whether lines `from` to TavoliaLineCount lie as every edit leaves a
// paragraph's rows: full rows, then a shorter one, or a full one that ends
// the document (a file without line ends): one replacement lays that out
// as the others, and the rows before the match never move.
bool cutAtTheWidthFrom(int64_t from) {
  for (int64_t line = from; line < TavoliaLineCount; ++line)
    if (TavoliaLineLength(line) != TavoliaTextWidth) return false;
  return TavoliaLineLength(TavoliaLineCount) <= TavoliaTextWidth;
}

// Every replacement in the paragraph of lines 1 to TavoliaLineCount from
// the match at (`line`, `column`) on, with the rows from `line` on shaped
// as cutAtTheWidthFrom says, exactly as one replacement and one search at a
// time would make them, but building the replaced paragraph once.
//
// After each replacement the paragraph would be cut at the width again
// from `line` on, so its rows are taken as they then lie: byte k of the
// bytes from `line` on (from 0) in row line + k / width, column
// k % width + 1. A match lies in one row and begins and ends between
// characters; whether a byte begins a character is asked of the paragraph's
// bytes around it, whichever rows they lie in. A replacement whose bytes
// make one character with the bytes behind it (the cursor would stand
// inside it and be moved) leaves the rest to the one-at-a-time loop:
// false, with the paragraph so far in the lines and the cursor placed.
// `follow` (line, line count) learns each place the cursor would stop.
template <typename Follow>
bool replaceInParagraph(int64_t line, int64_t column, const Follow& follow) {
  const int64_t width = TavoliaTextWidth;
  const size_t rowSize = static_cast<size_t>(width);
  const size_t first = static_cast<size_t>(line);
  // The last bytes of the rows above: the characters that reach into the
  // first row.
  std::string above;
  for (size_t l = first - 1; l >= 1 && static_cast<int64_t>(above.size()) < TavoliaCharacterReach; --l) {
    const std::string& bytes = TavoliaLines[l].Elements;
    const size_t take = std::min(bytes.size(), static_cast<size_t>(TavoliaCharacterReach) - above.size());
    above.insert(0, bytes, bytes.size() - take, take);
  }
  // The old bytes from `line` on, read where they lie: byte k in row
  // line + k / width.
  size_t oldSize = 0;
  for (size_t l = first; l < TavoliaLines.size(); ++l) oldSize += TavoliaLines[l].size();
  const auto oldByte = [&](size_t k) { return TavoliaLines[first + k / rowSize].Elements[k % rowSize]; };
  const auto forOld = [&](size_t from, size_t count, const auto& take) {
    while (count > 0) {
      const std::string& row = TavoliaLines[first + from / rowSize].Elements;
      const size_t at = from % rowSize, n = std::min(count, row.size() - at);
      take(std::string_view(row).substr(at, n));
      from += n;
      count -= n;
    }
  };
  const std::string& search = TavoliaSearchText.Elements;
  const std::string& replacement = TavoliaReplaceText.Elements;
  const int64_t searchSize = static_cast<int64_t>(search.size());
  // Each byte as the search compares it: lowertext works byte by byte.
  static const std::array<char, 256> lower = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b)
      table[static_cast<size_t>(b)] = lowertext(Text(std::string(1, static_cast<char>(b)))).Elements[0];
    return table;
  }();
  static const std::array<char, 256> same = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<char>(b);
    return table;
  }();
  const std::array<char, 256>& fold = TavoliaIgnoreCase ? lower : same;
  std::string wanted = search;
  for (char& c : wanted) c = fold[static_cast<uint8_t>(c)];

  // The paragraph from `line` on so far: the `done` bytes, laid straight
  // into the new rows (each made at its full size once), then the old
  // bytes from `kept` on.
  std::vector<Text> rows;
  rows.reserve(first + oldSize / rowSize + 2);
  for (size_t l = 0; l < first; ++l) rows.push_back(std::move(TavoliaLines[l]));
  size_t done = 0, kept = 0;
  const auto put = [&](std::string_view bytes) {
    while (!bytes.empty()) {
      if (done % rowSize == 0) {
        rows.emplace_back();
        rows.back().Elements.reserve(rowSize);
      }
      const size_t n = std::min(bytes.size(), rowSize - done % rowSize);
      rows.back().Elements.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
      done += n;
    }
  };
  // The rows of the whole paragraph as the lines keep them: full ones, then
  // a shorter (maybe empty) one.
  const auto finish = [&] {
    forOld(kept, oldSize - kept, put);
    if (done % rowSize == 0) rows.emplace_back();
    TavoliaLines = std::move(rows);
    TavoliaLineCount = static_cast<int64_t>(TavoliaLines.size()) - 1;
    TavoliaFoundLine = TavoliaFoundColumn = 0;
    TavoliaModified = true;
  };
  const auto size = [&] { return static_cast<int64_t>(done + oldSize - kept); };
  const auto byteAt = [&](int64_t k) {
    if (k < 0) return above[above.size() - static_cast<size_t>(-k)];
    const size_t u = static_cast<size_t>(k);
    if (u < done) return rows[first + u / rowSize].Elements[u % rowSize];
    return oldByte(kept + u - done);
  };
  // The character that byte k belongs to, as (its first byte, its length);
  // k may lie before `line` (negative) down to the bytes in `above`.
  const auto characterAt = [&](int64_t k) {
    std::array<char, 2 * TavoliaCharacterReach + 1> bytes{};
    const int64_t from = std::max<int64_t>(k - TavoliaCharacterReach, -static_cast<int64_t>(above.size()));
    const int64_t to = std::min<int64_t>(k + TavoliaCharacterReach + 1, size());
    for (int64_t i = from; i < to; ++i) bytes[static_cast<size_t>(i - from)] = byteAt(i);
    const TavoliaByteSpan c = TavoliaCharacterInBytes(
        std::string_view(bytes.data(), static_cast<size_t>(std::max<int64_t>(to - from, 0))),
        static_cast<size_t>(k - from));
    return std::pair<int64_t, int64_t>{from + static_cast<int64_t>(c.Start), static_cast<int64_t>(c.Length)};
  };
  const auto boundary = [&](int64_t k) { return k >= size() || characterAt(k).first == k; };
  const auto rowCount = [&] { return line - 1 + size() / width + 1; };
  // Row r (from 0) of the bytes from `line` on, in the case the search sees.
  std::string row;
  const auto fillRow = [&](int64_t r) {
    row.clear();
    const size_t from = static_cast<size_t>(r) * rowSize;
    const size_t to = std::min(from + rowSize, static_cast<size_t>(size()));
    if (from < done) row = rows[first + static_cast<size_t>(r)].Elements;
    const size_t inDone = row.size();
    forOld(kept + from + inDone - done, to - from - inDone, [&](std::string_view bytes) { row += bytes; });
    for (char& c : row) c = fold[static_cast<uint8_t>(c)];
  };

  size_t match = static_cast<size_t>(column - 1);  // from the start of `line`
  int64_t cursor = 0;
  for (;;) {
    // The old bytes up to the match stay; the match gives way to the replacement.
    const size_t unchanged = match - done;
    forOld(kept, unchanged, put);
    kept += unchanged + search.size();
    put(replacement);
    cursor = static_cast<int64_t>(done);
    if (!boundary(cursor)) {
      finish();
      TavoliaPlaceCursor(cursor % width + 1, line + cursor / width, false);
      return false;
    }
    follow(line + cursor / width, rowCount());

    // The search goes on one byte behind the replacement, in its row and
    // then in each following row from its start.
    bool found = false;
    const int64_t start = cursor + 1;
    for (int64_t r = start / width; r * width < size() && !found; ++r) {
      fillRow(r);
      const int64_t from = r * width;
      for (size_t at = row.find(wanted, static_cast<size_t>(std::max(start - from, int64_t{0})));
           at != std::string::npos; at = row.find(wanted, at + 1)) {
        const int64_t k = from + static_cast<int64_t>(at);
        if (boundary(k) && boundary(k + searchSize)) {
          match = static_cast<size_t>(k);
          found = true;
          break;
        }
      }
    }
    if (!found) break;
    follow(line + static_cast<int64_t>(match) / width, rowCount());
  }
  finish();
  TavoliaCursorLine = line + cursor / width;
  TavoliaCursorColumn = cursor % width + 1;
  return true;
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
// document whole (its rows above the match hold the characters that reach
// into the match's row), its replaced form built in one pass, and the
// document's line list is rebuilt once. The window's first line follows the
// cursor through every step as it would in the whole document.
void TavoliaReplaceAll() {
  TavoliaReplaceFound();
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  if (TavoliaSearchText.empty()) return;
  Match m = nextMatch(TavoliaLines, TavoliaLineCount, TavoliaCursorLine, TavoliaCursorColumn + 1);
  if (m.Line == 0) return;

  std::vector<Text> document = std::move(TavoliaLines);
  const int64_t count = TavoliaLineCount;
  const auto full = [&](int64_t line) { return document[static_cast<size_t>(line)].size() >= TavoliaTextWidth; };
  std::vector<Text> rebuilt;
  rebuilt.reserve(document.size());
  size_t taken = 0;  // document lines before this one are in `rebuilt`
  int64_t top = TavoliaTopLine;
  int64_t cursorLine = 0, cursorColumn = 0;
  while (m.Line != 0) {
    // The match's paragraph: from the line after the last one that ended a
    // paragraph to a line shorter than the width, or the document's end.
    int64_t first = m.Line, last = m.Line;
    while (first > 1 && first - 1 >= static_cast<int64_t>(taken) && full(first - 1)) --first;
    while (last < count && full(last)) ++last;
    for (; taken < static_cast<size_t>(first); ++taken) rebuilt.push_back(std::move(document[taken]));
    TavoliaLines.assign(1, Text());
    TavoliaLines.reserve(static_cast<size_t>(last - first) + 2);
    for (int64_t l = first; l <= last; ++l) TavoliaLines.push_back(std::move(document[static_cast<size_t>(l)]));
    TavoliaLineCount = last - first + 1;

    // Lines above and below the piece, for the cursor's place in the document.
    const int64_t above = static_cast<int64_t>(rebuilt.size()) - 1;
    const int64_t below = count - last;
    const auto follow = [&](int64_t line, int64_t lines) {
      top = TavoliaScrollTo(top, above + line, above + lines + below).Top;
    };
    const auto followCursor = [&] { follow(TavoliaCursorLine, TavoliaLineCount); };
    const int64_t line = m.Line - first + 1;
    TavoliaFoundLine = line;
    TavoliaFoundColumn = m.Column;
    TavoliaPlaceCursor(m.Column, line, false);
    followCursor();
    bool done = false;
    if (cutAtTheWidthFrom(line)) {
      done = replaceInParagraph(line, m.Column, follow);
      if (!done) followCursor();
    }
    if (!done) {
      // Rows longer than the width, or a replacement that makes one
      // character with the bytes behind it, go the slow way: each
      // replacement rewraps the rest of the paragraph.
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
