// A process of its own that holds a flock until it is let go: the lock of
// a running save on its temporary file, or, given a folder's flags and a
// kind, a lock on a folder (`flock -x` or `flock -s` around a backup). A
// lock taken in the test's own process would not stand against it.
//
//   LockHolder other(folder, O_RDONLY | O_DIRECTORY, LOCK_EX);
//   ASSERT_TRUE(other.locked());
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tav::testing {

class LockHolder {
 public:
  explicit LockHolder(const std::string& path, int flags = O_WRONLY | O_CREAT | O_EXCL, int kind = LOCK_EX) {
    int ready[2], release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), flags, 0600);
      const char state = fd >= 0 && ::flock(fd, kind | LOCK_NB) == 0 ? 'L' : 'F';
      (void)!::write(ready[1], &state, 1);
      char c;
      while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    // The guard only stops a hang; the child answers at once.
    pollfd pfd{ready[0], POLLIN, 0};
    char state = 0;
    if (pid_ > 0 && ::poll(&pfd, 1, 300000) == 1 && ::read(ready[0], &state, 1) == 1) locked_ = state == 'L';
    ::close(ready[0]);
  }
  ~LockHolder() { letGo(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool locked() const { return locked_; }
  // Ends the process, and with it the lock.
  void letGo() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0)
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace tav::testing
