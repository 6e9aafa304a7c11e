// Thread starts and the thread registry. A start hands its closure to the new
// thread through a record of its own (never a shared slot), and waits until
// the thread has taken it, so starts stay strictly one after another.
#include "tools/threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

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

// Detached tasks own their record; nobody waits for them.
void* startdetached(void* arg) {
  auto* record = static_cast<StartRecord*>(arg);
  std::function<void()> closure = std::move(record->closure);
  t_threadnumber = record->number;
  delete record;
  closure();
  return nullptr;
}

// Unsigned, so that the largest sizes round up without wrapping.
uint64_t roundedstack(int64_t stacksize) {
  int64_t page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) page = 4096;
  const uint64_t minimum = PTHREAD_STACK_MIN;
  const uint64_t size = std::max(static_cast<uint64_t>(stacksize), minimum);
  const uint64_t step = static_cast<uint64_t>(page);
  return (size + step - 1) / step * step;
}

// Creates a detached thread with the given stack size (0 = the system's
// default). Returns the system's error code.
int createthread(void* (*entry)(void*), void* arg, int64_t stacksize) {
  pthread_attr_t attr;
  int rc = ::pthread_attr_init(&attr);
  if (rc != 0) return rc;
  if (stacksize > 0) rc = ::pthread_attr_setstacksize(&attr, static_cast<size_t>(roundedstack(stacksize)));
  // Nothing ever joins a started thread: it ends when its closure returns.
  if (rc == 0) rc = ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (rc == 0) rc = ::pthread_create(&thread, &attr, entry, arg);
  ::pthread_attr_destroy(&attr);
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
  int rc = createthread(startthread, &record, stacksize);
  if (rc != 0) {
    if (first) g_programthreadstarted.store(false);
    printparts("startprocess: Error #", errortext(rc));
    return false;
  }
  std::unique_lock<std::mutex> lock(record.mutex);
  record.taken.wait(lock, [&] { return record.closuretaken; });
  return true;
}

bool startbackgroundprocess(std::function<void()> closure) {
  auto* record = new StartRecord;
  record->closure = std::move(closure);
  record->number = nextnumber();
  int rc = createthread(startdetached, record, 0);
  if (rc != 0) {
    delete record;
    printparts("startbackgroundprocess: Error #", errortext(rc));
    return false;
  }
  return true;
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
