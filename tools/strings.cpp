// Unicode string functions over grapheme clusters. ASCII text takes a fast
// path (every byte one character, except CR LF); anything else is split with
// ICU's character break iterator, one per thread, kept for reuse. Searches
// compare the canonical decompositions (NFD) of whole characters, so the
// result never starts or ends inside a user-perceived character.
#include "tools/strings.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tools/text.h"

namespace tav {

namespace {

bool isascii(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

// The length of the leading run of ASCII other than CR among the first
// `limit` bytes of s: every byte of it is one character, though the last may
// be extended by what follows. Eight bytes at a time while none is either.
std::size_t bytewiseprefix(std::string_view s, std::size_t limit) {
  constexpr uint64_t kHigh = 0x8080808080808080u, kOnes = 0x0101010101010101u;
  const std::size_t m = std::min(limit, s.size());
  std::size_t i = 0;
  for (; i + 8 <= m; i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    const uint64_t cr = w ^ (kOnes * '\r');  // a zero byte where w has a CR
    if ((w & kHigh) != 0 || ((cr - kOnes) & ~cr & kHigh) != 0) break;
  }
  while (i < m && static_cast<uint8_t>(s[i]) < 0x80 && s[i] != '\r') ++i;
  return i;
}

// One break iterator and UText per thread; opening them is the costly part.
struct IcuBreaker {
  UBreakIterator* iter = nullptr;
  UText* text = nullptr;
  IcuBreaker() {
    UErrorCode status = U_ZERO_ERROR;
    iter = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) iter = nullptr;
  }
  ~IcuBreaker() {
    if (iter) ubrk_close(iter);
    if (text) utext_close(text);
  }
  IcuBreaker(const IcuBreaker&) = delete;
  IcuBreaker& operator=(const IcuBreaker&) = delete;
};

IcuBreaker& breaker() {
  thread_local IcuBreaker b;
  return b;
}

// How the scalars below U+0800 (ASCII and the two-byte ones: Latin, Greek,
// Cyrillic, Armenian, Hebrew, Arabic, Syriac, Thaana, N'Ko) take part in
// grapheme clusters.
enum class Joining : uint8_t {
  none,     // a character of its own, or the base of one
  control,  // CR, LF and other controls: no mark extends them
  mark,     // extends the character before it (Grapheme_Cluster_Break Extend)
  ask,      // anything else (Prepend); ICU decides
};

struct JoiningRange {
  char16_t first, last;
  Joining joining;
};

// Everything below U+0800 whose Grapheme_Cluster_Break is not Other, as in
// the Unicode data of the ICU in use; a test holds every entry against it.
constexpr JoiningRange kJoiningRanges[] = {
    {0x0000, 0x001F, Joining::control}, {0x007F, 0x009F, Joining::control},
    {0x00AD, 0x00AD, Joining::control}, {0x0300, 0x036F, Joining::mark},
    {0x0483, 0x0489, Joining::mark},    {0x0591, 0x05BD, Joining::mark},
    {0x05BF, 0x05BF, Joining::mark},    {0x05C1, 0x05C2, Joining::mark},
    {0x05C4, 0x05C5, Joining::mark},    {0x05C7, 0x05C7, Joining::mark},
    {0x0600, 0x0605, Joining::ask},     {0x0610, 0x061A, Joining::mark},
    {0x061C, 0x061C, Joining::control}, {0x064B, 0x065F, Joining::mark},
    {0x0670, 0x0670, Joining::mark},    {0x06D6, 0x06DC, Joining::mark},
    {0x06DD, 0x06DD, Joining::ask},     {0x06DF, 0x06E4, Joining::mark},
    {0x06E7, 0x06E8, Joining::mark},    {0x06EA, 0x06ED, Joining::mark},
    {0x070F, 0x070F, Joining::ask},     {0x0711, 0x0711, Joining::mark},
    {0x0730, 0x074A, Joining::mark},    {0x07A6, 0x07B0, Joining::mark},
    {0x07EB, 0x07F3, Joining::mark},    {0x07FD, 0x07FD, Joining::mark},
};

constexpr std::array<Joining, 0x800> kJoining = [] {
  std::array<Joining, 0x800> t{};
  for (const JoiningRange& r : kJoiningRanges)
    for (char32_t c = r.first; c <= r.last; ++c) t[c] = r.joining;
  return t;
}();

// The well-formed scalar below U+0800 at s[i]: its code and length (1 or
// 2); length 0 for anything else (longer or ill-formed sequences).
struct ShortScalar {
  char32_t code;
  std::size_t size;
};

inline ShortScalar shortscalar(std::string_view s, std::size_t i) {
  const uint8_t b = static_cast<uint8_t>(s[i]);
  if (b < 0x80) return {b, 1};
  if (b >= 0xC2 && b <= 0xDF && i + 1 < s.size()) {
    const uint8_t t = static_cast<uint8_t>(s[i + 1]);
    if ((t & 0xC0) == 0x80) return {(static_cast<char32_t>(b & 0x1F) << 6) | (t & 0x3F), 2};
  }
  return {0, 0};
}

// The joining of the scalar at s[i] (i < s.size()) and its length.
inline Joining joiningat(std::string_view s, std::size_t i, std::size_t& size) {
  const ShortScalar c = shortscalar(s, i);
  size = c.size;
  return c.size == 0 ? Joining::ask : kJoining[c.code];
}

// Walks the character boundaries of a string from its start, or from a
// boundary known already: next() gives the byte offset after the following
// character, or npos at the end.
//
// Between two scalars below U+0800 that are neither marks nor prepended
// there is always a boundary, except inside CR LF: none of them is a Hangul
// jamo, a regional indicator, a ZWJ, a spacing mark or an Indic consonant,
// and © and ®, though pictographs, join only after a ZWJ. A base with marks
// of that range is one character up to the next such scalar. The walker
// steps over those cases itself; ICU decides wherever anything else is
// involved, from the last boundary on, so the result is ICU's own.
class ClusterWalker {
 public:
  explicit ClusterWalker(std::string_view s, std::size_t from = 0) : s_(s), pos_(from) {}
  ClusterWalker(const ClusterWalker&) = delete;
  ClusterWalker& operator=(const ClusterWalker&) = delete;

  std::size_t next() {
    if (pos_ + 1 < s_.size()) {  // the common case first: ASCII, no CR, before ASCII
      const uint8_t c = static_cast<uint8_t>(s_[pos_]), d = static_cast<uint8_t>(s_[pos_ + 1]);
      if ((c | d) < 0x80 && c != '\r') return ++pos_;
    }
    if (pos_ >= s_.size()) return std::string_view::npos;
    return pos_ = boundaryafter();
  }

 private:
  // The boundary after pos_ (< s_.size()) in all other cases.
  std::size_t boundaryafter() {
    std::size_t a = 0, b = 0;
    const Joining first = joiningat(s_, pos_, a);
    if (first == Joining::none || first == Joining::control) {
      const std::size_t q = pos_ + a;
      if (q == s_.size()) return q;
      const Joining second = joiningat(s_, q, b);
      if (second == Joining::none || second == Joining::control)
        return (s_[pos_] == '\r' && s_[q] == '\n') ? q + 1 : q;
      if (first == Joining::none && second == Joining::mark) {
        std::size_t r = q + b;
        Joining after = Joining::mark;
        while (r < s_.size() && (after = joiningat(s_, r, b)) == Joining::mark) r += b;
        if (r == s_.size() || after == Joining::none || after == Joining::control) return r;
      }
    }
    return icunext();
  }

  // The boundary after pos_ as ICU finds it.
  std::size_t icunext() {
    if (!opened_) open();
    // Without ICU, or beyond the offsets it can name, bytes rather than fail.
    const bool crlf = s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n';
    const std::size_t bytestep = pos_ + (crlf ? 2 : 1);
    if (!iter_ || pos_ >= static_cast<std::size_t>(INT32_MAX) - 1) return bytestep;
    // A jump makes the iterator look back for a safe point and work out a
    // batch of boundaries afresh; over a short way, stepping on from where
    // it stands is cheaper, mostly from its cache.
    std::size_t b;
    if (pos_ - icupos_ > kCatchUp) {
      b = icustep(ubrk_following(iter_, static_cast<int32_t>(pos_)));
    } else {
      while (icupos_ < pos_) icustep(ubrk_next(iter_));
      b = icupos_ == pos_ ? icustep(ubrk_next(iter_)) : icupos_;
    }
    return b > pos_ ? b : bytestep;  // the walk always moves on
  }

  std::size_t icustep(int32_t b) {
    icupos_ = b == UBRK_DONE ? s_.size() : static_cast<std::size_t>(b);
    return icupos_;
  }

  static constexpr std::size_t kCatchUp = 8;  // bytes

  // Plain text never needs ICU, so the iterator is set up on first use only.
  void open() {
    opened_ = true;
    IcuBreaker& b = breaker();
    UErrorCode status = U_ZERO_ERROR;
    b.text = utext_openUTF8(b.text, s_.data(), static_cast<int64_t>(s_.size()), &status);
    if (U_SUCCESS(status) && b.iter) {
      ubrk_setUText(b.iter, b.text, &status);
      if (U_SUCCESS(status)) iter_ = b.iter;
    }
  }

  std::string_view s_;
  std::size_t pos_;
  bool opened_ = false;
  UBreakIterator* iter_ = nullptr;
  std::size_t icupos_ = 0;  // where the iterator stands
};

// The byte offset after the first n characters of s when they are plain
// ASCII (no CR) and the byte after them cannot join the last one; npos
// otherwise. Its cost follows n, not the length of s.
std::size_t asciiprefix(std::string_view s, int64_t n) {
  const std::size_t m = static_cast<std::size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), s.size()));
  if (bytewiseprefix(s, m) < m) return std::string_view::npos;
  if (m < s.size() && static_cast<uint8_t>(s[m]) >= 0x80) return std::string_view::npos;
  return m;
}

// Byte offset after the first n characters of s (s.size() when s has fewer).
std::size_t offsetafter(std::string_view s, int64_t n) {
  if (n <= 0) return 0;
  if (std::size_t m = asciiprefix(s, n); m != std::string_view::npos) return m;
  ClusterWalker w(s);
  std::size_t off = 0;
  for (int64_t k = 0; k < n; ++k) {
    std::size_t b = w.next();
    if (b == std::string_view::npos) break;
    off = b;
  }
  return off;
}

// All boundaries: 0, the end of each character; size = characters + 1.
std::vector<std::size_t> boundaries(std::string_view s) {
  std::vector<std::size_t> out{0};
  ClusterWalker w(s);
  for (std::size_t b = w.next(); b != std::string_view::npos; b = w.next()) out.push_back(b);
  return out;
}

const icu::Normalizer2* nfdnormalizer() {
  static const icu::Normalizer2* const n = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* got = icu::Normalizer2::getNFDInstance(status);
    return U_FAILURE(status) ? nullptr : got;
  }();
  return n;
}

// Appends the NFD of s as ICU gives it; s itself where ICU cannot.
void icunfd(std::string& out, std::string_view s) {
  const icu::Normalizer2* n = nfdnormalizer();
  if (!n || isascii(s)) {
    out.append(s);
    return;
  }
  const std::size_t before = out.size();
  UErrorCode status = U_ZERO_ERROR;
  icu::StringByteSink<std::string> sink(&out);
  n->normalizeUTF8(0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr,
                   status);
  if (U_FAILURE(status)) {
    out.resize(before);
    out.append(s);
  }
}

// The NFD of every scalar below U+0800, looked up instead of asked of ICU
// for each character: Latin, Greek or Cyrillic text is mostly such
// characters, and a call into the normaliser costs far more than the lookup.
struct ShortDecomposition {
  uint8_t size = 0;  // 0: not kept here, ask ICU
  char bytes[7] = {};
};

const std::array<ShortDecomposition, 0x800>& shortdecompositions() {
  static const std::array<ShortDecomposition, 0x800> table = [] {
    std::array<ShortDecomposition, 0x800> t;
    for (char32_t c = 0; c < t.size(); ++c) {
      std::string one, d;
      utf8append(one, c);
      icunfd(d, one);
      if (d.size() > sizeof t[c].bytes) continue;
      t[c].size = static_cast<uint8_t>(d.size());
      std::copy(d.begin(), d.end(), t[c].bytes);
    }
    return t;
  }();
  return table;
}

// Appends the NFD of s (one character, or any text) when s is not a single
// ASCII byte.
void appendlongnfd(std::string& out, std::string_view s) {
  if (const ShortScalar c = shortscalar(s, 0); c.size == 2 && s.size() == 2) {
    const ShortDecomposition& d = shortdecompositions()[c.code];
    if (d.size != 0) {
      out.append(d.bytes, d.size);
      return;
    }
  }
  icunfd(out, s);
}

// Appends the NFD of s (one character, or any text).
inline void appendnfd(std::string& out, std::string_view s) {
  if (s.size() == 1 && static_cast<uint8_t>(s[0]) < 0x80)
    out += s[0];
  else
    appendlongnfd(out, s);
}

std::string nfd(std::string_view s) {
  std::string out;
  appendnfd(out, s);
  return out;
}

// A string prepared for repeated canonical searches: its characters, and the
// decomposed form with the offset at which each character's part begins.
struct Searchable {
  std::vector<std::size_t> bounds;     // byte boundaries of the characters
  std::string decomposed;              // NFD of each character, in order
  std::vector<std::size_t> dstart;     // offset in decomposed per boundary

  explicit Searchable(std::string_view s) : bounds(boundaries(s)) {
    dstart.reserve(bounds.size());
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
      dstart.push_back(decomposed.size());
      appendnfd(decomposed, s.substr(bounds[k], bounds[k + 1] - bounds[k]));
    }
    dstart.push_back(decomposed.size());
  }

  int64_t characters() const { return static_cast<int64_t>(bounds.size()) - 1; }

  // The first occurrence of the decomposed needle starting at character
  // `from` or later and covering whole characters: (first, end) character
  // indexes from 0, or (-1, -1).
  std::pair<int64_t, int64_t> find(const std::string& needle, int64_t from) const {
    if (needle.empty() || from > characters()) return {-1, -1};
    std::size_t p = decomposed.find(needle, dstart[static_cast<std::size_t>(from)]);
    while (p != std::string::npos) {
      auto a = std::lower_bound(dstart.begin(), dstart.end(), p);
      auto e = std::lower_bound(dstart.begin(), dstart.end(), p + needle.size());
      if (a != dstart.end() && *a == p && e != dstart.end() && *e == p + needle.size())
        return {a - dstart.begin(), e - dstart.begin()};
      p = decomposed.find(needle, p + 1);
    }
    return {-1, -1};
  }
};

// The character index (from 0) at which the decomposed needle first
// matches whole characters of s, or -1. The text is decomposed character by
// character as the search gets on, into a window that keeps only what a
// match could still start in: memory follows the needle, not the text, and
// an early match costs little however long the text is.
int64_t firstmatch(std::string_view s, const std::string& needle) {
  if (needle.empty()) return -1;
  // Searching after every character would rescan the needle's length each
  // time; a batch of at least that length keeps the whole search linear.
  const std::size_t batch = needle.size() + 4096;
  std::string decomposed;           // the window: NFD of the characters from `first` on
  std::vector<std::size_t> dstart;  // offset in decomposed at which each of them begins
  int64_t first = 0;                // index of the window's first character in s
  std::size_t searched = 0;         // no match starts before this offset in decomposed
  ClusterWalker walker(s);
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = walker.next();
    if (end != std::string_view::npos) {
      dstart.push_back(decomposed.size());
      appendnfd(decomposed, s.substr(begin, end - begin));
      begin = end;
      if (decomposed.size() < searched + needle.size() + batch) continue;
    }
    // Characters are decomposed whole, so the end of what is decomposed so
    // far is a boundary too, and every match found is final.
    for (std::size_t p = decomposed.find(needle, searched); p != std::string::npos;
         p = decomposed.find(needle, p + 1)) {
      const std::size_t e = p + needle.size();
      auto a = std::lower_bound(dstart.begin(), dstart.end(), p);
      const bool endsatboundary =
          e == decomposed.size() || std::binary_search(dstart.begin(), dstart.end(), e);
      if (a != dstart.end() && *a == p && endsatboundary) return first + (a - dstart.begin());
    }
    if (end == std::string_view::npos) return -1;
    searched = decomposed.size() + 1 >= needle.size() ? decomposed.size() + 1 - needle.size() : 0;
    // Characters that begin before `searched` can start no match: drop them.
    const auto kept = std::lower_bound(dstart.begin(), dstart.end(), searched);
    const std::size_t cut = kept == dstart.end() ? decomposed.size() : *kept;
    first += kept - dstart.begin();
    dstart.erase(dstart.begin(), kept);
    for (std::size_t& d : dstart) d -= cut;
    decomposed.erase(0, cut);
    searched = searched > cut ? searched - cut : 0;
  }
}

bool ishorizontalspace(char32_t c) {
  return c == 9 || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string casemapped(std::string_view s, bool upper) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  if (upper)
    u.toUpper(icu::Locale::getRoot());
  else
    u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

int64_t charcount(std::string_view s) {
  // Leading ASCII counts by bytes; the walk starts at the last of them.
  const std::size_t m = bytewiseprefix(s, s.size());
  if (m == s.size()) return static_cast<int64_t>(m);
  const std::size_t from = m == 0 ? 0 : m - 1;
  ClusterWalker w(s, from);
  int64_t n = static_cast<int64_t>(from);
  while (w.next() != std::string_view::npos) ++n;
  return n;
}

std::vector<std::size_t> characterstarts(std::string_view s) {
  std::vector<std::size_t> starts = boundaries(s);
  starts.pop_back();  // the end of the last character
  return starts;
}

int64_t position(std::string_view s, std::string_view search, int64_t start) {
  if (search.empty()) return 0;
  int64_t from = std::max<int64_t>(start, 1);
  std::string_view t = s.substr(offsetafter(s, from - 1));
  if (bytewiseprefix(search, search.size()) == search.size()) {
    // A byte match is the answer when everything up to it is plain ASCII
    // and the byte after it cannot join its last character: there bytes
    // are characters and their own decomposition.
    const std::size_t p = t.find(search);
    const std::size_t end = p == std::string_view::npos ? t.size() : p + search.size();
    if (asciiprefix(t, static_cast<int64_t>(end)) == end)
      return p == std::string_view::npos ? 0 : static_cast<int64_t>(p) + from;
  }
  const int64_t k = firstmatch(t, nfd(search));
  return k < 0 ? 0 : k + from;
}

std::string mid(std::string_view s, int64_t start) {
  if (start < 2) return std::string(s);
  return std::string(s.substr(offsetafter(s, start - 1)));
}

std::string mid(std::string_view s, int64_t start, int64_t count) {
  if (count <= 0) return std::string();
  if (start < 2) return left(s, count);
  const int64_t skip = start - 1;
  const int64_t upto = count > INT64_MAX - skip ? INT64_MAX : skip + count;
  if (std::size_t end = asciiprefix(s, upto); end != std::string_view::npos) {
    const std::size_t begin = std::min<std::size_t>(static_cast<std::size_t>(skip), end);
    return std::string(s.substr(begin, end - begin));
  }
  // One walk: past the characters before the start, then over the count.
  ClusterWalker w(s);
  std::size_t begin = 0;
  for (int64_t k = 0; k < skip; ++k) {
    const std::size_t b = w.next();
    if (b == std::string_view::npos) return std::string();
    begin = b;
  }
  std::size_t end = begin;
  for (int64_t k = 0; k < count; ++k) {
    const std::size_t b = w.next();
    if (b == std::string_view::npos) break;
    end = b;
  }
  return std::string(s.substr(begin, end - begin));
}

std::string left(std::string_view s, int64_t n) {
  if (n <= 0) return std::string();
  return std::string(s.substr(0, offsetafter(s, n)));
}

std::string right(std::string_view s, int64_t n) {
  if (n <= 0) return std::string();
  int64_t total = charcount(s);
  if (n >= total) return std::string(s);
  return std::string(s.substr(offsetafter(s, total - n)));
}

std::string replace(std::string_view source, std::string_view search,
                    std::string_view replacement, bool all) {
  if (search.empty()) return std::string(source);
  Searchable text(source);
  std::string needle = nfd(search);
  std::string out;
  int64_t done = 0;  // characters of the source already taken over
  for (;;) {
    auto [a, e] = text.find(needle, done);
    if (a < 0) break;
    out.append(source.substr(text.bounds[static_cast<std::size_t>(done)],
                             text.bounds[static_cast<std::size_t>(a)] -
                                 text.bounds[static_cast<std::size_t>(done)]));
    out.append(replacement);
    done = e;
    if (!all) break;
  }
  out.append(source.substr(text.bounds[static_cast<std::size_t>(done)]));
  return out;
}

std::string charat(std::string_view s, int64_t n) {
  if (n < 1) return std::string();
  return mid(s, n, 1);
}

int64_t ascat(std::string_view s, int64_t n) { return asc(charat(s, n)); }

int64_t asc(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t i = 0;
  return static_cast<int64_t>(utf8decode(s, i));
}

std::string charstr(int64_t code) {
  if (code < 0) return std::string();
  uint32_t c = static_cast<uint32_t>(static_cast<uint64_t>(code) & 0xFFFFFFFFu);
  bool scalar = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  std::string out;
  utf8append(out, scalar ? c : 0);
  return out;
}

int64_t mapcharcode(int64_t code, const StringTransform& transform) {
  std::string one = charstr(code);
  if (one.empty()) return 0;
  return asc(transform(one));
}

int64_t upperchar(int64_t code) { return mapcharcode(code, uppercasestring); }

int64_t lowerchar(int64_t code) { return mapcharcode(code, lowercasestring); }

std::string uppercasestring(std::string_view s) { return casemapped(s, true); }

std::string lowercasestring(std::string_view s) { return casemapped(s, false); }

std::string canonicalform(std::string_view s) { return nfd(s); }

std::string repeatstring(std::string_view s, int64_t n) {
  if (n < 1 || n > 32767 || s.empty()) return std::string();
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int64_t k = 0; k < n; ++k) out.append(s);
  return out;
}

std::string spacestring(int64_t n) {
  if (n < 1 || n > 32767) return std::string();
  return std::string(static_cast<std::size_t>(n), ' ');
}

namespace {
// s without horizontal white space at both ends.
std::string_view stripspace(std::string_view s) {
  std::size_t a = 0;
  while (a < s.size()) {
    std::size_t i = a;
    if (!ishorizontalspace(utf8decode(s, i))) break;
    a = i;
  }
  std::size_t e = s.size();
  while (e > a) {
    std::size_t b = e - 1;  // back to the lead byte of the last scalar
    while (b > a && (static_cast<uint8_t>(s[b]) & 0xC0) == 0x80) --b;
    std::size_t i = b;
    if (!ishorizontalspace(utf8decode(s, i))) break;
    e = b;
  }
  return s.substr(a, e - a);
}
}  // namespace

std::string trimstring(std::string_view s) {
  std::string_view core = stripspace(s);
  std::string out;
  out.reserve(core.size());
  for (char c : core)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out.push_back(c);
  return out;
}

std::string centerstring(std::string_view s, int64_t width) {
  std::string_view core = stripspace(s);
  int64_t length = charcount(core);
  if (length >= width) return std::string(core);
  return spacestring((width - length) / 2) + std::string(core);
}

std::string firstline(std::string_view s) {
  std::size_t p = s.find('\r');
  if (p == std::string_view::npos) p = s.find('\n');
  return std::string(s.substr(0, p));
}

}  // namespace tav
