// The store of generated lines gives back exactly the lines appended, in
// order, however often they repeat and however long they are; joined is
// jointext's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic/linestore.h"
#include "tools/textsearch.h"

namespace tav {
namespace {

// Lines around the lengths where the stored length needs one more byte,
// a line longer than a block, the empty line, and repeats of each.
std::vector<Text> sampleLines() {
  std::vector<Text> lines;
  for (std::size_t length : {0, 1, 26, 127, 128, 129, 16383, 16384, (1 << 20) + 5, (1 << 21) + 5})
    lines.emplace_back(std::string(length, static_cast<char>('A' + length % 26)));
  lines.emplace_back("         JSR  PUSH.INTEGER");
  lines.emplace_back(std::string("A\0B\rC", 5));
  const std::vector<Text> once = lines;
  for (const Text& t : once) lines.push_back(t);
  lines.push_back(once[9]);
  return lines;
}

TEST(LineStore, GivesBackEveryLineInOrder) {
  const std::vector<Text> lines = sampleLines();
  bas_LineStore store;
  for (const Text& t : lines) store.push_back(t);
  ASSERT_EQ(store.size(), lines.size());
  EXPECT_TRUE(store == lines);
  std::size_t i = 0;
  for (const Text& t : store) EXPECT_EQ(t, lines[i++]) << i;
  EXPECT_EQ(store.back(), lines.back());
  EXPECT_EQ(store.joined('\r'), jointext(lines, '\r'));
}

// Past its first few blocks and chunks the store grows in huge pages, in
// blocks of another kind; lines on both sides and across stay what they were.
TEST(LineStore, LargeStoreGivesBackEveryLine) {
  constexpr std::size_t kLines = 2'300'000, kDistinct = 1'150'000;
  auto line = [](std::size_t i) { return "         LDA  V" + std::to_string(i % kDistinct) + ",X"; };
  bas_LineStore store;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < kLines; ++i) {
    const std::string l = line(i);
    store.append(l.substr(0, 9), l.substr(9));
    bytes += l.size() + 1;
  }
  // A line longer than two huge pages gets a block of its own among them.
  const std::string longLine((std::size_t{5} << 20) + 3, 'L');
  store.push_back(longLine);
  store.push_back(line(7));
  ASSERT_EQ(store.size(), kLines + 2);
  for (std::size_t i = 0; i < kLines; ++i)
    if (store.view(i) != line(i)) FAIL() << i;
  EXPECT_EQ(store.view(kLines), longLine);
  EXPECT_EQ(store.view(kLines + 1), line(7));
  const Text all = store.joined('\r');
  ASSERT_EQ(all.Elements.size(), bytes + longLine.size() + 1 + line(7).size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < kLines; ++i) {
    const std::string l = line(i);
    if (all.Elements.compare(at, l.size(), l) != 0) FAIL() << i;
    at += l.size() + 1;
  }
  EXPECT_EQ(all.Elements.compare(at, longLine.size(), longLine), 0);
}

TEST(LineStore, PartsMakeOneLine) {
  bas_LineStore store;
  store.append("         ", "LBL", "  ", "WHILE.3");
  store.append("         LBL  WHILE.3");
  store.append("", "", "", "");
  EXPECT_TRUE(store == (std::vector<Text>{Text("         LBL  WHILE.3"), Text("         LBL  WHILE.3"), Text()}));
}

TEST(LineStore, KeepsWorkingAfterItsLookupWasGivenBack) {
  const std::vector<Text> lines = sampleLines();
  bas_LineStore store;
  for (std::size_t i = 0; i < lines.size() / 2; ++i) store.push_back(lines[i]);
  store.releaseLookup();
  for (std::size_t i = lines.size() / 2; i < lines.size(); ++i) store.push_back(lines[i]);
  EXPECT_TRUE(store == lines);
}

TEST(LineStore, MovedFromAndClearedStoresAreEmptyAndUsable) {
  bas_LineStore store;
  store.push_back("X");
  bas_LineStore taken = std::move(store);
  EXPECT_TRUE(taken == std::vector<Text>{Text("X")});
  EXPECT_TRUE(store.empty());  // NOLINT(bugprone-use-after-move): a moved-from store is empty by contract
  store.push_back("Y");
  EXPECT_TRUE(store == std::vector<Text>{Text("Y")});
  taken.clear();
  EXPECT_TRUE(taken.empty());
  taken.push_back("X");
  EXPECT_TRUE(taken == std::vector<Text>{Text("X")});
  EXPECT_EQ(taken.joined('\r'), Text("X"));
  EXPECT_EQ(bas_LineStore().joined('\r'), Text());
}

}  // namespace
}  // namespace tav
