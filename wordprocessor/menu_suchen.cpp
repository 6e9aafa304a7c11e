// The Suchen (search) menu, menu state 3. Its commands are not here yet;
// until they are, it has only the end rule that every menu shares.
#include "wordprocessor/menus.h"

namespace tav {

int64_t TavoliaSearchMenu(int64_t key) { return TavoliaMenuWithoutCommands(key); }

}  // namespace tav
