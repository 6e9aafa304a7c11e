// Files in the sixteen slots: create, open, the byte and string services,
// the information types, and write-back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/vm/output_lines.h"
#include "fs_fixture.h"
#include "tests/asuser.h"
#include "tests/special_nodes.h"
#include "tools/qztools.h"

namespace tav {
namespace {

class OpenFiles : public FSServicesTest {
 protected:
  // Opens name into slot n read-write (mode 1) or read-only (mode 0).
  void open(int64_t n, const std::string& name, int64_t mode = 1) {
    CaptureOutput quiet;
    ASSERT_TRUE(FSOpen(n, mode, str(0x3000, name)));
  }
  std::string vmString(int64_t address) { return mmu_GetString(address); }
};

TEST_F(OpenFiles, RoundTripOfEveryByteValue) {
  CaptureOutput out;
  ASSERT_TRUE(FSCreate(str(0x3000, "data.bin")));
  EXPECT_EQ(readHost("data.bin"), "");
  ASSERT_TRUE(FSOpen(1, 1, 0x3000));
  EXPECT_EQ(FSSetInfo(1, 129, str(0x3100, "3")), 1);
  EXPECT_EQ(FSWriteStr(1, str(0x3100, "ABC")), 1);
  EXPECT_EQ(FSSetInfo(1, 129, str(0x3100, "259")), 1);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(FSWriteByte(1, b), 1) << b;
  ASSERT_TRUE(FSClose(1));
  std::string expected = "ABC";
  for (int b = 0; b < 256; ++b) expected.push_back(static_cast<char>(b));
  EXPECT_EQ(readHost("data.bin"), expected);

  ASSERT_TRUE(FSOpen(2, 0, 0x3000));
  EXPECT_FALSE(FSFlush(2));
  EXPECT_EQ(FSError, 10);
  EXPECT_EQ(lastLine(out), "FSFlush: File #2 is locked.");
  std::string read;
  while (FSReadByte(2) == 1) read.push_back(static_cast<char>(mmu_GetByte(1, 1)));
  EXPECT_EQ(read, expected);
  EXPECT_EQ(FSError, 23);
}

TEST_F(OpenFiles, Utf8TextComesBackUnchanged) {
  writeHost("t.txt", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
  open(3, "t.txt");
  CaptureOutput quiet;
  EXPECT_EQ(FSWriteByte(3, 'g'), 1);
  ASSERT_TRUE(FSClose(3));
  EXPECT_EQ(readHost("t.txt"), "gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
}

TEST_F(OpenFiles, OpenAndCreateFailures) {
  writeHost("a.txt", "x");
  CaptureOutput out;
  EXPECT_FALSE(FSCreate(str(0x3000, "")));
  EXPECT_EQ(FSError, 18);
  EXPECT_FALSE(FSCreate(str(0x3000, "a.txt")));
  EXPECT_EQ(FSError, 17);
  EXPECT_FALSE(FSCreate(str(0x3000, "sub")));
  EXPECT_EQ(FSError, 17);
  EXPECT_FALSE(FSOpen(1, 1, str(0x3000, "missing")));
  EXPECT_EQ(FSError, 6);
  EXPECT_FALSE(FSOpen(1, 1, str(0x3000, "sub")));
  EXPECT_EQ(FSError, 6);
  ASSERT_TRUE(FSOpen(19, 1, str(0x3000, "a.txt")));
  EXPECT_FALSE(FSOpen(3, 1, 0x3000));
  EXPECT_EQ(FSError, 19);
  EXPECT_FALSE(FSClose(4));
  EXPECT_EQ(FSError, 20);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "FSCreate: Filename is empty.",
                             "FSCreate: File \xE2\x80\x9E" "a.txt\xE2\x80\x9C already exists.",
                             "FSCreate: File \xE2\x80\x9E" "sub\xE2\x80\x9C already exists.",
                             "FSOpen: File \xE2\x80\x9Emissing\xE2\x80\x9C does not exist.",
                             "FSOpen: File \xE2\x80\x9Esub\xE2\x80\x9C does not exist.",
                             "FSOpen: File \xE2\x80\x9E" "a.txt\xE2\x80\x9C opened as #3.",
                             "FSOpen: File #3 is already open.",
                             "FSClose: File #4 is not open."}));
}

TEST_F(OpenFiles, ByteAndStringServices) {
  writeHost("f", "0123456789");
  open(1, "f");
  CaptureOutput out;
  cpu_File& f = FSSlot(1);

  EXPECT_EQ(FSGetInfo(1, 129, 0x200), 1);
  EXPECT_EQ(mmu_GetByte(0x200, 1), 2);
  EXPECT_EQ(vmString(0x200), "10");
  EXPECT_EQ(FSGetInfo(1, 128, 0x200), 1);

  f.Position = 8;
  EXPECT_EQ(FSWriteStr(1, str(0x3100, "ABCDE")), 1);
  EXPECT_EQ(f.Buffer.Elements, "01234567ABCDE");
  EXPECT_EQ(f.Position, 13);
  EXPECT_EQ(FSGetInfo(1, 128, 0x200), 0x101);
  EXPECT_EQ(FSWriteByte(1, 'z'), 0x100);  // never lengthens the file
  EXPECT_EQ(FSWriteStr(1, 0x3100), 0x100);
  EXPECT_EQ(FSError, 23);

  f.Position = 2;
  EXPECT_EQ(FSInsertBytes(1, 3, '-'), 1);
  EXPECT_EQ(f.Buffer.Elements, "01---234567ABCDE");
  EXPECT_EQ(f.Position, 5);
  EXPECT_EQ(FSDeleteBytes(1, 200), 1);
  EXPECT_EQ(f.Buffer.Elements, "01---");
  EXPECT_EQ(f.Position, 5);
  EXPECT_EQ(FSDeleteBytes(1, 1), 0x100);

  f.Position = 0;
  EXPECT_EQ(FSInsertStr(1, str(0x3100, "<<")), 1);
  EXPECT_EQ(f.Buffer.Elements, "<<01---");
  EXPECT_EQ(f.Position, 2);

  // Search: found from the position on, not found, empty, past the end.
  EXPECT_EQ(FSSearchStr(1, str(0x3100, "--")), 1);
  EXPECT_EQ(f.Position, 4);
  EXPECT_EQ(FSSearchStr(1, str(0x3100, "<<")), 0);
  EXPECT_EQ(f.Position, 4);
  EXPECT_EQ(FSSearchStr(1, str(0x3100, "")), 0);
  f.Position = 6;
  EXPECT_EQ(FSSearchStr(1, str(0x3100, "--")), 0x100);
  EXPECT_TRUE(f.BufferModified);
}

TEST_F(OpenFiles, ReadStrEndsAtTheTerminatorTheEndOr255Bytes) {
  writeHost("s", std::string("AB\rCD\tE") + std::string(300, 'x'));
  open(1, "s");
  CaptureOutput out;
  cpu_File& f = FSSlot(1);
  EXPECT_EQ(FSReadStr(1, 13, 0x200), 1);
  EXPECT_EQ(vmString(0x200), "AB");
  EXPECT_EQ(f.Position, 3);
  EXPECT_EQ(FSReadStr(1, 0, 0x200), 1);  // any control byte ends it
  EXPECT_EQ(vmString(0x200), "CD");
  EXPECT_EQ(f.Position, 6);
  EXPECT_EQ(FSReadStr(1, 13, 0x200), 1);
  EXPECT_EQ(mmu_GetByte(0x200, 1), 255);
  EXPECT_EQ(f.Position, 6 + 255);
  f.Position = static_cast<int64_t>(f.Buffer.Elements.size());
  EXPECT_EQ(FSReadStr(1, 13, 0x200), 0x100);
  EXPECT_EQ(mmu_GetByte(0x200, 1), 0);
  EXPECT_EQ(lastLine(out), "FSReadStr: End of file.");
}

TEST_F(OpenFiles, InfoTypes) {
  writeHost("i", "0123456789");
  open(5, "i");
  CaptureOutput out;
  struct Row {
    int64_t type;
    uint16_t word;
    std::vector<int64_t> bytes;  // at $0200
    int64_t error;
  };
  const std::vector<Row> rows = {
      {0, 0, {0, 0, 0, 0}, 7},
      {1, 1, {1, 'i'}, 0},
      {11, 1, {0, 0xFF, 0xFF, 0xFF}, 0},  // open read-write
      {14, 0, {0, 0, 0, 0}, 7},
      {127, 0, {0, 0, 0, 0}, 7},
      {128, 1, {0, 0xFF, 0xFF, 0xFF}, 0},
      {129, 1, {2, '1', '0'}, 0},
      {130, 1, {1, '0'}, 0},
      {131, 1, {1, 0xFF, 0xFF, 0xFF}, 0},
      {132, 1, {0, 0xFF, 0xFF, 0xFF}, 0},
      {133, 0, {0, 0, 0, 0}, 8},
      {255, 0, {0, 0, 0, 0}, 8},
      {256 + 129, 1, {2, '1', '0'}, 0},  // the type is one byte
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(FSGetInfo(5, r.type, 0x200), r.word);
    for (std::size_t i = 0; i < r.bytes.size(); ++i) EXPECT_EQ(mmu_GetByte(0x200 + i, 1), r.bytes[i]);
    EXPECT_EQ(FSError, r.error);
  }
}

TEST_F(OpenFiles, SetInfoLengthAndPosition) {
  writeHost("p", "0123456789");
  open(1, "p");
  CaptureOutput out;
  cpu_File& f = FSSlot(1);
  f.Position = 7;
  EXPECT_EQ(FSSetInfo(1, 129, str(0x300, "3")), 1);
  EXPECT_EQ(f.Buffer.Elements, "012");
  EXPECT_EQ(f.Position, 7);  // left past the end
  EXPECT_EQ(FSReadByte(1), 0x100);
  EXPECT_EQ(FSSetInfo(1, 129, str(0x300, "5")), 1);
  EXPECT_EQ(f.Buffer.Elements, "012  ");
  EXPECT_EQ(FSSetInfo(1, 130, str(0x300, "99")), 0x101);
  EXPECT_EQ(f.Position, 5);
  EXPECT_EQ(FSSetInfo(1, 130, str(0x300, "2")), 1);
  EXPECT_EQ(f.Position, 2);

  // Refusals: a length beyond the bound, a negative position, read-only types.
  EXPECT_EQ(FSSetInfo(1, 129, str(0x300, "999999999999")), 0);
  EXPECT_EQ(FSError, 8);
  EXPECT_EQ(f.Buffer.Elements, "012  ");
  EXPECT_EQ(FSSetInfo(1, 130, str(0x300, "-4")), 0);
  EXPECT_EQ(FSError, 8);
  EXPECT_EQ(f.Position, 2);
  EXPECT_EQ(FSSetInfo(1, 129, str(0x300, "-4")), 1);
  EXPECT_EQ(f.Buffer.Elements, "");
  for (int64_t t : {0, 128, 131, 132}) {
    EXPECT_EQ(FSSetInfo(1, t, 0x300), 0);
    EXPECT_EQ(FSError, 9);
  }
  EXPECT_EQ(FSSetInfo(17, 140, 0x300), 0);
  EXPECT_EQ(FSError, 8);
  const std::vector<std::string> lines = out.lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.at(lines.size() - 5), "FSSetInfo: Catalog info for file #1 is read-only.");
  EXPECT_EQ(lines.back(), "FSGetInfo: Illegal info type #140.");
}

TEST_F(OpenFiles, ReadOnlyChangesAreDroppedAndFlushWritesOnce) {
  writeHost("r", "abc");
  open(1, "r", 0);
  CaptureOutput out;
  EXPECT_EQ(FSWriteByte(1, 'X'), 1);
  EXPECT_TRUE(FSClose(1));
  EXPECT_EQ(readHost("r"), "abc");
  open(1, "r", 1);
  EXPECT_TRUE(FSFlush(1));
  EXPECT_EQ(FSWriteByte(1, 'X'), 1);
  EXPECT_TRUE(FSFlush(1));
  EXPECT_EQ(readHost("r"), "Xbc");
  EXPECT_TRUE(FSClose(1));
  EXPECT_EQ(FSSlot(1).Position, 1);  // kept after close
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "FSClose: File #1 closed.", "FSFlush: File #1 was not modified.",
                             "FSFlush: File #1 flushed.", "FSClose: File #1 closed."}));
}

// A write-back that cannot write the file says so: FSFlush fails with
// FSError 10 and keeps the Buffer modified, so the next FSFlush tries again;
// FSClose fails the same way and frees the slot. Only a regular file is
// written: a pipe, socket or device swapped in for the open file is never
// opened for writing and stays as it is. The mend puts the opened file
// itself back.
TEST_F(OpenFiles, AFailedWriteBackSaysSoAndKeepsTheChange) {
  namespace fs = std::filesystem;
  struct Row {
    std::string what;
    std::function<std::string()> spoil;  // "" when done, else why the row is left out
    std::function<void()> mend;          // after FSFlush failed: the next one succeeds
  };
  std::unique_ptr<testing::SpecialNode> node;
  auto swapFor = [&](testing::SpecialNode::Kind kind) {
    return [&, kind] {
      fs::rename(hostPath("sub/w.txt"), hostPath("sub/w.kept"));
      node = std::make_unique<testing::SpecialNode>(hostPath("sub/w.txt"), kind);
      return node->Skip;
    };
  };
  auto putBack = [&] {
    node.reset();
    fs::remove(hostPath("sub/w.txt"));
    fs::rename(hostPath("sub/w.kept"), hostPath("sub/w.txt"));
  };
  std::vector<Row> rows = {
      {"locked",
       [&] {
         fs::permissions(hostPath("sub/w.txt"), fs::perms(0444));
         return std::string();
       },
       [&] { fs::permissions(hostPath("sub/w.txt"), fs::perms(0644)); }},
      {"folder renamed away",
       [&] {
         fs::rename(hostPath("sub"), hostPath("moved"));
         return std::string();
       },
       [&] { fs::rename(hostPath("moved"), hostPath("sub")); }},
  };
  for (const testing::SpecialNode::Kind kind : testing::SpecialNode::kAll)
    rows.push_back({std::string("swapped for ") + testing::SpecialNode::Name(kind), swapFor(kind), putBack});
  std::string skipped;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    writeHost("sub/w.txt", "old");
    open(1, "sub/w.txt");
    CaptureOutput out;
    EXPECT_EQ(FSWriteByte(1, 'N'), 1);
    if (const std::string why = r.spoil(); !why.empty()) {
      skipped += why + "; ";
      FSResetFileTable();
      r.mend();
      continue;
    }
    FSError = 0;
    EXPECT_FALSE(FSFlush(1));
    EXPECT_EQ(FSError, 10);
    EXPECT_EQ(lastLine(out), "FSFlush: File #1 could not be written.");
    EXPECT_EQ(FSGetInfo(1, 132, 0x200), 1);
    EXPECT_EQ(mmu_GetByte(0x200, 1), 1) << "the change was dropped";
    if (node) {
      EXPECT_EQ(node->Received(), "");
      EXPECT_FALSE(node->Waited());
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(hostPath("sub/w.txt"))));
    }
    out.clear();
    EXPECT_FALSE(FSClose(1));
    EXPECT_EQ(FSError, 10);
    EXPECT_EQ(lastLine(out), "FSClose: File #1 could not be written.");
    EXPECT_FALSE(FSSlot(1).FileIsOpen);
    if (node) {
      EXPECT_EQ(node->Received(), "");
    }
    // Mended, the next FSFlush writes the change it kept.
    r.mend();
    EXPECT_EQ(readHost("sub/w.txt"), "old");
    open(1, "sub/w.txt");
    EXPECT_EQ(FSWriteByte(1, 'N'), 1);
    r.spoil();
    EXPECT_FALSE(FSFlush(1));
    r.mend();
    EXPECT_TRUE(FSFlush(1));
    EXPECT_EQ(FSError, 0);
    EXPECT_EQ(readHost("sub/w.txt"), "Nld");
    EXPECT_TRUE(FSClose(1));
  }
  if (!skipped.empty()) GTEST_SKIP() << "rows left out: " << skipped;
}

// A write-back goes only into the file that was opened. Another file put at
// its name since, here a hard link of a file outside the root (what a tool
// that merges equal files does), is left as it is: FSFlush and FSClose fail
// with FSError 10 and say why, and FSFlush keeps the change. With the opened
// file back at its name the write-back goes through, also after a
// write-back that replaced the file by a new one, for each slot that has
// it open. The opened file with one name is written back by rename, with
// two in place.
TEST_F(OpenFiles, AWriteBackWritesOnlyTheFileItOpened) {
  namespace fs = std::filesystem;
  const fs::path outside = sandbox_ / "outside" / "x";
  auto outsideText = [&] {
    std::ifstream in(outside, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const bool twoNames : {false, true}) {
    SCOPED_TRACE(twoNames ? "two names" : "one name");
    writeHost("t", "OPENED-FILE");
    std::ofstream(outside, std::ios::binary) << "OUTSIDE-X";
    if (twoNames) fs::create_hard_link(hostPath("t"), hostPath("keep"));
    // unlink root/t; ln outside/x root/t (the opened file kept aside)
    auto swapIn = [&] {
      if (twoNames) fs::remove(hostPath("t"));
      else fs::rename(hostPath("t"), hostPath("keep"));
      fs::create_hard_link(outside, hostPath("t"));
    };
    auto putBack = [&] {
      fs::remove(hostPath("t"));
      if (twoNames) fs::create_hard_link(hostPath("keep"), hostPath("t"));
      else fs::rename(hostPath("keep"), hostPath("t"));
    };
    open(1, "t");
    open(2, "t");
    CaptureOutput out;
    ASSERT_EQ(FSWriteStr(1, str(0x3100, "PROGRAM-WROTE")), 1);
    swapIn();
    FSError = 0;
    EXPECT_FALSE(FSFlush(1));
    EXPECT_EQ(FSError, 10);
    EXPECT_EQ(lastLine(out), "FSFlush: File #1 could not be written; another file stands at its name.");
    EXPECT_EQ(FSGetInfo(1, 132, 0x200), 1);
    EXPECT_EQ(mmu_GetByte(0x200, 1), 1) << "the change was dropped";
    EXPECT_EQ(outsideText(), "OUTSIDE-X");
    EXPECT_EQ(fs::hard_link_count(outside), 2u);

    putBack();
    EXPECT_TRUE(FSFlush(1));
    EXPECT_EQ(readHost("t"), "PROGRAM-WROTE");
    EXPECT_EQ(FSWriteByte(2, 'o'), 1);
    EXPECT_TRUE(FSFlush(2));
    EXPECT_EQ(readHost("t"), "oPENED-FILE");
    EXPECT_EQ(FSSetInfo(1, 130, str(0x3100, "0")), 1);
    EXPECT_EQ(FSWriteByte(1, 'p'), 1);
    EXPECT_TRUE(FSFlush(1));
    EXPECT_EQ(readHost("t"), "pROGRAM-WROTE");

    EXPECT_EQ(FSWriteByte(1, 'r'), 1);
    swapIn();
    out.clear();
    EXPECT_FALSE(FSClose(1));
    EXPECT_EQ(FSError, 10);
    EXPECT_EQ(lastLine(out), "FSClose: File #1 could not be written; another file stands at its name.");
    EXPECT_FALSE(FSSlot(1).FileIsOpen);
    EXPECT_EQ(outsideText(), "OUTSIDE-X");
    EXPECT_TRUE(FSClose(2));
    putBack();
    EXPECT_EQ(readHost("t"), "pROGRAM-WROTE");
    fs::remove(hostPath("t"));
    fs::remove(hostPath("keep"));
  }
}

TEST_F(OpenFiles, FreeBuffers) {
  writeHost("x", "");
  CaptureOutput out;
  open(1, "x");
  open(2, "x");
  EXPECT_TRUE(FSFreNextBuf());
  EXPECT_EQ(mmu_GetByte(0, 1), 3);
  for (int n = 3; n <= 15; ++n) open(n, "x");
  EXPECT_FALSE(FSFreNextBuf());
  EXPECT_EQ(mmu_GetByte(0, 1), 0);
  EXPECT_EQ(FSError, 21);
}

TEST_F(OpenFiles, StringEndOfFileLineOnlyWithDebugLevel) {
  writeHost("e", "");
  open(1, "e");
  const int64_t saved = debuglevel;
  for (int64_t level : {0, 1}) {
    debuglevel = level;
    CaptureOutput out;
    EXPECT_EQ(FSInsertStr(1, str(0x300, "a")), 0x100);
    EXPECT_EQ(FSError, 23);
    EXPECT_EQ(out.lines().size(), level == 1 ? 1u : 0u);
  }
  debuglevel = saved;
}


// A file the user may not read is not opened: opened as an empty file, a
// program's write-back would replace its content by the few bytes it wrote.
TEST_F(OpenFiles, AFileThatMayNotBeReadIsNotOpened) {
  writeHost("w", "WRITE-ONLY CONTENT");
  const std::string result = testing::asOrdinaryUser(sandbox_.string(), [&]() -> std::string {
    if (::chmod(hostPath("w").c_str(), 0200) != 0) return "chmod";
    CaptureOutput out;
    FSError = 0;
    if (FSOpen(1, 1, str(0x3000, "w"))) return "opened:\n" + out.text();
    if (FSError != 6) return "FSError " + std::to_string(FSError);
    if (out.lines().empty() ||
        lastLine(out) != "FSOpen: File \xE2\x80\x9Ew\xE2\x80\x9C could not be read (Permission denied).")
      return out.text();
    if (FSClose(1)) return "slot 1 is open";
    return "";
  });
  ::chmod(hostPath("w").c_str(), 0644);
  EXPECT_EQ(result, "");
  EXPECT_EQ(readHost("w"), "WRITE-ONLY CONTENT");
}

}  // namespace
}  // namespace tav
