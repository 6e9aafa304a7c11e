// The store behind asm_ListingLines; see listingstore.h.
#include "assembler/listingstore.h"

#include <sys/mman.h>

#include <algorithm>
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

// Writes text squeezed at out, which has room for twice its size (only a
// kSqueeze byte grows, to two); the bytes written.
std::size_t squeeze(std::string_view text, char* out) {
  constexpr char kSqueeze = asm_ListingStore::kSqueeze;
  char* o = out;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char c = *p;
    if (c != ' ') {
      *o++ = c;
      if (c == kSqueeze) *o++ = 0;
      ++p;
      continue;
    }
    const char* q = p + 1;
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
  constexpr std::size_t kMost = std::numeric_limits<uint32_t>::max() / 2;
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

std::string asm_ListingStore::operator[](std::size_t i) const {
  std::string e;
  appendto(i, e);
  return e;
}

std::size_t asm_ListingStore::length(std::size_t i) const {
  std::size_t n = 0;
  expand(i, [&n](std::string_view bytes) { n += bytes.size(); }, [&n](std::size_t blanks) { n += blanks; });
  return n;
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
  Block& b = roomfor(2 * text.size());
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
  scratch_.resize(2 * text.size());
  scratch_.resize(squeeze(text, scratch_.data()));
  asm_ListingPiece& p = pieces_[i];
  if (p.Size > 0 && scratch_.size() <= p.Size) {
    if (scratch_.empty()) {
      unuse(p.Block);
      p = {};
      return;
    }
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
