// The macro editor, menu state 5. Its list and commands come with the macro
// feature; until then Esc goes back to editing with the ruler row restored,
// and any other key ends the menu when no header rows are shown.
#include "wordprocessor/menus.h"
#include "wordprocessor/state.h"

namespace tav {

int64_t TavoliaMacroMenu(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  if (k == 27) {
    TavoliaRulerLine = TavoliaRulerMode == 1 ? TavoliaTabRuler : TavoliaScaleRuler;
    TavoliaEndMenu();
    return 0;
  }
  if (k == 0) {
    TavoliaEndMenu();
    return 0;
  }
  if (TavoliaHeaderRows == 0) TavoliaEndMenu();
  return k;
}

}  // namespace tav
