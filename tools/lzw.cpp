// LZW coder. The encoder's dictionary holds an entry as (code of its prefix,
// last byte) in one flat hash table (a node-based map was five times slower
// on the benchmark); the decoder's holds where an entry already stands in its
// own output, so entries cost constant memory and decoding is copying;
// the decoder measures a list's text before writing it, so a hostile list
// cannot make it allocate more than its bound.
#include "tools/lzw.h"

#include <cstring>
#include <string>
#include <vector>

#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/qztools.h"

namespace tav {

namespace {

int64_t widthfor(int64_t largest) {
  int64_t width = 8;
  while (width < 63 && (largest >> width) != 0) ++width;
  return width;
}

constexpr int64_t kProgressStep = 524288;

uint64_t lowbits(int64_t width) { return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }

// The encoder's dictionary: (prefix code, next byte) -> code, in one flat
// table with linear probing; key and code share a slot, so a lookup touches
// one cache line. Slots hold key + 1, so 0 marks a free slot.
class PairTable {
 public:
  explicit PairTable(std::size_t expected) {
    std::size_t capacity = 1024;
    while (capacity < expected * 2) capacity *= 2;
    resize(capacity);
  }
  // The code stored under (prefix, byte), or -1.
  int64_t find(uint64_t prefix, uint8_t byte) const {
    const uint64_t key = ((prefix << 8) | byte) + 1;
    for (std::size_t i = slot(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) return slots_[i].code;
      if (slots_[i].key == 0) return -1;
    }
  }
  void insert(uint64_t prefix, uint8_t byte, int64_t code) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place({((prefix << 8) | byte) + 1, code});
    ++count_;
  }

 private:
  struct Slot {
    uint64_t key = 0;
    int64_t code = 0;
  };
  std::size_t slot(uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void place(const Slot& s) {
    std::size_t i = slot(s.key);
    while (slots_[i].key != 0) i = (i + 1) & mask_;
    slots_[i] = s;
  }
  void resize(std::size_t capacity) {
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    resize(old.size() * 2);
    for (const Slot& s : old)
      if (s.key != 0) place(s);
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
};

}  // namespace

std::pair<std::vector<int64_t>, int64_t> texttolzwunpacked(const Text& text) {
  std::vector<int64_t> codes;
  const std::string& in = text.Elements;
  const int64_t length = static_cast<int64_t>(in.size());
  if (length == 0) return {codes, 8};

  PairTable dictionary(1024);  // grows with the codes given out
  int64_t nextcode = 256;
  int64_t largest = 0;
  int64_t w = -1;  // code of the current string; -1 = empty
  int64_t clock = absolutemilliseconds();

  for (int64_t i = 0; i < length; ++i) {
    if (i % kProgressStep == 0) {
      int64_t now = absolutemilliseconds();
      if (now - clock > 1000) {
        int64_t percent = static_cast<int64_t>(static_cast<double>(i) / static_cast<double>(length) * 100.0);
        printparts("texttolzwunpacked: ", percent, "% of ", formatnumber(length, ' ', 1, true), " Bytes.");
        clock = now;
      }
    }
    const uint8_t b = static_cast<uint8_t>(in[static_cast<std::size_t>(i)]);
    if (w < 0) {
      w = b;
      continue;
    }
    const int64_t found = dictionary.find(static_cast<uint64_t>(w), b);
    if (found >= 0) {
      w = found;
      continue;
    }
    codes.push_back(w);
    if (w > largest) largest = w;
    dictionary.insert(static_cast<uint64_t>(w), b, nextcode++);
    w = b;
  }
  codes.push_back(w);
  if (w > largest) largest = w;
  return {codes, widthfor(largest)};
}

std::vector<uint8_t> lzwpackcodes(const std::vector<int64_t>& codes, int64_t width) {
  std::vector<uint8_t> out;
  if (codes.empty() || width < 1 || width > 64) return out;
  out.reserve(static_cast<std::size_t>((static_cast<uint64_t>(codes.size()) * static_cast<uint64_t>(width) + 7) / 8));
  // Fewer than 8 pending bits plus one code of at most 64 fit in 128.
  const uint64_t mask = lowbits(width);
  unsigned __int128 pending = 0;
  int64_t bits = 0;
  for (int64_t code : codes) {
    pending = (pending << width) | (static_cast<uint64_t>(code) & mask);
    bits += width;
    while (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(pending >> bits));
    }
  }
  // The last bits go to the top of one more byte, zero below them.
  if (bits > 0) out.push_back(static_cast<uint8_t>(pending << (8 - bits)));
  return out;
}

std::vector<int64_t> lzwunpackcodes(const std::vector<uint8_t>& bytes, int64_t width) {
  std::vector<int64_t> codes;
  if (width < 1 || width > 64) return codes;
  codes.reserve(static_cast<std::size_t>(static_cast<uint64_t>(bytes.size()) * 8 / static_cast<uint64_t>(width)));
  const uint64_t mask = lowbits(width);
  unsigned __int128 pending = 0;  // fewer than `width` + 8 bits
  int64_t bits = 0;
  for (uint8_t byte : bytes) {
    pending = (pending << 8) | byte;
    bits += 8;
    while (bits >= width) {  // a byte holds several codes narrower than 8 bits
      bits -= width;
      codes.push_back(static_cast<int64_t>(static_cast<uint64_t>(pending >> bits) & mask));
    }
  }
  return codes;
}

Text lzwunpackedtotext(const std::vector<int64_t>& codes, int64_t maxoutput) {
  Text out;
  if (codes.empty()) return out;
  const std::size_t count = codes.size();

  // Entry 256 + k is (the entry written at step k) + (the first byte of the
  // entry written at step k + 1): in the output those stand side by side, so
  // the entry is the length[k] bytes at offset[k] of the output itself.
  // Codes 0-255 are the single bytes and need no row.
  std::vector<int64_t> length, offset;
  length.reserve(count);
  auto lengthof = [&](int64_t c) { return c < 256 ? int64_t{1} : length[static_cast<std::size_t>(c - 256)]; };

  // First pass: check every code and measure the text, writing nothing.
  int64_t w = codes[0] & 0xFF;  // the first code stands for its low byte
  int64_t total = 1;
  for (std::size_t i = 1; i < count; ++i) {
    const int64_t c = codes[i];
    const int64_t nextcode = 256 + static_cast<int64_t>(length.size());
    if (c < 0 || c > nextcode) return Text();
    length.push_back(lengthof(w) + 1);  // known before c is looked up: c may be this very entry
    total += lengthof(c);
    if (total > maxoutput) return Text();
    w = c;
  }

  // Second pass: copy each entry from where it stands earlier in the output.
  offset.reserve(length.size());
  out.Elements.resize(static_cast<std::size_t>(total));
  char* dest = out.Elements.data();
  dest[0] = static_cast<char>(codes[0] & 0xFF);
  int64_t previous = 0;  // where the last entry was written
  int64_t pos = 1;
  for (std::size_t i = 1; i < count; ++i) {
    const int64_t c = codes[i];
    offset.push_back(previous);
    if (c < 256) {
      dest[pos] = static_cast<char>(c);
    } else {
      const std::size_t k = static_cast<std::size_t>(c - 256);
      const char* from = dest + offset[k];
      char* to = dest + pos;
      const int64_t n = length[k];
      if (from + n <= to) {
        std::memcpy(to, from, static_cast<std::size_t>(n));
      } else {
        // The entry just made reads its own last byte: copy forward.
        for (int64_t j = 0; j < n; ++j) to[j] = from[j];
      }
    }
    previous = pos;
    pos += lengthof(c);
  }
  return out;
}

std::vector<uint8_t> lzwpackstream(const Text& text) {
  std::vector<uint8_t> stream;
  if (text.empty()) return stream;
  auto [codes, width] = texttolzwunpacked(text);
  stream.push_back(static_cast<uint8_t>(width));
  std::vector<uint8_t> packed = lzwpackcodes(codes, width);
  stream.insert(stream.end(), packed.begin(), packed.end());
  return stream;
}

Text lzwunpackstream(const std::vector<uint8_t>& stream, int64_t maxoutput) {
  if (stream.empty()) return Text();
  const int64_t width = stream[0];
  if (width < 8 || width > 64) return Text();
  std::vector<uint8_t> packed(stream.begin() + 1, stream.end());
  return lzwunpackedtotext(lzwunpackcodes(packed, width), maxoutput);
}

}  // namespace tav
