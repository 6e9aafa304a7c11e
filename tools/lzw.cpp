// LZW coder. Both dictionaries hold an entry as (code of its prefix, last
// byte), so an entry costs constant memory and a coding step constant time;
// the decoder measures a list's text before writing it, so a hostile list
// cannot make it allocate more than its bound.
#include "tools/lzw.h"

#include <chrono>
#include <string>
#include <unordered_map>

#include "tools/diag.h"

namespace tav {

namespace {

int64_t clockms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Decimal digits with a dot between groups of three ("1.048.577").
std::string withthousanddots(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[i]);
  }
  return n < 0 ? "-" + out : out;
}

int64_t widthfor(int64_t largest) {
  int64_t width = 8;
  while (width < 63 && (largest >> width) != 0) ++width;
  return width;
}

constexpr int64_t kProgressStep = 524288;

}  // namespace

std::pair<std::vector<int64_t>, int64_t> texttolzwunpacked(const Text& text) {
  std::vector<int64_t> codes;
  const std::string& in = text.Elements;
  const int64_t length = static_cast<int64_t>(in.size());
  if (length == 0) return {codes, 8};

  // (prefix code << 8 | byte) -> code of that string
  std::unordered_map<uint64_t, int64_t> dictionary;
  dictionary.reserve(static_cast<std::size_t>(length / 4 + 16));
  int64_t nextcode = 256;
  int64_t largest = 0;
  int64_t w = -1;  // code of the current string; -1 = empty
  int64_t clock = clockms();

  for (int64_t i = 0; i < length; ++i) {
    if (i % kProgressStep == 0) {
      int64_t now = clockms();
      if (now - clock > 1000) {
        int64_t percent = static_cast<int64_t>(static_cast<double>(i) / static_cast<double>(length) * 100.0);
        printparts("texttolzwunpacked: ", percent, "% of ", withthousanddots(length), " Bytes.");
        clock = now;
      }
    }
    const uint8_t b = static_cast<uint8_t>(in[static_cast<std::size_t>(i)]);
    if (w < 0) {
      w = b;
      continue;
    }
    const uint64_t key = (static_cast<uint64_t>(w) << 8) | b;
    auto found = dictionary.find(key);
    if (found != dictionary.end()) {
      w = found->second;
      continue;
    }
    codes.push_back(w);
    if (w > largest) largest = w;
    dictionary.emplace(key, nextcode++);
    w = b;
  }
  codes.push_back(w);
  if (w > largest) largest = w;
  return {codes, widthfor(largest)};
}

std::vector<uint8_t> lzwpackcodes(const std::vector<int64_t>& codes, int64_t width) {
  std::vector<uint8_t> out;
  if (codes.empty() || width < 1 || width > 64) return out;
  out.reserve(static_cast<std::size_t>((static_cast<uint64_t>(codes.size()) * static_cast<uint64_t>(width) + 7) / 8));
  uint8_t current = 0;  // bits collected for the next byte, from bit 7 down
  int filled = 0;
  for (int64_t code : codes) {
    const uint64_t bits = static_cast<uint64_t>(code);
    for (int64_t bit = width - 1; bit >= 0; --bit) {
      current = static_cast<uint8_t>(current | (((bits >> bit) & 1u) << (7 - filled)));
      if (++filled == 8) {
        out.push_back(current);
        current = 0;
        filled = 0;
      }
    }
  }
  if (filled > 0) out.push_back(current);
  return out;
}

std::vector<int64_t> lzwunpackcodes(const std::vector<uint8_t>& bytes, int64_t width) {
  std::vector<int64_t> codes;
  if (width < 1 || width > 64) return codes;
  codes.reserve(static_cast<std::size_t>(static_cast<uint64_t>(bytes.size()) * 8 / static_cast<uint64_t>(width)));
  uint64_t code = 0;
  int64_t have = 0;
  for (uint8_t byte : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      code = (code << 1) | ((byte >> bit) & 1u);  // a 64-bit code shifts out nothing it keeps
      if (++have == width) {
        codes.push_back(static_cast<int64_t>(code));
        code = 0;
        have = 0;
      }
    }
  }
  return codes;
}

Text lzwunpackedtotext(const std::vector<int64_t>& codes, int64_t maxoutput) {
  Text out;
  if (codes.empty()) return out;
  const std::size_t count = codes.size();

  // Entry 256 + k: prefix[k] followed by last[k]; length[k] bytes long.
  // Codes 0-255 are the single bytes and need no row.
  std::vector<int64_t> prefix, length;
  std::vector<uint8_t> last, first;
  prefix.reserve(count);
  length.reserve(count);
  last.reserve(count);
  first.reserve(count);
  auto lengthof = [&](int64_t c) { return c < 256 ? int64_t{1} : length[static_cast<std::size_t>(c - 256)]; };
  auto firstof = [&](int64_t c) { return c < 256 ? static_cast<uint8_t>(c) : first[static_cast<std::size_t>(c - 256)]; };

  // First pass: check every code and measure the text, writing nothing.
  int64_t w = codes[0] & 0xFF;  // the first code stands for its low byte
  int64_t total = 1;
  for (std::size_t i = 1; i < count; ++i) {
    const int64_t c = codes[i];
    const int64_t nextcode = 256 + static_cast<int64_t>(prefix.size());
    if (c < 0 || c > nextcode) return Text();
    const uint8_t entryfirst = c == nextcode ? firstof(w) : firstof(c);
    const int64_t entrylength = c == nextcode ? lengthof(w) + 1 : lengthof(c);
    total += entrylength;
    if (total > maxoutput) return Text();
    prefix.push_back(w);
    last.push_back(entryfirst);
    length.push_back(lengthof(w) + 1);
    first.push_back(firstof(w));
    w = c;
  }

  // Second pass: write each entry back to front along its prefix chain.
  out.Elements.resize(static_cast<std::size_t>(total));
  char* dest = out.Elements.data();
  std::size_t pos = 0;
  auto write = [&](int64_t c) {
    const int64_t n = lengthof(c);
    std::size_t at = pos + static_cast<std::size_t>(n);
    while (c >= 256) {
      const std::size_t k = static_cast<std::size_t>(c - 256);
      dest[--at] = static_cast<char>(last[k]);
      c = prefix[k];
    }
    dest[--at] = static_cast<char>(c);
    pos += static_cast<std::size_t>(n);
  };
  write(codes[0] & 0xFF);
  for (std::size_t i = 1; i < count; ++i) write(codes[i]);
  return out;
}

std::vector<uint8_t> lzwpackstream(const Text& text) {
  std::vector<uint8_t> stream;
  if (text.empty()) return stream;
  auto [codes, width] = texttolzwunpacked(text);
  stream.push_back(static_cast<uint8_t>(width));
  std::vector<uint8_t> packed = lzwpackcodes(codes, width);
  stream.insert(stream.end(), packed.begin(), packed.end());
  return stream;
}

Text lzwunpackstream(const std::vector<uint8_t>& stream, int64_t maxoutput) {
  if (stream.empty()) return Text();
  const int64_t width = stream[0];
  if (width < 8 || width > 64) return Text();
  std::vector<uint8_t> packed(stream.begin() + 1, stream.end());
  return lzwunpackedtotext(lzwunpackcodes(packed, width), maxoutput);
}

}  // namespace tav
