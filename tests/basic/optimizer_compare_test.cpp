// Compare-and-branch on the 65 targets where the replacement needs more than
// the pattern's four slots: the emitter adds the input line again to push the
// window up (one, four or five times), which writes the oldest lines out and
// runs the nested passes, then writes its lines over the pattern and the
// copies. Also the rules that write lines ahead of the window (LONGINT
// decrement, sum of register variables).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic/emit.h"
#include "optimizer_window.h"

namespace tav {
namespace {

class OptimizerRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    bas_Target = bas_Target65VU24;
    bas_OptBasLines = 0;
    bas_LabelColumn = Text(std::string(9, ' '));
    bas_OutputLines.clear();
    bas_OptimizerReset();
  }
  // The lines written to the output so far, as the writer lays them out.
  static std::vector<std::string> written() {
    std::vector<std::string> v;
    for (const Text& t : bas_OutputLines) v.push_back(t.Elements);
    return v;
  }
  static std::vector<std::string> laidOut(const std::vector<std::string>& compact) {
    std::vector<std::string> v;
    for (const std::string& c : compact) v.push_back(bas_LayoutLine(Text(c)).Elements);
    return v;
  }
  // The pattern in slots 7-10 with the branch as the line that arrived last.
  static void pattern(const std::vector<std::string>& lines) {
    setWindow(place(7, lines));
    bas_OptimizerInputLine = Text(lines.back());
  }
};

struct RoomRow {
  std::string name;
  std::vector<std::string> pattern;  // slots 7-10
  std::vector<std::string> result;   // ending in slot 10
  int room;                          // lines added, so oldest lines written
  std::vector<std::string> printed;
  int64_t labelsAfter;
};
void PrintTo(const RoomRow& row, std::ostream* os) { *os << row.name; }

class OptimizerRoomRows : public OptimizerRoom, public ::testing::WithParamInterface<RoomRow> {};

TEST_P(OptimizerRoomRows, MakesRoomThenWritesItsLines) {
  const RoomRow& row = GetParam();
  pattern(row.pattern);
  bas_OptimizerLabelCount = 5;
  CaptureOutput capture;
  EXPECT_TRUE(bas_OptimizerCompareInteger());
  // The lines older than the pattern moved up by the room; the first `room` of them left.
  Slots expected;
  for (int k = 1; k <= 10; ++k) {
    const int resultStart = 11 - static_cast<int>(row.result.size());
    expected[k - 1] = k >= resultStart ? row.result[static_cast<std::size_t>(k - resultStart)]
                                       : "old" + std::to_string(k + row.room);
  }
  EXPECT_EQ(window(), expected);
  std::vector<std::string> gone;
  for (int k = 1; k <= row.room; ++k) gone.push_back("old" + std::to_string(k));
  EXPECT_EQ(written(), laidOut(gone));
  EXPECT_EQ(bas_OptimizerLabelCount, row.labelsAfter);
  std::vector<std::string> printed = capture.lines();
  if (!printed.empty() && printed.back().empty()) printed.pop_back();
  EXPECT_EQ(printed, row.printed);
  // The nested passes ran to their end, so the outer loop stops.
  EXPECT_EQ(bas_OptimizerChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Emitters, OptimizerRoomRows,
    ::testing::Values(
        RoomRow{"NotEqualBranchWhenFalseMakesOneSlot",
                {"JSRPUSH.INTEGER", "LDIVAR+10", "JSRCNE.INTEGER", "BEQWHILE.2"},
                {"CPYVAR+11", "BNEOPT.5", "CMPVAR+10", "BEQWHILE.2", "LBLOPT.5"},
                1,
                {},
                6},
        RoomRow{"EqualBranchWhenTrueMakesOneSlot",
                {"JSRPUSH.INTEGER", "LDI#258", "JSRCEQ.INTEGER", "BNECASE.1"},
                {"CPY#1", "BNEOPT.5", "CMP#2", "BEQCASE.1", "LBLOPT.5"},
                1,
                {},
                6},
        RoomRow{"LessMakesFourSlots",
                {"JSRPUSH.INTEGER", "LDIZP.REGISTER+2", "JSRCLS.INTEGER", "BNEWHILE.1"},
                {"CPYZP.REGISTER+3", "BEQOPT.5", "BCSOPT.6", "BRAWHILE.1", "LBLOPT.5", "CMPZP.REGISTER+2",
                 "BCCWHILE.1", "LBLOPT.6"},
                4,
                {},
                7},
        RoomRow{"GreaterOrEqualBranchWhenFalseIsLess",
                {"JSRPUSH.INTEGER", "LDI#300", "JSRCGE.INTEGER", "BEQELSE.3"},
                {"CPY#1", "BEQOPT.5", "BCSOPT.6", "BRAELSE.3", "LBLOPT.5", "CMP#44", "BCCELSE.3", "LBLOPT.6"},
                4,
                {},
                7},
        RoomRow{"GreaterOrEqualMakesFourSlots",
                {"JSRPUSH.INTEGER", "LDI#300", "JSRCGE.INTEGER", "BNEUNTIL.3"},
                {"CPY#1", "BCCOPT.6", "BEQOPT.5", "BRAUNTIL.3", "LBLOPT.5", "CMP#44", "BCSUNTIL.3", "LBLOPT.6"},
                4,
                {},
                7},
        RoomRow{"LessOrEqualMakesFiveSlots",
                {"JSRPUSH.INTEGER", "LDIVAR+4", "JSRCLE.INTEGER", "BNENEXT.2"},
                {"CPYVAR+5", "BEQOPT.5", "BCCNEXT.2", "BRAOPT.6", "LBLOPT.5", "CMPVAR+4", "BEQNEXT.2", "BCCNEXT.2",
                 "LBLOPT.6"},
                5,
                {},
                7},
        RoomRow{"LessOrEqualBranchWhenFalseIsGreater",
                {"JSRPUSH.INTEGER", "LDIVAR+4", "JSRCLE.INTEGER", "BEQELSE.2"},
                {"CPYVAR+5", "BEQOPT.5", "BCSELSE.2", "BRAOPT.6", "LBLOPT.5", "CMPVAR+4", "BEQOPT.6", "BCSELSE.2",
                 "LBLOPT.6"},
                5,
                {"Optimierung: 87"},
                7},
        RoomRow{"GreaterMakesFiveSlots",
                {"JSRPUSH.INTEGER", "LDI#1", "JSRCGR.INTEGER", "BNEWHILE.9"},
                {"CPY#0", "BEQOPT.5", "BCSWHILE.9", "BRAOPT.6", "LBLOPT.5", "CMP#1", "BEQOPT.6", "BCSWHILE.9",
                 "LBLOPT.6"},
                5,
                {},
                7}),
    [](const auto& info) { return info.param.name; });

// Through the window's entry: the branch arrives, the rewrite makes room
// inside that arrival's pass, and the loop ends without another pass.
TEST_F(OptimizerRoom, RewriteEndsTheArrivingLinesLoop) {
  for (const char* line : {"LDAVAR+1", "STAVAR+2", "LDIVAR+6", "JSRPUSH.INTEGER", "LDIVAR+10", "JSRCNE.INTEGER",
                           "BEQWHILE.2"}) {
    bas_OptimizerInputLine = Text(line);
    bas_OptimizerAddLine();
  }
  EXPECT_EQ(bas_OptimizerChanged, 0);
  EXPECT_EQ(window(), (Slots{"", "", "LDAVAR+1", "STAVAR+2", "LDIVAR+6", "CPYVAR+11", "BNEOPT.0", "CMPVAR+10",
                             "BEQWHILE.2", "LBLOPT.0"}));
  EXPECT_EQ(bas_OptimizerLabelCount, 1);
}

// A LONGINT decrement needs thirteen lines: the first three are written now.
TEST_F(OptimizerRoom, LongintDecrementWritesThreeLinesAhead) {
  setWindow(place(1, {"JSRLDMEM.LONGINT", "DCWVAR+20", "JSRPUSH.LONGINT", "LDA#1", "LDY#0", "STZZP.LONGINT+2",
                      "STZZP.LONGINT+3", "JSRSUB.LONGINT", "JSRSTMEM.LONGINT", "DCWVAR+20"}));
  bas_OptimizerLabelCount = 4;
  CaptureOutput capture;
  EXPECT_TRUE(bas_OptimizerIncDec());
  EXPECT_EQ(written(), laidOut({"LDAVAR+20", "BNEOPT.4", "LDAVAR+21"}));
  EXPECT_EQ(window(), (Slots{"BNEOPT.5", "LDAVAR+22", "BNEOPT.6", "DECVAR+23", "LBLOPT.6", "DECVAR+22", "LBLOPT.5",
                             "DECVAR+21", "LBLOPT.4", "DECVAR+20"}));
  EXPECT_EQ(bas_OptimizerLabelCount, 7);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Optimierung: 100a", "Optimierung: 100b"}));
}

TEST_F(OptimizerRoom, LongintRegisterDecrementSaysSo) {
  setWindow(place(1, {"JSRLDMEM.LONGINT", "DCWZP.REGISTER+4", "JSRPUSH.LONGINT", "LDA#1", "LDY#0", "STZZP.LONGINT+2",
                      "STZZP.LONGINT+3", "JSRSUB.LONGINT", "JSRSTMEM.LONGINT", "DCWZP.REGISTER+4"}));
  CaptureOutput capture;
  EXPECT_TRUE(bas_OptimizerIncDec());
  EXPECT_EQ(written(), laidOut({"LDAZP.REGISTER+4", "BNEOPT.0", "LDAZP.REGISTER+5"}));
  EXPECT_EQ(bas_OptimizerWindow[10].Elements, "DECZP.REGISTER+4");
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Optimierung: 100a", "Optimierung: 100c"}));
}

// The sum of two LONGINT register variables: thirteen lines, five written now.
TEST_F(OptimizerRoom, RegisterSumWritesFiveLinesAhead) {
  setWindow(place(1, {"JSRLDMEM.LONGINT", "DCWZP.REGISTER+0", "JSRPUSH.LONGINT", "JSRLDMEM.LONGINT", "DCWZP.REGISTER+4",
                      "JSRADD.LONGINT", "JSRSTMEM.LONGINT", "DCWZP.REGISTER+8"}));
  EXPECT_TRUE(bas_OptimizerLongint());
  EXPECT_EQ(written(), laidOut({"CLC", "LDAZP.REGISTER+0", "ADCZP.REGISTER+4", "STAZP.REGISTER+8", "LDAZP.REGISTER+1"}));
  EXPECT_EQ(window(), (Slots{"ADCZP.REGISTER+5", "STAZP.REGISTER+9", "LDAZP.REGISTER+2", "ADCZP.REGISTER+6",
                             "STAZP.REGISTER+10", "LDAZP.REGISTER+3", "ADCZP.REGISTER+7", "STAZP.REGISTER+11", "new9",
                             "new10"}));
}

}  // namespace
}  // namespace tav
