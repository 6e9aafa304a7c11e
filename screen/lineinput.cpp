// The line input editor: field set-up, editing keys, modes, clipboard.
#include "screen/lineinput.h"

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "screen/charconv.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tools/codetable.h"
#include "tools/strings.h"

namespace tav {

namespace {

constexpr char32_t kEsc = 27;
constexpr char32_t kGs = 29;
// The currency sign, which a name field holds as its escape: 164 is the
// euro sign, and a name's ¤ stays ¤. A text's ¤ reads as 164 (charactercode).
constexpr char32_t kCurrencySign = 0xA4;
constexpr int64_t kFieldDisplayMode = 4;  // control codes shown as letters in colour 1

// The field's state, copied out of the record under the video lock.
struct Field {
  std::string InputString;
  int64_t InputMode = 0;
  int64_t InputHpos = 0;
  int64_t InputVpos = 0;
  int64_t InputCursorPos = 0;
  int64_t InputMaxCharacters = 0;
  int64_t TextLastColumn = 0;
  bool InputName = false;
};

Field readfield(uint8_t window) {
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  const t_Window& w = t_WindowTable[window];
  return Field{w.InputString,        w.InputMode,          w.InputHpos,      w.InputVpos,
               w.InputCursorPos,     w.InputMaxCharacters, w.TextLastColumn, w.InputName};
}

void setstring(uint8_t window, const std::string& s) {
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_WindowTable[window].InputString = s;
}

void setcursorpos(uint8_t window, int64_t p) {
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_WindowTable[window].InputCursorPos = p;
}

void setfinished(uint8_t window, bool finished) {
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_WindowTable[window].InputFinished = finished;
}

void setcursor(uint8_t window, int64_t hpos, int64_t vpos) {
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_WindowTable[window].TextHpos = hpos;
  t_WindowTable[window].TextVpos = vpos;
}

// Draws text from the field's first cell with control codes visible; the
// display mode is 0 afterwards, whatever it was before.
void redraw(uint8_t window, const std::string& text) {
  Field f = readfield(window);
  setcursor(window, f.InputHpos, f.InputVpos);
  t_DisplayMode(window, kFieldDisplayMode);
  t_Print(window, stringtotext(text, false));  // the field holds codes
  t_DisplayMode(window, 0);
}

// Blanks count cells from the field's first cell.
void blankfield(uint8_t window, int64_t count) {
  Field f = readfield(window);
  setcursor(window, f.InputHpos, f.InputVpos);
  t_PrintSpc(window, count);
}

bool isdigitcode(int64_t c) { return c >= '0' && c <= '9'; }

bool isscalar(int64_t c) { return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

bool contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

bool ishexdigit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether an escape (ESC, four hex digits, GS) begins at index i; its value.
bool escapeat(const std::u32string& t, std::size_t i, uint32_t* value = nullptr) {
  if (i + 6 > t.size() || t[i] != kEsc || t[i + 5] != kGs) return false;
  uint32_t v = 0;
  for (std::size_t k = i + 1; k < i + 5; ++k) {
    if (!ishexdigit(t[k])) return false;
    const char32_t c = t[k];
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  if (value) *value = v;
  return true;
}

bool ishigh(uint32_t v) { return v >= 0xD800 && v <= 0xDBFF; }
bool islow(uint32_t v) { return v >= 0xDC00 && v <= 0xDFFF; }

// The length of the character that begins at index p: an escape is one
// character of six cells, a surrogate pair of escapes one of twelve.
std::size_t lengthat(const std::u32string& t, std::size_t p) {
  uint32_t v = 0, low = 0;
  if (!escapeat(t, p, &v)) return 1;
  return ishigh(v) && escapeat(t, p + 6, &low) && islow(low) ? 12 : 6;
}

// The length of the character that ends just before index p (p > 0).
std::size_t lengthbefore(const std::u32string& t, std::size_t p) {
  uint32_t v = 0, high = 0;
  if (p < 6 || !escapeat(t, p - 6, &v)) return 1;
  return islow(v) && p >= 12 && escapeat(t, p - 12, &high) && ishigh(high) ? 12 : 6;
}

// The field counts characters (grapheme clusters: CR LF is one, as is a
// letter with its combining accents); escapes are found among code points.
// The code-point index at which the character after the first p ones begins.
std::size_t scalarindex(const std::string& s, int64_t p) {
  return p > 0 ? t_Utf8Scalars(left(s, p)).size() : 0;
}

// For each code-point index of s (and its end), whether a character begins
// (or s ends) there; `scalars` is the number of code points of s.
std::vector<bool> characterbounds(const std::string& s, std::size_t scalars) {
  std::vector<bool> bounds;
  const std::vector<std::size_t> starts = characterstarts(s);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : s.size();
    bounds.push_back(true);
    bounds.resize(bounds.size() + t_Utf8Scalars(s.substr(starts[k], end - starts[k])).size() - 1, false);
  }
  bounds.push_back(true);
  // Bytes that are no UTF-8 decode by other rules piece by piece: each
  // code point is a character then.
  if (bounds.size() != scalars + 1) bounds.assign(scalars + 1, true);
  return bounds;
}

// The character a mode puts in for a key, or -1 when the mode refuses it.
int64_t acceptedcode(const Field& f, int64_t code) {
  const std::string& s = f.InputString;
  int64_t p = f.InputCursorPos;
  switch (f.InputMode) {
    case 2:
      if (isdigitcode(code)) return code;
      if (code == '-' && p == 0) return code;
      return -1;
    case 3: {
      int64_t c = lowerchar(code);
      if (isdigitcode(c)) return c;
      if ((c == ',' || c == '.') && !contains(s, ",")) return ',';
      if (c == '-' && (p == 0 || charat(s, p) == "e")) return c;
      if (c == 'e' && !contains(s, "e")) return c;
      return -1;
    }
    case 4:
      if (isdigitcode(code)) return code;
      if (code == '-' && p != 0 && !contains(s, "-")) return code;
      return -1;
    default:
      return code != 0 && isscalar(code) ? code : -1;
  }
}

// Puts `piece` (count characters) in at the cursor when the field has room
// for all of it; the field never reaches the area's last column.
bool insertpiece(uint8_t window, const std::string& piece, int64_t count) {
  Field f = readfield(window);
  int64_t n = charcount(f.InputString);
  if (n + count - 1 + f.InputHpos >= f.TextLastColumn || n + count > f.InputMaxCharacters)
    return false;
  int64_t p = f.InputCursorPos;
  const std::string front = (p < 1 ? std::string() : left(f.InputString, p)) + piece;
  std::string s = front + mid(f.InputString, p + 1);
  setstring(window, s);
  // Counted, not added: a piece may join the character in front of it (LF
  // after CR).
  setcursorpos(window, charcount(front));
  redraw(window, s);
  return true;
}

void hex4(std::u32string& out, uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char32_t>(digits[(v >> shift) & 15]);
}

void appendescape(std::u32string& out, uint32_t v) {
  out += kEsc;
  hex4(out, v);
  out += kGs;
}

std::string utf8of(const std::u32string& scalars) {
  std::string out;
  for (char32_t c : scalars) utf8append(out, c);
  return out;
}

// Value of a character as a hex digit (its low 7 bits), or -1.
int hexvalue(char32_t c) {
  char32_t b = c & 0x7F;
  if (b >= '0' && b <= '9') return static_cast<int>(b - '0');
  if (b >= 'A' && b <= 'F') return static_cast<int>(b - 'A' + 10);
  if (b >= 'a' && b <= 'f') return static_cast<int>(b - 'a' + 10);
  return -1;
}

// Reads the escape starting at index i (an ESC): its value and the index of
// its GS. False when no GS follows or nothing lies between ESC and GS.
bool readescape(const std::u32string& t, std::size_t i, uint32_t& value, std::size_t& gs) {
  std::size_t g = t.find(kGs, i + 1);
  if (g == std::u32string::npos || g == i + 1) return false;
  uint32_t v = 0;
  for (std::size_t k = i + 1; k < g; ++k) {
    int d = hexvalue(t[k]);
    if (d < 0) break;
    // Past the last scalar every longer value stays invalid: held there, so
    // that no number of digits wraps back into a character.
    v = std::min<uint32_t>(v * 16 + static_cast<uint32_t>(d), 0x110000);
  }
  value = v;
  gs = g;
  return true;
}

// Text -> field text, as t_InputEscapeText, but a ¤ stays ¤ only in a name.
std::string escapefield(const std::string& text, bool name) {
  std::u32string out;
  for (char32_t c : t_Utf8Scalars(text)) {
    if (c > 0xFFFF) {
      // Beyond 16 bits: a surrogate pair of two escapes, read back as one.
      uint32_t v = static_cast<uint32_t>(c) - 0x10000;
      appendescape(out, 0xD800 + (v >> 10));
      appendescape(out, 0xDC00 + (v & 0x3FF));
    } else if (c == 10) {
      out += 13;
    } else if (const int64_t code = name && c == kCurrencySign ? -1 : charactercode(c); code >= 0) {
      out += static_cast<char32_t>(code);
    } else {
      appendescape(out, static_cast<uint32_t>(c));
    }
  }
  return utf8of(out);
}

// The first line of the clipboard's text, typed in as characters of the
// field. Characters above U+00FF go in whole as their escapes; control codes
// are dropped, so a paste never acts as an editing key. A ¤ is the euro
// sign's 164 in a text, as in the document it is looked for in, and stays
// ¤ in a name.
void paste(uint8_t window) {
  std::string clip;
  plat_runOnMainSync([&clip] { clip = platform_backend()->clipboardText(); });
  std::u32string line = t_Utf8Scalars(firstline(escapefield(clip, readfield(window).InputName)));
  for (std::size_t i = 0; i < line.size(); ++i) {
    char32_t c = line[i];
    if (const std::size_t length = lengthat(line, i); length > 1) {
      int64_t mode = readfield(window).InputMode;
      if (mode == 0 || mode == 1 || mode > 4 || mode < 0)
        insertpiece(window, utf8of(line.substr(i, length)), static_cast<int64_t>(length));
      i += length - 1;
    } else if (c >= 32 && c != 127) {
      t_InputInsert(window, codecharacter(c));
    }
  }
}

void copy(uint8_t window) {
  std::string text = t_InputUnescapeText(readfield(window).InputString);
  plat_runOnMainSync([&text] { platform_backend()->clipboardSetText(text); });
}

// Control code 30: up to three decimal digits typed after it give a code.
void decimalentry(uint8_t window) {
  int64_t v = 0;
  for (int digits = 0; digits < 3; ++digits) {
    int64_t k = asc(t_GetKey(window));
    if (!isdigitcode(k)) {
      if (digits == 0) return;
      break;
    }
    v = v * 10 + (k - '0');
  }
  int64_t low = readfield(window).InputMode == 1 ? 1 : 32;
  if (v >= low && v <= 255) t_InputInsert(window, codecharacter(v));
}

void wordright(const std::string& s, int64_t n, int64_t& p) {
  if (p >= n) return;
  ++p;
  while (p < n && charat(s, p) != " ") ++p;
}

void wordleft(const std::string& s, int64_t& p) {
  if (p <= 0) return;
  --p;
  while (p > 0 && charat(s, p) != " ") --p;
}

}  // namespace

std::string t_InputForm(uint8_t window, const std::string& prompt, const std::string& initial,
                        bool noWait, int64_t inputMode, int64_t maxCharacters) {
  if (!t_CheckWindow("t_InputForm", window, true)) return "";
  t_DisplayMode(window, kFieldDisplayMode);
  t_Print(window, prompt);
  t_DisplayMode(window, 0);
  std::string s = t_InputLeft(initial, maxCharacters);
  {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    t_Window& w = t_WindowTable[window];
    w.InputHpos = w.TextHpos;
    w.InputVpos = w.TextVpos;
    w.InputMode = inputMode;
    w.InputMaxCharacters = maxCharacters;
    w.InputString = s;
    w.InputWhole = initial;
    w.InputPreset = s;
    w.InputPresetCut = s != initial;
    w.InputName = false;
    w.InputFinished = false;
    w.InputCursorPos = charcount(s);
  }
  // Drawn as every redraw draws it: a preset's control codes (a macro's
  // Return, a form feed) and escapes show as letters, never act on the window.
  t_DisplayMode(window, kFieldDisplayMode);
  t_Print(window, stringtotext(s, false));
  t_DisplayMode(window, 0);
  if (!noWait) {
    for (;;) {
      t_InputEdit(window, 31);
      int64_t c = asc(t_GetKey(window));
      t_InputEdit(window, c);
      if (c == 13 || c == 27) {
        t_Cr(window);
        break;
      }
    }
    return t_InputValue(window, "Eingabe zu lang", "Der Text war länger als das Feld und wurde gekürzt.");
  }
  return readfield(window).InputString;
}

void t_InputEdit(uint8_t window, int64_t code) {
  if (!t_CheckWindow("t_InputEdit", window, true)) return;
  Field f = readfield(window);
  setcursor(window, f.InputHpos + f.InputCursorPos, f.InputVpos);
  const std::string& s = f.InputString;
  int64_t n = charcount(s);
  int64_t p = f.InputCursorPos;
  // The characters on either side of the cursor, an escape counted whole.
  const std::u32string scalars = t_Utf8Scalars(s);
  const std::size_t at = scalarindex(s, p);
  const auto lengthAfter = [&] { return static_cast<int64_t>(lengthat(scalars, at)); };
  const auto lengthBefore = [&] { return p > 0 ? static_cast<int64_t>(lengthbefore(scalars, at)) : 1; };
  if (code >= 32) {
    if (code == 127) {
      // Backspace: the character in front of the cursor.
      if (p > 0) {
        const int64_t length = lengthBefore();
        std::string t = left(s, p - length) + mid(s, p + 1);
        setstring(window, t);
        setcursorpos(window, p - length);
        redraw(window, t + spacestring(length));
      }
    } else {
      t_InputInsert(window, code);
    }
  } else if (code >= 0) {
    switch (code) {
      case 0:
        redraw(window, s);
        setcursor(window, f.InputHpos + p, f.InputVpos);
        break;
      case 1: case 2: case 11: case 18:
        setcursorpos(window, 0);
        break;
      case 3: case 5: case 6: case 10:
        setcursorpos(window, n);
        break;
      case 4:
        wordright(s, n, p);
        setcursorpos(window, p);
        break;
      case 7: {  // forward delete: the character behind the cursor
        const int64_t length = lengthAfter();
        std::string t = left(s, p) + mid(s, p + 1 + length);
        setstring(window, t);
        redraw(window, t + spacestring(length));
        break;
      }
      case 8:
        setcursorpos(window, p - lengthBefore());
        break;
      case 12:
        copy(window);
        break;
      case 13:
        setfinished(window, true);
        break;
      case 19:
        wordleft(s, p);
        setcursorpos(window, p);
        break;
      case 21:
        setcursorpos(window, p + lengthAfter());
        break;
      case 22:
        paste(window);
        break;
      case 24: {  // delete from the start of the field to the cursor
        std::string t = mid(s, p + 1);
        setstring(window, t);
        setcursorpos(window, 0);
        if (n >= 1) redraw(window, left(t + spacestring(n), n));
        break;
      }
      case 26:
        setstring(window, "");
        setcursorpos(window, 0);
        blankfield(window, n);
        break;
      case 27:
        setstring(window, "");
        setfinished(window, false);
        blankfield(window, n);
        break;
      case 30:
        decimalentry(window);
        break;
      case 31:
        setcursor(window, f.InputHpos + p, f.InputVpos);
        break;
      default:  // 9, 14-17, 20, 23, 25, 28, 29: no action
        break;
    }
  }
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_Window& w = t_WindowTable[window];
  int64_t count = charcount(w.InputString);
  if (w.InputCursorPos < 0) w.InputCursorPos = 0;
  if (w.InputCursorPos > count) w.InputCursorPos = count;
  // Once the field is empty nothing of a cut preset is left in it: what is
  // typed afterwards is a new value.
  if (w.InputString.empty()) {
    w.InputWhole.clear();
    w.InputPreset.clear();
    w.InputPresetCut = false;
  }
}

void t_InputPresetWhole(uint8_t window, const std::string& whole, bool cut) {
  if (!t_CheckWindow("t_InputPresetWhole", window, false)) return;
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_Window& w = t_WindowTable[window];
  w.InputWhole = whole;
  w.InputPreset = w.InputString;
  w.InputPresetCut = cut;
}

std::string t_InputValue(uint8_t window, const std::string& title, const std::string& line, bool* whole) {
  if (whole != nullptr) *whole = false;
  if (!t_CheckWindow("t_InputValue", window, true)) return "";
  std::string field, preset, value;
  bool cut = false;
  {
    std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
    const t_Window& w = t_WindowTable[window];
    field = w.InputString;
    preset = w.InputPreset;
    value = w.InputWhole;
    cut = w.InputPresetCut;
  }
  if (field == preset) {
    if (whole != nullptr) *whole = true;
    return value;
  }
  if (field.empty() || !cut) return field;
  // An edited piece of a longer value would be another value (another
  // file, a macro with its end lost).
  t_DialogMessage(window, title, line, "Bitte unverändert lassen oder ganz neu schreiben.",
                  t_AnyKeyLine, "!");
  t_GetKey(window);
  // The box of the message, as t_DialogMessage places it.
  const int64_t leftcol = (t_WindowPos(window, 4) - 60) / 2;
  t_ClearRect(window, leftcol, 12, t_WindowPos(window, 4) - leftcol, 16);
  t_FullArea(window);
  return "";
}

void t_InputInsert(uint8_t window, int64_t code) {
  if (!t_CheckWindow("t_InputInsert", window, true)) return;
  Field f = readfield(window);
  int64_t n = charcount(f.InputString);
  if (n + f.InputHpos >= f.TextLastColumn || n >= f.InputMaxCharacters) return;
  int64_t c = acceptedcode(f, code);
  if (c < 0) return;
  const int64_t own = charactercode(static_cast<char32_t>(c));
  if (own < 0) {
    // A character without a code: in as the document holds it.
    const std::string piece = t_InputEscapeText(charstr(c));
    insertpiece(window, piece, charcount(piece));
    return;
  }
  insertpiece(window, charstr(own), 1);
}

std::string t_InputLeft(const std::string& text, int64_t maxCharacters) {
  if (maxCharacters < 1) return std::string();
  const std::u32string t = t_Utf8Scalars(text);
  const std::vector<bool> bounds = characterbounds(text, t.size());
  std::size_t end = 0;
  int64_t count = 0;  // characters in front of code point i
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t length = lengthat(t, i);
    // An escape's code points are characters of their own.
    for (std::size_t k = i + 1; k <= i + length; ++k)
      if (bounds[k]) ++count;
    i += length;
    if (count > maxCharacters) break;
    if (bounds[i]) end = i;
  }
  return utf8of(t.substr(0, end));
}

void t_InputHoldsName(uint8_t window) {
  if (!t_CheckWindow("t_InputHoldsName", window, false)) return;
  std::lock_guard<std::recursive_mutex> guard(t_VideoLock);
  t_WindowTable[window].InputName = true;
}

std::string t_InputGetString(uint8_t window) {
  if (!t_CheckWindow("t_InputGetString", window, false)) return "";
  return readfield(window).InputString;
}

void t_InputSetString(uint8_t window, const std::string& text) {
  if (!t_CheckWindow("t_InputSetString", window, false)) return;
  setstring(window, text);
}

int64_t t_InputGetMaxCharacters(uint8_t window) {
  if (!t_CheckWindow("t_InputGetMaxCharacters", window, false)) return 0;
  return readfield(window).InputMaxCharacters;
}

std::string t_InputEscapeText(const std::string& text) { return escapefield(text, true); }

std::string t_InputUnescapeText(const std::string& text) {
  std::u32string t = t_Utf8Scalars(text);
  // Each code the character the font shows (164 €, 229 ⁷); the escapes
  // below (of U+00A4, of å) stay what they stand for.
  for (char32_t& c : t)
    if (c <= 255) c = codecharacter(c);
  std::size_t i = t.find(kEsc);
  while (i != std::u32string::npos) {
    uint32_t v = 0;
    std::size_t gs = 0;
    if (!readescape(t, i, v, gs)) {
      // Without a GS after it nothing more is an escape; ESC GS is kept as it stands.
      if (t.find(kGs, i + 1) == std::u32string::npos) break;
      i = t.find(kEsc, i + 1);
      continue;
    }
    std::size_t end = gs;  // last index replaced
    char32_t c;
    uint32_t low = 0;
    std::size_t gs2 = 0;
    if (v >= 0xD800 && v <= 0xDBFF && gs + 1 < t.size() && t[gs + 1] == kEsc &&
        readescape(t, gs + 1, low, gs2) && low >= 0xDC00 && low <= 0xDFFF) {
      c = static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00));
      end = gs2;
    } else {
      c = isscalar(v) ? static_cast<char32_t>(v) : U'\0';
    }
    t.replace(i, end - i + 1, 1, c);
    i = t.find(kEsc, i + 1);
  }
  return utf8of(t);
}

void t_KeyEventPostString(const std::string& text) {
  if (text.empty()) return;
  int64_t now = t_EventTime();
  std::vector<t_Event> events;
  std::string_view rest(text);
  while (!rest.empty()) {
    std::string ch = charat(rest, 1);
    if (ch.empty()) break;
    t_Event event;
    event.Kind = 1;
    event.Description = ch;
    event.Value = asc(ch);
    event.Window = 1;
    event.Time = now;
    events.push_back(std::move(event));
    rest.remove_prefix(ch.size());
  }
  // All of the text goes in as one step, so no typed key lands in between.
  {
    std::lock_guard<std::mutex> lock(t_KeyEventLock);
    for (t_Event& event : events) t_KeyEventQueue.push_back(std::move(event));
    t_KeyEventPending = !t_KeyEventQueue.empty();
  }
  t_WakeInputWait();
}

}  // namespace tav
