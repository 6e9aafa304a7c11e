// Typing, wrap and line editing.
#include "wordprocessor/typing.h"

#include <algorithm>

#include "wordprocessor/characters.h"
#include "wordprocessor/cursorkeys.h"
#include "wordprocessor/display.h"
#include "wordprocessor/state.h"

namespace tav {

namespace {

std::string& lineBytes(int64_t line) { return TavoliaLines[static_cast<size_t>(line)].Elements; }

// Rest cut into lines inserted after `after`, the first line shorter than
// the width (possibly empty) ending the paragraph.
void insertParagraphRest(int64_t after, std::string_view rest) {
  std::vector<Text> lines;
  TavoliaCutParagraph(rest, lines);
  TavoliaLines.insert(TavoliaLines.begin() + after + 1, std::make_move_iterator(lines.begin()),
                      std::make_move_iterator(lines.end()));
  TavoliaLineCount += static_cast<int64_t>(lines.size());
}

// The cursor column as an index into its line (0 .. length).
size_t cursorIndex() {
  const int64_t length = TavoliaLineLength(TavoliaCursorLine);
  return static_cast<size_t>(std::clamp<int64_t>(TavoliaCursorColumn - 1, 0, length));
}

}  // namespace

void TavoliaCutParagraph(std::string_view bytes, std::vector<Text>& lines) {
  const size_t width = static_cast<size_t>(TavoliaTextWidth);
  for (size_t from = 0;; from += width) {
    const std::string_view piece = bytes.substr(std::min(from, bytes.size()), width);
    lines.emplace_back(std::string(piece));
    if (piece.size() < width) return;
  }
}

void TavoliaInsertWrapped(const Text& text, bool redraw) {
  TavoliaModified = true;
  const size_t width = static_cast<size_t>(TavoliaTextWidth);
  int64_t line = TavoliaCursorLine;
  const size_t at = cursorIndex();
  // The bytes still to be laid into lines wait in `queue` from `head` on: the
  // text, then the cursor line's bytes behind the cursor, then each following
  // line of the paragraph as its turn comes. Taking from the front without
  // copying the rest keeps a long insertion into a long paragraph linear.
  const std::string& first = lineBytes(line);
  const size_t keep = std::min(at, width);
  std::string queue = first.substr(keep, at - keep) + text.Elements + first.substr(at);
  size_t head = 0;
  std::string here = first.substr(0, keep);
  TavoliaCursorColumn += text.size();
  size_t before = lineBytes(line).size();
  for (;;) {
    const size_t take = std::min(queue.size() - head, width - std::min(here.size(), width));
    here.append(queue, head, take);
    head += take;
    lineBytes(line) = std::move(here);
    if (lineBytes(line).size() < width) {
      if (redraw) {
        if (line == TavoliaCursorLine) TavoliaDrawLine(line);
        else TavoliaDrawTextRows();
      }
      return;
    }
    if (before < width || line == TavoliaLineCount) {
      insertParagraphRest(line, std::string_view(queue).substr(head));
      if (redraw) TavoliaDrawTextRows();
      return;
    }
    // A full line's paragraph goes on: the rest flows into the next line.
    if (head > width && head > queue.size() / 2) {
      queue.erase(0, head);
      head = 0;
    }
    before = lineBytes(line + 1).size();
    queue += lineBytes(line + 1);
    here.clear();
    ++line;
  }
}

void TavoliaTypeCharacter(const Text& bytes) {
  if (TavoliaInsertMode) {
    TavoliaInsertWrapped(bytes, true);
    return;
  }
  const TavoliaSpan over = TavoliaCharacterAt(TavoliaCursorLine, TavoliaCursorColumn);
  if (over.Length == 0) {
    // At a paragraph's end there is nothing to type over: the bytes go in
    // as in insert mode, and a row they fill is followed by the empty row
    // that keeps the paragraph's end, never joined to the next paragraph.
    TavoliaInsertWrapped(bytes, true);
    TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
    return;
  }
  if (bytes.size() == 1 && over.Length == 1) {
    lineBytes(TavoliaCursorLine)[cursorIndex()] = bytes.Elements[0];
    TavoliaModified = true;
    TavoliaDrawLine(TavoliaCursorLine);
    TavoliaPlaceCursor(TavoliaCursorColumn + 1, TavoliaCursorLine, true);
    return;
  }
  // A character of several bytes goes in, or one goes out: the whole
  // character under the cursor is replaced and the paragraph rewrapped.
  TavoliaCursorLine = over.Line;
  TavoliaCursorColumn = over.Column;
  TavoliaDeleteChars(over.Length, false);
  TavoliaInsertWrapped(bytes, false);
  TavoliaDrawTextRows();
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
}

void TavoliaTypeChar(int64_t code) {
  // No line holds a line feed or a carriage return: a paragraph ends there,
  // so either is the Return key.
  const char byte = static_cast<char>(code & 0xFF);
  if (byte == '\n' || byte == '\r') TavoliaReturn();
  else TavoliaTypeCharacter(Text(std::string(1, byte)));
}

void TavoliaPullUp(int64_t line, bool redraw) {
  const size_t width = static_cast<size_t>(TavoliaTextWidth);
  bool changed = false;
  while (line >= 1 && line < TavoliaLineCount) {
    std::string& here = lineBytes(line);
    std::string& next = lineBytes(line + 1);
    const bool nextEndedParagraph = next.size() < width;
    const size_t room = here.size() < width ? width - here.size() : 0;
    const size_t take = std::min(room, next.size());
    here.append(next, 0, take);
    next.erase(0, take);
    TavoliaModified = true;
    changed = true;
    if (next.empty() && here.size() < width) {
      TavoliaLines.erase(TavoliaLines.begin() + line + 1);
      --TavoliaLineCount;
      break;
    }
    if (nextEndedParagraph || line + 1 == TavoliaLineCount) break;
    ++line;
  }
  if (redraw && changed) TavoliaDrawTextRows();
}

void TavoliaSplitLine(bool redraw) {
  const int64_t line = TavoliaCursorLine;
  const size_t at = cursorIndex();
  std::string old = lineBytes(line);
  const bool wasFull = static_cast<int64_t>(old.size()) >= TavoliaTextWidth;
  TavoliaLines.insert(TavoliaLines.begin() + line, Text(old.substr(0, at)));
  ++TavoliaLineCount;
  ++TavoliaCursorLine;
  lineBytes(TavoliaCursorLine) = old.substr(at);
  if (wasFull) TavoliaPullUp(TavoliaCursorLine, redraw);
  else if (redraw) TavoliaDrawTextRows();
  TavoliaCursorColumn = 1;
  TavoliaModified = true;
}

void TavoliaDeleteChars(int64_t count, bool redraw) {
  const int64_t line = TavoliaCursorLine;
  std::string& bytes = lineBytes(line);
  const int64_t length = static_cast<int64_t>(bytes.size());
  if (TavoliaCursorColumn >= length + 1) {
    TavoliaPullUp(line, redraw);
    return;
  }
  const bool wasFull = length >= TavoliaTextWidth;
  const size_t at = cursorIndex();
  size_t left = static_cast<size_t>(std::max<int64_t>(count, 0));
  // The paragraph's last row. Pulling up can take it whole into an earlier
  // row (the only row a pull-up removes), which then ends the paragraph and
  // must not take the next paragraph's bytes.
  int64_t end = line;
  while (end < TavoliaLineCount && TavoliaLineLength(end) >= TavoliaTextWidth) ++end;
  // Bytes beyond a full row's end are the next row's first ones: pulled up
  // behind the cursor and deleted there, so a character (or a match) that
  // wraps goes whole. The deletion ends with the paragraph's bytes: a count
  // beyond them takes fewer, and the paragraph end stays.
  for (;;) {
    const size_t here = std::min(left, bytes.size() - at);
    bytes.erase(at, here);
    left -= here;
    if (left == 0 || !wasFull || line >= end) break;
    const size_t before = bytes.size();
    const int64_t rows = TavoliaLineCount;
    TavoliaPullUp(line, false);
    end -= rows - TavoliaLineCount;
    if (bytes.size() == before) break;
  }
  TavoliaModified = true;
  if (wasFull && line < end) TavoliaPullUp(line, redraw);
  else if (wasFull && redraw) TavoliaDrawTextRows();
  else if (redraw) TavoliaDrawLine(line);
}

void TavoliaDeleteCharacter(bool redraw) {
  const TavoliaSpan here = TavoliaCharacterAt(TavoliaCursorLine, TavoliaCursorColumn);
  if (here.Length > 0) {
    TavoliaCursorLine = here.Line;
    TavoliaCursorColumn = here.Column;
  }
  TavoliaDeleteChars(std::max<int64_t>(here.Length, 1), redraw);
}

void TavoliaDeleteBefore() {
  const TavoliaSpan before = TavoliaCharacterBefore(TavoliaCursorLine, TavoliaCursorColumn);
  if (before.Line == 0) return;
  TavoliaPlaceCursor(before.Column, before.Line, true);
  TavoliaDeleteChars(std::max<int64_t>(before.Length, 1), true);
}

void TavoliaDeleteFrom(int64_t line, int64_t column) {
  // A character that the position lies inside goes whole.
  const TavoliaSpan start = TavoliaCharacterAt(line, column);
  if (start.Length > 0) {
    line = start.Line;
    column = start.Column;
  }
  const int64_t count = TavoliaBytesBetween(line, column, TavoliaCursorLine, TavoliaCursorColumn);
  TavoliaCursorLine = line;
  TavoliaCursorColumn = column;
  if (count > 0) TavoliaDeleteChars(count, true);
  TavoliaPlaceCursor(column, line, true);
}

void TavoliaDeleteLeftPart() {
  if (TavoliaCursorColumn > 1) TavoliaDeleteFrom(TavoliaCursorLine, 1);
  else TavoliaDeleteBefore();
}

void TavoliaBackspace() {
  if (TavoliaInsertMode) TavoliaDeleteBefore();
  else TavoliaCursorLeft();
}

void TavoliaReturn() {
  if (TavoliaInsertMode) {
    TavoliaSplitLine(true);
  } else if (TavoliaCursorLine < TavoliaLineCount) {
    TavoliaPlaceCursor(1, TavoliaCursorLine + 1, true);
  } else {
    TavoliaLines.emplace_back();
    ++TavoliaLineCount;
    TavoliaPlaceCursor(1, TavoliaLineCount, true);
    TavoliaDrawLine(TavoliaLineCount);
    TavoliaModified = true;
  }
}

}  // namespace tav
