// The Auswahl (selection) menu, menu state 2. Its commands come with the
// document files, selection, search and print features; until then every key
// ends the command at once: Return and Esc go back to editing, any other key
// keeps the menu open while the help rows are shown.
#include "wordprocessor/menus.h"

namespace tav {

int64_t TavoliaAuswahlMenu(int64_t key) {
  const int64_t k = TavoliaMenuKey(key);
  if (k == 0 || k == 13 || k == 27) {
    TavoliaEndMenu();
    return 0;
  }
  return TavoliaMenuRule(k);
}

}  // namespace tav
