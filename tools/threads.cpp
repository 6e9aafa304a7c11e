// Thread starts and the thread registry. A start hands its closure to the new
// thread through a record of its own (never a shared slot), and waits until
// the thread has taken it, so starts stay strictly one after another.
// Background tasks run on joinable threads listed in one table; a task marks
// itself ended there as its last step, and whoever waits for it joins its
// thread, so nothing of it runs on afterwards.
#include "tools/threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "tools/diag.h"

namespace tav {

namespace {

std::mutex g_startmutex;                     // one start in progress at a time
std::atomic<bool> g_programthreadstarted{false};  // number 2 has been given out
std::atomic<int64_t> g_nextthreadnumber{3};  // next number above 2
std::atomic<pid_t> g_mainthreadtid{0};       // kernel id of thread 1; 0 = the process's first
thread_local int64_t t_threadnumber = 0;     // set when a thread starts here

// What a new thread takes over: its closure and its number, plus the
// hand-over signal for the thread that started it.
struct StartRecord {
  std::function<void()> closure;
  int64_t number = 0;
  uint64_t taskkey = 0;  // a background task's entry in the table
  std::mutex mutex;
  std::condition_variable taken;
  bool closuretaken = false;  // set by the new thread once it owns the closure
};

std::string errortext(int code) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* s = ::strerror_r(code, buf, sizeof buf);
  return std::to_string(code) + ": " + s;
}

void* startthread(void* arg) {
  auto* record = static_cast<StartRecord*>(arg);
  std::function<void()> closure = std::move(record->closure);
  t_threadnumber = record->number;
  {
    std::lock_guard<std::mutex> lock(record->mutex);
    record->closuretaken = true;
    record->taken.notify_one();
  }
  // The record belongs to the starter from here on.
  closure();
  return nullptr;
}

// The background tasks not yet waited for. Made once and never destroyed:
// it must outlast every task, whatever the order of the process's end.
struct BackgroundTask {
  int64_t number = 0;
  // The task's own mark in the table: numbers start again at 3 when the
  // tests reset them, while a task of an earlier start may still run.
  uint64_t key = 0;
  pthread_t thread{};
  bool started = false;   // thread holds the running thread
  bool ended = false;     // the closure has returned
  std::function<void()> stop;
};
struct BackgroundTable {
  std::mutex lock;
  std::condition_variable changed;
  std::list<BackgroundTask> tasks;
  uint64_t nextkey = 1;       // the key of the next task, never given twice
  bool closing = false;       // the process ends: no more starts
  bool exithandler = false;   // the process's way out waits for the tasks
};
BackgroundTable& backgroundtable() {
  static BackgroundTable* table = new BackgroundTable;
  return *table;
}

// How often a waiting stop asks its tasks again: a task may take back a
// request that came just before it began (a core that sets its Running bit).
constexpr auto kStopRound = std::chrono::milliseconds(5);

// A background task: its closure, then its mark in the table.
void* startbackground(void* arg) {
  auto* record = static_cast<StartRecord*>(arg);
  std::function<void()> closure = std::move(record->closure);
  const uint64_t key = record->taskkey;
  t_threadnumber = record->number;
  delete record;
  closure();
  closure = nullptr;  // what the closure holds goes while its objects still exist
  BackgroundTable& table = backgroundtable();
  std::lock_guard<std::mutex> lock(table.lock);
  // Left alone past a stop's limit, the task has no entry any more.
  for (BackgroundTask& task : table.tasks)
    if (task.key == key) task.ended = true;
  table.changed.notify_all();
  return nullptr;
}

// Joins the threads of the given tasks, which have ended or are left alone.
void jointhreads(const std::vector<pthread_t>& threads) {
  for (const pthread_t& thread : threads) ::pthread_join(thread, nullptr);
}

// Takes the ended tasks out of the table (the lock held); their threads are
// to be joined.
std::vector<pthread_t> takeended(BackgroundTable& table) {
  std::vector<pthread_t> threads;
  for (auto it = table.tasks.begin(); it != table.tasks.end();) {
    if (it->ended && it->started) {
      threads.push_back(it->thread);
      it = table.tasks.erase(it);
    } else {
      ++it;
    }
  }
  return threads;
}

bool isself(const BackgroundTask& task) { return task.started && ::pthread_equal(task.thread, ::pthread_self()); }

void atprocessexit() { endbackgroundprocesses(); }

// Unsigned, so that the largest sizes round up without wrapping.
uint64_t roundedstack(int64_t stacksize) {
  int64_t page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) page = 4096;
  const uint64_t minimum = PTHREAD_STACK_MIN;
  const uint64_t size = std::max(static_cast<uint64_t>(stacksize), minimum);
  const uint64_t step = static_cast<uint64_t>(page);
  return (size + step - 1) / step * step;
}

// Creates a thread with the given stack size (0 = the system's default),
// detached or joinable. Returns the system's error code.
int createthread(void* (*entry)(void*), void* arg, int64_t stacksize, bool detached, pthread_t* created) {
  pthread_attr_t attr;
  int rc = ::pthread_attr_init(&attr);
  if (rc != 0) return rc;
  if (stacksize > 0) rc = ::pthread_attr_setstacksize(&attr, static_cast<size_t>(roundedstack(stacksize)));
  if (rc == 0 && detached) rc = ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (rc == 0) rc = ::pthread_create(&thread, &attr, entry, arg);
  ::pthread_attr_destroy(&attr);
  if (rc == 0 && created) *created = thread;
  return rc;
}

int64_t nextnumber() { return g_nextthreadnumber.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

bool startprocess(std::function<void()> closure, int64_t stacksize) {
  std::lock_guard<std::mutex> start(g_startmutex);
  StartRecord record;
  record.closure = std::move(closure);
  bool first = !g_programthreadstarted.exchange(true);
  record.number = first ? 2 : nextnumber();
  // The program thread is never joined: it ends with t_QuitProgram or runs
  // until the process ends.
  int rc = createthread(startthread, &record, stacksize, true, nullptr);
  if (rc != 0) {
    if (first) g_programthreadstarted.store(false);
    printparts("startprocess: Error #", errortext(rc));
    return false;
  }
  std::unique_lock<std::mutex> lock(record.mutex);
  record.taken.wait(lock, [&] { return record.closuretaken; });
  return true;
}

int64_t startbackgroundprocess(std::function<void()> closure, std::function<void()> stop) {
  BackgroundTable& table = backgroundtable();
  auto* record = new StartRecord;
  record->closure = std::move(closure);
  record->number = nextnumber();
  int64_t number = record->number;
  std::vector<pthread_t> ended;
  std::list<BackgroundTask>::iterator task;
  {
    std::lock_guard<std::mutex> lock(table.lock);
    if (table.closing) {
      delete record;
      return 0;
    }
    // The first start arranges the wait at the process's end; registered
    // after every static object that exists by now, it runs before any of
    // them is destroyed.
    if (!table.exithandler) table.exithandler = std::atexit(atprocessexit) == 0;
    ended = takeended(table);
    record->taskkey = table.nextkey++;
    table.tasks.push_back(BackgroundTask{number, record->taskkey, pthread_t{}, false, false, std::move(stop)});
    task = std::prev(table.tasks.end());
    pthread_t thread;
    int rc = createthread(startbackground, record, 0, false, &thread);
    if (rc != 0) {
      table.tasks.erase(task);
      delete record;
      printparts("startbackgroundprocess: Error #", errortext(rc));
      number = 0;
    } else {
      task->thread = thread;
      task->started = true;
    }
  }
  jointhreads(ended);
  return number;
}

bool joinbackgroundprocess(int64_t number, int64_t limitms) {
  BackgroundTable& table = backgroundtable();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(limitms, 0));
  std::unique_lock<std::mutex> lock(table.lock);
  for (;;) {
    auto it = table.tasks.begin();
    while (it != table.tasks.end() && it->number != number) ++it;
    if (it == table.tasks.end() || isself(*it)) return true;
    if (it->ended) {
      const pthread_t thread = it->thread;
      table.tasks.erase(it);
      lock.unlock();
      ::pthread_join(thread, nullptr);
      return true;
    }
    if (limitms >= 0 && std::chrono::steady_clock::now() >= deadline) {
      ::pthread_detach(it->thread);
      table.tasks.erase(it);
      return false;
    }
    std::function<void()> stop = it->stop;
    lock.unlock();
    if (stop) stop();
    lock.lock();
    table.changed.wait_for(lock, kStopRound);
  }
}

bool stopbackgroundprocesses(int64_t limitms) {
  BackgroundTable& table = backgroundtable();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(limitms, 0));
  std::unique_lock<std::mutex> lock(table.lock);
  for (;;) {
    std::vector<pthread_t> ended = takeended(table);
    std::vector<std::function<void()>> stops;
    bool waiting = false;
    for (BackgroundTask& task : table.tasks) {
      if (isself(task)) continue;
      waiting = true;
      if (task.stop) stops.push_back(task.stop);
    }
    if (!ended.empty() || !stops.empty()) {
      lock.unlock();
      jointhreads(ended);
      for (auto& stop : stops) stop();
      lock.lock();
    }
    if (!waiting) return true;
    if (std::chrono::steady_clock::now() >= deadline) break;
    table.changed.wait_for(lock, kStopRound);
  }
  // Past the limit: a task that does not end is left running rather than
  // holding up the end of the process for ever.
  std::vector<pthread_t> ended = takeended(table);
  std::vector<int64_t> left;
  for (auto it = table.tasks.begin(); it != table.tasks.end();) {
    if (isself(*it) || it->ended) {
      ++it;
      continue;
    }
    left.push_back(it->number);
    ::pthread_detach(it->thread);
    it = table.tasks.erase(it);
  }
  lock.unlock();
  jointhreads(ended);
  for (int64_t number : left) printparts("stopbackgroundprocesses: Task #", number, " did not end.");
  return false;
}

bool endbackgroundprocesses(int64_t limitms) {
  {
    BackgroundTable& table = backgroundtable();
    std::lock_guard<std::mutex> lock(table.lock);
    table.closing = true;
  }
  return stopbackgroundprocesses(limitms);
}

int64_t backgroundprocesscount() {
  BackgroundTable& table = backgroundtable();
  std::lock_guard<std::mutex> lock(table.lock);
  return static_cast<int64_t>(table.tasks.size());
}

int64_t threadnumber() {
  if (t_threadnumber != 0) return t_threadnumber;
  pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
  pid_t main = g_mainthreadtid.load(std::memory_order_acquire);
  if (main == 0 ? tid == ::getpid() : tid == main) return 1;
  return 0;
}

void registermainthread() {
  g_mainthreadtid.store(static_cast<pid_t>(::syscall(SYS_gettid)), std::memory_order_release);
  t_threadnumber = 1;
}

void resetthreadnumbers() {
  g_programthreadstarted.store(false);
  g_nextthreadnumber.store(3);
  g_mainthreadtid.store(0);
  t_threadnumber = 0;
}

void setthreadname(const std::string& name) {
  std::string cut = name.substr(0, 15);
  // Never leave half a UTF-8 character at the end.
  if (cut.size() < name.size()) {
    std::size_t end = cut.size();
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
  }
  ::pthread_setname_np(::pthread_self(), cut.c_str());
}

std::string threadname() {
  char buf[64] = {};
  if (::pthread_getname_np(::pthread_self(), buf, sizeof buf) != 0) return {};
  return buf;
}

}  // namespace tav
