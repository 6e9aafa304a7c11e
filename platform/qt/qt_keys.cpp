// Key translation: X11 key code or Qt key -> the system's key position code,
// characters and modifier bits. See qt_keys.h.
#include "platform/qt/qt_keys.h"

#include "tools/text.h"

#include <QString>
#include <Qt>

namespace tav {

namespace {

// One key of the PC keyboard: its X11 key code, the system's key code at the
// same place, and for keypad keys the character the system's keypad always
// gives (it has no Num Lock).
struct ScanRow {
  uint16_t x11;
  uint16_t code;
  char keypad;
};

// Positions follow the German ISO keyboard: the key left of 1 (^) is the
// system's 10 and the key between left Shift and Z (<) its 50.
constexpr ScanRow kScanRows[] = {
    {9, 53, 0},      // Escape
    {10, 18, 0},     // 1
    {11, 19, 0},     // 2
    {12, 20, 0},     // 3
    {13, 21, 0},     // 4
    {14, 23, 0},     // 5
    {15, 22, 0},     // 6
    {16, 26, 0},     // 7
    {17, 28, 0},     // 8
    {18, 25, 0},     // 9
    {19, 29, 0},     // 0
    {20, 27, 0},     // minus (ß)
    {21, 24, 0},     // equal (´)
    {22, 51, 0},     // Backspace
    {23, 48, 0},     // Tab
    {24, 12, 0},     // Q
    {25, 13, 0},     // W
    {26, 14, 0},     // E
    {27, 15, 0},     // R
    {28, 17, 0},     // T
    {29, 16, 0},     // Y (Z on the German layout)
    {30, 32, 0},     // U
    {31, 34, 0},     // I
    {32, 31, 0},     // O
    {33, 35, 0},     // P
    {34, 33, 0},     // [ (Ü)
    {35, 30, 0},     // ] (+)
    {36, 36, 0},     // Return
    {37, 59, 0},     // left Control
    {38, 0, 0},      // A
    {39, 1, 0},      // S
    {40, 2, 0},      // D
    {41, 3, 0},      // F
    {42, 5, 0},      // G
    {43, 4, 0},      // H
    {44, 38, 0},     // J
    {45, 40, 0},     // K
    {46, 37, 0},     // L
    {47, 41, 0},     // ; (Ö)
    {48, 39, 0},     // ' (Ä)
    {49, 10, 0},     // key left of 1 (^)
    {50, 56, 0},     // left Shift
    {51, 42, 0},     // \ (#, beside Return on ISO)
    {52, 6, 0},      // Z (Y on the German layout)
    {53, 7, 0},      // X
    {54, 8, 0},      // C
    {55, 9, 0},      // V
    {56, 11, 0},     // B
    {57, 45, 0},     // N
    {58, 46, 0},     // M
    {59, 43, 0},     // ,
    {60, 47, 0},     // .
    {61, 44, 0},     // / (-)
    {62, 60, 0},     // right Shift
    {63, 67, '*'},   // keypad *
    {64, 55, 0},     // left Alt = Command
    {65, 49, 0},     // Space
    {66, 57, 0},     // Caps Lock
    {67, 122, 0},    // F1
    {68, 120, 0},    // F2
    {69, 99, 0},     // F3
    {70, 118, 0},    // F4
    {71, 96, 0},     // F5
    {72, 97, 0},     // F6
    {73, 98, 0},     // F7
    {74, 100, 0},    // F8
    {75, 101, 0},    // F9
    {76, 109, 0},    // F10
    {78, 107, 0},    // Scroll Lock (Rollen) = F14
    {79, 89, '7'},   // keypad 7
    {80, 91, '8'},   // keypad 8
    {81, 92, '9'},   // keypad 9
    {82, 78, '-'},   // keypad -
    {83, 86, '4'},   // keypad 4
    {84, 87, '5'},   // keypad 5
    {85, 88, '6'},   // keypad 6
    {86, 69, '+'},   // keypad +
    {87, 83, '1'},   // keypad 1
    {88, 84, '2'},   // keypad 2
    {89, 85, '3'},   // keypad 3
    {90, 82, '0'},   // keypad 0
    {91, 65, '.'},   // keypad . (,)
    {94, 50, 0},     // ISO key between left Shift and Z (<)
    {95, 103, 0},    // F11
    {96, 111, 0},    // F12
    {104, 76, 3},    // keypad Enter
    {105, 62, 0},    // right Control
    {106, 75, '/'},  // keypad /
    {107, 105, 0},   // Print = F13
    {108, 61, 0},    // right Alt (AltGr) = right Option
    {110, 115, 0},   // Home
    {111, 126, 0},   // Up
    {112, 116, 0},   // Page Up
    {113, 123, 0},   // Left
    {114, 124, 0},   // Right
    {115, 119, 0},   // End
    {116, 125, 0},   // Down
    {117, 121, 0},   // Page Down
    {118, 114, 0},   // Insert = Help
    {119, 117, 0},   // Delete (forward)
    {125, 81, '='},  // keypad =
    {127, 113, 0},   // Pause = F15
    {133, 55, 0},    // left Super
    {134, 54, 0},    // right Super
    {191, 105, 0},   // F13
    {192, 107, 0},   // F14
    {193, 113, 0},   // F15
};

const ScanRow* findScanRow(uint32_t scanCode) {
  for (const ScanRow& r : kScanRows)
    if (r.x11 == scanCode) return &r;
  return nullptr;
}

struct QtKeyRow {
  int key;
  uint16_t code;
};

// Layout symbols to positions, for events without a scan code.
constexpr QtKeyRow kQtKeyRows[] = {
    {Qt::Key_A, 0},        {Qt::Key_S, 1},          {Qt::Key_D, 2},
    {Qt::Key_F, 3},        {Qt::Key_H, 4},          {Qt::Key_G, 5},
    {Qt::Key_Z, 6},        {Qt::Key_X, 7},          {Qt::Key_C, 8},
    {Qt::Key_V, 9},        {Qt::Key_B, 11},         {Qt::Key_Q, 12},
    {Qt::Key_W, 13},       {Qt::Key_E, 14},         {Qt::Key_R, 15},
    {Qt::Key_Y, 16},       {Qt::Key_T, 17},         {Qt::Key_1, 18},
    {Qt::Key_2, 19},       {Qt::Key_3, 20},         {Qt::Key_4, 21},
    {Qt::Key_6, 22},       {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
    {Qt::Key_9, 25},       {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
    {Qt::Key_8, 28},       {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
    {Qt::Key_O, 31},       {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
    {Qt::Key_I, 34},       {Qt::Key_P, 35},         {Qt::Key_Return, 36},
    {Qt::Key_L, 37},       {Qt::Key_J, 38},         {Qt::Key_Apostrophe, 39},
    {Qt::Key_K, 40},       {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42},
    {Qt::Key_Comma, 43},   {Qt::Key_Slash, 44},     {Qt::Key_N, 45},
    {Qt::Key_M, 46},       {Qt::Key_Period, 47},    {Qt::Key_Tab, 48},
    {Qt::Key_Backtab, 48}, {Qt::Key_Space, 49},     {Qt::Key_QuoteLeft, 50},
    {Qt::Key_Less, 50},    {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},
    {Qt::Key_Enter, 76},   {Qt::Key_F1, 122},       {Qt::Key_F2, 120},
    {Qt::Key_F3, 99},      {Qt::Key_F4, 118},       {Qt::Key_F5, 96},
    {Qt::Key_F6, 97},      {Qt::Key_F7, 98},        {Qt::Key_F8, 100},
    {Qt::Key_F9, 101},     {Qt::Key_F10, 109},      {Qt::Key_F11, 103},
    {Qt::Key_F12, 111},    {Qt::Key_F13, 105},      {Qt::Key_F14, 107},
    {Qt::Key_F15, 113},    {Qt::Key_Insert, 114},   {Qt::Key_Help, 114},
    {Qt::Key_Home, 115},   {Qt::Key_PageUp, 116},   {Qt::Key_Delete, 117},
    {Qt::Key_End, 119},    {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},  {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
    {Qt::Key_Clear, 71},
};

constexpr QtKeyRow kQtKeypadRows[] = {
    {Qt::Key_0, 82},        {Qt::Key_1, 83},     {Qt::Key_2, 84},      {Qt::Key_3, 85},
    {Qt::Key_4, 86},        {Qt::Key_5, 87},     {Qt::Key_6, 88},      {Qt::Key_7, 89},
    {Qt::Key_8, 91},        {Qt::Key_9, 92},     {Qt::Key_Period, 65}, {Qt::Key_Comma, 65},
    {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},  {Qt::Key_Minus, 78},  {Qt::Key_Slash, 75},
    {Qt::Key_Equal, 81},    {Qt::Key_Enter, 76}, {Qt::Key_Clear, 71},
};

// The system's private-use characters of keys that produce no text.
constexpr uint32_t kUpArrowChar = 0xF700, kDownArrowChar = 0xF701, kLeftArrowChar = 0xF702,
                   kRightArrowChar = 0xF703, kF1Char = 0xF704, kDeleteChar = 0xF728,
                   kHomeChar = 0xF729, kEndChar = 0xF72B, kPageUpChar = 0xF72C,
                   kPageDownChar = 0xF72D, kClearChar = 0xF739, kHelpChar = 0xF746;

std::string utf8(uint32_t c) {
  std::string s;
  utf8append(s, c);
  return s;
}

// The characters of keys whose meaning does not depend on the layout; 0 for
// the others.
uint32_t fixedChar(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      return 127;
    case Qt::Key_Delete:
      return kDeleteChar;
    case Qt::Key_Return:
      return 13;
    case Qt::Key_Enter:
      return 3;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Backtab:
      return 25;
    case Qt::Key_Up:
      return kUpArrowChar;
    case Qt::Key_Down:
      return kDownArrowChar;
    case Qt::Key_Left:
      return kLeftArrowChar;
    case Qt::Key_Right:
      return kRightArrowChar;
    case Qt::Key_Home:
      return kHomeChar;
    case Qt::Key_End:
      return kEndChar;
    case Qt::Key_PageUp:
      return kPageUpChar;
    case Qt::Key_PageDown:
      return kPageDownChar;
    case Qt::Key_Insert:
    case Qt::Key_Help:
      return kHelpChar;
    // Druck, Rollen and Pause sit where the system's keyboard has F13, F14
    // and F15, and give what those keys give.
    case Qt::Key_Print:
    case Qt::Key_SysReq:
      return kF1Char + 12;
    case Qt::Key_ScrollLock:
      return kF1Char + 13;
    case Qt::Key_Pause:
      return kF1Char + 14;
    case Qt::Key_Clear:
      return kClearChar;
    default:
      break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return kF1Char + (key - Qt::Key_F1);
  return 0;
}

// The same for the system's key codes, used when the scan code names a key
// whose Qt key says something else (keypad keys with Num Lock off).
uint32_t fixedCharForCode(uint16_t code) {
  switch (code) {
    case 51:
      return 127;
    case 117:
      return kDeleteChar;
    case 36:
      return 13;
    case 53:
      return 27;
    case 115:
      return kHomeChar;
    case 119:
      return kEndChar;
    case 116:
      return kPageUpChar;
    case 121:
      return kPageDownChar;
    case 123:
      return kLeftArrowChar;
    case 124:
      return kRightArrowChar;
    case 125:
      return kDownArrowChar;
    case 126:
      return kUpArrowChar;
    case 114:
      return kHelpChar;
    default:
      return 0;
  }
}

bool isArrowCode(uint16_t code) { return code >= 123 && code <= 126; }

// The system's key codes of the two places whose control codes the word
// processor reads, whatever the layout prints on them: Ö (German) or ;
// (US), and the key left of 1, ^ (German) or ` (US).
constexpr uint16_t kOUmlautPlace = 41, kCircumflexPlace = 10;

// The control code of Control with a key of the layout, -1 for none: a
// letter's code 1-26; 28 for Ö and \, 30 for ^, 31 for _, 0 for @, 27 for [
// and 29 for ] (by the key's place or its character); else a control code
// the layout itself produced (Control with a digit), or none.
int controlCode(const QtKeyInput& in, const ScanRow* row) {
  if (in.qtKey >= Qt::Key_A && in.qtKey <= Qt::Key_Z) return in.qtKey - Qt::Key_A + 1;
  if (row && row->code == kOUmlautPlace) return 28;
  if (row && row->code == kCircumflexPlace) return 30;
  switch (in.qtKey) {
    case Qt::Key_Odiaeresis:
    case Qt::Key_Backslash:
      return 28;
    case Qt::Key_AsciiCircum:
    case Qt::Key_Dead_Circumflex:
      return 30;
    case Qt::Key_Underscore:
      return 31;
    case Qt::Key_At:
      return 0;
    case Qt::Key_BracketLeft:
      return 27;
    case Qt::Key_BracketRight:
      return 29;
    default:
      break;
  }
  if (in.text.size() == 1) {
    const auto c = static_cast<unsigned char>(in.text[0]);
    if (c < 0x20 || c == 0x7F) return c;
  }
  return -1;
}

}  // namespace

uint16_t qt_keyCodeForScanCode(uint32_t scanCode) {
  const ScanRow* r = findScanRow(scanCode);
  return r ? r->code : kNoKeyCode;
}

uint16_t qt_keyCodeForQtKey(int qtKey, bool keypad) {
  if (keypad)
    for (const QtKeyRow& r : kQtKeypadRows)
      if (r.key == qtKey) return r.code;
  for (const QtKeyRow& r : kQtKeyRows)
    if (r.key == qtKey) return r.code;
  return kNoKeyCode;
}

bool qt_isModifierKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
      return true;
    default:
      return false;
  }
}

uint64_t qt_modifierFlags(uint32_t qtModifiers, uint32_t nativeModifiers) {
  uint64_t flags = 0;
  if (qtModifiers & Qt::ShiftModifier) flags |= kModShift;
  if (qtModifiers & Qt::ControlModifier) flags |= kModControl;
  if (qtModifiers & Qt::AltModifier) flags |= kModCommand;
  if (qtModifiers & Qt::GroupSwitchModifier) flags |= kModOption;
  // X11 reports Caps Lock and AltGr (ISO level 3) only in its own state.
  constexpr uint32_t kX11LockMask = 0x02, kX11Mod5Mask = 0x80;
  if (nativeModifiers & kX11LockMask) flags |= kModCapsLock;
  if (nativeModifiers & kX11Mod5Mask) flags |= kModOption;
  return flags;
}

uint64_t qt_modifierKeyFlags(const QtKeyInput& in, bool pressed) {
  uint64_t flags = qt_modifierFlags(in.qtModifiers, in.nativeModifiers);
  uint64_t bit = 0;
  switch (in.qtKey) {
    case Qt::Key_Shift:
      bit = kModShift;
      break;
    case Qt::Key_Control:
      bit = kModControl;
      break;
    case Qt::Key_Alt:
      bit = kModCommand;
      break;
    case Qt::Key_AltGr:
    case Qt::Key_Mode_switch:
      bit = kModOption;
      break;
    default:
      break;
  }
  if (pressed) {
    flags |= bit;
  } else {
    flags &= ~bit;
  }
  return flags;
}

namespace {

struct DeadKey {
  int key;
  char16_t combining;  // the accent as a combining mark
  char16_t spacing;    // the accent on its own
};

constexpr DeadKey kDeadKeys[] = {
    {Qt::Key_Dead_Grave, u'\u0300', u'`'},
    {Qt::Key_Dead_Acute, u'\u0301', u'\u00B4'},
    {Qt::Key_Dead_Circumflex, u'\u0302', u'^'},
    {Qt::Key_Dead_Tilde, u'\u0303', u'~'},
    {Qt::Key_Dead_Macron, u'\u0304', u'\u00AF'},
    {Qt::Key_Dead_Breve, u'\u0306', u'\u02D8'},
    {Qt::Key_Dead_Abovedot, u'\u0307', u'\u02D9'},
    {Qt::Key_Dead_Diaeresis, u'\u0308', u'\u00A8'},
    {Qt::Key_Dead_Abovering, u'\u030A', u'\u00B0'},
    {Qt::Key_Dead_Doubleacute, u'\u030B', u'\u02DD'},
    {Qt::Key_Dead_Caron, u'\u030C', u'\u02C7'},
    {Qt::Key_Dead_Cedilla, u'\u0327', u'\u00B8'},
    {Qt::Key_Dead_Ogonek, u'\u0328', u'\u02DB'},
};

const DeadKey* findDeadKey(int key) {
  for (const DeadKey& d : kDeadKeys)
    if (d.key == key) return &d;
  return nullptr;
}

}  // namespace

bool qt_isDeadKey(int qtKey) {
  return qtKey >= Qt::Key_Dead_Grave && qtKey <= Qt::Key_Dead_Longsolidusoverlay;
}

std::string qt_deadKeyAccent(int deadQtKey) {
  const DeadKey* d = findDeadKey(deadQtKey);
  return d ? QString(QChar(d->spacing)).toStdString() : std::string();
}

std::string qt_composeDeadKey(int deadQtKey, const std::string& text) {
  const DeadKey* d = findDeadKey(deadQtKey);
  if (!d) return text;
  QString t = QString::fromStdString(text);
  if (t == " ") return qt_deadKeyAccent(deadQtKey);
  if (t.size() == 1) {
    QString composed = (t + QChar(d->combining)).normalized(QString::NormalizationForm_C);
    if (composed.size() == 1) return composed.toStdString();
  }
  return qt_deadKeyAccent(deadQtKey) + text;
}

std::vector<QtKeyInput> QtDeadKeys::press(QtKeyInput in) {
  if (qt_isModifierKey(in.qtKey)) return {in};
  if (qt_isDeadKey(in.qtKey)) {
    in.text.clear();
    if (!(in.qtModifiers & Qt::ControlModifier)) {
      if (!in.autoRepeat) pending_ = in;
      return {};
    }
    pending_ = {};
    return {in};
  }
  const QtKeyInput dead = pending_;
  pending_ = {};
  if (!dead.qtKey) return {in};
  // Backspace takes back the accent, not the character before it.
  if (in.qtKey == Qt::Key_Backspace && !(in.qtModifiers & Qt::ControlModifier)) return {};
  if (in.text.empty() || static_cast<unsigned char>(in.text[0]) < 0x20) return {in};
  const std::string composed = qt_composeDeadKey(dead.qtKey, in.text);
  const std::string accent = qt_deadKeyAccent(dead.qtKey);
  if (!accent.empty() && composed.size() > accent.size() && composed == accent + in.text) {
    // The key takes no accent: the accent is typed first, as the dead
    // key's own character, then the key's text as it is.
    QtKeyInput accentKey = dead;
    accentKey.text = accent;
    return {accentKey, in};
  }
  in.text = composed;
  return {in};
}

std::optional<PlatformKeyEvent> qt_translateKey(const QtKeyInput& in) {
  if (qt_isModifierKey(in.qtKey) || in.qtKey == Qt::Key_Menu) return std::nullopt;
  const uint32_t mods = in.qtModifiers;
  const bool keypadMod = (mods & Qt::KeypadModifier) != 0;
  const ScanRow* row = in.scanCode ? findScanRow(in.scanCode) : nullptr;

  PlatformKeyEvent ev;
  ev.isRepeat = in.autoRepeat;
  if (row) {
    ev.keyCode = row->code;
  } else {
    ev.keyCode = qt_keyCodeForQtKey(in.qtKey, keypadMod);
  }
  const bool keypadKey = row ? row->keypad != 0 : keypadMod;

  // Characters: the keypad's own, then the fixed ones, then the layout's.
  if (row && row->keypad) {
    ev.characters = std::string(1, row->keypad);
  } else if (uint32_t c = fixedChar(in.qtKey)) {
    ev.characters = utf8(c);
  } else if (uint32_t c2 = row ? fixedCharForCode(row->code) : 0) {
    ev.characters = utf8(c2);
  } else {
    ev.characters = in.text;
  }
  const bool control = (mods & Qt::ControlModifier) != 0;
  const bool layoutText = !(row && row->keypad) && fixedChar(in.qtKey) == 0 &&
                          (row ? fixedCharForCode(row->code) : 0) == 0;
  // Control with a letter is the letter's control code, whatever the
  // platform put into the text; with another key of the layout it is the
  // control code that key stands for, or no key at all: a Control
  // combination without a meaning never types its character.
  if (control && layoutText) {
    const int code = controlCode(in, row);
    if (code < 0) return std::nullopt;
    ev.characters = std::string(1, static_cast<char>(code));
  }

  // Characters ignoring modifiers: the letter itself (Shift still counts), the
  // characters otherwise.
  if (in.qtKey >= Qt::Key_A && in.qtKey <= Qt::Key_Z) {
    char base = static_cast<char>('a' + (in.qtKey - Qt::Key_A));
    if (mods & Qt::ShiftModifier) base = static_cast<char>(base - 'a' + 'A');
    ev.charactersIgnoringModifiers = std::string(1, base);
  } else {
    ev.charactersIgnoringModifiers = ev.characters;
  }

  uint64_t flags = qt_modifierFlags(in.qtModifiers, in.nativeModifiers);
  if (keypadKey || isArrowCode(ev.keyCode)) flags |= kModNumericPad;
  // Keys in the private-use range (arrows, function and editing keys) carry
  // the Function bit, as the system's keyboard reports them.
  if (ev.characters.size() == 3 && static_cast<unsigned char>(ev.characters[0]) == 0xEF &&
      (static_cast<unsigned char>(ev.characters[1]) & 0xFC) == 0x9C)
    flags |= kModFunction;
  ev.modifierFlags = flags;
  return ev;
}

}  // namespace tav
