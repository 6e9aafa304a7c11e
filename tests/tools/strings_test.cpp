// Unicode string functions: characters are grapheme clusters, searches see
// canonically equivalent text as equal.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/strings.h"
#include "tools/text.h"

using namespace tav;

namespace {
const std::string kDecomposedE = "e\u0301";  // e + combining acute
}

TEST(StringPosition, FindsFromTheStart) {
  struct Row {
    std::string s, search;
    int64_t start, want;
  };
  const std::vector<Row> rows = {
      {"Hallo Welt", "l", 1, 3},
      {"Hallo Welt", "l", 5, 9},
      {"abc", "x", 1, 0},
      {"abc", "", 1, 0},
      {"abc", "a", 0, 1},    // a start below 1 counts as 1
      {"abc", "a", -9, 1},
      {"abc", "c", 4, 0},
      {"", "a", 1, 0},
      {"x\r\nab", "a", 1, 3},  // CR LF is one character
      {"äöü ü", "ü", 1, 3},
      {"äöü ü", "ü", 4, 5},
      {"Caf" + kDecomposedE + " ist", "ist", 1, 6},
  };
  for (const auto& r : rows)
    EXPECT_EQ(position(r.s, r.search, r.start), r.want) << r.s << " / " << r.search;
}

TEST(StringPosition, CanonicallyEquivalentTextMatches) {
  // A precomposed letter found in decomposed text and the other way round.
  EXPECT_EQ(position("Caf" + kDecomposedE, "é", 1), 4);
  EXPECT_EQ(position("Café", kDecomposedE, 1), 4);
  EXPECT_EQ(position("x" + kDecomposedE + "y", "éy", 1), 2);
  // A plain 'e' is no match for the letter with its accent.
  EXPECT_EQ(position("Caf" + kDecomposedE, "e", 1), 0);
  // Matches never begin or end inside a character.
  EXPECT_EQ(position("Caf" + kDecomposedE, "\u0301", 1), 0);
  EXPECT_EQ(position("a\r\nb", "\n", 1), 0);
  EXPECT_EQ(position("a\r\nb", "\r\n", 1), 2);
}

TEST(StringSlices, MidLeftRight) {
  struct Row {
    std::string got, want;
  };
  const std::vector<Row> rows = {
      {mid("Hallo", 2, 3), "all"},   {mid("Hallo", 4, 10), "lo"}, {mid("Hallo", 0, 2), "Ha"},
      {mid("Hallo", 6, 1), ""},      {mid("Hallo", 3), "llo"},    {mid("Hallo", -7), "Hallo"},
      {mid("Hallo", 6), ""},         {mid("Hallo", 2, 0), ""},    {mid("Hallo", 0, 99), "Hallo"},
      {left("abc", 5), "abc"},       {left("abc", 0), ""},        {left("abc", 2), "ab"},
      {right("abc", 2), "bc"},       {right("abc", -1), ""},      {right("abc", 9), "abc"},
      {mid("a\r\nb", 2, 1), "\r\n"}, {left("a\r\nb", 2), "a\r\n"}, {right("a\r\nb", 2), "\r\nb"},
      {mid("x" + kDecomposedE + "y", 2, 1), kDecomposedE},
      {right("Straße", 2), "ße"},
  };
  for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].got, rows[k].want) << "row " << k;
  EXPECT_EQ(charcount("a\r\nb" + kDecomposedE), 4);
}

// Unicode's own table of grapheme cluster breaks, read through mid, left
// and right.
TEST(StringSlices, AgreeWithUnicodeGraphemeBreakTest) {
  const char* path = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << path << " is missing (Debian package unicode-data)";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> clusters;
    std::string word, current;
    while (words >> word) {
      if (word == "÷") {
        if (!current.empty()) clusters.push_back(current);
        current.clear();
      } else if (word != "×") {
        utf8append(current, static_cast<char32_t>(std::stoul(word, nullptr, 16)));
      }
    }
    if (clusters.empty()) continue;
    std::string s;
    for (const auto& c : clusters) s += c;
    const int64_t n = static_cast<int64_t>(clusters.size());
    ++cases;
    ASSERT_EQ(charcount(s), n) << line;
    std::string head;
    for (int64_t k = 0; k < n; ++k) {
      EXPECT_EQ(mid(s, k + 1, 1), clusters[static_cast<std::size_t>(k)]) << line;
      head += clusters[static_cast<std::size_t>(k)];
      EXPECT_EQ(left(s, k + 1), head) << line;
      EXPECT_EQ(right(s, n - k - 1), s.substr(head.size())) << line;
    }
  }
  EXPECT_GT(cases, 500);
}

TEST(StringReplace, FirstOrEveryOccurrence) {
  EXPECT_EQ(replace("a-b-c", "-", "+", false), "a+b-c");
  EXPECT_EQ(replace("a-b-c", "-", "+", true), "a+b+c");
  EXPECT_EQ(replace("abc", "x", "+", true), "abc");
  EXPECT_EQ(replace("abc", "", "+", true), "abc");
  EXPECT_EQ(replace("aaa", "aa", "b", true), "ba");  // left to right, no overlap
  EXPECT_EQ(replace("Caf" + kDecomposedE + "!", "é", "e", true), "Cafe!");
  EXPECT_EQ(replace("ü-ü-ü", "ü", "ue", true), "ue-ue-ue");
}

TEST(StringCharacters, CharAtAscAndCodes) {
  EXPECT_EQ(charat("Straße", 5), "ß");
  EXPECT_EQ(ascat("Straße", 5), 223);
  EXPECT_EQ(charat("abc", 0), "");
  EXPECT_EQ(charat("abc", 4), "");
  EXPECT_EQ(ascat("abc", 4), 0);
  EXPECT_EQ(charat("a\r\nb", 2), "\r\n");
  EXPECT_EQ(asc(kDecomposedE), 'e');  // the base of a character with marks
  EXPECT_EQ(asc(""), 0);
  EXPECT_EQ(asc("😀"), 0x1F600);

  EXPECT_EQ(charstr(65), "A");
  EXPECT_EQ(charstr(-1), "");
  EXPECT_EQ(charstr(55296), std::string(1, '\0'));
  EXPECT_EQ(charstr(0x110000), std::string(1, '\0'));
  EXPECT_EQ(charstr((int64_t{1} << 32) + 65), "A");
  EXPECT_EQ(charstr(0x1F600), "😀");
}

TEST(StringCharacters, CaseOfOneCharacter) {
  EXPECT_EQ(upperchar(223), 'S');  // "SS": its first letter
  EXPECT_EQ(lowerchar(65), 97);
  EXPECT_EQ(upperchar(-5), 0);
  EXPECT_EQ(upperchar(0xE9), 0xC9);
  EXPECT_EQ(lowerchar(0x130), 'i');  // İ lowers to i + combining dot
  EXPECT_EQ(upperchar('1'), '1');
  EXPECT_EQ(uppercasestring("straße"), "STRASSE");
  EXPECT_EQ(uppercasestring("istanbul"), "ISTANBUL");  // no Turkish dotted I
  EXPECT_EQ(mapcharcode('a', [](std::string_view) { return std::string(); }), 0);
}

TEST(StringLayout, RepeatTrimCenterFirstLine) {
  EXPECT_EQ(repeatstring("ab", 3), "ababab");
  EXPECT_EQ(repeatstring("ab", 32768), "");
  EXPECT_EQ(repeatstring("ab", 0), "");
  EXPECT_EQ(repeatstring("", 3), "");
  EXPECT_EQ(spacestring(0), "");
  EXPECT_EQ(spacestring(3), "   ");
  EXPECT_EQ(spacestring(32768), "");

  EXPECT_EQ(trimstring("  a    b\t"), "a b");
  EXPECT_EQ(trimstring("\u00a0\u3000x\u2003"), "x");  // Zs characters are white space
  EXPECT_EQ(trimstring("\nx\n"), "\nx\n");            // line ends are not
  EXPECT_EQ(trimstring("   "), "");
  EXPECT_EQ(trimstring("a\t\tb"), "a\t\tb");          // only blank runs shrink

  EXPECT_EQ(centerstring(" ab ", 7), "  ab");
  EXPECT_EQ(centerstring("abcdef", 3), "abcdef");
  EXPECT_EQ(centerstring("ä" + kDecomposedE, 6), "  ä" + kDecomposedE);

  EXPECT_EQ(firstline("ab\r\ncd"), "ab");
  EXPECT_EQ(firstline("ab\ncd"), "ab");
  EXPECT_EQ(firstline("\rx"), "");
  EXPECT_EQ(firstline("abc"), "abc");
  EXPECT_EQ(firstline("a\nb\rc"), "a\nb");  // a CR wins over an earlier LF
}

// Each thread has its own break iterator: threads splitting text at the same
// time see the same characters as one thread alone.
TEST(StringThreads, ManyThreadsCountCharactersAlike) {
  const std::string line = "Gr\u00fc\u00dfe Cafe\u0301 a\r\nb \U0001F1E9\U0001F1EA na\u0308he";
  const std::string want = mid(line, 7, 6);
  const int64_t at = position(line, "\u00e9", 1);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int k = 0; k < 300; ++k)
        if (mid(line, 7, 6) != want || position(line, "\u00e9", 1) != at ||
            charcount(line) != 21)
          ++wrong;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(want, "Cafe\u0301 a");
  EXPECT_EQ(at, 10);
}
