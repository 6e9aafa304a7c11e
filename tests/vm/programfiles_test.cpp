// Program files: the BinHex text byte for byte, saving and loading both
// formats, and the loader's recognition, tolerance and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/diag.h"
#include "tools/numbers.h"
#include "tools/text.h"
#include "vm/mmu.h"
#include "vm/programfiles.h"
#include "tests/temp_folder.h"

using namespace tav;
namespace fs = std::filesystem;

namespace {

class ProgramFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_ResetMap();
    CaptureOutput quiet;
    ASSERT_TRUE(mmu_Init(6, 16));
    dir_ = tav::testing::testFolder("tav_programfiles");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void fill(int64_t start, int count, int first) {
    for (int i = 0; i < count; ++i) mmu_SetByte(start + i, first + i, 1);
  }
  static std::vector<int64_t> bytesAt(int64_t address, int count) {
    std::vector<int64_t> out;
    for (int i = 0; i < count; ++i) out.push_back(mmu_GetByte(address + i, 1));
    return out;
  }

  fs::path dir_;
};

const std::string kHeader18 =
    "Filename: demo.obj\rStart   : 00001000\rEnd     : 00001011\rLength  : 00000012\r"
    "CPU     : 65x\r\r";

}  // namespace

TEST_F(ProgramFileTest, BinHexTextOfTheExampleIsExact) {
  fill(0x1000, 18, 0);
  const Text t = cpu_BinHexText(Text("demo.obj"), 0x1000, 18, Text("65x"), 5);
  EXPECT_EQ(t.Elements, kHeader18 +
                            "00001000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r"
                            "00001010: 10 11 ");
}

TEST_F(ProgramFileTest, SixteenBytesMakeOneLineAndSeventeenTwo) {
  fill(0x2000, 17, 0xA0);
  const std::string header16 =
      "Filename: x\rStart   : 00002000\rEnd     : 0000200F\rLength  : 00000010\rCPU     : 68QZ64\r\r";
  EXPECT_EQ(cpu_BinHexText(Text("x"), 0x2000, 16, Text("68QZ64"), 6).Elements,
            header16 + "00002000: A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF\r");
  const std::string t17 = cpu_BinHexText(Text("x"), 0x2000, 17, Text("68QZ64"), 6).Elements;
  EXPECT_TRUE(t17.ends_with("AF\r00002010: B0 ")) << t17;
}

TEST_F(ProgramFileTest, UnreadableBytesAreWrittenByProcessorFamily) {
  // $3FFFFFE..$4000001: two readable bytes, then an unmapped page.
  mmu_SetWord(0x3FFFFFE, 0x1234, 1);
  mmu_SetEntry(0x20, (0x20u << 8) | 0x31);  // user access only: privileged reads refused
  const std::string for68 = cpu_BinHexText(Text("m"), 0x3FFFFFE, 4, Text("68QZ64"), 6).Elements;
  const std::string for65 = cpu_BinHexText(Text("m"), 0x3FFFFFE, 4, Text("65x"), 5).Elements;
  EXPECT_TRUE(for68.ends_with("03FFFFFE: 12 34 FF FF ")) << for68;
  EXPECT_TRUE(for65.ends_with("03FFFFFE: 12 34 00 00 ")) << for65;
  EXPECT_TRUE(cpu_BinHexText(Text("m"), 0x200000, 1, Text(""), 6).Elements.ends_with(": FE "));
}

TEST_F(ProgramFileTest, CountsOutsideOneTo64MegabytesGiveNothing) {
  CaptureOutput cap;
  EXPECT_EQ(cpu_BinHexText(Text("m"), 0x1000, 0, Text("65x"), 5).Elements, "");
  EXPECT_EQ(cpu_SaveBinHex(path("m.obj"), 0x1000, -1, "65x", 5), "");
  // A program's range this long would take the host's memory.
  EXPECT_EQ(cpu_SaveBinHex(path("m.obj"), 0, int64_t{1} << 40, "68QZ64", 6), "");
  EXPECT_FALSE(fs::exists(path("m.obj")));
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"cpu_BinHexText: Length must be at least 1 (0).",
                                                   "cpu_SaveBinHex: Length must be at least 1 (-1).",
                                                   "cpu_SaveBinHex: Length too large ($10000000000)."}));
}

TEST_F(ProgramFileTest, SavedBinHexLoadsBackWhereItCameFromOrWhereAsked) {
  fill(0x1000, 18, 0);
  CaptureOutput cap;
  EXPECT_EQ(cpu_SaveBinHex(path("demo.obj"), 0x1000, 18, "65x", 5), "demo.obj");
  EXPECT_EQ(cap.lines().at(0), "cpu_SaveBinHex: 'demo.obj' with 12 Bytes from1000 to 1011.");
  EXPECT_EQ(read("demo.obj"), kHeader18 +
                                  "00001000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r"
                                  "00001010: 10 11 ");
  fill(0x1000, 18, 0x80);

  cap.clear();
  EXPECT_EQ(cpu_LoadBinary(path("demo.obj"), -1, 5),
            (cpu_LoadedBinary{"demo.obj", 0x1000, 0x1011, "65x"}));
  EXPECT_EQ(bytesAt(0x1010, 2), (std::vector<int64_t>{0x10, 0x11}));
  EXPECT_EQ(cap.lines(), std::vector<std::string>{
                             "cpu_LoadBinary: Start = $1000 (File-Default = $1000), End = $1011"});

  cap.clear();
  EXPECT_EQ(cpu_LoadBinary(path("demo.obj"), 0x5000, 6),
            (cpu_LoadedBinary{"demo.obj", 0x5000, 0x5011, "65x"}));
  EXPECT_EQ(bytesAt(0x5000, 3), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(cap.lines(), std::vector<std::string>{
                             "cpu_LoadBinary: Start = $5000 (File-Default = $1000), End = $5011"});
}

// A program file an editor saved with a UTF-8 byte-order mark in front
// loads as it would without: the mark is no part of its header's first line.
TEST_F(ProgramFileTest, AMarkInFrontOfTheHeaderIsNoPartOfIt) {
  const std::string file = write("m.obj", "\xEF\xBB\xBF" + kHeader18 + "00001000: 01 02 ");
  CaptureOutput quiet;
  EXPECT_EQ(cpu_ProgramFileCPU(file), "65x");
  EXPECT_EQ(cpu_LoadBinary(file, -1, 5).CPUName, "65x");
  EXPECT_EQ(bytesAt(0x1000, 2), (std::vector<int64_t>{1, 2}));
}

TEST_F(ProgramFileTest, LoaderFailuresSayWhy) {
  const std::string good = kHeader18 + "00001000: 01 02\r";
  struct Row {
    const char* what;
    std::string contents;
    cpu_LoadedBinary result;
    std::string line;
  };
  std::string lf = good;
  for (char& c : lf)
    if (c == '\r') c = '\n';
  std::string crlf;
  for (char c : good) crlf += c == '\r' ? std::string("\r\n") : std::string(1, c);
  const std::vector<Row> rows = {
      {"empty file", "", {"", -1, -1, ""}, "cpu_LoadBinary: File is empty."},
      {"LF line ends make one line", lf, {"", -1, -1, ""},
       "cpu_LoadBinary: File has invalid header."},
      {"CR LF line ends leave no empty line", crlf, {"", -1, -1, ""},
       "cpu_LoadBinary: File has no binary data."},
      {"five lines", "Filename: a\rStart   : 00001000\rEnd\rLength\rCPU     : 65x",
       {"", -1, -1, ""}, "cpu_LoadBinary: File has invalid header."},
      {"the empty line is the last", kHeader18.substr(0, kHeader18.size() - 1),
       {"", -1, -1, "65x"}, "cpu_LoadBinary: File has no binary data."},
      {"a character that is no hex digit", kHeader18 + "00001000: 0A 0B G1 0C\r",
       {"", 0x1000, -1, "65x"}, "cpu_LoadBinary: File has invalid binary data."},
  };
  for (const Row& r : rows) {
    mmu_SetLong(0x1000, 0xFFFFFFFF, 1);
    CaptureOutput cap;
    EXPECT_EQ(cpu_LoadBinary(write("f.obj", r.contents), -1, 5), r.result) << r.what;
    EXPECT_EQ(cap.lines(), std::vector<std::string>{r.line}) << r.what;
  }
  // The bytes before the bad character stay stored.
  EXPECT_EQ(bytesAt(0x1000, 3), (std::vector<int64_t>{0x0A, 0x0B, 0xFF}));

  CaptureOutput cap;
  EXPECT_EQ(cpu_LoadBinary(path("folder/"), -1, 5), (cpu_LoadedBinary{"", -1, -1, ""}));
  EXPECT_EQ(cap.lines(),
            std::vector<std::string>{"cpu_LoadBinary: FileName is an empty string."});
}

TEST_F(ProgramFileTest, StartsAtTheEndsOfTheNumberRangeWrapLikeAddresses) {
  // A start with no byte after it ends one below itself, the first address
  // below the last. A byte that cannot be stored ends the store: at the
  // largest start none is stored, the end lies one below the start, and
  // the record says the store stopped.
  struct Row {
    const char* what;
    std::string contents;
    int64_t start;
    cpu_LoadedBinary result;
  };
  const std::string header = "Filename: w.obj\rStart   : ";
  const std::vector<Row> rows = {
      {"smallest start, no data", header + "8000000000000000\rEnd\rLength\r\r", -1,
       {"w.obj", INT64_MIN, INT64_MAX, ""}},
      {"largest start, one byte", header + "7FFFFFFFFFFFFFFF\rEnd\rLength\r\r0: 41\r", -1,
       {"w.obj", INT64_MAX, INT64_MAX - 1, "", true}},
      {"largest start, two bytes", header + "7FFFFFFFFFFFFFFF\rEnd\rLength\r\r0: 41 42\r", -1,
       {"w.obj", INT64_MAX, INT64_MAX - 1, "", true}},
      {"raw bytes at the largest start", std::string("\x01\x02", 2), INT64_MAX,
       {"w.obj", INT64_MAX, INT64_MAX - 1, "", true}},
  };
  for (const Row& r : rows) {
    CaptureOutput quiet;
    EXPECT_EQ(cpu_LoadBinary(write("w.obj", r.contents), r.start, 6), r.result) << r.what;
  }
}

// The end reported is the last byte stored: a load across the top of the
// memory (the 65's 16 MiB, the 68QZ64's 64 MiB followed by unmapped pages)
// stops at the first byte that cannot be stored, with one line at most.
TEST_F(ProgramFileTest, TheEndIsTheLastByteStored) {
  struct Row {
    const char* what;
    int64_t cpu;
    int64_t start;
    bool binHex;
    int64_t count;  // bytes in the file
    int64_t end;
  };
  const std::vector<Row> rows = {
      {"65, BinHex across $FFFFFF", 5, 0xFFFFF0, true, 32, 0xFFFFFF},
      {"65, raw across $FFFFFF", 5, 0xFFFFF0, false, 32, 0xFFFFFF},
      {"65, raw ending at $FFFFFF", 5, 0xFFFFF0, false, 16, 0xFFFFFF},
      {"65, raw one past", 5, 0xFFFFF0, false, 17, 0xFFFFFF},
      {"65, nothing stored", 5, 0x1000000, false, 4, 0xFFFFFF},
      {"68QZ64, BinHex into the unmapped page", 6, 0x3FFFFF0, true, 32, 0x3FFFFFF},
      {"68QZ64, raw into the unmapped page", 6, 0x3FFFFF0, false, 32, 0x3FFFFFF},
      {"68QZ64, raw ending at $3FFFFFF", 6, 0x3FFFFF0, false, 16, 0x3FFFFFF},
      {"68QZ64, nothing stored", 6, 0x4000000, true, 4, 0x3FFFFFF},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    {
      CaptureOutput quiet;
      mmu_ResetMap();
      ASSERT_TRUE(mmu_Init(r.cpu, 16));
    }
    std::string data;
    for (int64_t i = 0; i < r.count; ++i) data.push_back(static_cast<char>(0x40 + i));
    std::string file = data;
    if (r.binHex) {
      file = "Filename: t.obj\rStart   : 00000000\rEnd     : \rLength  : \rCPU     : 65x\r\r";
      for (int64_t i = 0; i < r.count; ++i) file += "0: " + textstring(hextext(0x40 + i)) + "\r";
    }
    CaptureOutput out;
    const cpu_LoadedBinary loaded = cpu_LoadBinary(write("t.obj", file), r.start, r.cpu);
    EXPECT_EQ(loaded.Start, r.start);
    EXPECT_EQ(loaded.End, r.end);
    for (int64_t a = r.start; a <= r.end; ++a) EXPECT_EQ(mmu_GetByte(a, 1), 0x40 + (a - r.start));
    // The loader's own line and at most one of the memory's.
    EXPECT_LE(out.lines().size(), 2u) << out.text();
  }
}

TEST_F(ProgramFileTest, AFileFarLargerThanAnyMemoryIsRefused) {
  const std::string big = write("big.obj", "Filename: big.obj\rStart   : 00001000\r");
  fs::resize_file(big, (std::uintmax_t{256} << 20) + 1);  // sparse: costs no disk
  CaptureOutput cap;
  EXPECT_EQ(cpu_LoadBinary(big, -1, 5), (cpu_LoadedBinary{"", -1, -1, ""}));
  EXPECT_EQ(cap.lines(), std::vector<std::string>{"cpu_LoadBinary: File too large (268435457 Bytes)."});
}

TEST_F(ProgramFileTest, DataLinesAreReadTolerantly) {
  // Without a CPU line the data begin at line 6; addresses in front of the
  // lines are ignored; blanks may split a byte; a lone half is dropped;
  // lines without a colon are skipped.
  const std::string file =
      "Filename: t\rStart   : 0000A000zz\rEnd     : \rLength  : \r\r"
      "FFFF0000: 1 23\r"
      "no colon 99\r"
      "1234:a b c\r";
  mmu_SetByte(0xA002, 0xFF, 1);
  CaptureOutput cap;
  EXPECT_EQ(cpu_LoadBinary(write("t.obj", file), -1, 6),
            (cpu_LoadedBinary{"t.obj", 0xA000, 0xA001, ""}));
  EXPECT_EQ(bytesAt(0xA000, 3), (std::vector<int64_t>{0x12, 0xAB, 0xFF}));
  EXPECT_EQ(cap.lines(), std::vector<std::string>{
                             "cpu_LoadBinary: Start = $A000 (File-Default = $A000), End = $A001"});
}

TEST_F(ProgramFileTest, RawFilesLoadAtTheGivenStartOrAt1000) {
  const std::string bytes("\x00\x01\xFE\x41", 4);
  CaptureOutput cap;
  EXPECT_EQ(cpu_LoadBinary(write("raw.bin", bytes), 0x2000, 6),
            (cpu_LoadedBinary{"raw.bin", 0x2000, 0x2003, ""}));
  EXPECT_EQ(bytesAt(0x2000, 4), (std::vector<int64_t>{0, 1, 0xFE, 0x41}));
  EXPECT_EQ(cpu_LoadBinary(path("raw.bin"), -1, 6),
            (cpu_LoadedBinary{"raw.bin", 0x1000, 0x1003, ""}));
  // Bytes that are no UTF-8 are read without a word about it.
  EXPECT_EQ(cap.lines(), (std::vector<std::string>{"cpu_LoadBinary: Start = $2000, End = $2003",
                                                   "cpu_LoadBinary: Start = $1000, End = $1003"}));

  // "Filename:" alone does not make a BinHex file: "Start   :" must follow
  // within the first 511 characters.
  const std::string fake = "Filename: x\r" + std::string(600, '.') + "Start   : 00001000\r";
  const cpu_LoadedBinary r = cpu_LoadBinary(write("fake.obj", fake), 0x3000, 6);
  EXPECT_EQ(r.Start, 0x3000);
  EXPECT_EQ(r.End, 0x3000 + static_cast<int64_t>(fake.size()) - 1);
  EXPECT_EQ(mmu_GetByte(0x3000, 1), 'F');
}

TEST_F(ProgramFileTest, SaveBinaryWritesRawBytesOfTheFirstSixteenMegabytes) {
  fill(0x4000, 3, 7);
  CaptureOutput cap;
  EXPECT_EQ(cpu_SaveBinary(path("img.bin"), 0x4000, 3, 6), "img.bin");
  EXPECT_EQ(read("img.bin"), std::string("\x07\x08\x09", 3));
  EXPECT_EQ(cap.lines(),
            std::vector<std::string>{"cpu_SaveBinary: 'img.bin' with 3 Bytes from4000 to 4002."});

  cap.clear();
  EXPECT_EQ(cpu_SaveBinary(path("a.bin"), 0xFFFFFF, 2, 6), "");
  EXPECT_EQ(cpu_SaveBinary(path("a.bin"), -1, 2, 6), "");
  EXPECT_EQ(cpu_SaveBinary(path("a.bin"), 0x4000, 0, 6), "");
  EXPECT_EQ(cpu_SaveBinary(path(""), 0x4000, 1, 6), "");
  EXPECT_EQ(cap.text(), "");
  EXPECT_FALSE(fs::exists(path("a.bin")));

  // Unreadable bytes become 0.
  mmu_SetEntry(0x20, 0);
  EXPECT_EQ(cpu_SaveBinary(path("hole.bin"), 0x1FFFFF, 2, 6), "hole.bin");
  ASSERT_EQ(read("hole.bin").size(), 2u);
  EXPECT_EQ(read("hole.bin")[1], '\0');
}

TEST_F(ProgramFileTest, AFailedWriteIsNoResult) {
  fill(0x1000, 2, 1);
  CaptureOutput cap;
  EXPECT_EQ(cpu_SaveBinHex(path("missing/demo.obj"), 0x1000, 2, "65x", 5), "");
  EXPECT_EQ(cpu_SaveBinary(path("missing/demo.bin"), 0x1000, 2, 5), "");
}

// The processor read from the header alone is the one the loader reports,
// for every kind of head: BinHex of either machine, raw bytes, a header cut
// short, a line that is no CPU line, the start label late or past its
// 511 characters, a head that is no UTF-8, and a file larger than any piece
// the header is read in. Nothing is stored by the header's reading.
TEST_F(ProgramFileTest, HeaderAloneNamesTheLoadersProcessor) {
  const std::string longName(500, 'n');
  const std::string rows[] = {
      kHeader18 + "00001000: 01 02 ",
      "Filename: q.obj\rStart   : 00002000\rEnd     : 00002000\rLength  : 00000001\rCPU     : 68QZ64\r\r"
      "00002000: 07 ",
      "Filename: z.obj\rStart   : 00001000\rEnd     : 00001000\rLength  : 00000001\rCPU     : Z80\r\r",
      "Filename: s.obj\rStart   : 00001000\rEnd     : 00001000\rLength  : 00000001\rCPU     : 65x",
      "Filename: s.obj\rStart   : 00001000\rEnd     : 00001000\rLength  : 00000001\rCPU     : 65x\r",
      "Filename: c.obj\rStart   : 00001000\rEnd     : 00001000\rLength  : 00000001\rCPUs    : 65x\r\r",
      "Filename: " + longName + "\rStart   : 00001000\rEnd     : 0\rLength  : 0\rCPU     : 65x\r\r00001000: 01 ",
      "Filename: " + longName + "xxxxxxxxxx\rStart   : 00001000\rEnd     : 0\rLength  : 0\rCPU     : 65x\r\r",
      "Filename: \xE4\xF6\xFC.obj\rStart   : 00001000\rEnd     : 0\rLength  : 0\rCPU     : 65x\r\r00001000: 01 ",
      "Filename: " + std::string(400, '\xE4') + "\rStart   : 00001000\rEnd     : 0\rLength  : 0\rCPU     : 65x\r\r",
      "Filename: " + std::string(200, 'a') + "\xC3\xA4" + "\rStart   : 00001000\rEnd     : " +
          std::string(5000, '0') + "\rLength  : 0\rCPU     : 68QZ64\r\r00001000: 01 ",
      "Filename: x\rStart   : 00001000\r" + std::string(10000, 'E') + "\rLength  : 0\rCPU     : 65x\r\r",
      "\x01\x02\x03 raw bytes, no header",
      "Filename",
      kHeader18 + "00001000: " + std::string(300000, 'A'),
  };
  int n = 0;
  for (const std::string& text : rows) {
    const std::string file = write("h" + std::to_string(n++) + ".obj", text);
    std::string fromHeader;
    {
      CaptureOutput quiet;
      mmu_ClearCpuMemory();
      fromHeader = cpu_ProgramFileCPU(file);
      EXPECT_EQ(bytesAt(0x1000, 2), (std::vector<int64_t>{0, 0})) << n;
    }
    CaptureOutput quiet;
    EXPECT_EQ(fromHeader, cpu_LoadBinary(file, -1, 6).CPUName) << "row " << n - 1;
  }
  CaptureOutput out;
  EXPECT_EQ(cpu_ProgramFileCPU(path("missing.obj")), "");
  EXPECT_EQ(cpu_ProgramFileCPU(dir_.string()), "");
  EXPECT_EQ(out.lines().size(), 2u);
}
