// The listing's element store: elements read back as written, in place or
// moved when they grow, inserted and dropped, handed over in order.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "assembler/listingstore.h"

namespace tav {
namespace {

std::vector<std::string> elements(const asm_ListingStore& s) {
  std::vector<std::string> out;
  for (const std::string_view e : s) out.emplace_back(e);
  return out;
}

TEST(ListingStore, SetKeepsTheOtherElements) {
  asm_ListingStore s{"first", "second", "", "fourth"};
  const std::string_view fourth = s[3];
  s.set(0, "1st");                        // shorter: in place
  s.set(1, std::string(3000, 's'));       // longer: behind the rest
  s.set(2, "third");                      // an empty one gets bytes
  EXPECT_EQ(fourth, "fourth");            // an element not set stays where it is
  s.set(3, "");                           // and one gives them up
  EXPECT_EQ(elements(s), (std::vector<std::string>{"1st", std::string(3000, 's'), "third", ""}));
  // A text taken from the store itself, also from the element being set.
  s.set(0, s[1].substr(0, 2));
  s.set(1, s[1].substr(2990));
  EXPECT_EQ(elements(s), (std::vector<std::string>{"ss", std::string(10, 's'), "third", ""}));
  EXPECT_EQ(s.bytes(), 2u + 10u + 5u);
}

TEST(ListingStore, InsertResizeAndPieces) {
  asm_ListingStore s{"a", "c"};
  s.insert(1, "b");
  s.insert(0, "");
  s.insert(9, "d");  // past the end: appended
  EXPECT_EQ(elements(s), (std::vector<std::string>{"", "a", "b", "c", "d"}));
  s.resize(2);
  s.push_back("e");
  s.resize(4);
  EXPECT_EQ(elements(s), (std::vector<std::string>{"", "a", "e", ""}));
  // The pieces taken out and put back leave the elements as they were.
  const std::vector<asm_ListingPiece> pieces = s.takepieces();
  EXPECT_TRUE(s.empty());
  for (const asm_ListingPiece& p : pieces) s.appendpiece(p);
  EXPECT_EQ(elements(s), (std::vector<std::string>{"", "a", "e", ""}));
  const asm_ListingStore copy = s;
  EXPECT_EQ(copy, s);
  s.set(1, "x");
  EXPECT_FALSE(copy == s);
}

TEST(ListingStore, DrainHandsOverEveryElementInOrderAcrossBlocks) {
  // More than a block's worth, one element larger than a block, and
  // elements moved to a later block by growing.
  asm_ListingStore s;
  std::vector<std::string> want;
  for (int i = 0; i < 30000; ++i) want.push_back(std::to_string(i) + std::string(60, 'x'));
  want[123] = std::string(3 << 20, 'L');
  for (const std::string& e : want) s.push_back(e);
  for (const int i : {5, 20000, 29999}) {
    want[static_cast<std::size_t>(i)] += std::string(500, 'g');
    s.set(static_cast<std::size_t>(i), want[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(elements(s), want);
  std::vector<std::string> handed;
  s.drain([&](std::string_view e) { handed.emplace_back(e); });
  EXPECT_EQ(handed, want);
  EXPECT_TRUE(s.empty());
  s.push_back("again");
  EXPECT_EQ(elements(s), std::vector<std::string>{"again"});
}

}  // namespace
}  // namespace tav
