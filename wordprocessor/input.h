// The key loop's input: the wait for the next key (which also ends for a
// mouse click or a document handed over by the desktop) and what a click in
// window 0 means (cursor, Shift-click selection, Command-click deselection,
// tab stops on the ruler row).
//
//   int64_t key = TavoliaWaitKey(111, 1);   // -1: a click or a document came instead
#pragma once

#include <atomic>
#include <cstdint>

namespace tav {

// True while TavoliaWaitKey sleeps for input with nothing pending; drivers
// of the program thread read it to know that the program has caught up.
inline std::atomic<bool> TavoliaWaitingForInput{false};

// Waits for a key with the cursor shown, printing the character count at
// (column, row) first; the key's code, or -1 when the wait ended for a mouse
// click or an open-file event.
int64_t TavoliaWaitKey(int64_t column, int64_t row);

// A click on window cell (column, row): true when the caller must redraw.
bool TavoliaMouseClick(int64_t column, int64_t row);

}  // namespace tav
