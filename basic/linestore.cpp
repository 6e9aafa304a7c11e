// The store of generated lines; see linestore.h.
#include "basic/linestore.h"

#include <cstring>
#include <functional>

namespace tav {

namespace {

std::size_t hashOf(std::string_view line) { return std::hash<std::string_view>{}(line); }

}  // namespace

void bas_LineStore::clear() {
  arena_ = std::string();
  starts_.assign(1, 0);
  starts_.shrink_to_fit();
  table_ = std::vector<uint32_t>();
  chunks_ = std::vector<std::unique_ptr<uint32_t[]>>();
  count_ = 0;
}

void bas_LineStore::growTable() {
  const std::size_t size = table_.empty() ? 1024 : table_.size() * 2;
  std::vector<uint32_t> table(size, 0);
  const std::size_t mask = size - 1;
  const std::size_t distinct = starts_.size() - 1;
  for (std::size_t id = 0; id < distinct; ++id) {
    std::size_t slot = hashOf(std::string_view(arena_.data() + starts_[id], starts_[id + 1] - starts_[id])) & mask;
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = static_cast<uint32_t>(id + 1);
  }
  table_ = std::move(table);
}

uint32_t bas_LineStore::intern(std::size_t start) {
  // At most half full, so a probe ends soon at a free slot.
  if ((starts_.size() - 1) * 2 >= table_.size()) growTable();
  const std::string_view line(arena_.data() + start, arena_.size() - start);
  const std::size_t mask = table_.size() - 1;
  std::size_t slot = hashOf(line) & mask;
  while (const uint32_t entry = table_[slot]) {
    const std::size_t id = entry - 1;
    const std::size_t from = starts_[id];
    if (starts_[id + 1] - from == line.size() && std::memcmp(arena_.data() + from, line.data(), line.size()) == 0) {
      arena_.resize(start);
      return static_cast<uint32_t>(id);
    }
    slot = (slot + 1) & mask;
  }
  const std::size_t id = starts_.size() - 1;
  starts_.push_back(arena_.size());
  table_[slot] = static_cast<uint32_t>(id + 1);
  return static_cast<uint32_t>(id);
}

void bas_LineStore::append(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  const std::size_t start = arena_.size();
  arena_.append(a).append(b).append(c).append(d);
  const uint32_t id = intern(start);
  const std::size_t chunk = count_ >> kChunkBits;
  if (chunk == chunks_.size()) chunks_.push_back(std::make_unique_for_overwrite<uint32_t[]>(kChunkMask + 1));
  chunks_[chunk][count_ & kChunkMask] = id;
  ++count_;
}

Text bas_LineStore::joined(char separator) const {
  std::size_t total = count_ == 0 ? 0 : count_ - 1;
  for (std::size_t i = 0; i < count_; ++i) total += view(i).size();
  Text out;
  out.Elements.reserve(total);
  for (std::size_t i = 0; i < count_; ++i) {
    if (i != 0) out.Elements.push_back(separator);
    out.Elements.append(view(i));
  }
  return out;
}

bool operator==(const bas_LineStore& a, const std::vector<Text>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (a.view(i) != std::string_view(b[i].Elements)) return false;
  return true;
}

}  // namespace tav
