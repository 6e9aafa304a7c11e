// The one code table and the file form of a text built on it: every code
// 0-255 against the font's committed table and against the list of the
// characters that differ from Latin-1, written out here by hand.
#include "tools/codetable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tools/filetext.h"
#include "tools/text.h"

namespace tav {
namespace {

// The 22 codes at which the font draws a character in earnest other than
// Latin-1's, and the Latin-1 character the code stood for in files before.
struct FontRow {
  int code;
  const char* font;
  const char* latin1;
};
const std::vector<FontRow> kFontRows = {
    {161, "∈", "¡"}, {168, "™", "¨"}, {170, "⁴", "ª"}, {173, "≠", "\u00ad"}, {184, "•", "¸"},
    {186, "⁶", "º"}, {188, "⁹", "¼"}, {189, "†", "½"}, {191, "…", "¿"}, {197, "≤", "Å"},
    {198, "≥", "Æ"}, {208, "∏", "Ð"}, {215, "⁵", "×"}, {216, "⁰", "Ø"}, {221, "∑", "Ý"},
    {222, "∫", "Þ"}, {229, "⁷", "å"}, {230, "⁸", "æ"}, {240, "π", "ð"}, {253, "√", "ý"},
    {254, "∆", "þ"}, {255, "∞", "ÿ"},
};

char32_t scalar(const std::string& utf8) {
  std::size_t i = 0;
  return utf8decode(utf8, i);
}

// The text a code stands for, by the hand-written list: the font's
// character at the 22 codes, € at 164, else Latin-1's character (controls,
// line glyphs, the no-break space and the look-alike codes 176 180 181).
std::string expectedCharacter(int code) {
  for (const FontRow& r : kFontRows)
    if (r.code == code) return r.font;
  if (code == 164) return "€";
  std::string s;
  utf8append(s, static_cast<char32_t>(code));
  return s;
}

// The committed table of the font: code -> character, from its U+ column.
std::map<int, char32_t> fontTable() {
  std::ifstream in(std::string(TAVOLIA_SOURCE_DIR) + "/resources/fontgen/charmap.txt");
  std::map<int, char32_t> table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t u = line.find("U+");
    if (u == std::string::npos) continue;
    table[std::stoi(line)] = static_cast<char32_t>(std::stoul(line.substr(u + 2), nullptr, 16));
  }
  return table;
}

TEST(CodeTable, EachCodeFrom161IsTheCharacterTheCommittedFontDraws) {
  const std::map<int, char32_t> font = fontTable();
  ASSERT_EQ(font.size(), 94u + 95u);  // 33-126 and 161-255
  for (int code = 161; code <= 255; ++code) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(font.count(code));
    EXPECT_EQ(fontcharacter(code), font.at(code));
    // In a text the code is that character, but at the look-alike codes.
    const bool lookAlike = code == 176 || code == 180 || code == 181;
    EXPECT_EQ(codecharacter(code), lookAlike ? static_cast<char32_t>(code) : font.at(code));
  }
}

TEST(CodeTable, EveryCodeIsOneCharacterBothWays) {
  for (int code = 0; code <= 255; ++code) {
    SCOPED_TRACE(code);
    const std::string c = expectedCharacter(code);
    EXPECT_EQ(codecharacter(code), scalar(c));
    EXPECT_EQ(charactercode(scalar(c)), code);
    EXPECT_EQ(programcharactercode(scalar(c)), code);
    EXPECT_EQ(programcodecharacter(code), code == 154 ? U'–' : scalar(c));
    // The file form of the code, and back.
    const Text one(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(textfilestring(one), c);
    EXPECT_EQ(filestringtext(c, true), one);
  }
}

TEST(CodeTable, Latin1CharactersTheFontCannotDrawHaveNoCode) {
  for (const FontRow& r : kFontRows) {
    SCOPED_TRACE(r.code);
    const char32_t c = scalar(r.latin1);
    EXPECT_EQ(charactercode(c), -1);
    EXPECT_EQ(programcharactercode(c), -1);
    std::string escape = "\x1B" + std::string(4, '0') + "\x1D";
    static const char* const kHex = "0123456789ABCDEF";
    escape[3] = kHex[c >> 4];
    escape[4] = kHex[c & 15];
    EXPECT_EQ(filestringtext(r.latin1, true).Elements, escape);
    EXPECT_EQ(filestringtext(r.latin1, false).Elements, "\x7F");
    EXPECT_EQ(textfilestring(Text(escape)), r.latin1);
  }
}

// Characters beyond U+00FF: the font's own have their codes, the others
// none; a running program also gets the long dash – as 154, and ¤ reads
// as the 164 the font draws as €.
TEST(CodeTable, CharactersBeyondLatin1) {
  const struct {
    const char* character;
    int code;
    int programCode;
  } rows[] = {
      {"€", 164, 164}, {"…", 191, 191}, {"•", 184, 184}, {"†", 189, 189}, {"≠", 173, 173},
      {"⁷", 229, 229}, {"π", 240, 240}, {"¤", 164, 164}, {"–", -1, 154},  {"—", -1, -1},
      {"‚", -1, -1},   {"Ω", -1, -1},   {"∂", -1, -1},   {"’", -1, -1},   {"˚", -1, -1},
      {"μ", -1, -1},   {"😀", -1, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.character);
    EXPECT_EQ(charactercode(scalar(r.character)), r.code);
    EXPECT_EQ(programcharactercode(scalar(r.character)), r.programCode);
  }
}

TEST(FileText, TextsConvertWholeWithEscapesAndPlainRuns) {
  const std::string file = "Rezept: ½ kg, 3 × 4, Håkan ⁷ … π ≤ ™ † € ∂ 😀 ° µ";
  const Text text = filestringtext(file, true);
  EXPECT_EQ(text.Elements,
            "Rezept: \x1B" "00BD\x1D kg, 3 \x1B" "00D7\x1D 4, H\x1B" "00E5\x1Dkan \xE5 \xBF \xF0 \xC5 \xA8 \xBD \xA4 "
            "\x1B" "2202\x1D \x1B" "D83D\x1D\x1B" "DE00\x1D \xB0 \xB5");
  EXPECT_EQ(textfilestring(text), file);
  std::string appended = "x";
  appendtextfilestring(appended, text.Elements);
  EXPECT_EQ(appended, "x" + file);
  EXPECT_EQ(filestringtext("plain", true).Elements, "plain");
  EXPECT_EQ(textfilestring(Text("plain")), "plain");
}

}  // namespace
}  // namespace tav
