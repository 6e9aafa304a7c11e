// The store of Corvanic's generated lines: a list of lines, as a
// std::vector<Text> would hold them, kept compact for programs of millions of
// lines. Generated code repeats itself (JSR  PUSH.INTEGER, the loads and
// stores of the same variables), so every distinct line is kept once, in one
// arena, and the list holds a 4-byte number per line.
//
// Contract
// - push_back appends a copy of the bytes; operator[] and iteration give the
//   lines back as Text values, in order.
// - joined() is what jointext(lines, separator) gives, built in one
//   allocation of the exact size.
// - clear() empties the list and gives its memory back.
//
//   bas_LineStore lines;
//   lines.push_back("         JSR  PUSH.INTEGER");
//   Text all = lines.joined('\r');
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/text.h"

namespace tav {

class bas_LineStore {
 public:
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Text;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Text;

    const_iterator() = default;
    const_iterator(const bas_LineStore* store, std::size_t index) : store_(store), index_(index) {}
    Text operator*() const { return Text(store_->view(index_)); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

   private:
    const bas_LineStore* store_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;
  using value_type = Text;
  using size_type = std::size_t;

  bas_LineStore() = default;
  bas_LineStore(const bas_LineStore&) = default;
  bas_LineStore& operator=(const bas_LineStore&) = default;
  // A store moved from is empty and usable.
  bas_LineStore(bas_LineStore&& other) noexcept { swap(other); }
  bas_LineStore& operator=(bas_LineStore&& other) noexcept {
    bas_LineStore taken;
    taken.swap(other);
    swap(taken);
    return *this;
  }
  void swap(bas_LineStore& other) noexcept {
    arena_.swap(other.arena_);
    starts_.swap(other.starts_);
    table_.swap(other.table_);
    chunks_.swap(other.chunks_);
    std::swap(count_, other.count_);
  }

  // The parts must not point into this store.
  void push_back(std::string_view line) { append(line); }
  void push_back(const Text& line) { append(line.Elements); }
  // Appends the line made of the parts, without building it elsewhere first.
  void append(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {});

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

  // The line at index i (0-based, below size()), valid until the next push_back or clear.
  std::string_view view(std::size_t i) const {
    const uint32_t id = chunks_[i >> kChunkBits][i & kChunkMask];
    return std::string_view(arena_.data() + starts_[id], starts_[id + 1] - starts_[id]);
  }
  Text operator[](std::size_t i) const { return Text(view(i)); }
  Text back() const { return Text(view(count_ - 1)); }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, count_); }

  // All lines with the separator byte between them.
  Text joined(char separator) const;

  friend bool operator==(const bas_LineStore& a, const std::vector<Text>& b);

 private:
  static constexpr unsigned kChunkBits = 16;
  static constexpr std::size_t kChunkMask = (std::size_t{1} << kChunkBits) - 1;

  // The id of the line that was just appended to the arena from `start` on;
  // the bytes stay only when the line is new.
  uint32_t intern(std::size_t start);
  void growTable();

  std::string arena_;                 // the distinct lines, back to back
  std::vector<std::size_t> starts_{0};  // line id -> start in arena_; one more entry for the end
  std::vector<uint32_t> table_;       // open hash of ids + 1, 0 free; a power of two in size
  std::vector<std::unique_ptr<uint32_t[]>> chunks_;  // the list: ids, 2^kChunkBits per chunk
  std::size_t count_ = 0;
};

}  // namespace tav
