// Forward references in data lines on both processor families: a line gives
// the same object whether its symbol is defined before it or after it, however
// long the line and wherever the symbol stands in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assembler_testing.h"
#include "tools/numbers.h"
#include "vm/mmu.h"

namespace tav {
namespace {

using asmtest::bytesAt;
using asmtest::kFamilies;
using asmtest::Family;

// Every data statement, each of 1 to 40 elements with the symbol FW at every
// place among them, alone or behind a byte selector where the statement takes
// it so: one source per statement and form holds a line per length and place.
// Defined after the lines, FW must give the object it gives defined in front
// of them. The elements beside FW are their own places, so a value stored one
// element off shows.
TEST(ForwardData, EveryStatementLengthAndPlaceLinksLikeABackwardReference) {
  struct Statement {
    const char* Mnemonic;
    int Size;
    const char* Value;  // of FW: every byte of the element's width its own
    std::vector<std::string> Forms;
  };
  // A byte element takes a forward symbol only behind a selector.
  const Statement statements[] = {
      {"DCB", 1, "$ABCD", {"<FW", ">FW"}},
      {"DCD.B", 1, "$ABCD", {"<FW", ">FW"}},
      {"DCW", 2, "$ABCD", {"FW", "<FW", ">FW"}},
      {"DCD.W", 2, "$ABCD", {"FW", "<FW", ">FW"}},
      {"DCL", 4, "$89ABCDEF", {"FW", "<FW", ">FW"}},
      {"DCD.L", 4, "$89ABCDEF", {"FW", "<FW", ">FW"}},
      {"DCX", 8, "$0123456789ABCDEF", {"FW", "<FW", ">FW"}},
      {"DCD.X", 8, "$0123456789ABCDEF", {"FW", "<FW", ">FW"}},
  };
  constexpr int kMostElements = 40;
  constexpr int64_t kStart = 0x1000;
  for (const Family& family : kFamilies) {
    for (const Statement& s : statements) {
      for (const std::string& form : s.Forms) {
        SCOPED_TRACE(std::string(family.Name) + ", " + s.Mnemonic + " with " + form);
        // Word-wide placeholders: the width every data statement takes a
        // forward element in (a 68QZ64 run starts with long ones).
        std::vector<std::string> body = {"@UNRESOLVED16", "ORG $1000"};
        for (int n = 1; n <= kMostElements; ++n) {
          for (int at = 1; at <= n; ++at) {
            std::string line = std::string(s.Mnemonic) + " ";
            for (int i = 1; i <= n; ++i) line += (i > 1 ? "," : "") + (i == at ? form : std::to_string(i));
            body.push_back(line);
          }
        }
        int64_t length = 0;
        for (int n = 1; n <= kMostElements; ++n) length += int64_t{n} * n * s.Size;
        const std::string definition = std::string("EQU FW,") + s.Value;
        std::vector<std::string> before = {family.Directive, definition};
        before.insert(before.end(), body.begin(), body.end());
        std::vector<std::string> after = {family.Directive};
        after.insert(after.end(), body.begin(), body.end());
        after.push_back(definition);
        std::string errorsBefore, errorsAfter;
        const Text expected = asmtest::objectOf(before, errorsBefore);
        const std::vector<int64_t> expectedBytes = bytesAt(kStart, length);
        const Text linked = asmtest::objectOf(after, errorsAfter);
        ASSERT_EQ(errorsBefore, "");
        ASSERT_EQ(errorsAfter, "");
        ASSERT_FALSE(expected.empty());
        if (linked == expected) continue;
        // The first line whose bytes differ says all: the test stops there.
        const std::vector<int64_t> linkedBytes = bytesAt(kStart, length);
        int64_t address = kStart;
        for (std::size_t i = 2; i < body.size(); ++i) {
          const int64_t elements = 1 + static_cast<int64_t>(std::count(body[i].begin(), body[i].end(), ','));
          const auto from = static_cast<std::size_t>(address - kStart);
          const auto to = from + static_cast<std::size_t>(elements * s.Size);
          const std::vector<int64_t> want(expectedBytes.begin() + from, expectedBytes.begin() + to);
          const std::vector<int64_t> got(linkedBytes.begin() + from, linkedBytes.begin() + to);
          ASSERT_EQ(got, want) << body[i] << " at $" << hextext(address).Elements;
          address += elements * s.Size;
        }
        FAIL() << "the objects differ outside the data lines";
      }
    }
  }
}

}  // namespace
}  // namespace tav
