// Typing, wrap and line editing.
#include "wordprocessor/typing.h"

#include <algorithm>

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

void TavoliaTypeChar(int64_t code) {
  const char byte = static_cast<char>(code & 0xFF);
  if (TavoliaInsertMode) {
    TavoliaInsertWrapped(Text(std::string(1, byte)), true);
    return;
  }
  std::string& bytes = lineBytes(TavoliaCursorLine);
  const size_t at = cursorIndex();
  if (at < bytes.size()) bytes[at] = byte;
  else bytes.push_back(byte);
  TavoliaModified = true;
  TavoliaDrawLine(TavoliaCursorLine);
  TavoliaPlaceCursor(TavoliaCursorColumn + 1, TavoliaCursorLine, true);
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
  bytes.erase(at, static_cast<size_t>(std::max<int64_t>(count, 0)));
  TavoliaModified = true;
  if (wasFull) TavoliaPullUp(line, redraw);
  else if (redraw) TavoliaDrawLine(line);
}

void TavoliaDeleteLeftPart() {
  if (TavoliaCursorColumn > 1) {
    std::string& bytes = lineBytes(TavoliaCursorLine);
    const bool wasFull = static_cast<int64_t>(bytes.size()) >= TavoliaTextWidth;
    bytes.erase(0, cursorIndex());
    if (wasFull) TavoliaPullUp(TavoliaCursorLine, true);
    else TavoliaDrawLine(TavoliaCursorLine);
    TavoliaCursorColumn = 1;
    TavoliaModified = true;
  } else if (TavoliaCursorLine > 1) {
    TavoliaPlaceCursor(0, TavoliaCursorLine, true);
    TavoliaDeleteChars(1, true);
  }
}

void TavoliaBackspace() {
  if (!TavoliaInsertMode) {
    TavoliaPlaceCursor(TavoliaCursorColumn - 1, TavoliaCursorLine, true);
    return;
  }
  if (TavoliaCursorColumn <= 1 && TavoliaCursorLine <= 1) return;
  TavoliaPlaceCursor(TavoliaCursorColumn - 1, TavoliaCursorLine, true);
  TavoliaDeleteChars(1, true);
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
