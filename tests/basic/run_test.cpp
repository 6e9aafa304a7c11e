// Corvanic programs compiled, assembled and run on the 65VU24 through the
// runtime library, their screens compared with the expected lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

class Runs65 : public BasicRunTest {};

// An empty program ends with the runtime's prompt on the first row and
// takes the queued key.
TEST_F(Runs65, EmptyProgramEndsWithThePrompt) {
  const BasicRun r = compileAndRun({"PROGRAM EMPTY", "BEGIN", "END"}, 2);
  ASSERT_TRUE(r.Compiled) << r.Listing;
  ASSERT_TRUE(r.Assembled) << r.AssemblyReport;
  EXPECT_TRUE(r.Ran);
  ASSERT_EQ(r.Screen.size(), 1u);
  EXPECT_EQ(r.Screen[0].rfind(kRunEndPrompt, 0), 0u) << r.Screen[0];
  EXPECT_TRUE(r.Lines.empty());
  EXPECT_GT(r.Instructions, 0);
}

}  // namespace
}  // namespace tav
