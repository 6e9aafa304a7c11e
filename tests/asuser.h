// Runs checks as an ordinary user: what works for root alone (the system's
// permission bits do not stop root) must be seen to work for the person who
// owns the files. Run as root, the checks run in a forked child that drops to
// the user "nobody" (65534) after the folder they use was handed over to it;
// run as an ordinary user, they run as they are.
//
// The checks return "" when they hold, else what went wrong; GoogleTest's
// assertions would not reach the parent from a child.
//
//   EXPECT_EQ(asOrdinaryUser(dir, [&] { return lockfile(f, true) == 1 ? "" : "lock"; }), "");
#pragma once

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/child_check.h"

namespace tav::testing {

inline constexpr uid_t kOrdinaryUser = 65534;

inline std::string asOrdinaryUser(const std::string& folder, const std::function<std::string()>& checks) {
  if (::geteuid() != 0) return checks();
  // The folder and everything in it become the user's, and the folders
  // above must let the user through.
  namespace fs = std::filesystem;
  std::error_code ec;
  if (::lchown(folder.c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return "could not hand over " + folder;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (::lchown(it->path().c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return "could not hand over " + it->path().string();
  const ChildOutcome outcome = inChild([&]() -> std::string {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
        ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0)
      return "could not become an ordinary user";
    // A process whose user changed may not read its own /proc entries
    // until it says it may be inspected, as a freshly started one may.
    ::prctl(PR_SET_DUMPABLE, 1);
    return ::geteuid() == 0 ? "still root" : checks();
  });
  if (!outcome.Finished) return "the ordinary user's checks did not finish: " + outcome.Report;
  return outcome.Report;
}

}  // namespace tav::testing
