// LZW: codes and widths, bit packing, the stream, and hostile code lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "tools/diag.h"
#include "tools/lzw.h"

using namespace tav;

namespace {
using Codes = std::vector<int64_t>;
using Bytes = std::vector<uint8_t>;

// The packed stream of a large input is its width byte and its codes as the
// plain route packs them, and unpacks to the input.
void expectStreamIsItsCodes(const Text& text) {
  auto [codes, width] = texttolzwunpacked(text);
  Bytes viacodes = {static_cast<uint8_t>(width)};
  Bytes packed = lzwpackcodes(codes, width);
  viacodes.insert(viacodes.end(), packed.begin(), packed.end());
  const Bytes stream = lzwpackstream(text);
  ASSERT_EQ(stream.size(), viacodes.size());
  EXPECT_TRUE(stream == viacodes);
  EXPECT_EQ(lzwunpackstream(stream), text);
}
}  // namespace

TEST(Lzw, KnownInputsGiveTheirCodesWidthsAndStreams) {
  struct Row {
    std::string input;
    Codes codes;
    int64_t width;
    Bytes stream;
  };
  std::vector<Row> rows = {
      {"aaa", {97, 256}, 9, {0x09, 0x30, 0xC0, 0x00}},
      {"A", {65}, 8, {0x08, 0x41}},
      {"", {}, 8, {}},
      {"abababab", {97, 98, 256, 258, 98}, 9, {}},
  };
  for (const Row& row : rows) {
    auto [codes, width] = texttolzwunpacked(Text(row.input));
    EXPECT_EQ(codes, row.codes) << row.input;
    EXPECT_EQ(width, row.width) << row.input;
    Bytes stream = lzwpackstream(Text(row.input));
    if (!row.stream.empty() || row.input.empty()) {
      EXPECT_EQ(stream, row.stream) << row.input;
    }
    EXPECT_EQ(lzwunpackstream(stream), Text(row.input)) << row.input;
    EXPECT_EQ(lzwunpackedtotext(codes), Text(row.input)) << row.input;
  }
}

TEST(Lzw, WidthIsTheSmallestOfAtLeastEightBitsThatHoldsTheLargestCode) {
  // Inputs of n equal bytes emit codes up to about 256 + sqrt(2n).
  for (auto [largest, width] : std::vector<std::pair<int64_t, int64_t>>{{255, 8}, {256, 9}, {511, 9}, {512, 10}}) {
    Bytes packed = lzwpackcodes({largest}, width);
    EXPECT_EQ(lzwunpackcodes(packed, width), Codes{largest});
  }
  // Width of a real list: 300 distinct pairs push the codes past 511.
  std::string s;
  for (int i = 0; i < 600; ++i) s.push_back(static_cast<char>(i * 7 % 256));
  auto [codes, width] = texttolzwunpacked(Text(s));
  int64_t largest = *std::max_element(codes.begin(), codes.end());
  EXPECT_GE(largest, 512);
  EXPECT_EQ(width, 10);
}

TEST(Lzw, PackingIsMostSignificantBitFirstWithZeroPadding) {
  EXPECT_EQ(lzwpackcodes({97, 256}, 9), (Bytes{0x30, 0xC0, 0x00}));
  EXPECT_EQ(lzwpackcodes({0x1FF}, 9), (Bytes{0xFF, 0x80}));  // bits above the width are not stored
  EXPECT_EQ(lzwpackcodes({0x7FF}, 9), (Bytes{0xFF, 0x80}));
  EXPECT_EQ(lzwpackcodes({-1}, 64), Bytes(8, 0xFF));
  EXPECT_EQ(lzwpackcodes({}, 9), Bytes{});
  EXPECT_EQ(lzwpackcodes({5}, 0), Bytes{});
  EXPECT_EQ(lzwpackcodes({5}, 65), Bytes{});
  // Three bytes at width 9: two codes, the six leftover bits dropped.
  EXPECT_EQ(lzwunpackcodes({0x30, 0xC0, 0x00}, 9), (Codes{97, 256}));
  EXPECT_EQ(lzwunpackcodes({0xFF}, 0), Codes{});
  EXPECT_EQ(lzwunpackcodes(Bytes(8, 0xFF), 64), Codes{-1});
  // Narrow widths: a byte holds several codes, and every one comes back.
  struct Row {
    int64_t width;
    Bytes packed;  // of the 16 codes 0, 1, 2, ... kept to the width
  };
  std::vector<Row> rows = {
      {1, {0x55, 0x55}},
      {2, {0x1B, 0x1B, 0x1B, 0x1B}},
      {3, {0x05, 0x39, 0x77, 0x05, 0x39, 0x77}},
      {4, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
      {5, {0x00, 0x44, 0x32, 0x14, 0xC7, 0x42, 0x54, 0xB6, 0x35, 0xCF}},
      {6, {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8B, 0x30, 0xD3, 0x8F}},
      {7, {0x00, 0x04, 0x10, 0x30, 0x81, 0x43, 0x07, 0x10, 0x24, 0x50, 0xB1, 0x83, 0x47, 0x0F}},
      {8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Row& row : rows) {
    Codes codes;
    for (int64_t i = 0; i < 16; ++i) codes.push_back(i & ((int64_t{1} << row.width) - 1));
    EXPECT_EQ(lzwpackcodes(codes, row.width), row.packed) << row.width;
    EXPECT_EQ(lzwunpackcodes(row.packed, row.width), codes) << row.width;
  }
}

TEST(Lzw, LargeInputsRoundTrip) {
  std::mt19937_64 random(42);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string repetitive;
  while (repetitive.size() < (1u << 20)) repetitive += "Der Zug nach Tavolia fährt um 12:05 ab. ";
  repetitive.resize(1 << 20);
  std::string allsame(1 << 20, 'x');
  for (const std::string* input : {&noise, &repetitive, &allsame}) {
    Bytes stream = lzwpackstream(Text(*input));
    EXPECT_EQ(lzwunpackstream(stream), Text(*input));
  }
  EXPECT_LT(lzwpackstream(Text(repetitive)).size(), repetitive.size() / 5);
}

TEST(Lzw, RandomInputsRoundTripThroughEveryRoute) {
  // Sizes up to a megabyte and alphabets from two letters (long strings,
  // deep chains) to all bytes (an entry almost every byte, so the
  // dictionary's table fills and grows twice over, and short inputs give
  // more codes than half their length, which the packer does not expect
  // and must widen the codes written so far for).
  std::mt19937_64 random(20261214);
  for (int round = 0; round < 24; ++round) {
    const std::size_t length = round < 4 ? (std::size_t{1} << 20) : 1 + random() % 300000;
    const unsigned alphabet = std::vector<unsigned>{2, 4, 16, 256}[round % 4];
    std::string input(length, '\0');
    for (char& c : input) c = static_cast<char>('a' + random() % alphabet);
    SCOPED_TRACE("length " + std::to_string(length) + ", alphabet " + std::to_string(alphabet));
    const Text text(input);
    auto [codes, width] = texttolzwunpacked(text);
    Bytes stream = lzwpackstream(text);
    Bytes viacodes = {static_cast<uint8_t>(width)};
    Bytes packed = lzwpackcodes(codes, width);
    viacodes.insert(viacodes.end(), packed.begin(), packed.end());
    ASSERT_EQ(stream, viacodes);
    ASSERT_EQ(lzwunpackcodes(packed, width), codes);
    ASSERT_EQ(lzwunpackstream(stream), text);
    ASSERT_EQ(lzwunpackedtotext(codes), text);
  }
}

TEST(Lzw, CodesAreTheLongestKnownStringsAsAPlainDictionaryFindsThem) {
  // A coder that missed a known string would still round-trip (the decoder
  // follows whatever entries the codes make) but write other codes. So the
  // codes are compared with a plain ordered map's walk: alphabets from two
  // letters (long strings) to all bytes (table growth), words repeated with
  // changes, and runs of one byte.
  auto plain = [](const std::string& in) {
    Codes codes;
    std::map<std::pair<int64_t, uint8_t>, int64_t> known;
    int64_t w = static_cast<uint8_t>(in[0]);
    for (std::size_t i = 1; i < in.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(in[i]);
      auto it = known.find({w, b});
      if (it != known.end()) {
        w = it->second;
        continue;
      }
      known.emplace(std::make_pair(w, b), static_cast<int64_t>(256 + known.size()));
      codes.push_back(w);
      w = b;
    }
    codes.push_back(w);
    return codes;
  };
  std::mt19937_64 random(35);
  const std::vector<std::string> words = {"Zug ", "nach ", "Tavolia ", "fährt ", "um ", "12:05 ", "ab. ", "\n"};
  for (int round = 0; round < 16; ++round) {
    const std::size_t length = 1 + random() % 200000;
    std::string input;
    switch (round % 4) {
      case 0:
      case 1: {
        const unsigned alphabet = round % 8 < 4 ? 2 + round : 256;
        for (std::size_t k = 0; k < length; ++k) input.push_back(static_cast<char>('a' + random() % alphabet));
        break;
      }
      case 2:
        while (input.size() < length) {
          input += words[random() % words.size()];
          if (random() % 8 == 0) input.back() = static_cast<char>(random());
        }
        break;
      case 3:
        input.assign(length, static_cast<char>(random()));
        break;
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", length " + std::to_string(input.size()));
    ASSERT_EQ(texttolzwunpacked(Text(input)).first, plain(input));
  }
}

TEST(Lzw, InvalidListsAndStreamsGiveTheEmptyText) {
  EXPECT_EQ(lzwunpackedtotext({97, 300}), Text());   // neither known nor next free
  EXPECT_EQ(lzwunpackedtotext({97, 98, -5}), Text());
  EXPECT_EQ(lzwunpackedtotext({}), Text());
  // The first code stands for its low byte.
  EXPECT_EQ(lzwunpackedtotext({0x141}), Text("A"));
  // A width byte beyond the word size, or below a byte.
  Bytes wide = {200, 0x30, 0xC0, 0x00};
  EXPECT_EQ(lzwunpackstream(wide), Text());
  EXPECT_EQ(lzwunpackstream({7, 0x30, 0xC0}), Text());
  EXPECT_EQ(lzwunpackstream({}), Text());
  // An unknown code inside an otherwise good stream.
  Bytes unknown = {9};
  Bytes packed = lzwpackcodes({97, 98, 400, 97}, 9);
  unknown.insert(unknown.end(), packed.begin(), packed.end());
  EXPECT_EQ(lzwunpackstream(unknown), Text());
}

TEST(Lzw, ACraftedListDescribingQuadraticTextIsRefused) {
  // 97, 256, 257, 258, ...: each entry one byte longer than the one before, so
  // 200,000 codes would describe 20 GB of text.
  Codes codes = {97};
  for (int64_t c = 256; c < 256 + 200000; ++c) codes.push_back(c);
  EXPECT_EQ(lzwunpackedtotext(codes), Text());
  // Within a bound that holds it, the same shape decodes: n codes, n(n+1)/2 bytes.
  Codes small = {97, 256, 257, 258};
  EXPECT_EQ(lzwunpackedtotext(small, 10), Text(std::string(10, 'a')));
  EXPECT_EQ(lzwunpackedtotext(small, 9), Text());
}

TEST(Lzw, ShortInputsWriteNoProgressLine) {
  CaptureOutput out;
  texttolzwunpacked(Text(std::string(100000, 'q')));
  EXPECT_EQ(out.text(), "");
}

TEST(Lzw, StreamsKeepTheirBytes) {
  // Packed streams are stored in files: these digests were taken from the
  // coder as it stood, so a change of any packed byte shows. Random bytes
  // make the dictionary grow many times over, and inputs past 16 MiB
  // and past 64 MiB are packed differently from smaller ones; text gives
  // long strings.
  auto digest = [](const Bytes& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
  };
  auto noise = [](std::size_t length, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string s(length, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
  };
  std::string text;
  for (int i = 0; text.size() < 3'000'000; ++i)
    text += "Zeile " + std::to_string(i * 7919 % 100003) + ": Der Zug nach Tavolia fährt um " +
            std::to_string(i % 24) + ":05 ab.\n";
  struct Row {
    std::string name;
    std::string input;
    uint64_t digest;
  };
  const std::vector<Row> rows = {
      {"noise 1 MB", noise(1 << 20, 49), 13417566046152151047ull},
      {"noise 17 MB", noise(17'000'000, 4949), 15761295117872870048ull},
      {"noise 68 MB", noise(68'000'000, 6868), 5772949514512371504ull},
      {"text 3 MB", text, 13921646373178983988ull},
      {"one byte", std::string(1, 'z'), 598220120518677783ull},
  };
  for (const Row& row : rows) {
    const Bytes stream = lzwpackstream(Text(row.input));
    EXPECT_EQ(digest(stream), row.digest) << row.name << ", " << stream.size() << " bytes";
  }
}

TEST(Lzw, DenseInputsPastSixteenMebibytesPackAsTheirCodes) {
  // Past 16 MiB the codes are too wide to share 32 bits with a whole byte,
  // and the strings are kept apart by their last byte; sixteen letters fill
  // those parts unevenly. The stream must still be the codes as the plain
  // route packs them.
  std::mt19937_64 random(1616);
  std::string input(16'800'000, '\0');
  for (char& c : input) c = static_cast<char>("etaoinshrdlucmfw"[random() % 16]);
  const Text text(input);
  expectStreamIsItsCodes(text);
}

TEST(Lzw, InputsThatChangeTheirCharacterPackAsTheirCodes) {
  // The packer sizes its tables and the codes' width from what the first
  // megabyte shows, and must follow where the rest differs: text that turns
  // into noise (the table of short strings grows, the codes outgrow
  // the width text foretold, the compact tables take over late), and noise
  // that turns into text (they take over early and hold the text too).
  std::mt19937_64 random(6262);
  auto noise = [&random](std::size_t length) {
    std::string s(length, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
  };
  auto words = [&random](std::size_t length, std::size_t vocabulary) {
    std::vector<std::string> list(vocabulary);
    for (std::string& word : list)
      for (std::size_t k = 0, n = 3 + random() % 7; k < n; ++k)
        word.push_back(static_cast<char>('a' + random() % 26));
    std::string s;
    while (s.size() < length) s += list[random() % list.size()] + ' ';
    s.resize(length);
    return s;
  };
  std::string textthennoise = words(1'500'000, 3000);
  textthennoise += noise(2'500'000);
  std::string noisethentext = noise(1'200'000);
  noisethentext += words(1'800'000, 3000);
  struct Row {
    std::string name;
    std::string input;
  };
  const std::vector<Row> rows = {
      {"text, then noise", textthennoise},
      {"noise, then text", noisethentext},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Text text(row.input);
    expectStreamIsItsCodes(text);
  }
}
