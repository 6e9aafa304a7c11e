// A program thread (or a dialog) that a test runs beside itself on the
// headless desktop, and what happens when the test fails or leaves while it
// still runs: the thread is ended as a person would end it — Escape, the
// menu "Ausführung"'s Stop, "N" — and joined, so that the test fails alone
// and the binary goes on with its next test. A wait for it is bounded: past
// the bound the test fails and the thread is ended the same way.
//
// Only a thread that nothing ends takes the process down, and then the
// test's name and the tally so far (the tests failed up to here) come first,
// so that the run says where it stopped.
//
//   ProgramThread<uint8_t> dialog(hb, [] { return t_DialogYesNoCancel(0, "Frage", "a", "b"); });
//   ASSERT_TRUE(...);                // failing here ends the dialog with Escape
//   EXPECT_EQ(dialog.get(), 2);      // bounded by the hang guard
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <source_location>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/menuevents.h"
#include "screen/menuitems.h"

namespace tav::testing {

// The end of the process for a thread that nothing could end: the running
// test is named and failed, the tally of the tests run so far is printed as
// the summary would print it, and the process leaves with status 1.
[[noreturn]] inline void endTheBinary(const std::string& why) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  const ::testing::TestInfo* now = unit.current_test_info();
  const auto nameOf = [](const ::testing::TestInfo* t) {
    return std::string(t->test_suite_name()) + "." + t->name();
  };
  std::fflush(stdout);
  std::fprintf(stderr, "watchdog: %s\n", why.c_str());
  std::printf("[  FAILED  ] %s: %s; no later test runs\n", now ? nameOf(now).c_str() : "(outside a test)",
              why.c_str());
  int ran = 0;
  int toRun = 0;
  std::vector<std::string> failed;
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite* suite = unit.GetTestSuite(i);
    for (int j = 0; j < suite->total_test_count(); ++j) {
      const ::testing::TestInfo* t = suite->GetTestInfo(j);
      if (!t->should_run()) continue;
      ++toRun;
      // A test not yet run has no start time.
      if (t != now && t->result()->start_timestamp() == 0) continue;
      ++ran;
      if (t == now || t->result()->Failed()) failed.push_back(nameOf(t));
    }
  }
  std::printf("[==========] %d of %d tests ran before the process ended.\n", ran, toRun);
  std::printf("[  PASSED  ] %d tests.\n", ran - static_cast<int>(failed.size()));
  std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
  for (const std::string& f : failed) std::printf("[  FAILED  ] %s\n", f.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  // The binary's own home (tests/testhome.cpp) goes too: its remover is a
  // static object, which _Exit skips.
  if (const char* home = std::getenv("TAVOLIA_TEST_HOME"); home && *home) {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  std::_Exit(1);
}

// One thing a person does to end what runs, by its number: Escape (a
// dialog, a line input, a program waiting for a key), the menu
// "Ausführung"'s Stop (a program on a processor; dropped when none runs),
// "N" (a question that Escape does not answer). Each goes through the
// desktop as the key or the menu choice would.
inline void personsStep(HeadlessBackend* hb, int step) {
  PlatformKeyEvent key;
  key.keyCode = 127;
  switch (step % 3) {
    case 0:
      key.keyCode = 53;
      key.characters = key.charactersIgnoringModifiers = "\x1b";
      hb->injectKey(0, key);
      break;
    case 1:
      hb->runOnMainAsync([] { t_MenuEventHandler({t_ExecutionMenuTitle, "Stop"}, 0); });
      break;
    default:
      key.characters = key.charactersIgnoringModifiers = "n";
      hb->injectKey(0, key);
      break;
  }
}

// Leads what runs to its end as a person would: a step, a moment for it to
// be taken (stepMs), the next step, `steps` of them; then what is left of a
// hang guard for a busy machine to get there. True once done() holds.
inline bool leadToTheEnd(HeadlessBackend* hb, const std::function<bool()>& done, int steps = 9, int stepMs = 1000,
                         int restMs = HeadlessBackend::kHangGuardMs) {
  for (int step = 0; step < steps && !done(); ++step) {
    personsStep(hb, step);
    if (hb->waitUntil(done, stepMs)) return true;
  }
  return done() || hb->waitUntil(done, restMs);
}

// A body run on a thread of its own, its result (or exception) kept for
// get(). Movable; the thread is joined at the latest by the destructor,
// which first ends it as a person would when it still runs.
template <typename T>
class ProgramThread {
 public:
  ProgramThread() = default;
  template <typename F>
  ProgramThread(HeadlessBackend* hb, F body) : hb_(hb) {
    std::packaged_task<T()> task(std::move(body));
    result_ = task.get_future();
    thread_ = std::thread(std::move(task));
  }
  ProgramThread(ProgramThread&&) noexcept = default;
  ProgramThread& operator=(ProgramThread&& other) noexcept {
    if (this != &other) {
      endAndJoin();
      hb_ = other.hb_;
      result_ = std::move(other.result_);
      thread_ = std::move(other.thread_);
    }
    return *this;
  }
  ProgramThread(const ProgramThread&) = delete;
  ProgramThread& operator=(const ProgramThread&) = delete;
  ~ProgramThread() { endAndJoin(); }

  bool valid() const { return result_.valid(); }
  template <typename Rep, typename Period>
  std::future_status wait_for(const std::chrono::duration<Rep, Period>& d) const {
    return result_.wait_for(d);
  }
  bool ended() const { return !result_.valid() || result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

  // The body's result, waited for at most timeoutMs: a thread still running
  // then fails the test and is ended as a person would end it (its result
  // is what it returns then).
  // The failure names the caller's line (`where`).
  T get(int timeoutMs = HeadlessBackend::kHangGuardMs, std::source_location where = std::source_location::current()) {
    if (result_.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
      ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
          << "the program thread did not end within " << timeoutMs
          << " ms: it hangs or waits for a key the test never typed";
      end();
    }
    if (thread_.joinable()) thread_.join();
    return result_.get();
  }

 private:
  void end() {
    if (ended()) return;
    if (!leadToTheEnd(hb_, [this] { return ended(); }))
      endTheBinary("the program thread runs on after Escape, Stop and N");
  }
  void endAndJoin() {
    if (!thread_.joinable()) return;
    if (!ended()) {
      if (!::testing::Test::HasFailure()) ADD_FAILURE() << "the test left while its program thread still ran";
      end();
    }
    thread_.join();
  }

  HeadlessBackend* hb_ = nullptr;
  std::future<T> result_;
  std::thread thread_;
};

}  // namespace tav::testing
