// The shared slots: printer, pasteboard and standard output.
#include "machine/slots.h"

#include <mutex>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "screen/printer.h"
#include "tools/codetable.h"
#include "tools/diag.h"
#include "tools/text.h"

namespace tav {

namespace {

const std::string kPageBreakPrinter =
    std::string(31, '_') + " (Seitenumbruch) " + std::string(31, '_');
const std::string kPageBreakOutput = std::string(31, '-') + " (Seitenumbruch) " + std::string(31, '-');

// The platform's pasteboard is reached on the main thread.
std::string pasteboardText() {
  std::string text;
  plat_runOnMainSync([&text] { text = platform_backend()->clipboardText(); });
  return text;
}

void setPasteboardText(const std::string& text) {
  plat_runOnMainSync([&text] { platform_backend()->clipboardSetText(text); });
}

// The 68QZ64's 8-bit codes stand for the characters the screen shows at
// them (the one code table); the 65's 7-bit ones are ASCII.
constexpr int64_t kSevenBits = 0x7F;
constexpr int64_t kNoCode = 127;

// The character of code c (0-255) as UTF-8: for 8-bit codes the one the
// screen shows (164 €, 154 –), else U+0000 plus c.
std::string character(int64_t c, int64_t mask) {
  std::string s;
  utf8append(s, mask > kSevenBits ? programcodecharacter(c & 0xFF) : static_cast<char32_t>(c & 0xFF));
  return s;
}

// The first character's code (a line feed as CR) and the rest of the text
// after it; none: $FF. With `codes` the code the screen shows the character
// at (€ 164, – 154, … 191), 127 for one without a code; else the character
// AND mask.
std::pair<int64_t, std::string> firstCharacter(const std::string& text, int64_t mask, bool codes) {
  if (text.empty()) return {0xFF, text};
  std::size_t i = 0;
  const char32_t first = utf8decode(text, i);
  int64_t c = static_cast<int64_t>(first) & mask;
  if (codes) {
    c = programcharactercode(first);
    if (c < 0) c = kNoCode;
  }
  return {c == 10 ? 13 : c, text.substr(i)};
}

}  // namespace

void slot_PutPrinter(int64_t value, int64_t mask) {
  const int64_t c = value & mask;
  {
    std::lock_guard<std::mutex> guard(p_PrinterMutex);
    std::string& b = p_PrinterBuffer.Elements;
    if (c >= 32 || c == 13) {
      b += character(c, mask);
    } else if (c == 12) {
      if (b.empty() || b.back() != '\r') b.push_back('\r');
      b += kPageBreakPrinter;
    }
    // Under the lock, so that GetSlot#1 sees these bytes as not yet shown.
    p_PrinterModified.store(true, std::memory_order_release);
  }
  p_PrinterChanged();
}

void slot_PutPasteboard(int64_t value, int64_t mask) {
  setPasteboardText(pasteboardText() + character(value & mask, mask));
}

void slot_PutStandardOutput(int64_t value, int64_t mask) {
  const int64_t c = value & mask;
  if (c >= 32) printraw(character(c, mask));
  else if (c == 13) printraw("\n");
  else if (c == 12) printraw("\n" + kPageBreakOutput + "\n");
  else printraw(std::string("^") + static_cast<char>(c + 64));
}

namespace {

int64_t takePasteboard(int64_t mask) {
  const std::string text = pasteboardText();
  if (text.empty()) return 0xFF;
  const auto [c, rest] = firstCharacter(text, mask, mask > kSevenBits);
  setPasteboardText(rest);
  return c;
}

}  // namespace

int64_t slot_GetPasteboard() { return takePasteboard(0x7F); }
int64_t slot_GetPasteboardByte() { return takePasteboard(0xFF); }

// The printer's text is what its view will show: the buffer while it holds
// bytes the view does not show yet, else the view's own text (a report
// joined to it included). The choice, the take and the new text of both are
// one step on the main thread under the buffer's lock, where the update
// task shows the buffer too; so nothing printed is lost however far the
// view lags. A whole character is taken, so the rest stays valid UTF-8.
// Both machines take it so: what one program took, the next one's read
// does not give again.
int64_t slot_TakePrinterText(int64_t none, bool codes) {
  constexpr int kPrinterWindow = 9;
  int64_t c = none;
  bool viewExists = true;
  plat_runOnMainSync([&c, &viewExists, codes] {
    PlatformBackend* backend = platform_backend();
    viewExists = p_PrinterViewExists();
    std::string rest;
    {
      std::lock_guard<std::mutex> guard(p_PrinterMutex);
      std::string& buffer = p_PrinterBuffer.Elements;
      if (viewExists && !p_PrinterModified.load(std::memory_order_acquire))
        buffer = backend->textViewText(kPrinterWindow);
      if (buffer.empty()) return;
      auto [first, after] = firstCharacter(buffer, 0xFF, codes);
      c = first;
      buffer = std::move(after);
      if (!viewExists) return;
      // The view gets the buffer's text below: nothing is unshown then.
      p_PrinterModified.store(false, std::memory_order_release);
      rest = buffer;
    }
    backend->textViewTakeText(kPrinterWindow, std::move(rest));
    backend->textViewSetNeedsDisplay(kPrinterWindow);
  });
  if (!viewExists) printstring("p_GetPrinter: Virtual printer window is nil, resource undefined.");
  return c;
}

}  // namespace tav
