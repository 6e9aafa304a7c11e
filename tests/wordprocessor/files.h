// Whole files for the document-file tests: read and written byte for byte.
//
//   writeFile(dir + "a.txt", "Hallo\rWelt");  EXPECT_EQ(readFile(dir + "a.txt"), ...);
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tav {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace tav
