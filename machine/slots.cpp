// The shared slots: printer, pasteboard and standard output.
#include "machine/slots.h"

#include <mutex>
#include <string>

#include "platform/platform.h"
#include "screen/printer.h"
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

}  // namespace

void slot_PutPrinter(int64_t value) {
  const char c = static_cast<char>(value & 0x7F);
  {
    std::lock_guard<std::mutex> guard(p_PrinterMutex);
    std::string& b = p_PrinterBuffer.Elements;
    if (c >= 32 || c == 13) {
      b.push_back(c);
    } else if (c == 12) {
      if (b.empty() || b.back() != '\r') b.push_back('\r');
      b += kPageBreakPrinter;
    }
  }
  p_PrinterModified = true;
}

void slot_PutPasteboard(int64_t value) {
  setPasteboardText(pasteboardText() + static_cast<char>(value & 0x7F));
}

void slot_PutStandardOutput(int64_t value) {
  const char c = static_cast<char>(value & 0x7F);
  if (c >= 32) printraw(std::string(1, c));
  else if (c == 13) printraw("\n");
  else if (c == 12) printraw("\n" + kPageBreakOutput + "\n");
  else printraw(std::string("^") + static_cast<char>(c + 64));
}

int64_t slot_GetPrinter() {
  std::lock_guard<std::mutex> guard(p_PrinterMutex);
  std::string& b = p_PrinterBuffer.Elements;
  if (b.empty()) return 0;
  const auto c = static_cast<uint8_t>(b.front());
  b.erase(0, 1);
  return c == 10 ? 13 : c;
}

int64_t slot_GetPasteboard() {
  const std::string text = pasteboardText();
  if (text.empty()) return 0xFF;
  std::size_t i = 0;
  const char32_t first = utf8decode(text, i);
  setPasteboardText(text.substr(i));
  const int64_t c = static_cast<int64_t>(first) % 128;
  return c == 10 ? 13 : c;
}

}  // namespace tav
