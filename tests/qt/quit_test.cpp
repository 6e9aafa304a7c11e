// The desktop's quit signals, end to end: the word processor on the Qt
// backend under an X server of the test's own, sent SIGTERM and SIGHUP as a
// desktop, `systemctl` or a closed terminal sends them. A signal that ends
// the process at once would end the test program with it, so the word
// processor runs in a child process: this same test, started again with
// the child's mark in its environment; the parent only reads the child's
// end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qt_fixture.h"
#include "screen/appdelegate.h"
#include "screen/events.h"
#include "screen/lineinput.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tests/screen/screen_reset.h"
#include "tests/temp_folder.h"
#include "tools/threads.h"
#include "wordprocessor/document.h"
#include "wordprocessor/input.h"
#include "wordprocessor/macros.h"
#include "wordprocessor/mainprogram.h"
#include "wordprocessor/state.h"

using namespace tav;
using namespace tav::testing;

namespace {

// Set in the child's environment: the folder of the document to open.
constexpr const char* kChildMark = "TAVOLIA_QUIT_TEST_FOLDER";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the test named `test` again as a child process on the parent's X
// server, with its output in a file; the child's wait status, or -1 when it
// did not end within the guard (it is then killed).
int runChild(const std::string& test, const std::string& folder, std::string& output) {
  const std::string outputFile = folder + "/child.out";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::setenv(kChildMark, folder.c_str(), 1);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + test;
    ::execl(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = -1;
  if (!waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 300000)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    status = -1;
  }
  output = readFile(outputFile);
  return status;
}

std::string screen() { return t_MemoryInitialized.load() ? t_GetScreen(0, "\r") : std::string(); }
bool shows(const std::string& text) { return screen().find(text) != std::string::npos; }
bool caughtUp() { return TavoliaWaitingForInput.load() && !t_KeyEventPending.load(); }
bool asking() { return shows("Aktuellen Text vorher speichern?"); }

// Both quit signals' handlers: the default (a signal ends the process) or not.
bool signalsEndAtOnce() {
  for (const int s : {SIGTERM, SIGHUP}) {
    struct sigaction now {};
    ::sigaction(s, nullptr, &now);
    if (now.sa_handler != SIG_DFL) return false;
  }
  return true;
}

struct CancelRow {
  const char* name;
  int signal;
  bool named;           // the document is q.txt, else a new text without a name
  const char* cancel;   // the keys that call the quit off
};

class QuitSignals : public ::testing::TestWithParam<CancelRow> {};

// A signal's quit that is called off (Esc; "Ja" for a text without a name,
// which cannot be saved without one) leaves the handlers armed: the next
// signal asks again, and the text typed in between is kept. Only a signal
// while the question shows ends the process, which the handlers' default
// then does.
TEST_P(QuitSignals, ACalledOffQuitLeavesTheNextSignalAskingAgainAndKeepsTheText) {
  const CancelRow& row = GetParam();
  const char* folder = std::getenv(kChildMark);
  if (folder == nullptr) {
    XServer x;
    if (!x.start()) GTEST_SKIP() << x.problem;
    TempFolder dir("tavolia-quit-signal");
    ASSERT_FALSE(dir.path().empty());
    std::string output;
    const std::string test =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const int status = runChild(test, dir.path().string(), output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "the child was ended by signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(status))
        << "\n"
        << output;
    return;
  }

  const std::string document = std::string(folder) + "/q.txt";
  { std::ofstream(document) << "Text"; }
  freshScreen();
  QtBackend* b = installQtBackend();
  registermainthread();
  t_InstallPlatformHandlers();
  platform_handlers().willTerminate = [] {};
  t_AutoUpdateRunning = true;
  t_SetProgram(mainprogram);
  runApp(b, {"tavolia"}, [&] {
    ASSERT_TRUE(waitFor([] { return shows("Bitte irgendeine Taste dr"); })) << screen();
    t_KeyEventPostString(" ");
    ASSERT_TRUE(waitFor([] { return caughtUp() && t_ProgramTakesQuit.load() && shows("Hauptmen"); }));
    if (row.named) {
      onMain([&] { t_OpenDocument(document); });
      ASSERT_TRUE(waitFor([] { return caughtUp() && !t_EventFilePending.load() && TavoliaFileName == "q.txt"; }));
    }
    const auto typed = [](const std::string& text) {
      t_KeyEventPostString(text);
      return waitFor([&] { return caughtUp() && TavoliaDocumentText().Elements.find(text) != std::string::npos; },
                     kAnswerMs);
    };
    ASSERT_TRUE(typed("A"));

    ASSERT_EQ(::kill(::getpid(), row.signal), 0);
    ASSERT_TRUE(waitFor(asking, kAnswerMs)) << screen();
    EXPECT_TRUE(signalsEndAtOnce());
    t_KeyEventPostString(row.cancel);
    ASSERT_TRUE(waitFor([] { return caughtUp() && !asking() && !t_QuitRequestPending.load(); }, kAnswerMs))
        << screen();
    EXPECT_FALSE(signalsEndAtOnce());
    EXPECT_FALSE(t_ProgramEnded.load());

    ASSERT_TRUE(typed("B"));
    ASSERT_EQ(::kill(::getpid(), row.signal), 0);
    ASSERT_TRUE(waitFor(asking, kAnswerMs)) << screen();
    const std::string kept = TavoliaDocumentText().Elements;
    EXPECT_NE(kept.find("AB"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("Text") != std::string::npos, row.named) << kept;
    // Not saved: the program ends and writes its macros.
    t_KeyEventPostString("N");
    EXPECT_TRUE(waitFor([] { return t_ProgramEnded.load(); }, kAnswerMs));
  });
  EXPECT_TRUE(t_ProgramEnded.load());
  EXPECT_TRUE(std::filesystem::exists(TavoliaMacroFile()));
  if (row.named) {
    EXPECT_EQ(readFile(document), "Text");
  }
}

INSTANTIATE_TEST_SUITE_P(Cancelled, QuitSignals,
                         ::testing::Values(CancelRow{"SigtermEscOnQTxt", SIGTERM, true, "\x1b"},
                                           CancelRow{"SighupJaWithoutAName", SIGHUP, false, "J "}),
                         [](const ::testing::TestParamInfo<CancelRow>& info) { return std::string(info.param.name); });

}  // namespace
