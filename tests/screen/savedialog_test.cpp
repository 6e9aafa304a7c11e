// The name box and the save dialog on the headless desktop: typing a name,
// browsing with Option, copying the selected name, Esc, and the result.
#include "screen/savedialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>

#include "platform/platform.h"
#include "screen/catalog.h"
#include "screen/events.h"
#include "screen/filebrowser.h"
#include "screen/lineinput.h"
#include "screen/menuitems.h"
#include "tests/screen/catalog_fixture.h"
#include "tests/screen/textwindow_fixture.h"
#include "tools/strings.h"

namespace tav {
namespace {

using testing::TempHome;

class SaveDialogTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    home_ = std::make_unique<TempHome>();
  }
  void TearDown() override {
    home_.reset();
    TextWindowTest::TearDown();
  }
  // Waits until the message of a refused cut name stands in its box, or
  // the dialog has ended without it, whichever comes first: a dialog that
  // takes the edited name fails at once instead of after the guard. True
  // for the message.
  template <typename T>
  bool refusalShown(testing::ProgramThread<T>& dialog) {
    const auto shown = [this] { return rowText(13).find("als das Feld") != std::string::npos; };
    waitFor([&] { return shown() || dialog.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return shown();
  }
  // Keys with Option (AltGr) held.
  void optionKey(uint16_t keyCode) { key("", keyCode, kModOption); }
  void down() { key("", 125); }
  void optionDown() { optionKey(125); }

  std::string save(const std::string& name = "neu.txt") {
    const std::string folder = home_->folder();
    auto done = start([=] { return f_SaveDialog(0, folder, "Sichern", "Name:", name, 5, 13, 60, false); });
    return finish(done);
  }

  std::unique_ptr<TempHome> home_;
};

TEST_F(SaveDialogTest, NameBoxLayoutAndEditing) {
  type("ab");
  ret();
  auto done = start([] { return f_NameDialog(0, "Dateiname:", "x", 20, 60, false); });
  EXPECT_EQ(finish(done), "xab");
  // the box is cleared again
  for (int64_t r = 20; r <= 22; ++r) EXPECT_EQ(rowText(r), "") << r;

  f_NameDialog(0, "Dateiname:", "Brief", 20, 60, true);
  // edges in columns 31 and 90, the label from column 32, the field two
  // blank columns after it (column 32 + 10 + 2 = 44)
  EXPECT_EQ(cells(21, 32, 43), "Dateiname:  ");
  EXPECT_EQ(cells(21, 44, 48), "Brief");
  EXPECT_EQ(cell(31, 21), 139);
  EXPECT_EQ(cell(90, 21), 138);
  EXPECT_EQ(cell(50, 20), 140);
  EXPECT_EQ(cell(50, 22), 141);
  EXPECT_EQ(t_InputGetMaxCharacters(0), 60 - 10 - 5);
}

TEST_F(SaveDialogTest, LongLabelIsCut) {
  f_NameDialog(0, "Ein sehr langer Hinweistext", "", 20, 40, true);
  // 40 columns: at most 14 characters of the label, the field after two blanks
  EXPECT_EQ(cells(21, 42, 57), "Ein sehr lange  ");
  EXPECT_EQ(t_InputGetMaxCharacters(0), 40 - 14 - 5);
  EXPECT_EQ(record().InputHpos, 42 + 14 + 2);
}

TEST_F(SaveDialogTest, EscEmptiesTheName) {
  type("zz");
  esc();
  auto done = start([] { return f_NameDialog(0, "Name:", "alt", 20, 60, false); });
  EXPECT_EQ(finish(done), "");
  ret();
  auto empty = start([] { return f_NameDialog(0, "Name:", "", 20, 60, false); });
  EXPECT_EQ(finish(empty), "");
}

// A name comes back exactly as it was given, so that a name read from the
// disk names the same file again: no compatibility or canonical mapping,
// and characters beyond the screen's set travel as escapes.
TEST_F(SaveDialogTest, NamesComeBackAsGiven) {
  const char* const names[] = {
      "A\xCC\x8A",                          // A + combining ring
      "Notiz\xE2\x80\xA6\xEF\xAC\x81x.txt",  // … and the ligature fi
      "a\xC2\xA4\xE2\x82\xAC\xEF\xAC\x80\xC2\xBD" "b.txt",  // ¤ € ff ½
      "80m\xC2\xB2.txt",                    // ²
      "\xEF\xBC\xA1",                       // a full-width A
      "5\xE2\x82\xAC",                      // €
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ret();
    auto done = start([&] { return f_NameDialog(0, "Name:", name, 20, 60, false); });
    EXPECT_EQ(finish(done), name);
  }
  // A line feed stays a line feed, also in a name that was edited.
  type("s");
  ret();
  auto edited = start([] { return f_NameDialog(0, "Name:", "zeile\nzwei.txt", 20, 60, false); });
  EXPECT_EQ(finish(edited), "zeile\nzwei.txts");
  // a decomposed letter keeps its two characters: the letter, then the
  // escape of the combining ring
  f_NameDialog(0, "Name:", "A\xCC\x8A", 20, 60, true);
  EXPECT_EQ(cell(39, 21), 'A');
  EXPECT_EQ(t_InputGetString(0), t_InputEscapeText("A\xCC\x8A"));
}

// A name longer than the field shows cut. Return on it unedited gives the
// whole name, so that it names the same file again; a cut name that was
// edited would name another one, so it is refused with a message and the
// result is empty, as after Esc. A name typed into the emptied field, and
// one that fits and is edited, are taken as they are.
TEST_F(SaveDialogTest, ANameLongerThanTheFieldIsNeverCut) {
  // 60 columns and "Name:": a field of 50 characters; an escape takes six.
  const std::string cyrillic = "Отчёт за январь 2025 года отдел продаж.txt";            // 42 characters
  const std::string german = "Eine Sitzung über Zuständigkeiten für Bürgerbüros und Straßenämter.txt";  // 70
  const std::string fits(50, 'a'), past(51, 'a');
  struct Row {
    const char* what;
    std::string name;
    std::function<void()> keys;  // before Return
    std::string result;          // "" and refused: the message comes first
    bool refused;
  };
  const auto backspaces = [this](int n) {
    return [this, n] {
      for (int i = 0; i < n; ++i) key("\x7f", 51);
    };
  };
  const auto none = [] {};
  const std::vector<Row> rows = {
      {"cyrillic unedited", cyrillic, none, cyrillic, false},
      {"german unedited", german, none, german, false},
      {"cursor moved only", cyrillic, [this] { key("", 123), key("", 115); }, cyrillic, false},
      {"one past the field unedited", past, none, past, false},
      {"cyrillic edited", cyrillic, [this] { key("", 123), key("\x7f", 51); }, "", true},
      {"german edited", german, backspaces(1), "", true},
      {"one past the field edited", past, backspaces(1), "", true},
      {"at the field's length edited", fits, backspaces(1), std::string(49, 'a'), false},
      {"emptied and typed anew", german, [this] { ctrl('z'), type("neu.txt"); }, "neu.txt", false},
      {"emptied by backspaces and typed anew", past,
       [this, backspaces] { backspaces(50)(), type("neu.txt"); }, "neu.txt", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.keys();
    ret();
    auto done = start([&] { return f_NameDialog(0, "Name:", r.name, 20, 60, false); });
    if (r.refused) {
      ASSERT_TRUE(refusalShown(done));
      type(" ");
    }
    EXPECT_EQ(finish(done), r.result);
    for (int64_t row = 12; row <= 22; ++row) EXPECT_EQ(rowText(row), "") << row;
    // The same in the save dialog, with the folder in front.
    r.keys();
    ret();
    auto saved = start([&] { return f_SaveDialog(0, home_->folder(), "Sichern", "Name:", r.name, 5, 13, 60, false); });
    if (r.refused) {
      ASSERT_TRUE(refusalShown(saved));
      type(" ");
    }
    EXPECT_EQ(finish(saved), r.result.empty() ? "" : home_->folder() + r.result);
  }
  // Esc still cancels.
  esc();
  auto cancelled = start([&] { return f_NameDialog(0, "Name:", german, 20, 60, false); });
  EXPECT_EQ(finish(cancelled), "");
}

// Option with forward delete copies an entry's name into the field, cut
// where it must be: unedited it stands for the whole name, edited it is
// refused.
TEST_F(SaveDialogTest, ACopiedEntryNameLongerThanTheFieldIsNeverCut) {
  const std::string folder = home_->root() + "Lang/";
  const std::string name = "Отчёт за январь 2025 года отдел продаж.txt";
  std::filesystem::create_directories(folder);
  testing::writeFile(folder + name, 3);
  CaptureOutput quiet;  // the listing names the characters the font lacks
  auto save = [&] { return start([&] { return f_SaveDialog(0, folder, "Sichern", "Name:", "x", 5, 13, 60, false); }); };
  optionKey(117);
  ret();
  auto whole = save();
  EXPECT_EQ(finish(whole), folder + name);
  optionKey(117);
  key("\x7f", 51);
  ret();
  auto edited = save();
  ASSERT_TRUE(refusalShown(edited));
  type(" ");
  EXPECT_EQ(finish(edited), "");
}

TEST_F(SaveDialogTest, TypedNameInTheListedFolder) {
  type("Brief.txt");
  ret();
  EXPECT_EQ(save(""), home_->folder() + "Brief.txt");
  // both boxes are gone
  for (int64_t r = 5; r <= 20; ++r) EXPECT_EQ(rowText(r), "") << r;
}

// Ring then a and AltGr+Shift+ß give a running program the key map's 176
// and 166; the name gets the characters typed.
TEST_F(SaveDialogTest, TypedLatin1CharactersNameTheFileAsThemselves) {
  type("H");
  key("\u00E5", 0);
  type("kan");
  key("\u00BF", 27, kModOption | kModShift);
  ret();
  EXPECT_EQ(save(""), home_->folder() + "H\u00E5kan\u00BF");
}

TEST_F(SaveDialogTest, WithoutADesktopFolderTheNameLandsInTheHomeFolder) {
  // A fresh account: the listed Desktop folder is not there. Neither an
  // empty start folder nor a missing one may give a name without a folder.
  std::filesystem::remove_all(home_->root() + "Schreibtisch");
  for (const std::string& start : {std::string(), home_->root() + "Schreibtisch/"}) {
    SCOPED_TRACE(start);
    type("Brief.txt");
    ret();
    auto done = this->start([&] { return f_SaveDialog(0, start, "Sichern", "Name:", "", 5, 13, 60, false); });
    EXPECT_EQ(finish(done), home_->root() + "Brief.txt");
  }
}

TEST_F(SaveDialogTest, LayoutOfBothBoxes) {
  f_SaveDialog(0, home_->folder(), "Sichern", "Name:", "neu.txt", 5, 13, 60, true);
  EXPECT_EQ(f_CatFrameTop, 5);
  EXPECT_EQ(f_CatFrameBottom, 20);
  EXPECT_EQ(f_CatVisibleRows, 10);
  EXPECT_EQ(f_CatCount, 5);
  EXPECT_EQ(cells(19, 32, 44), "Name:  neu.tx");
  EXPECT_NE(rowText(7).find(" 5 Objekte "), std::string::npos);
  // the browser's bottom edge, drawn last, is the name box's top edge
  EXPECT_EQ(cell(50, 18), 140);
}

TEST_F(SaveDialogTest, OptionBrowsesPlainKeysEdit) {
  // Option with End and the right arrow: into "sub" (the last entry)
  optionKey(119);  // Option-End
  optionKey(124);  // Option-right: open the folder
  type("x");
  key("", 123);    // left arrow without Option: moves in the name
  type("y");
  ret();
  EXPECT_EQ(save("a"), home_->folder() + "sub/ayx");
}

TEST_F(SaveDialogTest, OptionForwardDeleteCopiesTheSelectedName) {
  optionKey(117);  // Option + forward delete
  ret();
  EXPECT_EQ(save("weg"), home_->folder() + TempHome::kUmlaut);

  // the name is copied exactly as the folder holds it, to save over that file
  optionDown();
  optionKey(117);
  ret();
  EXPECT_EQ(save("weg"), home_->folder() + TempHome::kDecomposed);

  // forward delete without Option deletes behind the cursor
  key("", 115);  // Home
  key("", 117);
  ret();
  EXPECT_EQ(save("abc"), home_->folder() + "bc");

  // a folder's name is copied as well
  optionKey(119);
  optionKey(117);
  ret();
  EXPECT_EQ(save("x"), home_->folder() + "sub");
}

TEST_F(SaveDialogTest, EmptyFolderAndEsc) {
  // with an empty catalog the copied name is empty, and so is the result
  const std::string empty = home_->root() + "Musik/";
  optionKey(117);
  ret();
  auto done = start([&] { return f_SaveDialog(0, empty, "Sichern", "Name:", "x", 5, 13, 60, false); });
  EXPECT_EQ(finish(done), "");

  type("abc");
  esc();
  EXPECT_EQ(save(), "");
}

TEST_F(SaveDialogTest, HandedOverDocumentChoosesTheFolder) {
  {
    CaptureOutput quiet;
    t_PostEventFile(home_->folder() + "sub/inner.txt", 0);
  }
  settle();
  auto done = start([&] {
    return f_SaveDialog(0, home_->desktop(), "Sichern", "Name:", "neu.txt", 5, 13, 60, false);
  });
  // the key comes once the document has moved the browser
  ASSERT_TRUE(waitFor([] { return t_EventFileQueueLength() == 0; }));
  ret();
  EXPECT_EQ(finish(done), home_->folder() + "sub/neu.txt");
}

TEST_F(SaveDialogTest, ProgramSuppliedRowsStayInsideTheWindow) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  CaptureOutput quiet;
  for (int64_t top : {kMin, int64_t{-3}, int64_t{0}, int64_t{49}, kMax}) {
    for (int64_t rows : {kMin, int64_t{0}, int64_t{13}, kMax}) {
      EXPECT_EQ(f_SaveDialog(0, home_->folder(), "Sichern", "Name:", "x", top, rows, 60, true), "");
      EXPECT_GE(f_CatFrameTop, 1);
      EXPECT_LE(f_CatFrameBottom, 50);
      f_SaveDialogKey(0, 'a');
      f_SaveDialogKey(0, 10);
    }
    EXPECT_EQ(f_NameDialog(0, "Name:", "x", top, kMin, true), "");
  }
}

TEST_F(SaveDialogTest, KeyResults) {
  f_SaveDialog(0, home_->folder(), "Sichern", "Name:", "", 5, 13, 60, true);
  struct Row {
    int64_t code;
    int64_t result;
  };
  // without Option (the current key event has none)
  for (const Row& r : {Row{0, 0}, Row{'q', 'q'}, Row{10, 10}, Row{7, 7}, Row{13, 13}, Row{27, 27}})
    EXPECT_EQ(f_SaveDialogKey(0, r.code), r.result) << r.code;
  EXPECT_EQ(f_CatSelected, 0);
}

// A dialog ends on a run's Stop or Reset and on the desktop's quit as Esc
// ends it, whatever it holds, and leaves the choice or the request for the
// run loop or the key loop; one that comes while it waits wakes it.
TEST_F(SaveDialogTest, ARunsStopOrResetOrTheDesktopsQuitEndsEachDialogAsEsc) {
  const std::string folder = home_->folder();
  struct Dialog {
    const char* name;
    std::function<std::string()> show;
    const char* drawn;  // a text the dialog shows once it waits
  };
  const std::vector<Dialog> dialogs = {
      {"open", [=] { return f_OpenDialog(0, folder, "Öffnen", "", 5, 10, 60, false, false); }, " Objekte"},
      {"save", [=] { return f_SaveDialog(0, folder, "Sichern", "Name:", "neu.txt", 5, 13, 60, false); },
       " Objekte"},
      {"name", [] { return f_NameDialog(0, "Dateiname:", "neu.txt", 20, 60, false); }, "Dateiname:"},
  };
  struct Interrupt {
    const char* name;
    std::function<void()> post;
    std::function<bool()> left;  // the choice or request is still there
    std::function<void()> take;
  };
  auto choose = [](const char* item) {
    t_MenuEvent choice;
    choice.Kind = 3;
    choice.MenuTitle = t_ExecutionMenuTitle;
    choice.ItemTitle = item;
    return choice;
  };
  const std::vector<Interrupt> interrupts = {
      {"Stop", [&] { ASSERT_TRUE(t_AppendExecutionEvent(choose("Stop"))); }, t_RunInterruptWaiting,
       t_ExecutionMenuClose},
      {"Reset", [&] { ASSERT_TRUE(t_AppendExecutionEvent(choose("Reset"))); }, t_RunInterruptWaiting,
       t_ExecutionMenuClose},
      {"quit", t_PostQuitRequest, [] { return t_QuitRequestPending.load(); },
       [] {
         t_TakeQuitRequest();
         t_ExecutionMenuClose();
       }},
  };
  for (const Interrupt& interrupt : interrupts) {
    for (const Dialog& dialog : dialogs) {
      SCOPED_TRACE(std::string(dialog.name) + " " + interrupt.name);
      t_ExecutionMenuOpen();
      auto done = start(dialog.show);
      ASSERT_TRUE(waitFor([&] { return t_GetScreen(0, "\n").find(dialog.drawn) != std::string::npos; }));
      interrupt.post();
      // Woken by the choice, the dialog ends at once; a busy machine is
      // given a few seconds, and one dialog deaf to the choice ends the
      // test, which would otherwise wait out the bound for each.
      ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the dialog is deaf to it";
      EXPECT_EQ(finish(done), "");
      EXPECT_EQ(t_GetScreen(0, "\n").find(dialog.drawn), std::string::npos);
      EXPECT_TRUE(interrupt.left());
      interrupt.take();
      EXPECT_FALSE(interrupt.left());
    }
  }
}

}  // namespace
}  // namespace tav
