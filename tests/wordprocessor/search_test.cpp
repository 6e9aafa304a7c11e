// Search and replace: finding from the cursor, replacing at the cursor and
// everywhere, tab conversion, the markers and jumps of the Suchen menu, and
// the search and replacement texts typed in the menu on the running program.
#include <functional>

#include "editor_fixture.h"
#include "program_fixture.h"
#include "screen/lineinput.h"
#include "tools/textcase.h"
#include "wordprocessor/document.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/search.h"
#include "wordprocessor/typing.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

// The last paragraph filled with x to the end of its last row, and the
// document ending there, without the empty row a full row leaves behind.
Lines endingInAFullRow(std::vector<std::string>& paragraphs, int64_t width) {
  std::string& last = paragraphs.back();
  last.resize(last.size() + static_cast<size_t>(width) - last.size() % static_cast<size_t>(width), 'x');
  Lines doc = wrapped(paragraphs, width);
  doc.pop_back();
  return doc;
}
using Pos = std::pair<int64_t, int64_t>;

// --- find ---

struct FindCase {
  const char* name;
  Lines doc;
  int64_t width;
  std::string search;
  bool ignoreCase;
  Pos from;
  bool found;
  Pos at;  // the cursor afterwards
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindTest : public EditorTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, FindsTheNextMatchAfterTheCursor) {
  const FindCase& c = GetParam();
  setLines(c.doc, c.width);
  TavoliaSearchText = Text(c.search);
  TavoliaIgnoreCase = c.ignoreCase;
  TavoliaCursorLine = c.from.first;
  TavoliaCursorColumn = c.from.second;
  EXPECT_EQ(TavoliaFind(), c.found);
  EXPECT_EQ(cursor(), c.at);
  EXPECT_EQ(Pos(TavoliaFoundLine, TavoliaFoundColumn), c.found ? c.at : Pos(0, 0));
  EXPECT_EQ(lines(), c.doc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(FindCase{"PassesOverTheMatchAtTheCursor", {"ab ab"}, 120, "ab", true, {1, 1}, true, {1, 4}},
                      FindCase{"StartsOneAfterTheCursor", {"xab"}, 120, "ab", true, {1, 1}, true, {1, 2}},
                      FindCase{"LinesBelowFromColumnOne", {"ab", "ab"}, 120, "ab", true, {1, 1}, true, {2, 1}},
                      FindCase{"IgnoreCaseFindsAnyCase", {"xx aB AB"}, 120, "Ab", true, {1, 1}, true, {1, 4}},
                      FindCase{"CaseSensitiveOnlyTheSame", {"ab Ab AB"}, 120, "AB", false, {1, 1}, true, {1, 7}},
                      FindCase{"AccentedCapitalsFold", {"x \xC4RGER"}, 120, "\xE4rger", true, {1, 1}, true, {1, 3}},
                      FindCase{"NotAcrossAParagraphEnd", {"xa", "b"}, 120, "ab", true, {1, 1}, false, {1, 1}},
                      FindCase{"AcrossARowEnd", {"xxa", "b"}, 3, "ab", true, {1, 1}, true, {1, 3}},
                      FindCase{"OverTwoRowEndsIgnoringCase", {"Ein W", "ORTEN", "DE x"}, 5, "wortende", true, {1, 1},
                               true, {1, 5}},
                      FindCase{"PassesOverAMatchAtTheCursorAcrossARowEnd", {"xxa", "bab"}, 3, "ab", true, {1, 3}, true,
                               {2, 2}},
                      // Both "a" of the row's last two bytes could begin it; the first does not.
                      FindCase{"FromTheSecondPlaceInARowsLastBytes", {"xaa", "ab"}, 3, "aab", false, {1, 1}, true,
                               {1, 3}},
                      FindCase{"AcrossARowLongerThanTheWidth", {"xxab", "c"}, 3, "abc", true, {1, 1}, true, {1, 3}},
                      FindCase{"NotAcrossAShortRow", {"xa", "bc"}, 3, "abc", true, {1, 1}, false, {1, 1}},
                      FindCase{"NotAcrossTheDocumentsEnd", {"xxa"}, 3, "ab", true, {1, 1}, false, {1, 1}},
                      // The dash's escape (ESC 2013 GS) wraps after its "20": no year.
                      FindCase{"NotIntoAnEscapeAcrossARowEnd", {"a\x1B" "20", "13\x1D ", "2013", ""}, 4, "2013", true,
                               {1, 1}, true, {3, 1}},
                      FindCase{"NoStartingAgainAtTheTop", {"ab", "x"}, 120, "ab", true, {2, 1}, false, {2, 1}},
                      FindCase{"EmptySearchFindsNothing", {"ab"}, 120, "", true, {1, 1}, false, {1, 1}},
                      FindCase{"FromAParagraphEnd", {"ab", "cab"}, 120, "ab", true, {1, 3}, true, {2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, FindNextWithoutMatchTakesAKeyAndRestoresTheWindow) {
  setLines({"abc"}, 120);
  TavoliaSearchText = Text("zzz");
  TavoliaRedraw();
  const std::string before = row(13);
  t_KeyEventPostString("x");
  program([] { TavoliaFindNext(); });
  EXPECT_FALSE(t_KeyEventPending);  // the key was taken by the message
  EXPECT_EQ(row(13), before);
  EXPECT_EQ(cursor(), pos(1, 1));
}

// --- replace ---

struct ReplaceCase {
  const char* name;
  Lines doc;
  int64_t width;
  std::string search, replacement;
  Pos from;
  bool onMatch;  // the found position is the cursor
  Lines after;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceAllTest : public EditorTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesEveryMatchFromTheCursorOn) {
  const ReplaceCase& c = GetParam();
  setLines(c.doc, c.width);
  TavoliaSearchText = Text(c.search);
  TavoliaReplaceText = Text(c.replacement);
  TavoliaCursorLine = c.from.first;
  TavoliaCursorColumn = c.from.second;
  if (c.onMatch) {
    TavoliaFoundLine = c.from.first;
    TavoliaFoundColumn = c.from.second;
  }
  TavoliaReplaceAll();
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(Pos(TavoliaFoundLine, TavoliaFoundColumn), Pos(0, 0));
  for (const std::string& l : lines()) EXPECT_LE(static_cast<int64_t>(l.size()), c.width);
}

const std::string kEuro = "\x1b" "20AC\x1d";
const std::string kFace = "\x1b" "D83D\x1d\x1b" "DE00\x1d";  // U+1F600 as its surrogate pair

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(
        ReplaceCase{"StartsAfterTheCursor", {"aa"}, 120, "a", "b", {1, 1}, false, {"ab"}},
        ReplaceCase{"ResumesRightBehindEachReplacement", {"", "aa"}, 120, "a", "b", {1, 1}, false, {"", "bb"}},
        ReplaceCase{"DoubledLetters", {"", "Hallo Strasse"}, 120, "l", "L", {1, 1}, false, {"", "HaLLo Strasse"}},
        ReplaceCase{"DoubledLettersGrowing", {"", "Kaffee"}, 120, "f", "ff", {1, 1}, false, {"", "Kaffffee"}},
        ReplaceCase{"TwoBlanksByOne", {"", "a    b"}, 120, "  ", " ", {1, 1}, false, {"", "a  b"}},
        ReplaceCase{"OverRowEnds", {"der Vert", "rag, VER", "TRAG."}, 8, "vertrag", "Kontrakt", {1, 1}, false,
                    {"der Kont", "rakt, Ko", "ntrakt."}},
        ReplaceCase{"TheMatchAtTheCursorFirst", {"aa"}, 120, "a", "b", {1, 1}, true, {"bb"}},
        ReplaceCase{"EmptyReplacementDeletes", {"a-b-c", "-"}, 120, "-", "", {1, 1}, false, {"abc", ""}},
        ReplaceCase{"IgnoringCase", {"x Ab AB ab"}, 120, "aB", "cd", {1, 1}, false, {"x cd cd cd"}},
        ReplaceCase{"WithTheEuro", {"5 EUR, 7 EUR"}, 120, "EUR", kEuro, {1, 1}, false, {"5 " + kEuro + ", 7 " + kEuro}},
        ReplaceCase{"WithACharacterBeyondSixteenBits", {"ein smiley"}, 120, "smiley", kFace, {1, 1}, false,
                    {"ein " + kFace}},
        ReplaceCase{"LongerReplacementsRewrap", {"ab ab", "ab"}, 6, "ab", "xyz", {1, 1}, true, {"xyz xy", "z", "xyz"}},
        // A replacement that runs into the next line is not searched again:
        // the search goes on behind it, so one that contains the search
        // text ends.
        ReplaceCase{"AReplacementContainingTheSearchTextEnds", {"xxxa"}, 5, "a", "aaaa", {1, 1}, false,
                    {"xxxaa", "aa"}},
        ReplaceCase{"NothingToFind", {"abc"}, 120, "zz", "y", {1, 1}, false, {"abc"}},
        // The digits of an ellipsis (ESC 2026 GS) whose GS wraps are no year.
        ReplaceCase{"NotTheDigitsOfAnEscapeWhoseEndWraps", {"Jahr 2026 ", "abcde\x1b" "2026", "\x1d 2026"}, 10, "2026",
                    "2027", {1, 1}, false, {"Jahr 2027 ", "abcde\x1b" "2026", "\x1d 2027"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- replace-all against one replacement at a time ---

// Everything replace-all leaves behind: the document, the cursor, the found
// position, the window's lines and cursor, the modified flag and the bells.
struct EditorSnapshot {
  Lines lines;
  int64_t count, cursorLine, cursorColumn, top, bottom, foundLine, foundColumn, hpos, vpos;
  bool modified;
  bool operator==(const EditorSnapshot&) const = default;
};
void PrintTo(const EditorSnapshot& s, std::ostream* os) {
  *os << "cursor " << s.cursorLine << "," << s.cursorColumn << " top " << s.top << " count " << s.count << " hpos "
      << s.hpos << " vpos " << s.vpos << " modified " << s.modified << " lines:";
  for (const std::string& l : s.lines) *os << " [" << l << "]";
}

// A document's start: its lines, width, texts, the cursor and the window's
// first line; the case option; whether the cursor is on a found match.
struct ReplaceAllStart {
  std::string name;
  Lines doc;
  int64_t width;
  std::string search, replacement;
  bool ignoreCase;
  Pos from;
  int64_t top;
  bool onMatch;
};

class ReplaceAllSameAsOneAtATime : public EditorTest {
 protected:
  void start(const ReplaceAllStart& c) {
    setLines(c.doc, c.width);
    TavoliaSearchText = Text(c.search);
    TavoliaReplaceText = Text(c.replacement);
    TavoliaIgnoreCase = c.ignoreCase;
    TavoliaModified = false;
    TavoliaTopLine = c.top;
    TavoliaPlaceCursor(c.from.second, c.from.first, false);
    TavoliaTopLine = c.top;
    if (c.onMatch) {
      TavoliaFoundLine = TavoliaCursorLine;
      TavoliaFoundColumn = TavoliaCursorColumn;
    }
  }
  static EditorSnapshot snapshot() {
    return {lines(), TavoliaLineCount, TavoliaCursorLine, TavoliaCursorColumn, TavoliaTopLine, TavoliaBottomLine,
            TavoliaFoundLine, TavoliaFoundColumn, t_Hpos(0), t_Vpos(0), TavoliaModified};
  }
  // "Ändern & Suchen" pressed until nothing is found: one replacement and
  // one search at a time through the whole document.
  static void oneAtATime() {
    while (TavoliaReplaceAndFind()) {
    }
  }
  void expectSame(const ReplaceAllStart& c) {
    SCOPED_TRACE(c.name);
    start(c);
    int bellsBefore = bells_;
    oneAtATime();
    const EditorSnapshot expected = snapshot();
    const int expectedBells = bells_ - bellsBefore;
    start(c);
    bellsBefore = bells_;
    TavoliaReplaceAll();
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(bells_ - bellsBefore, expectedBells);
  }
};

TEST_F(ReplaceAllSameAsOneAtATime, Cases) {
  const std::string sz = "\xDF";  // ß
  const std::string strasse = "Stra" + sz + "e";
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back(strasse + " Nr. " + std::to_string(i) + " und " + strasse + " " + strasse);
  std::vector<std::string> shrinking(60, "x ab ab ab ab");
  // Long paragraphs where the matches' rows shift with every replacement.
  std::string longStreets;
  for (int i = 0; i < 200; ++i) longStreets += (i % 3 ? strasse : "STRA" + sz + "E") + " " + std::to_string(i) + " ";
  std::string aabb;
  for (int i = 0; i < 400; ++i) aabb += i % 5 ? "aab" : "ba";
  const std::string euro = "\x1B" "20AC\x1D";
  std::string euros;
  for (int i = 0; i < 150; ++i) euros += "Preis " + euro + std::to_string(i) + euro + " ";
  // A letter whose ellipsis (ESC 2026 GS) ends row 1 with its digits, its
  // GS beginning row 2.
  const std::string ellipsis = "\x1B" "2026\x1D", dash = "\x1B" "2013\x1D", apostrophe = "\x1B" "2019\x1D";
  std::string letter = "Sehr geehrte Damen und Herren, der Termin 2026 ist ";
  while (letter.size() < 115) letter += "gut ";
  letter.resize(115);
  letter += ellipsis + " Bericht 2026 folgt " + dash + " die Kunden" + apostrophe + "s Liste.";
  const std::vector<ReplaceAllStart> cases = {
      {"TheLetterWithAnEllipsisWrappedBeforeItsGS", wrapped({letter, "Gru" + sz + " 2026"}, 120), 120, "2026",
       "2027", true, {1, 1}, 1, false},
      // The first half of an emoji put before a second half: the cursor
      // behind the replacement would stand inside the pair they make.
      {"AReplacementMakingAPairWithTheCharacterBehindIt",
       wrapped({"ax\x1B" "DE00\x1D bx\x1B" "DE00\x1D x x", "x\x1B" "DE00\x1D"}, 120), 120, "x",
       "\x1B" "D83D\x1D", true, {1, 1}, 1, false},
      {"AReplacementMakingAPairAcrossRows",
       wrapped({"abcdefgx\x1B" "DE00\x1D bx\x1B" "DE00\x1D x x", "x\x1B" "DE00\x1D"}, 10), 10, "x",
       "\x1B" "D83D\x1D", true, {1, 1}, 1, false},
      {"LongerAcrossManyLinesOfOneParagraph", wrapped({std::string(200, 'a') + " ab ab ab"}, 10), 10, "a", "xyz",
       true, {1, 1}, 1, false},
      {"ShorterAcrossManyLinesOfOneParagraph", wrapped({"abab abab abab abab abab abab abab"}, 4), 4, "abab", "c",
       true, {1, 1}, 1, false},
      {"EmptyReplacement", wrapped({"a-b-c-d-e-f-g-h", "-", "--"}, 3), 3, "-", "", true, {1, 1}, 1, false},
      {"StreetsFoldedInManyParagraphs", wrapped(many, 17), 17, "stra" + sz + "e", "Weg", true, {1, 1}, 1, false},
      {"StreetsExactCase", wrapped({"STRA" + sz + "E " + strasse + " stra" + sz + "e"}, 8), 8, strasse, "Weg",
       false, {1, 1}, 1, false},
      {"UmlautCapitalsFold", wrapped({"\xC4rger \xE4rger \xC4RGER"}, 5), 5, "\xE4rger", "Zorn", true, {1, 1}, 1,
       false},
      {"AtTheStartAndEndOfLinesAndDocument", wrapped({"abxxab", "ab", "xxab"}, 2), 2, "ab", "Q", true, {1, 1}, 1,
       false},
      {"TheMatchAtTheCursorFirst", wrapped({"ab ab ab"}, 3), 3, "ab", "abab", true, {1, 1}, 1, true},
      {"AReplacementEndingAtALineEnd", wrapped({"xa xa xa xa"}, 4), 4, "a", "bcd", true, {1, 1}, 1, false},
      {"AReplacementContainingTheSearchText", wrapped({"aaaaaaaaaa"}, 4), 4, "a", "aa", true, {1, 1}, 1, false},
      {"FromTheMiddleWithTheWindowScrolled", wrapped(many, 17), 17, strasse, "Allee", true, {400, 3}, 380, false},
      {"ADocumentThatShrinksBelowTheWindow", wrapped(shrinking, 5), 5, " ab", "", true, {1, 1}, 150, false},
      {"ALineLongerThanTheWidth", {"abcabcabc", "abcab", "x"}, 4, "b", "yy", true, {1, 1}, 1, false},
      {"AFullLastLine", {"abab", "abab"}, 4, "b", "", true, {1, 1}, 1, false},
      {"LongParagraphLonger", wrapped({"Anfang", longStreets, "Ende"}, 17), 17, strasse, "Allee", true, {1, 1}, 1,
       false},
      {"LongParagraphShorter", wrapped({longStreets, longStreets}, 17), 17, "stra" + sz + "e", "W", true, {1, 1}, 1,
       false},
      {"LongParagraphEmptyReplacement", wrapped({longStreets}, 10), 10, strasse + " ", "", false, {1, 1}, 1, false},
      {"LongParagraphFromItsMiddleScrolled", wrapped({"x", longStreets, "y"}, 17), 17, strasse, "Weg", true, {300, 5},
       280, false},
      {"LongParagraphMatchAtTheCursor", wrapped({longStreets}, 120), 120, strasse, "Gasse", false, {1, 1}, 1, true},
      {"LongParagraphOverlappingMatches", wrapped({aabb, "aab"}, 7), 7, "ab", "b", true, {1, 2}, 1, false},
      {"LongParagraphGrowingMatches", wrapped({aabb}, 7), 7, "a", "aa", true, {1, 1}, 1, false},
      {"LongParagraphWithEscapes", wrapped({euros}, 13), 13, euro, "EUR", true, {1, 1}, 1, false},
      {"LongParagraphEscapesReplaced", wrapped({euros}, 13), 13, "Preis", euro + euro, true, {1, 1}, 1, false},
      {"NothingFound", wrapped({"abc"}, 120), 120, "zz", "y", true, {1, 1}, 1, false},
      {"EmptySearchText", wrapped({"abc"}, 120), 120, "", "y", true, {1, 1}, 1, true},
  };
  for (const ReplaceAllStart& c : cases) expectSame(c);
}

// Small documents of few letters, where matches meet line ends at every
// place: many shapes beyond the hand-made cases.
TEST_F(ReplaceAllSameAsOneAtATime, GeneratedDocuments) {
  SeededNumbers next{12345};
  const char* const searches[] = {"a", "ab", "ba", "aa", "A\xDF"};
  const char* const replacements[] = {"", "x", "ab", "xyzw", "aaaaaaa", "b"};
  for (int round = 0; round < 300; ++round) {
    const int64_t width = 2 + next(7);
    std::vector<std::string> paragraphs;
    for (uint32_t p = 0, n = 1 + next(6); p < n; ++p) {
      std::string text;
      for (uint32_t i = 0, len = next(30); i < len; ++i) text += "abA \xDF"[next(5)];
      paragraphs.push_back(text);
    }
    Lines doc = wrapped(paragraphs, width);
    if (next(5) == 0) doc.back() = std::string(static_cast<size_t>(width), 'a');  // a full last line
    const int64_t line = 1 + next(static_cast<uint32_t>(doc.size()));
    ReplaceAllStart c{"round " + std::to_string(round), doc, width, searches[next(5)], replacements[next(6)],
                      next(2) == 0, {line, 1 + next(static_cast<uint32_t>(doc[line - 1].size() + 1))},
                      1 + next(static_cast<uint32_t>(line)), next(3) == 0};
    expectSame(c);
  }
}

// Documents of words, years and characters held as escapes, each with one
// character cut by a row end at every place it can be cut (after its ESC,
// after each digit, before its GS; an emoji's pair anywhere in its twelve
// bytes), at the narrowest width and the usual one, some ending in a full
// row; searched for the digits of an escape, a year, and single letters
// with case ignored (which meet an escape's hex digits), and replaced by
// shorter, equal and longer texts.
TEST_F(ReplaceAllSameAsOneAtATime, GeneratedDocumentsWithCharactersAcrossRowEnds) {
  const std::string esc = "\x1B", gs = "\x1D";
  const std::string ellipsis = esc + "2026" + gs, dash = esc + "2013" + gs, euro = esc + "20AC" + gs,
                    apostrophe = esc + "2019" + gs, face = esc + "D83D" + gs + esc + "DE00" + gs;
  const std::vector<std::string> words = {"Termin", "2026",     "2019", "Ende",  "de",      "20ac", "DE00",
                                          "Dank",   "ae",       "x",    "2013",  ellipsis,  dash,   euro,
                                          apostrophe, face,     "e",    "D83D",  "\xE4" "d", "\xC4" "E"};
  const std::vector<std::string> cutCharacters = {ellipsis, euro, face};
  struct Search {
    const char* text;
    bool ignoreCase;
  };
  const Search searches[] = {{"2026", true}, {"20AC", true}, {"de00", true}, {"2019", false}, {"d", true},
                             {"e", true}};
  const std::string replacements[] = {"", "2", "2027", "Jahr 2027 " + apostrophe};
  SeededNumbers next{84};
  const auto text = [&](size_t bytes) {
    std::string t;
    while (t.size() < bytes) t += words[next(static_cast<uint32_t>(words.size()))] + (next(3) ? " " : "");
    return t;
  };
  int round = 0;
  for (const int64_t width : {10, 120}) {
    for (const std::string& cut : cutCharacters) {
      for (size_t before = 1; before < cut.size(); ++before) {  // bytes of it in the first row
        for (const Search& search : searches) {
          for (const std::string& replacement : replacements) {
            // The cut character's row, with a paragraph before and after.
            std::string filler = text(static_cast<size_t>(2 * width));
            filler.resize(static_cast<size_t>(2 * width) - before);
            std::vector<std::string> paragraphs = {text(static_cast<size_t>(next(2 * width))),
                                                   filler + cut + text(static_cast<size_t>(width + next(width)))};
            if (next(2)) paragraphs.push_back(text(static_cast<size_t>(next(3 * width))));
            Lines doc = wrapped(paragraphs, width);
            if (round % 3 == 0) doc = endingInAFullRow(paragraphs, width);
            const int64_t line = round % 4 == 0 ? 1 + next(static_cast<uint32_t>(doc.size())) : 1;
            const int64_t column = line == 1 ? 1 : 1 + next(static_cast<uint32_t>(doc[line - 1].size() + 1));
            expectSame({"round " + std::to_string(round), doc, width, search.text, replacement, search.ignoreCase,
                        {line, column}, 1, next(4) == 0});
            ++round;
          }
        }
      }
    }
  }
}

// --- a plain replacement of each paragraph's text ---

// Where the characters of a paragraph's bytes begin, read from its start:
// an escape ESC hhhh GS is one character, the escapes of a high and a low
// surrogate in a row are one; the end counts as a beginning.
std::vector<bool> characterStarts(const std::string& text) {
  const auto escapeValue = [&](size_t i) {
    if (i + 6 > text.size() || text[i] != '\x1B' || text[i + 5] != '\x1D') return -1;
    int value = 0;
    for (size_t d = 1; d <= 4; ++d) {
      const char c = text[i + d];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -1;
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    return value;
  };
  std::vector<bool> starts(text.size() + 1, false);
  for (size_t i = 0; i < text.size();) {
    starts[i] = true;
    const int value = escapeValue(i);
    const int next = value >= 0 ? escapeValue(i + 6) : -1;
    if (value >= 0xD800 && value <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) i += 12;
    else i += value >= 0 ? 6 : 1;
  }
  starts[text.size()] = true;
  return starts;
}

// Every match of `search` in one paragraph's text replaced, left to right,
// each search beginning right behind the last replacement; a match begins
// and ends between characters of the text as it then reads.
std::string plainReplace(std::string text, const std::string& search, const std::string& replacement,
                         bool ignoreCase) {
  const auto fold = [&](const std::string& t) { return ignoreCase ? lowertext(Text(t)).Elements : t; };
  const std::string wanted = fold(search);
  for (size_t from = 0;;) {
    const std::string folded = fold(text);
    const std::vector<bool> starts = characterStarts(text);
    size_t at = folded.find(wanted, from);
    while (at != std::string::npos && !(starts[at] && starts[at + wanted.size()])) at = folded.find(wanted, at + 1);
    if (at == std::string::npos) return text;
    text.replace(at, wanted.size(), replacement);
    from = at + replacement.size();
  }
}

// A document's rows joined into its paragraphs: a full row goes on in the next.
Lines paragraphsOf(const Lines& rows, int64_t width) {
  Lines out(1);
  for (size_t r = 0; r < rows.size(); ++r) {
    out.back() += rows[r];
    if (static_cast<int64_t>(rows[r].size()) < width && r + 1 < rows.size()) out.emplace_back();
  }
  return out;
}

// Generated letters at the narrow widths and the usual ones, with quotes,
// dashes, ellipses, apostrophes and an emoji held as escapes, words in
// every case that runs over row ends, doubled letters and blanks: "Ändern &
// Suchen" pressed until nothing is found, "Alles ändern", and a plain
// replacement of each paragraph's text after the cursor's (which holds no
// match) agree.
TEST_F(ReplaceAllSameAsOneAtATime, GeneratedLettersAgreeWithAPlainReplaceOfEachParagraph) {
  const auto esc = [](const char* hex) { return "\x1B" + std::string(hex) + "\x1D"; };
  const std::vector<std::string> words = {
      "Vertrag", "VERTRAG", "vertrag", "Wort", "wort", "WORT", "2025", "Kaffee", "Strasse", "Gr\xFC\xDF" "e",
      "Hallo", "der", "DER", "  ", " ", "ab", "f", esc("201E"), esc("201C"), esc("2013"), esc("2014"), esc("2026"),
      esc("2019"), esc("20AC"), esc("D83D") + esc("DE00"), "20", "1C", "\xC4rger", "\xE4rger"};
  struct Search {
    std::string text;
    bool ignoreCase;
  };
  const std::vector<Search> searches = {{"wort", true},  {"Vertrag", false}, {"der", true},   {"2025", true},
                                        {"f", true},     {"l", false},       {"  ", true},    {"s", true},
                                        {esc("2013"), true}, {"20", true},   {"\xE4rger", true}, {"a", true},
                                        {"rag" + esc("2019"), true}};
  const std::vector<std::string> replacements = {"", "Satz", "ff", "Kontrakt", "L", " ", esc("2014"), "DER",
                                                 esc("D83D"), "a" + esc("2026") + "a"};
  SeededNumbers next{91};
  int round = 0;
  for (const int64_t width : {10, 11, 12, 13, 14, 80, 120}) {
    for (int i = 0; i < 200; ++i, ++round) {
      const Search& search = searches[next(static_cast<uint32_t>(searches.size()))];
      const std::string& replacement = replacements[next(static_cast<uint32_t>(replacements.size()))];
      Lines paragraphs;
      for (uint32_t p = 0, n = 1 + next(6); p < n; ++p) {
        std::string text;
        for (uint32_t w = 0, count = next(static_cast<uint32_t>(3 * width / 4)); w < count; ++w)
          text += words[next(static_cast<uint32_t>(words.size()))] + (next(3) ? " " : "");
        paragraphs.push_back(text);
      }
      // The cursor's paragraph holds no match: one of them, else an empty one.
      size_t at = next(static_cast<uint32_t>(paragraphs.size()));
      if (plainReplace(paragraphs[at], search.text, "\x01", search.ignoreCase) != paragraphs[at])
        paragraphs.insert(paragraphs.begin() + static_cast<std::ptrdiff_t>(at), "");
      Lines doc = wrapped(paragraphs, width);
      if (round % 5 == 0) doc = endingInAFullRow(paragraphs, width);
      int64_t line = 1;
      for (size_t p = 0; p < at; ++p) line += static_cast<int64_t>(wrapped({paragraphs[p]}, width).size());
      const int64_t rowsOfIt = static_cast<int64_t>(wrapped({paragraphs[at]}, width).size());
      line = std::min(line + next(static_cast<uint32_t>(rowsOfIt)), static_cast<int64_t>(doc.size()));
      const int64_t column = 1 + next(static_cast<uint32_t>(doc[static_cast<size_t>(line - 1)].size() + 1));
      const ReplaceAllStart c{"round " + std::to_string(round), doc, width, search.text, replacement,
                              search.ignoreCase, {line, column}, 1, false};
      expectSame(c);
      Lines expected = paragraphs;
      for (size_t p = at + 1; p < expected.size(); ++p)
        expected[p] = plainReplace(expected[p], search.text, replacement, search.ignoreCase);
      EXPECT_EQ(paragraphsOf(lines(), width), expected) << c.name;
    }
  }
}

// Every match TavoliaFind steps through, from the document's start to its
// end, against a plain search of each paragraph's bytes: generated
// paragraphs of words, letters held as escapes and an emoji's pair, each
// behind a run of blanks of every length, so that every character is cut
// by a row end at every place; at narrow widths, where a search text runs
// over several rows, and the usual one; the case ignored and not; search
// texts whose first letter the words have often and one whose first letter
// they have rarely.
TEST_F(EditorTest, FindStepsThroughTheMatchesAPlainSearchFinds) {
  const auto esc = [](const char* hex) { return "\x1B" + std::string(hex) + "\x1D"; };
  const std::vector<std::string> words = {"Wort", "WORT", "wort", "2013", "de", "DE", "\xC4rger", "\xE4rger", "ab",
                                          "aab", esc("2013"), esc("20AC"), esc("D83D") + esc("DE00"), esc("00E4"),
                                          "20", "a"};
  struct Search {
    std::string text;
    bool ignoreCase;
  };
  const std::vector<Search> searches = {
      {"wort", true},   {"Wort", false},  {"2013", true},  {"de", true},         {"\xE4rger", true},
      {"ab", false},    {"a", true},      {"aab aab", true}, {esc("2013"), true}, {esc("DE00"), true},
      {"wort wort", true}, {"rt" + esc("20AC") + "w", true}, {"d", true}, {"E", false},
      {"\xC4rger", false}};  // a first letter that most rows lack: some have it only in their last bytes
  SeededNumbers next{98};
  int round = 0;
  for (const int64_t width : {3, 4, 5, 7, 10, 120}) {
    for (size_t blanks = 0; blanks < 14; ++blanks) {
      for (int i = 0; i < 4; ++i, ++round) {
        const Search& search = searches[next(static_cast<uint32_t>(searches.size()))];
        Lines paragraphs;
        for (uint32_t p = 0, n = 1 + next(4); p < n; ++p) {
          std::string text(blanks + p, ' ');
          for (uint32_t w = 0, count = next(12); w < count; ++w)
            text += words[next(static_cast<uint32_t>(words.size()))] + (next(3) ? " " : "");
          paragraphs.push_back(text);
        }
        Lines doc = round % 5 == 0 ? endingInAFullRow(paragraphs, width) : wrapped(paragraphs, width);
        setLines(doc, width);
        TavoliaSearchText = Text(search.text);
        TavoliaIgnoreCase = search.ignoreCase;
        // Each paragraph's matches as (paragraph, offset): the search starts
        // one byte behind the cursor at the document's start.
        std::vector<Pos> expected;
        const std::string wanted = search.ignoreCase ? lowertext(Text(search.text)).Elements : search.text;
        for (size_t p = 0; p < paragraphs.size(); ++p) {
          const std::string folded = search.ignoreCase ? lowertext(Text(paragraphs[p])).Elements : paragraphs[p];
          const std::vector<bool> starts = characterStarts(paragraphs[p]);
          for (size_t at = folded.find(wanted, p == 0 ? 1 : 0); at != std::string::npos;
               at = folded.find(wanted, at + 1))
            if (starts[at] && starts[at + wanted.size()]) expected.emplace_back(p, at);
        }
        std::vector<Pos> found;
        while (TavoliaFind() && found.size() <= expected.size()) {
          ASSERT_EQ(cursor(), pos(TavoliaFoundLine, TavoliaFoundColumn));
          // The cursor's row as (paragraph, offset).
          int64_t paragraph = 0, offset = TavoliaCursorColumn - 1;
          for (int64_t l = 1; l < TavoliaCursorLine; ++l) {
            if (TavoliaLineLength(l) < width) ++paragraph, offset = TavoliaCursorColumn - 1;
            else offset += width;
          }
          found.emplace_back(paragraph, offset);
        }
        EXPECT_EQ(found, expected) << "round " << round << ", width " << width << ", search " << search.text;
        EXPECT_EQ(lines(), doc);
      }
    }
  }
}

// The letter whose last paragraph has "wort" in every case between quotes
// and dashes, at width 13, where one "wort" runs over a row end.
class LetterTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    const std::string last = "Mit freundlichen Grüßen „2025“–2025—2025…2025’2025 WORT wort Wort–wort“";
    setLines(wrapped({"Sehr geehrte Frau Schmidt,", "", toBytes(last)}, 13), 13);
    TavoliaSearchText = Text("wort");
    TavoliaReplaceText = Text("Satz");
    TavoliaIgnoreCase = true;
  }
  static std::string toBytes(const std::string& utf8) { return stringtotext(utf8, true).Elements; }
  static std::string lastParagraph() { return paragraphsOf(lines(), TavoliaTextWidth).back(); }
  static std::string expected() {
    return toBytes("Mit freundlichen Grüßen „2025“–2025—2025…2025’2025 Satz Satz Satz–Satz“");
  }
};

TEST_F(LetterTest, AWordOverARowEndIsFound) {
  ASSERT_EQ(lines()[11], "Wort\x1B" "2013\x1Dwor");  // row 12: the last "wort" runs over its end
  for (const Pos& at : {pos(11, 4), pos(11, 9), pos(12, 1), pos(12, 11)}) {
    ASSERT_TRUE(TavoliaFind());
    EXPECT_EQ(cursor(), at);
    EXPECT_EQ(Pos(TavoliaFoundLine, TavoliaFoundColumn), at);
  }
  EXPECT_FALSE(TavoliaFind());
  EXPECT_EQ(cursor(), pos(12, 11));
}

TEST_F(LetterTest, ReplaceAllTakesEveryWord) {
  TavoliaReplaceAll();
  EXPECT_EQ(lastParagraph(), expected());
}

TEST_F(LetterTest, ChangeAndFindInTheMenuTakesEveryWord) {
  TavoliaHeaderRows = 9;
  TavoliaEnterMenu(kTavoliaSuchen);
  t_KeyEventPostString("x");  // for the message when nothing is left
  int presses = 0;
  do {
    program([&] { return TavoliaSearchMenu(196); });  // Ä
    ++presses;
  } while (TavoliaFoundLine != 0 && presses < 20);
  EXPECT_EQ(presses, 5);  // the first finds, each of the next replaces and finds
  EXPECT_FALSE(t_KeyEventPending);
  EXPECT_EQ(lastParagraph(), expected());
}

TEST_F(EditorTest, ReplaceFoundOnlyOnTheMatch) {
  setLines({"ein Tisch, ein Tisch"}, 120);
  TavoliaSearchText = Text("Tisch");
  TavoliaReplaceText = Text("Stuhl");
  EXPECT_FALSE(TavoliaReplaceFound());  // nothing found yet
  ASSERT_TRUE(TavoliaFind());
  TavoliaCursorColumn = 1;  // moved away: the match is stale
  EXPECT_FALSE(TavoliaReplaceFound());
  EXPECT_EQ(lines(), Lines{"ein Tisch, ein Tisch"});
  ASSERT_TRUE(TavoliaFind());
  EXPECT_TRUE(TavoliaReplaceFound());
  EXPECT_EQ(lines(), Lines{"ein Stuhl, ein Tisch"});
  EXPECT_EQ(cursor(), pos(1, 10));
  EXPECT_EQ(TavoliaFoundLine, 0);
  EXPECT_FALSE(TavoliaReplaceFound());  // only once
}

// A match over a row end replaced as replace-all does it: the paragraph
// laid out again, the next one where it was.
TEST_F(EditorTest, ReplaceFoundOverARowEnd) {
  TavoliaSearchText = Text("2026");
  for (const std::string& replacement : std::vector<std::string>{"", "2027", "das Jahr 2027"}) {
    SCOPED_TRACE(replacement);
    setLines({"Dankde 202", "6 ", "2013"}, 10);
    TavoliaReplaceText = Text(replacement);
    ASSERT_TRUE(TavoliaFind());
    ASSERT_EQ(cursor(), pos(1, 8));
    ASSERT_TRUE(TavoliaReplaceFound());
    EXPECT_EQ(lines(), wrapped({"Dankde " + replacement + " ", "2013"}, 10));
  }
}

// A match found, then changed by an edit while the cursor is back on it:
// "E" and "Ä" replace only where the search text still stands. Here its
// last byte was deleted, so that what is left of it ends its paragraph.
struct StaleCase {
  const char* name;
  int64_t key;
  bool ignoreCase;
  std::function<void()> edit;  // with the cursor on the match
  Lines after;
  Pos found;     // the found position afterwards
  bool message;  // a message took the key
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class StaleMatchTest : public EditorTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleMatchTest, ReplacesOnlyWhereTheTextStillStands) {
  const StaleCase& c = GetParam();
  setLines({"012345wort", "XY", "Zweiter", "wortXY"}, 10);
  TavoliaSearchText = Text("wortXY");
  TavoliaReplaceText = Text("Satz");
  TavoliaIgnoreCase = c.ignoreCase;
  ASSERT_TRUE(TavoliaFind());
  ASSERT_EQ(cursor(), pos(1, 7));
  c.edit();
  TavoliaPlaceCursor(7, 1, true);
  TavoliaEnterMenu(kTavoliaSuchen);
  t_KeyEventPostString("x");  // for a message
  program([&] { return TavoliaSearchMenu(c.key); });
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(Pos(TavoliaFoundLine, TavoliaFoundColumn), c.found);
  EXPECT_EQ(t_KeyEventPending, !c.message);
}

// The Y at row 2, column 2 deleted.
void deleteTheY() {
  TavoliaPlaceCursor(2, 2, true);
  TavoliaDeleteCharacter(true);
}
// The Y typed over as a small y.
void smallY() {
  TavoliaPlaceCursor(2, 2, true);
  TavoliaInsertMode = false;
  TavoliaTypeChar('y');
  TavoliaInsertMode = true;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleMatchTest,
    ::testing::Values(
        // "E" says "Text nicht gefunden." and forgets the match.
        StaleCase{"ChangeCutShort", 'E', true, deleteTheY, {"012345wort", "X", "Zweiter", "wortXY"}, {0, 0}, true},
        // "Ä" searches on and finds the next match, which it does not replace.
        StaleCase{"ChangeAndFindCutShort", 196, true, deleteTheY, {"012345wort", "X", "Zweiter", "wortXY"}, {4, 1}, false},
        StaleCase{"ChangeInAnotherCaseWhileCaseCounts", 'E', false, smallY, {"012345wort", "Xy", "Zweiter", "wortXY"},
                  {0, 0}, true},
        // With the case ignored, the text in another case still stands.
        StaleCase{"ChangeInAnotherCaseIgnored", 'E', true, smallY, {"012345Satz", "", "Zweiter", "wortXY"}, {0, 0}, false},
        StaleCase{"ChangeAndFindInAnotherCaseIgnored", 196, true, smallY, {"012345Satz", "", "Zweiter", "wortXY"},
                  {4, 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ReplaceAtCursorOffTheMatchShowsAMessageAndChangesNothing) {
  setLines({"Tisch"}, 120);
  TavoliaSearchText = Text("Tisch");
  TavoliaReplaceText = Text("Stuhl");
  t_KeyEventPostString("x");
  program([] { TavoliaReplaceAtCursor(); });
  EXPECT_FALSE(t_KeyEventPending);
  EXPECT_EQ(lines(), Lines{"Tisch"});
}

// --- tabs ---

TEST_F(EditorTest, ConvertTabsTurnsTabsAfterTheCursorIntoBlanks) {
  setLines({"\ta\tb", "c\td"}, 120);
  TavoliaSearchText = Text("x");
  TavoliaConvertTabs();
  // The tab at the cursor itself stays; the others go to the next stops.
  EXPECT_EQ(lines(), (Lines{"\ta  b", "c   d"}));
  EXPECT_EQ(TavoliaSearchText, Text("x"));
}

// --- the menu ---

struct MenuCase {
  const char* name;
  int64_t key;
  int64_t headerRows;
  int64_t result;
  int64_t stateAfter;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class SearchMenuTest : public EditorTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(SearchMenuTest, StaysOpenOnlyWithTheHelpRows) {
  const MenuCase& c = GetParam();
  setLines({"abc abc"}, 120);
  TavoliaSearchText = Text("abc");
  TavoliaHeaderRows = c.headerRows;
  TavoliaEnterMenu(kTavoliaSuchen);
  EXPECT_EQ(program([&] { return TavoliaSearchMenu(c.key); }), c.result);
  EXPECT_EQ(TavoliaMenuState, c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchMenuTest,
                         ::testing::Values(MenuCase{"FindStays", 's', 9, 'S', 3},
                                           MenuCase{"FindWithoutHelpRowsCloses", 'S', 2, 'S', 0},
                                           MenuCase{"CtrlNFinds", 14, 9, 14, 3},
                                           MenuCase{"CaseOptionStays", 'g', 9, 'G', 3},
                                           MenuCase{"UnknownKeyStays", 'q', 9, 'Q', 3},
                                           MenuCase{"CursorKeyPassedOn", 8, 9, 8, 3},
                                           MenuCase{"EscEnds", 27, 9, 0, 0},
                                           MenuCase{"ClickEnds", -1, 9, 0, 0},
                                           MenuCase{"MarkerJumpEnds", '5', 9, '5', 0},
                                           MenuCase{"ToAuswahl", 15, 9, 0, 2},
                                           MenuCase{"ToDrucken", 16, 2, 0, 4},
                                           MenuCase{"ToAblage", 17, 9, 0, 1},
                                           MenuCase{"OwnMenuKeyStays", 26, 9, 26, 3},
                                           MenuCase{"TextInputWithoutHelpRowsCloses", 'F', 2, 'F', 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, CaseOptionAndPageBreaksToggle) {
  setLines({"abc"}, 120);
  TavoliaEnterMenu(kTavoliaSuchen);
  program([&] { return TavoliaSearchMenu('g'); });
  EXPECT_FALSE(TavoliaIgnoreCase);
  EXPECT_EQ(row(7).substr(16, 3), "ein");  // "Groß/Klein" shows the case option the other way round
  program([&] { return TavoliaSearchMenu('U'); });
  EXPECT_TRUE(TavoliaShowPageBreaks);
}

TEST_F(EditorTest, MarkersKeepTheirLineNumber) {
  std::vector<std::string> many(60, "z");
  setLines(many, 120);
  TavoliaEnterMenu(kTavoliaSuchen);
  TavoliaCursorLine = 40;
  t_KeyEventPostString("3");
  EXPECT_EQ(program([&] { return TavoliaSearchMenu('m'); }), 'M');
  EXPECT_EQ(TavoliaMarkers[3], 40);
  EXPECT_EQ(TavoliaMenuState, 0);
  TavoliaLines.insert(TavoliaLines.begin() + 1, Text("neu"));
  ++TavoliaLineCount;
  TavoliaCursorLine = 1;
  TavoliaEnterMenu(kTavoliaSuchen);
  program([&] { return TavoliaSearchMenu('3'); });
  EXPECT_EQ(cursor(), pos(40, 1));
  // An unset marker leaves the cursor; "M" with no digit sets nothing.
  TavoliaEnterMenu(kTavoliaSuchen);
  program([&] { return TavoliaSearchMenu('7'); });
  EXPECT_EQ(cursor(), pos(40, 1));
  t_KeyEventPostString("x");
  program([&] { return TavoliaSearchMenu('M'); });
  EXPECT_EQ(TavoliaMarkers, (std::array<int64_t, 10>{0, 0, 0, 40, 0, 0, 0, 0, 0, 0}));
}

struct JumpCase {
  const char* name;
  int64_t key;
  std::string typed;  // after the preset is deleted
  Pos at;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class JumpTest : public EditorTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTest, GoesToAColumnLineOrSheet) {
  const JumpCase& c = GetParam();
  std::vector<std::string> many(200, std::string(110, 'x'));
  setLines(many, 120);
  TavoliaLinesPerSheet = 80;
  TavoliaCursorLine = 80;
  TavoliaCursorColumn = 3;
  TavoliaEnterMenu(kTavoliaSuchen);
  // Delete keys empty the preset field, then the number and Return.
  t_KeyEventPostString(std::string(5, '\x7f') + c.typed + "\r");
  EXPECT_EQ(program([&] { return TavoliaSearchMenu(c.key); }), c.key);
  EXPECT_EQ(cursor(), c.at);
  EXPECT_EQ(TavoliaMenuState, 0);
  EXPECT_FALSE(t_KeyEventPending);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpTest,
                         ::testing::Values(JumpCase{"Column", 'P', "50", {80, 50}},
                                           JumpCase{"ColumnTooLarge", 'P', "0", {80, 3}},
                                           JumpCase{"Line", 'Z', "150", {150, 1}},
                                           JumpCase{"LineBeyondTheDocument", 'Z', "201", {80, 3}},
                                           JumpCase{"Sheet", '#', "3", {161, 1}},
                                           JumpCase{"SheetBeyondTheLast", '#', "4", {80, 3}},
                                           JumpCase{"NotANumber", 'Z', "x", {80, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SheetInputPresetIsTheLineOverTheSheetLengthPlusOne) {
  std::vector<std::string> many(100, "z");
  setLines(many, 120);
  TavoliaLinesPerSheet = 80;
  TavoliaCursorLine = 80;
  TavoliaEnterMenu(kTavoliaSuchen);
  t_KeyEventPostString("\r");  // the preset unchanged: sheet 2, line 81
  program([&] { return TavoliaSearchMenu('#'); });
  EXPECT_EQ(cursor(), pos(81, 1));
}

// Column 105 does not fit the column field's two characters: left as it
// is, the cut preset stands for 105 and the cursor stays; edited, it is
// refused with a message (which takes the blank), and the cursor stays too.
TEST_F(EditorTest, AColumnLongerThanItsFieldIsNeverCut) {
  for (const std::string typed : {"\r", "\x7f" "7\r "}) {
    SCOPED_TRACE(typed);
    setLines({std::string(110, 'x')}, 120);
    TavoliaCursorColumn = 105;
    TavoliaEnterMenu(kTavoliaSuchen);
    t_KeyEventPostString(typed);
    program([&] { return TavoliaSearchMenu('P'); });
    EXPECT_EQ(cursor(), pos(1, 105));
    EXPECT_FALSE(t_KeyEventPending);
  }
}

// --- the texts typed in the menu, on the running program ---

TEST_F(ProgramTest, ReplaceAllWithTextsBeyondLatin1TypedInTheMenu) {
  start();
  ASSERT_TRUE(keys("Ein Tisch und ein tisch"));
  ASSERT_TRUE(keys({ret(), key("T"), key("I"), key("S"), key("C"), key("H"), ctrl('b')}));
  // The inputs wait for their keys in the field: each script runs to its Return.
  Keys search = {ctrl('z'), key("f")};
  for (const PlatformKeyEvent& k : text("tisch")) search.push_back(k);
  search.push_back(ret());
  ASSERT_TRUE(keys(search));
  // Characters above U+00FF come in through the clipboard as well as typed.
  hb_->clipboardSetText("€😀");
  ASSERT_TRUE(keys({key("c"), ctrl('v'), ret()}));
  EXPECT_EQ(TavoliaSearchText, Text("tisch"));
  EXPECT_EQ(TavoliaReplaceText, Text("\xA4" + kFace));  // the euro as typed
  ASSERT_TRUE(keys({key("a"), ret()}));  // "Wirklich alles ändern?" Ja
  EXPECT_EQ(TavoliaDocumentString(), "Ein €😀 und ein €😀\r€😀");
  EXPECT_EQ(TavoliaMenuState, 3);
  // The texts shown again in the field keep their characters.
  ASSERT_TRUE(keys({key("c"), ret()}));
  EXPECT_EQ(TavoliaReplaceText, Text("\xA4" + kFace));
}

// A ¤ pasted into the search or the replacement field is the euro sign the
// document shows at 164, so the search finds the document's €.
TEST_F(ProgramTest, ACurrencySignPastedInTheFieldsIsTheEuroSign) {
  start();
  ASSERT_TRUE(keys(text("Preis: 5 \u20AC")));
  ASSERT_TRUE(keys({ctrl('b'), ctrl('z')}));
  hb_->clipboardSetText("\u00A4");
  ASSERT_TRUE(keys({key("f"), ctrl('v'), ret()}));
  hb_->clipboardSetText("\u00A4 \u00A4");
  ASSERT_TRUE(keys({key("c"), ctrl('v'), ret()}));
  // A search that found nothing would wait for a key under its message.
  ASSERT_EQ(TavoliaSearchText, Text("\xA4"));
  ASSERT_EQ(TavoliaReplaceText, Text("\xA4 \xA4"));
  ASSERT_TRUE(keys({key("S")}));  // find
  ASSERT_EQ(std::make_pair(TavoliaFoundLine, TavoliaFoundColumn), std::make_pair(int64_t{1}, int64_t{10}));
  ASSERT_TRUE(keys({key("a"), ret()}));  // "Wirklich alles ändern?" Ja
  EXPECT_EQ(TavoliaDocumentString(), "Preis: 5 \u20AC \u20AC");
}

TEST_F(ProgramTest, ReplaceAllAnsweredNoChangesNothing) {
  start();
  ASSERT_TRUE(keys("abc abc"));
  TavoliaSearchText = Text("abc");
  TavoliaReplaceText = Text("x");
  ASSERT_TRUE(keys({ctrl('b'), ctrl('z'), key("A"), key("n")}));
  EXPECT_EQ(TavoliaDocumentString(), "abc abc");
}

// "Ändern & Suchen" shows its replacement also when the next match needs
// no scrolling.
TEST_F(ProgramTest, ChangeAndFindShowsTheReplacement) {
  start();
  ASSERT_TRUE(keys("ab ab ab"));
  TavoliaSearchText = Text("ab");
  TavoliaReplaceText = Text("xy");
  ASSERT_TRUE(keys({ctrl('b'), ctrl('z'), key("?"), key("Ä"), key("Ä")}));  // find, then change and find
  EXPECT_EQ(TavoliaDocumentString(), "ab xy ab");
  EXPECT_EQ(screenRows(10, 10).substr(0, 8), "ab xy ab");
  EXPECT_EQ(std::make_pair(TavoliaCursorLine, TavoliaCursorColumn), std::make_pair(int64_t{1}, int64_t{7}));
}

// The dialog of a message with this line, drawn whole (its prompt comes last).
bool messageShown(const std::string& line) {
  const std::string box = screenRows(12, 16);
  return box.find(line) != std::string::npos && box.find("Bitte irgendeine Taste drücken") != std::string::npos;
}

// The last "Ändern & Suchen" of a run: the replacement shows while the
// message says that nothing more is found.
TEST_F(ProgramTest, ChangeAndFindShowsTheLastReplacementBeforeItsMessage) {
  start();
  ASSERT_TRUE(keys("in Köln"));
  TavoliaSearchText = Text("k\xF6ln");
  TavoliaReplaceText = Text("KOELN");
  ASSERT_TRUE(keys({ctrl('b'), ctrl('z'), key("?"), key("S")}));  // the cursor to the match
  ASSERT_TRUE(hb_->runKeyScript(0, {key("Ä")}, [] { return messageShown("Text nicht gefunden."); }))
      << screenRows(10, 16);
  EXPECT_EQ(screenRows(10, 10).substr(0, 8), "in KOELN");
  ASSERT_TRUE(keys({key(" ")}));
  EXPECT_EQ(TavoliaDocumentString(), "in KOELN");
}

// "E" on a match that an edit has cut short says that the text is not
// found, and changes nothing; nor does the next paragraph move.
TEST_F(ProgramTest, ChangeOnAMatchCutShortSaysTextNotFound) {
  start();
  ASSERT_TRUE(keys(text("012345wortXY")));
  ASSERT_TRUE(keys({ret()}));
  ASSERT_TRUE(keys("Zweiter"));
  TavoliaSearchText = Text("wortXY");
  TavoliaReplaceText = Text("Satz");
  ASSERT_TRUE(keys({ctrl('b'), ctrl('z'), key("?"), key("S"), ret()}));
  ASSERT_EQ(std::make_pair(TavoliaFoundLine, TavoliaFoundColumn), std::make_pair(int64_t{1}, int64_t{7}));
  // The Y deleted, the cursor back on the match.
  ASSERT_TRUE(keys({code(21), code(21), code(21), code(21), code(21), code(7), code(8), code(8), code(8), code(8),
                    code(8)}));
  ASSERT_EQ(std::make_pair(TavoliaCursorLine, TavoliaCursorColumn), std::make_pair(int64_t{1}, int64_t{7}));
  // A replacement would come back to the key wait without a message.
  ASSERT_TRUE(hb_->runKeyScript(0, {ctrl('z'), key("E")},
                                [] { return messageShown("Text nicht gefunden.") || caughtUp(); }));
  ASSERT_TRUE(messageShown("Text nicht gefunden.")) << screenRows(10, 16);
  ASSERT_TRUE(keys({key(" ")}));
  EXPECT_EQ(TavoliaDocumentString(), "012345wortX\rZweiter");
  EXPECT_EQ(TavoliaFoundLine, 0);
}

TEST_F(ProgramTest, FindNextNotFoundShowsItsMessageUntilAKey) {
  start();
  ASSERT_TRUE(keys("abc"));
  TavoliaSearchText = Text("zzz");
  const auto message = [] { return screenRows(12, 16).find("Text nicht gefunden.") != std::string::npos; };
  // The dialog draws its prompt after the message: the wait is for both.
  const auto dialog = [&] {
    return message() && screenRows(12, 16).find("Bitte irgendeine Taste drücken") != std::string::npos;
  };
  ASSERT_TRUE(hb_->runKeyScript(0, {ctrl('n')}, dialog)) << screenRows(12, 16);
  ASSERT_TRUE(keys({key(" ")}));
  EXPECT_FALSE(message());
  EXPECT_EQ(TavoliaDocumentString(), "abc");  // the key only closed the message
}

}  // namespace
}  // namespace tav
