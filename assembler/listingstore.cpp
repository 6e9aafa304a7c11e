// The store behind asm_ListingLines; see listingstore.h.
#include "assembler/listingstore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tav {

namespace {

// Blocks come straight from the system and go back to it when released: a
// block handed back to the heap would stay with the process, and the
// report being made beside it would then cost the listing twice after all.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kPageBytes = 4096;

char* mapblock(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(p);
}

}  // namespace

asm_ListingStore::asm_ListingStore(std::initializer_list<std::string_view> elements) {
  for (std::string_view e : elements) push_back(e);
}

asm_ListingStore::asm_ListingStore(const asm_ListingStore& other) {
  pieces_.reserve(other.size());
  for (std::string_view e : other) push_back(e);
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
  // The lists' room goes too: a drained listing of a long source would
  // otherwise keep megabytes of it until the next run.
  std::vector<Block>().swap(blocks_);
  std::vector<asm_ListingPiece>().swap(pieces_);
}

asm_ListingPiece asm_ListingStore::place(std::string_view bytes) {
  if (bytes.empty()) return {};
  // No statement's listing comes near 4 GiB; a piece cannot say more.
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) bytes = bytes.substr(0, std::numeric_limits<uint32_t>::max());
  if (blocks_.empty() || !blocks_.back().Bytes || blocks_.back().Capacity - blocks_.back().Used < bytes.size()) {
    // A block still holding nothing is mapped afresh only when it is too small.
    if (!blocks_.empty() && blocks_.back().Bytes && blocks_.back().Live == 0) {
      ::munmap(blocks_.back().Bytes, blocks_.back().Capacity);
      blocks_.back() = Block{};
    }
    const std::size_t capacity = std::max(kBlockBytes, (bytes.size() + kPageBytes - 1) & ~(kPageBytes - 1));
    if (blocks_.size() >= std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    blocks_.push_back({mapblock(capacity), capacity, 0, 0});
  }
  Block& b = blocks_.back();
  std::memcpy(b.Bytes + b.Used, bytes.data(), bytes.size());
  const asm_ListingPiece piece{static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(b.Used),
                               static_cast<uint32_t>(bytes.size())};
  b.Used += bytes.size();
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
  asm_ListingPiece& p = pieces_[i];
  if (p.Size > 0 && text.size() <= p.Size) {
    if (text.empty()) {
      unuse(p.Block);
      p = {};
      return;
    }
    std::memmove(blocks_[p.Block].Bytes + p.Offset, text.data(), text.size());
    p.Size = static_cast<uint32_t>(text.size());
    return;
  }
  // Placed before the old piece is given up: the text may lie in its block.
  const asm_ListingPiece old = p;
  const asm_ListingPiece placed = place(text);
  pieces_[i] = placed;
  if (old.Size > 0) unuse(old.Block);
}

void asm_ListingStore::insert(std::size_t i, std::string_view text) {
  const asm_ListingPiece placed = place(text);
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
  for (const asm_ListingPiece& p : pieces_) total += p.Size;
  return total;
}

bool operator==(const asm_ListingStore& a, const asm_ListingStore& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::vector<asm_ListingPiece> asm_ListingStore::takepieces() {
  std::vector<asm_ListingPiece> taken = std::move(pieces_);
  pieces_.clear();
  return taken;
}

}  // namespace tav
