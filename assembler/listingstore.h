// The store behind asm_ListingLines: the listing's elements, in order, as
// byte strings that stay where they were put.
//
// A listing has about one element per source line and is written once,
// read back only by the linker pass and the report; kept as a string of
// its own each, a line would cost a heap block, its header and its slack
// beside its bytes. Here the bytes of all elements lie one behind another
// in blocks of their own (1 MiB, or one element's size when that is more),
// and each element is a piece: its block, offset and size.
//
// Contract
// - Elements are read as std::string_view; a view stays valid until its
//   element is set again or the store shrinks below it, cleared or drained
//   (appending never moves bytes).
// - set() writes in place when the new text is no longer than the old;
//   otherwise the text goes behind the last element written and the old
//   bytes are left unused until their block is released.
// - drain() hands the elements over in order and releases each block as
//   soon as its last element has been handed over, so a report made from
//   the listing never holds both in full; the store is empty afterwards.
//
//   asm_ListingStore s;
//   s.push_back("0000001000:  A9 10");
//   s.set(0, "0000001000:  A9 20");
//   s.drain([](std::string_view e) { report += e; });
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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
  asm_ListingStore() = default;
  asm_ListingStore(std::initializer_list<std::string_view> elements);
  asm_ListingStore(const asm_ListingStore& other);
  asm_ListingStore(asm_ListingStore&& other) noexcept;
  asm_ListingStore& operator=(const asm_ListingStore& other);
  asm_ListingStore& operator=(asm_ListingStore&& other) noexcept;
  ~asm_ListingStore();

  std::size_t size() const { return pieces_.size(); }
  bool empty() const { return pieces_.empty(); }
  std::string_view operator[](std::size_t i) const { return view(pieces_[i]); }
  std::string_view back() const { return view(pieces_.back()); }

  void push_back(std::string_view element) { pieces_.push_back(place(element)); }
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
  // Bytes of all elements.
  std::size_t bytes() const;
  // The same elements in the same order.
  friend bool operator==(const asm_ListingStore& a, const asm_ListingStore& b);

  // The list of pieces taken out, leaving the store without elements but with
  // their bytes; appendpiece() puts them back one by one (the linker pass
  // rebuilds the list behind the entries it handles, so that the lines it
  // inserts are appended instead of moving every element behind them).
  std::vector<asm_ListingPiece> takepieces();
  void appendpiece(const asm_ListingPiece& piece) { pieces_.push_back(piece); }

  // Calls hand(element) for each element in order, releasing each block once
  // none of the elements still to come lies in it; the store is empty then.
  template <typename Hand>
  void drain(Hand hand) {
    for (const asm_ListingPiece& p : pieces_) {
      hand(view(p));
      if (p.Size > 0) unuse(p.Block);
    }
    clear();
  }

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator(const asm_ListingStore* store, std::size_t i) : store_(store), i_(i) {}
    std::string_view operator*() const { return (*store_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(i_) - static_cast<difference_type>(other.i_);
    }
    const_iterator operator+(difference_type n) const {
      return {store_, static_cast<std::size_t>(static_cast<difference_type>(i_) + n)};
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

  std::string_view view(const asm_ListingPiece& p) const {
    return p.Size == 0 ? std::string_view() : std::string_view(blocks_[p.Block].Bytes + p.Offset, p.Size);
  }
  // Copies the bytes behind the last ones written and counts the piece.
  asm_ListingPiece place(std::string_view bytes);
  // One piece less in the block; a block without any is released.
  void unuse(uint32_t block);
  void release();

  std::vector<asm_ListingPiece> pieces_;
  std::vector<Block> blocks_;
};

}  // namespace tav
