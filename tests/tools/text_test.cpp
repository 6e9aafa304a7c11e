// Text byte string: escapes both ways, comparison, integers.
#include <gtest/gtest.h>

#include <unordered_set>

#include "tools/text.h"

using namespace tav;

namespace {
// Builds a Text from byte values, so that control bytes such as 27 (ESC) and 29 (GS) stand beside
// the digits of an escape without the compiler reading those digits as part of a hex escape.
Text bytes(std::initializer_list<int> b) {
  Text t;
  for (int v : b) appendbyte(static_cast<uint8_t>(v), t);
  return t;
}
}  // namespace

TEST(TextEscapes, DecodeEscapeSequences) {
  struct Row {
    Text in;
    std::string out;
  };
  // An escape is ESC, four hex digits and GS. Digits are summed by place value, so "1G00" gives
  // 4096 - 256 = 3840, which is U+0F00, and "00G0" gives -16. Values that are no valid character
  // become a NUL, while an incomplete escape stays in the text byte by byte.
  const std::vector<Row> rows = {
      {bytes({27, '0', '0', 'e', '9', 29}), "é"},       // lower-case digits read
      {bytes({27, '2', '0', 'A', 'C', 29}), "€"},
      {bytes({27, '1', 'G', '0', '0', 29}), "\u0F00"},  // bad digit counts -1
      {bytes({27, '0', '0', 'G', '0', 29}), std::string(1, '\0')},  // negative sum
      {bytes({27, 'D', '8', '0', '0', 29}), std::string(1, '\0')},  // lone surrogate
      {bytes({'a', 27, '0', '0', '4', '1'}), "a\x1b" "0041"},          // ESC too near the end
      {bytes({27, '0', '0', '4', '1', 30, 'x'}), "\x1b" "0041\x1ex"},  // no GS
      {bytes({27, 'D', '8', '3', 'D', 29, 27, 'D', 'E', '0', '0', 29}), "😀"},  // pair
      {bytes({27, 'D', 'E', '0', '0', 29, 27, 'D', '8', '3', 'D', 29}),
       std::string("\0\0", 2)},  // wrong order: two invalid values
      {bytes({27, 'D', '8', '3', 'D', 29, 'x'}), std::string("\0x", 2)},  // high alone
      {bytes({200, 65}), "ÈA"},
      {Text(), ""},
      // Longer than a word, the escape or high byte inside or at its edge.
      {Text("0123456789ab\x1b" "20AC\x1d" "cdefghijklmnop"), "0123456789ab€cdefghijklmnop"},
      {Text("01234567\xE4" "89abcdefghij\xFC"), "01234567ä89abcdefghijü"},
      {Text("0123456\x1b" "0041\x1d" "01234567"), "0123456A01234567"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(texttostring(r.in), r.out) << r.out;
    // Appended behind other text, the same; at most one byte more per high byte.
    std::string joined = "vorher ";
    // This overload takes the raw bytes and must leave what is already in the target alone.
    appendtexttostring(joined, r.in.Elements);
    EXPECT_EQ(joined, "vorher " + r.out) << r.out;
    std::size_t high = 0;
    for (const char c : r.in.Elements) high += static_cast<uint8_t>(c) >= 0x80;
    EXPECT_EQ(texthighbytes(r.in.Elements), high) << r.out;
    // A high byte grows to two UTF-8 bytes, while the six bytes of an escape shrink to at most
    // three. Input size plus high bytes is therefore an upper limit for the result.
    EXPECT_LE(r.out.size(), r.in.Elements.size() + high) << r.out;
    // Unchanged output alone doesn't make a text plain: an unfinished escape also comes out as it
    // went in, so an ESC has to be ruled out separately.
    EXPECT_EQ(isplainasciitext(r.in), r.out == r.in.Elements && high == 0 && r.in.Elements.find('\x1b') == std::string::npos)
        << r.out;
  }
}

TEST(TextEscapes, EncodeCharactersAboveLatin1) {
  // The flag chooses what happens above U+00FF: true writes an escape, false puts the single byte
  // 127 in its place. Characters up to U+00FF are one byte either way.
  EXPECT_EQ(stringtotext("é", true), bytes({233}));
  EXPECT_EQ(stringtotext("é", false), bytes({233}));
  EXPECT_EQ(stringtotext("€", true), bytes({27, '2', '0', 'A', 'C', 29}));
  EXPECT_EQ(stringtotext("€", false), bytes({127}));
  EXPECT_EQ(stringtolatin1text("a€b"), bytes({'a', 127, 'b'}));
  // Decomposed text stays decomposed: one byte or escape per scalar.
  EXPECT_EQ(stringtotext("e\u0301", true), bytes({'e', 27, '0', '3', '0', '1', 29}));
  EXPECT_EQ(stringtotext("", true), Text());
}

TEST(TextEscapes, CharacterAboveBasicPlaneSurvivesTheRoundTrip) {
  Text t = stringtotext("a😀b", true);
  // U+1F600 is written as its UTF-16 surrogates, one escape each: 0x1F600 - 0x10000 = 0xF600,
  // whose upper ten bits give D83D and lower ten DE00. Without escapes the whole character becomes
  // one 127, not two.
  EXPECT_EQ(t, bytes({'a', 27, 'D', '8', '3', 'D', 29, 27, 'D', 'E', '0', '0', 29, 'b'}));
  EXPECT_EQ(texttostring(t), "a😀b");
  EXPECT_EQ(stringtotext("😀", false), bytes({127}));
}

TEST(TextEscapes, EscapeTypedIntoTheStringReadsBackAsItsCharacter) {
  // ESC and GS in the input are stored as ordinary bytes and not escaped themselves, so a string
  // that already spells an escape does not come back unchanged.
  EXPECT_EQ(texttostring(stringtotext("\x1b" "20AC\x1d", true)), "€");
}

TEST(TextString, ShowsValidUtf8AsIsAndOtherBytesOneByOne) {
  // The bytes are judged as a whole: 233 with nothing after it is not valid UTF-8, so each byte is
  // shown as the character of that code, while 195, 169 is the valid UTF-8 form of é.
  EXPECT_EQ(textstring(bytes({65, 233})), "Aé");
  EXPECT_EQ(textstring(bytes({195, 169})), "é");
  // Escapes are not decoded on the UTF-8 path.
  EXPECT_EQ(textstring(bytes({'a', 27, '0', '0', 'e', '9', 29})), "a\x1b" "00e9\x1d");
  EXPECT_EQ(textstring(Text()), "");
  // Overlong forms and encoded surrogates are not UTF-8.
  EXPECT_EQ(textstring(bytes({0xC0, 0xAF})), "À¯");
  EXPECT_EQ(textstring(bytes({0xED, 0xA0, 0x80})), "í\u00a0\u0080");
  EXPECT_EQ(stringtoutf8("€").Elements, "€");
}

TEST(TextCompare, OrdersBytesUnsignedAndPrefixesFirst) {
  struct Row {
    const char* a;
    const char* b;
    int want;
  };
  const std::vector<Row> rows = {
      {"AB", "ABC", -1}, {"b", "AB", 1}, {"", "", 0}, {"", "a", -1}, {"abc", "abc", 0},
      {"\xc8", "\x64", 1},  // 200 after 100
  };
  for (const auto& r : rows) {
    // The result is exactly -1, 0 or 1, not just a sign, and swapping the arguments must negate
    // it.
    EXPECT_EQ(comparetext(Text(r.a), Text(r.b)), r.want) << r.a << " vs " << r.b;
    EXPECT_EQ(comparetext(Text(r.b), Text(r.a)), -r.want);
  }
}

TEST(TextBasics, EqualityHashAndBytes) {
  EXPECT_TRUE(textequal(Text("ab"), Text("ab")));
  // The literal ends at its NUL when read as a C string, so this Text equals "ab". Only the
  // std::string with an explicit length in the next check keeps the third byte.
  EXPECT_TRUE(textnotequal(Text("ab"), Text("ab\0")) == false);
  EXPECT_TRUE(textnotequal(Text("ab"), Text(std::string("ab\0", 3))));
  // Equal content must hash alike however it was put together, or the set below could keep
  // duplicates.
  EXPECT_EQ(texthashvalue(Text("xyz")), texthashvalue(concattext(Text("x"), Text("yz"))));
  std::unordered_set<Text> set{Text("a"), Text("a"), Text("b")};
  EXPECT_EQ(set.size(), 2u);

  // Only the low eight bits of the code count: 321 - 256 = 65, an 'A'. A count of zero or less
  // gives an empty text.
  EXPECT_EQ(filltext(321, 3), Text("AAA"));
  EXPECT_EQ(filltext(65, 0), Text());
  EXPECT_EQ(filltext(65, -2), Text());
  // Positions start at 1, and outside the text the result is 0, the same value a stored NUL byte
  // would have.
  EXPECT_EQ(textbyte(Text("abc"), 0), 0);
  EXPECT_EQ(textbyte(Text("abc"), 4), 0);
  EXPECT_EQ(textbyte(Text("abc"), 3), 'c');
  EXPECT_EQ(textlen(Text(std::string("a\0b", 3))), 3);
}

TEST(TextIntegers, TextToIntReadsLikeTheSystem) {
  struct Row {
    const char* in;
    int64_t want;
  };
  // Blanks are skipped before and after a minus sign, and reading stops at the first character
  // that is no digit. A plus sign is not accepted and gives 0. Overflow wraps modulo 2^64, so 2^63
  // reads as INT64_MIN.
  const std::vector<Row> rows = {
      {"  -  42x", -42},
      {"-", 0},
      {"   ", 0},
      {"", 0},
      {"+7", 0},
      {"12abc", 12},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", INT64_MIN},    // wraps
      {"18446744073709551617", 1},           // 2^64 + 1 wraps to 1
      {"-18446744073709551615", 1},
  };
  for (const auto& r : rows) EXPECT_EQ(texttoint(Text(r.in)), r.want) << r.in;
}

TEST(TextIntegers, IntToTextRoundTrips) {
  // INT64_MIN is the critical value, since its magnitude does not fit into int64_t and a plain
  // negation would overflow.
  for (int64_t n : {int64_t{0}, int64_t{-5}, int64_t{7}, INT64_MAX, INT64_MIN})
    EXPECT_EQ(texttoint(inttotext(n)), n);
  EXPECT_EQ(inttotext(-5), Text("-5"));
  EXPECT_EQ(inttotext(0), Text("0"));
  EXPECT_EQ(inttotext(INT64_MIN), Text("-9223372036854775808"));
}
