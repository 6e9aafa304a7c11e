// LZW coder. The encoder's dictionary keeps the children of the single
// bytes (where every string starts, so the hottest entries) in a direct
// table and the rest in one flat hash table sized from the input's length,
// 8 bytes a slot holding key and code. A slot is found from a hash of the
// string's bytes rather than of its code, so the slots of the next bytes
// are fetched while the walk is still on the current one: in a large table
// nearly every lookup would otherwise wait on memory. Packing into a
// stream keeps the strings of three and four bytes, which every code
// passes right after it starts, in a small table of their own (small
// enough for the second-level cache, and filled anew from the input when
// it grows), and the longer ones in a table sized from the rate the first
// megabyte shows, no larger than that asks: on text the walk's time goes
// to waiting for that table's lines. It goes on, once those are full or
// the input shows itself dense (random bytes), with tables of 4 bytes an
// entry that read the rest of each key from the stream written so far, a
// direct table of the strings of three bytes on long inputs, and a scout
// that fetches the slots of the places where codes will start
// (StreamPacker). The decoder's dictionary holds where each entry already
// stands in its own output, so entries cost constant memory and decoding
// is copying; the decoder measures a list's text before writing it, so a
// hostile list cannot make it allocate more than its bound.
#include "tools/lzw.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "tools/diag.h"
#include "tools/hostmemory.h"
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
// be computed, and fetched, before the walk gets there. A step is one add
// and one multiply: the tables take a slot from the product's top bits,
// which every byte reaches, and the step's latency is what a code's start
// waits on before its first fetches go out.
constexpr uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;
constexpr uint64_t hashstart(uint8_t byte) { return (uint64_t{byte} + 0x100) * kHashFactor; }
constexpr uint64_t hashstep(uint64_t hash, uint8_t byte) { return (hash + byte + 1) * kHashFactor; }

// Zeroed memory straight from the kernel, in huge pages where it gives
// them: the table is touched at random, and with small pages nearly every
// lookup of a large table would miss the TLB as well, and each of its pages
// would cost a fault. Past a quarter of a huge page the memory is rounded
// up to whole huge pages, which the mapping leaves room for; a smaller
// table comes from the heap, without the system calls of a mapping. Either
// way it starts on a cache line.
class ZeroedMemory {
 public:
  // `everywhere`: the memory will be written all over soon (a hash table
  // made for its entries), so its pages are made present at once.
  ZeroedMemory(std::size_t bytes, bool everywhere) {
    constexpr std::size_t kHuge = std::size_t{1} << 21;
    if (bytes < kHuge / 4) {
      base_ = std::calloc(bytes + 64, 1);
      if (!base_) throw std::bad_alloc();
      data_ = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(base_) + 63) & ~uintptr_t{63});
      if (everywhere) populatepages(data_, bytes);
      return;
    }
    const std::size_t whole = (bytes + kHuge - 1) & ~(kHuge - 1);
    mapped_ = whole + kHuge;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base_ = p;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    data_ = reinterpret_cast<void*>(aligned);
    preferlargepages(data_, whole);
    if (everywhere) populatepages(data_, bytes);
  }
  ~ZeroedMemory() {
    if (mapped_ != 0) munmap(base_, mapped_);
    else std::free(base_);
  }
  ZeroedMemory(const ZeroedMemory&) = delete;
  ZeroedMemory& operator=(const ZeroedMemory&) = delete;
  void* data() const { return data_; }

 private:
  void* base_ = nullptr;
  void* data_ = nullptr;
  std::size_t mapped_ = 0;
};

// A vector of `count` zeros whose pages are advised as above.
template <typename T>
std::vector<T> hugezeros(std::size_t count) {
  std::vector<T> v;
  v.reserve(count);
  preferlargepages(v.data(), count * sizeof(T));
  populatepages(v.data(), count * sizeof(T));
  v.resize(count);
  return v;
}

// Fetches the line at `p` ahead of its use. The compiler dropped plain
// prefetches of the coder's tables as having no effect; the instruction
// itself keeps them.
inline void fetch(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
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
  void prefetch(std::size_t at) const { fetch(&slots_[at]); }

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
  std::size_t entries() const { return count_; }
  // More than three quarters full: time to grow.
  bool full() const { return count_ * 4 > size_ * 3; }

  // Empties the table and makes it `capacity` slots large.
  void reset(std::size_t capacity) {
    memory_.reset();
    allocate(capacity);
  }

 private:
  void allocate(std::size_t capacity) {
    memory_ = std::make_unique<ZeroedMemory>(capacity * sizeof(Slot), true);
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

// The packed stream's own coder, for inputs below 256 MiB. It starts with
// keyed tables like `encode`'s, one for the strings of three and four
// bytes and one for the longer ones, made large enough for text once the
// first megabyte has shown its rate, and walks each code's string with the
// slots of its next bytes fetched ahead. Dense input fills them, or shows
// itself dense early: an entry every two or three bytes, more entries than
// a table of key and code can hold in a few times the input. Then compact
// tables take over, which keep only what the stream does not
// already hold: an entry is the code of a string w followed by a byte b,
// and w is the code written to the stream just before that entry was made
// (entry 256 + k has the k-th code written as its w). So a slot holds the
// entry's code and b alone, 4 bytes, and a lookup compares w by reading
// the stream. Where code and byte do not fit in 32 bits together, the
// byte's top bits pick one of several tables instead. They are filled once
// from the input, where one bit per input byte marks where each code's
// string starts, and sized for what the rest of the input foretells; if
// they fill all the same, a new generation of tables takes the new entries
// beside them. On long inputs the strings of three bytes, most of the
// entries, go into a direct table instead. The codes stand in the stream
// at the width the input's length allows while packing (or, for text, the
// width the first megabyte foretells), and move down to the width of the
// largest one at the end.
class StreamPacker {
 public:
  explicit StreamPacker(const std::string& in)
      : bytes_(reinterpret_cast<const uint8_t*>(in.data())),
        length_(in.size()),
        width_(static_cast<int>(widthfor(static_cast<int64_t>(in.size()) + 255))),
        classbits_(std::max(0, width_ - 24)),
        lowbits_(8 - classbits_),
        codewidth_(std::min(width_, static_cast<int>(widthfor(static_cast<int64_t>(in.size() / 2) + 255)))),
        codemask_(lowbits(codewidth_)),
        slotmask_(lowbits(width_)),
        startsmemory_(std::make_unique<ZeroedMemory>((in.size() / 64 + 2) * sizeof(uint64_t), false)),
        starts_(static_cast<uint64_t*>(startsmemory_->data())),
        rootchildren_(hugezeros<uint32_t>(65536)) {
    // The stream is written where it is handed back, in its width byte's
    // place and after it; room for every code is reserved, but only the
    // part written so far is made and touched.
    const std::size_t most = 1 + (in.size() * static_cast<std::size_t>(width_) + 7) / 8 + kOutputSlack;
    stream_.reserve(most);
    preferlargepages(stream_.data(), most);
    populatepages(stream_.data(), std::min(most, kOutputStep));
    stream_.resize(std::min(most, kOutputStep));
    out_ = stream_.data() + 1;
    room_ = (stream_.size() - 1 - kOutputSlack) * 8 / static_cast<std::size_t>(codewidth_);
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned mixed = mixbyte(static_cast<uint8_t>(b));
      classof_[b] = static_cast<uint8_t>(mixed >> lowbits_);
      lowof_[b] = static_cast<uint8_t>(mixed & ((1u << lowbits_) - 1));
    }
    // Large enough for the first megabyte of text; once that has shown the
    // input is not dense, the table is made large enough for the rest.
    keyed_ = std::make_unique<PairTable<NarrowSlots>>(std::min(length_ / kKeyedBytesPerSlot, kDenseFrom / 2));
    shortkeyed_ = std::make_unique<PairTable<NarrowSlots>>(std::min(length_ / kKeyedBytesPerSlot, kShortSlots));
  }

  std::vector<uint8_t> run();

 private:
  // A bijection of the bytes, so that a byte's top bits (its table) are not
  // the same for the common bytes of text.
  static constexpr uint8_t mixbyte(uint8_t b) {
    unsigned x = b;
    x ^= x >> 4;
    x = (x * 0x9D) & 0xFF;
    x ^= x >> 3;
    return static_cast<uint8_t>(x);
  }

  struct Table {
    std::unique_ptr<ZeroedMemory> memory;
    uint32_t* slots = nullptr;
    std::size_t size = 0;
    std::size_t count = 0;
    std::size_t limit = 0;
  };

  void allocate(Table& t, std::size_t size) {
    t.memory.reset();
    t.memory = std::make_unique<ZeroedMemory>(size * sizeof(uint32_t), true);
    t.slots = static_cast<uint32_t*>(t.memory->data());
    t.size = size;
    t.count = 0;
    t.limit = size / 100 * kFullPercent;
  }
  static std::size_t slotof(const Table& t, uint64_t hash) {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * t.size) >> 64);
  }
  // The table of class `cls` in generation `g`; the last generation takes
  // the new entries.
  Table& tableof(std::size_t g, std::size_t cls) { return tables_[g * classes_ + cls]; }
  const Table& tableof(std::size_t g, std::size_t cls) const { return tables_[g * classes_ + cls]; }
  Table& newest(uint8_t last) { return tableof(generations_ - 1, classof_[last]); }
  // A probe run crosses into the next line now and then: both are fetched.
  void prefetch(uint64_t hash, uint8_t last) const {
    for (std::size_t g = 0; g < generations_; ++g) {
      const Table& t = tableof(g, classof_[last]);
      const uint32_t* at = &t.slots[slotof(t, hash)];
      fetch(at);
      // The next line may lie past the table's end, where a fetch is harmless.
      const uintptr_t line = reinterpret_cast<uintptr_t>(at);
      if ((line & 63) >= 48) fetch(reinterpret_cast<const void*>(line + 16));
    }
  }
  // Once its slots have come, the stream codes that a lookup of the string
  // with `hash` will compare with its own `w`.
  void prefetchprefix(uint64_t hash, uint8_t last, uint64_t w) const {
    const uint32_t low = lowof_[last];
    const uint32_t lowmask = (uint32_t{1} << lowbits_) - 1;
    for (std::size_t g = 0; g < generations_; ++g) {
      const Table& t = tableof(g, classof_[last]);
      std::size_t x = slotof(t, hash);
      for (int probes = 0; probes < 8; ++probes) {
        const uint32_t s = t.slots[x];
        if (s == 0) break;
        if ((s & lowmask) == low && (s >> lowbits_) > w) {
          const std::size_t bit = ((s >> lowbits_) - 256) * static_cast<std::size_t>(codewidth_);
          fetch(out_ + (bit >> 3));
          return;
        }
        if (++x == t.size) x = 0;
      }
    }
  }

  // Codes stand in the output at `codewidth_` bits each while packing. Code
  // k reads and writes 8 bytes from bit k * `codewidth_` on: the stream is
  // made longer in steps to keep that within it.
  void put(std::size_t k, uint64_t code) {
    if (k >= room_) lengthen();
    const std::size_t bit = k * static_cast<std::size_t>(codewidth_);
    uint8_t* p = out_ + (bit >> 3);
    uint64_t v;
    std::memcpy(&v, p, 8);
    v = __builtin_bswap64(__builtin_bswap64(v) | code << (64 - codewidth_ - static_cast<int>(bit & 7)));
    std::memcpy(p, &v, 8);
  }
  uint64_t get(std::size_t k) const {
    const std::size_t bit = k * static_cast<std::size_t>(codewidth_);
    uint64_t v;
    std::memcpy(&v, out_ + (bit >> 3), 8);
    return (__builtin_bswap64(v) >> (64 - codewidth_ - static_cast<int>(bit & 7))) & codemask_;
  }
  void widen(std::size_t count, uint64_t code);
  void narrow(std::size_t count, int width);

  // The code under (w, the string's last byte), whose string hashes to
  // `hash`; when there is none, `code` goes in under it and 0 comes back.
  uint64_t findorinsert(uint64_t hash, uint64_t w, uint8_t last, uint64_t code) {
    const uint32_t low = lowof_[last];
    for (std::size_t g = 0; g + 1 < generations_; ++g) {
      const Table& t = tableof(g, classof_[last]);
      std::size_t x = slotof(t, hash);
      if (const uint64_t c = walk(t, x, w, low)) return c;
    }
    Table& t = newest(last);
    std::size_t x = slotof(t, hash);
    if (const uint64_t c = walk(t, x, w, low)) return c;
    t.slots[x] = static_cast<uint32_t>(code << lowbits_) | low;
    ++t.count;
    return 0;
  }

  // Walks `t` from slot `x` to the first empty slot: the code of w's entry
  // whose byte has the low bits `low`, found on the way, or 0 with `x` left
  // on the empty slot. An entry's code is always above its w's, which was
  // known before it: that turns away half the slots that only share the
  // byte's bits without reading the stream.
  uint64_t walk(const Table& t, std::size_t& x, uint64_t w, uint32_t low) const {
    const uint32_t lowmask = (uint32_t{1} << lowbits_) - 1;
    for (;;) {
      const uint32_t s = t.slots[x];
      if (s == 0) return 0;
      if ((s & lowmask) == low) {
        const uint64_t c = s >> lowbits_;
        if (c > w && get(c - 256) == w) return c;
      }
      if (++x == t.size) x = 0;
    }
  }

  void lengthen() {
    const std::size_t longer = std::min(stream_.capacity(), stream_.size() + kOutputStep);
    populatepages(stream_.data() + stream_.size(), longer - stream_.size());
    stream_.resize(longer);
    room_ = (stream_.size() - 1 - kOutputSlack) * 8 / static_cast<std::size_t>(codewidth_);
  }
  void markstart(std::size_t at) { starts_[at >> 6] |= uint64_t{1} << (at & 63); }
  // Calls end(at) for every code start after the first one below
  // `boundary`, in order, and then end(boundary): each call closes the entry
  // of the code before, which reaches to that byte.
  template <typename End>
  void eachentryend(std::size_t boundary, End&& end) const {
    for (std::size_t word = 0; word <= (boundary - 1) >> 6; ++word) {
      uint64_t bits = starts_[word];
      if (word == 0) bits &= ~uint64_t{1};  // the first string's start
      while (bits != 0) {
        const std::size_t at = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
        if (at >= boundary) break;
        end(at);
      }
    }
    end(boundary);
  }
  // The slot of the string of three bytes from `p` in the direct table.
  std::size_t tripleat(const uint8_t* p) const {
    return std::size_t{p[0]} << 16 | std::size_t{p[1]} << 8 | p[2];
  }
  // The least length of the entries the compact tables hold.
  std::size_t compactfrom() const { return triples_ ? 4 : 3; }
  std::size_t countentries(std::size_t from, std::size_t boundary, std::size_t least) const;
  double moreentries(std::size_t boundary, std::size_t least) const;
  void changeover(std::size_t boundary);
  void grow(std::size_t boundary);
  void refill(std::size_t boundary);
  void rekey(std::size_t shortsize, std::size_t longsize, uint64_t nextcode);
  void refillshort(std::size_t size, std::size_t boundary);
  bool makeroom(std::size_t boundary, uint64_t nextcode);
  // The keyed table of the strings of `length` bytes.
  PairTable<NarrowSlots>& keyedfor(std::size_t length) const {
    return length <= kShortLength ? *shortkeyed_ : *keyed_;
  }
  bool walkkeyed();
  template <bool Triples>
  void walkcompact();

  // Percent of a table's slots in use before it is made anew, and the fill
  // it is made for when the rest of the input goes on as it did.
  static constexpr std::size_t kFullPercent = 85;
  static constexpr std::size_t kAimPercent = 75;
  // Further bytes of one string hashed and fetched ahead, once it is
  // known to be longer than four.
  static constexpr std::size_t kLonger = 8;
  // Dense inputs from this length on fill most of the 2^24 strings of three
  // bytes: a direct table of them (64 MiB) then costs less than their
  // slots in the compact tables would, and it needs no comparison with the
  // stream.
  static constexpr std::size_t kTriplesFrom = std::size_t{64} << 20;
  // Dense input (an entry every three bytes or less) goes on with the
  // compact tables as soon as a keyed table fills, or once this much of it
  // is known to be dense: they are the faster on it. Text, with an entry
  // every five bytes or more, stays with the keyed tables, which this much
  // of it makes large enough for the rest.
  static constexpr std::size_t kDenseFrom = std::size_t{1} << 20;
  // Slots of the string being walked that the keyed phase fetches ahead of
  // the walk.
  static constexpr std::size_t kKeyedAhead = 8;
  // Strings up to this long go into a table of their own: a code's string
  // passes them right after it starts, before their slots can have come,
  // and text has few of them (some 40,000 in 10 MB), so that table stays
  // in cache; it starts small enough for the second level and doubles when
  // full.
  static constexpr std::size_t kShortLength = 4;
  static constexpr std::size_t kShortSlots = std::size_t{1} << 16;
  // The keyed table takes at most one slot for this many bytes of input.
  static constexpr std::size_t kKeyedBytesPerSlot = 4;
  // Code starts the scout foretells ahead of the walk, and room for them.
  static constexpr std::size_t kScoutCodes = 32;
  static constexpr std::size_t kScoutRing = 64;
  static constexpr std::size_t kSeenAhead = 128;
  // The stream is made longer by this much at a time, and kept this much
  // longer than its last code.
  static constexpr std::size_t kOutputStep = std::size_t{1} << 20;
  static constexpr std::size_t kOutputSlack = 16;

  // Where the walk stands between its two dictionaries.
  std::size_t start_ = 0;  // where the next code's string starts
  uint64_t nextcode_ = 256;
  uint64_t largest_ = 0;
  std::size_t count_ = 0;  // codes written
  std::size_t report_ = kProgressStep;
  int64_t clock_ = 0;

  const uint8_t* bytes_;
  std::size_t length_;
  int width_;  // of the largest code the input's length allows
  int classbits_;
  int lowbits_;
  // The width codes are packed at so far: at first that of half the
  // input's length in codes, which dense input comes close to and rarely
  // passes, so that the codes seldom have to move at the end.
  int codewidth_;
  uint64_t codemask_;  // for `codewidth_`
  uint64_t slotmask_;  // for `width_`
  std::vector<uint8_t> stream_;
  uint8_t* out_ = nullptr;  // where the codes start, after the width byte
  std::size_t room_ = 0;    // codes that fit in the stream as long as it is
  // Zero until written: dense input is marked only until the compact
  // tables take over, early, and never touches the rest.
  std::unique_ptr<ZeroedMemory> startsmemory_;
  uint64_t* starts_;
  std::vector<uint32_t> rootchildren_;
  // The dictionary: first one table of keys and codes, and the compact
  // tables once that is full.
  std::unique_ptr<PairTable<NarrowSlots>> keyed_;
  std::unique_ptr<PairTable<NarrowSlots>> shortkeyed_;
  bool foretold_ = false;  // whether the long strings' table was sized from the input's rate
  std::vector<Table> tables_;  // by generation, then class
  std::size_t classes_ = 1;
  std::size_t generations_ = 0;
  // Where the compact tables took over, and how many entries each class
  // held then: the rate since foretells a new generation's size.
  std::size_t changedat_ = 0;
  std::vector<std::size_t> heldatchange_;
  // Which strings of three bytes are known, for the scout (compact phase).
  std::vector<uint64_t> tripleseen_;
  void seetriple(std::size_t t) { tripleseen_[t >> 6] |= uint64_t{1} << (t & 63); }
  struct Scouted {
    std::size_t at;  // where a code is foretold to start
    bool known;      // its first three bytes are known
    uint64_t h3;     // the hashes of its first three and four bytes
    uint64_t h4;
  };
  Scouted scouted_[kScoutRing];
  // The codes of the strings of three bytes, 0 for none, when the compact
  // tables hold only the longer ones: `width_` bits each, least
  // significant first, read and written 8 bytes at a time.
  bool triples_ = false;
  std::unique_ptr<ZeroedMemory> triplememory_;
  uint8_t* triple_ = nullptr;
  const uint8_t* tripleplace(std::size_t t) const { return triple_ + ((t * static_cast<std::size_t>(width_)) >> 3); }
  uint64_t tripleget(std::size_t t) const {
    uint64_t v;
    std::memcpy(&v, tripleplace(t), 8);
    return (v >> ((t * static_cast<std::size_t>(width_)) & 7)) & slotmask_;
  }
  // Only into a free slot.
  void tripleset(std::size_t t, uint64_t code) {
    uint8_t* p = triple_ + ((t * static_cast<std::size_t>(width_)) >> 3);
    uint64_t v;
    std::memcpy(&v, p, 8);
    v |= code << ((t * static_cast<std::size_t>(width_)) & 7);
    std::memcpy(p, &v, 8);
  }
  uint8_t classof_[256];
  uint8_t lowof_[256];
};

// How many entries of at least `least` bytes end at the code starts in
// [from, boundary), where `from` is a multiple of 64: the entry of a code
// reaches to the first byte of the next code's string.
std::size_t StreamPacker::countentries(std::size_t from, std::size_t boundary, std::size_t least) const {
  std::size_t count = 0;
  std::size_t previous = SIZE_MAX;
  for (std::size_t word = from >> 6; word <= (boundary - 1) >> 6; ++word) {
    uint64_t bits = starts_[word];
    while (bits != 0) {
      const std::size_t at = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
      bits &= bits - 1;
      if (at >= boundary) break;
      if (previous != SIZE_MAX && at - previous + 1 >= least) ++count;
      previous = at;
    }
  }
  return count;
}

// How many more entries of at least `least` bytes the rest of the input
// foretells, from their rate over the last quarter of what went before
// `boundary`: the rate falls as strings get longer, so the recent one is
// the better guess.
double StreamPacker::moreentries(std::size_t boundary, std::size_t least) const {
  const std::size_t from = boundary / 4 * 3 / 64 * 64;
  const std::size_t recent = countentries(from, boundary, least);
  const std::size_t span = boundary - from;
  return static_cast<double>(recent) / static_cast<double>(span) * static_cast<double>(length_ - boundary);
}

// The keyed table is full: the compact tables take over, made for what the
// rest of the input foretells, with the direct table of three-byte strings
// beside them on long inputs.
void StreamPacker::changeover(std::size_t boundary) {
  keyed_.reset();
  shortkeyed_.reset();
  tripleseen_ = hugezeros<uint64_t>((std::size_t{1} << 24) / 64);
  triples_ = length_ >= kTriplesFrom;
  if (triples_) {
    triplememory_ = std::make_unique<ZeroedMemory>(((std::size_t{1} << 24) * static_cast<std::size_t>(width_) + 7) / 8 + 8, false);
    triple_ = static_cast<uint8_t*>(triplememory_->data());
  }
  double foreseen = static_cast<double>(countentries(0, boundary, compactfrom())) + moreentries(boundary, compactfrom());
  if (triples_) {
    // Most strings of three bytes still come: the share of codes whose
    // first three bytes are known, so whose entries are longer, grows as
    // they fill the space they are drawn from, and the recent rate falls
    // well short. That space is foretold from how much of it the known
    // ones already meet, and the rest of the input is followed in steps:
    // a code takes two bytes, or three when its first three are known,
    // and adds a string of three bytes or a longer entry.
    const double known = static_cast<double>(countentries(0, boundary, 3) - countentries(0, boundary, 4));
    const std::size_t from = boundary / 4 * 3 / 64 * 64;
    const double codes = static_cast<double>(countentries(from, boundary, 2));
    const double longer = static_cast<double>(countentries(from, boundary, 4));
    if (codes > 0 && longer > 0) {
      const double space = std::clamp(known * codes / longer, known, double{1 << 24});
      double share = known / space;
      // What codes of one byte or of more than three add to a code's bytes.
      const double other = std::max(0.0, static_cast<double>(boundary - from) / codes - (2.0 + longer / codes));
      double seen = known;
      double more = 0;
      constexpr int kSteps = 256;
      const double step = static_cast<double>(length_ - boundary) / kSteps;
      for (int k = 0; k < kSteps; ++k) {
        const double made = step / (2.0 + share + other);
        more += made * share;
        seen += made * (1.0 - share);
        share = std::min(1.0, seen / space);
      }
      foreseen = static_cast<double>(countentries(0, boundary, 4)) + more;
    }
  }
  classes_ = std::size_t{1} << classbits_;
  generations_ = 1;
  tables_.resize(classes_);
  for (std::size_t cls = 0; cls < classes_; ++cls)
    allocate(tables_[cls], static_cast<std::size_t>(foreseen / static_cast<double>(classes_) * 100.0 / kAimPercent) + 1024);
  refill(boundary);
  // From here on the tables grow by generations, not from the input: the
  // marks of where codes start are no longer needed.
  startsmemory_.reset();
  starts_ = nullptr;
  changedat_ = boundary;
  heldatchange_.resize(classes_);
  for (std::size_t cls = 0; cls < classes_; ++cls) heldatchange_[cls] = tables_[cls].count;
}

// A table is full: every class gets a new generation of tables, made for
// what the rest of the input foretells from its rate since the compact
// tables took over. The full ones keep their entries and are still
// searched, so nothing is entered again.
void StreamPacker::grow(std::size_t boundary) {
  const double rest = static_cast<double>(length_ - boundary) / static_cast<double>(std::max<std::size_t>(boundary - changedat_, 1));
  std::vector<std::size_t> made(classes_, 0);
  for (std::size_t g = 0; g < generations_; ++g)
    for (std::size_t cls = 0; cls < classes_; ++cls) made[cls] += tableof(g, cls).count;
  ++generations_;
  tables_.resize(generations_ * classes_);
  for (std::size_t cls = 0; cls < classes_; ++cls) {
    // A little more than foretold, and at least an eighth of what the class
    // holds, so that generations stay few.
    const double foreseen = static_cast<double>(made[cls] - heldatchange_[cls]) * rest * 1.125;
    const std::size_t least = made[cls] / 8;
    allocate(tableof(generations_ - 1, cls),
             std::max(least, static_cast<std::size_t>(foreseen * 100.0 / kAimPercent)) + 1024);
  }
}

// Enters the strings of the codes given so far into the compact tables,
// and those of three bytes into their bitmap and, on long inputs, their
// direct table, in one pass over the input; `boundary` is where the string
// after the last of them starts.
void StreamPacker::refill(std::size_t boundary) {
  // Entries go in a few steps after their slots are fetched.
  struct Pending {
    Table* table;
    std::size_t slot;
    uint32_t value;
  };
  constexpr std::size_t kDelay = 16;
  Pending pending[kDelay];
  std::size_t made = 0;
  auto place = [](const Pending& p) {
    Table& t = *p.table;
    std::size_t x = p.slot;
    while (t.slots[x] != 0)
      if (++x == t.size) x = 0;
    t.slots[x] = p.value;
    ++t.count;
  };
  std::pair<std::size_t, uint32_t> pendingtriples[kDelay];
  std::size_t triplesmade = 0;
  auto placetriple = [this](const std::pair<std::size_t, uint32_t>& p) {
    seetriple(p.first);
    if (triples_) tripleset(p.first, p.second);
  };
  uint64_t code = 256;
  std::size_t from = 0;  // start of the current code's string
  const std::size_t least = compactfrom();
  auto enter = [&](std::size_t end) {  // the entry spans [from, end]
    const uint8_t last = bytes_[end];
    if (end - from == 2) {
      const std::size_t t = std::size_t{bytes_[from]} << 16 | std::size_t{bytes_[from + 1]} << 8 | last;
      fetch(&tripleseen_[t >> 6]);
      if (triples_) fetch(tripleplace(t));
      std::pair<std::size_t, uint32_t>& p = pendingtriples[triplesmade++ % kDelay];
      if (triplesmade > kDelay) placetriple(p);
      p = {t, static_cast<uint32_t>(code)};
    }
    if (end - from + 1 >= least) {
      uint64_t hash = hashstart(bytes_[from]);
      for (std::size_t j = from + 1; j <= end; ++j) hash = hashstep(hash, bytes_[j]);
      Table& t = tables_[classof_[last]];
      const std::size_t x = slotof(t, hash);
      fetch(&t.slots[x]);
      Pending& p = pending[made++ % kDelay];
      if (made > kDelay) place(p);
      p = {&t, x, static_cast<uint32_t>(code << lowbits_) | lowof_[last]};
    }
    ++code;
    from = end;
  };
  eachentryend(boundary, enter);
  for (std::size_t k = made > kDelay ? made - kDelay : 0; k < made; ++k) place(pending[k % kDelay]);
  for (std::size_t k = triplesmade > kDelay ? triplesmade - kDelay : 0; k < triplesmade; ++k)
    placetriple(pendingtriples[k % kDelay]);
}

// The keyed tables made anew at `shortsize` and `longsize` slots, with
// every entry put back; a table that keeps its size keeps its entries.
// Each entry's string hash and length are rebuilt in the order of the
// codes, since a prefix always has the smaller code; one array holds first
// each code's key, then its hash.
void StreamPacker::rekey(std::size_t shortsize, std::size_t longsize, uint64_t nextcode) {
  const std::size_t codes = static_cast<std::size_t>(nextcode);
  std::vector<uint64_t> hashes = hugezeros<uint64_t>(codes);
  // Bit 63 marks the entries of the keyed tables; their keys need no more
  // than 36 bits. The others are pairs, from the direct table.
  constexpr uint64_t kKeyed = uint64_t{1} << 63;
  auto collect = [&hashes](uint64_t key, int64_t code) { hashes[static_cast<std::size_t>(code)] = key | kKeyed; };
  shortkeyed_->each(collect);
  keyed_->each(collect);
  for (std::size_t k = 0; k < rootchildren_.size(); ++k)
    if (rootchildren_[k] != 0) hashes[rootchildren_[k]] = k;
  for (std::size_t c = 0; c < 256; ++c) hashes[c] = hashstart(static_cast<uint8_t>(c));
  std::vector<uint8_t> lengths(codes, 1);  // up to 255
  // A table that keeps its size keeps its entries.
  const bool shortanew = shortsize != shortkeyed_->size();
  const bool longanew = longsize != keyed_->size();
  if (shortanew) shortkeyed_->reset(shortsize);
  if (longanew) keyed_->reset(longsize);
  // One pass: each code's hash replaces its key a few codes before the
  // entry goes in, so that its slot has come by then; the keys wait in a
  // ring meanwhile.
  constexpr std::size_t kFetchAhead = 16;
  uint64_t waiting[kFetchAhead];
  for (std::size_t c = 256; c < codes + kFetchAhead; ++c) {
    if (c >= 256 + kFetchAhead) {
      const std::size_t d = c - kFetchAhead;
      const uint64_t keyed = waiting[d % kFetchAhead];
      if ((keyed & kKeyed) != 0 && (lengths[d] <= kShortLength ? shortanew : longanew)) {
        const uint64_t key = keyed & ~kKeyed;
        PairTable<NarrowSlots>& t = keyedfor(lengths[d]);
        t.findorinsert(t.slot(hashes[d]), key >> 8, static_cast<uint8_t>(key), static_cast<int64_t>(d));
      }
    }
    if (c >= codes) continue;
    const uint64_t keyed = hashes[c];
    const uint64_t key = keyed & ~kKeyed;
    lengths[c] = static_cast<uint8_t>(std::min(lengths[key >> 8] + 1, 255));
    hashes[c] = hashstep(hashes[key >> 8], static_cast<uint8_t>(key));
    waiting[c % kFetchAhead] = keyed;
    if ((keyed & kKeyed) != 0 && (lengths[c] <= kShortLength ? shortanew : longanew)) {
      const PairTable<NarrowSlots>& t = keyedfor(lengths[c]);
      t.prefetch(t.slot(hashes[c]));
    }
  }
}

// The short strings' table made anew at `size` slots, its entries found
// again in the input rather than through the codes' hashes, which would
// take every entry's: the entry of the k-th code is its string and the
// first byte of the next code's, and the marks of where the codes start
// give both; the k-th code itself stands in the stream. `boundary` is where
// the string after the last code starts. The long strings' table keeps its
// entries.
void StreamPacker::refillshort(std::size_t size, std::size_t boundary) {
  PairTable<NarrowSlots>& t = *shortkeyed_;
  t.reset(size);
  std::size_t k = 0;     // the code whose string starts at `from`
  std::size_t from = 0;
  auto enter = [&](std::size_t end) {  // code k's entry spans [from, end]
    const std::size_t length = end - from + 1;
    if (length >= 3 && length <= kShortLength) {
      uint64_t hash = hashstart(bytes_[from]);
      for (std::size_t j = from + 1; j <= end; ++j) hash = hashstep(hash, bytes_[j]);
      t.findorinsert(t.slot(hash), get(k), bytes_[end], static_cast<int64_t>(256 + k));
    }
    ++k;
    from = end;
  };
  eachentryend(boundary, enter);
}

// Room in the keyed tables for a walk that has reached `boundary`, where
// one is full or the input's rate of entries is asked again: false when the
// compact tables must take over, for dense input or where the long strings'
// table would pass its bound of memory. A full table of short strings
// doubles; the long strings' table is made large enough for the entries
// the rest of the input foretells from the rate of its first megabyte, and
// at least twice as large as it was and a slot for every six bytes.
bool StreamPacker::makeroom(std::size_t boundary, uint64_t nextcode) {
  if ((nextcode - 256) * 3 > boundary) return false;
  const std::size_t most = length_ / kKeyedBytesPerSlot;
  const double foreseen = static_cast<double>(keyed_->entries()) * static_cast<double>(length_) / static_cast<double>(boundary);
  std::size_t longsize = keyed_->size();
  // The rate is foretold once: text's falls as its strings grow longer, so
  // a later forecast from the rate so far would only overshoot.
  const bool foretell = boundary >= kDenseFrom && !foretold_;
  if (foretell) foretold_ = true;
  if (keyed_->full() || (foretell && foreseen * 4 > static_cast<double>(longsize) * 3)) {
    // At least twice as large, so that an input whose rate keeps rising
    // makes it anew only a few times, and at least a slot for every six
    // bytes of input, which text that repeats itself rarely fills. A
    // quarter more slots than the entries foretold: text's forecast runs
    // high already, and every slot more is cache the walk misses in.
    longsize = std::min(std::max({longsize * 2, static_cast<std::size_t>(foreseen * 1.25), length_ / 6}), most);
    if (longsize <= keyed_->size()) {
      if (keyed_->full()) return false;
      longsize = keyed_->size();
    }
  }
  std::size_t shortsize = shortkeyed_->size();
  if (shortkeyed_->full()) {
    if (shortsize * 2 > most) return false;
    shortsize *= 2;
  }
  if (longsize != keyed_->size()) {
    rekey(shortsize, longsize, nextcode);
  } else if (shortsize != shortkeyed_->size()) {
    refillshort(shortsize, boundary);
  }
  return true;
}

// Codes from `start_` on with the keyed table; true when the input is done,
// false when the compact tables must take over at `start_`: the table is
// full, or the input has shown itself dense. Each code's string is hashed
// byte by byte from where it starts, and the slots of its next bytes are
// fetched a few steps ahead of the walk; text, whose strings are long and
// whose short ones stay in cache, wastes few of them. The state lives in
// locals so that the loop keeps it in registers.
bool StreamPacker::walkkeyed() {
  const std::size_t n = length_;
  const uint8_t* b = bytes_;
  uint64_t nextcode = nextcode_;
  uint64_t largest = largest_;
  std::size_t count = count_;
  std::size_t report = report_;
  std::size_t denseat = kDenseFrom;  // where the input is next asked whether it is dense
  bool narrowed = false;             // whether the codes' width has been foretold
  std::size_t s = start_;
  auto leave = [&](std::size_t at) {
    nextcode_ = nextcode;
    largest_ = largest;
    count_ = count;
    report_ = report;
    start_ = at;
  };
  auto give = [&](uint64_t code) {
    if (code > largest) {
      largest = code;
      if ((code >> codewidth_) != 0) widen(count, code);
    }
    put(count++, code);
  };
  // The tables in locals, so that the loop need not read them again after
  // every write: they change only when made anew.
  PairTable<NarrowSlots>* shorttable = shortkeyed_.get();
  PairTable<NarrowSlots>* longtable = keyed_.get();
  static_assert(kShortLength < kKeyedAhead);
  // ahead[j % kKeyedAhead]: the slot of the current string continued up to
  // byte j, for j up to `filled`.
  std::size_t ahead[kKeyedAhead];
  for (;;) {
    // The string's first pair goes through the direct table: a pair not
    // known yet ends a code of one byte at once.
    uint64_t w = 0;
    for (;;) {
      markstart(s);
      if (s + 1 >= n) break;
      uint32_t& child = rootchildren_[std::size_t{b[s]} << 8 | b[s + 1]];
      if (child != 0) {
        w = child;
        break;
      }
      child = static_cast<uint32_t>(nextcode++);
      give(b[s]);
      ++s;
    }
    if (s + 1 >= n) {  // the last byte alone
      give(b[s]);
      break;
    }
    std::size_t i = s + 2;
    uint64_t hash = hashstep(hashstart(b[s]), b[s + 1]);
    std::size_t filled = s + 1;
    auto fill = [&](PairTable<NarrowSlots>* t, std::size_t upto) {
      for (upto = std::min(upto, n - 1); filled < upto;) {
        ++filled;
        hash = hashstep(hash, b[filled]);
        const std::size_t at = t->slot(hash);
        ahead[filled % kKeyedAhead] = at;
        t->prefetch(at);
      }
    };
    fill(shorttable, s + kShortLength - 1);
    fill(longtable, s + kKeyedAhead);
    // Walks the string on through the entries of `t` up to byte `until`:
    // false where it is not known, its entry made there.
    auto walkin = [&](PairTable<NarrowSlots>* t, std::size_t until) {
      while (i < until) {
        const int64_t found = t->findorinsert(ahead[i % kKeyedAhead], w, b[i], static_cast<int64_t>(nextcode));
        if (found < 0) return false;
        w = static_cast<uint64_t>(found);
        ++i;
        fill(longtable, i + kKeyedAhead - 1);
      }
      return true;
    };
    if (walkin(shorttable, std::min(s + kShortLength, n)) && walkin(longtable, n)) {
      give(w);  // the input ends inside a known string
      leave(n);
      return true;
    }
    give(w);
    ++nextcode;
    if (i >= report) {
      report = (i / kProgressStep + 1) * kProgressStep;
      const int64_t now = absolutemilliseconds();
      if (now - clock_ > 1000) {
        int64_t percent = static_cast<int64_t>(static_cast<double>(i) / static_cast<double>(n) * 100.0);
        printparts("texttolzwunpacked: ", percent, "% of ", formatnumber(static_cast<int64_t>(n), ' ', 1, true),
                   " Bytes.");
        clock_ = now;
      }
    }
    if (longtable->full() || shorttable->full() || i >= denseat) {
      if (!makeroom(i, nextcode)) {
        leave(i);
        return false;
      }
      shorttable = shortkeyed_.get();
      longtable = keyed_.get();
      if (i >= kDenseFrom && !narrowed) {
        // The input is not dense: the codes so far foretell how wide the
        // largest will be, well short of what its length allows.
        narrowed = true;
        const double foreseen = static_cast<double>(nextcode) +
                                static_cast<double>(nextcode - 256) * static_cast<double>(n - i) / static_cast<double>(i);
        const int width = static_cast<int>(widthfor(static_cast<int64_t>(foreseen)));
        if (width < codewidth_ && (largest >> width) == 0) narrow(count, width);
      }
      if (i >= denseat) denseat = i + kProgressStep;
    }
    s = i;
  }
  leave(n);
  return true;
}

// Codes from `start_` on with the compact tables, to the end of the input.
// With `Triples` the strings of three bytes go through the direct table.
// The state lives in locals here so that the loop keeps it in registers.
template <bool Triples>
void StreamPacker::walkcompact() {
  const std::size_t n = length_;
  const uint8_t* b = bytes_;
  uint64_t nextcode = nextcode_;
  uint64_t largest = largest_;
  std::size_t count = count_;
  std::size_t report = report_;
  std::size_t s = start_;
  auto lookup = [&](uint64_t hash, uint64_t w, uint8_t last) -> uint64_t {
    return findorinsert(hash, w, last, nextcode);
  };
  auto ahead = [&](uint64_t hash, uint8_t last) { prefetch(hash, last); };
  // The scout of the compact phase: from where the walk will start a code
  // it foretells the next start, taking the strings of three bytes known now
  // (a small bitmap, in cache) as the end of the longest match, and fetches
  // the slots of those starts alone. On dense input it is nearly always
  // right, and the walk waits on far fewer fetches than with every
  // position's; where the walk leaves its track, it starts over there.
  std::size_t scouted = 0;  // predictions made
  std::size_t taken = 0;    // predictions the walk has passed
  std::size_t scout = s;    // the start after the last prediction
  // The bitmap does not stay in cache beside the tables: its words are
  // fetched for every position ahead of the scout.
  std::size_t seenahead = s;
  auto scoutahead = [&] {
    while (scouted - taken < kScoutCodes && scout + 2 < n) {
      const std::size_t p = scout;
      for (seenahead = std::max(seenahead, p); seenahead < std::min(p + kSeenAhead, n - 2); ++seenahead)
        fetch(&tripleseen_[tripleat(b + seenahead) >> 6]);
      if (rootchildren_[std::size_t{b[p]} << 8 | b[p + 1]] == 0) {
        scout = p + 1;  // a code of one byte
        continue;
      }
      const std::size_t t = tripleat(b + p);
      Scouted& e = scouted_[scouted % kScoutRing];
      e.at = p;
      e.known = (tripleseen_[t >> 6] >> (t & 63)) & 1;
      e.h3 = hashstep(hashstep(hashstart(b[p]), b[p + 1]), b[p + 2]);
      if constexpr (Triples) {
        fetch(tripleplace(t));
      } else {
        prefetch(e.h3, b[p + 2]);
      }
      if (p + 3 < n) {
        e.h4 = hashstep(e.h3, b[p + 3]);
        if (e.known) prefetch(e.h4, b[p + 3]);
      }
      ++scouted;
      if (scouted > kScoutCodes / 2) {
        // Its slots have come by now: the stream code its lookup compares.
        const Scouted& q = scouted_[(scouted - 1 - kScoutCodes / 2) % kScoutRing];
        if (q.known) {
          if constexpr (Triples) {
            if (q.at + 3 < n) prefetchprefix(q.h4, b[q.at + 3], tripleget(tripleat(b + q.at)));
          } else {
            prefetchprefix(q.h3, b[q.at + 2], rootchildren_[std::size_t{b[q.at]} << 8 | b[q.at + 1]]);
          }
        }
      }
      scout = e.known ? p + 3 : p + 2;
    }
  };
  auto give = [&](uint64_t code) {
    if (code > largest) {
      largest = code;
      if ((code >> codewidth_) != 0) widen(count, code);
    }
    put(count++, code);
  };

  for (;;) {
    // The string's first pair goes through the direct table: a pair not
    // known yet ends a code of one byte at once.
    uint64_t w = 0;
    for (;;) {
      if (s + 1 >= n) break;
      uint32_t& child = rootchildren_[std::size_t{b[s]} << 8 | b[s + 1]];
      if (child != 0) {
        w = child;
        break;
      }
      child = static_cast<uint32_t>(nextcode++);
      give(b[s]);
      ++s;
    }
    if (s + 1 >= n) {  // the last byte alone
      give(b[s]);
      break;
    }
    std::size_t i = s + 2;
    if (i == n) {
      give(w);
      break;
    }
    while (taken < scouted && scouted_[taken % kScoutRing].at < s) ++taken;
    if (taken == scouted || scouted_[taken % kScoutRing].at != s) {
      taken = scouted;
      scout = s;
    }
    scoutahead();
    const Scouted& e = scouted_[taken++ % kScoutRing];
    const uint64_t h3 = e.h3;
    const uint64_t h4 = e.h4;
    uint64_t found;
    if constexpr (Triples) {
      const std::size_t t = tripleat(b + s);
      found = tripleget(t);
      if (found == 0) tripleset(t, nextcode);
    } else {
      found = lookup(h3, w, b[i]);
    }
    if (found == 0) seetriple(tripleat(b + s));
    if (found != 0) {
      w = found;
      ++i;
      if (i < n) {
        uint64_t tail = h4;
        found = lookup(tail, w, b[i]);
        if (found != 0) {
          // Longer than four: the next bytes of this string are hashed and
          // fetched ahead of the walk.
          uint64_t longer[kLonger];
          std::size_t filled = i;
          auto fill = [&](std::size_t upto) {
            upto = std::min(upto, n - 1);
            for (; filled < upto; ++filled) {
              tail = hashstep(tail, b[filled + 1]);
              longer[(filled + 1) % kLonger] = tail;
              ahead(tail, b[filled + 1]);
            }
          };
          for (;;) {
            w = found;
            ++i;
            if (i == n) break;
            fill(i + kLonger - 1);
            found = lookup(longer[i % kLonger], w, b[i]);
            if (found == 0) break;
          }
        }
      }
      if (i == n) {
        give(w);
        break;
      }
    }
    give(w);
    ++nextcode;
    if (i >= report) {
      report = (i / kProgressStep + 1) * kProgressStep;
      const int64_t now = absolutemilliseconds();
      if (now - clock_ > 1000) {
        int64_t percent = static_cast<int64_t>(static_cast<double>(i) / static_cast<double>(n) * 100.0);
        printparts("texttolzwunpacked: ", percent, "% of ", formatnumber(static_cast<int64_t>(n), ' ', 1, true),
                   " Bytes.");
        clock_ = now;
      }
    }
    if (const Table& t = newest(b[i]); t.count > t.limit) grow(i);
    s = i;
  }
  nextcode_ = nextcode;
  largest_ = largest;
  count_ = count;
  report_ = report;
}

// The `count` codes written so far move up to the width of `code`, in
// place, back to front: each lands at or past where it stood, beyond the
// codes still to move.
void StreamPacker::widen(std::size_t count, uint64_t code) {
  const int wider = std::max(codewidth_ + 1, static_cast<int>(widthfor(static_cast<int64_t>(code))));
  const std::size_t needed = 1 + (count * static_cast<std::size_t>(wider) + 7) / 8 + kOutputSlack + 8;
  if (needed > stream_.size()) stream_.resize(std::min(stream_.capacity(), needed + kOutputStep));
  const uint64_t mask = lowbits(wider);
  for (std::size_t k = count; k-- > 0;) {
    const uint64_t c = get(k);
    const std::size_t bit = k * static_cast<std::size_t>(wider);
    uint8_t* p = out_ + (bit >> 3);
    const int shift = 64 - wider - static_cast<int>(bit & 7);
    uint64_t v;
    std::memcpy(&v, p, 8);
    v = __builtin_bswap64((__builtin_bswap64(v) & ~(mask << shift)) | c << shift);
    std::memcpy(p, &v, 8);
  }
  codewidth_ = wider;
  codemask_ = mask;
  room_ = (stream_.size() - 1 - kOutputSlack) * 8 / static_cast<std::size_t>(codewidth_);
}

// The `count` codes written so far move down to `width` bits each, in
// place, front to back: the bytes written never reach the code read next,
// which starts at a later bit than it will be written at. The bytes the
// wider codes held past them are cleared, since codes still to come are
// or-ed in.
void StreamPacker::narrow(std::size_t count, int width) {
  const std::size_t used = (count * static_cast<std::size_t>(codewidth_) + 7) / 8;
  uint8_t* to = out_;
  uint64_t pending = 0;
  int bits = 0;
  for (std::size_t k = 0; k < count; ++k) {
    pending = (pending << width) | get(k);
    bits += width;
    while (bits >= 8) {
      bits -= 8;
      *to++ = static_cast<uint8_t>(pending >> bits);
    }
  }
  if (bits > 0) *to++ = static_cast<uint8_t>(pending << (8 - bits));
  if (out_ + used > to) std::memset(to, 0, static_cast<std::size_t>(out_ + used - to));
  codewidth_ = width;
  codemask_ = lowbits(width);
  room_ = (stream_.size() - 1 - kOutputSlack) * 8 / static_cast<std::size_t>(codewidth_);
}

std::vector<uint8_t> StreamPacker::run() {
  clock_ = absolutemilliseconds();
  if (!walkkeyed()) {
    changeover(start_);
    if (triples_) {
      walkcompact<true>();
    } else {
      walkcompact<false>();
    }
  }
  const std::size_t count = count_;
  const uint64_t largest = largest_;

  // The dictionary goes before the codes move down to their width.
  keyed_.reset();
  shortkeyed_.reset();
  tables_.clear();
  triplememory_.reset();
  tripleseen_ = std::vector<uint64_t>();
  rootchildren_ = std::vector<uint32_t>();
  startsmemory_.reset();
  starts_ = nullptr;
  const int width = static_cast<int>(widthfor(static_cast<int64_t>(largest)));
  if (width < codewidth_) narrow(count, width);
  stream_.resize(1 + (count * static_cast<std::size_t>(width) + 7) / 8);
  stream_[0] = static_cast<uint8_t>(width);
  return std::move(stream_);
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
// 32 bits wide when the bound allows, halving the table. A list whose text
// would pass the bound sets `toolarge` when every code of it is sound, so a
// list that is only too large is told apart from a broken one.
template <typename Position, typename Code>
Text decodeat(const Code* codes, std::size_t count, int64_t maxoutput, bool& toolarge) {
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
    if (pos > static_cast<uint64_t>(maxoutput)) {
      // The rest is only checked: each code known or the next free one.
      toolarge = true;
      for (std::size_t j = i + 1; toolarge && j < count; ++j)
        toolarge = static_cast<uint64_t>(codes[j]) <= 256 + (j - 1);
      return out;
    }
  }
  start[count] = static_cast<Position>(pos);

  // Second pass: copy each entry from where it stands earlier in the
  // output. Sixteen bytes of room past the end let short entries be copied
  // as one 16-byte block; what lands beyond an entry is overwritten by the
  // next one.
  out.Elements.reserve(static_cast<std::size_t>(pos) + 16);
  preferlargepages(out.Elements.data(), out.Elements.capacity());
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
Text decode(const Code* codes, std::size_t count, int64_t maxoutput, bool& toolarge) {
  toolarge = false;
  if (count == 0 || maxoutput < 1) return Text();
  if (maxoutput <= int64_t{0xFFFFFFFF}) return decodeat<uint32_t>(codes, count, maxoutput, toolarge);
  return decodeat<uint64_t>(codes, count, maxoutput, toolarge);
}

}  // namespace

Text lzwunpackedtotext(const std::vector<int64_t>& codes, int64_t maxoutput) {
  bool toolarge = false;
  return decode(codes.data(), codes.size(), maxoutput, toolarge);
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
  return StreamPacker(in).run();
}

Text lzwunpackstream(const std::vector<uint8_t>& stream, int64_t maxoutput) {
  bool toolarge = false;
  return lzwunpackstream(stream, maxoutput, toolarge);
}

Text lzwunpackstream(const std::vector<uint8_t>& stream, int64_t maxoutput, bool& toolarge) {
  toolarge = false;
  if (stream.empty()) return Text();
  const int64_t width = stream[0];
  if (width < 8 || width > 64) return Text();
  if (width > 32) {
    std::vector<uint8_t> packed(stream.begin() + 1, stream.end());
    const std::vector<int64_t> codes = lzwunpackcodes(packed, width);
    return decode(codes.data(), codes.size(), maxoutput, toolarge);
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
  return decode(codes.data(), n, maxoutput, toolarge);
}

}  // namespace tav
