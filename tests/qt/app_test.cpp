// The application as a user starts it: the tavolia executable beside this
// test, with and without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "qt_fixture.h"
#include "screen/dialogs.h"

using namespace tav::testing;

namespace {

std::string applicationPath() {
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / "tavolia").string();
}

// Starts the application with its output in a file; the display as given
// ("" for none).
pid_t startApplication(const std::string& display, const std::string& outputFile) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
  }
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
  if (display.empty()) {
    ::unsetenv("DISPLAY");
  } else {
    ::setenv("DISPLAY", display.c_str(), 1);
  }
  std::string path = applicationPath();
  ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The ids of visible windows with that exact title, as xdotool lists them.
std::string visibleWindows(const std::string& display, const std::string& title,
                           const std::string& scratch) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int out = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) ::dup2(out, 1);
    ::setenv("DISPLAY", display.c_str(), 1);
    std::string pattern = "^" + title + "$";
    ::execlp("xdotool", "xdotool", "search", "--onlyvisible", "--name", pattern.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::waitpid(pid, nullptr, 0);
  return readFile(scratch);
}

}  // namespace

TEST(Application, WithoutADisplayItSaysSoInOneLine) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  std::string out =
      std::filesystem::temp_directory_path() / ("tavolia-nodisplay-" + std::to_string(::getpid()));
  pid_t pid = startApplication("", out);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(out), "Tavolia: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
  std::filesystem::remove(out);
}

TEST(Application, StartsOnADisplayRunsTheProgramAndQuitsWithAltQ) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  std::string base =
      std::filesystem::temp_directory_path() / ("tavolia-app-" + std::to_string(::getpid()));
  pid_t pid = startApplication(x.display, base + ".out");
  // Window 0 comes up; the word processor titles it with the program's name
  // and copyright line and waits for keys.
  std::string title = "Tavolia .+";
  std::string ids;
  bool shown = waitFor(
      [&] { return !(ids = visibleWindows(x.display, title, base + ".ids")).empty(); }, 30000);
  EXPECT_TRUE(shown) << readFile(base + ".out");
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0);
  // Alt+Q is the quit item's key: the application ends by itself.
  int status = -1;
  if (shown) {
    std::string id = ids.substr(0, ids.find('\n'));
    runCommand({"env", "DISPLAY=" + x.display, "xdotool", "windowfocus", "--sync", id});
    runCommand({"env", "DISPLAY=" + x.display, "xdotool", "key", "alt+q"});
    waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20000);
  }
  if (status == -1) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string output = readFile(base + ".out");
  EXPECT_NE(output.find("applicationDidFinishLaunching: End."), std::string::npos) << output;
  EXPECT_NE(output.find("applicationWillTerminate: Called."), std::string::npos) << output;
  std::filesystem::remove(base + ".out");
  std::filesystem::remove(base + ".ids");
}
