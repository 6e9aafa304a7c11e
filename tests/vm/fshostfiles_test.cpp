// Whole host files and program files, and the confinement of every name a
// program passes to the file system's root.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/vm/output_lines.h"
#include "fs_fixture.h"
#include "tests/asuser.h"
#include "tests/fifo_guard.h"
#include "tests/file_size_limit.h"
#include "tests/special_nodes.h"
#include "tools/hostpaths.h"
#include "tools/numbers.h"
#include "vm/programfiles.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

using HostFiles = FSServicesTest;

TEST_F(HostFiles, CommonFirstStep) {
  CaptureOutput out;
  EXPECT_FALSE(FSDelete(str(0x3000, "sub")));
  EXPECT_EQ(FSError, 13);
  EXPECT_TRUE(fs::exists(hostPath("sub")));
  EXPECT_FALSE(FSLock(str(0x3000, "none"), 1));
  EXPECT_EQ(FSError, 6);
  FSPrefix = "";
  EXPECT_FALSE(FSBinRun(str(0x3000, ""), 0x1000, "65x", 5));
  EXPECT_EQ(FSError, 6);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "FSDelete: File \xE2\x80\x9Esub\xE2\x80\x9C is a folder.",
                             "FSLock: File \xE2\x80\x9Enone\xE2\x80\x9C not found.",
                             "FSBinRun: Unknown Error."}));
}

// A case-only rename beside another file, or onto a link to nothing, is a
// taken name; "." and ".." name no file at all.
TEST_F(HostFiles, TakenAndNonNamesSayWhy) {
  writeHost("brief.txt", "1");
  writeHost("Brief.txt", "2");
  fs::create_symlink("nirgends", hostPath("link"));
  CaptureOutput out;
  for (const char* taken : {"Brief.txt", "link"}) {
    EXPECT_FALSE(FSRename(str(0x3000, "brief.txt"), str(0x3100, taken))) << taken;
    EXPECT_EQ(FSError, 17) << taken;
    EXPECT_EQ(lastLine(out), std::string("FSRename: Duplicate File Name \xE2\x80\x9E") + taken + "\xE2\x80\x9C.");
  }
  EXPECT_EQ(readHost("brief.txt"), "1");
  EXPECT_EQ(readHost("Brief.txt"), "2");
  EXPECT_FALSE(fs::exists(hostPath("nirgends")));
  for (const char* name : {".", ".."}) {
    out.clear();
    EXPECT_FALSE(FSCreate(str(0x3000, name))) << name;
    EXPECT_EQ(FSError, 6) << name;
    EXPECT_EQ(out.lines(), std::vector<std::string>{std::string("FSCreate: Name \xE2\x80\x9E") + name +
                                                    "\xE2\x80\x9C names no file."});
  }
}

TEST_F(HostFiles, DeleteAndRename) {
  writeHost("a", "1");
  writeHost("b", "2");
  CaptureOutput out;
  EXPECT_FALSE(FSRename(str(0x3000, "a"), str(0x3100, "b")));
  EXPECT_EQ(FSError, 17);
  EXPECT_EQ(lastLine(out), "FSRename: Duplicate File Name \xE2\x80\x9E" "b\xE2\x80\x9C.");
  EXPECT_TRUE(FSRename(0x3000, str(0x3100, "c")));
  EXPECT_EQ(readHost("c"), "1");
  EXPECT_FALSE(fs::exists(hostPath("a")));
  EXPECT_TRUE(FSDelete(str(0x3000, "c")));
  EXPECT_FALSE(fs::exists(hostPath("c")));
  EXPECT_EQ(FSError, 0);
}

// A rename keeps the file in its folder, so the new name is checked there,
// not in the prefix: with the old name "sub/a.txt" a look-alike in sub (a
// decomposed "Öl", a Kelvin sign's "K") or an entry of the very name in sub
// takes it, and a file of that name beside the prefix does not.
TEST_F(HostFiles, RenameChecksTheNewNameInTheOldFilesFolder) {
  struct Row {
    std::string newName;                  // the program's bytes, as Latin-1 characters
    std::vector<std::string> standing;    // entries besides sub/a.txt, from the root
    int64_t error;                        // 0: renamed into sub
  };
  const std::vector<Row> rows = {
      {"\u00D6l.txt", {"sub/O\u0308l.txt"}, 17},
      {"Kelvin.txt", {"sub/\u212Aelvin.txt"}, 17},
      {"b.txt", {"sub/b.txt"}, 17},
      {"b.txt", {"b.txt"}, 0},
      {"\u00D6l.txt", {"O\u0308l.txt"}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.newName + " beside " + r.standing.front());
    for (const auto& e : fs::directory_iterator(root_)) fs::remove_all(e.path());
    fs::create_directories(hostPath("sub"));
    writeHost("sub/a.txt", "a");
    for (const std::string& name : r.standing) writeHost(name, name);
    CaptureOutput out;
    FSError = 99;
    EXPECT_EQ(FSRename(str(0x3000, "sub/a.txt"), str(0x3100, r.newName)), r.error == 0) << out.text();
    EXPECT_EQ(FSError, r.error);
    for (const std::string& name : r.standing) EXPECT_EQ(readHost(name), name);
    if (r.error == 0) {
      EXPECT_EQ(readHost("sub/" + r.newName), "a");
      EXPECT_FALSE(fs::exists(hostPath("sub/a.txt")));
    } else {
      EXPECT_EQ(readHost("sub/a.txt"), "a");
      EXPECT_EQ(lastLine(out), "FSRename: Duplicate File Name \xE2\x80\x9E" + r.newName + "\xE2\x80\x9C.");
      EXPECT_EQ(std::distance(fs::directory_iterator(hostPath("sub")), fs::directory_iterator()),
                static_cast<std::ptrdiff_t>(1 + std::count_if(r.standing.begin(), r.standing.end(),
                                                             [](const std::string& n) { return n.starts_with("sub/"); })));
    }
  }
}

// FSLock works for the file's owner without privileges; a locked file is
// neither deleted, renamed nor saved over until it is unlocked.
TEST_F(HostFiles, LockedFilesStayUntilUnlocked) {
  writeHost("k.obj", "old");
  const std::string result = testing::asOrdinaryUser(sandbox_.string(), [&]() -> std::string {
    CaptureOutput out;
    struct Step {
      bool ok;
      int64_t error;
    };
    auto step = [](bool ok) { return Step{ok, FSError}; };
    const std::vector<std::pair<std::string, Step>> steps = {
        {"lock", step(FSLock(str(0x3000, "k.obj"), 1))},
        {"delete", step(FSDelete(0x3000))},
        {"rename", step(FSRename(0x3000, str(0x3100, "m.obj")))},
        {"save", step(FSBinSave(0x3000, 0x1000, 0x1001, 5))},
    };
    const std::vector<std::pair<bool, int64_t>> wanted = {{true, 0}, {false, 10}, {false, 10}, {false, 25}};
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].second.ok != wanted[i].first || steps[i].second.error != wanted[i].second)
        return steps[i].first + " gave FSError " + std::to_string(steps[i].second.error) + "\n" + out.text();
    if (readHost("k.obj") != "old") return "the locked file changed";
    // The delete's, the rename's and the save's host lines name the file as
    // the program's folder holds it, never the descriptor it was reached
    // through.
    for (const char* routine : {"deletefile: Error #1", "renamefile: Error #1", "setstringtofile: Error #"}) {
      const auto lines = out.lines();
      const auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.starts_with(routine); });
      if (line == lines.end() || line->find(hostPath("k.obj")) == std::string::npos)
        return std::string("no line of ") + routine + " naming the file:\n" + out.text();
    }
    if (!FSLock(0x3000, 0) || !FSRename(0x3000, 0x3100) || !FSDelete(0x3100)) return "unlocked: " + out.text();
    if (std::filesystem::exists(hostPath("m.obj"))) return "not deleted";
    return "";
  });
  EXPECT_EQ(result, "");
}

// A file the host refuses to create (a folder its owner may not write)
// fails with a host line that names the program's file.
TEST_F(HostFiles, ACreateTheHostRefusesNamesTheProgramsFile) {
  fs::permissions(hostPath("sub"), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string result = testing::asOrdinaryUser(sandbox_.string(), [&]() -> std::string {
    CaptureOutput out;
    if (FSCreate(str(0x3000, "sub/neu.txt"))) return "created";
    if (FSError != 24) return "FSError " + std::to_string(FSError) + "\n" + out.text();
    const auto lines = out.lines();
    if (lines.empty() || !lines[0].starts_with("createnewfile: Error #13") ||
        lines[0].find(hostPath("sub/neu.txt")) == std::string::npos)
      return "no line of createnewfile naming the file:\n" + out.text();
    return "";
  });
  fs::permissions(hostPath("sub"), fs::perms::owner_all);
  EXPECT_EQ(result, "");
}

TEST_F(HostFiles, BinInfoReadsTheHeader) {
  CaptureOutput out;
  for (int i = 0; i < 18; ++i) mmu_SetByte(0x1000 + i, i, 1);
  ASSERT_TRUE(FSBinSave(str(0x3000, "p.obj"), 0x1000, 0x1011, 5));
  out.clear();
  struct Row {
    int64_t type;
    bool ok;
    std::string value;
  };
  for (const Row& r : {Row{1, true, "4096"}, Row{2, true, "4113"}, Row{3, true, "18"},
                       Row{4, true, "65x"}, Row{5, false, ""}}) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(FSBinInfo(0x3000, r.type, 0x200), r.ok);
    EXPECT_EQ(mmu_GetString(0x200), r.value);
  }
  EXPECT_EQ(FSError, 8);
  EXPECT_EQ(out.lines().at(0), "FSBinInfo: Start  = $00001000");
  EXPECT_EQ(out.lines().at(3), "FSBinInfo: CPU    = '65x'");

  writeHost("raw.bin", "\x01\x02\x03");
  EXPECT_FALSE(FSBinInfo(str(0x3000, "raw.bin"), 3, 0x200));
  EXPECT_EQ(FSError, 13);
  EXPECT_EQ(mmu_GetString(0x200), "3");
  EXPECT_EQ(lastLine(out), "FSBinInfo: File \xE2\x80\x9Eraw.bin\xE2\x80\x9C is not a binhex file.");
  writeHost("last.obj", "Start   : 00000010\rEnd     : 00000010\rLength  : 00000001\rCPU     : 65x");
  EXPECT_TRUE(FSBinInfo(str(0x3000, "last.obj"), 4, 0x200));
  EXPECT_EQ(mmu_GetString(0x200), "");
}

// A raw binary (no UTF-8) is read without a word about its encoding: each
// service prints only its own lines.
TEST_F(HostFiles, ARawBinaryPrintsOnlyTheServicesOwnLines) {
  writeHost("raw.bin", std::string("\x00\xFF\xC4\x01", 4));
  str(0x3000, "raw.bin");
  CaptureOutput out;
  EXPECT_FALSE(FSBinInfo(0x3000, 3, 0x200));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"FSBinInfo: File \xE2\x80\x9Eraw.bin\xE2\x80\x9C is not a binhex file."});
  out.clear();
  EXPECT_TRUE(FSBinLoad(0x3000, 0x2000, 6));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu_LoadBinary: Start = $2000, End = $2003"});
  out.clear();
  EXPECT_FALSE(FSBinRun(0x3000, 0x2000, "68QZ64", 6));
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"cpu_LoadBinary: Start = $2000, End = $2003",
                                                   "FSBinRun: Binary file has the wrong cpu-type."}));
}

// A name address that reaches no memory (an unmapped page, a string that
// runs into one) names no file: every service that takes a name refuses it
// with a line saying so, instead of taking the prefix's folder or a name cut
// short for it.
TEST_F(HostFiles, ANameAddressThatReachesNoMemoryIsRefusedAsSuch) {
  writeHost("ab", "1");
  str(0x3000, "ab");
  constexpr int64_t kNoMemory = 0x4000000;  // past the 64 MiB of main memory
  // "abc" whose last byte lies on the unmapped page: read as "ab" it would
  // name the file there.
  const int64_t cut = kNoMemory - 3;
  mmu_SetByte(cut, 3, 1);
  mmu_SetByte(cut + 1, 'a', 1);
  mmu_SetByte(cut + 2, 'b', 1);
  struct Row {
    const char* service;
    std::function<bool(int64_t)> call;
  };
  const std::vector<Row> rows = {
      {"FSDelete", [](int64_t a) { return FSDelete(a); }},
      {"FSRename", [](int64_t a) { return FSRename(a, 0x3000); }},
      {"FSRename", [](int64_t a) { return FSRename(0x3000, a); }},
      {"FSLock", [](int64_t a) { return FSLock(a, 1); }},
      {"FSBinInfo", [](int64_t a) { return FSBinInfo(a, 1, 0x200); }},
      {"FSBinLoad", [](int64_t a) { return FSBinLoad(a, 0x2000, 6); }},
      {"FSBinSave", [](int64_t a) { return FSBinSave(a, 0x2000, 0x2001, 6); }},
      {"FSBinRun", [](int64_t a) { return FSBinRun(a, 0x2000, "68QZ64", 6); }},
      {"FSCreate", [](int64_t a) { return FSCreate(a); }},
      {"FSOpen", [](int64_t a) { return FSOpen(1, 1, a); }},
      {"FSSetPrefix", [](int64_t a) { return FSSetPrefix(a); }},
  };
  for (const Row& row : rows) {
    for (const int64_t address : {kNoMemory, cut}) {
      SCOPED_TRACE(std::string(row.service) + " at " + std::to_string(address));
      FSError = 0;
      CaptureOutput out;
      EXPECT_FALSE(row.call(address));
      EXPECT_EQ(FSError, FSErrorNotStored);
      EXPECT_EQ(out.lines(), std::vector<std::string>{std::string(row.service) + ": Name at $" +
                                                      textstring(hextext(address)) +
                                                      " could not be read (no memory there)."});
    }
  }
  EXPECT_EQ(readHost("ab"), "1");
  EXPECT_EQ(FSPrefix, root_);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);  // "ab" and "sub"
}

// A file that begins like a program file but whose header is broken is
// loaded as bare bytes at the given start.
TEST_F(HostFiles, BinLoadGenericBytesStopBelowHighMemory) {
  const std::string broken = "Filename: g\rStart   : 2000\r";  // 27 bytes, no whole header
  writeHost("g.bin", broken);
  CaptureOutput out;
  t_param_highmemory = 0x2004;
  EXPECT_TRUE(FSBinLoad(str(0x3000, "g.bin"), 0x2000, 6));
  EXPECT_EQ(mmu_GetByte(0x2003, 1), 'e');
  EXPECT_NE(mmu_GetByte(0x2004, 1), 'n');
  EXPECT_EQ(lastLine(out),
            "FSBinLoad: Loading generic binary file \xE2\x80\x9Eg.bin\xE2\x80\x9C with0000001B Bytes "
            "to 00002000...00002003.");
  // Nothing of the file stored is no load.
  EXPECT_FALSE(FSBinLoad(0x3000, 0x2004, 6));
  EXPECT_EQ(FSError, FSErrorNotStored);
  EXPECT_EQ(lastLine(out), "FSBinLoad: No byte of file \xE2\x80\x9Eg.bin\xE2\x80\x9C could be stored at $00002004.");
  EXPECT_FALSE(FSBinLoad(0x3000, INT64_MAX - 3, 6));  // nothing wraps around
  EXPECT_EQ(FSError, FSErrorNotStored);
  EXPECT_EQ(lastLine(out),
            "FSBinLoad: No byte of file \xE2\x80\x9Eg.bin\xE2\x80\x9C could be stored at $7FFFFFFFFFFFFFFC.");
  EXPECT_FALSE(FSBinLoad(0x3000, -1, 6));
  EXPECT_EQ(FSError, 13);
  EXPECT_EQ(lastLine(out),
            "FSBinLoad: File \xE2\x80\x9Eg.bin\xE2\x80\x9C has no default start-address.");
}

// A load succeeds only when every byte of the file was stored: one that
// stops at a byte the memory refuses (past the end of the memory) fails with
// FSErrorNotStored and a line naming the first byte not stored, whether
// none or part of the file landed, in the loader's formats as in the
// generic path; an empty file is no such failure.
TEST_F(HostFiles, BinLoadThatStopsBeforeTheFilesEndFails) {
  CaptureOutput out;
  for (int i = 0; i < 32; ++i) mmu_SetByte(0x1000 + i, 0x40 + i, 1);
  ASSERT_TRUE(FSBinSave(str(0x3000, "p.obj"), 0x1000, 0x101F, 6));
  writeHost("raw.bin", std::string(32, 'r'));
  writeHost("broken.bin", "Filename: g\rStart   : 2000\r");  // loaded as bare bytes
  writeHost("empty.bin", "");
  const int64_t past = 0x4000000;  // the 68QZ64's memory ends at $3FFFFFF
  t_param_highmemory = past + 0x1000;  // the memory's end stops the generic path, not this
  const std::string none = "No byte of file ", part = "The bytes of file ";
  struct Row {
    const char* name;
    int64_t start;
    bool ok;
    int64_t error;
    std::string line;  // the last line's text after the service's name and the file's
  };
  const std::vector<Row> rows = {
      {"p.obj", past - 32, true, 0, ""},
      {"p.obj", past - 16, false, FSErrorNotStored, "from $04000000 on could not be stored."},
      {"p.obj", past - 1, false, FSErrorNotStored, "from $04000000 on could not be stored."},
      {"p.obj", past, false, FSErrorNotStored, "could be stored at $04000000."},
      {"raw.bin", past - 32, true, 0, ""},
      {"raw.bin", past - 1, false, FSErrorNotStored, "from $04000000 on could not be stored."},
      {"raw.bin", past, false, FSErrorNotStored, "could be stored at $04000000."},
      {"broken.bin", past, false, FSErrorNotStored, "could be stored at $04000000."},
      {"empty.bin", past, false, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " at " + std::to_string(r.start));
    out.clear();
    FSError = -1;
    EXPECT_EQ(FSBinLoad(str(0x3000, r.name), r.start, 6), r.ok);
    EXPECT_EQ(FSError, r.error);
    if (r.error == FSErrorNotStored) {
      const std::string& lead = r.line.starts_with("from") ? part : none;
      EXPECT_EQ(lastLine(out), "FSBinLoad: " + lead + "\xE2\x80\x9E" + std::string(r.name) + "\xE2\x80\x9C " + r.line);
    }
  }
  EXPECT_EQ(mmu_GetByte(past - 1, 1), 'r');
}

// An image saved across the end of the memory (its bytes there saved as
// unreadable) loads back only up to that end: FSBinLoad and FSBinRun say so
// rather than report the image loaded.
TEST_F(HostFiles, ImageSavedAcrossAGapDoesNotLoadAsWhole) {
  CaptureOutput out;
  const int64_t gap = 0x4000000;  // the 68QZ64's memory ends at $3FFFFFF
  for (int i = 0; i < 256; ++i) mmu_SetByte(gap - 256 + i, i, 1);
  ASSERT_TRUE(FSBinSave(str(0x3000, "gap.obj"), gap - 256, gap + 255, 6));
  for (int i = 0; i < 256; ++i) mmu_SetByte(gap - 256 + i, 0xEE, 1);
  const std::string line = "\xE2\x80\x9Egap.obj\xE2\x80\x9C from $04000000 on could not be stored.";
  FSError = 0;
  EXPECT_FALSE(FSBinLoad(0x3000, -1, 6));
  EXPECT_EQ(FSError, FSErrorNotStored);
  EXPECT_EQ(lastLine(out), "FSBinLoad: The bytes of file " + line);
  EXPECT_EQ(mmu_GetByte(gap - 256, 1), 0);  // what could be stored is
  EXPECT_EQ(mmu_GetByte(gap - 1, 1), 255);
  FSError = 0;
  EXPECT_FALSE(FSBinRun(0x3000, -1, "68QZ64", 6));
  EXPECT_EQ(FSError, FSErrorNotStored);
  EXPECT_EQ(lastLine(out), "FSBinRun: The bytes of file " + line);
  // The same image inside the memory loads whole.
  FSError = -1;
  EXPECT_TRUE(FSBinLoad(0x3000, 0x10000, 6));
  EXPECT_EQ(FSError, 0);
  EXPECT_EQ(mmu_GetByte(0x10000 + 255, 1), 255);
  EXPECT_EQ(mmu_GetByte(0x10000 + 256, 1), 0xFF);  // the bytes saved as unreadable
}

TEST_F(HostFiles, BinSaveReplacesOnlyWhenComplete) {
  writeHost("old.obj", "old content");
  CaptureOutput out;
  EXPECT_FALSE(FSBinSave(str(0x3000, "old.obj"), 0x1010, 0x1000, 5));
  EXPECT_EQ(FSError, 26);
  EXPECT_EQ(readHost("old.obj"), "old content");
  // A range the object writer refuses, past the largest image or past
  // what any memory holds, leaves the old file and names the cause: the
  // file may well be replaced, the save cannot be made.
  for (const int64_t end : {0x1000 + cpu_BinHexMaxCount, INT64_MAX}) {
    SCOPED_TRACE(end);
    EXPECT_FALSE(FSBinSave(0x3000, 0x1000, end, 5));
    EXPECT_EQ(FSError, 26);
    EXPECT_EQ(lastLine(out),
              "FSBinSave: File \xE2\x80\x9Eold.obj\xE2\x80\x9C could not be saved (File too large).");
    EXPECT_EQ(readHost("old.obj"), "old content");
  }
  EXPECT_TRUE(FSBinSave(0x3000, 0x1000, 0x1000, 6));
  EXPECT_NE(readHost("old.obj").find("CPU     : 68QZ64"), std::string::npos);
  EXPECT_FALSE(FSBinSave(str(0x3000, "sub"), 0x1000, 0x1000, 6));
  EXPECT_EQ(FSError, 13);
}

// A program's save gives a name that is a hard link of a file outside the
// root a file of its own: the outside name keeps its content. A file the
// program opened is written back into the file it opened, links and all.
TEST_F(HostFiles, BinSaveOverAHardLinkLeavesTheOtherNameAlone) {
  std::ofstream(sandbox_ / "outside" / "hl.txt") << "outside text";
  fs::create_hard_link(sandbox_ / "outside" / "hl.txt", hostPath("t"));
  const std::string before = outsideListing();
  for (int i = 0; i < 16; ++i) mmu_SetByte(0x1000 + i, 'a' + i, 1);
  CaptureOutput out;
  EXPECT_TRUE(FSBinSave(str(0x3000, "t"), 0x1000, 0x100F, 6)) << out.text();
  EXPECT_EQ(outsideListing(), before);
  EXPECT_TRUE(readHost("t").starts_with("Filename: t\r")) << readHost("t");
  EXPECT_EQ(fs::hard_link_count(hostPath("t")), 1u);

  fs::create_hard_link(sandbox_ / "outside" / "secret.txt", hostPath("opened"));
  ASSERT_TRUE(FSOpen(1, 1, str(0x3000, "opened")));
  EXPECT_EQ(FSWriteByte(1, 'S'), 1);
  EXPECT_TRUE(FSClose(1));
  std::ifstream in(sandbox_ / "outside" / "secret.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Secret");
}

// Running out of room (a file-size limit gives the same short write as a
// full disk) over a hard-linked file: the save and the write-back fail,
// every old byte stays under both names, the save's line names the cause,
// the write-back keeps its change, and both succeed once room is made. One
// row grows the file past the limit; in the other the limit lies below the
// old size and the new content is shorter than the old one, which a write
// in place would begin over old bytes.
TEST_F(HostFiles, RunningOutOfRoomKeepsTheOldFileAndSaysWhy) {
  struct Row {
    rlim_t limit;
    std::size_t oldSize;
    int64_t newLength;  // the write-back's
    int64_t saveCount;  // the save's bytes of memory
  };
  for (const Row& r : {Row{30000, 16384, 40000, 20001}, Row{4096, 20000, 7000, 1900}}) {
    SCOPED_TRACE(r.limit);
    const std::string before(r.oldSize, 'A');
    writeHost("doc", before);
    fs::remove(hostPath("doc2"));
    fs::create_hard_link(hostPath("doc"), hostPath("doc2"));
    for (int64_t i = 0; i < r.saveCount; ++i) mmu_SetByte(0x1000 + i, static_cast<uint8_t>(i), 1);
    const int64_t saveEnd = 0x1000 + r.saveCount - 1;
    const std::string result = testing::inLimitedChild([&]() -> std::string {
      std::string bad;
      auto expect = [&bad](bool holds, const std::string& what) {
        if (!holds) bad += what + "\n";
      };
      auto bothOld = [&](const std::string& when) {
        expect(readHost("doc") == before, when + ": doc changed");
        expect(readHost("doc2") == before, when + ": doc2 changed");
      };
      if (!testing::setFileSizeLimit(r.limit)) return std::string("no file-size limit");
      CaptureOutput out;
      expect(FSOpen(1, 1, str(0x3000, "doc")), "FSOpen");
      expect(FSWriteByte(1, 'N') == 1, "FSWriteByte");
      expect(FSSetInfo(1, 129, str(0x3100, std::to_string(r.newLength))) == 1, "FSSetInfo");
      expect(!FSFlush(1) && FSError == 10, "the write-back did not fail with FSError 10");
      expect(FSGetInfo(1, 132, 0x200) == 1 && mmu_GetByte(0x200, 1) == 1, "the change was dropped");
      bothOld("after the write-back");
      expect(!FSBinSave(str(0x3000, "doc"), 0x1000, saveEnd, 6) && FSError == 26,
             "the save did not fail with FSError 26");
      expect(lastLine(out) == "FSBinSave: File \xE2\x80\x9E" "doc\xE2\x80\x9C could not be saved (File too large).",
             "the save said: " + lastLine(out));
      bothOld("after the save");

      if (!testing::setFileSizeLimit(RLIM_INFINITY)) return bad + "the limit stays";
      expect(FSFlush(1), "the write-back failed again");
      std::string written = "N" + before.substr(1);
      written.resize(static_cast<std::size_t>(r.newLength), ' ');
      expect(readHost("doc") == written && readHost("doc2") == written, "the write-back wrote something else");
      expect(FSClose(1), "FSClose");
      expect(FSBinSave(0x3000, 0x1000, saveEnd, 6), "the save failed again");
      expect(readHost("doc").starts_with("Filename: doc\r"), "the save wrote something else");
      expect(readHost("doc2") == written, "the save reached doc2");
      return bad;
    });
    EXPECT_EQ(result, "");
  }
}

TEST_F(HostFiles, BinRunRefusesTheOtherProcessor) {
  CaptureOutput out;
  ASSERT_TRUE(FSBinSave(str(0x3000, "p68.obj"), 0x1000, 0x1003, 6));
  EXPECT_FALSE(FSBinRun(0x3000, 0x1000, "65x", 5));
  EXPECT_EQ(FSError, 13);
  EXPECT_EQ(lastLine(out), "FSBinRun: Binary file has the wrong cpu-type.");
  EXPECT_TRUE(FSBinRun(0x3000, 0x1000, "68QZ64", 6));
  EXPECT_EQ(FSError, 0);
  writeHost("raw", "xyz");
  EXPECT_FALSE(FSBinRun(str(0x3000, "raw"), 0x1000, "65x", 5));
  EXPECT_EQ(lastLine(out), "FSBinRun: Binary file has the wrong cpu-type.");
}

// A program file the user may not read is not an empty one: every service
// that reads it, and the loader the monitors, the runner and the ROM loads
// use, fails with a line naming the file as it was written, and stores
// nothing. Raw files (one of a Cyrillic name, as a person picks it in the
// monitor's dialog) and a BinHex file, each write-only.
TEST_F(HostFiles, AProgramFileThatMayNotBeReadIsAnError) {
  writeHost("f200", "RAW-BYTES");
  writeHost("данные.bin", "RAW-BYTES");
  {
    CaptureOutput quiet;
    ASSERT_FALSE(cpu_SaveBinHex(hostPath("p200.obj"), 0x1000, 4, "68QZ64", 6).empty());
  }
  const std::string result = testing::asOrdinaryUser(sandbox_.string(), [&]() -> std::string {
    for (const char* file : {"f200", "p200.obj", "данные.bin"})
      if (::chmod(hostPath(file).c_str(), 0200) != 0) return "chmod";
    struct Row {
      const char* file;
      std::function<bool()> service;
      const char* line;  // the service's last line, the file's name at %
    };
    const std::vector<Row> rows = {
        {"f200", [&] { return FSBinLoad(str(0x3000, "f200"), 0x2000, 6); }, "FSBinLoad: File %"},
        {"p200.obj", [&] { return FSBinLoad(str(0x3000, "p200.obj"), -1, 6); }, "FSBinLoad: File %"},
        {"f200", [&] { return FSBinInfo(str(0x3000, "f200"), 3, 0x3100); }, "FSBinInfo: File %"},
        {"p200.obj", [&] { return FSBinRun(str(0x3000, "p200.obj"), -1, "68QZ64", 6); }, "FSBinRun: File %"},
        {"p200.obj", [&] { return !cpu_LoadBinary(hostPath("p200.obj"), -1, 6).FileName.empty(); }, nullptr},
        {"f200", [&] { return !cpu_LoadBinary(hostPath("f200"), 0x2000, 6).FileName.empty(); }, nullptr},
        {"данные.bin", [&] { return !cpu_LoadBinary(hostPath("данные.bin"), -1, 6).FileName.empty(); }, nullptr},
    };
    std::string bad;
    for (const Row& r : rows) {
      mmu_SetByte(0x1000, 0xEE, 1);
      mmu_SetByte(0x2000, 0xEE, 1);
      CaptureOutput out;
      FSError = 0;
      const bool done = r.service();
      const std::string what = std::string(r.line ? r.line : "cpu_LoadBinary") + " of " + r.file + ": ";
      const std::string shown = r.line ? r.file : hostPath(r.file);
      if (done) bad += what + "succeeded\n";
      if (r.line && FSError != 6) bad += what + "FSError " + std::to_string(FSError) + "\n";
      if (mmu_GetByte(0x1000, 1) != 0xEE || mmu_GetByte(0x2000, 1) != 0xEE) bad += what + "stored bytes\n";
      std::string expected = r.line ? r.line : "";
      if (const std::size_t at = expected.find('%'); at != std::string::npos)
        expected.replace(at, 1, "\xE2\x80\x9E" + shown + "\xE2\x80\x9C could not be read (Permission denied).");
      const std::string reader = "Error #" + hosterrordescription(EACCES, shown);
      const std::vector<std::string> lines = out.lines();
      if (lines.empty() || lines.front().find(reader) == std::string::npos ||
          (r.line && lines.back() != expected) || out.text().find("/proc/") != std::string::npos ||
          out.text().find("empty") != std::string::npos)
        bad += what + "said\n" + out.text();
    }
    return bad;
  });
  EXPECT_EQ(result, "");
}

TEST_F(HostFiles, NamesThatLeadOutsideAreRefused) {
  fs::create_symlink(sandbox_ / "outside" / "secret.txt", hostPath("link.txt"));
  fs::create_directory_symlink(sandbox_ / "outside", hostPath("linkdir"));
  const std::string before = outsideListing();
  const std::vector<std::string> names = {
      "../outside/secret.txt", "link.txt", "linkdir/secret.txt",
      std::string("a\0b", 3), "sub/../../outside/secret.txt", "../outside/new.txt",
      "linkdir/new.txt"};
  CaptureOutput out;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    str(0x3000, name);
    auto refused = [&](bool result) {
      EXPECT_FALSE(result);
      EXPECT_EQ(FSError, 6);
    };
    refused(FSCreate(0x3000));
    refused(FSOpen(1, 1, 0x3000));
    refused(FSDelete(0x3000));
    refused(FSRename(0x3000, str(0x3100, "renamed")));
    refused(FSLock(0x3000, 1));
    refused(FSBinInfo(0x3000, 1, 0x200));
    refused(FSBinLoad(0x3000, 0x1000, 6));
    refused(FSBinSave(0x3000, 0x1000, 0x1010, 6));
    refused(FSBinRun(0x3000, 0x1000, "68QZ64", 6));
  }
  // An absolute name runs on from the prefix: it names a place inside.
  EXPECT_FALSE(FSOpen(1, 0, str(0x3000, "/etc/passwd")));
  EXPECT_EQ(lastLine(out),
            "FSOpen: File \xE2\x80\x9E/etc/passwd\xE2\x80\x9C does not exist.");
  writeHost("inside.txt", "x");
  EXPECT_FALSE(FSRename(str(0x3000, "inside.txt"), str(0x3100, "../outside/moved.txt")));
  EXPECT_EQ(FSError, 6);
  EXPECT_FALSE(FSRename(0x3000, str(0x3100, "..")));
  // A prefix outside the root (set around the check) does not open the way either.
  FSPrefix = (sandbox_ / "outside").string() + "/";
  EXPECT_FALSE(FSOpen(1, 1, str(0x3000, "secret.txt")));
  EXPECT_FALSE(FSDelete(0x3000));
  EXPECT_EQ(outsideListing(), before);
  EXPECT_EQ(firstLine(out),
            "FSCreate: File \xE2\x80\x9E../outside/secret.txt\xE2\x80\x9C lies outside the file "
            "system's root folder.");
}

// A link to nothing leads where a writer would create its target: outside
// the root that is refused like any other way out, inside it still works.
TEST_F(HostFiles, LinksToNothingOutsideAreRefused) {
  fs::create_symlink("../outside/c1", hostPath("d1"));
  fs::create_symlink(sandbox_ / "outside" / "c2", hostPath("d2"));
  fs::create_symlink("d1", hostPath("chain"));
  fs::create_symlink("../outside/newdir", hostPath("mid"));
  fs::create_symlink("sub/../../outside/c3", hostPath("up"));
  const std::string before = outsideListing();
  CaptureOutput out;
  for (const std::string& name : std::vector<std::string>{"d1", "d2", "chain", "mid/x", "up"}) {
    SCOPED_TRACE(name);
    str(0x3000, name);
    out.clear();
    EXPECT_FALSE(FSCreate(0x3000));
    EXPECT_EQ(FSError, 6);
    EXPECT_EQ(out.lines(), std::vector<std::string>{"FSCreate: File \xE2\x80\x9E" + name +
                                                    "\xE2\x80\x9C lies outside the file system's root folder."});
    EXPECT_FALSE(FSBinSave(0x3000, 0x1000, 0x1010, 5));
    EXPECT_EQ(FSError, 6);
    EXPECT_FALSE(FSOpen(1, 1, 0x3000));
    EXPECT_EQ(FSError, 6);
  }
  // A file opened inside and turned into such a link before it is written
  // back is not written through the link.
  writeHost("f", "old");
  ASSERT_TRUE(FSOpen(1, 1, str(0x3000, "f")));
  FSWriteByte(1, 'x');
  fs::remove(hostPath("f"));
  fs::create_symlink("../outside/c4", hostPath("f"));
  FSClose(1);
  EXPECT_EQ(outsideListing(), before);
  // Links to nothing inside the root create their target, as before.
  fs::create_symlink("sub/new.txt", hostPath("inner"));
  fs::create_symlink("sub/new.obj", hostPath("inner.obj"));
  EXPECT_TRUE(FSCreate(str(0x3000, "inner")));
  EXPECT_TRUE(fs::is_regular_file(hostPath("sub/new.txt")));
  EXPECT_TRUE(FSBinSave(str(0x3000, "inner.obj"), 0x1000, 0x1001, 5));
  EXPECT_NE(readHost("sub/new.obj").find("Filename: inner.obj"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(hostPath("inner.obj")));
}

// A held file is the entry of exactly the name found for it, never one
// matched afresh: where that entry is gone (renamed between the look and
// the open), an entry handed out as the name's Latin-1 bytes, or composed
// otherwise, is not taken in its place.
TEST_F(HostFiles, AHeldFileIsTheEntryOfExactlyItsName) {
  struct Row {
    std::string held;      // the name looked up
    std::string standing;  // the only entry there
  };
  const std::vector<Row> rows = {
      {"Sm\u00E5land.txt", "Sm\u2077land.txt"},
      {"\u00F0.txt", "\u03C0.txt"},
      {"\u00D6l.txt", "O\u0308l.txt"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.held);
    for (const auto& e : fs::directory_iterator(root_)) fs::remove_all(e.path());
    writeHost(r.standing, "standing");
    EXPECT_TRUE(FSHoldFile(hostPath(r.held)).empty());
    EXPECT_FALSE(FSHoldFile(hostPath(r.standing)).empty());
  }
}

// The walk that stands in for openat2 reaches the same places: links inside
// followed wherever they stand, nothing above the root, no absolute link.
TEST_F(HostFiles, TheWalkReachesWhatOpenat2Reaches) {
  writeHost("sub/f", "f");
  fs::create_directory_symlink("sub", hostPath("rel"));
  fs::create_symlink("sub/f", hostPath("tof"));
  fs::create_symlink("rel/f", hostPath("chain"));
  fs::create_symlink("sub/new", hostPath("dangling"));
  fs::create_symlink("../outside/secret.txt", hostPath("up"));
  fs::create_symlink(hostPath("sub/f"), hostPath("absolute"));
  fs::create_symlink("loop", hostPath("loop"));
  struct Row {
    std::string name;
    bool file;   // FSHoldFile reaches a file
    bool place;  // FSHoldPlace(…, true) gives a folder and a name
  };
  const std::vector<Row> rows = {
      {"sub/f", true, true},       {"rel/f", true, true},       {"tof", true, true},
      {"chain", true, true},       {"dangling", false, true},   {"sub/../sub/f", true, true},
      {"up", false, false},        {"absolute", false, false},  {"loop", false, false},
      {"rel/../../outside/secret.txt", false, false},           {"missing/x", false, false},
      {"sub", false, true},
  };
  for (bool walk : {false, true}) {
    FSResolveByWalk = walk;
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name + (walk ? " (walk)" : " (openat2)"));
      const FSHeld file = FSHoldFile(hostPath(r.name));
      EXPECT_EQ(!file.empty(), r.file);
      if (!file.empty()) {
        std::ifstream in(file.Path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "f");
      }
      EXPECT_EQ(!FSHoldPlace(hostPath(r.name), true).empty(), r.place);
    }
  }
  FSResolveByWalk = false;
  // A held place is where a writer creates: the dangling link's target.
  const FSHeld place = FSHoldPlace(hostPath("dangling"), true);
  ASSERT_FALSE(place.empty());
  std::ofstream(place.Path()) << "neu";
  EXPECT_EQ(readHost("sub/new"), "neu");
  EXPECT_TRUE(fs::is_symlink(hostPath("dangling")));
}

// A link with an absolute target is never followed, even to a place inside:
// FSOpen names the link that stopped it rather than calling the file missing.
TEST_F(HostFiles, OpenNamesALinkWithAnAbsoluteTarget) {
  writeHost("sub/f", "f");
  fs::create_symlink(hostPath("sub/f"), hostPath("abs.txt"));
  fs::create_directory_symlink(hostPath("sub"), hostPath("absdir"));
  fs::create_symlink("abs.txt", hostPath("rel.txt"));
  struct Row {
    std::string name;
    std::string link;
  };
  const std::vector<Row> rows = {{"abs.txt", "abs.txt"}, {"absdir/f", "absdir"}, {"rel.txt", "abs.txt"}};
  for (bool walk : {false, true}) {
    FSResolveByWalk = walk;
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name + (walk ? " (walk)" : ""));
      CaptureOutput out;
      EXPECT_FALSE(FSOpen(1, 0, str(0x3000, r.name)));
      EXPECT_EQ(FSError, 6);
      EXPECT_EQ(out.lines(), std::vector<std::string>{"FSOpen: Link \xE2\x80\x9E" + r.link +
                                                      "\xE2\x80\x9C has an absolute target and is not followed."});
    }
  }
  FSResolveByWalk = false;
  CaptureOutput out;
  EXPECT_FALSE(FSOpen(1, 0, str(0x3000, "none.txt")));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"FSOpen: File \xE2\x80\x9Enone.txt\xE2\x80\x9C does not exist."});
}

// What is neither a regular file nor a folder is refused at once, as a file
// that cannot be opened is: a pipe would hold the program thread in the
// read until some other process wrote to it.
TEST_F(HostFiles, PipesAndSocketsAreRefusedWithoutWaiting) {
  struct Row {
    const char* service;
    std::function<bool(int64_t name)> call;
  };
  const std::vector<Row> rows = {
      {"FSOpen", [](int64_t name) { return FSOpen(1, 0, name); }},
      {"FSBinLoad", [](int64_t name) { return FSBinLoad(name, 0x2000, 6); }},
      {"FSBinInfo", [](int64_t name) { return FSBinInfo(name, 1, 0x200); }},
      {"FSBinRun", [](int64_t name) { return FSBinRun(name, 0x2000, "68QZ64", 6); }},
      {"FSLock", [](int64_t name) { return FSLock(name, 1); }},
  };
  testing::FifoGuard pipe(hostPath("pipe"));
  ASSERT_TRUE(pipe.Made());
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(sock, 0);
  ASSERT_EQ(testing::bindSocketAt(sock, hostPath("sock")), 0) << std::strerror(errno);
  for (bool walk : {false, true}) {
    FSResolveByWalk = walk;
    for (const char* kind : {"pipe", "sock"}) {
      for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.service) + " " + kind + (walk ? " (walk)" : ""));
        CaptureOutput out;
        FSError = 0;
        EXPECT_FALSE(r.call(str(0x3000, kind)));
        EXPECT_EQ(FSError, 6);
        EXPECT_EQ(out.lines(), std::vector<std::string>{std::string(r.service) + ": File \xE2\x80\x9E" + kind +
                                                          "\xE2\x80\x9C is not a regular file."});
      }
      // The loader the monitors and runners use, with a host path.
      CaptureOutput out;
      EXPECT_EQ(cpu_LoadBinary(hostPath(kind), 0x2000, 6), (cpu_LoadedBinary{"", -1, -1, ""}));
      EXPECT_EQ(out.lines(), std::vector<std::string>{"cpu_LoadBinary: File is not a regular file."});
    }
  }
  FSResolveByWalk = false;
  ::close(sock);
  EXPECT_FALSE(pipe.Fired()) << "a reader waited on the pipe";
  // A folder keeps its own answer.
  CaptureOutput out;
  EXPECT_FALSE(FSBinLoad(str(0x3000, "sub"), 0x2000, 6));
  EXPECT_EQ(FSError, 13);
}

// A save puts a new regular file where a pipe, socket or device stood: the
// node is replaced, never opened for writing, so nothing reaches a reader
// and no device is written. Where the node cannot be removed (a folder the
// program's user may not write), the save fails with FSError 25 and the node
// stays.
TEST_F(HostFiles, BinSaveReplacesPipesSocketsAndDevices) {
  for (int i = 0; i < 16; ++i) mmu_SetByte(0x1000 + i, 'a' + i, 1);
  std::string skipped;
  for (const testing::SpecialNode::Kind kind : testing::SpecialNode::kAll) {
    SCOPED_TRACE(testing::SpecialNode::Name(kind));
    testing::SpecialNode node(hostPath("node"), kind);
    if (!node.Skip.empty()) {
      skipped += node.Skip + "; ";
      continue;
    }
    CaptureOutput out;
    FSError = -1;
    EXPECT_TRUE(FSBinSave(str(0x3000, "node"), 0x1000, 0x100F, 6)) << out.text();
    EXPECT_EQ(FSError, 0);
    EXPECT_EQ(node.Received(), "");
    EXPECT_FALSE(node.Waited());
    // Read back only a regular file: a node still standing there could block.
    const bool regular = fs::is_regular_file(fs::symlink_status(hostPath("node")));
    EXPECT_TRUE(regular);
    if (regular) {
      EXPECT_TRUE(readHost("node").starts_with("Filename: node\r")) << readHost("node");
    }
    fs::remove(hostPath("node"));
  }
  // A node in a folder the user may not write cannot be removed.
  fs::create_directory(hostPath("ro"));
  ASSERT_EQ(::mkfifo(hostPath("ro/pipe").c_str(), 0644), 0);
  const std::string result = testing::asOrdinaryUser(sandbox_.string(), [&]() -> std::string {
    if (::chmod(hostPath("ro").c_str(), 0555) != 0) return "chmod";
    CaptureOutput out;
    const bool saved = FSBinSave(str(0x3000, "ro/pipe"), 0x1000, 0x100F, 6);
    if (saved || FSError != 25) return "FSBinSave gave FSError " + std::to_string(FSError) + "\n" + out.text();
    if (lastLine(out) != "FSBinSave: File \xE2\x80\x9Ero/pipe\xE2\x80\x9C already exists and could not be deleted.")
      return out.text();
    if (!fs::is_fifo(hostPath("ro/pipe"))) return "the pipe is gone";
    return "";
  });
  ::chmod(hostPath("ro").c_str(), 0755);
  EXPECT_EQ(result, "");
  if (!skipped.empty()) GTEST_SKIP() << "rows left out: " << skipped;
}

// Random service sequences with random names, some of them hostile, never
// reach anything outside the root, even with links to nothing, links in
// the middle of a name and links put in place between two calls.
TEST_F(HostFiles, RandomServiceSequencesStayInsideTheRoot) {
  fs::create_directory_symlink(sandbox_ / "outside", hostPath("out"));
  fs::create_symlink("../outside/c1", hostPath("d1"));
  fs::create_symlink("../outside/newdir", hostPath("mid"));
  const std::string before = outsideListing();
  const std::vector<std::string> parts = {"a", "b.txt", "..", ".", "sub", "out", "/", "x.obj", "",
                                          "../outside", "secret.txt", "/etc", "\xC3\xA4",
                                          "d1", "mid", "new"};
  // Where links appear between calls, and what they name.
  const std::vector<std::string> linkPlaces = {"a", "b.txt", "x.obj", "sub/a", "new", "sub/new"};
  const std::vector<fs::path> linkTargets = {
      "../outside/c2", sandbox_ / "outside" / "c3", sandbox_ / "outside" / "secret.txt",
      "../outside", "../outside/newdir", sandbox_ / "outside" / "newdir" / "c4", "sub"};
  std::mt19937_64 random(20261214);
  auto pick = [&](std::size_t n) { return static_cast<int64_t>(random() % n); };
  auto randomName = [&] {
    std::string name;
    for (int64_t i = 0, n = 1 + pick(3); i < n; ++i) {
      if (i > 0) name += "/";
      name += parts[static_cast<std::size_t>(pick(parts.size()))];
    }
    return name;
  };
  CaptureOutput quiet;
  for (int step = 0; step < 3000; ++step) {
    FSResolveByWalk = pick(2) == 1;
    str(0x3000, randomName());
    str(0x3100, randomName());
    str(0x3200, std::to_string(pick(40)));
    const int64_t slot = pick(4);
    switch (pick(17)) {
      case 0: FSCreate(0x3000); break;
      case 1: FSOpen(slot, pick(2), 0x3000); break;
      case 2: FSClose(slot); break;
      case 3: FSFlush(slot); break;
      case 4: FSWriteStr(slot, 0x3100); break;
      case 5: FSSetInfo(slot, 129 + pick(2), 0x3200); break;
      case 6: FSInsertBytes(slot, pick(256), pick(256)); break;
      case 7: FSDelete(0x3000); break;
      case 8: FSRename(0x3000, 0x3100); break;
      case 9: FSLock(0x3000, 0); break;
      case 10: FSBinSave(0x3000, 0x1000, 0x1000 + pick(64), 5); break;
      case 11: FSBinLoad(0x3000, 0x1000, 5); break;
      case 12: FSBinRun(0x3000, 0x1000, "65x", 5); break;
      case 13: FSBinInfo(0x3000, pick(5), 0x200); break;
      case 14: FSSetPrefix(str(0x3300, root_ + randomName())); break;
      case 15: {
        const std::string place = hostPath(linkPlaces[static_cast<std::size_t>(pick(linkPlaces.size()))]);
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(place))) fs::remove(place, ec);
        fs::create_symlink(linkTargets[static_cast<std::size_t>(pick(linkTargets.size()))], place, ec);
        break;
      }
      default: FSWriteByte(slot, pick(256)); break;
    }
  }
  for (int64_t n = 0; n < 16; ++n) FSClose(n);
  FSResolveByWalk = false;
  EXPECT_EQ(outsideListing(), before);
}

}  // namespace
}  // namespace tav
