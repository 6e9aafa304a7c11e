// Memory manager and accessors: the standard maps, hardware mapping, and the
// accessor results at each width, byte order, kind and permission.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "tests/vm/output_lines.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "vm/ioslots.h"
#include "vm/mmu.h"

using namespace tav;

namespace {

// Checks how virtual addresses reach the emulator's memory arrays. The tests share the manager's
// global page table, page size, slot handlers and memories, so the fixture resets the table and
// the handlers first and each test then picks its own mapping. A page table entry holds the
// physical page from bit 8 up, the permission bits $80 to $10, and the kind of memory in the low
// four bits. The accessors answer -1 for an address they cannot serve and -2 for a refused
// permission; a printed line is checked through CaptureOutput.
class MmuTest : public ::testing::Test {
 protected:
  // Maps nothing itself, because some tests need the empty table and others compare the lines
  // mmu_Init prints.
  void SetUp() override {
    mmu_ResetMap();
    mmu_ResetSlots();
  }
  // Maps the 68QZ64's standard memory without keeping its lines.
  void init68() {
    // The capture lasts until the helper returns, so a capture the test opens afterwards starts
    // without these lines. A failed ASSERT leaves only this helper, not the test that called it.
    CaptureOutput quiet;
    ASSERT_TRUE(mmu_Init(6, 16));
  }
  void init65() {
    CaptureOutput quiet;
    ASSERT_TRUE(mmu_Init(5, 8));
  }
};

// Reads one byte at a time in privileged mode, so it depends on no multi-byte accessor. The
// elements are int64_t so that a failed read shows up as -1 or -2 instead of passing for a byte.
std::vector<int64_t> bytesAt(int64_t address, int count) {
  std::vector<int64_t> out;
  for (int i = 0; i < count; ++i) out.push_back(mmu_GetByte(address + i, 1));
  return out;
}

}  // namespace

// --- mmu_Init ---------------------------------------------------------------------

TEST_F(MmuTest, Init68PrintsItsLinesAndMapsCpuMemoryOneToOne) {
  CaptureOutput cap;
  ASSERT_TRUE(mmu_Init(6, 16));
  EXPECT_EQ(cap.lines(),
            (std::vector<std::string>{
                "mmu_Init: MMU-page-size:    16 bit (65.536 bytes), 16.777.216 total pages = "
                "1.024 giga-bytes virtual memory",
                "mmu_Init: Available Memory: 1.024 pages cpu_memory (256 pages initialized), "
                "CPU68QZ64",
                "mmu_Init: CPU-Memory:       0000000000-0003FFFFFF"}));
  EXPECT_EQ(mmu_PageBits, 16);
  EXPECT_EQ(mmu_PageMask, 0xFFFF);
  // The top address is 2^(page bits + 24) - 1: 16 bits give 2^40 - 1 here, 8 bits give $FFFFFFFF
  // in the 65's test.
  EXPECT_EQ(mmu_topVM, 0xFFFFFFFFFF);
  EXPECT_EQ(mmu_GetEntry(0), 0xF1u);
  // Page 1023 is the last of 64 MiB: 1023 * $10000 + $FFFF = $3FFFFFF. Entry 1024 therefore stays
  // 0, which means unmapped.
  EXPECT_EQ(mmu_GetEntry(1023), (1023u << 8) | 0xF1);
  EXPECT_EQ(mmu_GetEntry(1024), 0u);

  // Drops the start-up lines, so the later comparisons see only what the accessors print.
  cap.clear();
  EXPECT_EQ(mmu_SetByte(0x3FFFFFF, 0x5A, 1), 0);
  EXPECT_EQ(cpu_memory[0x3FFFFFF], 0x5A);
  EXPECT_EQ(mmu_GetByte(0x4000000, 1), -1);       // unmapped page
  EXPECT_EQ(mmu_GetByte(0xFFFFFFFFFF, 1), -1);    // last address, unmapped
  EXPECT_EQ(cap.text(), "");                      // neither failure prints
  EXPECT_EQ(mmu_GetByte(0x10000000000, 1), -1);   // past mmu_topVM
  EXPECT_EQ(cap.text(),
            "mmu_GetByte: Address not in virtual address range ($0000010000000000)\n");
}

TEST_F(MmuTest, Init65PrintsItsLinesAndMapsTerminalMemoryOneToOne) {
  {
    CaptureOutput toolkitSetUp;  // the toolkit has its own lines
    t_EnsureInitMemory();
  }
  CaptureOutput cap;
  ASSERT_TRUE(mmu_Init(5, 8));
  EXPECT_EQ(cap.lines(),
            (std::vector<std::string>{
                "mmu_Init: MMU-page-size:    8 bit (256 bytes), 16.777.216 total pages = 4 "
                "giga-bytes virtual memory",
                "mmu_Init: Available Memory: 65536 pages t_memory (65536 pages initialized), "
                "CPU65VU24",
                "mmu_Init: Terminal-Memory:  000000-FFFFFF"}));
  EXPECT_EQ(mmu_topVM, 0xFFFFFFFF);
  // With 256-byte pages, address $123456 lies in page $1234 at offset $56. The entry's physical
  // page is also $1234, and kind 2 selects t_memory.
  EXPECT_EQ(mmu_GetEntry(0x1234), (0x1234u << 8) | 0xF2);

  cap.clear();
  EXPECT_EQ(mmu_SetByte(0x123456, 0x77, 1), 0);
  EXPECT_EQ(t_memory[0x123456], 0x77);
  t_memory[0xFFFFFF] = 0x42;
  EXPECT_EQ(mmu_GetByte(0xFFFFFF, 1), 0x42);
  EXPECT_EQ(mmu_GetWord(0xFFFFFF, 1), -1);  // t_memory's 15 spare bytes are not served
  EXPECT_EQ(mmu_GetByte(0x1000000, 1), -1);
  EXPECT_EQ(mmu_GetByte(0xFFFFFFFF, 1), -1);
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(mmu_GetByte(0x100000000, 1), -1);
  EXPECT_EQ(cap.text(),
            "mmu_GetByte: Address not in virtual address range ($0000000100000000)\n");
}

// Switching processors leaves a mixed table: mmu_Init(5, 8) rewrites entries 0 to 65,535, and
// whatever lies above them survives from the earlier setup.
TEST_F(MmuTest, InitNeverClearsEntriesItDoesNotWrite) {
  init68();
  {
    CaptureOutput quiet;
    ASSERT_TRUE(mmu_AllocateHardware(3, 0x10000, 0x100000000));  // entry 65,536
  }
  init65();
  EXPECT_EQ(mmu_GetEntry(65536), 0xF3u);
  EXPECT_EQ(mmu_GetEntry(1023), (1023u << 8) | 0xF2);  // the 68QZ64's entry rewritten
  EXPECT_EQ(mmu_GetEntry(65537), 0u);
  // Under 8-bit pages the kept entry maps 256 bytes of rom_memory.
  rom_memory[5] = 0x99;
  // The entry number stays while the page size shrinks, so the address moves: entry 65,536 now
  // begins at 65,536 * 256 = $1000000, and offset 5 reaches rom_memory[5]. $1000105 falls into
  // entry 65,537, which is empty.
  EXPECT_EQ(mmu_GetByte(0x1000005, 1), 0x99);
  EXPECT_EQ(mmu_GetByte(0x1000105, 1), -1);
  // The recorded start is still the one given under 16-bit pages; it is not recomputed for the new
  // page size. The index is the hardware kind less 2.
  EXPECT_EQ(mmu_HardwareStart[1], 0x100000000);
}

TEST_F(MmuTest, IllegalPageSizeChangesNothing) {
  init68();
  // 7 and 33 lie just outside the accepted range; other tests use both of its ends, 8 and 32. The
  // earlier 16-bit setup must survive the refusal.
  for (int64_t bits : {7, 33}) {
    CaptureOutput cap;
    EXPECT_FALSE(mmu_Init(6, bits));
    EXPECT_EQ(cap.text(), "mmu_Init: Illegal page-size (" + std::to_string(bits) + " bit)");
    EXPECT_EQ(mmu_PageBits, 16);
    EXPECT_EQ(mmu_PageMask, 0xFFFF);
    EXPECT_EQ(mmu_topVM, 0xFFFFFFFFFF);
  }
}

TEST_F(MmuTest, IllegalCpuComesAfterThePageSizeWasSet) {
  CaptureOutput cap;
  EXPECT_FALSE(mmu_Init(7, 16));
  // Only the last line is compared, since the call may print about the page size before it rejects
  // the processor.
  EXPECT_EQ(lastLine(cap), "mmu_Init: Illegal cpu (7)");
  EXPECT_EQ(mmu_PageBits, 16);
  EXPECT_EQ(mmu_topVM, 0xFFFFFFFFFF);
  EXPECT_EQ(mmu_GetEntry(0), 0u);
}

TEST_F(MmuTest, FreshPageTableAnswersEveryAddressAsUnmapped) {
  CaptureOutput cap;
  for (int64_t a : {int64_t{0}, int64_t{0x1000}, int64_t{0xFFFFFFFF}})
    EXPECT_EQ(mmu_GetByte(a, 1), -1) << a;
  EXPECT_EQ(mmu_SetByte(0, 1, 1), -1);
  EXPECT_EQ(cap.text(), "");
}

TEST_F(MmuTest, LargestPageSizeMapsWholeMemoryInOnePage) {
  init68();
  CaptureOutput cap;
  ASSERT_TRUE(mmu_Init(6, 24));
  // 64 MiB in pages of 16 MiB makes four entries, 0 to 3. The long written next lies at offset
  // $FFFFFC of page 3, the last four bytes of cpu_memory.
  EXPECT_EQ(mmu_GetEntry(3), (3u << 8) | 0xF1);
  EXPECT_EQ(mmu_SetLong(0x3FFFFFC, 0x01020304, 1), 0);
  EXPECT_EQ(mmu_GetLong(0x3FFFFFC, 1), 0x01020304);
  ASSERT_TRUE(mmu_Init(6, 32));  // 64 MiB is less than one page: nothing mapped anew
  EXPECT_EQ(mmu_topVM, int64_t{0xFFFFFFFFFFFFFF});
}

// --- mmu_AllocateHardware ---------------------------------------------------------------

TEST_F(MmuTest, AllocateRomForAProgramAboveSixteenMegabytes) {
  init68();
  CaptureOutput cap;
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x1000000, 0x2000000));
  const auto lines = cap.lines();
  // 16 MiB in 64 KiB pages is 256 pages with one line each. The line gives the virtual page in hex
  // ($2000000 >> 16 = $200) and the index and the count in decimal.
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[0],
            "mmu_AllocateHardware: rom_memory start = $2000000, Index #0, page 000200/256 set "
            "with rom_memory.");
  EXPECT_EQ(lines[255],
            "mmu_AllocateHardware: rom_memory start = $2000000, Index #255, page 0002FF/256 set "
            "with rom_memory.");
  // mmu_Init had mapped cpu_memory at these pages, so the ROM replaces entries 512 to 767 and
  // leaves their neighbour 511 as it was. Physical pages count from 0 again within rom_memory.
  EXPECT_EQ(mmu_GetEntry(511), (511u << 8) | 0xF1);
  EXPECT_EQ(mmu_GetEntry(512), 0xF3u);
  EXPECT_EQ(mmu_GetEntry(767), (255u << 8) | 0xF3);
  EXPECT_EQ(mmu_HardwareStart[1], 0x2000000);
  EXPECT_EQ(mmu_SetWord(0x2FFFFFE, 0xBEEF, 1), 0);
  EXPECT_EQ(rom_memory[0xFFFFFE], 0xBE);
  EXPECT_EQ(mmu_GetWord(0x2FFFFFF, 1), -1);  // past rom_memory's last byte
}

TEST_F(MmuTest, AllocateRefusesWhatItCannotMap) {
  init68();
  const uint32_t before = mmu_GetEntry(0x3FF);
  struct Row {
    int64_t kind, size, start;
    std::string line;
  };
  // Kinds 1 and 6 lie just outside the hardware kinds, and $FFFF is the highest start refused. The
  // last row starts at page $3FFFFFF, the table's final entry, so only one of its 256 pages would
  // fit.
  const std::vector<Row> rows = {
      {1, 0x10000, 0x20000, "mmu_Init: Illegal hardware index (1)"},
      {6, 0x10000, 0x20000, "mmu_Init: Illegal hardware index (6)"},
      {3, 0x1000000, 0xFFFF, "mmu_Init: Start address must be greater than $FFFF ($FFFF)"},
      {3, 0x1000000, -1,
       "mmu_Init: Start address must be greater than $FFFF ($FFFFFFFFFFFFFFFF)"},
      // The last pages would lie past the end of the 2^26-entry table.
      {3, 0x1000000, 0x3FFFFFF0000,
       "mmu_Init: Hardware pages beyond the page table ($3FFFFFF0000, 256 pages)"},
  };
  for (const Row& r : rows) {
    CaptureOutput cap;
    EXPECT_FALSE(mmu_AllocateHardware(r.kind, r.size, r.start)) << r.line;
    EXPECT_EQ(cap.text(), r.line);
  }
  // A refusal must come before anything is stored: the start is still unset, and even the one page
  // of the last row that would have fitted stays unmapped.
  EXPECT_EQ(mmu_HardwareStart[1], -1);
  EXPECT_EQ(mmu_GetEntry(0x3FF), before);
  EXPECT_EQ(mmu_GetEntry(0x3FFFFFF), 0u);
}

TEST_F(MmuTest, AllocateBelowOnePageRecordsTheStartAndMapsNothing) {
  init68();
  CaptureOutput cap;
  // $FFFF bytes are one short of a 64 KiB page, so the page count rounds down to 0. The call still
  // succeeds and records the start as given, though it is not on a page boundary.
  EXPECT_TRUE(mmu_AllocateHardware(4, 0xFFFF, 0x123456));
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(mmu_HardwareStart[2], 0x123456);
  EXPECT_EQ(mmu_GetEntry(0x12), (0x12u << 8) | 0xF1);
}

TEST_F(MmuTest, ClearCpuMemoryZeroesIt) {
  init68();
  mmu_SetLong(0x100, 0x12345678, 1);
  mmu_ClearCpuMemory();
  EXPECT_EQ(mmu_GetLong(0x100, 1), 0);
  EXPECT_EQ(cpu_memory[0x3FFFFFF], 0);
}

// --- accessors ------------------------------------------------------------------------

TEST_F(MmuTest, WritersAndReadersAgreeOnByteOrderAtEachWidth) {
  init68();
  const int64_t a = 0x20000;
  struct Row {
    const char* what;
    std::function<int64_t()> write;
    std::vector<int64_t> bytes;
  };
  const std::vector<Row> rows = {
      {"byte keeps the low 8 bits", [&] { return mmu_SetByte(a, 0x1A5, 1); }, {0xA5, 0, 0, 0}},
      {"word big-endian, low 16 bits", [&] { return mmu_SetWord(a, 0x12345, 1); },
       {0x23, 0x45, 0, 0}},
      {"long big-endian", [&] { return mmu_SetLong(a, 0x11223344, 1); }, {0x11, 0x22, 0x33, 0x44}},
      {"long little-endian", [&] { return mmu_SetLongLittleEndian(a, 0x11223344, 1); },
       {0x44, 0x33, 0x22, 0x11}},
      {"long keeps the low 32 bits", [&] { return mmu_SetLong(a, 0x7711223344, 1); },
       {0x11, 0x22, 0x33, 0x44}},
  };
  for (const Row& r : rows) {
    // Clears all four bytes before each row, so the zeros expected after a byte or a word prove
    // that the write touched nothing beyond its width.
    mmu_SetLong(a, 0, 1);
    EXPECT_EQ(r.write(), 0) << r.what;
    EXPECT_EQ(bytesAt(a, 4), r.bytes) << r.what;
  }

  mmu_SetLong(a, 0x11223344, 1);
  EXPECT_EQ(mmu_GetWord(a, 1), 0x1122);
  EXPECT_EQ(mmu_GetLong(a, 1), 0x11223344);
  // The bytes in memory are 11 22 33 44. Read with the low byte first, the word is $22 * 256 + $11
  // = $2211, and the long takes all four bytes in reverse.
  EXPECT_EQ(mmu_GetWordLittleEndin(a, 1), 0x2211);
  EXPECT_EQ(mmu_GetLongLittleEndian(a, 1), 0x44332211);
  mmu_SetLongLittleEndian(a, 0x11223344, 1);
  EXPECT_EQ(mmu_GetLongLittleEndian(a, 1), 0x11223344);

  // Readers give the value zero-extended, never negative.
  mmu_SetLong(a, 0xFFFFFFFF, 1);
  EXPECT_EQ(mmu_GetByte(a, 1), 0xFF);
  EXPECT_EQ(mmu_GetWord(a, 1), 0xFFFF);
  EXPECT_EQ(mmu_GetLong(a, 1), 0xFFFFFFFF);
  EXPECT_EQ(mmu_GetLongLittleEndian(a, 1), 0xFFFFFFFF);

  EXPECT_EQ(mmu_SetExtended(a, 0x0102030405060708, 1), 0);
  EXPECT_EQ(bytesAt(a, 8), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // All 64 bits can be data, so no value is left over to signal a failure; the result carries a
  // separate status for that.
  const mmu_ExtendedValue v = mmu_GetExtended(a, 1);
  EXPECT_EQ(v.Value, 0x0102030405060708);
  EXPECT_EQ(v.Status, 0);
  // A stored -1 reads back as a value, told apart from a failure by the status.
  mmu_SetExtended(a, -1, 1);
  EXPECT_EQ(mmu_GetExtended(a, 1).Value, -1);
  EXPECT_EQ(mmu_GetExtended(a, 1).Status, 0);
}

// Every reader at every distance from an 8-byte boundary, including values
// that straddle one and the last ones before the memory's end, against the
// bytes as written one at a time.
TEST_F(MmuTest, ReadersAgreeWithTheBytesAtEveryAlignment) {
  init68();
  auto fill = [](int64_t from) {
    // A step of 13 keeps the 24 bytes different from one another even after they are cut to 8
    // bits, so a swapped or shifted byte changes the result.
    for (int64_t i = 0; i < 24; ++i) mmu_SetByte(from + i, 0x81 + i * 13, 1);
  };
  // Builds the expected value from single byte reads. For a big-endian long the first byte is
  // shifted by 24 and the last by 0; little-endian reverses this. The sum is unsigned, so a byte
  // can reach the top bit.
  auto composed = [](int64_t at, int width, bool big) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) {
      const uint64_t b = static_cast<uint64_t>(mmu_GetByte(at + i, 1));
      v |= b << (8 * (big ? width - 1 - i : i));
    }
    return static_cast<int64_t>(v);
  };
  // Both bases are multiples of 8, so skew is also the distance from a boundary. The second block
  // fills the last 24 bytes of cpu_memory. At skew 15 an 8-byte read ends at offset 22, still
  // inside the filled block.
  for (int64_t base : {int64_t{0x20000}, int64_t{0x3FFFFE8}}) {
    fill(base);
    for (int64_t skew = 0; skew < 16; ++skew) {
      const int64_t at = base + skew;
      EXPECT_EQ(mmu_GetWord(at, 1), composed(at, 2, true)) << at;
      EXPECT_EQ(mmu_GetWordLittleEndin(at, 1), composed(at, 2, false)) << at;
      EXPECT_EQ(mmu_GetLong(at, 1), composed(at, 4, true)) << at;
      EXPECT_EQ(mmu_GetLongLittleEndian(at, 1), composed(at, 4, false)) << at;
      EXPECT_EQ(mmu_GetExtended(at, 1).Value, composed(at, 8, true)) << at;
    }
  }
}

TEST_F(MmuTest, ValuesMustFitBeforeTheEndOfTheirMemory) {
  init68();
  CaptureOutput cap;
  // The last address that fits is $4000000 less the width: $3FFFFFE for a word, $3FFFFFC for a
  // long, $3FFFFF8 for eight bytes. Contents do not matter here, so any result from 0 up counts as
  // success.
  EXPECT_GE(mmu_GetWord(0x3FFFFFE, 1), 0);
  EXPECT_EQ(mmu_GetWord(0x3FFFFFF, 1), -1);
  EXPECT_GE(mmu_GetLong(0x3FFFFFC, 1), 0);
  EXPECT_EQ(mmu_GetLong(0x3FFFFFD, 1), -1);
  EXPECT_EQ(mmu_GetExtended(0x3FFFFF8, 1).Status, 0);
  EXPECT_EQ(mmu_GetExtended(0x3FFFFF9, 1).Value, -1);
  EXPECT_EQ(mmu_GetExtended(0x3FFFFF9, 1).Status, -1);
  EXPECT_EQ(mmu_GetLongLittleEndian(0x3FFFFFD, 1), -1);
  EXPECT_EQ(mmu_GetWordLittleEndin(0x3FFFFFF, 1), -1);
  // A failed write writes none of its bytes.
  mmu_SetLong(0x3FFFFFC, 0xA1A2A3A4, 1);
  // Three of this long's four bytes would still fit. The refused writes all carry 0, so a partial
  // one would show as a zero among A1 to A4.
  EXPECT_EQ(mmu_SetLong(0x3FFFFFD, 0, 1), -1);
  EXPECT_EQ(mmu_SetExtended(0x3FFFFF9, 0, 1), -1);
  EXPECT_EQ(mmu_SetLongLittleEndian(0x3FFFFFE, 0, 1), -1);
  EXPECT_EQ(mmu_SetWord(0x3FFFFFF, 0, 1), -1);
  EXPECT_EQ(bytesAt(0x3FFFFFC, 4), (std::vector<int64_t>{0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(cap.text(), "");
}

TEST_F(MmuTest, AddressesOutsideTheSpacePrintTheAccessorsName) {
  init68();
  struct Row {
    std::function<int64_t(int64_t)> access;
    const char* name;
  };
  const std::vector<Row> rows = {
      {[](int64_t a) { return mmu_GetByte(a, 1); }, "mmu_GetByte"},
      {[](int64_t a) { return mmu_GetWord(a, 1); }, "mmu_GetWord"},
      {[](int64_t a) { return mmu_GetLong(a, 1); }, "mmu_GetLong"},
      {[](int64_t a) { return mmu_GetExtended(a, 1).Status; }, "mmu_GetExtended"},
      {[](int64_t a) { return mmu_SetByte(a, 0, 1); }, "mmu_SetByte"},
      {[](int64_t a) { return mmu_SetWord(a, 0, 1); }, "mmu_SetWord"},
      {[](int64_t a) { return mmu_SetLong(a, 0, 1); }, "mmu_SetLong"},
      {[](int64_t a) { return mmu_SetExtended(a, 0, 1); }, "mmu_SetExtended"},
      {[](int64_t a) { return mmu_GetWordLittleEndin(a, 1); }, "mmu_GetWordLittleEndin"},
      {[](int64_t a) { return mmu_GetLongLittleEndian(a, 1); }, "mmu_GetLongLittleEndian"},
      {[](int64_t a) { return mmu_SetLongLittleEndian(a, 0, 1); }, "mmu_SetLongLittleEndian"},
  };
  for (const Row& r : rows) {
    CaptureOutput cap;
    // -2 is an address here, not a result: it is below the space, and the line prints it as an
    // unsigned 64-bit number. The second address is the first one past the top.
    EXPECT_EQ(r.access(-2), -1) << r.name;
    EXPECT_EQ(r.access(mmu_topVM + 1), -1) << r.name;
    EXPECT_EQ(cap.lines(),
              (std::vector<std::string>{
                  std::string(r.name) +
                      ": Address not in virtual address range ($FFFFFFFFFFFFFFFE)",
                  std::string(r.name) +
                      ": Address not in virtual address range ($0000010000000000)"}));
  }
  CaptureOutput quiet;
  EXPECT_EQ(mmu_GetExtended(-2, 1).Value, -1);
}

TEST_F(MmuTest, PermissionBitsRefuseByAccessMode) {
  init68();
  // Page 0x20 of cpu_memory made readable by everyone, writable only in
  // privileged mode; page 0x21 readable only in privileged mode.
  mmu_SetEntry(0x20, (0x20u << 8) | 0xE1);
  mmu_SetEntry(0x21, (0x21u << 8) | 0x81);
  const int64_t a = 0x200000, b = 0x210000;
  EXPECT_EQ(mmu_SetLong(a, 0x01020304, 1), 0);
  EXPECT_EQ(mmu_SetLong(a, 0, 0), -2);
  EXPECT_EQ(mmu_SetByte(a, 0, 2), -2);  // only bit 0 of the mode counts
  EXPECT_EQ(mmu_GetLong(a, 0), 0x01020304);
  // Stored straight into the array, because the entry allows no write in either mode.
  cpu_memory[b] = 0xC0;
  EXPECT_EQ(mmu_GetByte(b, 3), 0xC0);
  EXPECT_EQ(mmu_GetLong(b, 0), -2);
  EXPECT_EQ(mmu_GetByte(b, 0), -2);
  EXPECT_EQ(mmu_GetExtended(b, 0).Status, -2);
  EXPECT_EQ(mmu_GetExtended(b, 0).Value, -2);
  EXPECT_EQ(mmu_SetByte(b, 0, 1), -2);
  // Refusal comes before the size check.
  EXPECT_EQ(mmu_GetLong(b + 0xFFFE, 0), -2);
  // The unwritten value stayed.
  EXPECT_EQ(mmu_GetLong(a, 1), 0x01020304);
}

TEST_F(MmuTest, OnlyTheFirstBytesAddressIsTranslated) {
  init68();
  mmu_SetEntry(0x100, (5u << 8) | 0xF1);  // virtual $1000000 -> physical $50000
  mmu_SetEntry(0x101, (9u << 8) | 0xF1);
  mmu_SetLong(0x5FFFE, 0xA1A2A3A4, 1);   // across physical pages 5 and 6
  // The address lies at offset $FFFE of virtual page $100, so the read starts at physical $5FFFE
  // and runs on into page 6. Entry $101, which points to page 9, is not consulted for the last two
  // bytes.
  EXPECT_EQ(mmu_GetLong(0x100FFFE, 1), 0xA1A2A3A4);
  // The high byte B1 goes to $5FFFF and the low byte B2 to $60000, which is read back through the
  // one-to-one mapping of page 6.
  EXPECT_EQ(mmu_SetWord(0x100FFFF, 0xB1B2, 1), 0);
  EXPECT_EQ(mmu_GetByte(0x60000, 1), 0xB2);
}

TEST_F(MmuTest, PageTableReadsAsBigEndianBytesForPrivilegedBytesOnly) {
  init68();
  CaptureOutput quiet;
  ASSERT_TRUE(mmu_AllocateHardware(4, 0x50000, 0x10000000));  // pages $1000-$1004
  const int64_t base = 0x10000000;
  mmu_SetEntry(1, 0x12345678);
  EXPECT_EQ(bytesAt(base + 4, 4), (std::vector<int64_t>{0x12, 0x34, 0x56, 0x78}));
  // Each entry takes four bytes, so entry $FFFF ends at 4 * 65,536 - 1 = $3FFFF, and its last byte
  // is the entry's low one. The fifth mapped page, from $40000 on, has an entry but nothing to
  // serve.
  EXPECT_EQ(mmu_GetByte(base + 0x3FFFF, 1), (mmu_GetEntry(0xFFFF) & 0xFF));
  EXPECT_EQ(mmu_GetByte(base + 0x40000, 1), -1);  // past the first 65,536 entries
  EXPECT_EQ(mmu_GetByte(base + 4, 0), -2);
  EXPECT_EQ(mmu_GetWord(base + 4, 1), -1);
  EXPECT_EQ(mmu_GetLong(base + 4, 1), -1);
  EXPECT_EQ(mmu_GetExtended(base + 4, 1).Status, -1);
  EXPECT_EQ(mmu_SetByte(base + 4, 0, 1), -1);
  EXPECT_EQ(mmu_SetLong(base + 4, 0, 1), -1);
  EXPECT_EQ(mmu_GetEntry(1), 0x12345678u);
}

TEST_F(MmuTest, IOPagesServeOnlyPrivilegedByteReads) {
  init68();
  CaptureOutput quiet;
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x80000, 0x20000000));
  EXPECT_EQ(mmu_HardwareStart[3], 0x20000000);
  // Each slot fills one 64 KiB page, so slot 1 begins $10000 after the start, and $80000 bytes
  // cover eight slots.
  const int64_t slot1 = 0x20010000;
  EXPECT_EQ(mmu_GetByte(slot1 + 0x10, 1), 0);
  EXPECT_EQ(mmu_GetByte(slot1 + 0x10, 0), -2);
  EXPECT_EQ(mmu_GetWord(slot1, 1), -1);
  EXPECT_EQ(mmu_GetLongLittleEndian(slot1, 1), -1);
  EXPECT_EQ(mmu_SetByte(slot1, 1, 1), -1);
  EXPECT_EQ(mmu_SetWord(slot1, 1, 1), -1);
}

TEST_F(MmuTest, PeekGivesZeroForEveryFailureAndPokeGivesTheWritersResult) {
  init68();
  CaptureOutput cap;
  mmu_SetByte(0x300, 0x80, 1);
  EXPECT_EQ(mmu_PeekByte(0x300), 0x80);
  // A caller of mmu_PeekByte cannot tell this 0 from a stored one; mmu_GetByte gives -1 for the
  // same address.
  EXPECT_EQ(mmu_PeekByte(0x4000000), 0);  // unmapped
  EXPECT_EQ(mmu_PokeByte(0x301, 0x1FE), 0);
  EXPECT_EQ(mmu_GetByte(0x301, 1), 0xFE);
  EXPECT_EQ(mmu_PokeByte(0x4000000, 1), -1);
  mmu_SetEntry(0x21, (0x21u << 8) | 0xA1);  // no privileged write
  EXPECT_EQ(mmu_PokeByte(0x210000, 1), -2);
  EXPECT_EQ(cap.text(), "");
}

TEST_F(MmuTest, AnotherThreadReadsWhatTheProgramThreadWrites) {
  init68();
  // Written before the reader starts, so its first read finds a known value other than 1000.
  mmu_SetLong(0x8000, 0, 1);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> lastSeen{-1};
  // The reader stands for the main thread's drawing or a further core.
  std::thread reader([&] {
    while (!stop.load()) {
      const int64_t v = mmu_GetLong(0x8000, 1);
      lastSeen.store(v);
      if (v == 1000) return;
    }
  });
  // The reader may miss values in between. The last one, 1000, stays in memory, so a reader that
  // keeps polling can still find it after the loop ends.
  for (int64_t i = 1; i <= 1000; ++i) mmu_SetLong(0x8000, i, 1);
  // Bounds the wait, so a value that does not arrive fails the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (lastSeen.load() != 1000 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  // Must come before join: a reader that has not seen 1000 ends only through this flag, and join
  // would otherwise wait forever.
  stop = true;
  reader.join();
  EXPECT_EQ(lastSeen.load(), 1000);
}
