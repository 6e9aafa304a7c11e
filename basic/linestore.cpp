// The store of generated lines; see linestore.h.
#include "basic/linestore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "basic/largelist.h"
#include "tools/hostmemory.h"

namespace tav {

namespace {

// A hash of a short line, eight bytes at a time, the last eight (or four,
// or the first, middle and last byte) overlapping what came before; the
// length is hashed first, so no two lengths mix up. The multiplies spread
// every byte into the upper half, which the table uses.
uint64_t hashOf(std::string_view line) {
  const char* p = line.data();
  const std::size_t size = line.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  const auto mix = [&h](uint64_t word) {
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  if (size >= 8) {
    uint64_t word;
    for (std::size_t n = size; n > 8; n -= 8, p += 8) {
      std::memcpy(&word, p, 8);
      mix(word);
    }
    std::memcpy(&word, line.data() + size - 8, 8);
    mix(word);
  } else if (size >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + size - 4, 4);
    mix(uint64_t{head} << 32 | tail);
  } else if (size > 0) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    mix(uint64_t{u[0]} | uint64_t{u[size / 2]} << 8 | uint64_t{u[size - 1]} << 16);
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

// Copies a part of a line and returns the end of the copy. Parts are mostly
// a few bytes long, where fixed-size copies beat a call of memcpy.
[[gnu::always_inline]] inline char* put(char* to, std::string_view part) {
  const char* from = part.data();
  const std::size_t n = part.size();
  if (n > 16 && n <= 32) {
    unsigned char head[16], tail[16];
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + n - 16, 16);
    std::memcpy(to, head, 16);
    std::memcpy(to + n - 16, tail, 16);
  } else if (n >= 8 && n <= 16) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n < 4) {
    if (n != 0) {  // first, middle and last byte: all of 1 to 3
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  } else {
    std::memcpy(to, from, n);
  }
  return to + n;
}

constexpr std::size_t kHugePage = std::size_t{1} << 21;

}  // namespace

bas_LineStore::SlotTable::SlotTable(std::size_t count) : count_(count) {
  const std::size_t bytes = count * sizeof(uint64_t);
  if (bytes < kHugePage) {
    slots_ = static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t)));
    if (slots_ == nullptr) throw std::bad_alloc();
    return;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  preferlargepages(p, bytes);
  slots_ = static_cast<uint64_t*>(p);
  mapped_ = bytes;
}

bas_LineStore::SlotTable::~SlotTable() {
  if (mapped_ != 0)
    munmap(slots_, mapped_);
  else
    std::free(slots_);
}

void bas_LineStore::FreeMemory::operator()(char* p) const {
  if (mapped != 0)
    bas_UnmapLarge(p, mapped);
  else
    std::free(p);
}

bas_LineStore::Memory bas_LineStore::take(std::size_t bytes, std::size_t blocksBefore) {
  if (blocksBefore < kSmallBlocks) {
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return Memory(static_cast<char*>(p));
  }
  return Memory(static_cast<char*>(bas_MapLarge(bytes)), FreeMemory{bytes});
}

void bas_LineStore::clear() {
  bas_LineStore empty;
  swap(empty);
}

char* bas_LineStore::room(std::size_t n) {
  // The last block has room in nearly every call; it is empty only in the
  // first, where size and use are both 0.
  if (blockSize_ - blockUsed_ >= n) [[likely]]
    return blocks_.back().get() + blockUsed_;
  if (blocks_.size() == kMaxBlocks) throw std::length_error("bas_LineStore: distinct lines beyond 4 GiB");
  if (!blocks_.empty()) finished_.push_back(blockUsed_);
  blockSize_ = std::max(kBlockBytes, n);
  blocks_.push_back(take(blockSize_, blocks_.size()));
  blockUsed_ = 0;
  return blocks_.back().get() + blockUsed_;
}

void bas_LineStore::growTable() {
  std::size_t size = std::max<std::size_t>(1024, table_.size() * 2);
  while (size < distinct_ * 4) size *= 2;
  SlotTable table(size);
  const std::size_t mask = size - 1;
  auto place = [&](uint64_t entry) {
    std::size_t slot = (entry >> 32) & mask;
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = entry;
  };
  if (table_.empty()) {
    // The lookup was given back: every kept line is entered again.
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
      const std::size_t used = block < finished_.size() ? finished_[block] : blockUsed_;
      for (std::size_t offset = 0; offset < used;) {
        const auto id = static_cast<uint32_t>(block << kOffsetBits | offset);
        const std::string_view line = kept(id);
        place((hashOf(line) >> 32 << 32) | (uint64_t{id} + 1));
        offset = static_cast<std::size_t>(line.data() + line.size() - blocks_[block].get());
      }
    }
  } else {
    for (std::size_t slot = 0; slot < table_.size(); ++slot)
      if (table_[slot] != 0) place(table_[slot]);
  }
  table_.swap(table);
}

uint32_t bas_LineStore::intern(const char* at, std::string_view line) {
  if (distinct_ * 2 >= table_.size()) growTable();
  const uint64_t high = hashOf(line) >> 32;
  const std::size_t mask = table_.size() - 1;
  std::size_t slot = high & mask;
  while (const uint64_t entry = table_[slot]) {
    if (entry >> 32 == high) {
      const auto id = static_cast<uint32_t>((entry & 0xFFFFFFFFu) - 1);
      if (kept(id) == line) return id;
    }
    slot = (slot + 1) & mask;
  }
  const auto id = static_cast<uint32_t>((blocks_.size() - 1) << kOffsetBits | blockUsed_);
  blockUsed_ += static_cast<std::size_t>(line.data() + line.size() - at);
  ++distinct_;
  table_[slot] = (high << 32) | (uint64_t{id} + 1);
  return id;
}

void bas_LineStore::append(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  const std::size_t n = a.size() + b.size() + c.size() + d.size();
  std::size_t prefix = 1;
  for (std::size_t rest = n >> 7; rest != 0; rest >>= 7) ++prefix;
  char* const at = room(prefix + n);
  char* to = at;
  std::size_t rest = n;
  for (; rest >= 0x80; rest >>= 7) *to++ = static_cast<char>((rest & 0x7F) | 0x80);
  *to++ = static_cast<char>(rest);
  const char* const line = to;
  put(put(put(put(to, a), b), c), d);
  ids_.push_back(intern(at, std::string_view(line, n)));
  bytes_ += n;
}

Text bas_LineStore::joined(char separator) const {
  Text out;
  const std::size_t total = joinedSize();
  if (total == 0) return out;
  out.Elements.reserve(total);
  preferlargepages(out.Elements.data(), total);
  appendJoined(out.Elements, separator);
  return out;
}

void bas_LineStore::appendJoined(std::string& to, char separator) const {
  const std::size_t count = size();
  if (count == 0) return;
  // Lines go through a small buffer that stays in the cache; the text
  // grows by whole buffers, with one copy call each.
  constexpr std::size_t kBuffer = std::size_t{1} << 15;
  char buffer[kBuffer];
  char* at = buffer;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view line = view(i);
    const std::size_t need = line.size() + 1;
    if (static_cast<std::size_t>(buffer + kBuffer - at) < need) {
      to.append(buffer, static_cast<std::size_t>(at - buffer));
      at = buffer;
      if (need > kBuffer) {
        if (i != 0) to.push_back(separator);
        to.append(line);
        continue;
      }
    }
    if (i != 0) *at++ = separator;
    at = put(at, line);
  }
  to.append(buffer, static_cast<std::size_t>(at - buffer));
}

bool operator==(const bas_LineStore& a, const std::vector<Text>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (a.view(i) != std::string_view(b[i].Elements)) return false;
  return true;
}

}  // namespace tav
