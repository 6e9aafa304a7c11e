// A document's text in its plain files' form; see filetext.h.
#include "tools/filetext.h"

#include "tools/codetable.h"

namespace tav {

namespace {

// The first code from 161 up: below it codes and escapes (all ASCII) read
// as texttostring reads them.
constexpr uint8_t kFirstFontCode = 161;

// ESC, the four upper-case hex digits of v, GS.
void appendescape(std::string& out, char32_t v) {
  out.push_back('\x1B');
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(static_cast<char>(hexdigits[(v >> shift) & 15]));
  out.push_back('\x1D');
}

}  // namespace

void appendtextfilestring(std::string& out, std::string_view b) {
  std::size_t i = 0;
  while (i < b.size()) {
    std::size_t j = i;
    while (j < b.size() && static_cast<uint8_t>(b[j]) < kFirstFontCode) ++j;
    if (j > i) {
      appendtexttostring(out, b.substr(i, j - i));
      i = j;
      continue;
    }
    utf8append(out, codecharacter(static_cast<uint8_t>(b[i])));
    ++i;
  }
}

std::string textfilestring(const Text& t) {
  if (isplainasciitext(t)) return t.Elements;
  std::string out;
  out.reserve(t.Elements.size() + texthighbytes(t.Elements) * 2);
  appendtextfilestring(out, t.Elements);
  return out;
}

Text filestringtext(std::string_view s, bool escape) {
  if (texthighbytes(s) == 0) return Text(s);
  Text t;
  t.Elements.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t c = utf8decode(s, i);
    const int64_t code = charactercode(c);
    if (code >= 0) t.Elements.push_back(static_cast<char>(code));
    else if (!escape) t.Elements.push_back('\x7F');
    else if (c <= 0xFFFF) appendescape(t.Elements, c);
    else {
      // Four hex digits hold 16 bits: the surrogate pair keeps the
      // character whole.
      appendescape(t.Elements, 0xD800 + ((c - 0x10000) >> 10));
      appendescape(t.Elements, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return t;
}

}  // namespace tav
