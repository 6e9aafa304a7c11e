// The help rows of the six menu states with the option values that the
// status line writes into them, wide (120 columns) and narrow (80 columns).
#include "editor_fixture.h"
#include "golden.h"
#include "wordprocessor/helprows.h"
#include "wordprocessor/menus.h"
#include "wordprocessor/statusline.h"

namespace tav {
namespace {

class HelpRowsTest : public EditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HelpRowsTest, EveryMenuStatesRowsWithTheirValues) {
  t_WideMode = GetParam();
  setLines({"abc", "defg"}, 120);
  TavoliaFolder = "/home/anna/Texte/";
  TavoliaFileName = "Brief.txt";
  TavoliaSelBeginLine = 1;
  TavoliaSelBeginColumn = 2;
  TavoliaSelEndLine = 2;
  TavoliaSelEndColumn = 3;
  TavoliaMarkers[3] = 40;
  TavoliaSearchText = Text("Gr\xFC\xDF" "e");
  TavoliaReplaceText = Text("Hallo");
  std::string all;
  for (int64_t state = 0; state <= 5; ++state) {
    if (state == 0) {
      TavoliaMenuState = 0;
      TavoliaHelpMain();
      TavoliaStatusLine();
    } else {
      TavoliaEnterMenu(state);
    }
    all += "== menu state " + std::to_string(state) + "\n" + screenRows(1, 9);
  }
  expectGolden(GetParam() ? "help_wide.txt" : "help_narrow.txt", all);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HelpRowsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

TEST_F(EditorTest, AHelpRowOfExactlyTheWidthLeavesNoEmptyRow) {
  t_CursorHome(0);
  TavoliaHelpLine(std::string(120, 'a'));
  EXPECT_EQ(t_Vpos(0), 2);
  EXPECT_EQ(t_Hpos(0), 1);
  TavoliaHelpLine("b");
  EXPECT_EQ(row(2).substr(0, 2), "b ");
  EXPECT_EQ(t_Vpos(0), 3);
}

TEST_F(EditorTest, LongFolderNamesAreCutWithAMark) {
  setLines({""}, 120);
  TavoliaFolder = "/" + std::string(130, 'd');
  TavoliaEnterMenu(kTavoliaAblage);
  EXPECT_EQ(row(2), "/" + std::string(118, 'd') + "\xBF");
}

// A name's characters show at the codes the screen draws them at; one the
// font cannot draw (å ¿, ∂) as the mark of a missing character, never as
// the glyph of its number (⁷ for å).
TEST_F(EditorTest, TheStatusRowShowsANamesCharactersAsTheScreenDrawsThem) {
  setLines({""}, 120);
  TavoliaFileName = "H\u00E5kan\u00BF \u2202 \u00E4\u20AC.txt";
  TavoliaStatusLine();
  EXPECT_EQ(row(1).substr(7, 19), "H\x7Fkan\x7F \x7F \xE4\xA4.txt    ");
}

}  // namespace
}  // namespace tav
