// Runs a check in a child process with little room for memory, for readers
// that must refuse a huge file before they allocate for it: a reader that
// does not dies of std::bad_alloc in the child (or is killed at the
// deadline) and the test fails, where in the test's own process it would
// take the machine's memory or abort the whole suite.
//
// The child may map what the test process maps now plus `room`; the check
// returns "" when it holds, else what went wrong, which the parent gets
// back. Keep the check to the code under test: no gtest assertions (their
// results would stay in the child).
//
//   const ChildOutcome r = runWithLittleMemory([] { return readsHugeFile() ? "read it" : ""; });
//   EXPECT_TRUE(r.Passed) << r.Report;
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <typeinfo>

namespace tav::testing {

struct ChildOutcome {
  bool Passed = false;
  std::string Report;  // the check's complaint, or how the child ended
};

// The bytes of address space the process maps now.
inline std::uint64_t mappedBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Long enough for a loaded two-core machine: a refusing reader is done in
// a few milliseconds.
inline ChildOutcome runWithLittleMemory(const std::function<std::string()>& check,
                                        std::uint64_t room = std::uint64_t{1} << 30,
                                        std::chrono::seconds deadline = std::chrono::seconds(60)) {
  int fds[2];
  if (::pipe(fds) != 0) return {false, "no pipe for the child's report"};
  const std::uint64_t limit = mappedBytes() + room;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {false, "no child process"};
  }
  if (pid == 0) {
    ::close(fds[0]);
    const rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    // Whatever the check throws ends here: the test framework would catch
    // it and go on running the suite in the child.
    std::string report;
    try {
      report = ::setrlimit(RLIMIT_AS, &rl) == 0 ? check() : std::string("setrlimit refused");
    } catch (const std::exception& e) {
      report = std::string("the check threw ") + typeid(e).name() + ": " + e.what();
    } catch (...) {
      report = "the check threw";
    }
    if (report.empty()) report = "ok";
    const char* p = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  bool timedOut = false;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd pfd{fds[0], POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    report.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) return {false, "the child was still running at the deadline"};
  if (WIFSIGNALED(status))
    return {false, "the child died of signal " + std::to_string(WTERMSIG(status)) + " (an abort is 6)"};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty())
    return {false, "the child ended without its report"};
  return {report == "ok", report};
}

}  // namespace tav::testing
