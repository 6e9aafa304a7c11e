// Lists that grow past a huge page move into mappings of their own and keep
// every element; the room is aligned to a huge page and holds what was asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "basic/largelist.h"
#include "tools/text.h"

namespace tav {
namespace {

TEST(LargeList, KeepsEveryElementWhileGrowingPastAHugePage) {
  // Text is 32 bytes: 200,000 of them need three huge pages, and the list
  // grows through small room and several mappings on the way.
  std::vector<Text, bas_LargeAllocator<Text>> lines;
  for (int i = 0; i < 200000; ++i) lines.emplace_back("         LDA  V" + std::to_string(i) + " long enough for the heap");
  lines.insert(lines.begin() + 7, Text("inserted"));
  ASSERT_EQ(lines.size(), 200001u);
  EXPECT_EQ(lines[7], Text("inserted"));
  for (int i = 0; i < 200000; ++i)
    if (lines[i < 7 ? i : i + 1] != Text("         LDA  V" + std::to_string(i) + " long enough for the heap")) FAIL() << i;
  std::vector<Text, bas_LargeAllocator<Text>> copy = lines;
  lines.clear();
  lines.shrink_to_fit();
  EXPECT_EQ(copy.size(), 200001u);
  EXPECT_EQ(copy.back(), Text("         LDA  V199999 long enough for the heap"));
}

TEST(LargeList, RoomIsAlignedAndWritableToItsEnd) {
  for (const std::size_t bytes : {bas_LargeBytes, bas_LargeBytes + 1, 3 * bas_LargeBytes - 5}) {
    void* p = bas_MapLarge(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % bas_LargeBytes, 0u) << bytes;
    EXPECT_GE(bas_LargeRoom(bytes), bytes);
    EXPECT_EQ(bas_LargeRoom(bytes) % bas_LargeBytes, 0u);
    std::memset(p, 0x5A, bas_LargeRoom(bytes));
    EXPECT_EQ(static_cast<unsigned char*>(p)[bas_LargeRoom(bytes) - 1], 0x5A);
    bas_UnmapLarge(p, bytes);
  }
}

TEST(LargeList, RefusesRoomBeyondTheAddressSpace) {
  bas_LargeAllocator<Text> allocator;
  EXPECT_THROW((void)allocator.allocate(static_cast<std::size_t>(-1) / sizeof(Text) + 1), std::bad_array_new_length);
  EXPECT_THROW((void)bas_MapLarge(static_cast<std::size_t>(-1) - 5), std::bad_alloc);
}

}  // namespace
}  // namespace tav
