// Character code conversion between Unicode and the screen's 8-bit set.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "screen/charconv.h"
#include "tools/diag.h"

using namespace tav;

namespace {
// The UTF-8 of characters U+0000-U+00FF given as codes.
std::string codes(std::initializer_list<unsigned> cs) {
  std::string s;
  for (unsigned c : cs) utf8append(s, c);
  return s;
}
}  // namespace

TEST(ConvertUniCode, MapsTextToScreenCodes) {
  struct Row {
    std::string in;
    std::string out;
  };
  const std::vector<Row> rows = {
      {"", ""},
      {"a\xCC\x88", codes({228})},                      // decomposed ä composes
      {"eins\nzwei", "eins\rzwei"},                     // line feed becomes CR
      {"\xC3\x86sop", "Aesop"},                         // Æ
      {"\xC3\x98rsted", "0rsted"},                      // Ø becomes the digit zero
      {"\xC3\xA6", "ae"},
      {"\xC5\x92\xC5\x93", "Oeoe"},                     // Œ œ
      {"\xE2\x82\xAC", codes({164})},                   // €
      {"\xE2\x80\x9E" "x" "\xE2\x80\x9C", "\"x\""},     // „x“
      {"\xE2\x80\x93\xE2\x80\x94", codes({'-', 154})},  // – —
      {"\xE2\x80\x98\xE2\x80\x99", codes({96, 180})},
      {"\xE2\x80\xB9\xE2\x80\xBA", "<>"},
      {"\xE2\x89\xA5\xE2\x89\xA4", codes({198, 197})},
      {"\xC2\xB5\xCE\xBC", codes({181, 181})},          // micro sign and Greek mu
  };
  for (const auto& r : rows) {
    CaptureOutput cap;
    auto [out, missing] = t_ConvertUniCode(r.in);
    EXPECT_EQ(out, r.out) << r.in;
    EXPECT_FALSE(missing) << r.in;
    EXPECT_EQ(cap.text(), "") << r.in;
  }
}

TEST(ConvertUniCode, SuperscriptDigitsBecomeTheKeypadOptionCodes) {
  auto [out, missing] = t_ConvertUniCode(
      "\xE2\x81\xB0\xC2\xB9\xC2\xB2\xC2\xB3\xE2\x81\xB4\xE2\x81\xB5\xE2\x81\xB6\xE2\x81\xB7"
      "\xE2\x81\xB8\xE2\x81\xB9");
  EXPECT_EQ(out, codes({216, 185, 178, 179, 170, 215, 186, 229, 230, 188}));
  EXPECT_FALSE(missing);
}

TEST(ConvertUniCode, ACharacterWithoutCodeBecomesDeleteAndIsReported) {
  CaptureOutput cap;
  auto [out, missing] = t_ConvertUniCode("x\xE2\x88\x82y");  // ∂
  EXPECT_EQ(out, codes({'x', 127, 'y'}));
  EXPECT_TRUE(missing);
  EXPECT_EQ(cap.lines(), std::vector<std::string>{"t_ConvertUniCode: Missing Unicode \xE2\x88\x82 = 8706"});
}

// A name's Latin-1 character that the font cannot draw shows as the mark
// of a missing character (Æ æ Ø as their letters), one column each, so a
// catalog's columns stay in line.
TEST(ConvertUniCode, Latin1CharactersTheFontCannotDrawBecomeTheMark) {
  CaptureOutput cap;
  auto [out, missing] = t_ConvertUniCode("Håkan¿ ½×ðÅ Æbleskiver æ Ørsted ⁷ …");
  EXPECT_EQ(out, codes({'H', 127, 'k', 'a', 'n', 127, ' ', 127, 127, 127, 127, ' ', 'A', 'e', 'b', 'l', 'e', 's',
                        'k', 'i', 'v', 'e', 'r', ' ', 'a', 'e', ' ', '0', 'r', 's', 't', 'e', 'd', ' ', 229, ' ', 191}));
  EXPECT_TRUE(missing);
  ASSERT_FALSE(cap.lines().empty());
  EXPECT_EQ(cap.lines().front(), "t_ConvertUniCode: Missing Unicode å = 229");
}

TEST(ConvertScreenText, GraphicGlyphsBecomeLookAlikes) {
  struct Row {
    unsigned code;
    std::string out;
  };
  const std::vector<Row> rows = {
      {127, "#"}, {129, "#"}, {128, "*"}, {130, "<"}, {131, "="}, {132, ">"}, {133, "O"},
      {134, "+"}, {137, "+"}, {138, "|"}, {139, "|"}, {140, "-"}, {141, "-"}, {142, "+"},
      {153, "+"}, {154, "-"}, {155, "-"}, {156, "|"}, {157, "|"}, {158, "+"}, {159, "="},
      {160, "\xCB\xBD"}, {164, "\xE2\x82\xAC"},
      // The font's characters beyond Latin-1, as the document's file holds them.
      {161, "∈"}, {168, "™"}, {170, "⁴"}, {173, "≠"}, {184, "•"}, {186, "⁶"}, {188, "⁹"},
      {189, "†"}, {191, "…"}, {197, "≤"}, {198, "≥"}, {208, "∏"}, {215, "⁵"}, {216, "⁰"},
      {221, "∑"}, {222, "∫"}, {229, "⁷"}, {230, "⁸"}, {240, "π"}, {253, "√"}, {254, "∆"},
      {255, "∞"},
  };
  for (const auto& r : rows) EXPECT_EQ(t_ConvertScreenText(codes({r.code})), r.out) << r.code;
  std::string keep;
  for (unsigned c = 0; c <= 126; ++c) utf8append(keep, c);
  for (unsigned c = 161; c <= 255; ++c) {
    bool listed = false;
    for (const auto& r : rows) listed = listed || r.code == c;
    if (!listed) utf8append(keep, c);
  }
  EXPECT_EQ(t_ConvertScreenText(keep), keep);
  EXPECT_EQ(t_ConvertScreenText(codes({140, 140, 140})), "---");
}

// The codes 160-255 where the font draws a glyph beyond Latin-1 (the euro
// sign, the ellipsis, the right quote, ∈, ≠) show no Latin-1 character;
// the others (163 £) do; no code outside 160-255 does.
TEST(CodeShowsLatin1, OnlyWhereTheFontDrawsTheLatin1Character) {
  for (const int64_t code : {163, 162, 165, 196, 250, 252}) EXPECT_TRUE(t_CodeShowsLatin1(code)) << code;
  for (const int64_t code : {164, 191, 180, 161, 173, 255, 154, 65, 0, 256, -1})
    EXPECT_FALSE(t_CodeShowsLatin1(code)) << code;
}

namespace tav {
namespace {

}  // namespace
}  // namespace tav
