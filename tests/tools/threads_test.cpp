// Thread starts: stack sizes, closures, numbers, names and refused starts.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "tools/diag.h"
#include "tools/threads.h"

using namespace tav;
using namespace std::chrono_literals;

namespace {

// Only a guard against a hang: every wait below ends when its state is
// reached, and a loaded machine may take its time getting there.
constexpr auto kHangGuard = 1min;

// Ends the process with the test's name when the test has not finished
// within the limit. A thread join cannot be given up, so a join that waits
// for a task which never ends would otherwise hold up the whole suite.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::steady_clock::duration limit)
      : name_(::testing::UnitTest::GetInstance()->current_test_info()->name()),
        thread_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (changed_.wait_for(lock, limit, [&] { return done_; })) return;
          std::fprintf(stderr, "%s did not end within its guard: a wait or a join hangs.\n", name_.c_str());
          std::fflush(stderr);
          std::_Exit(1);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::string name_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::thread thread_;
};

// Longer than any guard of a single wait below.
constexpr auto kTestGuard = 6min;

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
    return changed.wait_for(lock, kHangGuard, [&] { return rows.size() >= count; });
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
  Watchdog watchdog(kTestGuard);
  resetthreadnumbers();
  constexpr int kTasks = 4;
  std::mutex mutex;
  std::condition_variable cv;
  int arrived = 0;
  bool released = false;
  Reports reports;
  // Each task stays until the test lets them go, and the test lets them go
  // once all four are inside their closures at one time: tasks run one after
  // another would never get there. No task has a deadline of its own, so a
  // starved machine that is slow to run the later ones fails nothing; the
  // test's wait only guards against a hang.
  for (int i = 0; i < kTasks; ++i) {
    ASSERT_TRUE(startbackgroundprocess([&] {
      std::unique_lock<std::mutex> lock(mutex);
      ++arrived;
      cv.notify_all();
      cv.wait_for(lock, 5 * kHangGuard, [&] { return released; });
      lock.unlock();
      reports.add("task", threadnumber());
    }));
  }
  bool together;
  {
    std::unique_lock<std::mutex> lock(mutex);
    together = cv.wait_for(lock, 4 * kHangGuard, [&] { return arrived == kTasks; });
    released = true;
  }
  cv.notify_all();
  EXPECT_TRUE(together) << arrived << " of " << kTasks << " tasks ran at one time";
  ASSERT_TRUE(reports.waitfor(kTasks));
  std::set<int64_t> numbers;
  for (auto& [task, number] : reports.rows) {
    EXPECT_GT(number, 2);
    numbers.insert(number);
  }
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kTasks));
  // The tasks use this test's locals up to their last step.
  EXPECT_TRUE(stopbackgroundprocesses());
}

// A task that ignores the first request to end, as a core does that sets its
// Running bit again, and holds an object until its closure is gone.
struct Stubborn {
  std::atomic<int> asked{0};
  std::mutex mutex;
  std::condition_variable changed;

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++asked;
    }
    changed.notify_all();
  }
  // Runs until asked twice; bounded, so a missing second request fails the
  // test rather than hanging it.
  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, kHangGuard, [&] { return asked >= 2; });
  }
};

TEST(Startbackgroundprocess, AJoinAsksUntilTheTaskEndsAndReturnsWhenItsThreadIsGone) {
  Watchdog watchdog(kTestGuard);
  auto state = std::make_shared<Stubborn>();
  const int64_t before = backgroundprocesscount();
  const int64_t task = startbackgroundprocess([state] { state->run(); }, [state] { state->stop(); });
  ASSERT_GT(task, 2);
  EXPECT_EQ(backgroundprocesscount(), before + 1);
  joinbackgroundprocess(task);
  EXPECT_GE(state->asked.load(), 2);
  // Only the test holds the state now: the closure and the stop are gone.
  EXPECT_EQ(state.use_count(), 1);
  EXPECT_EQ(backgroundprocesscount(), before);
  joinbackgroundprocess(task);  // a task that is gone: returns at once
}

TEST(Startbackgroundprocess, StoppingAllWaitsForTasksWithAndWithoutAStop) {
  Watchdog watchdog(kTestGuard);
  std::vector<std::shared_ptr<Stubborn>> stubborn = {std::make_shared<Stubborn>(), std::make_shared<Stubborn>()};
  for (auto& state : stubborn)
    ASSERT_GT(startbackgroundprocess([state] { state->run(); }, [state] { state->stop(); }), 0);
  // A hook-like task has no stop: it ends by itself, and is waited for.
  auto hookDone = std::make_shared<std::atomic<bool>>(false);
  ASSERT_GT(startbackgroundprocess([hookDone] {
    std::this_thread::sleep_for(20ms);
    hookDone->store(true);
  }), 0);
  EXPECT_TRUE(stopbackgroundprocesses());
  EXPECT_EQ(backgroundprocesscount(), 0);
  EXPECT_TRUE(hookDone->load());
  for (auto& state : stubborn) EXPECT_EQ(state.use_count(), 1);
  // Starts work as before afterwards.
  Reports reports;
  ASSERT_GT(startbackgroundprocess([&] { reports.add("again", 1); }), 0);
  EXPECT_TRUE(reports.waitfor(1));
  EXPECT_TRUE(stopbackgroundprocesses());
}

TEST(Startbackgroundprocess, ATaskThatDoesNotEndIsNamedAndLeftAfterTheLimit) {
  Watchdog watchdog(kTestGuard);
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();
  const int64_t task = startbackgroundprocess([gate] {
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->opened.wait_for(lock, kHangGuard, [&] { return gate->open; });
  });
  ASSERT_GT(task, 0);
  CaptureOutput out;
  EXPECT_FALSE(stopbackgroundprocesses(20));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"stopbackgroundprocesses: Task #" + std::to_string(task) + " did not end."});
  EXPECT_EQ(backgroundprocesscount(), 0);
  // One task's join with a limit leaves it the same way, without a line.
  const int64_t second = startbackgroundprocess([gate] {
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->opened.wait_for(lock, kHangGuard, [&] { return gate->open; });
  });
  ASSERT_GT(second, 0);
  EXPECT_FALSE(joinbackgroundprocess(second, 20));
  EXPECT_EQ(backgroundprocesscount(), 0);
  EXPECT_TRUE(joinbackgroundprocess(second, 20));  // forgotten: returns at once
  EXPECT_EQ(out.lines().size(), 1u);
  {
    std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
}

// The tests set the numbers back while a task of an earlier start may still
// run: a new task then has that task's number, and the earlier one's end must
// not mark the new one as ended (its join would wait for a live thread that
// nothing asks to end).
TEST(Startbackgroundprocess, AnEndMarksOnlyItsOwnTaskWhenTwoShareANumber) {
  Watchdog watchdog(kTestGuard);
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool openedInTime = false;  // the task saw the gate open, not its guard pass
    void openIt() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
      }
      opened.notify_all();
    }
    void run() {
      std::unique_lock<std::mutex> lock(mutex);
      openedInTime = opened.wait_for(lock, kHangGuard, [&] { return open; });
    }
  };
  auto earlier = std::make_shared<Gate>(), later = std::make_shared<Gate>();
  ASSERT_TRUE(stopbackgroundprocesses());
  resetthreadnumbers();
  const int64_t first = startbackgroundprocess([earlier] { earlier->run(); }, [earlier] { earlier->openIt(); });
  resetthreadnumbers();
  const int64_t second = startbackgroundprocess([later] { later->run(); }, [later] { later->openIt(); });
  ASSERT_EQ(first, second);
  joinbackgroundprocess(first);  // the earlier task: it is first in the table
  EXPECT_TRUE(earlier->openedInTime);
  EXPECT_EQ(backgroundprocesscount(), 1);
  // The later task is asked to end before its thread is joined. The ask is
  // awaited beside the call, which asks at once: a join that never asks
  // would wait for the task's own guard, so the gate is opened here then.
  bool stopped = false;
  std::thread stopping([&] { stopped = stopbackgroundprocesses(); });
  bool asked = false;
  {
    std::unique_lock<std::mutex> lock(later->mutex);
    asked = later->opened.wait_for(lock, 5s, [&] { return later->open; });
  }
  if (!asked) later->openIt();
  stopping.join();
  EXPECT_TRUE(asked) << "the later task was joined without being asked to end";
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(later->openedInTime);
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
