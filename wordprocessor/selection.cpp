// Selection end, deletion, paste, case and alignment.
//
// Deleting and changing case work on whole paragraphs: the affected lines
// are joined, changed as one byte string and cut at the text width again in
// one pass, so that a selection over a long document costs one walk over it
// and no line ever ends up longer than the width.
#include "wordprocessor/selection.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/textcase.h"
#include "wordprocessor/characters.h"
#include "wordprocessor/display.h"
#include "wordprocessor/pasteboard.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

std::string& lineBytes(int64_t line) { return TavoliaLines[static_cast<size_t>(line)].Elements; }

bool isShort(int64_t line) { return TavoliaLineLength(line) < TavoliaTextWidth; }

// The last line of the paragraph that `line` belongs to: the first line from
// there on that is shorter than the width, or the document's last line.
int64_t paragraphEnd(int64_t line) {
  while (line < TavoliaLineCount && !isShort(line)) ++line;
  return line;
}

// A paragraph's bytes cut into lines: full lines, then a shorter one (maybe
// empty) that ends it. A paragraph that the document's last, full line leaves
// open gets no empty line added.
void cutParagraph(const std::string& bytes, bool ends, std::vector<Text>& out) {
  const size_t width = static_cast<size_t>(TavoliaTextWidth);
  size_t from = 0;
  for (;;) {
    const size_t take = std::min(width, bytes.size() - from);
    if (take < width && !ends && take == 0 && from > 0) return;
    out.emplace_back(bytes.substr(from, take));
    from += take;
    if (take < width) return;
  }
}

// Lines first..last become `lines`; the line count follows.
void replaceLines(int64_t first, int64_t last, std::vector<Text>& lines) {
  const auto begin = TavoliaLines.begin() + first;
  const int64_t old = last - first + 1;
  const int64_t common = std::min<int64_t>(old, static_cast<int64_t>(lines.size()));
  std::move(lines.begin(), lines.begin() + common, begin);
  if (old > common) {
    TavoliaLines.erase(begin + common, begin + old);
  } else {
    TavoliaLines.insert(begin + common, std::make_move_iterator(lines.begin() + common),
                        std::make_move_iterator(lines.end()));
  }
  TavoliaLineCount += static_cast<int64_t>(lines.size()) - old;
}

// A document position that a rewrap carries along.
struct Position {
  int64_t* line;
  int64_t* column;
};

// The selection begin and end, the cursor and the found position.
std::vector<Position> trackedPositions() {
  return {{&TavoliaSelBeginLine, &TavoliaSelBeginColumn},
          {&TavoliaSelEndLine, &TavoliaSelEndColumn},
          {&TavoliaCursorLine, &TavoliaCursorColumn},
          {&TavoliaFoundLine, &TavoliaFoundColumn}};
}

// The selected column range of a line: 1-based first and last column, last
// possibly beyond the bytes (a selected paragraph end).
std::pair<int64_t, int64_t> selectedColumns(int64_t line) {
  const int64_t first = line == TavoliaSelBeginLine ? TavoliaSelBeginColumn : 1;
  const int64_t last = line == TavoliaSelEndLine ? TavoliaSelEndColumn : TavoliaLineLength(line) + 1;
  return {std::max<int64_t>(first, 1), last};
}

// A conversion of selected bytes. `before` holds the selected bytes that
// the paragraph reads just before them (at least the last kContext of them;
// empty where the selection or a paragraph begins), `after` those it reads
// just behind them (at least the first kContext, where the selection goes
// on over the row's end). Rows are no part of the text: a conversion that
// looks at what came before (the start of a word) must see across them, and
// an escape may stand over two rows.
using Conversion = std::function<Text(const Text& bytes, std::string_view before, std::string_view after)>;

// Enough bytes to hold the character before the converted ones whole (a
// surrogate pair of escapes is 12 bytes) and the escape it may begin in.
constexpr size_t kContext = 24;

// The selected bytes the paragraph reads from line `line` on: at least
// kContext of them, when there are so many before the paragraph's end.
std::string selectedFrom(int64_t line, int64_t lastSelected) {
  std::string out;
  for (; line <= lastSelected && out.size() < kContext; ++line) {
    auto [a, b] = selectedColumns(line);
    const std::string& bytes = lineBytes(line);
    const int64_t length = static_cast<int64_t>(bytes.size());
    const int64_t to = std::min(b, length);
    if (a > 1) break;  // not a continuation of the selection
    if (to >= 1) out += bytes.substr(0, static_cast<size_t>(to));
    if (isShort(line) || to < length) break;
  }
  return out;
}

// Replaces the selected bytes of every selected line by their conversion and
// rewraps the paragraphs they belong to from the first selected line on.
void convertSelection(const Conversion& convert) {
  if (!TavoliaHasSelection()) return;
  TavoliaWholeSelection();
  const int64_t first = std::min(TavoliaSelBeginLine, TavoliaLineCount);
  const int64_t lastSelected = std::min(TavoliaSelEndLine, TavoliaLineCount);
  const int64_t last = paragraphEnd(lastSelected);
  const int64_t width = TavoliaTextWidth;

  std::vector<Position> tracked = trackedPositions();
  std::vector<Position> inside;  // positions in first..last, mapped below
  for (const Position& p : tracked)
    if (*p.line >= first && *p.line <= last) inside.push_back(p);
  // Offsets inside the rebuilt paragraphs, and the new line of each paragraph's start.
  std::vector<int64_t> offset(inside.size(), 0), startLine(inside.size(), 0);

  std::vector<Text> rebuilt;
  std::string paragraph;
  std::string before;  // the selected bytes of the paragraph so far, their last kContext at least
  for (int64_t line = first; line <= last; ++line) {
    const std::string& old = lineBytes(line);
    const int64_t length = static_cast<int64_t>(old.size());
    std::string now = old;
    int64_t from = length + 1, to = length;  // converted columns from..to; none
    if (line <= lastSelected) {
      auto [a, b] = selectedColumns(line);
      from = std::min(a, length + 1);
      to = std::min(b, length);
      if (to >= from) {
        const std::string bytes = old.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
        // The selection goes on in the next row when this one is full and selected to its end.
        const std::string after =
            to == width && line < lastSelected ? selectedFrom(line + 1, lastSelected) : std::string();
        const Text changed = convert(Text(bytes), before, after);
        now = old.substr(0, static_cast<size_t>(from - 1)) + changed.Elements + old.substr(static_cast<size_t>(to));
        before += bytes;
        if (before.size() > 2 * kContext) before.erase(0, before.size() - kContext);
      }
    }
    const int64_t growth = static_cast<int64_t>(now.size()) - length;
    for (size_t k = 0; k < inside.size(); ++k) {
      if (*inside[k].line != line) continue;
      int64_t column = *inside[k].column;
      // The selection's end stays on the last converted byte; other positions
      // behind the converted bytes move with them.
      const bool isEnd = inside[k].line == &TavoliaSelEndLine;
      if (isEnd ? column >= from : column > to) column += growth;
      offset[k] = static_cast<int64_t>(paragraph.size()) + column;
      startLine[k] = first + static_cast<int64_t>(rebuilt.size());
    }
    paragraph += now;
    const bool ends = length < width;
    if (ends || line == last) {
      cutParagraph(paragraph, ends, rebuilt);
      paragraph.clear();
    }
    if (ends) before.clear();
  }
  const int64_t delta = static_cast<int64_t>(rebuilt.size()) - (last - first + 1);
  for (const Position& p : tracked)
    if (*p.line > last) *p.line += delta;
  for (size_t k = 0; k < inside.size(); ++k) {
    const int64_t o = std::max<int64_t>(offset[k], 1) - 1;
    *inside[k].line = startLine[k] + o / width;
    *inside[k].column = o % width + 1;
  }
  replaceLines(first, last, rebuilt);
  TavoliaModified = true;
}

// The aligned form of one short line, trimmed. `tail` bytes at its start
// belong to a character that began on the row above: R and Z put their
// blanks behind them, in front of the first character of the row's own, so
// that no blank lands inside an escape. Trimming never takes a tail's byte
// (an escape holds no blank).
using Aligner = Text (*)(const Text& trimmed, size_t tail);

Text blanksBehind(const Text& t, size_t tail, int64_t blanks) {
  std::string out = t.Elements;
  out.insert(std::min(tail, out.size()), static_cast<size_t>(blanks), ' ');
  return Text(std::move(out));
}

Text alignRight(const Text& t, size_t tail) {
  const int64_t target = TavoliaTextWidth - 1;
  if (t.size() >= target) return t;
  return blanksBehind(t, tail, target - t.size());
}

Text alignCenter(const Text& t, size_t tail) {
  const int64_t target = TavoliaTextWidth - 1;
  if (t.size() >= target) return t;
  return blanksBehind(t, tail, (target - t.size()) / 2);
}

Text alignLeft(const Text& t, size_t) { return t; }

Text alignNormal(const Text& t, size_t) { return compacttext(t); }

void align(Aligner form) {
  auto alignLine = [form](int64_t line) {
    Text& text = TavoliaLines[static_cast<size_t>(line)];
    if (text.size() < TavoliaTextWidth) text = form(trimtext(text), static_cast<size_t>(TavoliaTailBytes(line)));
  };
  if (TavoliaHasSelection()) {
    TavoliaWholeSelection();
    const int64_t last = TavoliaSelEndLine;
    TavoliaSelBeginColumn = 1;
    const int64_t endLength = TavoliaLineLength(last);
    for (int64_t line = TavoliaSelBeginLine; line <= last; ++line) alignLine(line);
    TavoliaSelEndColumn = endLength;
    TavoliaModified = true;
    return;
  }
  const int64_t line = TavoliaCursorLine;
  if (!isShort(line)) return;
  alignLine(line);
  TavoliaDrawLine(line);
  TavoliaModified = true;
  TavoliaPlaceCursor(TavoliaLineLength(line) + 1, line, true);
}

// A case change of the bytes between escapes: an escape's hex digits name
// its character, and a search compares them as stored, so they stay as they
// are. An escape may stand over the row's end; the context shows it whole.
Conversion outsideEscapes(Text (*change)(const Text&)) {
  return [change](const Text& bytes, std::string_view before, std::string_view after) {
    const std::string_view lead = before.substr(before.size() - std::min(before.size(), kContext));
    const std::string context = std::string(lead) + bytes.Elements + std::string(after.substr(0, kContext));
    const std::string& in = bytes.Elements;
    if (context.find('\x1b') == std::string::npos) return change(bytes);
    std::string out;
    out.reserve(in.size() + 8);
    size_t run = 0;  // the plain bytes not yet changed begin here
    for (size_t i = 0; i < in.size();) {
      const TavoliaByteSpan c = TavoliaCharacterInBytes(context, lead.size() + i);
      if (c.Length <= 1) {
        ++i;
        continue;
      }
      out += change(Text(in.substr(run, i - run))).Elements;
      const size_t end = std::min(c.Start + c.Length - lead.size(), in.size());
      out.append(in, i, end - i);
      i = run = end;
    }
    out += change(Text(in.substr(run))).Elements;
    return Text(std::move(out));
  };
}

}  // namespace

void TavoliaClearSelection() {
  TavoliaSelBeginLine = TavoliaSelBeginColumn = TavoliaSelEndLine = TavoliaSelEndColumn = 0;
}

void TavoliaSetSelectionEnd(int64_t column, int64_t line) {
  TavoliaSelEndLine = line;
  TavoliaSelEndColumn = column;
  if (line < TavoliaSelBeginLine || (line == TavoliaSelBeginLine && column < TavoliaSelBeginColumn)) {
    std::swap(TavoliaSelBeginLine, TavoliaSelEndLine);
    std::swap(TavoliaSelBeginColumn, TavoliaSelEndColumn);
  }
  TavoliaWholeSelection();
}

void TavoliaWholeSelection() {
  if (!TavoliaHasSelection()) return;
  // The selection does not follow edits, so an end may lie where the text
  // no longer reaches: below the last line it is the document's end, past
  // a line's paragraph end that paragraph end. Both clamps keep the order
  // of the two ends.
  const auto clamp = [](int64_t& line, int64_t& column) {
    if (line > TavoliaLineCount) {
      line = TavoliaLineCount;
      column = TavoliaLineLength(line) + 1;
    }
    column = std::clamp<int64_t>(column, 1, TavoliaLineLength(line) + 1);
  };
  clamp(TavoliaSelBeginLine, TavoliaSelBeginColumn);
  clamp(TavoliaSelEndLine, TavoliaSelEndColumn);
  // The character a position lies in. A column beyond a full row's bytes
  // stands between that row and the next: inside a character only when
  // one begun on this row (or above) goes on there.
  const auto characterAt = [](int64_t line, int64_t column) {
    const int64_t length = TavoliaLineLength(line);
    if (column <= length || length < TavoliaTextWidth || line >= TavoliaLineCount)
      return TavoliaCharacterAt(line, column);
    const TavoliaSpan next = TavoliaCharacterAt(line + 1, 1);
    return next.Length > 0 && next.Line <= line ? next : TavoliaSpan{line, column, 0};
  };
  const TavoliaSpan begin = characterAt(TavoliaSelBeginLine, TavoliaSelBeginColumn);
  if (begin.Length > 0) {
    TavoliaSelBeginLine = begin.Line;
    TavoliaSelBeginColumn = begin.Column;
  }
  const TavoliaSpan end = characterAt(TavoliaSelEndLine, TavoliaSelEndColumn);
  if (end.Length > 0) {
    const TavoliaSpan last = TavoliaAdvance(end.Line, end.Column, end.Length - 1);
    TavoliaSelEndLine = last.Line;
    TavoliaSelEndColumn = last.Column;
  }
}

void TavoliaDeleteSelection() {
  if (!TavoliaHasSelection()) return;
  TavoliaWholeSelection();
  const int64_t beginLine = std::min(TavoliaSelBeginLine, TavoliaLineCount);
  const int64_t endLine = std::min(TavoliaSelEndLine, TavoliaLineCount);
  const int64_t beginColumn = std::clamp<int64_t>(TavoliaSelBeginColumn, 1, TavoliaLineLength(beginLine) + 1);
  const int64_t endLength = TavoliaLineLength(endLine);
  const int64_t endColumn = std::min(TavoliaSelEndColumn, endLength + 1);
  TavoliaClearSelection();
  if (endLine == beginLine && endColumn < beginColumn) return;

  // What stays joins into one paragraph: the begin line's bytes before the
  // selection, the end line's bytes after it, and the rest of the end line's
  // paragraph; a selected paragraph end brings in the next paragraph too.
  int64_t last = paragraphEnd(endLine);
  if (endColumn > endLength && isShort(endLine) && endLine < TavoliaLineCount) last = paragraphEnd(endLine + 1);
  std::string joined = lineBytes(beginLine).substr(0, static_cast<size_t>(beginColumn - 1));
  if (endColumn < endLength) joined += lineBytes(endLine).substr(static_cast<size_t>(endColumn));
  for (int64_t line = endLine + 1; line <= last; ++line) joined += lineBytes(line);
  std::vector<Text> rebuilt;
  cutParagraph(joined, isShort(last), rebuilt);
  replaceLines(beginLine, last, rebuilt);
  TavoliaModified = true;
  TavoliaPlaceCursor(beginColumn, beginLine, true);
  TavoliaDrawTextRows();
}

void TavoliaPaste() {
  TavoliaDeleteSelection();
  TavoliaInsertPasteboard();
}

void TavoliaUpperSelection() { convertSelection(outsideEscapes(uppertext)); }
void TavoliaLowerSelection() { convertSelection(outsideEscapes(lowertext)); }

// A word begins after a character that is no letter; a row start inside a
// word is none, so the character the paragraph reads before the row
// decides, and an escape over a row's end is read whole on both rows.
// Capitalising keeps every length, so the bytes of this row are the same
// stretch of the capitalised context.
void TavoliaCapitalizeSelection() {
  convertSelection([](const Text& bytes, std::string_view before, std::string_view after) {
    const std::string_view lead = before.substr(before.size() - std::min(before.size(), kContext));
    const Text context(std::string(lead) + bytes.Elements + std::string(after.substr(0, kContext)));
    return Text(capitalizetext(context).Elements.substr(lead.size(), bytes.Elements.size()));
  });
}

void TavoliaAlignNormal() { align(alignNormal); }
void TavoliaAlignLeft() { align(alignLeft); }
void TavoliaAlignRight() { align(alignRight); }
void TavoliaAlignCenter() { align(alignCenter); }

}  // namespace tav
