// The word processor end to end: the real program thread on the headless
// desktop, keys typed as scripts, window 0 compared with golden screens.
#include "program_fixture.h"
#include "wordprocessor/display.h"
#include "wordprocessor/document.h"
#include "wordprocessor/state.h"

namespace tav {
namespace {

TEST_F(ProgramTest, StartsWithTheTitleScreenAndAnyKeyOpensAnEmptyDocument) {
  expectGolden("start.txt", screenRows(1, 50));
  // The prompt keeps its trailing blank: the cursor waits behind it.
  const std::string prompt = "Bitte irgendeine Taste drücken ";
  EXPECT_NE(t_GetScreen(0, "\n").find(prompt + " "), std::string::npos);
  EXPECT_EQ(t_WindowTitle(0), "Tavolia © 2026 Tavolia-Team");
  start();
  expectGolden("empty_document.txt", screenRows(1, 50));
  // The status row is inverse in colour 5 on white.
  t_Window w;
  {
    t_VideoGuard g(t_VideoLock);
    w = t_WindowTable[0];
  }
  EXPECT_EQ(t_CellColor(w, 1, 1), 0xF5);
  EXPECT_EQ(t_CellColor(w, 5, 10), 0x0F);  // (the cursor stands inverse in column 1)
  EXPECT_EQ(t_CellColor(w, 1, 9), 0xF5);  // the ruler row
}

TEST_F(ProgramTest, TypingWrapsAtTheWidthWithoutALineEnd) {
  start();
  ASSERT_TRUE(keys(std::string(130, 'x')));
  ASSERT_TRUE(keys({ret()}));
  ASSERT_TRUE(keys("Grüße"));
  expectGolden("typing_wrap.txt", screenRows(1, 50));
  EXPECT_EQ(TavoliaDocumentString(), std::string(130, 'x') + "\rGr\u00fc\u00dfe");
  EXPECT_TRUE(TavoliaModified);
}

TEST_F(ProgramTest, EscCyclesTheHeaderThroughTwoOneAndNoRows) {
  start();
  ASSERT_TRUE(keys("Hallo"));
  const std::vector<std::pair<int64_t, std::string>> cycle = {
      {2, "header_two.txt"}, {1, "header_one.txt"}, {0, "header_none.txt"}, {9, "header_nine.txt"}};
  for (const auto& [rows, golden] : cycle) {
    ASSERT_TRUE(keys({esc()}));
    EXPECT_EQ(TavoliaHeaderRows, rows);
    expectGolden(golden, screenRows(1, 12));
  }
}

TEST_F(ProgramTest, CharacterByCodeInsertAndOverwrite) {
  start();
  ASSERT_TRUE(keys({code(30), code('6'), code('5'), code('x')}));  // A, the x used up
  ASSERT_TRUE(keys({code(30), code('2'), code('5'), code('6')}));  // nothing
  ASSERT_TRUE(keys("bc"));
  ASSERT_TRUE(keys({ctrl('a'), code(31), key("Z")}));  // overwrite the A
  EXPECT_EQ(screenRows(10, 10), "Zbc" + std::string(116, ' ') + "<\n");
  EXPECT_EQ(screenRows(1, 1).substr(0, 7), "      :");  // no insert mark, modified
  ASSERT_TRUE(keys({code(31), key("y")}));
  EXPECT_EQ(screenRows(10, 10).substr(0, 4), "Zybc");
}

TEST_F(ProgramTest, ALineCopiedAndPastedThroughTheClipboard) {
  start();
  ASSERT_TRUE(keys({text("eins")[0], text("eins")[1], text("eins")[2], text("eins")[3], ret()}));
  ASSERT_TRUE(keys("zwei"));
  // Shift-click on line 1, column 1 selects from there to the cursor.
  PlatformMouseEvent click;
  click.pressedButtons = 1;
  click.modifierFlags = kModShift;
  click.x = 8 + 3;                  // border, then the first cell
  click.y = 50 * 16 + 8 - 9 * 16 - 5;  // row 10, y upward from the bottom
  hb_->injectMouse(0, click);
  hb_->runOnMain([] {});  // the click is in the queue
  ASSERT_TRUE(hb_->waitUntil(caughtUp));
  ASSERT_TRUE(TavoliaHasSelection());
  ASSERT_TRUE(keys({ctrl('l')}));
  EXPECT_EQ(hb_->clipboardText(), "eins\nzwei\n");  // the cursor stood on zwei's paragraph end
  hb_->clipboardSetText("drei\r");
  ASSERT_TRUE(keys({ctrl('e'), ret(), ctrl('v')}));
  EXPECT_EQ(screenRows(10, 13), "eins" + std::string(115, ' ') + "<\n" + "zwei" + std::string(115, ' ') + "<\n" +
                                    "drei" + std::string(115, ' ') + "<\n" + std::string(119, ' ') + "<\n");
}

TEST_F(ProgramTest, ACommandKeyTypesItsMacro) {
  start();
  TavoliaMacros[65] = Text("Hallo\r");
  ASSERT_TRUE(keys({key("a", 0, kModCommand)}));
  ASSERT_TRUE(keys("!"));
  EXPECT_EQ(TavoliaDocumentString(), "Hallo\r!");
}

TEST_F(ProgramTest, AMenuKeyOpensTheMenuAndEscClosesIt) {
  start();
  ASSERT_TRUE(keys({ctrl('z')}));
  EXPECT_EQ(screenRows(1, 3).substr(0, 3), " ^Z");
  ASSERT_TRUE(keys({key("q")}));  // not a command yet: the menu stays open
  EXPECT_EQ(TavoliaMenuState, 3);
  ASSERT_TRUE(keys({esc()}));
  EXPECT_EQ(TavoliaMenuState, 0);
  expectGolden("empty_document.txt", screenRows(1, 50));
}

TEST_F(ProgramTest, AScriptThatRunsDryFailsInsteadOfHanging) {
  start();
  // ^^ waits for up to three digits; one digit leaves the program waiting.
  EXPECT_FALSE(keys({code(30), code('6')}, 500));
  ASSERT_TRUE(keys({code('5'), code('x')}));
  EXPECT_EQ(TavoliaDocumentString(), "A");
}

class TallScreenTest : public ProgramTest {
  double screenHeight() const override { return 1600; }
};

TEST_F(TallScreenTest, HasEightyRowsAndMovesThroughALongDocument) {
  start();
  std::string lines;
  for (int i = 1; i <= 80; ++i) lines += std::to_string(i) + "\r";
  hb_->clipboardSetText(lines);
  ASSERT_TRUE(keys({ctrl('v')}));
  EXPECT_EQ(TavoliaScreenRows, 80);
  EXPECT_EQ(TavoliaTopLine, 81 - 71 + 1);
  ASSERT_TRUE(keys({ctrl('b')}));
  expectGolden("tall_top.txt", screenRows(1, 80));
}

}  // namespace
}  // namespace tav
