// The string functions split text into characters partly on their own and
// partly with ICU, and decompose common letters from a table. Here they are
// held against ICU alone (a break iterator walking from the start, the
// normaliser on every character) on exhaustive and on random text.
#include <gtest/gtest.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tools/strings.h"
#include "tools/text.h"

using namespace tav;

namespace {

// Every boundary ICU finds walking from the start: 0, then the end of each
// character.
std::vector<std::size_t> icuboundaries(const std::string& s) {
  std::vector<std::size_t> out{0};
  if (s.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* iter = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  UText* text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
  ubrk_setUText(iter, text, &status);
  EXPECT_TRUE(U_SUCCESS(status));
  for (int32_t b = ubrk_next(iter); b != UBRK_DONE; b = ubrk_next(iter))
    out.push_back(static_cast<std::size_t>(b));
  utext_close(text);
  ubrk_close(iter);
  return out;
}

std::string icunfd(const std::string& s) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  n->normalizeUTF8(0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr,
                   status);
  return U_SUCCESS(status) ? out : s;
}

std::vector<std::size_t> starts(const std::vector<std::size_t>& bounds) {
  return std::vector<std::size_t>(bounds.begin(), bounds.end() - 1);
}

// The first occurrence of search's decomposition as whole characters at or
// after character `start` (from 1), as the plain search over ICU's
// characters of the rest of the text finds it: the characters it covers,
// [first, end) from 1, or {0, 0}.
std::pair<int64_t, int64_t> icufind(const std::string& s, const std::string& search,
                                    int64_t start) {
  if (search.empty()) return {0, 0};
  const std::vector<std::size_t> all = icuboundaries(s);
  const std::size_t skip =
      std::min<std::size_t>(static_cast<std::size_t>(std::max<int64_t>(start, 1) - 1), all.size() - 1);
  const std::string rest = s.substr(all[skip]);
  const std::vector<std::size_t> b = icuboundaries(rest);
  const std::string needle = icunfd(search);
  for (std::size_t i = 0; i + 1 < b.size(); ++i) {
    std::string d;
    std::size_t j = i;
    for (; j + 1 < b.size() && d.size() < needle.size(); ++j)
      d += icunfd(rest.substr(b[j], b[j + 1] - b[j]));
    if (d == needle) return {static_cast<int64_t>(skip + i + 1), static_cast<int64_t>(skip + j + 1)};
  }
  return {0, 0};
}

std::string cp(char32_t c) {
  std::string s;
  utf8append(s, c);
  return s;
}

}  // namespace

// The scalars below U+0800 (ASCII and two bytes) split pairwise as the
// walker knows them, and a mark among them joins the scalar before it
// unless that is a control: every such pair, and triples with every one as
// the middle (the pairs already show each scalar's own class), split as ICU
// splits them; and each such scalar decomposes as ICU decomposes it.
TEST(StringWalk, ShortScalarsSplitAndDecomposeAsIcuDoes) {
  std::vector<std::string> one(0x800);
  for (char32_t c = 0; c < one.size(); ++c) one[c] = cp(c);
  for (char32_t c1 = 0; c1 < 0x800; ++c1) {
    std::string pairs, triples;
    pairs.reserve(0x800 * 4);
    triples.reserve(0x800 * 14);
    for (char32_t c2 = 0; c2 < 0x800; ++c2) {
      const std::string& after = one[(c1 + c2) % 0x800];
      pairs.append(one[c1]).append(one[c2]);
      if (c1 % 5 != 0) continue;
      triples.append(one[c1]).append(one[c2]).append(after);
      triples.append(one[c1]).append(one[c2]).append(one[0x300 + (c1 + c2) % 0x70]).append(after);
    }
    const std::string where = "code " + std::to_string(static_cast<uint32_t>(c1));
    ASSERT_EQ(characterstarts(pairs), starts(icuboundaries(pairs))) << where;
    ASSERT_EQ(characterstarts(triples), starts(icuboundaries(triples))) << where;
    ASSERT_EQ(canonicalform(one[c1]), icunfd(one[c1])) << where;
  }
}

// Random text mixing everything that makes or breaks a character, and
// ill-formed bytes: boundaries, counts, slices and searches as ICU alone
// gives them.
TEST(StringWalk, RandomTextAgreesWithIcu) {
  const std::vector<std::string> pieces = {
      "a", "Z", " ", "7", ".", "\r", "\n", "\r\n", "\t", std::string(1, '\0'), "\x7f",
      "\u00e4", "\u00fc", "\u00df", "\u00e9", "\u00a9", "\u00ae", "\u00ad", "\u0085", "\u01d5",
      "\u0308", "\u0301", "\u034f", "\u036f", "\u0370", "\u0483", "\u05b0", "\u0651",  // marks
      "\u0600", "\u06dd", "\u070f", "\u061c", "\u0451", "\u0435", "\u05d0", "\u0628",  // neighbours
      "\u200d", "\ufe0f", "\U0001F600", "\U0001F468", "\u2764", "\U0001F3FB",  // emoji parts
      "\U0001F1E9", "\U0001F1EA", "\U0001F1FA",                           // regional indicators
      "\u1100", "\u1161", "\u11a8", "\uac00", "\uac01",                   // Hangul jamo and syllables
      "\u0915", "\u094d", "\u0937", "\u093f", "\u0930", "\u0d4e",          // Indic, a prepend
      "\xcc", "\xcd", "\x80", "\xc0\x80", "\xc1\xbf", "\xe2\x82", "\xf0\x9f", "\xed\xa0\x80", "\xff",
      "\xf8\x88\x80\x80\x80", "\xcc\xcc\x80"};  // ill-formed bytes
  std::mt19937 rng(35);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  for (int round = 0; round < 3000; ++round) {
    std::string s;
    const std::size_t length = pick(round % 10 == 0 ? 400 : 40);  // some long enough for ICU to jump
    for (std::size_t k = 0; k < length; ++k) {
      switch (pick(8)) {
        case 0: s += cp(static_cast<char32_t>(0x80 + pick(0x780))); break;   // two bytes
        case 1: s += cp(static_cast<char32_t>(0x300 + pick(0x70))); break;   // Latin marks
        case 2: {                                                              // any scalar
          char32_t c = static_cast<char32_t>(pick(0x110000));
          s += cp(c >= 0xD800 && c < 0xE000 ? c - 0x800 : c);
          break;
        }
        default: s += pieces[pick(pieces.size())];
      }
    }
    const std::vector<std::size_t> b = icuboundaries(s);
    const int64_t n = static_cast<int64_t>(b.size()) - 1;
    // The byte offset before character k (from 0), k clamped to the text.
    auto at = [&](int64_t k) { return b[static_cast<std::size_t>(std::clamp<int64_t>(k, 0, n))]; };
    auto cut = [&](int64_t k, int64_t e) { return s.substr(at(k), at(e) - std::min(at(k), at(e))); };
    ASSERT_EQ(characterstarts(s), starts(b)) << "round " << round;
    ASSERT_EQ(charcount(s), n) << "round " << round;
    for (int k = 0; k < 4; ++k) {
      const int64_t start = static_cast<int64_t>(pick(b.size() + 2));
      const int64_t count = static_cast<int64_t>(pick(b.size() + 2));
      const int64_t first = std::max<int64_t>(start, 1) - 1;
      ASSERT_EQ(mid(s, start, count), count <= 0 ? "" : cut(first, first + count)) << "round " << round;
      ASSERT_EQ(mid(s, start), cut(first, n)) << "round " << round;
      ASSERT_EQ(left(s, count), cut(0, count)) << "round " << round;
      ASSERT_EQ(right(s, count), cut(n - count, n)) << "round " << round;
      // A stretch of the text itself, in either canonical spelling, or a piece.
      const int64_t from = static_cast<int64_t>(pick(b.size()));
      std::string search = cut(from, from + 1 + static_cast<int64_t>(pick(3)));
      if (pick(3) == 0) search = icunfd(search);
      if (search.empty() || pick(4) == 0) search = pieces[pick(pieces.size())];
      ASSERT_EQ(position(s, search, start), icufind(s, search, start).first) << "round " << round;
      const auto [found, end] = icufind(s, search, 1);
      const std::string replaced = found == 0 ? s : cut(0, found - 1) + "#" + cut(end - 1, n);
      ASSERT_EQ(replace(s, search, "#", false), replaced) << "round " << round;
    }
  }
}

// ASCII is scanned a word at a time: a CR, a CR LF, a non-ASCII letter or a
// mark at every offset of a longer ASCII run, seen where ICU sees it.
TEST(StringWalk, AsciiRunsBrokenAtEveryOffset) {
  const std::string run = "Der Fuchs springt ueber den Hund";
  for (const std::string inset : {"\r", "\r\n", "\n", "\u00fc", "\u0308", "\U0001F600"}) {
    for (std::size_t at = 0; at <= run.size(); ++at) {
      const std::string s = run.substr(0, at) + inset + run.substr(at);
      const std::vector<std::size_t> b = icuboundaries(s);
      const int64_t n = static_cast<int64_t>(b.size()) - 1;
      ASSERT_EQ(charcount(s), n) << at;
      for (int64_t k = 0; k <= n; ++k) {
        ASSERT_EQ(left(s, k), s.substr(0, b[static_cast<std::size_t>(k)])) << at << " " << k;
        ASSERT_EQ(mid(s, k + 1, 3), s.substr(b[static_cast<std::size_t>(k)],
                                             b[static_cast<std::size_t>(std::min(k + 3, n))] -
                                                 b[static_cast<std::size_t>(k)]))
            << at << " " << k;
      }
      ASSERT_EQ(position(s, "Hund", 1), icufind(s, "Hund", 1).first) << at;
      ASSERT_EQ(position(s, "d", 20), icufind(s, "d", 20).first) << at;
    }
  }
}
