// Printing into a window the way a character terminal does: codes below 32
// are control codes (cursor moves, clearing, scrolling, bell, display
// modes), the display mode may shift printable codes into other parts of the
// font or interpret an escape sequence (colours, tabs, border), and every
// printable code is drawn at the cursor, which then moves right. A Control-S
// typed during output pauses it at the next carriage return until a key or a
// menu choice arrives. Output may go to standard output instead, or nowhere.
//
// Locking: each element takes the video lock through the routines it calls;
// nothing holds it across an element, because the bell, the border colour
// and the pause wait on other threads.
//
//   t_Print(0, Text("Hallo\r"));      // codes
//   t_Print(0, std::string("Grüße")); // a text: the codes t_ScreenText gives
//   std::string s = t_GetScreen(0, "\r");
#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

#include "screen/charconv.h"
#include "screen/events.h"
#include "screen/output.h"
#include "tools/diag.h"
#include "tools/qztools.h"

namespace tav {

namespace {

constexpr int64_t kEscapeMode = 99;

// Window ready for cell output; no message.
bool ready(uint8_t window) {
  if (window >= t_GraphicWindowCount || !t_MemoryInitialized) return false;
  const t_Window& w = t_WindowTable[window];
  return w.Initialized && w.TextMemoryStart >= 0;
}

int64_t displayMode(uint8_t window) {
  t_VideoGuard g(t_VideoLock);
  return t_WindowTable[window].TextDisplayMode;
}

void restoreAttributes(uint8_t window, const t_Attributes& a) {
  t_VideoGuard g(t_VideoLock);
  t_Window& w = t_WindowTable[window];
  w.TextInverse = a.Inverse;
  w.TextColor = a.Color;
}

// Draws c at the cursor with TextColor and moves the cursor right.
void drawAtCursor(uint8_t window, uint8_t c) {
  t_VideoGuard g(t_VideoLock);
  t_PrintSymbol(window, c);
  t_CursorRight(window);
}

// The escape tabs: to column t, or to the next line when t lies beyond the window.
void escapeTab(uint8_t window, int64_t t) {
  int64_t room;
  {
    t_VideoGuard g(t_VideoLock);
    const t_Window& w = t_WindowTable[window];
    room = w.TextWidth - w.TextFirstColumn + 1;
  }
  if (room < t) {
    t_ClearEndOfLine(window);
    t_Cr(window);
  } else {
    t_PrintTab(window, t, 32);
  }
}

// The codes of one t_Print call, in order.
void printCodes(uint8_t window, std::string_view codes) {
  {
    t_VideoGuard g(t_VideoLock);
    if (!t_CheckWindow("t_Print", window, true)) return;
    if (t_WindowTable[window].Font.Data.empty()) {
      printparts("t_Print: Window #", window, " has no text font.");
      return;
    }
  }
  for (const char element : codes) {
    const int64_t code = static_cast<uint8_t>(element);
    const int64_t mode = displayMode(window);
    if (code <= 31 && mode <= 2) {
      if (code == 13) t_PrintPauseCheck(19);
      t_PrintControl(window, static_cast<uint8_t>(code));
      continue;
    }
    auto [c, attributes] = t_ApplyDisplayMode(window, code);
    if (c == -2) return;  // the window went away under us
    if (c >= 0 && c <= 255) drawAtCursor(window, static_cast<uint8_t>(c));
    restoreAttributes(window, attributes);
  }
  t_PrintPauseCheck(19);
}

}  // namespace

void t_Print(uint8_t window, const Text& text) { printCodes(window, text.Elements); }

void t_Print(uint8_t window, const std::string& text) { printCodes(window, t_ScreenText(text).Elements); }

void t_PrintChar(uint8_t window, uint8_t code) {
  {
    t_VideoGuard g(t_VideoLock);
    if (!t_CheckWindow("t_PrintChar", window, true)) return;
  }
  auto [c, attributes] = t_ApplyDisplayMode(window, code);
  if (c == -2) return;
  if (c >= 0 && c <= 255) drawAtCursor(window, static_cast<uint8_t>(c));
  restoreAttributes(window, attributes);
}

namespace {

// Characters written to standard output cannot be cut short like cells: a
// count beyond this is refused there.
constexpr int64_t kMaxRedirectedRepeats = int64_t{1} << 20;

// `count` times t_PrintChar(window, code), for a window already checked.
void printRepeated(const char* routine, uint8_t window, int64_t count, uint8_t code) {
  if (count < 1) return;
  // The first character may end an escape; from the second on every one
  // acts alike. Each runs the cursor one cell on through the area, which it
  // has filled and scrolled through after two window heights of rows at most.
  int64_t transient, period, redirect;
  {
    t_VideoGuard g(t_VideoLock);
    const t_Window& w = t_WindowTable[window];
    period = std::max<int64_t>(1, w.TextLastColumn - w.TextFirstColumn + 1);
    transient = 1 + (2 * w.TextHeight + 2) * w.TextWidth;
    redirect = w.TextRedirectOutput;
  }
  if (redirect == 2 && count > kMaxRedirectedRepeats) {
    printparts(routine, ": Count too large (", count, ").");
    return;
  }
  if (redirect != 2) count = t_RepeatsThatMatter(count, transient, period);
  for (int64_t i = 0; i < count; ++i) t_PrintChar(window, code);
}

}  // namespace

int64_t t_RepeatsThatMatter(int64_t count, int64_t transient, int64_t period) {
  if (period < 1 || count <= transient + period) return count;
  return transient + (count - transient) % period;
}

void t_PrintSpc(uint8_t window, int64_t count) {
  {
    t_VideoGuard g(t_VideoLock);
    if (!t_CheckWindow("t_PrintSpc", window, true)) return;
  }
  printRepeated("t_PrintSpc", window, count, 32);
}

void t_PrintTab(uint8_t window, int64_t column, uint8_t fill) {
  int64_t n;
  {
    t_VideoGuard g(t_VideoLock);
    if (!t_CheckWindow("t_PrintTab", window, true)) return;
    // The distance in 128 bits: a column from a program may lie anywhere.
    const __int128 distance = static_cast<__int128>(column) - t_WindowTable[window].TextHpos;
    n = distance < 1 ? 0 : distance > INT64_MAX ? INT64_MAX : static_cast<int64_t>(distance);
  }
  printRepeated("t_PrintTab", window, n, fill);
}

void t_PrintControl(uint8_t window, uint8_t code) {
  if (window >= t_GraphicWindowCount) {
    printstring("t_PrintControl: Window is not a graphic window.");
    return;
  }
  int64_t redirect;
  bool isReady;
  {
    t_VideoGuard g(t_VideoLock);
    redirect = t_WindowTable[window].TextRedirectOutput;
    isReady = ready(window);
  }
  if (redirect == 2) {
    std::string ch;
    utf8append(ch, code);
    printraw(ch);
    return;
  }
  if (redirect != 1) return;
  if (!isReady) {
    printparts("t_PrintControl: Window #", window, " not initialized.");
    return;
  }
  switch (code) {
    case 7: sysbeep(); break;
    case 8: t_CursorLeft(window); break;
    case 10: t_CursorDown(window); break;
    case 11: t_ClearEndOfWindow(window); break;
    case 12:
      t_CursorHome(window);
      t_ClearEndOfWindow(window);
      break;
    case 13: t_Cr(window); break;
    case 14: t_Normal(window); break;
    case 15: t_Inverse(window); break;
    case 17: t_Reverse(window); break;
    case 18: t_Htab(window, 1); break;
    case 19: t_DisplayMode(window, 0); break;
    case 20: t_DisplayMode(window, 1); break;
    case 22: t_ScrollDown(window); break;
    case 23: t_ScrollUp(window); break;
    case 25: t_CursorHome(window); break;
    case 26:
      t_Htab(window, 1);
      t_ClearEndOfLine(window);
      break;
    case 27: t_DisplayMode(window, kEscapeMode); break;
    case 28: t_CursorRight(window); break;
    case 29: t_ClearEndOfLine(window); break;
    case 30: t_CursorUp(window); break;
    case 31: t_DisplayMode(window, 2); break;
    default: break;
  }
}

std::pair<int64_t, t_Attributes> t_ApplyDisplayMode(uint8_t window, int64_t code) {
  int64_t mode;
  t_Attributes entry;
  int64_t hpos, width, firstColumn;
  {
    t_VideoGuard g(t_VideoLock);
    if (!t_CheckWindow("t_ApplyDisplayMode", window, true)) return {-2, t_Attributes{}};
    const t_Window& w = t_WindowTable[window];
    mode = w.TextDisplayMode;
    entry = {w.TextInverse, w.TextColor};
    hpos = w.TextHpos;
    width = w.TextWidth;
    firstColumn = w.TextFirstColumn;
  }
  switch (mode) {
    case 1:
      if (code >= 32 && code <= 127) code += 128;
      return {code, entry};
    case 2:
      if (code >= 96 && code <= 127) code += 32;
      else if (code >= 64 && code <= 95) code -= 64;
      return {code, entry};
    case 3:
      if (code >= 0 && code <= 31) {
        code += 64;
        t_Inverse(window);
      }
      return {code, entry};
    case 4:
      if (code >= 0 && code <= 31) {
        code += 64;
        t_Color(window, 1);
      }
      return {code, entry};
    case kEscapeMode:
      break;
    default:
      return {code, entry};
  }
  // Escape interpretation: a listed code acts, ends the escape and draws nothing.
  bool listed = true;
  if (code >= 64 && code <= 79) {
    entry.Color = static_cast<uint8_t>(((code - 64) << 4) | (entry.Color & 0x0F));
  } else if (code >= 80 && code <= 95) {
    entry.Color = static_cast<uint8_t>((entry.Color & 0xF0) | (code - 80));
  } else if (code == 101) {
    t_CursorEnd(window);
  } else if (code == 102) {
    t_Htab(window, width - firstColumn + 1);
  } else if (code == 105) {
    escapeTab(window, (hpos / 10) * 10 + 11);
  } else if (code == 106) {
    escapeTab(window, (hpos / 20) * 20 + 21);
  } else if (code == 107) {
    escapeTab(window, (hpos / 40) * 40 + 41);
  } else if (code >= 110 && code <= 127) {
    t_ColorBorder(window, code - 110);
  } else {
    listed = false;
  }
  if (!listed) return {code, entry};
  t_DisplayMode(window, 0);
  return {-1, entry};
}

void t_PrintPauseCheck(int64_t keyCode) {
  if (!t_KeyEventPending) return;
  int64_t keys, menus;
  {
    std::lock_guard lock(t_KeyEventLock);
    t_KeyEventPending = !t_KeyEventQueue.empty();
    if (t_KeyEventQueue.empty() || t_KeyEventQueue.back().Value != keyCode) return;
    t_KeyEventQueue.clear();  // every waiting key is discarded
    t_KeyEventPending = false;
    keys = 0;
  }
  menus = t_MenuQueueLength();
  while (t_KeyQueueLength() == keys && t_MenuQueueLength() == menus)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (t_KeyQueueLength() != keys) t_PollKey();  // the key that resumes is consumed
  t_RefreshKeyPending();
}

void t_RedirectOutput(uint8_t window, int64_t mode) {
  t_VideoGuard g(t_VideoLock);
  if (!t_CheckWindow("t_RedirectOutput", window, false)) return;
  t_WindowTable[window].TextRedirectOutput = mode;
}

std::string t_GetScreen(uint8_t window, const std::string& separator) {
  std::string screen;
  {
    t_VideoGuard g(t_VideoLock);
    if (!t_CheckWindow("t_GetScreen", window, true)) return "";
    const t_Window& w = t_WindowTable[window];
    for (int64_t r = 1; r <= w.TextHeight; ++r) {
      for (int64_t c = 1; c <= w.TextWidth; ++c) utf8append(screen, t_CellCode(w, c, r));
      screen += separator;
    }
  }
  if (separator.empty()) return screen;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t cr = screen.find('\r', start);
    std::string piece = screen.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    piece.erase(piece.find_last_not_of(' ') + 1);  // npos + 1 == 0: blanks only become empty
    pieces.push_back(std::move(piece));
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  while (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += '\r';
    out += pieces[i];
  }
  return out;
}

void t_SetScreen(uint8_t window, const std::string& text) {
  uint8_t colour;
  int64_t width;
  {
    t_VideoGuard g(t_VideoLock);
    if (!t_CheckWindow("t_SetScreen", window, true)) return;
    colour = t_WindowTable[window].TextColor;
    width = t_WindowTable[window].TextWidth;
  }
  if (text.empty() || width < 1) return;
  // Row by row: scalar i goes into cell (i % width + 1, i / width + 1).
  std::vector<uint8_t> row;
  int64_t line = 1;
  for (char32_t c : t_Utf8Scalars(text)) {
    row.push_back(static_cast<uint8_t>(c % 256));
    if (static_cast<int64_t>(row.size()) == width) {
      t_PrintSymbols(window, row.data(), width, colour, 1, line++);
      row.clear();
    }
  }
  t_PrintSymbols(window, row.data(), static_cast<int64_t>(row.size()), colour, 1, line);
}

}  // namespace tav
