// Keyboard events: the key map rows and the general rule over platform key input.
#include <gtest/gtest.h>

#include "screen/events.h"

using namespace tav;

namespace {

struct KeyCase {
  const char* name;
  uint16_t keyCode;
  std::string chars;
  uint64_t mods;
  int64_t value;  // -1: no event
  bool cursor = false;
  bool function = false;
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override { t_ResetEvents(); }
  void TearDown() override { t_ResetEvents(); }
};

constexpr uint64_t kOpt = kModOption, kShift = kModShift, kCtl = kModControl;

const KeyCase kCases[] = {
    {"PlainA", 0, "a", 0, 97},
    {"ShiftA", 0, "A", kShift, 65},
    {"OptionA", 0, "\xC3\xA5", kOpt, 176},
    {"OptionS", 1, "\xE2\x80\x9A", kOpt, 168},
    {"OptionD", 2, "\xE2\x88\x82", kOpt, 173},
    {"OptionF", 3, "\xC6\x92", kOpt, 130},
    {"OptionE", 14, "\xE2\x82\xAC", kOpt, 164},
    {"EuroOnAnotherKey", 5, "\xE2\x82\xAC", kOpt, 164},
    {"TimesSign", 43, "\xC3\x97", kOpt | kShift, 215},
    {"OptionY", 16, "\xCE\xA9", kOpt, 128},
    {"OptionP", 35, "\xCF\x80", kOpt, 240},
    {"ShiftOptionP", 35, "\xE2\x88\x8F", kOpt | kShift, 208},
    {"IsoLessOption", 50, "\xE2\x89\xA4", kOpt, 197},
    {"IsoLessShiftOption", 50, "\xE2\x89\xA5", kOpt | kShift, 198},
    {"IsoLessPlain", 50, "<", 0, 60},
    {"DeadCircumflex", 10, "", 0, 94},
    {"DeadAcute", 24, "", 0, 180},
    {"DeadGrave", 24, "", kShift, 96},
    {"EqualsWithCharacter", 24, "=", 0, 61},
    {"DeadU", 32, "", kOpt, 175},
    {"OptionNDead", 45, "", kOpt, 126},
    {"NDeadWithoutOption", 45, "", 0, 0},
    {"ControlL", 37, "\x0C", kCtl, 12},
    {"ControlOptionL", 37, "\x0C", kCtl | kOpt, 0},
    {"Tab", 48, "\t", 0, 9},
    {"ShiftTab", 48, "\x19", kShift, 20},
    {"Backspace", 51, "\x7F", 0, 127},
    {"BackspaceWithOddCharacters", 51, "x", 0, 127},
    {"ForwardDelete", 117, "\xEF\x9C\xA8", 0, 7},
    {"KeypadClear", 71, "\xEF\x9C\xB9", 0, 27},
    {"KeypadEnter", 76, "\x03", 0, 13},
    {"Return", 36, "\r", 0, 13},
    {"Escape", 53, "\x1B", 0, 27},
    {"ControlA", 0, "\x01", kCtl, 1},
    {"Keypad0Option", 82, "0", kOpt, 216},
    {"Keypad6Option", 88, "6", kOpt, 186},
    {"Keypad7", 89, "7", 0, 55},
    {"Keypad7Option", 89, "7", kOpt, 229},
    {"Keypad7ControlOption", 89, "7", kOpt | kCtl, 229},
    {"Keypad8Option", 91, "8", kOpt, 230},
    {"Keypad9Option", 92, "9", kOpt, 188},
    {"Home", 115, "\xEF\x9C\xA9", 0, 2, true},
    {"PageUp", 116, "\xEF\x9C\xAC", 0, 18, true},
    {"End", 119, "\xEF\x9C\xAB", 0, 5, true},
    {"PageDown", 121, "\xEF\x9C\xAD", 0, 3, true},
    {"Left", 123, "\xEF\x9C\x82", 0, 8, true},
    {"Right", 124, "\xEF\x9C\x83", 0, 21, true},
    {"Down", 125, "\xEF\x9C\x81", 0, 10, true},
    {"Up", 126, "\xEF\x9C\x80", 0, 11, true},
    {"F1", 122, "\xEF\x9C\x84", 0, 129, false, true},
    {"F5", 96, "\xEF\x9C\x88", 0, 133, false, true},
    {"LastPrivateUseFunctionKey", 127, "\xEF\xA3\xBF", 0, 0xF8FF - 63107, false, true},
    // A character without a code of its own carries its Unicode value.
    {"CharacterAboveTheFunctionKeys", 0, "\xEF\xBC\xA1", 0, 0xFF21},
    {"CharacterOutsideTheBmp", 0, "\xF0\x9F\x98\x80", 0, 0x1F600},
    {"EmDash", 27, "\xE2\x80\x94", kOpt | kShift, 0x2014},
    {"OptionVLowQuote", 9, "\xE2\x80\x9E", kOpt, 0x201E},       // the row wants √
    {"OptionBHighQuote", 11, "\xE2\x80\x9C", kOpt, 0x201C},      // the row wants ∫
    {"OptionLStroke", 37, "\xC5\x82", kOpt, 0x142},               // the row wants Control
    {"OptionNRightQuote", 45, "\xE2\x80\x9D", kOpt, 0x201D},     // the row wants no character
    {"DeadAcuteThenN", 45, "\xC5\x84", 0, 0x144},
    {"PrivateUseBelowTheFunctionKeys", 0, "\xEE\x80\x80", 0, -1},  // U+E000
    {"CodeAbove126UsesTheGeneralRule", 200, "z", 0, 122},
    {"NoCharacterAtAll", 63, "", 0, 0},
};

}  // namespace

TEST_P(KeyMap, GivesTheProgramsCode) {
  const KeyCase& k = GetParam();
  PlatformKeyEvent ev;
  ev.keyCode = k.keyCode;
  ev.characters = k.chars;
  ev.modifierFlags = k.mods | kModCommand;
  t_KeyEventHandler(4, ev);
  EXPECT_TRUE(t_CommandDown);  // flags are refreshed by every key, with or without event
  if (k.value < 0) {
    EXPECT_FALSE(t_KeyEventPending);
    EXPECT_EQ(t_KeyQueueLength(), 0);
    return;
  }
  ASSERT_TRUE(t_KeyEventPending);
  t_Event e;
  ASSERT_TRUE(t_TakeKeyEvent(&e));
  EXPECT_EQ(e.Value, k.value);
  EXPECT_EQ(e.Kind, 1);
  EXPECT_EQ(e.Index, k.keyCode);
  EXPECT_EQ(e.Description, k.chars);
  EXPECT_EQ(e.Window, 4);
  EXPECT_EQ(e.CursorKeyPressed, k.cursor);
  EXPECT_EQ(e.FunctionKeyPressed, k.function);
  EXPECT_EQ(e.Mods, static_cast<int64_t>(((k.mods | kModCommand) >> 16) & 0xFFFF));
  EXPECT_TRUE(e.CommandPressed);
  EXPECT_EQ(e.OptionPressed, (k.mods & kOpt) != 0);
  EXPECT_EQ(e.WindowX | e.WindowY | e.ClickX | e.ClickY, 0);
  EXPECT_FALSE(e.CloseBox);
  EXPECT_GT(e.Time, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMap, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, AKeyWithoutEventStillRefreshesTheFlagsAndThePendingFlag) {
  t_ResetEvents();
  t_KeyEventPending = true;  // stale flag over an empty queue
  PlatformKeyEvent ev;
  ev.keyCode = 27;
  ev.characters = "\xEE\x80\x80";  // a private-use character, no key
  ev.modifierFlags = kModShift | kModCapsLock;
  t_KeyEventHandler(0, ev);
  EXPECT_FALSE(t_KeyEventPending);
  EXPECT_TRUE(t_ShiftDown);
  EXPECT_TRUE(t_CapsLockDown);
  t_ResetEvents();
}

#include "tests/screen/output_testing.h"

TEST(Keyboard, ControlWithKeypad789SwitchesOutputRedirectionInsteadOfMakingAKey) {
  t_ResetEvents();
  tav::testing::initTestWindow(3, 24);
  struct Row {
    uint16_t keyCode;
    uint64_t mods;
    int64_t redirect;  // afterwards
    int64_t value;     // -1: no event
  };
  const Row rows[] = {
      {89, kModControl, 0, -1},
      {91, kModControl, 2, -1},
      {92, kModControl, 1, -1},
      {89, kModControl | kModOption, 1, 229},  // Option comes first
      {91, 0, 1, '8'},
  };
  for (const Row& r : rows) {
    PlatformKeyEvent ev;
    ev.keyCode = r.keyCode;
    ev.characters = std::string(1, static_cast<char>('7' + (r.keyCode == 89 ? 0 : r.keyCode - 90)));
    ev.modifierFlags = r.mods;
    t_KeyEventHandler(3, ev);
    EXPECT_EQ(tav::testing::win(3).TextRedirectOutput, r.redirect) << r.keyCode;
    EXPECT_EQ(t_PollKey(), r.value) << r.keyCode;
  }
  t_ResetEvents();
}

namespace {

t_Event keyOf(int64_t value, const std::string& chars, bool function = false) {
  t_Event e;
  e.Kind = 1;
  e.Value = value;
  e.Description = chars;
  e.FunctionKeyPressed = function;
  return e;
}

}  // namespace

// A key whose character has no code of its own reaches the word processor
// and the fields; a running program's takes drop it unread, the current
// record and the pending flag as if it had never come.
TEST(Keyboard, ProgramsNeverSeeAKeyWithoutACode) {
  t_ResetEvents();
  t_AppendKeyEvent(keyOf('x', "x"));
  ASSERT_TRUE(t_TakeProgramKeyEvent());
  t_AppendKeyEvent(keyOf(0x201E, "\u201E"));
  t_AppendKeyEvent(keyOf(0x142, "\u0142"));
  t_AppendKeyEvent(keyOf(0xC5, "\u00C5"));  // Å, whose number is the code of ≤
  EXPECT_FALSE(t_ProgramKeyPending());
  EXPECT_FALSE(t_KeyEventPending);
  EXPECT_EQ(t_KeyQueueLength(), 0);
  EXPECT_EQ(t_PollProgramKey(), -1);
  EXPECT_EQ(t_KeyEventCurrentCopy().Value, 'x');

  t_AppendKeyEvent(keyOf(0x2013, "\u2013"));
  t_AppendKeyEvent(keyOf(154, "\u2013"));            // the key map's code: a program's key
  t_AppendKeyEvent(keyOf(310, "\uF735", true));       // a function key beyond 255
  t_AppendKeyEvent(keyOf(0x1F600, "\U0001F600"));
  t_AppendKeyEvent(keyOf('a', "a"));
  EXPECT_EQ(t_PollProgramKey(), 154);
  EXPECT_EQ(t_PollProgramKey(), 310);
  EXPECT_TRUE(t_ProgramKeyPending());
  EXPECT_EQ(t_KeyQueueLength(), 1);
  EXPECT_EQ(t_PollProgramKey(), 'a');
  EXPECT_FALSE(t_KeyEventPending);

  // The word processor's own take still sees every key.
  t_AppendKeyEvent(keyOf(0x201E, "\u201E"));
  EXPECT_EQ(t_PollKey(), 0x201E);
  t_ResetEvents();
}

// The character a key types into a text, as its Unicode value: a code
// stands for the character the screen shows at it.
TEST(Keyboard, TheCharacterAKeyTypes) {
  struct Row {
    const char* name;
    t_Event key;
    int64_t typed;
  };
  const Row rows[] = {
      {"a letter", keyOf('a', "a"), 'a'},
      {"the key map's en dash", keyOf(154, "\u2013"), 0x2013},
      {"the key map's ellipsis", keyOf(191, "\u2026"), 0x2026},
      {"the key map's pi", keyOf(240, "\u03C0"), 0x3C0},
      {"the euro sign", keyOf(164, "\u20AC"), 0x20AC},
      {"a keypad superscript without a character", keyOf(229, ""), 0x2077},
      {"a code the font draws as a dagger", keyOf(189, "7"), 0x2020},
      {"a low quote without a code", keyOf(0x201E, "\u201E"), 0x201E},
      {"an emoji", keyOf(0x1F600, "\U0001F600"), 0x1F600},
      {"a Latin-1 letter", keyOf(176, "\u00E5"), 0xE5},
      {"a dead key", keyOf(180, ""), 180},
      {"a function key", keyOf(129, "\uF704", true), 129},
      {"a control code", keyOf(20, "\x19"), 20},
  };
  for (const Row& r : rows) EXPECT_EQ(t_KeyTypedCode(r.key), r.typed) << r.name;
}

// A key's own character from U+00A0 to U+00FF is what it types into a text,
// whatever code the key map gives a running program; every other key keeps
// the map's code. A running program reads a key whose character has a code.
TEST(Keyboard, ALatin1CharacterTypesItselfWhileProgramsGetTheMapsCode) {
  struct Row {
    const char* name;
    uint16_t keyCode;
    std::string chars;
    uint64_t mods;
    int64_t value;     // the key's Value
    int64_t typed;     // what goes into a text
    bool forPrograms;  // a running program reads the Value
  };
  const Row rows[] = {
      {"ring then a", 0, "\u00E5", 0, 176, 0xE5, true},
      {"inverted question mark", 27, "\u00BF", kOpt | kShift, 166, 0xBF, true},
      {"feminine ordinal", 4, "\u00AA", kOpt, 131, 0xAA, true},
      {"masculine ordinal", 38, "\u00BA", kOpt, 183, 0xBA, true},
      // A Latin-1 character without a code carries its own number, which
      // is another character's code (≤ ⁴ ⁵): no key for a program.
      {"ring then A", 0, "\u00C5", kShift, 0xC5, 0xC5, false},
      {"feminine ordinal on the F key", 3, "\u00AA", kOpt | kShift, 0xAA, 0xAA, false},
      {"multiplication sign", 43, "\u00D7", kOpt | kShift, 0xD7, 0xD7, false},
      {"u with diaeresis", 127, "\u00FC", 0, 0xFC, 0xFC, true},
      {"no-break space", 49, "\u00A0", kOpt, 0xA0, 0xA0, true},
      {"AltGr with keypad 7", 89, "7", kOpt, 229, 0x2077, true},
      {"AltGr with keypad 0", 82, "0", kOpt, 216, 0x2070, true},
      {"keypad Enter", 76, "\x03", 0, 13, 13, true},
      {"Shift-Tab", 48, "\x19", kShift, 20, 20, true},
      {"Backspace", 51, "\x7F", 0, 127, 127, true},
      {"euro sign", 14, "\u20AC", kOpt, 164, 0x20AC, true},
      {"en dash", 44, "\u2013", kOpt, 154, 0x2013, true},
      {"F1", 122, "\uF704", 0, 129, 129, true},
  };
  for (const Row& r : rows) {
    t_ResetEvents();
    PlatformKeyEvent ev;
    ev.keyCode = r.keyCode;
    ev.characters = r.chars;
    ev.modifierFlags = r.mods;
    t_KeyEventHandler(0, ev);
    t_Event e;
    ASSERT_TRUE(t_TakeKeyEvent(&e)) << r.name;
    EXPECT_EQ(e.Value, r.value) << r.name;
    EXPECT_EQ(t_KeyTypedCode(e), r.typed) << r.name;
    EXPECT_EQ(t_IsProgramKey(e), r.forPrograms) << r.name;
  }
  t_ResetEvents();
}
