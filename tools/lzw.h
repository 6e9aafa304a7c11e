// LZW coding of byte strings, and the packed LZW stream.
//
// Codes 0-255 stand for the single bytes; every coding step gives out the
// next code from 256 on, without limit (the dictionary never resets). All
// codes of one list share one width: the smallest of at least 8 bits that
// holds the largest code. Packed codes follow each other in one bit stream,
// most significant bit first, the last byte padded with zero bits.
//
// The packed LZW stream (compressed documents, packed fonts) is one byte with
// the code width followed by the packed codes; an empty byte string is the
// empty stream.
//
//   auto [codes, width] = texttolzwunpacked(text);
//   std::vector<uint8_t> packed = lzwpackcodes(codes, width);
//   Text back = lzwunpackedtotext(lzwunpackcodes(packed, width));
//   Text same = lzwunpackstream(lzwpackstream(text));
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/text.h"

namespace tav {

// Decoded output is bounded: a crafted list can describe a quadratic amount
// of text in few codes. A list whose text would be larger is invalid.
constexpr int64_t kLzwMaxOutput = int64_t{1} << 30;

// The codes of `text` and their width (8 for an empty text, which has no
// codes). Writes a progress line now and then for long inputs.
std::pair<std::vector<int64_t>, int64_t> texttolzwunpacked(const Text& text);

// The codes packed at `width` bits each (1-64); empty for an empty list or a
// width outside 1-64.
std::vector<uint8_t> lzwpackcodes(const std::vector<int64_t>& codes, int64_t width);

// Every whole group of `width` bits (1-64) as one code; leftover bits are
// dropped. Empty for a width outside 1-64.
std::vector<int64_t> lzwunpackcodes(const std::vector<uint8_t>& bytes, int64_t width);

// The text of a code list; an empty Text when the list is invalid (a code
// that is neither known nor the next free one, or a text above `maxoutput`
// bytes).
Text lzwunpackedtotext(const std::vector<int64_t>& codes, int64_t maxoutput = kLzwMaxOutput);

// The packed LZW stream of `text`: width byte, then the packed codes.
std::vector<uint8_t> lzwpackstream(const Text& text);

// The text of a packed LZW stream; an empty Text for the empty stream and for
// an invalid one (a width byte outside 8-64, or codes as above).
Text lzwunpackstream(const std::vector<uint8_t>& stream, int64_t maxoutput = kLzwMaxOutput);
// The same; `toolarge` says that the stream is sound and only its text
// would be larger than `maxoutput`.
Text lzwunpackstream(const std::vector<uint8_t>& stream, int64_t maxoutput, bool& toolarge);

}  // namespace tav
