// Search, replace and the conversion of tabs.
#include "wordprocessor/search.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// Each byte as the search compares it: with the case ignored as lowertext
// makes it (byte by byte), else as it is. Folding leaves ESC, GS and the
// value of every hex digit as they are, so the folded bytes hold the same
// characters as the document's.
const std::array<char, 256>& foldTable() {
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
  return TavoliaIgnoreCase ? lower : same;
}

void appendFolded(std::string& to, std::string_view bytes, const std::array<char, 256>& fold) {
  const size_t at = to.size();
  to.resize(at + bytes.size());
  // Through local pointers: a byte stored through the string itself could
  // be its own data pointer to the compiler, loaded again for every byte.
  char* out = to.data() + at;
  const char* const table = fold.data();
  for (const char c : bytes) *out++ = table[static_cast<uint8_t>(c)];
}

// Whether row `line` of `lines` goes on in the next row: it is full (a row
// longer than the width counts as full) and not the last one.
bool continues(const std::vector<Text>& lines, int64_t count, int64_t line) {
  return line < count && lines[static_cast<size_t>(line)].size() >= TavoliaTextWidth;
}

// A document position: a row and a column in it.
struct Match {
  int64_t Line;
  int64_t Column;
};

// Whether the paragraph's bytes from (line, column) on, over its row ends
// and as the search compares them, begin with `want`.
bool readsOn(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column, std::string_view want,
             const std::array<char, 256>& fold) {
  for (; line <= count; ++line, column = 1) {
    const std::string_view row = lines[static_cast<size_t>(line)].Elements;
    if (column <= static_cast<int64_t>(row.size())) {
      const std::string_view piece = row.substr(static_cast<size_t>(column - 1), want.size());
      for (size_t i = 0; i < piece.size(); ++i)
        if (fold[static_cast<uint8_t>(piece[i])] != want[i]) return false;
      want.remove_prefix(piece.size());
    }
    if (want.empty()) return true;
    if (!continues(lines, count, line)) return false;
  }
  return false;
}

// Whether the search text (`wanted`, folded) stands at (line, column) of
// `lines` as a match: its bytes there, over row ends, beginning and ending
// between characters.
bool matchAt(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column, const std::string& wanted,
             const std::array<char, 256>& fold) {
  if (wanted.empty() || line < 1 || line > count || column < 1) return false;
  if (!readsOn(lines, count, line, column, wanted, fold)) return false;
  if (!TavoliaCharacterBoundary(lines, count, line, column)) return false;
  // The position right behind the match, a row on where it runs over a row end.
  int64_t endLine = line, endColumn = column + static_cast<int64_t>(wanted.size());
  while (endColumn > lines[static_cast<size_t>(endLine)].size() && continues(lines, count, endLine)) {
    endColumn -= lines[static_cast<size_t>(endLine)].size();
    ++endLine;
  }
  return TavoliaCharacterBoundary(lines, count, endLine, endColumn);
}

// The search text as the search compares it.
std::string wantedText(const std::array<char, 256>& fold) {
  std::string wanted;
  appendFolded(wanted, TavoliaSearchText.Elements, fold);
  return wanted;
}

// The first match in lines[1..count] whose first byte lies at or after
// (line, column), or {0, 0}. A column beyond a row that goes on counts on
// in the next row; one beyond a paragraph's last row starts the next
// paragraph. A paragraph's bytes are searched as one, so a match may run
// over its row ends, never over its end. A match begins and ends between
// characters: the digits of an escape (ESC 2013 GS, the dash) are no year,
// and an escape in the search text finds only a whole escape.
//
// Each row is searched where it lies (folded into one reused buffer only
// while the case is ignored), in one pass for the search text's first
// byte: a place where the whole text fits in the row is compared there
// (its last byte before the rest, so that a first letter the text has
// often costs no compare call), one in the row's last n - 1 bytes is read
// on into the next rows when the row goes on. A row without the first
// byte costs one scan, nothing more: a search costs the bytes up to its
// match and copies none of them when the case counts.
Match nextMatch(const std::vector<Text>& lines, int64_t count, int64_t line, int64_t column) {
  if (TavoliaSearchText.empty()) return {0, 0};
  const std::array<char, 256>& fold = foldTable();
  const bool folding = TavoliaIgnoreCase;
  const std::string wanted = wantedText(fold);
  const int64_t n = static_cast<int64_t>(wanted.size());
  const char first = wanted[0], end = wanted[static_cast<size_t>(n - 1)];
  line = std::max<int64_t>(line, 1);
  column = std::max<int64_t>(column, 1);
  std::string folded;  // the row as the search compares it, while the case is ignored
  while (line <= count) {
    const std::string& text = lines[static_cast<size_t>(line)].Elements;
    const int64_t size = static_cast<int64_t>(text.size());
    const bool goesOn = continues(lines, count, line);
    if (column > size) {
      column = goesOn ? column - size : 1;
      ++line;
      continue;
    }
    // The last place where a match can begin: where the whole text still
    // fits, or the row's last byte when the row goes on.
    const int64_t last = goesOn ? size - 1 : size - n;
    if (column - 1 <= last) {
      const char* row = text.data();
      if (folding) {
        folded.clear();
        appendFolded(folded, text, fold);
        row = folded.data();
      }
      for (int64_t k = column - 1; k <= last; ++k) {
        const void* at = std::memchr(row + k, first, static_cast<size_t>(last - k) + 1);
        if (at == nullptr) break;
        k = static_cast<const char*>(at) - row;
        const int64_t here = size - k;  // the row's bytes from k on
        bool reads = false;
        if (here >= n) {
          reads = row[k + n - 1] == end && std::memcmp(row + k + 1, wanted.data() + 1, static_cast<size_t>(n - 1)) == 0;
        } else {
          const std::string_view rest = std::string_view(wanted).substr(static_cast<size_t>(here));
          reads = std::memcmp(row + k, wanted.data(), static_cast<size_t>(here)) == 0 &&
                  readsOn(lines, count, line + 1, 1, rest, fold);
        }
        if (reads && matchAt(lines, count, line, k + 1, wanted, fold)) return {line, k + 1};
      }
    }
    ++line;
    column = 1;
  }
  return {0, 0};
}

// The first match from (line, column) on, placed with or without redraw.
bool findFrom(Match from, bool redraw) {
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  if (TavoliaSearchText.empty()) return false;
  const Match m = nextMatch(TavoliaLines, TavoliaLineCount, from.Line, from.Column);
  if (m.Line == 0) return false;
  TavoliaFoundLine = m.Line;
  TavoliaFoundColumn = m.Column;
  TavoliaPlaceCursor(m.Column, m.Line, redraw);
  return true;
}

// The first match behind the cursor: one byte on, so that a match at the
// cursor itself is passed over.
bool findMatch(bool redraw) { return findFrom({TavoliaCursorLine, TavoliaCursorColumn + 1}, redraw); }

bool onMatch() {
  return TavoliaFoundLine != 0 && TavoliaFoundLine == TavoliaCursorLine && TavoliaFoundColumn == TavoliaCursorColumn;
}

// Whether the search text still stands where it was found: an edit since
// the search may have changed it, cut it short at its paragraph's end or
// made it part of a character.
bool matchStands() {
  const std::array<char, 256>& fold = foldTable();
  return matchAt(TavoliaLines, TavoliaLineCount, TavoliaFoundLine, TavoliaFoundColumn, wantedText(fold), fold);
}

// Replaces the match under the cursor (without redraw) and gives the place
// right behind the replacement, where the next search of "Ändern & Suchen"
// and "Alles ändern" begins; the cursor is placed there (or, when that lies
// inside a character, as TavoliaPlaceCursor moves it). {0, 0}, with
// nothing changed, when the cursor is not on the match or the search text
// no longer stands there.
Match replaceMatch() {
  if (!onMatch() || !matchStands()) return {0, 0};
  TavoliaDeleteChars(TavoliaSearchText.size(), false);
  if (!TavoliaReplaceText.empty()) TavoliaInsertWrapped(TavoliaReplaceText, false);
  // The column counts on from the match's row, over the rows the
  // replacement wrapped into.
  const Match behind{TavoliaCursorLine, TavoliaCursorColumn};
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, false);
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  return behind;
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
// k % width + 1. The search goes on right behind each replacement, over
// row ends, so every following match lies in the old bytes not yet
// passed; whether it begins and ends between characters is asked of the
// paragraph's bytes as they then read around it (the replacement's among
// them), whichever rows they lie in. A replacement whose bytes make one
// character with the bytes behind it (the cursor would stand inside it and
// be moved) leaves the rest to the one-at-a-time loop: the place right
// behind that replacement, with the paragraph so far in the lines and the
// cursor placed; {0, 0} when the paragraph is done.
// `follow` (line, line count) learns each place the cursor would stop.
template <typename Follow>
Match replaceInParagraph(int64_t line, int64_t column, const Follow& follow) {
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
  const std::array<char, 256>& fold = foldTable();
  std::string wanted;
  appendFolded(wanted, search, fold);
  // The old bytes from `line` on in one piece as the search compares them.
  std::string searched;
  searched.reserve(oldSize);
  forOld(0, oldSize, [&](std::string_view bytes) { appendFolded(searched, bytes, fold); });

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
  // Whether a character begins at byte k (an end counts as a beginning);
  // k may lie before `line` (negative) down to the bytes in `above`.
  const auto boundary = [&](int64_t k) {
    if (k >= size()) return true;
    std::array<char, 2 * TavoliaCharacterReach + 1> bytes{};
    const int64_t from = std::max<int64_t>(k - TavoliaCharacterReach, -static_cast<int64_t>(above.size()));
    const int64_t to = std::min<int64_t>(k + TavoliaCharacterReach + 1, size());
    for (int64_t i = from; i < to; ++i) bytes[static_cast<size_t>(i - from)] = byteAt(i);
    return TavoliaBoundaryInBytes(std::string_view(bytes.data(), static_cast<size_t>(to - from)),
                                  static_cast<size_t>(k - from));
  };
  const auto rowCount = [&] { return line - 1 + size() / width + 1; };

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
      const Match behind{line + cursor / width, cursor % width + 1};
      TavoliaPlaceCursor(behind.Column, behind.Line, false);
      return behind;
    }
    follow(line + cursor / width, rowCount());

    // The search goes on right behind the replacement: in the old bytes
    // from `kept` on, which now follow the `done` ones.
    bool found = false;
    for (size_t at = searched.find(wanted, kept); at != std::string::npos; at = searched.find(wanted, at + 1)) {
      const int64_t k = cursor + static_cast<int64_t>(at - kept);
      if (boundary(k) && boundary(k + searchSize)) {
        match = static_cast<size_t>(k);
        found = true;
        break;
      }
    }
    if (!found) break;
    follow(line + static_cast<int64_t>(match) / width, rowCount());
  }
  finish();
  TavoliaCursorLine = line + cursor / width;
  TavoliaCursorColumn = cursor % width + 1;
  return {0, 0};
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

bool TavoliaReplaceFound() { return replaceMatch().Line != 0; }

void TavoliaReplaceAtCursor() {
  if (TavoliaReplaceFound()) {
    TavoliaRedraw();
  } else if (onMatch()) {
    // The cursor is where the text was found, but an edit since has
    // changed it: nothing is replaced, and the match is gone.
    TavoliaFoundLine = TavoliaFoundColumn = 0;
    failure("Ändern", "Text nicht gefunden.");
  } else {
    failure("Ändern", "Cursor nicht auf Suchposition");
  }
}

bool TavoliaReplaceAndFind() {
  const Match behind = replaceMatch();
  if (behind.Line == 0) return findMatch(true);
  return findFrom(behind, true);
}

void TavoliaReplaceAndFindNext() {
  const bool replacing = onMatch() && matchStands();
  const bool found = TavoliaReplaceAndFind();
  if (replacing) {
    // The replacement shows, also when the next match needs no scrolling,
    // and before the message that no match is left.
    TavoliaDrawTextRows();
    TavoliaPlaceWindowCursor(false);
  }
  if (!found) failure("Suchen", "Text nicht gefunden.");
}

// Replace-all one paragraph at a time: a replacement rewraps only the rest
// of its paragraph, so each paragraph with a match is lifted out of the
// document whole (its rows above the match hold the characters that reach
// into the match's row), its replaced form built in one pass, and the
// document's line list is rebuilt once. The window's first line follows the
// cursor through every step as it would in the whole document.
void TavoliaReplaceAll() {
  const Match behind = replaceMatch();
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  if (TavoliaSearchText.empty()) return;
  Match m = behind.Line != 0 ? nextMatch(TavoliaLines, TavoliaLineCount, behind.Line, behind.Column)
                             : nextMatch(TavoliaLines, TavoliaLineCount, TavoliaCursorLine, TavoliaCursorColumn + 1);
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
    Match from{0, 0};  // where the one-at-a-time loop searches on
    if (cutAtTheWidthFrom(line)) {
      from = replaceInParagraph(line, m.Column, follow);
      done = from.Line == 0;
      if (!done) followCursor();
    }
    if (!done) {
      // Rows longer than the width, or a replacement that makes one
      // character with the bytes behind it, go the slow way: each
      // replacement rewraps the rest of the paragraph, and the search goes
      // on right behind it.
      for (;;) {
        if (from.Line == 0) {
          from = replaceMatch();
          followCursor();
        }
        if (!findFrom(from, false)) break;
        followCursor();
        from = {0, 0};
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

namespace {

// The conversion one tab at a time: a search, the tab deleted, the blanks
// inserted and the paragraph rewrapped each time. Rows longer than the
// width (which rewrap as they are edited) take this way.
void convertTabsOneAtATime() {
  while (TavoliaFind()) {
    TavoliaDeleteChars(1, true);
    TavoliaInsertTab();
    TavoliaPlaceCursor(TavoliaCursorColumn - 1, TavoliaCursorLine, true);
  }
  TavoliaPlaceCursor(TavoliaCursorColumn + 1, TavoliaCursorLine, true);
}

}  // namespace

// Each tab behind the cursor becomes the blanks up to the next tab stop
// from its column, with the tabs before it already converted and the
// paragraph rewrapped: the column of a tab is its place in the converted
// paragraph so far, modulo the width. So each paragraph with a tab is
// converted in one pass and cut into rows once, and the document's lines
// are rebuilt once. The window's first line follows the cursor through
// every tab as it would, one tab at a time.
void TavoliaConvertTabs() {
  const Text search = TavoliaSearchText;
  const int64_t width = TavoliaTextWidth;
  const int64_t count = TavoliaLineCount;
  bool laidOut = true;  // every row within the width
  for (int64_t line = 1; line <= count && laidOut; ++line) laidOut = TavoliaLineLength(line) <= width;
  if (!laidOut) {
    TavoliaSearchText = Text("\t");
    convertTabsOneAtATime();
    TavoliaSearchText = search;
    TavoliaRedraw();
    return;
  }
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  const auto full = [&](int64_t line) { return TavoliaLineLength(line) >= width; };
  // The search begins one byte behind the cursor, in its paragraph.
  int64_t first = TavoliaCursorLine;
  while (first > 1 && full(first - 1)) --first;
  size_t from = static_cast<size_t>((TavoliaCursorLine - first) * width +
                                    std::min(TavoliaCursorColumn, TavoliaLineLength(TavoliaCursorLine)));

  std::vector<Text> rebuilt;
  rebuilt.reserve(TavoliaLines.size());
  for (int64_t line = 0; line < first; ++line) rebuilt.push_back(std::move(TavoliaLines[static_cast<size_t>(line)]));
  int64_t top = TavoliaTopLine;
  int64_t lastLine = 0, lastColumn = 0;  // the last blank put in
  std::string bytes, converted;
  for (int64_t start = first; start <= count; from = 0) {
    int64_t end = start;
    while (end < count && full(end)) ++end;
    bool hasTab = false;
    for (int64_t line = start; line <= end && !hasTab; ++line) {
      const std::string& row = TavoliaLines[static_cast<size_t>(line)].Elements;
      const size_t skip = static_cast<size_t>(line - start) * static_cast<size_t>(width);
      const size_t at = from > skip ? std::min(from - skip, row.size()) : 0;
      hasTab = row.find('\t', at) != std::string::npos;
    }
    if (!hasTab) {
      for (int64_t line = start; line <= end; ++line) rebuilt.push_back(std::move(TavoliaLines[static_cast<size_t>(line)]));
      start = end + 1;
      continue;
    }
    bytes.clear();
    for (int64_t line = start; line <= end; ++line) bytes += TavoliaLines[static_cast<size_t>(line)].Elements;
    converted.assign(bytes, 0, from);
    const int64_t above = static_cast<int64_t>(rebuilt.size()) - 1;
    const int64_t below = count - end;
    int64_t rows = end - start + 1;  // the paragraph's rows as they lie now
    const auto follow = [&](size_t at) {
      top = TavoliaScrollTo(top, above + 1 + static_cast<int64_t>(at) / width, above + rows + below).Top;
    };
    for (size_t k = from; k < bytes.size(); ++k) {
      const size_t tab = bytes.find('\t', k);
      if (tab == std::string::npos) {
        converted.append(bytes, k, std::string::npos);
        break;
      }
      converted.append(bytes, k, tab - k);
      follow(converted.size());  // the cursor on the tab
      const int64_t column = static_cast<int64_t>(converted.size()) % width + 1;
      converted.append(static_cast<size_t>(TavoliaTabBlanks(column)), ' ');
      rows = static_cast<int64_t>(converted.size() + bytes.size() - tab - 1) / width + 1;
      const size_t last = converted.size() - 1;
      follow(last);  // the cursor on the last blank
      lastLine = above + 1 + static_cast<int64_t>(last) / width;
      lastColumn = static_cast<int64_t>(last) % width + 1;
      k = tab;
    }
    TavoliaCutParagraph(converted, rebuilt);
    start = end + 1;
  }
  TavoliaLines = std::move(rebuilt);
  TavoliaLineCount = static_cast<int64_t>(TavoliaLines.size()) - 1;
  if (lastLine != 0) {
    TavoliaModified = true;
    TavoliaTopLine = top;
    TavoliaBottomLine = top + TavoliaTextRows() - 1;
    TavoliaCursorLine = lastLine;
    TavoliaCursorColumn = lastColumn;
  }
  TavoliaPlaceCursor(TavoliaCursorColumn + 1, TavoliaCursorLine, true);
  TavoliaRedraw();
}

}  // namespace tav
