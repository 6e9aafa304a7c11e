// The Auswahl (selection) menu, menu state 2. Its commands are not here yet;
// until they are, it has only the end rule that every menu shares.
#include "wordprocessor/menus.h"

namespace tav {

int64_t TavoliaAuswahlMenu(int64_t key) { return TavoliaMenuWithoutCommands(key); }

}  // namespace tav
