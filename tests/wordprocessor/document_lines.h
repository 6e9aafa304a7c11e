// A document set up from lines and read back as lines, for tests that look
// at the line model directly.
//
//   setDocumentLines({"abc", "def"});  EXPECT_EQ(documentLines()[1], "def");
#pragma once

#include <cstdint>
#include <string>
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

inline std::vector<std::string> documentLines() {
  std::vector<std::string> out;
  for (int64_t l = 1; l <= TavoliaLineCount; ++l) out.push_back(TavoliaLines[static_cast<size_t>(l)].Elements);
  return out;
}

}  // namespace tav
