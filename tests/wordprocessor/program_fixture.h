// The whole program on a headless desktop: the application shell starts the
// program thread with mainprogram, the test types keys through the headless
// driver as scripts and reads window 0. A script that leaves the program
// wanting more keys (or a hang) fails the test after a guard of a minute.
//
//   TEST_F(ProgramTest, X) { start(); ASSERT_TRUE(keys({text("abc"), ret()})); expectGolden(...); }
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "golden.h"
#include "platform/headless/headless.h"
#include "screen/appdelegate.h"
#include "screen/events.h"
#include "screen/menuitems.h"
#include "screen/output.h"
#include "screen/window.h"
#include "tests/home_override.h"
#include "tests/program_thread.h"
#include "tools/threads.h"
#include "wordprocessor/input.h"
#include "wordprocessor/mainprogram.h"
#include "wordprocessor/state.h"

namespace tav {

// Ends the word processor's program thread through the desktop's quit, so
// that no program of an earlier test is left waiting for keys when the next
// test starts its own (both would take the keys, and the old one would draw
// through a backend that is gone). The document counts as unchanged, so no
// question holds the quit up; the end of the application does not end the
// test process. False when the program does not end.
inline bool endProgramThread(HeadlessBackend* hb) {
  // The thread has ended once it has set t_ProgramEnded, its last step: its
  // end message comes earlier, and after it the thread still draws and
  // stops the processor cores it started.
  auto ended = [] { return t_ProgramEnded.load(); };
  // A program past its end message takes no more keys.
  if (ended() || t_GetScreen(0, "\n").find("(Programm Ende)") != std::string::npos) return hb->waitUntil(ended);
  hb->runOnMainSync([] { platform_handlers().willTerminate = nullptr; });
  auto waiting = [] { return TavoliaWaitingForInput && !t_KeyEventPending && !t_MouseEventPending; };
  // The title screen takes quit requests only once a key has left it.
  if (!t_ProgramTakesQuit) {
    PlatformKeyEvent key;
    key.keyCode = 127;
    key.characters = key.charactersIgnoringModifiers = " ";
    hb->runKeyScript(0, {key}, [&] { return t_ProgramTakesQuit && waiting(); });
  }
  // The program waits for a key: what it wrote before is seen here, and the
  // quit request that wakes it sees this write.
  if (!hb->waitUntil(waiting)) return false;
  TavoliaModified = false;
  hb->runOnMainSync([] { t_ApplicationQuitRequested(); });
  return hb->waitUntil(ended);
}

class ProgramTest : public ::testing::Test {
 protected:
  using Keys = std::vector<PlatformKeyEvent>;

  // Screen height in pixels: up to 1400 gives 50 rows.
  virtual double screenHeight() const { return 1200; }
  // Runs with HOME set, before the program starts (files it reads at start-up).
  virtual void prepareHome() {}

  void SetUp() override {
    // The preferences folder goes to a home of the test's own.
    std::string folder = (std::filesystem::temp_directory_path() / "tavolia-wp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    home_ = folder;
    homeOverride_.emplace(home_);
    prepareHome();
    // A desktop that starts has no input queued: keys an earlier test left
    // unread would go to the title screen.
    t_ResetEvents();
    hb_ = new HeadlessBackend;
    platform_setbackend(std::unique_ptr<PlatformBackend>(hb_));
    hb_->setScreenFrame({0, 0, 2560, screenHeight()});
    t_SetProgram(mainprogram);
    hb_->startApplication([] { return t_ApplicationMain(0, nullptr); });
    ASSERT_TRUE(hb_->waitUntil([] { return screenRows(1, 80).find("Bitte irgendeine Taste drücken") != std::string::npos; }))
        << screenRows(1, 50);
  }
  void TearDown() override {
    std::error_code ec;
    // A SetUp that failed before the desktop started leaves only the home.
    if (!hb_) {
      homeOverride_.reset();
      if (!home_.empty()) std::filesystem::remove_all(home_, ec);
      return;
    }
    // A test that failed may leave its program in a question or a running
    // program: it is led back to its key loop, so that the failure stays
    // this test's own and the next tests run. A test that passed is given
    // the hang guard to get there on its own first.
    if (HasFailure()) {
      leadBackToTheKeyLoop();
    } else if (!hb_->waitUntil(backInTheKeyLoop)) {
      ADD_FAILURE() << "the program thread did not come back to its key wait";
      leadBackToTheKeyLoop();
    }
    // The process must not end under a program thread that is still drawing
    // (static objects it uses go away at exit), nor may the next test's
    // desktop replace the one it draws through: only the end of the process
    // is left for a thread that nothing brings back.
    if (!backInTheKeyLoop()) leaveTheBinary("the program thread did not come back to its key wait");
    if (!endProgramThread(hb_)) leaveTheBinary("the program thread did not end after the quit");
    // What the program started and left running (the window and printer
    // updates) ends with the test, before the next test's backend replaces
    // the one it draws through.
    EXPECT_TRUE(stopbackgroundprocesses());
    hb_->stopMainThread();
    homeOverride_.reset();
    std::filesystem::remove_all(home_, ec);
  }

  static PlatformKeyEvent key(const std::string& characters, uint16_t keyCode = 127, uint64_t mods = 0) {
    PlatformKeyEvent e;
    e.keyCode = keyCode;
    e.characters = characters;
    e.charactersIgnoringModifiers = characters;
    e.modifierFlags = mods;
    return e;
  }
  static Keys text(const std::string& utf8) {
    Keys ks;
    std::size_t i = 0;
    while (i < utf8.size()) {
      std::size_t from = i;
      utf8decode(utf8, i);
      ks.push_back(key(utf8.substr(from, i - from)));
    }
    return ks;
  }
  static PlatformKeyEvent ret() { return key("\r", 36); }
  static PlatformKeyEvent esc() { return key("\x1b", 53); }
  static PlatformKeyEvent ctrl(char letter) {
    return key(std::string(1, static_cast<char>(letter & 0x1F)), 127, kModControl);
  }
  static PlatformKeyEvent code(int c) { return key(std::string(1, static_cast<char>(c))); }

  // The program has taken every key and waits for the next in its key loop.
  static bool caughtUp() { return TavoliaWaitingForInput && !t_KeyEventPending && !t_MouseEventPending; }

  // The program waits in its key loop for the next key, or has ended.
  static bool backInTheKeyLoop() { return t_ProgramEnded || caughtUp(); }

  // Leads the program back to its key loop as a person would: Escape, the
  // menu "Ausführung"'s Stop, "N", each given time to be taken, and the
  // hang guard for a busy machine after them.
  void leadBackToTheKeyLoop() { testing::leadToTheEnd(hb_, backInTheKeyLoop); }

  // The test's home goes before the process ends for a program thread that
  // nothing ends, with the test's name and the tally so far.
  [[noreturn]] void leaveTheBinary(const std::string& why) {
    homeOverride_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    testing::endTheBinary(why);
  }

  // Runs a key script; false when the program does not catch up.
  [[nodiscard]] bool keys(const Keys& script, int timeoutMs = HeadlessBackend::kHangGuardMs) {
    return hb_->runKeyScript(0, script, caughtUp, timeoutMs);
  }
  [[nodiscard]] bool keys(const std::string& utf8) { return keys(text(utf8)); }

  // Leaves the title screen with a key: an empty document.
  void start() { ASSERT_TRUE(keys({key(" ")})) << screenRows(1, 50); }

  HeadlessBackend* hb_ = nullptr;
  std::string home_;
  std::optional<testing::HomeOverride> homeOverride_;
};

}  // namespace tav
