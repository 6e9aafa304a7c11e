// Text: the byte string of the whole system. Every byte is one character,
// codes 0-255 standing for U+0000-U+00FF; other characters travel as the
// six-byte escape ESC hhhh GS. A value type over std::string used as bytes;
// comparison is bytewise unsigned. Positions in the public functions count
// from 1.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace tav {

struct Text {
  std::string Elements;  // the bytes, in order; may hold 0

  Text() = default;
  explicit Text(std::string bytes) : Elements(std::move(bytes)) {}
  explicit Text(std::string_view bytes) : Elements(bytes) {}
  explicit Text(const char* bytes) : Elements(bytes) {}

  int64_t size() const { return static_cast<int64_t>(Elements.size()); }
  bool empty() const { return Elements.empty(); }
  // 0-based raw access for the library's own loops.
  uint8_t at0(std::size_t i) const { return static_cast<uint8_t>(Elements[i]); }

  friend bool operator==(const Text& a, const Text& b) { return a.Elements == b.Elements; }
  // std::char_traits<char>::compare orders like memcmp: unsigned bytes.
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
    int c = a.Elements.compare(b.Elements);
    return c < 0 ? std::strong_ordering::less
                 : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }
};

}  // namespace tav

template <>
struct std::hash<tav::Text> {
  std::size_t operator()(const tav::Text& t) const noexcept {
    return std::hash<std::string>{}(t.Elements);
  }
};
