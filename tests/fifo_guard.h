// A named pipe for tests of readers that must refuse one, and a guard that
// keeps a reader that does not from hanging the suite: should the checks
// still run after the deadline, the guard opens the pipe for writing again
// and again and closes it, so a reader stuck in open or read sees the end
// of the file and comes back; Fired() then says the reader waited.
//
//   FifoGuard pipe(root + "p.obj");
//   EXPECT_FALSE(FSBinLoad(...));
//   EXPECT_FALSE(pipe.Fired());
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tav::testing {

class FifoGuard {
 public:
  // Long enough for a loaded two-core machine: a refusing reader comes back
  // from a stat and an open at once.
  static constexpr std::chrono::seconds kDeadline{20};

  explicit FifoGuard(std::string path) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0644) == 0;
    guard_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (done_cv_.wait_for(lock, kDeadline, [this] { return done_; })) return;
      fired_ = true;
      while (!done_) {
        lock.unlock();
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        lock.lock();
        done_cv_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
      }
    });
  }
  ~FifoGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    guard_.join();
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  bool Made() const { return made_; }
  // True when a reader was still waiting at the deadline.
  bool Fired() const { return fired_.load(); }

 private:
  std::string path_;
  bool made_ = false;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread guard_;
};

}  // namespace tav::testing
