// The five menus of the word processor and what they share: entering a menu
// state (help rows, status row), ending it (back to editing), and the rule
// after a command (the menu stays open while the help rows are shown). The
// key loop hands every key to the handler of TavoliaMenuState; a handler
// returns the code that the loop passes on to the cursor keys.
//
//   int64_t next = TavoliaSearchMenu(key);   // in menu state 3
#pragma once

#include <cstdint>

namespace tav {

// Menu states.
inline constexpr int64_t kTavoliaEditing = 0;
inline constexpr int64_t kTavoliaAblage = 1;
inline constexpr int64_t kTavoliaAuswahl = 2;
inline constexpr int64_t kTavoliaSuchen = 3;
inline constexpr int64_t kTavoliaDrucken = 4;
inline constexpr int64_t kTavoliaMacro = 5;

// Switches to a menu state: its help rows when all 9 header rows are shown,
// the status row. Entering Drucken sets an unset print range to the whole
// document; entering the macro editor puts its title in the ruler row.
void TavoliaEnterMenu(int64_t state);
// Back to editing: normal style, menu state 0, the main help rows when shown,
// full redraw.
void TavoliaEndMenu();
// After a command whose result is `key`: the menu stays open while the help
// rows are shown, otherwise it ends. Returns the key.
int64_t TavoliaMenuRule(int64_t key);
// A key as the menus read it: upper-cased as a character ('ä' acts as 'Ä'),
// 0 for a code that is no character (also -1).
int64_t TavoliaMenuKey(int64_t key);
// The keys that leave a menu, as a menu reads them (TavoliaMenuKey): Return,
// Esc and 0 go back to editing; ^O 15, ^P 16, ^Q 17, ^Z 26 and 28 enter that
// other menu. True when the menu was left; false for any other key and for
// the open menu's own key.
bool TavoliaLeaveMenu(int64_t key);

// A menu's end rule alone: Return, Esc and 0 go back to editing; any other
// key keeps the menu open while the help rows are shown.
int64_t TavoliaMenuWithoutCommands(int64_t key);

// The desktop's quit (Alt+Q, the tray, the end of the session): the Ablage
// quit with its save question; a cancel goes back to editing. True when the
// program is to end.
bool TavoliaPlatformQuit();

// The handlers of menu states 1 to 5.
int64_t TavoliaAblageMenu(int64_t key);
int64_t TavoliaAuswahlMenu(int64_t key);
int64_t TavoliaSearchMenu(int64_t key);
int64_t TavoliaDruckenMenu(int64_t key);
int64_t TavoliaMacroMenu(int64_t key);

}  // namespace tav
