// The nodes a program's save must never write into, made at a path for one
// row of a table: a named pipe with a reader (what reaches it can be read
// back), one without a reader, a bound socket, and a character device with
// the null device's numbers (mknod needs privileges: Skip then says why the
// node is missing, and the row is left out).
//
//   SpecialNode node(root + "pipe", SpecialNode::kPipeWithReader);
//   if (!node.Skip.empty()) ...              // no such node here
//   EXPECT_TRUE(FSBinSave(...));
//   EXPECT_EQ(node.Received(), "");          // nothing reached the pipe
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "tests/fifo_guard.h"
#include "tests/local_socket.h"

namespace tav::testing {

class SpecialNode {
 public:
  enum Kind { kPipeWithReader, kPipeWithoutReader, kSocket, kDevice };
  static constexpr Kind kAll[] = {kPipeWithReader, kPipeWithoutReader, kSocket, kDevice};

  static const char* Name(Kind kind) {
    switch (kind) {
      case kPipeWithReader: return "a pipe with a reader";
      case kPipeWithoutReader: return "a pipe without a reader";
      case kSocket: return "a socket";
      default: return "a character device";
    }
  }

  SpecialNode(const std::string& path, Kind kind) {
    switch (kind) {
      case kPipeWithReader:
      case kPipeWithoutReader:
        // The guard makes the pipe; a writer that waited for a reader would
        // be seen, not hang the suite.
        guard_ = std::make_unique<FifoGuard>(path);
        if (!guard_->Made()) Skip = "mkfifo: " + std::string(std::strerror(errno));
        if (kind == kPipeWithReader && Skip.empty()) reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        break;
      case kSocket:
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket_ < 0 || bindSocketAt(socket_, path) != 0) Skip = "socket: " + std::string(std::strerror(errno));
        break;
      case kDevice:
        if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
          Skip = "mknod of a character device: " + std::string(std::strerror(errno));
        break;
    }
  }
  ~SpecialNode() {
    if (reader_ >= 0) ::close(reader_);
    if (socket_ >= 0) ::close(socket_);
  }
  SpecialNode(const SpecialNode&) = delete;
  SpecialNode& operator=(const SpecialNode&) = delete;

  // The bytes that reached the pipe with a reader so far ("" for the others).
  std::string Received() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; reader_ >= 0 && (n = ::read(reader_, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }
  // True when a writer waited on the pipe until the guard's deadline.
  bool Waited() const { return guard_ && guard_->Fired(); }

  std::string Skip;  // why the node could not be made; "" when it was

 private:
  std::unique_ptr<FifoGuard> guard_;
  int reader_ = -1;
  int socket_ = -1;
};

}  // namespace tav::testing
