// Case, trimming, alignment, sorting and the ruler on Text.
#include "tools/textcase.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <climits>

#include "tools/codetable.h"
#include "tools/strings.h"

namespace tav {

namespace {

// A Latin-1 letter only where the code is that letter (the one code table):
// 240 is π, not ð, and has no capital.
constexpr bool issmall(uint8_t b) {
  return ((b >= 97 && b <= 122) || (b >= 224 && b <= 228) || (b >= 231 && b <= 246) || (b >= 249 && b <= 252)) &&
         codecharacter(b) == b;
}
constexpr bool iscapital(uint8_t b) { return b >= 33 && issmall(static_cast<uint8_t>(b + 32)); }
// issmall of every byte, and 223 (ß) marked too: the bytes uppertext changes.
constexpr std::array<bool, 256> raisable = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = b == 223 || issmall(static_cast<uint8_t>(b));
  return t;
}();
constexpr bool isletter(uint8_t b) { return issmall(b) || iscapital(b); }

static_assert(iscapital('A') && iscapital(196) && !iscapital(197) && !iscapital(215));
static_assert(!isletter(223) && !isletter(229) && !isletter(247) && !isletter(255));
static_assert(!isletter(240) && !isletter(208));

// The escape of `length` bytes at byte i, standing for letter c, rewritten
// as its title case (ł as Ł, ǆ as ǅ). A letter whose title case is itself,
// or would need another number of bytes (ı as I, a code of the 8-bit set),
// stays as it is: the text keeps its length, as for the other letters.
void capitalizeescape(std::string& bytes, std::size_t i, std::size_t length, char32_t c) {
  const char32_t title = static_cast<char32_t>(u_totitle(static_cast<UChar32>(c)));
  if (title == c || title <= 0xFF || (title > 0xFFFF) != (length == 12)) return;
  auto write = [&](std::size_t at, uint32_t unit) {
    for (std::size_t k = 0; k < 4; ++k) bytes[at + 1 + k] = static_cast<char>(hexdigits[(unit >> (12 - 4 * k)) & 0xF]);
  };
  if (length == 6) {
    write(i, title);
  } else {
    write(i, 0xD800 + ((title - 0x10000) >> 10));
    write(i + 6, 0xDC00 + ((title - 0x10000) & 0x3FF));
  }
}

// The Hoare quicksort whose order the system shows: the pivot value is taken
// once from index first + (last - first + 1) / 2 - 1.
template <typename T, typename Before>
void quicksort(std::vector<T>& a, int64_t first, int64_t last, const Before& before) {
  const T p = a[static_cast<std::size_t>(first + (last - first + 1) / 2 - 1)];
  int64_t i = first, j = last;
  for (;;) {
    while (before(a[static_cast<std::size_t>(i)], p)) ++i;
    while (before(p, a[static_cast<std::size_t>(j)])) --j;
    if (j < i) break;
    std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
    ++i;
    --j;
    if (j < i) break;
  }
  if (first < j) quicksort(a, first, j, before);
  if (i < last) quicksort(a, i, last, before);
}

// A range within the array, or false when there is nothing to sort.
template <typename T>
bool clamprange(const std::vector<T>& a, int64_t& first, int64_t& last) {
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, static_cast<int64_t>(a.size()) - 1);
  return first < last;
}

}  // namespace

Text uppertext(const Text& t) {
  // Mnemonics and names are mostly upper case already: one copy, changed in
  // place, and only an ß (which becomes two letters) takes the longer way.
  Text out = t;
  for (std::size_t i = 0; i < out.Elements.size(); ++i) {
    const uint8_t b = out.at0(i);
    if (b == 223) {
      std::string tail;
      tail.reserve(out.Elements.size() - i + 8);
      for (std::size_t k = i; k < t.Elements.size(); ++k) {
        const uint8_t c = t.at0(k);
        if (c == 223) tail += "SS";
        else tail.push_back(static_cast<char>(issmall(c) ? c - 32 : c));
      }
      out.Elements.resize(i);
      out.Elements += tail;
      break;
    }
    if (issmall(b)) out.Elements[i] = static_cast<char>(b - 32);
  }
  return out;
}

bool isuppertext(const Text& t) {
  for (const char c : t.Elements)
    if (raisable[static_cast<uint8_t>(c)]) return false;
  return true;
}

Text lowertext(const Text& t) {
  Text out = t;
  for (char& c : out.Elements) {
    uint8_t b = static_cast<uint8_t>(c);
    if (iscapital(b)) c = static_cast<char>(b + 32);
  }
  return out;
}

Text capitalizetext(const Text& t) {
  Text out = t;
  std::string& bytes = out.Elements;
  bool wordstart = true;
  for (std::size_t i = 0; i < bytes.size();) {
    // A character beyond the 8-bit set is a letter when Unicode says so
    // (general category L): "ł" in "wrocław" is inside the word. A
    // combining mark (M) belongs to the character before it, so it leaves
    // the word as it was: the accent of a decomposed "ü" in "müller" ends
    // nothing.
    char32_t c;
    if (const std::size_t n = textescapeat(bytes, i, c); n != 0) {
      const uint32_t category = U_GET_GC_MASK(static_cast<UChar32>(c));
      if ((category & U_GC_M_MASK) != 0) {
        i += n;
        continue;
      }
      const bool letter = (category & U_GC_L_MASK) != 0;
      if (wordstart && letter) capitalizeescape(bytes, i, n, c);
      wordstart = !letter;
      i += n;
      continue;
    }
    // A byte is the character the screen shows at its code, inside a word
    // when Unicode says it is a letter, as for the escapes: ≤ ⁷ ∑ ∞ end a
    // word, and a letter without a capital in the 8-bit set (ß in
    // "straße", π) keeps its case and goes on with the word all the same.
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (wordstart && issmall(b)) bytes[i] = static_cast<char>(b - 32);
    wordstart = (U_GET_GC_MASK(static_cast<UChar32>(codecharacter(b))) & U_GC_L_MASK) == 0;
    ++i;
  }
  return out;
}

Text trimtext(const Text& t) {
  std::size_t a = t.Elements.find_first_not_of(' ');
  if (a == std::string::npos) return Text();
  std::size_t e = t.Elements.find_last_not_of(' ');
  return Text(t.Elements.substr(a, e - a + 1));
}

Text compacttext(const Text& t) {
  Text trimmed = trimtext(t);
  std::string out;
  out.reserve(trimmed.Elements.size());
  for (char c : trimmed.Elements)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out.push_back(c);
  return Text(std::move(out));
}

Text centertext(const Text& t, int64_t width) {
  Text trimmed = trimtext(t);
  if (trimmed.size() >= width) return trimmed;
  return concattext(spacetext((width - trimmed.size()) / 2), trimmed);
}

Text rightaligntext(const Text& t, int64_t width) {
  Text trimmed = trimtext(t);
  if (trimmed.size() >= width) return trimmed;
  return concattext(spacetext(width - trimmed.size()), trimmed);
}

Text padcentertext(const Text& t, int64_t width, uint8_t fill) {
  if (t.size() >= width) return t;
  int64_t before = (width - t.size()) / 2;
  int64_t after = width - t.size() - before;
  return concattext(concattext(filltext(fill, before), t), filltext(fill, after));
}

Text spacetext(int64_t n) { return filltext(' ', n); }

Text repeattext(const Text& t, int64_t n) {
  if (n <= 0 || t.empty()) return Text();
  std::string out;
  out.reserve(t.Elements.size() * static_cast<std::size_t>(n));
  for (int64_t k = 0; k < n; ++k) out += t.Elements;
  return Text(std::move(out));
}

std::vector<Text> sorttext(const std::vector<Text>& items, bool ascending) {
  std::vector<Text> copy = items;
  int64_t last = static_cast<int64_t>(copy.size()) - 1;
  if (ascending)
    sorttextascending(0, last, copy);
  else
    sorttextdescending(0, last, copy);
  return copy;
}

void sorttextascending(int64_t first, int64_t last, std::vector<Text>& items) {
  if (!clamprange(items, first, last)) return;
  quicksort(items, first, last,
            [](const Text& x, const Text& y) { return comparetext(x, y) == -1; });
}

void sorttextdescending(int64_t first, int64_t last, std::vector<Text>& items) {
  if (!clamprange(items, first, last)) return;
  quicksort(items, first, last,
            [](const Text& x, const Text& y) { return comparetext(x, y) == 1; });
}

void sortstringsnocase(int64_t first, int64_t last, std::vector<std::string>& items) {
  if (!clamprange(items, first, last)) return;
  // Each string travels with its key.
  struct Keyed {
    std::string key;
    std::string item;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<std::size_t>(last - first + 1));
  for (int64_t k = first; k <= last; ++k) {
    std::string& s = items[static_cast<std::size_t>(k)];
    keyed.push_back(Keyed{nocasekey(s), std::move(s)});
  }
  quicksort(keyed, 0, static_cast<int64_t>(keyed.size()) - 1,
            [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
  for (int64_t k = first; k <= last; ++k)
    items[static_cast<std::size_t>(k)] = std::move(keyed[static_cast<std::size_t>(k - first)].item);
}

std::string nocasekey(std::string_view s) { return canonicalform(lowercasestring(s)); }

std::string composedform(std::string_view s) {
  static const icu::Normalizer2* const nfc = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* got = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? got : nullptr;
  }();
  if (!nfc || s.size() > static_cast<std::size_t>(INT32_MAX)) return std::string();
  // fromUTF8 reads a byte that is no UTF-8 as U+FFFD.
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString composed =
      nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size()))), status);
  std::string out;
  if (U_SUCCESS(status)) composed.toUTF8String(out);
  return out;
}

std::string rulerstring(int64_t width, bool widenumbers, bool ends) {
  static const std::string pattern = "....!....";
  std::string raw;
  // Groups up to width / 10 + 1; those past the width would be cut off again.
  int64_t groups = width / 10 + 1;
  for (int64_t k = 1; k <= groups && static_cast<int64_t>(raw.size()) < width; ++k) {
    std::string number = inttotext(k).Elements;
    if (widenumbers && k > 9) {
      std::size_t keep = number.size() < 10 ? 10 - number.size() : 0;
      raw += pattern.substr(0, keep) + number;
    } else {
      raw += pattern + number.back();
    }
  }
  if (!ends) return width < 1 ? std::string() : raw.substr(0, static_cast<std::size_t>(width));
  std::string inner = width < 3 ? std::string() : mid(raw, 2, width - 2);
  if (width % 10 == 0 && !inner.empty() && static_cast<uint8_t>(inner.back()) > 47)
    inner.back() = '.';
  return "L" + inner + "R";
}

}  // namespace tav
