// The store of Corvanic's generated lines: a list of lines, as a
// std::vector<Text> would hold them, kept compact for programs of millions of
// lines. Generated code repeats itself (JSR  PUSH.INTEGER, the loads and
// stores of the same variables), so every distinct line is kept once, behind
// its length, in blocks that never move, and the list holds a 4-byte number
// per line, where the line is kept. Blocks and list grow by 2 MiB, in huge
// pages mapped for them once they are large, so nothing is ever copied to
// grow and all of it goes back to the system when the store is emptied.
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

#include <bit>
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
  bas_LineStore(const bas_LineStore&) = delete;
  bas_LineStore& operator=(const bas_LineStore&) = delete;
  // A store moved from is empty and usable.
  bas_LineStore(bas_LineStore&& other) noexcept { swap(other); }
  bas_LineStore& operator=(bas_LineStore&& other) noexcept {
    bas_LineStore taken;
    taken.swap(other);
    swap(taken);
    return *this;
  }
  void swap(bas_LineStore& other) noexcept {
    blocks_.swap(other.blocks_);
    finished_.swap(other.finished_);
    std::swap(blockUsed_, other.blockUsed_);
    std::swap(blockSize_, other.blockSize_);
    std::swap(distinct_, other.distinct_);
    table_.swap(other.table_);
    ids_.swap(other.ids_);
    std::swap(bytes_, other.bytes_);
  }

  // The parts must not point into this store.
  void push_back(std::string_view line) { append(line); }
  void push_back(const Text& line) { append(line.Elements); }
  // Appends the line made of the parts, without building it elsewhere first.
  void append(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {});

  std::size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.size() == 0; }
  void clear();
  // Drops the lines from index n on (n at most size()); the lines kept
  // stay where they are.
  void truncate(std::size_t n) {
    for (std::size_t i = n; i < size(); ++i) bytes_ -= view(i).size();
    ids_.truncate(n);
  }

  // The line at index i (0-based, below size()), valid until the next push_back or clear.
  std::string_view view(std::size_t i) const { return kept(ids_[i]); }
  Text operator[](std::size_t i) const { return Text(view(i)); }
  Text back() const { return Text(view(size() - 1)); }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  // All lines with the separator byte between them.
  Text joined(char separator) const;
  // The same bytes appended to `to`, and their count.
  void appendJoined(std::string& to, char separator) const;
  std::size_t joinedSize() const { return empty() ? 0 : bytes_ + size() - 1; }
  // Gives back the memory of the lookup that finds a line already kept; a
  // later append builds it again. For when no more lines are expected.
  void releaseLookup() { SlotTable().swap(table_); }

  friend bool operator==(const bas_LineStore& a, const std::vector<Text>& b);

 private:
  // Memory of a block or chunk: from the heap (mapped 0), given back with
  // std::free, or mapped for `mapped` bytes (largelist.h), unmapped.
  struct FreeMemory {
    std::size_t mapped = 0;
    void operator()(char* p) const;
  };
  using Memory = std::unique_ptr<char[], FreeMemory>;
  // A block or chunk of the given bytes. Once a list already holds
  // kSmallBlocks of them it is large and grows in huge pages, mapped for it.
  static constexpr std::size_t kSmallBlocks = 4;
  static Memory take(std::size_t bytes, std::size_t blocksBefore);

  // A list that grows by chunks of 2 MiB.
  template <typename T>
  class Chunked {
   public:
    std::size_t size() const { return count_; }
    const T& operator[](std::size_t i) const { return chunk(i >> kBits)[i & kMask]; }
    void push_back(T value) {
      if ((count_ >> kBits) == chunks_.size()) chunks_.push_back(take((kMask + 1) * sizeof(T), chunks_.size()));
      chunk(count_ >> kBits)[count_ & kMask] = value;
      ++count_;
    }
    void truncate(std::size_t n) {
      if (n < count_) count_ = n;
    }
    void swap(Chunked& other) noexcept {
      chunks_.swap(other.chunks_);
      std::swap(count_, other.count_);
    }

   private:
    static constexpr unsigned kBits = 21 - std::bit_width(sizeof(T) - 1);  // 2^21 bytes a chunk
    static constexpr std::size_t kMask = (std::size_t{1} << kBits) - 1;
    T* chunk(std::size_t k) const { return reinterpret_cast<T*>(chunks_[k].get()); }
    std::vector<Memory> chunks_;
    std::size_t count_ = 0;
  };

  // Zeroed 64-bit slots. A large table comes straight from the kernel:
  // already zero, in huge pages where the kernel gives them (the slots are
  // read at random, and with small pages nearly every probe of a large
  // table would miss the TLB too), and wholly given back when freed, where
  // a freed heap block would stay resident beside the joined text.
  class SlotTable {
   public:
    SlotTable() = default;
    explicit SlotTable(std::size_t count);
    ~SlotTable();
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
    void swap(SlotTable& other) noexcept {
      std::swap(slots_, other.slots_);
      std::swap(count_, other.count_);
      std::swap(mapped_, other.mapped_);
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    uint64_t& operator[](std::size_t i) { return slots_[i]; }
    uint64_t operator[](std::size_t i) const { return slots_[i]; }

   private:
    uint64_t* slots_ = nullptr;
    std::size_t count_ = 0;
    std::size_t mapped_ = 0;  // bytes of the mapping, 0 when from the heap
  };

  // A line's id is where it is kept: the block's index above kOffsetBits,
  // the offset in it below. A line starts inside the first 2 MiB of its
  // block: the usual blocks have that size, a longer line gets a block of
  // its own and starts it.
  static constexpr unsigned kOffsetBits = 21;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << kOffsetBits;
  static constexpr std::size_t kMaxBlocks = (std::size_t{1} << (32 - kOffsetBits)) - 1;  // ids below 2^32 - 1

  // The kept line with the id: its length, seven bits a byte, low first,
  // the top bit set on all but the last; then its bytes.
  std::string_view kept(uint32_t id) const {
    const auto* p = reinterpret_cast<const unsigned char*>(blocks_[id >> kOffsetBits].get()) +
                    (id & (kBlockBytes - 1));
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
      const unsigned char byte = *p++;
      length |= static_cast<std::size_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    return std::string_view(reinterpret_cast<const char*>(p), length);
  }
  // Room for n more bytes at the end of the last block.
  char* room(std::size_t n);
  // The id of the line whose length and bytes were just written at `at`,
  // the end of the last block; they stay there only when the line is new.
  uint32_t intern(const char* at, std::string_view line);
  void growTable();

  std::vector<Memory> blocks_;         // the distinct lines, each behind its length
  std::vector<std::size_t> finished_;  // bytes used in each block but the last
  std::size_t blockUsed_ = 0;          // bytes used in the last block
  std::size_t blockSize_ = 0;          // and its size
  std::size_t distinct_ = 0;           // lines kept
  // Open hash of the ids: (upper 32 bits of the line's hash << 32) | (id + 1),
  // 0 free; a power of two in size, at most half full. The slot is taken
  // from the stored hash bits, so growing never reads the lines again.
  SlotTable table_;
  Chunked<uint32_t> ids_;  // the list: the id of each line
  std::size_t bytes_ = 0;  // the bytes of all lines of the list
};

}  // namespace tav
