// INLINE assembler through the word processor's compile road, with the
// optimizer off and on: the person's own lines do what they say. Each
// program leans on what one of the optimizer's rules takes to be read by
// nobody after the compiler's own lines: A after a store of zero, Y after a
// word load, the value an increment left, R0 after a store or a compare;
// and each reads a register that the statement just before it left.
#include <gtest/gtest.h>

#include <ostream>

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
      {"StoresTheSumsFirstOperand", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=5", "J=7", "I=I+J", "INLINE MOVE.W R1,VAR+4",
        "PRINT I;\" \";J;\" \";K", "END"},
       {"12 7 5"}},
      {"StoresTheDifferencesSecondOperand", 3,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=9", "J=7", "I=I-J", "INLINE MOVE.W R1,VAR+4",
        "PRINT I;\" \";J;\" \";K", "END"},
       {"2 7 7"}},
      // The statement before the INLINE line leaves every register and
      // flag anew, so the one before it is optimized: X, Y and the status
      // the INLINE lines find are still those the sum left.
      {"StoresXAndYAfterTheSum", 2,
       {"PROGRAM P", "INTEGER I,J,K", "BYTE B,C", "BEGIN", "I=5", "J=I+1", "INLINE STX VAR+6", "INLINE STY VAR+7",
        "PRINT I;\" \";J;\" \";B;\" \";C", "END"},
       {"5 6 2 0"}},
      // The constant's store leaves X as the sum before it left it: the sum
      // is held too, not rewritten to an increment that leaves X alone.
      {"StoresXAfterAConstant", 2,
       {"PROGRAM P", "INTEGER I", "BYTE B,C", "BEGIN", "I=I+1", "B=7", "INLINE STX VAR+3", "PRINT I;\" \";B;\" \";C",
        "END"},
       {"1 7 1"}},
      {"StoresTheStatusAfterTheSum", 2,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=5", "J=I+1", "INLINE PHP", "INLINE PLA", "INLINE STA VAR+4",
        "PRINT I;\" \";J;\" \";K", "END"},
       {"5 6 52"}},
      {"StoresTheStatusAfterTheDifference", 2,
       {"PROGRAM P", "INTEGER I,J,K", "BEGIN", "I=5", "J=I-7", "INLINE PHP", "INLINE PLA", "INLINE STA VAR+4",
        "PRINT I;\" \";J;\" \";K", "END"},
       {"5 65534 180"}},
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

// A loop with an INLINE line that reads no register or flag costs what it
// costs with the line anywhere else: the lines before it are optimized as
// any others. The emulated instructions of the whole run, with the
// optimizer on.
struct LoopRow {
  std::string Name;
  int64_t Target;
  std::vector<std::string> Lines;
  int64_t MostInstructions;
};

void PrintTo(const LoopRow& row, std::ostream* os) { *os << row.Name; }

const std::vector<LoopRow>& loopTable() {
  static const std::vector<LoopRow> rows = {
      {"InlineLast65", 2,
       {"PROGRAM P", "INTEGER I,B,S", "BEGIN", "FOR I=1 TO 2000", "B=B+1", "S=S+B", "INLINE NOP", "NEXT", "PRINT S",
        "END"},
       135056},
      {"InlineLast68", 3,
       {"PROGRAM P", "INTEGER I,B,S", "BEGIN", "FOR I=1 TO 2000", "B=B+1", "S=S+B", "INLINE NOP", "NEXT", "PRINT S",
        "END"},
       22117},
      {"InlineFirst65", 2,
       {"PROGRAM P", "INTEGER I,B,S", "BEGIN", "FOR I=1 TO 2000", "INLINE NOP", "B=B+1", "S=S+B", "NEXT", "PRINT S",
        "END"},
       130632},
      {"InlineFirst68", 3,
       {"PROGRAM P", "INTEGER I,B,S", "BEGIN", "FOR I=1 TO 2000", "INLINE NOP", "B=B+1", "S=S+B", "NEXT", "PRINT S",
        "END"},
       15064},
  };
  return rows;
}

class InlineLoops : public BasicRunTest, public ::testing::WithParamInterface<LoopRow> {};

TEST_P(InlineLoops, CostNoMoreThanTheirBound) {
  const LoopRow& row = GetParam();
  const BasicRun off = compileAndRunRow("@OPTIMIZEOFF", row.Lines, row.Target);
  ASSERT_TRUE(off.Ran) << off.Listing << off.AssemblyReport;
  const BasicRun on = compileAndRunRow("@OPTIMIZEON", row.Lines, row.Target);
  ASSERT_TRUE(on.Ran) << on.Listing << on.AssemblyReport;
  EXPECT_EQ(rows(on.Lines), rows(off.Lines));
  EXPECT_EQ(rows(on.Lines), "34920\n");  // 2001000 wrapped to 16 bits
  EXPECT_GT(on.Instructions, 0);
  EXPECT_LE(on.Instructions, row.MostInstructions) << on.Assembly;
}

INSTANTIATE_TEST_SUITE_P(Rows, InlineLoops, ::testing::ValuesIn(loopTable()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace tav
