// Latin-1 case tables, trimming and alignment, the quicksort's exact order,
// and the ruler.
#include <gtest/gtest.h>

#include "tools/textcase.h"

using namespace tav;

namespace {
Text latin1(const char* utf8) { return stringtotext(utf8, false); }
std::vector<Text> texts(std::initializer_list<const char*> items) {
  std::vector<Text> out;
  for (const char* s : items) out.push_back(Text(s));
  return out;
}
}  // namespace

TEST(TextCase, UpperLowerCapitalize) {
  struct Row {
    Text got, want;
  };
  const std::vector<Row> rows = {
      {uppertext(latin1("straße")), Text("STRASSE")},
      {uppertext(latin1("äöü àçéìñòùý")), latin1("ÄÖÜ ÀÇÉÌÑÒÙý")},  // ý (253) is no letter here
      {uppertext(Text("\xe5\xff\xe6\xf7\xf8")), Text("\xe5\xff\xe6\xf7\xf8")},
      {lowertext(latin1("ÄBC")), latin1("äbc")},
      {lowertext(Text("\xc5\xc6\xd7\xd8\xdd\xde")), Text("\xc5\xc6\xd7\xd8\xdd\xde")},
      {lowertext(Text("SS")), Text("ss")},
      {capitalizetext(Text("hallo welt")), Text("Hallo Welt")},
      {capitalizetext(Text("x-ray")), Text("X-Ray")},
      // A letter without a capital in the 8-bit set (ß, π, µ) goes on with the word.
      {capitalizetext(latin1("müller und straße grüße")), latin1("Müller Und Straße Grüße")},
      {capitalizetext(Text("\xDF" "a \xF0" "a s\xF8n \xB5m")), Text("\xDF" "a \xF0" "a S\xF8n \xB5m")},
      // A code is the character the screen shows at it: ≤ ⁷ ∞ ∑ † ⁴ √ ∆
      // (197 229 255 221 189 170 253 254, Å å ÿ Ý ½ ª ý þ in Latin-1) end a word.
      {capitalizetext(Text("a\xC5" "b x\xE5y c\xFF" "d e\xDD" "f g\xBDh i\xAAj k\xFDl m\xFEn stra\xDF" "e")),
       Text("A\xC5" "B X\xE5Y C\xFF" "D E\xDD" "F G\xBDH I\xAAJ K\xFDL M\xFEN Stra\xDF" "e")},
      {capitalizetext(latin1("über öl")), latin1("Über Öl")},
      {capitalizetext(Text("aBC 1a")), Text("ABC 1A")},
  };
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].got, rows[k].want) << "row " << k << ": " << textstring(rows[k].got);
  EXPECT_EQ(uppertext(latin1("ßß")).size(), 4);
}

// A character beyond the 8-bit set (an escape, or the surrogate pair of
// two) is a letter for the word rule when Unicode calls it one; a letter
// that begins a word takes its title case where that is another character
// beyond the 8-bit set, in as many bytes, and stays as it is otherwise.
TEST(TextCase, CapitalizeReadsEscapedLettersAsLetters) {
  struct Row {
    const char* text;
    const char* want;
  };
  const std::vector<Row> rows = {
      {"wrocław ist schön", "Wrocław Ist Schön"},
      {"łódź", "Łódź"},
      {"ǆungla", "ǅungla"},  // a digraph's title case is not its capital
      {"ωmega αλφα", "Ωmega Αλφα"},
      {"\U00010428\U00010429 x", "\U00010400\U00010429 X"},  // Deseret letters above U+FFFF
      {"ıi ſo", "ıi ſo"},  // title cases inside the 8-bit set (I, S): left as they are
      {"„wort“ –wort 😀wort", "„Wort“ –Wort 😀Wort"},  // quotes, dashes and emoji are no letters
      // A combining mark (Mn, Mc, Me) belongs to the word before it; after
      // no word it starts none.
      {"cafe\u0301s noir", "Cafe\u0301s Noir"},                   // Mn, an accent
      {"mu\u0308ller und mu\u0308\u0301ller", "Mu\u0308ller Und Mu\u0308\u0301ller"},  // Mn, two stacked
      {"ka\u0903ra ba", "Ka\u0903ra Ba"},                           // Mc, a spacing mark
      {"o\u20DDk zu", "O\u20DDk Zu"},                               // Me, an enclosing circle
      {"x\U0001D167y z", "X\U0001D167y Z"},                         // Mn above U+FFFF
      {"\u0301ab \u20DDcd", "\u0301Ab \u20DDCd"},                  // at a word's start
  };
  for (const Row& r : rows)
    EXPECT_EQ(texttostring(capitalizetext(stringtotext(r.text, true))), r.want) << r.text;
  // A broken escape is bytes as before: ESC is no letter, its hex digits are.
  EXPECT_EQ(capitalizetext(Text("\x1b" "01b\x1d" "a")), Text("\x1b" "01B\x1d" "A"));
}

TEST(TextLayout, TrimCenterAlignRepeat) {
  struct Row {
    Text got;
    const char* want;
  };
  const std::vector<Row> rows = {
      {trimtext(Text("   ")), ""},
      {trimtext(Text(" \ta b\t ")), "\ta b\t"},  // only blanks go
      {compacttext(Text(" a   b ")), "a b"},
      {centertext(Text("ab"), 7), "  ab"},
      {centertext(Text("  ab  "), 3), "ab"},
      {rightaligntext(Text("ab"), 5), "   ab"},
      {rightaligntext(Text("abcdef"), 5), "abcdef"},
      {padcentertext(Text("ab"), 7, '*'), "**ab***"},
      {padcentertext(Text("abc"), 2, '*'), "abc"},
      {padcentertext(Text(" a"), 4, '-'), "- a-"},  // not trimmed
      {repeattext(Text("ab"), 3), "ababab"},
      {repeattext(Text("ab"), 0), ""},
      {repeattext(Text(""), 5), ""},
      {spacetext(0), ""},
      {spacetext(3), "   "},
  };
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].got, Text(rows[k].want)) << "row " << k;
}

TEST(TextSort, AscendingAndDescendingByByteOrder) {
  EXPECT_EQ(sorttext(texts({"b", "a", "ab", ""}), true), texts({"", "a", "ab", "b"}));
  EXPECT_EQ(sorttext(texts({"b", "a", "ab", ""}), false), texts({"b", "ab", "a", ""}));
  EXPECT_EQ(sorttext(texts({"\xc4", "Z", "a"}), true), texts({"Z", "a", "\xc4"}));
  EXPECT_EQ(sorttext(texts({}), true), texts({}));
  EXPECT_EQ(sorttext(texts({"x"}), false), texts({"x"}));

  auto items = texts({"e", "d", "c", "b", "a"});
  sorttextascending(1, 3, items);  // only indexes 1 to 3
  EXPECT_EQ(items, texts({"e", "b", "c", "d", "a"}));
  sorttextdescending(0, 99, items);  // a range past the end is cut to the array
  EXPECT_EQ(items, texts({"e", "d", "c", "b", "a"}));
  sorttextascending(3, 3, items);
  sorttextascending(-5, -1, items);
  EXPECT_EQ(items, texts({"e", "d", "c", "b", "a"}));

  std::vector<Text> many;
  for (int k = 0; k < 500; ++k) many.push_back(inttotext((k * 7919) % 503));
  auto sorted = sorttext(many, true);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

TEST(TextSort, StringsIgnoringCaseKeepTheQuicksortOrder) {
  std::vector<std::string> a = {"beta", "Alpha", "gamma"};
  sortstringsnocase(0, 2, a);
  EXPECT_EQ(a, (std::vector<std::string>{"Alpha", "beta", "gamma"}));

  // Equal apart from case: the order is the one this quicksort gives, not
  // the input's (a stable sort would keep A a B b).
  std::vector<std::string> b = {"A", "a", "B", "b"};
  sortstringsnocase(0, 3, b);
  EXPECT_EQ(b, (std::vector<std::string>{"a", "A", "b", "B"}));
  std::vector<std::string> c = {"b", "B", "a", "A"};
  sortstringsnocase(0, 3, c);
  EXPECT_EQ(c, (std::vector<std::string>{"a", "A", "b", "B"}));

  // Full lower-case mapping and canonical order: É sorts with é, before f.
  std::vector<std::string> d = {"f", "\u00c9cole", "e\u0301t\u00e9", "Zebra", "\u00e4"};
  sortstringsnocase(0, 4, d);
  EXPECT_EQ(d, (std::vector<std::string>{"\u00e4", "\u00c9cole", "e\u0301t\u00e9", "f", "Zebra"}));
}

TEST(Ruler, PatternNumbersAndEnds) {
  struct Row {
    int64_t width;
    bool wide, ends;
    std::string want;
  };
  const std::vector<Row> rows = {
      {25, false, false, "....!....1....!....2....!"},
      {25, false, true, "L...!....1....!....2....R"},
      {30, false, true, "L...!....1....!....2....!....R"},
      {10, false, false, "....!....1"},
      {10, false, true, "L...!....R"},
      {0, false, false, ""},
      {-3, false, false, ""},
      {1, false, true, "LR"},
      {0, false, true, "LR"},
      {2, false, true, "LR"},
      {3, false, true, "L.R"},
      {INT64_MIN, false, true, "LR"},
      {INT64_MIN, true, false, ""},
  };
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rulerstring(rows[k].width, rows[k].wide, rows[k].ends), rows[k].want) << "row " << k;

  std::string wide = rulerstring(120, true, true);
  EXPECT_EQ(wide.size(), 120u);
  EXPECT_EQ(wide.substr(90), "....!...10....!...11....!....R");
  std::string narrow = rulerstring(120, false, true);
  EXPECT_EQ(narrow.substr(90), "....!....0....!....1....!....R");
  EXPECT_EQ(rulerstring(1005, true, false).substr(990), "....!..100....!");
}
