// How a screen test leaves the process for the next test in it: the
// background tasks it started (window and printer auto-update, mouse,
// menu-hook and open-file tasks) are asked to end and waited for while the
// desktop they use still exists, and the flags that say a task runs are free
// again. `freshScreen` also gives the module the state of a new process: no
// memory set up, no window, empty queues, default hooks, no program and no
// desktop handlers. A program thread the test started must have ended first.
//
//   void TearDown() override { endScreenTasks(); hb_->stopMainThread(); }
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "screen/appdelegate.h"
#include "screen/catalog.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tools/diag.h"
#include "tools/threads.h"

namespace tav {

inline void endScreenTasks() {
  EXPECT_TRUE(stopbackgroundprocesses()) << "a background task of the test did not end";
  // A test may claim the auto-update flag without starting a task.
  t_AutoUpdateRunning = false;
  p_PrinterRunning = false;
}

// Whether `capture` hears `line` within a minute (only a guard against a
// hang). A background task announces its start from its own thread: a
// fixture that starts one waits for the line, which would otherwise land in
// what a test captures next.
inline bool heardLine(const CaptureOutput& capture, const std::string& line) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (capture.text().find(line) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline void freshScreen() {
  endScreenTasks();
  t_ResetMemoryState();
  t_ResetEvents();
  p_ResetPrinterState();
  t_ResetDialogState();
  f_CatResetState();
  t_ResetApplicationState();
  platform_handlers() = PlatformInputHandlers{};
}

}  // namespace tav
