// A local socket bound at a path of any length. A socket's address holds
// only 107 bytes, less than a test folder under a long TMPDIR may need, so
// the socket is bound through a descriptor of its folder
// (/proc/self/fd/N/name), whose path is short whatever the folder's is.
//
//   const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
//   ASSERT_EQ(bindSocketAt(fd, folder + "sock"), 0) << std::strerror(errno);
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace tav::testing {

// 0, or -1 with errno set.
inline int bindSocketAt(int socket, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  const std::string shortPath = "/proc/self/fd/" + std::to_string(dir) + "/" + name;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  int rc = -1;
  if (shortPath.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
  } else {
    shortPath.copy(address.sun_path, shortPath.size());
    rc = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  const int saved = errno;
  ::close(dir);
  errno = saved;
  return rc;
}

}  // namespace tav::testing
