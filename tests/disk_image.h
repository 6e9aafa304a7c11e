// A filesystem of a given type made for one test: an image file in the
// test's folder, made by mkfs and mounted through a free loop device in a
// mount namespace of a child process of its own, so that nothing outside
// the test sees it and the device lets go of the image when the child
// ends. Mounting needs root; where it cannot be done the result says
// "skip: " and why.
//
//   const std::string r = onDiskImage(dir, "ext4", [](const std::string& disk) { return check(disk); });
//   if (r.starts_with("skip: ")) GTEST_SKIP() << r.substr(6);
#pragma once

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/child_check.h"
#include "tests/run_command.h"

namespace tav::testing {

// Mounts the filesystem image `image` of type `type` at `folder` through a
// free loop device, which lets go of the image once it is unmounted (at
// the latest when the mount namespace of the process that mounted it
// ends): "" when mounted, else "skip: " and why.
inline std::string mountImage(const std::string& image, const std::string& type, const std::string& folder) {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) return "skip: no loop devices here (/dev/loop-control)";
  const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
  std::string result = "skip: no free loop device";
  // Another test may take the free device first: then the next one.
  for (int attempt = 0; backing >= 0 && attempt < 20; ++attempt) {
    const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (n < 0) break;
    const std::string device = "/dev/loop" + std::to_string(n);
    const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (loop < 0) {
      result = "skip: no device node " + device;
      break;
    }
    loop_config config{};
    config.fd = static_cast<uint32_t>(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (::ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
      ::close(loop);
      if (errno == EBUSY) continue;
      break;
    }
    // The device stays attached while the loop descriptor is open, and
    // then while it is mounted.
    result = ::mount(device.c_str(), folder.c_str(), type.c_str(), 0, nullptr) == 0
                 ? ""
                 : "skip: this kernel does not mount " + type + " (" + std::strerror(errno) + ")";
    ::close(loop);
    break;
  }
  if (backing >= 0) ::close(backing);
  ::close(control);
  return result;
}

// Runs `checks` on a fresh filesystem of type `type` (16 MiB, made by
// mkfs.<type>) whose image lies in `folder` (ending in "/"), mounted at
// `folder` + "disk", which `checks` gets (ending in "/"). What the checks
// return, or "skip: " and why the filesystem could not be had. The folder
// is opened to every user, so that checks run as an ordinary user reach
// the disk.
inline std::string onDiskImage(const std::string& folder, const std::string& type,
                               const std::function<std::string(const std::string& disk)>& checks) {
  if (::geteuid() != 0) return "skip: mounting a disk image needs root";
  const std::string image = folder + type + ".img";
  const std::string disk = folder + "disk";
  if (::mkdir(disk.c_str(), 0755) != 0) return "no folder for the disk";
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool sized = fd >= 0 && ::ftruncate(fd, 16 << 20) == 0;
  if (fd >= 0) ::close(fd);
  if (!sized) return "no image file";
  const int made = runCommand({"mkfs." + type, "-q", "-F", image});
  if (made == 127) return "skip: mkfs." + type + " is not installed (e2fsprogs)";
  if (made != 0) return "mkfs." + type + " failed";
  if (::chmod(folder.c_str(), 0755) != 0) return "the folder cannot be opened to every user";
  const ChildOutcome outcome = inChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "skip: no mount namespace of our own";
    if (std::string mounted = mountImage(image, type, disk); !mounted.empty()) return mounted;
    const std::string result = checks(disk + "/");
    ::umount2(disk.c_str(), MNT_DETACH);
    return result;
  });
  if (!outcome.Finished) return "the checks on the disk did not finish: " + outcome.Report;
  return outcome.Report;
}

}  // namespace tav::testing
