// The write-back beside other processes that change the opened file's name
// or its folder: a file removed and made again at the name (on filesystems
// that hand the removed file's inode number to the new one), a lock held on
// the folder, a name changed a third time between the exchange and the
// exchange back, a filesystem that cannot exchange names; and the
// descriptors the slots hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/vm/output_lines.h"
#include "fs_fixture.h"
#include "tests/asuser.h"
#include "tests/child_check.h"
#include "tests/disk_image.h"
#include "tests/lock_holder.h"
#include "tools/hostfiles.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using testing::LockHolder;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(none)";
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void putFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
std::string joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& n : names) all += " " + n;
  return all;
}
FileIdentity identityAt(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}
int64_t vmString(int64_t address, const std::string& text) {
  mmu_SetString(address, text);
  return address;
}
bool runService(const std::string& service, int64_t slot) { return service == "FSFlush" ? FSFlush(slot) : FSClose(slot); }

// One round in the file system's root `root` (the prefix): the program
// opens "t" and changes it; another hand removes "t" and makes a new file
// at its name, and `remade` is told the old and the new file's identity;
// then `service` writes back. "" when the new file stands untouched, the
// service failed with FSError 10 and said why, and nothing else is in the
// folder; else what went wrong.
std::string madeAgainRound(const std::string& root, const std::string& service,
                           const std::function<void(const FileIdentity&, const FileIdentity&)>& remade) {
  const std::string t = root + "t";
  putFile(t, "OPENED-FILE");
  const std::vector<std::string> before = namesIn(root);
  CaptureOutput out;
  if (!FSOpen(1, 1, vmString(0x3000, "t"))) return service + ": not opened";
  FSWriteStr(1, vmString(0x3100, "PROGRAM-WROTE"));
  const FileIdentity old = identityAt(t);
  ::unlink(t.c_str());
  putFile(t, "ANOTHER-PROGRAMS-NEW-FILE");
  remade(old, identityAt(t));
  out.clear();
  FSError = 0;
  const bool written = runService(service, 1);
  const int64_t error = FSError;
  const std::vector<std::string> lines = out.lines();
  if (FSSlot(1).FileIsOpen) FSClose(1);
  std::string bad;
  if (written || error != 10) bad += service + ": answered " + std::to_string(written) + ", FSError " + std::to_string(error) + "\n";
  const std::string line = service + ": File #1 could not be written; another file stands at its name.";
  if (lines.empty() || lines.back() != line) bad += service + ": the last line is not \"" + line + "\"\n";
  if (contentOf(t) != "ANOTHER-PROGRAMS-NEW-FILE") bad += service + ": the new file holds " + contentOf(t) + "\n";
  if (namesIn(root) != before) bad += service + ": the folder holds" + joined(namesIn(root)) + "\n";
  ::unlink(t.c_str());
  return bad;
}

// Whether the filesystem of `folder` gives a removed file's inode number to
// the next new file, as ext2 and ext4 do: where it does not, a round shows
// nothing.
bool handsNumbersOn(const std::string& folder) {
  putFile(folder + "probe", "1");
  const FileIdentity removed = identityAt(folder + "probe");
  ::unlink((folder + "probe").c_str());
  putFile(folder + "probe", "2");
  const bool same = identityAt(folder + "probe") == removed;
  ::unlink((folder + "probe").c_str());
  return same;
}

class WriteBackBeside : public FSServicesTest {
 protected:
  void TearDown() override {
    writebackseams = WriteBackSeams{};
    FSServicesTest::TearDown();
  }
};

// The opened file removed and a new one made at its name between FSOpen
// and the write-back, on ext2 and ext4, which give the new file the
// removed one's inode number unless something holds the removed file: the
// slot holds it, so FSFlush and FSClose fail with FSError 10 and the new
// file stays. Run on a loop image in the test's own folder, as an ordinary
// user; loop mounts need root (WriteBackBeside.AFileMadeAgainWithTheOldNumber
// shows the same for every user).
class FileMadeAgainOnDisk : public FSServicesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FileMadeAgainOnDisk, IsNeverOverwritten) {
  const std::string type = GetParam();
  const std::string result = testing::onDiskImage(sandbox_.string() + "/", type, [&](const std::string& disk) {
    const std::string root = disk + "root/";
    if (!fs::create_directory(root)) return std::string("no root folder on the disk");
    FSRootFolder = FSPrefix = root;
    return testing::asOrdinaryUser(root, [&]() -> std::string {
      if (!handsNumbersOn(root)) return type + " did not hand a removed file's number on: the rounds show nothing";
      std::string wrong;
      for (const char* service : {"FSFlush", "FSClose"})
        wrong += madeAgainRound(root, service, [](const FileIdentity&, const FileIdentity&) {});
      return wrong;
    });
  });
  if (result.starts_with("skip: ")) GTEST_SKIP() << result.substr(6);
  EXPECT_EQ(result, "");
}

INSTANTIATE_TEST_SUITE_P(Services, FileMadeAgainOnDisk, ::testing::Values("ext4", "ext2"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The same on any filesystem, as an ordinary user: the seam gives the new
// file the removed one's identity, as ext2 and ext4 would if nothing held
// the removed file. The held file has no name left, so it stands at none.
TEST_F(WriteBackBeside, AFileMadeAgainWithTheOldNumberIsNeverOverwritten) {
  const std::string failures = testing::asOrdinaryUser(sandbox_.string(), [&]() -> std::string {
    std::string bad;
    for (const char* service : {"FSFlush", "FSClose"})
      bad += madeAgainRound(root_, service, [](const FileIdentity& old, const FileIdentity& now) {
        writebackseams.NameIdentity = [old, now](const FileIdentity& id) { return id == now ? old : id; };
      });
    writebackseams = WriteBackSeams{};
    return bad;
  });
  EXPECT_EQ(failures, "");
}

// Whether another process's lock is still on the folder: no exclusive lock
// can be had beside it.
bool folderLockedElsewhere(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (fd >= 0) ::close(fd);
  return held;
}

// A write-back takes no lock on its folder and waits for none: with
// another process holding the folder, shared or exclusive, for longer than
// the write-back may take, FSFlush and FSClose write the file at once,
// leave no temporary file and leave the other lock as it was. The write-back
// runs in a child whose deadline only guards against a hang (a write-back
// that waited would wait for as long as the lock is held, here for ever).
TEST_F(WriteBackBeside, ALockOnTheFolderNeitherStopsNorDelaysIt) {
  for (const int kind : {LOCK_EX, LOCK_SH}) {
    SCOPED_TRACE(kind == LOCK_EX ? "exclusive" : "shared");
    writeHost("t", "OPENED-FILE");
    LockHolder other(root_, O_RDONLY | O_DIRECTORY, kind);
    ASSERT_TRUE(other.locked());
    const testing::ChildOutcome outcome = testing::inChild(
        [&]() -> std::string {
          CaptureOutput quiet;
          std::string bad;
          if (!FSOpen(1, 1, str(0x3000, "t"))) return "not opened";
          FSWriteStr(1, str(0x3100, "FLUSHED"));
          if (!FSFlush(1) || FSError != 0) bad += "FSFlush failed\n";
          if (readHost("t") != "FLUSHEDFILE") bad += "FSFlush wrote " + readHost("t") + "\n";
          FSWriteStr(1, str(0x3100, "-CLOSED"));
          if (!FSClose(1) || FSError != 0) bad += "FSClose failed\n";
          if (readHost("t") != "FLUSHED-CLOSED") bad += "FSClose wrote " + readHost("t") + "\n";
          return bad;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(outcome.Finished && outcome.Report.empty()) << outcome.Report;
    EXPECT_EQ(namesIn(root_), std::vector<std::string>({"sub", "t"}));
    EXPECT_TRUE(folderLockedElsewhere(root_)) << "the other process's lock is gone";
  }
}

// The name changed a third time between the write-back's exchange and its
// exchange back: another file renamed over it during the write-back (it
// comes out of the exchange and is put back), and then the third change.
// Where a third file was renamed over the name, that file comes out of the
// exchange back and cannot be put anywhere: it stays at the exchange's own
// name, the line says where, and the next save's sweep leaves it. Where
// the name was emptied, the file that came out goes back to it.
TEST_F(WriteBackBeside, AFileThatCannotBePutBackIsKeptWhereNoSweepTakesIt) {
  struct Row {
    const char* what;
    std::function<void(const std::string& root)> third;
    bool kept;  // the third file kept at the exchange's name
  };
  const std::vector<Row> rows = {
      {"a third file renamed over the name",
       [](const std::string& root) { ::rename((root + "y").c_str(), (root + "t").c_str()); }, true},
      {"the name emptied", [](const std::string& root) { ::unlink((root + "t").c_str()); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeHost("t", "OPENED-FILE");
    writeHost("x", "SECOND-FILE");
    writeHost("y", "THIRD-FILE");
    CaptureOutput out;
    ASSERT_TRUE(FSOpen(1, 1, str(0x3000, "t")));
    FSWriteStr(1, str(0x3100, "PROGRAM-WROTE"));
    int exchanges = 0;
    writebackseams.Rename = [&](const std::string& from, const std::string& to, unsigned flags) {
      if (flags & RENAME_EXCHANGE) {
        if (++exchanges == 1) ::rename(hostPath("x").c_str(), hostPath("t").c_str());
        else if (exchanges == 2) row.third(root_);
      }
      return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    };
    out.clear();
    EXPECT_FALSE(FSFlush(1));
    writebackseams = WriteBackSeams{};
    EXPECT_EQ(exchanges, 2);
    EXPECT_EQ(FSError, 10);
    EXPECT_EQ(readHost("t"), "SECOND-FILE");
    std::vector<std::string> others;
    for (const std::string& name : namesIn(root_))
      if (name != "sub" && name != "t" && name != "y") others.push_back(name);
    if (!row.kept) {
      EXPECT_EQ(others, std::vector<std::string>()) << joined(others);
      EXPECT_EQ(lastLine(out), "FSFlush: File #1 could not be written; another file stands at its name.");
      FSClose(1);
      fs::remove(hostPath("t"));
      fs::remove(hostPath("y"));
      continue;
    }
    ASSERT_EQ(others.size(), 1u) << joined(others);
    const std::string kept = others[0];
    EXPECT_TRUE(kept.starts_with(".tavolia-swap-")) << kept;
    EXPECT_EQ(readHost(kept), "THIRD-FILE");
    EXPECT_EQ(lastLine(out), "FSFlush: File #1 could not be written; another file stands at its name, and the "
                                  "file put there meanwhile is kept as \xE2\x80\x9E" + root_ + kept + "\xE2\x80\x9C.");
    // The next saves in the folder, a program's and the write-back tried
    // again, sweep it and leave the file.
    EXPECT_TRUE(FSBinSave(str(0x3000, "p.obj"), 0x1000, 0x1003, 6));
    EXPECT_FALSE(FSClose(1));
    EXPECT_EQ(readHost(kept), "THIRD-FILE");
    EXPECT_EQ(readHost("t"), "SECOND-FILE");
    fs::remove(hostPath(kept));
    fs::remove(hostPath("p.obj"));
    fs::remove(hostPath("t"));
  }
}

// On a filesystem that cannot exchange two names (FUSE, say) the opened
// file is written in place. Undisturbed, that writes it. With another file
// renamed over the name meanwhile, the bytes reach no file at the name, and
// the write-back says so as the exchange does: another file stands at its
// name (FSError 10), and that file is untouched. With the name emptied
// meanwhile, the name gets the file back, as the exchange gives it, and the
// write-back succeeds with no line but its own; the slot goes on with that
// file.
TEST_F(WriteBackBeside, WithoutAnExchangeTheNameGetsTheFileUnlessAnotherStandsThere) {
  struct Row {
    const char* what;
    std::function<void(const std::string& root)> meanwhile;
    bool written;
    std::vector<std::string> names;  // the folder afterwards
  };
  const std::vector<Row> rows = {
      {"undisturbed", [](const std::string&) {}, true, {"sub", "t", "x"}},
      {"another file renamed over the name",
       [](const std::string& root) { ::rename((root + "x").c_str(), (root + "t").c_str()); }, false, {"sub", "t"}},
      {"the name emptied", [](const std::string& root) { ::unlink((root + "t").c_str()); }, true, {"sub", "t", "x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeHost("t", "OPENED-FILE");
    writeHost("x", "SECOND-FILE");
    CaptureOutput out;
    ASSERT_TRUE(FSOpen(1, 1, str(0x3000, "t")));
    FSWriteStr(1, str(0x3100, "PROGRAM-WROTE"));
    bool tried = false;
    writebackseams.Rename = [&](const std::string&, const std::string&, unsigned) {
      if (!tried) row.meanwhile(root_);
      tried = true;
      errno = EINVAL;
      return -1;
    };
    out.clear();
    EXPECT_EQ(FSFlush(1), row.written);
    writebackseams = WriteBackSeams{};
    EXPECT_TRUE(tried) << "no exchange was tried";
    EXPECT_EQ(namesIn(root_), row.names);
    if (row.written) {
      EXPECT_EQ(FSError, 0);
      EXPECT_EQ(out.lines(), std::vector<std::string>({"FSFlush: File #1 flushed."}));
      EXPECT_EQ(readHost("t"), "PROGRAM-WROTE");
      EXPECT_EQ(fileidentity(FSSlot(1).Opened.Descriptor()), identityAt(hostPath("t")));
      EXPECT_TRUE(FSClose(1));
    } else {
      EXPECT_EQ(FSError, 10);
      EXPECT_EQ(lastLine(out), "FSFlush: File #1 could not be written; another file stands at its name.");
      EXPECT_EQ(readHost("t"), "SECOND-FILE");
      FSClose(1);
    }
    fs::remove(hostPath("t"));
    fs::remove(hostPath("x"));
  }
}

// The descriptors this process has open.
std::size_t openDescriptors() {
  std::size_t n = 0;
  for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

// Every slot holds one descriptor for its open file and no more, however
// often it is written back: a program with all sixteen slots open uses
// sixteen. Two slots that opened one file go on with the new file that the
// other's write-back put in its place. Closing a slot lets its file go, and
// so does a machine's start (the file table's reset) for all of them.
TEST_F(WriteBackBeside, EachOpenSlotHoldsOneDescriptor) {
  CaptureOutput quiet;
  const std::size_t before = openDescriptors();
  for (int64_t n = 0; n < 16; ++n) {
    const std::string name = "f" + std::to_string(std::min<int64_t>(n, 14));
    if (n < 15) writeHost(name, "OPENED");
    ASSERT_TRUE(FSOpen(n, 1, str(0x3000, name))) << n;
  }
  EXPECT_EQ(openDescriptors(), before + 16);
  for (int round = 0; round < 3; ++round)
    for (int64_t n = 0; n < 16; ++n) {
      EXPECT_EQ(FSWriteByte(n, 'A' + round), 1);
      EXPECT_TRUE(FSFlush(n)) << "slot " << n << ", round " << round;
    }
  EXPECT_EQ(openDescriptors(), before + 16);
  EXPECT_EQ(readHost("f0"), "ABCNED");
  EXPECT_EQ(readHost("f14"), "ABCNED");
  for (int64_t n = 0; n < 8; ++n) EXPECT_TRUE(FSClose(n));
  EXPECT_EQ(openDescriptors(), before + 8);
  FSResetFileTable();
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace tav
