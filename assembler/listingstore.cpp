// The store behind asm_ListingLines; see listingstore.h.
#include "assembler/listingstore.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace tav {

namespace {

// Blocks come straight from the system and go back to it when the listing
// is cleared, rather than staying with the process as heap would.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kPageBytes = 4096;
// Shorter runs of blanks are kept as they are: squeezed they would save nothing.
constexpr std::size_t kShortestRun = 3;
constexpr std::size_t kLongestRun = 255;

char* mapblock(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(p);
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kTops = 0x8080808080808080ull;
constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kBlanks = 0x2020202020202020ull;
// Byte i of a word loaded from memory is its i-th lowest byte.
static_assert(std::endian::native == std::endian::little);

// The top bit set in each byte of w that is c, and only there.
uint64_t bytesof(uint64_t w, char c) {
  const uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLows) + kLows) | x | kLows);
}

uint64_t load(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The word w, loaded from p, goes to o whole, but only the bytes before its
// first stop (a byte whose top bit `stops` sets) count: o and p move past
// those. True when there was no stop, so all eight counted.
inline bool copybefore(uint64_t w, uint64_t stops, char*& o, const char*& p) {
  std::memcpy(o, &w, 8);
  const auto k = stops == 0 ? std::size_t{8} : static_cast<std::size_t>(std::countr_zero(stops) / 8);
  o += k;
  p += k;
  return stops == 0;
}

// Writes text squeezed at out, which has room for twice its size and eight
// bytes more (only a kSqueeze byte grows, to two); the bytes written. The
// expanded size comes first, seven bits a byte from the lowest, the top bit
// set in all but the last, so an element's size is known without a look at
// its bytes. The text is read eight bytes at a time while none of them is
// kSqueeze nor starts two blanks: single blanks are common between a
// listing's fields.
std::size_t squeeze(std::string_view text, char* out) {
  constexpr char kSqueeze = asm_ListingStore::kSqueeze;
  char* o = out;
  for (std::size_t n = text.size(); ; n >>= 7) {
    *o++ = static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
    if (n <= 0x7F) break;
  }
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    if (end - p >= 9) {
      const uint64_t w = load(p);
      const uint64_t stops = (bytesof(w, ' ') & bytesof(load(p + 1), ' ')) | bytesof(w, kSqueeze);
      if (copybefore(w, stops, o, p)) continue;
    }
    const char c = *p;
    if (c != ' ') {
      *o++ = c;
      if (c == kSqueeze) *o++ = 0;
      ++p;
      continue;
    }
    const char* q = p + 1;
    while (end - q >= 8) {
      const uint64_t blanks = bytesof(load(q), ' ');
      if (blanks != kTops) {
        q += std::countr_zero(~blanks & kTops) / 8;
        break;
      }
      q += 8;
    }
    while (q < end && *q == ' ') ++q;
    std::size_t run = static_cast<std::size_t>(q - p);
    p = q;
    while (run >= kShortestRun) {
      const std::size_t n = std::min(run, kLongestRun);
      *o++ = kSqueeze;
      *o++ = static_cast<char>(static_cast<unsigned char>(n));
      run -= n;
    }
    for (; run > 0; --run) *o++ = ' ';
  }
  return static_cast<std::size_t>(o - out);
}

// No statement's listing comes near 2 GiB; a piece, squeezed, cannot say more than 4.
std::string_view bounded(std::string_view text) {
  constexpr std::size_t kMost = (std::numeric_limits<uint32_t>::max() - 16) / 2;
  return text.size() > kMost ? text.substr(0, kMost) : text;
}

}  // namespace

asm_ListingStore::asm_ListingStore(std::initializer_list<std::string_view> elements) {
  for (std::string_view e : elements) push_back(e);
}

asm_ListingStore::asm_ListingStore(const asm_ListingStore& other) {
  pieces_.reserve(other.size());
  for (const asm_ListingPiece& p : other.pieces_) pieces_.push_back(place(other.raw(p)));
}

asm_ListingStore::asm_ListingStore(asm_ListingStore&& other) noexcept
    : pieces_(std::move(other.pieces_)), blocks_(std::move(other.blocks_)) {
  other.pieces_.clear();
  other.blocks_.clear();
}

asm_ListingStore& asm_ListingStore::operator=(const asm_ListingStore& other) {
  if (this != &other) {
    asm_ListingStore copy(other);
    *this = std::move(copy);
  }
  return *this;
}

asm_ListingStore& asm_ListingStore::operator=(asm_ListingStore&& other) noexcept {
  if (this != &other) {
    release();
    pieces_ = std::move(other.pieces_);
    blocks_ = std::move(other.blocks_);
    other.pieces_.clear();
    other.blocks_.clear();
  }
  return *this;
}

asm_ListingStore::~asm_ListingStore() { release(); }

void asm_ListingStore::release() {
  for (Block& b : blocks_)
    if (b.Bytes) ::munmap(b.Bytes, b.Capacity);
  // The lists' room goes too: the listing of a long source would otherwise
  // keep megabytes of it until the next run.
  std::vector<Block>().swap(blocks_);
  std::vector<asm_ListingPiece>().swap(pieces_);
  std::string().swap(scratch_);
}

std::size_t asm_ListingStore::expandedsize(std::string_view squeezed, std::size_t& at) {
  std::size_t n = 0;
  at = 0;
  if (squeezed.empty()) return 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(squeezed[at++]);
    n |= static_cast<std::size_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return n;
  }
}

void asm_ListingStore::appendto(std::size_t i, std::string& out) const {
  std::string_view s = raw(pieces_[i]);
  if (s.empty()) return;
  std::size_t at = 0;
  const std::size_t size = expandedsize(s, at);
  s.remove_prefix(at);
  const std::size_t from = out.size();
  // Eight bytes are written at a time; what lands behind the element goes again.
  out.resize(from + size + 8);
  char* o = out.data() + from;
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    if (end - p >= 8) {
      // Eight bytes expand to at least four: the last store stays within the eight spare.
      const uint64_t w = load(p);
      if (copybefore(w, bytesof(w, kSqueeze), o, p)) continue;
    } else if (*p != kSqueeze) {
      *o++ = *p++;
      continue;
    }
    const auto blanks = static_cast<unsigned char>(p[1]);
    if (blanks == 0) {
      *o++ = kSqueeze;
    } else {
      // In eights too: a run is followed by its element's further bytes or the spare.
      for (std::size_t j = 0; j < blanks; j += 8) std::memcpy(o + j, &kBlanks, 8);
      o += blanks;
    }
    p += 2;
  }
  out.resize(from + size);
}

std::string asm_ListingStore::operator[](std::size_t i) const {
  std::string e;
  appendto(i, e);
  return e;
}

asm_ListingStore::Block& asm_ListingStore::roomfor(std::size_t bytes) {
  if (blocks_.empty() || !blocks_.back().Bytes || blocks_.back().Capacity - blocks_.back().Used < bytes) {
    // A block still holding nothing is mapped afresh only when it is too small.
    if (!blocks_.empty() && blocks_.back().Bytes && blocks_.back().Live == 0) {
      ::munmap(blocks_.back().Bytes, blocks_.back().Capacity);
      blocks_.back() = Block{};
    }
    const std::size_t capacity = std::max(kBlockBytes, (bytes + kPageBytes - 1) & ~(kPageBytes - 1));
    if (blocks_.size() >= std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    blocks_.push_back({mapblock(capacity), capacity, 0, 0});
  }
  return blocks_.back();
}

asm_ListingPiece asm_ListingStore::place(std::string_view squeezed) {
  if (squeezed.empty()) return {};
  Block& b = roomfor(squeezed.size());
  std::memcpy(b.Bytes + b.Used, squeezed.data(), squeezed.size());
  const asm_ListingPiece piece{static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(b.Used),
                               static_cast<uint32_t>(squeezed.size())};
  b.Used += squeezed.size();
  b.Live += 1;
  return piece;
}

asm_ListingPiece asm_ListingStore::squeezein(std::string_view text) {
  text = bounded(text);
  if (text.empty()) return {};
  Block& b = roomfor(2 * text.size() + 8);
  const std::size_t size = squeeze(text, b.Bytes + b.Used);
  const asm_ListingPiece piece{static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(b.Used),
                               static_cast<uint32_t>(size)};
  b.Used += size;
  b.Live += 1;
  return piece;
}

void asm_ListingStore::unuse(uint32_t block) {
  Block& b = blocks_[block];
  if (--b.Live != 0) return;
  // The block written to is kept and filled again from its start; any
  // other goes back to the system.
  if (block + 1 == blocks_.size()) {
    b.Used = 0;
    return;
  }
  ::munmap(b.Bytes, b.Capacity);
  b = Block{};
}

void asm_ListingStore::set(std::size_t i, std::string_view text) {
  text = bounded(text);
  asm_ListingPiece& p = pieces_[i];
  // An empty element is kept as push_back() keeps one, without bytes, so
  // that equal listings compare equal.
  if (text.empty()) {
    if (p.Size > 0) unuse(p.Block);
    p = {};
    return;
  }
  scratch_.resize(2 * text.size() + 8);
  scratch_.resize(squeeze(text, scratch_.data()));
  if (p.Size > 0 && scratch_.size() <= p.Size) {
    std::memcpy(blocks_[p.Block].Bytes + p.Offset, scratch_.data(), scratch_.size());
    p.Size = static_cast<uint32_t>(scratch_.size());
    return;
  }
  const asm_ListingPiece old = p;
  pieces_[i] = place(scratch_);
  if (old.Size > 0) unuse(old.Block);
}

void asm_ListingStore::insert(std::size_t i, std::string_view text) {
  const asm_ListingPiece placed = squeezein(text);
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(std::min(i, pieces_.size())), placed);
}

void asm_ListingStore::resize(std::size_t n) {
  while (pieces_.size() > n) {
    const asm_ListingPiece p = pieces_.back();
    pieces_.pop_back();
    if (p.Size == 0) continue;
    Block& b = blocks_[p.Block];
    if (p.Offset + p.Size == b.Used) b.Used = p.Offset;
    unuse(p.Block);
  }
  while (pieces_.size() < n) push_back();
}

void asm_ListingStore::clear() { release(); }

std::size_t asm_ListingStore::bytes() const {
  std::size_t total = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) total += length(i);
  return total;
}

bool operator==(const asm_ListingStore& a, const asm_ListingStore& b) {
  // The same text always squeezes to the same bytes.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a.raw(a.pieces_[i]) != b.raw(b.pieces_[i])) return false;
  return true;
}

std::vector<asm_ListingPiece> asm_ListingStore::takepieces() {
  std::vector<asm_ListingPiece> taken = std::move(pieces_);
  pieces_.clear();
  return taken;
}

}  // namespace tav
