// `position` on long texts: what it holds at once follows the search text,
// not the text searched, and matches far in, across the pieces it searches
// at a time, are found where they are.
#include <gtest/gtest.h>

#include <string>

#include "tests/allocationmeter.h"
#include "tools/strings.h"

namespace tav {
namespace {

using testing::AllocationMeter;

// About `size` bytes of German text; `tail` at its end.
std::string germanText(std::size_t size, const std::string& tail) {
  const std::string words = "Gr\xC3\xB6\xC3\x9F" "en\xC3\xA4nderung der \xC3\x9C" "berschrift, ";
  std::string text;
  text.reserve(size + words.size() + tail.size());
  while (text.size() < size) text += words;
  return text + tail;
}

TEST(PositionMemory, ASearchWithoutAMatchHoldsLittleWhateverTheTextsLength) {
  const std::string text = germanText(10'000'000, "");
  for (const std::string& search : {std::string("xyz"), std::string("Stra\xC3\x9F" "e"),
                                   std::string(3000, 'q')}) {
    SCOPED_TRACE(search.substr(0, 10));
    int64_t found = -1;
    int64_t held = 0;
    {
      AllocationMeter meter;
      found = position(text, search, 1);
      held = meter.mostheld();
    }
    EXPECT_EQ(found, 0);
    EXPECT_LT(held, 256 * 1024);
  }
}

TEST(PositionMemory, MatchesFarInAreFoundWhereTheyAre) {
  // Needles shorter and longer than the pieces searched at a time; the
  // second ends in a combining mark that the text's last character lacks.
  const std::string longNeedle = [] {
    std::string s;
    for (int i = 0; i < 6000; ++i) s += "\xC3\xA4";  // ä
    return s + "x";
  }();
  struct Row {
    std::string tail;
    std::string search;
    int64_t fromEnd;  // the match's distance in characters from the text's end, 0 for none
  };
  const Row rows[] = {
      {"Ende", "Ende", 4},
      {"Cafe\xCC\x81", "Cafe", 0},            // "é" decomposed: "Cafe" ends inside it
      {"Caf\xC3\xA9", "Cafe\xCC\x81", 4},     // canonically equal
      {longNeedle + "!", longNeedle, 6002},
      {longNeedle, "\xC3\xA4x", 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tail.substr(0, 12));
    const std::string text = germanText(300'000, r.tail);
    const int64_t length = charcount(text);
    EXPECT_EQ(position(text, r.search, 1), r.fromEnd == 0 ? 0 : length - r.fromEnd + 1);
    EXPECT_EQ(position(text, r.search, length / 2), r.fromEnd == 0 ? 0 : length - r.fromEnd + 1);
  }
}

}  // namespace
}  // namespace tav
