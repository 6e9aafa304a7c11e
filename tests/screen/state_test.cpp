// The screen's module resets are complete: every global of a state list is
// back at its start value after the reset.
#include <gtest/gtest.h>

#include "screen/catalog.h"
#include "screen/dialogs.h"
#include "tests/modulestate_check.h"

namespace tav {
namespace {

TEST(ScreenState, CatalogResetRestoresEveryGlobal) { TAV_EXPECT_RESET_COMPLETE(F_CAT_STATE, f_CatResetState()); }

TEST(ScreenState, DialogResetRestoresEveryGlobal) { TAV_EXPECT_RESET_COMPLETE(T_DIALOG_STATE, t_ResetDialogState()); }

}  // namespace
}  // namespace tav
