// "Tabs umwandeln" against the conversion one tab at a time (a search, the
// tab deleted, ^I's blanks inserted, the cursor one column back, for each
// tab): on generated documents the two leave the same lines, cursor, window
// and flags.
#include "editor_fixture.h"
#include "wordprocessor/search.h"
#include "wordprocessor/typing.h"

namespace tav {
namespace {

using Lines = std::vector<std::string>;

struct Snapshot {
  Lines lines;
  int64_t count, cursorLine, cursorColumn, top, bottom, foundLine, foundColumn, hpos, vpos;
  bool modified;
  int bells;
  bool operator==(const Snapshot&) const = default;
};
void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "cursor " << s.cursorLine << "," << s.cursorColumn << " top " << s.top << " bottom " << s.bottom
      << " count " << s.count << " found " << s.foundLine << "," << s.foundColumn << " hpos " << s.hpos << " vpos "
      << s.vpos << " modified " << s.modified << " bells " << s.bells << " lines:";
  for (const std::string& l : s.lines) *os << " [" << l << "]";
}

class ConvertTabsTest : public EditorTest {
 protected:
  struct Start {
    Lines doc;
    int64_t width;
    std::pair<int64_t, int64_t> cursor;
    int64_t top;
    std::string stops;  // the tab ruler; empty for the default stops
  };
  void start(const Start& s) {
    setLines(s.doc, s.width);
    if (!s.stops.empty()) TavoliaTabRuler = Text(s.stops);
    TavoliaSearchText = Text("ab");
    TavoliaModified = false;
    TavoliaFoundLine = 1;
    TavoliaFoundColumn = 1;
    TavoliaTopLine = s.top;
    TavoliaPlaceCursor(s.cursor.second, s.cursor.first, false);
    TavoliaTopLine = s.top;
    bellsBefore_ = bells_;
  }
  Snapshot snapshot() const {
    return {lines(),          TavoliaLineCount,  TavoliaCursorLine,  TavoliaCursorColumn, TavoliaTopLine,
            TavoliaBottomLine, TavoliaFoundLine, TavoliaFoundColumn, t_Hpos(0),           t_Vpos(0),
            TavoliaModified,   bells_ - bellsBefore_};
  }
  // The conversion as a search and an edit for each tab.
  static void oneTabAtATime() {
    const Text search = TavoliaSearchText;
    TavoliaSearchText = Text("\t");
    while (TavoliaFind()) {
      TavoliaDeleteChars(1, true);
      TavoliaInsertTab();
      TavoliaPlaceCursor(TavoliaCursorColumn - 1, TavoliaCursorLine, true);
    }
    TavoliaPlaceCursor(TavoliaCursorColumn + 1, TavoliaCursorLine, true);
    TavoliaSearchText = search;
    TavoliaRedraw();
  }
  void expectSame(const Start& s, const std::string& name) {
    SCOPED_TRACE(name);
    start(s);
    oneTabAtATime();
    const Snapshot expected = snapshot();
    start(s);
    TavoliaConvertTabs();
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(TavoliaSearchText, Text("ab"));
  }
  int bellsBefore_ = 0;
};

TEST_F(ConvertTabsTest, Cases) {
  std::string many;
  for (int i = 0; i < 60; ++i) many += "x\t" + std::string(static_cast<size_t>(i % 7), 'y');
  const std::string dash = "\x1b" "2013\x1d", smile = "\x1b" "D83D\x1d" "\x1b" "DE00\x1d";
  Lines rows;
  for (int i = 0; i < 200; ++i) rows.push_back("Zeile\t" + std::to_string(i));
  const std::vector<std::pair<std::string, Start>> cases = {
      {"TheTabAtTheCursorStays", {{"\ta\tb", "c\td"}, 120, {1, 1}, 1, ""}},
      {"ManyInOneParagraph", {wrapped({many, "ende\t"}, 13), 13, {1, 1}, 1, ""}},
      {"TabsNextToEscapesAcrossRows", {wrapped({"ab" + dash + "\t" + smile + "\tc\t" + dash, "\t"}, 7), 7, {1, 1}, 1,
                                       ""}},
      {"AFullLastLine", {{"abc\tdefgh", "ijklmnop\t"}, 9, {1, 1}, 1, ""}},
      {"ATabEndingAFullLastLine", {{"abcdefgh\t"}, 9, {1, 1}, 1, ""}},
      {"ALineLongerThanTheWidth", {{"a\tbcdefghijklm\t", "x\ty"}, 6, {1, 1}, 1, ""}},
      {"NoTab", {{"abc", "def"}, 120, {1, 2}, 1, ""}},
      {"NoStopsLeft", {{"\t\tab\tc"}, 10, {1, 1}, 1, ".........."}},
      {"FromTheCursorAtAParagraphEnd", {{"a\tb", "c\td"}, 120, {1, 4}, 1, ""}},
      {"ScrollingThroughManyLines", {rows, 40, {1, 1}, 1, ""}},
      {"FromTheMiddleScrolled", {rows, 40, {120, 3}, 100, ""}},
  };
  for (const auto& [name, s] : cases) expectSame(s, name);
}

// Small documents of letters, blanks, tabs and escapes at narrow widths,
// where the tabs meet row ends at every place, some ending in a full row,
// some with a row longer than the width, with stops of their own.
TEST_F(ConvertTabsTest, GeneratedDocuments) {
  SeededNumbers next{107};
  const std::vector<std::string> pieces = {"a", "b", " ", "\t", "\t", "\t\t", "\x1b" "2013\x1d",
                                           "\x1b" "D83D\x1d" "\x1b" "DE00\x1d"};
  for (int round = 0; round < 250; ++round) {
    const int64_t width = 2 + next(12);
    std::vector<std::string> paragraphs;
    for (uint32_t p = 0, n = 1 + next(6); p < n; ++p) {
      std::string text;
      for (uint32_t i = 0, len = next(25); i < len; ++i) text += pieces[next(static_cast<uint32_t>(pieces.size()))];
      paragraphs.push_back(text);
    }
    Lines doc = wrapped(paragraphs, width);
    if (next(5) == 0) doc.back() = std::string(static_cast<size_t>(width) - 1, 'a') + "\t";  // a full last line
    if (next(8) == 0) doc.front() += "\tzu lang";                                              // beyond the width
    std::string stops;
    if (next(3) == 0)
      for (int64_t c = 0; c < width; ++c) stops += next(3) == 0 ? '!' : '.';
    const int64_t line = 1 + next(static_cast<uint32_t>(doc.size()));
    const Start s{doc, width, {line, 1 + next(static_cast<uint32_t>(doc[line - 1].size() + 1))},
                  1 + next(static_cast<uint32_t>(line)), stops};
    expectSame(s, "round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace tav
