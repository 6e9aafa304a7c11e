// The seeded random bytes that LZW packing is measured on, the same on every
// run and in every program that makes them: the benchmark and the
// whole-process driver (bench/tools/lzw_pack_main.cpp) pack the same bytes
// that `compress` is timed on.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace tav {

inline std::string lzwBenchRandomBytes(int64_t size) {
  std::mt19937_64 random(0x5EED0000 + static_cast<uint64_t>(size));
  std::string bytes(static_cast<std::size_t>(size), '\0');
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const uint64_t word = random();
    std::memcpy(&bytes[i], &word, 8);
  }
  for (std::size_t i = bytes.size() / 8 * 8; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
  return bytes;
}

}  // namespace tav
