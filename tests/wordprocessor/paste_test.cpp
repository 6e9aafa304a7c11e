// Inserting a Text with line ends (paste, "Textdatei einfügen"): the pasted
// paragraphs go into the line list in one step, and the lines, the cursor,
// the window's first line, the window cursor and the screen come out as
// they did when the text went in one line end at a time. That older way is
// kept here as the reference, with the wrap it used.
#include <cstdint>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "wordprocessor/document.h"
#include "wordprocessor/typing.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

// --- the reference: one line end at a time ---

std::string& lineAt(int64_t line) { return TavoliaLines[static_cast<size_t>(line)].Elements; }

// The wrap as it was: the work string is cut at the width line after line.
void insertWrappedAsBefore(const std::string& text) {
  TavoliaModified = true;
  const size_t width = static_cast<size_t>(TavoliaTextWidth);
  int64_t line = TavoliaCursorLine;
  // The column counts from 1, the offset from 0; a column past the end of the line is clamped, so
  // the text is appended.
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(TavoliaCursorColumn - 1, 0, TavoliaLineLength(line)));
  std::string work = lineAt(line).substr(0, at) + text + lineAt(line).substr(at);
  // Only the column grows here, even beyond the width; turning it into a line and column is left
  // to the caller.
  TavoliaCursorColumn += static_cast<int64_t>(text.size());
  // The old length tells whether the paragraph ended in this line: shorter than the width means
  // yes, a full line runs on into the next.
  size_t before = lineAt(line).size();
  for (;;) {
    std::string rest = work.size() > width ? work.substr(width) : std::string();
    work.resize(std::min(work.size(), width));
    lineAt(line) = std::move(work);
    if (lineAt(line).size() < width) return;
    // The paragraph ended here or there is no line after it, so the overflow gets lines of its own
    // instead of running into the next paragraph.
    if (before < width || line == TavoliaLineCount) {
      for (size_t from = 0;; from += width) {
        std::string piece = rest.substr(from, width);
        // A piece shorter than the width closes the paragraph, even an empty one: at width 10 an
        // overflow of 20 bytes becomes lines of 10, 10 and 0.
        const bool last = piece.size() < width;
        TavoliaLines.insert(TavoliaLines.begin() + ++line, Text(std::move(piece)));
        ++TavoliaLineCount;
        if (last) return;
      }
    }
    // The paragraph runs on: the overflow goes in front of the next line, whose old length is
    // noted before it is overwritten. Three bytes put into a full line thus push three bytes
    // through each following full line.
    work = std::move(rest) + lineAt(line + 1);
    before = lineAt(line + 1).size();
    ++line;
  }
}

void insertPerLineBreak(const Text& text, bool redraw) {
  std::string segment;
  const std::string& bytes = text.Elements;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte != '\r' && byte != '\n') {
      segment.push_back(byte);
      continue;
    }
    // CR LF counts as one line end, but LF CR as two, because a CR always splits.
    if (byte == '\n' && i > 0 && bytes[i - 1] == '\r') continue;
    insertWrappedAsBefore(segment);
    segment.clear();
    // At width 10, 23 bytes typed at column 4 leave column 27. The split takes no position and
    // works from the cursor, so the cursor is placed first.
    if (TavoliaCursorColumn > TavoliaTextWidth) TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, false);
    TavoliaSplitLine(false);
  }
  // The rest after the last line end; a text that ends with a line end leaves none. Without redraw
  // the column may stay beyond the width, and the comparison then expects the same of
  // TavoliaInsertText.
  if (!segment.empty()) insertWrappedAsBefore(segment);
  if (redraw) {
    TavoliaDrawTextRows();
    TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  }
}

// --- the comparison ---

struct PasteCase {
  std::string name;
  Lines doc;
  int64_t width;
  std::pair<int64_t, int64_t> at;  // line, column
  int64_t top;                     // the window's first line before
  std::string text;
  bool redraw;
};

struct PasteSnapshot {
  Lines lines;
  int64_t count, cursorLine, cursorColumn, top, bottom, hpos, vpos;
  bool modified;
  std::vector<std::string> screen;
  bool operator==(const PasteSnapshot&) const = default;
};
// The screen rows are not printed: two snapshots that print alike differ only there.
void PrintTo(const PasteSnapshot& s, std::ostream* os) {
  *os << "cursor " << s.cursorLine << "," << s.cursorColumn << " top " << s.top << " bottom " << s.bottom
      << " count " << s.count << " hpos " << s.hpos << " vpos " << s.vpos << " modified " << s.modified << " lines:";
  for (const std::string& l : s.lines) *os << " [" << l << "]";
}

class PasteSameAsPerLineBreak : public EditorTest {
 protected:
  void start(const PasteCase& c) {
    setLines(c.doc, c.width);
    TavoliaModified = false;
    TavoliaTopLine = c.top;
    TavoliaPlaceCursor(c.at.second, c.at.first, false);
    // Set a second time so that the case starts at c.top whatever placing the cursor did to it.
    TavoliaTopLine = c.top;
    TavoliaDrawTextRows();
    // A fixed window cursor, so that hpos and vpos show only what the insert itself moved.
    t_Htab(0, 1);
    t_Vtab(0, 1);
  }
  static PasteSnapshot snapshot() {
    PasteSnapshot s{lines(), TavoliaLineCount, TavoliaCursorLine, TavoliaCursorColumn, TavoliaTopLine,
                    TavoliaBottomLine, t_Hpos(0), t_Vpos(0), TavoliaModified, {}};
    for (int64_t r = 1; r <= 50; ++r) s.screen.push_back(row(r));
    return s;
  }
  void expectSame(const PasteCase& c) {
    SCOPED_TRACE(c.name);
    start(c);
    // The bell counter runs on through both passes, so each pass is measured by its difference.
    int bellsBefore = bells_;
    insertPerLineBreak(Text(c.text), c.redraw);
    const PasteSnapshot expected = snapshot();
    const int expectedBells = bells_ - bellsBefore;
    // The same start state is built again, since the reference has changed the document, the
    // cursor and the screen.
    start(c);
    bellsBefore = bells_;
    TavoliaInsertText(Text(c.text), c.redraw);
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(bells_ - bellsBefore, expectedBells);
  }
};

// Paragraphs of `n` bytes each, the bytes naming the paragraph.
std::string paragraphs(int count, int64_t n, const std::string& end) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    std::string p = "P" + std::to_string(i) + ":";
    while (static_cast<int64_t>(p.size()) < n) p += static_cast<char>('a' + (p.size() + i) % 26);
    // The cut also shortens the "P0:" mark, so n = 0 gives bare line ends, that is, empty
    // paragraphs.
    out += p.substr(0, static_cast<size_t>(n)) + end;
  }
  return out;
}

TEST_F(PasteSameAsPerLineBreak, Cases) {
  // Six bytes in the line, and the reference wrap counts bytes, so at width 7 three escapes in a
  // row lie across line ends.
  const std::string esc = "\x1B" "20AC\x1D";  // one character above U+00FF
  std::vector<std::string> many;
  for (int i = 0; i < 200; ++i) many.push_back("Absatz " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'x'));
  const Lines manyLines = wrapped(many, 10);
  // 3004 bytes: at width 10 that is 300 full lines and a tail of four bytes, so an insert near the
  // top has to push through all of them.
  const Lines longParagraph = wrapped({std::string(3000, 'L') + "ende", "danach"}, 10);
  // All four kinds of line end, 90 in total: 30 CR, 20 CR LF, 10 LF, and 15 LF CR that count
  // twice. "Schluss" has none after it.
  const std::string mixed = paragraphs(30, 23, "\r") + paragraphs(20, 10, "\r\n") + paragraphs(10, 0, "\n") +
                            paragraphs(15, 30, "\n\r") + "Schluss";
  const std::vector<PasteCase> cases = {
      {"ManyParagraphsMidDocument", manyLines, 10, {120, 4}, 100, mixed, true},
      {"ManyParagraphsMidDocumentWithoutRedraw", manyLines, 10, {120, 4}, 100, mixed, false},
      {"AtAParagraphStart", manyLines, 10, {121, 1}, 1, mixed, true},
      {"AtAParagraphEnd", wrapped({"abc", "defghij", "x"}, 10), 10, {2, 8}, 1, mixed, true},
      {"AtTheDocumentStart", manyLines, 10, {1, 1}, 1, paragraphs(80, 17, "\r"), true},
      {"AtTheDocumentEnd", manyLines, 10, {static_cast<int64_t>(manyLines.size()), 6}, 300, mixed, true},
      {"IntoAnEmptyDocument", {""}, 10, {1, 1}, 1, mixed, true},
      {"AtTheStartOfALongParagraph", longParagraph, 10, {1, 1}, 1, paragraphs(60, 25, "\r"), true},
      {"IntoTheMiddleOfALongParagraph", longParagraph, 10, {150, 5}, 130, mixed, true},
      {"AtTheFullLineEndOfALongParagraph", longParagraph, 10, {200, 10}, 180, paragraphs(40, 20, "\r") + "x", true},
      {"ParagraphsOfExactlyTheWidth", manyLines, 10, {50, 3}, 40, paragraphs(40, 10, "\r") + paragraphs(5, 20, "\r"),
       true},
      {"OnlyEmptyParagraphs", manyLines, 10, {60, 2}, 50, "\r\r\n\n\r\r\r\n", true},
      {"EndingWithALineEnd", manyLines, 10, {60, 2}, 50, paragraphs(12, 14, "\r\n"), true},
      {"OneLineEndOnly", longParagraph, 10, {77, 7}, 70, "\r", true},
      {"NoLineEnd", longParagraph, 10, {77, 7}, 70, std::string(250, 'n'), true},
      {"EscapesKeptWhole", wrapped({"ab" + esc + "cd" + esc, "xy"}, 7), 7, {1, 4}, 1,
       "e" + esc + "f\r" + esc + esc + esc + "\r" + esc + "g", true},
      {"ShrinkingBelowTheWindow", wrapped(many, 10), 10, {static_cast<int64_t>(manyLines.size()) - 2, 1}, 330,
       paragraphs(3, 40, "\r"), true},
      {"AFullLastLine", {"abcdefghij", "klmnopqrst"}, 10, {2, 5}, 1, paragraphs(30, 15, "\r") + "z", true},
      {"AFullLastLineAtItsEnd", {"abcdefghij"}, 10, {1, 10}, 1, paragraphs(8, 12, "\r"), true},
      {"WideText", wrapped(many, 120), 120, {30, 5}, 10, paragraphs(70, 250, "\r\n"), true},
      {"NarrowText", wrapped(many, 4), 4, {300, 3}, 280, paragraphs(90, 9, "\r"), true},
  };
  for (const PasteCase& c : cases) expectSame(c);
}

// Small documents and texts of few letters and line ends, where pasted
// paragraphs meet line ends and the window's edges at every place.
TEST_F(PasteSameAsPerLineBreak, GeneratedDocuments) {
  // The fixed seed gives the same rounds in every run, so a failing round can be repeated by its
  // name.
  SeededNumbers next{4711};
  for (int round = 0; round < 300; ++round) {
    const int64_t width = 2 + next(9);
    std::vector<std::string> paras;
    for (uint32_t p = 0, n = 1 + next(70); p < n; ++p) paras.push_back(std::string(next(4 * width), "abc"[p % 3]));
    Lines doc = wrapped(paras, width);
    // A full line with none after it reaches the reference's check for the last line, which its
    // length alone would not.
    if (next(6) == 0) doc.back() = std::string(static_cast<size_t>(width), 'z');  // a full last line
    std::string text;
    // Two of the eight characters are line ends, so runs of them and CR LF pairs turn up often.
    for (uint32_t i = 0, len = next(300); i < len; ++i) text += "xyxyxy\r\n"[next(8)];
    const int64_t line = 1 + next(static_cast<uint32_t>(doc.size()));
    // One past the text, but at most the width: a line of 4 bytes at width 10 allows columns up to
    // 5, a full one up to 10.
    const int64_t column = 1 + next(static_cast<uint32_t>(std::min<int64_t>(doc[line - 1].size() + 1, width)));
    // The window's first line is drawn from the lines up to the cursor's, so the cursor never
    // starts above the window.
    PasteCase c{"round " + std::to_string(round), doc, width, {line, column}, 1 + next(static_cast<uint32_t>(line)),
                text, next(4) != 0};
    expectSame(c);
  }
}

}  // namespace
}  // namespace tav
