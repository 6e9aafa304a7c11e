// Text-mode dialogs, the key wait and the title screen.
#include "screen/dialogs.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "screen/charconv.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/numbers.h"
#include "tools/strings.h"

namespace tav {

const char* const t_ProgramEdition = "Profi";

void t_ResetDialogState() { T_DIALOG_STATE(TAV_STATE_RESET) }

namespace {

// The key wait sleeps until a key arrives (every key wakes it); the limit is
// only a safety net.
constexpr int64_t kIdleWaitMs = 30000;

// Frame glyphs of the window's font.
constexpr int64_t kTopEdge = 159;
constexpr uint8_t kTabLeft = 18;
constexpr uint8_t kTabRight = 19;
// In display mode 2 these letters draw the left side (139), the right side
// (138) and the bottom edge (140).
constexpr const char* kLeftSide = "k";
constexpr const char* kRightSide = "j";
constexpr const char* kBottomEdge = "l";

// Control codes inside printed strings: inverse video on and off.
const std::string kInverseOn(1, '\x0F');
const std::string kInverseOff(1, '\x0E');

constexpr int64_t kReturn = 13;
constexpr int64_t kEsc = 27;

struct WindowFields {
  int64_t TextDisplayMode = 0;
  int64_t TextWidth = 0;
  int64_t TextHeight = 0;
  int64_t TextFirstLine = 0;
  int64_t TextLastColumn = 0;
};

// A consistent snapshot of the fields the dialogs read; zeros for a window
// outside the table (the output routines then report it themselves).
WindowFields fields(uint8_t window) {
  WindowFields f;
  if (window >= t_GraphicWindowCount) return f;
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  const t_Window& w = t_WindowTable[window];
  f.TextDisplayMode = w.TextDisplayMode;
  f.TextWidth = w.TextWidth;
  f.TextHeight = w.TextHeight;
  f.TextFirstLine = w.TextFirstLine;
  f.TextLastColumn = w.TextLastColumn;
  return f;
}

// Upper-case code of the first scalar of a key's character (0 for none).
int64_t uppercode(const std::string& key) { return upperchar(asc(key)); }

// The character of a key code for printing: nothing for a negative code.
std::string keychar(int64_t code) { return charstr(code); }

// A line of a box as the codes that show it (t_ScreenText), a control code
// in it (a host name's ESC or GS) as the mark: it says what it holds and
// never acts on the window.
Text boxline(const std::string& line) {
  Text codes = t_ScreenText(line);
  for (char& c : codes.Elements)
    if (static_cast<uint8_t>(c) < 32) c = static_cast<char>(t_NoCodeMark);
  return codes;
}

}  // namespace

void t_DialogTitle(uint8_t window, const std::string& title, int64_t width) {
  std::string cut = title;
  if (width - 4 <= 0) {
    cut.clear();
  } else if (charcount(cut) > width - 4) {
    cut = left(cut, width - 4);
  }
  const std::string s = " " + cut + " ";
  int64_t n = width - charcount(s) - 2;
  int64_t l = n / 2;
  int64_t r = n - l;
  t_Normal(window);
  if (l >= 1) t_Print(window, repeatstring(charstr(kTopEdge), l));
  t_PrintSymbol(window, kTabLeft);
  t_CursorRight(window);
  t_Inverse(window);
  t_Print(window, boxline(s));
  t_Normal(window);
  t_PrintSymbol(window, kTabRight);
  t_CursorRight(window);
  if (r >= 1) t_Print(window, repeatstring(charstr(kTopEdge), r));
}

void t_Dialog(uint8_t window, const std::string& title, int64_t left, int64_t top,
              int64_t right, int64_t bottom) {
  if (!t_CheckWindow("t_Dialog", window, true)) return;
  if (top >= bottom || left >= right) return;
  const WindowFields before = fields(window);
  const int64_t oldmode = before.TextDisplayMode;
  // Inside width in unsigned arithmetic: edges from a program may lie far apart.
  const uint64_t span = static_cast<uint64_t>(right) - static_cast<uint64_t>(left) - 1;
  const int64_t inside = span > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(span);
  t_FullArea(window);
  t_DisplayMode(window, 2);
  t_Vtab(window, top);
  t_Htab(window, left);
  t_Print(window, std::string(kLeftSide));
  t_DisplayMode(window, 0);
  t_DialogTitle(window, title, inside);
  t_DisplayMode(window, 2);
  t_Print(window, std::string(kRightSide));
  auto side = [&](int64_t row) {
    t_Vtab(window, row);
    t_Htab(window, left);
    t_Print(window, std::string(kLeftSide));
    t_Htab(window, right);
    t_Print(window, std::string(kRightSide));
  };
  // Rows outside the window leave the cursor's row alone (t_Vtab refuses
  // them), so each of them repeats one step that moves the cursor on by two
  // cells at most: of a run of them only what t_RepeatsThatMatter keeps
  // changes the screen.
  const int64_t height = before.TextHeight, width = before.TextWidth;
  const int64_t transient = (2 * height + 2) * width, period = std::max<int64_t>(1, width);
  const int64_t first = top + 1, last = bottom - 1;
  auto outside = [&](int64_t from, int64_t to) {  // rows from..to, all outside the window
    if (from > to) return;
    const uint64_t rows = static_cast<uint64_t>(to) - static_cast<uint64_t>(from) + 1;
    const int64_t count = rows > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(rows);
    const int64_t n = t_RepeatsThatMatter(count, transient, period);
    for (int64_t k = 0; k < n; ++k) side(from);
  };
  outside(first, std::min<int64_t>(last, 0));
  for (int64_t row = std::max<int64_t>(first, 1); row <= std::min(last, height); ++row) side(row);
  outside(std::max(first, height + 1), last);
  t_Vtab(window, bottom);
  t_Htab(window, left + 1);
  t_Print(window, repeatstring(kBottomEdge, inside));
  t_DisplayMode(window, 0);
  // A frame without inside cells (adjacent rows or columns) has nothing to
  // clear: an area there would be refused and the clearing would run over
  // the whole window, frame included.
  if (top + 1 <= bottom - 1 && left + 1 <= right - 1) {
    t_Area(window, left + 1, top + 1, right - 1, bottom - 1);
    t_CursorHome(window);
    t_ClearEndOfWindow(window);
  }
  t_DisplayMode(window, oldmode);
}

void t_DialogMessage(uint8_t window, const std::string& title, const std::string& line1,
                     const std::string& line2, const std::string& line3,
                     const std::string& mark) {
  int64_t columns = t_WindowPos(window, 4);
  int64_t leftcol = (columns - 60) / 2;
  t_FullArea(window);
  int64_t rightcol = fields(window).TextWidth - leftcol;
  t_Dialog(window, title, leftcol, 12, rightcol, 16);
  const std::string block5 = kInverseOn + "     " + kInverseOff;
  const std::string block2 = kInverseOn + "  " + kInverseOff;
  t_Print(window, block5 + " ");
  t_Print(window, boxline(left(line1, 52)));
  t_Cr(window);
  t_Print(window, block2 + left(mark, 2) + block2 + " ");
  t_Print(window, boxline(left(line2, 52)));
  t_Cr(window);
  t_Print(window, block5 + " ");
  t_Print(window, boxline(left(line3, 52)));
  t_Vtab(window, 14);
  t_Htab(window, 3);
  t_FullArea(window);
}

namespace {
// The key wait of t_GetKey; "" once `leave` holds (before a key that came
// with it).
std::string getKeyUnless(uint8_t window, bool (*leave)()) {
  const auto leaving = [leave] { return leave && leave(); };
  for (;;) {
    if (leaving()) return "";
    if (!t_KeyEventPending.load()) {
      t_CursorOn(window);
      while (!t_KeyEventPending.load() && !leaving()) t_WaitForKeyOr(kIdleWaitMs, leave);
      t_CursorOff(window);
      continue;
    }
    t_Event event;
    if (!t_TakeKeyEvent(&event) || event.Value < 0) continue;
    // The character the key types: a typed – is that character, not the
    // code the key map gives it.
    int64_t v = t_KeyTypedCode(event);
    bool scalar = v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
    return scalar ? charstr(v) : std::string(1, '\0');
  }
}

bool quitRequested() { return t_QuitRequestPending.load(); }

// A wait that was left answers as Esc, so the question or dialog ends as
// the person's Esc ends it.
std::string escWhenLeft(const std::string& key) { return key.empty() ? std::string(1, '\x1b') : key; }
}  // namespace

std::string t_GetKey(uint8_t window) { return escWhenLeft(getKeyUnless(window, quitRequested)); }

std::string t_DialogGetKey(uint8_t window) { return escWhenLeft(getKeyUnless(window, t_DialogInterruptWaiting)); }

std::string t_GetKeyOrQuit(uint8_t window) { return getKeyUnless(window, quitRequested); }

std::string t_GetKeyOrStop(uint8_t window) { return getKeyUnless(window, t_DialogInterruptWaiting); }

uint8_t t_DialogYesNoCancel(uint8_t window, const std::string& title,
                            const std::string& line1, const std::string& line2) {
  t_DialogMessage(window, title, line1, line2, "Ja [Return], Nein, Abbrechen [Esc]", "?");
  uint8_t answer = 0;
  for (;;) {
    int64_t c = uppercode(t_GetKey(window));
    if (c == kReturn || c == ' ' || c == 'J') {
      answer = 1;
      break;
    }
    if (c == 'N') {
      answer = 2;
      break;
    }
    if (c == kEsc || c == 'A') {
      answer = 0;
      break;
    }
  }
  t_FullArea(window);
  int64_t columns = fields(window).TextWidth;
  t_ClearRect(window, 18, 12, columns - 18, 16);
  return answer;
}

bool t_AskYesNo(uint8_t window, const std::string& prompt, int64_t yesKey,
                const std::string& separator, int64_t noKey, bool defaultYes,
                const std::string& closing, bool echo) {
  t_Print(window, prompt);
  if (defaultYes) t_Inverse(window);
  t_Print(window, keychar(yesKey));
  t_Normal(window);
  t_Print(window, separator);
  if (!defaultYes) t_Inverse(window);
  t_Print(window, keychar(noKey));
  t_Normal(window);
  t_Print(window, closing);
  int64_t k = uppercode(t_GetKey(window));
  bool answer;
  if (defaultYes) {
    answer = !(k == upperchar(noKey) || k == kEsc);
  } else {
    answer = k == upperchar(yesKey);
  }
  if (echo) {
    t_Print(window, keychar(answer ? yesKey : noKey));
    t_Cr(window);
  }
  return answer;
}

void t_TitleScreenDraw(uint8_t window, const std::string& line1, const std::string& line2,
                       bool inverse) {
  int64_t w = t_WindowPos(window, 4);
  t_CursorHome(window);
  t_ClearEndOfWindow(window);
  if (inverse) t_Inverse(window);
  t_Print(window, repeatstring("*", w + 10));
  for (int i = 0; i < 4; ++i) {
    t_ClearEndOfLine(window);
    t_Htab(window, fields(window).TextLastColumn - 9);
    t_Print(window, repeatstring("*", 20));
  }
  t_ClearEndOfLine(window);
  t_Htab(window, fields(window).TextLastColumn - 9);
  t_Print(window, repeatstring("*", w + 10));
  t_Vtab(window, fields(window).TextFirstLine + 2);
  t_Htab(window, w / 2 - charcount(line1) / 2);
  t_Print(window, line1);
  t_Vtab(window, fields(window).TextFirstLine + 4);
  t_Htab(window, w / 2 - charcount(line2) / 2);
  t_Print(window, line2);
  if (inverse) t_Normal(window);
  t_Vtab(window, fields(window).TextFirstLine + 6);
  t_Cr(window);
}

void t_TitleScreen(uint8_t window) {
  std::string line1;
  for (char32_t c : t_Utf8Scalars(t_ProgramName)) {
    utf8append(line1, c);
    line1 += ' ';
  }
  line1 += "  ";
  std::string version = formatreal(32, 1, 2, false, static_cast<double>(t_ProgramVersion) / 100.0);
  line1 += replace(version, ",", ".", true);
  if (t_WideMode) {
    line1 += "   ";
    std::string edition;
    for (char32_t c : t_Utf8Scalars(t_ProgramEdition)) {
      if (!edition.empty()) edition += ' ';
      utf8append(edition, c);
    }
    line1 += edition;
  }
  std::string line2 = t_ProgramLongName + " " + t_ProgramCopyright;
  t_TitleScreenDraw(window, line1, line2, !t_WideMode);
}

}  // namespace tav
