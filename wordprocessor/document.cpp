// New text, loading, inserting and the document as a String.
#include "wordprocessor/document.h"

#include <string_view>
#include <vector>

#include "screen/output.h"
#include "wordprocessor/display.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"
#include "wordprocessor/typing.h"

namespace tav {

namespace {
// The LF of a CR LF pair: the pair is one line end, as Windows texts and
// many files end their lines, not a line end and an empty line.
bool secondOfPair(const std::string& bytes, size_t i) { return bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r'; }

void appendLine(const std::string& bytes, size_t from, size_t to) {
  TavoliaLines.emplace_back(bytes.substr(from, to - from));
  ++TavoliaLineCount;
  ++TavoliaCursorLine;
}

// The bytes between line ends: CR, LF and a CR LF pair each end one, so
// n line ends give n + 1 parts.
std::vector<std::string_view> paragraphsOf(const std::string& bytes) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    if (secondOfPair(bytes, i)) {
      start = i + 1;
      continue;
    }
    parts.emplace_back(bytes.data() + start, i - start);
    start = i + 1;
  }
  parts.emplace_back(bytes.data() + start, bytes.size() - start);
  return parts;
}

// A line end typed behind `segment` at the cursor: the segment goes in,
// the cursor is placed behind it and the paragraph breaks there. The
// cursor then stands at column 1 of the rest of its paragraph, which is cut
// at the width like every paragraph (a full line that closed the document
// has become a full line and an empty one).
void insertParagraphEnd(std::string_view segment) {
  TavoliaInsertWrapped(Text(std::string(segment)), false);
  if (TavoliaCursorColumn > TavoliaTextWidth) TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, false);
  TavoliaSplitLine(false);
}

// Whole paragraphs put in front of the cursor line, as insertParagraphEnd
// one after the other would put them, in one insertion into the line list:
// each one would go into the paragraph at the cursor and break off again,
// leaving that paragraph as it was and the cursor at its column 1. Only the
// window's first line remembers each one: a paragraph at least as long as
// the width placed the cursor behind it while the line count included the
// paragraph at the cursor wrapped together with it.
void insertWholeParagraphs(std::vector<std::string_view>::const_iterator first,
                           std::vector<std::string_view>::const_iterator last) {
  if (first == last) return;
  const int64_t width = TavoliaTextWidth;
  int64_t restLength = 0;  // bytes of the paragraph at the cursor
  for (int64_t l = TavoliaCursorLine;; ++l) {
    restLength += TavoliaLineLength(l);
    if (TavoliaLineLength(l) < width || l >= TavoliaLineCount) break;
  }
  std::vector<Text> lines;
  int64_t line = TavoliaCursorLine, count = TavoliaLineCount, top = TavoliaTopLine;
  int64_t placedColumn = 0, placedLine = 0;  // the last placement, 0 for none
  for (auto p = first; p != last; ++p) {
    const int64_t length = static_cast<int64_t>(p->size());
    if (length >= width) {
      placedLine = line + length / width;
      placedColumn = length % width + 1;
      top = TavoliaScrollTo(top, placedLine, count + (length + restLength) / width - restLength / width).Top;
    }
    TavoliaCutParagraph(*p, lines);
    line += length / width + 1;
    count += length / width + 1;
  }
  TavoliaLines.insert(TavoliaLines.begin() + TavoliaCursorLine, std::make_move_iterator(lines.begin()),
                      std::make_move_iterator(lines.end()));
  TavoliaLineCount = count;
  TavoliaCursorLine = line;
  TavoliaCursorColumn = 1;
  TavoliaModified = true;
  if (placedLine != 0) {
    TavoliaTopLine = top;
    TavoliaBottomLine = top + TavoliaTextRows() - 1;
    t_Htab(0, placedColumn + TavoliaLeftOffset);
    t_Vtab(0, placedLine - top + TavoliaHeaderRows + 1);
  }
}

}  // namespace

void TavoliaNewText() {
  TavoliaLines.assign(2, Text());
  TavoliaTopLine = 1;
  TavoliaLineCount = 1;
  TavoliaFoundLine = TavoliaFoundColumn = 0;
  TavoliaSelBeginLine = TavoliaSelBeginColumn = TavoliaSelEndLine = TavoliaSelEndColumn = 0;
  TavoliaCursorLine = 1;
  TavoliaCursorColumn = 1;
  TavoliaInsertMode = true;
  TavoliaPrintFromLine = TavoliaPrintToLine = 0;
  TavoliaFileName.clear();
  // A new text has no file whose line ends and mark it could keep; an
  // opened file sets its own after this. (A std::string, not the literal:
  // g++ 12 warns falsely on assigning a short literal here.)
  TavoliaLineEnd = std::string("\r");
  TavoliaByteOrderMark = false;
  TavoliaModified = false;
  TavoliaBuildRuler();
}

void TavoliaLoadText(const Text& text, bool redraw) {
  const std::string& bytes = text.Elements;
  const size_t width = static_cast<size_t>(TavoliaTextWidth);
  // Lines beyond the count (none in a sound document) would be lost in between.
  TavoliaLines.resize(static_cast<size_t>(TavoliaLineCount) + 1);
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i - start == width) {
      appendLine(bytes, start, i);
      start = i;
    }
    if (secondOfPair(bytes, i)) {
      start = i + 1;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      appendLine(bytes, start, i);
      start = i + 1;
    }
  }
  appendLine(bytes, start, bytes.size());
  if (redraw) {
    TavoliaDrawTextRows();
    TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  }
}

void TavoliaInsertText(const Text& text, bool redraw) {
  const std::vector<std::string_view> parts = paragraphsOf(text.Elements);
  if (parts.size() > 1) {
    insertParagraphEnd(parts.front());
    insertWholeParagraphs(parts.begin() + 1, parts.end() - 1);
  }
  if (!parts.back().empty()) TavoliaInsertWrapped(Text(std::string(parts.back())), false);
  if (redraw) {
    TavoliaDrawTextRows();
    TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  }
}

Text TavoliaDocumentText() {
  Text out;
  for (int64_t line = 1; line <= TavoliaLineCount; ++line) {
    out.Elements += TavoliaLines[static_cast<size_t>(line)].Elements;
    if (line < TavoliaLineCount && TavoliaLineLength(line) < TavoliaTextWidth) out.Elements += '\r';
  }
  return out;
}

std::string TavoliaDocumentString(const std::string& lineEnd) {
  // A paragraph's rows are joined before they become characters, as the
  // save joins them: a character may stand over two rows.
  std::string out, paragraph;
  for (int64_t line = 1; line <= TavoliaLineCount; ++line) {
    paragraph += TavoliaLines[static_cast<size_t>(line)].Elements;
    if (line < TavoliaLineCount && TavoliaLineLength(line) >= TavoliaTextWidth) continue;
    out += TavoliaFileString(Text(std::move(paragraph)));
    paragraph.clear();
    if (line < TavoliaLineCount) out += lineEnd;
  }
  return out;
}

}  // namespace tav
