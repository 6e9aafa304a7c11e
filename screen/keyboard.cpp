// Keyboard events: one key-down of a view becomes one key event in the key
// queue, with the program's 8-bit character code as its Value.
//
// Key codes are the system's virtual key codes (the keyboard position,
// independent of the layout; the desktop backend translates its own scan
// codes into them). The key map below gives the codes that the German
// layout's Option characters and the editing keys stand for; everything
// else follows the general rule on the first character the key produced.
#include <array>

#include "screen/charconv.h"
#include "screen/events.h"
#include "screen/output.h"

namespace tav {

namespace {

enum class Cond : uint8_t {
  Char,             // the first character is c1 (or c2, giving v2)
  NoChar,           // a dead key: no character at all
  NoCharShift,      // a dead key; v2 with Shift held
  CharAndOption,    // the first character is c1 and Option is held
  NoCharAndOption,  // no character and Option held
  Always,
  Option,           // Option held (keypad digits)
  OptionOrControl,  // Option held: v1; Control without Option: redirect output
};

struct KeyRow {
  uint16_t code;
  Cond cond;
  char32_t c1;
  int16_t v1;
  char32_t c2;
  int16_t v2;
  bool cursor;
  int8_t redirect;  // output redirection mode for Control without Option
};

constexpr KeyRow row(uint16_t code, Cond cond, char32_t c1, int16_t v1, bool cursor = false) {
  return {code, cond, c1, v1, 0, 0, cursor, -1};
}

// Rows by virtual key code, ascending.
constexpr std::array<KeyRow, 54> kKeyMap{{
    row(0, Cond::Char, 0x00E5, 176),   // A: å
    row(1, Cond::Char, 0x201A, 168),   // S: ‚
    row(2, Cond::Char, 0x2202, 173),   // D: ∂
    row(3, Cond::Char, 0x0192, 130),   // F: ƒ
    row(4, Cond::Char, 0x00AA, 131),   // H: ª
    row(7, Cond::Char, 0x2248, 132),   // X: ≈
    row(9, Cond::Char, 0x221A, 253),   // V: √
    row(10, Cond::NoChar, 0, 94),      // ISO key left of 1 (^), dead
    row(11, Cond::Char, 0x222B, 222),  // B: ∫
    row(13, Cond::Char, 0x2211, 221),  // W: ∑
    row(14, Cond::Char, 0x20AC, 164),  // E: €
    row(16, Cond::Char, 0x03A9, 128),  // Y: Ω
    row(17, Cond::Char, 0x2020, 189),  // T: †
    row(19, Cond::Char, 0x201C, 163),  // 2: “
    {24, Cond::NoCharShift, 0, 180, 0, 96, false, -1},  // =: dead accent
    row(27, Cond::Char, 0x00BF, 166),  // -: ¿
    row(29, Cond::Char, 0x2260, 172),  // 0: ≠
    row(32, Cond::NoChar, 0, 175),     // U: dead
    row(33, Cond::Char, 0x2022, 184),  // [: •
    row(34, Cond::Char, 0x2044, 129),  // I: ⁄
    {35, Cond::Char, 0x03C0, 240, 0x220F, 208, false, -1},  // P: π / ∏
    row(37, Cond::CharAndOption, 12, 0),  // L: Control-Option-L
    row(38, Cond::Char, 0x00BA, 183),  // J: º
    row(40, Cond::Char, 0x2206, 254),  // K: ∆
    row(41, Cond::Char, 0x0153, 190),  // ;: œ
    row(42, Cond::Char, 0x2018, 180),  // \: ‘
    row(43, Cond::Char, 0x221E, 255),  // ,: ∞
    row(44, Cond::Char, 0x2013, 154),  // /: –
    row(45, Cond::NoCharAndOption, 0, 126),  // N: Option-N dead tilde
    row(47, Cond::Char, 0x2026, 191),  // .: …
    row(48, Cond::Char, 25, 20),       // Tab: back-tab
    {50, Cond::Char, 0x2264, 197, 0x2265, 198, false, -1},  // ISO < key: ≤ / ≥
    row(51, Cond::Always, 0, 127),     // Delete (backspace)
    row(71, Cond::Always, 0, 27),      // keypad Clear
    row(76, Cond::Always, 0, 13),      // keypad Enter
    row(82, Cond::Option, 0, 216),     // keypad 0
    row(83, Cond::Option, 0, 185),     // keypad 1
    row(84, Cond::Option, 0, 178),     // keypad 2
    row(85, Cond::Option, 0, 179),     // keypad 3
    row(86, Cond::Option, 0, 170),     // keypad 4
    row(87, Cond::Option, 0, 215),     // keypad 5
    row(88, Cond::Option, 0, 186),     // keypad 6
    {89, Cond::OptionOrControl, 0, 229, 0, 0, false, 0},  // keypad 7
    {91, Cond::OptionOrControl, 0, 230, 0, 0, false, 2},  // keypad 8
    {92, Cond::OptionOrControl, 0, 188, 0, 0, false, 1},  // keypad 9
    row(115, Cond::Always, 0, 2, true),    // Home
    row(116, Cond::Always, 0, 18, true),   // Page Up
    row(117, Cond::Always, 0, 7),          // Forward Delete
    row(119, Cond::Always, 0, 5, true),    // End
    row(121, Cond::Always, 0, 3, true),    // Page Down
    row(123, Cond::Always, 0, 8, true),    // Left arrow
    row(124, Cond::Always, 0, 21, true),  // Right arrow
    row(125, Cond::Always, 0, 10, true),  // Down arrow
    row(126, Cond::Always, 0, 11, true),  // Up arrow
}};

const KeyRow* findRow(uint16_t code) {
  for (const auto& r : kKeyMap)
    if (r.code == code) return &r;
  return nullptr;
}

// The platform's private-use code points of the function keys: F1 is U+F704.
constexpr char32_t kFirstFunctionKey = 0xF704;
constexpr char32_t kLastFunctionKey = 0xF8FF;

struct KeyResult {
  bool made = false;
  int64_t value = 0;
  bool cursor = false;
  bool function = false;
  int64_t redirect = -1;  // a mode: no event, switch output redirection
};

KeyResult generalRule(char32_t c) {
  // The euro sign has the code the font draws it at, on any key.
  constexpr char32_t kEuro = 0x20AC;
  constexpr int64_t kEuroCode = 164;
  if (c == kEuro) return {true, kEuroCode, false, false, -1};
  // A Latin-1 character keeps its number; where the screen has no code for
  // it (Å ½ ×) that number is another character's code, and running
  // programs never see the key (t_IsProgramKey).
  if (c <= 255) return {true, static_cast<int64_t>(c), false, false, -1};
  // Only the private-use block of the function keys makes function keys.
  if (c >= kFirstFunctionKey && c <= kLastFunctionKey)
    return {true, static_cast<int64_t>(c) - 63107, false, true, -1};
  // Every other character above 255 has no code in the program's set: the
  // key carries the character's own value, so that the word processor and
  // the input fields type it (as its escape), as they type the same
  // character read from a file; running programs never see such a key
  // (t_TakeProgramKeyEvent). The rest of the private-use block is no
  // character a person typed.
  constexpr char32_t kFirstPrivate = 0xE000;
  if (c >= kFirstPrivate && c < kFirstFunctionKey) return {};
  return {true, static_cast<int64_t>(c), false, false, -1};
}

KeyResult mapKey(uint16_t code, char32_t c, bool hasChar, uint64_t mods) {
  const bool option = (mods & kModOption) != 0;
  const bool control = (mods & kModControl) != 0;
  const bool shift = (mods & kModShift) != 0;
  if (code <= 126) {
    if (const KeyRow* r = findRow(code)) {
      auto hit = [&](int64_t v) { return KeyResult{true, v, r->cursor, false, -1}; };
      switch (r->cond) {
        case Cond::Char:
          if (hasChar && c == r->c1) return hit(r->v1);
          if (hasChar && r->c2 != 0 && c == r->c2) return hit(r->v2);
          break;
        case Cond::NoChar:
          if (!hasChar) return hit(r->v1);
          break;
        case Cond::NoCharShift:
          if (!hasChar) return hit(shift ? r->v2 : r->v1);
          break;
        case Cond::CharAndOption:
          if (hasChar && c == r->c1 && option) return hit(r->v1);
          break;
        case Cond::NoCharAndOption:
          if (!hasChar && option) return hit(r->v1);
          break;
        case Cond::Always:
          return hit(r->v1);
        case Cond::Option:
          if (option) return hit(r->v1);
          break;
        case Cond::OptionOrControl:
          if (option) return hit(r->v1);
          if (control) return KeyResult{false, 0, false, false, r->redirect};
          break;
      }
    }
  }
  return generalRule(c);
}

}  // namespace

int64_t t_KeyTableCode(char32_t c) {
  if (c <= 255) return -1;
  for (const KeyRow& r : kKeyMap) {
    if (r.cond != Cond::Char) continue;
    if (r.c1 == c) return r.v1;
    if (r.c2 != 0 && r.c2 == c) return r.v2;
  }
  const KeyResult k = generalRule(c);
  return k.made && !k.function && k.value <= 255 ? k.value : -1;
}

void t_KeyEventHandler(uint8_t window, const PlatformKeyEvent& event) {
  std::u32string chars = t_Utf8Scalars(event.characters);
  const bool hasChar = !chars.empty();
  const char32_t c = hasChar ? chars[0] : 0;
  const int64_t time = t_EventTime();
  t_UpdateModifierFlags(event.modifierFlags);

  KeyResult k = mapKey(event.keyCode, c, hasChar, event.modifierFlags);
  if (k.redirect >= 0) t_RedirectOutput(window, k.redirect);
  if (k.made) {
    t_Event ev;
    ev.Kind = 1;
    ev.Index = event.keyCode;
    ev.Description = event.characters;
    ev.Value = k.value;
    t_SetEventModifiers(ev, event.modifierFlags);
    ev.Window = window;
    ev.Time = time;
    ev.CursorKeyPressed = k.cursor;
    ev.FunctionKeyPressed = k.function;
    t_AppendKeyEvent(std::move(ev));
  }
  t_RefreshKeyPending();
}

}  // namespace tav
