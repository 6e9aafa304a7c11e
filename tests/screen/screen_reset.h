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

#include "platform/platform.h"
#include "screen/appdelegate.h"
#include "screen/catalog.h"
#include "screen/dialogs.h"
#include "screen/events.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tools/threads.h"

namespace tav {

inline void endScreenTasks() {
  EXPECT_TRUE(stopbackgroundprocesses()) << "a background task of the test did not end";
  // A test may claim the auto-update flag without starting a task.
  t_AutoUpdateRunning = false;
  p_PrinterRunning = false;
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
