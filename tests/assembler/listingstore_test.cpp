// The listing's element store: elements read back as written, whatever
// their bytes and runs of blanks, in place or moved when they grow,
// inserted and dropped, across blocks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "assembler/listingstore.h"

namespace tav {
namespace {

std::vector<std::string> elements(const asm_ListingStore& s) {
  std::vector<std::string> out;
  for (const std::string& e : s) out.push_back(e);
  return out;
}

TEST(ListingStore, SetKeepsTheOtherElements) {
  asm_ListingStore s{"first", "second", "", "fourth"};
  s.set(0, "1st");                        // shorter: in place
  s.set(1, std::string(3000, 's'));       // longer: behind the rest
  s.set(2, "third");                      // an empty one gets bytes
  EXPECT_EQ(s[3], "fourth");              // an element not set stays as it was
  s.set(3, "");                           // and one gives them up
  EXPECT_EQ(elements(s), (std::vector<std::string>{"1st", std::string(3000, 's'), "third", ""}));
  // A text taken from the store itself, also from the element being set.
  s.set(0, s[1].substr(0, 2));
  s.set(1, s[1].substr(2990));
  EXPECT_EQ(elements(s), (std::vector<std::string>{"ss", std::string(10, 's'), "third", ""}));
  EXPECT_EQ(s.bytes(), 2u + 10u + 5u);
  // An element emptied by set equals one that was pushed empty.
  EXPECT_EQ(s, (asm_ListingStore{"ss", std::string(10, 's'), "third", ""}));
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

TEST(ListingStore, EveryElementComesBackAsPutAcrossBlocks) {
  // Runs of blanks around the lengths where squeezing starts and where one
  // run takes several, the squeeze byte beside blanks and counts it could
  // be mistaken for, and every byte value.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const char q = asm_ListingStore::kSqueeze;
  const std::vector<std::string> kinds = {
      "",
      " ",
      "  ",
      "a   b",
      std::string(254, ' ') + "x" + std::string(255, ' ') + "y" + std::string(256, ' ') + "z",
      std::string(257, ' ') + std::string(258, ' ') + std::string(510, ' '),
      std::string(1, q),
      std::string(1, q) + '\0' + std::string(1, q) + std::string(3, ' ') + std::string(1, q) + "\x03",
      std::string(4, ' ') + std::string(1, q) + std::string(5, ' ') + "\xFF" + std::string(300, ' '),
      "0000001000:  A9 10" + std::string(34, ' ') + "LDA.B    #10" + std::string(24, ' ') + "// LDA #$10\r\xE4  \x1B   \x1D",
      all + std::string(3, ' ') + all,
  };
  // More than a block's worth, one element larger than a block, and
  // elements moved to a later block by growing.
  asm_ListingStore s;
  std::vector<std::string> want;
  for (int i = 0; i < 30000; ++i) want.push_back(std::to_string(i) + kinds[static_cast<std::size_t>(i) % kinds.size()]);
  want[123] = std::string(3 << 20, 'L') + std::string(3 << 20, ' ');
  for (const std::string& e : want) s.push_back(e);
  for (const int i : {5, 20000, 29999}) {
    want[static_cast<std::size_t>(i)] += std::string(500, 'g') + std::string(500, ' ');
    s.set(static_cast<std::size_t>(i), want[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(elements(s), want);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(s.length(i), want[i].size()) << i;
    bytes += want[i].size();
  }
  EXPECT_EQ(s.bytes(), bytes);
  // Read in pieces behind other bytes, the element is the same.
  std::string behind = "x";
  s.appendto(10, behind);
  EXPECT_EQ(behind, "x" + want[10]);
  // Set again to each kind, in place or not, each reads back as set.
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    s.set(7, kinds[k]);
    EXPECT_EQ(s[7], kinds[k]) << k;
    EXPECT_EQ(s.length(7), kinds[k].size()) << k;
  }
  s.clear();
  EXPECT_TRUE(s.empty());
  s.push_back("again");
  EXPECT_EQ(elements(s), std::vector<std::string>{"again"});
}

}  // namespace
}  // namespace tav
