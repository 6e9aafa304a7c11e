// Thread starts: stack sizes, closures, numbers, names and refused starts.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "tools/diag.h"
#include "tools/threads.h"

using namespace tav;
using namespace std::chrono_literals;

namespace {

// Collects what started threads report, and lets the test wait for it.
struct Reports {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<std::string, int64_t>> rows;  // (who, value)

  void add(std::string who, int64_t value) {
    std::lock_guard<std::mutex> lock(mutex);
    rows.emplace_back(std::move(who), value);
    changed.notify_all();
  }
  bool waitfor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return rows.size() >= count; });
  }
};

int64_t currentstacksize() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return -1;
  size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  return static_cast<int64_t>(size);
}

}  // namespace

TEST(Startprocess, ProgramClosureRunsWithAOneGibStackAsThreadTwo) {
  resetthreadnumbers();
  Reports reports;
  ASSERT_TRUE(startprocess([&] {
    reports.add("stack", currentstacksize());
    reports.add("number", threadnumber());
  }, 0x40000000));
  ASSERT_TRUE(reports.waitfor(2));
  EXPECT_GE(reports.rows[0].second, int64_t{0x40000000});
  EXPECT_EQ(reports.rows[1].second, 2);
}

TEST(Startprocess, TwoStartsInARowEachRunTheirOwnClosure) {
  resetthreadnumbers();
  Reports reports;
  ASSERT_TRUE(startprocess([&] { reports.add("first", threadnumber()); }, 512 * 1024));
  ASSERT_TRUE(startprocess([&] { reports.add("second", threadnumber()); }, 512 * 1024));
  ASSERT_TRUE(reports.waitfor(2));
  std::set<std::pair<std::string, int64_t>> seen(reports.rows.begin(), reports.rows.end());
  EXPECT_EQ(seen, (std::set<std::pair<std::string, int64_t>>{{"first", 2}, {"second", 3}}));
}

TEST(Startprocess, ARefusedStartSaysSoAndLaterStartsStillWork) {
  CaptureOutput out;
  // No system gives a thread an exabyte of stack; the largest size must not
  // wrap while it is rounded to whole pages.
  for (int64_t size : {int64_t{1} << 60, INT64_MAX}) {
    out.clear();
    EXPECT_FALSE(startprocess([] {}, size)) << size;
    ASSERT_EQ(out.lines().size(), 1u);
    EXPECT_EQ(out.lines()[0].rfind("startprocess: Error #", 0), 0u) << out.lines()[0];
  }
  Reports reports;
  ASSERT_TRUE(startprocess([&] { reports.add("ran", 1); }, 0x100000));
  EXPECT_TRUE(reports.waitfor(1));
}

TEST(Startbackgroundprocess, TasksRunSideBySideWithNumbersAboveTwo) {
  resetthreadnumbers();
  constexpr int kTasks = 4;
  std::mutex mutex;
  std::condition_variable cv;
  int arrived = 0;
  Reports reports;
  for (int i = 0; i < kTasks; ++i) {
    ASSERT_TRUE(startbackgroundprocess([&] {
      // Each task waits until all are running: only side-by-side tasks pass.
      bool together;
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++arrived;
        cv.notify_all();
        together = cv.wait_for(lock, 10s, [&] { return arrived == kTasks; });
      }
      reports.add(together ? "together" : "alone", threadnumber());
    }));
  }
  ASSERT_TRUE(reports.waitfor(kTasks));
  std::set<int64_t> numbers;
  for (auto& [who, number] : reports.rows) {
    EXPECT_EQ(who, "together");
    EXPECT_GT(number, 2);
    numbers.insert(number);
  }
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kTasks));
}

TEST(Threadnumber, MainThreadIsOneAndForeignThreadsAreZero) {
  resetthreadnumbers();
  registermainthread();
  EXPECT_EQ(threadnumber(), 1);
  int64_t foreign = -1;
  std::thread([&] { foreign = threadnumber(); }).join();
  EXPECT_EQ(foreign, 0);
}

TEST(Setthreadname, NamesAreCutToFifteenBytesAtACharacterBoundary) {
  struct Row {
    std::string name, kept;
  };
  std::vector<Row> rows = {
      {"Main Program", "Main Program"},
      {"t_WindowAutoUpdate", "t_WindowAutoUpd"},
      {"p_PrinterAutoUpdate", "p_PrinterAutoUp"},
      {"Schreibmaschinä", "Schreibmaschin"},  // ä would straddle byte 15
  };
  for (const Row& row : rows) {
    std::string seen;
    std::thread([&] {
      setthreadname(row.name);
      seen = threadname();
    }).join();
    EXPECT_EQ(seen, row.kept) << row.name;
  }
}
