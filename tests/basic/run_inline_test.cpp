// INLINE assembler through the word processor's compile road, with the
// optimizer off and on: the person's own lines do what they say. Each
// program leans on what one of the optimizer's rules takes to be read by
// nobody after the compiler's own lines: A after a store of zero, Y after a
// word load, the value an increment left, R0 after a store or a compare;
// and each reads a register that the statement just before it left.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "run_harness.h"

namespace tav {
namespace {

struct InlineRow {
  std::string Name;
  int64_t Target;
  std::vector<std::string> Lines;
  std::vector<std::string> Shown;
};

const std::vector<InlineRow>& table() {
  static const std::vector<InlineRow> rows = {
      {"StoresAWhoseZeroTwice", 2,
       {"PROGRAM P", "BYTE B,C", "BEGIN", "B=7", "C=9", "INLINE LDA #0", "INLINE STA VAR+0", "INLINE STA VAR+1",
        "PRINT B;\" \";C", "END"},
       {"0 0"}},
      {"StoresTheHighByteOfAWord", 2,
       {"PROGRAM P", "BYTE B,C", "BEGIN", "INLINE LDI #300", "INLINE STA VAR+0", "INLINE TYA", "INLINE STA VAR+1",
        "PRINT B;\" \";C", "END"},
       {"44 1"}},
      {"StoresTheSumTwice", 2,
       {"PROGRAM P", "INTEGER I,J", "BEGIN", "I=5", "INLINE LDI VAR+0", "INLINE JSR PUSH.INTEGER", "INLINE LDI #1",
        "INLINE JSR ADD.INTEGER", "INLINE STI VAR+0", "INLINE STI VAR+2", "PRINT I;\" \";J", "END"},
       {"6 6"}},
      {"AddsToR0AfterItsStore", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=5", "INLINE MOVE.W VAR+0,R0", "INLINE MOVE.W R0,VAR+2",
        "INLINE ADD.W #1,R0", "INLINE MOVE.W R0,VAR+4", "PRINT I;\" \";J;\" \";K", "END"},
       {"5 5 6"}},
      {"StoresR0AfterItsCompare", 3,
       {"PROGRAM P", "INTEGER I,J", "BEGIN", "I=5", "INLINE MOVE.W VAR+0,R0", "INLINE CMP.W #7,R0",
        "INLINE MOVE.W R0,VAR+2", "PRINT I;\" \";J", "END"},
       {"5 5"}},
      // A function's RESULT marks its place in the lines until the END
      // settles them and takes the mark out: the INLINE lines behind it
      // are still the ones left as written (R0 is the value RESULT left).
      {"AddsToR0AfterItsStoreInAFunction", 3,
       {"PROGRAM P", "INTEGER I,J,K", "INTEGER X", "FUNCTION F(N:INTEGER):INTEGER", "BEGIN", "RESULT N",
        "INLINE MOVE.W R0,VAR+2", "INLINE ADD.W #1,R0", "INLINE MOVE.W R0,VAR+4", "END",
        "BEGIN", "I=5", "X=F(3)", "PRINT I;\" \";J;\" \";K", "END"},
       {"5 3 4"}},
      // The statement just before an INLINE line: the register its last
      // line left is the one the person's line reads, so no rule drops,
      // moves or changes that load or store.
      {"StoresTheZeroJustLoaded", 2,
       {"PROGRAM P", "BYTE B,C,D", "BEGIN", "C=5", "B=0", "INLINE STA VAR+1", "PRINT B;\" \";C", "END"},
       {"0 0"}},
      {"StoresTheIncrementedByte", 2,
       {"PROGRAM P", "BYTE B,C,D", "BEGIN", "B=3", "B=B+1", "INLINE STA VAR+2", "PRINT B;\" \";D", "END"},
       {"4 4"}},
      {"StoresTheComparison", 2,
       {"PROGRAM P", "BYTE B,C,D", "BEGIN", "B=3", "IF B=3", "INLINE STA VAR+2", "ENDIF", "PRINT D", "END"},
       {"1"}},
      {"StoresTheConstantJustStored", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=7", "INLINE MOVE.W R0,VAR+2", "PRINT I;\" \";J", "END"},
       {"7 7"}},
      {"StoresTheCopiedValue", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=3", "J=I", "INLINE MOVE.W R0,VAR+4",
        "PRINT I;\" \";J;\" \";K", "END"},
       {"3 3 3"}},
      {"StoresTheIncrementedWord", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=3", "I=I+1", "INLINE MOVE.W R0,VAR+4", "PRINT I;\" \";K", "END"},
       {"4 4"}},
      {"StoresTheZeroJustStored", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "J=5", "I=0", "INLINE MOVE.W R0,VAR+2", "PRINT I;\" \";J", "END"},
       {"0 0"}},
      {"StoresTheCopyBetweenInlineLines", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=3", "INLINE MOVE.W #0,R0", "J=I", "INLINE MOVE.W R0,VAR+4",
        "PRINT I;\" \";J;\" \";K", "END"},
       {"3 3 3"}},
  };
  return rows;
}

using InlineRun = std::tuple<std::size_t, const char*>;

class InlineRuns : public BasicRunTest, public ::testing::WithParamInterface<InlineRun> {};

TEST_P(InlineRuns, PrintWhatTheirLinesSay) {
  const auto& [index, optimize] = GetParam();
  const InlineRow& row = table()[index];
  expectRunShows(optimize, row.Lines, row.Target, row.Shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, InlineRuns,
                         ::testing::Combine(::testing::Range<std::size_t>(0, table().size()),
                                            ::testing::Values("@OPTIMIZEOFF", "@OPTIMIZEON")),
                         [](const auto& info) {
                           const InlineRow& row = table()[std::get<0>(info.param)];
                           return row.Name + (std::string(std::get<1>(info.param)) == "@OPTIMIZEOFF" ? "_Off" : "_On") +
                                  (row.Target == 3 ? "_QZ64" : "_VU24");
                         });

}  // namespace
}  // namespace tav
