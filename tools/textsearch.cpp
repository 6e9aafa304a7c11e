// Byte searches and splitting of Text lines.
#include "tools/textsearch.h"

#include <algorithm>

#include "tools/diag.h"

namespace tav {

namespace {
// A quote flips the quoted state and has no escape form, so a doubled quote inside a string closes
// and reopens it.
constexpr char QUOTE = '"';

// Does t hold needle at byte index i (0-based)?
bool matchesat(std::string_view t, std::size_t i, std::string_view needle) {
  // The first test keeps the unsigned subtraction from wrapping when i lies past the end. An empty
  // needle matches at every i up to the length.
  return i <= t.size() && t.size() - i >= needle.size() &&
         t.compare(i, needle.size(), needle) == 0;
}

Text slice(const Text& t, std::size_t from, std::size_t count) {
  // substr throws when its start is past the end, hence the min; it cuts an oversized count by
  // itself.
  return Text(t.Elements.substr(std::min(from, t.Elements.size()), count));
}

// Pieces between separators: a separator at the very end adds no piece.
template <typename IsSeparator>
std::vector<Text> splitat(const Text& t, IsSeparator issep) {
  std::vector<Text> out;
  const std::string& b = t.Elements;
  std::size_t i = 0;
  while (i < b.size()) {
    std::size_t e = i;
    while (e < b.size() && !issep(b[e])) ++e;
    out.push_back(Text(b.substr(i, e - i)));
    // For "a," this sets i to 2, the length, so the loop ends without a last empty piece; ","
    // alone still gives one empty piece.
    i = e + 1;  // past the end when no separator was found, or at the end
  }
  return out;
}
}  // namespace

int64_t position(const Text& t, const Text& search, int64_t start) {
  if (start < 1) {
    printparts("position: Startposition must be >= 1 (", textstring(search), ")");
    return 0;
  }
  if (search.empty() || start > t.size()) return 0;
  std::size_t p = t.Elements.find(search.Elements, static_cast<std::size_t>(start - 1));
  return p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}

int64_t positionunquoted(const Text& t, const Text& search, int64_t start) {
  if (start < 1) {
    printstring("position: Startposition must be >= 1");
    return 0;
  }
  if (t.size() < search.size()) return 0;
  const std::string& b = t.Elements;
  bool quoted = false;
  // The last start at which search still fits: 6 bytes and a search of 2 give 5.
  int64_t last = t.size() - search.size() + 1;
  for (int64_t i = start; i <= last; ++i) {
    std::size_t k = static_cast<std::size_t>(i - 1);
    // Flipped before the match test, so an opening quote already counts as inside and a closing
    // one as outside.
    if (b[k] == QUOTE) quoted = !quoted;
    if (!search.empty() && !quoted && matchesat(b, k, search.Elements)) return i;
  }
  return 0;
}

Text midtext(const Text& t, int64_t start, int64_t count) {
  if (count <= 0) return Text();
  // A start below 1 acts as 1 and does not shorten the count.
  if (start < 2) return lefttext(t, count);
  if (start > t.size()) return Text();
  return slice(t, static_cast<std::size_t>(start - 1),
               static_cast<std::size_t>(std::min(count, t.size())));
}

Text midtextfrom(const Text& t, int64_t start) {
  if (start < 2) return t;
  if (start > t.size()) return Text();
  return slice(t, static_cast<std::size_t>(start - 1), std::string::npos);
}

Text lefttext(const Text& t, int64_t n) {
  if (n <= 0) return Text();
  if (n >= t.size()) return t;
  return slice(t, 0, static_cast<std::size_t>(n));
}

Text righttext(const Text& t, int64_t n) {
  if (n <= 0) return Text();
  if (n >= t.size()) return t;
  return slice(t, static_cast<std::size_t>(t.size() - n), std::string::npos);
}

Text chartext(int64_t code) {
  if (code < 0) return Text();
  return Text(std::string(1, static_cast<char>(code & 0xFF)));
}

Text replacetext(const Text& source, const Text& search, const Text& replacement,
                 int64_t start, bool all) {
  int64_t p = position(source, search, start);
  // This also catches an empty search, which would keep the loop below from advancing.
  if (p == 0) return source;
  const std::string& b = source.Elements;
  std::size_t from = static_cast<std::size_t>(p - 1);
  std::string out = b.substr(0, from);
  std::size_t k = from;
  while (k != std::string::npos) {
    out.append(b, from, k - from);
    out.append(replacement.Elements);
    // The scan goes on behind the match in the source, so matches never overlap and replacements
    // are not searched again: "aa" to "b" in "aaa" gives "ba".
    from = k + search.Elements.size();
    if (!all) break;
    k = b.find(search.Elements, from);
  }
  out.append(b, from, std::string::npos);
  return Text(std::move(out));
}

// A position outside the text makes it one byte longer, without padding: position 10 in "abc" puts
// the byte fourth.
Text settextbyte(const Text& t, int64_t position, uint8_t byte) {
  Text out = t;
  if (position < 1) {
    out.Elements.insert(out.Elements.begin(), static_cast<char>(byte));
  } else if (position > t.size()) {
    appendbyte(byte, out);
  } else {
    out.Elements[static_cast<std::size_t>(position - 1)] = static_cast<char>(byte);
  }
  return out;
}

std::vector<Text> splittext(const Text& t, uint8_t separator) {
  // Compared as char, since a byte above 127 is negative where char is signed and would not equal
  // its uint8_t value.
  char sep = static_cast<char>(separator);
  return splitat(t, [sep](char c) { return c == sep; });
}

// CR LF counts as two ends, so "a\r\nb" gives a, an empty line and b.
std::vector<Text> splitlines(const Text& t) {
  return splitat(t, [](char c) { return c == '\r' || c == '\n'; });
}

std::vector<Text> insertlines(const std::vector<Text>& lines, const Text& t, int64_t index) {
  std::vector<Text> out = lines;
  std::vector<Text> added = splitlines(t);
  std::size_t at = static_cast<std::size_t>(std::clamp<int64_t>(index, 0, out.size()));
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  return out;
}

// Does not restore a final separator that splittext dropped: "a,b," comes back as "a,b".
Text jointext(const std::vector<Text>& pieces, uint8_t separator) {
  std::string out;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (k > 0) out.push_back(static_cast<char>(separator));
    out.append(pieces[k].Elements);
  }
  return Text(std::move(out));
}

// A separator at the very start also gives an empty first part; only the second part, then shorter
// than t, tells this from no match.
std::pair<Text, Text> splitunquoted(const Text& t, const Text& separator) {
  if (t.empty() || separator.empty()) return {Text(), t};
  const std::string& b = t.Elements;
  bool quoted = false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (b[i] == QUOTE) {
      quoted = !quoted;
      continue;
    }
    if (!quoted && matchesat(b, i, separator.Elements))
      return {Text(b.substr(0, i)), Text(b.substr(i + separator.Elements.size()))};
  }
  return {Text(), t};
}

// Depth counts the opens still unclosed. In "(a(b)c)d" it goes 1, 2, 1, 0 and the result is 7, the
// index of d.
std::size_t matchingend(std::string_view b, std::string_view o, std::string_view c) {
  if (o.empty() || c.empty()) return std::string_view::npos;
  // With the quote itself as open, quotes delimit and no longer hide anything.
  const bool quoteisopen = o.size() == 1 && o[0] == QUOTE;
  int64_t depth = 0;
  bool quoted = false;
  std::size_t i = 0;
  while (i < b.size()) {
    if (b[i] == QUOTE && !quoteisopen) {
      if (depth == 0) return std::string_view::npos;
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted) {
      ++i;
      continue;
    }
    bool isopen = matchesat(b, i, o);
    // When open and close are the same, a second one closes instead of nesting: "|a|b" gives 3.
    if (isopen && !(depth >= 1 && c == o)) {
      ++depth;
      i += o.size();
      continue;
    }
    if (matchesat(b, i, c)) {
      if (depth == 0) return std::string_view::npos;  // a close before any open
      --depth;
      i += c.size();
      if (depth == 0) return i;
      continue;
    }
    // Depth is 0 here only before the first open, so b does not begin with it.
    if (depth == 0) return std::string_view::npos;
    ++i;
  }
  return std::string_view::npos;
}

std::pair<Text, Text> splitatmatching(const Text& t, const Text& open, const Text& close) {
  if (open.empty()) return {Text(), t};
  const std::string& b = t.Elements;
  const std::string& o = open.Elements;
  // Without a close, a t that begins with open is all inside.
  if (close.empty()) return matchesat(b, 0, o) ? std::pair{t, Text()} : std::pair{Text(), t};
  std::size_t e = matchingend(b, o, close.Elements);
  if (e == std::string_view::npos) return {Text(), t};
  // e lies past at least one open and one close, so the length cannot wrap: for "(a(b)c)d" it is 7
  // - 1 - 1 = 5, giving "a(b)c" and "d".
  return {Text(b.substr(o.size(), e - close.Elements.size() - o.size())), Text(b.substr(e))};
}

}  // namespace tav
