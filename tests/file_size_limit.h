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
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>

#include "tests/child_check.h"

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
  const ChildOutcome outcome = inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    return checks();
  });
  if (!outcome.Finished) return "the child did not finish: " + outcome.Report;
  return outcome.Report;
}

}  // namespace tav::testing
