// New text, loading, inserting and the document as a String.
#include "wordprocessor/document.h"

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
  auto insertSegment = [](std::string& segment) {
    TavoliaInsertWrapped(Text(segment), false);
    segment.clear();
  };
  std::string segment;
  const std::string& bytes = text.Elements;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte != '\r' && byte != '\n') {
      segment.push_back(byte);
      continue;
    }
    if (secondOfPair(bytes, i)) continue;
    insertSegment(segment);
    if (TavoliaCursorColumn > TavoliaTextWidth) TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, false);
    TavoliaSplitLine(false);
  }
  if (!segment.empty()) {
    insertSegment(segment);
  }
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

std::string TavoliaDocumentString() {
  // A paragraph's rows are joined before they become characters, as the
  // save joins them: a character may stand over two rows.
  std::string out, paragraph;
  for (int64_t line = 1; line <= TavoliaLineCount; ++line) {
    paragraph += TavoliaLines[static_cast<size_t>(line)].Elements;
    if (line < TavoliaLineCount && TavoliaLineLength(line) >= TavoliaTextWidth) continue;
    out += TavoliaFileString(Text(std::move(paragraph)));
    paragraph.clear();
    if (line < TavoliaLineCount) out += '\r';
  }
  return out;
}

}  // namespace tav
