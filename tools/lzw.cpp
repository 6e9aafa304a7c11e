// LZW coder. The encoder's dictionary keeps the children of the single
// bytes (where every string starts, so the hottest entries) in a direct
// table and the rest in one flat hash table sized from the input's length,
// 8 bytes a slot holding key and code. A slot is found from a hash of the
// string's bytes rather than of its code, so the slots of the next bytes
// are fetched while the walk is still on the current one: in a large table
// nearly every lookup would otherwise wait on memory. The decoder's
// dictionary holds where each entry already stands in its own output, so
// entries cost constant memory and decoding is copying; the decoder
// measures a list's text before writing it, so a hostile list cannot make
// it allocate more than its bound.
#include "tools/lzw.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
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

constexpr uint64_t kProgressStep = 524288;

uint64_t lowbits(int64_t width) { return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }

// Slots of 16 bytes: any key and code.
struct WideSlots {
  struct Slot {
    uint64_t key = 0;
    int64_t code = 0;
  };
  static uint64_t keyof(const Slot& s) { return s.key; }
  static int64_t codeof(const Slot& s) { return s.code; }
  static Slot make(uint64_t key, int64_t code) { return {key, code}; }
};

// Slots of 8 bytes: the key above the code's bits. Inputs below 256 MiB give
// codes of at most 28 bits and keys of at most 36.
struct NarrowSlots {
  using Slot = uint64_t;
  static constexpr int kCodeBits = 28;
  static uint64_t keyof(Slot s) { return s >> kCodeBits; }
  static int64_t codeof(Slot s) { return static_cast<int64_t>(s & ((uint64_t{1} << kCodeBits) - 1)); }
  static Slot make(uint64_t key, int64_t code) { return (key << kCodeBits) | static_cast<uint64_t>(code); }
};

// The hash of a string of the dictionary, built byte by byte from the input
// itself. Because it needs no code, the slots of the bytes still ahead can
// be computed, and fetched, before the walk gets there.
constexpr uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;
constexpr uint64_t hashstart(uint8_t byte) { return (uint64_t{byte} + 0x100) * kHashFactor; }
constexpr uint64_t hashstep(uint64_t hash, uint8_t byte) { return ((hash >> 29 ^ hash) + byte + 1) * kHashFactor; }

// Zeroed memory straight from the kernel, in huge pages where it gives
// them: the table is touched at random, and with small pages nearly every
// lookup of a large table would miss the TLB as well. A table smaller than
// one huge page comes from the heap, without the system calls of a mapping.
class ZeroedMemory {
 public:
  explicit ZeroedMemory(std::size_t bytes) {
    constexpr std::size_t kHuge = std::size_t{1} << 21;
    if (bytes < kHuge) {
      data_ = std::calloc(bytes, 1);
      if (!data_) throw std::bad_alloc();
      return;
    }
    mapped_ = bytes + kHuge;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base_ = p;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    data_ = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(data_, bytes, MADV_HUGEPAGE);
#endif
  }
  ~ZeroedMemory() {
    if (mapped_ != 0) munmap(base_, mapped_);
    else std::free(data_);
  }
  ZeroedMemory(const ZeroedMemory&) = delete;
  ZeroedMemory& operator=(const ZeroedMemory&) = delete;
  void* data() const { return data_; }

 private:
  void* base_ = nullptr;
  void* data_ = nullptr;
  std::size_t mapped_ = 0;
};

// Large buffers of the coder are written once from end to end or at
// random; each of their small pages costs the kernel a fault, which
// outweighs the work done on it. Asks for huge pages for the whole 2 MiB
// pages inside [data, data + bytes), before the buffer is first touched.
void advisehugepages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHuge = uintptr_t{1} << 21;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

// A vector of `count` zeros whose pages are advised as above.
template <typename T>
std::vector<T> hugezeros(std::size_t count) {
  std::vector<T> v;
  v.reserve(count);
  advisehugepages(v.data(), count * sizeof(T));
  v.resize(count);
  return v;
}

// (prefix code, next byte) -> code, with linear probing from the slot of the
// string's hash. Keys are stored plus one, so a zero slot is free. The size
// is any number of slots, mapped to by the high half of a 128-bit product,
// so it can follow the input.
template <typename Traits>
class PairTable {
 public:
  using Slot = typename Traits::Slot;
  explicit PairTable(std::size_t capacity) { allocate(std::max<std::size_t>(capacity, 1024)); }

  // Where the probes for a string with `hash` start; valid until the table
  // grows.
  std::size_t slot(uint64_t hash) const {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * size_) >> 64);
  }
  void prefetch(std::size_t at) const { __builtin_prefetch(&slots_[at]); }

  // The code under (prefix, byte), whose string's probes start at `at`;
  // when there is none, `code` is entered under it and -1 returned.
  int64_t findorinsert(std::size_t at, uint64_t prefix, uint8_t byte, int64_t code) {
    const uint64_t key = ((prefix << 8) | byte) + 1;
    std::size_t i = at;
    for (;;) {
      const Slot s = slots_[i];
      const uint64_t k = Traits::keyof(s);
      if (k == key) return Traits::codeof(s);
      if (k == 0) break;
      if (++i == size_) i = 0;
    }
    slots_[i] = Traits::make(key, code);
    ++count_;
    return -1;
  }

  // Every entry as (key, code).
  template <typename Visit>
  void each(Visit&& visit) const {
    for (std::size_t i = 0; i < size_; ++i)
      if (Traits::keyof(slots_[i]) != 0) visit(Traits::keyof(slots_[i]) - 1, Traits::codeof(slots_[i]));
  }
  std::size_t size() const { return size_; }
  // More than three quarters full: time to grow.
  bool full() const { return count_ * 4 > size_ * 3; }

  // Empties the table and makes it `capacity` slots large.
  void reset(std::size_t capacity) {
    memory_.reset();
    allocate(capacity);
  }

 private:
  void allocate(std::size_t capacity) {
    memory_ = std::make_unique<ZeroedMemory>(capacity * sizeof(Slot));
    slots_ = static_cast<Slot*>(memory_->data());
    size_ = capacity;
    count_ = 0;
  }
  std::unique_ptr<ZeroedMemory> memory_;
  Slot* slots_ = nullptr;
  std::size_t size_ = 0;
  std::size_t count_ = 0;
};

// Inputs below this give codes of at most 28 bits: narrow slots hold them.
constexpr std::size_t kNarrowInput = (std::size_t{1} << 28) - 256;

// How many slots ahead of the walk are fetched. Each code wastes this many
// fetches past its end, where the walk starts over; more no longer hides
// any more of the wait.
constexpr std::size_t kLookahead = 8;

// Codes of `in` (not empty) handed to `emit` in order; the largest code
// emitted.
template <typename Traits, typename Emit>
int64_t encode(const std::string& in, Emit&& emit) {
  using Code = std::conditional_t<std::is_same_v<Traits, NarrowSlots>, uint32_t, uint64_t>;
  const std::size_t length = in.size();
  const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
  // Text gives an entry every six bytes or more: a table this large then
  // stays below three quarters full, small enough to stay mostly in cache.
  // Denser inputs make it grow.
  PairTable<Traits> dictionary(length / 6);
  // Children of the single bytes, where every string starts, so the hottest
  // entries: 0 = none (codes from 256 on). The table holds the rest.
  std::vector<Code> rootchildren(65536);
  int64_t nextcode = 256;
  int64_t largest = 0;
  auto give = [&](int64_t code) {
    emit(code);
    if (code > largest) largest = code;
  };

  // The table grown to twice its size: each entry's string hash again, in
  // the order of the codes, since a prefix always has the smaller code. One
  // array does both steps and the old table goes before the new one comes,
  // so dense input (which makes the table grow) needs 8 bytes a code beside
  // the new table and nothing more: each code's key is put in its place
  // first and replaced by its hash once its prefix's hash is known, as the
  // entry goes into the new table.
  auto grow = [&] {
    std::vector<uint64_t> hashes = hugezeros<uint64_t>(static_cast<std::size_t>(nextcode));
    dictionary.each([&hashes](uint64_t key, int64_t code) { hashes[static_cast<std::size_t>(code)] = key; });
    for (std::size_t k = 0; k < rootchildren.size(); ++k)
      if (rootchildren[k] != 0) hashes[rootchildren[k]] = k;
    dictionary.reset(dictionary.size() * 2);
    for (std::size_t b = 0; b < 256; ++b) hashes[b] = hashstart(static_cast<uint8_t>(b));
    for (std::size_t c = 256; c < static_cast<std::size_t>(nextcode); ++c) {
      const uint64_t prefix = hashes[c] >> 8;
      const uint8_t byte = static_cast<uint8_t>(hashes[c]);
      hashes[c] = hashstep(hashes[prefix], byte);
      if (prefix >= 256)
        dictionary.findorinsert(dictionary.slot(hashes[c]), prefix, byte, static_cast<int64_t>(c));
    }
  };

  // ahead[j % kLookahead] is the slot of the current string continued up to
  // byte j, for j from the next byte up to `filled`. Slots change when the
  // table grows, but it only grows when a code ends, and then the walk
  // starts over.
  std::size_t ahead[kLookahead];
  // Where the walk stands: the current string has code `w` and ends before
  // byte `i`; `tail` is the hash of the string continued up to `filled`.
  // Kept apart from the lambdas so that the loop holds it in registers.
  struct Walk {
    int64_t w;
    std::size_t i;
    std::size_t filled;
    uint64_t tail;
  };

  // Starts the walk at byte `from`. Its first step, to a pair, goes through
  // the direct table: pairs not known yet end a code of one byte at once.
  auto startat = [&](std::size_t from) -> Walk {
    for (; from + 1 < length; ++from) {
      Code& child = rootchildren[std::size_t{bytes[from]} << 8 | bytes[from + 1]];
      if (child != 0) break;
      child = static_cast<Code>(nextcode++);
      give(bytes[from]);
    }
    if (from + 1 == length) return {bytes[from], length, 0, 0};  // the last byte alone
    const int64_t w = static_cast<int64_t>(rootchildren[std::size_t{bytes[from]} << 8 | bytes[from + 1]]);
    uint64_t hash = hashstep(hashstart(bytes[from]), bytes[from + 1]);
    const std::size_t filled = std::min(from + kLookahead, length - 1);
    for (std::size_t j = from + 2; j <= filled; ++j) {
      hash = hashstep(hash, bytes[j]);
      const std::size_t at = dictionary.slot(hash);
      ahead[j % kLookahead] = at;
      dictionary.prefetch(at);
    }
    return {w, from + 2, filled, hash};
  };

  Walk walk = startat(0);
  std::size_t report = kProgressStep;
  int64_t clock = absolutemilliseconds();
  while (walk.i < length) {
    const std::size_t at = ahead[walk.i % kLookahead];
    if (walk.filled + 1 < length) {
      ++walk.filled;
      walk.tail = hashstep(walk.tail, bytes[walk.filled]);
      const std::size_t further = dictionary.slot(walk.tail);
      ahead[walk.filled % kLookahead] = further;
      dictionary.prefetch(further);
    }
    const int64_t found = dictionary.findorinsert(at, static_cast<uint64_t>(walk.w), bytes[walk.i], nextcode);
    if (found >= 0) {
      walk.w = found;
      ++walk.i;
      continue;
    }
    give(walk.w);
    ++nextcode;
    if (dictionary.full()) grow();
    if (walk.i >= report) {
      report = (walk.i / kProgressStep + 1) * kProgressStep;
      const int64_t now = absolutemilliseconds();
      if (now - clock > 1000) {
        int64_t percent = static_cast<int64_t>(static_cast<double>(walk.i) / static_cast<double>(length) * 100.0);
        printparts("texttolzwunpacked: ", percent, "% of ", formatnumber(static_cast<int64_t>(length), ' ', 1, true),
                   " Bytes.");
        clock = now;
      }
    }
    walk = startat(walk.i);
  }
  give(walk.w);
  return largest;
}

}  // namespace

std::pair<std::vector<int64_t>, int64_t> texttolzwunpacked(const Text& text) {
  std::vector<int64_t> codes;
  const std::string& in = text.Elements;
  if (in.empty()) return {codes, 8};
  auto emit = [&codes](int64_t code) { codes.push_back(code); };
  const int64_t largest = in.size() < kNarrowInput ? encode<NarrowSlots>(in, emit) : encode<WideSlots>(in, emit);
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

namespace {

// The codes are all known before decoding starts, so the table entries and
// the earlier output that later codes refer to are fetched this many codes
// ahead; in a long text they lie far apart.
constexpr std::size_t kDecodeAhead = 16;

template <typename Position, typename Code>
void prefetchentry(const Position* start, Code code, std::size_t count) {
  const uint64_t c = static_cast<uint64_t>(code);
  if (c >= 256 && c - 256 < count) __builtin_prefetch(start + (c - 256));
}

// The text of `count` codes (not none). Step k writes the text of codes[k]
// at start[k]; entry 256 + k is the text of step k followed by the first
// byte of step k + 1, which stand side by side in the output: the bytes from
// start[k] to start[k + 1]. Codes 0-255 are the single bytes. Positions are
// 32 bits wide when the bound allows, halving the table.
template <typename Position, typename Code>
Text decodeat(const Code* codes, std::size_t count, int64_t maxoutput) {
  Text out;
  std::vector<Position> start = hugezeros<Position>(count + 1);
  // First pass: check every code and measure the text, writing nothing.
  start[0] = 0;
  uint64_t pos = 1;  // the first code stands for its low byte
  for (std::size_t i = 1; i < count; ++i) {
    start[i] = static_cast<Position>(pos);
    if (i + kDecodeAhead < count) prefetchentry(start.data(), codes[i + kDecodeAhead], count);
    const uint64_t c = static_cast<uint64_t>(codes[i]);
    if (c > 256 + (i - 1)) return out;  // neither known nor the next free one (or negative)
    pos += c < 256 ? 1 : start[c - 256 + 1] - start[c - 256] + 1;
    if (pos > static_cast<uint64_t>(maxoutput)) return out;
  }
  start[count] = static_cast<Position>(pos);

  // Second pass: copy each entry from where it stands earlier in the
  // output. Sixteen bytes of room past the end let short entries be copied
  // as one 16-byte block; what lands beyond an entry is overwritten by the
  // next one.
  out.Elements.reserve(static_cast<std::size_t>(pos) + 16);
  advisehugepages(out.Elements.data(), out.Elements.capacity());
  out.Elements.resize(static_cast<std::size_t>(pos) + 16);
  char* dest = out.Elements.data();
  dest[0] = static_cast<char>(codes[0] & 0xFF);
  for (std::size_t i = 1; i < count; ++i) {
    if (i + 2 * kDecodeAhead < count) prefetchentry(start.data(), codes[i + 2 * kDecodeAhead], count);
    if (i + kDecodeAhead < count) {
      const uint64_t ahead = static_cast<uint64_t>(codes[i + kDecodeAhead]);
      if (ahead >= 256) __builtin_prefetch(dest + start[ahead - 256]);
    }
    const uint64_t c = static_cast<uint64_t>(codes[i]);
    char* to = dest + start[i];
    if (c < 256) {
      *to = static_cast<char>(c);
      continue;
    }
    const char* from = dest + start[c - 256];
    const std::size_t n = static_cast<std::size_t>(start[c - 256 + 1] - start[c - 256] + 1);
    if (from + n > to) {
      // The entry just made reads its own last byte: copy forward.
      for (std::size_t j = 0; j < n; ++j) to[j] = from[j];
    } else if (n <= 16 && from + 16 <= to) {
      char block[16];
      std::memcpy(block, from, 16);
      std::memcpy(to, block, 16);
    } else {
      std::memcpy(to, from, n);
    }
  }
  out.Elements.resize(static_cast<std::size_t>(pos));
  return out;
}

template <typename Code>
Text decode(const Code* codes, std::size_t count, int64_t maxoutput) {
  if (count == 0 || maxoutput < 1) return Text();
  if (maxoutput <= int64_t{0xFFFFFFFF}) return decodeat<uint32_t>(codes, count, maxoutput);
  return decodeat<uint64_t>(codes, count, maxoutput);
}

}  // namespace

Text lzwunpackedtotext(const std::vector<int64_t>& codes, int64_t maxoutput) {
  return decode(codes.data(), codes.size(), maxoutput);
}

std::vector<uint8_t> lzwpackstream(const Text& text) {
  std::vector<uint8_t> stream;
  const std::string& in = text.Elements;
  if (in.empty()) return stream;
  if (in.size() >= kNarrowInput) {
    auto [codes, width] = texttolzwunpacked(text);
    stream.push_back(static_cast<uint8_t>(width));
    std::vector<uint8_t> packed = lzwpackcodes(codes, width);
    stream.insert(stream.end(), packed.begin(), packed.end());
    return stream;
  }
  // The codes go straight into the stream at the width of the largest code
  // the input could give, and once the largest one given is known they move
  // down to its width in place: no list of codes beside the dictionary. The
  // room reserved for the worst case is only touched as far as it is used.
  const int width = static_cast<int>(widthfor(static_cast<int64_t>(in.size()) + 255));
  const std::size_t bound = 1 + (in.size() * static_cast<std::size_t>(width) + 7) / 8;
  stream.reserve(bound);
  advisehugepages(stream.data(), bound);
  stream.push_back(0);
  uint64_t pending = 0;  // fewer than 8 + 28 bits that matter
  int bits = 0;
  std::size_t count = 0;
  const int64_t largest = encode<NarrowSlots>(in, [&](int64_t code) {
    pending = (pending << width) | static_cast<uint64_t>(code);
    bits += width;
    while (bits >= 8) {
      bits -= 8;
      stream.push_back(static_cast<uint8_t>(pending >> bits));
    }
    ++count;
  });
  if (bits > 0) stream.push_back(static_cast<uint8_t>(pending << (8 - bits)));
  const int narrow = static_cast<int>(widthfor(largest));
  stream[0] = static_cast<uint8_t>(narrow);
  if (narrow < width) {
    // Narrower codes never overtake the wider ones still to be read.
    const uint64_t mask = lowbits(width);
    const uint8_t* from = stream.data() + 1;
    uint8_t* to = stream.data() + 1;
    uint64_t readpending = 0, writepending = 0;
    int readbits = 0, writebits = 0;
    for (std::size_t k = 0; k < count; ++k) {
      while (readbits < width) {
        readpending = (readpending << 8) | *from++;
        readbits += 8;
      }
      readbits -= width;
      const uint64_t code = (readpending >> readbits) & mask;
      writepending = (writepending << narrow) | code;
      writebits += narrow;
      while (writebits >= 8) {
        writebits -= 8;
        *to++ = static_cast<uint8_t>(writepending >> writebits);
      }
    }
    if (writebits > 0) *to++ = static_cast<uint8_t>(writepending << (8 - writebits));
    stream.resize(static_cast<std::size_t>(to - stream.data()));
  }
  // Give back the worst case's room.
  stream.shrink_to_fit();
  return stream;
}

Text lzwunpackstream(const std::vector<uint8_t>& stream, int64_t maxoutput) {
  if (stream.empty()) return Text();
  const int64_t width = stream[0];
  if (width < 8 || width > 64) return Text();
  if (width > 32) {
    std::vector<uint8_t> packed(stream.begin() + 1, stream.end());
    return lzwunpackedtotext(lzwunpackcodes(packed, width), maxoutput);
  }
  // Codes of at most 32 bits, read straight from the stream.
  const std::size_t count = (stream.size() - 1) * 8 / static_cast<std::size_t>(width);
  std::vector<uint32_t> codes = hugezeros<uint32_t>(count);
  const uint64_t mask = lowbits(width);
  uint64_t pending = 0;  // fewer than 8 + 32 bits that matter
  int64_t bits = 0;
  std::size_t n = 0;
  for (std::size_t i = 1; i < stream.size(); ++i) {
    pending = (pending << 8) | stream[i];
    bits += 8;
    if (bits >= width) {
      bits -= width;
      codes[n++] = static_cast<uint32_t>((pending >> bits) & mask);
    }
  }
  return decode(codes.data(), n, maxoutput);
}

}  // namespace tav
