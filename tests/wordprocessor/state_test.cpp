// The word processor's reset, checked over its whole state list: the word
// processor resets its state at every start, so a global the reset missed
// would carry the last session's value into the next.
#include <gtest/gtest.h>

#include "tests/modulestate_check.h"
#include "wordprocessor/state.h"

namespace tav {
namespace {

TEST(TavoliaStateTest, ResetRestoresEveryGlobal) { TAV_EXPECT_RESET_COMPLETE(TAVOLIA_STATE, TavoliaResetState()); }

TEST(TavoliaStateTest, ResetGivesAnEmptyDocumentOfOneLine) {
  TavoliaLines.assign(5, Text("x"));
  TavoliaLineCount = 4;
  TavoliaResetState();
  ASSERT_EQ(TavoliaLines.size(), 2u);
  EXPECT_TRUE(TavoliaLines[0].empty());
  EXPECT_TRUE(TavoliaLines[1].empty());
  EXPECT_EQ(TavoliaLineCount, 1);
  EXPECT_EQ(TavoliaMacros.size(), 96u);
  EXPECT_EQ(TavoliaOffOnNames[1], "ein");
}

}  // namespace
}  // namespace tav
