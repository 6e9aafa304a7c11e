// The selection: its end, copying and deleting it, paste over it, the three
// case changes (with the rewrap of lines that grow) and the four alignments,
// as tables of a small document, a selection and the document afterwards.
#include "editor_fixture.h"
#include "wordprocessor/document.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/pasteboard.h"
#include "wordprocessor/selection.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

struct Selection {
  int64_t beginLine, beginColumn, endLine, endColumn;
};

void select(const Selection& s) {
  TavoliaSelBeginLine = s.beginLine;
  TavoliaSelBeginColumn = s.beginColumn;
  TavoliaSelEndLine = s.endLine;
  TavoliaSelEndColumn = s.endColumn;
}

Selection selection() {
  return {TavoliaSelBeginLine, TavoliaSelBeginColumn, TavoliaSelEndLine, TavoliaSelEndColumn};
}

bool operator==(const Selection& a, const Selection& b) {
  return a.beginLine == b.beginLine && a.beginColumn == b.beginColumn && a.endLine == b.endLine &&
         a.endColumn == b.endColumn;
}
void PrintTo(const Selection& s, std::ostream* os) {
  *os << "(" << s.beginLine << "," << s.beginColumn << ")-(" << s.endLine << "," << s.endColumn << ")";
}

// --- the selection's end ---

TEST_F(EditorTest, SelectionEndBeforeTheBeginSwapsTheEnds) {
  setLines({"abcdef", "ghij", "kl"}, 120);
  select({2, 3, 0, 0});
  TavoliaSetSelectionEnd(1, 2);  // same line, earlier column: the columns swap
  EXPECT_EQ(selection(), (Selection{2, 1, 2, 3}));
  TavoliaSetSelectionEnd(5, 1);  // earlier line: lines and columns swap
  EXPECT_EQ(selection(), (Selection{1, 5, 2, 1}));
  TavoliaSetSelectionEnd(2, 3);  // behind the begin: only the end moves
  EXPECT_EQ(selection(), (Selection{1, 5, 3, 2}));
}

// --- copy ---

struct CopyCase {
  const char* name;
  Lines doc;
  int64_t width;
  Selection sel;
  std::string clipboard;
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyTest : public EditorTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, PutsTheSelectedBytesWithLfAtParagraphEnds) {
  const CopyCase& c = GetParam();
  setLines(c.doc, c.width);
  hb_->clipboardSetText("alt");
  select(c.sel);
  TavoliaCopy();
  EXPECT_EQ(hb_->clipboardText(), c.clipboard);
  EXPECT_EQ(selection(), c.sel);  // the selection stays
  EXPECT_EQ(lines(), c.doc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyTest,
    ::testing::Values(CopyCase{"AcrossAParagraphEnd", {"abc", "def"}, 120, {1, 2, 2, 2}, "bc\nde"},
                      CopyCase{"WithItsParagraphEnd", {"abc", "def"}, 120, {1, 1, 1, 4}, "abc\n"},
                      CopyCase{"WholeLinesBetween", {"ab", "cd", "ef"}, 120, {1, 2, 3, 3}, "b\ncd\nef\n"},
                      // A wrapped paragraph is one paragraph on the clipboard.
                      CopyCase{"AWrappedParagraphHasNoLfInside", {"abcde", "fghij", "k", "l"}, 5, {1, 2, 3, 2},
                               "bcdefghijk\n"},
                      CopyCase{"NoSelection", {"abc"}, 120, {0, 0, 0, 0}, "alt"},
                      CopyCase{"EndBeforeBeginIsNoSelection", {"abc"}, 120, {1, 3, 1, 2}, "alt"},
                      CopyCase{"EscapesBecomeTheirCharacters", {"a\x1b" "03C0\x1d" "b"}, 120, {1, 1, 1, 8}, "aπb"},
                      // As in the plain files: each code the character the
                      // font draws (164 €, 255 ∞), Latin-1's below 161.
                      CopyCase{"CodesAsThePlainFilesHaveThem", {"\xA4\xE4\xA3\xFF\x80"}, 120, {1, 1, 1, 5},
                               "€ä£∞\u0080"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- delete ---

struct DeleteCase {
  const char* name;
  Lines doc;
  int64_t width;
  Selection sel;
  Lines after;
  std::pair<int64_t, int64_t> cursor;
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteTest : public EditorTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RemovesTheSelectionAndJoinsAtSelectedParagraphEnds) {
  const DeleteCase& c = GetParam();
  setLines(c.doc, c.width);
  TavoliaCursorLine = static_cast<int64_t>(c.doc.size());
  select(c.sel);
  TavoliaDeleteSelection();
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(cursor(), c.cursor);
  EXPECT_FALSE(TavoliaHasSelection());
  EXPECT_EQ(TavoliaSelBeginLine, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTest,
    ::testing::Values(
        DeleteCase{"ThroughTheParagraphEnd", {"abc", "def"}, 120, {1, 2, 1, 4}, {"adef"}, {1, 2}},
        DeleteCase{"IntoTheNextLine", {"abc", "def"}, 120, {1, 2, 2, 1}, {"aef"}, {1, 2}},
        DeleteCase{"InsideOneLine", {"abcdef"}, 120, {1, 2, 1, 3}, {"adef"}, {1, 2}},
        DeleteCase{"LinesBetweenGo", {"abc", "def", "ghi", "jkl"}, 120, {1, 2, 3, 2}, {"ai", "jkl"}, {1, 2}},
        DeleteCase{"LastParagraphEndOfTheDocument", {"abc"}, 120, {1, 1, 1, 4}, {""}, {1, 1}},
        // A full begin line has no paragraph end of its own: nothing after the
        // selection is lost.
        DeleteCase{"FromAFullLine", {"abcde", "fgh"}, 5, {1, 3, 2, 1}, {"abgh"}, {1, 3}},
        // The rest of a wrapped paragraph flows back up.
        DeleteCase{"ParagraphRewraps", {"abcde", "fghij", "k", "l"}, 5, {1, 1, 1, 2}, {"cdefg", "hijk", "l"}, {1, 1}},
        DeleteCase{"JoinedParagraphsRewrap", {"abc", "defgh", "ij", "x"}, 5, {1, 3, 1, 4}, {"abdef", "ghij", "x"}, {1, 3}},
        DeleteCase{"EmptyDocumentEnd", {""}, 120, {1, 1, 1, 1}, {""}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SelectAllAndDeleteLeavesOneEmptyLine) {
  std::vector<std::string> many(300, "Zeile");
  setLines(many, 120);
  select({1, 1, 300, 6});
  TavoliaDeleteSelection();
  EXPECT_EQ(lines(), Lines{""});
  EXPECT_EQ(TavoliaLineCount, 1);
  EXPECT_EQ(TavoliaTopLine, 1);
}

// --- cut, paste and the clipboard ---

TEST_F(EditorTest, CutAndPasteRoundTripThroughTheClipboard) {
  const Lines doc = {"Eins zwei", "abcdefghij", "klmno", "Ende"};
  setLines(doc, 10);
  select({1, 6, 3, 6});  // "zwei", its paragraph end, the wrapped paragraph and its end
  TavoliaCopy();
  TavoliaDeleteSelection();
  EXPECT_EQ(hb_->clipboardText(), "zwei\nabcdefghijklmno\n");
  EXPECT_EQ(lines(), (Lines{"Eins Ende"}));
  EXPECT_EQ(cursor(), pos(1, 6));
  TavoliaPaste();
  EXPECT_EQ(lines(), doc);
  EXPECT_EQ(cursor(), pos(4, 1));
}

TEST_F(EditorTest, PasteReplacesTheSelectionAndKeepsCharactersBeyondLatin1) {
  setLines({"Preis: 5 EUR"}, 120);
  hb_->clipboardSetText("€ und 😀 π ä");
  select({1, 10, 1, 12});
  TavoliaPaste();
  // The euro and π as the font's codes 164 and 240, the face as a
  // surrogate pair of two escapes, ä its own code.
  EXPECT_EQ(lines(), (Lines{"Preis: 5 \xA4 und \x1b" "D83D\x1d\x1b" "DE00\x1d \xF0 \xE4"}));
  EXPECT_FALSE(TavoliaHasSelection());
  select({1, 10, 1, 31});
  TavoliaCopy();
  EXPECT_EQ(hb_->clipboardText(), "€ und 😀 π ä");
}

// The menu's copy of the whole document gives the same characters.
TEST_F(EditorTest, TheWholeDocumentGoesToTheClipboardAsItsPlainFileHasIt) {
  setLines({"5 \xA4", "\xE4\x1b" "03C0\x1d"}, 120);
  TavoliaSetPasteboardString(TavoliaDocumentString());
  EXPECT_EQ(hb_->clipboardText(), "5 €\näπ");
}

// --- case ---

struct CaseCase {
  const char* name;
  void (*convert)();
  Lines doc;
  int64_t width;
  Selection sel;
  Lines after;
  Selection selAfter;
};
void PrintTo(const CaseCase& c, std::ostream* os) { *os << c.name; }

class CaseTest : public EditorTest, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(CaseTest, ConvertsTheSelectedBytesOnly) {
  const CaseCase& c = GetParam();
  setLines(c.doc, c.width);
  select(c.sel);
  c.convert();
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(selection(), c.selAfter);
  EXPECT_TRUE(TavoliaModified);
  for (const std::string& l : lines()) EXPECT_LE(static_cast<int64_t>(l.size()), c.width) << l;
}

const std::string kStrasse = "stra\xDF" "e";  // "straße" in the 8-bit set

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseTest,
    ::testing::Values(
        CaseCase{"Upper", TavoliaUpperSelection, {"abc def"}, 120, {1, 5, 1, 7}, {"abc DEF"}, {1, 5, 1, 7}},
        CaseCase{"Lower", TavoliaLowerSelection, {"ABC", "DEF", "GHI"}, 120, {1, 2, 3, 1}, {"Abc", "def", "gHI"},
                 {1, 2, 3, 1}},
        CaseCase{"Capitalize", TavoliaCapitalizeSelection, {"hallo welt und mehr"}, 120, {1, 1, 1, 10},
                 {"Hallo Welt und mehr"}, {1, 1, 1, 10}},
        // Words as the paragraph reads them: a row that begins inside a
        // word gets no capital, one that begins after a blank does, and a
        // letter after an escape's GS begins a word wherever the rows fall.
        CaseCase{"CapitalizeReadsAcrossRows", TavoliaCapitalizeSelection, {"abcdefghij", "kl mnop", "qrstuvwxy ", "z"},
                 10, {1, 1, 4, 1}, {"Abcdefghij", "kl Mnop", "Qrstuvwxy ", "Z"}, {1, 1, 4, 1}},
        CaseCase{"CapitalizeReadsEscapesAcrossRows", TavoliaCapitalizeSelection,
                 {"ab \x1b" "201E\x1d" "c", "d \x1b" "2013\x1d" "ef", ""}, 10, {1, 1, 2, 10},
                 {"Ab \x1b" "201E\x1d" "C", "d \x1b" "2013\x1d" "Ef", ""}, {1, 1, 2, 10}},
        // A letter stored as an escape is inside the word ("wrocław ist
        // schön"), also where its escape stands over a row's end; one that
        // begins a word takes its capital (ł as Ł, in "łódź").
        CaseCase{"CapitalizeKeepsEscapedLettersInTheWord", TavoliaCapitalizeSelection,
                 {"wroc\x1b" "0142\x1d" "aw ist sch\xF6n"}, 120, {1, 1, 1, 22},
                 {"Wroc\x1b" "0142\x1d" "aw Ist Sch\xF6n"}, {1, 1, 1, 22}},
        CaseCase{"CapitalizeKeepsEscapedLettersInTheWordAtWidthTen", TavoliaCapitalizeSelection,
                 {"wroc\x1b" "0142\x1d", "aw ist sch", "\xF6n"}, 10, {1, 1, 3, 2},
                 {"Wroc\x1b" "0142\x1d", "aw Ist Sch", "\xF6n"}, {1, 1, 3, 2}},
        CaseCase{"CapitalizeReadsEscapedLettersAcrossRows", TavoliaCapitalizeSelection,
                 {"ab wroc\x1b" "01", "42\x1d" "aw \x1b" "014", "2\x1d\xF3" "d\x1b" "017A\x1d", ""}, 10,
                 {1, 1, 3, 10}, {"Ab Wroc\x1b" "01", "42\x1d" "aw \x1b" "014", "1\x1d\xF3" "d\x1b" "017A\x1d", ""},
                 {1, 1, 3, 10}},
        // A combining mark (the accent of a decomposed "ü", the acute of
        // "café") is part of its word, also standing over a row's end.
        CaseCase{"CapitalizeKeepsCombiningMarksInTheWord", TavoliaCapitalizeSelection,
                 {"mu\x1b" "03", "08\x1d" "ll", "er ca", "fe\x1b" "03", "01\x1d" "s", ""}, 5, {1, 1, 5, 4},
                 {"Mu\x1b" "03", "08\x1d" "ll", "er Ca", "fe\x1b" "03", "01\x1d" "s", ""}, {1, 1, 5, 4}},
        // The selection's first letter begins a word, though the row above ends in one.
        CaseCase{"CapitalizeFromARowStart", TavoliaCapitalizeSelection, {"abcdefghij", "kl mnop"}, 10,
                 {2, 1, 2, 7}, {"abcdefghij", "Kl Mnop"}, {2, 1, 2, 7}},
        CaseCase{"SharpSGrowsTheLine", TavoliaUpperSelection, {kStrasse, "x"}, 120, {1, 1, 1, 7}, {"STRASSE", "x"},
                 {1, 1, 1, 8}},
        // Longer than the width: the paragraph is rewrapped, and the
        // selection still covers the converted bytes.
        CaseCase{"SharpSRewrapsAtTheWidth", TavoliaUpperSelection, {kStrasse, "", "x"}, 6, {1, 1, 1, 6},
                 {"STRASS", "E", "x"}, {1, 1, 2, 1}},
        // A short line that grows to the full width runs on: an empty line ends its paragraph.
        CaseCase{"SharpSFillsTheLineExactly", TavoliaUpperSelection, {kStrasse, "x"}, 7, {1, 1, 1, 7},
                 {"STRASSE", "", "x"}, {1, 1, 2, 1}},
        CaseCase{"AFullLineInsideAParagraph", TavoliaUpperSelection, {"a\xDF" "a\xDF" "a\xDF", "bc", "z"}, 6,
                 {1, 1, 1, 6}, {"ASSASS", "ASSbc", "z"}, {1, 1, 2, 3}},
        CaseCase{"SeveralLinesGrow", TavoliaUpperSelection, {"\xDF\xDF\xDF", "\xDF\xDF\xDF", "q"}, 5, {1, 1, 2, 4},
                 {"SSSSS", "S", "SSSSS", "S", "q"}, {1, 1, 4, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, CaseWithoutSelectionChangesNothing) {
  setLines({"abc"}, 120);
  TavoliaUpperSelection();
  EXPECT_EQ(lines(), Lines{"abc"});
  EXPECT_FALSE(TavoliaModified);
}

TEST_F(EditorTest, RewrapMovesTheCursorBelowWithItsLine) {
  setLines({kStrasse, "x", "Ende"}, 7);
  TavoliaCursorLine = 3;
  TavoliaCursorColumn = 2;
  select({1, 1, 1, 7});
  TavoliaUpperSelection();
  EXPECT_EQ(lines(), (Lines{"STRASSE", "", "x", "Ende"}));
  EXPECT_EQ(cursor(), pos(4, 2));
}

// --- alignment ---

struct AlignCase {
  const char* name;
  void (*align)();
  std::string line;
  std::string after;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class AlignTest : public EditorTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, AlignsTheCursorLineWithoutSelection) {
  const AlignCase& c = GetParam();
  setLines({c.line, "x"}, 10);
  c.align();
  EXPECT_EQ(lines(), (Lines{c.after, "x"}));
  EXPECT_EQ(cursor(), pos(1, static_cast<int64_t>(c.after.size()) + 1));
  EXPECT_TRUE(TavoliaModified);
}

TEST_P(AlignTest, AlignsEverySelectedShortLine) {
  const AlignCase& c = GetParam();
  setLines({"0123456789", c.line, c.line}, 10);
  select({1, 4, 3, 2});
  c.align();
  EXPECT_EQ(lines(), (Lines{"0123456789", c.after, c.after}));
  // The begin goes to column 1, the end to the end line's old length.
  EXPECT_EQ(selection(), (Selection{1, 1, 3, static_cast<int64_t>(c.line.size())}));
  EXPECT_EQ(cursor(), pos(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignTest,
                         ::testing::Values(AlignCase{"Right", TavoliaAlignRight, " ab ", "       ab"},
                                           AlignCase{"Center", TavoliaAlignCenter, " ab ", "   ab"},
                                           AlignCase{"Left", TavoliaAlignLeft, "  a  b ", "a  b"},
                                           AlignCase{"Normal", TavoliaAlignNormal, "  a  b ", "a b"},
                                           AlignCase{"RightOfANineByteLine", TavoliaAlignRight, "abcdefghi", "abcdefghi"},
                                           AlignCase{"CenterOfBlanks", TavoliaAlignCenter, "   ", "    "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, AligningAFullLineChangesNothing) {
  setLines({" bcdefghij", "x"}, 10);
  TavoliaAlignRight();
  EXPECT_EQ(lines(), (Lines{" bcdefghij", "x"}));
  EXPECT_EQ(cursor(), pos(1, 1));
  EXPECT_FALSE(TavoliaModified);
}

// Width 10: the euro sign stands over the row end, ESC and "2" on the full
// first row, "0AC" and GS on the short second. R and Z put their blanks
// behind that tail, so the character stays whole; N and L leave both rows.
struct SplitAlignCase {
  const char* name;
  void (*align)();
  std::string secondRow;
  std::string file;
};
void PrintTo(const SplitAlignCase& c, std::ostream* os) { *os << c.name; }

class SplitAlignTest : public EditorTest, public ::testing::WithParamInterface<SplitAlignCase> {};

TEST_P(SplitAlignTest, KeepsACharacterOverTheRowEndWhole) {
  const SplitAlignCase& c = GetParam();
  for (const bool withSelection : {true, false}) {
    SCOPED_TRACE(withSelection ? "selection over both rows" : "cursor on the second row");
    setLines({"abcdefgh\x1B" "2", "0AC\x1D" "x"}, 10);
    TavoliaClearSelection();
    if (withSelection) select({1, 1, 2, 5});
    else TavoliaPlaceCursor(5, 2, false);
    c.align();
    EXPECT_EQ(lines(), (Lines{"abcdefgh\x1B" "2", c.secondRow}));
    EXPECT_EQ(TavoliaDocumentString(), c.file);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitAlignTest,
                         ::testing::Values(SplitAlignCase{"Right", TavoliaAlignRight, "0AC\x1D    x", "abcdefgh€    x"},
                                           SplitAlignCase{"Center", TavoliaAlignCenter, "0AC\x1D  x", "abcdefgh€  x"},
                                           SplitAlignCase{"Normal", TavoliaAlignNormal, "0AC\x1Dx", "abcdefgh€x"},
                                           SplitAlignCase{"Left", TavoliaAlignLeft, "0AC\x1Dx", "abcdefgh€x"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Generated documents: each paragraph puts an escape (or a surrogate pair of
// two) over its first row end with every split the character allows, then
// goes on with random letters, blanks and escapes, so that short rows begin
// with every kind of tail. Each alignment over a random selection must give
// what a model built from the characters' own boundaries gives: the Part's
// rule, with R's and Z's blanks behind the tail of a character begun above.
struct ModelParagraph {
  std::string bytes;
  std::vector<size_t> starts;  // where each character begins
};

class AlignModelTest : public EditorTest {
 protected:
  static std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
  }

  // The short row `row` of a paragraph, beginning at byte `from`, aligned.
  static std::string modelRow(char form, const ModelParagraph& p, size_t from, const std::string& row,
                              int64_t width) {
    const size_t next = *std::lower_bound(p.starts.begin(), p.starts.end(), from);
    const size_t tail = std::min(next, p.bytes.size()) - from;
    std::string t = trim(row);
    const auto target = static_cast<size_t>(width - 1);
    if (form == 'N') {
      std::string out;
      for (char ch : t)
        if (!(ch == ' ' && !out.empty() && out.back() == ' ')) out.push_back(ch);
      return out;
    }
    if (form == 'L' || t.size() >= target) return t;
    const size_t blanks = form == 'R' ? target - t.size() : (target - t.size()) / 2;
    return t.insert(tail, blanks, ' ');
  }

  static ModelParagraph paragraph(SeededNumbers& rnd, int64_t width, size_t escapeLength, size_t split) {
    static const char* const kSingles[] = {"\x1B" "20AC\x1D", "\x1B" "0416\x1D", "\x1B" "2013\x1D"};
    ModelParagraph p;
    auto add = [&p](const std::string& c) {
      p.starts.push_back(p.bytes.size());
      p.bytes += c;
    };
    auto letter = [&rnd] { return std::string(1, static_cast<char>('a' + rnd(26))); };
    auto escape = [&](size_t length) {
      add(length == 6 ? kSingles[rnd(3)] : "\x1B" "D83D\x1D\x1B" "DE00\x1D");
    };
    while (p.bytes.size() + split < static_cast<size_t>(width)) add(rnd(3) == 0 ? " " : letter());
    escape(escapeLength);
    const uint32_t more = rnd(static_cast<uint32_t>(2 * width));
    for (uint32_t k = 0; k < more; ++k) {
      const uint32_t pick = rnd(10);
      if (pick < 3) add(" ");
      else if (pick == 3) escape(6);
      else if (pick == 4) escape(12);
      else if (pick == 5) add("\xA4");
      else add(letter());
    }
    p.starts.push_back(p.bytes.size());
    return p;
  }
};

TEST_F(AlignModelTest, RandomDocumentsWithEscapesOverEveryRowEnd) {
  struct Form {
    char letter;
    void (*align)();
  };
  const Form forms[] = {{'R', TavoliaAlignRight}, {'Z', TavoliaAlignCenter}, {'N', TavoliaAlignNormal},
                        {'L', TavoliaAlignLeft}};
  SeededNumbers rnd{101};
  int64_t tailRows = 0;  // short rows that begin inside a character
  for (const int64_t width : {10, 11, 17, 40}) {
    for (const size_t escapeLength : {size_t{6}, size_t{12}}) {
      for (size_t split = 1; split < escapeLength; ++split) {
        for (const Form& form : forms) {
          SCOPED_TRACE(::testing::Message() << form.letter << " width " << width << ", " << escapeLength
                                            << "-byte character split after " << split);
          std::vector<ModelParagraph> paragraphs;
          std::vector<std::string> rows, expected;
          std::vector<std::pair<size_t, size_t>> rowAt;  // each row's paragraph and first byte in it
          for (int k = 0; k < 3; ++k) {
            paragraphs.push_back(paragraph(rnd, width, escapeLength, split));
            const ModelParagraph& p = paragraphs.back();
            for (size_t from = 0;; from += static_cast<size_t>(width)) {
              rowAt.emplace_back(paragraphs.size() - 1, from);
              rows.push_back(p.bytes.substr(from, static_cast<size_t>(width)));
              const bool isShort = static_cast<int64_t>(rows.back().size()) < width;
              if (isShort && std::find(p.starts.begin(), p.starts.end(), from) == p.starts.end()) ++tailRows;
              expected.push_back(isShort ? modelRow(form.letter, p, from, rows.back(), width) : rows.back());
              if (isShort) break;
            }
          }
          setLines(rows, width);
          const auto count = static_cast<int64_t>(rows.size());
          const int64_t first = 1 + rnd(static_cast<uint32_t>(count));
          const int64_t last = first + rnd(static_cast<uint32_t>(count - first + 1));
          const int64_t lastLength = static_cast<int64_t>(rows[static_cast<size_t>(last - 1)].size());
          const int64_t beginColumn = first == last ? 1 : 1 + rnd(static_cast<uint32_t>(width));
          const int64_t endColumn = 1 + rnd(static_cast<uint32_t>(lastLength + 1));
          select({first, beginColumn, last, endColumn});
          // The selection in whole characters: a begin inside a character
          // begun on a row above goes up to that row, an end inside one
          // that goes on into the next row down to where it ends.
          const auto rowOf = [&](int64_t line, int64_t column, bool isEnd) {
            const auto [k, from] = rowAt[static_cast<size_t>(line - 1)];
            const ModelParagraph& p = paragraphs[k];
            const size_t at = from + static_cast<size_t>(column - 1);
            if (at >= p.bytes.size()) return line;
            const auto next = std::upper_bound(p.starts.begin(), p.starts.end(), at);
            // Beyond a full row's bytes, where the next row begins a character of its own.
            if (column > static_cast<int64_t>(rows[static_cast<size_t>(line - 1)].size()) && *(next - 1) == at)
              return line;
            const size_t byte = isEnd ? *next - 1 : *(next - 1);
            return line + static_cast<int64_t>(byte / static_cast<size_t>(width)) -
                   static_cast<int64_t>(from / static_cast<size_t>(width));
          };
          const int64_t wholeFirst = rowOf(first, beginColumn, false);
          const int64_t wholeLast = rowOf(last, endColumn, true);
          for (int64_t l = 1; l <= count; ++l)
            if (l < wholeFirst || l > wholeLast) expected[static_cast<size_t>(l - 1)] = rows[static_cast<size_t>(l - 1)];
          form.align();
          ASSERT_EQ(lines(), expected);
          const int64_t wholeLastLength = static_cast<int64_t>(rows[static_cast<size_t>(wholeLast - 1)].size());
          EXPECT_EQ(selection(), (Selection{wholeFirst, 1, wholeLast, wholeLastLength}));
        }
      }
    }
  }
  // The documents did put short rows behind split characters.
  EXPECT_GT(tailRows, 100);
}

}  // namespace
}  // namespace tav
