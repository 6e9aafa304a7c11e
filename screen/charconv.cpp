// Character code conversion between Unicode and the screen's 8-bit set.
// The replacement table is sorted by code point and searched by bisection.
#include "screen/charconv.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <vector>

#include "tools/codetable.h"
#include "tools/diag.h"
#include "tools/strings.h"
#include "tools/text.h"

namespace tav {

std::u32string t_Utf8Scalars(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(utf8decode(text, i));
  return out;
}

namespace {

// Canonical composition, so that a letter and its combining mark (as file
// systems hand names over) become the one precomposed character.
std::string toNFC(const std::string& text) {
  if (text.empty()) return text;
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&err);
  if (U_FAILURE(err)) return text;
  int32_t len16 = 0;
  u_strFromUTF8WithSub(nullptr, 0, &len16, text.data(), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &err);
  err = U_ZERO_ERROR;
  std::vector<UChar> src(static_cast<std::size_t>(len16) + 1);
  u_strFromUTF8WithSub(src.data(), len16 + 1, &len16, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return text;
  int32_t cap = len16 * 3 + 16;
  std::vector<UChar> dst(static_cast<std::size_t>(cap));
  int32_t dlen = unorm2_normalize(nfc, src.data(), len16, dst.data(), cap, &err);
  if (U_FAILURE(err)) return text;
  int32_t len8 = 0;
  err = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &len8, dst.data(), dlen, &err);
  err = U_ZERO_ERROR;
  std::string out(static_cast<std::size_t>(len8), '\0');
  u_strToUTF8(out.data(), len8, &len8, dst.data(), dlen, &err);
  return U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING ? text : out;
}

struct Replacement {
  char32_t unicode;
  const char* text;  // used when not null
  unsigned code;     // otherwise this screen code
};

// Characters above U+00FF that the font does not draw, shown by a
// look-alike; the ones it draws have their code in the one table
// (charactercode). Sorted by code point.
constexpr std::array<Replacement, 15> kReplacements{{
    {0x0152, "Oe", 0}, {0x0153, "oe", 0}, {0x02DA, nullptr, 176}, {0x03BC, nullptr, 181},
    {0x2013, "-", 0}, {0x2014, nullptr, 154}, {0x2018, nullptr, 96},
    {0x2019, nullptr, 180}, {0x201A, nullptr, 180}, {0x201C, nullptr, 34},
    {0x201D, nullptr, 34}, {0x201E, nullptr, 34}, {0x2039, "<", 0}, {0x203A, ">", 0},
    {0xFFFFFFFF, nullptr, 0}}};

const Replacement* findReplacement(char32_t u) {
  auto it = std::lower_bound(kReplacements.begin(), kReplacements.end() - 1, u,
                             [](const Replacement& r, char32_t v) { return r.unicode < v; });
  return it != kReplacements.end() - 1 && it->unicode == u ? &*it : nullptr;
}

}  // namespace

uint8_t t_ScreenCode(char32_t c) {
  const int64_t code = charactercode(c);
  return code >= 0 ? static_cast<uint8_t>(code) : t_NoCodeMark;
}

namespace {

// The characters (grapheme clusters) of a text after canonical composition,
// each as its scalars, handed to `each` in order.
template <typename Each>
void forEachCharacter(const std::string& text, Each each) {
  const std::string composed = toNFC(text);
  const std::vector<std::size_t> starts = characterstarts(composed);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : composed.size();
    each(t_Utf8Scalars(composed.substr(starts[i], end - starts[i])));
  }
}

// A character of more than one scalar that shows as one cell: not CR LF
// (two control codes), but a letter whose mark did not compose onto it.
bool oneMarkedCharacter(const std::u32string& scalars) {
  return scalars.size() > 1 &&
         !std::all_of(scalars.begin(), scalars.end(), [](char32_t u) { return u < 0x80; });
}

}  // namespace

Text t_ScreenText(const std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](char b) { return static_cast<uint8_t>(b) < 0x80; }))
    return Text(text);
  Text codes;
  codes.Elements.reserve(text.size());
  forEachCharacter(text, [&codes](const std::u32string& scalars) {
    if (oneMarkedCharacter(scalars)) codes.Elements.push_back(static_cast<char>(t_NoCodeMark));
    else
      for (char32_t u : scalars) codes.Elements.push_back(static_cast<char>(t_ScreenCode(u)));
  });
  return codes;
}

bool t_CodeShowsLatin1(int64_t code) {
  return code == 160 || (code > 160 && code <= 255 && fontcharacter(code) == static_cast<char32_t>(code));
}

std::pair<std::string, bool> t_ConvertUniCode(const std::string& text, bool report) {
  std::string out;
  bool missing = false;
  // A character without a code: the mark of a missing character, and a line.
  auto mark = [&](const std::u32string& scalars) {
    utf8append(out, t_NoCodeMark);
    if (report) {
      std::string ch;
      for (char32_t u : scalars) utf8append(ch, u);
      printparts("t_ConvertUniCode: Missing Unicode ", ch, " = ", static_cast<uint64_t>(scalars.front()));
    }
    missing = true;
  };
  forEachCharacter(text, [&](const std::u32string& scalars) {
    if (oneMarkedCharacter(scalars)) {
      mark(scalars);
      return;
    }
    for (char32_t u : scalars) {
      if (u == 10) {
        out.push_back('\r');
      } else if (u == 0xC6) {
        out += "Ae";
      } else if (u == 0xE6) {
        out += "ae";
      } else if (u == 0xD8) {
        out += "0";
      } else if (const Replacement* r = charactercode(u) < 0 ? findReplacement(u) : nullptr) {
        // A host name's look-alike of a character without a code.
        if (r->text) out += r->text;
        else utf8append(out, r->code);
      } else if (const uint8_t code = t_ScreenCode(u); code != t_NoCodeMark || u == t_NoCodeMark) {
        // Every other character as a text shows it (t_ScreenText).
        utf8append(out, code);
      } else {
        mark(std::u32string(1, u));  // å and ½ as well, which the font cannot draw
      }
    }
  });
  return {out, missing};
}

std::string t_ConvertScreenText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : t_Utf8Scalars(text)) {
    switch (c) {
      case 127: case 129: out += '#'; break;
      case 128: out += '*'; break;
      case 130: out += '<'; break;
      case 131: case 159: out += '='; break;
      case 132: out += '>'; break;
      case 133: out += 'O'; break;
      case 134: case 135: case 136: case 137: case 158: out += '+'; break;
      case 138: case 139: case 156: case 157: out += '|'; break;
      case 140: case 141: case 154: case 155: out += '-'; break;
      case 160: utf8append(out, 0x02FD); break;
      default:
        if (c >= 142 && c <= 153) out += '+';
        // From 161 on each code the character the font shows (164 €, 229
        // ⁷), as a text's file, printout and copy hold it.
        else utf8append(out, c <= 255 ? codecharacter(c) : c);
    }
  }
  return out;
}

}  // namespace tav
