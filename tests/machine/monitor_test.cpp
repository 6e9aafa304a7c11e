// The monitor core as the 68QZ64 monitor drives it: number entry, the
// calculator, dumps in both forms, store, the range commands and the
// illegal-character report, fed key by key through the command routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cpu65/state.h"
#include "machine/monitor.h"
#include "tests/machine/machine_testing.h"
#include "tools/diag.h"
#include "tools/numbers.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {
namespace {

// The keys the core serves, as a monitor's key table hands them over.
std::string typeLine(const std::string& typed) {
  CaptureOutput quiet;
  const std::string line = typed + "\r";
  cpu_MonitorLineLength = static_cast<int64_t>(line.size());
  for (char ch : line) {
    const int64_t c = static_cast<uint8_t>(ch);
    cpu_MonitorChar = c;
    const int64_t v = hexvaluetable[static_cast<std::size_t>(c)];
    if (v >= 0) {
      cpu_MonitorNumberEntry(v);
      continue;
    }
    switch (c) {
      case '+': case '-': case '*': case '/': case '%': case '&': case '|': case '^': cpu_MonitorCalc(); break;
      case '\r': case ' ': cpu_Monitor_20(); break;
      case '.': cpu_Monitor_46(); break;
      case ':': cpu_Monitor_3A(); break;
      case '<': cpu_Monitor_3C(); break;
      case 19: cpu_Monitor_13(); break;
      case 'M': cpu_Monitor_4D(); break;
      case 'V': cpu_Monitor_56(); break;
      default: cpu_MonitorIllegalChar(); break;
    }
  }
  return takeTextBuffer();
}

// Address and byte fields padded to the character column (57 or 61).
std::string padded(const std::string& fields, std::size_t column) {
  return fields + std::string(column - fields.size(), ' ');
}

class MonitorCore : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureOutput quiet;
    cpu65_Init(5, false);
    cpu_MonitorResetState();
    // The bytes the lines show: memory as it starts, whatever an earlier
    // test left there, and the test's own.
    for (int64_t a = 0; a < 0x1000; ++a) mmu_SetByte(a, 0xFF, 1);
    for (int64_t i = 0; i < 0x20; ++i) mmu_SetByte(0x1000 + i, 0x40 + i, 1);
    mmu_SetByte(0x2000, 0xC1, 1);
  }
};

TEST(MonitorCompute, OperatorsAndTheirEdges) {
  struct Row {
    int64_t a;
    int64_t op;
    int64_t b;
    int64_t value;
    bool error;
  };
  const int64_t min = INT64_MIN;
  for (const Row& r : {Row{7, '+', 8, 15, false}, Row{7, '-', 8, -1, false}, Row{min, '-', 1, INT64_MAX, false},
                       Row{INT64_MAX, '*', 2, -2, false}, Row{-7, '/', 2, -3, false}, Row{-7, '%', 2, -1, false},
                       Row{12, '&', 10, 8, false}, Row{12, '|', 3, 15, false}, Row{12, '^', 10, 6, false},
                       Row{7, '/', 0, 7, true}, Row{7, '%', 0, 7, true}, Row{min, '/', -1, min, false},
                       Row{min, '%', -1, 0, false}, Row{5, 0, 3, 5, true}, Row{5, '!', 3, 5, true}}) {
    SCOPED_TRACE(std::to_string(r.a) + static_cast<char>(r.op) + std::to_string(r.b));
    const cpu_MonitorValue v = cpu_MonitorCompute(r.a, r.op, r.b);
    EXPECT_EQ(v.Value, r.value);
    EXPECT_EQ(v.Error, r.error);
  }
}

TEST_F(MonitorCore, LinesInThe68QZ64Form) {
  EXPECT_EQ(typeLine("1000.100F"),
            "\r" + padded("0000001000: 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F", 61) + "@ABCDEFGHIJKLMNO");
  EXPECT_EQ(typeLine(""),
            "\r" + padded("0000001010: 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F", 61) + "PQRSTUVWXYZ[\\]^_");
  EXPECT_EQ(typeLine("2000"), "\r" + padded("0000002000: C1", 61) + "\xC1");
  EXPECT_EQ(cpu_MonitorDumpAdr, 0x2001);
  EXPECT_EQ(typeLine("10+20"), "=30");
  EXPECT_EQ(typeLine("10+"), "");  // unlike the 65 monitor: nothing, and P2 := 0
  EXPECT_EQ(cpu_MonitorParam2, 0);
  cpu_MonitorParam2.reset();
  cpu_MonitorDumpAdr = 0x100;
  EXPECT_EQ(typeLine("+8"), "=108");
  // The rest of the line goes on after the report: 2 is dumped at the CR.
  cpu_MonitorParam2.reset();
  EXPECT_EQ(typeLine("1\x01" "2"),
            "\r*** Error: Illegal character '^A' (1) in line.\x07\r" + padded("0000000002: FF", 61) + "\xFF");
}

TEST_F(MonitorCore, StoreSearchMoveVerify) {
  EXPECT_EQ(typeLine("3000:ABCDE 0012 0A1"), "");
  std::vector<int64_t> stored;
  for (int i = 0; i < 7; ++i) stored.push_back(mmu_GetByte(0x3000 + i, 1));
  EXPECT_EQ(stored, (std::vector<int64_t>{0x0A, 0xBC, 0xDE, 0x00, 0x12, 0x0A, 0x01}));
  EXPECT_EQ(typeLine("41<1000.101F\x13"), "\r00001001:");
  EXPECT_EQ(typeLine("41<2000.1000\x13"), "");
  EXPECT_EQ(typeLine("3000<1000.1003M"), "");
  EXPECT_EQ(typeLine("3000<1000.1003V"), "");
  mmu_SetByte(0x3002, 0, 1);
  EXPECT_EQ(typeLine("3000<1000.1003V"), "\r00001002: 42 (00)");
}

TEST(MonitorDump, SixtyFiveFormAndUnreadableBytes) {
  CaptureOutput quiet;
  cpu65_Init(5, false);
  mmu_SetByte(0x80E, 0x0D, 1);
  for (int64_t a : {0x80F, 0x810, 0x811}) mmu_SetByte(a, 0xFF, 1);
  mmu_SetByte(0xFFFFFF, 0xAB, 1);
  // Lines split at 16-byte boundaries, joined by CR; characters with bit 7 cleared.
  const std::string dump = cpu_MonitorDump(0x80E, 0x811, 5).Elements;
  EXPECT_EQ(dump, padded("00080E: 0D FF", 57) + "\x11M\x11\x7F\r" + padded("000810: FF FF", 57) + "\x7F\x7F");
  EXPECT_EQ(cpu_MonitorDump(0x811, 0x810, 5).Elements, "");
  EXPECT_EQ(cpu_MonitorDumpLine(0x1FFFFFF, 1, 16, 5).Elements.substr(0, 10), "FFFFFF: AB");
}

TEST(MonitorDump, StopsAtTheAnswerBound) {
  CaptureOutput quiet;
  cpu65_Init(5, false);
  std::optional<int64_t> next;
  const std::string dump = cpu_MonitorDump(0, INT64_MAX, 6, &next).Elements;
  EXPECT_LE(static_cast<int64_t>(dump.size()), cpu_MonitorAnswerLimit);
  ASSERT_TRUE(next);
  EXPECT_GT(*next, 0);
  EXPECT_EQ(*next % 16, 0);
  // A range far above 2^63 stops at the bound as well (no address is "none").
  const int64_t high = INT64_MIN + 0x1000;
  cpu_MonitorDump(high, -1, 6, &next);
  ASSERT_TRUE(next);
  EXPECT_GT(tounsigned(*next), tounsigned(high));
  // The whole signed range, 2^64 bytes, counted without overflow: full
  // lines of 16 bytes up to the bound.
  const std::string all = cpu_MonitorDump(INT64_MIN, INT64_MAX, 6, &next).Elements;
  ASSERT_TRUE(next);
  EXPECT_EQ(tounsigned(*next) - tounsigned(INT64_MIN), 16 * (std::count(all.begin(), all.end(), '\r') + 1));
  EXPECT_EQ(all.substr(0, all.find('\r')), cpu_MonitorDumpLine(INT64_MIN, 16, 16, 6).Elements);
}

}  // namespace
}  // namespace tav
