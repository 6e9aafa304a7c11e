// Test support for the Qt backend: an X server of the test's own (Xvfb on a
// free display number), and a run of the backend's event loop on the test's
// thread while a driver thread works the application through the
// main-thread queue, as the program thread does. A watchdog ends a run that
// hangs, so a fault fails the test instead of blocking the suite.
//
//   XServer x;  if (!x.start()) GTEST_SKIP() << x.problem;
//   auto* b = installQtBackend();
//   runApp(b, {"tavolia"}, [&] { onMain([&] { b->windowShow(0); }); b->quit(); });
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef TAVOLIA_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "platform/platform.h"
#include "platform/qt/qt_backend.h"
#include "tests/local_socket.h"
#include "tests/run_command.h"
#include "tests/temp_folder.h"

namespace tav::testing {

// The desktop application beside the test.
inline std::string applicationPath() {
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / "tavolia").string();
}

inline bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Waits until pred() holds, checking every 2 ms; false after timeoutMs, by
// default a minute: only a guard against a hang, since a busy machine may
// take its time to reach any state.
inline bool waitFor(const std::function<bool()>& pred, int timeoutMs = 60000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// How long a test waits for what the program or the window manager does in
// answer at once (a window brought back, a question that comes up or takes
// its key, a tray icon docked): long enough for a loaded two-core machine,
// short enough that a test whose first such wait fails ends in seconds
// instead of running into its later waits.
constexpr int kAnswerMs = 10000;

#ifdef TAVOLIA_HAVE_XCB
inline xcb_atom_t xcbAtom(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// Whether a window manager has named itself on the display's root window.
inline bool windowManagerRunning(const std::string& display) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  bool running = false;
  if (c && xcb_connection_has_error(c) == 0) {
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, root, xcbAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    running = r && xcb_get_property_value_length(r) > 0;
    std::free(r);
  }
  if (c) xcb_disconnect(c);
  return running;
}
#endif

// An Xvfb server on a display number it picks itself; DISPLAY points at it.
// With a layout name its keyboard starts in that layout: the server reads
// its keyboard descriptions from a folder of the test's own in which the
// default layout is that one (a layout set later through XKB does not reach
// the XTEST keyboard that xdotool types on).
class XServer {
 public:
  std::string display;
  std::string problem;
  std::string screen = "1600x1200x24";  // width x height x depth, set before start()

  bool start(const std::string& layout = "") {
    if (!onPath("Xvfb")) {
      problem = "Xvfb is not installed (Debian package xvfb); test skipped";
      return false;
    }
    std::vector<std::string> extra;
    if (!layout.empty()) {
      if (!makeKeyboardFolder(layout)) return false;
      extra = {"-xkbdir", xkbdir_.string()};
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      problem = "no pipe";
      return false;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
      }
      // -noreset: a server that resets when its last client leaves drops
      // the connections made meanwhile.
      std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                    "-screen",   "0",          screen,
                                    "-nolisten", "tcp",        "-noreset"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp("Xvfb", argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::poll(&pfd, 1, 100) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
      problem = "Xvfb did not start";
      return false;
    }
    display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
  }

  // A window manager on the server (openbox, where it is installed):
  // windows get their decoration and their close box. False without one.
  bool startWindowManager() {
#ifdef TAVOLIA_HAVE_XCB
    if (display.empty() || !onPath("openbox")) return false;
    wmPid_ = ::fork();
    if (wmPid_ == 0) {
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
      }
      ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return wmPid_ > 0 && waitFor([&] { return windowManagerRunning(display); });
#else
    return false;
#endif
  }

  // Whether the window manager started here is still running: a test that
  // waits in vain for its window says so rather than only timing out.
  bool windowManagerAlive() const { return wmPid_ > 0 && ::waitpid(wmPid_, nullptr, WNOHANG) == 0; }

  ~XServer() {
    if (wmPid_ > 0) {
      ::kill(wmPid_, SIGTERM);
      ::waitpid(wmPid_, nullptr, 0);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    if (!xkbdir_.empty()) std::filesystem::remove_all(xkbdir_, ec);
  }

 private:
  bool makeKeyboardFolder(const std::string& layout) {
    namespace fs = std::filesystem;
    const fs::path system = "/usr/share/X11/xkb";
    std::error_code ec;
    if (!fs::exists(system / "symbols" / layout, ec)) {
      problem = "no keyboard description for layout " + layout + "; test skipped";
      return false;
    }
    xkbdir_ = tav::testing::testFolder("tavolia-xkb");
    if (xkbdir_.empty()) {
      problem = "cannot make a folder for the keyboard description; test skipped";
      return false;
    }
    fs::create_directories(xkbdir_ / "symbols");
    for (const fs::directory_entry& e : fs::directory_iterator(system))
      if (e.path().filename() != "symbols")
        fs::create_directory_symlink(e.path(), xkbdir_ / e.path().filename(), ec);
    for (const fs::directory_entry& e : fs::directory_iterator(system / "symbols"))
      if (e.path().filename() != "us")
        fs::create_symlink(e.path(), xkbdir_ / "symbols" / e.path().filename(), ec);
    fs::copy_file(system / "symbols" / layout, xkbdir_ / "symbols" / "us", ec);
    if (ec) {
      problem = "cannot prepare the keyboard description: " + ec.message();
      return false;
    }
    return true;
  }

  pid_t pid_ = -1;
  pid_t wmPid_ = -1;
  std::filesystem::path xkbdir_;
};

// Asks a window to close as a window manager does when its close box is
// clicked: the WM_DELETE_WINDOW message of its protocols. False when the
// message could not be delivered.
inline bool clickCloseBox(const std::string& display, uint32_t window) {
#ifdef TAVOLIA_HAVE_XCB
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return false;
  }
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = xcbAtom(c, "WM_PROTOCOLS");
  ev.data.data32[0] = xcbAtom(c, "WM_DELETE_WINDOW");
  ev.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  // A round trip: the server has passed the message on when it answers.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  bool ok = xcb_connection_has_error(c) == 0 && ev.type != XCB_ATOM_NONE;
  xcb_disconnect(c);
  return ok;
#else
  (void)display;
  (void)window;
  return false;
#endif
}

// A local socket bound at path (of any length), where an old file goes
// first; -1 when it cannot be made.
inline int bindLocalSocket(const std::string& path) {
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && bindSocketAt(fd, path) != 0) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

// A socket file nobody listens on, as a copy that crashed leaves it.
inline bool makeStaleSocket(const std::string& path) {
  int fd = bindLocalSocket(path);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

inline void useOffscreen() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
}

inline QtBackend* installQtBackend() {
  // Qt's own event dispatcher rather than GLib's: the same queue semantics,
  // and wake-ups the thread sanitizer can follow.
  ::setenv("QT_NO_GLIB", "1", 1);
  auto* b = new QtBackend;
  platform_setbackend(std::unique_ptr<PlatformBackend>(b));
  return b;
}

// Runs f on the main thread (from the driver) and hands back its result.
template <typename F>
auto onMain(F f) -> decltype(f()) {
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    plat_runOnMainSync([&] { f(); });
  } else {
    R result{};
    plat_runOnMainSync([&] { result = f(); });
    return result;
  }
}

// Runs the loop here and the driver on a thread of its own once the loop is
// up; the driver should end with b->quit() (the run ends it otherwise).
// Returns run()'s result. The limit only guards against a hang: it covers
// the driver's own waits, each guarded by a minute.
inline int runApp(QtBackend* b, std::vector<std::string> args, std::function<void()> driver,
                  int limitMs = 180000) {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return finished; })) {
      ADD_FAILURE() << "the application did not finish in time";
      std::fflush(stdout);
      ::_exit(1);
    }
  });
  std::thread drive([&] {
    if (!waitFor([&] { return b->started(); })) {
      ADD_FAILURE() << "the event loop did not start";
      return;
    }
    driver();
    b->quit();
  });
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = b->run(static_cast<int>(args.size()), argv.data());
  drive.join();
  {
    std::lock_guard<std::mutex> lock(m);
    finished = true;
  }
  cv.notify_all();
  watchdog.join();
  return rc;
}

}  // namespace tav::testing
