// Host memory hints: they never change what a buffer holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/hostmemory.h"

using namespace tav;

TEST(HostMemory, HintsKeepContentsAndLeaveTheBufferWritable) {
  // Large enough to hold whole large pages, written before and after the
  // hints, and hinted from an address inside a page.
  std::vector<unsigned char> buffer(std::size_t{6} << 20);
  for (std::size_t i = 0; i < buffer.size(); i += 4093) buffer[i] = static_cast<unsigned char>(i * 7);
  preferlargepages(buffer.data() + 123, buffer.size() - 123);
  populatepages(buffer.data() + 123, buffer.size() - 123);
  for (std::size_t i = 0; i < buffer.size(); i += 4093) ASSERT_EQ(buffer[i], static_cast<unsigned char>(i * 7)) << i;
  buffer.back() = 0x5A;
  EXPECT_EQ(buffer.back(), 0x5A);
  // Nothing to do for no buffer.
  preferlargepages(nullptr, 100);
  populatepages(nullptr, 100);
  populatepages(buffer.data(), 0);
}
