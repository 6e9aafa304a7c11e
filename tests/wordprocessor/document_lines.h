// A document set up from lines and read back as lines, for tests that look
// at the line model directly.
//
//   setDocumentLines({"abc", "def"});  EXPECT_EQ(documentLines()[1], "def");
//   setDocumentLines(wrapped({"a long paragraph"}, 4));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wordprocessor/ruler.h"
#include "wordprocessor/state.h"

namespace tav {

// A document of these lines at this text width, cursor at line 1, column 1.
inline void setDocumentLines(const std::vector<std::string>& lines, int64_t width = 120) {
  TavoliaTextWidth = width;
  TavoliaLines.assign(1, Text());
  for (const std::string& l : lines) TavoliaLines.emplace_back(l);
  TavoliaLineCount = static_cast<int64_t>(lines.size());
  TavoliaCursorLine = TavoliaCursorColumn = 1;
  TavoliaTopLine = 1;
  TavoliaBuildRuler();
}

// Paragraphs as the word processor keeps them: cut every `width` bytes,
// the last piece (possibly empty) ending the paragraph.
inline std::vector<std::string> wrapped(const std::vector<std::string>& paragraphs, int64_t width) {
  std::vector<std::string> out;
  for (const std::string& p : paragraphs) {
    for (size_t from = 0;; from += static_cast<size_t>(width)) {
      out.push_back(p.substr(from, static_cast<size_t>(width)));
      if (static_cast<int64_t>(out.back().size()) < width) break;
    }
  }
  return out;
}

// Numbers below n from a fixed seed: the same documents on every run.
struct SeededNumbers {
  uint32_t state;
  uint32_t operator()(uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  }
};

inline std::vector<std::string> documentLines() {
  std::vector<std::string> out;
  for (int64_t l = 1; l <= TavoliaLineCount; ++l) out.push_back(TavoliaLines[static_cast<size_t>(l)].Elements);
  return out;
}

// The document's paragraphs, each as its bytes (rows joined where a full
// row goes on), joined by CR.
inline std::string documentFlat() {
  std::string flat;
  for (int64_t l = 1; l <= TavoliaLineCount; ++l) {
    flat += TavoliaLines[static_cast<size_t>(l)].Elements;
    if (l < TavoliaLineCount && TavoliaLineLength(l) < TavoliaTextWidth) flat += '\r';
  }
  return flat;
}

// What in these bytes is no whole character: a zero byte, an ESC that
// begins no escape, a GS that ends none, an escape of half a surrogate
// pair. Empty when there is none.
inline std::string brokenCharacter(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const size_t n = textescapeat(bytes, i, c);
    const std::string at = " at byte " + std::to_string(i);
    if (n == 6 && ((c >= 0xD800 && c <= 0xDFFF) || c == 0)) return "half a surrogate pair" + at;
    if (n != 0) {
      i += n;
      continue;
    }
    if (bytes[i] == '\0') return "a zero byte" + at;
    if (bytes[i] == '\x1b') return "an ESC of no escape" + at;
    if (bytes[i] == '\x1d') return "a GS of no escape" + at;
    ++i;
  }
  return {};
}

}  // namespace tav
