// The screen's module resets are complete: every global of a state list is
// back at its start value after the reset. A test process resets the screen
// between tests; a global a reset missed carries one test's state into the
// next.
#include <gtest/gtest.h>

#include "screen/appdelegate.h"
#include "screen/catalog.h"
#include "screen/dialogs.h"
#include "screen/printer.h"
#include "screen/window.h"
#include "tests/modulestate_check.h"

namespace tav {
namespace {

TEST(ScreenState, WindowResetRestoresEveryGlobal) { TAV_EXPECT_RESET_COMPLETE(T_WINDOW_STATE, t_ResetMemoryState()); }

TEST(ScreenState, PrinterResetRestoresEveryGlobal) { TAV_EXPECT_RESET_COMPLETE(P_PRINTER_STATE, p_ResetPrinterState()); }

TEST(ScreenState, ApplicationResetRestoresEveryGlobal) {
  TAV_EXPECT_RESET_COMPLETE(T_APPLICATION_STATE, t_ResetApplicationState());
}

TEST(ScreenState, CatalogResetRestoresEveryGlobal) { TAV_EXPECT_RESET_COMPLETE(F_CAT_STATE, f_CatResetState()); }

TEST(ScreenState, DialogResetRestoresEveryGlobal) { TAV_EXPECT_RESET_COMPLETE(T_DIALOG_STATE, t_ResetDialogState()); }

}  // namespace
}  // namespace tav
