// The Ablage (file) menu, menu state 1. Its commands are not here yet;
// until they are, it has only the end rule that every menu shares.
#include "wordprocessor/menus.h"

namespace tav {

int64_t TavoliaAblageMenu(int64_t key) { return TavoliaMenuWithoutCommands(key); }

}  // namespace tav
