// A file-size limit in a forked child: a write past the limit comes back
// short and then fails with EFBIG, as on a full disk, so a test can run a
// writer out of room anywhere, as any user. The limit and the ignored
// SIGXFSZ (which would otherwise end the process) stay in the child.
//
// The checks return "" when they hold, else what went wrong; GoogleTest's
// assertions would not reach the parent from a child.
//
//   EXPECT_EQ(inLimitedChild([&] {
//     if (!setFileSizeLimit(100)) return std::string("no limit");
//     return setstringtofile(path, std::string(200, 'x')) != 0 ? "" : "no failure";
//   }), "");
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

namespace tav::testing {

// Sets the soft file-size limit (at most the hard one); RLIM_INFINITY lifts
// it again.
inline bool setFileSizeLimit(rlim_t soft) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = std::min(soft, limit.rlim_max);
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

inline std::string inLimitedChild(const std::function<std::string()>& checks) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(channel[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const std::string result = checks();
    for (std::size_t done = 0; done < result.size();) {
      const ssize_t n = ::write(channel[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string result;
  char buf[256];
  for (;;) {
    const ssize_t n = ::read(channel[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.append(buf, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child did not finish: " + result;
  return result;
}

}  // namespace tav::testing
