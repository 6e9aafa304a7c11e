// Runs a program for a test and waits for it, its output dropped.
//
//   if (runCommand({"mkfs.ext4", "-q", "-F", image}) == 127) GTEST_SKIP() << "not installed";
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace tav::testing {

// The exit status; 127 when the program is not installed, -1 when it could
// not be started or did not exit. The system's own folders are searched
// too: mkfs lives there, and an ordinary user's PATH may leave them out.
inline int runCommand(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    const char* path = std::getenv("PATH");
    ::setenv("PATH", ((path ? std::string(path) + ":" : "") + "/usr/sbin:/sbin").c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tav::testing
