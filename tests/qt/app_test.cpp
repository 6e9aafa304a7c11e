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

#include "platform/qt/qt_single.h"
#include "qt_fixture.h"
#include "screen/dialogs.h"
#include "tests/temp_folder.h"

using namespace tav::testing;

namespace {

// Starts the application with its output in a file; the display as given
// ("" for none), and the files to open.
pid_t startApplication(const std::string& display, const std::string& outputFile,
                       const std::vector<std::string>& files = {}) {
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
  std::vector<char*> argv{path.data()};
  for (const std::string& f : files) argv.push_back(const_cast<char*>(f.c_str()));
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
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

// The ids of the visible windows titled as window 0 is once the program has
// run: the program's name and version, exactly as the program set it.
std::string windowZero(const std::string& display, const std::string& scratch) {
  return visibleWindows(display, "Tavolia .+", scratch);
}

// Waits for the process to end; its exit status, -1 when it did not end in
// time (it is then killed).
int waitForExit(pid_t pid, int timeoutMs) {
  int status = 0;
  if (waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs)) return status;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

}  // namespace

TEST(Application, WithoutADisplayItSaysSoInOneLine) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  const tav::testing::TempFolder folder("tavolia-nodisplay");
  ASSERT_FALSE(folder.path().empty());
  const std::string out = folder.path() / "out";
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
  const tav::testing::TempFolder folder("tavolia-app");
  ASSERT_FALSE(folder.path().empty());
  const std::string base = folder.path() / "app";
  pid_t pid = startApplication(x.display, base + ".out");
  // Window 0 comes up, titled by the program.
  std::string ids;
  bool shown =
      waitFor([&] { return !(ids = windowZero(x.display, base + ".ids")).empty(); });
  EXPECT_TRUE(shown) << readFile(base + ".out");
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0);
  // Alt+Q is the quit item's key: the application ends by itself.
  int status = -1;
  if (shown) {
    std::string id = ids.substr(0, ids.find('\n'));
    runCommand({"env", "DISPLAY=" + x.display, "xdotool", "windowfocus", "--sync", id});
    runCommand({"env", "DISPLAY=" + x.display, "xdotool", "key", "alt+q"});
    waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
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

TEST(Application, ASecondStartHandsItsFileToTheRunningCopyWhoseClosedWindowComesBack) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  x.startWindowManager();  // where one is installed
  const tav::testing::TempFolder folder("tavolia-second");
  ASSERT_FALSE(folder.path().empty());
  const std::string base = folder.path() / "app";
  pid_t first = startApplication(x.display, base + ".out");
  std::string ids;
  ASSERT_TRUE(waitFor([&] { return !(ids = windowZero(x.display, base + ".ids")).empty(); }))
      << readFile(base + ".out");
  uint32_t id = static_cast<uint32_t>(std::stoul(ids));
  // Its close box hides window 0, the only window shown: nothing of the
  // application is left on the screen, and it runs on.
  ASSERT_TRUE(clickCloseBox(x.display, id));
  EXPECT_TRUE(waitFor([&] { return windowZero(x.display, base + ".ids").empty(); }));
  EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0);
  // A second start hands its file over, brings window 0 back and ends.
  pid_t second = startApplication(x.display, base + ".second", {"Brief an Oma.txt"});
  int status = waitForExit(second, 60000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readFile(base + ".second").find("applicationDidFinishLaunching"), std::string::npos)
      << readFile(base + ".second");
  EXPECT_TRUE(waitFor([&] { return !windowZero(x.display, base + ".ids").empty(); }));
  EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0);
  ::kill(first, SIGTERM);
  ::waitpid(first, nullptr, 0);
  for (const char* ext : {".out", ".ids", ".second"}) std::filesystem::remove(base + ext);
}

TEST(Application, ACopyThatTakesTheConnectionButNeverAnswersEndsTheSecondStartWithOneLine) {
  if (!std::filesystem::exists(applicationPath())) GTEST_SKIP() << "tavolia is not built";
  XServer x;
  if (!x.start()) GTEST_SKIP() << x.problem;
  // A "running copy" that listens but is stuck: it never takes the files.
  std::string path = tav::qt_singleCopyPath("xcb").toStdString();
  int stuck = bindLocalSocket(path);
  ASSERT_GE(stuck, 0);
  ASSERT_EQ(::listen(stuck, 4), 0);
  const tav::testing::TempFolder folder("tavolia-stuck");
  ASSERT_FALSE(folder.path().empty());
  const std::string out = folder.path() / "out";
  pid_t pid = startApplication(x.display, out, {"Brief an Oma.txt"});
  int status = waitForExit(pid, 60000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::string output = readFile(out);
  EXPECT_NE(output.find("Tavolia: the running copy on this display does not answer.\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("applicationDidFinishLaunching"), std::string::npos) << output;
  ::close(stuck);
  ::unlink(path.c_str());
  std::filesystem::remove(out);
}
