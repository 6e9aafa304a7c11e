// The word processor's key loop: waits for each key with the status row's
// character count, types Command-key macros, takes documents handed over by
// the desktop and clicks in window 0, and hands the key to the editing keys
// or to the handler of the open menu; what they pass on moves the cursor.
// It ends when the quit flag is set.
//
//   TavoliaKeyLoop();
#pragma once

#include <cstdint>

namespace tav {

// Runs until TavoliaQuitRequested is set.
void TavoliaKeyLoop();

// The macro entry of a Command key: the code for 1-95, the code minus 32 for
// 96-127 (a small letter shares its capital's macro); 0 for any other code.
int64_t TavoliaMacroEntry(int64_t key);

}  // namespace tav
