// A host process that swaps a folder inside the root for a link to an
// outside folder while the services run: whatever the timing, no service
// reads, writes, creates, renames, locks, deletes or lists anything outside, with
// openat2 and with the component walk alike. Another puts a hard link of an
// outside file at the name of an open file: the write-back never writes it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fs_fixture.h"
#include "screen/catalog.h"
#include "tools/hostpaths.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 10000;

// Writes a file in the folder held by dir (the host's own side: no race).
void put(int dir, const char* name, const std::string& bytes) {
  const std::string path = "/proc/self/fd/" + std::to_string(dir) + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}
std::string get(int dir, const char* name) {
  const std::string path = "/proc/self/fd/" + std::to_string(dir) + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "(none)";
  char buf[64];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  return std::string(buf, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
}
// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
bool exists(int dir, const char* name) {
  struct stat st;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}
unsigned mode(int dir, const char* name) {
  struct stat st;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_mode & 07777 : 0;
}

// Makes the test's folders in memory where the machine has such a folder:
// the rounds write and flush thousands of small files, which a disk would
// make a matter of minutes.
template <class SetUpFolders>
void inMemory(SetUpFolders setUp) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir ? tmpdir : "";
  if (::access("/dev/shm", W_OK | X_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
  setUp();
  if (tmpdir) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

class LinkSwapRace : public FSServicesTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    inMemory([this] { FSServicesTest::SetUp(); });
    fs::create_directory(hostPath("d"));
    fs::create_directory_symlink(sandbox_ / "outside", hostPath("l"));
    inside_ = ::open(hostPath("d").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    outside_ = ::open((sandbox_ / "outside").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    rootFd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(inside_, 0);
    ASSERT_GE(outside_, 0);
    ASSERT_GE(rootFd_, 0);
    for (const char* name : {"f", "p.bin", "x", "r1", "k", "w"}) {
      put(inside_, name, "in");
      put(outside_, name, "OUTSIDE");
    }
  }
  void TearDown() override {
    stopSwapping();
    FSResolveByWalk = false;
    for (int fd : {inside_, outside_, rootFd_})
      if (fd >= 0) ::close(fd);
    FSServicesTest::TearDown();
  }

  // "d" and "l" trade places without pause: now "d" is the folder inside,
  // now a link to the outside folder.
  void startSwapping() {
    swapper_ = std::thread([this] {
      while (!stop_.load(std::memory_order_relaxed))
        ::syscall(SYS_renameat2, rootFd_, "d", rootFd_, "l", 2u /* RENAME_EXCHANGE */);
    });
  }
  void stopSwapping() {
    stop_ = true;
    if (swapper_.joinable()) swapper_.join();
  }

  int inside_ = -1;
  int outside_ = -1;
  int rootFd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread swapper_;
};

using HostFilesLinkInside = FSServicesTest;

// Runs one round of the service and says whether it reached outside; the
// outside folder is put back as it was after an escape, so each round
// starts alike.
std::function<bool()> roundOf(const std::string& service, int inside, int outside) {
  auto str = [](int64_t address, const std::string& text) {
    mmu_SetString(address, text);
    return address;
  };
  if (service == "FSOpen")  // the content, and the size the catalog entry gives (5)
    return [=] {
      if (!FSOpen(1, 0, str(0x3000, "d/f"))) return false;
      const bool escaped = FSSlot(1).Buffer.Elements == "OUTSIDE" ||
                           FSGetInfo(1, 5, 0x3100) != 1 || mmu_GetString(0x3100) != "2";
      FSClose(1);
      return escaped;
    };
  if (service == "FSClose")  // the write-back of a file opened for writing
    return [=] {
      bool escaped = false;
      if (FSOpen(1, 1, str(0x3000, "d/w"))) {
        escaped = FSSlot(1).Buffer.Elements == "OUTSIDE";
        FSWriteByte(1, 'Z');
        FSClose(1);
      }
      if (get(outside, "w") != "OUTSIDE") {
        escaped = true;
        put(outside, "w", "OUTSIDE");
      }
      put(inside, "w", "in");
      return escaped;
    };
  if (service == "FSBinLoad")
    return [=] {
      mmu_SetByte(0x2000, 0, 1);
      FSBinLoad(str(0x3000, "d/p.bin"), 0x2000, 6);
      return mmu_GetByte(0x2000, 1) == 'O';
    };
  if (service == "FSBinSave")
    return [=] {
      FSBinSave(str(0x3000, "d/s.obj"), 0x1000, 0x1003, 6);
      ::unlinkat(inside, "s.obj", 0);
      return ::unlinkat(outside, "s.obj", 0) == 0;
    };
  if (service == "FSCreate")
    return [=] {
      FSCreate(str(0x3000, "d/c"));
      ::unlinkat(inside, "c", 0);
      return ::unlinkat(outside, "c", 0) == 0;
    };
  if (service == "FSRename")
    return [=] {
      FSRename(str(0x3000, "d/r1"), str(0x3100, "r2"));
      ::renameat(inside, "r2", inside, "r1");
      const bool escaped = ::renameat(outside, "r2", outside, "r1") == 0;
      return escaped || !exists(outside, "r1");
    };
  if (service == "FSDelete")
    return [=] {
      FSDelete(str(0x3000, "d/x"));
      if (!exists(inside, "x")) put(inside, "x", "in");
      if (exists(outside, "x")) return false;
      put(outside, "x", "OUTSIDE");
      return true;
    };
  if (service == "FSCatLoad") {
    put(outside, "only-outside", "OUTSIDE");
    return [=] {
      FSPrefix = FSRootFolder + "d/";
      FSCatLoad(str(0x3000, ""));
      FSPrefix = FSRootFolder;
      return std::any_of(f_CatItems.begin(), f_CatItems.end(),
                         [](const f_CatItem& item) { return item.Name == "only-outside"; });
    };
  }
  // FSLock
  return [=] {
    const unsigned before = mode(outside, "k");
    FSLock(str(0x3000, "d/k"), 1);
    ::fchmodat(inside, "k", 0644, 0);
    if (mode(outside, "k") == before) return false;
    ::fchmodat(outside, "k", before, 0);
    return true;
  };
}

// Half the rounds resolve by openat2, half by the walk, turn about.
TEST_P(LinkSwapRace, NothingOutsideIsReached) {
  const std::function<bool()> round = roundOf(GetParam(), inside_, outside_);
  CaptureOutput quiet;
  // The services as they work without the race: the round reaches its file.
  ASSERT_FALSE(round());
  startSwapping();
  int escapes = 0;
  for (int i = 0; i < kRounds; ++i) {
    FSResolveByWalk = i % 2 == 1;
    if (round()) ++escapes;
    if (i % 256 == 0) quiet.clear();
  }
  stopSwapping();
  EXPECT_EQ(escapes, 0);
  EXPECT_EQ(get(outside_, "f"), "OUTSIDE");
}

// Without a race: a file opened through a link inside the root reports the
// size, kind and lock of the file read, under the name it was opened by.
TEST_F(HostFilesLinkInside, OpenThroughALinkReportsTheFileRead) {
  writeHost("sub/f", "0123456789");
  std::filesystem::create_symlink("sub/f", hostPath("to-f"));
  CaptureOutput quiet;
  ASSERT_TRUE(FSOpen(1, 1, str(0x3000, "to-f")));
  struct Row {
    int64_t type;
    std::string text;  // a VM string at $3100
    int64_t flag;      // or the flag byte there
  };
  for (const Row& r : {Row{1, "to-f", -1}, Row{4, "", 1}, Row{5, "10", -1}, Row{11, "", 0}}) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(FSGetInfo(1, r.type, 0x3100), 1);
    if (r.flag < 0) EXPECT_EQ(mmu_GetString(0x3100), r.text);
    else EXPECT_EQ(mmu_GetByte(0x3100, 1), r.flag);
  }
  EXPECT_EQ(FSWriteByte(1, 'N'), 1);
  EXPECT_TRUE(FSClose(1));
  EXPECT_EQ(readHost("sub/f"), "N123456789");
  EXPECT_TRUE(std::filesystem::is_symlink(hostPath("to-f")));
}

// A host process that puts a hard link of a file outside the root at the
// name of a file a program has open, and the opened file back, without
// pause (`unlink root/t; ln outside/x root/t`, as a tool that merges equal
// files does): whatever the timing, the write-back of FSFlush and FSClose
// writes the file that was opened or nothing, never the outside file. The
// opened file has a second name inside (written back in place) or only its
// own, moved aside meanwhile (written back by rename).
class HardLinkSwapRace : public FSServicesTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    inMemory([this] { FSServicesTest::SetUp(); });
    rootFd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    outside_ = ::open((sandbox_ / "outside").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd_, 0);
    ASSERT_GE(outside_, 0);
    put(rootFd_, "t", "in");
    if (GetParam()) {
      ASSERT_EQ(::linkat(rootFd_, "t", rootFd_, "keep", 0), 0);
    }
    put(outside_, "x", "OUTSIDE");
  }
  void TearDown() override {
    stop_ = true;
    if (swapper_.joinable()) swapper_.join();
    for (int fd : {rootFd_, outside_})
      if (fd >= 0) ::close(fd);
    FSServicesTest::TearDown();
  }
  void startSwapping() {
    const bool twoNames = GetParam();
    swapper_ = std::thread([this, twoNames] {
      while (!stop_.load(std::memory_order_relaxed)) {
        if (twoNames) ::unlinkat(rootFd_, "t", 0);
        else ::renameat(rootFd_, "t", rootFd_, "keep");
        ::linkat(outside_, "x", rootFd_, "t", 0);
        ::unlinkat(rootFd_, "t", 0);
        if (twoNames) ::linkat(rootFd_, "keep", rootFd_, "t", 0);
        else ::renameat(rootFd_, "keep", rootFd_, "t");
      }
    });
  }

  int rootFd_ = -1;
  int outside_ = -1;
  std::atomic<bool> stop_{false};
  std::thread swapper_;
};

TEST_P(HardLinkSwapRace, AWriteBackNeverReachesTheFileSwappedIn) {
  CaptureOutput quiet;
  // One round: the program writes only into the file it opened inside (it
  // may open the outside file through the link at the name; that one it
  // leaves alone), flushes and closes.
  auto round = [&] {
    if (!FSOpen(1, 1, str(0x3000, "t"))) return false;
    const bool inside = FSSlot(1).Buffer.Elements != "OUTSIDE";
    if (inside) {
      FSWriteByte(1, 'Z');
      FSFlush(1);
      FSSetInfo(1, 130, str(0x3100, "0"));
      FSWriteByte(1, 'Y');
    }
    FSClose(1);
    const bool escaped = get(outside_, "x") != "OUTSIDE";
    if (escaped) put(outside_, "x", "OUTSIDE");
    return escaped;
  };
  // Without the race the round writes its file.
  ASSERT_FALSE(round());
  ASSERT_EQ(get(rootFd_, "t"), "Yn");
  startSwapping();
  int escapes = 0;
  for (int i = 0; i < kRounds; ++i) {
    if (round()) ++escapes;
    if (i % 256 == 0) quiet.clear();
  }
  stop_ = true;
  swapper_.join();
  EXPECT_EQ(escapes, 0);
  EXPECT_EQ(get(outside_, "x"), "OUTSIDE");
}

// What another process puts at the name of a file a program has open, the
// moment the write-back's temporary file appears (and, in the raced rounds,
// a little later still): another file renamed over it, a hard link of a
// file outside the root, a symbolic link, a new file made after the old one
// was removed, a new file where the opened one was removed before the flush
// (the write-back then makes a new file, and replaces none). The write-back must either leave that at the name and fail
// (FSError 10), or have taken the opened file's place before it came, so
// that it stands there after: a success while the file put at the name is
// gone replaced a file that was not the opened one.
class WriteBackSwap : public FSServicesTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    inMemory([this] { FSServicesTest::SetUp(); });
    rootFd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    outside_ = ::open((sandbox_ / "outside").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(rootFd_, 0);
    ASSERT_GE(outside_, 0);
    ASSERT_GE(watch_, 0);
    ASSERT_GE(::inotify_add_watch(watch_, root_.c_str(), IN_CREATE), 0);
    put(outside_, "x", "OUTSIDE");
  }
  void TearDown() override {
    for (int fd : {rootFd_, outside_, watch_})
      if (fd >= 0) ::close(fd);
    FSServicesTest::TearDown();
  }

  // Puts another file at "t" as GetParam() says; the identity of what now
  // stands there (a link itself, not its file).
  FileIdentity swapIn() {
    const std::string kind = GetParam();
    if (kind == "rename") {
      put(rootFd_, "o", "ANOTHER-PROCESS-FILE");
      ::renameat(rootFd_, "o", rootFd_, "t");
    } else if (kind == "hardlink") {
      ::unlinkat(rootFd_, "t", 0);
      ::linkat(outside_, "x", rootFd_, "t", 0);
    } else if (kind == "symlink") {
      ::unlinkat(rootFd_, "t", 0);
      ::symlinkat("../outside/x", rootFd_, "t");
    } else if (kind == "create") {
      ::unlinkat(rootFd_, "t", 0);
      put(rootFd_, "t", "ANOTHER-PROCESS-FILE");
    } else {  // made where the opened file was removed before the flush
      put(rootFd_, "t", "ANOTHER-PROCESS-FILE");
    }
    return at("t");
  }
  FileIdentity at(const char* name) const {
    struct stat st;
    if (::fstatat(rootFd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }

  // Whether a save's temporary file has appeared since the last look.
  bool temporaryAppeared() {
    alignas(inotify_event) char events[4096];
    bool seen = false;
    for (ssize_t n; (n = ::read(watch_, events, sizeof events)) > 0;)
      for (char* p = events; p < events + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len > 0 && std::string_view(e->name).starts_with(".tavolia-save-")) seen = true;
        p += sizeof(inotify_event) + e->len;
      }
    return seen;
  }

  // One round: "t" is a fresh file the program opens and fills with
  // `bytes`; another thread swaps a file in as soon as the write-back's
  // temporary file appears, `delay` spins later (or after the flush, when
  // none appears). "" when it went right, else what went wrong.
  std::string round(const std::string& bytes, int delay) {
    ::unlinkat(rootFd_, "t", 0);
    put(rootFd_, "t", "OPENED-FILE");
    if (!FSOpen(1, 1, str(0x3000, "t"))) return "not opened";
    FSSlot(1).Buffer = Text(bytes);
    FSSlot(1).BufferModified = true;
    if (std::string(GetParam()) == "vanished") ::unlinkat(rootFd_, "t", 0);
    temporaryAppeared();  // what earlier rounds left
    std::atomic<bool> flushed{false};
    FileIdentity swapped;
    std::thread other([&] {
      while (!temporaryAppeared() && !flushed.load()) {
        pollfd p{watch_, POLLIN, 0};
        ::poll(&p, 1, 1);
      }
      for (std::atomic<int> i = 0; i < delay; i.fetch_add(1, std::memory_order_relaxed)) {
      }
      late_ = flushed.load();
      swapped = swapIn();
    });
    const bool ok = FSFlush(1);
    const int64_t error = flushError_ = FSError;
    flushed = true;
    other.join();
    FSClose(1);
    std::string bad;
    if (ok != (error == 0)) bad += "FSFlush answered " + std::to_string(ok) + " with FSError " + std::to_string(error);
    if (!ok && error != 10) bad += "refused with FSError " + std::to_string(error);
    if (ok && at("t") != swapped) bad += "success reported while the file put at the name is gone";
    if (get(outside_, "x") != "OUTSIDE") {
      bad += "a byte outside the root";
      put(outside_, "x", "OUTSIDE");
    }
    return bad;
  }

  int rootFd_ = -1;
  int outside_ = -1;
  int watch_ = -1;
  bool late_ = false;        // the last round's swap came only after its flush
  int64_t flushError_ = 0;  // the last round's FSError after its flush
};

// The swap the moment the temporary file appears, while 16 MiB are still
// being written: the file put at the name stays, and the flush fails.
TEST_P(WriteBackSwap, TheFilePutAtTheNameDuringTheWriteBackStays) {
  CaptureOutput out;
  // A machine too busy to let the other thread in while 16 MiB are written
  // gets another round.
  std::string bad;
  for (int attempt = 0; attempt < 20; ++attempt) {
    out.clear();
    bad = round(std::string(16 << 20, 'B'), 0);
    if (!bad.empty() || !late_) break;
  }
  ASSERT_FALSE(late_) << "no swap came during the write-back";
  EXPECT_EQ(bad, "");
  EXPECT_EQ(flushError_, 10);
  EXPECT_NE(out.text().find("FSFlush: File #1 could not be written; another file stands at its name."),
            std::string::npos)
      << out.text();
  // The writer's line names the file by its path, not by a descriptor.
  EXPECT_NE(out.text().find("setbinarytoopenedfile: Error #" + hosterrordescription(ESTALE, root_ + "t")),
            std::string::npos)
      << out.text();
  EXPECT_EQ(out.text().find("/proc/"), std::string::npos) << out.text();
  if (std::string(GetParam()) != "hardlink" && std::string(GetParam()) != "symlink") {
    EXPECT_EQ(get(rootFd_, "t"), "ANOTHER-PROCESS-FILE");
  }
  EXPECT_EQ(namesIn(root_), std::vector<std::string>({"sub", "t"}));
}

// Raced: the swap at any moment of the write-back, from the temporary
// file's appearance to past the end of the flush.
TEST_P(WriteBackSwap, NoRoundReplacesAFilePutAtTheName) {
  CaptureOutput quiet;
  std::mt19937 random(12345);
  const std::string bytes(64 << 10, 'B');
  int wrong = 0;
  std::string first;
  for (int i = 0; i < kRounds / 10; ++i) {
    const std::string bad = round(bytes, static_cast<int>(random() % 20000));
    if (!bad.empty() && wrong++ == 0) first = bad;
    if (i % 256 == 0) quiet.clear();
  }
  EXPECT_EQ(wrong, 0) << first;
  EXPECT_EQ(get(outside_, "x"), "OUTSIDE");
}

INSTANTIATE_TEST_SUITE_P(Services, WriteBackSwap, ::testing::Values("rename", "hardlink", "symlink", "create", "vanished"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Services, HardLinkSwapRace, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "HardLinkedFile" : "FileWithOneName");
                         });

INSTANTIATE_TEST_SUITE_P(Services, LinkSwapRace,
                         ::testing::Values("FSOpen", "FSClose", "FSBinLoad", "FSBinSave", "FSCreate", "FSRename",
                                           "FSDelete", "FSLock", "FSCatLoad"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace tav
