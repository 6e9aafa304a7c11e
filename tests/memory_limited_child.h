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
//   const LimitedOutcome r = runWithLittleMemory([] { return readsHugeFile() ? "read it" : ""; });
//   EXPECT_TRUE(r.Passed) << r.Report;
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "tests/child_check.h"

namespace tav::testing {

struct LimitedOutcome {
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
inline LimitedOutcome runWithLittleMemory(const std::function<std::string()>& check,
                                          std::uint64_t room = std::uint64_t{1} << 30,
                                          std::chrono::seconds deadline = std::chrono::seconds(60)) {
  const std::uint64_t limit = mappedBytes() + room;
  const ChildOutcome outcome = inChild(
      [&]() -> std::string {
        const rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        return ::setrlimit(RLIMIT_AS, &rl) == 0 ? check() : std::string("setrlimit refused");
      },
      deadline);
  return {outcome.Finished && outcome.Report.empty(), outcome.Report};
}

}  // namespace tav::testing
