// Golden screens: window 0's rows as UTF-8 text, compared with a file in
// tests/wordprocessor/data. With TAVOLIA_UPDATE_GOLDEN=1 in the environment
// the file is written instead (review the change before committing it).
//
//   expectGolden("start.txt", screenRows(1, 50));
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "screen/output.h"

namespace tav {

// Rows first..last of window 0, each right-trimmed, codes 0-255 as U+0000-U+00FF.
inline std::string screenRows(int64_t first, int64_t last, int64_t columns = 120) {
  std::string out;
  for (int64_t r = first; r <= last; ++r) {
    std::string row;
    for (int64_t c = 1; c <= columns; ++c) {
      const int64_t code = t_ScrnAsc(0, c, r);
      if (code < 0x80) {
        row.push_back(static_cast<char>(code));
      } else {
        row.push_back(static_cast<char>(0xC0 | (code >> 6)));
        row.push_back(static_cast<char>(0x80 | (code & 0x3F)));
      }
    }
    row.erase(row.find_last_not_of(' ') + 1);
    out += row + "\n";
  }
  return out;
}

inline void expectGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(TAVOLIA_TEST_DATA) + "/" + name;
  if (const char* update = std::getenv("TAVOLIA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no golden file " << path;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(actual, want.str()) << "golden file " << name;
}

}  // namespace tav
