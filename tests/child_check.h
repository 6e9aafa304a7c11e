// Runs checks in a forked child and brings back what they return: for what
// must not happen to the test's own process (giving up root, a file-size or
// memory limit, a reader that would abort or hang). GoogleTest's assertions
// would not reach the parent from a child, so the checks return "" when
// they hold, else what went wrong.
//
//   const ChildOutcome r = inChild([] { return setrlimit(...) == 0 ? check() : "no limit"; });
//   EXPECT_TRUE(r.Finished && r.Report.empty()) << r.Report;
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

namespace tav::testing {

struct ChildOutcome {
  bool Finished = false;  // the checks returned and the child ended normally
  std::string Report;     // what the checks returned, else how the child ended
};

// The deadline only guards against a hang: long enough for a loaded
// two-core machine.
inline ChildOutcome inChild(const std::function<std::string()>& checks,
                            std::chrono::seconds deadline = std::chrono::seconds(300)) {
  int channel[2];
  if (::pipe(channel) != 0) return {false, "no pipe for the child's report"};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return {false, "no child process"};
  }
  if (child == 0) {
    ::close(channel[0]);
    // Whatever the checks throw ends here: the test framework would catch
    // it and go on running the suite in the child.
    std::string report;
    try {
      report = checks();
    } catch (const std::exception& e) {
      report = std::string("the checks threw ") + typeid(e).name() + ": " + e.what();
    } catch (...) {
      report = "the checks threw";
    }
    for (std::size_t done = 0; done < report.size();) {
      const ssize_t n = ::write(channel[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  bool timedOut = false;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd pfd{channel[0], POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    char buf[4096];
    const ssize_t n = ::read(channel[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    report.append(buf, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) return {false, "the child was still running at the deadline"};
  if (WIFSIGNALED(status))
    return {false, "the child died of signal " + std::to_string(WTERMSIG(status)) + " (an abort is 6)"};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "the child ended without its report: " + report};
  return {true, report};
}

}  // namespace tav::testing
