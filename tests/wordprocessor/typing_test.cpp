// Typing, wrap and line editing at a text width of 10, and the document
// operations (load, insert, as a String), each as a table of before and after.
#include <functional>

#include "editor_fixture.h"
#include "wordprocessor/document.h"
#include "wordprocessor/typing.h"

namespace tav {
namespace {

// Puts rows and cursor straight into the editor's globals, runs one editing or loading call and
// compares what the globals hold afterwards. The rule behind the expected rows is that a row as
// long as the width runs on into the next one, while a shorter row ends its paragraph, so a
// paragraph that exactly fills its last row needs an empty row after it. EditCase entries drive
// WrapTest and LoadCase entries drive LoadTest; a generated test checks deletion against
// paragraphs kept as plain strings. setLines comes first in each test, since the cursor and flags
// are set on top of the document it makes.
struct EditCase {
  const char* name;
  std::vector<std::string> before;
  int64_t line, column;
  bool insertMode;
  std::function<void()> edit;
  std::vector<std::string> after;
  int64_t cursorLine, cursorColumn;  // after TavoliaPlaceCursor resolves the column
};

// GoogleTest finds this overload through the argument's namespace and names the case in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// EditorTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WrapTest : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(WrapTest, KeepsTheLineModel) {
  const EditCase& c = GetParam();
  setLines(c.before, 10);
  TavoliaCursorLine = c.line;
  TavoliaCursorColumn = c.column;
  TavoliaInsertMode = c.insertMode;
  c.edit();
  TavoliaPlaceCursor(TavoliaCursorColumn, TavoliaCursorLine, true);
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(cursor(), std::make_pair(c.cursorLine, c.cursorColumn));
  // Line numbers begin at 1. The bound holds for every row, whatever text the case expects.
  for (int64_t l = 1; l <= TavoliaLineCount; ++l) EXPECT_LE(TavoliaLineLength(l), 10) << "line " << l;
}

auto type(char c) { return [c] { TavoliaTypeChar(c); }; }
// The lambda keeps only the pointer and builds the Text when the case runs, so the characters must
// outlive the parameter table, as string literals do.
auto insert(const char* t) { return [t] { TavoliaInsertWrapped(Text(t), true); }; }

// Expected rows follow from counting bytes. ReturnInAFullLine splits after abc; the remaining
// defghij and klm make exactly 10 bytes, so an empty row follows to end that paragraph. An escape
// counts by its bytes too: the six of the euro sign after abcdefgh put two in row 1 and four in
// row 2, leaving the cursor at column 5. Case names become part of the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        EditCase{"IntoAFullLineBeforeAnEmptyLine", {"abcdefghij", ""}, 1, 1, true, type('x'), {"xabcdefghi", "j"}, 1, 2},
        EditCase{"IntoAFullLastLine", {"abcdefghij"}, 1, 1, true, type('x'), {"xabcdefghi", "j"}, 1, 2},
        EditCase{"IntoAParagraphOfTwoLines", {"abcdefghij", "klm"}, 1, 1, true, type('x'), {"xabcdefghi", "jklm"}, 1, 2},
        EditCase{"ThroughTwoFullLines",
                 {"abcdefghij", "klmnopqrst", "u"}, 1, 1, true, type('x'), {"xabcdefghi", "jklmnopqrs", "tu"}, 1, 2},
        EditCase{"ThreeBytesAtAShortLinesEnd", {"abcdefgh"}, 1, 9, true, insert("xyz"), {"abcdefghxy", "z"}, 2, 2},
        EditCase{"FillingALineLeavesAnEmptyLine", {"abcdefgh"}, 1, 9, true, insert("xy"), {"abcdefghxy", ""}, 2, 1},
        EditCase{"DoesNotTouchTheNextParagraph", {"abc", "def"}, 1, 2, true, type('x'), {"axbc", "def"}, 1, 3},
        EditCase{"ReturnInAFullLine",
                 {"abcdefghij", "klm"}, 1, 4, true, [] { TavoliaReturn(); }, {"abc", "defghijklm", ""}, 2, 1},
        EditCase{"ReturnAtAShortLinesEnd", {"abc"}, 1, 4, true, [] { TavoliaReturn(); }, {"abc", ""}, 2, 1},
        EditCase{"DeleteKeyJoinsTheLineAbove", {"abc", "def"}, 2, 1, true, [] { TavoliaBackspace(); }, {"abcdef"}, 1, 4},
        EditCase{"DeleteKeyAfterAFullLineTakesItsLastByte",
                 {"abcdefghij", "klm"}, 2, 1, true, [] { TavoliaBackspace(); }, {"abcdefghik", "lm"}, 1, 10},
        EditCase{"DeleteKeyAtTheDocumentsStart", {"abc"}, 1, 1, true, [] { TavoliaBackspace(); }, {"abc"}, 1, 1},
        EditCase{"ForwardDeletePullsTheParagraphUp",
                 {"abcdefghij", "klmnopqrst", "u"}, 1, 1, true, [] { TavoliaDeleteChars(1, true); },
                 {"bcdefghijk", "lmnopqrstu", ""}, 1, 1},
        // Bytes deleted over a row end up to the paragraph's end leave the
        // next paragraph where it is.
        EditCase{"ForwardDeleteOverARowEndToTheParagraphsEnd",
                 {"abcdefghij", "k", "next"}, 1, 9, true, [] { TavoliaDeleteChars(3, true); }, {"abcdefgh", "next"},
                 1, 9},
        EditCase{"ForwardDeleteOfAWrappedCharacterEndingItsParagraph",
                 {"abcdef\x1B" "201", "3\x1D", "next"}, 1, 7, true, [] { TavoliaDeleteCharacter(true); },
                 {"abcdef", "next"}, 1, 7},
        EditCase{"ForwardDeleteAtAParagraphEndJoins",
                 {"abc", "def"}, 1, 4, true, [] { TavoliaDeleteChars(1, true); }, {"abcdef"}, 1, 4},
        EditCase{"ForwardDeleteAtTheLastParagraphEnd",
                 {"abc"}, 1, 4, true, [] { TavoliaDeleteChars(1, true); }, {"abc"}, 1, 4},
        EditCase{"LeftPartOfALine", {"abcdef"}, 1, 3, true, [] { TavoliaDeleteLeftPart(); }, {"cdef"}, 1, 1},
        EditCase{"LeftPartAtColumnOneJoins", {"ab", "cd"}, 2, 1, true, [] { TavoliaDeleteLeftPart(); }, {"abcd"}, 1, 3},
        EditCase{"OverwriteReplacesTheByte", {"abc"}, 1, 2, false, type('x'), {"axc"}, 1, 3},
        EditCase{"OverwriteAppendsAtTheLineEnd", {"abc"}, 1, 4, false, type('x'), {"abcx"}, 1, 5},
        // At a paragraph's end overwrite types as insert mode does: a row it
        // fills gets the empty row that keeps the paragraph's end.
        EditCase{"OverwriteFillingARowKeepsTheParagraphEnd",
                 {"abcdefghi", "xyz"}, 1, 10, false, type('j'), {"abcdefghij", "", "xyz"}, 2, 1},
        EditCase{"OverwriteGoesOnInTheParagraphsNewRow",
                 {"abcdefghij", "", "xyz"}, 2, 1, false, type('k'), {"abcdefghij", "k", "xyz"}, 2, 2},
        EditCase{"OverwriteAnEscapeAtTheParagraphEnd",
                 {"abcdefgh", "xyz"}, 1, 9, false, [] { TavoliaTypeCharacter(Text("\x1B" "20AC\x1D")); },
                 {"abcdefgh\x1B" "2", "0AC\x1D", "xyz"}, 2, 5},
        EditCase{"OverwriteInsideAFullRowNeverWraps",
                 {"abcdefghij", "xyz"}, 1, 10, false, type('J'), {"abcdefghiJ", "xyz"}, 2, 1},
        EditCase{"OverwriteDeleteKeyOnlyMoves", {"abc"}, 1, 3, false, [] { TavoliaBackspace(); }, {"abc"}, 1, 2},
        EditCase{"OverwriteReturnMovesDown", {"abc", "def"}, 1, 2, false, [] { TavoliaReturn(); }, {"abc", "def"}, 2, 1},
        EditCase{"OverwriteReturnOnTheLastLineAppends",
                 {"abc"}, 1, 2, false, [] { TavoliaReturn(); }, {"abc", ""}, 2, 1},
        EditCase{"InsertTextBreaksAtCrAndLf",
                 {""}, 1, 1, true, [] { TavoliaInsertText(Text("x\ry"), true); }, {"x", "y"}, 2, 2},
        EditCase{"InsertTextRunsOverTheWidth",
                 {"ab"}, 1, 3, true, [] { TavoliaInsertText(Text("cdefghijkl\nz"), true); },
                 {"abcdefghij", "kl", "z"}, 3, 2},
        EditCase{"InsertTextTakesCrLfAsOneBreak",
                 {"ab"}, 1, 2, true, [] { TavoliaInsertText(Text("x\r\ny\r\n\r\nz\n\r"), true); },
                 {"ax", "y", "", "z", "", "b"}, 6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, TypingMarksTheDocumentModifiedButDeletingNothingDoesNot) {
  setLines({"abc"}, 10);
  TavoliaCursorColumn = 4;
  // Column 4 is behind the last byte of the only paragraph, so there is neither a byte to delete
  // nor a paragraph to join. This has to run before the typing, which sets the flag.
  TavoliaDeleteChars(1, true);
  EXPECT_FALSE(TavoliaModified);
  TavoliaInsertMode = false;
  TavoliaTypeChar('d');
  EXPECT_TRUE(TavoliaModified);
  EXPECT_EQ(lines(), std::vector<std::string>{"abcd"});
}

// A document's rows joined into its paragraphs: a full row goes on in the next.
std::vector<std::string> paragraphsOf(const std::vector<std::string>& rows, size_t width) {
  std::vector<std::string> out(1);
  for (size_t r = 0; r < rows.size(); ++r) {
    out.back() += rows[r];
    // The last row opens no further paragraph, even when short. At width 3 the rows abc, d, e give
    // abcd and e, while abc and an empty row give just abc.
    if (rows[r].size() < width && r + 1 < rows.size()) out.emplace_back();
  }
  return out;
}

// Deleting a count of bytes at every place of generated documents, against
// the paragraphs as plain strings: the bytes from the cursor on go, no more
// than its paragraph holds, and every other paragraph and its end stay; at a
// paragraph's end the next one is joined. Some documents end in a full row.
TEST_F(EditorTest, DeleteCharsStaysInsideItsParagraph) {
  SeededNumbers random{98};
  for (int round = 0; round < 20000; ++round) {
    const int64_t width = 3 + random(10);
    std::vector<std::string> model;
    for (uint32_t p = 1 + random(4); p > 0; --p) {
      // About one paragraph in three gets a length of zero, one or two whole rows, so that full
      // row ends come up often; the others have any length below three rows. At width 5 that is 0,
      // 5 or 10 against 0 to 14.
      std::string text(random(3) == 0 ? random(3) * width : random(static_cast<uint32_t>(3 * width)), ' ');
      for (char& c : text) c = static_cast<char>('a' + random(26));
      model.push_back(text);
    }
    std::vector<std::string> rows = wrapped(model, width);
    // The model stays as it is when the empty row goes, because paragraphsOf joins the rows to the
    // same paragraphs with or without it.
    if (model.back().size() % static_cast<size_t>(width) == 0 && !model.back().empty() && random(2) == 0)
      rows.pop_back();  // a file without a last line end: no empty row
    setLines(rows, width);
    // The cursor on a byte, or at a short row's end (a paragraph end).
    const int64_t line = 1 + random(static_cast<uint32_t>(rows.size()));
    const int64_t length = TavoliaLineLength(line);
    // At width 5 a row of 2 bytes allows columns 1 to 3, the last being the paragraph's end. A
    // full row allows 1 to 5, since the place after its last byte is column 1 of the next row.
    const int64_t column = 1 + random(static_cast<uint32_t>(std::min(length + 1, width)));
    // The count runs from 0 to one below four rows, so it can exceed what any paragraph holds
    // before a join.
    const int64_t count = random(static_cast<uint32_t>(4 * width));
    // The cursor's paragraph and its offset there.
    size_t p = 0;
    int64_t offset = column - 1;
    for (int64_t l = 1; l < line; ++l) {
      if (TavoliaLineLength(l) < width) ++p, offset = column - 1;
      else offset += width;
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << ", width " << width << ", line " << line << ", column "
                                      << column << ", count " << count);
    const bool atEnd = offset == static_cast<int64_t>(model[p].size());
    // At a paragraph's end the model joins the next one whatever the count, zero included; at the
    // end of the last paragraph nothing changes.
    if (atEnd && p + 1 < model.size()) {
      model[p] += model[p + 1];
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(p) + 1);
    } else if (!atEnd) {
      // std::string::erase stops at the string's end, which gives the model its limit of one
      // paragraph.
      model[p].erase(static_cast<size_t>(offset), static_cast<size_t>(count));
    }
    TavoliaCursorLine = line;
    TavoliaCursorColumn = column;
    TavoliaDeleteChars(count, round % 8 == 0);
    const std::vector<std::string> after = lines();
    // Paragraphs are compared instead of rows, so the test does not fix where rows break; a short
    // row left inside a paragraph would still show up as a split.
    ASSERT_EQ(paragraphsOf(after, static_cast<size_t>(width)), model);
    for (size_t r = 0; r < after.size(); ++r) ASSERT_LE(static_cast<int64_t>(after[r].size()), width) << "row " << r;
  }
}

struct LoadCase {
  const char* name;
  std::string text;
  int64_t width;
  std::vector<std::string> lines;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadTest : public EditorTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, CutsLinesAtLineEndsAndTheWidth) {
  const LoadCase& c = GetParam();
  setLines({}, c.width);
  TavoliaCursorLine = 0;
  TavoliaLoadText(Text(c.text), false);
  EXPECT_EQ(lines(), c.lines);
  EXPECT_EQ(TavoliaCursorLine, TavoliaLineCount);
}

// A full row makes the difference between the last cases: abcdefghij alone stays one row, but a CR
// after it adds two empty rows, one ending the full paragraph and one for the paragraph the CR
// opens. Empty text still gives one empty row.
INSTANTIATE_TEST_SUITE_P(Cases, LoadTest,
                         ::testing::Values(LoadCase{"OneLine", "abc", 10, {"abc"}},
                                           LoadCase{"EndingInCr", "abc\r", 10, {"abc", ""}},
                                           LoadCase{"Empty", "", 10, {""}},
                                           LoadCase{"CrLfIsOneLineEnd", "a\r\nb\r\n", 10, {"a", "b", ""}},
                                           LoadCase{"LfCrIsTwo", "a\n\rb", 10, {"a", "", "b"}},
                                           LoadCase{"EmptyLinesOfCrLf", "\r\n\r\na\r\r\n", 10, {"", "", "a", "", ""}},
                                           LoadCase{"CrLfAfterAFullLine", "abcdefghij\r\nk", 10, {"abcdefghij", "", "k"}},
                                           LoadCase{"ExactlyTheWidth", "abcdefghij", 10, {"abcdefghij"}},
                                           LoadCase{"OneByteMore", "abcdefghijk", 10, {"abcdefghij", "k"}},
                                           LoadCase{"FullLineThenCr", "abcdefghij\r", 10, {"abcdefghij", "", ""}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, DocumentStringHasCrOnlyAfterShortLines) {
  struct Row {
    std::vector<std::string> lines;
    std::string text;
  };
  // The CR stands between a short row and the row after it, so the last row gets none: a and an
  // empty row give one CR, not two. An escape comes out as its character in UTF-8.
  for (const Row& r : {Row{{"a", "b"}, "a\rb"}, Row{{"abcdefghij", "b"}, "abcdefghijb"}, Row{{"a", ""}, "a\r"},
                       Row{{"\x1b" "20AC\x1d"}, "€"}}) {
    setLines(r.lines, 10);
    EXPECT_EQ(TavoliaDocumentString(), r.text);
  }
  // No lines at all is a different state from one empty row, and must give an empty string too.
  TavoliaLineCount = 0;
  EXPECT_EQ(TavoliaDocumentString(), "");
}

// The globals assigned before the call let the checks tell kept values from reset ones: folder,
// margins option and width stay, while file name, modified flag, insert mode, selection and print
// range go back to their starting values.
TEST_F(EditorTest, NewTextKeepsFolderOptionsAndWidth) {
  setLines({"abc", "def"}, 80);
  TavoliaFolder = "/tmp/texte/";
  TavoliaFileName = "brief.txt";
  TavoliaModified = true;
  TavoliaInsertMode = false;
  TavoliaShowMargins = false;
  TavoliaSelBeginLine = TavoliaSelEndLine = 1;
  TavoliaPrintFromLine = 3;
  TavoliaNewText();
  EXPECT_EQ(lines(), std::vector<std::string>{""});
  EXPECT_EQ(TavoliaFolder, "/tmp/texte/");
  EXPECT_EQ(TavoliaFileName, "");
  EXPECT_FALSE(TavoliaModified);
  EXPECT_TRUE(TavoliaInsertMode);
  EXPECT_FALSE(TavoliaShowMargins);
  EXPECT_EQ(TavoliaTextWidth, 80);
  EXPECT_EQ(TavoliaSelBeginLine, 0);
  EXPECT_EQ(TavoliaPrintFromLine, 0);
  EXPECT_EQ(TavoliaLeftOffset, 20);
}

}  // namespace
}  // namespace tav
