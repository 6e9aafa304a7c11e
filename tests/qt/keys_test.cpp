// Key translation: what a key press on a PC keyboard becomes for the
// toolkit's key map (the system's key positions, its characters for keys
// without text, its modifier bits).
#include <gtest/gtest.h>

#include <Qt>

#include "platform/qt/qt_keys.h"
#include "screen/events.h"
#include "tests/wordprocessor/document_lines.h"
#include "tools/diag.h"
#include "wordprocessor/document.h"
#include "wordprocessor/editkeys.h"

using namespace tav;

namespace {

constexpr uint32_t kShift = Qt::ShiftModifier, kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier,
                   kAltGr = Qt::GroupSwitchModifier, kPad = Qt::KeypadModifier;

struct KeyRow {
  const char* name;
  uint32_t scan;  // X11 key code, 0 for none
  int qtKey;
  std::string text;
  uint32_t qtMods;
  uint32_t native;  // X11 state
  uint16_t code;
  std::string chars;
  uint64_t flags;
};

const KeyRow kRows[] = {
    {"LetterA", 38, Qt::Key_A, "a", 0, 0, 0, "a", 0},
    {"ShiftA", 38, Qt::Key_A, "A", kShift, 0x01, 0, "A", kModShift},
    // The German layout's Z sits where the system's Y is.
    {"GermanZ", 29, Qt::Key_Z, "z", 0, 0, 16, "z", 0},
    {"AltGrEuro", 26, Qt::Key_E, "\xE2\x82\xAC", kAltGr, 0x80, 14, "\xE2\x82\xAC", kModOption},
    {"AltGrWithoutQtFlag", 24, Qt::Key_At, "@", 0, 0x80, 12, "@", kModOption},
    {"AltIsCommand", 54, Qt::Key_C, "c", kAlt, 0x08, 8, "c", kModCommand},
    {"ControlA", 38, Qt::Key_A, "\x01", kCtrl, 0x04, 0, "\x01", kModControl},
    {"ControlLWithoutControlText", 46, Qt::Key_L, "l", kCtrl, 0x04, 37, "\x0C", kModControl},
    {"CapsLockState", 38, Qt::Key_A, "A", 0, 0x02, 0, "A", kModCapsLock},
    {"Return", 36, Qt::Key_Return, "\r", 0, 0, 36, "\r", 0},
    {"Backspace", 22, Qt::Key_Backspace, "\b", 0, 0, 51, "\x7F", 0},
    {"ForwardDelete", 119, Qt::Key_Delete, "\x7F", 0, 0, 117, "\xEF\x9C\xA8", kModFunction},
    {"Escape", 9, Qt::Key_Escape, "\x1B", 0, 0, 53, "\x1B", 0},
    {"Tab", 23, Qt::Key_Tab, "\t", 0, 0, 48, "\t", 0},
    {"ShiftTab", 23, Qt::Key_Backtab, "", kShift, 0x01, 48, "\x19", kModShift},
    {"Left", 113, Qt::Key_Left, "", 0, 0, 123, "\xEF\x9C\x82", kModNumericPad | kModFunction},
    {"Right", 114, Qt::Key_Right, "", 0, 0, 124, "\xEF\x9C\x83", kModNumericPad | kModFunction},
    {"Down", 116, Qt::Key_Down, "", 0, 0, 125, "\xEF\x9C\x81", kModNumericPad | kModFunction},
    {"Up", 111, Qt::Key_Up, "", 0, 0, 126, "\xEF\x9C\x80", kModNumericPad | kModFunction},
    {"Home", 110, Qt::Key_Home, "", 0, 0, 115, "\xEF\x9C\xA9", kModFunction},
    {"End", 115, Qt::Key_End, "", 0, 0, 119, "\xEF\x9C\xAB", kModFunction},
    {"PageUp", 112, Qt::Key_PageUp, "", 0, 0, 116, "\xEF\x9C\xAC", kModFunction},
    {"PageDown", 117, Qt::Key_PageDown, "", 0, 0, 121, "\xEF\x9C\xAD", kModFunction},
    {"F1", 67, Qt::Key_F1, "", 0, 0, 122, "\xEF\x9C\x84", kModFunction},
    {"F5", 71, Qt::Key_F5, "", 0, 0, 96, "\xEF\x9C\x88", kModFunction},
    {"F12", 96, Qt::Key_F12, "", 0, 0, 111, "\xEF\x9C\x8F", kModFunction},
    // Druck, Rollen and Pause are the keys at F13, F14 and F15's places, and
    // give what those keys give (141, 142 and 143 in the key map).
    {"PrintIsF13", 107, Qt::Key_Print, "", 0, 0, 105, "\xEF\x9C\x90", kModFunction},
    {"AltPrintIsF13", 107, Qt::Key_SysReq, "", kAlt, 0x08, 105, "\xEF\x9C\x90",
     kModCommand | kModFunction},
    {"ScrollLockIsF14", 78, Qt::Key_ScrollLock, "", 0, 0, 107, "\xEF\x9C\x91", kModFunction},
    {"PauseIsF15", 127, Qt::Key_Pause, "", 0, 0, 113, "\xEF\x9C\x92", kModFunction},
    // The system's keypad has no Num Lock: keypad 7 is a 7 either way.
    {"Keypad7", 79, Qt::Key_7, "7", kPad, 0x10, 89, "7", kModNumericPad},
    {"Keypad7NumLockOff", 79, Qt::Key_Home, "", kPad, 0, 89, "7", kModNumericPad},
    {"Keypad7AltGr", 79, Qt::Key_7, "7", kPad | kAltGr, 0x90, 89, "7", kModNumericPad | kModOption},
    {"KeypadEnter", 104, Qt::Key_Enter, "\r", kPad, 0, 76, "\x03", kModNumericPad},
    {"IsoKeyLeftOfOneIsADeadKey", 49, Qt::Key_Dead_Circumflex, "", 0, 0, 10, "", 0},
    {"IsoLessGreater", 94, Qt::Key_Less, "<", 0, 0, 50, "<", 0},
    {"DeadAcute", 21, Qt::Key_Dead_Acute, "", 0, 0, 24, "", 0},
    {"Insert", 118, Qt::Key_Insert, "", 0, 0, 114, "\xEF\x9D\x86", kModFunction},
    // Without a scan code (offscreen, synthetic events) the Qt key decides.
    {"NoScanCodeLeft", 0, Qt::Key_Left, "", 0, 0, 123, "\xEF\x9C\x82",
     kModNumericPad | kModFunction},
    {"NoScanCodeLetter", 0, Qt::Key_Q, "q", 0, 0, 12, "q", 0},
    {"NoScanCodeKeypad0", 0, Qt::Key_0, "0", kPad, 0, 82, "0", kModNumericPad},
    {"NoScanCodeUnknownKey", 0, Qt::Key_Eacute, "\xC3\xA9", 0, 0, kNoKeyCode, "\xC3\xA9", 0},
    {"UnknownScanCodeKeepsTheText", 250, Qt::Key_unknown, "x", 0, 0, kNoKeyCode, "x", 0},
};

void PrintTo(const KeyRow& r, std::ostream* os) { *os << r.name; }

class KeyTranslation : public ::testing::TestWithParam<KeyRow> {};

}  // namespace

TEST_P(KeyTranslation, GivesTheSystemsPositionCharactersAndModifiers) {
  const KeyRow& r = GetParam();
  const QtKeyInput in{.scanCode = r.scan, .qtKey = r.qtKey, .text = r.text,
                     .qtModifiers = r.qtMods, .nativeModifiers = r.native};
  std::optional<PlatformKeyEvent> ev = qt_translateKey(in);
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->keyCode, r.code);
  EXPECT_EQ(ev->characters, r.chars);
  EXPECT_EQ(ev->modifierFlags, r.flags);
  EXPECT_FALSE(ev->isRepeat);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTranslation, ModifierKeysAloneMakeNoKeyButChangeTheFlags) {
  for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_CapsLock,
                  Qt::Key_Meta, Qt::Key_Super_L}) {
    QtKeyInput in;
    in.qtKey = key;
    EXPECT_FALSE(qt_translateKey(in).has_value()) << key;
  }
  QtKeyInput shift;
  shift.qtKey = Qt::Key_Shift;
  EXPECT_EQ(qt_modifierKeyFlags(shift, true), kModShift);
  shift.qtModifiers = Qt::ShiftModifier;
  EXPECT_EQ(qt_modifierKeyFlags(shift, false), 0u);
  QtKeyInput altgr;
  altgr.qtKey = Qt::Key_AltGr;
  altgr.qtModifiers = Qt::ControlModifier;
  EXPECT_EQ(qt_modifierKeyFlags(altgr, true), kModOption | kModControl);
}

// Control with the keys the word processor reads as control codes, on the
// German and the US layout (what each layout's X11 key gives with Control),
// and Control combinations that mean nothing: no key at all, so no character
// lands in a document.
TEST(KeyTranslation, ControlWithLayoutKeysGivesControlCodesOrNothing) {
  constexpr uint32_t kCtrlShift = kCtrl | kShift;
  struct Case {
    const char* name;
    uint32_t scan;
    int qtKey;
    std::string text;
    uint32_t qtMods;
    std::optional<std::string> chars;  // nothing: no key event
  };
  const Case cases[] = {
      {"GermanControlOUmlaut", 47, Qt::Key_Odiaeresis, "\xC3\xB6", kCtrl, "\x1C"},
      {"GermanControlShiftOUmlaut", 47, Qt::Key_Odiaeresis, "\xC3\x96", kCtrlShift, "\x1C"},
      {"GermanControlCircumflex", 49, Qt::Key_Dead_Circumflex, "", kCtrl, "\x1E"},
      {"GermanControlUnderscore", 61, Qt::Key_Underscore, "\x1F", kCtrlShift, "\x1F"},
      {"GermanControlUnderscoreWithoutText", 61, Qt::Key_Underscore, "_", kCtrlShift, "\x1F"},
      {"GermanControlAUmlaut", 48, Qt::Key_Adiaeresis, "\xC3\xA4", kCtrl, std::nullopt},
      {"GermanControlUUmlaut", 34, Qt::Key_Udiaeresis, "\xC3\xBC", kCtrl, std::nullopt},
      {"GermanControlSharpS", 20, Qt::Key_ssharp, "\xC3\x9F", kCtrl, std::nullopt},
      {"GermanControlMinus", 61, Qt::Key_Minus, "-", kCtrl, std::nullopt},
      {"GermanControlPlus", 35, Qt::Key_Plus, "+", kCtrl, std::nullopt},
      {"GermanControlLess", 94, Qt::Key_Less, "<", kCtrl, std::nullopt},
      {"UsControlSemicolonAtThePlaceOfOUmlaut", 47, Qt::Key_Semicolon, ";", kCtrl, "\x1C"},
      {"UsControlBackslash", 51, Qt::Key_Backslash, "\x1C", kCtrl, "\x1C"},
      {"UsControlShift6", 15, Qt::Key_AsciiCircum, "\x1E", kCtrlShift, "\x1E"},
      {"UsControlGraveAtThePlaceOfCircumflex", 49, Qt::Key_QuoteLeft, "`", kCtrl, "\x1E"},
      {"UsControlUnderscore", 20, Qt::Key_Underscore, "\x1F", kCtrlShift, "\x1F"},
      {"UsControlApostrophe", 48, Qt::Key_Apostrophe, "'", kCtrl, std::nullopt},
      {"UsControlComma", 59, Qt::Key_Comma, ",", kCtrl, std::nullopt},
      {"ControlDigitKeepsTheLayoutsCode", 13, Qt::Key_4, "\x1C", kCtrl, "\x1C"},
      {"ControlDigitWithoutCode", 10, Qt::Key_1, "1", kCtrl, std::nullopt},
      {"ControlBracketLeft", 34, Qt::Key_BracketLeft, "\x1B", kCtrl, "\x1B"},
      // Keys that are no characters of the layout keep their own codes.
      {"ControlReturn", 36, Qt::Key_Return, "\r", kCtrl, "\r"},
      {"ControlKeypad7", 79, Qt::Key_7, "7", kCtrl | kPad, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtKeyInput in;
    in.scanCode = c.scan;
    in.qtKey = c.qtKey;
    in.text = c.text;
    in.qtModifiers = c.qtMods;
    std::optional<PlatformKeyEvent> ev = qt_translateKey(in);
    ASSERT_EQ(ev.has_value(), c.chars.has_value());
    if (!ev) continue;
    EXPECT_EQ(ev->characters, *c.chars);
    EXPECT_NE(ev->modifierFlags & kModControl, 0u);
  }
}

TEST(KeyTranslation, RepeatsAreMarkedAndCharactersIgnoringModifiersKeepShift) {
  QtKeyInput in;
  in.scanCode = 38;
  in.qtKey = Qt::Key_A;
  in.text = "\x01";
  in.qtModifiers = Qt::ControlModifier | Qt::ShiftModifier;
  in.autoRepeat = true;
  std::optional<PlatformKeyEvent> ev = qt_translateKey(in);
  ASSERT_TRUE(ev.has_value());
  EXPECT_TRUE(ev->isRepeat);
  EXPECT_EQ(ev->characters, "\x01");
  EXPECT_EQ(ev->charactersIgnoringModifiers, "A");
}

TEST(KeyTranslation, EveryMappedPositionLiesOnTheSystemsKeyboard) {
  // Every X11 key code of a PC keyboard either maps into the system's codes
  // 0-127 or has no position; two keys never share the position of a letter.
  std::vector<int> seen(128, 0);
  for (uint32_t scan = 8; scan < 256; ++scan) {
    uint16_t code = qt_keyCodeForScanCode(scan);
    if (code == kNoKeyCode) continue;
    ASSERT_LT(code, 128) << scan;
    seen[code]++;
  }
  for (int letter : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13,
                     14, 15, 16, 17, 31, 32, 34, 35, 37, 38, 40, 45, 46})
    EXPECT_EQ(seen[letter], 1) << letter;
}

TEST(KeyTranslation, DeadKeysPutTheirAccentOnTheNextText) {
  struct Row {
    int dead;
    std::string text;
    std::string want;
  };
  const Row rows[] = {
      {Qt::Key_Dead_Acute, "e", "\xC3\xA9"},                                              // é
      {Qt::Key_Dead_Circumflex, "A", "\xC3\x82"},                                         // Â
      {Qt::Key_Dead_Grave, "u", "\xC3\xB9"},                                              // ù
      {Qt::Key_Dead_Circumflex, " ", "^"},        {Qt::Key_Dead_Acute, " ", "\xC2\xB4"},  // ´
      // A text that takes no accent follows it: both characters are typed.
      {Qt::Key_Dead_Circumflex, "q", "^q"},       {Qt::Key_Dead_Circumflex, "2", "^2"},
      {Qt::Key_Dead_Acute, "2", "\xC2\xB4" "2"},   {Qt::Key_Dead_Grave, "x", "`x"},
      {Qt::Key_Dead_Acute, "ab", "\xC2\xB4" "ab"},
      {Qt::Key_A, "e", "e"},  // no dead key
  };
  for (const Row& r : rows) EXPECT_EQ(qt_composeDeadKey(r.dead, r.text), r.want) << r.text;
  EXPECT_EQ(qt_deadKeyAccent(Qt::Key_Dead_Circumflex), "^");
  EXPECT_EQ(qt_deadKeyAccent(Qt::Key_A), "");
  EXPECT_TRUE(qt_isDeadKey(Qt::Key_Dead_Diaeresis));
  EXPECT_FALSE(qt_isDeadKey(Qt::Key_AsciiCircum));
}

// The German layout's quotation marks and accented letters above U+00FF,
// from the key event to the document's bytes: each goes in as its escape
// (the key map's – too), the euro sign and … as the codes the font draws
// them at (164, 191), and so does a Latin-1 character the font cannot draw
// (å ¿ ½ ×). A dead key's accent goes onto the next key's text first, as the
// view does.
TEST(KeyTranslation, GermanQuotesAndAccentedLettersReachTheDocumentAsEscapes) {
  struct Row {
    const char* name;
    int dead;  // a dead key pressed before, or 0
    uint32_t scan;
    int qtKey;
    std::string text;
    uint32_t qtMods, native;
    std::string bytes;
  };
  const Row rows[] = {
      {"AltGrV", 0, 55, 0x201E, "\u201E", kAltGr, 0x80, "\x1B" "201E\x1D"},
      {"AltGrB", 0, 56, 0x201C, "\u201C", kAltGr, 0x80, "\x1B" "201C\x1D"},
      {"AltGrN", 0, 57, 0x201D, "\u201D", kAltGr, 0x80, "\x1B" "201D\x1D"},
      {"AltGrShiftN", 0, 57, 0x2019, "\u2019", kAltGr | kShift, 0x81, "\x1B" "2019\x1D"},
      {"AltGrL", 0, 46, 0x0141, "\u0142", kAltGr, 0x80, "\x1B" "0142\x1D"},
      {"AltGrMinus", 0, 61, Qt::Key_Minus, "\u2013", kAltGr, 0x80, "\x1B" "2013\x1D"},
      {"AltGrPeriod", 0, 60, Qt::Key_Period, "\u2026", kAltGr, 0x80, "\xBF"},
      {"AltGrE", 0, 26, Qt::Key_E, "\u20AC", kAltGr, 0x80, "\xA4"},
      {"AcuteN", Qt::Key_Dead_Acute, 57, Qt::Key_N, "n", 0, 0, "\x1B" "0144\x1D"},
      {"AcuteC", Qt::Key_Dead_Acute, 54, Qt::Key_C, "c", 0, 0, "\x1B" "0107\x1D"},
      {"CircumflexC", Qt::Key_Dead_Circumflex, 54, Qt::Key_C, "c", 0, 0, "\x1B" "0109\x1D"},
      {"AcuteE", Qt::Key_Dead_Acute, 26, Qt::Key_E, "e", 0, 0, "\xE9"},
      // Up to U+00FF the character itself, not the key map's code for a
      // program: an escape where the font draws another character.
      {"RingA", Qt::Key_Dead_Abovering, 38, Qt::Key_A, "a", 0, 0, "\x1B" "00E5\x1D"},
      {"RingShiftA", Qt::Key_Dead_Abovering, 38, Qt::Key_A, "A", kShift, 0x01, "\x1B" "00C5\x1D"},
      {"AltGrShiftSharpS", 0, 20, Qt::Key_questiondown, "\u00BF", kAltGr | kShift, 0x81, "\x1B" "00BF\x1D"},
      {"AltGr5", 0, 14, Qt::Key_onehalf, "\u00BD", kAltGr, 0x80, "\x1B" "00BD\x1D"},
      {"AltGrShiftComma", 0, 59, Qt::Key_multiply, "\u00D7", kAltGr | kShift, 0x81, "\x1B" "00D7\x1D"},
      {"AltGrShiftP", 0, 33, Qt::Key_THORN, "\u00DE", kAltGr | kShift, 0x81, "\x1B" "00DE\x1D"},
  };
  CaptureOutput quiet;  // no window to draw the document in
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QtKeyInput in{.scanCode = r.scan, .qtKey = r.qtKey, .text = r.dead ? qt_composeDeadKey(r.dead, r.text) : r.text,
                       .qtModifiers = r.qtMods, .nativeModifiers = r.native};
    std::optional<PlatformKeyEvent> key = qt_translateKey(in);
    ASSERT_TRUE(key.has_value());
    setDocumentLines({"ab"});
    TavoliaCursorColumn = 2;
    TavoliaInsertMode = true;
    t_ResetEvents();
    t_KeyEventHandler(0, *key);
    t_Event e;
    ASSERT_TRUE(t_TakeKeyEvent(&e));
    TavoliaEditKey(e.Value);
    EXPECT_EQ(documentLines(), std::vector<std::string>{"a" + r.bytes + "b"});
  }
  t_ResetEvents();
}

// What a running program, a monitor or the ROM BASIC reads from the German
// layout's keys above U+00FF: the key map's code where the key map names
// that character on that key (– on the - key, … on the . key, € on any key),
// nothing for every other such key; AltGr's characters up to U+00FF keep
// their own codes where the screen shows them at those codes, and give
// nothing where it shows another character there.
TEST(KeyTranslation, ProgramsGetTheKeyMapsCodesOfTheGermanLayoutsKeys) {
  struct Row {
    const char* name;
    uint32_t scan;
    int qtKey;
    std::string text;
    uint32_t qtMods, native;
    int64_t program;  // -1: the program gets nothing
  };
  const Row rows[] = {
      {"AltGrE", 26, Qt::Key_E, "\u20AC", kAltGr, 0x80, 164},
      {"AltGrMinus", 61, Qt::Key_Minus, "\u2013", kAltGr, 0x80, 154},
      {"AltGrPeriod", 60, Qt::Key_Period, "\u2026", kAltGr, 0x80, 191},
      {"AltGrShiftMinus", 61, 0x2014, "\u2014", kAltGr | kShift, 0x81, -1},
      {"AltGrV", 55, 0x201E, "\u201E", kAltGr, 0x80, -1},
      {"AltGrB", 56, 0x201C, "\u201C", kAltGr, 0x80, -1},  // the key map's “ is on the 2 key
      {"AltGrShiftB", 56, 0x2018, "\u2018", kAltGr | kShift, 0x81, -1},  // its ‘ on the # key
      {"AltGrN", 57, 0x201D, "\u201D", kAltGr, 0x80, -1},
      {"AltGrHash", 51, 0x2019, "\u2019", kAltGr, 0x80, -1},  // ’, where the key map wants ‘
      {"AltGrT", 28, 0x0167, "\u0167", kAltGr, 0x80, -1},   // ŧ, where the key map wants †
      {"AltGrL", 46, 0x0141, "\u0142", kAltGr, 0x80, -1},
      {"AltGrComma", 59, Qt::Key_periodcentered, "\u00B7", kAltGr, 0x80, 183},
      {"AltGr2", 11, Qt::Key_twosuperior, "\u00B2", kAltGr, 0x80, 178},
      {"RingA", 38, Qt::Key_A, "\u00E5", 0, 0, 176},
      {"AltGrShiftSharpS", 20, Qt::Key_questiondown, "\u00BF", kAltGr | kShift, 0x81, 166},
      // ª º × ½ have no code: their Latin-1 numbers are the codes of ⁴ ⁶ ⁵ †.
      {"AltGrShiftF", 41, Qt::Key_ordfeminine, "\u00AA", kAltGr | kShift, 0x81, -1},
      {"AltGrShiftM", 58, Qt::Key_masculine, "\u00BA", kAltGr | kShift, 0x81, -1},
      {"AltGrShiftComma", 59, Qt::Key_multiply, "\u00D7", kAltGr | kShift, 0x81, -1},
      {"AltGr5", 14, Qt::Key_onehalf, "\u00BD", kAltGr, 0x80, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QtKeyInput in{.scanCode = r.scan, .qtKey = r.qtKey, .text = r.text,
                       .qtModifiers = r.qtMods, .nativeModifiers = r.native};
    std::optional<PlatformKeyEvent> key = qt_translateKey(in);
    ASSERT_TRUE(key.has_value());
    t_ResetEvents();
    t_KeyEventHandler(0, *key);
    EXPECT_EQ(t_PollProgramKey(), r.program);
    EXPECT_EQ(t_PollProgramKey(), -1);
  }
  t_ResetEvents();
}

namespace {
// One key press as the view reads it.
QtKeyInput pressOf(uint32_t scan, int qtKey, const std::string& text = "", uint32_t qtMods = 0) {
  QtKeyInput in;
  in.scanCode = scan;
  in.qtKey = qtKey;
  in.text = text;
  in.qtModifiers = qtMods;
  return in;
}
}  // namespace

// The PC's Menu key has no place on the system's keyboard: no key event,
// with or without its X11 key code.
TEST(KeyTranslation, TheMenuKeyIsNoKey) {
  EXPECT_FALSE(qt_translateKey(pressOf(135, Qt::Key_Menu)).has_value());
  EXPECT_FALSE(qt_translateKey(pressOf(0, Qt::Key_Menu)).has_value());
  EXPECT_FALSE(qt_translateKey(pressOf(135, Qt::Key_Menu, "", kShift)).has_value());
}

// Key presses of one view through its dead keys: the texts typed, in order
// ("" for a key without text). Backspace right after a dead key takes back
// the accent only; a dead key whose accent is not in the table types
// nothing, and the next key its own text.
TEST(KeyTranslation, DeadKeysOfAViewTypeTheirAccentOnceOrNotAtAll) {
  const QtKeyInput circumflex = pressOf(49, Qt::Key_Dead_Circumflex);
  const QtKeyInput acute = pressOf(21, Qt::Key_Dead_Acute);
  const QtKeyInput belowDot = pressOf(44, Qt::Key_Dead_Belowdot, "", kAltGr);
  const QtKeyInput belowMacron = pressOf(94, Qt::Key_Dead_Belowmacron, "", kAltGr | kShift);
  const QtKeyInput backspace = pressOf(22, Qt::Key_Backspace, "\b");
  const QtKeyInput shift = pressOf(50, Qt::Key_Shift);
  const auto plain = [](int qtKey, const std::string& text) { return pressOf(0, qtKey, text); };
  struct Row {
    const char* name;
    std::vector<QtKeyInput> presses;
    std::vector<std::string> typed;
  };
  const Row rows[] = {
      {"^ Backspace x after 4.",
       {plain(Qt::Key_4, "4"), plain(Qt::Key_Period, "."), circumflex, backspace, plain(Qt::Key_X, "x")},
       {"4", ".", "x"}},
      {"Backspace without a dead key", {plain(Qt::Key_A, "a"), backspace}, {"a", "\b"}},
      {"acute then e", {acute, plain(Qt::Key_E, "e")}, {"\u00E9"}},
      {"acute, Shift, E", {acute, shift, plain(Qt::Key_E, "E")}, {"", "\u00C9"}},
      {"circumflex then 2", {circumflex, plain(Qt::Key_2, "2")}, {"^", "2"}},
      {"dot below then a", {belowDot, plain(Qt::Key_A, "a")}, {"a"}},
      {"macron below then a blank", {belowMacron, plain(Qt::Key_Space, " ")}, {" "}},
      {"macron below, Backspace, x", {belowMacron, backspace, plain(Qt::Key_X, "x")}, {"x"}},
      {"Control with the circumflex", {pressOf(49, Qt::Key_Dead_Circumflex, "", kCtrl)}, {""}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QtDeadKeys dead;
    std::vector<std::string> typed;
    for (const QtKeyInput& press : r.presses)
      for (const QtKeyInput& key : dead.press(press)) typed.push_back(key.text);
    EXPECT_EQ(typed, r.typed);
  }
}
