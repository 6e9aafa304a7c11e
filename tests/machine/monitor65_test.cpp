// The 65 monitor: typed lines to the exact bytes of cpu_TextBuffer, the
// cells and memory they change, the jump commands with their continuation,
// and the bound on one command's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu65/state.h"
#include "machine/cop65.h"
#include "machine/monitor.h"
#include "machine/monitor65.h"
#include "tests/machine/machine_testing.h"
#include "tools/diag.h"
#include "vm/mmu.h"
#include "vm/vmstrings.h"

namespace tav {
namespace {

class Monitor65 : public ::testing::Test {
 protected:
  void SetUp() override {
    cop65TestMachine();
    cpu_MonitorResetState();
    cpu65_PC = 0x0802;  // after COP $1A at $0800
    for (int64_t i = 0; i < 0x20; ++i) mmu_SetByte(0x1000 + i, 0x40 + i, 1);
    mmu_SetByte(0x2000, 0x99, 1);
  }
  // One typed line at $200, ended by CR; the answer.
  static std::string line(const std::string& typed) {
    for (std::size_t i = 0; i < typed.size(); ++i) mmu_SetByte(0x200 + static_cast<int64_t>(i), static_cast<uint8_t>(typed[i]), 1);
    mmu_SetByte(0x200 + static_cast<int64_t>(typed.size()), 13, 1);
    CaptureOutput quiet;
    cpu65_COP_1A();
    return takeTextBuffer();
  }
  static std::vector<int64_t> bytes(int64_t address, int count) {
    std::vector<int64_t> v;
    for (int i = 0; i < count; ++i) v.push_back(mmu_GetByte(address + i, 1));
    return v;
  }
};

// A dump line's address and byte fields, padded to the character column.
std::string padded(const std::string& fields) { return fields + std::string(57 - fields.size(), ' '); }

// 16 bytes of $40.. at $1000: the dump line's byte fields padded to 57 columns.
const std::string kLine1000 =
    "001000: 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F  @ABCDEFGHIJKLMNO";

TEST_F(Monitor65, LinesToAnswers) {
  struct Row {
    const char* typed;
    std::string answer;
  };
  const std::vector<Row> rows = {
      {"2000", "\r002000: 99"},
      {"1000.100F", "\r" + kLine1000},
      {"1000.1002", "\r" + padded("001000: 40 41 42") + "@AB"},
      {"1002.1000", "\r"},  // end below start: an empty dump
      {"10+20", "=30"},
      {"10+", "=10"},
      {"10+20*2", "=60"},  // left to right
      {"7/0", "=7"},
      {"7%0", "=7"},
      {"0-1", "=FFFFFFFFFFFFFFFF"},
      {"1000+10.101F", "\r001010: 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F  PQRSTUVWXYZ[\\]^_"},
      {"41<1000.101FS", "\r001001:"},
      {"41<1000.100S", ""},  // nothing in $1000-$0100: an empty range
      {"@I N", "\x0C\x0F\x0E"},
      {"12T34", "\r*** Error: Illegal character 'T' in line.\x07"},
      {"12#34 2000", "\r*** Error: Illegal character '#' in line.\x07"},
      {"1\x17", "\r*** Error: Illegal character '\x17' in line.\x07"},  // Ctrl-W is the other monitor's
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(line(r.typed), r.answer);
  }
}

TEST_F(Monitor65, EmptyLinesPageOnFromTheCurrentAddress) {
  EXPECT_EQ(line("1000"), "\r001000: 40");
  EXPECT_EQ(line(""), "\r" + padded("001001: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F") + "ABCDEFGHIJKLMNO");
  EXPECT_EQ(cpu_MonitorDumpAdr, 0x1010);
  // "+8" starts from the current address.
  EXPECT_EQ(line("+8"), "=1018");
  mmu_SetByte(0x1020, 0x01, 1);
  EXPECT_EQ(line("1020.1020"), "\r" + padded("001020: 01") + "\x11" "A\x11");
}

// After the top address, single or the end of a range, Return goes on at 0.
TEST_F(Monitor65, ReturnAfterTheTopAddressGoesOnAtZero) {
  for (int64_t i = 0; i < 0x10; ++i) mmu_SetByte(i, 0x30 + i, 1);
  mmu_SetByte(0xFFFFFF, 0x7E, 1);
  const std::string kLine0 = "000000: 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F  0123456789:;<=>?";
  struct Row {
    const char* typed;
    std::string answer;
  };
  for (const Row& r : {Row{"FFFFFF", "\rFFFFFF: 7E"}, Row{"FFFFFF.FFFFFF", "\r" + padded("FFFFFF: 7E") + "~"}}) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(line(r.typed), r.answer);
    EXPECT_EQ(cpu_MonitorDumpAdr, 0);
    EXPECT_EQ(line(""), "\r" + kLine0);
    EXPECT_EQ(cpu_MonitorDumpAdr, 0x10);
  }
}

TEST_F(Monitor65, StoreGroupsTheTypedDigits) {
  struct Row {
    const char* typed;
    std::vector<int64_t> stored;
  };
  for (const Row& r : {Row{"3000:ABCDE", {0x0A, 0xBC, 0xDE}}, Row{"3000:0012", {0x00, 0x12}},
                       Row{"3000:0A1", {0x0A, 0x01}}, Row{"3000:A9 00 5", {0xA9, 0x00, 0x05}}}) {
    SCOPED_TRACE(r.typed);
    for (int i = 0; i < 4; ++i) mmu_SetByte(0x3000 + i, 0xEE, 1);
    EXPECT_EQ(line(r.typed), "");
    std::vector<int64_t> expected = r.stored;
    expected.resize(4, 0xEE);
    EXPECT_EQ(bytes(0x3000, 4), expected);
  }
  // Storing at $FFFFFF goes on at 0; ":" alone continues where it ended.
  line("FFFFFF:11 22");
  EXPECT_EQ(mmu_GetByte(0xFFFFFF, 1), 0x11);
  EXPECT_EQ(mmu_GetByte(0, 1), 0x22);
  line(":33");
  EXPECT_EQ(mmu_GetByte(1, 1), 0x33);
}

// As at the 68QZ64 monitor: a group of up to 16 digits stores its bytes,
// a longer one its digit pairs, and a longer address or calculator number
// is refused with the rest of its line.
TEST_F(Monitor65, TypedNumbersAreStoredAsTypedOrRefused) {
  const std::string tooLong = cpu_MonitorNumberTooLong;
  struct Row {
    const char* line;
    std::string answer;
    std::vector<int64_t> stored;  // at $3000, then $EE left as it was
  };
  const std::vector<Row> rows = {
      {"3000: 8899AABBCCDDEEFF", "", {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
      {"3000: ffffffffffffffff", "", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"3000: 0102030405060708090A0B0C0D0E0F10", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"10000000000003000: 42", tooLong, {}},
      {"3000: 41 10000000000003000: 42", tooLong, {0x41}},
      {"1FFFFFFFFFFFFFFFF+1", tooLong, {}},
      {"FFFFFFFFFFFFFFFF+2", "=1", {}},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < 17; ++i) mmu_SetByte(0x3000 + i, 0xEE, 1);
    cpu_Monitor_SetAdr = 0x1234;
    EXPECT_EQ(line(r.line), r.answer) << r.line;
    std::vector<int64_t> expected = r.stored;
    expected.push_back(0xEE);
    EXPECT_EQ(bytes(0x3000, static_cast<int>(expected.size())), expected) << r.line;
    EXPECT_EQ(cpu_Monitor_SetAdr, r.stored.empty() ? 0x1234 : 0x3000 + static_cast<int64_t>(r.stored.size()))
        << r.line;
  }
}

TEST_F(Monitor65, MoveVerifyAndTheirOverlap) {
  EXPECT_EQ(line("3000<1000.1003M"), "");
  EXPECT_EQ(bytes(0x3000, 4), (std::vector<int64_t>{0x40, 0x41, 0x42, 0x43}));
  EXPECT_EQ(line("3000<1000.1003V"), "");
  mmu_SetByte(0x3001, 0x00, 1);
  EXPECT_EQ(line("3000<1000.1003V"), "\r001001: 41 (00)");
  // Upward one byte at a time: the first byte fills the range.
  EXPECT_EQ(line("1001<1000.1004M"), "");
  EXPECT_EQ(bytes(0x1000, 6), (std::vector<int64_t>{0x40, 0x40, 0x40, 0x40, 0x40, 0x40}));
  // Without a third parameter nothing is moved; the range start stays and
  // the line's end dumps it.
  EXPECT_EQ(line("1000.1003M"), "\r" + padded("001000: 40") + "@");
  EXPECT_EQ(mmu_GetByte(0x1006, 1), 0x46);
}

TEST_F(Monitor65, VectorsAndRomEntries) {
  line("3\x10");
  EXPECT_EQ(cpu65_GetDPByte(0x36), 0x79);
  EXPECT_EQ(cpu65_GetDPByte(0x37), 0xF9);
  line("0\x0B");
  EXPECT_EQ(cpu65_GetDPByte(0x38), 0x1B);
  EXPECT_EQ(cpu65_GetDPByte(0x39), 0xFD);
  cpu65_SetDPByte(0x36, 0);
  line("\x10");  // no number: unchanged
  EXPECT_EQ(cpu65_GetDPByte(0x36), 0);

  mmu_SetByte(0xE000, 0x4C, 1);
  EXPECT_EQ(line("\x02 2000"), "");
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_EQ(cpu65_GetDPLong(0x3A) & 0xFFFFFF, 0xE000);
  line("!");
  EXPECT_EQ(cpu65_GetDPLong(0x3A) & 0xFFFFFF, 0xF82B);
  line("1");
  EXPECT_FALSE(cpu65_FlagV);
  mmu_SetByte(0xE003, 0x00, 1);
  mmu_SetByte(0xD113, 0x00, 1);
  mmu_SetByte(0x1000, 0xFF, 1);
  line("\x03");  // $FF at $1000: no jump
  EXPECT_FALSE(cpu65_FlagV);
  mmu_SetByte(0x1000, 0x60, 1);
  line("\x03");
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_EQ(cpu65_GetDPLong(0x3A) & 0xFFFFFF, 0x1000);
}

TEST_F(Monitor65, CallHandsTheRestOfTheLineToTheContinuation) {
  cpu65_SP = 0x1FF;
  EXPECT_EQ(line("300G 1000L"), "");
  EXPECT_TRUE(cpu65_FlagV);
  EXPECT_EQ(cpu65_GetDPLong(0x3A) & 0xFFFFFF, 0x300);
  EXPECT_EQ(bytes(0x200, 8), (std::vector<int64_t>{0x7F, ' ', '1', '0', '0', '0', 'L', 13}));
  EXPECT_EQ(cpu65_SP, 0x1FD);  // the return address leads to the COP instruction
  EXPECT_EQ(bytes(0x1FE, 2), (std::vector<int64_t>{0xFF, 0x07}));  // $07FF: RTS adds 1
  EXPECT_EQ(cpu65_CallDepth, 1);

  // The called code returned with these registers: the continuation saves
  // them and lists 20 instructions from $1000.
  cpu65_A = 0x12;
  cpu65_X = 0x34;
  cpu65_PC = 0x0802;
  CaptureOutput quiet;
  cpu65_COP_1A();
  const std::string answer = takeTextBuffer();
  EXPECT_FALSE(cpu65_FlagV);
  EXPECT_EQ(cpu65_GetDPByte(0x3E), 0x12);
  EXPECT_EQ(cpu65_GetDPByte(0x42), 0x34);
  EXPECT_EQ(std::count(answer.begin(), answer.end(), '\r'), 20);
  EXPECT_EQ(answer.substr(0, 9), "\r001000: ");

  // G without a rest leaves only the marker: the continuation saves the registers.
  line("300G");
  EXPECT_EQ(bytes(0x200, 3), (std::vector<int64_t>{0x7F, 0, 0}));
  cpu65_A = 0x77;
  cpu65_COP_1A();
  EXPECT_EQ(takeTextBuffer(), "");
  EXPECT_EQ(cpu65_GetDPByte(0x3E), 0x77);
}

TEST_F(Monitor65, RegisterDisplay) {
  const std::vector<std::pair<int, int>> cells = {
      {0x3A, 0x00}, {0x3B, 0x10}, {0x3C, 0x02}, {0x3E, 0x11}, {0x3F, 0x22}, {0x40, 0x33}, {0x41, 0x44},
      {0x42, 0x55}, {0x43, 0x66}, {0x44, 0x77}, {0x45, 0x88}, {0x46, 0xB0}, {0x47, 0xFF}, {0x48, 0x01},
      {0x49, 0x00}, {0x4A, 0x00}, {0x4B, 0x40}, {0x4C, 0x00}};
  for (auto [o, v] : cells) cpu65_SetDPByte(o, v);
  cpu65_DBR = 0x030000;
  cpu65_UnpackStatus(0x81);
  for (int i = 0; i < 3; ++i) mmu_SetByte(0x30200 + i, "\x05\r"[i], 1);
  CaptureOutput quiet;
  cpu65_COP_1A();
  EXPECT_EQ(takeTextBuffer(),
            "\rA=44332211 X=88776655 P=B0 S=0001FF D=004000 DBR=03 TPA=00FFFFFF\r"
            "A=11 B=22 C=4433 X=55 Y=66 Z=8877 P=B0 (" + cpu65_StatusLetters(cpu65_PackStatus()) +
                ") PC=021000");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x3E);
}

TEST_F(Monitor65, TheWholeAddressSpaceEndsWithTheBoundsLine) {
  const std::string end = "\r*** Range too large\x07";
  // Enough bytes $FF for the search's answer to outgrow its bound, whatever
  // an earlier test left in memory.
  for (int64_t a = 0x100000; a < 0x130000; ++a) mmu_SetByte(a, 0xFF, 1);
  for (const char* typed : {"0.FFFFFF", "0.FFFFFFL", "FF<0.FFFFFFS"}) {
    SCOPED_TRACE(typed);
    const std::string answer = line(typed);
    ASSERT_GE(answer.size(), end.size());
    EXPECT_EQ(answer.substr(answer.size() - end.size()), end);
    EXPECT_LE(static_cast<int64_t>(answer.size()), cpu_MonitorAnswerLimit + 64);
  }
  // Commands that answer little still cover the whole space.
  EXPECT_EQ(line("0<0.FFFFFFV"), "");
}

}  // namespace
}  // namespace tav
