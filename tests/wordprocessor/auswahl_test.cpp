// The Auswahl menu: marking the selection by keys, its commands on the
// selection, the whole document to the clipboard, a character by its code,
// and the rule that keeps the menu open only while the help rows are shown.
#include "editor_fixture.h"
#include "program_fixture.h"
#include "screen/lineinput.h"
#include "wordprocessor/cursorkeys.h"
#include "tools/textcase.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/search.h"
#include "wordprocessor/selection.h"
#include "wordprocessor/typing.h"
#include "wordprocessor/menus.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

// The menu opened on a document, then the keys as the key loop hands them over.
class AuswahlTest : public EditorTest {
 protected:
  void open(const Lines& doc, int64_t width = 120) {
    setLines(doc, width);
    TavoliaEnterMenu(kTavoliaAuswahl);
  }
  static int64_t press(int64_t key) {
    const int64_t passed = TavoliaAuswahlMenu(key);
    if (passed != 0) TavoliaControlKey(passed);
    return passed;
  }
  static std::array<int64_t, 4> selection() {
    return {TavoliaSelBeginLine, TavoliaSelBeginColumn, TavoliaSelEndLine, TavoliaSelEndColumn};
  }
};

TEST_F(AuswahlTest, BeginMoveEndSelectsAndCopyPutsItOnTheClipboard) {
  open({"Hallo Welt", "zwei"});
  press(4);  // ^D, the next word: the menu passes cursor keys on
  press('a');
  EXPECT_EQ(TavoliaMenuState, 2);
  press(10);  // down
  press('e');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{1, 7, 2, 5}));
  press('c');
  EXPECT_EQ(hb_->clipboardText(), "Welt\nzwei\n");
  EXPECT_TRUE(TavoliaHasSelection());
  press(12);  // ^L: copy, then nothing selected
  EXPECT_FALSE(TavoliaHasSelection());
  EXPECT_EQ(hb_->clipboardText(), "Welt\nzwei\n");
}

TEST_F(AuswahlTest, EndBeforeTheBeginSwapsThem) {
  open({"abcdef"});
  TavoliaCursorColumn = 5;
  press('A');
  TavoliaCursorColumn = 2;
  press('E');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{1, 2, 1, 5}));
}

TEST_F(AuswahlTest, AllOnAnEmptyDocumentSelectsItsParagraphEnd) {
  open({""});
  press('t');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{1, 1, 1, 1}));
  press('o');
  EXPECT_EQ(selection(), (std::array<int64_t, 4>{0, 0, 0, 0}));
}

TEST_F(AuswahlTest, CutAndPasteWithTheMenuKeys) {
  open({"eins zwei drei"});
  TavoliaSelBeginLine = TavoliaSelEndLine = 1;
  TavoliaSelBeginColumn = 6;
  TavoliaSelEndColumn = 10;  // "zwei "
  press('x');
  EXPECT_EQ(lines(), Lines{"eins drei"});
  EXPECT_EQ(hb_->clipboardText(), "zwei ");
  press(6);  // ^F, the line end
  press('v');
  EXPECT_EQ(lines(), Lines{"eins dreizwei "});
  // "V" pastes over a selection, ^V inserts beside it.
  TavoliaSelBeginLine = TavoliaSelEndLine = 1;
  TavoliaSelBeginColumn = 1;
  TavoliaSelEndColumn = 4;
  TavoliaCursorColumn = 1;
  press(22);
  EXPECT_EQ(lines(), Lines{"zwei eins dreizwei "});
  EXPECT_TRUE(TavoliaHasSelection());
  TavoliaSelBeginColumn = 1;
  TavoliaSelEndColumn = 5;
  press('b');
  EXPECT_EQ(lines(), Lines{"eins dreizwei "});
}

struct CommandCase {
  const char* name;
  int64_t key;
  Lines doc;
  Lines after;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class AuswahlCommandTest : public AuswahlTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AuswahlCommandTest, ActsOnTheWholeSelection) {
  const CommandCase& c = GetParam();
  open(c.doc, 10);
  press('t');
  press(c.key);
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(TavoliaMenuState, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AuswahlCommandTest,
    ::testing::Values(CommandCase{"Upper", 'g', {"stra\xDF" "e", ""}, {"STRASSE", ""}},
                      CommandCase{"UpperRewrapsAtTheWidth", 'G', {"gro\xDF" "e \xDF\xDF", "x"},
                                  {"GROSSE SSS", "S", "X"}},
                      CommandCase{"Lower", 'k', {"ABC \xC4"}, {"abc \xE4"}},
                      CommandCase{"Capitals", 'm', {"ein satz"}, {"Ein Satz"}},
                      // ≤ ⁷ ∞ (197 229 255) end a word; ß goes on with its word.
                      CommandCase{"CapitalsAfterTheFontsSymbols", 'm',
                                  {"a\xC5" "b x\xE5y", "c\xFF" "d", "stra\xDF" "e", ""},
                                  {"A\xC5" "B X\xE5Y", "C\xFF" "D", "Stra\xDF" "e", ""}},
                      CommandCase{"Left", 'l', {"  ab", " cd "}, {"ab", "cd"}},
                      CommandCase{"Center", 'z', {" ab "}, {"   ab"}},
                      CommandCase{"Right", 'r', {" ab "}, {"       ab"}},
                      CommandCase{"Normal", 'n', {" a   b "}, {"a b"}},
                      CommandCase{"Delete", 'b', {"abc", "def"}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuswahlTest, WholeDocumentAndEmptyClipboard) {
  open({"a", "b"});
  press('s');
  EXPECT_EQ(hb_->clipboardText(), "a\nb");
  press('w');
  EXPECT_EQ(hb_->clipboardText(), "");
  press('*');
  EXPECT_FALSE(TavoliaInsertMode);
}

// A selection does not follow edits: after one that shortens the document,
// a command takes the selection as it stands in today's text (an end below
// the last line is the document's end) and in whole characters, and "X"
// deletes exactly what it copies, so ^V gives the document back (with one
// more empty paragraph where the cut took the document's last paragraph end).
const std::string kDash = "\x1b" "2013\x1d";
const std::string kSmile = "\x1b" "D83D\x1d" "\x1b" "DE00\x1d";
const std::string kQuote = "\x1b" "201E\x1d";

struct StaleCase {
  const char* name;
  Lines doc;
  std::pair<int64_t, int64_t> begin, end, backspace;  // A, E, then the delete key there
  int64_t key;
  Lines after;
  std::string clipboard;  // after "X" or "C"; "" where the command copies nothing
  bool tookTheLastEnd;    // "X" cut the document's last paragraph end
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class AuswahlStaleTest : public AuswahlTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(AuswahlStaleTest, ActsOnWholeCharactersOfTodaysText) {
  const StaleCase& c = GetParam();
  open(c.doc);
  hb_->clipboardSetText("alt");
  const auto at = [](std::pair<int64_t, int64_t> p) {
    TavoliaCursorLine = p.first;
    TavoliaCursorColumn = p.second;
  };
  at(c.begin);
  press('A');
  at(c.end);
  press('E');
  at(c.backspace);
  TavoliaBackspace();
  const std::string flatBefore = documentFlat();
  press(c.key);
  EXPECT_EQ(lines(), c.after);
  EXPECT_EQ(brokenCharacter(documentFlat()), "");
  EXPECT_EQ(TavoliaDocumentString().find('\0'), std::string::npos);
  if (c.key == 'X' || c.key == 'C') {
    EXPECT_EQ(hb_->clipboardText(), c.clipboard);
  }
  if (c.key == 'X') {
    TavoliaAuswahlMenu(22);
    EXPECT_EQ(documentFlat(), c.tookTheLastEnd ? flatBefore + "\r" : flatBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AuswahlStaleTest,
    ::testing::Values(
        // "eins" / "– zweidrei" after the delete key; the end (3, 2) is gone.
        StaleCase{"DashDeleted", {"eins", kDash + " zwei", "drei"}, {1, 1}, {3, 2}, {3, 1}, 'B', {""}, "", false},
        StaleCase{"DashCut", {"eins", kDash + " zwei", "drei"}, {1, 1}, {3, 2}, {3, 1}, 'X', {""},
                  "eins\n– zweidrei\n", true},
        StaleCase{"JoinedLinesCut", {"abc", "def"}, {1, 1}, {2, 1}, {2, 1}, 'X', {""}, "abcdef\n", true},
        StaleCase{"EmojiDeleted", {"eins", kSmile + " zwei", "drei zwei"}, {1, 1}, {3, 6}, {3, 1}, 'B', {""}, "",
                  false},
        StaleCase{"EmojiCopied", {"eins", kSmile + " zwei", "drei zwei"}, {1, 1}, {3, 6}, {3, 1}, 'C',
                  {"eins", kSmile + " zweidrei zwei"}, "eins\n😀 zweidrei zwei\n", false},
        // The escapes' hex digits stay as they are.
        StaleCase{"LowerToTheEnd", {"EINS", "ZWEI " + kQuote, "DREI"}, {1, 3}, {3, 2}, {3, 1}, 'K',
                  {"EIns", "zwei " + kQuote + "drei"}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// "K" and "G" change the letters around escapes and leave the escapes' hex
// digits as they are, so a case-exact search for the character still finds
// it; "M" reads ß as a letter inside its word.
TEST_F(AuswahlTest, CaseChangesKeepEscapesAndWords) {
  const std::string closing = "\x1b" "201C\x1d";
  struct Row {
    int64_t key;
    Lines doc;
    int64_t width;
    Lines after;
  };
  const std::vector<Row> rows = {
      {'K', {"DER " + kQuote + "ZITAT" + closing}, 120, {"der " + kQuote + "zitat" + closing}},
      // The quote stands over a row end: its digits on two rows.
      {'K', wrapped({"DER " + kQuote + "ZITAT" + closing}, 7), 7, wrapped({"der " + kQuote + "zitat" + closing}, 7)},
      {'G', {"der \x1b" "201e\x1d" "zitat"}, 120, {"DER \x1b" "201e\x1d" "ZITAT"}},
      {'M', {"m\xFCller und stra\xDF" "e gr\xFC\xDF" "e"}, 120, {"M\xFCller Und Stra\xDF" "e Gr\xFC\xDF" "e"}},
  };
  for (const Row& r : rows) {
    open(r.doc, r.width);
    press('T');
    press(r.key);
    EXPECT_EQ(lines(), r.after) << static_cast<char>(r.key);
  }
  // A selection that begins inside a word takes its first letter as a word's first.
  open({"stra\xDF" "e und"});
  TavoliaCursorColumn = 4;
  press('A');
  TavoliaCursorColumn = 8;
  press('E');
  press('M');
  EXPECT_EQ(lines(), Lines{"strA\xDF" "e Und"});

  open({"DER " + kQuote + "ZITAT" + closing});
  press('T');
  press('K');
  TavoliaIgnoreCase = false;
  TavoliaSearchText = Text(kQuote);
  TavoliaCursorColumn = 1;
  EXPECT_TRUE(TavoliaFind());
  EXPECT_EQ(cursor(), pos(1, 5));
}

// A column beyond a full row's bytes (where a stale end is clamped) stands
// between the row and the next: a character that goes on over the row's
// end is taken whole, from either side.
TEST_F(AuswahlTest, AColumnBeyondAFullRowTakesTheCharacterOverItsEnd) {
  const Lines rows = wrapped({"abcdefgh" + kDash + "xy"}, 10);  // "abcdefgh" ESC "2" / "013" GS "xy"
  struct Row {
    std::array<int64_t, 4> selection;
    Lines after;
  };
  const std::vector<Row> cases = {
      {{1, 1, 1, 11}, {"xy"}},
      {{1, 11, 2, 6}, {"abcdefgh"}},
      {{1, 3, 1, 9}, {"abxy"}},
  };
  for (const Row& c : cases) {
    open(rows, 10);
    TavoliaSelBeginLine = c.selection[0];
    TavoliaSelBeginColumn = c.selection[1];
    TavoliaSelEndLine = c.selection[2];
    TavoliaSelEndColumn = c.selection[3];
    press('B');
    EXPECT_EQ(lines(), c.after);
  }
}

// A begin below the last line (the lines it stood on deleted since) is the
// document's end too: nothing but the last paragraph end is selected, so
// "M" converts nothing and "V" deletes nothing before it pastes there.
TEST_F(AuswahlTest, BeginBelowTheLastLineIsTheDocumentsEnd) {
  struct Row {
    int64_t key;
    Lines after;
  };
  const std::vector<Row> rows = {
      {'M', {"eins", "zwei " + kDash + "x"}},
      {'G', {"eins", "zwei " + kDash + "x"}},
      {'V', {"eins", "zwei " + kDash + "xneu"}},
  };
  for (const Row& r : rows) {
    open({"eins", "zwei " + kDash + "x"});
    hb_->clipboardSetText("neu");
    TavoliaSelBeginLine = 4;
    TavoliaSelBeginColumn = 8;
    TavoliaSelEndLine = 5;
    TavoliaSelEndColumn = 2;
    press(r.key);
    EXPECT_EQ(lines(), r.after) << static_cast<char>(r.key);
  }
}

// Cut and paste back over random edits: a document of a few lines at a
// narrow width, with dashes, quotes, an emoji and ß among the letters, is
// edited at random (typing, the delete keys, Return), the selection set at
// random places in between and left behind by later edits, and each
// command acts on it. The model reads the document as its paragraphs'
// bytes joined by CR and finds the selection there as it stands in today's
// text, in whole characters: what C and X copy, what X, B and V delete,
// what K, G and M convert. No command leaves part of a character.
class AuswahlModelTest : public AuswahlTest {
 protected:
  // The characters of flat bytes: for each byte the start and length of
  // the character it belongs to.
  static std::vector<std::pair<size_t, size_t>> characters(const std::string& flat) {
    std::vector<std::pair<size_t, size_t>> of(flat.size());
    for (size_t i = 0; i < flat.size();) {
      char32_t c;
      size_t n = textescapeat(flat, i, c);
      if (n == 0) n = 1;
      for (size_t k = i; k < i + n; ++k) of[k] = {i, n};
      i += n;
    }
    return of;
  }
  // The flat offset of a document position.
  static size_t offsetOf(int64_t line, int64_t column) {
    size_t offset = 0;
    for (int64_t l = 1; l < line; ++l)
      offset += static_cast<size_t>(TavoliaLineLength(l)) + (TavoliaLineLength(l) < TavoliaTextWidth ? 1 : 0);
    return offset + static_cast<size_t>(column - 1);
  }
  struct Range {
    size_t first, last;  // flat offsets, both included; last may be the flat size (the last paragraph end)
  };
  // The selection in today's text, in whole characters.
  static Range selected(const std::string& flat) {
    auto clamp = [](int64_t& line, int64_t& column) {
      if (line > TavoliaLineCount) {
        line = TavoliaLineCount;
        column = TavoliaLineLength(line) + 1;
      }
      column = std::clamp<int64_t>(column, 1, TavoliaLineLength(line) + 1);
    };
    int64_t bl = TavoliaSelBeginLine, bc = TavoliaSelBeginColumn, el = TavoliaSelEndLine, ec = TavoliaSelEndColumn;
    clamp(bl, bc);
    clamp(el, ec);
    size_t first = offsetOf(bl, bc);
    size_t last = offsetOf(el, ec);
    // An end beyond a full row's bytes ends with the row's last byte.
    if (TavoliaLineLength(el) >= TavoliaTextWidth && ec > TavoliaLineLength(el)) --last;
    const auto of = characters(flat);
    if (first < flat.size()) first = of[first].first;
    if (last < flat.size()) last = of[last].first + of[last].second - 1;
    return {first, last};
  }
  static std::string pasteboardForm(const std::string& bytes) {
    std::string text = TavoliaFileString(Text(bytes));
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
  }
  // Each stretch between escapes changed, the escapes as they are.
  static std::string outsideEscapes(const std::string& bytes, Text (*change)(const Text&)) {
    std::string out, run;
    for (size_t i = 0; i < bytes.size();) {
      char32_t c;
      const size_t n = textescapeat(bytes, i, c);
      if (n == 0) {
        run += bytes[i++];
        continue;
      }
      out += change(Text(run)).Elements + bytes.substr(i, n);
      run.clear();
      i += n;
    }
    return out + change(Text(run)).Elements;
  }
};

TEST_F(AuswahlModelTest, RandomEditsAndCommandsLeaveWholeCharacters) {
  SeededNumbers next{130};
  const std::vector<std::string> pieces = {"a", "B", "ß", "\xE4", " ", "-", kDash, "\x1b" "201E\x1d",
                                           "\x1b" "201c\x1d", kSmile, "x y"};
  const std::string commands = "CXVBKGMLNRZ";
  int64_t acted = 0;
  for (int run = 0; run < 250; ++run) {
    Lines doc;
    for (uint32_t l = 0, n = 1 + next(4); l < n; ++l) {
      std::string line;
      for (uint32_t k = 0, m = next(6); k < m; ++k) line += pieces[next(static_cast<uint32_t>(pieces.size()))];
      doc.push_back(line);
    }
    const int64_t width = 7 + static_cast<int64_t>(next(6));
    open(wrapped(doc, width), width);
    TavoliaClearSelection();
    hb_->clipboardSetText("neu");
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE("run " + std::to_string(run) + ", step " + std::to_string(step));
      const int64_t line = 1 + next(static_cast<uint32_t>(TavoliaLineCount));
      TavoliaPlaceCursor(1 + next(static_cast<uint32_t>(TavoliaLineLength(line) + 1)), line, false);
      switch (next(10)) {
        case 0: TavoliaTypeCharacter(Text(pieces[next(static_cast<uint32_t>(pieces.size()))])); break;
        case 1: TavoliaBackspace(); break;
        case 2: TavoliaDeleteCharacter(false); break;
        case 3: TavoliaReturn(); break;
        case 4: {  // a new selection from here to another place
          press('A');
          const int64_t to = 1 + next(static_cast<uint32_t>(TavoliaLineCount));
          TavoliaPlaceCursor(1 + next(static_cast<uint32_t>(TavoliaLineLength(to) + 1)), to, false);
          press('E');
          break;
        }
        case 5: press('E'); break;
        case 6: press('A'); break;
        default: {
          if (!TavoliaHasSelection()) break;
          const int64_t key = commands[next(static_cast<uint32_t>(commands.size()))];
          const std::string flat = documentFlat();
          const Range r = selected(flat);
          const size_t cut = std::min(r.last + 1, flat.size());  // the bytes a deletion takes end here
          const std::string bytes = r.first < cut ? flat.substr(r.first, cut - r.first) : std::string();
          const std::string copied = pasteboardForm(bytes) + (r.last >= flat.size() ? "\n" : "");
          const std::string left = flat.substr(0, r.first) + flat.substr(cut);
          const std::string rest = flat.substr(cut);
          hb_->clipboardSetText("neu");
          press(key);
          ++acted;
          const std::string now = documentFlat();
          ASSERT_EQ(brokenCharacter(now), "") << static_cast<char>(key);
          switch (key) {
            case 'C':
              EXPECT_EQ(hb_->clipboardText(), copied);
              break;
            case 'X':
              EXPECT_EQ(hb_->clipboardText(), copied);
              EXPECT_EQ(now, left);
              TavoliaAuswahlMenu(22);  // ^V: the cut comes back, its escapes in the clipboard's form
              EXPECT_EQ(TavoliaFileString(Text(documentFlat())),
                        TavoliaFileString(Text(r.last >= flat.size() ? flat + "\r" : flat)));
              break;
            case 'B':
              EXPECT_EQ(now, left);
              break;
            case 'V':
              EXPECT_EQ(now, flat.substr(0, r.first) + "neu" + rest);
              break;
            case 'K':
              EXPECT_EQ(now, flat.substr(0, r.first) + outsideEscapes(bytes, lowertext) + rest);
              break;
            case 'G':
              EXPECT_EQ(now, flat.substr(0, r.first) + outsideEscapes(bytes, uppertext) + rest);
              break;
            case 'M':
              EXPECT_EQ(now, flat.substr(0, r.first) + capitalizetext(Text(bytes)).Elements + rest);
              break;
            default:
              break;
          }
        }
      }
      ASSERT_EQ(brokenCharacter(documentFlat()), "");
    }
  }
  EXPECT_GT(acted, 300);
}

struct CodeCase {
  const char* name;
  std::string keys;  // after "#"
  std::string typed;
  std::size_t left;  // keys not read
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class AuswahlCodeTest : public AuswahlTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(AuswahlCodeTest, TypesTheLowEightBitsOfTheDecimalCode) {
  const CodeCase& c = GetParam();
  open({""});
  t_KeyEventPostString(c.keys);
  EXPECT_EQ(press('#'), '#');
  EXPECT_EQ(lines(), Lines{c.typed});
  EXPECT_EQ(static_cast<std::size_t>(t_KeyQueueLength()), c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuswahlCodeTest,
                         ::testing::Values(CodeCase{"TwoDigitsAndADroppedKey", "65xy", "A", 1},
                                           CodeCase{"ThreeDigitsAtOnce", "255y", "\xFF", 1},
                                           CodeCase{"OneDigit", "7x", "\x07", 0},
                                           CodeCase{"AboveTwoFiftyFive", "300", ",", 0},
                                           CodeCase{"NoDigit", "xy", "", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A code whose low 8 bits are 10 or 13 is Return: no line holds a line
// feed or a carriage return, which would split it when the file is opened.
TEST_F(AuswahlTest, LineFeedAndCarriageReturnCodesAreReturn) {
  for (const char* code : {"010", "013", "266"}) {
    open({"ab"});
    TavoliaCursorColumn = 2;
    t_KeyEventPostString(code);
    press('#');
    EXPECT_EQ(lines(), (Lines{"a", "b"})) << code;
  }
}

struct RuleCase {
  const char* name;
  int64_t key;
  int64_t headerRows;
  int64_t result;
  int64_t stateAfter;
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class AuswahlRuleTest : public AuswahlTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(AuswahlRuleTest, StaysOpenOnlyWithTheHelpRows) {
  const RuleCase& c = GetParam();
  setLines({"abc"});
  TavoliaHeaderRows = c.headerRows;
  TavoliaEnterMenu(kTavoliaAuswahl);
  EXPECT_EQ(program([&] { return TavoliaAuswahlMenu(c.key); }), c.result);
  EXPECT_EQ(TavoliaMenuState, c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuswahlRuleTest,
                         ::testing::Values(RuleCase{"CommandStays", 'a', 9, 'A', 2},
                                           RuleCase{"CommandWithoutHelpRowsEnds", 'a', 2, 'A', 0},
                                           RuleCase{"UnknownKeyStays", 'q', 9, 'Q', 2},
                                           RuleCase{"UnknownKeyWithoutHelpRowsEnds", 'q', 0, 'Q', 0},
                                           RuleCase{"CursorKeyStays", 21, 9, 21, 2},
                                           RuleCase{"ReturnEnds", 13, 9, 0, 0},
                                           RuleCase{"EscEnds", 27, 9, 0, 0},
                                           RuleCase{"HelpShowsTheRowsAndEnds", '?', 2, 0, 0},
                                           RuleCase{"ToDrucken", 16, 9, 0, 4},
                                           RuleCase{"ToAblage", 17, 2, 0, 1},
                                           RuleCase{"ToSuchen", 26, 9, 0, 3},
                                           RuleCase{"ToTheMacroEditor", 28, 9, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuswahlTest, HelpKeyShowsAllNineHeaderRows) {
  setLines({"abc"});
  TavoliaHeaderRows = 0;
  TavoliaEnterMenu(kTavoliaAuswahl);
  TavoliaAuswahlMenu('?');
  EXPECT_EQ(TavoliaHeaderRows, 9);
  EXPECT_EQ(TavoliaMenuState, 0);
}

TEST_F(AuswahlTest, SwitchingToDruckenSetsAnUnsetPrintRange) {
  open({"a", "b", "c"});
  TavoliaAuswahlMenu(16);
  EXPECT_EQ(TavoliaPrintFromLine, 1);
  EXPECT_EQ(TavoliaPrintToLine, 3);
}

// --- on the running program ---

TEST_F(ProgramTest, StrasseSelectedAndUpperCasedThroughTheMenu) {
  start();
  ASSERT_TRUE(keys("Die straße"));
  ASSERT_TRUE(keys({ctrl('o'), key("t"), key("g"), esc()}));
  EXPECT_EQ(TavoliaDocumentString(), "DIE STRASSE");
  EXPECT_EQ(TavoliaMenuState, 0);
  EXPECT_EQ(screenRows(10, 10).substr(0, 11), "DIE STRASSE");
}

}  // namespace
}  // namespace tav
