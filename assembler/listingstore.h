// The store behind asm_ListingLines: the listing's elements, in order, as
// byte strings.
//
// A listing has about one element per source line and is written once,
// read back by the linker pass, the report and whoever looks at the
// listing after the run; kept as a string of its own each, a line would
// cost a heap block, its header and its slack beside its bytes. Here the
// bytes of all elements lie one behind another in blocks of their own
// (1 MiB, or more for an element that needs it), and each element is a
// piece: its block, offset and size.
//
// Most of a listing's bytes are the blanks that pad its columns, and the
// listing stays beside the report made from it, so an element is kept
// squeezed: a run of three or more blanks becomes kSqueeze and the run's
// length (up to 255; longer runs take several), and a kSqueeze byte of the
// element becomes kSqueeze and 0. Every other byte stands as it is, so an
// element of any bytes comes back as it was put. In front stands the
// element's expanded size, so that a reader can make room for it at once.
//
// Contract
// - Elements are read by value, expanded, or expanded straight behind the
//   bytes of a string (appendto).
// - set() writes in place when the squeezed text is no longer than the old;
//   otherwise the text goes behind the last element written and the old
//   bytes are left unused until their block is released.
// - Elements stay until they are set, dropped or cleared.
// - An element keeps at most its first 2 GiB.
//
//   asm_ListingStore s;
//   s.push_back("0000001000:  A9 10");
//   s.set(0, "0000001000:  A9 20");
//   std::string e = s[0];            // "0000001000:  A9 20"
//   s.appendto(0, report);           // the same, behind the report's bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text.h"

namespace tav {

// Where an element's bytes lie.
struct asm_ListingPiece {
  uint32_t Block = 0;
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

class asm_ListingStore {
 public:
  // Starts a squeezed run of blanks, or stands for itself when followed by 0.
  static constexpr char kSqueeze = '\x01';

  asm_ListingStore() = default;
  asm_ListingStore(std::initializer_list<std::string_view> elements);
  asm_ListingStore(const asm_ListingStore& other);
  asm_ListingStore(asm_ListingStore&& other) noexcept;
  asm_ListingStore& operator=(const asm_ListingStore& other);
  asm_ListingStore& operator=(asm_ListingStore&& other) noexcept;
  ~asm_ListingStore();

  std::size_t size() const { return pieces_.size(); }
  bool empty() const { return pieces_.empty(); }
  std::string operator[](std::size_t i) const;
  std::string back() const { return (*this)[pieces_.size() - 1]; }
  // Element i's size once expanded.
  std::size_t length(std::size_t i) const {
    std::size_t at = 0;
    return expandedsize(raw(pieces_[i]), at);
  }
  // Element i, expanded, behind out's bytes.
  void appendto(std::size_t i, std::string& out) const;
  // Element i as it is kept: every byte above 127 of the element is in it,
  // and its size and run lengths may add a few.
  std::string_view squeezed(std::size_t i) const { return raw(pieces_[i]); }

  void push_back(std::string_view element) { pieces_.push_back(squeezein(element)); }
  void push_back(const Text& element) { push_back(std::string_view(element.Elements)); }
  // An empty element.
  void push_back() { pieces_.emplace_back(); }
  // Element i becomes text.
  void set(std::size_t i, std::string_view text);
  void set(std::size_t i, const Text& text) { set(i, std::string_view(text.Elements)); }
  // Text becomes element i; the elements from i on move back by one.
  void insert(std::size_t i, std::string_view text);
  // Drops the elements from n on; the bytes of those written last are used again.
  void resize(std::size_t n);
  void clear();
  // Room in the element list for n elements without moving it.
  void reserve(std::size_t n) { pieces_.reserve(n); }
  // Bytes of all elements, expanded.
  std::size_t bytes() const;
  // The same elements in the same order.
  friend bool operator==(const asm_ListingStore& a, const asm_ListingStore& b);

  // The list of pieces taken out, leaving the store without elements but with
  // their bytes; appendpiece() puts them back one by one (the linker pass
  // rebuilds the list behind the entries it handles, so that the lines it
  // inserts are appended instead of moving every element behind them).
  std::vector<asm_ListingPiece> takepieces();
  void appendpiece(const asm_ListingPiece& piece) { pieces_.push_back(piece); }

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;
    const_iterator(const asm_ListingStore* store, std::size_t i) : store_(store), i_(i) {}
    std::string operator*() const { return (*store_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(i_) - static_cast<difference_type>(other.i_);
    }

   private:
    const asm_ListingStore* store_;
    std::size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, pieces_.size()}; }

 private:
  struct Block {
    char* Bytes = nullptr;
    std::size_t Capacity = 0;  // bytes mapped
    std::size_t Used = 0;      // bytes written from the start
    std::size_t Live = 0;      // non-empty pieces that lie in the block
  };

  // The expanded size a squeezed element starts with; at becomes where its bytes start.
  static std::size_t expandedsize(std::string_view squeezed, std::size_t& at);
  // Element i's squeezed bytes.
  std::string_view raw(const asm_ListingPiece& p) const {
    return p.Size == 0 ? std::string_view() : std::string_view(blocks_[p.Block].Bytes + p.Offset, p.Size);
  }
  // The block to write to next, with room for `bytes` more.
  Block& roomfor(std::size_t bytes);
  // Squeezed bytes copied behind the last ones written, the piece counted.
  asm_ListingPiece place(std::string_view squeezed);
  // A text squeezed straight behind the last bytes written.
  asm_ListingPiece squeezein(std::string_view text);
  // One piece less in the block; a block without any is released.
  void unuse(uint32_t block);
  void release();

  std::vector<asm_ListingPiece> pieces_;
  std::vector<Block> blocks_;
  std::string scratch_;  // a text squeezed before it is known where it goes
};

}  // namespace tav
