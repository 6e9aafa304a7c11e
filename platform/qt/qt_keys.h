// Key translation of the Qt backend: one key press of the desktop becomes the
// `PlatformKeyEvent` the toolkit's key map reads. The key code is the
// position of the key on the system's original keyboard (its virtual key
// codes), found from the X11 key code (evdev code + 8, which Qt reports as
// the native scan code on X11 and Wayland) or, without one, from the Qt key.
// Characters are what the layout produced; keys without a character get the
// system's own (Return 13, Backspace 127, arrows and function keys in the
// private-use range from U+F700). Command is Alt, Option is AltGr.
//
//   QtKeyInput in{.scanCode = 113, .qtKey = Qt::Key_Left};
//   std::optional<PlatformKeyEvent> ev = qt_translateKey(in);  // keyCode 123
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tav {

// What a QKeyEvent carries, as plain values.
struct QtKeyInput {
  uint32_t scanCode = 0;         // X11 key code; 0 when the event has none
  int qtKey = 0;                 // Qt::Key
  std::string text;              // UTF-8, as the layout produced it
  uint32_t qtModifiers = 0;      // Qt::KeyboardModifiers
  uint32_t nativeModifiers = 0;  // X11 state mask; 0 elsewhere
  bool autoRepeat = false;
};

constexpr uint16_t kNoKeyCode = 0xFFFF;  // no position on the system's keyboard

// The system's key code for an X11 key code, kNoKeyCode when it has none.
uint16_t qt_keyCodeForScanCode(uint32_t scanCode);
// The system's key code for a Qt key (keypad: the keypad's own keys).
uint16_t qt_keyCodeForQtKey(int qtKey, bool keypad);
// Keys that only change modifiers make no key event on the system.
bool qt_isModifierKey(int qtKey);
// The system's modifier bits of Qt's modifiers and the X11 state mask.
uint64_t qt_modifierFlags(uint32_t qtModifiers, uint32_t nativeModifiers);
// The modifier bits after a modifier key alone went down (pressed) or up;
// the event's own state is that before the key.
uint64_t qt_modifierKeyFlags(const QtKeyInput& in, bool pressed);
// Dead keys: a dead key makes a key event without characters, as on the
// system's keyboard, and the next key's text is composed with its accent
// ("´" then "e" gives "é", then a blank gives the accent itself). A text
// that takes no accent follows the accent ("^" then "2" gives "^2"): both
// characters are typed. A key that is no dead key leaves the text as it is.
bool qt_isDeadKey(int qtKey);
std::string qt_composeDeadKey(int deadQtKey, const std::string& text);
// The dead key's accent on its own ("^" for the circumflex); "" for a key
// that is no dead key of the table.
std::string qt_deadKeyAccent(int deadQtKey);
// The dead keys of one view. The layout's dead keys arrive uncomposed (no
// input method here): a dead key types nothing and its accent goes onto the
// next key's text (qt_composeDeadKey); with Control it is a control code,
// not an accent. Backspace right after a dead key only drops the accent. A
// dead key whose accent is not in the table types nothing; the next key
// types its own text.
//
//   QtDeadKeys dead;
//   dead.press(circumflex);  // {}
//   dead.press(two);         // {"^" at the circumflex's place, "2"}
class QtDeadKeys {
 public:
  // The key presses that one press of the view types, in order.
  std::vector<QtKeyInput> press(QtKeyInput in);
  // A key that never reaches press() (a menu's shortcut) ends a pending
  // accent as any other key would: the next text is typed as it is.
  void drop() { pending_ = {}; }

 private:
  QtKeyInput pending_;  // the dead key whose accent the next text takes (qtKey 0: none)
};
// The translated event; nothing for a modifier key alone, nor for the PC's
// Menu key, which has no place on the system's keyboard.
std::optional<PlatformKeyEvent> qt_translateKey(const QtKeyInput& in);

}  // namespace tav
