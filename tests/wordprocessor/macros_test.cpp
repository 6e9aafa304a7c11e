// The macro table: its file (format, loader, start-up read and the write at
// the end), the macro editor's list and keys, and a macro typed after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "editor_fixture.h"
#include "program_fixture.h"
#include "screen/lineinput.h"
#include "tests/asuser.h"
#include "tests/home_override.h"
#include "tests/temp_folder.h"
#include "tools/diag.h"
#include "tools/filetext.h"
#include "tools/hostpaths.h"
#include "wordprocessor/documentfiles.h"
#include "wordprocessor/editkeys.h"
#include "wordprocessor/macros.h"
#include "wordprocessor/menus.h"

namespace tav {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file of an otherwise empty table whose entry `n` holds `hex`.
std::string fileWith(int n, const std::string& hex) {
  std::string out;
  for (int k = 1; k <= 95; ++k) {
    char number[12];  // any int fits
    std::snprintf(number, sizeof number, "%03d", k);
    out += std::string("Macro ") + number + " = " + (k == n ? hex : "") + "\r";
  }
  return out;
}

class MacroTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    home_ = folder_.path().string();
    ASSERT_FALSE(home_.empty()) << "no temporary folder";
    homeOverride_.emplace(home_);
    ASSERT_TRUE(createpreferencesfolder("Tavolia"));
    // The list as it stands below nine header rows of window 0.
    TavoliaMacroFirstRow = 10;
    TavoliaMacroLastRow = 50;
  }
  void TearDown() override {
    homeOverride_.reset();
    EditorTest::TearDown();
  }
  std::string path(const std::string& name) const { return home_ + "/" + name; }

  testing::TempFolder folder_{"tavolia-macros"};
  std::string home_;
  std::optional<testing::HomeOverride> homeOverride_;
};

TEST_F(MacroTest, FileIsNinetyFiveCrLinesOfHexPairs) {
  TavoliaMacros[65] = Text("Hallo\r");
  ASSERT_EQ(TavoliaMacroSave(path("m.txt")), 0);
  EXPECT_EQ(readFile(path("m.txt")), fileWith(65, "48616C6C6F0D"));

  TavoliaMacros.assign(96, Text());
  ASSERT_TRUE(TavoliaMacroLoad(path("m.txt")));
  EXPECT_EQ(TavoliaMacros[65], Text("Hallo\r"));
  for (size_t n = 1; n < 96; ++n) {
    EXPECT_TRUE(n == 65 || TavoliaMacros[n].empty()) << n;
  }
}

TEST_F(MacroTest, EmptyTableWrittenAndReadBackStaysEmpty) {
  ASSERT_EQ(TavoliaMacroSave(path("m.txt")), 0);
  EXPECT_EQ(readFile(path("m.txt")), fileWith(0, ""));
  ASSERT_TRUE(TavoliaMacroLoad(path("m.txt")));
  EXPECT_EQ(TavoliaMacros, std::vector<Text>(96, Text()));
}

// Files the loader must get through: what each entry holds afterwards.
struct LoadCase {
  const char* name;
  std::string file;
  std::vector<std::pair<size_t, std::string>> entries;  // the entries that change
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class MacroLoadTest : public MacroTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(MacroLoadTest, LoaderEndsAndStoresOnlyNamedEntries) {
  // Every entry starts non-empty, so a change anywhere else shows.
  TavoliaMacros.assign(96, Text("old"));
  writeFile(path("m.txt"), GetParam().file);
  ASSERT_TRUE(TavoliaMacroLoad(path("m.txt")));
  std::vector<Text> want(96, Text("old"));
  for (const auto& [n, value] : GetParam().entries) want[n] = Text(value);
  EXPECT_EQ(TavoliaMacros, want);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MacroLoadTest,
    ::testing::Values(
        LoadCase{"OnlyMacroFive", "Macro 005 = 4142\r", {{5, "AB"}}},
        LoadCase{"LastLineWithoutCr", "Macro 001 = 41\rMacro 002 = 42", {{1, "A"}, {2, "B"}}},
        LoadCase{"LfEnds", "Macro 001 = 41\nMacro 002 = 42\n", {{1, "A"}, {2, "B"}}},
        LoadCase{"CrLfEnds", "Macro 001 = 41\r\nMacro 002 = 42\r\n", {{1, "A"}, {2, "B"}}},
        LoadCase{"NumbersOutsideTheTable", "Macro 200 = 41\rMacro 000 = 41\rMacro 096 = 41\rMacro 095 = 5A\r",
                 {{95, "Z"}}},
        LoadCase{"QuoteDoesNotSwallowLines", "Macro 003 = 22\r\"\rMacro 004 = 44", {{3, "\""}, {4, "D"}}},
        LoadCase{"OtherLinesSkipped", "# Macros\r\rMacr 001 = 41\rMacro 007 = \r", {{7, ""}}},
        LoadCase{"OddHexGivesEmpty", "Macro 008 = 414\r", {{8, ""}}},
        LoadCase{"ShortLines", "Macro\rMacro 0\rMacro 009\r", {{9, ""}}},
        LoadCase{"EmptyFile", "", {}},
        // An editor's UTF-8 mark in front is no part of the first line.
        LoadCase{"ByteOrderMark", "\xEF\xBB\xBFMacro 001 = 41\rMacro 002 = 42\r", {{1, "A"}, {2, "B"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh account: no file, no complaint, the table as it was; the macros
// are written at the end.
TEST_F(MacroTest, MissingFileAtStartUpIsWrittenAtTheEnd) {
  TavoliaMacros.assign(96, Text("old"));
  CaptureOutput out;
  TavoliaMacroStartUp();
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(TavoliaMacros, std::vector<Text>(96, Text("old")));
  EXPECT_FALSE(TavoliaMacroFileKept);
  TavoliaMacros.assign(96, Text());
  TavoliaMacros[1] = Text("x");
  TavoliaMacroFinish();
  EXPECT_EQ(readFile(TavoliaMacroFile()), fileWith(1, "78"));
}

TEST_F(MacroTest, FileThatFailedToLoadIsNotOverwritten) {
  // A folder in the file's place cannot be read; writing over it would fail
  // too, so what counts is that no write is tried and the reason is logged.
  std::filesystem::create_directory(TavoliaMacroFile());
  CaptureOutput out;
  TavoliaMacroStartUp();
  EXPECT_TRUE(TavoliaMacroFileKept);
  TavoliaMacroFinish();
  EXPECT_NE(out.text().find("TavoliaMacroSave: „" + TavoliaMacroFile() + "“ could not be read at start"),
            std::string::npos)
      << out.text();
  EXPECT_EQ(out.text().find("setstringtofile"), std::string::npos) << out.text();
}

TEST_F(MacroTest, UnreadableFileIsNotOverwritten) {
  // Writable but not readable: only the kept mark stands between the end's
  // save and the macros the start could not read.
  writeFile(TavoliaMacroFile(), fileWith(3, "41"));
  std::filesystem::permissions(TavoliaMacroFile(), std::filesystem::perms::owner_write);
  // Root reads every file: the start and the end run as an ordinary user,
  // whose preferences are in the home handed over to that user.
  const std::string config = home_ + "/.config";
  EXPECT_EQ(testing::asOrdinaryUser(home_,
                                    [&] {
                                      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
                                      const std::string file = TavoliaMacroFile();
                                      if (file != config + "/Tavolia/Macro.txt") return "the macro file is " + file;
                                      TavoliaMacroStartUp();
                                      if (!TavoliaMacroFileKept) return std::string("the file was read");
                                      TavoliaMacroFinish();
                                      return std::string();
                                    }),
            "");
  std::filesystem::permissions(TavoliaMacroFile(), std::filesystem::perms::owner_all);
  EXPECT_EQ(readFile(TavoliaMacroFile()), fileWith(3, "41"));
}

// Keys of the macro menu from a start position: where the selection and
// the first shown macro end (41 list rows, rows 10 to 50).
struct MoveCase {
  const char* name;
  std::vector<int64_t> keys;
  int64_t current, top;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MacroMoveTest : public MacroTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MacroMoveTest, SelectionStaysInRange) {
  TavoliaMenuState = kTavoliaMacro;
  for (int64_t k : GetParam().keys) TavoliaMacroMenu(k);
  EXPECT_EQ(TavoliaMacroCurrent, GetParam().current);
  EXPECT_EQ(TavoliaMacroTop, GetParam().top);
  EXPECT_EQ(TavoliaMenuState, kTavoliaMacro);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MacroMoveTest,
    ::testing::Values(MoveCase{"EndThenDown", {5, 10}, 95, 55}, MoveCase{"BeginThenUp", {2, 11}, 1, 1},
                      MoveCase{"DownPastTheLastRow", std::vector<int64_t>(41, 10), 42, 2},
                      MoveCase{"PageDownTwice", {3, 3}, 83, 55}, MoveCase{"PageDownThenUp", {3, 18}, 1, 1},
                      MoveCase{"ScrollDownAndUp", {25, 25, 23}, 2, 2}, MoveCase{"ScrollUpAtTheTop", {23}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroTest, ListShowsKeysAndTextsWithTheSelectionInverse) {
  TavoliaMacros[1] = Text("\x01" "eins");
  TavoliaMacros[65] = Text("Hallo");
  TavoliaMacroCurrent = TavoliaMacroTop = 32;
  TavoliaMacroList();
  EXPECT_EQ(row(10).substr(0, 10), "Alt- :    ");
  EXPECT_TRUE(colour(1, 10) != colour(1, 11)) << "the selected row is inverse";
  EXPECT_EQ(row(43).substr(0, 14), "Alt-A: Hallo  ");

  TavoliaMacroCurrent = TavoliaMacroTop = 1;
  TavoliaMacroList();
  // Control codes show as their letters: the key Ctrl-A and the byte 1.
  EXPECT_EQ(row(10).substr(0, 14), "Alt-A: Aeins  ");
  EXPECT_EQ(row(11).substr(0, 8), "Alt-B:  ");
}

// A macro's row shows its codes as the document shows them: π and € at
// their codes, an escape (å, –, ½ have no code) as [hhhh] with its brackets
// in the control colour, never a character at another's code (⁷ for å, †
// for ½) nor '?'; its ESC and GS act on nothing.
TEST_F(MacroTest, ListShowsAMacrosCharactersAsTheDocumentShowsThem) {
  TavoliaMacros[65] = filestringtext("H\u00E5kan \u03C0 \u20AC \u2013 \u00BD!", true);
  TavoliaMacroCurrent = TavoliaMacroTop = 32;
  TavoliaMacroList();
  const std::string shown = "Alt-A: H[00E5]kan \xF0 \xA4 [2013] [00BD]!";
  EXPECT_EQ(row(43).substr(0, shown.size() + 2), shown + "  ");
  EXPECT_NE(colour(9, 43), colour(8, 43)) << "the escape's bracket";
  EXPECT_EQ(colour(10, 43), colour(8, 43));
  EXPECT_EQ(row(44).substr(0, 8), "Alt-B:  ");
}

TEST_F(MacroTest, DeleteOneAndAll) {
  TavoliaMacros.assign(96, Text("m"));
  TavoliaMenuState = kTavoliaMacro;
  TavoliaMacroCurrent = 4;
  TavoliaMacroMenu(127);
  EXPECT_TRUE(TavoliaMacros[4].empty());
  EXPECT_EQ(TavoliaMacros[3], Text("m"));
  TavoliaMacroMenu(24);
  EXPECT_EQ(TavoliaMacros, std::vector<Text>(96, Text()));
}

std::string repeated(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Every byte value, from 255 down, so that the line's first 70 are printable.
std::string everyByte() {
  std::string out;
  for (int b = 255; b >= 0; --b) out.push_back(static_cast<char>(b));
  return out;
}

// Return opens the selected macro's input line; the keys are queued first.
struct EditCase {
  const char* name;
  std::string before;
  std::string typed;  // keys, ending with Return or Esc
  std::string after;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class MacroEditTest : public MacroTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(MacroEditTest, InputLineReplacesOrKeeps) {
  TavoliaMenuState = kTavoliaMacro;
  TavoliaMacroCurrent = 2;
  TavoliaMacros[2] = Text(GetParam().before);
  t_KeyEventPostString(GetParam().typed);
  TavoliaMacroMenu(13);
  EXPECT_EQ(TavoliaMacros[2], Text(GetParam().after));
  EXPECT_FALSE(t_KeyEventPending) << "the input line took every key";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MacroEditTest,
    ::testing::Values(EditCase{"EmptyStaysEmpty", "", "\r", ""}, EditCase{"TypedText", "", "Gruß\r", "Gru\xDF"},
                      EditCase{"ClearedInputKeepsTheOld", "abc", "\x7F\x7F\x7F\r", "abc"},
                      EditCase{"EscKeeps", "abc", "xy\x1B", "abc"}, EditCase{"Appended", "ab", "c\r", "abc"},
                      EditCase{"EscapeKept", "a\x1B" "20AC\x1D", "\r", "a\x1B" "20AC\x1D"},
                      // Typed as the document holds them: € is code 164, … 191, – an escape.
                      EditCase{"TypedEuroIsItsCode", "", "€\r", "\xA4"},
                      EditCase{"TypedDashEscapedEllipsisItsCode", "", "–…\r", "\x1B" "2013\x1D\xBF"},
                      EditCase{"BackspaceTakesAWholeEscape", "a\x1B" "2013\x1D", "\x7F" "b\r", "ab"},
                      // Longer than the line's 70 characters: unedited, the macro stays whole;
                      // an edited piece is refused (the message takes the blank); emptied, the
                      // line takes a new macro.
                      EditCase{"LongMacroUnedited", std::string(153, 'x'), "\r", std::string(153, 'x')},
                      EditCase{"EscapeOverTheLinesEndUnedited", std::string(67, 'x') + "\x1B" "0416\x1D", "\r",
                               std::string(67, 'x') + "\x1B" "0416\x1D"},
                      EditCase{"TwentyEscapesUnedited", repeated("\x1B" "0416\x1D", 20), "\r",
                               repeated("\x1B" "0416\x1D", 20)},
                      EditCase{"EveryByteUnedited", everyByte(), "\r", everyByte()},
                      EditCase{"LongMacroEditedIsRefused", std::string(153, 'x'), "\x7F\r ", std::string(153, 'x')},
                      EditCase{"LongMacroEmptiedTakesANewOne", std::string(153, 'x'), "\x1A" "neu\r", "neu"}),
    [](const auto& info) { return std::string(info.param.name); });

// A macro from the file holding Return, Line feed and a dash (Zeile1 CR LF
// – b): edited in its input line, every character but the one meant stays,
// in the table and in the file written back.
TEST_F(MacroTest, AnEditNextToACrLfPairKeepsEveryOtherCharacter) {
  const std::string dash = "\x1B" "2013\x1D";
  struct Row {
    const char* what;
    std::string typed;
    std::string after;
    std::string hex;
  };
  const Row rows[] = {
      {"Backspace", "\x7F\r", "Zeile1\r\n" + dash, "5A65696C65310D0A1B323031331D"},
      {"Left, y", "\x08y\r", "Zeile1\r\n" + dash + "yb", "5A65696C65310D0A1B323031331D7962"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    writeFile(path("m.txt"), fileWith(2, "5A65696C65310D0A1B323031331D62"));
    ASSERT_TRUE(TavoliaMacroLoad(path("m.txt")));
    ASSERT_EQ(TavoliaMacros[2], Text("Zeile1\r\n" + dash + "b"));
    TavoliaMenuState = kTavoliaMacro;
    TavoliaMacroCurrent = 2;
    t_KeyEventPostString(r.typed);
    TavoliaMacroMenu(13);
    EXPECT_EQ(TavoliaMacros[2], Text(r.after));
    ASSERT_EQ(TavoliaMacroSave(path("m.txt")), 0);
    EXPECT_EQ(readFile(path("m.txt")), fileWith(2, r.hex));
  }
}

// Ring then a and AltGr+Shift+ß reach the key map as 176 and 166, a running
// program's codes: the macro's input line stores å and ¿ (as their escapes,
// the font drawing ⁷ and … at their numbers), AltGr+keypad 7 the ⁷ of its
// code 229; Macro.txt holds their bytes, and the macro types them back into
// the document as they are.
TEST_F(MacroTest, ALatin1KeyIsStoredAndReplayedAsItsCharacter) {
  const auto press = [](uint16_t keyCode, const std::string& chars, uint64_t mods) {
    PlatformKeyEvent key;
    key.keyCode = keyCode;
    key.characters = chars;
    key.modifierFlags = mods;
    t_KeyEventHandler(0, key);
  };
  press(0, "\u00E5", 0);
  press(27, "\u00BF", kModOption | kModShift);
  press(89, "7", kModOption);
  press(36, "\r", 0);
  TavoliaMenuState = kTavoliaMacro;
  TavoliaMacroCurrent = 2;
  TavoliaMacroMenu(13);
  const std::string stored = "\x1B" "00E5\x1D\x1B" "00BF\x1D\xE5";
  EXPECT_EQ(TavoliaMacros[2], Text(stored));
  ASSERT_EQ(TavoliaMacroSave(path("m.txt")), 0);
  EXPECT_EQ(readFile(path("m.txt")), fileWith(2, "1B303045351D1B303042461DE5"));

  // Played as the key loop plays a macro.
  TavoliaMenuState = kTavoliaEditing;
  setLines({""}, 120);
  t_KeyEventPostString(TavoliaFileString(TavoliaMacros[2]));
  for (t_Event e; t_TakeKeyEvent(&e);) TavoliaEditKey(e.Value);
  EXPECT_EQ(lines(), std::vector<std::string>{stored});
}

// The whole program: a Macro.txt from an earlier run is read at start-up.
class MacroRestartTest : public ProgramTest {
 protected:
  void prepareHome() override {
    ASSERT_TRUE(createpreferencesfolder("Tavolia"));
    writeFile(preferencesfolder() + "Macro.txt", fileWith(65, "48616C6C6F"));
  }
};

TEST_F(MacroRestartTest, CommandATypesTheMacroFromTheFile) {
  start();
  ASSERT_TRUE(keys({key("a", 0, kModCommand)}));
  EXPECT_EQ(screenRows(10, 10).substr(0, 6), "Hallo ");
}

// A macro longer than the input line, from the file of an earlier run:
// Return, and Return with no change, keep it whole in the table and in the
// file that the quit writes.
class LongMacroTest : public ProgramTest {
 protected:
  static std::string hex() { return repeated("78", 153); }
  void prepareHome() override {
    ASSERT_TRUE(createpreferencesfolder("Tavolia"));
    writeFile(preferencesfolder() + "Macro.txt", fileWith(1, hex()));
  }
};

TEST_F(LongMacroTest, ReturnWithNoChangeKeepsItWholeInTheFile) {
  start();
  ASSERT_TRUE(keys({code(28), ret(), ret(), esc()}));
  EXPECT_EQ(TavoliaMacros[1], Text(std::string(153, 'x')));
  ASSERT_TRUE(endProgramThread(hb_));
  EXPECT_EQ(readFile(preferencesfolder() + "Macro.txt"), fileWith(1, hex()));
}

}  // namespace
}  // namespace tav
