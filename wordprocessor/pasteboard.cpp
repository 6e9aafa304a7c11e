// Copy and paste through the desktop's clipboard.
#include "wordprocessor/pasteboard.h"

#include <algorithm>

#include "platform/platform.h"
#include "screen/window.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/selection.h"
#include "wordprocessor/state.h"

namespace tav {

std::string TavoliaPasteboardString() {
  std::string text;
  plat_runOnMainSync([&text] { text = platform_backend()->clipboardText(); });
  return text;
}

void TavoliaSetPasteboardString(const std::string& text) {
  // Linux programs end lines with LF; a CR would run the paragraphs into
  // one line there. Paste takes both.
  std::string lines = text;
  std::replace(lines.begin(), lines.end(), '\r', '\n');
  plat_runOnMainSync([&lines] { platform_backend()->clipboardSetText(lines); });
  t_WindowUpdate(8);
}

void TavoliaCopy() {
  if (!TavoliaHasSelection()) return;
  TavoliaWholeSelection();
  const int64_t first = TavoliaSelBeginLine, last = TavoliaSelEndLine;
  std::string bytes;
  for (int64_t line = first; line <= last && line <= TavoliaLineCount; ++line) {
    const std::string& text = TavoliaLines[static_cast<size_t>(line)].Elements;
    const int64_t length = static_cast<int64_t>(text.size());
    const int64_t from = line == first ? TavoliaSelBeginColumn : 1;
    const int64_t to = line == last ? TavoliaSelEndColumn : length + 1;
    const int64_t a = std::min(std::max<int64_t>(from, 1), length + 1);
    const int64_t b = std::min(to, length);
    if (b >= a) bytes += text.substr(static_cast<size_t>(a - 1), static_cast<size_t>(b - a + 1));
    // Only a paragraph end gives a CR: a full line runs on into the next, and
    // a copied paragraph pastes back as one.
    if (to > length && length < TavoliaTextWidth) bytes += '\r';
  }
  // Other programs see the text as the document's plain files have it (code
  // 164 the euro sign), and a paste reads it back the same way.
  TavoliaSetPasteboardString(TavoliaFileString(Text(bytes)));
}

void TavoliaInsertPasteboard() { TavoliaInsertText(TavoliaFileText(TavoliaPasteboardString()), true); }

}  // namespace tav
